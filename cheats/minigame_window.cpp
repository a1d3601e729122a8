/*
 * Runs another scene inside a picture: opening asks the application service for the scene, and its
 * arrival redirects the scene's camera into a render target shown by a RawImage. Drags on that
 * image are mapped back through the camera to world coordinates and queued as swipes. Setup and
 * teardown hang on transition hooks registered whenever properties are set. Closing gives back
 * subscription, picture and scene before the opener hears of a test.
 */
#include "cheats/minigame_window.h"

#include <cmath>

#include "app/application/application_service.h"
#include "cheats/cheat_panel.h"
#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/services.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

constexpr const char* kTag = "MiniGame";
constexpr int kPictureSize = 512;
constexpr Color kEmptyPicture = Color::FromHex(0x1B2433);

IApplicationService* App() { return ServicesInstance::Application(); }

// How far `value` lies from `lo` to `hi`, clamped to 0..1: 200 in -400..400 gives 0.75. An empty
// range gives 0 instead of a division by zero.
float Between(float value, float lo, float hi) { return hi > lo ? Mathf::Clamp01((value - lo) / (hi - lo)) : 0.f; }

}  // namespace

// ---- the mini game's input

std::deque<MiniGameInputElement>& MiniGameInput::Queue(int player) {
    // Static, so the queues outlive both window and scene, and swipes not yet taken stay until
    // someone takes or clears them. Every number other than 1 shares the second queue.
    static std::deque<MiniGameInputElement> queues[2];
    return queues[player == 1 ? 0 : 1];
}

void MiniGameInput::Clear() {
    Queue(1).clear();
    Queue(2).clear();
}

// ---- the window's life

void UIMiniGameWindowController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIMiniGameWindowController& c) { c.UI_Close(); });
    Bind(this, "Frame/TestButton", [](UIMiniGameWindowController& c) { c.UI_Test(); });
}

void UIMiniGameWindowController::OnPropertiesSet() {
    _result = Result::Unknown;
    Once(this, &IUIScreenController::InTransitionStarting, [](UIMiniGameWindowController& c) {
        auto props = c.Props();
        IApplicationService* app = App();
        if (!props || !app) {
            Log::Warning(kTag, "no scene to add: no application service");
            return;
        }
        // Kept apart from the properties, so that ReleaseScene removes the scene that was really
        // asked for.
        c._sceneAsked = props->minigameName;
        // A handle instead of the reference: the scene may arrive after the window is gone, and
        // the callback then does nothing.
        Handle<UIMiniGameWindowController> self(&c);
        c._sceneToken = app->sceneAdded().Subscribe([self](const std::string& scene) {
            if (UIMiniGameWindowController* w = self.get()) w->OnSceneAdded(scene);
        });
        // Asked for only after subscribing, so that even an announcement made during this call is
        // heard.
        app->AppendScene(props->minigameName);
    });
    // Swipes count only between the end of the opening and the start of the closing transition.
    Once(this, &IUIScreenController::InTransitionFinished, [](UIMiniGameWindowController& c) { c._inputActive = true; });
    Once(this, &IUIScreenController::OutTransitionStarting, [](UIMiniGameWindowController& c) { c._inputActive = false; });
    Once(this, &IUIScreenController::OutTransitionFinished, [](UIMiniGameWindowController& c) {
        auto props = c.Props();
        // Copied out of the properties, because the call may come frames later, when this window
        // need no longer exist.
        std::function<void()> onTest = c._result == Result::Test && props ? props->OnTest : nullptr;
        // The scene is released however the window was closed; only the report below depends on
        // the test button.
        const std::string removing = c.ReleaseScene();
        if (!onTest) return;
        IApplicationService* app = App();
        // With no scene being removed there is no removal event to wait for, so the opener is told
        // at once.
        if (removing.empty() || !app) {
            onTest();
            return;
        }
        // The opener hears of the test once the scene is really gone (unloading takes a frame).
        auto token = std::make_shared<Event<std::string>::Token>(0);
        *token = app->sceneRemoved().Subscribe([token, removing, onTest](const std::string& scene) {
            // Other scenes may go in the meantime; the subscription stays until the right one
            // does.
            if (scene != removing) return;
            // The token sits in a shared slot because this handler is created before Subscribe has
            // returned the token.
            if (IApplicationService* a = App()) a->sceneRemoved().Unsubscribe(*token);
            onTest();
        });
    });
}

void UIMiniGameWindowController::OnSceneAdded(const std::string& sceneName) {
    IApplicationService* app = App();
    // One announcement is enough: unsubscribing first keeps later scenes from replacing the
    // camera.
    if (app && _sceneToken) app->sceneAdded().Unsubscribe(*_sceneToken);
    _sceneToken.reset();
    Engine* engine = Engine::Current();
    Scene* scene = engine ? engine->scenes().GetSceneByName(sceneName) : nullptr;
    Camera* camera = nullptr;
    // Only root objects are examined, so the scene must carry its camera on one; the first found
    // is used.
    if (scene)
        for (GameObject* root : scene->GetRootGameObjects())
            if (root && (camera = root->GetComponent<Camera>()) != nullptr) break;
    if (!camera) {
        Log::Warning(kTag, "scene " + sceneName + " brings no camera: nothing to show");
        return;
    }
    _panelTexture = Texture::CreateRenderTarget(kPictureSize, kPictureSize, "MiniGamePicture");
    // The picture is shown as drawn; the empty one keeps its dark tint.
    if (RawImage* image = rawImage.get()) {
        image->texture(_panelTexture);
        image->color(Color::white());
    }
    camera->targetTexture(_panelTexture);
    // A mask has one bit per layer: 1 << 8 draws layer 8 and nothing else.
    camera->cullingMask(1 << kMiniGameLayer);
    // (2, 2) is the middle of a board spanning 0..4. An orthographic size of 3 is half the height,
    // so the square picture shows -1..5 on both axes, one unit of margin around the board.
    camera->transform()->position({2.f, 2.f, -10.f});
    camera->orthographicSize(3.f);
    // Until this is set GetMinigamePosition finds no point, so earlier presses start no drag.
    _minigameCamera = camera;
}

