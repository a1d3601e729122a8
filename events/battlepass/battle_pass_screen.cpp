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

using namespace engine;
using namespace popup_kit;
using State = CompetitionStateComponent::eState;

namespace {

constexpr const char* kTag = "BattlePass";
constexpr const char* kTable = "battlepass";
/// Rows the screen holds; a layout with more stages shows the first ones only (logged).
constexpr int kRows = UIBattlePassScreenController::kRows;
constexpr float kRowHeight = 230.f;
constexpr float kBankHeight = 330.f;

const Color kGold = Color::FromHex(0xF2B705);
const Color kNight = Color::FromHex(0x1D2440);
const Color kCell = Color::FromHex(0xFFF4DC);

BattlePassPurchase& Purchase() {
    static BattlePassPurchase purchase;
    return purchase;
}

std::string T(const std::string& key, const l10n::Args& args = {}) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get(kTable, key, args) : key;
}

IUIFrame* Frame() {
    IUIService* ui = ServicesInstance::UI();
    return ui ? ui->ui() : nullptr;
}

ProfileEntity* Current(ProfileContext& profile) { return profile.isCurrent() ? profile.currentEntity() : nullptr; }

/// "50 coins", "2 hearts": the goods' name in the pass's table.
std::string GoodsText(const std::vector<WithGoodsItem>& items) {
    std::string text;
    for (const WithGoodsItem& item : items) {
        if (!text.empty()) text += "\n";
        text += T(std::string("goods.") + WithGoodsItem::KindName(item.priceType()), {item.Amount()});
    }
    return text;
}

Text* Label(Transform* root, const std::string& path) { return FindText(root->gameObject(), path); }

void SetText(Transform* root, const std::string& path, const std::string& text) {
    if (Text* t = Label(root, path)) t->text(text);
}

/// The fill of a bar: its right anchor follows the value.
void SetFill(Transform* root, const std::string& path, float fraction) {
    if (Transform* t = root->Find(path)) {
        auto* r = static_cast<RectTransform*>(t);
        r->anchorMax({std::clamp(fraction, 0.f, 1.f), 1.f});
    }
}

/// Pays the goods; with an origin they fly from it to the goods bar.
void PayRewards(ProfileContext& profile, const std::vector<WithGoodsItem>& items, Transform* origin = nullptr) {
    std::vector<std::shared_ptr<IWithGoodsItem>> list;
    for (const WithGoodsItem& item : items)
        if (!item.isFree()) list.push_back(std::make_shared<WithGoodsItem>(item));
    const bool fly = origin && origin->gameObject()->activeInHierarchy();
    for (ProfileEntity* e : IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, list, RewardSourceIds::BattlePass, true))
        if (fly) e->ReplaceTransform(SceneObjectRef(origin));
}

/// The bubble holds its text and, for a chest, the list of what is inside below it, all above
/// the element it points at.
void FitTipBubble(Transform* root, bool items) {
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
void EachStagePlatePart(Transform* root, const std::function<void(Transform*)>& f) {
    for (const char* path : {"Header/KeysBar/Plate", "Header/KeysBar/Stage"})
        if (Transform* t = root->Find(path)) f(t);
}

void SetAlpha(Transform* t, float a) {
    if (CanvasGroup* g = t ? t->gameObject()->GetComponent<CanvasGroup>() : nullptr) g->alpha(a);
}

/// A punch of a transform's scale by `by`, one swing that dies away.
tween::TweenPtr PunchScale(std::vector<Handle<Transform>> targets, float by, float time) {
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

}  // namespace

void SetBattlePassPurchase(BattlePassPurchase purchase) { Purchase() = std::move(purchase); }

// ---- the screen -----------------------------------------------------------------------------

UIBattlePassScreenController::~UIBattlePassScreenController() {
    tween::Tweens::Kill(this);
    StopListening();
}

ProfileContext& UIBattlePassScreenController::Profile() const { return Contexts::sharedInstance().profile(); }

void UIBattlePassScreenController::AddListeners() {
    Bind(this, "Header/CloseButton", [](UIBattlePassScreenController& c) { c.UI_Close(); });
    Bind(this, "Header/GoldButton", [](UIBattlePassScreenController& c) { c.UI_BattlePass_Buy(); });
    Bind(this, "Header/InfoButton", [](UIBattlePassScreenController& c) { c.UI_BattlePass_Info(); });
    for (int i = 0; i < kRows; ++i) {
        const std::string row = "Scroll/Content/Row" + std::to_string(i);
        Bind(this, row + "/Base", [i](UIBattlePassScreenController& c) { c.OnClickLot(i, false); });
        Bind(this, row + "/Gold", [i](UIBattlePassScreenController& c) { c.OnClickLot(i, true); });
        Bind(this, row + "/Badge", [i](UIBattlePassScreenController& c) { c.OnClickMiddle(i); });
    }
    Bind(this, "Scroll/Content/Bank/Collect", [](UIBattlePassScreenController& c) { c.OnClickBankCollect(); });
}

void UIBattlePassScreenController::StopListening() {
    if (_ticketListener && _ticketListener->isEnabled() && _ticketListener->hasBattlePassTicketListener())
        _ticketListener->RemoveBattlePassTicketListener(this);
    if (_stateListener && _stateListener->isEnabled() && _stateListener->hasCompetitionStateListener())
        _stateListener->RemoveCompetitionStateListener(this);
    _ticketListener = nullptr;
    _stateListener = nullptr;
}

void UIBattlePassScreenController::OnPropertiesSet() {
    if (_shown) return;
    _shown = true;
    // In a level the goods bar comes along; on the map the bars around the screen step aside.
    IApplicationService* app = ServicesInstance::Application();
    const bool core = app && app->CurrentScene() == "DevoVariz";
    _bars = core ? std::make_shared<PanelsMemento>(true, std::vector<std::string>{"TopPanel"})
                 : std::make_shared<PanelsMemento>(std::vector<std::string>{"BottomPanel", "TopRightPanel", "TopLeftPanel"});
    _bars->Push(Frame());
    ProfileContext& profile = Profile();
    if (ProfileEntity* current = Current(profile)) {
        current->AddBattlePassTicketListener(this);
        _ticketListener = current;
    }
    ProfileEntity* season = BattlePass::Entity(profile);
    if (season) {
        if (season->hasCompetitionState() && season->competitionState().NeedShowFirst())
            season->ReplaceCompetitionState(State::Active);
        season->AddCompetitionStateListener(this);
        _stateListener = season;
        if (season->battlePass().config && season->battlePass().config->StageCount() > kRows)
            Log::Warning(kTag, "the season has more stages than the screen has rows; the last ones are not shown");
    }
    if (Transform* timer = gameObject()->transform()->Find("Header/Timer"))
        if (auto* panel = timer->gameObject()->GetComponent<TimePanel>())
            if (season && season->hasEndTime()) panel->SetValue(season->endTime().value);
    // The goods bar above the pass counts down to the season's end while the pass shows.
    if (season && season->hasEndTime()) ShowSeasonTimeOnTopPanel(season->endTime().value);
    // What the screen played last; the keys won since come in once it has opened.
    _drawnKeys = season && season->battlePass()._firstScrollShown ? std::min(season->battlePass()._keysShown, BattlePass::Keys(profile)) : -1;
    // The bubble stands centred over the cell it explains; it is narrow enough for both columns.
    if (ToolTip* tip = Tip()) tip->Init();
    Redraw();
    ScrollToOpeningStage();
    _openingScrollPending = true;
    Once(this, &IUIScreenController::InTransitionFinished, [](UIBattlePassScreenController& c) { c.OnShown(); });
}

void UIBattlePassScreenController::Update() {
    if (!_openingScrollPending) return;
    _openingScrollPending = false;
    ScrollToOpeningStage();
}

void UIBattlePassScreenController::ScrollToOpeningStage() {
    // The list opens where this season stands, not where an earlier opening (or season) left it:
    // a season's first look from the bottom, later ones at the stage the shown keys reach, the
    // bottom once past the last stage.
    Transform* view = gameObject()->transform()->Find("Scroll");
    ScrollRect* scroll = view ? view->gameObject()->GetComponent<ScrollRect>() : nullptr;
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (!scroll || !season || !season->battlePass().config) return;
    const BattlePassComponent& pass = season->battlePass();
    Canvas::ForceUpdateCanvases();
    BattlePassLadder ladder(pass);
    const int shown = std::min(pass._keysShown, BattlePass::Keys(Profile()));
    if (!pass._firstScrollShown || ladder.IsStageMax(shown)) scroll->verticalNormalizedPosition(0.f);
    else scroll->verticalNormalizedPosition(StageScrollPosition(std::max(ladder.GetStageByKeys(shown), 0)));
}

void UIBattlePassScreenController::OnShown() {
    ProfileContext& profile = Profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (season && !season->battlePass()._firstScrollShown) {
        // A season's first look: the list runs from the bank up to the first stage, then the
        // rules. The keys won so far play at the next opening.
        season->battlePass().OnFirstScrollShow();
        PlayFirstScroll();
        return;
    }
    const int keys = BattlePass::Keys(profile);
    const int shown = season ? season->battlePass()._keysShown : keys;
    if (season) season->battlePass().OnKeysShown(keys);
    const float seconds = season ? PlayNewKeys(shown, keys) : 0.f;
    if (seconds <= 0.f) {
        _drawnKeys = -1;
        Redraw();
        TryFinish();
        return;
    }
    // The screen takes taps again, and a finished season says goodbye, once the keys are in.
    Handle<CanvasGroup> group = gameObject()->GetComponent<CanvasGroup>();
    if (CanvasGroup* g = group.get()) g->interactable(false);
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    seq->AppendInterval(seconds);
    Handle<UIBattlePassScreenController> self(this);
    seq->OnComplete([self, group] {
        if (CanvasGroup* g = group.get()) g->interactable(true);
        UIBattlePassScreenController* c = self.get();
        if (!c) return;
        c->_drawnKeys = -1;
        c->_rowsAnimating = false;
        c->_barPlaying = false;
        c->_bankPlaying = false;
        c->Redraw();
        if (c->_shown) c->TryFinish();
    });
}

void UIBattlePassScreenController::PlayFirstScroll() {
    Transform* view = gameObject()->transform()->Find("Scroll");
    Handle<ScrollRect> scroll = view ? view->gameObject()->GetComponent<ScrollRect>() : nullptr;
    Handle<CanvasGroup> group = gameObject()->GetComponent<CanvasGroup>();
    if (CanvasGroup* g = group.get()) g->interactable(false);
    if (ScrollRect* r = scroll.get()) r->verticalNormalizedPosition(0.f);
    const float n = static_cast<float>(kRows);
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    auto up = tween::Tweens::To<float>([] { return 0.f; },
                                       [scroll](const float& v) {
                                           if (ScrollRect* r = scroll.get()) r->verticalNormalizedPosition(v);
                                       },
                                       StageScrollPosition(0), n * 0.07f);
    up->SetEase(tween::Ease::InOutCubic);
    seq->Insert(1.f, up);
    Handle<UIBattlePassScreenController> self(this);
    seq->InsertCallback(n * 0.07f + 2.f, [self, group] {
        if (CanvasGroup* g = group.get()) g->interactable(true);
        UIBattlePassScreenController* c = self.get();
        if (c && c->_shown) ShowBattlePassInfo();
    });
}

void UIBattlePassScreenController::WhileHiding() {
    _shown = false;
    tween::Tweens::Kill(this);
    _drawnKeys = -1;
    _rowsAnimating = false;
    _barPlaying = false;
    _bankPlaying = false;
    _ticksComing.clear();
    _goldArriving = false;
    if (CanvasGroup* g = gameObject()->GetComponent<CanvasGroup>()) g->interactable(true);
    StopListening();
    if (TopPanelGoods* goods = _topPanelTimer.get()) goods->SetDefaultValue(TopPanelGoodsType::Timer, false);
    _topPanelTimer = nullptr;
    if (_bars) _bars->Pop(Frame());
    _bars.reset();
}

void UIBattlePassScreenController::ShowSeasonTimeOnTopPanel(DateTime end) {
    IUIFrame* frame = Frame();
    if (!frame || !frame->IsPanelOpen("TopPanel", true)) return;
    auto* panel = dynamic_cast<IUIScreenController*>(frame->GetPanel("TopPanel"));
    GameObject* root = panel ? panel->screenObject() : nullptr;
    TopPanelGoods* goods = root ? root->GetComponentInChildren<TopPanelGoods>(true) : nullptr;
    if (!goods) return;
    goods->SetTimerValue(end);
    goods->SetDefaultValue(TopPanelGoodsType::Timer, true);
    _topPanelTimer = goods;
}

void UIBattlePassScreenController::UI_Close() {
    if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::BattlePassScreen);
}

