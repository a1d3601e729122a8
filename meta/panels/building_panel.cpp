/*
 * Gives buildings that come into view a small price button and decides on every update which of
 * these buttons are drawn. BuildingSight's callbacks add and drop widgets through the live panel,
 * and Update then polls the functions each building brought along for its price, play state and
 * flag. Focus events fill a list that hides all widgets while it holds anything. The panel becomes
 * the live one in Update and not in Create, so Live() is null until an update has run.
 */
#include "meta/panels/building_panel.h"

#include <algorithm>
#include <cmath>

#include "app/language/language.h"
#include "core/base/log.h"
#include "core/values/vm_extensions.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/game/GameMatcher.h"
#include "model/input/InputContext.h"
#include "model/input/InputEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {
namespace {

using namespace qb::engine;

// One slot for the whole program, handed out by reference so that Update can fill it and OnDestroy
// can empty it.
BuildingPanel*& LivePanel() {
    static BuildingPanel* panel = nullptr;
    return panel;
}

}  // namespace

BuildingPanel* BuildingPanel::Create(Transform* canvas) {
    GameObject* go = GameObject::Create("BuildingPanel", canvas);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin({0.f, 0.f});
    rt->anchorMax({1.f, 1.f});
    rt->sizeDelta({0.f, 0.f});
    auto* panel = go->AddComponent<BuildingPanel>();
    // Listening starts here and not at the first Update, so a focus told in between is already
    // counted.
    panel->ListenForFocus();
    return panel;
}

BuildingPanel* BuildingPanel::Live() { return LivePanel(); }

