/*
 * Pays a won level's rewards and plays the celebration as a script on the panel's own clock.
 * OnPropertiesSet resets, pays and prepares the plates; when the in transition has finished,
 * OnShown starts the stars and mascot, and AfterCat, RunFlyingResources, DropPlates and
 * StartMiniGame follow in turn. One-off steps wait in _timeline through After, while movements are
 * just start times that StepAnimations turns into positions, scales and alphas. Update drives
 * both. Parts of the panel are found by path, so the names given in BuildLevelCelebrationPopup
 * must match the paths used elsewhere.
 */
#include "core_game/popups/level_celebration.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/clock.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "model/liveops/level_stats.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/helpers/engine_object_helpers.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "core_game/popups/level_win_minigame.h"
#include "platform/engine/audio.h"
#include "ui/goods/reward_fx.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/animation_sequence.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/text_effect.h"
#include "ui/widgets/ui_skeleton.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "CorePopups";
// Where the mascot and the plates stand in the frame, and how far below it the mascot hides.
constexpr float kStageY = 260.f;
constexpr float kCatHidden = -300.f;
// The mascot's faces, one drawn per celebration.
const char* const kCatFaces[] = {"😸", "😻", "😺", "😽"};

std::string CelebrationText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("celebration", key) : key;
}

// Runs from 0 to 1 but shoots past 1 before settling: at x = 0.5 it is already about 1.09.
// Anything driven by it overshoots its target briefly, which gives the pop.
float OutBack(float x) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
    return 1.f + c3 * std::pow(x - 1.f, 3.f) + c1 * std::pow(x - 1.f, 2.f);
}
// Fast at first and slow at the end (0.5 gives about 0.71); InSine is the opposite (0.5 gives
// about 0.29).
float OutSine(float x) { return std::sin(x * std::numbers::pi_v<float> / 2.f); }
float InSine(float x) { return 1.f - std::cos(x * std::numbers::pi_v<float> / 2.f); }

// Returns null for a missing root or path, so callers test the result. The cast is unchecked: the
// path must lead to a UI node.
RectTransform* RectAt(GameObject* root, const std::string& path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? static_cast<RectTransform*>(t) : nullptr;
}

// Adds the CanvasGroup on first use, so a node that needs fading does not have to be built with
// one.
CanvasGroup* GroupOf(GameObject* root, const std::string& path) {
    RectTransform* r = RectAt(root, path);
    if (!r) return nullptr;
    auto* g = r->gameObject()->GetComponent<CanvasGroup>();
    return g ? g : r->gameObject()->AddComponent<CanvasGroup>();
}

/// A plate: the goods glyph over its amount.
RewardPlate* MakePlate(Transform* parent) {
    RectTransform* rect = ui::AnchoredRect("RewardPlate", parent, {0.5f, 0.5f}, {0.f, 0.f}, {110.f, 130.f});
    ui::AddImage(rect, Color(0.55f, 0.35f, 0.2f, 0.18f), false)->sprite(ArtKit::RoundedPanel(24, Color::white(), Color(0.f, 0.f, 0.f, 0.f), 0));
    RectTransform* iconRect = ui::AnchoredRect("Icon", rect, {0.5f, 0.5f}, {0.f, 18.f}, {100.f, 90.f});
    Text* icon = ui::AddLabel(iconRect, "", 76.f);
    RectTransform* labelRect = ui::AnchoredRect("Amount", rect, {0.5f, 0.f}, {0.f, 24.f}, {120.f, 44.f});
    ui::AddLabel(labelRect, "{0}", 36.f, kInk);
    auto* label = labelRect->gameObject()->AddComponent<LabelBehaviour>();
    labelRect->gameObject()->AddComponent<TextEffect>()->_textEffectSO = TextEffectSO::Find("reward_count");
    auto* plate = rect->gameObject()->AddComponent<RewardPlate>();
    plate->_icon = icon;
    plate->_label = label;
    // Invisible until StepAnimations fades the plate in during its flight.
    rect->gameObject()->AddComponent<CanvasGroup>()->alpha(0.f);
    return plate;
}

// A function-local static exists from its first use, so companions can be registered during
// start-up regardless of the order in which other statics are built.
std::map<std::string, std::function<void(IUIFrame&, bool)>>& CelebrationCompanions() {
    static std::map<std::string, std::function<void(IUIFrame&, bool)>> companions;
    return companions;
}

void RunCelebrationCompanions(IUIFrame& frame, bool shown) {
    // A copy: a companion may change the set.
    const auto companions = CelebrationCompanions();
    for (const auto& [name, companion] : companions)
        if (companion) companion(frame, shown);
}

}  // namespace

