#pragma once
// Pointer input for the UI: raycasts against the canvases' graphics (top-most first) and the
// dispatch of pointer down, up, click, enter, exit, drag and scroll to the handler components of
// the hit object or its nearest ancestor that has one. One EventSystem per scene; its input
// module (StandaloneInputModule) reads the engine's Input each frame.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace qb::engine {

class Camera;
class Canvas;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int depth = 0;  ///< drawing index inside the canvas (higher is on top)
    Vector2 screenPosition;
    Vector3 worldPosition;
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    // Kept across frames, so they must read as null once their object is destroyed.
    Handle<GameObject> pointerEnter;
    Handle<GameObject> pointerPress;
    Handle<GameObject> rawPointerPress;
    Handle<GameObject> pointerDrag;
    Handle<GameObject> pointerClick;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.f;
    const Camera* pressEventCamera = nullptr;
    bool used = false;
    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.f; }
};

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& e) = 0;
};

/// Sends an event to handler components; a handler is a component of type H that is enabled
/// (when a behaviour) on an object active in the hierarchy.
struct ExecuteEvents {
    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components()) {
            if (!dynamic_cast<H*>(c.get())) continue;
            auto* b = c->AsBehaviour();
            if (!b || b->enabled()) return true;
        }
        return false;
    }
    /// The object itself or its nearest ancestor that can handle H; null when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }
    /// Calls fn on every H of go. True when one was called. Exceptions are logged.
    template <class H>
    static bool Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&));
    /// Execute on the nearest handler up from go; returns the object that handled it.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, e, fn);
        return target;
    }
    static void LogFailure(const char* what);
};

template <class H>
bool ExecuteEvents::Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<H*> handlers;
    for (const auto& c : go->components()) {
        H* h = dynamic_cast<H*>(c.get());
        if (!h) continue;
        auto* b = c->AsBehaviour();
        if (b && !b->enabled()) continue;
        handlers.push_back(h);
    }
    for (H* h : handlers) {
        try {
            (h->*fn)(e);
        } catch (const std::exception& ex) {
            LogFailure(ex.what());
        }
    }
    return !handlers.empty();
}

/// Reads the engine's Input (touches, the mouse as touch 0, the wheel) and drives the events.
class StandaloneInputModule : public Behaviour {
public:
    /// Runs one frame of input (called by the event system).
    virtual void Process();
    std::string TypeName() const override { return "StandaloneInputModule"; }

protected:
    /// The module's data for a pointer id; made when create is set.
    bool GetPointerData(int id, PointerEventData*& data, bool create);
    std::map<int, PointerEventData> pointerData_;

private:
    void ProcessPress(PointerEventData& data);
    void ProcessMove(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);
    void UpdateEnter(PointerEventData& data, GameObject* hit);
};

class EventSystem : public Behaviour {
public:
    EventSystem();
    ~EventSystem() override;
    /// The first enabled event system of the current world (the last made wins), or null.
    static EventSystem* current();

    /// Every graphic under the screen point, top-most first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    /// True when a pointer (any when -1) is over a UI raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// Pixels a pointer must move before a drag begins (default 10).
    int pixelDragThreshold() const { return dragThreshold_; }
    void pixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }
    /// Objects that were under each pointer at the last processing (for IsPointerOverGameObject).
    void RememberHover(int pointerId, GameObject* go) { hover_[pointerId] = go; }

    void Update() override;
    std::string TypeName() const override { return "EventSystem"; }

private:
    int dragThreshold_ = 10;
    Handle<GameObject> selected_;
    std::map<int, Handle<GameObject>> hover_;
    StandaloneInputModule fallback_;
    std::uint64_t processedStamp_ = 0;  ///< FrameChanges at the end of the last processing
    Vector2 processedScreen_;
};

}  // namespace qb::engine
