#include "core_game/field/field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <typeinfo>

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

constexpr float kPi = std::numbers::pi_v<float>;
const FeatureTag kBoom9Tag("IBoom9Feature");
const FeatureTag kFlipperTag("IFlipperFeature");

std::unique_ptr<TileFeatureActions>& SharedQueue() {
    static std::unique_ptr<TileFeatureActions> queue;
    return queue;
}

// Where a tile's pose lies in the world, the field placed at `at`, scaled and turned.
Vec3 PoseInWorld(const Vec3& pose, const Vec3& at, const Vec3& scale, const FieldTurn& turn) {
    return at + turn(Vec3(pose.X * scale.X, pose.Y * scale.Y, pose.Z * scale.Z));
}

}  // namespace

FieldTurn::FieldTurn(float degrees) : turned(degrees != 0.f) {
    if (!turned) return;
    const float r = degrees * kPi / 180.f;
    c = std::cos(r);
    s = std::sin(r);
}

TouchHitTest::TouchHitTest(Vec2 touch, Vec3 at, Vec3 scale, float degrees)
    : touch_(touch), at_(at), scale_(scale), turn_(degrees) {
    // A hit puts the touch within the rectangle's half diagonal of the tile's centre; the turn
    // keeps lengths, so undone it leaves the same distance in scaled field units, and each
    // axis of it, divided by that axis' scale, bounds the distance in the field's own units.
    const float ax = scale.X, ay = scale.Y;
    const float qx = touch.X - at.X, qy = touch.Y - at.Y;
    const float ux = turn_.turned ? qx * turn_.c + qy * turn_.s : qx;
    const float uy = turn_.turned ? qy * turn_.c - qx * turn_.s : qy;
    // Without a usable scale (above zero, finite) every tile gets the exact test.
    if (!(ax > 1e-6f && ay > 1e-6f && std::isfinite(ax) && std::isfinite(ay))) {
        own_ = crossX_ = crossY_ = slackX_ = slackY_ = std::numeric_limits<float>::infinity();
        return;
    }
    local_ = {ux / scale.X, uy / scale.Y};
    // A percent over the bound and a small world distance (growing with how far out the touch
    // and the field are) leave room for the rounding of both tests.
    constexpr float kRoom = 1.01f;
    const float slack = 1e-4f + 1e-5f * (std::fabs(touch.X) + std::fabs(touch.Y) + std::fabs(at.X) + std::fabs(at.Y));
    own_ = Field::kTileHalfExtent * kRoom;
    crossX_ = Field::kTileHalfExtent * kRoom * ay / ax;
    crossY_ = Field::kTileHalfExtent * kRoom * ax / ay;
    slackX_ = slack / ax;
    slackY_ = slack / ay;
}

bool TouchHitTest::HitsExactly(const TilePose& pose) const {
    const Vec3 c = PoseInWorld(pose.position, at_, scale_, turn_);
    const Vec3 s = pose.scale;
    const Vec2 h{Field::kTileHalfExtent * s.X * scale_.X, Field::kTileHalfExtent * s.Y * scale_.Y};
    return std::fabs(touch_.X - c.X) <= h.X && std::fabs(touch_.Y - c.Y) <= h.Y;
}

// ---- the return from the tray --------------------------------------------------------------

class Field::TrayReturn final : public ITileFeatureListener {
public:
    TrayReturn(Field* owner, Tile* returning, int at) : field(owner), tile(returning), index(at) {}
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    // Nothing at the end of a turn nor on a restructure: the field need not ask this tile.
    bool HasTurnActions() const override { return false; }
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}
    void DroppedFromCollector(ITileCollector*) override {
        tile->Listeners().RemoveFeatureListener(this);
        attached = false;
        field->MoveInStructure(index, false);
        field->CheckTilesIntersectNow();
    }

    Field* const field;
    Tile* const tile;
    const int index;
    bool attached = false;  // among the tile's listeners
};

bool Field::Paused = false;

Field::Field(const ILevelPacks* packs, const IDevoVarizSettings* settings, ICoreGameHooks* hooks)
    : packs_(packs), settings_(settings), hooks_(hooks ? hooks : &noHooks_) {}

