#pragma once
// Headless play of the field for tests: the shipped pack or a small hand-made pack, a fixed
// seed, fixed frames of 1/60 s, and a script that taps a tile per frame through the field's one
// tap path.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_game/field/field.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"

namespace qb::testing {

/// An unlock level no test reaches: the automove never comes in.
inline constexpr int kNoAutomove = 1 << 20;

constexpr float kFrame = 1.f / 60.f;

/// A pack over levels made in code.
class CodePack final : public ILevelsPack, public ILevelPacks {
public:
    std::vector<std::shared_ptr<Level>> levels;
    std::string packName = "Levels";

    std::string name() const override { return packName; }
    int LastLevelIndex() const override { return static_cast<int>(levels.size()) - 1; }
    bool Editor_Contain(const ILevel&) const override { return false; }
    ILevel* Editor_GetLevelByName(const std::string&) override { return nullptr; }
    std::unique_ptr<ILevelReference> GetLevelAtIndex(int index, int& repetition) override {
        repetition = 0;
        struct Ref final : ILevelReference {
            std::shared_ptr<Level> level;
            Level* Load() override { return level.get(); }
            void Release() override {}
        };
        auto r = std::make_unique<Ref>();
        if (index >= 0 && index < static_cast<int>(levels.size())) r->level = levels[index];
        return r;
    }
    ILevelsPack* GetByName(const std::string& n) const override {
        return n == packName ? const_cast<CodePack*>(this) : nullptr;
    }
};

/// A level of regular tiles: `layers` stacked grids of cols x rows, each layer offset by half a
/// tile so every upper tile covers tiles below. colours: the tile types the level deals.
std::shared_ptr<Level> GridLevel(int cols, int rows, int layers, int colours, const std::string& name = "grid");

/// Records what the field asks of its scene.
struct RecordingHooks : ICoreGameHooks {
    std::vector<std::string> sounds, commands, reports, mascot, texts;
    std::vector<std::pair<std::string, Vec3>> effects;
    int vibrations = 0, clicks = 0;
    void SpawnEffect(const std::string& e, Vec3 world) override { effects.emplace_back(e, world); }
    void PlaySound(const std::string& n) override { sounds.push_back(n); }
    void Vibrate(int) override { ++vibrations; }
    void VibrateClick() override { ++clicks; }
    void Manage(const std::string& c) override { commands.push_back(c); }
    void Mascot(const std::string& a) override { mascot.push_back(a); }
    void Report(const std::string& e, const std::string& d) override { reports.push_back(e + ":" + d); }
    void FloatingText(const std::string& t, Vec3, float) override { texts.push_back(t); }
};

/// A field on a pack, set up and stepped until play starts.
struct PlayedField {
    DevoVarizSettingsSO settings;
    RecordingHooks hooks;
    std::unique_ptr<Field> field;

    PlayedField(const ILevelPacks& packs, int levelIndex, int seed, const std::string& pack = "Levels");
    /// Steps frames until the field is Active (or the limit).
    bool StepUntilActive(int maxFrames = 2000);
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) field->Step(kFrame);
    }
    /// Steps until the tray and the field are at rest for taking a tile.
    bool StepUntilReady(int maxFrames = 600);
    /// The first available tile in list order, -1 when none.
    int FirstAvailable() const;
};

/// A square grid (5×5 unless told) of three layers and six colours, laid out and at rest for a
/// tap: where the field's tap and tray tests start.
struct ReadyGrid {
    explicit ReadyGrid(int side = 5) : p(WithGrid(pack, side), 0, 3), ready(p.StepUntilActive() && p.StepUntilReady()) {}
    static CodePack& WithGrid(CodePack& pack, int side) {
        pack.levels.push_back(GridLevel(side, side, 3, 6));
        return pack;
    }
    CodePack pack;
    PlayedField p;
    bool ready;
};

struct PlayResult {
    Field::FieldState state;
    int moves = 0;
    int score = 0;
    std::vector<std::string> tray;  // colours left in the tray, in order
    std::vector<int> taps;          // the tiles tapped, in order
    bool operator==(const PlayResult&) const = default;
};

/// Plays a whole level by the first-available-tile rule until it is won or lost.
PlayResult PlayFirstAvailable(const ILevelPacks& packs, int levelIndex, int seed, int maxFrames = 60 * 600);
/// Replays recorded taps (one per ready frame) and reports the end.
PlayResult Replay(const ILevelPacks& packs, int levelIndex, int seed, const std::vector<int>& taps, int maxFrames = 60 * 600);

}  // namespace qb::testing