void UIBattlePassScreenController::UI_BattlePass_Buy() {
    if (BattlePass::IsGold(Profile()) || !BattlePass::Entity(Profile())) return;
    auto props = std::make_shared<UIBattlePassBuyProperties>();
    props->Priority(PanelPriority::Prioritary);
    if (IUIFrame* frame = Frame()) frame->ShowPanel(ScreenIds::BattlePassBuy, props);
}

void UIBattlePassScreenController::UI_BattlePass_Info() { ShowBattlePassInfo(); }

ToolTip* UIBattlePassScreenController::Tip() const {
    Transform* t = gameObject()->transform()->Find("ToolTip");
    return t ? t->gameObject()->GetComponent<ToolTip>() : nullptr;
}

void UIBattlePassScreenController::ShakeLock(int stage) {
    Transform* lock = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + "/Gold/Lock");
    if (!lock) return;
    Handle<Transform> target = lock;
    tween::Tweens::Kill(lock, true);
    // A short swing to either side that dies away.
    auto swing = tween::Tweens::To<float>([] { return 0.f; },
                                          [target](const float& t) {
                                              const float angle = 20.f * std::sin(t * 8.f * 3.14159265f) * (1.f - t);
                                              if (Transform* x = target.get()) x->localEulerAngles({0.f, 0.f, angle});
                                          },
                                          1.f, 0.6f);
    swing->SetEase(tween::Ease::Linear).SetTarget(lock);
}

// ---- the rules ------------------------------------------------------------------------------

bool ShowBattlePassInfo() {
    IUIFrame* frame = Frame();
    auto props = std::make_shared<UIBattlePassInfoProperties>();
    props->Priority(PanelPriority::Prioritary);
    return frame && frame->ShowPanel(ScreenIds::BattlePassInfo, props) != nullptr;
}

UIBattlePassInfoController::~UIBattlePassInfoController() { tween::Tweens::Kill(this); }

void UIBattlePassInfoController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIBattlePassInfoController& c) { c.UI_Close(); });
    Bind(this, "Frame/OkButton", [](UIBattlePassInfoController& c) { c.UI_Close(); });
}

void UIBattlePassInfoController::UI_Close() {
    if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::BattlePassInfo);
}

void UIBattlePassInfoController::OnPropertiesSet() {
    tween::Tweens::Kill(this);
    std::vector<Handle<Transform>> items;
    for (int i = 0; i < kItems; ++i)
        if (Transform* t = gameObject()->transform()->Find("Frame/Tip" + std::to_string(i + 1))) {
            t->localScale({0.f, 0.f, 1.f});
            items.emplace_back(t);
        }
    Once(this, &IUIScreenController::InTransitionFinished, [items](UIBattlePassInfoController& c) {
        auto seq = tween::Tweens::NewSequence();
        seq->SetTarget(&c);
        float at = 0.f;
        for (const Handle<Transform>& item : items) {
            Transform* t = item.get();
            if (!t || !t->gameObject()->activeInHierarchy()) continue;
            auto pop = tween::Tweens::To<float>([] { return 0.f; },
                                                [item](const float& k) {
                                                    if (Transform* x = item.get()) x->localScale({k, k, 1.f});
                                                },
                                                1.f, 0.5f);
            pop->SetEase(tween::Ease::OutBack);
            seq->Insert(at, pop);
            at += 0.05f;
        }
    });
    Once(this, &IUIScreenController::OutTransitionFinished, [](UIBattlePassInfoController& c) { tween::Tweens::Kill(&c); });
}

LotState UIBattlePassScreenController::StateOf(int stage, bool gold) const {
    return StateAt(stage, gold, BattlePass::Keys(Profile()));
}

LotState UIBattlePassScreenController::StateAt(int stage, bool gold, int keys) const {
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (!season || !season->battlePass().config) return LotState::Locked;
    const BattlePassComponent& pass = season->battlePass();
    if (!BattlePassLadder(pass).IsStageCompleted(stage, keys)) return LotState::Locked;
    return pass.IsCollected(stage, gold) ? LotState::Collected : LotState::Active;
}

float UIBattlePassScreenController::StageScrollPosition(int stage) const {
    Transform* view = gameObject()->transform()->Find("Scroll");
    Transform* content = view ? view->Find("Content") : nullptr;
    if (!view || !content) return 1.f;
    const float v = static_cast<RectTransform*>(view)->rect().height;
    const float c = static_cast<RectTransform*>(content)->rect().height;
    if (c <= v) return 1.f;
    // The row in the middle of the view; 1 is the top.
    const float middle = kRowHeight * (static_cast<float>(stage) + 0.5f);
    return std::clamp(1.f - (middle - v * 0.5f) / (c - v), 0.f, 1.f);
}

float UIBattlePassScreenController::PlayNewKeys(int shown, int keys) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (!season || !season->battlePass().config || shown >= keys) return 0.f;
    BattlePassLadder ladder(season->battlePass());
    const int from = std::max(ladder.GetStageByKeys(shown), 0);
    const int to = std::max(ladder.GetStageByKeys(keys), 0);
    // 0.4 s for each stage reached, the keys bar filling all along; at least a short count.
    const float seconds = to > from ? static_cast<float>(to - from + 2) * 0.4f : 0.6f;
    Transform* view = gameObject()->transform()->Find("Scroll");
    Handle<ScrollRect> scroll = view ? view->gameObject()->GetComponent<ScrollRect>() : nullptr;
    const float start = scroll.get() ? scroll->verticalNormalizedPosition() : 1.f;
    const float end = to > from ? StageScrollPosition(to) : start;
    _drawnKeys = shown;
    Redraw();
    const float bar = std::max(PlayKeysBar(shown, keys), PlayBank(shown, keys, to > from ? seconds : 0.f));
    if (to > from) AnimateRows(from, to);
    Handle<UIBattlePassScreenController> self(this);
    auto count = tween::Tweens::To<float>([shown] { return static_cast<float>(shown); },
                                          [self, shown, keys, scroll, start, end](const float& v) {
                                              UIBattlePassScreenController* c = self.get();
                                              if (!c) return;
                                              const int now = std::clamp(static_cast<int>(v), shown, keys);
                                              const float t = keys > shown ? static_cast<float>(v - shown) / static_cast<float>(keys - shown) : 1.f;
                                              if (ScrollRect* r = scroll.get(); r && end != start)
                                                  r->verticalNormalizedPosition(start + (end - start) * std::clamp(t, 0.f, 1.f));
                                              if (now == c->_drawnKeys) return;
                                              c->PopReachedStages(c->_drawnKeys, now);
                                              c->_drawnKeys = now;
                                              c->Redraw();
                                          },
                                          static_cast<float>(keys) + 0.5f, seconds);
    count->SetEase(tween::Ease::Linear).SetTarget(this);
    if (!ladder.IsStageMax(keys) || !scroll.get()) return std::max(seconds, bar);
    // The last stage reached: after the rows the list goes on down to the bank.
    const float rowsEnd = to > from ? seconds : 0.f;
    auto down = tween::Tweens::To<float>([scroll] { return scroll.get() ? scroll->verticalNormalizedPosition() : 0.f; },
                                         [scroll](const float& v) {
                                             if (ScrollRect* r = scroll.get()) r->verticalNormalizedPosition(v);
                                         },
                                         0.f, 0.5f);
    down->SetEase(tween::Ease::InOutCubic).SetDelay(rowsEnd).SetTarget(this);
    return std::max({seconds, rowsEnd + 0.5f, bar});
}

void UIBattlePassScreenController::DrawKeysBar(int keys) {
    Transform* root = gameObject()->transform();
    ProfileEntity* season = BattlePass::Entity(Profile());
    const IBattlePassSettings* layout = season ? season->battlePass().config.get() : nullptr;
    // Keys gathered towards the next stage, then, on the diamond plate, towards the next bank stage.
    const KeysBarLook look = layout ? KeysBarAt(*layout, keys) : KeysBarLook{};
    SetText(root, "Header/KeysBar/Stage", std::to_string(look.stage));
    SetText(root, "Header/KeysBar/Text", look.full ? T("keys_full") : T("keys_progress", {look.value, look.maximum}));
    SetFill(root, "Header/KeysBar/Fill",
            look.full ? 1.f : (look.maximum > 0 ? static_cast<float>(look.value) / look.maximum : 0.f));
    EachStagePlatePart(root, [&look](Transform* t) {
        t->localScale({1.f, 1.f, 1.f});
        SetAlpha(t, look.bank ? 0.f : 1.f);
        t->gameObject()->SetActive(!look.bank);
    });
    if (Transform* diamond = root->Find("Header/KeysBar/Diamond")) {
        diamond->localScale({1.f, 1.f, 1.f});
        SetAlpha(diamond, look.bank ? 1.f : 0.f);
        diamond->gameObject()->SetActive(look.bank);
    }
}