Field::~Field() {
    // A tile still on its way drops its move's promise with it; that must not re-link a half
    // destroyed field.
    tearingDown_ = true;
    if (_levelReference) _levelReference->Release();
    // The return listeners belong to tiles that die with the field; detach nothing, drop everything.
    trayReturns_.clear();
    retiredReturns_.clear();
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
    if (CVar::Declare("quillbay_emitter_extraslot").GetBool(false)) slots = extraSlotAtStart_ ? 8 : 7;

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
    // Each tile's return listener comes with the level rather than with the tile's first take;
    // those of the last level's tiles go with their tiles.
    trayReturns_.clear();
    trayReturns_.reserve(_tiles.size());
    for (int i = 0; i < TileCount(); ++i) trayReturns_.push_back(std::make_unique<TrayReturn>(this, _tiles[i].get(), i));
    _tilesListModified = false;
    WakeAll();
    MeasureTiles();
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

void Field::Step(float dt) {
    Update(dt);
    if (Paused) return;
    gameTime_ += dt;
    starsBar_.Update(dt);
    if (tileAsleep_.size() != _tiles.size()) WakeAll();
    // Tiles at rest sleep until they change (ITileOwner::TileChanged): the step costs what moves.
    // Free tiles waiting on their idle picture (most of an open board) leave the field only
    // their clock to move; the tile takes it back when it is due or when anything changes.
    const auto* removed = structure_ ? &structure_->removed() : nullptr;
    const std::size_t removedCount = removed ? removed->size() : 0;
    const bool clocksRest = tween::Tweens::AmbientResting();
    const std::size_t n = _tiles.size();
    std::uint8_t* const rests = tileAsleep_.data();
    constexpr std::uint64_t kEightAsleep = 0x0101010101010101ull * kAsleep;
    for (std::size_t i = 0; i < n; ++i) {
        // Eight sleepers at a time: most of a covered board.
        if ((i & 7u) == 0 && i + 8 <= n) {
            std::uint64_t eight;
            std::memcpy(&eight, rests + i, sizeof eight);
            if (eight == kEightAsleep) {
                i += 7;
                continue;
            }
        }
        std::uint8_t& rest = rests[i];
        if (rest == kAsleep) continue;
        if (rest == kIdleClock) {
            // Taking a tile off the board or putting it back wakes it (MoveInStructure).
            if (clocksRest) continue;
            const float next = Tile::IdleClockStep(idleClock_[i], dt);
            if (next < 0.f) {
                idleClock_[i] = next;
                continue;
            }
            Wake(i);  // due: the tile steps itself this frame
        }
        const bool off = i < removedCount && (*removed)[i];
        Tile& t = *_tiles[i];
        if (!t.activeSelf()) {
            rest = kAsleep;  // showing it again wakes it
            continue;
        }
        const unsigned before = t.poseVersion();
        t.Update(dt, gameTime_, off);
        if (t.poseVersion() != before) {
            CopyPlaneBox(i);
            MarkViewChanged(static_cast<int>(i));
        } else if (t.CanSleep()) {
            rest = kAsleep;
        } else if (keepIdleClocks_ && t.WaitsOnIdleClockOnly()) {
            rest = kIdleClock;
            idleClock_[i] = t.idleClock();
        }
    }
    if (collector_) collector_->Update(dt);
}

void Field::Update(float dt) {
    if (Paused || !started_) {
        pendingTaps_.clear();
        return;
    }
    retiredReturns_.clear();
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
            if (CheckLevelComplete()) {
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
                ShelfDrop3Algorithm::OnFinishLevel();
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

void Field::CheckTilesIntersectNow() {
    _bCheckTilesIntersect = false;
    if (!structure_) return;
    const auto& g = structure_->graph();
    const int n = TileCount();
    const int words = g.WordsPerRow();
    // Which tiles are shown: kept by TileChanged (showing or hiding a tile tells it) once built.
    std::vector<graph::BitWord>& active = availabilityActive_;
    if (!activeKnown_ || active.size() != static_cast<std::size_t>(words)) {
        active.assign(static_cast<std::size_t>(words), 0);
        for (int i = 0; i < n; ++i)
            if (_tiles[i]->activeSelf()) active[i / graph::kBitsPerWord] |= graph::BitWord{1} << (i % graph::kBitsPerWord);
        activeKnown_ = true;
    }
    const auto& layers = structure_->layers();
    auto check = [&](int i) {
        Tile& t = *_tiles[i];
        bool available = t.activeSelf();
        if (available) {
            available = !g.InBits(i).Meets(active.data());
        }
        t.LayerOrder(-layers[i]);
        t.IsAvailable(available);
    };
    // A tile's answer changes only when the edges into it or its layer changed (the structure
    // lists those) or a tile covering it came or went: the rest keep what the last pass gave.
    std::vector<int>& dirty = availabilityDirty_;
    const bool listed = structure_->TakeChanged(dirty) && availabilityStructure_ == structure_.get() &&
                        availabilityLastActive_.size() == active.size();
    if (listed) {
        for (int w = 0; w < words; ++w) {
            graph::BitWord flipped = active[w] ^ availabilityLastActive_[w];
            while (flipped) {
                const int i = w * graph::kBitsPerWord + std::countr_zero(flipped);
                flipped &= flipped - 1;
                dirty.push_back(i);
                for (int covered : g.OutBits(i)) dirty.push_back(covered);
            }
        }
        std::sort(dirty.begin(), dirty.end(), std::greater<int>());
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
        for (int i : dirty)
            if (i >= 0 && i < n) check(i);
    } else {
        for (int i = n - 1; i >= 0; --i) check(i);
    }
    availabilityStructure_ = structure_.get();
    availabilityLastActive_ = active;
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

// ---- activation, collection, structure ------------------------------------------------------

void Field::ActivateTile(ITile* tile, const ActivateReason* reason) {
    if (!tile) return;
    tile->TapUpTile();
    tile->Events().CallActivateAction(reason);
}

void Field::Collect(ITileModel* model) {
    const int index = IndexOf(model);
    if (index < 0) {
        Log::Error("Field", "Collect of a tile that is not on this field");
        return;
    }
    Tile* tile = _tiles[index].get();
    collector_->AddDropTile(tile);
    if (trayReturns_.size() < _tiles.size()) trayReturns_.resize(_tiles.size());
    std::unique_ptr<TrayReturn>& slot = trayReturns_[static_cast<std::size_t>(index)];
    if (slot && slot->tile == tile && !slot->attached) {
        slot->attached = true;
        tile->Listeners().AddFeatureListener(slot.get());
    } else {
        // Still waiting for an earlier return (or made for a tile of another level): a new one
        // joins before the old one leaves, as the tile's other listeners expect.
        auto fresh = std::make_unique<TrayReturn>(this, tile, index);
        fresh->attached = true;
        tile->Listeners().AddFeatureListener(fresh.get());
        if (slot && slot->tile == tile) {
            tile->Listeners().RemoveFeatureListener(slot.get());
            slot->attached = false;
        }
        if (slot) retiredReturns_.push_back(std::move(slot));
        slot = std::move(fresh);
    }
    MoveInStructure(index, true);
}

void Field::DestroyTile(ITileModel* tile) {
    if (collector_->HasTile(tile)) {
        collector_->DestroyTile(tile);
        return;
    }
    const int index = IndexOf(tile);
    if (index >= 0 && !structure_->removed()[index]) MoveInStructure(index, true);
}

ITileCollector* Field::GetCollectorTileIn(ITileModel* tile) {
    return collector_ && collector_->HasTile(tile) ? collector_.get() : nullptr;
}

void Field::MoveInStructure(int index, bool removeNotAdd) {
    {
        ScopedStructureUpdate update(*structure_, this);
        // Telling the side neighbours needs their sets; with nobody on the field to hear it,
        // the sets are not worked out (they follow from the places whenever asked).
        if (TilesHearRestructure()) {
            const std::vector<int> near = structure_->neighbours()[index].Items();
            TileSet set;
            for (int j : near) set.push_back(TileAt(j));
            const TileSet self{TileAt(index)};
            TileAt(index)->Events().CallOnRestructure(removeNotAdd ? nullptr : &set, removeNotAdd ? &set : nullptr);
            for (ITile* t : set) t->Events().CallOnRestructure(removeNotAdd ? nullptr : &self, removeNotAdd ? &self : nullptr);
        }
        if (removeNotAdd) structure_->RemoveFromGraph(index);
        else structure_->AddToGraph(index);
    }
    // A tile waiting on its idle clock stops waiting off the board.
    if (index >= 0 && static_cast<std::size_t>(index) < tileAsleep_.size() && tileAsleep_[static_cast<std::size_t>(index)] == kIdleClock)
        Wake(static_cast<std::size_t>(index));
    FieldModified();
}

void Field::FieldModified() {
    if (!_lockers.IsEmpty()) _tilesListModified = true;
    else _bCheckTilesIntersect = true;
}

void Field::Restructure(int index, const std::vector<int>& oldSet, const std::vector<int>& newSet) {
    TileSet added, removed;
    for (int j : oldSet)
        if (std::find(newSet.begin(), newSet.end(), j) == newSet.end()) removed.push_back(TileAt(j));
    for (int j : newSet)
        if (std::find(oldSet.begin(), oldSet.end(), j) == oldSet.end()) added.push_back(TileAt(j));
    TileAt(index)->Events().CallOnRestructure(&added, &removed);
    const TileSet self{TileAt(index)};
    for (ITile* t : added) t->Events().CallOnRestructure(&self, nullptr);
    for (ITile* t : removed) t->Events().CallOnRestructure(nullptr, &self);
}

PromisePtr Field::MoveTileInStructureFinalizer(ITile* tile) {
    const int index = IndexOf(tile ? tile->Model() : nullptr);
    if (index < 0) throw ArgumentException("MoveTileInStructureFinalizer of a tile that is not on this field");
    AcquireStateLock(tile);
    BringTileToTop(tile);
    const std::vector<int> oldSet = structure_->neighbours()[index].Items();
    structure_->BeginUpdate(this);
    structure_->RemoveFromGraph(index);
    return std::make_shared<Promise>([this, tile, index, oldSet] {
        if (tearingDown_) return;
        structure_->AddToGraph(index);
        structure_->EndUpdate(this);
        const std::vector<int> newSet = structure_->neighbours()[index].Items();
        Restructure(index, oldSet, newSet);
        ReleaseStateLock(tile, true);
    });
}

void Field::BringTileToTop(ITile* tile) {
    if (_lockers.IsEmpty()) throw Exception("Поле не было заблокировано перед изменением");
    const int index = IndexOf(tile ? tile->Model() : nullptr);
    if (!tile || !dynamic_cast<Tile*>(tile) || index < 0)
        throw Exception(std::string("Плитка типа `") + (tile ? typeid(*tile).name() : "null") + "` не поддерживает перемещение");
    siblingOrder_.erase(std::find(siblingOrder_.begin(), siblingOrder_.end(), index));
    siblingOrder_.push_back(index);
    _tilesListModified = true;
}

int Field::GetLayer(ITile* tile) {
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    return i < 0 ? -1 : structure_->layers()[i];
}

std::vector<ITile*> Field::GetNeighbours(ITile* tile) {
    std::vector<ITile*> out;
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    if (i < 0) return out;
    for (int j : structure_->neighbours()[i].Items()) out.push_back(TileAt(j));
    return out;
}

int Field::IndexOf(const ITileModel* tile) const {
    auto it = indexOf_.find(tile);
    return it == indexOf_.end() ? -1 : it->second;
}

bool Field::IsRemoved(const ITileModel* tile) const {
    const int i = IndexOf(tile);
    return i >= 0 && structure_ && structure_->removed()[i];
}

bool Field::IsRemovedAt(const ITileModel* tile, int indexHint) const {
    // Asked for every tile several times a frame: the tile's own index spares the hash look-up.
    if (indexHint >= 0 && indexHint < TileCount() && static_cast<const ITileModel*>(_tiles[indexHint].get()) == tile)
        return structure_ && structure_->removed()[indexHint];
    return IsRemoved(tile);
}

void Field::TileChanged(const ITileModel* tile, int indexHint) {
    if (tearingDown_) return;  // tiles dying with the field tell nothing
    const int i = indexHint >= 0 && indexHint < TileCount() && static_cast<const ITileModel*>(_tiles[indexHint].get()) == tile
                      ? indexHint
                      : IndexOf(tile);
    if (activeKnown_ && i >= 0) {
        const auto w = static_cast<std::size_t>(i / graph::kBitsPerWord);
        const graph::BitWord bit = graph::BitWord{1} << (i % graph::kBitsPerWord);
        if (w < availabilityActive_.size()) {
            if (_tiles[static_cast<std::size_t>(i)]->activeSelf()) availabilityActive_[w] |= bit;
            else availabilityActive_[w] &= ~bit;
        }
    }
    if (i < 0 || i >= static_cast<int>(tileAsleep_.size())) return;  // not (yet) one of the field's tiles
    Wake(static_cast<std::size_t>(i));
    MarkViewChanged(i);
}

void Field::MarkViewChanged(int index) {
    if (index < 0 || index >= static_cast<int>(viewChangedMark_.size())) return;
    auto& mark = viewChangedMark_[static_cast<std::size_t>(index)];
    if (mark) return;
    mark = 1;
    viewChanged_.push_back(index);
}

void Field::ClearViewChangedTiles() {
    for (int i : viewChanged_)
        if (i >= 0 && i < static_cast<int>(viewChangedMark_.size())) viewChangedMark_[static_cast<std::size_t>(i)] = 0;
    viewChanged_.clear();
}

void Field::Wake(std::size_t index) {
    if (tileAsleep_[index] == kIdleClock) _tiles[index]->idleClock(idleClock_[index]);
    tileAsleep_[index] = kAwake;
}

void Field::WakeAll() {
    // The clocks kept go back to their tiles, unless the tiles are new ones.
    if (tileAsleep_.size() == _tiles.size())
        for (std::size_t i = 0; i < tileAsleep_.size(); ++i) Wake(i);
    tileAsleep_.assign(_tiles.size(), kAwake);
    idleClock_.assign(_tiles.size(), 0.f);
    planeBoxes_.resize(_tiles.size());
    for (std::size_t i = 0; i < _tiles.size(); ++i) CopyPlaneBox(i);
    viewChangedMark_.assign(_tiles.size(), 0);
    viewChanged_.clear();
    for (int i = 0; i < TileCount(); ++i) MarkViewChanged(i);
}

std::vector<ITileModel*> Field::GetNeighbours(ITileModel* tile) {
    std::vector<ITileModel*> out;
    const int i = IndexOf(tile);
    if (i < 0) return out;
    for (int j : structure_->neighbours()[i].Items()) out.push_back(_tiles[j].get());
    return out;
}

std::vector<ITile*> Field::GetParents(ITile* tile) {
    std::vector<ITile*> out;
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    if (i < 0) return out;
    for (int s : structure_->graph().InBits(i))
        if (s < TileCount()) out.push_back(TileAt(s));
    return out;
}

std::vector<ITile*> Field::GetChilds(ITile* tile) {
    std::vector<ITile*> out;
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    if (i < 0) return out;
    for (int t : structure_->graph().OutBits(i))
        if (t < TileCount()) out.push_back(TileAt(t));
    return out;
}

std::vector<ITileModel*> Field::GetParents(ITileModel* tile) {
    std::vector<ITileModel*> out;
    const int i = IndexOf(tile);
    if (i >= 0)
        for (ITile* t : GetParents(TileAt(i))) out.push_back(t->Model());
    return out;
}

std::vector<ITileModel*> Field::GetChilds(ITileModel* tile) {
    std::vector<ITileModel*> out;
    const int i = IndexOf(tile);
    if (i >= 0)
        for (ITile* t : GetChilds(TileAt(i))) out.push_back(t->Model());
    return out;
}

// ---- taps -----------------------------------------------------------------------------------

void Field::ReadTouches() {
    if (collector_->DropTilesCount() >= collector_->NumActiveTiles()) return;
    for (const TapMove& m : pendingTaps_) {
        CheckTap(m);
        if (_state != FieldState::Active) break;
    }
}

void Field::CheckTap(const TapMove& move) {
    if (move.tileIndex >= 0 ? tapZone_.IsVoid() : !tapZone_.TapCrop(move.world)) return;
    if (move.phase == TapMove::Phase::Up) _lastTileColor.clear();
    ReleasePressedTiles();
    if (move.phase == TapMove::Phase::Up) return;  // a release takes nothing
    const bool swipe = move.phase == TapMove::Phase::Move;
    // The touch lands on a tile when it falls in the tile's rectangle in world units; the
    // field's turn is worked out once for the pass.
    const TouchHitTest hit(move.world, worldPos_, worldScale_, worldRot_);
    auto hits = [&](const Tile& tile) { return hit.Hits(tile.pose()); };
    // True when the touch is used up on this tile.
    auto touch = [&](int index) {
        Tile& t = *_tiles[index];
        if (!t.activeSelf()) return false;
        // A swipe passes over what it can't take: asked before the cheaper-to-skip hit test.
        if (swipe && (!t.IsAvailable() || !t.IsAnimationDone())) return false;
        if (move.tileIndex < 0 && !hits(t)) return false;
        if (swipe) {
            if (&t == _lastTileTapMove) return false;
            _lastTileTapMove = &t;
            return SwipeTake(t);
        }
        _lastTileTapMove = &t;
        pressed_.push_back(index);
        return TapDownTake(t);
    };
    // A touch naming its tile lands on that one alone.
    if (move.tileIndex >= 0) {
        if (move.tileIndex < TileCount()) touch(move.tileIndex);
        return;
    }
    // Down from the top, a tight pass (nothing in it changes the field) skips the tiles the
    // touch is surely far from; each tile it stops at gets the full test (hidden tiles drop out
    // there), which may change the order, so the pass goes on from the order as it is then.
    auto nextCandidate = [&](int k) {
        const int* order = siblingOrder_.data();
        if (planeBoxes_.size() != _tiles.size()) {  // not laid out yet: ask the tiles
            while (k >= 0 && hit.SurelyMisses(_tiles[static_cast<std::size_t>(order[k])]->pose())) --k;
            return k;
        }
        const PlaneBox* boxes = planeBoxes_.data();
        while (k >= 0) {
            const PlaneBox& b = boxes[order[k]];
            if (!hit.SurelyMisses(b.x, b.y, b.sx, b.sy)) break;
            --k;
        }
        return k;
    };
    for (int k = nextCandidate(static_cast<int>(siblingOrder_.size()) - 1); k >= 0; k = nextCandidate(k - 1))
        if (touch(siblingOrder_[k])) break;
}

void Field::ReleasePressedTiles() {
    // Every touch releases the pressed tiles, in list order; a hidden one stays pressed until
    // it shows again. Only presses make a tile pressed, so the rest have nothing to release.
    if (pressed_.empty()) return;
    std::sort(pressed_.begin(), pressed_.end());
    pressed_.erase(std::unique(pressed_.begin(), pressed_.end()), pressed_.end());
    std::size_t kept = 0;
    for (int i : pressed_) {
        Tile& t = *_tiles[static_cast<std::size_t>(i)];
        if (t.activeSelf()) t.TapUpTile();
        else pressed_[kept++] = i;
    }
    pressed_.resize(kept);
}

bool Field::TapDownTake(Tile& tile) {
    tile.TapDownTile();
    if (!tile.IsAvailable()) {
        tile.WrongTap({1.f, 0.f, 0.f});
        return true;
    }
    const std::string colour = tile.Color();
    if (TapToTile(tile)) {
        _lastTileColor = colour;
        return true;
    }
    return false;
}

bool Field::SwipeTake(Tile& tile) {
    if (IsColored(tile) && !tile.Tags().Has(kFlipperTag)) {
        const std::string colour = tile.Color();
        if (colour == _lastTileColor) {
            const int n = collector_->CountTilesWithType(colour);
            return (n == 1 || n == 2) && TapToTile(tile);
        }
    }
    // A swipe over a closed flycatcher is a tap on it: the trap answers it as it answers a tap.
    auto* flycatcher = FindOnTile<IFlycatcherFeature>(&tile);
    return flycatcher && flycatcher->IsClosed() && TapToTile(tile);
}

bool Field::TapToTile(Tile& tile) {
    try {
        if (IsBonus(tile)) {
            _madeOneMoveFlag = true;
            ActivateTile(&tile, nullptr);
            return true;
        }
        if (tile.IsReshuffling()) return false;
        if (collector_->DropTilesCount() < collector_->NumActiveTiles() && collector_->IsUndoStatic()) {
            UpdateCombo(tile);
            _madeOneMoveFlag = true;
            ActivateTile(&tile, nullptr);
            return true;
        }
        return false;
    } catch (const WrongTapException&) {
        tile.WrongTap({1.f, 0.f, 0.f});
        return true;
    }
}

void Field::UpdateCombo(Tile& tile) {
    _curTileType = tile.Color();
    _afterMatchCount += 1;
    if (_afterMatchCount == 1) _firstTileAfterMatchType = _curTileType;
    if (_afterMatchCount >= 2 && _curTileType != _firstTileAfterMatchType) {
        if (_numCombo > 3) {
            const int r = fxRand_.Int(0, 100);
            hooks_->Mascot(r <= 32 ? "idle_angry" : r <= 65 ? "idle_sad1" : "in_dontknow");
        } else if (_numCombo == 3) {
            hooks_->Mascot("in_dontknow");
        }
        if (_numCombo > 0 && collector_->IsStaticAll()) {
            hooks_->PlaySound("combo_reset");
            _numCombo = 0;
        }
    }
}

void Field::ResetTap() {
    _lastTileColor.clear();
    _lastTileTapMove = nullptr;
}

void Field::OnTrayMatch(const std::string& colour) {
    ResetTap();
    _afterMatchCount = 0;
    hooks_->Report("Field_MatchTiles", colour);
}

bool Field::WillBreakCombo(Tile& tile) {
    return _afterMatchCount > 0 && tile.Color() != _firstTileAfterMatchType && _numCombo > 0;
}

// ---- score ----------------------------------------------------------------------------------

int Field::MatchSoundIndex(int numCombo, int soundCount) {
    int i = numCombo - 1;
    if (i >= soundCount) i = (i % 6) + soundCount - 6;
    return i;
}

void Field::EffectMatch3(Vec3 position) {
    AddScore(30 + 10 * _numCombo, position, _numCombo);
    _numCombo += 1;
    static const char* kMascot[] = {"in_happy1", "in_greeting", "in_happy2", "in_happy3", "in_yes2"};
    hooks_->Mascot(kMascot[(_numCombo - 1) % 5]);
    hooks_->PlaySound("match_" + std::to_string(MatchSoundIndex(_numCombo, 6)));
    hooks_->PlaySound("match_add");
    hooks_->Vibrate(5 + static_cast<int>(std::floor(std::sqrt(static_cast<double>(_numCombo + 1)))));
}

void Field::ScoreWidgetText() {
    hooks_->ScoreText("lvl: " + std::to_string(_levelIndex) + "   name: " + (level_ ? level_->name() : std::string()));
}

void Field::AddScore(int addscore, Vec3 position, int numcombo) {
    _curScore += addscore;
    const float progress = static_cast<float>(_curScore) / static_cast<float>(_score3stars);
    starsBar_.SetProgress(progress);
    hooks_->StarsProgress(progress);
    ScoreWidgetText();
    float s = 0.2f * std::pow(static_cast<float>(std::max(addscore, 0)), 0.25f);
    if (s > 1.f) s = std::pow(s, 0.25f);
    std::string text;
    if (numcombo < 0) text = std::string("+").append(std::to_string(addscore));
    else if (numcombo > 0) text = std::string("X").append(std::to_string(numcombo + 1));
    if (!text.empty()) hooks_->FloatingText(text, position + Vec3(0.f, 0.f, -2.f), s);
    if (addscore > 0) {
        const float w = 0.8f * collector_->GetDropTileWidth();
        for (int k = 0; k < addscore; k += 4) {
            const float dx = fxRand_.Float(-w, w);
            const float dy = fxRand_.Float(-w / 3.f, w / 3.f);
            hooks_->AddStar(position + Vec3(dx, dy, 0.f), 0.003f * static_cast<float>(k), fxRand_.Float(0.6f, 1.4f));
        }
    }
}

Field::StarThresholds Field::ComputeStarThresholds(int n, int levelIndex, int s) {
    StarThresholds t{10 * n, 15 * n, 20 * n};
    if (levelIndex < s) {
        t.two = 11 * n;
        t.three = 12 * n;
    } else if (levelIndex < s + 3) {
        const int m = s - levelIndex + 3;
        t.two = 5 * n / m + 10 * n;
        t.three = 10 * n / m + 10 * n;
    }
    return t;
}

int Field::HowManyStars() const { return starsBar_.HowManyStars(); }

// ---- layout and reactions -------------------------------------------------------------------

float Field::SafeAreaShift(float safeAreaTop, float aspect) {
    const float c = (std::min(aspect, 0.6f) - 0.53f) * 3.5f;
    return 5.f - safeAreaTop + c;
}

void Field::MeasureTiles() {
    Limits x = Limits::Empty, y = Limits::Empty;
    for (auto& t : _tiles) {
        float h = (t->fieldScale().X / _scale.X) * 1.8f;
        if (t->Tags().Has(kBoom9Tag)) h *= 2.f;
        const Vec3 p = t->fieldPosition();
        x.MergeSelf(p.X - h).MergeSelf(p.X + h);
        y.MergeSelf(p.Y - h).MergeSelf(p.Y + h);
    }
    _xlimit = x;
    _ylimit = y;
}

void Field::FitField(const FieldPlacement& placement) {
    const float y = placement.panelY + (placement.trayY - placement.panelY) * 0.5f;
    _pos = {placement.x, y, placement.z};
    _fieldCenter = _pos;
    // The room between the panel and the tray, whichever of them stands higher.
    const float room = std::fabs(placement.trayY - placement.panelY) - 0.5f;
    const float xl = _xlimit.length() > 0.f ? _xlimit.length() : 1.f;
    const float yl = _ylimit.length() > 0.f ? _ylimit.length() : 1.f;
    float o = std::min(2.f * placement.orthographicSize * placement.aspect / xl, room * 0.9f / yl);
    for (auto& t : _tiles) {
        if (!IsColored(*t)) continue;
        if (o * t->fieldScale().X > _maxTileSize) o = _maxTileSize / t->fieldScale().X;
        break;
    }
    _scale = {o, o, 1.f};
    if (_xlimit.valid() && _ylimit.valid()) _pos += Vec3(-o * _xlimit.mid(), -o * _ylimit.mid(), 0.f);
    worldPos_ = _pos;
    worldScale_ = _scale;
}

void Field::FieldReaction(const std::string& name, float power) {
    if (name == "boom1" || name == "boom") _t_boom1 = 0.f;
    else if (name == "boom2") _t_boom2 = 0.f;
    else if (name == "gurgle1" || name == "bulk1" || name == "bulk") _t_gurgle1 = 0.f;
    else if (name == "gurgle2" || name == "bulk2") {
        _t_gurgle2 = 0.f;
        _gurgle2_power = power;
    }
}

void Field::UpdateReactions(float dt) {
    _t_boom1 = std::min(1.f, _t_boom1 + 6.f * dt);
    _t_boom2 = std::min(1.f, _t_boom2 + 3.f * dt);
    _t_gurgle1 = std::min(1.f, _t_gurgle1 + 4.f * dt);
    _t_gurgle2 = std::min(1.f, _t_gurgle2 + 2.f * dt);
    Vec3 pos = _pos;
    Vec3 scale = _scale;
    float rot = _rot;
    const float r1 = fxRand_.Float(-1.f, 1.f), r2 = fxRand_.Float(-1.f, 1.f);
    // A finished shake adds exactly nothing (sin of a float pi is not zero): a field at rest stays still.
    const float a = _t_boom1 < 1.f ? std::sin(kPi * _t_boom1) : 0.f;
    const float r3 = fxRand_.Float(-1.f, 1.f);
    rot += r3 * a;
    if (_t_boom1 < 1.f) pos += Vec3(r1, r2, 0.f) * (0.03f * a);
    const float r4 = fxRand_.Float(-1.f, 1.f), r5 = fxRand_.Float(-1.f, 1.f);
    const float f = _t_boom2 < 1.f ? std::sin(kPi * _t_boom2) : 0.f;
    const float r6 = fxRand_.Float(-6.f, 6.f);
    rot += r6 * f;
    if (_t_boom2 < 1.f) pos += Vec3(r4, r5, 0.f) * (0.2f * f);
    if (_t_gurgle1 < 1.f) {
        const float t = _t_gurgle1;
        scale *= 1.f + (1.f - t * t) * 0.005f * std::sin(-2.f * kPi * t);
        scale.Z = _scale.Z;
    }
    if (_t_gurgle2 < 1.f) {
        const float u = _t_gurgle2;
        scale *= 1.f + (1.f - u) * (1.f - u) * (-0.03f * _gurgle2_power * std::sin(3.f * kPi * u));
        scale.Z = _scale.Z;
    }
    worldPos_ = pos;
    worldScale_ = scale;
    worldRot_ = rot;
}

Vec3 Field::TileWorldPosition(const Tile& tile) const {
    return PoseInWorld(tile.pose().position, worldPos_, worldScale_, FieldTurn(worldRot_));
}

Vec2 Field::TileWorldHalfSize(const Tile& tile) const {
    const Vec3 s = tile.pose().scale;
    return {kTileHalfExtent * s.X * worldScale_.X, kTileHalfExtent * s.Y * worldScale_.Y};
}

}  // namespace qb