void BuildingPanel::OnDestroy() {
    // Another panel may have taken the slot in its own Update by now; that one must stay live.
    if (LivePanel() == this) LivePanel() = nullptr;
    _widgets.clear();
    GameContext& game = Contexts::sharedInstance().game();
    // The context is asked about the pointer before the entity is read, since the entity may
    // already have gone with the context's contents.
    if (_listener && game.HasEntity(_listener) && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

// Runs at creation and again on every Update, so it must change nothing when both listeners are in
// place. A new entity means the old one was lost; the focus list is emptied with it, because its
// pointers belong to the same context.
void BuildingPanel::ListenForFocus() {
    GameContext& game = Contexts::sharedInstance().game();
    if (!_listener || !game.HasEntity(_listener) || !_listener->isEnabled()) {
        _listener = game.CreateEntity();
        _focused.clear();
    }
    // Compares bare addresses. The callers cast to the listener interface first because, with
    // several bases, that part of the object can lie at another address than the panel itself;
    // without the cast the search would miss and add the listener again on each update.
    auto lacks = [](const auto& list, const void* me) {
        return std::find(list.begin(), list.end(), me) == list.end();
    };
    if (!_listener->hasAnyFocusListener() || lacks(_listener->anyFocusListener().value, static_cast<IAnyFocusListener*>(this)))
        _listener->AddAnyFocusListener(static_cast<IAnyFocusListener*>(this));
    if (!_listener->hasAnyFocusRemovedListener() ||
        lacks(_listener->anyFocusRemovedListener().value, static_cast<IAnyFocusRemovedListener*>(this)))
        _listener->AddAnyFocusRemovedListener(static_cast<IAnyFocusRemovedListener*>(this));
}

// A replaced focus is told again: each building counts once.
void BuildingPanel::OnAnyFocus(GameEntity* entity, bool) {
    // Only entities with a builder object count, so a focus on anything else leaves the widgets
    // up.
    if (!entity || !entity->hasBuilderObject()) return;
    if (std::find(_focused.begin(), _focused.end(), entity) == _focused.end()) _focused.push_back(entity);
}

void BuildingPanel::OnAnyFocusRemoved(GameEntity* entity) {
    // Compares pointers without reading the entity, and does nothing for one that was never
    // listed.
    _focused.erase(std::remove(_focused.begin(), _focused.end(), entity), _focused.end());
}

// Reads the state the last Update left, so a focus told since then does not show here yet.
bool BuildingPanel::shown() const {
    return std::any_of(_widgets.begin(), _widgets.end(), [](const Widget& w) { return w.root->gameObject()->activeSelf(); });
}

RectTransform* BuildingPanel::WidgetOf(const RectTransform* body) const {
    for (const Widget& w : _widgets)
        if (w.building.body == body) return w.root;
    return nullptr;
}

void BuildingPanel::BecameVisible(const Building& building) {
    // The body is the widget's key: a second call for the same body makes nothing, which keeps one
    // widget per body.
    if (!building.body || !building.entity || WidgetOf(building.body)) return;
    Widget w;
    w.building = building;
    GameObject* go = GameObject::Create(building.body->gameObject()->name() + "Widget", transform());
    w.root = go->AddComponent<RectTransform>();
    w.root->sizeDelta({150.f, 58.f});
    w.group = go->AddComponent<CanvasGroup>();
    auto* back = go->AddComponent<Image>();
    back->sprite(ArtKit::RoundedPanel(26, Color::FromHex(0xFFF6E0), Color::FromHex(0x8A5A3B), 3));
    back->type(Image::Type::Sliced);
    w.back = back;
    auto* button = go->AddComponent<Button>();
    GameEntity* entity = building.entity;
    // The click holds a handle to the panel, so a press that arrives after the panel has gone does
    // nothing.
    Handle<BuildingPanel> self(this);
    button->onClick().AddListener([self, entity] {
        if (auto* panel = self.get()) panel->Click(entity);
    });
    GameObject* icon = GameObject::Create("Price", w.root);
    w.priceIcon = icon->AddComponent<RectTransform>();
    w.priceIcon->sizeDelta({150.f, 58.f});
    w.text = icon->AddComponent<engine::Text>();
    w.text->fontSize(28.f);
    w.text->alignment(TextAnchor::MiddleCenter);
    w.text->color(Color::FromHex(0x4A2E1C));
    // The text takes no pointer hits; the button's own picture behind it does.
    w.text->raycastTarget(false);
    // Made hidden, without text or place. The Update below decides at once whether it shows and
    // fills it in, so it never appears empty.
    go->SetActive(false);
    _widgets.push_back(w);
    Update();
}

void BuildingPanel::BecameInvisible(const RectTransform* body) {
    for (std::size_t i = 0; i < _widgets.size(); ++i)
        if (_widgets[i].building.body == body) {
            Remove(i);
            // Leaving at once is right because a body has one widget, and the erase has just
            // shifted the indexes.
            return;
        }
}

// The flag is told first, while the widget that holds its callback still exists. Erasing moves
// later widgets down by one, so references and higher indexes are stale afterwards.
void BuildingPanel::Remove(std::size_t index) {
    // Out of sight nothing covers the flag.
    if (_widgets[index].covered && _widgets[index].building.coverFlag) _widgets[index].building.coverFlag(false);
    GameObject::Destroy(_widgets[index].root->gameObject());
    _widgets.erase(_widgets.begin() + static_cast<std::ptrdiff_t>(index));
}

void BuildingPanel::Click(GameEntity* entity) {
    if (!entity || !entity->isEnabled()) return;
    // A building already in focus gets no second click, only a log line.
    if (entity->hasFocus()) {
        Log::Info("Map", "Buy " + (entity->hasBuilderObject() ? entity->builderObject().id.ToString() : std::string()));
        return;
    }
    // The building hears a click as from the map's own input.
    InputEntity* click = Contexts::sharedInstance().input().CreateEntity();
    click->AddTouchType(TypeTouch::Click);
    click->AddTouchEntity(entity);
}

// Both axes run from -1 to 1 and the longer one is stretched by the side ratio, so distance is
// counted in halves of the shorter side. On a 1000 x 2000 screen the middle of the right edge is
// at distance 1, inside the default 1.3 and still whole, while the middle of the top edge is at 2,
// beyond 1.85 and gone.
float BuildingPanel::Visibility(Vector2 viewport, float width, float height, Vector2 fadeout) {
    float dx = 2.f * viewport.x - 1.f, dy = 2.f * viewport.y - 1.f;
    if (width < height) dy *= height / width;
    else dx *= width / height;
    return 1.f - VmExtensions::SmoothStep(std::sqrt(dx * dx + dy * dy), fadeout.x, fadeout.y);
}

// One corner outside is enough for false, so a flag cut by the screen's edge counts as out of view
// and its building's widget may show. Points exactly on the edge are inside.
bool BuildingPanel::InView(const Camera& camera, const Vector3 (&corners)[4]) {
    for (const Vector3& c : corners) {
        const Vector3 vp = camera.WorldToViewportPoint(c);
        if (vp.x < 0.f || vp.x > 1.f || vp.y < 0.f || vp.y > 1.f) return false;
    }
    return true;
}

bool BuildingPanel::Covered(const Camera& camera, const Vector3 (&corners)[4]) const {
    const EventSystem* events = EventSystem::current();
    if (!events) return false;
    // Kept between calls so that the up to five probes of each question reuse one buffer.
    static thread_local std::vector<RaycastResult> hits;
    auto coveredAt = [&](Vector3 world) {
        const Vector3 screen = camera.WorldToScreenPoint(world);
        PointerEventData at;
        at.position = {screen.x, screen.y};
        events->RaycastAll(at, hits);
        for (const RaycastResult& hit : hits) {
            if (!hit.gameObject) continue;
            // The price widgets and the world's own pictures lie under the screen's controls.
            if (hit.gameObject->transform()->IsChildOf(transform())) continue;
            // The first hit that is not one of this panel's own settles the point, and nothing
            // after it is looked at. A world-space canvas means uncovered; any other canvas, or a
            // hit without one, means covered.
            return !(hit.canvas && hit.canvas->renderMode() == RenderMode::WorldSpace);
        }
        return false;
    };
    // The middle and the corners drawn a little inside: a flag half under a button counts.
    const Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    if (coveredAt(middle)) return true;
    // Each probe lies a fifth of the way from its corner to the middle: on a flag from x = 0 to
    // 100 they stand at 10 and 90. The first covered probe ends the search.
    for (const Vector3& c : corners)
        if (coveredAt(c + (middle - c) * 0.2f)) return true;
    return false;
}

// Decides for each widget whether it stays, whether its flag already tells the price, and then its
// text, place and opacity. BecameVisible calls it too, so it can run more than once in a frame.
void BuildingPanel::Update() {
    LivePanel() = this;
    ListenForFocus();
    // A building destroyed in focus takes its focus with it.
    std::erase_if(_focused, [](GameEntity* e) { return !e->isEnabled(); });
    const Camera* camera = Camera::main();
    const bool focus = !_focused.empty();
    auto* panel = static_cast<RectTransform*>(transform());
    const std::uint64_t stamp = FrameChanges::stamp();
    // True when nothing has been counted as changed since the end of the last update.
    const bool settled = stamp == _updatedStamp;
    const void* locale = LocalizationService::Instance().selectedLocale();
    // Walked from the end because Remove erases in place: with three widgets, removing index 1
    // moves the last one into its place, and that one has already been handled.
    for (std::size_t i = _widgets.size(); i-- > 0;) {
        Widget& w = _widgets[i];
        RectTransform* body = w.building.body;
        GameEntity* entity = w.building.entity;
        if (!body || !body->gameObject() || !entity || !entity->isEnabled()) {
            // The reference w is no longer valid after this, so the loop goes straight on.
            Remove(i);
            continue;
        }
        const std::optional<int> price = w.building.price ? w.building.price() : std::nullopt;
        // The flag on screen says the price already.
        const RectTransform* flag = w.building.flag ? w.building.flag() : nullptr;
        bool flagSeen = false;
        if (flag && camera) {
            Vector3 marker[4];
            flag->GetWorldCorners(marker);
            // What lies over the flag is asked again when the flag moved on the screen, or after
            // something else moved (a panel coming or going): once it has settled, and every 30
            // frames while it goes on. A screen where nothing moves asks nothing.
            const Vector3 at = camera->WorldToScreenPoint((marker[0] + marker[2]) * 0.5f);
            // A new widget's remembered place is far off any screen, so its first flag always
            // counts as moved and is asked about at once.
            const bool moved = std::abs(at.x - w.coverAt.x) > 2.f || std::abs(at.y - w.coverAt.y) > 2.f;
            const bool changedSince = stamp != w.coverStamp;
            // The age is raised only when the flag stood still, something changed and the screen
            // has not settled. If every frame brings a change, 29 updates pass without asking and
            // the 30th casts the rays.
            if (moved || (changedSince && (settled || ++w.coverAge >= 30))) {
                w.coverAt = {at.x, at.y};
                w.coverStamp = stamp;
                w.coverAge = 0;
                const bool covered = Covered(*camera, marker);
                // The flag hears only of a change, so the old answer must still be in w.covered
                // here.
                if (covered != w.covered && w.building.coverFlag) w.building.coverFlag(covered);
                w.covered = covered;
            }
            flagSeen = InView(*camera, marker) && !w.covered;
        } else if (w.covered) {
            // A flag that comes up later is not left hidden.
            if (w.building.coverFlag) w.building.coverFlag(false);
            w.covered = false;
            // Forgetting the place makes the next flag count as moved, so its cover is asked at
            // once.
            w.coverAt = {-1e9f, -1e9f};
        }
        // The test is whether there is a price, not its size: a price of 0 still shows.
        const bool show = price && camera && !focus && !flagSeen;
        if (w.root->gameObject()->activeSelf() != show) w.root->gameObject()->SetActive(show);
        // A hidden widget keeps its old text and place; both are brought up to date in the same
        // update that shows it again.
        if (!show) continue;
        const bool play = w.building.play && w.building.play();
        // The text is built again only when price, kind or language differ from what it was made
        // of. The remembered price starts empty, so the first showing always builds it.
        if (price != w.shownPrice || play != w.shownPlay || locale != w.shownLocale) {
            w.text->text(LocalizationService::Instance().Get("map_prices", play ? "flag_play" : "widget_price", {*price}));
            if (w.back) w.back->color(play ? Color::FromHex(0x9BE08F) : Color::white());
            w.shownPrice = price;
            w.shownPlay = play;
            w.shownLocale = locale;
        }
        // It stands under the building, clear of its name.
        Vector3 corners[4];
        body->GetWorldCorners(corners);
        // Corners 0 and 3 are the two ends of the bottom edge, so this is the middle of that edge.
        const Vector3 under((corners[0].x + corners[3].x) * 0.5f, corners[0].y, corners[0].z);
        const Vector3 screen = camera->WorldToScreenPoint(under);
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {screen.x, screen.y}, nullptr, local)) {
            const Rect r = panel->rect();
            const Vector2 pivot = panel->pivot();
            // The local point counts from the panel's pivot, the widget's position from the
            // panel's centre. With pivot x 0 and width 1000, a local x of 300 becomes 300 - 500 =
            // -200; with a centred pivot nothing shifts.
            w.root->anchoredPosition({local.x + r.width * (pivot.x - 0.5f), local.y + r.height * (pivot.y - 0.5f)});
        }
        const Vector3 vp = camera->WorldToViewportPoint(under);
        const float v = Visibility({vp.x, vp.y}, float(camera->pixelWidth()), float(camera->pixelHeight()), fadeout);
        w.group->alpha(v);
        // Scale runs from 0.8 to 1 with the opacity, so 0.5 gives 0.9; values outside 0 to 1 are
        // held to the ends. Only the price text shrinks, the button keeps its size.
        const float k = v < 0.f ? 0.8f : 0.8f + 0.2f * std::min(v, 1.f);
        w.priceIcon->localScale({k, k, 1.f});
    }
    // Read again at the end and not copied from stamp, so that what this update changed itself is
    // not taken for movement by the next one.
    _updatedStamp = FrameChanges::stamp();
}

// Without a live panel the event is dropped. The panel keeps its own copy of the building's data,
// so later changes to this member do not reach an existing widget.
void BuildingSight::OnBecameVisible() {
    if (BuildingPanel* panel = BuildingPanel::Live()) panel->BecameVisible(building);
}

// The body alone is enough, since the panel finds its widgets by it.
void BuildingSight::OnBecameInvisible() {
    if (BuildingPanel* panel = BuildingPanel::Live()) panel->BecameInvisible(building.body);
}

}  // namespace qb