float UIBattlePassScreenController::PlayKeysBar(int shown, int keys) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    const IBattlePassSettings* layout = season ? season->battlePass().config.get() : nullptr;
    if (!layout) return 0.f;
    const KeysBarPlan plan = PlanKeysBar(*layout, shown, keys);
    if (plan.steps.empty()) return 0.f;
    DrawKeysBar(shown);
    _barPlaying = true;
    Transform* root = gameObject()->transform();
    Handle<Transform> bar = root->Find("Header/KeysBar/Fill");
    Handle<Text> text = Label(root, "Header/KeysBar/Text");
    Handle<Text> number = Label(root, "Header/KeysBar/Stage");
    Handle<Transform> diamond = root->Find("Header/KeysBar/Diamond");
    std::vector<Handle<Transform>> plate;
    EachStagePlatePart(root, [&plate](Transform* t) { plate.emplace_back(t); });
    // The bar's value in keys, and the keys it counts to.
    auto state = std::make_shared<std::pair<float, int>>(0.f, 1);
    {
        const KeysBarLook look = KeysBarAt(*layout, shown);
        *state = {static_cast<float>(look.value), std::max(look.maximum, 1)};
    }
    auto show = [bar, text, state] {
        const int value = static_cast<int>(std::nearbyint(state->first));
        if (Text* t = text.get()) t->text(T("keys_progress", {value, state->second}));
        if (auto* r = static_cast<RectTransform*>(bar.get()))
            r->anchorMax({std::clamp(state->first / static_cast<float>(state->second), 0.f, 1.f), 1.f});
    };
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    using Kind = KeysBarStep::Kind;
    const float c = 0.3f;
    for (const KeysBarStep& step : plan.steps) {
        switch (step.kind) {
            case Kind::Fill: {
                const int maximum = std::max(step.maximum, 1);
                const float to = static_cast<float>(step.value);
                auto fill = tween::Tweens::To<float>([state] { return state->first; },
                                                     [state, show](const float& v) {
                                                         state->first = v;
                                                         show();
                                                     },
                                                     to, step.time);
                fill->SetEase(tween::Ease::Linear);
                fill->OnStart([state, maximum] { state->second = maximum; });
                seq->Insert(step.at, fill);
                break;
            }
            case Kind::Reset:
                seq->InsertCallback(step.at, [state, show, step] {
                    *state = {0.f, std::max(step.maximum, 1)};
                    show();
                });
                break;
            case Kind::Full:
                seq->InsertCallback(step.at, [bar, text] {
                    if (Text* t = text.get()) t->text(T("keys_full"));
                    if (auto* r = static_cast<RectTransform*>(bar.get())) r->anchorMax({1.f, 1.f});
                });
                break;
            case Kind::StagePlate: {
                seq->Insert(step.at, PunchScale(plate, 0.3f, step.time));
                const int n = step.stage;
                seq->InsertCallback(step.at + step.time * 0.5f, [number, n] {
                    if (Text* t = number.get()) t->text(std::to_string(n));
                });
                break;
            }
            case Kind::ToBank: {
                // The stage plate gives way to the diamond plate.
                if (Transform* d = diamond.get()) {
                    d->gameObject()->SetActive(true);
                    SetAlpha(d, 0.f);
                }
                seq->Insert(step.at, PunchScale(plate, 0.3f, step.time));
                seq->Insert(step.at, PunchScale({diamond}, 0.3f, step.time));
                auto fade = tween::Tweens::To<float>([] { return 0.f; },
                                                     [plate, diamond](const float& k) {
                                                         for (const Handle<Transform>& h : plate) SetAlpha(h.get(), 1.f - k);
                                                         SetAlpha(diamond.get(), k);
                                                     },
                                                     1.f, step.time);
                fade->OnComplete([plate] {
                    for (const Handle<Transform>& h : plate)
                        if (Transform* x = h.get()) x->gameObject()->SetActive(false);
                });
                seq->Insert(step.at, fade);
                break;
            }
            case Kind::BankPunch:
                seq->Insert(step.at, PunchScale({diamond}, 0.3f, c));
                break;
        }
    }
    return plan.length;
}

namespace {
constexpr const char* kSafe = "🏦";
constexpr const char* kSafeOpened = "💸";
}  // namespace

void UIBattlePassScreenController::DrawBank(int keys) {
    Transform* root = gameObject()->transform();
    ProfileEntity* season = BattlePass::Entity(Profile());
    const BattlePassComponent* pass = season ? &season->battlePass() : nullptr;
    const IBattlePassSettings* layout = pass ? pass->config.get() : nullptr;
    if (!layout) return;
    BattlePassLadder ladder(layout);
    const bool gold = BattlePass::IsGold(Profile());
    const bool open = ladder.IsStageMax(keys);
    const int diamonds = std::min(layout->BankDiamonds(), ladder.GetBankStage(keys) * layout->BankDiamondsPerStage());
    std::string text;
    if (pass->_bankCollected) text = T("bank_collected");
    else if (!open) text = T(gold ? "bank_locked_gold" : "bank_locked", {layout->BankDiamonds()});
    else text = T(gold ? "bank_filling_gold" : "bank_filling", {layout->BankKeysPerStage(), layout->BankDiamondsPerStage()});
    SetText(root, "Scroll/Content/Bank/Text", text);
    SetText(root, "Scroll/Content/Bank/Progress", T("bank_progress", {diamonds, layout->BankDiamonds()}));
    SetFill(root, "Scroll/Content/Bank/Bar/Fill",
            layout->BankDiamonds() > 0 ? static_cast<float>(diamonds) / layout->BankDiamonds() : 0.f);
    SetText(root, "Scroll/Content/Bank/Safe", pass->_bankCollected ? kSafeOpened : kSafe);
    if (Transform* lock = root->Find("Scroll/Content/Bank/Lock")) lock->localScale({1.f, 1.f, 1.f});
    SetActive(gameObject(), "Scroll/Content/Bank/Lock", !open);
    for (const char* part : {"Scroll/Content/Bank/Bar", "Scroll/Content/Bank/Progress", "Scroll/Content/Bank/Collect"})
        if (Transform* t = root->Find(part)) {
            t->localScale({1.f, 1.f, 1.f});
            SetAlpha(t, 1.f);
        }
    SetActive(gameObject(), "Scroll/Content/Bank/Bar", open && !pass->_bankCollected);
    SetActive(gameObject(), "Scroll/Content/Bank/Progress", open && !pass->_bankCollected);
    SetActive(gameObject(), "Scroll/Content/Bank/Collect", open && !pass->_bankCollected && ladder.IsBankMax(pass->_keysShown));
}

float UIBattlePassScreenController::PlayBank(int shown, int keys, float pause) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    const BattlePassComponent* pass = season ? &season->battlePass() : nullptr;
    const IBattlePassSettings* layout = pass ? pass->config.get() : nullptr;
    if (!layout || pass->_bankCollected) return 0.f;
    BattlePassLadder ladder(layout);
    const bool unlock = ladder.IsStageMax(keys) && !ladder.IsStageMax(shown);
    const int perStage = layout->BankDiamondsPerStage();
    const int maximum = layout->BankDiamonds();
    const int from = std::min(maximum, ladder.GetBankStage(shown) * perStage);
    const int to = std::min(maximum, ladder.GetBankStage(keys) * perStage);
    if (!unlock && to <= from) return 0.f;
    Transform* root = gameObject()->transform();
    DrawBank(shown);
    _bankPlaying = true;
    Handle<Transform> lock = root->Find("Scroll/Content/Bank/Lock");
    Handle<Transform> bar = root->Find("Scroll/Content/Bank/Bar");
    Handle<Transform> fill = root->Find("Scroll/Content/Bank/Bar/Fill");
    Handle<Transform> progress = root->Find("Scroll/Content/Bank/Progress");
    Handle<Transform> collect = root->Find("Scroll/Content/Bank/Collect");
    Handle<Text> label = Label(root, "Scroll/Content/Bank/Progress");
    const float grow = 0.5f;
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    seq->AppendInterval(pause);
    float t = pause;
    if (unlock) {
        // The lock swells and pops; the bar grows in from the left, fading in.
        SetText(root, "Scroll/Content/Bank/Text",
                T(BattlePass::IsGold(Profile()) ? "bank_filling_gold" : "bank_filling", {layout->BankKeysPerStage(), perStage}));
        for (const Handle<Transform>& h : {bar, progress})
            if (Transform* x = h.get()) {
                x->gameObject()->SetActive(true);
                SetAlpha(x, 0.f);
            }
        if (Transform* x = collect.get()) x->gameObject()->SetActive(false);
        auto swell = tween::Tweens::To<float>([] { return 0.f; },
                                              [lock](const float& k) {
                                                  if (Transform* x = lock.get()) {
                                                      const float s = k < 0.3f / 0.45f
                                                                          ? 1.f + tween::Evaluate(tween::Ease::InOutSine, k * 0.45f / 0.3f)
                                                                          : 2.f * (1.f - tween::Evaluate(tween::Ease::InSine, (k - 0.3f / 0.45f) * 0.45f / 0.15f));
                                                      x->localScale({s, s, 1.f});
                                                  }
                                              },
                                              1.f, 0.45f);
        swell->SetEase(tween::Ease::Linear).OnComplete([lock] {
            if (Transform* x = lock.get()) x->gameObject()->SetActive(false);
        });
        seq->Insert(t, swell);
        auto in = tween::Tweens::To<float>([] { return 0.f; },
                                           [bar, progress](const float& k) {
                                               for (const Handle<Transform>& h : {bar, progress})
                                                   if (Transform* x = h.get()) {
                                                       x->localScale({std::max(k, 0.01f), 1.f, 1.f});
                                                       SetAlpha(x, std::min(1.f, k / 0.3f));
                                                   }
                                           },
                                           1.f, grow);
        seq->Insert(t + 0.45f, in);
        t += 0.45f + grow;
    }
    if (to > from) {
        auto value = std::make_shared<float>(static_cast<float>(from));
        auto count = tween::Tweens::To<float>([value] { return *value; },
                                              [value, fill, label, maximum](const float& v) {
                                                  *value = v;
                                                  if (auto* r = static_cast<RectTransform*>(fill.get()))
                                                      r->anchorMax({maximum > 0 ? std::clamp(v / maximum, 0.f, 1.f) : 0.f, 1.f});
                                                  if (Text* x = label.get())
                                                      x->text(T("bank_progress", {static_cast<int>(std::nearbyint(v)), maximum}));
                                              },
                                              static_cast<float>(to), 0.5f);
        count->SetEase(tween::Ease::Linear);
        seq->Insert(t, count);
        t += 0.5f;
        if (to >= maximum) {
            // Full: the collect button fades in.
            auto button = tween::Tweens::To<float>([] { return 0.f; },
                                                   [collect](const float& k) {
                                                       if (Transform* x = collect.get()) {
                                                           x->gameObject()->SetActive(true);
                                                           SetAlpha(x, k);
                                                       }
                                                   },
                                                   1.f, 0.5f);
            seq->Insert(t, button);
            t += 0.5f;
        }
    }
    return t;
}

