// The screen's life: opening, listening, closing, the season's finish and the redraw.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

// Replaces the purchase function that the screen's parts share; a later call overrides an earlier
// one.
void SetBattlePassPurchase(BattlePassPurchase purchase) { Purchase() = std::move(purchase); }

// ---- the screen -----------------------------------------------------------------------------

UIBattlePassScreenController::~UIBattlePassScreenController() {
    // Sequences and punches name this controller as their target, so this stops them. The
    // listeners go too, since the entities would otherwise keep a pointer to a destroyed screen.
    tween::Tweens::Kill(this);
    StopListening();
}

ProfileContext& UIBattlePassScreenController::Profile() const { return Contexts::sharedInstance().profile(); }

void UIBattlePassScreenController::AddListeners() {
    Bind(this, "Header/CloseButton", [](UIBattlePassScreenController& c) { c.UI_Close(); });
    Bind(this, "Header/GoldButton", [](UIBattlePassScreenController& c) { c.UI_BattlePass_Buy(); });
    Bind(this, "Header/InfoButton", [](UIBattlePassScreenController& c) { c.UI_BattlePass_Info(); });
    // Row widgets are numbered like the stages, so the index captured by value is the stage that a
    // tap claims; the flag picks the common (false) or gold (true) cell.
    for (int i = 0; i < kRows; ++i) {
        const std::string row = "Scroll/Content/Row" + std::to_string(i);
        Bind(this, row + "/Base", [i](UIBattlePassScreenController& c) { c.OnClickLot(i, false); });
        Bind(this, row + "/Gold", [i](UIBattlePassScreenController& c) { c.OnClickLot(i, true); });
        Bind(this, row + "/Badge", [i](UIBattlePassScreenController& c) { c.OnClickMiddle(i); });
    }
    Bind(this, "Scroll/Content/Bank/Collect", [](UIBattlePassScreenController& c) { c.OnClickBankCollect(); });
}

// Called on hiding, on closing the season and from the destructor. The pointers are cleared at the
// end, so a repeated call does nothing. An entity that is disabled or has lost its listener
// component is left alone, as there is nothing to remove from it.
void UIBattlePassScreenController::StopListening() {
    if (_ticketListener && _ticketListener->isEnabled() && _ticketListener->hasBattlePassTicketListener())
        _ticketListener->RemoveBattlePassTicketListener(this);
    if (_stateListener && _stateListener->isEnabled() && _stateListener->hasCompetitionStateListener())
        _stateListener->RemoveCompetitionStateListener(this);
    _ticketListener = nullptr;
    _stateListener = nullptr;
}

void UIBattlePassScreenController::OnPropertiesSet() {
    // Properties can be set again while the screen is up; without this guard the bars would be
    // pushed and the listeners added twice. WhileHiding clears the flag for the next opening.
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
        // The first-show state is replaced before the listener is added, so this screen is not
        // called back for its own change.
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
    // The list is placed now and once more in the first Update after opening.
    _openingScrollPending = true;
    Once(this, &IUIScreenController::InTransitionFinished, [](UIBattlePassScreenController& c) { c.OnShown(); });
}

void UIBattlePassScreenController::Update() {
    // Does its work once per opening; in other frames this is just the flag test.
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
    // The normalized position is relative to the content's height, which Redraw may have just
    // changed, so the layout has to be current before the position is set.
    Canvas::ForceUpdateCanvases();
    BattlePassLadder ladder(pass);
    // The lower of the two counts is used, so a recorded count above the keys now held cannot open
    // the list too far along.
    const int shown = std::min(pass._keysShown, BattlePass::Keys(Profile()));
    if (!pass._firstScrollShown || ladder.IsStageMax(shown)) scroll->verticalNormalizedPosition(0.f);
    else scroll->verticalNormalizedPosition(StageScrollPosition(std::max(ladder.GetStageByKeys(shown), 0)));
}

// Runs when the opening transition ends and takes one of three ways: a season's first look plays
// the long scroll, new keys play their animation, and otherwise the screen redraws and checks at
// once whether the season is over.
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
    // Read before OnKeysShown records the new count, or there would be no difference left to play.
    // With 12 shown last and 18 held, PlayNewKeys gets 12 and 18, and 18 is recorded even if the
    // screen is closed halfway through.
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
    // With the screen as target, WhileHiding can kill the sequence. It then does the same flag
    // resets itself, as it cannot rely on this callback.
    seq->SetTarget(this);
    seq->AppendInterval(seconds);
    Handle<UIBattlePassScreenController> self(this);
    seq->OnComplete([self, group] {
        // Input is given back before the controller is checked, so the group does not stay blocked
        // when only the controller is gone.
        if (CanvasGroup* g = group.get()) g->interactable(true);
        UIBattlePassScreenController* c = self.get();
        if (!c) return;
        // A value of -1 makes Redraw use the profile's keys again, and clearing the flags lets it
        // draw the rows, bar and bank that the animation had to itself.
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
    // The scroll lasts 0.07 s per row and starts after 1 s; the rules follow 1 s after it ends.
    // With 10 rows it runs from 1.0 to 1.7 s and the rules come at 2.7 s.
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
        // The controller can outlive its opening, so a live handle is not enough: the rules appear
        // only over a screen that is still shown.
        if (c && c->_shown) ShowBattlePassInfo();
    });
}

