/*
 * Reads, replaces, moves aside and appends to files through raw POSIX calls, so that every step
 * can be checked. Reading and appending check the opened descriptor's type, since a name can
 * change between a look and an open. Replacing goes through a temporary file and a rename.
 * AppendFile keeps one descriptor and its own byte count: Open and the rotation inside Append
 * share OpenNow, which clears the name, opens it and repairs a cut last line. Failures come back
 * as text taken from errno, so that text must be built before another call can overwrite it.
 */
#include "core/base/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qb {
namespace {

namespace fs = std::filesystem;

std::string Errno() { return std::strerror(errno); }

// The link case can only come from lstat; fstat on an open descriptor describes the file itself.
const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

/// Closes without losing the errno of an earlier failure.
void CloseQuietly(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// A single write may take only part of the bytes, so the loop moves on by what was accepted and
// retries after a signal. A zero return counts as failure, or the loop could spin forever.
bool WriteAll(int fd, const char* p, std::size_t left, std::string& error) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno();
            return false;
        }
        if (n == 0) {
            error = "nothing written";
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A bare file name has no parent path; its folder is the working folder, ".".
std::string FolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

}  // namespace

// On each failure `out` is left empty, so no caller can take a partial read for content. A file
// that is not there also returns false with `error` filled; `missing` is what sets it apart.
bool ReadDataFile(const std::string& path, std::uint64_t maxBytes, std::string& out, std::string& error,
                  bool* missing) {
    if (missing) *missing = false;
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && missing) *missing = true;
        error = "cannot open: " + Errno();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "cannot stat: " + Errno();
        CloseQuietly(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string(KindOf(st.st_mode)) + ", not a regular file";
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Checked before the buffer is sized, so a huge file costs no memory.
    if (size > maxBytes) {
        error = std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes);
        ::close(fd);
        return false;
    }
    // With 100 bytes in the file and a limit of 100 the buffer holds 101. If a byte is added
    // meanwhile, `got` reaches 101 and the read is refused.
    out.resize(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    // One byte more than the size: a file that grows while read is caught at the limit.
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read: " + Errno();
            CloseQuietly(fd);
            out.clear();
            return false;
        }
        // End of file, possibly earlier than fstat said if the file shrank; the final resize cuts
        // the buffer to what was read.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > maxBytes) {
            error = "it grew past the limit of " + std::to_string(maxBytes) + " bytes while read";
            ::close(fd);
            out.clear();
            return false;
        }
    }
    ::close(fd);
    out.resize(got);
    return true;
}

bool WriteDataFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    // The counter separates writes within this process, across threads too, and the process id
    // separates processes.
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temporary file sits in the target's own folder because rename cannot cross file
        // systems.
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // Exclusive and not following a link: whatever is already at the name stays untouched.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try; an error such as a missing folder would
        // repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create " + temp + ": " + Errno();
        return false;
    }
    // The message is complete before this runs, so unlink cannot disturb the errno it reports.
    auto fail = [&](const std::string& what) {
        error = what;
        ::unlink(temp.c_str());
        return false;
    };
    std::string why;
    if (!WriteAll(fd, bytes.data(), bytes.size(), why)) {
        CloseQuietly(fd);
        return fail("cannot write " + temp + ": " + why);
    }
    // The bytes must be on disk before the rename, or a crash could leave the final name pointing
    // at incomplete content.
    if (::fsync(fd) != 0) {
        const std::string e = Errno();
        CloseQuietly(fd);
        return fail("cannot flush " + temp + ": " + e);
    }
    if (::close(fd) != 0) return fail("cannot close " + temp + ": " + Errno());
    // If `path` is a symbolic link, the rename replaces the link and leaves its target alone.
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path + ": " + Errno());
    // The new content is in place; the folder's sync only makes the rename durable sooner.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string MoveDataFileAside(const std::string& path, const std::string& suffix) {
    struct stat st {};
    for (int i = 0; i < 1000; ++i) {
        const std::string target = path + suffix + (i == 0 ? std::string() : std::to_string(i));
        // lstat also sees a dangling link as taken, and rename would overwrite whatever holds the
        // name. The names tried are "x.bad", "x.bad1", "x.bad2" and so on, up to 1000 in all.
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) return {};
        return target;
    }
    return {};
}

AppendFile::~AppendFile() { Close(); }

