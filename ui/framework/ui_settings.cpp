/*
 * Reads the UI settings into a list of screen entries and builds the UI root and its screens from
 * them. FromJson makes the named transitions first, because screen entries and composite
 * transitions refer to them by name. CreateUIInstance creates the root, hands its frame a callback
 * that builds a screen by id, and builds the preloaded entries at once. Either way a screen passes
 * through a registry factory, the decorators, registration with the frame and placement among its
 * siblings. The order of the list decides that placement, so reordering entries changes what is
 * drawn over what.
 */
#include "ui/framework/ui_settings.h"

#include "core/base/log.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/game_transitions.h"
#include "ui/framework/transitions_game.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_layers.h"
#include "ui/widgets/layout_widgets.h"

namespace qb {

using namespace qb::engine;

namespace {
constexpr const char* kTag = "UI";

// The id must be the whole name or be followed by a bracket, so that one id may begin another:
// "Shop" matches "Shop" and "Shop(Clone)" but not "ShopOffer(Clone)".
bool ClonedFrom(const std::string& objectName, const std::string& id) {
    if (objectName.compare(0, id.size(), id) != 0) return false;
    return objectName.size() == id.size() || objectName[id.size()] == '(';
}

// A missing key, a null and a j that is not an object give the fallback silently; a value of the
// wrong type gives it with a warning. Numeric types convert into each other without one: 2.7 read
// as int gives 2.
template <class T>
T JsonOr(const nlohmann::json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    try {
        return it->get<T>();
    } catch (const std::exception&) {
        Log::Warning(kTag, std::string("UI settings: bad value of \"") + key + "\"");
        return fallback;
    }
}
}  // namespace

// ---- factories ----

ScreenFactoryRegistry& ScreenFactoryRegistry::Default() {
    // Built on first use and not deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static ScreenFactoryRegistry* registry = [] {
        auto* r = new ScreenFactoryRegistry();
        RegisterFrameworkScreens(*r);
        return r;
    }();
    return *registry;
}

// A second registration under a name replaces the first.
void ScreenFactoryRegistry::Register(const std::string& name, ScreenFactory factory) {
    factories_[name] = std::move(factory);
}

// An empty decorator removes the one stored under the name.
void ScreenFactoryRegistry::Decorate(const std::string& name, ScreenDecorator decorator) {
    if (decorator) decorators_[name] = std::move(decorator);
    else decorators_.erase(name);
}

void ScreenFactoryRegistry::DecorateBuilt(const ScreenSpec& spec, IUIScreenController& screen) const {
    // Each decorator runs on every screen; its name serves only to replace or remove it and to
    // identify it in the log.
    for (const auto& [name, decorator] : decorators_) {
        try {
            decorator(spec, screen);
        } catch (const std::exception& e) {
            // One failing decorator neither stops the others nor discards the screen.
            Log::Error(kTag, "decorator " + name + " failed on " + spec.id + ": " + e.what());
        }
    }
}

// Tries the screen's own id, then the factory the entry names, then a general factory for the
// kind. A factory name that is not registered is not an error here; the search goes on to the
// kind. The pointer leads into the registry, so a later Register under the same name changes what
// it points to.
const ScreenFactory* ScreenFactoryRegistry::Find(const ScreenSpec& spec) const {
    if (auto it = factories_.find(spec.id); it != factories_.end()) return &it->second;
    if (!spec.factory.empty()) {
        if (auto it = factories_.find(spec.factory); it != factories_.end()) return &it->second;
    }
    // Read only after KindOf has answered true; an id it does not know counts as a window.
    ScreenIds::Kind kind;
    std::string byKind = "window";
    if (ScreenIds::KindOf(spec.id, kind) && kind == ScreenIds::Kind::Panel) byKind = "panel";
    // Checked last, so isPopup wins over the kind found from the id.
    if (JsonOr<bool>(spec.properties, "isPopup", false)) byKind = "popup";
    if (auto it = factories_.find(byKind); it != factories_.end()) return &it->second;
    return nullptr;
}

