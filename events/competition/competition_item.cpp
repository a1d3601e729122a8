/*
 * Fills one board row from a player's profile entity and shows what that row's chest holds in a
 * bubble. SetData is the entry point: it keeps the look and the competition, then sets name and
 * picture, score and place. The chest type stored along the way and the kept competition are what
 * a later tap turns into rewards. The bubble is built once with a fixed set of plates, and each
 * tap refills those plates, finding them by their object names. Widgets are reached through
 * handles that are tested first, so a row lacking a part still fills the rest.
 */
#include "events/competition/competition_item.h"

#include <algorithm>
#include <iterator>

#include "events/competition/competition.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/goods/reward_plate.h"
#include "ui/popups/popup_kit.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/image_from_uri.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/tooltip.h"

namespace qb {

using namespace engine;

namespace {

// Both the building and the filling loop run to this number. The plates stand 130 apart in a strip
// 520 wide, so four fill it exactly; a larger number needs a wider strip and bubble.
constexpr int kTipPlates = 4;

// Without a string service the key itself is shown.
std::string Str(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("competition", key) : key;
}

// The roster's pictures: a disc in the picture's colour with the player's initial.
const Color kAvatarColors[] = {Color::FromHex(0xE57373), Color::FromHex(0x64B5F6), Color::FromHex(0x81C784),
                               Color::FromHex(0xBA68C8), Color::FromHex(0xFFB74D), Color::FromHex(0x4DB6AC),
                               Color::FromHex(0xF06292), Color::FromHex(0x9575CD), Color::FromHex(0xA1887F),
                               Color::FromHex(0x7986CB), Color::FromHex(0xDCE775)};

}  // namespace

// Built on the first call and kept for the rest of the program, so a row may hold a pointer to it.
const UICompetitionBoardData& UICompetitionBoardData::Default() {
    static const UICompetitionBoardData data = [] {
        const Color border = popup_kit::kBorder;
        UICompetitionBoardData d;
        d.panelActive = ArtKit::RoundedPanel(20, Color::FromHex(0xFFD36B), border, 3);
        d.panelBot = ArtKit::RoundedPanel(20, Color::white(), border, 3);
        d.frameActive = ArtKit::Circle(72, Color::FromHex(0xE08A00));
        d.frameBot = ArtKit::Circle(72, Color::FromHex(0x8FA3B3));
        d.scorePlateActive = ArtKit::RoundedPanel(24, Color::FromHex(0xFFF1C9), Color::FromHex(0xE08A00), 3);
        d.scorePlateBot = ArtKit::RoundedPanel(24, Color::FromHex(0xEEF3F7), Color::FromHex(0xB7C4CF), 3);
        d.firstPlacePlate = ArtKit::Circle(64, Color::FromHex(0xF2B705));
        return d;
    }();
    return data;
}

// The row keeps pointers to `data` and `competition`, so both must outlive its use of them.
// `_data` has to be set before SetRank, which takes the first place's plate from it. A null player
// leaves the row as it was.
void CompetitionItem::SetData(ProfileEntity* player, const UICompetitionBoardData& data, PresentType chest,
                              ProfileEntity* competition) {
    if (!player) return;
    _data = &data;
    _competition = competition;
    if (player->hasPlayerInfo()) SetPlayerInfo(player->playerInfo().id);
    const bool self = player->isPlayer();
    if (Image* i = _panel.get()) i->sprite(self ? data.panelActive : data.panelBot);
    if (Image* i = _scorePlate.get()) i->sprite(self ? data.scorePlateActive : data.scorePlateBot);
    if (Image* i = _frame.get()) i->sprite(self ? data.frameActive : data.frameBot);
    SetScore(player->hasPlayerScore() ? player->playerScore().value : 0);
    const int rank = player->hasPlayerRank() ? player->playerRank().value : kNoRank;
    SetRank(rank, chest);
    _itemName = "cometition_item_" + std::to_string(rank);
    Competition::SetTileToImage(competition, _item.get());
}

void CompetitionItem::SetPlayerInfo(const std::string& id) {
    const IPlayersInfoSettings* roster = CompetitionSettingsStore::Players();
    std::optional<PlayerInfo> info = roster ? roster->GetPlayerInfo(id) : std::nullopt;
    if (!info) return;
    _playerInfo = info;
    const bool self = id == Competition::cSelfId;
    if (Text* name = _playerName.get())
        name->text(self ? Str("competition.you") : info->Last.empty() ? info->First : info->First + "\n" + info->Last);
    // Rows are refilled with other players, so the branch without a picture must clear the address
    // and hide the image, or the former player's face would stay. The real player's own row takes
    // that branch even when the roster has an address.
    if (!info->Url.empty() && !self) {
        // The same address again leaves a shown picture alone.
        if (ImageFromUri* icon = _icon.get()) {
            icon->gameObject()->SetActive(true);
            if (icon->uri() != info->Url) icon->uri(info->Url);
        }
    } else if (ImageFromUri* icon = _icon.get()) {
        icon->uri(std::nullopt);
        icon->gameObject()->SetActive(false);
    }
    // The disc stays under a picture that may not come: its initial shows until the picture does.
    Color color = Color::FromHex(0xFFB300);
    // Icon counts from 1 and wraps around the eleven colours: 3 gives index 2, and 12 gives (12 -
    // 1) % 11 = 0, the first colour again. Zero or less keeps the default amber.
    if (!self && info->Icon > 0) color = kAvatarColors[static_cast<std::size_t>(info->Icon - 1) % std::size(kAvatarColors)];
    if (Image* disc = _avatar.get()) disc->color(self ? Color::FromHex(0xFFB300) : color);
    if (Text* mark = _avatarMark.get())
        mark->text(self ? "😺" : (info->First.empty() ? Str("competition.player") : info->First).substr(0, 1));
}

void CompetitionItem::SetRank(int rank, PresentType chest) {
    _chestType = chest;
    // Ranks count from 0 and are shown from 1. kNoRank is the largest int, so it is passed on
    // unchanged: adding 1 would overflow.
    if (CounterBehaviour* place = _place.get()) place->InitValue(rank == kNoRank ? rank : rank + 1);
    if (ChestWithShadow* c = _chest.get()) c->SetChest(chest);
    if (Image* plate = _placePlate.get()) {
        // The plain sprite is read just once, before the first change of plate. Read later, it
        // could be the first place's plate, and the row could never go back.
        if (!_plainPlateKept) {
            _plainPlacePlate = plate->sprite();
            _plainPlateKept = true;
        }
        // Only the first place wears the gold plate: a row that moves down takes the plain one back.
        plate->sprite(rank == 0 && _data ? _data->firstPlacePlate : _plainPlacePlate);
    }
}

void CompetitionItem::SetScore(int score) {
    if (CounterBehaviour* points = _points.get()) points->InitValue(score);
}

void CompetitionItem::OnChestClick() {
    ToolTip* tip = _tooltip.get();
    if (!tip) return;
    std::optional<std::vector<WithGoodsItem>> rewards;
    // With no competition or no chest the rewards stay empty, and the tap hides the bubble instead
    // of showing an empty one.
    if (_competition && _chestType != PresentType::None) rewards = Competition::GetRewardByChestType(*_competition, _chestType);
    if (!rewards || rewards->empty()) {
        tip->gameObject()->SetActive(false);
        return;
    }
    tip->gameObject()->SetActive(true);
    SetTooltipRewards(*tip, *rewards);
    // The bubble leans towards the middle of the list so that it stays on the screen.
    if (Transform* list = transform()->parent()) tip->BubbleCenterWorld(list->position());
    ChestWithShadow* chest = _chest.get();
    tip->HandleClick(_itemName, chest ? static_cast<RectTransform*>(chest->transform()) : nullptr);
}

ToolTip* BuildCompetitionTooltip(RectTransform* root) {
    using namespace popup_kit;
    // Above the rows; it takes no taps.
    RectTransform* tipRoot = ui::AnchoredRect("ToolTip", root, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    RectTransform* bubble = ui::AnchoredRect("Bubble", tipRoot, {0.5f, 0.5f}, {0.f, 110.f}, {560.f, 210.f});
    Image* bubbleImg = ui::AddImage(bubble, Color::white(), false);
    bubbleImg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFF8E7), kBorder, 4));
    bubbleImg->type(Image::Type::Sliced);
    RectTransform* text = ui::AnchoredRect("Text", bubble, {0.5f, 1.f}, {0.f, -36.f}, {520.f, 56.f});
    Text* label = ui::AddLabel(text, "", 36.f, kInk);
    RectTransform* plates = ui::AnchoredRect("Plates", bubble, {0.5f, 0.f}, {0.f, 72.f}, {520.f, 130.f});
    for (int k = 0; k < kTipPlates; ++k) {
        // SetTooltipRewards finds these objects by the path Bubble/Plates/Plate0 and so on, and
        // silently skips one it can't find, so names must change in both places. The x positions
        // are 65, 195, 325 and 455.
        RectTransform* plate =
            ui::AnchoredRect("Plate" + std::to_string(k), plates, {0.f, 0.5f}, {65.f + k * 130.f, 0.f}, {124.f, 130.f});
        Text* icon = ui::AddLabel(ui::AnchoredRect("Icon", plate, {0.5f, 0.5f}, {0.f, 18.f}, {100.f, 84.f}), "", 64.f);
        RectTransform* amount = ui::AnchoredRect("Amount", plate, {0.5f, 0.f}, {0.f, 20.f}, {124.f, 44.f});
        ui::AddLabel(amount, "{0}", 34.f, kInk);
        auto* goods = plate->gameObject()->AddComponent<GoodsItemController>();
        goods->_icon = icon;
        goods->_label = amount->gameObject()->AddComponent<LabelBehaviour>();
    }
    ToolTip* tip = tipRoot->gameObject()->AddComponent<ToolTip>();
    tip->rectBubble = bubble;
    tip->text = label;
    tip->textBase = text->gameObject();
    tip->table = "competition";
    tip->SetText("competition.chest.tip");
    return tip;
}

