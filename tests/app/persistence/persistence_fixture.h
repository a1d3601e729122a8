/*
 * Gives each persistence test a private temporary folder, a manual clock and worlds that can be
 * opened one after another over that folder. Saving in one world and loading in the next is how
 * the tests imitate a restart, since only the files in the folder carry over. A world hands its
 * contexts pointers to its own file and application services, so those have to outlive the
 * contexts. The order of the members and the explicit resets in the destructor keep that so.
 */
#pragma once
// A root Contexts with a file service over a temporary data folder, an application service whose
// pause event the test raises, and a manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/application/application_service.h"
#include "app/persistence/engine_io_service.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "tests/support/manual_clock.h"

namespace qb::testing {

namespace fs = std::filesystem;

/// The application service as the save systems see it: only the pause event and the version matter.
class FakeApplicationService : public IApplicationService {
public:
    // Written as qb::Version because the method Version below hides the type's plain name inside
    // this class.
    qb::Version version = qb::Version(0, 6, 50);
    qb::Version Version() override { return version; }
    void SwitchScene(const std::string&) override {}
    void AppendScene(const std::string&) override {}
    void RemoveScene(const std::string&) override {}
    std::string CurrentScene() override { return {}; }
    void SelectLanguage(const std::string&) override {}
    // Tests call this to raise the pause event; handlers run with the value passed in.
    void NotifyAppPause(bool paused) override { _pause.Invoke(paused); }
    bool IsNetworkConnected() override { return false; }
    // The five string events share one object, so a handler added through one of them is also
    // reached through the others. Nothing in this class raises it.
    Event<std::string>& sceneLoad() override { return _text; }
    Event<std::string>& sceneAdded() override { return _text; }
    Event<std::string>& sceneRemoved() override { return _text; }
    Event<std::string>& sceneReady() override { return _text; }
    Event<>& quit() override { return _quit; }
    Event<bool>& pause() override { return _pause; }
    Event<std::string>& locale() override { return _text; }
    Event<bool>& onNetworkStateChanged() override { return _network; }

private:
    Event<std::string> _text;
    Event<> _quit;
    Event<bool> _pause, _network;
};

/// A fresh temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qb-persist-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards and
        // must be a writable string.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // Errors are swallowed because a destructor must not throw.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the first object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    /// File names in the folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so tests can compare the list only after
        // sorting.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content; a shorter write leaves no tail of the old file.
inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// One root of contexts wired to a file service over `folder`.
class World {
public:
    // contexts is declared before io and so is built first, which the reference passed to io
    // needs.
    explicit World(const fs::path& folder)
        : contexts(std::make_unique<Contexts>()), io(*contexts, folder.string()) {
        contexts->manage().SetIOService(&io);
        contexts->manage().SetApplicationService(&app);
    }
    ~World() {
        // Systems first (their collectors watch the contexts), then the contexts.
        systems.reset();
        // Done by hand while app and io still exist, since the contexts hold pointers to both.
        contexts.reset();
    }
    // Null until a test fills it; resetting a null pointer in the destructor does nothing.
    std::unique_ptr<ecs::Systems> systems;
    std::unique_ptr<Contexts> contexts;
    FakeApplicationService app;
    EngineIOService io;

    ProfileContext& profile() { return contexts->profile(); }
    LiveopsContext& liveops() { return contexts->liveops(); }
};

class PersistenceTest : public ::testing::Test {
protected:
    PersistenceTest() : scopedClock_(clock) {}

    // Each call opens the same folder, so a second world finds what the first one saved.
    std::unique_ptr<World> MakeWorld() { return std::make_unique<World>(folder.path()); }
    fs::path ProfilePath() const { return folder.path() / "profile.dat"; }
    fs::path LiveopsPath() const { return folder.path() / "liveops.dat"; }

    ManualClock clock;
    TempFolder folder;

private:
    // Declared after clock, so it is built later and destroyed earlier than the clock it refers
    // to.
    ScopedClock scopedClock_;
};

}  // namespace qb::testing
