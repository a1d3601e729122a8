#pragma once
// The local store that stands in for a platform store: it asks the player in a confirm dialog
// (its presenter), takes the payment and keeps every paid or pending purchase in its own file
// ("store_purchases.json" in the data folder) until the game has delivered and saved the goods.
// Tests script the outcomes instead of the dialog.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qb {

class IBillingProduct;

class LocalStore {
public:
    enum class Outcome { Success, Cancelled, Failed, Pending };
    /// A purchase the store keeps: "paid" (the money is taken) or "pending" (payment deferred).
    struct Record {
        std::string transactionId;
        std::string productId;
        std::string state;
    };
    static constexpr const char* kPaid = "paid";
    static constexpr const char* kPending = "pending";

    /// The dialog: shows the product and answers once with the player's choice.
    using Presenter = std::function<void(const IBillingProduct&, std::function<void(Outcome)>)>;

    explicit LocalStore(std::string file);

    /// The kept purchases; an unreadable file is moved aside (logged) and reads as none.
    std::vector<Record> Load();
    /// Adds or replaces a record (by transaction id) and writes the file at once; false (logged)
    /// when the file cannot be written.
    bool Put(const Record& record);
    /// Drops a record and writes the file.
    bool Remove(const std::string& transactionId);
    const std::vector<Record>& records() const { return _records; }
    /// A transaction id not used in this file before.
    std::string NewTransactionId();

    /// Asks for a product: the next scripted outcome when one is queued, else the presenter;
    /// without either the purchase fails.
    void Ask(const IBillingProduct& product, std::function<void(Outcome)> answer);

    static void SetPresenter(Presenter presenter);
    /// Queues outcomes that the next asks answer with, in order, without a dialog.
    static void Script(std::vector<Outcome> outcomes);
    static void ResetForTest();
    static const char* ToString(Outcome outcome);

private:
    bool Write();

    std::string _file;
    std::vector<Record> _records;
    bool _loaded = false;
};

}  // namespace qb
