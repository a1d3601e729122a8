#pragma once
// One row of a competition board: the player's picture in its frame, name, place on its plate,
// score on its plate beside the contest's item, and the chest the place wins, whose contents a
// tap shows in the board's bubble. The real player's row takes the "active" look.
#include <optional>
#include <string>
#include <vector>

#include "events/competition/competition_settings.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/graphic.h"

namespace qb {

class ChestWithShadow;
class CompetitionComponent;
class CounterBehaviour;
class ImageFromUri;
class ProfileEntity;
class ToolTip;
namespace engine {
class RectTransform;
}  // namespace engine

/// A row's height on the boards, its gap below included.
inline constexpr float kCompetitionRowHeight = 80.f;

/// The pictures of the rows: the real player's and every other player's.
struct UICompetitionBoardData {
    engine::SpritePtr panelActive;
    engine::SpritePtr frameActive;
    engine::SpritePtr scorePlateActive;
    engine::SpritePtr panelBot;
    engine::SpritePtr frameBot;
    engine::SpritePtr scorePlateBot;
    engine::SpritePtr firstPlacePlate;

    /// The boards' shipped look.
    static const UICompetitionBoardData& Default();
};

class CompetitionItem : public engine::Behaviour {
public:
    static constexpr int kNoRank = 2147483647;

    engine::Handle<ImageFromUri> _icon;
    /// The built-in picture: a disc in the roster's colour with the player's initial.
    engine::Handle<engine::Image> _avatar;
    engine::Handle<engine::Text> _avatarMark;
    engine::Handle<engine::Image> _frame;
    engine::Handle<ChestWithShadow> _chest;
    engine::Handle<engine::Text> _item;
    engine::Handle<engine::Image> _panel;
    engine::Handle<engine::Image> _scorePlate;
    engine::Handle<engine::Image> _placePlate;
    engine::Handle<engine::Text> _playerName;
    engine::Handle<CounterBehaviour> _place;
    engine::Handle<CounterBehaviour> _points;
    engine::Handle<ToolTip> _tooltip;

    void SetData(ProfileEntity* player, const UICompetitionBoardData& data, ProfileEntity* competition) {
        SetData(player, data, PresentType::None, competition);
    }
    void SetData(ProfileEntity* player, const UICompetitionBoardData& data, PresentType chest, ProfileEntity* competition);
    /// The roster's name and picture; an id the roster does not know leaves both as they were.
    void SetPlayerInfo(const std::string& id);
    void SetRank(int rank, PresentType chest);
    void SetScore(int score);
    /// The chest's contents in the bubble above it, or the bubble gone on a second tap.
    void OnChestClick();

    /// The name the bubble knows this row by.
    const std::string& itemName() const { return _itemName; }
    PresentType chestType() const { return _chestType; }
    const std::optional<PlayerInfo>& playerInfo() const { return _playerInfo; }
    std::string TypeName() const override { return "CompetitionItem"; }

private:
    std::optional<PlayerInfo> _playerInfo;
    PresentType _chestType = PresentType::None;
    ProfileEntity* _competition = nullptr;
    const UICompetitionBoardData* _data = nullptr;
    /// The place plate of the row's template, shown at every place but the first.
    engine::SpritePtr _plainPlacePlate;
    bool _plainPlateKept = false;
    std::string _itemName;
};

/// The board's bubble for the chests' contents: the goods' pictures and amounts above the tapped
/// chest. Built under `root`; the rows are given it.
ToolTip* BuildCompetitionTooltip(engine::RectTransform* root);
/// Shows `goods` (at most four) in the bubble built by BuildCompetitionTooltip.
void SetTooltipRewards(ToolTip& tip, const std::vector<WithGoodsItem>& goods);

}  // namespace qb
