#pragma once
// The file operations the data folder's files go through. Nothing here waits on a FIFO or a
// device, writes through a symbolic link, reads more than its limit, or reports a write as done
// before every byte, the sync and the close have succeeded. Errors come back as text for the
// caller to log; the caller decides what the game does then.
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

/// Reads the regular file at `path` into `out` when it holds at most `maxBytes`. Opened without
/// blocking, so a FIFO or a device is refused at once; its size is checked before a byte is
/// read. False with `error` set; `missing` tells a file that is not there (not an error).
bool ReadDataFile(const std::string& path, std::uint64_t maxBytes, std::string& out, std::string& error,
                  bool* missing = nullptr);

/// Replaces `path` with `bytes` so that a crash leaves the old content or the new: a temporary
/// file of a name no other writer uses ("<path>.tmp-<pid>-<n>"), created fresh (never an existing
/// file or link), written, synced and closed with every step checked, then renamed over `path`.
/// On failure the temporary file is removed, the old file is left as it was, and `error` says why.
bool WriteDataFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

/// Renames `path` to "<path><suffix>" (a number added when taken), links and special files
/// included (the rename moves the entry, never what a link points at). The new name, or empty.
std::string MoveDataFileAside(const std::string& path, const std::string& suffix = ".bad");

/// A file lines are appended to (the log, the analytics and crash-report journals). It is
/// opened without following a link and without blocking; anything but a regular file at its
/// name is moved aside and a new file started. Past its size limit the file moves to "<path>.1"
/// and a new one starts. A line cut off by an earlier crash is ended first, so the next record
/// starts a line of its own.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    /// Opens `path` (closing any file open before). False with `error` when it cannot be opened;
    /// `note` says what was done on the way (a link or special file moved aside), else empty.
    bool Open(const std::string& path, std::uint64_t limit, std::string& error, std::string& note);
    /// Appends `line` (which ends with '\n'), rotating first when the file is full. False with
    /// `error` when not every byte was written (the file then stays open for the next try).
    bool Append(std::string_view line, std::string& error);
    /// Appends as `Append` does, but fills `error` only for the first failure after a write that
    /// worked (or the open), so a journal on a full disk says so once; `recovered`, when given, is
    /// set by the first write that works after failures.
    bool AppendSayingOnce(std::string_view line, std::string& error, bool* recovered = nullptr);
    void Close();
    bool open() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    std::uint64_t size() const { return bytes_; }

private:
    bool OpenNow(std::string& error, std::string& note);
    int fd_ = -1;
    std::string path_;
    std::uint64_t limit_ = 0;
    std::uint64_t bytes_ = 0;
    bool failing_ = false;
};

}  // namespace qb