// Marks the level's rewards as payable and returns just those marked by this call. Entities that
// already carry the mark are skipped, so a repeated call neither pays them again nor reports them.
std::vector<ProfileEntity*> PayLevelRewards(ProfileContext& profile) {
    std::vector<ProfileEntity*> paid;
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::LevelReward()).GetEntities()) {
        if (e->isReward()) continue;  // already on the reward road
        e->isReward(true);
        e->ReplaceRewardSource(RewardSourceIds::LevelWin);
        paid.push_back(e);
    }
    return paid;
}

// Callers that give no name share one slot, so a later call replaces the earlier companion.
void SetCelebrationCompanion(std::function<void(IUIFrame& frame, bool shown)> companion) {
    SetCelebrationCompanion(std::string(), std::move(companion));
}

void SetCelebrationCompanion(const std::string& name, std::function<void(IUIFrame& frame, bool shown)> companion) {
    // An empty function unregisters the name instead of storing something that cannot be called.
    if (companion) CelebrationCompanions()[name] = std::move(companion);
    else CelebrationCompanions().erase(name);
}

UILevelCelebrationController::UILevelCelebrationController() = default;
UILevelCelebrationController::~UILevelCelebrationController() = default;

// Returns positions relative to the holder's centre, in plate order. For 3 plates with 1 star
// plate and a span of 100, the rows are one and two: {0, 50}, {-100, -50}, {100, -50}. With no
// plates the result is empty.
std::vector<Vector2> UILevelCelebrationController::PlateLayout(int plates, int starPlates, float span) {
    std::vector<Vector2> at;
    int row = 0;
    // An odd number of stars puts one plate on the first row; then rows of two and one take turns.
    int next = starPlates % 2 == 1 ? 1 : 2;
    while (static_cast<int>(at.size()) < plates) {
        const int left = plates - static_cast<int>(at.size());
        // A row meant for two takes one when a single plate is left, so the last plate stands in
        // the middle.
        const int inRow = next == 2 && left >= 2 ? 2 : 1;
        const float y = -static_cast<float>(row) * span;
        if (inRow == 1) at.push_back({0.f, y});
        else {
            at.push_back({-span, y});
            at.push_back({span, y});
        }
        next = inRow == 1 ? 2 : 1;
        ++row;
    }
    // The block of rows is centred on the holder.
    for (Vector2& p : at) p.y += static_cast<float>(row - 1) * span / 2.f;
    return at;
}

void UILevelCelebrationController::AddListeners() {
    Bind(this, "Frame/ContinueButton", [](UILevelCelebrationController& c) { c.UI_Continue(); });
    Handle<UILevelCelebrationController> self(this);
    // The script starts here, after the transition, not in OnPropertiesSet. The subscriber holds a
    // handle, so a finished transition does nothing once the controller is gone.
    InTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UILevelCelebrationController* c = self.get()) c->OnShown();
    });
}

// Delays count from the current _clock, which advances only in Update. A step that asks for a
// delay of 0 from within Update's loop still runs in the same frame.
void UILevelCelebrationController::After(float seconds, std::function<void()> fn) {
    _timeline.push_back({_clock + seconds, std::move(fn)});
}

bool UILevelCelebrationController::blocked() const {
    Transform* t = gameObject()->transform()->Find("Blocker");
    return t && t->gameObject()->activeSelf();
}

void UILevelCelebrationController::BlockInput(bool block) { SetActive(gameObject(), "Blocker", block); }

// Destroyed plates are left out, so an index into this list need not match _plates, _plateRest or
// plateShadow.
std::vector<RewardPlate*> UILevelCelebrationController::plates() const {
    std::vector<RewardPlate*> out;
    for (const auto& p : _plates)
        if (p.get()) out.push_back(p.get());
    return out;
}

