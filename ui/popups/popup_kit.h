/*
 * Draws popups in code and wires them to their controllers. A factory builds the tree with Frame,
 * Line and Action, Finish puts the controller on the root, and the controller finds its controls
 * again by path through FindButton, FindText and Bind. The object names given while building are
 * therefore a contract: a renamed control is no longer found, and the lookups pass over it
 * silently. Click and screen event handlers keep a handle to the controller instead of a bare
 * pointer, so one that runs after the controller is gone does nothing.
 */
#pragma once
// Shared by the popups' sources: finding and binding the controls a factory built, the
// once-per-showing closing handler, and the drawn frame, lines and buttons every popup uses.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/close_button.h"
#include "ui/framework/popup_scaling.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_settings.h"

namespace qb::popup_kit {

// The path is relative to root, with slashes between the names, as in "Frame/CloseButton". A null
// root, a missing child and a child without a Button all answer null, so one test covers the
// three.
inline engine::Button* FindButton(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
}

inline engine::Text* FindText(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// A missing root or path changes nothing, so a caller may switch a row its popup does not have.
inline void SetActive(engine::GameObject* root, const std::string& path, bool active) {
    if (!root) return;
    if (engine::Transform* t = root->transform()->Find(path)) t->gameObject()->SetActive(active);
}

/// Subscribes fn to one of the controller's screen events once: the handler removes itself when
/// it runs. Answers the subscription, for a caller that must drop it before it ran.
template <class TController, class Fn>
std::shared_ptr<IUIScreenController::ScreenEvent::Token> Once(
    TController* self, IUIScreenController::ScreenEvent& (IUIScreenController::*event)(), Fn fn) {
    // The handler needs its own token, which exists only once Subscribe has returned. Both sides
    // share this cell: the lambda captures it while it holds 0 and reads the real token when the
    // event fires. Capturing the token by value would leave the handler unsubscribing 0.
    auto token = std::make_shared<IUIScreenController::ScreenEvent::Token>(0);
    engine::Handle<TController> handle(self);
    IUIScreenController* screen = self;
    *token = (screen->*event)().Subscribe([handle, token, event, fn](IUIScreenController*) {
        TController* c = handle.get();
        if (!c) return;
        IUIScreenController* s = c;
        (s->*event)().Unsubscribe(*token);
        // Runs after the unsubscribe, so an fn that shows or closes the screen again does not
        // leave this handler waiting for a second event.
        fn(*c);
    });
    return token;
}

/// Once, when the closing transition has finished.
template <class TController, class Fn>
void OnceAfterClosing(TController* self, Fn fn) {
    // The token is dropped here, so the caller cannot cancel: fn stays subscribed until a closing
    // transition finishes.
    Once(self, &IUIScreenController::OutTransitionFinished, std::move(fn));
}

// Finds the button once, at the time of the call, so the tree must be built before it. With no
// button at the path nothing is bound and nothing is reported. Binding the same path twice runs
// both functions on a click.
template <class TController, class Fn>
void Bind(TController* self, const std::string& path, Fn fn) {
    if (engine::Button* b = FindButton(self->gameObject(), path)) {
        engine::Handle<TController> handle(self);
        b->onClick().AddListener([handle, fn]() {
            if (TController* c = handle.get()) fn(*c);
        });
    }
}

inline const engine::Color kFrame = engine::Color::FromHex(0xFFF4DC);
inline const engine::Color kBorder = engine::Color::FromHex(0x8A5A3B);
inline const engine::Color kInk = engine::Color::FromHex(0x3B2A1A);
inline const engine::Color kGreen = engine::Color::FromHex(0x4CAF50);
inline const engine::Color kBlue = engine::Color::FromHex(0x3D8BD9);
inline const engine::Color kRed = engine::Color::FromHex(0xD9534F);
inline const engine::Color kGrey = engine::Color::FromHex(0x9E9E9E);

// Dims the whole root, then centres the panel on it. Controllers look up "Frame" and "CloseButton"
// by these names, so they must stay as they are.
inline engine::RectTransform* Frame(engine::RectTransform* root, engine::Vector2 size, const std::string& title,
                                    bool closeButton) {
    using namespace engine;
    ui::AddImage(root, Color(0.f, 0.f, 0.f, 0.45f), true);
    RectTransform* frame = ui::AnchoredRect("Frame", root, {0.5f, 0.5f}, {0.f, 0.f}, size);
    frame->gameObject()->AddComponent<PopupScreenAspectScaler>();  // smaller on tablets
    Image* img = ui::AddImage(frame, Color::white());
    img->sprite(ArtKit::RoundedPanel(40, kFrame, kBorder, 8));
    img->type(Image::Type::Sliced);
    RectTransform* band = ui::AnchoredRect("TitleBand", frame, {0.5f, 1.f}, {0.f, -20.f}, {size.x - 120.f, 150.f});
    Image* bandImg = ui::AddImage(band, Color::white(), false);
    bandImg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xF2A541), kBorder, 6));
    bandImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Title", band), title, 70.f, Color::white());
    if (closeButton) {
        RectTransform* close = ui::AnchoredRect("CloseButton", frame, {1.f, 1.f}, {-40.f, -40.f}, {120.f, 120.f});
        // The red is the button's own colour and the circle set below is white, so the tint shows
        // unchanged.
        ui::AddButton(close, kRed, "✕", 64.f);
        close->gameObject()->AddComponent<CloseButtonBehaviour>();  // the back key presses it
        if (auto* bg = close->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(120, Color::white()));
    }
    return frame;
}

