/*
 * Builds stacked-grid levels in code and plays a Field without a scene, one fixed frame at a time.
 * PlayedField hands its settings and recording hooks to a Field and starts it, and the two play
 * loops then pair a readiness check with one step until the field is Complete or Failed or the
 * frames run out. PlayFirstAvailable notes the tile indices it taps; Replay feeds such a list back
 * under the same readiness conditions, so the two results can be compared.
 */
#include "tests/core_game/play_support.h"

#include "board/framework/feature_queries.h"

namespace qb::testing {

std::shared_ptr<Level> GridLevel(int cols, int rows, int layers, int colours, const std::string& name) {
    auto level = std::make_shared<Level>();
    level->name_ = name;
    level->tileTypesCount_ = colours;
    level->minTTypes_ = colours;
    level->maxTTypes_ = colours;
    level->mixerVersion_ = ILevel::MixerVersion::v1;
    level->numMix_ = 4;
    const float step = 2.44140625f * 0.5f;  // tiles of scale 0.5 side by side
    for (int l = 0; l < layers; ++l) {
        // Each layer loses one column and one row but stays centred, which shifts it by half a
        // step. With 5 columns, layer 0 runs from -2 to 2 steps and layer 1 from -1.5 to 1.5.
        const int c = cols - l, r = rows - l;
        for (int y = 0; y < r; ++y)
            for (int x = 0; x < c; ++x) {
                const Vec3 p((static_cast<float>(x) - (c - 1) * 0.5f) * step, (static_cast<float>(y) - (r - 1) * 0.5f) * step,
                             -0.1f * static_cast<float>(l));
                level->AddTile(p, Vec3(0.5f, 0.5f, 1.f), {LevelFeature{"RegularFeature", ""}});
            }
    }
    return level;
}

PlayedField::PlayedField(const ILevelPacks& packs, int levelIndex, int seed, const std::string& pack) {
    // These players take coloured tiles only; the automove has tests of its own.
    settings._automoveUnlockLevel = kNoAutomove;
    // The field gets pointers to settings and hooks, so both are declared before it and are
    // destroyed after it.
    field = std::make_unique<Field>(&packs, &settings, &hooks);
    field->LevelsPackName(pack);
    field->LevelIndex(levelIndex);
    field->LevelSeed(seed);
    field->Awake();
    field->Start(FieldPlacement{}, DropFieldCollector::Placement{});
}

bool PlayedField::StepUntilActive(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (field->IsActive() && field->Tray().IsStaticAll()) return true;
        Step();
    }
    // At the limit only activity counts, so true does not promise a tray at rest.
    return field->IsActive();
}

bool PlayedField::StepUntilReady(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        const auto& tray = field->Tray();
        // An inactive field ends the wait at once, so StepUntilActive has to come first.
        if (!field->IsActive()) return false;
        if (tray.IsUndoStatic() && tray.HasFreeSpace() && FirstAvailable() >= 0) return true;
        Step();
    }
    return false;
}

int PlayedField::FirstAvailable() const {
    for (int i = 0; i < field->TileCount(); ++i) {
        Tile* t = field->GetTile(i);
        if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) return i;
    }
    return -1;
}

namespace {

bool Finished(Field::FieldState s) {
    return s == Field::FieldState::Complete || s == Field::FieldState::Failed;
}

PlayResult Finish(PlayedField& p, std::vector<int> taps) {
    PlayResult r;
    r.state = p.field->State();
    r.moves = p.field->MovesMade();
    r.score = p.field->Score();
    for (DropTile* v : p.field->Tray().DropTiles()) r.tray.push_back(v->Color());
    r.taps = std::move(taps);
    return r;
}

}  // namespace

PlayResult PlayFirstAvailable(const ILevelPacks& packs, int levelIndex, int seed, int maxFrames) {
    PlayedField p(packs, levelIndex, seed);
    std::vector<int> taps;
    for (int frame = 0; frame < maxFrames && !Finished(p.field->State()); ++frame) {
        const auto& tray = p.field->Tray();
        if (p.field->IsActive() && tray.IsUndoStatic() && tray.HasFreeSpace()) {
            const int i = p.FirstAvailable();
            if (i >= 0) {
                p.field->Tap(TapMove::OnTile(i));
                taps.push_back(i);
            }
        }
        p.Step();
    }
    return Finish(p, std::move(taps));
}

PlayResult Replay(const ILevelPacks& packs, int levelIndex, int seed, const std::vector<int>& taps, int maxFrames) {
    PlayedField p(packs, levelIndex, seed);
    std::size_t next = 0;
    std::vector<int> done;
    for (int frame = 0; frame < maxFrames && !Finished(p.field->State()); ++frame) {
        const auto& tray = p.field->Tray();
        // These are the conditions PlayFirstAvailable taps under, FirstAvailable included, so a
        // recorded tap falls on the same kind of frame.
        if (next < taps.size() && p.field->IsActive() && tray.IsUndoStatic() && tray.HasFreeSpace() &&
            p.FirstAvailable() >= 0) {
            p.field->Tap(TapMove::OnTile(taps[next]));
            done.push_back(taps[next++]);
        }
        p.Step();
    }
    // Only the taps really made are reported, so a replay that ends early differs from its
    // recording.
    return Finish(p, std::move(done));
}

}  // namespace qb::testing