// Undoes what opening and the animations set up, so the next opening starts clean. Tweens are
// killed first, so none of them changes the flags reset below.
void UIBattlePassScreenController::WhileHiding() {
    _shown = false;
    tween::Tweens::Kill(this);
    _drawnKeys = -1;
    _rowsAnimating = false;
    _barPlaying = false;
    _bankPlaying = false;
    _ticksComing.clear();
    _goldArriving = false;
    // A killed sequence may have left input switched off, and its callback will not switch it back
    // on.
    if (CanvasGroup* g = gameObject()->GetComponent<CanvasGroup>()) g->interactable(true);
    StopListening();
    // The handle is set only when this screen turned the timer on, so a timer it did not start is
    // not switched off.
    if (TopPanelGoods* goods = _topPanelTimer.get()) goods->SetDefaultValue(TopPanelGoodsType::Timer, false);
    _topPanelTimer = nullptr;
    if (_bars) _bars->Pop(Frame());
    _bars.reset();
}

void UIBattlePassScreenController::ShowSeasonTimeOnTopPanel(DateTime end) {
    IUIFrame* frame = Frame();
    // Does nothing when the goods bar is not open. OnPropertiesSet pushes the bars before calling
    // this, so a bar brought along for a level can already be found.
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
    // There is nothing to buy once the gold pass is owned or while no season exists.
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

void UIBattlePassScreenController::OnBattlePassTicket(ProfileEntity*, int) {
    // The locks stay up for their flight.
    _goldArriving = BattlePass::IsGold(Profile());
    // Redraw reads _goldArriving to keep the lock icons visible, so the flag has to be set before
    // this call.
    Redraw();
    if (!_goldArriving) return;
    // The gold pass arrives: the gold cells wake up one after another, from the stage in view
    // outwards.
    ProfileEntity* season = BattlePass::Entity(Profile());
    const int stages = season && season->battlePass().config ? std::min(season->battlePass().config->StageCount(), kRows) : 0;
    Transform* view = gameObject()->transform()->Find("Scroll");
    ScrollRect* scroll = view ? view->gameObject()->GetComponent<ScrollRect>() : nullptr;
    // Finds the row whose scroll position is nearest to the current one. Without a scroll view the
    // loop does not run and the wave starts from row 0.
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
                                                  // Half a sine wave: the scale goes from 1 up to 1.2
                                                  // at the midpoint and back to 1, so the cell ends at
                                                  // its normal size.
                                                  const float k = 1.f + 0.2f * std::sin(t * 3.14159265f);
                                                  if (Transform* x = target.get()) x->localScale({k, k, 1.f});
                                              },
                                              1.f, 0.4f);
        // Rows further from the middle one wait longer: with row 3 in the middle, row 3 starts
        // after 1 s and rows 1 and 5 after 1.4 s.
        const float pause = 1.f + 0.2f * static_cast<float>(std::abs(i - middle));
        punch->SetDelay(pause).SetTarget(this);
        FlyLock(i, pause);
        if (StateOf(i, true) == LotState::Active) AnimationMakeItemEnable(i, true, pause);
    }
    // Cleared once the flights are set up, so a later Redraw hides the locks.
    _goldArriving = false;
}

void UIBattlePassScreenController::OnCompetitionState(ProfileEntity*, const State&) {
    if (_shown) TryFinish();
}

std::string UIBattlePassScreenController::FinishDialogue(const BattlePassComponent& pass) {
    BattlePassLadder ladder(pass);
    // Goes by the keys last shown to the player, not by the profile's count: a full bank gets the
    // best farewell, a completed stage 0 one of two at random, and anything less the third kind.
    if (ladder.IsBankMax(pass._keysShown)) return "battlepass_finish_full";
    if (ladder.IsStageCompleted(0, pass._keysShown)) {
        // Seeds the global generator only if nothing has done so yet, leaving an existing random
        // sequence undisturbed.
        if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
        return Rand::global().Bool(0.5f) ? "battlepass_finish_some_1" : "battlepass_finish_some_2";
    }
    return "battlepass_finish_bad";
}

