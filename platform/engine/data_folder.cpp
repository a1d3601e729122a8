#include "platform/engine/data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/base/log.h"

namespace qb::engine {
namespace {

std::string& OverridePath() {
    static std::string path;
    return path;
}

std::string& ResolvedPath() {
    static std::string path;
    return path;
}

}  // namespace

std::string DataFolder::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (std::filesystem::path(xdg) / "quillbay").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (std::filesystem::path(home) / ".local" / "share" / "quillbay").string();
    return {};
}

void DataFolder::Override(const std::string& path) {
    OverridePath() = path;
    ResolvedPath().clear();
}

const std::string& DataFolder::Path() {
    std::string& resolved = ResolvedPath();
    if (!resolved.empty()) return resolved;
    std::string path = OverridePath().empty() ? DefaultPath() : OverridePath();
    if (path.empty()) {
        path = (std::filesystem::current_path() / "quillbay-data").string();
        Log::Warning("engine", "Neither XDG_DATA_HOME nor HOME is set; data goes to " + path);
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("engine", "Cannot make the data folder " + path + ": " + ec.message());
    resolved = path;
    return resolved;
}

std::string DataFolder::Join(const std::string& name) { return (std::filesystem::path(Path()) / name).string(); }

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("engine", "Cannot write " + temp + ": " + std::strerror(errno));
        return false;
    }
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("engine", "Cannot write " + temp + ": " + std::strerror(errno));
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        Log::Error("engine", "Cannot flush " + temp + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("engine", "Cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string MoveAside(const std::string& path) {
    std::error_code ec;
    for (int i = 0; i < 1000; ++i) {
        std::string target = path + ".bad" + (i == 0 ? std::string() : std::to_string(i));
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(path, target, ec);
        if (ec) {
            Log::Error("engine", "Cannot move " + path + " aside: " + ec.message());
            return {};
        }
        return target;
    }
    return {};
}

}  // namespace qb::engine
