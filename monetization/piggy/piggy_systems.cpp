/*
 * Moves the piggy through its cycle by changing components on profile entities and listening for
 * those changes. A fill intent raises the savings in MoneyboxSystem::Execute; the change comes
 * back through OnAnyPiggy, which switches the offer on at the limit. A purchase reaches
 * MoneyboxProgressiveSystem, which raises the level and switches the offer off, and that in turn
 * makes MoneyboxSystem clear the savings. Both systems keep the settings they were built with and
 * need Initialize before they hear anything. ShowPiggyBankInCore only reads this state, apart from
 * creating an empty piggy, and opens the matching window.
 */
#include "monetization/piggy/piggy_systems.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/values/date_time.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "monetization/piggy/piggy_windows.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"

namespace qb {
namespace {

constexpr const char* kTag = "Piggy";

// A function-local static is built on first use, so the slot does not depend on the initialization
// order of other globals.
std::shared_ptr<const IMoneyboxSettings>& SettingsSlot() {
    static std::shared_ptr<const IMoneyboxSettings> settings;
    return settings;
}

ProfileEntity* FirstPiggy(ProfileContext& profile) {
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::Piggy()).GetEntities()) return e;
    return nullptr;
}

}  // namespace

// The caller shares ownership, so the settings it holds stay alive when the slot is replaced.
std::shared_ptr<const IMoneyboxSettings> MoneyboxSettings() {
    if (!SettingsSlot()) SettingsSlot() = MoneyboxSettingsSO::LoadDefault();
    return SettingsSlot();
}

// Reaches only later calls of the getter. A system that has already been constructed keeps its own
// pointer.
void MoneyboxSettings(std::shared_ptr<const IMoneyboxSettings> settings) { SettingsSlot() = std::move(settings); }

int PiggyAmount(ProfileContext& profile) {
    ProfileEntity* piggy = FirstPiggy(profile);
    return piggy ? piggy->piggy().amount : 0;
}

bool SetPiggyAmount(ProfileContext& profile, int amount) {
    ProfileEntity* piggy = FirstPiggy(profile);
    // Without savings yet, the offer's entity receives the piggy component.
    if (!piggy) piggy = PiggyOfferEntity(profile);
    if (!piggy) return false;
    // Negative amounts become 0, but nothing is capped at the level's limit here, unlike in
    // Execute.
    piggy->ReplacePiggy(std::max(0, amount));
    return true;
}

MoneyboxSystem::MoneyboxSystem(Contexts& contexts, std::shared_ptr<const IOfferSettings> offers,
                               std::shared_ptr<const IMoneyboxSettings> settings)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()),
      _contexts(contexts),
      _offers(offers ? std::move(offers) : std::make_shared<OfferSettingsSO>()),
      _settings(settings ? std::move(settings) : MoneyboxSettings()) {}

MoneyboxSystem::~MoneyboxSystem() { DropListener(); }

void MoneyboxSystem::Initialize() {
    _offer = _offers->GetOfferById(MoneyboxSettingsSO::MoneyboxOfferId());
    if (!_offer) Log::Warning(kTag, "the offers list no " + MoneyboxSettingsSO::MoneyboxOfferId().ToString() + "; a full piggy has no time limit");
    // Drops a listener from an earlier Initialize, so calling it twice does not deliver each event
    // twice.
    DropListener();
    _listener = _contexts.profile().CreateEntity();
    _listener->AddAnyPiggyListener(static_cast<IAnyPiggyListener*>(this));
    _listener->AddAnyActiveRemovedListener(static_cast<IAnyActiveRemovedListener*>(this));
}

void MoneyboxSystem::TearDown() { DropListener(); }

// Runs from Initialize, TearDown and the destructor. Clearing the pointer makes a repeated call do
// nothing, and the enabled check skips an entity its context has already destroyed.
void MoneyboxSystem::DropListener() {
    if (!_listener) return;
    if (_listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

int MoneyboxSystem::MaxAmount() const { return _settings->currentMaxAmount(_contexts.profile()); }

std::unique_ptr<ecs::Collector<ManageEntity>> MoneyboxSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::PiggyFillIntent());
}

// An intent can lose its component between being collected and being executed, so it is checked
// again.
bool MoneyboxSystem::Filter(ManageEntity* entity) { return entity->hasPiggyFillIntent(); }

void MoneyboxSystem::Execute(std::vector<ManageEntity*>& entities) {
    ProfileEntity* piggy = FirstPiggy(_contexts.profile());
    if (!piggy) return;  // no piggy: the fills are dropped
    // The savings are read afresh for each intent, so several fills in one batch add up. At 950 of
    // 1000 a fill of 100 gives min(1050, 1000) = 1000.
    for (ManageEntity* intent : entities) {
        // The limit can only be reached, never passed; a negative fill takes nothing out.
        const int amount = std::min(piggy->piggy().amount + std::max(0, intent->piggyFillIntent().value), MaxAmount());
        // Savings already above the limit are kept: with 700 saved and a limit of 500 the minimum
        // is 500, and the maximum restores 700.
        piggy->ReplacePiggy(std::max(amount, piggy->piggy().amount));
    }
}

