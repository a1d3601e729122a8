/*
 * Points a finger at a map building and passes a tap on it to that building. The system pairs
 * pointer requests with buildings, uses up the matched request, focuses the building and shows the
 * panel with callbacks for following and accepting. The panel's controller then runs on its own:
 * it fades the finger in and out in a repeating cycle, moves it in Update, hides it while
 * something newer covers the map and keeps the hotbar clear beneath it. A request without a
 * building name becomes a star notice instead. The system is shared between maps, so Initialize
 * and TearDown must bracket each map.
 */
#include "meta/tutorial/tutorial_pointer.h"

#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "core/base/log.h"
#include "model/game/GameContext.h"
#include "model/game/GameMatcher.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/hotbar_button.h"

namespace qb {
namespace {

using namespace qb::engine;


// Null while there is no UI service, so callers test the result before use.
IUIFrame* Frame() {
    IUIService* ui = ServicesInstance::UI();
    return ui ? ui->ui() : nullptr;
}

CanvasGroup* Group(GameObject* go) {
    auto* g = go->GetComponent<CanvasGroup>();
    return g ? g : go->AddComponent<CanvasGroup>();
}

// Builds the panel in code: a finger button with its dim, then the controller, which gets the
// spec's properties and animations. The finger is a child of the root, and the dim a child of the
// finger, so moving the finger moves the hole in the dim too.
IUIScreenController* BuildTutorialPanel(const ScreenSpec& spec, Transform* parent) {
    RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
    // The finger alone takes taps; the rest of the screen stays the map's.
    RectTransform* finger = ui::AnchoredRect("Finger", root, {0.5f, 0.5f}, {0.f, 0.f}, {180.f, 180.f});
    Image* hit = ui::AddImage(finger, Color::white(), true);
    hit->sprite(ArtKit::Circle(180, Color(1.f, 0.83f, 0.3f, 0.55f)));
    ui::AddLabel(ui::StretchRect("Hand", finger), "👇", 110.f);
    // The rest of the screen dims while the finger shows: a dim cut out of the finger's disc.
    RectTransform* spot = ui::StretchRect("Spotlight", finger);
    spot->gameObject()->AddComponent<RectMask2D>();
    // The dim reaches 4000 units to each side of the finger's centre, so it still covers the
    // screen when the finger stands near an edge.
    RectTransform* dim = ui::AnchoredRect("Dim", spot, {0.5f, 0.5f}, {0.f, 0.f}, {8000.f, 8000.f});
    auto* cutout = dim->gameObject()->AddComponent<CutoutMaskUI>();
    // A colour that is absent or not a string leaves the choice to the fallback, black at 40
    // percent.
    const auto color = spec.data.find("color");
    cutout->color(ui::ParseColor(color != spec.data.end() && color->is_string() ? color->get<std::string>() : "",
                                 Color(0.f, 0.f, 0.f, 0.4f)));
    // The dim lies over the whole screen and would otherwise swallow the taps meant for the map.
    cutout->raycastTarget(false);
    auto* button = finger->gameObject()->AddComponent<Button>();
    // Stays off until Restart has properties to work with; ShowPointer switches it on.
    finger->gameObject()->SetActive(false);

    auto* c = root->gameObject()->AddComponent<UITutorialPanelController>();
    auto props = std::make_shared<UITutorialPanelProperties>();
    ApplySerialisedProperties(spec.properties, *props);
    c->Properties(props);
    c->animInSO = spec.in;
    c->animOutSO = spec.out;
    // Restart picks the pointer by its object name, so "Finger" here and there must stay the same.
    c->_pointers.push_back(finger->gameObject());
    // The listener holds a handle, not the bare pointer, and does nothing once the controller is
    // gone.
    Handle<UITutorialPanelController> handle(c);
    button->onClick().AddListener([handle] {
        if (handle) handle->UI_Accept();
    });
    return c;
}

}  // namespace

void RegisterTutorialScreens(ScreenFactoryRegistry& registry) { registry.Register(ScreenIds::TutorialPanel, BuildTutorialPanel); }

// ---- the panel

// The screens shown as panels over the map; the building's own panel is its step's next one.
constexpr const char* kCoveringPanels[] = {ScreenIds::BattlePassScreen,     ScreenIds::BattlePassBuy,
                                           ScreenIds::BattlePassInfo,       ScreenIds::DailyBonusOneChest,
                                           ScreenIds::GetResourcesScreen,   ScreenIds::LevelCelebrationPopup,
                                           ScreenIds::OpenPresent,          ScreenIds::WheelOfFortunePopup,
                                           ScreenIds::BuildingPanel,        ScreenIds::SkinPanel};

std::set<std::string> UITutorialPanelController::CoveringPanelsOpen() {
    std::set<std::string> open;
    if (IUIFrame* frame = Frame())
        for (const char* id : kCoveringPanels)
            if (frame->IsPanelOpen(id, true)) open.insert(id);
    return open;
}

// Compares what is open now with what was open when the finger was shown; only newcomers cover it.
// With panel A open at the start the finger stays visible. Once A closes it leaves the remembered
// set, so opening A again does cover. Without a frame nothing counts as covering.
bool UITutorialPanelController::Covered() {
    IUIFrame* frame = Frame();
    if (!frame) return false;
    const std::string window = frame->CurrentWindow().value_or(std::string());
    if (!window.empty() && window != _windowAtShow) return true;
    // The window from the start is forgotten once closed, so the same window coming back later
    // counts as covering.
    if (window.empty()) _windowAtShow.clear();
    const std::set<std::string> open = CoveringPanelsOpen();
    for (const std::string& id : open)
        if (_panelsAtShow.count(id) == 0) return true;
    // Reached only when each open panel was already remembered, so this can shrink the set but
    // never grow it.
    _panelsAtShow = open;
    return false;
}

// Keeps the wish apart from the result: a finger asked for while covered stays hidden, and Update
// brings it out from `_pointerWanted` later.
void UITutorialPanelController::ShowPointer(bool on) {
    _pointerWanted = on;
    if (_activePointer) _activePointer->SetActive(on && !_covered);
}

// The record of open screens must be taken before Restart, which may call Update, and so Covered,
// at once.
void UITutorialPanelController::OnPropertiesSet() {
    IUIFrame* frame = Frame();
    _windowAtShow = frame ? frame->CurrentWindow().value_or(std::string()) : std::string();
    _panelsAtShow = CoveringPanelsOpen();
    _covered = false;
    Restart();
}

void UITutorialPanelController::Restart() {
    // Ends the delays and fades of the previous round, which would otherwise run on into the new
    // one.
    tween::Tweens::Kill(this);
    _activePointer = nullptr;
    auto p = Props();
    for (GameObject* pointer : _pointers) {
        const bool used = p && pointer->name() == "Finger";
        if (!used) {
            pointer->SetActive(false);
            continue;
        }
        _activePointer = pointer;
    }
    _following = p && (p->follow || p->followUI) && _activePointer;
    if (!_activePointer) return;
    // Without a pin count the finger stays up with no cycle. Update is called directly so that it
    // is in place before it is made opaque.
    if (p->pinCount <= 0) {
        ShowPointer(true);
        Update();
        Group(_activePointer)->alpha(1.f);
        return;
    }
    // Switched off and transparent first, so that Appear can fade it in from zero.
    ShowPointer(false);
    Group(_activePointer)->alpha(0.f);
    Cycle();
}

// Polls the camera every 0.05 s and calls Appear when it is at rest, when there is no camera
// entity, or after about 40 polls. The tweens have this controller as target, so Kill(this) stops
// the wait at any stage.
void UITutorialPanelController::Cycle() {
    // A short pause, then wait (at most 2 s) for the camera to come to rest.
    Handle<UITutorialPanelController> handle(this);
    // Shared because the callbacks run after this method has returned. It adds up poll steps, not
    // measured time.
    auto waited = std::make_shared<float>(0.f);
    auto seq = tween::Tweens::NewSequence();
    seq->AppendInterval(0.05f);
    seq->AppendCallback([handle, waited] {
        UITutorialPanelController* c = handle.get();
        if (!c) return;
        auto poll = std::make_shared<std::function<void()>>();
        // The poll holds itself only weakly; the pending delay keeps it alive.
        std::weak_ptr<std::function<void()>> weak = poll;
        *poll = [handle, waited, weak] {
            UITutorialPanelController* self = handle.get();
            if (!self) return;
            GameEntity* camera = Contexts::sharedInstance().game().cameraEntity();
            if (!camera || !camera->isAnimated() || *waited >= 2.f) {
                self->Appear();
                return;
            }
            *waited += 0.05f;
            auto again = weak.lock();
            if (again) tween::Tweens::Delay(0.05f, [again] { (*again)(); })->SetTarget(self);
        };
        (*poll)();
    });
    seq->SetTarget(this);
}

// One pointing: fade in, hold, fade out, then Restart 5 s after the fade out begins. The delays
// are nested, so each stage is scheduled only when the one before it has fired.
void UITutorialPanelController::Appear() {
    auto p = Props();
    if (!_activePointer || !p) return;
    ShowPointer(true);
    Handle<CanvasGroup> group(Group(_activePointer));
    tween::Tweens::To<float>([group] { return group ? group->alpha() : 0.f; },
                             [group](const float& v) {
                                 if (group) group->alpha(v);
                             },
                             1.f, 0.25f)
        ->SetTarget(this);
    // Counted from the start of the fade in. A pin count of 5 gives (5 - 0.15) * 0.6666667, about
    // 3.23 s, of which the first 0.25 s is the fade.
    const float pin = (static_cast<float>(p->pinCount) - 0.15f) * 0.6666667f;
    Handle<UITutorialPanelController> handle(this);
    tween::Tweens::Delay(pin, [handle, group] {
        UITutorialPanelController* c = handle.get();
        if (!c) return;
        tween::Tweens::To<float>([group] { return group ? group->alpha() : 0.f; },
                                 [group](const float& v) {
                                     if (group) group->alpha(v);
                                 },
                                 0.f, 0.25f)
            ->SetTarget(c);
        // The finger comes back after a while, until the panel goes.
        tween::Tweens::Delay(5.f, [handle] {
            if (auto* self = handle.get()) self->Restart();
        })->SetTarget(c);
    })->SetTarget(this);
}

void UITutorialPanelController::Update() {
    // Something opened over the map after the finger: it waits out of sight until that has
    // gone, and its step goes on.
    const bool covered = IsVisible() != IsAnimated() && Covered();
    // Acts only on a change. If the cover goes during the pause before Appear, `_pointerWanted` is
    // still false and the finger stays hidden.
    if (covered != _covered) {
        _covered = covered;
        if (_activePointer) _activePointer->SetActive(_pointerWanted && !_covered);
    }
    // Follow comes first, because the hotbar area is measured from the finger's position after the
    // move.
    Follow();
    KeepHotbarClear();
}

// `followUI` already gives UI coordinates and wins over `follow`, whose world position goes
// through the camera. When either has no answer the finger stays where it was. Only x and y
// change; z is kept.
void UITutorialPanelController::Follow() {
    auto p = Props();
    if (!_following || !p || !_activePointer) return;
    if (p->followUI) {
        if (const std::optional<Vec3> ui = p->followUI())
            _activePointer->transform()->position({ui->X, ui->Y, _activePointer->transform()->position().z});
        return;
    }
    if (!p->follow) return;
    const std::optional<Vec3> world = p->follow();
    ICameraService* camera = ServicesInstance::Camera();
    if (!world || !camera) return;
    const Vec3 ui = camera->WorldToUI(*world);
    _activePointer->transform()->position({ui.X, ui.Y, _activePointer->transform()->position().z});
}

// Corners 0 and 2 are opposite, and min and max put them in order, so the size is never negative:
// (10, 20) and (190, 200) give x 10, y 20, width 180, height 180.
std::optional<Rect> UITutorialPanelController::FingerRect() const {
    auto* rect = _activePointer ? dynamic_cast<RectTransform*>(_activePointer->transform()) : nullptr;
    if (!rect) return std::nullopt;
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
    const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void UITutorialPanelController::KeepHotbarClear() {
    // For the whole step, its pauses between pointings included, so that no button comes and
    // goes under the finger.
    const bool on = IsVisible() && !_covered && _activePointer;
    // Passing no rectangle withdraws the area this panel had claimed.
    HotbarSlot::KeepClear(this, on ? FingerRect() : std::nullopt);
}

// The properties are fetched before the panel is hidden, and the callback runs after, so a screen
// it opens is not caught up with this panel's closing.
void UITutorialPanelController::UI_Accept() {
    auto p = Props();
    if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::TutorialPanel);
    if (p && p->accept) p->accept();
}

void UITutorialPanelController::UI_Discard() {
    auto p = Props();
    if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::TutorialPanel);
    if (p && p->discard) p->discard();
}