// The casts are independent tests, so a record receives the keys of every listed type it derives
// from. A key that is absent or has a bad value leaves the field as the record had it, which lets
// a factory set its defaults first.
void ApplySerialisedProperties(const nlohmann::json& json, IScreenProperties& props) {
    if (!json.is_object()) return;
    if (auto* w = dynamic_cast<WindowProperties*>(&props)) {
        w->hideOnForegroundLost = JsonOr<bool>(json, "hideOnForegroundLost", w->hideOnForegroundLost);
        w->isPopup = JsonOr<bool>(json, "isPopup", w->isPopup);
        w->suppressPrefabProperties = JsonOr<bool>(json, "suppressPrefabProperties", w->suppressPrefabProperties);
        if (json.contains("windowQueuePriority")) {
            const auto& v = json["windowQueuePriority"];
            // A number and a string both reach the parser as text: 2 becomes "2".
            std::string text = v.is_number() ? std::to_string(v.get<int>()) : v.is_string() ? v.get<std::string>() : "";
            if (!ParseWindowPriority(text, w->windowQueuePriority))
                Log::Warning(kTag, "UI settings: unknown windowQueuePriority " + v.dump());
        }
    }
    if (auto* w = dynamic_cast<WindowPropertiesExt*>(&props)) {
        w->_lockCameraInput = JsonOr<bool>(json, "lockCameraInput", w->_lockCameraInput);
        w->_lockUIControls = JsonOr<bool>(json, "lockUIControls", w->_lockUIControls);
        w->_trackInAnalytics = JsonOr<bool>(json, "trackInAnalytics", w->_trackInAnalytics);
        // The outer test keeps the present name when the key is absent; unlike the fields above, a
        // null here clears it.
        if (json.contains("nameInAnalytics")) w->_nameInAnalytics = JsonOr<std::string>(json, "nameInAnalytics", "");
    }
    if (auto* p = dynamic_cast<PanelProperties*>(&props)) {
        if (json.contains("priority")) {
            const auto& v = json["priority"];
            std::string text = v.is_number() ? std::to_string(v.get<int>()) : v.is_string() ? v.get<std::string>() : "";
            if (!ParsePanelPriority(text, p->priority)) Log::Warning(kTag, "UI settings: unknown priority " + v.dump());
        }
    }
    if (auto* p = dynamic_cast<PanelPropertiesExt*>(&props)) {
        p->_lockCameraInput = JsonOr<bool>(json, "lockCameraInput", p->_lockCameraInput);
        p->_lockUIControls = JsonOr<bool>(json, "lockUIControls", p->_lockUIControls);
        p->_lockWhileTransition = JsonOr<bool>(json, "lockWhileTransition", p->_lockWhileTransition);
        p->_trackInAnalytics = JsonOr<bool>(json, "trackInAnalytics", p->_trackInAnalytics);
        if (json.contains("nameInAnalytics")) p->_nameInAnalytics = JsonOr<std::string>(json, "nameInAnalytics", "");
    }
}