void UIBattlePassScreenController::PlayBankCollected() {
    Transform* root = gameObject()->transform();
    SetText(root, "Scroll/Content/Bank/Safe", kSafeOpened);
    SetText(root, "Scroll/Content/Bank/Text", T("bank_collected"));
    std::vector<Handle<Transform>> going;
    for (const char* part : {"Scroll/Content/Bank/Bar", "Scroll/Content/Bank/Progress", "Scroll/Content/Bank/Collect"})
        if (Transform* t = root->Find(part)) going.emplace_back(t);
    _bankPlaying = true;
    Handle<UIBattlePassScreenController> self(this);
    auto fade = tween::Tweens::To<float>([] { return 1.f; },
                                         [going](const float& k) {
                                             for (const Handle<Transform>& h : going) SetAlpha(h.get(), k);
                                         },
                                         0.f, 0.3f);
    fade->SetDelay(0.3f).SetTarget(this);
    fade->OnComplete([self] {
        UIBattlePassScreenController* c = self.get();
        if (!c) return;
        c->_bankPlaying = false;
        c->Redraw();
    });
}

void UIBattlePassScreenController::PopReachedStages(int before, int now) {
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (!season || !season->battlePass().config) return;
    BattlePassLadder ladder(season->battlePass());
    for (int i = 0; i < std::min(ladder.StageCount(), kRows); ++i) {
        if (ladder.IsStageCompleted(i, before) || !ladder.IsStageCompleted(i, now)) continue;
        // A stage just reached: its rewards can be taken, and its number jumps.
        const bool gold = BattlePass::IsGold(Profile());
        AnimationMakeItemEnable(i, false, 0.f);
        if (gold) AnimationMakeItemEnable(i, true, 0.f);
        Transform* badge = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(i) + "/Badge");
        if (!badge) continue;
        Handle<Transform> target = badge;
        auto pop = tween::Tweens::To<float>([] { return 0.f; },
                                            [target](const float& t) {
                                                const float k = 1.f + 0.3f * std::sin(t * 3.14159265f);
                                                if (Transform* x = target.get()) x->localScale({k, k, 1.f});
                                            },
                                            1.f, 0.4f);
        pop->SetTarget(this);
    }
}

Transform* UIBattlePassScreenController::RowPart(int stage, const std::string& part) const {
    return gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + "/" + part);
}

void UIBattlePassScreenController::SetLineVisible(int stage, bool visible) {
    Transform* t = RowPart(stage, "Current");
    if (!t) return;
    auto* line = static_cast<RectTransform*>(t);
    line->anchorMin({0.f, line->anchorMin().y});
    line->anchorMax({visible ? 1.f : 0.f, line->anchorMax().y});
    t->gameObject()->SetActive(visible);
}

void UIBattlePassScreenController::SetSlider(int stage, float value) {
    if (Transform* fill = RowPart(stage, "Slider/Fill")) {
        auto* r = static_cast<RectTransform*>(fill);
        r->anchorMin({0.f, 1.f - std::clamp(value, 0.f, 1.f)});
    }
}

void UIBattlePassScreenController::AnimationLine(int stage, bool show, bool fromLeft, float pause) {
    Transform* t = RowPart(stage, "Current");
    if (!t) return;
    Handle<Transform> line(t);
    // Start anchors, and the edge that moves: growing from the left moves the right edge out,
    // from the right the left edge in; leaving, the edge on the far side follows.
    const float startMin = show && !fromLeft ? 1.f : 0.f;
    const float startMax = show ? (fromLeft ? 0.f : 1.f) : 1.f;
    const bool movesMin = show ? !fromLeft : fromLeft;
    const float target = show ? (fromLeft ? 1.f : 0.f) : (fromLeft ? 1.f : 0.f);
    auto grow = tween::Tweens::To<float>([] { return 0.f; },
                                         [line, startMin, startMax, movesMin, target](const float& k) {
                                             auto* r = static_cast<RectTransform*>(line.get());
                                             if (!r) return;
                                             r->gameObject()->SetActive(true);
                                             const float lo = movesMin ? startMin + (target - startMin) * k : startMin;
                                             const float hi = movesMin ? startMax : startMax + (target - startMax) * k;
                                             r->anchorMin({lo, r->anchorMin().y});
                                             r->anchorMax({hi, r->anchorMax().y});
                                         },
                                         1.f, 0.4f);
    grow->SetDelay(pause).SetTarget(this);
    if (!show)
        grow->OnComplete([line] {
            if (Transform* x = line.get()) x->gameObject()->SetActive(false);
        });
}

void UIBattlePassScreenController::AnimateRows(int from, int to) {
    _rowsAnimating = true;
    // The line leaves the old stage at once and comes into the new one after the rows between
    // have filled, 0.4 s each.
    AnimationLine(from, false, true, 0.f);
    AnimationLine(to, true, false, static_cast<float>(to - from + 1) * 0.4f);
    for (int s = from; s < to; ++s) {
        Transform* fill = RowPart(s, "Slider/Fill");
        if (!fill) continue;
        Handle<Transform> h(fill);
        auto up = tween::Tweens::To<float>([] { return 0.f; },
                                           [h](const float& v) {
                                               if (auto* r = static_cast<RectTransform*>(h.get())) r->anchorMin({0.f, 1.f - v});
                                           },
                                           1.f, 0.4f);
        up->SetDelay(static_cast<float>(s - from) * 0.4f).SetTarget(this);
    }
}

void UIBattlePassScreenController::FlyLock(int stage, float pause) {
    Transform* lock = RowPart(stage, "Gold/Lock");
    Transform* cell = RowPart(stage, "Gold");
    if (!lock || !cell || !lock->gameObject()->activeSelf()) return;
    // A copy of the lock jumps off to the right, spinning, swelling and fading; the lock itself
    // goes at once.
    auto* from = static_cast<RectTransform*>(lock);
    RectTransform* copy = ui::AnchoredRect("LockFlight", static_cast<RectTransform*>(cell), from->anchorMin(),
                                           from->anchoredPosition(), from->sizeDelta());
    Text* glyph = ui::AddLabel(copy, "🔒", 56.f, kInk);
    lock->gameObject()->SetActive(false);
    Handle<RectTransform> h(copy);
    Handle<Text> text(glyph);
    const Vector2 start = copy->anchoredPosition();
    auto flight = tween::Tweens::To<float>([] { return 0.f; },
                                           [h, text, start](const float& e) {
                                               RectTransform* r = h.get();
                                               if (!r) return;
                                               const float jump = 4.f * e * (1.f - e) * 400.f;
                                               r->anchoredPosition({start.x + 1000.f * e, start.y + 250.f * e + jump});
                                               r->localEulerAngles({0.f, 0.f, -80.f * std::min(e / 0.6f, 1.f)});
                                               float k = 0.5f;
                                               if (e < 0.3f) k = 1.f + 2.f * tween::Evaluate(tween::Ease::OutSine, e / 0.3f);
                                               else if (e < 0.6f) k = 3.f - 2.5f * tween::Evaluate(tween::Ease::InSine, (e - 0.3f) / 0.3f);
                                               r->localScale({k, k, 1.f});
                                               if (Text* t = text.get()) {
                                                   Color c = t->color();
                                                   c.a = e < 0.3f ? 1.f : std::max(0.f, 1.f - (e - 0.3f) / 0.3f);
                                                   t->color(c);
                                               }
                                           },
                                           1.f, 1.f);
    flight->SetEase(tween::Ease::Linear).SetDelay(pause + 0.13f).SetTarget(this);
    flight->OnComplete([h] {
        if (RectTransform* r = h.get()) Object::Destroy(r->gameObject());
    });
}

std::string UIBattlePassScreenController::TipFor(LotState state, bool gold, bool hasGold) {
    switch (state) {
        case LotState::Collected: return "UI_ALREADY_COLLECTED";
        case LotState::Locked: return gold && !hasGold ? "BATTLEPASS_TIP_UNLOCK_AND_BUY" : "BATTLEPASS_TIP_MORE_KEYS";
        case LotState::Active: return gold && !hasGold ? "BATTLEPASS_TIP_BUY_PREMIUM" : std::string();
    }
    return std::string();
}

