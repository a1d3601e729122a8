#pragma once
// The mini-game test window ("MiniGameWindow"): adds a game scene to the running game, shows
// what its camera draws in a picture of the window and passes swipes on the picture to the mini
// game's input queue of player 1. The test button closes it and reports back to the opener.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/event.h"
#include "model/types/enums.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/event_system.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"

namespace qb {

class ScreenFactoryRegistry;
namespace engine {
class Camera;
class RawImage;
class Texture;
}  // namespace engine

/// One swipe for the mini game, at its start in the mini game's world.
struct MiniGameInputElement {
    int player = 1;
    engine::Vector2 position;
    TypeTouch type = TypeTouch::SwipeRight;
};

/// The mini game's input queues, one per player: the window adds, the mini game's scene takes.
class MiniGameInput {
public:
    static std::deque<MiniGameInputElement>& Queue(int player);
    static void Clear();
};

class UIMiniGameWindowProperties : public WindowPropertiesExt {
public:
    std::string minigameName;
    /// Called after the window has closed through the test button.
    std::function<void()> OnTest;
};

class UIMiniGameWindowController : public WindowController<UIMiniGameWindowProperties> {
public:
    enum class Result { Unknown = 0, Test = 1 };
    static constexpr const char* kScreenId = "MiniGameWindow";
    /// The layer the mini game's objects are drawn on.
    static constexpr int kMiniGameLayer = 8;

    void UI_Test();
    void UI_InitDrag(engine::PointerEventData& e);
    void UI_BeginDrag(engine::PointerEventData& e);
    void UI_EndDrag(engine::PointerEventData& e);

    engine::Handle<engine::RawImage> rawImage;
    Result result() const { return _result; }
    bool inputActive() const { return _inputActive; }
    engine::Camera* minigameCamera() const { return _minigameCamera.get(); }
    std::string TypeName() const override { return "UIMiniGameWindowController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    void OnSceneAdded(const std::string& scene);
    /// Releases the picture and asks for the scene's removal; answers the scene being removed
    /// ("" when none was loaded).
    std::string ReleaseScene();
    /// The point under the pointer in the mini game's world; none off the picture.
    std::optional<engine::Vector2> GetMinigamePosition(const engine::PointerEventData& e) const;

    Result _result = Result::Unknown;
    bool _inputActive = false;
    std::shared_ptr<engine::Texture> _panelTexture;
    engine::Handle<engine::Camera> _minigameCamera;
    bool _isDrag = false;
    std::optional<engine::Vector2> _startDrag;
    std::optional<Event<std::string>::Token> _sceneToken;
    std::string _sceneAsked;
};

/// Passes the picture's pointer events to the window.
class MiniGameDragArea : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    engine::Handle<UIMiniGameWindowController> window;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData& e) override;
    std::string TypeName() const override { return "MiniGameDragArea"; }
};

void RegisterMiniGameWindow(ScreenFactoryRegistry& registry);

}  // namespace qb