void MoneyboxSystem::OnAnyPiggy(ProfileEntity* entity, int amount) {
    if (!entity || !entity->isEnabled() || amount < MaxAmount()) return;
    entity->isActive(true);
    // An existing end time is left alone, so another event at the limit does not prolong the
    // running offer.
    if (_offer && _offer->PeriodTimeSec() > 0.f && !entity->hasEndTime())
        entity->AddEndTime(DateTime::Now() + TimeSpan::FromSeconds(_offer->PeriodTimeSec()));
    entity->ReplaceProduct(_settings->currentProductId(_contexts.profile()));
}

void MoneyboxSystem::OnAnyActiveRemoved(ProfileEntity* entity) {
    // The listener hears of every entity that loses its active flag, so all but the piggy's offer
    // are turned away.
    if (!entity || !entity->isEnabled() || !entity->hasOffer() || entity->offer().id != MoneyboxSettingsSO::MoneyboxOfferId())
        return;
    // Once the component is gone, Execute finds no piggy and drops fills until ShowPiggyBankInCore
    // or SetPiggyAmount adds it again.
    if (entity->hasPiggy()) entity->RemovePiggy();
    if (_offer && _offer->RepeatPeriodTimeSec() > 0.f)
        entity->ReplaceEndTime(DateTime::Now() + TimeSpan::FromSeconds(_offer->RepeatPeriodTimeSec()));
}

MoneyboxProgressiveSystem::MoneyboxProgressiveSystem(Contexts& contexts, std::shared_ptr<const IMoneyboxSettings> settings)
    : _contexts(contexts), _settings(settings ? std::move(settings) : MoneyboxSettings()) {}

MoneyboxProgressiveSystem::~MoneyboxProgressiveSystem() { DropListener(); }

void MoneyboxProgressiveSystem::Initialize() {
    // Gives the offer a product from the start; otherwise it would get one only when the piggy is
    // full or bought.
    if (ProfileEntity* piggy = PiggyOfferEntity(_contexts.profile()); piggy && !piggy->hasProduct())
        piggy->AddProduct(_settings->currentProductId(_contexts.profile()));
    DropListener();
    _listener = _contexts.manage().CreateEntity();
    _listener->AddAnyBoughtListener(static_cast<IAnyBoughtListener*>(this));
}

void MoneyboxProgressiveSystem::TearDown() { DropListener(); }

void MoneyboxProgressiveSystem::DropListener() {
    if (!_listener) return;
    if (_listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void MoneyboxProgressiveSystem::OnAnyBought(ManageEntity*, const ProductID& productId, const GoodsItemList&) {
    ProfileContext& profile = _contexts.profile();
    ProfileEntity* piggy = PiggyOfferEntity(profile);
    // Compared before the count goes up, since afterwards the settings would already name the next
    // level's product.
    if (!piggy || productId != _settings->currentProductId(profile)) return;
    const int count = piggy->hasBoughtCount() ? piggy->boughtCount().value : 0;
    // The count must change before the product is replaced below, because currentProductId reads
    // it. With three levels, 2 + 1 is clamped back to 2 and the last level is sold again.
    piggy->ReplaceBoughtCount(std::clamp(count + 1, 0, _settings->maxProgression()));
    // Switching the offer off is what lets MoneyboxSystem::OnAnyActiveRemoved take the savings
    // away.
    piggy->isActive(false);
    piggy->ReplaceProduct(_settings->currentProductId(profile));
    Log::Info(kTag, "the piggy bank was broken; it goes on at level " + std::to_string(piggy->boughtCount().value));
}

bool ShowPiggyBankInCore::HandleAction(ManageEntity*, std::function<void()> onNext) {
    ProfileContext& profile = contexts().profile();
    ProfileEntity* piggy = PiggyOfferEntity(profile);
    IUIFrame* frame = _ui();
    if (!piggy || !frame) return false;
    // The fill window sends its diamonds as an intent, which Execute would drop if no piggy
    // component existed.
    if (!piggy->hasPiggy()) piggy->AddPiggy(0);
    const std::shared_ptr<const IMoneyboxSettings> settings = _settings ? _settings : MoneyboxSettings();
    // This win's diamonds are not in the stored amount yet. At 950 of 1000 a win of 100 still
    // opens the fill window, and that window offers the purchase itself.
    const bool full = piggy->piggy().amount >= settings->currentMaxAmount(profile);
    auto props = std::make_shared<UIPiggyWindowPropertiesBase>();
    props->addDiamond = DiamondsPerWin(settings->currentMultiplicator(profile));
    props->OnClose(std::move(onNext));
    return frame->OpenWindow(full ? ScreenIds::PiggyFullWindow : ScreenIds::PiggyWindow, props) != nullptr;
}

}  // namespace qb
