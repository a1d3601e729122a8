// The piggy's savings label and the small piggy entry for other screens.
#include "monetization/piggy/piggy_windows.h"

#include "monetization/piggy/piggy_windows_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace piggy_parts;
using tween::Ease;
using tween::Tweens;

// Label.

void PiggyLabelController::Start() {
    // The listener entity reports later changes only, so savings that already exist are shown by
    // calling OnAnyPiggy by hand.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    _listener = profile.CreateEntity();
    _listener->AddAnyPiggyListener(static_cast<IAnyPiggyListener*>(this));
    ProfileEntity* piggy = PiggyOfferEntity(profile);
    if (piggy && piggy->hasPiggy()) OnAnyPiggy(piggy, piggy->piggy().amount);
    else if (Text* t = _label.get()) t->text(PiggyText("piggy.inactive"));
}

void PiggyLabelController::OnDestroy() {
    // The entity may already have been destroyed through its context, so it is destroyed here only
    // while still enabled.
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void PiggyLabelController::OnAnyPiggy(ProfileEntity*, int amount) {
    // The limit is read again on each change because it follows the bought count: a purchase can
    // move the piggy to a level with another limit.
    const int max = MoneyboxSettings()->currentMaxAmount(Contexts::sharedInstance().profile());
    if (Text* t = _label.get()) t->text(PiggyText("piggy.progress", {l10n::Value(amount), l10n::Value(max)}));
    if (Piggy* p = _piggy.get()) {
        // Max goes first: it moves the bar's floor and clamps the old value, and Value then stores
        // the new amount on top of that floor.
        p->Max(max);
        p->Value(amount);
    }
}

RectTransform* MakePiggyEntry(Transform* parent, Vector2 anchor, Vector2 position) {
    RectTransform* rect = ui::AnchoredRect("PiggyEntry", parent, anchor, position, {220.f, 200.f});
    Button* button = ui::AddButton(rect, Color(1.f, 1.f, 1.f, 0.f), "", 10.f);
    RectTransform* glyph = ui::AnchoredRect("Glyph", rect, {0.5f, 1.f}, {0.f, -70.f}, {140.f, 130.f});
    ui::AddLabel(glyph, kEmptyGlyph, 100.f);
    RectTransform* label = ui::AnchoredRect("Label", rect, {0.5f, 0.f}, {0.f, 30.f}, {220.f, 60.f});
    ui::AddLabel(label, " ", 34.f, kInk);
    auto* controller = rect->gameObject()->AddComponent<PiggyLabelController>();
    // `_piggy` is left unset here, so in this entry OnAnyPiggy updates just the text.
    controller->_label = label->gameObject()->GetComponent<Text>();
    Handle<RectTransform> h(rect);
    button->onClick().AddListener([h] {
        RectTransform* r = h.get();
        ProfileEntity* offer = PiggyOfferEntity(Contexts::sharedInstance().profile());
        // A tap does nothing until the offer is active, which MoneyboxSystem brings about when the
        // savings reach the limit. No continuation is passed, as no queue waits behind a tap.
        if (!r || !offer || !offer->isActive()) return;
        OpenBuyPopup(FrameOf(r->gameObject()), nullptr);
    });
    return rect;
}

}  // namespace qb
