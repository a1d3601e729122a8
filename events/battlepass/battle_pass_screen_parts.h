#pragma once
// Shared by the battle-pass screen's files: its string table, sizes, colours and the small
// helpers that find, fill and animate its parts.
#include "events/battlepass/battle_pass_screen.h"

#include <algorithm>
#include <cmath>

#include "app/application/application_service.h"
#include "app/settings/settings_service.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/with_goods_item.h"
#include "events/battlepass/battle_pass.h"
#include "events/battlepass/battle_pass_keys.h"
#include "events/battlepass/battle_pass_keys_bar.h"
#include "events/battlepass/battle_pass_settings.h"
#include "model/manage/ManageContext.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/open_present.h"
#include "ui/goods/top_panel.h"
#include "ui/widgets/panels_memento.h"
#include "ui/widgets/time_panel.h"
#include "ui/widgets/tooltip.h"

namespace qb {
namespace battle_pass_parts {

using namespace engine;
using namespace popup_kit;

constexpr const char* kTag = "BattlePass";
constexpr const char* kTable = "battlepass";
/// Rows the screen holds; a layout with more stages shows the first ones only (logged).
constexpr int kRows = UIBattlePassScreenController::kRows;
constexpr float kRowHeight = 230.f;
constexpr float kBankHeight = 330.f;

const Color kGold = Color::FromHex(0xF2B705);
const Color kNight = Color::FromHex(0x1D2440);
const Color kCell = Color::FromHex(0xFFF4DC);

inline BattlePassPurchase& Purchase() {
    static BattlePassPurchase purchase;
    return purchase;
}

inline std::string T(const std::string& key, const l10n::Args& args = {}) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get(kTable, key, args) : key;
}

inline IUIFrame* Frame() {
    IUIService* ui = ServicesInstance::UI();
    return ui ? ui->ui() : nullptr;
}

inline ProfileEntity* Current(ProfileContext& profile) { return profile.isCurrent() ? profile.currentEntity() : nullptr; }

/// "50 coins", "2 hearts": the goods' name in the pass's table.
inline std::string GoodsText(const std::vector<WithGoodsItem>& items) {
    std::string text;
    for (const WithGoodsItem& item : items) {
        if (!text.empty()) text += "\n";
        text += T(std::string("goods.") + WithGoodsItem::KindName(item.priceType()), {item.Amount()});
    }
    return text;
}

inline Text* Label(Transform* root, const std::string& path) { return FindText(root->gameObject(), path); }

inline void SetText(Transform* root, const std::string& path, const std::string& text) {
    if (Text* t = Label(root, path)) t->text(text);
}

/// The fill of a bar: its right anchor follows the value.
inline void SetFill(Transform* root, const std::string& path, float fraction) {
    if (Transform* t = root->Find(path)) {
        auto* r = static_cast<RectTransform*>(t);
        r->anchorMax({std::clamp(fraction, 0.f, 1.f), 1.f});
    }
}

/// A plain cell holds one good, its first: the one its plate shows and its claim pays (the
/// season's finish still pays every good of a cell left unclaimed).
inline std::vector<WithGoodsItem> PlainCellGoods(const std::vector<WithGoodsItem>& items) {
    if (items.empty()) return {};
    return {items.front()};
}

/// Pays the goods; with an origin they fly from it to the goods bar.
inline void PayRewards(ProfileContext& profile, const std::vector<WithGoodsItem>& items, Transform* origin = nullptr) {
    std::vector<std::shared_ptr<IWithGoodsItem>> list;
    for (const WithGoodsItem& item : items)
        if (!item.isFree()) list.push_back(std::make_shared<WithGoodsItem>(item));
    const bool fly = origin && origin->gameObject()->activeInHierarchy();
    for (ProfileEntity* e : IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, list, RewardSourceIds::BattlePass, true))
        if (fly) e->ReplaceTransform(SceneObjectRef(origin));
}

/// The bubble holds its text and, for a chest, the list of what is inside below it, all above
/// the element it points at.
inline void FitTipBubble(Transform* root, bool items) {
    constexpr float kText = 170.f, kItems = 130.f, kGap = 10.f;
    auto* bubble = static_cast<RectTransform*>(root->Find("ToolTip/Bubble"));
    if (!bubble) return;
    const float height = kText + (items ? kItems : 0.f);
    bubble->sizeDelta({bubble->sizeDelta().x, height});
    bubble->anchoredPosition({bubble->anchoredPosition().x, kGap + height * 0.5f});
    if (auto* text = static_cast<RectTransform*>(root->Find("ToolTip/Bubble/Text"))) text->offsetMin({24.f, items ? kItems : 12.f});
    if (auto* list = static_cast<RectTransform*>(root->Find("ToolTip/Bubble/Items"))) {
        list->anchoredPosition({0.f, kItems * 0.5f + 5.f});
        list->gameObject()->SetActive(items);
    }
}

/// Both parts of the stage plate (the disc and its number) scale and fade together.
inline void EachStagePlatePart(Transform* root, const std::function<void(Transform*)>& f) {
    for (const char* path : {"Header/KeysBar/Plate", "Header/KeysBar/Stage"})
        if (Transform* t = root->Find(path)) f(t);
}

inline void SetAlpha(Transform* t, float a) {
    if (CanvasGroup* g = t ? t->gameObject()->GetComponent<CanvasGroup>() : nullptr) g->alpha(a);
}

/// A punch of a transform's scale by `by`, one swing that dies away.
inline tween::TweenPtr PunchScale(std::vector<Handle<Transform>> targets, float by, float time) {
    auto punch = tween::Tweens::To<float>([] { return 0.f; },
                                          [targets, by](const float& p) {
                                              const float k = 1.f + by * tween::PunchOffset(p, 1, 0.f);
                                              for (const Handle<Transform>& h : targets)
                                                  if (Transform* x = h.get()) x->localScale({k, k, 1.f});
                                          },
                                          1.f, time);
    punch->SetEase(tween::Ease::Linear);
    return punch;
}

constexpr const char* kSafe = "🏦";
constexpr const char* kSafeOpened = "💸";

}  // namespace battle_pass_parts
}  // namespace qb