// A string refers to a transition already in named, an object describes a new one, and anything
// else gives null without a warning. Fields an object leaves out mostly keep the defaults of the
// transition's type.
TransitionPtr TransitionFromJson(const nlohmann::json& json, const std::map<std::string, TransitionPtr>& named) {
    if (json.is_string()) {
        auto it = named.find(json.get<std::string>());
        if (it == named.end()) {
            Log::Warning(kTag, "UI settings: unknown transition " + json.dump());
            return nullptr;
        }
        // The object itself is shared, not copied, so changing its fields would affect each screen
        // and composite that names it.
        return it->second;
    }
    if (!json.is_object()) return nullptr;
    const std::string kind = JsonOr<std::string>(json, "kind", "");
    if (kind == "fade") {
        auto t = std::make_shared<SimpleFadeTransitionSO>();
        t->duration = JsonOr<float>(json, "duration", t->duration);
        t->appearPause = JsonOr<float>(json, "appearPause", t->appearPause);
        t->afterAnimPause = JsonOr<float>(json, "afterAnimPause", t->afterAnimPause);
        t->ease = JsonOr<int>(json, "ease", t->ease);
        return t;
    }
    if (kind == "slide") {
        auto t = std::make_shared<SlideScreenTransitionSO>();
        static const std::map<std::string, SlideScreenTransitionSO::Position> origins{
            {"None", SlideScreenTransitionSO::Position::None}, {"Left", SlideScreenTransitionSO::Position::Left},
            {"Right", SlideScreenTransitionSO::Position::Right}, {"Top", SlideScreenTransitionSO::Position::Top},
            {"Bottom", SlideScreenTransitionSO::Position::Bottom}};
        auto o = origins.find(JsonOr<std::string>(json, "origin", "Left"));
        // A missing origin means Left, while an unrecognised one keeps the type's own default.
        if (o != origins.end()) t->origin = o->second;
        t->duration = JsonOr<float>(json, "duration", t->duration);
        t->doFade = JsonOr<bool>(json, "doFade", t->doFade);
        t->fadeDurationPercent = JsonOr<float>(json, "fadeDurationPercent", t->fadeDurationPercent);
        t->ease = JsonOr<int>(json, "ease", t->ease);
        return t;
    }
    if (kind == "music") {
        auto t = std::make_shared<MusicTransitionSO>();
        t->duration = JsonOr<float>(json, "duration", t->duration);
        return t;
    }
    if (kind == "scale") {
        auto t = std::make_shared<ScaleScreenTransitionSO>();
        t->duration = JsonOr<float>(json, "duration", t->duration);
        t->from = JsonOr<float>(json, "from", t->from);
        t->to = JsonOr<float>(json, "to", t->to);
        t->ease = JsonOr<int>(json, "ease", t->ease);
        return t;
    }
    if (kind == "blur") {
        auto t = std::make_shared<BlurWidgetTransitionSO>();
        t->duration = JsonOr<float>(json, "duration", t->duration);
        t->size = JsonOr<float>(json, "size", t->size);
        t->opacity = JsonOr<float>(json, "opacity", t->opacity);
        t->ease = JsonOr<int>(json, "ease", t->ease);
        return t;
    }
    if (kind == "blurPanel") return std::make_shared<BlurActivatorTransitionSO>();
    if (kind == "parallel" || kind == "sequence") {
        std::vector<TransitionPtr> members;
        // Members may be names or nested objects. Those that give null are left out, so a
        // composite can end up shorter than its list, or empty.
        if (json.contains("members") && json["members"].is_array())
            for (const auto& m : json["members"])
                if (auto t = TransitionFromJson(m, named)) members.push_back(t);
        if (kind == "parallel") return std::make_shared<ParallelTransitionSO>(std::move(members));
        return std::make_shared<SequentialTransitionSO>(std::move(members));
    }
    // Asked after the kinds above, so a game transition cannot replace one of them by using its
    // name.
    if (auto t = GameTransitionFromJson(kind, json)) return t;
    Log::Warning(kTag, "UI settings: unknown transition kind \"" + kind + "\"");
    return nullptr;
}

// ---- the root ----

GameObject* BuildDefaultUIRoot() {
    GameObject* root = GameObject::Create("UIRoot");
    auto* rootRect = root->AddComponent<RectTransform>();
    (void)rootRect;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode(RenderMode::ScreenSpaceOverlay);
    canvas->sortingOrder(100);
    // The portrait layout is scaled to fit whole: by the width on tall screens, by the height on
    // screens wider than it (landscape, tablets), where matching the width cut popups off.
    root->AddComponent<CanvasScaler>()->screenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    root->AddComponent<GraphicRaycaster>();

    // Bottom to top, one rule: the hot bar and the counters (the Low panels); the windows; the
    // popups (their para-layer); the screens shown as panels (the wheel, the celebration, the
    // goods got), the panels that stay over them (effects, tutorial, blockers); and last the
    // sheets drawn over everything (the full-screen ad, the store's question). The panel
    // sub-layers are the root's children, so they can sit between the window layers.
    RectTransform* panels = ui::StretchRect("PanelLayer", root->transform());
    auto* panelLayer = panels->gameObject()->AddComponent<PanelUILayer>();
    // Each call adds one more child to the root, so the order of the calls is the stacking order.
    // The list entry is what the panel layer later uses to find the parent for a priority.
    auto panelSubLayer = [&](PanelPriority p) {
        RectTransform* sub = ui::StretchRect(std::string("Panels") + ToString(p), root->transform());
        panelLayer->priorityLayers.paraLayers.emplace_back(p, sub);
    };
    // Has to run before the window layer is created, to lie under it; the line that adds the safe
    // area relies on this entry being the last in the list.
    panelSubLayer(PanelPriority::Low);
    // The hot bar and the counters keep clear of a notch or a rounded corner.
    panelLayer->priorityLayers.paraLayers.back().TargetParent()->gameObject()->AddComponent<SafeArea>();
    RectTransform* windows = ui::StretchRect("WindowLayer", root->transform());
    auto* windowLayer = windows->gameObject()->AddComponent<WindowUILayer>();
    RectTransform* popups = ui::StretchRect("PriorityParaLayer", root->transform());
    auto* para = popups->gameObject()->AddComponent<WindowParaLayer>();
    RectTransform* darken = ui::StretchRect("DarkenBG", popups);
    ui::AddImage(darken, Color(0.f, 0.f, 0.f, 0.6f), true);
    // Starts hidden; the para-layer activates it when a popup needs it.
    darken->gameObject()->SetActive(false);
    para->darkenBgObject = darken->gameObject();
    windowLayer->priorityParaLayer = para;
    // The order of this list matters: Blocker panels come last and so cover the other three.
    for (PanelPriority p : {PanelPriority::None, PanelPriority::Prioritary, PanelPriority::Tutorial, PanelPriority::Blocker})
        panelSubLayer(p);
    windowLayer->overEverythingLayer = ui::StretchRect("OverEverythingLayer", root->transform())->gameObject();

    // Last: the frame finds both layers when it wakes.
    root->AddComponent<UIFrame>();
    return root;
}