void UIBattlePassScreenController::TryFinish() {
    ProfileEntity* season = BattlePass::Entity(Profile());
    // Can be reached from a state change as well as from the end of the opening animation.
    // _finishing keeps the second call from starting another farewell; it stays set until
    // CloseSeason or the early way out of GiveFinishRewards.
    if (_finishing || !season || !season->hasCompetitionState() || !season->competitionState().IsFinished() ||
        !season->battlePass().config)
        return;
    _finishing = true;
    // The season says goodbye first; what it still owes follows the dialogue. The dialogue is a
    // window and panels draw over windows, so the screen steps aside for it; whoever waits on
    // the screen waits on the finish instead.
    if (std::shared_ptr<IScreenProperties> mine = CurrentProperties()) {
        // The close callback is taken over and cleared before UI_Close, otherwise hiding the
        // screen would already release whoever waits on it.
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
    // Listening stops before the state changes to Closed, so this screen does not react to its own
    // change. Only a finished season is closed; another state is left as it is.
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
        // A moved-from std::function has no specified content, so the member is also set to null.
        // The callback runs last, from a local, after the members are settled.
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
    // Adds up goods by kind and skips free ones: 50 and then 30 of the same kind become one entry
    // of 80.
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
        // Only completed stages count. The common reward is owed if it was not collected, the gold
        // one only if the gold pass is owned too.
        if (!ladder.IsStageCompleted(i, keys)) continue;
        if (!pass.IsCollected(i, false))
            for (const WithGoodsItem& item : pass.config->Stage(i).Common().Reward()) add(item);
        if (gold && !pass.IsCollected(i, true))
            for (const WithGoodsItem& item : pass.config->Stage(i).Gold().Reward()) add(item);
    }
    // The bank is owed whole or not at all: it takes the gold pass, a full bank and no earlier
    // collection.
    if (gold && !pass._bankCollected && ladder.IsBankMax(keys))
        add(WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, pass.config->BankDiamonds()));
    IUIFrame* frame = Frame();
    std::function<void()> next = std::move(_afterFinish);
    _afterFinish = nullptr;
    if (owed.empty() || !frame) {
        // Without a frame no chest can be shown, so the goods are paid directly. The season then
        // closes before the waiting callback runs.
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
    // `next` was passed on without a move because this branch still needs it: on success the
    // chest's closing runs it, on failure it runs here.
    if (!frame->ShowPanel("OpenPresent", chest)) {
        // The goods are granted all the same; the season closes and the queue goes on.
        Log::Error(kTag, "the season's last chest could not be shown");
        CloseSeason();
        if (next) next();
    }
}

// Draws the whole screen from the current profile and can be repeated at will. Parts that an
// animation is driving are skipped through their flags, so a redraw in the middle does not make
// them jump. Without a season the layout is null and rows and bank are hidden.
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
            // At stage 3 the sliders of rows 0 to 2 are full, the others are empty, and the line
            // shows on row 3.
            SetLineVisible(i, i == stage);
            SetSlider(i, i < stage ? 1.f : 0.f);
        }
        // A slider leads to the following stage, so the last stage has none.
        SetActive(gameObject(), path + "/Slider", i + 1 < layout->StageCount());
        SetActive(gameObject(), path + "/Gold/Lock", !gold || _goldArriving);
        for (bool g : {false, true}) {
            const std::string cell = path + (g ? "/Gold" : "/Base");
            const IBattlePassItemPart& part = g ? params.Gold() : params.Common();
            const bool chest = part.ChestType() != PresentType::None;
            SetActive(gameObject(), cell + "/Chest", chest);
            SetActive(gameObject(), cell + "/Goods", !chest);
            SetText(root, cell + "/Goods", chest ? std::string() : GoodsText(PlainCellGoods(part.Reward())));
            const LotState state = StateAt(i, g, keys);
            // Cells are coded as twice the row, plus 1 for gold: row 3 gives 6 for common and 7
            // for gold. Code that fills _ticksComing must use the same numbers.
            const bool coming = std::find(_ticksComing.begin(), _ticksComing.end(), i * 2 + (g ? 1 : 0)) != _ticksComing.end();
            if (coming) continue;  // the claim label is going; the tick follows
            // Scale and alpha are reset only while no tween has this screen as its target, so a
            // running tick animation is not cut short.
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
            // The order decides: collected wins over locked, and a gold cell without the gold pass
            // reads as locked even when its stage is reached. The colour below follows the same
            // rule.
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
    // Sits half its own height below the last row. With rows of 100, a bank of 200 and 5 rows, y
    // is -600 and the content height below becomes 700.
    if (Transform* bank = root->Find("Scroll/Content/Bank"))
        static_cast<RectTransform*>(bank)->anchoredPosition({0.f, -kRowHeight * rows - kBankHeight * 0.5f});
    if (Transform* content = root->Find("Scroll/Content")) {
        auto* rect = static_cast<RectTransform*>(content);
        rect->sizeDelta({rect->sizeDelta().x, kRowHeight * rows + kBankHeight});
    }
    SetActive(gameObject(), "Scroll/Content/Bank", layout != nullptr);
    if (layout && !_bankPlaying) DrawBank(keys);
}

}  // namespace qb