// Also ends the run of failures AppendSayingOnce tracks. The path and limit stay, and calling it
// twice does no harm.
void AppendFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    bytes_ = 0;
    failing_ = false;
}

bool AppendFile::Open(const std::string& path, std::uint64_t limit, std::string& error, std::string& note) {
    Close();
    // Stored before opening because OpenNow and every later rotation work from these members.
    path_ = path;
    limit_ = limit;
    note.clear();
    if (path.empty()) return false;
    return OpenNow(error, note);
}

// Looks at the name, clears it if needed, then opens. A second pass covers a name that changed in
// between; after two the call gives up.
bool AppendFile::OpenNow(std::string& error, std::string& note) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            // A link or a special file is nothing the game appends to: it goes aside, whole.
            const std::string aside = MoveDataFileAside(path_);
            if (aside.empty()) {
                error = path_ + " is " + KindOf(st.st_mode) + " and cannot be moved aside: " + Errno();
                return false;
            }
            note += (note.empty() ? "" : "; ") + path_ + " was " + KindOf(st.st_mode) + ", moved to " + aside;
        } else if (limit_ > 0 && ::lstat(path_.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= limit_) {
            // The rename replaces an earlier ".1", so one older generation is kept. A limit of 0
            // turns rotation off.
            const std::string old = path_ + ".1";
            ::rename(path_.c_str(), old.c_str());
        }
        const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            // ELOOP: a link appeared between the look and the open. (Read and write: the last byte
        // is read back to find a cut line.)
            if (errno == ELOOP) continue;
            error = "cannot open " + path_ + ": " + Errno();
            return false;
        }
        // Repeats the type check on the descriptor itself, which can no longer change; fd_ is set
        // only once it passes.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        bytes_ = static_cast<std::uint64_t>(st.st_size);
        if (bytes_ > 0) {
            char last = '\n';
            // A file ending in "abc" without a newline gets one, and bytes_ grows by 1 to match.
            if (::pread(fd_, &last, 1, static_cast<off_t>(bytes_ - 1)) == 1 && last != '\n') {
                std::string why;
                if (WriteAll(fd_, "\n", 1, why)) ++bytes_;
            }
        }
        return true;
    }
    error = "cannot open " + path_ + ": something other than a regular file keeps appearing there";
    return false;
}

// The size is tested before the write, so one line may overshoot: at a limit of 100, a 30-byte
// line added at 90 makes 120, and the next call rotates.
bool AppendFile::Append(std::string_view line, std::string& error) {
    if (fd_ < 0) {
        error = "not open";
        return false;
    }
    if (limit_ > 0 && bytes_ >= limit_) {
        ::close(fd_);
        // Cleared before reopening, so that a failed OpenNow does not leave a closed descriptor
        // number in use.
        fd_ = -1;
        const std::string old = path_ + ".1";
        ::rename(path_.c_str(), old.c_str());
        std::string note;
        if (!OpenNow(error, note)) return false;
    }
    std::string why;
    if (!WriteAll(fd_, line.data(), line.size(), why)) {
        error = "cannot write " + path_ + ": " + why;
        // A part of the line may have gone out; the next record must start a line of its own.
        struct stat st {};
        // The count is taken afresh from the file, since WriteAll does not say how much went out
        // before it failed.
        if (::fstat(fd_, &st) == 0) bytes_ = static_cast<std::uint64_t>(st.st_size);
        char last = '\n';
        if (bytes_ > 0 && ::pread(fd_, &last, 1, static_cast<off_t>(bytes_ - 1)) == 1 && last != '\n') {
            std::string ignored;
            if (WriteAll(fd_, "\n", 1, ignored)) ++bytes_;
        }
        return false;
    }
    bytes_ += line.size();
    return true;
}

// For the results fail, fail, success: the first call fills `error`, the second leaves it alone,
// and the third sets `recovered` to true. `recovered` is written only on success.
bool AppendFile::AppendSayingOnce(std::string_view line, std::string& error, bool* recovered) {
    std::string why;
    if (Append(line, why)) {
        // Read before failing_ is cleared on the next line, or it would report false every time.
        if (recovered) *recovered = failing_;
        failing_ = false;
        return true;
    }
    if (!failing_) error = std::move(why);
    failing_ = true;
    return false;
}

}  // namespace qb
