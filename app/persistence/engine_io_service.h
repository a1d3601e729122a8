#pragma once
// The file service of the two stores: "<data folder>/<store>.dat", one save-file message each.
// Writes are crash-safe (a temporary file in the same folder, synced, renamed over the store, the
// folder synced), so an interrupted save leaves the old store or the new one. A store that cannot
// be read is moved aside ("profile.dat.unreadable-<UTC time>") and logged before it is treated as
// empty, so the next save never writes over the player's old data.
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/service.h"
#include "app/services/service_interfaces.h"

namespace qb {

class EngineIOService : public Service, public IIOService {
public:
    /// Files go to `folder`; empty: the engine's persistent data folder, read at each use.
    explicit EngineIOService(Contexts& contexts, std::string folder = {});

    /// Whether the store's file exists.
    bool IsFile(const std::string& store) override;
    /// Deletes the store's file (nothing when there is none).
    void Delete(const std::string& store) override;
    /// The store's records; empty when the file is missing, and empty (the file moved aside,
    /// an error logged) when it cannot be read.
    EntityRecords Load(const std::string& store) override;
    /// Replaces the store's file with the records. qb::Exception when the file cannot be
    /// written; the old file is then left as it was.
    void Save(const EntityRecords& records, const std::string& store) override;

    /// "<folder>/<store>.dat".
    std::string PathOf(const std::string& store) const;
    /// The folder in use.
    std::string folder() const;

    /// Files larger than this are not read (treated as unreadable).
    static constexpr std::uintmax_t kMaxStoreBytes = 64u << 20;

private:
    std::string _folder;
};

/// Writes `bytes` to `path` so that a crash at any moment leaves the old content or the new:
/// "<path>.tmp" in the same folder, fsync, rename over `path`, fsync of the folder.
/// qb::Exception (after removing the temporary file) on any failure.
void WriteFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes);

/// Moves an unreadable file to "<path>.unreadable-<yyyyMMddTHHmmssZ>" (a counter added when
/// taken); returns the new path, or empty (logged) when it could not be moved.
std::string MoveUnreadableAside(const std::string& path);

/// Makes the root's services bundle use EngineIOService for the IO slot (call before the root
/// controller is made).
void InstallEngineIOService();

}  // namespace qb