void SetTooltipRewards(ToolTip& tip, const std::vector<WithGoodsItem>& goods) {
    tip.SetText("competition.chest.tip");
    for (int k = 0; k < kTipPlates; ++k) {
        Transform* t = tip.transform()->Find("Bubble/Plates/Plate" + std::to_string(k));
        if (!t) continue;
        const bool used = static_cast<std::size_t>(k) < goods.size();
        // The same bubble serves chests with different numbers of goods, so plates left over from
        // the last tap must be hidden.
        t->gameObject()->SetActive(used);
        if (!used) continue;
        // The plates in use stand centred in the bubble.
        const float n = static_cast<float>(std::min<std::size_t>(goods.size(), kTipPlates));
        auto* rect = static_cast<RectTransform*>(t);
        // The middle of the strip is 260. Two goods stand at 195 and 325; four stand at 65 to 455,
        // where they were built. Goods beyond the fourth are not shown.
        rect->anchoredPosition({260.f + (static_cast<float>(k) - (n - 1.f) * 0.5f) * 130.f, 0.f});
        const WithGoodsItem& g = goods[static_cast<std::size_t>(k)];
        if (auto* plate = t->gameObject()->GetComponent<GoodsItemController>()) plate->SetGoodsItem(g.Type(), g.Amount());
    }
}

}  // namespace qb
