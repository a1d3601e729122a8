#pragma once
// The map's offer hot bar: the right column of the hot bar, one button per listed offer, each
// shown only while its offer runs: a gift with the offer's main goods on it and the time left on
// its plate; a press opens the offer's window.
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

namespace engine {
class Image;
}  // namespace engine

class ProfileEntity;

class HotbarButtonBehaviour : public engine::Behaviour, public IAnyActiveListener, public IAnyActiveRemovedListener {
public:
    std::string _offerId;
    /// The window a press opens; "OfferFirstDeal" when empty.
    std::string _shownPopupName;
    /// A countdown besides the one on the button's own object.
    engine::Handle<TimePanel> _panel;
    /// The picture of the offer's main goods on the gift, when the button shows one.
    engine::Handle<engine::Image> _goods;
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

/// The glyph of the first goods the offer's product pays that the game has a picture for; empty
/// without a product (the store not started) or such goods.
std::string OfferGoodsGlyph(const ProfileEntity& offer);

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
