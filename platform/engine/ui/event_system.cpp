/*
 * Turns touches, the mouse and the wheel into calls on UI handler components. Each processed frame
 * runs in a fixed order: the current event system lays out the canvases, then its input module
 * casts a ray per pointer and feeds the hit to the enter, press, move and release steps. The
 * module keeps one record per pointer id between frames, so a release can be matched with the
 * press that began it. The event system separately remembers what each pointer is over, for
 * queries from outside the dispatch.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>
#include <typeinfo>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/input.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/world.h"

namespace qb::engine {

// Execute calls this from its catch block for each handler that throws a std::exception, and then
// goes on with the remaining handlers.
void ExecuteEvents::LogFailure(const char* what) { Log::Error("EventSystem", std::string("handler failed: ") + what); }

namespace {

// Holds the event systems in the order they were constructed. The list is allocated once and never
// freed, so an event system destroyed during program exit can still remove itself.
std::vector<EventSystem*>& Systems() {
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}

// A graphic under the pointer with its position in the walk, which becomes RaycastResult::depth.
struct Hit {
    Graphic* graphic;
    int index;
};

// What a component is to a ray cast, by its most derived type.
enum class Role : unsigned char { Other, Group, Graphic, Mask };

// The role of a component, worked out with casts once per type and looked up after that: a
// cast walks every node's components on every ray.
Role RoleOf(Component& c) {
    struct Entry {
        const std::type_info* type;
        Role role;
    };
    // One list per thread needs no lock. Storing the type_info address is sound because those
    // objects live until the program ends.
    static thread_local std::vector<Entry> known;
    const std::type_info& type = typeid(c);
    for (const Entry& e : known)
        if (*e.type == type) return e.role;
    Role role = Role::Other;
    // The first match wins, and RaycastWalk picks its static_cast from the role, so a role may
    // only be given to types for which that cast holds.
    if (dynamic_cast<CanvasGroup*>(&c)) role = Role::Group;
    else if (dynamic_cast<Graphic*>(&c)) role = Role::Graphic;
    else if (dynamic_cast<RectMask2D*>(&c) || dynamic_cast<Mask*>(&c)) role = Role::Mask;
    known.push_back({&type, role});
    return role;
}

// Collects the graphics under a screen point in drawing order.
void RaycastWalk(Transform* t, Vector2 screen, const Camera* cam, bool blocked, std::vector<Hit>& out, int& index) {
    // Checking activeSelf is enough here: an inactive node ends the walk for its whole subtree, so
    // its descendants are never reached.
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    bool masked = false;
    // The node's enabled graphics; nodes with more than a few are rare.
    Graphic* few[4];
    // Graphics past the fourth go here. An empty vector normally allocates nothing, so ordinary
    // nodes cost no heap work; with six graphics, k = 5 reads more[1].
    std::vector<Graphic*> more;
    int graphicCount = 0;
    // All components are read before any graphic is tested, so a group affects its node's graphics
    // even when it is listed after them.
    for (const auto& c : go->components()) {
        switch (RoleOf(*c)) {
            case Role::Group: {
                auto* g = static_cast<CanvasGroup*>(c.get());
                if (!g->enabled()) break;
                // The flag is passed by value, so a change reaches this node and its subtree but
                // not its siblings. Under a parent that does not block raycasts, blocked is true;
                // a child group that ignores parents and does block raycasts sets it back to
                // false. This is why a blocked subtree is still walked.
                if (g->ignoreParentGroups()) blocked = !g->blocksRaycasts();
                else blocked = blocked || !g->blocksRaycasts();
                break;
            }
            case Role::Graphic: {
                auto* gr = static_cast<Graphic*>(c.get());
                if (!gr->enabled()) break;
                if (graphicCount < 4) few[graphicCount] = gr;
                else more.push_back(gr);
                ++graphicCount;
                break;
            }
            case Role::Mask:
                masked = masked || static_cast<Behaviour*>(c.get())->enabled();
                break;
            case Role::Other:
                break;
        }
    }
    auto* rt = dynamic_cast<RectTransform*>(t);
    for (int k = 0; k < graphicCount; ++k) {
        Graphic* g = k < 4 ? few[k] : more[static_cast<std::size_t>(k - 4)];
        // Counted before the tests, so a graphic that is passed over still takes a number: if the
        // first of three is no raycast target, the other two get 2 and 3.
        ++index;
        if (blocked || !g->raycastTarget() || !rt) continue;
        Vector2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, cam, local)) continue;
        if (g->Raycast(local)) out.push_back({g, index});
    }
    // A mask hides its subtree outside its rectangle from pointers too.
    if (masked && rt && !RectTransformUtility::RectangleContainsScreenPoint(rt, screen, cam)) return;
    for (Transform* child : t->children()) RaycastWalk(child, screen, cam, blocked, out, index);
}

}  // namespace

EventSystem::EventSystem() { Systems().push_back(this); }
EventSystem::~EventSystem() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

// Searches from the newest to the oldest, skipping systems that have no object, belong to another
// world or are not active and enabled.
EventSystem* EventSystem::current() {
    World& world = World::Current();
    auto& s = Systems();
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        GameObject* go = (*it)->gameObject();
        if (go && &go->world() == &world && (*it)->isActiveAndEnabled()) return *it;
    }
    return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    results.clear();
    std::vector<Canvas*> canvases = Canvas::RootCanvases();  // lowest first
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        auto* raycaster = canvas->gameObject()->GetComponent<GraphicRaycaster>();
        if (!raycaster || !raycaster->enabled()) continue;
        const Camera* cam = canvas->eventCamera();
        std::vector<Hit> hits;
        int index = 0;
        // The walk only sees groups from the canvas downwards, so the effect of groups on its
        // ancestors has to be passed in as the starting value.
        bool blocked = !CanvasGroup::Resolve(canvas->gameObject()).blocksRaycasts;
        RaycastWalk(canvas->transform(), data.position, cam, blocked, hits, index);
        // Later-drawn graphics are on top: they come first.
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
            RaycastResult r;
            r.gameObject = h->graphic->gameObject();
            r.graphic = h->graphic;
            r.canvas = canvas;
            r.sortingOrder = canvas->sortingOrder();
            r.depth = h->index;
            r.screenPosition = data.position;
            RectTransformUtility::ScreenPointToWorldPointInRectangle(h->graphic->rectTransform(), data.position, cam,
                                                                     r.worldPosition);
            results.push_back(r);
        }
    }
}

// A remembered entry can hold null, after a release or once its object is destroyed, so finding
// the id is not enough.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, go] : hover_)
        if ((pointerId < 0 || id == pointerId) && go.get()) return true;
    return false;
}

void EventSystem::Update() {
    // With several event systems alive, only the current one dispatches, so an event is not sent
    // twice.
    if (current() != this) return;
    // A frame in which nothing changed since the last one processed here (no input, transform,
    // text or object; see FrameChanges) and no pointer is down would lay out the same canvases
    // and find the same objects under the pointer: an idle window skips both.
    const Vector2 screen = Camera::ScreenSize();
    // A held pointer prevents the skip because a motionless one still counts: during a drag,
    // OnDrag is sent on every processed frame.
    if (FrameChanges::stamp() == processedStamp_ && screen == processedScreen_ && Input::Current().touches().empty()) return;
    // Pointers are tested against this frame's layout, which drawing has not made yet.
    Canvas::ForceUpdateCanvases();
    StandaloneInputModule* module = gameObject()->GetComponent<StandaloneInputModule>();
    // A missing or disabled module is replaced by the built-in one. Each module has its own
    // pointer records, so a press begun in one is unknown to the other.
    if (module && !module->enabled()) module = nullptr;
    (module ? *module : fallback_).Process();
    processedStamp_ = FrameChanges::stamp();
    processedScreen_ = screen;
}

// ---------------------------------------------------------------------------------------------

bool StandaloneInputModule::GetPointerData(int id, PointerEventData*& data, bool create) {
    // Returns true only when a record was made by this call. The pointer handed out stays valid
    // while other ids are added, since std::map does not move its elements.
    auto it = pointerData_.find(id);
    if (it != pointerData_.end()) {
        data = &it->second;
        return false;
    }
    if (!create) {
        data = nullptr;
        return false;
    }
    data = &pointerData_[id];
    data->pointerId = id;
    return true;
}

void StandaloneInputModule::UpdateEnter(PointerEventData& data, GameObject* hit) {
    GameObject* target = hit ? ExecuteEvents::GetEventHandler<IPointerEnterHandler>(hit) : nullptr;
    // The comparison is between handlers, not hit objects: moving between two children of one
    // enter handler sends nothing. A destroyed handler reads as null and gets no exit.
    if (target == data.pointerEnter) return;
    if (data.pointerEnter) ExecuteEvents::Execute<IPointerExitHandler>(data.pointerEnter, data, &IPointerExitHandler::OnPointerExit);
    data.pointerEnter = target;
    if (target) ExecuteEvents::Execute<IPointerEnterHandler>(target, data, &IPointerEnterHandler::OnPointerEnter);
}

void StandaloneInputModule::ProcessPress(PointerEventData& data) {
    GameObject* hit = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.pressEventCamera = data.pointerCurrentRaycast.canvas ? data.pointerCurrentRaycast.canvas->eventCamera() : nullptr;
    // The press goes to the nearest down handler, or else to the click handler. The click target
    // is kept separately because the two can differ, such as a down handler on a child of a
    // clickable object.
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, data, &IPointerDownHandler::OnPointerDown);
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    data.pointerPress = press;
    data.rawPointerPress = hit;
    data.pointerClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    data.clickTime = qb::Clock().unscaledTime();
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (data.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(data.pointerDrag, data,
                                                               &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    if (!data.pointerDrag) return;
    EventSystem* es = EventSystem::current();
    float threshold = es ? float(es->pixelDragThreshold()) : 10.f;
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) gives 36 + 64
    // = 100 and begins the drag; (6, 7) gives 85 and does not.
    if (!data.dragging && (!data.useDragThreshold || (data.position - data.pressPosition).sqrMagnitude() >= threshold * threshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag, data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (data.dragging) {
        // A drag takes the pointer from what it pressed: no click will follow.
        if (data.pointerPress && data.pointerPress != data.pointerDrag) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress, data, &IPointerUpHandler::OnPointerUp);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag, data, &IDragHandler::OnDrag);
    }
}

void StandaloneInputModule::ProcessRelease(PointerEventData& data) {
    if (data.pointerPress) ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress, data, &IPointerUpHandler::OnPointerUp);
    GameObject* hit = data.pointerCurrentRaycast.gameObject;
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the same click handler under the press and the release. Pressing one child of
    // a button and releasing over another still clicks the button.
    if (data.pointerClick && data.pointerClick.get() == clickHandler && data.eligibleForClick) {
        ++data.clickCount;
        ExecuteEvents::Execute<IPointerClickHandler>(data.pointerClick, data, &IPointerClickHandler::OnPointerClick);
    }
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag, data, &IEndDragHandler::OnEndDrag);
    // Cleared only after the up, click and end-drag calls, so those handlers can still read the
    // state of the press.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
}

void StandaloneInputModule::Process() {
    EventSystem* es = EventSystem::current();
    if (!es) return;
    Input& input = Input::Current();
    std::vector<RaycastResult> results;
    std::vector<int> seen;
    for (const Touch& touch : input.touches()) {
        PointerEventData* data = nullptr;
        GetPointerData(touch.fingerId, data, true);
        seen.push_back(touch.fingerId);
        // Must come before the position is overwritten, as it needs the previous one.
        data->delta = touch.position - data->position;
        data->position = touch.position;
        data->button = PointerEventData::InputButton::Left;
        es->RaycastAll(*data, results);
        data->pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
        es->RememberHover(touch.fingerId, data->pointerCurrentRaycast.gameObject);
        GameObject* hit = data->pointerCurrentRaycast.gameObject;
        switch (touch.phase) {
            case TouchPhase::Began:
                // The stored position is from an earlier gesture or still zero, so the difference
                // is not a movement.
                data->delta = {};
                UpdateEnter(*data, hit);
                ProcessPress(*data);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                UpdateEnter(*data, hit);
                ProcessMove(*data);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // Applies the last position first, so a drag can begin and end within this frame
                // and cancel the click where it should.
                ProcessMove(*data);
                // Clearing eligibility suppresses the click while pointer up and end drag are
                // still sent.
                if (touch.phase == TouchPhase::Canceled) data->eligibleForClick = false;
                ProcessRelease(*data);
                UpdateEnter(*data, nullptr);
                es->RememberHover(touch.fingerId, nullptr);
                break;
        }
    }
    // The hovering mouse (no button held): enter and exit, and the wheel.
    if (std::find(seen.begin(), seen.end(), 0) == seen.end()) {
        PointerEventData* data = nullptr;
        GetPointerData(0, data, true);
        data->delta = input.mousePosition() - data->position;
        data->position = input.mousePosition();
        es->RaycastAll(*data, results);
        data->pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
        es->RememberHover(0, data->pointerCurrentRaycast.gameObject);
        UpdateEnter(*data, data->pointerCurrentRaycast.gameObject);
    }
    Vector2 scroll = input.mouseScrollDelta();
    if (scroll.sqrMagnitude() > 0.f) {
        PointerEventData* data = nullptr;
        GetPointerData(0, data, true);
        data->scrollDelta = scroll;
        // Pointer 0 has a fresh raycast by now, from either the touch loop or the hover step. The
        // delta is zeroed afterwards so later events do not carry an old scroll.
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data->pointerCurrentRaycast.gameObject, *data, &IScrollHandler::OnScroll);
        data->scrollDelta = {};
    }
}

}  // namespace qb::engine