void UILevelCelebrationController::OnPropertiesSet() {
    auto p = Props();
    // Script steps remember the run they were scheduled in and check it before acting. With the
    // new number and the emptied timeline, nothing from an earlier showing can touch this one.
    ++_run;
    _timeline.clear();
    _clock = 0.f;
    _closeIn = -1.f;
    // A negative start time means that the movement is not running; StepAnimations tests for this.
    _catFrom = _starsFrom = _platesFrom = _platesOutFrom = _captionFrom = _dimFrom = -1.f;
    _miniGameStarted = false;
    _topPanelOpened = false;
    _field = Handle<UILevelWinField>();
    const bool catOnly = p && p->showCatOnly;
    gameObject()->transform()->localScale({1.f, 1.f, 1.f});
    if (auto* group = gameObject()->GetComponent<CanvasGroup>()) group->alpha(1.f);
    // Companions hear true now and false when the out transition starts. If none is registered at
    // this point, the closing call is not set up either.
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true); frame && !CelebrationCompanions().empty()) {
        RunCelebrationCompanions(*frame, true);
        Once(this, &IUIScreenController::OutTransitionStarting, [](UILevelCelebrationController& c) {
            if (UIFrame* f = c.gameObject()->GetComponentInParent<UIFrame>(true)) RunCelebrationCompanions(*f, false);
        });
    }
    // Paid at once, so that nothing is lost when the panel goes early: each reward's goods wait
    // on their plate and fly to the top bar when the plate drops them.
    std::vector<ProfileEntity*> paid;
    // A cat-only showing pays nothing and so gets no plates.
    if (p && p->profile && !catOnly) {
        paid = PayLevelRewards(*p->profile);
        if (!paid.empty()) Log::Info(kTag, "LevelCelebrationPopup pays " + std::to_string(paid.size()) + " level rewards");
    }
    // Reported for each showing, with an empty list when nothing was paid.
    AnalyticsHelpers::Field_ResultWindow(Contexts::sharedInstance(), paid, AnalyticsHelpers::ResultWindow::Win,
                                         AnalyticsHelpers::ResultAction::GetReward);
    MakePlates(paid);
    // The goods bar must be there when the reward road pays, so that its counters take the
    // stars' flight from the plates.
    if (!paid.empty()) ShowTopPanel();

    // Star counts outside 0 to 3 are clamped, and missing properties count as 0. With 2 stars,
    // Star0 and Star1 are white and Star2 is grey.
    const int stars = p ? std::clamp(p->stars, 0, 3) : 0;
    for (int k = 0; k < 3; ++k)
        if (Transform* s = gameObject()->transform()->Find("Frame/Stars/Star" + std::to_string(k)))
            if (Text* t = s->gameObject()->GetComponent<Text>()) t->color(k < stars ? Color::white() : Color(0.25f, 0.25f, 0.25f, 0.6f));
    if (Text* score = FindText(gameObject(), "Frame/Score"))
        score->text(p && !catOnly ? CoreText("core.win.score") + " " + std::to_string(p->score) : std::string());
    // Everything waits for the panel to be in.
    SetActive(gameObject(), "Frame/Stars", false);
    SetActive(gameObject(), "Frame/Cat", false);
    SetActive(gameObject(), "Frame/Caption", false);
    SetActive(gameObject(), "Frame/ContinueButton", false);
    if (CanvasGroup* glow = GroupOf(gameObject(), "Frame/Glow")) glow->alpha(0.f);
    if (Transform* fireworks = gameObject()->transform()->Find("Frame/Fireworks"))
        TransformExtensions::DestroyChildren(fireworks);
    if (Transform* holder = gameObject()->transform()->Find("Frame/Field"))
        for (int i = holder->childCount() - 1; i >= 0; --i) Object::DestroyImmediate(holder->GetChild(i)->gameObject());
    // The background darkens slowly behind a full celebration.
    if (auto* bg = gameObject()->GetComponent<Image>()) bg->color(Color(0.f, 0.f, 0.f, 0.f));
    // The clock was just set to 0, so the darkening starts with the first Update, while the rest
    // waits for OnShown. A cat-only panel keeps its background transparent.
    _dimFrom = catOnly ? -1.f : 0.f;
    // Input stays blocked until StartMiniGame lifts the blocker. A cat-only showing does not get
    // that far and remains blocked throughout.
    BlockInput(true);
}

// Rebuilds the plates from the rewards just paid. _plates and _plateRest are filled in the same
// order and share their indices, which the flight, the sparks and the shadows rely on. Without a
// holder there are no plates, and the script simply runs on with none.
void UILevelCelebrationController::MakePlates(const std::vector<ProfileEntity*>& paid) {
    _plates.clear();
    _plateRest.clear();
    RectTransform* holder = RectAt(gameObject(), "Frame/Rewards");
    if (!holder) return;
    // Counts down because destroying a child at once shifts the indices of those after it.
    for (int i = holder->childCount() - 1; i >= 0; --i) Object::DestroyImmediate(holder->GetChild(i)->gameObject());
    std::vector<RewardPlate*> stars, keys;
    for (ProfileEntity* e : paid) {
        // One plate per reward that shows stars or battle-pass keys; other goods fly unseen.
        const bool star = e->hasStars() && e->stars().amount > 0;
        const bool key = e->hasBattlePassKey() && e->battlePassKey().amount > 0;
        if (!star && !key) continue;
        RewardPlate* plate = MakePlate(holder);
        plate->SetReward(*e);
        plate->ApplyDrop(*e);
        (star ? stars : keys).push_back(plate);
    }
    // The keys come after the stars.
    for (RewardPlate* p : stars) _plates.emplace_back(p);
    for (RewardPlate* p : keys) _plates.emplace_back(p);
    // The shape depends on the number of star plates, not on the number of stars they hold.
    _plateRest = PlateLayout(static_cast<int>(_plates.size()), static_cast<int>(stars.size()), kPlateSpan);
    for (std::size_t i = 0; i < _plates.size(); ++i) {
        auto* rect = static_cast<RectTransform*>(_plates[i]->transform());
        // Plates were created in reward order, which may mix stars and keys; this puts the
        // hierarchy in the sorted order too.
        rect->SetSiblingIndex(static_cast<int>(i));
        rect->anchoredPosition(_plateRest[i]);
        // Zero scale hides the plate until its own start time comes in StepAnimations.
        rect->localScale({0.f, 0.f, 1.f});
    }
}

