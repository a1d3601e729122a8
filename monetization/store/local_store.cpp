/*
 * Keeps purchases as records in memory and rewrites the whole list to one JSON file after each Put
 * or Remove. Put, Remove and NewTransactionId load the file first if that has not happened yet, so
 * a change does not overwrite records that were never read. Ask touches neither the records nor
 * the file: the outcome goes to the caller, who decides what to Put. The presenter and the
 * scripted outcomes are shared by all instances through one static, while the records and the file
 * name belong to each instance.
 */
#include "monetization/store/local_store.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/data_folder.h"

namespace qb {
namespace {

constexpr const char* kTag = "Store";

struct StoreStatics {
    LocalStore::Presenter presenter;
    std::deque<LocalStore::Outcome> script;
};

StoreStatics& Statics() {
    static StoreStatics s;
    return s;
}

}  // namespace

LocalStore::LocalStore(std::string file) : _file(std::move(file)) {}

std::vector<LocalStore::Record> LocalStore::Load() {
    _loaded = true;
    _records.clear();
    std::error_code ec;
    if (_file.empty() || !std::filesystem::exists(_file, ec)) return _records;
    try {
        nlohmann::json json = JsonReader::Parse(JsonReader::ReadFile(_file), _file);
        for (const auto& r : json.at("purchases")) {
            Record record{r.at("transactionId").get<std::string>(), r.at("productId").get<std::string>(),
                          r.at("state").get<std::string>()};
            // Thrown into the catch below, so one record with an unknown state discards the whole
            // list, just as broken JSON does.
            if (record.state != kPaid && record.state != kPending)
                throw std::invalid_argument("a purchase in state \"" + record.state + "\"");
            _records.push_back(std::move(record));
        }
    } catch (const std::exception& e) {
        // Moved before a later Write could replace it with a list that lacks its records.
        const std::string aside = engine::MoveAside(_file);
        Log::Error(kTag, "the kept purchases cannot be read (" + std::string(e.what()) + "); the file is moved to " +
                             (aside.empty() ? std::string("nowhere") : aside));
        _records.clear();
    }
    return _records;
}

bool LocalStore::Put(const Record& record) {
    if (!_loaded) Load();
    bool replaced = false;
    for (Record& r : _records)
        if (r.transactionId == record.transactionId) r = record, replaced = true;
    if (!replaced) _records.push_back(record);
    return Write();
}

bool LocalStore::Remove(const std::string& transactionId) {
    if (!_loaded) Load();
    // An unknown id erases nothing, yet the file is still written.
    std::erase_if(_records, [&](const Record& r) { return r.transactionId == transactionId; });
    return Write();
}

// The ticks are read once and a counter is added on a clash: if "local-500" and "local-500-1" are
// kept, the answer is "local-500-2". The id is not reserved until a record with it is Put.
std::string LocalStore::NewTransactionId() {
    if (!_loaded) Load();
    const std::string stem = "local-" + std::to_string(Clock().UtcNowTicks());
    std::string id = stem;
    for (int n = 1;; ++n) {
        bool taken = false;
        for (const Record& r : _records) taken = taken || r.transactionId == id;
        if (!taken) return id;
        id = stem + "-" + std::to_string(n);
    }
}

bool LocalStore::Write() {
    // Without a file name the store lives in memory only, and that counts as written.
    if (_file.empty()) return true;
    nlohmann::json list = nlohmann::json::array();
    for (const Record& r : _records)
        list.push_back({{"transactionId", r.transactionId}, {"productId", r.productId}, {"state", r.state}});
    const bool ok = engine::WriteFileAtomically(_file, nlohmann::json{{"purchases", list}}.dump(1));
    if (!ok) Log::Error(kTag, "the kept purchases cannot be written to " + _file);
    return ok;
}

void LocalStore::Ask(const IBillingProduct& product, std::function<void(Outcome)> answer) {
    StoreStatics& s = Statics();
    if (!s.script.empty()) {
        Outcome outcome = s.script.front();
        // Popped before answering, so an answer that asks again gets the next outcome, not this
        // one.
        s.script.pop_front();
        answer(outcome);
        return;
    }
    if (!s.presenter) {
        Log::Error(kTag, "no store dialog to ask the player; the purchase fails");
        answer(Outcome::Failed);
        return;
    }
    s.presenter(product, std::move(answer));
}

void LocalStore::SetPresenter(Presenter presenter) { Statics().presenter = std::move(presenter); }

void LocalStore::Script(std::vector<Outcome> outcomes) {
    for (Outcome o : outcomes) Statics().script.push_back(o);
}

void LocalStore::ResetForTest() {
    Statics().presenter = nullptr;
    Statics().script.clear();
}

const char* LocalStore::ToString(Outcome outcome) {
    switch (outcome) {
        case Outcome::Success: return "success";
        case Outcome::Cancelled: return "cancelled";
        case Outcome::Failed: return "failed";
        case Outcome::Pending: return "pending";
    }
    return "unknown";
}

}  // namespace qb