void UIBattlePassScreenController::OnClickLot(int stage, bool gold) {
    ProfileContext& profile = Profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (!season || !season->battlePass().config || stage >= season->battlePass().config->StageCount()) return;
    const LotState state = StateOf(stage, gold);
    const bool hasGold = BattlePass::IsGold(profile);
    if (state != LotState::Active || (gold && !hasGold)) {
        // A cell that cannot be taken says why, above itself.
        const std::string cell = "Scroll/Content/Row" + std::to_string(stage) + (gold ? "/Gold" : "/Base");
        Transform* t = gameObject()->transform()->Find(cell);
        if (ToolTip* tip = Tip(); tip && t) {
            // A chest not yet taken also lists what is inside.
            const IBattlePassItemPart& part = gold ? season->battlePass().config->Stage(stage).Gold()
                                                   : season->battlePass().config->Stage(stage).Common();
            const bool contents = part.ChestType() != PresentType::None && state != LotState::Collected;
            SetText(gameObject()->transform(), "ToolTip/Bubble/Items", contents ? GoodsText(part.Reward()) : std::string());
            FitTipBubble(gameObject()->transform(), contents);
            tip->SetText(TipFor(state, gold, hasGold));
            tip->HandleClick(std::to_string(stage) + "_base", static_cast<RectTransform*>(t));
        }
        if (gold && !hasGold) ShakeLock(stage);
        return;
    }
    const IBattlePassItemParams& params = season->battlePass().config->Stage(stage);
    const IBattlePassItemPart& part = gold ? params.Gold() : params.Common();
    if (part.ChestType() != PresentType::None) {
        // A chest opens in the chest window, flying from the cell; its goods are granted and the
        // cell marked taken now, in the same step.
        std::vector<std::shared_ptr<IWithGoodsItem>> list;
        for (const WithGoodsItem& item : part.Reward())
            if (!item.isFree()) list.push_back(std::make_shared<WithGoodsItem>(item));
        auto props = std::make_shared<UIOpenPresentProperties>();
        Transform* chest = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + (gold ? "/Gold/Chest" : "/Base/Chest"));
        props->AddPresent(part.ChestType(), chest,
                          IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, list, RewardSourceIds::BattlePass, true));
        season->battlePass().SetCollected(stage, gold);
        IUIFrame* frame = Frame();
        if (!frame || !frame->ShowPanel("OpenPresent", props)) Log::Error(kTag, "the chest window could not be shown");
        Log::Info(kTag, std::string("stage ") + std::to_string(stage) + (gold ? " gold" : " base") + " chest claimed");
        AnimationCollectItem(stage, gold);
        Redraw();
        return;
    }
    // Every good of the cell is paid, and the cell is marked taken in the same step, so that no
    // save can hold the one without the other.
    PayRewards(profile, part.Reward(), RowPart(stage, gold ? "Gold/Goods" : "Base/Goods"));
    season->battlePass().SetCollected(stage, gold);
    Log::Info(kTag, std::string("stage ") + std::to_string(stage) + (gold ? " gold" : " base") + " reward claimed");
    AnimationCollectItem(stage, gold);
    Redraw();
}

void UIBattlePassScreenController::AnimationMakeItemEnable(int stage, bool gold, float pause) {
    Transform* status = RowPart(stage, gold ? "Gold/Status" : "Base/Status");
    if (!status) return;
    Handle<Transform> s(status);
    status->localScale({0.f, 0.f, 1.f});
    auto grow = tween::Tweens::To<float>([] { return 0.f; },
                                         [s](const float& k) {
                                             if (Transform* x = s.get()) {
                                                 const float e = tween::Evaluate(tween::Ease::OutBack, k);
                                                 x->localScale({e, e, 1.f});
                                                 SetAlpha(x, k);
                                             }
                                         },
                                         1.f, 0.3f);
    grow->SetEase(tween::Ease::Linear).SetDelay(pause).SetTarget(this);
}

void UIBattlePassScreenController::AnimationCollectItem(int stage, bool gold) {
    Transform* status = RowPart(stage, gold ? "Gold/Status" : "Base/Status");
    Transform* tick = RowPart(stage, gold ? "Gold/Tick" : "Base/Tick");
    if (!status || !tick) return;
    const int key = stage * 2 + (gold ? 1 : 0);
    _ticksComing.push_back(key);
    Handle<Transform> s(status), t(tick);
    tick->gameObject()->SetActive(true);
    tick->localScale({0.f, 0.f, 1.f});
    SetAlpha(tick, 0.f);
    // The claim label goes over 0.3 s; the tick comes in over the next 0.3 s.
    auto hide = tween::Tweens::To<float>([] { return 1.f; },
                                         [s](const float& k) {
                                             if (Transform* x = s.get()) {
                                                 x->localScale({k, k, 1.f});
                                                 SetAlpha(x, k);
                                             }
                                         },
                                         0.f, 0.3f);
    hide->SetTarget(this);
    Handle<UIBattlePassScreenController> self(this);
    hide->OnComplete([self, s, key] {
        if (Transform* x = s.get()) x->localScale({1.f, 1.f, 1.f});
        UIBattlePassScreenController* c = self.get();
        if (!c) return;
        std::erase(c->_ticksComing, key);
        c->Redraw();
    });
    auto show = tween::Tweens::To<float>([] { return 0.f; },
                                         [s, t](const float& k) {
                                             if (Transform* x = t.get()) {
                                                 const float e = tween::Evaluate(tween::Ease::OutBack, k);
                                                 x->localScale({e, e, 1.f});
                                                 SetAlpha(x, k);
                                             }
                                             SetAlpha(s.get(), k);
                                         },
                                         1.f, 0.3f);
    show->SetEase(tween::Ease::Linear).SetDelay(0.3f).SetTarget(this);
}

void UIBattlePassScreenController::OnClickMiddle(int stage) {
    ToolTip* tip = Tip();
    if (!tip) return;
    ProfileEntity* season = BattlePass::Entity(Profile());
    const bool reached = season && season->battlePass().config &&
                         BattlePassLadder(season->battlePass()).IsStageCompleted(stage, BattlePass::Keys(Profile()));
    Transform* badge = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(stage) + "/Badge");
    if (reached || !badge) {
        tip->HideTooltip();
        return;
    }
    // An unreached stage's number tells how to reach it.
    FitTipBubble(gameObject()->transform(), false);
    tip->SetText("BATTLEPASS_COLLECT_KEYS_TO_UNLOCK");
    tip->HandleClick(std::to_string(stage) + "_middle", static_cast<RectTransform*>(badge));
}

void UIBattlePassScreenController::OnClickBankCollect() {
    ProfileContext& profile = Profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (!season || !season->battlePass().config) return;
    BattlePassComponent& pass = season->battlePass();
    if (pass._bankCollected || !BattlePassLadder(pass).IsBankMax(pass._keysShown)) return;
    if (!BattlePass::IsGold(profile)) {
        UI_BattlePass_Buy();
        return;
    }
    PayRewards(profile, {WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, pass.config->BankDiamonds())},
               gameObject()->transform()->Find("Scroll/Content/Bank/Collect"));
    pass.OnBankCollected();
    PlayBankCollected();
    Redraw();
}

void UIBattlePassScreenController::OnBattlePassTicket(ProfileEntity*, int) {
    // The locks stay up for their flight.
    _goldArriving = BattlePass::IsGold(Profile());
    Redraw();
    if (!_goldArriving) return;
    // The gold pass arrives: the gold cells wake up one after another, from the stage in view
    // outwards.
    ProfileEntity* season = BattlePass::Entity(Profile());
    const int stages = season && season->battlePass().config ? std::min(season->battlePass().config->StageCount(), kRows) : 0;
    Transform* view = gameObject()->transform()->Find("Scroll");
    ScrollRect* scroll = view ? view->gameObject()->GetComponent<ScrollRect>() : nullptr;
    int middle = 0;
    for (int i = 1; scroll && i < stages; ++i)
        if (std::abs(StageScrollPosition(i) - scroll->verticalNormalizedPosition()) <
            std::abs(StageScrollPosition(middle) - scroll->verticalNormalizedPosition()))
            middle = i;
    for (int i = 0; i < stages; ++i) {
        Transform* cell = gameObject()->transform()->Find("Scroll/Content/Row" + std::to_string(i) + "/Gold");
        if (!cell) continue;
        Handle<Transform> target = cell;
        auto punch = tween::Tweens::To<float>([] { return 0.f; },
                                              [target](const float& t) {
                                                  const float k = 1.f + 0.2f * std::sin(t * 3.14159265f);
                                                  if (Transform* x = target.get()) x->localScale({k, k, 1.f});
                                              },
                                              1.f, 0.4f);
        const float pause = 1.f + 0.2f * static_cast<float>(std::abs(i - middle));
        punch->SetDelay(pause).SetTarget(this);
        FlyLock(i, pause);
        if (StateOf(i, true) == LotState::Active) AnimationMakeItemEnable(i, true, pause);
    }
    _goldArriving = false;
}

void UIBattlePassScreenController::OnCompetitionState(ProfileEntity*, const State&) {
    if (_shown) TryFinish();
}

std::string UIBattlePassScreenController::FinishDialogue(const BattlePassComponent& pass) {
    BattlePassLadder ladder(pass);
    if (ladder.IsBankMax(pass._keysShown)) return "battlepass_finish_full";
    if (ladder.IsStageCompleted(0, pass._keysShown)) {
        if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
        return Rand::global().Bool(0.5f) ? "battlepass_finish_some_1" : "battlepass_finish_some_2";
    }
    return "battlepass_finish_bad";
}

void UIBattlePassScreenController::TryFinish() {
    ProfileEntity* season = BattlePass::Entity(Profile());
    if (_finishing || !season || !season->hasCompetitionState() || !season->competitionState().IsFinished() ||
        !season->battlePass().config)
        return;
    _finishing = true;
    // The season says goodbye first; what it still owes follows the dialogue. The dialogue is a
    // window and panels draw over windows, so the screen steps aside for it; whoever waits on
    // the screen waits on the finish instead.
    if (std::shared_ptr<IScreenProperties> mine = CurrentProperties()) {
        _afterFinish = mine->OnClose();
        mine->OnClose(nullptr);
    }
    UI_Close();
    ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
    Handle<UIBattlePassScreenController> self(this);
    request->AddCallback([self] {
        if (UIBattlePassScreenController* c = self.get()) c->GiveFinishRewards();
    });
    request->AddStartDialogueIntent(DialogueID(FinishDialogue(season->battlePass())));
}

void UIBattlePassScreenController::CloseSeason() {
    _finishing = false;
    StopListening();
    if (ProfileEntity* season = BattlePass::Entity(Profile()))
        if (season->hasCompetitionState() && season->competitionState().IsFinished()) season->ReplaceCompetitionState(State::Closed);
    UI_Close();
}

