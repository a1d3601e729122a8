#pragma once
// The UI settings: the root's template and the list of screens that may be registered, read from
// the JSON asset "ui/ui_settings.json". Each screen is built by a C++ factory found by its id,
// else by the entry's "factory" name, else by its kind ("window", "popup", "panel").
//
//   {"applicationId": "...", "deactivateScreenGOs": true,
//    "transitions": {"PopupIn": {"kind": "fade", "duration": 0.25}, ...},
//    "screens": [{"id": "MessageBox", "factory": "MessageBox", "preload": false,
//                 "properties": {"isPopup": true, "windowQueuePriority": "Enqueue"},
//                 "in": "PopupIn", "out": "PopupOut", "data": {...}}, ...]}
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/framework/screen_controller.h"
#include "ui/framework/transitions.h"

namespace qb::engine {
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

class IUIFrame;
class UIFrame;

/// One screen entry of the settings.
struct ScreenSpec {
    std::string id;
    std::string factory;     ///< factory name; empty: by id, then by kind
    bool preload = false;
    nlohmann::json properties = nlohmann::json::object();  ///< the screen's serialised record
    nlohmann::json data = nlohmann::json::object();        ///< anything else its factory reads
    TransitionPtr in, out;
};

/// Builds the engine objects of one screen under `parent` and returns its controller (null when
/// the factory made no controller).
using ScreenFactory = std::function<IUIScreenController*(const ScreenSpec& spec, engine::Transform* parent)>;
/// Adds behaviours to a screen its factory has just built (an opener the screen's own library
/// does not know, say); it looks at the screen's `ScreenSpec` id and leaves other screens alone.
using ScreenDecorator = std::function<void(const ScreenSpec& spec, IUIScreenController& screen)>;

class ScreenFactoryRegistry {
public:
    /// The game's registry, holding the framework's factories ("window", "popup", "panel",
    /// "MessageBox", "RateAppPopup", "ExitPopup", "EffectsPanel", "BlurPanel").
    static ScreenFactoryRegistry& Default();
    /// Later registrations of a name replace earlier ones.
    void Register(const std::string& name, ScreenFactory factory);
    /// By id, then by the screen entry's factory name, then by the id's kind; null when none fits.
    const ScreenFactory* Find(const ScreenSpec& spec) const;
    bool Has(const std::string& name) const { return factories_.count(name) != 0; }
    /// A decorator under `name` runs on every screen built from now on; a later one of the same
    /// name replaces it, and none removes it.
    void Decorate(const std::string& name, ScreenDecorator decorator);
    /// Runs the decorators, in the order of their names, on a screen just built.
    void DecorateBuilt(const ScreenSpec& spec, IUIScreenController& screen) const;

private:
    std::map<std::string, ScreenFactory> factories_;
    std::map<std::string, ScreenDecorator> decorators_;
};

/// Applies the "properties" of a spec to the record of a window or panel controller: window keys
/// "hideOnForegroundLost", "windowQueuePriority", "isPopup", "suppressPrefabProperties"; lock and
/// analytics keys "lockCameraInput", "lockUIControls", "trackInAnalytics", "nameInAnalytics"
/// (ext records only); panels "priority", "lockWhileTransition".
void ApplySerialisedProperties(const nlohmann::json& json, IScreenProperties& props);

/// A transition asset from its JSON form ("fade", "slide", "parallel", "sequence", "music", "scale",
/// "blur", "blurPanel", "curtain", "sound", "panelsOrder", "topPanelGoods"); `named`
/// resolves member names.
TransitionPtr TransitionFromJson(const nlohmann::json& json, const std::map<std::string, TransitionPtr>& named);

/// The framework's own screens: the generic window, popup and panel and the small screens.
void RegisterFrameworkScreens(ScreenFactoryRegistry& registry);

/// Builds the UI root: canvas, scaler, raycaster, the window layer, the popup para-layer with its
/// darkening above it, and the panel layer with one sub-layer per priority (Low drawn first).
engine::GameObject* BuildDefaultUIRoot();

class UISettings {
public:
    /// Builds the root object (carrying UIFrame, its canvas and both layers).
    std::function<engine::GameObject*()> templateUIPrefab = &BuildDefaultUIRoot;
    std::vector<ScreenSpec> screensToRegister;
    bool deactivateScreenGOs = true;
    std::string applicationId;
    ScreenFactoryRegistry* factories = nullptr;  ///< null: the default registry

    /// Reads the settings JSON; bad entries are logged and left out.
    static UISettings FromJson(const nlohmann::json& json);
    /// Reads "ui/ui_settings.json" through the engine's asset store; empty settings (logged)
    /// when it cannot be read.
    static UISettings Load(const std::string& assetName = "ui/ui_settings.json");

    /// Builds the root, sets its registration callback and registers the preloaded screens in
    /// list order. Null when the template made no UIFrame.
    UIFrame* CreateUIInstance();
    /// Builds and registers the screen of the first entry with that id; nothing for an unknown id.
    void InstantiateAndRegisterScreen(UIFrame& root, const std::string& id);
    void InstantiateAndRegisterScreen(UIFrame& root, const ScreenSpec& spec);
    /// Places a registered screen among its siblings so that drawing follows the list order.
    void SetParentWithProperIndex(engine::Transform* screen);
};

}  // namespace qb
