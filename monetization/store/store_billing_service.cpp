/*
 * Turns a store answer into a purchase notice and keeps the paid record until the goods are known
 * to be saved. Buy opens one request at a time and Answer closes it; a success is written to the
 * store, then Complete reports the notice for the delivery systems, and FinishDelivered sets a
 * flag in the profile. At the next start DeliverKept compares the kept records with those flags: a
 * flagged one is dropped, an unflagged one goes on to delivery. Nothing can be bought before the
 * service has started, and DeliverKept needs a loaded profile.
 */
#include "monetization/store/store_billing_service.h"

#include <exception>

#include "core/base/log.h"
#include "model/liveops/LiveopsContext.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "platform/engine/data_folder.h"

namespace qb {
namespace {

constexpr const char* kTag = "Billing";
StoreBillingService* g_instance = nullptr;

}  // namespace

StoreBillingService::StoreBillingService(Contexts& contexts) : Service(contexts) { g_instance = this; }

StoreBillingService::~StoreBillingService() {
    // A newer service may have taken the place, and destroying an older one must not clear it.
    if (g_instance == this) g_instance = nullptr;
}

StoreBillingService* StoreBillingService::Instance() { return g_instance; }

StoreBillingService* StoreBillingService::Started() {
    return g_instance && g_instance->state() == IService::State::Started ? g_instance : nullptr;
}

FlagID StoreBillingService::DeliveredFlag(const std::string& transactionId) {
    return FlagID("purchase:" + transactionId + ":delivered");
}

void StoreBillingService::Catalogue(StoreCatalogue catalogue) {
    _catalogue = std::make_unique<StoreCatalogue>(std::move(catalogue));
}

void StoreBillingService::StartServiceImpl() {
    if (!_catalogue) _catalogue = std::make_unique<StoreCatalogue>(StoreCatalogue::LoadDefault());
    _settings = _catalogue->Settings();
    // Shop entries are raw pointers into _products, so both lists are emptied and refilled
    // together.
    _products.clear();
    _shop.clear();
    std::vector<const IBillingProduct*> priced;
    for (const StoreCatalogueEntry& e : _catalogue->products) {
        auto record = std::make_shared<PricedProductRecord>(e.record);
        _products.push_back(std::make_unique<BillingProduct>(record));
        priced.push_back(_products.back().get());
        if (e.inShop) _shop.push_back(_products.back().get());
    }
    // The local store knows every price at once.
    BillingSales::Initialize(priced);
    if (_file.empty()) _file = engine::DataFolder::Join("store_purchases.json");
    _store = std::make_unique<LocalStore>(_file);
    // A copy of what was on disk at the start: purchases made later go into the store's records
    // but not in here, so DeliverKept does not deliver them a second time.
    _keptAtStart = _store->Load();
    Log::Info(kTag, "the store sells " + std::to_string(_products.size()) + " products; " +
                        std::to_string(_store->records().size()) + " purchases are kept");
}

void StoreBillingService::EnsureStarted() {
    if (state() != State::Uninitialized) return;
    try {
        StartService();
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("the store failed to start; nothing can be bought: ") + e.what());
    }
}

IBillingProduct* StoreBillingService::GetProduct(const ProductID& productId) {
    for (auto& p : _products)
        if (p->productId() == productId) return p.get();
    return nullptr;
}

bool StoreBillingService::IsPayer() { return _contexts->liveops().isPayer(); }

int StoreBillingService::Buy(Request request) {
    // Calls done before Buy returns, and captures the request by reference, so it must not be used
    // once the request has been moved.
    auto refuse = [&](const std::string& why) {
        Log::Warning(kTag, "no purchase of " + request.productId.ToString() + ": " + why);
        if (request.done) request.done(false);
        return 0;
    };
    if (!_store) return refuse("the store has not started");
    IBillingProduct* product = GetProduct(request.productId);
    if (!product) return refuse("the catalogue has no such product");
    if (!product->availableToPurchase()) return refuse("it cannot be bought now");
    if (_request) return refuse("another purchase is still asking");
    const int id = _nextId++;
    // Stored before asking, because a scripted outcome answers inside Ask, and Answer ignores an
    // id with no open request. In that case Buy returns the id of a purchase that is already
    // settled.
    _request = std::make_unique<Asking>(Asking{id, std::move(request)});
    _asking = id;
    _store->Ask(*product, [this, id](LocalStore::Outcome outcome) { Answer(id, outcome); });
    return id;
}

void StoreBillingService::DropOverride(int requestId) {
    // Works only while the store is still asking: Answer takes the request out before it hands the
    // override on. A stale id matches nothing.
    if (_request && _request->id == requestId) _request->request.tryOverride = nullptr;
}