void UILevelCelebrationController::OnShown() {
    auto p = Props();
    const int run = _run;
    Handle<UILevelCelebrationController> self(this);
    // Schedules a step that runs only if the controller still exists and is still in the same run.
    // The steps get the controller passed in, so none of them has to capture this.
    auto at = [self, run](float seconds, std::function<void(UILevelCelebrationController&)> fn) {
        if (UILevelCelebrationController* c = self.get())
            c->After(seconds, [self, run, fn] {
                if (UILevelCelebrationController* x = self.get(); x && x->_run == run) fn(*x);
            });
    };
    const bool catOnly = p && p->showCatOnly;
    if (!catOnly) {
        // Three fireworks above the stars, each a little higher or lower.
        Rand rand(Rand::NextSeed());
        // The height is drawn here, once per firework, and captured; the sparks and the sound then
        // come half a second apart.
        for (float t : {0.5f, 1.f, 1.5f}) {
            const float h = rand.Float(0.f, 100.f);
            at(t, [h](UILevelCelebrationController& c) {
                reward_fx::Firework(c.gameObject()->transform()->Find("Frame/Fireworks"), {0.f, h});
                reward_fx::PlaySound(c.gameObject(), "win_firework");
            });
        }
        SetActive(gameObject(), "Frame/Stars", true);
        _starsFrom = _clock;
        _starsTo = 1.f;
        reward_fx::PlaySound(gameObject(), "win_fanfare");
    }
    // The mascot pops up from below, stays, and goes down again.
    // The figure's face (or the plain label without a figure) is one of the mascot's faces.
    Text* face = FindText(gameObject(), "Frame/Cat/Figure/head");
    // Without a skeletal figure the label on the Cat node itself shows the face.
    if (!face) face = FindText(gameObject(), "Frame/Cat");
    if (face) {
        Rand rand(Rand::NextSeed());
        // The 4 is the number of entries in kCatFaces and has to change with the table.
        face->text(kCatFaces[rand.Int(0, 4)]);
    }
    SetActive(gameObject(), "Frame/Cat", true);
    if (auto* title = FindText(gameObject(), "Frame/TitleBand/Title"))
        if (auto* effect = title->gameObject()->GetComponent<TextEffect>()) effect->PlayAnimation();
    _catFrom = _clock;
    // Ends the mascot's part in both kinds of showing. The wait, rise, stay and fall in
    // StepAnimations have to fit into this time, or AfterCat cuts them off.
    at(kCatOnlySeconds, [](UILevelCelebrationController& c) { c.AfterCat(); });
}

void UILevelCelebrationController::AfterCat() {
    SetActive(gameObject(), "Frame/Cat", false);
    _catFrom = -1.f;
    auto p = Props();
    // A cat-only showing ends here, without caption, plates or mini game.
    if (p && p->showCatOnly) {
        if (IsVisible()) Hide(true);
        return;
    }
    // The stars make room for the reward caption.
    _starsFrom = _clock;
    _starsTo = 0.f;
    _starsSeconds = 0.25f;
    const int run = _run;
    Handle<UILevelCelebrationController> self(this);
    After(0.25f, [self, run] {
        UILevelCelebrationController* c = self.get();
        if (!c || c->_run != run) return;
        SetActive(c->gameObject(), "Frame/Caption", true);
        c->_captionFrom = c->_clock;
    });
    RunFlyingResources(kRewardPause);
}

// Can be called repeatedly: it does nothing if the panel is already open or cannot be shown. Only
// a top panel opened here is closed again with the celebration; one that was there before stays.
void UILevelCelebrationController::ShowTopPanel() {
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    if (!frame || frame->IsPanelOpen("TopPanel", true) || !frame->ShowPanel("TopPanel")) return;
    _topPanelOpened = true;
    Once(this, &IUIScreenController::OutTransitionStarting, [](UILevelCelebrationController& c) {
        // The flag is cleared before hiding, so the panel is hidden at most once per opening.
        if (!c._topPanelOpened) return;
        c._topPanelOpened = false;
        if (UIFrame* f = c.gameObject()->GetComponentInParent<UIFrame>(true)) f->HidePanel("TopPanel");
    });
}