// Stops the cycle, whose pending Restart would otherwise bring the finger back on a panel that is
// going away.
void UITutorialPanelController::WhileHiding() {
    tween::Tweens::Kill(this);
    HotbarSlot::KeepClear(this, std::nullopt);
}

void UITutorialPanelController::OnDisable() {
    // Released here as well, for a panel that is switched off without going through WhileHiding.
    HotbarSlot::KeepClear(this, std::nullopt);
    PanelController<UITutorialPanelProperties>::OnDisable();
}

void UITutorialPanelController::OnDestroy() {
    tween::Tweens::Kill(this);
    // The claim is keyed by this object's address, so it must not outlast the object.
    HotbarSlot::KeepClear(this, std::nullopt);
    PanelController<UITutorialPanelProperties>::OnDestroy();
}

// ---- the pointer system

std::shared_ptr<TutorialPointerSystem> TutorialPointerSystem::Instantiate(Contexts& contexts) {
    // One instance serves successive maps and is replaced only when called with a different
    // Contexts object, compared by address.
    static std::shared_ptr<TutorialPointerSystem> instance;
    if (!instance || &instance->_contexts != &contexts) instance.reset(new TutorialPointerSystem(contexts));
    return instance;
}

bool TutorialPointerSystem::ScreenVisible() const {
    return _contexts.manage().GetGroup(ManageMatcher::AllOf({ManageMatcher::UIScreen(), ManageMatcher::UIVisible()})).count() > 0;
}