void UIBattlePassScreenController::GiveFinishRewards() {
    ProfileContext& profile = Profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (!season || !season->battlePass().config) {
        _finishing = false;
        std::function<void()> next = std::move(_afterFinish);
        _afterFinish = nullptr;
        if (next) next();
        return;
    }
    const BattlePassComponent& pass = season->battlePass();
    BattlePassLadder ladder(pass);
    const int keys = BattlePass::Keys(profile);
    const bool gold = BattlePass::IsGold(profile);
    // What the season still owes, one entry per goods kind.
    std::vector<WithGoodsItem> owed;
    auto add = [&owed](const WithGoodsItem& item) {
        if (item.isFree()) return;
        for (WithGoodsItem& o : owed)
            if (o.priceType() == item.priceType()) {
                o.Amount(o.Amount() + item.Amount());
                return;
            }
        owed.push_back(item);
    };
    for (int i = 0; i < ladder.StageCount(); ++i) {
        if (!ladder.IsStageCompleted(i, keys)) continue;
        if (!pass.IsCollected(i, false))
            for (const WithGoodsItem& item : pass.config->Stage(i).Common().Reward()) add(item);
        if (gold && !pass.IsCollected(i, true))
            for (const WithGoodsItem& item : pass.config->Stage(i).Gold().Reward()) add(item);
    }
    if (gold && !pass._bankCollected && ladder.IsBankMax(keys))
        add(WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, pass.config->BankDiamonds()));
    IUIFrame* frame = Frame();
    std::function<void()> next = std::move(_afterFinish);
    _afterFinish = nullptr;
    if (owed.empty() || !frame) {
        if (!owed.empty()) PayRewards(profile, owed);
        CloseSeason();
        if (next) next();
        return;
    }
    Log::Info(kTag, "the season is over; " + std::to_string(owed.size()) + " kinds of unclaimed rewards are paid");
    std::vector<std::shared_ptr<IWithGoodsItem>> list;
    for (const WithGoodsItem& item : owed) list.push_back(std::make_shared<WithGoodsItem>(item));
    auto chest = std::make_shared<UIOpenPresentProperties>();
    chest->AddPresent(PresentType::Chest_7,
                      IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, list, RewardSourceIds::BattlePass, true));
    Handle<UIBattlePassScreenController> self(this);
    chest->OnRewardGiven = [self] {
        if (UIBattlePassScreenController* c = self.get()) c->CloseSeason();
    };
    // Whoever waited on the screen now waits on the chest.
    chest->OnClose(next);
    if (!frame->ShowPanel("OpenPresent", chest)) {
        // The goods are granted all the same; the season closes and the queue goes on.
        Log::Error(kTag, "the season's last chest could not be shown");
        CloseSeason();
        if (next) next();
    }
}

void UIBattlePassScreenController::Redraw() {
    Transform* root = gameObject()->transform();
    ProfileContext& profile = Profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    const BattlePassComponent* pass = season ? &season->battlePass() : nullptr;
    const IBattlePassSettings* layout = pass ? pass->config.get() : nullptr;
    BattlePassLadder ladder(layout);
    // While new keys are played in, the screen draws the keys counted so far.
    const int keys = _drawnKeys >= 0 ? _drawnKeys : BattlePass::Keys(profile);
    const bool gold = BattlePass::IsGold(profile);

    const int stage = ladder.GetStageByKeys(keys);
    if (!_barPlaying) DrawKeysBar(keys);
    SetText(root, "Header/Keys", T("keys_total", {keys}));
    SetActive(gameObject(), "Header/GoldButton", !gold && season != nullptr);
    SetActive(gameObject(), "Header/GoldOwned", gold);

    for (int i = 0; i < kRows; ++i) {
        const std::string path = "Scroll/Content/Row" + std::to_string(i);
        const bool used = layout && i < layout->StageCount();
        SetActive(gameObject(), path, used);
        if (!used) continue;
        const IBattlePassItemParams& params = layout->Stage(i);
        const bool reached = ladder.IsStageCompleted(i, keys);
        SetText(root, path + "/Stage", std::to_string(i));
        SetText(root, path + "/Need", reached ? std::string() : T("keys_needed", {params.TotalKeys()}));
        if (!_rowsAnimating) {
            SetLineVisible(i, i == stage);
            SetSlider(i, i < stage ? 1.f : 0.f);
        }
        SetActive(gameObject(), path + "/Slider", i + 1 < layout->StageCount());
        SetActive(gameObject(), path + "/Gold/Lock", !gold || _goldArriving);
        for (bool g : {false, true}) {
            const std::string cell = path + (g ? "/Gold" : "/Base");
            const IBattlePassItemPart& part = g ? params.Gold() : params.Common();
            const bool chest = part.ChestType() != PresentType::None;
            SetActive(gameObject(), cell + "/Chest", chest);
            SetActive(gameObject(), cell + "/Goods", !chest);
            SetText(root, cell + "/Goods", chest ? std::string() : GoodsText(part.Reward()));
            const LotState state = StateAt(i, g, keys);
            const bool coming = std::find(_ticksComing.begin(), _ticksComing.end(), i * 2 + (g ? 1 : 0)) != _ticksComing.end();
            if (coming) continue;  // the claim label is going; the tick follows
            if (Transform* tick = root->Find(cell + "/Tick"); tick && !tween::Tweens::IsTweening(this)) {
                tick->localScale({1.f, 1.f, 1.f});
                SetAlpha(tick, 1.f);
            }
            SetActive(gameObject(), cell + "/Tick", state == LotState::Collected);
            if (Transform* st = root->Find(cell + "/Status"); st && !tween::Tweens::IsTweening(this)) {
                SetAlpha(st, 1.f);
                st->localScale({1.f, 1.f, 1.f});
            }
            std::string status;
            if (state == LotState::Collected) status = T("lot_collected");
            else if (g && !gold) status = T("lot_gold_locked");
            else if (state == LotState::Active) status = T("lot_claim");
            SetText(root, cell + "/Status", status);
            if (auto* img = root->Find(cell) ? root->Find(cell)->gameObject()->GetComponent<Image>() : nullptr) {
                Color c = state == LotState::Collected ? kGrey : (state == LotState::Active && (!g || gold) ? kGreen : kCell);
                img->color(c);
            }
        }
    }

    // The bank right below the last stage; the list ends with it.
    const int rows = layout ? std::min(layout->StageCount(), kRows) : 0;
    if (Transform* bank = root->Find("Scroll/Content/Bank"))
        static_cast<RectTransform*>(bank)->anchoredPosition({0.f, -kRowHeight * rows - kBankHeight * 0.5f});
    if (Transform* content = root->Find("Scroll/Content")) {
        auto* rect = static_cast<RectTransform*>(content);
        rect->sizeDelta({rect->sizeDelta().x, kRowHeight * rows + kBankHeight});
    }
    SetActive(gameObject(), "Scroll/Content/Bank", layout != nullptr);
    if (layout && !_bankPlaying) DrawBank(keys);
}

// ---- the buy window -------------------------------------------------------------------------

UIBattlePassBuyController::~UIBattlePassBuyController() { StopListening(); }

void UIBattlePassBuyController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIBattlePassBuyController& c) { c.UI_Close(); });
    Bind(this, "Frame/BuyButton", [](UIBattlePassBuyController& c) { c.UI_Buy(); });
}

void UIBattlePassBuyController::StopListening() {
    if (_ticketListener && _ticketListener->isEnabled() && _ticketListener->hasBattlePassTicketListener())
        _ticketListener->RemoveBattlePassTicketListener(this);
    _ticketListener = nullptr;
}

void UIBattlePassBuyController::OnPropertiesSet() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (ProfileEntity* current = Current(profile)) {
        current->AddBattlePassTicketListener(this);
        _ticketListener = current;
    }
    const int maxHearts = EconomySettings::Profile().maxHearts();
    int extra = 0;
    if (GlobalSettingsSO* global = TryGlobalSettings())
        if (auto* bp = global->Get<IBattlePassCommonSettings>("BattlePassSettings")) extra = bp->GoldExtraHearts();
    SetText(gameObject()->transform(), "Frame/Description", T("buy_description", {maxHearts + extra, maxHearts}));
}

void UIBattlePassBuyController::WhileHiding() { StopListening(); }

void UIBattlePassBuyController::UI_Close() {
    if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::BattlePassBuy);
}

void UIBattlePassBuyController::UI_Buy() {
    ProfileEntity* season = BattlePass::Entity(Contexts::sharedInstance().profile());
    if (!season || !season->hasProduct()) return;
    const ProductID product = season->product().id;
    if (!Purchase()) {
        Log::Error(kTag, "no store to buy " + product.ToString() + " from");
        return;
    }
    engine::Handle<UIBattlePassBuyController> handle(this);
    Purchase()(product, [handle](bool success) {
        UIBattlePassBuyController* c = handle.get();
        if (c && success && c->IsVisible()) c->UI_Close();
    });
}

void UIBattlePassBuyController::OnBattlePassTicket(ProfileEntity*, int) {
    if (IsVisible()) UI_Close();
}

// ---- the about window -----------------------------------------------------------------------

void UIBattlePassAboutController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIBattlePassAboutController& c) { c.UI_Close(); });
    Bind(this, "Frame/ContinueButton", [](UIBattlePassAboutController& c) { c.UI_Continue(); });
}

void UIBattlePassAboutController::OnPropertiesSet() {
    ProfileEntity* season = BattlePass::Entity(Contexts::sharedInstance().profile());
    if (season && season->hasCompetitionState() && season->competitionState().NeedShowFirst())
        season->ReplaceCompetitionState(State::Active);
}

void UIBattlePassAboutController::UI_Continue() {
    auto props = Props();
    if (!props || !props->isPreview) {
        UI_Close();
        return;
    }
    auto screen = std::make_shared<UIBattlePassScreenProperties>();
    screen->OnClose(props->OnClose());
    props->OnClose(nullptr);
    OnceAfterClosing(this, [screen](UIBattlePassAboutController&) {
        IUIFrame* frame = Frame();
        if (!frame || !frame->ShowPanel(ScreenIds::BattlePassScreen, screen)) {
            if (screen->OnClose()) screen->OnClose()();  // the queue must not wait for nothing
        }
    });
    UI_Close();
}

// ---- the map's button -----------------------------------------------------------------------

void BattlepassButtonBehaviour::Update() { UpdateIcon(); }

void BattlepassButtonBehaviour::UpdateIcon() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    const bool show = season && season->hasCompetitionState() && season->competitionState().value < State::Closed;
    if (show != _shown || _shownCount < 0) {
        _shown = show;
        if (GameObject* b = _button.get()) b->SetActive(show);
    }
    if (!show) return;
    const int count = BattlePass::CountAvailableRewards(profile);
    if (count != _shownCount) {
        _shownCount = count;
        if (GameObject* badge = _infoObj.get()) badge->SetActive(count > 0);
        if (Text* label = _infoLbl.get()) label->text(std::to_string(count));
    }
    if (season->hasEndTime() && season->endTime().value != _end) {
        _end = season->endTime().value;
        if (TimePanel* timer = _timer.get()) timer->SetValue(_end);
    }
}

void BattlepassButtonBehaviour::UI_BattlePass_Click() {
    // Beside a level's celebration the button only catches the keys; the pass comes by the queue there.
    IApplicationService* app = ServicesInstance::Application();
    if (app && app->CurrentScene().rfind("DevoVariz", 0) == 0) return;
    if (IUIFrame* frame = Frame()) frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>());
}

// ---- the trigger action ---------------------------------------------------------------------

ShowBattlePass::ShowBattlePass(Contexts* contexts, std::function<std::string()> currentScene)
    : UITriggerActionHandler(contexts), _currentScene(std::move(currentScene)) {}