// Lays out the whole plate phase in advance, timed from now: sparks at 0.8 of the pause, then one
// plate per kPlateStep, then DropPlates. The times here have to agree with the ones StepAnimations
// derives from _platesFrom.
void UILevelCelebrationController::RunFlyingResources(float pause) {
    ShowTopPanel();
    const int run = _run;
    Handle<UILevelCelebrationController> self(this);
    auto at = [this, self, run](float seconds, std::function<void(UILevelCelebrationController&)> fn) {
        After(seconds, [self, run, fn] {
            if (UILevelCelebrationController* x = self.get(); x && x->_run == run) fn(*x);
        });
    };
    at(0.8f * pause, [](UILevelCelebrationController& c) {
        reward_fx::SparkBurst(c.gameObject()->transform()->Find("Frame/Rewards"), {0.f, 0.f}, 10, 200.f, 0.7f);
    });
    using Sound = LevelWinUISettingsSO::ILevelWinUISounds;
    PlaySound(Sound::RewardTextShow, pause + 0.35f);
    // This start lies in the future; until then StepAnimations sees a negative time for the plates
    // and leaves them hidden.
    _platesFrom = _clock + pause;
    const int n = static_cast<int>(_plates.size());
    // Must come before the plates move, since StepAnimations looks up a shadow for each flying
    // plate by index.
    MakeShadows();
    for (int i = 0; i < n; ++i) {
        const float a = kPlateStep * static_cast<float>(i);
        PlaySound(Sound::StaFly, a + pause);
        // Plate i takes off at pause + i steps, and its sparks, landing sound and bounce come 0.15
        // s later.
        at(a + pause + 0.15f, [i](UILevelCelebrationController& c) {
            if (i >= static_cast<int>(c._plateRest.size())) return;
            reward_fx::SparkBurst(c.gameObject()->transform()->Find("Frame/Rewards"), c._plateRest[static_cast<std::size_t>(i)], 5,
                                  90.f, 0.5f);
            c.PlaySound(LevelWinUISettingsSO::ILevelWinUISounds::StarLanding, 0.f);
            if (RewardPlate* plate = c._plates[static_cast<std::size_t>(i)].get())
                if (Transform* amount = plate->transform()->Find("Amount"))
                    if (auto* effect = amount->gameObject()->GetComponent<TextEffect>()) effect->PlayAnimation("bounce");
        });
    }
    // The moment the last plate is down. With three plates that is the pause, two steps and one
    // flight; with none it is the pause alone, so the script still moves on.
    const float landed = pause + (n > 0 ? kPlateStep * static_cast<float>(n - 1) + kPlateFly : 0.f);
    at(landed, [](UILevelCelebrationController& c) { c.DropPlates(); });
}

// Gives each plate a dark copy of its icon for the flight. _shadows and _shadowFrom run parallel
// to _plates.
void UILevelCelebrationController::MakeShadows() {
    _shadows.clear();
    _shadowFrom.clear();
    for (auto& handle : _plates) {
        RewardPlate* plate = handle.get();
        Transform* icon = plate ? plate->IconTransform() : nullptr;
        if (!icon) {
            // A plate without an icon gets empty entries, so that later shadows keep the index of
            // their plate.
            _shadows.emplace_back();
            _shadowFrom.emplace_back();
            continue;
        }
        // The plate's icon in black under it, closing in as the plate lands.
        GameObject* copy = GameObject::Instantiate(icon->gameObject(), plate->transform(), false);
        copy->name("Shadow");
        // First among the siblings means drawn first, so the icon covers its shadow.
        copy->transform()->SetSiblingIndex(0);
        if (Text* t = copy->GetComponent<Text>()) {
            t->color(Color(0.f, 0.f, 0.f, 0.f));
            t->raycastTarget(false);
        }
        auto* rect = static_cast<RectTransform*>(copy->transform());
        // Starts two thirds of the icon's height lower: 60 units for an icon 90 high.
        const Vector2 from = rect->anchoredPosition() - Vector2{0.f, rect->sizeDelta().y / 1.5f};
        rect->anchoredPosition(from);
        rect->localScale({1.2f, 1.2f, 1.f});
        _shadows.emplace_back(rect);
        _shadowFrom.push_back(from);
    }
}

// Null for an index out of range and for a plate that has no shadow.
RectTransform* UILevelCelebrationController::plateShadow(int i) const {
    return i >= 0 && i < static_cast<int>(_shadows.size()) ? _shadows[static_cast<std::size_t>(i)].get() : nullptr;
}

