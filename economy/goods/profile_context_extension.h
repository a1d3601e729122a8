#pragma once
// Queries and requests on the profile context: buying for goods, flags and the hearts state.
// The hearts queries read the current profile entity and the installed profile settings.
#include <functional>
#include <string>

#include "core/ids/ids.h"
#include "economy/goods/with_goods_item.h"
#include "model/types/model_types.h"

namespace qb {

class IProfileSettings;
class ProfileContext;
class ProfileEntity;

struct ProfileContextExtension {
    /// The id of the shop screen that a refused purchase opens.
    static constexpr const char* kMarketWindow = "MarketWindow";

    /// A spend request for `price` with `spendSource` (added even when empty). Its callback
    /// runs proc on success; on failure cancel (when given) and then opens the shop. With a
    /// transform, the spent goods fly to it. The caller may add more (a completion action).
    static ProfileEntity* BuyFor(ProfileContext& context, const IWithGoodsItem& price, const std::string& spendSource,
                                 std::function<void()> proc, std::function<void()> cancel = {},
                                 SceneObjectRef transform = {});
    /// How BuyFor opens a screen (the application sets it to the UI frame's show-screen);
    /// empty: a refusal logs that no screen could be opened.
    static void SetOpenScreen(std::function<void(const std::string&)> openScreen);

    /// Whether some profile entity carries that flag.
    static bool IsFlagSet(ProfileContext& context, const FlagID& id);

    /// The settings' maximum plus every profile entity's extra maximum.
    static int MaxHearts(ProfileContext& context);
    static int MaxHearts(ProfileContext& context, const IProfileSettings& settings);
    /// False without a current entity; else hearts (0 when absent) >= MaxHearts.
    static bool IsHeartsFull(ProfileContext& context);
    /// A current entity whose immortality end time is still active.
    static bool IsImmortal(ProfileContext& context);
    /// More than 0 hearts, or immortal.
    static bool IsHeartsAvailable(ProfileContext& context);
    /// nullptr when full; else a reward of the missing hearts (no source), and the running
    /// regeneration interval ends (the timestamp is removed).
    static ProfileEntity* FillHeartsIntent(ProfileContext& context);
};

}  // namespace qb