std::string UIMiniGameWindowController::ReleaseScene() {
    IApplicationService* app = App();
    if (app && _sceneToken) app->sceneAdded().Unsubscribe(*_sceneToken);
    _sceneToken.reset();
    // The camera lets go of the render target before the window drops its own reference to it.
    if (Camera* camera = _minigameCamera.get()) camera->targetTexture(nullptr);
    if (RawImage* image = rawImage.get()) {
        image->texture(nullptr);
        image->color(kEmptyPicture);
    }
    _panelTexture.reset();
    _minigameCamera = nullptr;
    _isDrag = false;
    _startDrag.reset();
    std::string removing;
    Engine* engine = Engine::Current();
    if (app && !_sceneAsked.empty() && engine && engine->scenes().GetSceneByName(_sceneAsked)) {
        removing = _sceneAsked;
        app->RemoveScene(removing);
    }
    // Forgotten once handled, so a second call does not ask for the removal again.
    _sceneAsked.clear();
    return removing;
}

void UIMiniGameWindowController::UI_Test() {
    // Set before closing, because the handler at the end of the closing transition reads it.
    _result = Result::Test;
    UI_Close();
}

// ---- swipes on the picture

std::optional<Vector2> UIMiniGameWindowController::GetMinigamePosition(const PointerEventData& e) const {
    RawImage* image = rawImage.get();
    Camera* camera = _minigameCamera.get();
    if (!image || !camera) return std::nullopt;
    auto* rect = static_cast<RectTransform*>(image->transform());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, e.position, e.pressEventCamera, local))
        return std::nullopt;
    const Rect r = rect->rect();
    // The place in the rectangle becomes a viewport fraction, then a world point: with a view of
    // -1..5, u = 0.75 gives x = 3.5. Between clamps, so a point past the border counts as on it.
    const float u = Between(local.x, r.xMin(), r.xMax());
    const float v = Between(local.y, r.yMin(), r.yMax());
    const Vector3 world = camera->ViewportToWorldPoint({u, v, 0.f});
    return Vector2{world.x, world.y};
}

// The start is taken at the press, not when the drag is recognised: by then the pointer has moved
// and may be over another cell.
void UIMiniGameWindowController::UI_InitDrag(PointerEventData& e) { _startDrag = GetMinigamePosition(e); }

void UIMiniGameWindowController::UI_BeginDrag(PointerEventData&) {
    if (_startDrag) _isDrag = true;
}

void UIMiniGameWindowController::UI_EndDrag(PointerEventData& e) {
    if (!_isDrag) return;
    const std::optional<Vector2> end = GetMinigamePosition(e);
    if (_startDrag && end) {
        const float dx = end->x - _startDrag->x;
        const float dy = end->y - _startDrag->y;
        TypeTouch type;
        // The longer axis decides: (0.4, -0.9) is a swipe down. A tie goes to the horizontal, and
        // no movement at all reads as right.
        if (std::fabs(dx) < std::fabs(dy)) type = dy < 0.f ? TypeTouch::SwipeDown : TypeTouch::SwipeUp;
        else type = dx < 0.f ? TypeTouch::SwipeLeft : TypeTouch::SwipeRight;
        if (_inputActive) MiniGameInput::Queue(1).push_back({1, *_startDrag, type});
    }
    _startDrag.reset();
    _isDrag = false;
}

void MiniGameDragArea::OnPointerDown(PointerEventData& e) {
    if (auto* w = window.get()) w->UI_InitDrag(e);
}
void MiniGameDragArea::OnBeginDrag(PointerEventData& e) {
    if (auto* w = window.get()) w->UI_BeginDrag(e);
}
void MiniGameDragArea::OnEndDrag(PointerEventData& e) {
    if (auto* w = window.get()) w->UI_EndDrag(e);
}

// ---- layout

namespace {

IUIScreenController* BuildMiniGameWindow(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {940.f, 1300.f}, CheatText("cheats.minigame.title"), true);
    RectTransform* picture = ui::AnchoredRect("Picture", frame, {0.5f, 0.5f}, {0.f, 40.f}, {800.f, 800.f});
    auto* image = picture->gameObject()->AddComponent<RawImage>();
    image->color(kEmptyPicture);
    // The name must match the path bound in AddListeners.
    Action(frame, "TestButton", {0.f, 110.f}, {560.f, 150.f}, kGreen, CheatText("cheats.minigame.test"));
    auto* c = Finish<UIMiniGameWindowController>(root, s);
    c->rawImage = image;
    picture->gameObject()->AddComponent<MiniGameDragArea>()->window = c;
    return c;
}

}  // namespace

void RegisterMiniGameWindow(ScreenFactoryRegistry& registry) {
    registry.Register(UIMiniGameWindowController::kScreenId,
                      [](const ScreenSpec& s, Transform* p) { return BuildMiniGameWindow(s, p); });
}

}  // namespace qb
