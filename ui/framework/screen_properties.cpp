/*
 * Turns the priority enums into text and back, and carries settings over from the record a screen
 * already holds to the one it is opened with. The handover runs on the new record with the old one
 * as its argument, and a dynamic_cast decides how much can be copied, so a null or unrelated old
 * record changes nothing. Close actions and owners take no part and stay as the caller set them.
 */
#include "ui/framework/screen_properties.h"

#include <cstdlib>

namespace qb {

const char* ToString(WindowPriority value) {
    switch (value) {
        case WindowPriority::ForceForeground: return "ForceForeground";
        case WindowPriority::Enqueue: return "Enqueue";
    }
    return "?";
}

const char* ToString(PanelPriority value) {
    switch (value) {
        case PanelPriority::Low: return "Low";
        case PanelPriority::None: return "None";
        case PanelPriority::Prioritary: return "Prioritary";
        case PanelPriority::Tutorial: return "Tutorial";
        case PanelPriority::Blocker: return "Blocker";
    }
    return "?";
}

namespace {
// The whole text has to be a decimal number: "-1" gives -1, while "1x" and "" fail and leave out
// untouched.
bool ParseNumber(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

bool ParseWindowPriority(const std::string& text, WindowPriority& out) {
    int n = 0;
    // n starts at 0, so the result of the parse has to be tested before n; otherwise a word such
    // as "abc" would pass for ForceForeground.
    if (text == "ForceForeground" || (ParseNumber(text, n) && n == 0)) {
        out = WindowPriority::ForceForeground;
        return true;
    }
    if (text == "Enqueue" || (ParseNumber(text, n) && n == 1)) {
        out = WindowPriority::Enqueue;
        return true;
    }
    return false;
}

bool ParsePanelPriority(const std::string& text, PanelPriority& out) {
    static const PanelPriority all[] = {PanelPriority::Low, PanelPriority::None, PanelPriority::Prioritary,
                                        PanelPriority::Tutorial, PanelPriority::Blocker};
    int n = 0;
    bool numeric = ParseNumber(text, n);
    for (PanelPriority p : all) {
        // Names are compared through ToString, so a spelling changed there also changes what is
        // accepted here.
        if (text == ToString(p) || (numeric && n == static_cast<int>(p))) {
            out = p;
            return true;
        }
    }
    return false;
}

WindowProperties::WindowProperties(bool suppress)
    : hideOnForegroundLost(false), suppressPrefabProperties(suppress) {}

WindowProperties::WindowProperties(WindowPriority priority, bool hide, bool suppress)
    : hideOnForegroundLost(hide), windowQueuePriority(priority), suppressPrefabProperties(suppress) {}

// Without suppression the old record wins: a caller's Enqueue opened over a ForceForeground record
// ends as ForceForeground.
void WindowProperties::WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) {
    auto* prev = dynamic_cast<WindowProperties*>(old.get());
    if (prev == nullptr || suppressPrefabProperties) return;
    hideOnForegroundLost = prev->hideOnForegroundLost;
    windowQueuePriority = prev->windowQueuePriority;
    isPopup = prev->isPopup;
}

void PanelProperties::WhenOverridenFrom(const std::shared_ptr<IScreenProperties>&) {}

void WindowPropertiesExt::WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) {
    WindowProperties::WhenOverridenFrom(old);
    // When the old record is a plain WindowProperties the handover ends here, and this record
    // keeps its own locks and analytics fields.
    auto* prev = dynamic_cast<WindowPropertiesExt*>(old.get());
    if (prev == nullptr) return;
    _lockCameraInput = prev->_lockCameraInput;
    _lockUIControls = prev->_lockUIControls;
    _nameInAnalytics = prev->_nameInAnalytics;
    _trackInAnalytics = prev->_trackInAnalytics;
}

void PanelPropertiesExt::WhenOverridenFrom(const std::shared_ptr<IScreenProperties>& old) {
    PanelProperties::WhenOverridenFrom(old);
    auto* prev = dynamic_cast<PanelPropertiesExt*>(old.get());
    if (prev == nullptr) return;
    _lockCameraInput = prev->_lockCameraInput;
    _lockUIControls = prev->_lockUIControls;
    _lockWhileTransition = prev->_lockWhileTransition;
    _nameInAnalytics = prev->_nameInAnalytics;
    _trackInAnalytics = prev->_trackInAnalytics;
}

}  // namespace qb
