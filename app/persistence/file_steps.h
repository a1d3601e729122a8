#pragma once
// The file operations a durable store write is made of, behind one seam so that their order can
// be checked and a crash test can tell when the write is under way. Calls return what the POSIX
// calls return (-1 with errno set on failure).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class IFileSteps {
public:
    virtual ~IFileSteps() = default;
    /// Creates `path` for writing, fresh (fails when anything, a link included, is at the name);
    /// a descriptor, or -1.
    virtual int Open(const std::string& path) = 0;
    /// Writes up to `size` bytes; how many were written, or -1.
    virtual long Write(int fd, const std::uint8_t* data, std::size_t size) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    /// Makes the folder's entries durable (after a rename in it).
    virtual int SyncFolder(const std::string& folder) = 0;
    virtual int Remove(const std::string& path) = 0;
    /// Creates the folder and its parents when missing; 0, or -1.
    virtual int MakeFolder(const std::string& folder) = 0;
    /// Whether `path` names something already (a store the write would replace).
    virtual bool Exists(const std::string& path) = 0;
};

/// The real file system.
IFileSteps& PosixFileSteps();

/// Writes `bytes` to `path` so that a crash at any moment leaves the old content or the new:
/// "<path>.tmp" in the same folder, written, synced, closed, renamed over `path`, the folder
/// synced. qb::Exception (after removing the temporary file) on any failure; the old file is
/// then left as it was. A first write, with no old file, is not synced: there is nothing a
/// crash could spoil, and a first store lost or torn by a power cut loads as no store (an
/// unreadable one is moved aside); the next write, replacing it, syncs.
void WriteFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes,
                      IFileSteps& steps = PosixFileSteps());

}  // namespace qb
