/*
 * Finds the assets folder once and hands out paths inside it. Path() searches on first use and
 * caches the outcome, an empty one included, while Set and SetFallback decide whether that search
 * must run again. The state is shared, and one mutex guards its changes.
 */
#include "core/base/asset_root.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>

namespace qb {
namespace {

namespace fs = std::filesystem;

struct RootState {
    std::mutex mutex;
    std::string path;
    bool resolved = false;
    std::string fallback;
};

RootState& State() {
    static RootState state;
    return state;
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

std::string AssetRoot::ExecutableFolder() {
    char exe[4096];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    exe[n] = '\0';
    return fs::path(exe).parent_path().string();
}

std::string AssetRoot::Find(const std::string& setting) {
    // A given setting is returned unchecked: a wrong folder is not silently swapped for another
    // one.
    if (!setting.empty()) return setting;
    const std::string folder = ExecutableFolder();
    if (!folder.empty()) {
        const fs::path beside = fs::path(folder) / "assets";
        if (IsFolder(beside)) return beside.string();
        // Normalising removes the "..": from /opt/x/bin the result starts with /opt/x/share.
        const fs::path installed =
            (fs::path(folder) / ".." / "share" / "quillbay" / "assets").lexically_normal();
        if (IsFolder(installed)) return installed.string();
    }
    std::string fallback;
    {
        std::lock_guard lock(State().mutex);
        fallback = State().fallback;
    }
    if (!fallback.empty() && IsFolder(fallback)) return fallback;
    return {};
}

const std::string& AssetRoot::Path() {
    RootState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.resolved) return s.path;
    }
    // The search runs unlocked because Find takes the same non-recursive mutex. Two threads may
    // both search; the second check of `resolved` keeps the first result stored, or a path given
    // to Set meanwhile.
    std::string found = Find({});
    std::lock_guard lock(s.mutex);
    if (!s.resolved) {
        s.path = std::move(found);
        s.resolved = true;
    }
    return s.path;
}

void AssetRoot::Set(std::string path) {
    std::lock_guard lock(State().mutex);
    State().path = std::move(path);
    State().resolved = !State().path.empty();
}

std::string AssetRoot::Join(std::string_view relative) {
    const std::string& root = Path();
    // Without a root the path stays relative, so it resolves against the working folder.
    if (root.empty()) return std::string(relative);
    return (fs::path(root) / fs::path(relative)).string();
}

void AssetRoot::SetFallback(std::string path) {
    std::lock_guard lock(State().mutex);
    State().fallback = std::move(path);
    // Only a search that found nothing is reopened; a root already in use stays.
    if (State().resolved && State().path.empty()) State().resolved = false;
}

}  // namespace qb