// Plays a configured sound after a pause; a sound without settings or clip is skipped silently.
// Each call adds its own AudioSource, so overlapping sounds do not cut each other off.
void UILevelCelebrationController::PlaySound(LevelWinUISettingsSO::ILevelWinUISounds sound, float pause) {
    const LevelWinUISettingsSO::SoundSettings* settings = LevelWinSettings().GetSoundSettings(sound);
    std::shared_ptr<AudioClip> clip = settings ? reward_fx::SoundClip(settings->AudioClip()) : nullptr;
    if (!clip) return;
    auto* source = gameObject()->AddComponent<AudioSource>();
    source->playOnAwake(false);
    source->clip(clip);
    // settings cannot be null here, because a clip is only looked up when settings exist.
    source->volume(settings->Volume());
    Handle<AudioSource> h(source);
    const int run = _run;
    Handle<UILevelCelebrationController> self(this);
    After(pause, [self, h, run, clip] {
        AudioSource* s = h.get();
        UILevelCelebrationController* c = self.get();
        if (!s || !c || c->_run != run) return;
        s->Play();
        // The removal is timed from the actual start of playback, so the source lives for the full
        // length of the clip.
        c->After(clip->length(), [h] {
            if (AudioSource* x = h.get()) Object::Destroy(x);
        });
    });
}

// Lets the plates release their goods one after another: the first after one kPlateStep, the
// second after two, and so on. Destroyed plates do not use up a slot.
void UILevelCelebrationController::DropPlates() {
    float last = 0.f;
    float pause = kPlateStep;
    for (auto& plate : _plates)
        if (RewardPlate* p = plate.get()) {
            last = std::max(last, p->AnimateDrop(pause));
            pause += kPlateStep;
        }
    const int run = _run;
    Handle<UILevelCelebrationController> self(this);
    // The mini game starts at three quarters of the longest drop, while the last goods may still
    // be flying. Without plates last is 0 and the game starts in the same Update.
    After(0.75f * last, [self, run] {
        UILevelCelebrationController* c = self.get();
        if (!c || c->_run != run) return;
        if (auto p = c->Props()) c->StartMiniGame(*p);
    });
}

// Hands the panel over to the player: the plates fade, input opens and the field is created. From
// here the panel closes through the field's end or the continue button.
void UILevelCelebrationController::StartMiniGame(const UICelebrationProperties& p) {
    _miniGameStarted = true;
    // The emptied plates make way for the game.
    _platesOutFrom = _clock;
    BlockInput(false);
    _field = Handle<UILevelWinField>();
    auto showContinue = [](UILevelCelebrationController& c) { SetActive(c.gameObject(), "Frame/ContinueButton", true); };
    Transform* holder = gameObject()->transform()->Find("Frame/Field");
    ProfileEntity* current = p.profile && p.profile->isCurrent() ? p.profile->currentEntity() : nullptr;
    // Level 0 stands in when there is no current player or no level.
    const int level = current && current->hasPermLevel() ? current->permLevel().value : 0;
    UILevelWinField* field = holder ? UILevelWinField::CreateField(static_cast<RectTransform*>(holder), level) : nullptr;
    if (!field) {
        // No game to play: the continue button closes the panel.
        showContinue(*this);
        return;
    }
    // Stored before Create is called, because the end callback reads _field to learn how long
    // tiles are still in the air.
    _field = Handle<UILevelWinField>(field);
    Handle<UILevelCelebrationController> self(this);
    field->Create(
        [self, showContinue] {
            if (UILevelCelebrationController* c = self.get()) showContinue(*c);
        },
        [self] {
            // The panel goes once the last taken tile has fallen.
            if (UILevelCelebrationController* c = self.get())
                c->_closeIn = std::max(kCloseAfterGame, c->_field ? c->_field->FlyingFor() : 0.f);
        });
}

