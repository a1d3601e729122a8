#pragma once
// The product service over the local store: the catalogue lookup, the purchase requests, and
// the purchases the store keeps until their goods are delivered and saved — also across a
// crash between the payment and the delivery, delivered once at the next start.
//
//   service->Buy({ProductID("diamonds_100"), [](bool ok) { ... }});
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/manage/purchase.h"
#include "monetization/store/billing_product.h"
#include "monetization/store/local_store.h"
#include "monetization/store/store_catalogue.h"
#include "services/service.h"
#include "services/service_interfaces.h"

namespace qb {

class ManageEntity;

class StoreBillingService final : public Service, public IBillingService {
public:
    /// A purchase request: the product, the completion callback (true once the purchase
    /// completed), the requester's own delivery and where the goods fly from.
    struct Request {
        ProductID productId;
        std::function<void(bool)> done;
        BoughtOverrideFn tryOverride;
        std::shared_ptr<IUIFollower> origin;
    };
    /// Runs before a kept purchase is delivered; false refuses it (logged, no goods).
    using ReceiptCheck = std::function<bool(const LocalStore::Record&)>;

    explicit StoreBillingService(Contexts& contexts);
    ~StoreBillingService() override;
    /// The service of the running game (the latest made), or null.
    static StoreBillingService* Instance();
    /// That service once it has started, else null (nothing can be sold before).
    static StoreBillingService* Started();

    /// Starts the service when nothing has yet (it has no holder that the services feature
    /// starts); a failed start is logged and sells nothing.
    void EnsureStarted();

    IBillingProduct* GetProduct(const ProductID& productId) override;
    bool IsPayer() override;

    /// Before the start: the catalogue to sell (else the default asset) and the store's file
    /// (else "store_purchases.json" in the data folder).
    void Catalogue(StoreCatalogue catalogue);
    void PurchasesFile(std::string file) { _file = std::move(file); }
    void receiptCheck(ReceiptCheck check) { _receiptCheck = std::move(check); }

    const std::vector<std::unique_ptr<IBillingProduct>>& products() const { return _products; }
    /// The products the shop window lists, in catalogue order.
    const std::vector<IBillingProduct*>& shopProducts() const { return _shop; }
    const IProductSettings& productSettings() const { return *_settings; }
    PurchaseHandOver& handOver() { return _handOver; }
    LocalStore& store() { return *_store; }

    /// Asks the store for the product. Answers the request's id, or 0 when it was refused at
    /// once (unknown or unavailable product, another purchase still asking), after calling
    /// done(false).
    int Buy(Request request);
    /// The requester went away: its delivery no longer runs; the default delivery pays.
    void DropOverride(int requestId);
    bool asking() const { return _asking != 0; }

    /// Once the profile is ready: purchases kept from an earlier run whose goods never reached a
    /// saved profile are delivered; those that did are let go. Runs once per start.
    void DeliverKept();
    /// Settles the store's deferred payments now: each becomes paid and is delivered.
    void SettlePending();
    /// After the frame's delivery steps: marks the delivered purchases in the profile, so the
    /// next start lets them go instead of delivering again.
    void FinishDelivered();

    /// "purchase:{transaction}:delivered".
    static FlagID DeliveredFlag(const std::string& transactionId);

protected:
    void StartServiceImpl() override;

private:
    struct Asking {
        int id = 0;
        Request request;
    };
    void Answer(int id, LocalStore::Outcome outcome);
    void Complete(const std::string& transactionId, const ProductID& productId, std::shared_ptr<IUIFollower> origin);

    std::string _file;
    std::unique_ptr<LocalStore> _store;
    std::unique_ptr<StoreCatalogue> _catalogue;
    std::shared_ptr<ProductSettingsSO> _settings;
    std::vector<std::unique_ptr<IBillingProduct>> _products;
    std::vector<IBillingProduct*> _shop;
    PurchaseHandOver _handOver;
    ReceiptCheck _receiptCheck;
    int _nextId = 1;
    int _asking = 0;
    std::unique_ptr<Asking> _request;
    bool _keptDelivered = false;
    std::vector<LocalStore::Record> _keptAtStart;
    /// Notices of this frame and the transaction each delivers.
    std::vector<std::pair<ManageEntity*, std::string>> _delivering;
};

}  // namespace qb
