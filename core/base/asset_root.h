#pragma once
// The one folder every asset is read from (levels, tile definitions, settings, string tables...).
// Found beside the executable (`assets/` next to it, the build tree) or under the install prefix
// (`<prefix>/share/quillbay/assets` for `<prefix>/bin/quillbay`); `--assets DIR` overrides.
// No source path is compiled into the game: test programs name their own fallback.
#include <string>
#include <string_view>

namespace qb {

class AssetRoot {
public:
    /// The root in use: the one set, else the one found beside the executable, else the
    /// fallback; empty when there is none.
    static const std::string& Path();
    /// Uses `path` from now on (empty: found again on the next Path()).
    static void Set(std::string path);
    /// `relative` inside the root ("levels/packs.json").
    static std::string Join(std::string_view relative);
    /// The root for a setting: the setting when given, else `assets` beside the executable,
    /// else `../share/quillbay/assets` from the executable's folder, else the fallback; empty
    /// when none is a folder.
    static std::string Find(const std::string& setting);
    /// Where test and benchmark programs, which live nowhere near an assets folder, find theirs.
    static void SetFallback(std::string path);
    /// The running executable's folder (empty when unknown).
    static std::string ExecutableFolder();
};

}  // namespace qb