bool TutorialPointerSystem::DialogueWaiting() const {
    return _contexts.manage().GetGroup(ManageMatcher::StartDialogueIntent()).count() > 0;
}

// The raised flag alone is not enough: a request must still exist and no dialogue or visible
// screen may stand in the way, all checked anew on each call.
bool TutorialPointerSystem::IsTriggered() const {
    return Flag() && _contexts.manage().GetGroup(ManageMatcher::TutorialPointerIntent()).count() > 0 && !DialogueWaiting() &&
           !ScreenVisible();
}

// Tests the conditions before raising the flag, so a refusal leaves the flag as it was. Execute
// passes no trigger, in which case no reason is written.
bool TutorialPointerSystem::Handle(ManageEntity* trigger) {
    if (ScreenVisible() || _contexts.manage().GetGroup(ManageMatcher::TutorialPointerIntent()).count() == 0 || DialogueWaiting())
        return false;
    IsTriggered(true);
    const bool answer = IsTriggered();
    if (trigger) trigger->ReplaceUITriggerReason(std::string("Сработала TutorialPointerSystem ") + (answer ? "True" : "False"));
    return answer;
}

std::unique_ptr<ecs::Collector<GameEntity>> TutorialPointerSystem::GetTrigger(ecs::Context<GameEntity>& context) {
    return context.CreateCollector(GameMatcher::BuilderObject());
}