void StoreBillingService::Answer(int id, LocalStore::Outcome outcome) {
    // Catches a second answer from the dialog, and one that arrives after another request has
    // opened.
    if (!_request || _request->id != id) {
        Log::Warning(kTag, "a store answer for no open purchase is ignored");
        return;
    }
    Request request = std::move(_request->request);
    // Cleared before done is called, so the callback can start another purchase.
    _request.reset();
    _asking = 0;
    const std::string productId = request.productId.ToString();
    if (outcome == LocalStore::Outcome::Success || outcome == LocalStore::Outcome::Pending) {
        const LocalStore::Record record{_store->NewTransactionId(), productId,
                                        outcome == LocalStore::Outcome::Success ? LocalStore::kPaid : LocalStore::kPending};
        // Kept before anything is delivered: a crash from here on delivers at the next start.
        if (!_store->Put(record)) Log::Error(kTag, "purchase " + record.transactionId + " is not kept on disk");
        if (outcome == LocalStore::Outcome::Pending) {
            Log::Info(kTag, "the payment for " + productId + " is pending; the goods come once it clears");
            if (request.done) request.done(false);
            return;
        }
        // Held before the notice is reported, so that it is in place when the delivery step looks
        // for it.
        _handOver.HoldOverride(request.productId, std::move(request.tryOverride));
        Complete(record.transactionId, request.productId, request.origin);
        if (request.done) request.done(true);
        return;
    }
    Log::Info(kTag, "the purchase of " + productId + " ended " + LocalStore::ToString(outcome));
    if (request.done) request.done(false);
}

// Shared by new, kept and settled purchases. A product the catalogue lacks yields a notice with no
// payouts. The notice is paired with its transaction so that FinishDelivered can mark the right
// one.
void StoreBillingService::Complete(const std::string& transactionId, const ProductID& productId,
                                   std::shared_ptr<IUIFollower> origin) {
    IBillingProduct* product = GetProduct(productId);
    ManageEntity* notice = ReportPurchase(_contexts->manage(), productId, product ? product->payouts() : GoodsItemList{},
                                          std::move(origin));
    _contexts->liveops().isPayer(true);
    _delivering.emplace_back(notice, transactionId);
}

void StoreBillingService::DeliverKept() {
    // The override system calls this repeatedly; without a store the flag stays down, so a later
    // call can still do the work.
    if (_keptDelivered || !_store) return;
    _keptDelivered = true;
    ProfileContext& profile = _contexts->profile();
    // Only what an earlier run left: this run's purchases are delivered in their own frame.
    const std::vector<LocalStore::Record> kept = std::move(_keptAtStart);
    _keptAtStart.clear();
    for (const LocalStore::Record& r : kept) {
        const FlagID flag = DeliveredFlag(r.transactionId);
        if (ProfileFlags::IsSet(profile, flag)) {
            // The goods are in the saved profile: let the purchase go, then the mark.
            _store->Remove(r.transactionId);
            // Comes last, because a record left without its mark would be delivered again, while a
            // mark without a record leads to no delivery.
            ProfileFlags::GetOrCreate(profile, flag)->Destroy();
            continue;
        }
        if (!GetProduct(ProductID(r.productId))) {
            Log::Error(kTag, "kept purchase " + r.transactionId + " is of " + r.productId +
                                 ", which the catalogue lacks; it stays kept");
            continue;
        }
        if (_receiptCheck && !_receiptCheck(r)) {
            Log::Error(kTag, "the receipt of purchase " + r.transactionId + " is refused; no goods");
            // Removed, so the refused purchase is not tried again at the next start, unlike the
            // unknown product above, which stays in the file.
            _store->Remove(r.transactionId);
            continue;
        }
        if (r.state == LocalStore::kPending) {
            // The stand-in's deferred payments clear by the next start.
            _store->Put({r.transactionId, r.productId, LocalStore::kPaid});
        }
        Log::Info(kTag, "delivering kept purchase " + r.transactionId + " of " + r.productId);
        Complete(r.transactionId, ProductID(r.productId), nullptr);
    }
}

void StoreBillingService::SettlePending() {
    if (!_store) return;
    // A copy, because Put and Remove change the store's own list during the loop.
    const std::vector<LocalStore::Record> kept = _store->records();
    for (const LocalStore::Record& r : kept) {
        if (r.state != LocalStore::kPending) continue;
        if (_receiptCheck && !_receiptCheck(r)) {
            Log::Error(kTag, "the receipt of purchase " + r.transactionId + " is refused; no goods");
            _store->Remove(r.transactionId);
            continue;
        }
        _store->Put({r.transactionId, r.productId, LocalStore::kPaid});
        Complete(r.transactionId, ProductID(r.productId), nullptr);
    }
}

void StoreBillingService::FinishDelivered() {
    ProfileContext& profile = _contexts->profile();
    for (auto& [notice, transactionId] : _delivering) {
        // An entity that is no longer enabled, or no longer carries a purchase, cannot prove the
        // delivery, so its transaction gets no mark.
        if (!notice->isEnabled() || !notice->hasBought() || !notice->isResourcesDelivered()) {
            // Still kept in the store's file: the next start delivers it.
            Log::Error(kTag, "purchase " + transactionId + " was not delivered in its frame");
            continue;
        }
        // Saved with the goods in one profile file: the next start knows they arrived.
        ProfileFlags::SetOnce(profile, DeliveredFlag(transactionId));
    }
    // The entity pointers are held only until here; an undelivered purchase leaves this list too
    // and is not looked at again by later calls.
    _delivering.clear();
}

}  // namespace qb
