#pragma once
// Screen properties: the record a window or panel is opened with. It carries the layer options
// (queue priority, popup flag, panel priority), the close action run once after the screen has
// finished hiding, and the data the screen shows. A record passed when opening replaces the one
// the screen was built with, after taking over what that record fixes (WhenOverridenFrom).
//
// Records are shared (std::shared_ptr): a trigger rule keeps one record and reuses it on every
// opening, setting its close action each time.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qb {

/// Queue priority of a window. Stored as numbers in the UI settings.
enum class WindowPriority { ForceForeground = 0, Enqueue = 1 };

/// Sub-layer of a panel. Stored as numbers in the UI settings.
enum class PanelPriority { Low = -1, None = 0, Prioritary = 1, Tutorial = 2, Blocker = 3 };

const char* ToString(WindowPriority value);
const char* ToString(PanelPriority value);
/// "Enqueue", "ForceForeground" or the stored number; false for anything else.
bool ParseWindowPriority(const std::string& text, WindowPriority& out);
/// "Low", "None", "Prioritary", "Tutorial", "Blocker" or the stored number.
bool ParsePanelPriority(const std::string& text, PanelPriority& out);

class IScreenProperties {
public:
    virtual ~IScreenProperties() = default;
    /// Takes over from `old` (the record the screen held until now) what that record fixes.
    virtual void WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) = 0;
    /// The action run once after the screen has closed (then cleared); empty for none.
    virtual const std::function<void()>& OnClose() const = 0;
    virtual void OnClose(std::function<void()> value) = 0;
};

class IWindowProperties : public virtual IScreenProperties {
public:
    virtual WindowPriority WindowQueuePriority() const = 0;
    virtual void WindowQueuePriority(WindowPriority value) = 0;
    virtual bool HideOnForegroundLost() const = 0;
    virtual void HideOnForegroundLost(bool value) = 0;
    virtual bool IsPopup() const = 0;
    virtual void IsPopup(bool value) = 0;
    virtual bool SuppressPrefabProperties() const = 0;
    virtual void SuppressPrefabProperties(bool value) = 0;
    /// True once what this opening was made for has gone (a level's windows after its scene has
    /// ended): a queued opening is then dropped unshown.
    virtual bool OwnerGone() const { return false; }
};

class IPanelProperties : public virtual IScreenProperties {
public:
    virtual PanelPriority Priority() const = 0;
    virtual void Priority(PanelPriority value) = 0;
};

/// Input locks and analytics naming, read by the UI systems and the screen analytics.
class IScreenPropertiesExt {
public:
    virtual ~IScreenPropertiesExt() = default;
    virtual bool LockCameraInput() const = 0;
    virtual bool LockUiControls() const = 0;
    virtual bool TrackInAnalytics() const = 0;
    /// Empty optional: no name of its own.
    virtual const std::optional<std::string>& NameInAnalytics() const = 0;
};

class IPanelPropertiesExt {
public:
    virtual ~IPanelPropertiesExt() = default;
    /// Camera and UI input are locked while the panel's transitions run.
    virtual bool LockWhileTransition() const = 0;
};

class WindowProperties : public virtual IWindowProperties {
public:
    /// hideOnForegroundLost true, ForceForeground, not a popup, prefab properties taken over.
    WindowProperties() = default;
    /// hideOnForegroundLost false, ForceForeground, not a popup.
    explicit WindowProperties(bool suppressPrefabProperties);
    WindowProperties(WindowPriority priority, bool hideOnForegroundLost, bool suppressPrefabProperties);

    /// Copies the three layer flags from an old `WindowProperties` unless this record suppresses
    /// prefab properties.
    void WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) override;
    const std::function<void()>& OnClose() const override { return onClose; }
    void OnClose(std::function<void()> value) override { onClose = std::move(value); }
    WindowPriority WindowQueuePriority() const override { return windowQueuePriority; }
    void WindowQueuePriority(WindowPriority value) override { windowQueuePriority = value; }
    bool HideOnForegroundLost() const override { return hideOnForegroundLost; }
    void HideOnForegroundLost(bool value) override { hideOnForegroundLost = value; }
    bool IsPopup() const override { return isPopup; }
    void IsPopup(bool value) override { isPopup = value; }
    bool SuppressPrefabProperties() const override { return suppressPrefabProperties; }
    void SuppressPrefabProperties(bool value) override { suppressPrefabProperties = value; }
    bool OwnerGone() const override { return hasOwner && owner.expired(); }
    /// Ties this opening to `value`: once it has gone, the opening leaves the window queue.
    void Owner(std::weak_ptr<const void> value) {
        owner = std::move(value);
        hasOwner = true;
    }

    bool hideOnForegroundLost = true;
    WindowPriority windowQueuePriority = WindowPriority::ForceForeground;
    bool isPopup = false;
    std::function<void()> onClose;
    bool suppressPrefabProperties = false;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
};

class PanelProperties : public virtual IPanelProperties {
public:
    PanelProperties() = default;
    explicit PanelProperties(PanelPriority p) : priority(p) {}
    /// Nothing is taken over: the caller's priority stays.
    void WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) override;
    const std::function<void()>& OnClose() const override { return onClose; }
    void OnClose(std::function<void()> value) override { onClose = std::move(value); }
    PanelPriority Priority() const override { return priority; }
    void Priority(PanelPriority value) override { priority = value; }

    PanelPriority priority = PanelPriority::None;
    std::function<void()> onClose;
};

/// Base of every game window's properties.
class WindowPropertiesExt : public WindowProperties, public IScreenPropertiesExt {
public:
    using WindowProperties::WindowProperties;
    /// The window step, then the locks and analytics fields of an old `WindowPropertiesExt`
    /// (whatever SuppressPrefabProperties says).
    void WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) override;
    bool LockCameraInput() const override { return _lockCameraInput; }
    bool LockUiControls() const override { return _lockUIControls; }
    bool TrackInAnalytics() const override { return _trackInAnalytics; }
    const std::optional<std::string>& NameInAnalytics() const override { return _nameInAnalytics; }

    bool _lockCameraInput = true;
    bool _lockUIControls = false;
    bool _trackInAnalytics = true;
    std::optional<std::string> _nameInAnalytics;
};

/// Base of the game's panels that lock input or are tracked.
class PanelPropertiesExt : public PanelProperties, public IPanelPropertiesExt, public IScreenPropertiesExt {
public:
    using PanelProperties::PanelProperties;
    /// The locks and analytics fields of an old `PanelPropertiesExt`; never the priority.
    void WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) override;
    bool LockCameraInput() const override { return _lockCameraInput; }
    bool LockUiControls() const override { return _lockUIControls; }
    bool LockWhileTransition() const override { return _lockWhileTransition; }
    bool TrackInAnalytics() const override { return _trackInAnalytics; }
    const std::optional<std::string>& NameInAnalytics() const override { return _nameInAnalytics; }

    bool _lockCameraInput = false;
    bool _lockUIControls = false;
    bool _lockWhileTransition = false;
    bool _trackInAnalytics = false;
    std::optional<std::string> _nameInAnalytics;
};

}  // namespace qb