inline engine::RectTransform* Line(engine::RectTransform* frame, const std::string& name, float y, float height,
                                   const std::string& text, float fontSize, engine::Color color = kInk) {
    // Placed from the frame's centre, with 60 left free on both sides: a frame 900 wide gives a
    // line of 780. sizeDelta is the real width only because Frame anchors the panel to a single
    // point.
    engine::RectTransform* r =
        ui::AnchoredRect(name, frame, {0.5f, 0.5f}, {0.f, y}, {frame->sizeDelta().x - 120.f, height});
    ui::AddLabel(r, text, fontSize, color);
    return r;
}

// With the default anchor, `at` is measured from the middle of the frame's bottom edge, so a
// larger y is higher up.
inline engine::Button* Action(engine::RectTransform* frame, const std::string& name, engine::Vector2 at,
                              engine::Vector2 size, engine::Color color, const std::string& label,
                              engine::Vector2 anchor = {0.5f, 0.f}) {
    using namespace engine;
    RectTransform* r = ui::AnchoredRect(name, frame, anchor, at, size);
    // The reverse of the close button: the button stays white and the panel drawn below carries
    // the colour, so it is not tinted twice.
    Button* b = ui::AddButton(r, Color::white(), label, 60.f);
    if (auto* bg = r->gameObject()->GetComponent<Image>()) {
        bg->sprite(ArtKit::RoundedPanel(36, color, Color(0.f, 0.f, 0.f, 0.25f), 5));
        bg->type(Image::Type::Sliced);
    }
    return b;
}

/// Adds the controller to the root, with the screen entry's serialised record and transitions.
template <class TController>
TController* Finish(engine::RectTransform* root, const ScreenSpec& spec) {
    auto* c = root->gameObject()->template AddComponent<TController>();
    using P = std::remove_reference_t<decltype(*c->Props())>;
    // The record type is taken from what the controller's Props() points to, so one factory serves
    // controllers with different properties. A new record is made on each call, and popups built
    // from the same entry do not share one.
    auto made = std::make_shared<P>();
    ApplySerialisedProperties(spec.properties, *made);
    c->Properties(made);
    c->animInSO = spec.in;
    c->animOutSO = spec.out;
    return c;
}

}  // namespace qb::popup_kit
