#include "app/persistence/file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/base/errors.h"

namespace qb {

namespace fs = std::filesystem;

namespace {

class Posix : public IFileSteps {
public:
    // Created fresh: never a file another writer has open, never through a link at the name.
    int Open(const std::string& path) override {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    long Write(int fd, const std::uint8_t* data, std::size_t size) override { return ::write(fd, data, size); }
    int Sync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
    int SyncFolder(const std::string& folder) override {
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return -1;
        const int result = ::fsync(dir);
        const int saved = errno;
        ::close(dir);
        errno = saved;
        return result;
    }
    int Remove(const std::string& path) override { return ::unlink(path.c_str()); }
    bool Exists(const std::string& path) override { return ::access(path.c_str(), F_OK) == 0; }
    int MakeFolder(const std::string& folder) override {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!ec && fs::is_directory(folder, ec)) return 0;
        errno = ec ? ec.value() : ENOTDIR;
        return -1;
    }
};

std::string Errno(const std::string& what, const std::string& path) { return what + " " + path + ": " + std::strerror(errno); }

}  // namespace

IFileSteps& PosixFileSteps() {
    static Posix steps;
    return steps;
}

void WriteFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes, IFileSteps& steps) {
    const std::string temp = path + ".tmp";
    std::string folder = fs::path(path).parent_path().string();
    if (!folder.empty() && steps.MakeFolder(folder) != 0) throw Exception(Errno("Cannot make the folder", folder));
    // The syncs keep an old store safe from a power cut; a fresh data folder's first saves
    // have none to keep and start the game without waiting for the disk.
    const bool replacing = steps.Exists(path);
    const int fd = steps.Open(temp);
    // Something already at the temporary name is left alone (another writer's file, a link).
    if (fd < 0) throw Exception(Errno("Cannot create", temp));
    auto fail = [&](const std::string& message, bool open) {
        if (open) steps.Close(fd);
        steps.Remove(temp);
        throw Exception(message);
    };
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const long n = steps.Write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(Errno("Cannot write", temp), true);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (replacing && steps.Sync(fd) != 0) fail(Errno("Cannot flush", temp), true);
    if (steps.Close(fd) != 0) fail(Errno("Cannot close", temp), false);
    if (steps.Rename(temp, path) != 0) fail(Errno("Cannot replace", path), false);
    // The rename is durable only once the folder's entry is on disk; the new store is in place
    // either way, so a failure here is not a failed save.
    if (replacing) steps.SyncFolder(folder);
}

}  // namespace qb