// Sets every running movement to its state at the current _clock. Values are computed from the
// start time and not added up, so a long frame skips ahead without drift. Finished movements reset
// their start to -1, except the mascot's, which AfterCat ends.
void UILevelCelebrationController::StepAnimations() {
    // The background: transparent to half black over 3 s.
    if (_dimFrom >= 0.f)
        if (auto* bg = gameObject()->GetComponent<Image>()) {
            const float k = std::min((_clock - _dimFrom) / 3.f, 1.f);
            bg->color(Color(0.f, 0.f, 0.f, 0.5f * k));
            if (k >= 1.f) _dimFrom = -1.f;
        }
    // The stars pop in, and later shrink away.
    if (_starsFrom >= 0.f)
        if (RectTransform* stars = RectAt(gameObject(), "Frame/Stars")) {
            const float k = std::min((_clock - _starsFrom) / _starsSeconds, 1.f);
            // The same block serves both directions: popping in overshoots full size, shrinking
            // does not, and a finished shrink switches the node off.
            const float s = _starsTo > 0.f ? OutBack(k) : 1.f - InSine(k);
            stars->localScale({s, s, 1.f});
            if (k >= 1.f) {
                _starsFrom = -1.f;
                if (_starsTo <= 0.f) stars->gameObject()->SetActive(false);
            }
        }
    if (_catFrom >= 0.f)
        if (RectTransform* cat = RectAt(gameObject(), "Frame/Cat")) {
            const float t = _clock - _catFrom;
            float k = 0.f;
            // k is how far the mascot is up: 0 while waiting, rising to 1, held, then back to 0.
            // The last branch is clamped, so it stays down until AfterCat switches it off.
            if (t < kCatWait) k = 0.f;
            else if (t < kCatWait + kCatRise) k = OutSine((t - kCatWait) / kCatRise);
            else if (t < kCatWait + kCatRise + kCatStay) k = 1.f;
            else k = 1.f - InSine(std::min((t - kCatWait - kCatRise - kCatStay) / kCatFall, 1.f));
            // With kStageY 260 and kCatHidden -300 the mascot rises from y = -40 to y = 260,
            // fading in along the way.
            cat->anchoredPosition({0.f, kStageY + kCatHidden * (1.f - k)});
            if (CanvasGroup* g = GroupOf(gameObject(), "Frame/Cat")) g->alpha(k);
        }
    if (_captionFrom >= 0.f) {
        const float k = std::min((_clock - _captionFrom) / 0.5f, 1.f);
        if (RectTransform* caption = RectAt(gameObject(), "Frame/Caption")) {
            // The caption reaches full size in the first 0.25 s, while the glow takes the whole
            // 0.5 s.
            const float s = OutBack(std::min(k * 2.f, 1.f));
            caption->localScale({s, s, 1.f});
        }
        if (CanvasGroup* glow = GroupOf(gameObject(), "Frame/Glow")) glow->alpha(k);
        if (k >= 1.f) _captionFrom = -1.f;
    }
    // Each plate comes down from twice its place and four times its size.
    if (_platesFrom >= 0.f) {
        bool running = false;
        for (std::size_t i = 0; i < _plates.size() && i < _plateRest.size(); ++i) {
            RewardPlate* plate = _plates[i].get();
            if (!plate) continue;
            const float t = _clock - _platesFrom - kPlateStep * static_cast<float>(i);
            if (t < 0.f) {
                // A plate still waiting for its turn counts as running; otherwise the flight would
                // be ended before the later plates take off.
                running = true;
                continue;
            }
            const float k = std::min(t / kPlateFly, 1.f);
            const float e = OutBack(k);
            auto* rect = static_cast<RectTransform*>(plate->transform());
            const Vector2 rest = _plateRest[i];
            // Works out as rest * (2 - e): twice the distance at e = 0, the resting place at e =
            // 1. The scale goes from 4 to 1 likewise, and both dip slightly below their goal while
            // OutBack is above 1.
            rect->anchoredPosition(rest * 2.f + (rest - rest * 2.f) * e);
            const float s = 4.f + (1.f - 4.f) * e;
            rect->localScale({s, s, 1.f});
            // Fully opaque after the first quarter of the flight.
            if (auto* g = rect->gameObject()->GetComponent<CanvasGroup>()) g->alpha(std::min(t / (kPlateFly / 4.f), 1.f));
            if (RectTransform* shadow = i < _shadows.size() ? _shadows[i].get() : nullptr) {
                // The offset shrinks to zero with the same easing as the plate, so the shadow
                // moves in as the plate comes down.
                shadow->anchoredPosition(_shadowFrom[i] * (1.f - e));
                const float ss = 1.2f + (0.8f - 1.2f) * e;
                shadow->localScale({ss, ss, 1.f});
                // Darkening as it closes in; gone once the plate has landed.
                if (Text* t = shadow->gameObject()->GetComponent<Text>()) t->color(Color(0.f, 0.f, 0.f, k < 1.f ? 0.45f * k : 0.f));
            }
            running = running || k < 1.f;
        }
        if (!running) _platesFrom = -1.f;
    }
    // Plates and glow fade together over 0.3 s. The plates become transparent but are not
    // destroyed; the next MakePlates removes them.
    if (_platesOutFrom >= 0.f) {
        const float k = std::min((_clock - _platesOutFrom) / 0.3f, 1.f);
        for (auto& plate : _plates)
            if (RewardPlate* p = plate.get())
                if (auto* g = p->gameObject()->GetComponent<CanvasGroup>()) g->alpha(1.f - k);
        if (CanvasGroup* glow = GroupOf(gameObject(), "Frame/Glow")) glow->alpha(1.f - k);
        if (k >= 1.f) _platesOutFrom = -1.f;
    }
}

