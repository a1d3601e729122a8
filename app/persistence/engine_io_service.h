#pragma once
// The file service of the two stores: "<data folder>/<store>.dat", one save-file message each.
// The main thread collects and serialises; the save writer thread (StoreWriter) does the file
// steps, crash-safe (a temporary file in the same folder, synced, renamed over the store, the
// folder synced), so an interrupted save leaves the old store or the new one. A store that cannot
// be read is moved aside ("profile.dat.unreadable-<UTC time>"), and one that loads with something
// dropped is copied aside ("profile.dat.dropped-<UTC time>"), both logged, so the next save never
// writes over the player's old data. A save that fails is logged once; the game goes on.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/persistence/file_steps.h"
#include "app/persistence/store_writer.h"
#include "services/service.h"
#include "services/service_interfaces.h"

namespace qb {

class EngineIOService : public Service, public IIOService {
public:
    /// Files go to `folder`; empty: the engine's persistent data folder, read at each use.
    explicit EngineIOService(Contexts& contexts, std::string folder = {});
    /// Waits for the writer and reports its last outcomes.
    ~EngineIOService() override;

    /// Whether the store's file exists.
    bool IsFile(const std::string& store) override;
    /// Deletes the store's file (nothing when there is none).
    void Delete(const std::string& store) override;
    /// The store's records; empty when the file is missing, and empty (the file moved aside,
    /// an error logged) when it cannot be read. A temporary file a killed save left is removed.
    EntityRecords Load(const std::string& store) override;
    /// Serialises the records and hands them to the writer. Never throws: a failure (here or in
    /// the writer) is logged the first time, and again only after a save of the store worked.
    void Save(const EntityRecords& records, const std::string& store) override;
    /// Waits until every save handed over is written or failed, and reports the outcomes.
    void Flush() override;

    /// "<folder>/<store>.dat".
    std::string PathOf(const std::string& store) const;
    /// The folder in use.
    std::string folder() const;
    /// Whether the last save of some store failed (reported outcomes only).
    bool failing() const;
    /// Replaces the file steps of the writer (tests).
    void fileSteps(IFileSteps& steps);

    /// Files larger than this are not read (treated as unreadable).
    static constexpr std::uintmax_t kMaxStoreBytes = 64u << 20;

private:
    void Report();
    void Failed(const std::string& path, const std::string& error);
    void Succeeded(const std::string& path);

    std::string _folder;
    std::map<std::string, bool> _failing;  // by path: the last write failed
    std::set<std::string> _sideFiles;      // files written for others (the notification schedule): no store
    StoreWriter _writer;
};

/// Moves an unreadable file to "<path>.unreadable-<yyyyMMddTHHmmssZ>" (a counter added when
/// taken); returns the new path, or empty (logged) when it could not be moved.
std::string MoveUnreadableAside(const std::string& path);
/// Copies a file that loaded with something dropped to "<path>.dropped-<yyyyMMddTHHmmssZ>";
/// returns the copy's path, or empty (logged).
std::string CopyDroppedAside(const std::string& path);
/// Copies a file to "<path><suffix><yyyyMMddTHHmmssZ>"; the copy's path, or empty (logged).
std::string CopyAsideAs(const std::string& path, std::string_view suffix);

/// Whether some store of this run was left with its last save failed; the process ends with a
/// failure status then.
bool StoresLeftUnsaved();
/// Forgets StoresLeftUnsaved (tests).
void ResetStoresLeftUnsaved();

/// Makes the root's services bundle use EngineIOService for the IO slot (call before the root
/// controller is made).
void InstallEngineIOService();

}  // namespace qb
