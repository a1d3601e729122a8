#include "app/persistence/engine_io_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/persistence/save_file.h"
#include "app/persistence/save_names.h"
#include "app/services/services.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/values/date_time.h"
#include "platform/engine/data_folder.h"

namespace qb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "Save";

std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string UtcStamp() {
    const DateTime now = DateTime::UtcNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return text;
}

}  // namespace

void WriteFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Exception(Errno("Cannot create", temp));
    auto fail = [&](const std::string& message) {
        ::unlink(temp.c_str());
        throw Exception(message);
    };
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string message = Errno("Cannot write", temp);
            ::close(fd);
            fail(message);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const std::string message = Errno("Cannot flush", temp);
        ::close(fd);
        fail(message);
    }
    if (::close(fd) != 0) fail(Errno("Cannot close", temp));
    if (::rename(temp.c_str(), path.c_str()) != 0) fail(Errno("Cannot replace", path));
    // The rename is durable only once the folder's entry is on disk.
    const std::string folder = fs::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        if (::fsync(dir) != 0) Log::Warning(kTag, Errno("Cannot sync the folder", folder));
        ::close(dir);
    }
}

std::string MoveUnreadableAside(const std::string& path) {
    const std::string base = path + std::string(save_names::kUnreadableSuffix) + UtcStamp();
    std::error_code ec;
    for (int i = 0; i < 1000; ++i) {
        const std::string target = i == 0 ? base : base + "-" + std::to_string(i);
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (!ec) return target;
        Log::Error(kTag, "Cannot move " + path + " aside: " + ec.message());
        return {};
    }
    Log::Error(kTag, "Cannot move " + path + " aside: every name is taken");
    return {};
}

EngineIOService::EngineIOService(Contexts& contexts, std::string folder) : Service(contexts), _folder(std::move(folder)) {}

std::string EngineIOService::folder() const { return _folder.empty() ? engine::DataFolder::Path() : _folder; }

std::string EngineIOService::PathOf(const std::string& store) const {
    return folder() + "/" + store + std::string(save_names::kFileExtension);
}

bool EngineIOService::IsFile(const std::string& store) {
    std::error_code ec;
    return fs::is_regular_file(PathOf(store), ec);
}

void EngineIOService::Delete(const std::string& store) {
    std::error_code ec;
    fs::remove(PathOf(store), ec);
    if (ec) Log::Error(kTag, "Cannot delete " + PathOf(store) + ": " + ec.message());
}

EntityRecords EngineIOService::Load(const std::string& store) {
    const std::string path = PathOf(store);
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    std::string error;
    try {
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec) throw Exception("cannot stat: " + ec.message());
        if (size > kMaxStoreBytes) throw Exception("larger than " + std::to_string(kMaxStoreBytes) + " bytes");
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Exception("cannot open");
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (static_cast<std::uintmax_t>(in.gcount()) != size) throw Exception("short read");
        return DeserializeEntityRecords(bytes);
    } catch (const std::exception& e) {
        error = e.what();
    }
    const std::string aside = MoveUnreadableAside(path);
    Log::Error(kTag, "The store " + path + " cannot be read (" + error + "); " +
                         (aside.empty() ? std::string("it could not be moved aside") : "moved to " + aside) +
                         ", starting with an empty store");
    return {};
}

void EngineIOService::Save(const EntityRecords& records, const std::string& store) {
    const std::string dir = folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    WriteFileDurably(PathOf(store), SerializeEntityRecords(records));
}

void InstallEngineIOService() {
    ServiceFactories::Instance().IO = [](Contexts& contexts) -> std::unique_ptr<Service> {
        return std::make_unique<EngineIOService>(contexts);
    };
}

}  // namespace qb