// A building may have been destroyed or lost its component between being collected and being
// handled.
bool TutorialPointerSystem::Filter(GameEntity* entity) { return entity->isEnabled() && entity->hasBuilderObject(); }

void TutorialPointerSystem::Initialize() {
    // Collects from here on; the buildings already there are found by their index below.
    Activate();
    _collecting = true;
    _hasTutorialHand = false;
    // Copied out because ApplyFocus and Destroy remove requests from the group that would
    // otherwise be walked.
    std::vector<ManageEntity*> requests;
    for (ManageEntity* e : _contexts.manage().GetGroup(ManageMatcher::TutorialPointerIntent()).GetEntities()) requests.push_back(e);
    // A request without a name goes before those for buildings: it is used up, and the others stay
    // for a later run.
    for (ManageEntity* e : requests)
        if (!e->tutorialPointerIntent().propertyId.HasName()) {
            e->Destroy();
            PointAtPlay();
            return;
        }
    // A request whose building is not there yet is left alone, and Execute takes it up when the
    // building is collected.
    for (ManageEntity* e : requests)
        if (GameEntity* building = _contexts.game().GetEntityWithBuilderObject(e->tutorialPointerIntent().propertyId))
            ApplyFocus(building, e);
}

void TutorialPointerSystem::Execute() {
    if (!_collecting) return;
    // Raises the flag itself when buildings are waiting and no window is current, without needing
    // a call from the trigger queue.
    if (!Flag() && !collector().empty()) {
        IUIFrame* frame = Frame();
        if (frame && !frame->CurrentWindow().has_value()) Handle(nullptr);
    }
    ReactiveTriggerSystem<GameEntity>::Execute();
}

