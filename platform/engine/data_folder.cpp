/*
 * Finds the folder for the player's data, claims it for one process and clears out what broken
 * writes left there. The folder is worked out on first need and cached in static storage; an
 * override drops that cache, and file names are joined onto the cached path. Set an override
 * before taking the lock, since the lock is taken in whichever folder is current and is not moved
 * later. Failures are logged or handed back as text and a false or empty result.
 */
#include "platform/engine/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/base/data_file.h"
#include "core/base/log.h"

namespace qb::engine {
namespace {

std::string& OverridePath() {
    static std::string path;
    return path;
}

// Empty means not worked out yet. Path() hands out a reference to this very string, so a reference
// kept across Override() sees it emptied.
std::string& ResolvedPath() {
    static std::string path;
    return path;
}

}  // namespace

std::string DataFolder::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME=/d the result is
    // /d/quillbay.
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
        // Made absolute here, so a later change of working directory does not move the data.
        path = (std::filesystem::current_path() / "quillbay-data").string();
        Log::Warning("engine", "Neither XDG_DATA_HOME nor HOME is set; data goes to " + path);
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The path is cached even after a failure, so the folder is not tried again until Override()
    // clears the cache.
    if (ec) Log::Error("engine", "Cannot make the data folder " + path + ": " + ec.message());
    resolved = path;
    return resolved;
}

std::string DataFolder::Join(const std::string& name) { return (std::filesystem::path(Path()) / name).string(); }

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    std::string error;
    if (WriteDataFileAtomically(path, content, error)) return true;
    Log::Error("engine", "Cannot save " + path + " (" + error + "); the file keeps its old content");
    return false;
}

bool DataFolder::Lock(std::string& holder) {
    // Keeps the descriptor open for the life of the process, as closing it would drop the lock. A
    // repeated call returns true at once.
    static int lockFd = -1;
    if (lockFd >= 0) return true;
    const std::string path = Join(kLockName);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A link or a FIFO there is no lock of a game: it goes aside, and a lock file is made.
        const std::string aside = MoveDataFileAside(path);
        if (!aside.empty()) Log::Warning("engine", path + " was not a regular file; moved to " + aside);
    }
    // There is no O_TRUNC because the file may hold the process id of the game that has the lock,
    // which is read below. O_CLOEXEC keeps a program started from here from inheriting the
    // descriptor and holding the lock after this process ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        holder = "cannot be locked (" + path + ": " + std::strerror(errno) + ")";
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        holder = "cannot be locked (" + path + " is not a regular file)";
        return false;
    }
    // Advisory and held by the open descriptor: the kernel lets go when the process ends, however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because pread and close may overwrite errno.
        const int error = errno;
        char pid[32] = {};
        const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        std::string who = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : std::string();
        while (!who.empty() && (who.back() == '\n' || who.back() == ' ')) who.pop_back();
        if (error == EWOULDBLOCK)
            holder = "is in use by another quillbay" + (who.empty() ? std::string() : " (process " + who + ")");
        else
            holder = "cannot be locked (" + path + ": " + std::strerror(error) + ")";
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written only once the lock is held. Without the truncation, "99" and a newline over an old
    // "12345" would leave "45" behind it. A failure here costs just the id in the other game's
    // message; the lock still stands.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Log::Warning("engine", "Cannot write the process id into " + path + ": " + std::strerror(errno));
    lockFd = fd;
    return true;
}

// The process id in a name is not checked against running processes, so without the lock a write
// still in progress elsewhere could lose its file.
int DataFolder::RemoveStaleTemporaries() {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(Path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t at = name.rfind(".tmp");
        if (at == std::string::npos || at == 0) continue;
        const std::string rest = name.substr(at + 4);
        // "<file>.tmp" of older builds, "<file>.tmp-<pid>-<n>" of this one.
        bool ours = rest.empty();
        if (!ours && rest[0] == '-') {
            const std::size_t dash = rest.find('-', 1);
            auto digits = [](const std::string& t) {
                return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
            };
            // For "save.json.tmp-812-3" rest is "-812-3" and dash is 4, giving "812" and "3". A
            // name such as "a.tmp-812" has no second dash and stays.
            ours = dash != std::string::npos && digits(rest.substr(1, dash - 1)) && digits(rest.substr(dash + 1));
        }
        if (!ours) continue;
        std::error_code kind;
        // Looks at the entry itself, not a link's target; directories are skipped.
        const fs::file_status status = it->symlink_status(kind);
        const bool link = fs::is_symlink(status);
        if (kind || !(link || fs::is_regular_file(status))) continue;
        std::error_code gone;
        fs::remove(it->path(), gone);  // a link goes, never what it points at
        if (gone) {
            Log::Warning("engine", "Cannot remove the stale " + it->path().string() + ": " + gone.message());
            continue;
        }
        ++removed;
        if (link)
            Log::Warning("engine", "Removed " + it->path().string() + ", a symbolic link at a temporary file's name");
        else
            Log::Info("engine", "Removed " + it->path().string() + ", left by an interrupted write");
    }
    return removed;
}

std::string MoveAside(const std::string& path) {
    std::string aside = MoveDataFileAside(path, ".bad");
    if (aside.empty()) Log::Error("engine", "Cannot move " + path + " aside: " + std::strerror(errno));
    return aside;
}

}  // namespace qb::engine
