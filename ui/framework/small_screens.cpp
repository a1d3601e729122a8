/*
 * Builds the simple screens in code from their settings and gives them their behaviour. A
 * registered builder lays out named child objects under a root, and Finish then adds the
 * controller, its properties and its transitions. Controllers find their buttons again by path, so
 * the object names used in a builder and in AddListeners have to match. Listeners hold handles
 * instead of raw pointers and check them when they fire, because a screen or button may be gone by
 * then. Results reach the caller through callbacks in the properties record.
 */
#include "ui/framework/small_screens.h"

#include <algorithm>

#include "core/base/log.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/transitions_game.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/goods_counters.h"
#include "ui/goods/open_present.h"
#include "ui/goods/top_panel.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/label_behaviour.h"

namespace qb {

using namespace qb::engine;

namespace ui {
namespace {
// Not owned here: whoever sets it has to keep the object alive or set null again. While it is
// null, ScreenText returns empty text and the message box keeps the button captions it was built
// with.
l10n::Localization* g_strings = nullptr;
}
l10n::Localization* Strings() { return g_strings; }
void Strings(l10n::Localization* localization) { g_strings = localization; }
}  // namespace ui

namespace {

constexpr const char* kTag = "UI";

// Gives null for a null root, a path that is not found or an object without a Button, so callers
// can skip wiring a button that a screen does not have.
Button* FindButton(GameObject* root, const std::string& path) {
    if (root == nullptr) return nullptr;
    Transform* t = root->transform()->Find(path);
    return t != nullptr ? t->gameObject()->GetComponent<Button>() : nullptr;
}

// A value of the wrong type counts as absent: a number stored under "color" gives the fallback and
// is not converted.
std::string DataString(const ScreenSpec& spec, const char* key, const std::string& fallback) {
    auto it = spec.data.find(key);
    return it != spec.data.end() && it->is_string() ? it->get<std::string>() : fallback;
}

float DataFloat(const ScreenSpec& spec, const char* key, float fallback) {
    auto it = spec.data.find(key);
    return it != spec.data.end() && it->is_number() ? it->get<float>() : fallback;
}

/// The screen's root: full-screen, named after its asset the way clones are.
RectTransform* ScreenRoot(const ScreenSpec& spec, Transform* parent) {
    return ui::StretchRect(spec.id + "(Clone)", parent);
}

/// A frame centred on the screen with a title and a close button.
// A plain screen's texts are in the "screens" table under "<screen id>.<name>" (or the key its
// settings name); a screen id is never shown in their place.
std::string ScreenText(const ScreenSpec& spec, const char* name, const char* dataKey) {
    // For the screen "ExitPopup" and the name "exit" the key is "ExitPopup.exit", unless the data
    // names another key under "exitText". With no localization set, or no such row, the result is
    // empty and not the key.
    const std::string key = DataString(spec, dataKey, spec.id + "." + name);
    if (l10n::Localization* strings = ui::Strings())
        if (std::optional<std::string> text = strings->GetRaw("screens", key)) return *text;
    return {};
}

// The names "Frame", "Title" and "CloseButton" are part of the contract: AddListeners looks up
// "Frame/CloseButton" and the message box finds its title by name. The title leaves 100 units free
// on either side, so a frame 860 wide gets a title 660 wide.
RectTransform* WindowFrame(const ScreenSpec& spec, RectTransform* root, Vector2 size, bool closeButton) {
    RectTransform* frame = ui::AnchoredRect("Frame", root, {0.5f, 0.5f}, {0.f, 0.f}, size);
    ui::AddImage(frame, ui::ParseColor(DataString(spec, "color", ""), Color::FromBytes(46, 58, 89)));
    RectTransform* title = ui::AnchoredRect("Title", frame, {0.5f, 1.f}, {0.f, -90.f}, {size.x - 200.f, 120.f});
    ui::AddLabel(title, ScreenText(spec, "title", "title"), 64.f);
    if (closeButton) {
        RectTransform* close = ui::AnchoredRect("CloseButton", frame, {1.f, 1.f}, {-70.f, -70.f}, {110.f, 110.f});
        ui::AddButton(close, Color::FromBytes(200, 70, 70), "X", 60.f);
    }
    return frame;
}

// Builders that have child objects call this after making them, so a lookup by path in the
// controller can succeed whenever it runs. A record the controller already has is kept as it is,
// and the serialised properties are then not applied to it.
template <class TController>
TController* Finish(RectTransform* root, const ScreenSpec& spec) {
    auto* c = root->gameObject()->AddComponent<TController>();
    auto props = c->Props();
    if (!props) {
        using P = std::remove_reference_t<decltype(*props)>;
        // Windows carry the extended record when the settings give locks or analytics keys.
        if constexpr (std::is_same_v<P, WindowProperties>) {
            // The record's type has to be chosen before the values are applied, since an object
            // cannot become a WindowPropertiesExt later. The presence of a key decides, not its
            // value: "lockCameraInput": false still makes the extended record. The type matters
            // again on opening, because WindowPropertiesExt takes locks and analytics fields over
            // only from another extended record.
            const auto& j = spec.properties;
            bool ext = j.contains("lockCameraInput") || j.contains("lockUIControls") || j.contains("trackInAnalytics") ||
                       j.contains("nameInAnalytics");
            std::shared_ptr<WindowProperties> made =
                ext ? std::make_shared<WindowPropertiesExt>() : std::make_shared<WindowProperties>();
            ApplySerialisedProperties(j, *made);
            c->Properties(made);
        } else if constexpr (std::is_same_v<P, PanelProperties>) {
            const auto& j = spec.properties;
            bool ext = j.contains("lockCameraInput") || j.contains("lockUIControls") ||
                       j.contains("lockWhileTransition") || j.contains("trackInAnalytics");
            std::shared_ptr<PanelProperties> made =
                ext ? std::make_shared<PanelPropertiesExt>() : std::make_shared<PanelProperties>();
            ApplySerialisedProperties(j, *made);
            c->Properties(made);
        } else {
            // A controller with a record type of its own gets exactly that type, so its extra
            // fields, such as callbacks, are there from the start.
            auto made = std::make_shared<P>();
            ApplySerialisedProperties(spec.properties, *made);
            c->Properties(made);
        }
    }
    c->animInSO = spec.in;
    c->animOutSO = spec.out;
    return c;
}

// Builds both the full-screen window and the popup: only the window covers its root with a
// background image. Width and height fall back separately, so a popup whose data gives just a
// width of 700 becomes 700 by 760.
IUIScreenController* BuildGenericWindow(const ScreenSpec& spec, Transform* parent, bool popup) {
    RectTransform* root = ScreenRoot(spec, parent);
    if (!popup) ui::AddImage(root, ui::ParseColor(DataString(spec, "background", ""), Color::FromBytes(24, 30, 48)));
    Vector2 size = popup ? Vector2{860.f, 760.f} : Vector2{1000.f, 1500.f};
    size.x = DataFloat(spec, "width", size.x);
    size.y = DataFloat(spec, "height", size.y);
    RectTransform* frame = WindowFrame(spec, root, size, true);
    std::string body = ScreenText(spec, "text", "text");
    if (!body.empty()) {
        // The body leaves 60 units at each side and 300 in height for the title and margins: in
        // the default popup of 860 by 760 the text area is 740 by 460.
        RectTransform* text = ui::AnchoredRect("Text", frame, {0.5f, 0.5f}, {0.f, -40.f}, {size.x - 120.f, size.y - 300.f});
        ui::AddLabel(text, body, 48.f);
    }
    return Finish<UIGenericWindowController>(root, spec);
}

IUIScreenController* BuildGenericPanel(const ScreenSpec& spec, Transform* parent) {
    const std::string anchor = DataString(spec, "anchor", "top");
    const float height = DataFloat(spec, "height", 170.f);
    RectTransform* root = ScreenRoot(spec, parent);
    RectTransform* band = nullptr;
    if (anchor == "full") {
        band = ui::StretchRect("Band", root);
    } else {
        band = ui::StretchRect("Band", root);
        // Any anchor other than "full" and "bottom" counts as top, including a misspelt one.
        const bool top = anchor != "bottom";
        // Both vertical anchors lie on the same edge, so sizeDelta's y is the band's real height,
        // while the horizontal anchors at 0 and 1 make it as wide as its parent. With the pivot on
        // that edge too, the band grows inwards from it.
        band->anchorMin({0.f, top ? 1.f : 0.f});
        band->anchorMax({1.f, top ? 1.f : 0.f});
        band->pivot({0.5f, top ? 1.f : 0.f});
        band->sizeDelta({0.f, height});
        band->anchoredPosition({0.f, 0.f});
    }
    ui::AddImage(band, ui::ParseColor(DataString(spec, "color", ""), Color(0.1f, 0.12f, 0.2f, 0.85f)), false);
    // A stand-in panel shows only what its data names: never its id.
    std::string label = DataString(spec, "label", "");
    if (!label.empty()) ui::AddLabel(ui::StretchRect("Label", band), label, 52.f);
    return Finish<EmptyPanelController>(root, spec);
}

/// The goods bar's "+" by the hearts: opens "MoreLivesPopup" without a record of its own, so
/// the popup runs no opener's action when it closes; switched off while that window is up. It
/// sits right of the hearts counter, and shrinks away while the counter is empty (no player yet).
class HeartsAddButtonBehaviour : public Behaviour {
public:
    static constexpr const char* kPopup = "MoreLivesPopup";
    explicit HeartsAddButtonBehaviour(Text* goods = nullptr) : _goods(goods) {}
    void Start() override { _uiFrame = GetComponentInParent<UIFrame>(true); }
    // Placed after the goods line has been redrawn (Update), and when switched on again.
    void LateUpdate() override { Place(); }
    void OnEnable() override { Place(); }
    // Does its work only when the hearts text differs from the one last placed for, so calling it
    // on each frame costs one string comparison in the usual case.
    void Place() {
        Text* hearts = _goods.get();
        auto* rect = dynamic_cast<RectTransform*>(transform());
        if (hearts == nullptr || rect == nullptr || hearts->text() == _placedFor) return;
        _placedFor = hearts->text();
        if (_placedFor.empty()) {
            // Scaling to zero hides the button but leaves the object active, so LateUpdate can
            // bring it back once the counter has text.
            rect->localScale({0.f, 0.f, 1.f});
            return;
        }
        // Right of the centred hearts count, with a space between.
        TextSettings settings;
        settings.fontSize = hearts->fontSize();
        settings.wrap = false;
        const float line = MeasureText(_placedFor, settings).x;
        // The width of a space is taken as the difference between two measured strings, so it does
        // not depend on how a space at the end of a line is measured.
        const float space = MeasureText("x x", settings).x - MeasureText("xx", settings).x;
        auto* label = dynamic_cast<RectTransform*>(hearts->transform());
        const float centre = label ? label->anchoredPosition().x : 0.f;
        if (label) {
            // Sharing the label's anchors puts both anchored positions in the same coordinates,
            // which the sum below relies on.
            rect->anchorMin(label->anchorMin());
            rect->anchorMax(label->anchorMax());
        }
        // Half the text, one space and half the button are added to the centre: with the centre at
        // 0, a text 40 wide, a space of 10 and a button 54 wide, x is 20 + 10 + 27 = 57.
        rect->anchoredPosition({centre + line / 2.f + space + rect->sizeDelta().x / 2.f, 0.f});
        rect->localScale({1.f, 1.f, 1.f});
    }
    void UI_Pressed() {
        // DisableWhileOpen switches off this behaviour, not the Button component, so the press has
        // to be refused here while the popup is up.
        if (!enabled()) return;
        UIFrame* frame = _uiFrame.get();
        // Covers a press that comes before Start has stored the frame, or after the stored one has
        // gone.
        if (frame == nullptr) frame = GetComponentInParent<UIFrame>(true);
        if (frame == nullptr) {
            Log::Warning(kTag, std::string("no UI frame to open ") + kPopup);
            return;
        }
        IUIWindowController* window = frame->OpenWindow(kPopup);
        // DisableWhileOpen takes the window by reference, so a failed opening has to end here; the
        // button then stays enabled for another try.
        if (window == nullptr) return;
        DisableWhileOpen(*this, *window);
    }
    std::string TypeName() const override { return "HeartsAddButtonBehaviour"; }

private:
    Handle<UIFrame> _uiFrame;
    Handle<Text> _goods;
    std::string _placedFor = "\n";  // never a real line, so the first frame places it
};

IUIScreenController* BuildTopPanel(const ScreenSpec& spec, Transform* parent) {
    RectTransform* root = ScreenRoot(spec, parent);
    RectTransform* band = ui::StretchRect("Band", root);
    band->anchorMin({0.f, 1.f});
    band->anchorMax({1.f, 1.f});
    band->pivot({0.5f, 1.f});
    band->sizeDelta({0.f, DataFloat(spec, "height", 170.f)});
    band->anchoredPosition({0.f, 0.f});
    ui::AddImage(band, ui::ParseColor(DataString(spec, "color", ""), Color(0.1f, 0.12f, 0.2f, 0.85f)), false);
    // Has to come before the lookups below, which expect a child named "Hearts" under the band.
    // The returned text is what the "+" places itself beside.
    Text* label = BuildTopPanelGoods(band);
    RectTransform* add = ui::AnchoredRect("HeartsAddButton", band, {0.5f, 0.5f}, {0.f, 0.f}, {54.f, 54.f});
    Button* addButton = ui::AddButton(add, Color::FromBytes(80, 170, 90), "+", 46.f);
    auto* hearts = add->gameObject()->AddComponent<HeartsAddButtonBehaviour>(label);
    // Hearts are refilled on the map, not in the middle of a level.
    add->gameObject()->AddComponent<EnableInTMOnly>()->_invert = true;
    // Faded while the lives popup brings the band over the blur: the popup it opens is up.
    add->gameObject()->AddComponent<PanelToTopElementToHide>();
    // The listener keeps a handle, so a press after the behaviour has been destroyed does nothing.
    Handle<HeartsAddButtonBehaviour> pressed(hearts);
    addButton->onClick().AddListener([pressed]() {
        if (HeartsAddButtonBehaviour* b = pressed.get()) b->UI_Pressed();
    });
    if (auto* counter = band->transform()->Find("Hearts")->gameObject()->GetComponent<HeartsCountController>())
        counter->_addButton = addButton;
    // A tap on the hearts' count does what their "+" does, while the "+" can be pressed.
    GameObject* count = band->transform()->Find("Hearts")->gameObject();
    // The count is plain text, so it has to be made a raycast target before its new Button can
    // receive taps.
    if (auto* countText = count->GetComponent<Text>()) countText->raycastTarget(true);
    count->AddComponent<Button>();
    auto* proxy = count->AddComponent<ButtonClickProxy>();
    // The proxy is off while its source button is assigned and is switched on again afterwards, so
    // anything it does on being enabled already finds the source in place.
    proxy->enabled(false);
    proxy->_copyButtonLogic = addButton;
    proxy->enabled(true);
    return Finish<UITopPanelController>(root, spec);
}

// This frame has no close button, so the player leaves the box through Yes or No. The texts of
// title and body come later from the record, in OnPropertiesSet.
IUIScreenController* BuildMessageBox(const ScreenSpec& spec, Transform* parent) {
    RectTransform* root = ScreenRoot(spec, parent);
    RectTransform* frame = WindowFrame(spec, root, {860.f, 700.f}, false);
    RectTransform* area = ui::StretchRect("ScrollArea", frame);
    // The margins are 200 below, for the buttons, and 170 above, for the title: in the frame of
    // 860 by 700 the area is 740 by 330. UpdateSize reads these offsets back when it fits the
    // frame to the text.
    area->offsetMin({60.f, 200.f});
    area->offsetMax({-60.f, -170.f});
    RectTransform* text = ui::StretchRect("Text", area);
    ui::AddLabel(text, "", 46.f);
    RectTransform* yes = ui::AnchoredRect("YesButton", frame, {0.5f, 0.f}, {-200.f, 110.f}, {340.f, 130.f});
    ui::AddButton(yes, Color::FromBytes(80, 170, 90), ScreenText(spec, "yes", "yesText"), 52.f);
    RectTransform* no = ui::AnchoredRect("NoButton", frame, {0.5f, 0.f}, {200.f, 110.f}, {340.f, 130.f});
    ui::AddButton(no, Color::FromBytes(200, 70, 70), ScreenText(spec, "no", "noText"), 52.f);
    auto* box = Finish<MessageBoxWindow>(root, spec);
    // The references are filled in after Finish has set the properties; OnPropertiesSet tests each
    // handle before use and so copes with running while they are still empty.
    box->frame = frame;
    box->scrollArea = area;
    box->text = text->gameObject()->GetComponent<Text>();
    if (Transform* t = frame->Find("Title")) box->title = t->gameObject()->GetComponent<Text>();
    box->noBtn = no->gameObject()->GetComponent<Button>();
    if (Transform* l = yes->Find("Label")) box->yesLocalizedString = l->gameObject()->GetComponent<Text>();
    if (Transform* l = no->Find("Label")) box->noLocalizedString = l->gameObject()->GetComponent<Text>();
    return box;
}

IUIScreenController* BuildRateApp(const ScreenSpec& spec, Transform* parent) {
    RectTransform* root = ScreenRoot(spec, parent);
    RectTransform* frame = WindowFrame(spec, root, {860.f, 600.f}, true);
    for (int star = 1; star <= 5; ++star) {
        // Star 3 sits in the centre and the others are 150 apart, so x runs from -300 for star 1
        // to 300 for star 5; at 130 wide, that leaves gaps of 20. AddListeners finds the stars by
        // these names.
        RectTransform* b = ui::AnchoredRect("Star" + std::to_string(star), frame, {0.5f, 0.5f},
                                            {(static_cast<float>(star) - 3.f) * 150.f, -40.f}, {130.f, 130.f});
        ui::AddButton(b, Color::FromBytes(240, 190, 60), std::to_string(star), 56.f);
    }
    return Finish<UIRateAppPopupController>(root, spec);
}

IUIScreenController* BuildExitPopup(const ScreenSpec& spec, Transform* parent) {
    RectTransform* root = ScreenRoot(spec, parent);
    RectTransform* frame = WindowFrame(spec, root, {860.f, 560.f}, true);
    RectTransform* exit = ui::AnchoredRect("ExitButton", frame, {0.5f, 0.f}, {0.f, 120.f}, {380.f, 130.f});
    ui::AddButton(exit, Color::FromBytes(200, 70, 70), ScreenText(spec, "exit", "exitText"), 52.f);
    return Finish<UIExitPopupController>(root, spec);
}

}  // namespace

void UIGenericWindowController::AddListeners() {
    if (Button* close = FindButton(gameObject(), "Frame/CloseButton"))
        close->onClick().AddListener([self = engine::Handle<UIGenericWindowController>(this)]() {
            if (self) self->UI_Close();
        });
}

void UIRateAppPopupController::AddListeners() {
    engine::Handle<UIRateAppPopupController> self(this);
    for (int star = 1; star <= 5; ++star)
        if (Button* b = FindButton(gameObject(), "Frame/Star" + std::to_string(star)))
            b->onClick().AddListener([self, star]() {
                if (self) self->UI_OnRateButtonPress(star);
            });
    if (Button* close = FindButton(gameObject(), "Frame/CloseButton"))
        close->onClick().AddListener([self]() {
            if (self) self->UI_Close();
        });
}

// The rating is reset for each record, so leaving by the close button reports 0 and not the rating
// from an earlier opening. OnRate is called only after the window has finished hiding.
void UIRateAppPopupController::OnPropertiesSet() {
    _rateValue = 0.f;
    // Subscribe returns the token only after the listener has been made, so the listener shares a
    // slot that is filled afterwards and reads it when it unsubscribes itself.
    auto token = std::make_shared<ScreenEvent::Token>(0);
    engine::Handle<UIRateAppPopupController> self(this);
    *token = OutTransitionFinished().Subscribe([self, token](IUIScreenController*) {
        UIRateAppPopupController* c = self.get();
        if (c == nullptr) return;
        c->OutTransitionFinished().Unsubscribe(*token);
        auto props = c->Props();
        if (props && props->OnRate) props->OnRate(c->_rateValue);
    });
}

void UIRateAppPopupController::UI_OnRateButtonPress(int value) {
    // Stars become a fraction, so 4 gives 0.8 and 5 gives 1. The value has to be stored before
    // UI_Close, because the listener on the out transition reads it.
    _rateValue = static_cast<float>(value) / 5.f;
    UI_Close();
}

void MessageBoxWindow::AddListeners() {
    engine::Handle<MessageBoxWindow> self(this);
    if (Button* yes = FindButton(gameObject(), "Frame/YesButton"))
        yes->onClick().AddListener([self]() {
            if (self) self->UI_Accept();
        });
    if (Button* no = FindButton(gameObject(), "Frame/NoButton"))
        no->onClick().AddListener([self]() {
            if (self) self->UI_Deny();
        });
}

// Fills the box from its record. The size is not settled here: the fit to the text waits until the
// in transition has finished.
void MessageBoxWindow::OnPropertiesSet() {
    auto props = Props();
    if (!props) return;
    if (Text* t = text.get()) t->text(props->text);
    if (Text* t = title.get()) t->text(props->title);
    if (l10n::Localization* strings = ui::Strings()) {
        // An empty string id leaves the button's caption as it stands.
        if (!props->yesStringID.empty())
            if (Text* t = yesLocalizedString.get()) t->text(strings->Get("UI", props->yesStringID));
        if (!props->noStringID.empty())
            if (Text* t = noLocalizedString.get()) t->text(strings->Get("UI", props->noStringID));
    }
    Button* no = noBtn.get();
    RectTransform* area = scrollArea.get();
    if (no != nullptr) {
        const float h = no->transform() != nullptr
                            ? static_cast<RectTransform*>(dynamic_cast<RectTransform*>(no->transform()))->rect().height
                            : 0.f;
        // The margin moves only when the button's state really changes, so setting a record with
        // the same hideNo again does not shift it twice. With a button 130 high, hiding No takes
        // the lower margin from 200 to 70, and showing it again restores 200.
        const bool shown = no->gameObject()->activeSelf();
        if (props->hideNo && shown) {
            if (area != nullptr) area->offsetMin(area->offsetMin() - Vector2{0.f, h});
            no->gameObject()->SetActive(false);
        } else if (!props->hideNo && !shown) {
            if (area != nullptr) area->offsetMin(area->offsetMin() + Vector2{0.f, h});
            no->gameObject()->SetActive(true);
        }
    }
    // A token of 0 means no subscription. Dropping the earlier one first keeps a single pending
    // resize, even when properties are set several times before the box is shown.
    if (updateSizeToken_ != 0) InTransitionFinished().Unsubscribe(updateSizeToken_);
    updateSizeToken_ = InTransitionFinished().Subscribe([self = engine::Handle<MessageBoxWindow>(this)](IUIScreenController* c) {
        if (self) self->UpdateSize(c);
    });
}

// Runs once per subscription and fits the frame's height to the text, up to maxHeight.
void MessageBoxWindow::UpdateSize(IUIScreenController*) {
    if (updateSizeToken_ != 0) {
        InTransitionFinished().Unsubscribe(updateSizeToken_);
        updateSizeToken_ = 0;
    }
    // Layout has to be brought up to date first, because the preferred height and the rectangles
    // read below depend on it.
    Canvas::ForceUpdateCanvases();
    RectTransform* f = frame.get();
    RectTransform* area = scrollArea.get();
    Text* label = text.get();
    if (f == nullptr || area == nullptr || label == nullptr) return;
    // The upper offset is negative, so subtracting it adds the top margin: a text 400 high with
    // margins of 200 and 170 needs 770.
    const float needed = label->preferredHeight() + area->offsetMin().y - area->offsetMax().y;
    const float h = std::min(maxHeight, needed);
    const float current = f->rect().height;
    // Guards the division below and keeps the frame from collapsing or turning inside out.
    if (current <= 0.f || h <= 0.f) return;
    // Scaling both vertical offsets keeps the frame's proportions around its anchor: from 700 to
    // 770 the factor is 1.1, so offsets of -350 and 350 become -385 and 385.
    const float k = h / current;
    f->offsetMin({f->offsetMin().x, f->offsetMin().y * k});
    f->offsetMax({f->offsetMax().x, f->offsetMax().y * k});
}

// The callback runs before the box starts to close, unlike the rating popup, which reports after
// hiding. Code in OnAccept therefore still finds this box open.
void MessageBoxWindow::UI_Accept() {
    auto props = Props();
    if (props && props->OnAccept) props->OnAccept();
    UI_Close();
}

void MessageBoxWindow::UI_Deny() {
    auto props = Props();
    if (props && props->OnDeny) props->OnDeny();
    UI_Close();
}

void UIExitPopupController::AddListeners() {
    engine::Handle<UIExitPopupController> self(this);
    if (Button* exit = FindButton(gameObject(), "Frame/ExitButton"))
        exit->onClick().AddListener([self]() {
            if (self) self->UI_Exit();
        });
    if (Button* close = FindButton(gameObject(), "Frame/CloseButton"))
        close->onClick().AddListener([self]() {
            if (self) self->UI_Close();
        });
}

void UIExitPopupController::UI_Exit() {
    // With no current engine the press does nothing; the popup is not closed here in either case.
    if (Engine* engine = Engine::Current()) engine->Quit();
}

// Ties the behaviour's enabled state to one showing of the window. The handle lets the button
// disappear while the window is still up.
void DisableWhileOpen(engine::Behaviour& button, IUIScreenController& window) {
    Handle<engine::Behaviour> self(&button);
    using Token = IUIScreenController::ScreenEvent::Token;
    // The frame shows the window inside OpenWindow: its in-transition may have started already.
    if (window.IsAnimated() || window.IsVisible()) {
        // Subscribing to the in transition would be too late once it has started, so the button is
        // switched off at once.
        button.enabled(false);
    } else {
        // The shared slot lets the listener know its own token, which exists only after Subscribe
        // has returned.
        auto in = std::make_shared<Token>(0);
        *in = window.InTransitionStarting().Subscribe([self, in](IUIScreenController* s) {
            s->InTransitionStarting().Unsubscribe(*in);
            if (engine::Behaviour* b = self.get()) b->enabled(false);
        });
    }
    auto out = std::make_shared<Token>(0);
    *out = window.OutTransitionFinished().Subscribe([self, out](IUIScreenController* s) {
        // Without this, each later closing of the same window would switch the button on again,
        // whoever had opened it. The behaviour ends up enabled whatever its state was before the
        // call.
        s->OutTransitionFinished().Unsubscribe(*out);
        if (engine::Behaviour* b = self.get()) b->enabled(true);
    });
}

// The keys are names of builders, not always screen ids: "window", "popup" and "panel" serve any
// number of screens, which differ in their settings alone. Adding a screen with its own layout
// means registering its builder here or in a function called from here.
void RegisterFrameworkScreens(ScreenFactoryRegistry& registry) {
    registry.Register("window", [](const ScreenSpec& s, Transform* p) { return BuildGenericWindow(s, p, false); });
    registry.Register("popup", [](const ScreenSpec& s, Transform* p) { return BuildGenericWindow(s, p, true); });
    registry.Register("panel", [](const ScreenSpec& s, Transform* p) { return BuildGenericPanel(s, p); });
    registry.Register("TopPanel", [](const ScreenSpec& s, Transform* p) { return BuildTopPanel(s, p); });
    RegisterOpenPresentScreens(registry);
    registry.Register("MessageBox", [](const ScreenSpec& s, Transform* p) { return BuildMessageBox(s, p); });
    registry.Register("RateAppPopup", [](const ScreenSpec& s, Transform* p) { return BuildRateApp(s, p); });
    registry.Register("ExitPopup", [](const ScreenSpec& s, Transform* p) { return BuildExitPopup(s, p); });
    registry.Register("EffectsPanel", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ScreenRoot(s, p);
        return Finish<UIEffectsPanelController>(root, s);
    });
    registry.Register("BlurPanel", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ScreenRoot(s, p);
        // The child "Blur" blurs and tints what lies behind the panel; the panel's transition
        // brings the blur in from nothing and takes it away again.
        RectTransform* blur = ui::StretchRect("Blur", root);
        Image* image = ui::AddImage(blur, Color(1.f, 1.f, 1.f, 1.f), false);
        MaterialPtr material = Material::Create("Blur");
        material->SetColor("_Color", ui::ParseColor(DataString(s, "tint", ""), Color::FromBytes(16, 24, 40)));
        // Size and opacity start at 0, so the panel shows no blur before its transition has run.
        material->SetFloat("_Size", 0.f);
        material->SetFloat("_Opacity", 0.f);
        image->material(material);
        auto* transition = root->gameObject()->AddComponent<BlurWidgetTransition>();
        // The component's own duration serves as the fallback, so settings without a "duration"
        // leave it unchanged.
        transition->duration = DataFloat(s, "duration", transition->duration);
        auto* panel = Finish<UIBlurPanelController>(root, s);
        // One component plays both directions. It is set after Finish, which assigns only the
        // transitions that come from the settings.
        panel->animInBehav = transition;
        panel->animOutBehav = transition;
        return panel;
    });
}

}  // namespace qb
