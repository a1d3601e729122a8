// A purchase from the request to the goods: the store's answers, the requester's own delivery,
// and the purchases kept across a run that ends between the payment and the delivery.
#include <filesystem>
#include <fstream>

#include "model/profile/profile_flags.h"
#include "tests/monetization/store/store_fixture.h"

namespace qb {
namespace {

using testing::StoreRun;
using Outcome = LocalStore::Outcome;

// Takes purchases from the request through the store's answer to the delivery, which happens on a
// later frame. A StoreRun stands for one run of the game over the purchases file, so building
// another on the same file is a restart: the store's records carry over, while the profile starts
// afresh. The Buy helper answers with a given outcome; tests that need the dialog to stay open set
// a presenter and keep its callback.
class PurchaseFlowTest : public testing::StoreFixture {};

// After a success the record stays in the store as paid even though the goods have arrived. A
// pending payment reports false to the requester and is kept, while a cancelled or failed one
// leaves nothing behind.
TEST_F(PurchaseFlowTest, EachStoreAnswerEndsThePurchaseItsOwnWay) {
    struct Case {
        Outcome outcome;
        bool done;
        int diamonds;
        bool payer;
        const char* kept;  // the state the store keeps, "" for nothing
    };
    const Case cases[] = {
        {Outcome::Success, true, 100, true, LocalStore::kPaid},
        {Outcome::Cancelled, false, 0, false, ""},
        {Outcome::Failed, false, 0, false, ""},
        {Outcome::Pending, false, 0, false, LocalStore::kPending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LocalStore::ToString(c.outcome));
        // The file is removed so that records kept by the previous case are not delivered in this
        // one.
        std::filesystem::remove(file);
        StoreRun run(file);
        // The optional tells a purchase that reported false from one that never reported.
        EXPECT_EQ(Buy(run, "d100", c.outcome), std::optional<bool>(c.done));
        run.Frame();
        EXPECT_EQ(run.diamonds(), c.diamonds);
        EXPECT_EQ(run.contexts->liveops().isPayer(), c.payer);
        EXPECT_EQ(run.history(), c.done ? 1 : 0);
        EXPECT_EQ(ProfileFlags::IsSet(run.contexts->profile(), ProfileFlags::ProductBought(ProductID("d100"))), c.done);
        const auto& kept = run.service->store().records();
        ASSERT_EQ(kept.size(), std::string(c.kept).empty() ? 0u : 1u);
        if (!kept.empty()) {
            EXPECT_EQ(kept.front().state, c.kept);
        }
        // Whatever the answer, the store must be free to take the next purchase.
        EXPECT_FALSE(run.service->asking());
    }
}

// An override that returns true has taken over the payout, so the default pays nothing. One that
// returns false leaves the goods to the default. The history and the bought flag are written in
// both cases.
TEST_F(PurchaseFlowTest, AnOverrideDeliversInsteadOfTheDefaultOrHandsBackWhenItDeclines) {
    for (bool delivers : {true, false}) {
        SCOPED_TRACE(delivers ? "delivers" : "declines");
        std::filesystem::remove(file);
        StoreRun run(file);
        int calls = 0;
        Buy(run, "d500", Outcome::Success, [&](const ProductID& id, const GoodsItemList& payouts, bool completed) {
            ++calls;
            EXPECT_EQ(id, ProductID("d500"));
            EXPECT_EQ(payouts.size(), 1u);
            EXPECT_TRUE(completed);
            return delivers;
        });
        run.Frame();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(run.diamonds(), delivers ? 0 : 500);  // the requester pays itself when it delivers
        EXPECT_EQ(run.history(), 1);
        EXPECT_TRUE(ProfileFlags::IsSet(run.contexts->profile(), ProfileFlags::ProductBought(ProductID("d500"))));
        // Used once: the next purchase of the product is delivered by default.
        Buy(run, "d500", Outcome::Success);
        run.Frame();
        EXPECT_EQ(calls, 1);
        // The second purchase adds 500 by default, on top of 0 when the override delivered or 500
        // when it declined.
        EXPECT_EQ(run.diamonds(), delivers ? 500 : 1000);
    }
}

TEST_F(PurchaseFlowTest, AnOverrideGoesWithItsRequestWhenItFailsOrItsViewGoes) {
    StoreRun run(file);
    run.Frame();
    int calls = 0;
    // Returning true means that a call, besides being counted, would also suppress the default
    // payout and show up in the diamonds.
    auto counting = [&](const ProductID&, const GoodsItemList&, bool) { return ++calls, true; };
    Buy(run, "d100", Outcome::Cancelled, counting);
    Buy(run, "d100", Outcome::Failed, counting);
    // This request has no override of its own. One left over from the two failed requests for the
    // same product would be called here.
    Buy(run, "d100", Outcome::Success);
    run.Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(run.diamonds(), 100);

    // The view that asked is closed while the dialog is open: the default delivery pays.
    std::function<void(Outcome)> answer;
    // The presenter stores the callback without answering, which holds the dialog open until the
    // test calls it.
    LocalStore::SetPresenter([&](const IBillingProduct&, std::function<void(Outcome)> a) { answer = std::move(a); });
    StoreBillingService::Request r;
    r.productId = ProductID("d100");
    r.tryOverride = counting;
    const int id = run.service->Buy(std::move(r));
    // Buy returns 0 for a refused request; any other value is the id that DropOverride takes.
    ASSERT_NE(id, 0);
    EXPECT_TRUE(run.service->asking());
    // The override is dropped before the answer arrives. The payment itself goes on, so the player
    // still gets the 100 diamonds: 100 + 100 = 200.
    run.service->DropOverride(id);
    answer(Outcome::Success);
    run.Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(run.diamonds(), 200);
}

TEST_F(PurchaseFlowTest, BadRequestsAreRefusedAtOnce) {
    StoreRun run(file);
    run.Frame();
    std::optional<bool> unknownDone;
    StoreBillingService::Request unknown;
    unknown.productId = ProductID("unknown");
    unknown.done = [&](bool ok) { unknownDone = ok; };
    // An unknown product is refused within the call: the id is 0 and done has already been told
    // false, with no frame in between.
    EXPECT_EQ(run.service->Buy(std::move(unknown)), 0);
    EXPECT_EQ(unknownDone, std::optional<bool>(false));
    std::function<void(Outcome)> answer;
    LocalStore::SetPresenter([&](const IBillingProduct&, std::function<void(Outcome)> a) { answer = std::move(a); });
    StoreBillingService::Request first;
    first.productId = ProductID("d100");
    ASSERT_NE(run.service->Buy(std::move(first)), 0);
    // A second purchase while the dialog asks is refused; the first still completes.
    StoreBillingService::Request second;
    std::optional<bool> secondDone;
    second.productId = ProductID("d500");
    second.done = [&](bool ok) { secondDone = ok; };
    EXPECT_EQ(run.service->Buy(std::move(second)), 0);
    EXPECT_EQ(secondDone, std::optional<bool>(false));
    answer(Outcome::Success);
    answer(Outcome::Success);  // a second answer is ignored
    run.Frame();
    // 100 is the first purchase paid once: 200 would mean the second answer counted, and 600 that
    // the refused d500 went through.
    EXPECT_EQ(run.diamonds(), 100);
}

TEST_F(PurchaseFlowTest, TheDefaultDeliveryShowsTheGoodsButThePassTicket) {
    std::vector<int> shown;  // the diamonds on each shown reward
    std::vector<int> amounts;
    StoreRun run(file, [&](const std::vector<ProfileEntity*>& rewards, const std::vector<WithGoodsItem>& goods) {
        // A reward without diamonds would be logged as -1, so the single 10 expected below also
        // shows that no reward for the ticket was passed along.
        for (ProfileEntity* r : rewards) shown.push_back(r->hasDiamonds() ? r->diamonds().amount : -1);
        for (const WithGoodsItem& g : goods) amounts.push_back(g.Amount());
    });
    Buy(run, "ticket", Outcome::Success);
    run.Frame();
    EXPECT_EQ(shown, (std::vector<int>{10}));
    EXPECT_EQ(amounts, (std::vector<int>{10}));
    // The ticket is credited to the player although it appears in neither list.
    EXPECT_EQ(run.current->battlePassTicket().amount, 1);
    EXPECT_EQ(run.diamonds(), 10);
}

TEST_F(PurchaseFlowTest, APurchaseCutOffBetweenPaymentAndDeliveryArrivesOnceAtTheNextStart) {
    {
        // The inner block destroys this run before the next one opens the file, as a restart
        // would.
        StoreRun first(file);
        first.Frame();
        // The requester hears true as soon as the payment is made, before any goods are delivered.
        // That gap is what the later runs have to bridge.
        EXPECT_EQ(Buy(first, "d500", Outcome::Success), std::optional<bool>(true));
        // The run ends here: no frame delivers, nothing is saved.
    }
    bool deliveredMark = false;
    {
        StoreRun second(file);
        second.Frame();
        EXPECT_EQ(second.diamonds(), 500);
        EXPECT_EQ(second.history(), 1);
        EXPECT_TRUE(second.contexts->liveops().isPayer());
        // The mark is tied to the transaction and lives in the profile with the goods. If the
        // profile is saved, a later start can tell from it that this record has been delivered.
        deliveredMark = ProfileFlags::IsSet(second.contexts->profile(),
                                            StoreBillingService::DeliveredFlag(second.service->store().records().at(0).transactionId));
        EXPECT_TRUE(deliveredMark);
        second.Frame();
        EXPECT_EQ(second.diamonds(), 500);
    }
    // The third run loads the profile the second saved: goods and mark together.
    const std::string transaction = LocalStore(file).Load().at(0).transactionId;
    {
        StoreRun third(file);
        // A new run has a fresh profile, so the balance and the mark of the second run are written
        // in by hand before the first frame.
        third.current->ReplaceDiamonds(500);
        ProfileFlags::SetOnce(third.contexts->profile(), StoreBillingService::DeliveredFlag(transaction));
        third.Frame();
        third.Frame();
        EXPECT_EQ(third.diamonds(), 500);
        // A record whose mark is found pays nothing and leaves the store. The mark then goes as
        // well, so marks do not pile up in the profile.
        EXPECT_TRUE(third.service->store().records().empty());
        EXPECT_FALSE(ProfileFlags::IsSet(third.contexts->profile(), StoreBillingService::DeliveredFlag(transaction)));
    }
    EXPECT_TRUE(LocalStore(file).Load().empty());
}

TEST_F(PurchaseFlowTest, KeptPurchasesWaitForTheProfileAndPassTheReceiptCheck) {
    {
        StoreRun first(file);
        first.Frame();
        Buy(first, "d100", Outcome::Success);
        Buy(first, "d500", Outcome::Pending);
    }
    StoreRun second(file);
    // Goods paid into a profile that is not ready could be lost, so kept purchases, and even their
    // receipt check, wait for the flag.
    second.contexts->profile().isProfileReady(false);
    std::vector<std::string> checked;
    second.service->receiptCheck([&](const LocalStore::Record& r) {
        checked.push_back(r.productId);
        return r.productId != "d100";  // refused: no goods, and the store lets it go
    });
    second.Frame();
    EXPECT_TRUE(checked.empty());
    second.contexts->profile().isProfileReady(true);
    second.Frame();
    // Both records are checked, in the order they were bought, including the one that was pending
    // in the first run.
    EXPECT_EQ(checked, (std::vector<std::string>{"d100", "d500"}));
    EXPECT_EQ(second.diamonds(), 500);  // the deferred payment cleared by this start
    // The refused d100 is gone. The d500 was delivered in this run and stays as paid, just as a
    // fresh success does.
    ASSERT_EQ(second.service->store().records().size(), 1u);
    EXPECT_EQ(second.service->store().records().front().state, LocalStore::kPaid);
}

TEST_F(PurchaseFlowTest, AnUnreadablePurchasesFileIsMovedAsideAndTheStoreStillSells) {
    { std::ofstream(file) << "{ not json"; }
    StoreRun run(file);
    run.Frame();
    EXPECT_TRUE(run.service->store().records().empty());
    // The broken file is renamed and not deleted, so its contents can still be looked at.
    EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
    Buy(run, "d100", Outcome::Success);
    run.Frame();
    EXPECT_EQ(run.diamonds(), 100);
    // The renamed file has a path of its own and is removed here so it does not linger after the
    // test.
    std::filesystem::remove(file + ".bad");
}

}  // namespace
}  // namespace qb