bool ShowBattlePass::NeedShowInMeta() {
    ProfileContext& profile = contexts().profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    if (season && season->hasCompetitionState() &&
        (season->competitionState().NeedShowFirst() || season->competitionState().IsFinished()))
        return true;
    return BattlePass::NewStageOpened(profile);
}

bool ShowBattlePass::HandleAction(ManageEntity*, std::function<void()> onNext) {
    std::string scene = _currentScene ? _currentScene() : std::string();
    if (scene.empty()) {
        ManageContext& manage = contexts().manage();
        if (manage.hasApplicationService() && manage.applicationService().instance)
            scene = manage.applicationService().instance->CurrentScene();
    }
    const bool core = scene.rfind("DevoVariz", 0) == 0;
    ProfileContext& profile = contexts().profile();
    if (core ? !BattlePass::NewStageOpened(profile) : !NeedShowInMeta()) return false;
    ProfileEntity* season = BattlePass::Entity(profile);
    IUIFrame* frame = _ui();
    if (!season || !season->hasCompetitionState() || !frame) return false;
    const State state = season->competitionState().value;
    if (state == State::ShowFirst) {
        auto about = std::make_shared<UIBattlePassAboutProperties>();
        about->isPreview = true;
        about->OnClose(std::move(onNext));
        return frame->OpenWindow(ScreenIds::BattlePassAbout, about) != nullptr;
    }
    if (state != State::Activate && state != State::Active && state != State::Finished) return false;
    auto props = std::make_shared<UIBattlePassScreenProperties>();
    props->OnClose(std::move(onNext));
    return frame->ShowPanel(ScreenIds::BattlePassScreen, props) != nullptr;
}

// ---- building the screens -------------------------------------------------------------------

namespace {

RectTransform* Bar(RectTransform* parent, const std::string& name, Vector2 at, Vector2 size, Color fill) {
    RectTransform* bar = ui::AnchoredRect(name, parent, {0.5f, 0.5f}, at, size);
    Image* bg = ui::AddImage(bar, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0x3A4466), kBorder, 4));
    bg->type(Image::Type::Sliced);
    RectTransform* f = ui::StretchRect("Fill", bar);
    f->anchorMax({0.f, 1.f});
    Image* fi = ui::AddImage(f, Color::white(), false);
    fi->sprite(ArtKit::RoundedPanel(24, fill, Color(0.f, 0.f, 0.f, 0.f), 0));
    fi->type(Image::Type::Sliced);
    return bar;
}

void Cell(RectTransform* row, const std::string& name, float x, bool gold) {
    RectTransform* r = ui::AnchoredRect(name, row, {0.5f, 0.5f}, {x, 0.f}, {380.f, 200.f});
    Image* bg = ui::AddImage(r, Color::white());
    bg->sprite(ArtKit::RoundedPanel(30, Color::white(), gold ? kGold : kBorder, 6));
    bg->type(Image::Type::Sliced);
    r->gameObject()->AddComponent<Button>();
    ui::AddLabel(ui::AnchoredRect("Goods", r, {0.5f, 0.5f}, {0.f, 30.f}, {350.f, 120.f}), "", 40.f, kInk);
    RectTransform* chest = ui::AnchoredRect("Chest", r, {0.5f, 0.5f}, {0.f, 30.f}, {120.f, 110.f});
    ui::AddLabel(chest, "🎁", 90.f, kInk);
    chest->gameObject()->SetActive(false);
    RectTransform* status = ui::AnchoredRect("Status", r, {0.5f, 0.f}, {0.f, 35.f}, {350.f, 60.f});
    ui::AddLabel(status, "", 38.f, kInk);
    status->gameObject()->AddComponent<CanvasGroup>();
    // A taken reward's tick, in the corner the gold cell's lock leaves free.
    RectTransform* tick = ui::AnchoredRect("Tick", r, {0.f, 1.f}, {35.f, -35.f}, {70.f, 70.f});
    Image* tickImg = ui::AddImage(tick, Color::white(), false);
    tickImg->sprite(ArtKit::Circle(70, kGreen));
    ui::AddLabel(ui::StretchRect("Icon", tick), "✔", 44.f, Color::white());
    tick->gameObject()->AddComponent<CanvasGroup>();
    tick->gameObject()->SetActive(false);
    // A gold cell is locked until the gold pass is bought.
    if (gold) ui::AddLabel(ui::AnchoredRect("Lock", r, {1.f, 1.f}, {-30.f, -30.f}, {80.f, 80.f}), "🔒", 56.f, kInk);
}

/// A short (landscape) screen shrinks the pass until its header and a few rows fit, instead of
/// cutting the header off: the layout keeps at least `kTall` units of height.
class TallLayoutFit : public Behaviour {
public:
    static constexpr float kTall = 1400.f;
    void LateUpdate() override { Fit(); }
    void OnEnable() override { Fit(); }
    std::string TypeName() const override { return "TallLayoutFit"; }

private:
    void Fit() {
        auto* rect = dynamic_cast<RectTransform*>(transform());
        auto* parent = rect ? dynamic_cast<RectTransform*>(rect->parent()) : nullptr;
        if (!parent) return;
        const Vector2 size{parent->rect().width, parent->rect().height};
        if (size.x <= 0.f || size.y <= 0.f) return;
        const float k = std::min(1.f, size.y / kTall);
        if (k == _k && size.x == _size.x && size.y == _size.y) return;
        _k = k;
        _size = size;
        rect->localScale({k, k, 1.f});
        rect->sizeDelta({size.x / k - size.x, size.y / k - size.y});
    }
    float _k = -1.f;
    Vector2 _size{0.f, 0.f};
};