// Uses unscaled time, so the celebration runs on even if game time is slowed or stopped. The clock
// moves first, and due steps run before the movements, so a movement started by a step is applied
// in the same frame.
void UILevelCelebrationController::Update() {
    const float dt = Clock().unscaledDeltaTime();
    _clock += dt;
    // Due steps run in time order; a step may schedule more.
    for (;;) {
        // Of several steps due at the same time, min_element picks the one scheduled first.
        auto due = std::min_element(_timeline.begin(), _timeline.end(), [](const Timed& a, const Timed& b) { return a.at < b.at; });
        if (due == _timeline.end() || due->at > _clock) break;
        // The step is moved out and erased before it runs: it may add to the timeline, which would
        // invalidate the iterator.
        std::function<void()> fn = std::move(due->fn);
        _timeline.erase(due);
        if (fn) fn();
    }
    StepAnimations();
    if (_closeIn >= 0.f) {
        _closeIn -= dt;
        // Once Hide has been called, _closeIn stays negative and the close is not asked for again.
        if (_closeIn < 0.f && IsVisible() && !IsAnimated()) Hide(true);
        else if (_closeIn < 0.f) _closeIn = 0.f;  // still coming in: closes once it has
    }
}

// The first press during a game collects the remaining rewards and does not close the panel; that
// follows through the end callback. With no field, or one that has ended, it closes directly,
// unless a transition is still running.
void UILevelCelebrationController::UI_Continue() {
    // With a mini game the continue takes what is left on the field; its end closes the panel.
    if (UILevelWinField* f = _field.get(); f && !f->ended()) {
        f->CollectAllRewards();
        return;
    }
    if (IsVisible() && !IsAnimated()) Hide(true);
}

// Builds the node tree that the controller searches by path. Siblings created later are drawn on
// top, so the order of the calls matters as much as the names.
IUIScreenController* BuildLevelCelebrationPopup(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {940.f, 1500.f}, CoreText("core.win.title"), false);
    if (Transform* title = frame->Find("TitleBand/Title"))
        title->gameObject()->AddComponent<TextEffect>()->_textEffectSO = TextEffectSO::Find("win_title");
    RectTransform* glow = ui::AnchoredRect("Glow", frame, {0.5f, 0.5f}, {0.f, kStageY + 60.f}, {760.f, 560.f});
    ui::AddImage(glow, Color(1.f, 0.85f, 0.4f, 0.3f), false)->sprite(ArtKit::Circle(560, Color::white()));
    ui::AnchoredRect("Fireworks", frame, {0.5f, 0.5f}, {0.f, 430.f}, {900.f, 400.f});
    RectTransform* stars = ui::AnchoredRect("Stars", frame, {0.5f, 0.5f}, {0.f, 470.f}, {800.f, 220.f});
    for (int k = 0; k < 3; ++k) {
        // The stars stand at x = -230, 0 and 230, with the middle one 30 higher and larger.
        RectTransform* star = ui::AnchoredRect("Star" + std::to_string(k), stars, {0.5f, 0.5f},
                                               {(static_cast<float>(k) - 1.f) * 230.f, k == 1 ? 30.f : 0.f}, {220.f, 220.f});
        ui::AddLabel(star, "⭐", k == 1 ? 180.f : 140.f);
    }
    Line(frame, "Caption", 470.f, 130.f, CelebrationText("celebration.rewards"), 76.f, Color::FromHex(0xE8892B));
    ui::AnchoredRect("Rewards", frame, {0.5f, 0.5f}, {0.f, kStageY}, {600.f, 420.f});
    // The mascot shares the plates' spot, which works because AfterCat switches it off before the
    // plates come in.
    RectTransform* cat = ui::AnchoredRect("Cat", frame, {0.5f, 0.5f}, {0.f, kStageY}, {300.f, 260.f});
    ui::AddLabel(cat, kCatFaces[0], 210.f)->raycastTarget(false);
    // The mascot is its skeletal figure, cheering in one of its happy moves.
    if (RectTransform* figure = AddSkeletonFigure(cat, "skeletons/cat.json", {})) {
        // The figure may come with its own animation sequence; it is removed at once so that it
        // does not compete with the random cheer added next.
        if (auto* idler = figure->gameObject()->GetComponent<AnimationSequence>()) Object::DestroyImmediate(idler);
        figure->gameObject()->AddComponent<SetRandomAnimation>()->_animationNames = "win, in_happy1, in_happy2, in_happy3";
    }
    Line(frame, "Score", 100.f, 50.f, "", 44.f);
    ui::AnchoredRect("Field", frame, {0.5f, 0.5f}, {0.f, -250.f}, {820.f, 440.f});
    // High enough to stay clear of the race strip that can stand along the screen's bottom.
    Action(frame, "ContinueButton", {0.f, 200.f}, {560.f, 150.f}, kGreen, CoreText("core.win.continue"));
    // Over everything while the intro runs.
    RectTransform* blocker = ui::StretchRect("Blocker", root);
    // Fully transparent, yet it takes the touches, so nothing beneath reacts while it is active.
    ui::AddImage(blocker, Color(0.f, 0.f, 0.f, 0.f), true);
    return Finish<UILevelCelebrationController>(root, s);
}

}  // namespace qb
