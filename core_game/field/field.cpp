// The field's state, its set-up for a level and the order of its frame. What the frame does on
// the way lives beside it: the tile table (field_frame.cpp), the structure (field_structure.cpp),
// taps and score (field_taps.cpp), layout and reactions (field_layout.cpp), power-ups
// (field_powerups.cpp) and robot play (field_robot.cpp).
#include "core_game/field/field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "board/framework/feature_queries.h"
#include "core/args/command_line_utils.h"
#include "levels/balance/level_design_mode.h"
#include "levels/tiles/feature_types.h"
#include "core/base/errors.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "core_game/features/obstacle_views.h"
#include "core_game/features/regular_feature_view.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/settings/devovariz_settings.h"
#include "features/drop3/shelf_drop3_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"
#include "model/manage/cvar.h"

namespace qb {
namespace {

std::unique_ptr<TileFeatureActions>& SharedQueue() {
    static std::unique_ptr<TileFeatureActions> queue;
    return queue;
}

}  // namespace

bool Field::Paused = false;

Field::Field(const ILevelPacks* packs, const IDevoVarizSettings* settings, ICoreGameHooks* hooks)
    : packs_(packs), settings_(settings), hooks_(hooks ? hooks : &noHooks_) {}

Field::~Field() {
    // A tile still on its way drops its move's promise with it; that must not re-link a half
    // destroyed field.
    tearingDown_ = true;
    if (_levelReference) _levelReference->Release();
    // The collect observers belong to tiles that die with the field; detach nothing, drop everything.
    collectObservers_.clear();
    retiredObservers_.clear();
}

TileFeatureActions* Field::EventQueue() {
    if (!SharedQueue()) SharedQueue() = std::make_unique<TileFeatureActions>();
    return SharedQueue().get();
}

void Field::Awake() {
    SharedQueue() = std::make_unique<TileFeatureActions>();
    FeatureTypes::Register("RegularFeature", [](const FeatureContext& context) -> std::unique_ptr<ITileFeature> {
        auto f = std::make_unique<RegularFeature>();
        f->Bind(context.field, context.tile);
        return f;
    });
    RegisterSpecialTileViews();
    RegisterObstacleViews();
}

std::string Field::LevelsPackName() const {
    if (!_levelsPackName.empty()) return _levelsPackName;
    return settings_ ? settings_->DefaultPackName() : std::string("Levels");
}

// ---- set-up -------------------------------------------------------------------------------

void Field::Start(const FieldPlacement& placement, const DropFieldCollector::Placement& tray) {
    if (!SharedQueue()) Awake();
    _timer = 0.f;
    _numCombo = 0;
    _afterMatchCount = 0;
    _curScore = 0;
    _checkIntersectionCounter = 0.f;
    _t_boom1 = _t_boom2 = _t_gurgle1 = _t_gurgle2 = 1.f;
    collector_ = std::make_unique<qb::DropFieldCollector>(this, hooks_, &fxRand_);
    collector_->Init(tray);
    _collectors = {collector_.get()};

    LoadLevel();
    FitField(placement);
    if (level_ && level_->dynamicLevel()) {
        const ILevel* lvl = level_;
        for (auto& t : _tiles) {
            t->AnimationDelegate([lvl](Tile& tile, float time) {
                Vec3& p = tile.animatedPosition();
                const Vec3 rs = lvl->rotationSin();
                const float angle = rs.X * std::sin(time * rs.Y + rs.Z - p.Z * lvl->zRotPhase()) + time * lvl->rotationDelta();
                const Vec3 xs = lvl->xSin(), ys = lvl->ySin();
                const Vec2 zp = lvl->zPhase();
                const float dx = xs.X * std::sin(time * xs.Y + xs.Z - p.Z * zp.X);
                const float dy = ys.X * std::sin(time * ys.Y + ys.Z - p.Z * zp.Y);
                p = {p.X * std::cos(angle) - p.Y * std::sin(angle) + dx, p.X * std::sin(angle) + p.Y * std::cos(angle) + dy, p.Z};
            });
        }
    }
    moves_ = 0;
    hooks_->LevelInProgress(0);
    hooks_->Report("Field_LevelStart", LevelsPackName() + ":" + std::to_string(_levelIndex) + ":" +
                                           (level_ ? level_->name() : std::string()));
    const StarThresholds st = ComputeStarThresholds(TileCount(), _levelIndex, _showStarsBarFromLevel);
    _score1stars = st.one;
    _score2stars = st.two;
    _score3stars = st.three;
    hooks_->InitScore(st.one, st.two, st.three);
    starsBar_ = StarsBar();
    starsBar_.onStarCollected = [this](int stars) { hooks_->Report("Field_StarCollected", std::to_string(stars)); };
    starsBar_.InitScore(static_cast<float>(st.one), static_cast<float>(st.two), static_cast<float>(st.three));
    hooks_->PlaySound("level_start");
    _rot = 0.f;
    worldPos_ = _pos;
    worldScale_ = _scale;
    started_ = true;
}

void Field::LoadLevel() {
    if (!packs_) throw InvalidOperationException("Field has no level packs");
    const std::string name = LevelsPackName();
    ILevelsPack* pack = packs_->GetByName(name);
    if (!pack) throw KeyNotFoundException("No level pack \"" + name + "\"");
    std::string problem;
    if (!TryLoadLevel(*pack, _levelIndex, problem)) {
        const std::string broken = Format("level {0} of the pack \"{1}\" can't be played: {2}", _levelIndex, name, problem);
        // A designer asked for this very level; a player gets the next level that plays, under
        // the same number, so that a broken asset neither ends the run nor counts as won.
        if (IsLevelDesignMode()) throw InvalidOperationException(broken);
        const int last = pack->LastLevelIndex();
        int played = 0;
        for (int k = 1; k <= last && !played; ++k) {
            const int candidate = static_cast<int>(((std::int64_t{_levelIndex} - 1 + k) % last + last) % last + 1);
            std::string why;
            if (candidate != _levelIndex && TryLoadLevel(*pack, candidate, why)) played = candidate;
        }
        if (!played) throw InvalidOperationException(broken + "; no other level of the pack can be played either");
        Log::Error("Field", broken + Format("; level {0} is played in its place", played));
    }
    _seed = Rand(balance_.seed);
    fxRand_ = Rand(balance_.seed);
    for (auto& t : _tiles) t->CallInit(this);
    if (structure_) structure_->RefreshPlaces();  // the inits may move tiles
}

bool Field::TryLoadLevel(ILevelsPack& pack, int number, std::string& problem) {
    if (_levelReference) _levelReference->Release();
    level_ = nullptr;
    try {
        int repetition = 0;
        _levelReference = pack.GetLevelAtIndex(number, repetition);
        level_ = _levelReference ? _levelReference->Load() : nullptr;
        if (!level_) {
            problem = "its level asset can't be loaded";
            return false;
        }
        GenerateLevel(repetition);
    } catch (const Exception& e) {
        problem = e.what();
        level_ = nullptr;
        return false;
    }
    if (CheckLevelComplete()) {
        problem = "it has no playable tiles";
        level_ = nullptr;
        return false;
    }
    return true;
}

LevelTuningSettings Field::TuningSettings() const {
    LevelTuningSettings s;
    if (!settings_) return s;
    s.diffAddColorAbsoluteValue = settings_->diffAddColorAbsoluteValue();
    s.diffAddColorFromLevel = settings_->diffAddColorFromLevel();
    s.autoSaw = settings_->autoSaw();
    s.autoSawFromLevel = settings_->autoSawFromLevel();
    s.autoSawLevelFrequency = settings_->autoSawLevelFrequency();
    s.autoSaw2 = settings_->autoSaw2();
    s.autoSaw2FromLevel = settings_->autoSaw2FromLevel();
    s.autoSaw3 = settings_->autoSaw3();
    s.autoSaw3FromLevel = settings_->autoSaw3FromLevel();
    s.autoSaw3Pattern = settings_->autoSaw3Pattern();
    s.autoSaw4 = settings_->autoSaw4();
    return s;
}

void Field::GenerateLevel(int repetitionCount) {
    std::int32_t seed = 0;
    std::optional<std::int32_t> launchSeed;
    if (!hasForcedSeed_) {
        try {
            launchSeed = CommandLineUtils::IntArgument("--levelseed");
        } catch (const FormatException& e) {
            // A bad seed (an argument file's) costs the seed, not the level.
            Log::Error("Field", std::string(e.what()) + " The level is generated with a fresh seed.");
        }
    }
    if (hasForcedSeed_) {
        seed = forcedSeed_;
    } else if (launchSeed) {
        seed = *launchSeed;
    } else {
        seed = Rand::HasGlobal() ? Rand::global().Int() : Rand(Rand::NextSeed()).Int();
    }
    int slots = 7;
    try {
        if (CVar::Declare("quillbay_emitter_extraslot").ValueOrDefault(false)) slots = extraSlotAtStart_ ? 8 : 7;
    } catch (const Exception& e) {
        Log::Error("Field", std::string(e.what()) + " The level is balanced for 7 slots.");
    }

    // The tuning reads the core settings (already with their console-variable overrides).
    LevelTuningEnvironment environment;
    environment.settings = TuningSettings();
    ScopedLevelTuning tuning(LevelSpawner::TuningEnvironment() ? LevelSpawner::TuningEnvironment() : &environment);

    std::unique_ptr<LevelSpawner> spawner = LevelSpawner::CreateRuntime(*level_);
    try {
        balance_ = spawner->TuneBalance(_levelIndex, repetitionCount, seed, slots);
        TileTemplate tpl;
        tpl.make = [this](Vec3 position, Vec3 scale) -> std::unique_ptr<TileModel> {
            return std::make_unique<Tile>(position, scale, this, &fxRand_);
        };
        tpl.owner = this;
        tpl.actions = EventQueue();
        tpl.field = this;
        spawner->Spawn(balance_, tpl);
        structure_ = spawner->ConstructStructure(false);
        std::vector<std::unique_ptr<TileModel>> owned = spawner->TakeTiles();
        tileAsleep_.clear();  // what it kept belongs to the tiles going
        _tiles.clear();
        activeKnown_ = false;
        for (auto& m : owned) {
            Tile* t = dynamic_cast<Tile*>(m.get());
            if (!t) throw InvalidOperationException("the spawner made a tile that is not a field tile");
            m.release();
            _tiles.emplace_back(t);
        }
        spawner->Dispose();
    } catch (...) {
        spawner->Dispose();
        throw;
    }
    tileList_.clear();
    indexOf_.clear();
    siblingOrder_.clear();
    pressed_.clear();
    pressed_.reserve(4);  // a touch presses one tile; the first press of the level needs no room made
    turnTilesKnown_ = false;
    restructureKnown_ = false;
    activeKnown_ = false;
    orderIsIndex_ = true;
    for (int i = 0; i < TileCount(); ++i) {
        tileList_.push_back(_tiles[i].get());
        indexOf_[_tiles[i].get()] = i;
        siblingOrder_.push_back(i);
        _tiles[i]->owner(this, i);
    }
    for (auto& t : _tiles) {
        for (ITileFeature* f : t->AsEnumerable())
            if (auto* bound = dynamic_cast<IFieldBoundFeature*>(f)) bound->Bind(this, t.get());
        // A tile without any feature (the automove tile when its feature is not in the build)
        // can never be taken; left active it would block the win and catch touches.
        if (t->AsEnumerable().empty()) t->SetActive(false);
    }
    // Those of the last level's tiles go with their tiles.
    collectObservers_.clear();
    collectObservers_.resize(_tiles.size());
    _tilesListModified = false;
    WakeAll();
    MeasureTiles();
    // What the first tap would otherwise make room for.
    if (structure_) structure_->ReserveScratch();
    // Swapped with the structure's list of changed tiles at each availability pass: without
    // room of its own it would hand the structure an empty list to grow on the next tap.
    availabilityDirty_.reserve(_tiles.size() + 1);
    tapZone_.Reserve(4);  // the first tap locks the field, which saves its tap rectangle
    pendingTaps_.reserve(4);
    retiredObservers_.reserve(8);
    turnActions_.reserve(8);
}

// ---- state ----------------------------------------------------------------------------------

void Field::State(FieldState state) {
    if (state != _state && (state == FieldState::Active || _state == FieldState::Active))
        tapZone_.ModifyTapZone(state == FieldState::Active ? TapZone::Zone::FullScreen : TapZone::Zone::Void);
    _state = state;
}

bool Field::AcquireStateLock(const void* locker) {
    const bool noneBefore = _lockers.IsEmpty();
    if (!_lockers.Acquire(locker)) return true;
    if (_state == FieldState::Locked) return true;
    if (noneBefore) _unlockedState = _state;
    State(FieldState::Locked);
    return true;
}

bool Field::ReleaseStateLock(const void* locker, bool fieldModified) {
    const bool last = _lockers.Release(locker);
    if (last) UnlockState(fieldModified);
    return last;
}

bool Field::ReleaseStateLockOnCondition(const void* locker, std::function<bool()> condition) {
    const bool released = _lockers.ReleaseOnCondition(locker, std::move(condition));
    if (released) UnlockState(true);
    return released;
}

void Field::HandleStateLocks() {
    if (_lockers.CheckConditional()) UnlockState(true);
}

void Field::UnlockState(bool fieldModified) {
    if (_lockers.IsEmpty()) {
        if (_state == FieldState::Locked) State(_unlockedState);
        if (_tilesListModified && _madeOneMoveFlag) {
            _madeOneMoveFlag = false;
            CheckTilesIntersectNow();
            MadeOneMove();
            return;
        }
        // A move made under nested holds is counted when the last one leaves.
        _madeOneMoveFlag = false;
    }
    if (fieldModified) _bCheckTilesIntersect = true;
}

void Field::MadeOneMove() {
    _bFirstMoveDone = true;
    _oneMoveNoCheckFail = false;
    if (_state == FieldState::Active) {
        // Only tiles with a listener that acts at the end of a turn are asked; on the others
        // every call would do nothing.
        // The list is kept for the next move; a move made from inside an end of turn gets its own.
        std::vector<ITileEvents::Action> own;
        const bool reuse = !turnActionsBusy_;
        std::vector<ITileEvents::Action>& actions = reuse ? turnActions_ : own;
        struct Done {
            std::vector<ITileEvents::Action>& list;
            bool& busy;
            bool owner;
            ~Done() {
                list.clear();
                if (owner) busy = false;
            }
        } done{actions, turnActionsBusy_, reuse};
        if (reuse) turnActionsBusy_ = true;
        const std::vector<int>& turn = TurnTiles();
        actions.reserve(turn.size());
        for (int i : turn) tileList_[i]->Events().PrepareEndTurnAction(actions);
        for (auto& a : actions)
            if (a) a();
        // In list order; a check may give or take turn actions to tiles further on, so the
        // list is asked again for the next tile after each one.
        for (int last = -1;;) {
            const std::vector<int>& now = TurnTiles();
            auto next = std::upper_bound(now.begin(), now.end(), last);
            if (next == now.end()) break;
            last = *next;
            tileList_[last]->Events().CallResolveSoftlock();
        }
    }
    static const std::string kMadeMove = "Field_MadeMove";  // every move: the name is made once
    hooks_->Report(kMadeMove, std::to_string(moves_ + 1));
    ++moves_;
    hooks_->LevelInProgress(moves_);
}

bool Field::TilesHearRestructure() {
    const unsigned version = TileFeatureListeners::RestructureAudienceVersion();
    if (!restructureKnown_ || version != restructureVersion_) {
        restructureHeard_ = false;
        for (const auto& t : _tiles)
            if (t->HearsRestructure()) {
                restructureHeard_ = true;
                break;
            }
        restructureVersion_ = version;
        restructureKnown_ = true;
    }
    return restructureHeard_;
}

const std::vector<int>& Field::TurnTiles() {
    const unsigned version = TileFeatureListeners::TurnAudienceVersion();
    if (!turnTilesKnown_ || version != turnTilesVersion_) {
        turnTiles_.clear();
        for (int i = 0; i < TileCount(); ++i)
            if (_tiles[i]->HasTurnActions()) turnTiles_.push_back(i);
        turnTilesVersion_ = version;
        turnTilesKnown_ = true;
    }
    return turnTiles_;
}

void Field::SkipLevelFailed(const std::function<void()>& proc) {
    _oneMoveNoCheckFail = true;
    if (proc) proc();
    _oneMoveNoCheckFail = false;
}

void Field::CheckFail() {
    bool lost = false;
    if (!_oneMoveNoCheckFail)
        lost = collector_->DropTilesCount() >= collector_->NumActiveTiles() && collector_->Check3(false) == -1;
    _oneMoveNoCheckFail = false;
    if (!lost) return;
    hooks_->CloseAllWindows();
    State(FieldState::WaitForFail);
    ResetRobotPlay();
}

void Field::ContinueGameAfterFailed() {
    collector_->ContinueGameAfterFailed();
    if (_lockers.IsEmpty()) State(FieldState::WaitForRecover);
    else if (_unlockedState == FieldState::Failed) _unlockedState = FieldState::WaitForRecover;
}

void Field::LevelFinishGracefully(LevelFinishResult result) {
    static const char* kNames[] = {"Win", "Lose", "Leave", "Restart", "CloseGame"};
    State(FieldState::Closed);
    hooks_->Report("Field_LevelFinish", kNames[static_cast<int>(result)]);
}

// ---- frame ----------------------------------------------------------------------------------

void Field::Update(float dt) {
    if (Paused || !started_) {
        pendingTaps_.clear();
        return;
    }
    retiredObservers_.clear();
    ++frame_;
    if (_state == FieldState::Initialize) {
        CheckTilesIntersectNow();
        State(FieldState::Appear);
        pendingTaps_.clear();
        return;
    }
    if (firstPlayFrame_) {
        firstPlayFrame_ = false;
        ScoreWidgetText();
    }
    _timer += dt;

    switch (_state) {
        case FieldState::Appear: {
            bool all = true;
            // A hidden tile plays no appearance and is not waited for.
            for (auto& t : _tiles)
                if (t->activeSelf() && !t->IsAppeared()) {
                    all = false;
                    break;
                }
            if (all) {
                State(FieldState::Active);
                ShelfDrop3Algorithm::OnStartLevel(this);
                int k = 0;
                const float n = static_cast<float>(std::max(1, TileCount()));
                for (auto& t : _tiles)
                    if (t->activeSelf()) t->Events().CallStartLevelAction(0.4f / n * static_cast<float>(k++));
            }
            break;
        }
        case FieldState::Active:
            // The lists a tap asks for, worked out in a frame without one (the first tap of a
            // level would otherwise walk every tile for them); known lists cost a comparison.
            if (pendingTaps_.empty()) {
                TurnTiles();
                TilesHearRestructure();
            }
            if (CheckLevelComplete()) {
                ShelfDrop3Algorithm::OnFinishLevel();
                hooks_->CloseAllWindows();
                State(FieldState::WaitForDropField);
            } else if (!settings_ || _levelIndex >= settings_->unlockLevelAutomove()) {
                AutomoveAlgorithm::CreateAutomoveIfNeeded(this);
            }
            break;
        case FieldState::Locked:
            HandleStateLocks();
            break;
        case FieldState::WaitForDropField:
            if (collector_->IsStaticAll()) {
                collector_->StartEndLevelAnimations();
                int k = 0;
                for (int i = TileCount() - 1; i >= 0; --i) {
                    Tile& t = *_tiles[i];
                    if (t.activeSelf() && IsBonus(t)) t.Events().CallEndLevelAction(0.2f * static_cast<float>(k++));
                }
                State(FieldState::WaitForComplete);
            }
            break;
        case FieldState::WaitForComplete: {
            bool anyActive = false;
            for (auto& t : _tiles)
                if (t->activeSelf()) {
                    anyActive = true;
                    break;
                }
            if (collector_->State() == qb::DropFieldCollector::eState::ReadyToFinish && !anyActive) {
                hooks_->PlaySound("level_complete");
                State(FieldState::Complete);
                endSequence_ = std::make_shared<tween::Sequence>();
                endSequence_->InsertCallback(0.5f, [this] { hooks_->Manage("LevelCompleteMenu"); });
                endSequence_->InsertCallback(0.7f, [this] { hooks_->Report("PowerUps_RemoveFromScreen", ""); });
                endSequence_->InsertCallback(0.9f, [this] {
                    collector_->Timer(0.f);
                    collector_->State(qb::DropFieldCollector::eState::Finish);
                });
            }
            break;
        }
        default:
            break;
    }

    // Queued robot moves keep the loss check on outside Active; a field that has already lost
    // (or is recovering) is left to its own steps, so late moves neither repeat nor block them.
    const bool lossSettled = _state == FieldState::WaitForRecover || _state == FieldState::WaitForFail ||
                             _state == FieldState::Failed;
    if (_state == FieldState::Active || (HasRobotMoves() && !lossSettled)) {
        CheckFail();
    } else if (_state == FieldState::WaitForRecover) {
        if (collector_->IsStaticAll()) State(FieldState::Active);
    } else if (_state == FieldState::WaitForFail) {
        if (collector_->IsStaticAll()) {
            // Failed first: the menu is asked for once, even when it cannot be shown.
            State(FieldState::Failed);
            hooks_->PlaySound("level_failed");
            hooks_->Manage("LevelFailedMenu");
        }
    }

    if (HasRobotMoves()) RobotMove(dt);
    else if (_state == FieldState::Active) ReadTouches();
    pendingTaps_.clear();

    UpdateReactions(dt);
    if (level_ && level_->dynamicLevel()) {
        _checkIntersectionCounter += dt;
        if (_checkIntersectionCounter > 0.5f) {
            _checkIntersectionCounter = 0.f;
            _bCheckTilesIntersect = true;
        }
    }
    if (collector_->DropTilesCount() == 0) hooks_->PowerUpButtons(false);
    else if (collector_->IsStaticAll()) hooks_->PowerUpButtons(true);
    if (_bCheckTilesIntersect) CheckTilesIntersectNow();
    if (endSequence_ && endSequence_->IsActive()) endSequence_->Step(dt, dt);
}

bool Field::CheckLevelComplete() {
    for (auto& t : _tiles)
        if (t->activeSelf() && IsColored(*t)) return false;
    return true;
}

bool Field::IsReshuffleStatic() {
    for (auto& t : _tiles)
        if (t->activeSelf() && IsColored(*t) && t->IsReshuffling()) return false;
    return true;
}

}  // namespace qb
