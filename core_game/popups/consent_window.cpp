/*
 * Builds the consent window in code and wires its buttons by name. BuildConsent creates the named
 * objects, AddListeners finds them again by path, and the handlers pass the presses on to the
 * advertisement service or to the window's OnAccept property. Without an advertisement service the
 * link buttons do nothing, but accepting still works.
 */
#include "core_game/popups/consent_window.h"

#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/services.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_settings.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

void UIGDPRWindow::Start() {
    WindowController<UIGDPRProperties>::Start();
    // AddListeners fills _cmpButton, so it has to run before this check for the button to be shown
    // or hidden.
    if (!_cmpButton) return;
    IAdvertisementService* ads = ServicesInstance::Advertisement();
    _cmpButton->SetActive(ads && ads->NeedShowCMPSettings());
}

void UIGDPRWindow::AddListeners() {
    // These paths must match the names given in BuildConsent; renaming a button there means
    // changing it here too.
    if (Transform* t = gameObject()->transform()->Find("Frame/CMPButton")) _cmpButton = t->gameObject();
    Bind(this, "Frame/AcceptButton", [](UIGDPRWindow& w) { w.UI_Accept(); });
    Bind(this, "Frame/TermsButton", [](UIGDPRWindow& w) { w.UI_ReadTerms(); });
    Bind(this, "Frame/PolicyButton", [](UIGDPRWindow& w) { w.UI_ReadPolicies(); });
    Bind(this, "Frame/CMPButton", [](UIGDPRWindow& w) { w.UI_CMPSettings(); });
}

void UIGDPRWindow::UI_Accept() {
    // OnAccept runs before the window closes, and missing properties or an empty callback do not
    // keep it from closing.
    if (auto p = Props(); p && p->OnAccept) p->OnAccept();
    UI_Close();
}

void UIGDPRWindow::UI_ReadTerms() {
    if (IAdvertisementService* ads = ServicesInstance::Advertisement()) ads->OpenTermsOfUse();
}

void UIGDPRWindow::UI_ReadPolicies() {
    if (IAdvertisementService* ads = ServicesInstance::Advertisement()) ads->OpenPrivacyPolicy();
}

void UIGDPRWindow::UI_CMPSettings() {
    if (IAdvertisementService* ads = ServicesInstance::Advertisement()) ads->OpenCMPSettings();
}

namespace {

IUIScreenController* BuildConsent(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1300.f}, CoreText("core.gdpr.title"), false);
    Line(frame, "Text", 230.f, 420.f, CoreText("core.gdpr.text"), 46.f);
    Action(frame, "TermsButton", {0.f, 560.f}, {600.f, 120.f}, kBlue, CoreText("core.gdpr.terms"));
    Action(frame, "PolicyButton", {0.f, 420.f}, {600.f, 120.f}, kBlue, CoreText("core.gdpr.policy"));
    // Positions are fixed, so when Start hides this button its slot stays empty and the others do
    // not move up.
    Action(frame, "CMPButton", {0.f, 280.f}, {600.f, 120.f}, kGrey, CoreText("core.gdpr.options"));
    Action(frame, "AcceptButton", {0.f, 110.f}, {600.f, 150.f}, kGreen, CoreText("core.gdpr.accept"));
    return Finish<UIGDPRWindow>(root, s);
}

}  // namespace

void RegisterConsentWindow(ScreenFactoryRegistry& registry) {
    // The screen is looked up by this name, so it has to match the id used to open the window.
    registry.Register("GDPRWindow", [](const ScreenSpec& s, Transform* p) { return BuildConsent(s, p); });
}

}  // namespace qb