// ---- settings ----

UISettings UISettings::FromJson(const nlohmann::json& json) {
    UISettings s;
    if (!json.is_object()) {
        Log::Error(kTag, "UI settings: the asset is not an object");
        return s;
    }
    s.deactivateScreenGOs = JsonOr<bool>(json, "deactivateScreenGOs", true);
    s.applicationId = JsonOr<std::string>(json, "applicationId", "");
    std::map<std::string, TransitionPtr> named;
    if (json.contains("transitions") && json["transitions"].is_object()) {
        // Composites name other transitions: make what can be made until nothing changes.
        const auto& all = json["transitions"];
        // A composite waits until each member given by name is in named; a definition without a
        // members array waits for nothing.
        auto ready = [&](const nlohmann::json& t) {
            if (!t.is_object() || !t.contains("members") || !t["members"].is_array()) return true;
            for (const auto& m : t["members"])
                if (m.is_string() && named.count(m.get<std::string>()) == 0) return false;
            return true;
        };
        // Every pass but the last adds at least one name, so the loop ends even when composites
        // name each other in a circle. With a = sequence of b, b = parallel of c and c = fade, the
        // first pass makes c, the second b, the third a, and the fourth changes nothing.
        for (bool progress = true; progress;) {
            progress = false;
            for (const auto& [name, t] : all.items()) {
                if (named.count(name) != 0 || !ready(t)) continue;
                // Stored even when null, so a bad definition counts as done and is not tried
                // again; composites that name it leave that member out.
                named[name] = TransitionFromJson(t, named);
                progress = true;
            }
        }
        // What remains names a missing member or is part of a circle. It is not in named, so a
        // screen that refers to it gets no transition and a warning.
        for (const auto& [name, t] : all.items())
            if (named.count(name) == 0) Log::Warning(kTag, "UI settings: transition " + name + " names an unknown member");
    }
    // A missing list is not logged; the settings then hold no screens.
    if (!json.contains("screens") || !json["screens"].is_array()) return s;
    for (const auto& e : json["screens"]) {
        ScreenSpec spec;
        spec.id = JsonOr<std::string>(e, "id", "");
        // Entries that are not objects end here too, because JsonOr gives them the empty fallback.
        if (spec.id.empty()) {
            Log::Error(kTag, "UI settings: a screen entry without an id is left out: " + e.dump());
            continue;
        }
        spec.factory = JsonOr<std::string>(e, "factory", "");
        spec.preload = JsonOr<bool>(e, "preload", false);
        if (e.contains("properties")) spec.properties = e["properties"];
        if (e.contains("data")) spec.data = e["data"];
        if (e.contains("in")) spec.in = TransitionFromJson(e["in"], named);
        if (e.contains("out")) spec.out = TransitionFromJson(e["out"], named);
        // The position in this list later decides the place among siblings, and of two entries
        // with the same id the lookup by id takes the first.
        s.screensToRegister.push_back(std::move(spec));
    }
    return s;
}

