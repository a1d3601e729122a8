#pragma once
// The player's persistent data folder: an override (--data-dir), else $XDG_DATA_HOME/quillbay,
// else ~/.local/share/quillbay. Made on first use.
#include <string>

namespace qb::engine {

class DataFolder {
public:
    /// The folder in use (made when missing). Falls back to ./quillbay-data, with a warning,
    /// when neither XDG_DATA_HOME nor HOME is set.
    static const std::string& Path();
    /// Sets the folder (empty: back to the default rule).
    static void Override(const std::string& path);
    /// The folder the default rule gives, without making it.
    static std::string DefaultPath();
    /// `name` inside the folder.
    static std::string Join(const std::string& name);

    /// The lock file that keeps one game per folder.
    static constexpr const char* kLockName = "quillbay.lock";
    /// Takes the folder for this process until it ends (an advisory lock on kLockName, which
    /// the kernel releases however the process ends). False when another game has it or the
    /// lock cannot be taken; `holder` then ends the sentence "the data folder <path> ..."
    /// ("is in use by another quillbay (process 123)").
    static bool Lock(std::string& holder);
    /// Removes the temporary files interrupted writes left in the folder (and links at their
    /// names, never what they point at), each logged; the count. Only while the folder is locked.
    static int RemoveStaleTemporaries();
};

/// Writes a file so that a crash leaves the old or the new content, never a mix: a fresh
/// temporary file beside it, every write, the sync and the close checked, then renamed over it.
/// False (logged, the old file left as it was) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& content);
/// Moves an unreadable file aside (`path`.bad, or .bad1, .bad2 ... when taken) and returns the
/// new name; empty when it could not.
std::string MoveAside(const std::string& path);

}  // namespace qb::engine
