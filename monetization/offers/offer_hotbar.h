#pragma once
// The map's offer hot bar: a column of buttons on the right edge, one per listed offer, each
// shown only while its offer runs, with the time left; a press opens the offer's window.
//
//   AddOfferHotbar();   // on the map scene's canvas, after the scene is built
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/values/date_time.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/object.h"
#include "ui/widgets/time_panel.h"

namespace qb {

class ProfileEntity;

class HotbarButtonBehaviour : public engine::Behaviour, public IAnyActiveListener, public IAnyActiveRemovedListener {
public:
    std::string _offerId;
    /// The window a press opens; "OfferFirstDeal" when empty.
    std::string _shownPopupName;
    /// A countdown besides the one on the button's own object.
    engine::Handle<TimePanel> _panel;
    /// The product's title, when the button shows one.
    engine::Handle<engine::Text> _title;
    /// Autoshow ids with a button of their own on the bar: an offer that holds one shows there.
    std::vector<std::string> _autoshowIds;

    /// Starts listening to the offers' activity and refreshes; the button may hide at once.
    void Init();
    void OnDestroy() override;
    void UI_Pressed();
    /// Shown only while the offer exists and runs (and is not the one an autoshow button of the
    /// bar shows); both countdowns run to its end time.
    void UpdateInfo();
    void OnAnyActive(ProfileEntity* entity) override;
    void OnAnyActiveRemoved(ProfileEntity* entity) override;

    DateTime endTimeOffer() const { return _endTimeOffer; }
    std::string TypeName() const override { return "HotbarButtonBehaviour"; }

private:
    ProfileEntity* _listener = nullptr;
    DateTime _endTimeOffer = DateTime::Now();
};

/// Stacks the shown buttons of the hot bar from the top, in list order.
class OfferHotbarColumn : public engine::Behaviour {
public:
    float step = 190.f;
    void Update() override;
    std::string TypeName() const override { return "OfferHotbarColumn"; }
};

/// The offers with a hot-bar button ("hotbar" of the offers asset, or the list `key`), in asset
/// order; none when the list is missing or no list, and entries that name no offer or one
/// already listed are left out (each logged).
std::vector<std::string> HotbarOffers(const nlohmann::json& json, const std::string& source, const std::string& key = "hotbar");
std::vector<std::string> HotbarOffers();
/// The autoshow ids with a hot-bar button ("hotbarAutoshow"): each opens the popup of the offer
/// that holds that autoshow record.
std::vector<std::string> HotbarAutoshowIds();

/// Builds the hot bar under `canvas` (the scene's "Canvas" when null): the autoshow buttons on
/// top, then one button per listed offer.
void AddOfferHotbar(engine::Transform* canvas = nullptr, const std::vector<std::string>& offers = HotbarOffers(),
                    const std::vector<std::string>& autoshowIds = HotbarAutoshowIds());

}  // namespace qb