UISettings UISettings::Load(const std::string& assetName) {
    auto json = AssetStore::Current().LoadJson(assetName);
    if (!json) {
        Log::Error(kTag, "UI settings: cannot read " + assetName);
        return UISettings{};
    }
    return FromJson(*json);
}

// The callback captures this: the settings must neither move nor be destroyed while the frame may
// still call it.
UIFrame* UISettings::CreateUIInstance() {
    GameObject* rootObject = templateUIPrefab ? templateUIPrefab() : nullptr;
    UIFrame* root = rootObject != nullptr ? rootObject->GetComponent<UIFrame>() : nullptr;
    if (root == nullptr) {
        Log::Error(kTag, "UI settings: the root template has no UIFrame");
        return nullptr;
    }
    root->InstantiateAndRegisterScreen = [this](UIFrame& frame, const std::string& id) {
        InstantiateAndRegisterScreen(frame, id);
    };
    for (const ScreenSpec& spec : screensToRegister)
        if (spec.preload) InstantiateAndRegisterScreen(*root, spec);
    return root;
}

// An id that is not in the list is ignored without a log line.
void UISettings::InstantiateAndRegisterScreen(UIFrame& root, const std::string& id) {
    for (const ScreenSpec& spec : screensToRegister) {
        if (spec.id == id) {
            InstantiateAndRegisterScreen(root, spec);
            return;
        }
    }
}

void UISettings::InstantiateAndRegisterScreen(UIFrame& root, const ScreenSpec& spec) {
    const ScreenFactoryRegistry& registry = factories != nullptr ? *factories : ScreenFactoryRegistry::Default();
    const ScreenFactory* factory = registry.Find(spec);
    // The frame's own transform is only the first parent; registration is given the screen's
    // transform to place it.
    IUIScreenController* controller = factory != nullptr ? (*factory)(spec, root.transform()) : nullptr;
    if (controller == nullptr) {
        Log::Error(kTag, "Screen doesn't contain a ScreenController! Skipping " + spec.id);
        return;
    }
    registry.DecorateBuilt(spec, *controller);
    GameObject* screen = controller->screenObject();
    root.RegisterScreen(spec.id, controller, screen->transform());
    // Comes after registration, because the index is counted among the children of the parent the
    // screen has by then.
    SetParentWithProperIndex(screen->transform());
    if (deactivateScreenGOs && screen->activeSelf()) screen->SetActive(false);
}

// Places the screen among its siblings in the order of the settings list. It walks the children
// from last to first and stops at the first whose entry comes before the screen's own; the screen
// goes right after that child. When no child qualifies, or the screen matches no entry and own
// stays -1, it goes to index 0.
void UISettings::SetParentWithProperIndex(Transform* screen) {
    Transform* parent = screen != nullptr ? screen->parent() : nullptr;
    if (parent == nullptr) return;
    const int entries = static_cast<int>(screensToRegister.size());
    int own = -1;
    for (int i = 0; i < entries; ++i) {
        if (ClonedFrom(screen->gameObject()->name(), screensToRegister[static_cast<std::size_t>(i)].id)) {
            own = i;
            break;
        }
    }
    int j = entries - 1;
    int result = 0;
    for (int c = parent->childCount() - 1; c >= 0; --c) {
        Transform* child = parent->GetChild(c);
        if (child == screen) continue;
        // The search starts at the entry of the sibling above, as the children are expected to be
        // in list order already. A child that matches no entry from there down keeps that
        // sibling's number.
        for (int k = j; k >= 0; --k) {
            if (ClonedFrom(child->gameObject()->name(), screensToRegister[static_cast<std::size_t>(k)].id)) {
                j = k;
                break;
            }
        }
        if (j < own) {
            result = c + 1;
            break;
        }
    }
    // The index counts the screen itself among the children when it stands before the place.
    if (screen->GetSiblingIndex() < result) --result;
    // With entries A, B, C, D and children A, D, B, placing B finds D (3), then A (0, less than
    // 1), and gives index 1: A, B, D. From B, A, D the walk gives 2, lowered to 1 because B itself
    // stood before that place, with the same final order.
    screen->SetSiblingIndex(result);
}

}  // namespace qb