IUIScreenController* BuildScreen(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    ui::AddImage(root, kNight, true);
    root->gameObject()->AddComponent<CanvasGroup>();
    root->gameObject()->AddComponent<TallLayoutFit>();
    RectTransform* header = ui::AnchoredRect("Header", root, {0.5f, 1.f}, {0.f, -300.f}, {1080.f, 600.f});
    RectTransform* band = ui::AnchoredRect("TitleBand", header, {0.5f, 1.f}, {40.f, -120.f}, {760.f, 150.f});
    Image* bandImg = ui::AddImage(band, Color::white(), false);
    bandImg->sprite(ArtKit::RoundedPanel(30, kGold, kBorder, 6));
    bandImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Title", band), T("title"), 70.f, Color::white());
    // Top left: over the core scene the top right corner is the board's settings button, which
    // takes taps through the UI.
    RectTransform* close = ui::AnchoredRect("CloseButton", header, {0.f, 1.f}, {90.f, -120.f}, {120.f, 120.f});
    ui::AddButton(close, kRed, "✕", 64.f);
    close->gameObject()->AddComponent<CloseButtonBehaviour>();
    if (auto* bg = close->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(120, Color::white()));
    RectTransform* timer = ui::AnchoredRect("Timer", header, {0.5f, 1.f}, {0.f, -240.f}, {640.f, 70.f});
    ui::AddLabel(timer, "", 44.f, Color::white());
    timer->gameObject()->AddComponent<TimePanel>();
    RectTransform* keysTotal = ui::AnchoredRect("Keys", header, {0.5f, 1.f}, {0.f, -310.f}, {640.f, 60.f});
    ui::AddLabel(keysTotal, "", 44.f, kGold);
    // Keys won while the pass shows land here; the screen counts them in itself.
    keysTotal->gameObject()->AddComponent<BattlePassKeyController>(false)->_icon = static_cast<Transform*>(keysTotal);
    RectTransform* info = ui::AnchoredRect("InfoButton", header, {1.f, 1.f}, {-80.f, -270.f}, {100.f, 100.f});
    ui::AddButton(info, kBlue, "?", 60.f);
    if (auto* bg = info->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(100, Color::white()));
    RectTransform* keys = Bar(header, "KeysBar", {40.f, -100.f}, {760.f, 80.f}, kGold);
    RectTransform* plate = ui::AnchoredRect("Plate", keys, {0.f, 0.5f}, {-70.f, 0.f}, {120.f, 120.f});
    Image* plateImg = ui::AddImage(plate, Color::white(), false);
    plateImg->sprite(ArtKit::Circle(120, kGold));
    plate->gameObject()->AddComponent<CanvasGroup>();
    // Past the last stage the bar counts towards the bank: a diamond plate takes the stage's place.
    RectTransform* diamond = ui::AnchoredRect("Diamond", keys, {0.f, 0.5f}, {-70.f, 0.f}, {120.f, 120.f});
    Image* diamondImg = ui::AddImage(diamond, Color::white(), false);
    diamondImg->sprite(ArtKit::Circle(120, kBlue));
    ui::AddLabel(ui::StretchRect("Icon", diamond), "💎", 64.f, Color::white());
    diamond->gameObject()->AddComponent<CanvasGroup>();
    diamond->gameObject()->SetActive(false);
    RectTransform* stageNo = ui::AnchoredRect("Stage", keys, {0.f, 0.5f}, {-70.f, 0.f}, {120.f, 120.f});
    ui::AddLabel(stageNo, "0", 56.f, Color::white());
    stageNo->gameObject()->AddComponent<CanvasGroup>();
    ui::AddLabel(ui::StretchRect("Text", keys), "", 44.f, Color::white());
    // Between the keys bar and the column titles, clear of both.
    Action(header, "GoldButton", {0.f, 75.f}, {640.f, 110.f}, kGold, T("gold_button"), {0.5f, 0.f});
    ui::AddLabel(ui::AnchoredRect("GoldOwned", header, {0.5f, 0.f}, {0.f, 80.f}, {800.f, 80.f}), T("gold_owned"), 48.f, kGold);
    ui::AddLabel(ui::AnchoredRect("BaseTitle", root, {0.5f, 1.f}, {-200.f, -630.f}, {380.f, 60.f}), T("column_base"), 44.f,
                 Color::white());
    ui::AddLabel(ui::AnchoredRect("GoldTitle", root, {0.5f, 1.f}, {300.f, -630.f}, {380.f, 60.f}), T("column_gold"), 44.f, kGold);

    // The rows scroll inside a masked view between the header and the bottom.
    RectTransform* view = ui::StretchRect("Scroll", root);
    view->offsetMin({0.f, 40.f});
    view->offsetMax({0.f, -680.f});
    ui::AddImage(view, Color(1.f, 1.f, 1.f, 0.04f), true);
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal(false);
    scroll->movementType(ScrollRect::MovementType::Clamped);
    RectTransform* content = ui::AnchoredRect("Content", view, {0.5f, 1.f}, {0.f, 0.f}, {1080.f, kRows * kRowHeight + kBankHeight});
    content->pivot({0.5f, 1.f});
    content->anchoredPosition({0.f, 0.f});
    scroll->content(content);
    for (int i = 0; i < kRows; ++i) {
        RectTransform* row = ui::AnchoredRect("Row" + std::to_string(i), content, {0.5f, 1.f},
                                              {0.f, -kRowHeight * (i + 0.5f)}, {1080.f, kRowHeight});
        // The current stage's line: its horizontal anchors say how much of it shows.
        RectTransform* current = ui::AnchoredRect("Current", row, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, kRowHeight - 10.f});
        current->anchorMin({0.f, 0.5f});
        current->anchorMax({1.f, 0.5f});
        Image* line = ui::AddImage(current, Color(1.f, 0.85f, 0.2f, 0.25f), false);
        line->sprite(ArtKit::RoundedPanel(30, Color::white(), Color(0.f, 0.f, 0.f, 0.f), 0));
        line->type(Image::Type::Sliced);
        // The way to the next stage, under the stage numbers; it fills as the next stage is reached.
        RectTransform* slider = ui::AnchoredRect("Slider", row, {0.5f, 0.5f}, {-450.f, -100.f}, {18.f, 120.f});
        ui::AddImage(slider, Color::FromHex(0x3A4466), false);
        RectTransform* sliderFill = ui::StretchRect("Fill", slider);
        sliderFill->anchorMin({0.f, 1.f});
        ui::AddImage(sliderFill, kGold, false);
        Cell(row, "Base", -200.f, false);
        Cell(row, "Gold", 300.f, true);
        RectTransform* badge = ui::AnchoredRect("Badge", row, {0.5f, 0.5f}, {-450.f, 15.f}, {120.f, 120.f});
        Image* badgeImg = ui::AddImage(badge, Color::white(), true);
        badge->gameObject()->AddComponent<Button>();
        badgeImg->sprite(ArtKit::Circle(120, Color::FromHex(0x5B6BA8)));
        ui::AddLabel(ui::AnchoredRect("Stage", row, {0.5f, 0.5f}, {-450.f, 15.f}, {120.f, 120.f}), "", 54.f, Color::white());
        ui::AddLabel(ui::AnchoredRect("Need", row, {0.5f, 0.5f}, {-450.f, -75.f}, {170.f, 50.f}), "", 30.f, Color::white());
    }
    RectTransform* bank = ui::AnchoredRect("Bank", content, {0.5f, 1.f}, {0.f, -kRows * kRowHeight - kBankHeight * 0.5f},
                                           {1000.f, kBankHeight - 20.f});
    Image* bankImg = ui::AddImage(bank, Color::white(), false);
    bankImg->sprite(ArtKit::RoundedPanel(36, kCell, kGold, 6));
    bankImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::AnchoredRect("Title", bank, {0.5f, 1.f}, {0.f, -45.f}, {900.f, 60.f}), T("bank_title"), 50.f, kInk);
    ui::AddLabel(ui::AnchoredRect("Text", bank, {0.5f, 1.f}, {-90.f, -130.f}, {740.f, 110.f}), "", 36.f, kInk);
    // The safe, locked until the last stage is reached; it stands open once its diamonds are taken.
    ui::AddLabel(ui::AnchoredRect("Safe", bank, {0.5f, 0.5f}, {380.f, 30.f}, {140.f, 130.f}), kSafe, 96.f, kInk);
    ui::AddLabel(ui::AnchoredRect("Lock", bank, {0.5f, 0.5f}, {420.f, -10.f}, {80.f, 80.f}), "🔒", 56.f, kInk);
    RectTransform* bankBar = Bar(bank, "Bar", {-120.f, -90.f}, {640.f, 64.f}, kBlue);
    bankBar->pivot({0.f, 0.5f});
    bankBar->anchoredPosition({-440.f, -90.f});
    bankBar->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* bankProgress = ui::AnchoredRect("Progress", bank, {0.5f, 0.5f}, {-440.f, -90.f}, {640.f, 64.f});
    bankProgress->pivot({0.f, 0.5f});
    bankProgress->anchoredPosition({-440.f, -90.f});
    ui::AddLabel(bankProgress, "", 36.f, Color::white());
    bankProgress->gameObject()->AddComponent<CanvasGroup>();
    // Inside the bank's frame, under the safe.
    Action(bank, "Collect", {330.f, 70.f}, {260.f, 100.f}, kGreen, T("bank_collect"), {0.5f, 0.f});
    if (Transform* collect = bank->Find("Collect")) collect->gameObject()->AddComponent<CanvasGroup>();

    // The rows' shared speech bubble, above everything; it takes no taps.
    RectTransform* tipRoot = ui::AnchoredRect("ToolTip", root, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    RectTransform* bubble = ui::AnchoredRect("Bubble", tipRoot, {0.5f, 0.5f}, {0.f, 95.f}, {480.f, 170.f});
    // What a chest holds, inside the bubble's bottom, below the text; the bubble grows for it.
    RectTransform* items = ui::AnchoredRect("Items", bubble, {0.5f, 0.f}, {0.f, 70.f}, {440.f, 110.f});
    Image* itemsImg = ui::AddImage(items, Color::white(), false);
    itemsImg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0xFFF8E7), kBorder, 4));
    itemsImg->type(Image::Type::Sliced);
    ui::AddLabel(items, "", 34.f, kInk);
    items->gameObject()->SetActive(false);
    Image* bubbleImg = ui::AddImage(bubble, Color::white(), false);
    bubbleImg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFF8E7), kBorder, 4));
    bubbleImg->type(Image::Type::Sliced);
    RectTransform* tipText = ui::StretchRect("Text", bubble);
    tipText->offsetMin({24.f, 12.f});
    tipText->offsetMax({-24.f, -12.f});
    Text* tipLabel = ui::AddLabel(tipText, "", 38.f, kInk);
    ToolTip* tip = tipRoot->gameObject()->AddComponent<ToolTip>();
    tip->rectBubble = bubble;
    tip->text = tipLabel;
    tip->textBase = tipText->gameObject();
    tip->table = kTable;
    return Finish<UIBattlePassScreenController>(root, s);
}

IUIScreenController* BuildBuy(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = popup_kit::Frame(root, {900.f, 900.f}, T("buy_title"), false);
    RectTransform* close = ui::AnchoredRect("CloseButton", frame, {1.f, 1.f}, {-40.f, -40.f}, {120.f, 120.f});
    ui::AddButton(close, kRed, "✕", 64.f);
    if (auto* bg = close->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(120, Color::white()));
    Line(frame, "Description", 20.f, 400.f, "", 46.f);
    Action(frame, "BuyButton", {0.f, 110.f}, {560.f, 150.f}, kGreen, T("buy_button"));
    return Finish<UIBattlePassBuyController>(root, s);
}

IUIScreenController* BuildInfo(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = popup_kit::Frame(root, {900.f, 1200.f}, T("info_title"), true);
    Line(frame, "Tip1", 300.f, 220.f, T("info_tip1"), 44.f);
    Line(frame, "Tip2", 60.f, 220.f, T("info_tip2"), 44.f);
    Line(frame, "Tip3", -180.f, 220.f, T("info_tip3"), 44.f);
    Action(frame, "OkButton", {0.f, 110.f}, {560.f, 150.f}, kGreen, T("info_ok"));
    return Finish<UIBattlePassInfoController>(root, s);
}

IUIScreenController* BuildAbout(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = popup_kit::Frame(root, {900.f, 1000.f}, T("title"), true);
    Line(frame, "Text", 30.f, 520.f, T("about_text"), 46.f);
    Action(frame, "ContinueButton", {0.f, 110.f}, {560.f, 150.f}, kGreen, T("about_continue"));
    return Finish<UIBattlePassAboutController>(root, s);
}

IUIScreenController* BuildMapButtonPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* button = ui::AnchoredRect("BattlePassButton", root, {0.f, 1.f}, {120.f, -330.f}, {170.f, 170.f});
    Button* b = ui::AddButton(button, Color::white(), "", 40.f);
    if (auto* bg = button->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(170, kGold));
    ui::AddLabel(ui::StretchRect("Label", button), T("button"), 40.f, Color::white());
    RectTransform* badge = ui::AnchoredRect("Badge", button, {1.f, 1.f}, {-15.f, -15.f}, {70.f, 70.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::Circle(70, kRed));
    Text* count = ui::AddLabel(ui::StretchRect("Count", badge), "", 40.f, Color::white());
    RectTransform* timer = ui::AnchoredRect("Timer", button, {0.5f, 0.f}, {0.f, -30.f}, {220.f, 50.f});
    ui::AddLabel(timer, "", 34.f, Color::white());
    auto* panel = timer->gameObject()->AddComponent<TimePanel>();
    // The keys held: won keys fly in and count up here.
    RectTransform* keys = ui::AnchoredRect("Keys", button, {0.5f, 0.f}, {0.f, -80.f}, {220.f, 50.f});
    Text* keysText = ui::AddLabel(keys, "🔑 {0}", 36.f, kGold);  // the counter's format
    keys->gameObject()->AddComponent<BattlePassKeyController>()->_icon = static_cast<Transform*>(keys);
    keysText->text(std::string());
    auto* behaviour = root->gameObject()->AddComponent<BattlepassButtonBehaviour>();
    behaviour->_button = button->gameObject();
    behaviour->_infoObj = badge->gameObject();
    behaviour->_infoLbl = count;
    behaviour->_timer = panel;
    Handle<BattlepassButtonBehaviour> handle(behaviour);
    b->onClick().AddListener([handle] {
        if (BattlepassButtonBehaviour* h = handle.get()) h->UI_BattlePass_Click();
    });
    behaviour->UpdateIcon();
    return Finish<EmptyPanelController>(root, s);
}

}  // namespace

void RegisterBattlePassScreens(ScreenFactoryRegistry& registry) {
    registry.Register("TopLeftPanel", [](const ScreenSpec& s, Transform* p) { return BuildMapButtonPanel(s, p); });
    registry.Register(ScreenIds::BattlePassScreen, [](const ScreenSpec& s, Transform* p) { return BuildScreen(s, p); });
    registry.Register(ScreenIds::BattlePassBuy, [](const ScreenSpec& s, Transform* p) { return BuildBuy(s, p); });
    registry.Register(ScreenIds::BattlePassAbout, [](const ScreenSpec& s, Transform* p) { return BuildAbout(s, p); });
    registry.Register(ScreenIds::BattlePassInfo, [](const ScreenSpec& s, Transform* p) { return BuildInfo(s, p); });
}

}  // namespace qb