void TutorialPointerSystem::Execute(std::vector<GameEntity*>& buildings) {
    // Lets this batch show a finger again, even if an earlier one already did.
    _hasTutorialHand = false;
    ManageContext& manage = _contexts.manage();
    std::vector<ManageEntity*> requests;
    for (ManageEntity* e : manage.GetGroup(ManageMatcher::TutorialPointerIntent()).GetEntities()) requests.push_back(e);
    for (ManageEntity* e : requests)
        if (!e->tutorialPointerIntent().propertyId.HasName()) {
            e->Destroy();
            PointAtPlay();
            IsTriggered(false);
            return;
        }
    for (GameEntity* building : buildings) {
        if (!building->isEnabled() || !building->hasBuilderObject()) continue;
        for (ManageEntity* e : requests)
            if (e->isEnabled() && e->hasTutorialPointerIntent() && e->tutorialPointerIntent().propertyId == building->builderObject().id) {
                ApplyFocus(building, e);
                break;
            }
    }
    // Lowered after each batch, so the next one has to pass Handle's conditions again.
    IsTriggered(false);
}

void TutorialPointerSystem::TearDown() {
    // The shared instance outlives the map: the next map's systems start a new collector.
    DropCollector();
    _collecting = false;
    IsTriggered(false);
    // The finger points at this map's buildings only; it goes with them.
    if (_hasTutorialHand)
        if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::TutorialPanel);
    _hasTutorialHand = false;
}

void TutorialPointerSystem::PointAtPlay() {
    // The shape of a refused star spend; the map's play button answers it with its own finger.
    ProfileEntity* notice = _contexts.profile().CreateEntity();
    notice->isInsufficient(true);
    notice->AddStars(1);
}

// Uses up the request even when ShowFinger then declines, so the caller must not read it
// afterwards. With several matches each building gets focus, but only the first gets the finger.
void TutorialPointerSystem::ApplyFocus(GameEntity* building, ManageEntity* request) {
    request->Destroy();
    building->ReplaceFocus(true);
    ShowFinger(building);
}

void TutorialPointerSystem::ShowFinger(GameEntity* building) {
    if (_hasTutorialHand) return;
    IsTriggered(false);
    _hasTutorialHand = true;
    IUIFrame* frame = Frame();
    if (!frame) return;
    auto props = std::make_shared<UITutorialPanelProperties>();
    // Makes each pointing last about 3.23 s before it fades; see Appear.
    props->pinCount = 5;
    std::shared_ptr<IViewController> view = building->hasView() ? building->view().value : nullptr;
    // The callbacks live as long as the panel's properties, and a weak pointer keeps them from
    // holding the view beyond its scene.
    std::weak_ptr<IViewController> weak = view;
    // Aims at the middle of the view's bounds plus its own finger offset, if it provides one. A
    // view that has gone, or has no bounds, gives no position.
    props->follow = [weak]() -> std::optional<Vec3> {
        auto v = weak.lock();
        auto* bounds = dynamic_cast<IProvidesBounds*>(v.get());
        if (!bounds) return std::nullopt;
        Limits w, h;
        bounds->GetBounds(w, h);
        Vec2 offset;
        if (auto* tutorial = dynamic_cast<IProvidesTutorial*>(v.get())) tutorial->GetFingerOffset(offset);
        return Vec3(w.mid() + offset.X, h.mid() + offset.Y, 0.f);
    };
    // Accepting the finger acts as a tap on the building: its view gets the same OnClick, provided
    // it is clickable.
    props->accept = [weak, building] {
        auto v = weak.lock();
        // The building may have gone with its scene meanwhile.
        if (!v || !building->isEnabled()) return;
        if (auto* clickable = dynamic_cast<IClickable*>(v.get())) clickable->OnClick(building);
    };
    frame->ShowPanel(ScreenIds::TutorialPanel, props);
}

}  // namespace qb
