/*
 * Fetches remote configuration in a repeating cycle and hands the values out. Starting the service
 * checks the SDK's dependencies, sets the handles and requests the first fetch; a successful fetch
 * is activated, and the values then go to the listeners as strings and after that to the callbacks
 * registered by name. A timer set after each handled fetch keeps the cycle going.
 * FirebaseRemcfgSystem is one such listener and writes the values into console variables. A null
 * _firebaseRemcfg means "not ready" throughout, and asynchronous callbacks reach the service only
 * through a weak pointer to _self.
 */
#include "app/config/firebase_service.h"

#include <sstream>

#include "core/base/log.h"
#include "core/time/time_service.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/cvar.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/sdk/crash_reports.h"

namespace qb {
namespace {

constexpr const char* kTag = "RemoteConfig";

// Lists the keys only, so the values stay out of the log line. The map is sorted: keys b and a
// give "a, b".
std::string Join(const RemoteVars& vars) {
    std::string out;
    for (const auto& [key, value] : vars) {
        if (!out.empty()) out += ", ";
        out += key;
    }
    return out;
}

}  // namespace

// _self is a shared cell holding this pointer. Callbacks keep a weak_ptr to the cell, so a pending
// fetch or timer does not extend the life of the service.
FirebaseService::FirebaseService(Contexts& contexts)
    : Service(contexts), _remcfgUpdateInterval(TimeSpan::FromMinutes(5)), _self(std::make_shared<FirebaseService*>(this)) {}

// Clears the cell for a callback that has already locked it; later ones fail at lock().
FirebaseService::~FirebaseService() { *_self = nullptr; }

// Null when the time service is absent, so callers must test the result.
ITimeService* FirebaseService::Time() {
    ManageContext& manage = _contexts->manage();
    return manage.hasTimeService() ? manage.timeService().instance : nullptr;
}

void FirebaseService::StartServiceImpl() {
    std::weak_ptr<FirebaseService*> self = _self;
    // Returns at once: the services never wait for remote configuration.
    sdk::RemoteConfig::CheckAndFixDependenciesAsync([self](sdk::DependencyStatus status) {
        auto s = self.lock();
        if (!s || !*s) return;
        FirebaseService& me = **s;
        // The handles stay null on this path: no fetch starts, and registered names and listeners
        // are merely kept.
        if (status != sdk::DependencyStatus::Available) {
            Log::Error(kTag, std::string("Firebase: не инициализированы зависимости: ") + sdk::ToString(status));
            return;
        }
        sdk::RemoteConfig& config = sdk::RemoteConfig::DefaultInstance();
        std::string source = me._sourceFile;
        // A path given through SourceFile wins over the data folder. With neither a path nor an
        // engine, the SDK keeps its own source.
        if (source.empty() && engine::Engine::Current()) source = engine::Engine::Current()->dataPath() + "/remote_config.json";
        if (!source.empty()) config.SetSourceFile(source);
        me._firebaseApp = &config;
        me._firebaseRemcfg = &config;
        sdk::CrashReports::SetReportUncaughtExceptionsAsFatal(true);
        Log::Info(kTag, "Firebase: успешная инициализация");
        if (!me._remoteVarsDefaults.empty()) me._firebaseRemcfg->SetDefaultsAsync(me._remoteVarsDefaults);
        // A timer exists only once a fetch has been handled, so its presence means the cycle is
        // already running.
        if (!me._remcfgUpdateTimer) me.UpdateAndSchedule(me._remcfgUpdateInterval);
    });
}

// Listeners, callbacks and defaults survive, so a later start carries on with them. Fetches still
// under way find the null handle and neither deliver nor set a new timer.
void FirebaseService::TerminateService() {
    if (ITimeService* time = Time()) time->RemoveTimer(_remcfgUpdateTimer);
    _remcfgUpdateTimer.reset();
    _firebaseApp = nullptr;
    _firebaseRemcfg = nullptr;
}

// The interval counts from the handling of a fetch, not from its request: with 5 minutes and an
// answer after 3 seconds, requests are 5:03 apart.
void FirebaseService::UpdateAndSchedule(TimeSpan interval) {
    if (!_firebaseRemcfg) return;
    Log::Info(kTag, "Firebase: запрос remote config");
    std::weak_ptr<FirebaseService*> self = _self;
    _firebaseRemcfg->FetchAsync([self, interval](const sdk::Task& task) {
        auto s = self.lock();
        if (!s || !*s) return;
        FirebaseService& me = **s;
        try {
            me.FetchComplete(task);
        } catch (const std::exception& e) {
            Log::Error(kTag, std::string("fetch handling failed: ") + e.what());
        }
        // Whatever the outcome, the next fetch comes one interval after this one was handled.
        me.RescheduleRemcfgUpdate(interval);
    });
}

void FirebaseService::RescheduleRemcfgUpdate(TimeSpan interval) {
    ITimeService* time = Time();
    if (!time || !_firebaseRemcfg) return;
    // Registering a first name can start an extra fetch beside the running cycle. Removing the old
    // timer here leaves one pending timer however many fetches end.
    time->RemoveTimer(_remcfgUpdateTimer);
    std::weak_ptr<FirebaseService*> self = _self;
    _remcfgUpdateTimer = time->StartTimer(interval, [self, interval] {
        if (auto s = self.lock(); s && *s) (*s)->UpdateAndSchedule(interval);
    });
}

void FirebaseService::FetchComplete(const sdk::Task& task) {
    if (!task.isCompleted) {
        Log::Error(kTag, "Retrieval hasn't finished.");
        return;
    }
    if (!_firebaseRemcfg) return;
    const sdk::FetchInfo& info = _firebaseRemcfg->info();
    if (info.lastFetchStatus != sdk::LastFetchStatus::Success) {
        Log::Error(kTag, std::string("FetchComplete was unsuccessful\nLastFetchStatus: ") + sdk::ToString(info.lastFetchStatus));
        return;
    }
    std::weak_ptr<FirebaseService*> self = _self;
    // The bool result is ignored, so a successful fetch delivers the full set again even if no
    // value changed.
    _firebaseRemcfg->ActivateAsync([self](bool) {
        auto s = self.lock();
        if (!s || !*s || !(*s)->_firebaseRemcfg) return;
        FirebaseService& me = **s;
        RemoteVars vars = me.AllVars();
        Log::Info(kTag, "Firebase: активация настроек " + me._firebaseRemcfg->info().fetchTime.ToString() + ": " + Join(vars));
        me.Deliver(vars);
        // The typed values are read again because callbacks by name need number and bool
        // conversions, which the string map has lost.
        auto values = me._firebaseRemcfg->AllValues();
        auto fetchers = me._remoteVarFetchers;  // a callback may register or unregister names
        for (const auto& [key, value] : values) {
            auto it = fetchers.find(key);
            if (it == fetchers.end()) continue;
            try {
                it->second(value);
            } catch (const std::exception& e) {
                Log::Error(kTag, "remote variable '" + key + "' callback failed: " + e.what());
            }
        }
    });
}

RemoteVars FirebaseService::AllVars() const {
    RemoteVars vars;
    if (!_firebaseRemcfg) return vars;
    for (const auto& [key, value] : _firebaseRemcfg->AllValues()) vars[key] = value.StringValue();
    return vars;
}

void FirebaseService::Deliver(const RemoteVars& vars) {
    // Iterates over a copy, since a listener may add or remove listeners. One removed during the
    // round is still called in it.
    auto listeners = _remoteVarsFetcher;
    for (const auto& listener : listeners) {
        try {
            listener(vars);
        } catch (const std::exception& e) {
            Log::Error(kTag, std::string("remote values listener failed: ") + e.what());
        }
    }
}

void FirebaseService::AddOnVarsFetched(RemoteVarsListener listener) {
    if (!listener) return;
    // Called before it is stored: if this first call throws, the listener is not added. Duplicates
    // are not detected; a listener added twice is called twice.
    if (_firebaseRemcfg) listener(AllVars());
    _remoteVarsFetcher.push_back(std::move(listener));
}

bool FirebaseService::RemoveOnVarsFetched(const RemoteVarsListener& listener) {
    for (auto it = _remoteVarsFetcher.rbegin(); it != _remoteVarsFetcher.rend(); ++it)
        if (*it == listener) {
            // Searches from the end, so A, B, A becomes A, B. A reverse iterator's base() points
            // one element further on, hence the step by one before converting.
            _remoteVarsFetcher.erase(std::next(it).base());
            return true;
        }
    return false;
}

bool FirebaseService::Register(const std::string& name, Fetcher fetcher, std::optional<sdk::DefaultValue> defaultValue) {
    std::size_t before = _remoteVarFetchers.size();
    if (!_remoteVarFetchers.emplace(name, std::move(fetcher)).second) return false;
    // A default outlives its callback. Registering a name with 1, unregistering it and registering
    // it with 2 keeps 1.
    if (defaultValue) _remoteVarsDefaults.emplace(name, *defaultValue);
    // Before the SDK is ready the names are kept; the defaults go to the SDK and the first
    // fetch runs when it reports ready.
    if (!_firebaseRemcfg) return true;
    // Counts callbacks, not defaults, so the first name registered after all were removed also
    // triggers a fetch.
    if (before == 0) UpdateAndSchedule(_remcfgUpdateInterval);
    _firebaseRemcfg->SetDefaultsAsync(_remoteVarsDefaults);
    return true;
}

// The default must hold exactly one of the listed types; a float or an empty any registers the
// name without a default. The callback gets a std::string in its any whatever the default's type
// was, and a const char* default must not be null.
bool FirebaseService::RegisterRemoteVariable(const std::string& name, std::function<void(const std::any&)> fetch, std::any defaultValue) {
    std::optional<sdk::DefaultValue> d;
    if (auto* s = std::any_cast<std::string>(&defaultValue)) d = *s;
    else if (auto* c = std::any_cast<const char*>(&defaultValue)) d = std::string(*c);
    else if (auto* x = std::any_cast<double>(&defaultValue)) d = *x;
    else if (auto* l = std::any_cast<std::int64_t>(&defaultValue)) d = *l;
    else if (auto* i = std::any_cast<int>(&defaultValue)) d = static_cast<std::int64_t>(*i);
    else if (auto* b = std::any_cast<bool>(&defaultValue)) d = *b;
    return Register(name, [fetch = std::move(fetch)](const sdk::ConfigValue& v) { if (fetch) fetch(std::any(v.StringValue())); }, d);
}

bool FirebaseService::RegisterRemoteVariable(const std::string& name, std::function<void(const std::string&)> fetch, std::string defaultValue) {
    return Register(name, [fetch = std::move(fetch)](const sdk::ConfigValue& v) { if (fetch) fetch(v.StringValue()); },
                    sdk::DefaultValue(std::move(defaultValue)));
}

// The conversion runs inside the try block of the delivery loop, so a std::exception it throws is
// logged under the key and the other callbacks still run.
bool FirebaseService::RegisterRemoteVariable(const std::string& name, std::function<void(double)> fetch, double defaultValue) {
    return Register(name, [fetch = std::move(fetch)](const sdk::ConfigValue& v) { if (fetch) fetch(v.DoubleValue()); },
                    sdk::DefaultValue(defaultValue));
}

// A lambda may fit several of these overloads, so the default's type has to decide. Pass a
// std::int64_t; a plain int suits double, integer and bool equally.
bool FirebaseService::RegisterRemoteVariable(const std::string& name, std::function<void(std::int64_t)> fetch, std::int64_t defaultValue) {
    return Register(name, [fetch = std::move(fetch)](const sdk::ConfigValue& v) { if (fetch) fetch(v.LongValue()); },
                    sdk::DefaultValue(defaultValue));
}

bool FirebaseService::RegisterRemoteVariable(const std::string& name, std::function<void(bool)> fetch, bool defaultValue) {
    return Register(name, [fetch = std::move(fetch)](const sdk::ConfigValue& v) { if (fetch) fetch(v.BooleanValue()); },
                    sdk::DefaultValue(defaultValue));
}

bool FirebaseService::UnregisterRemoteVariable(const std::string& name) { return _remoteVarFetchers.erase(name) > 0; }

// ---- remote values into console variables ----

FirebaseRemcfgSystem::FirebaseRemcfgSystem(Contexts& contexts) : _manage(&contexts.manage()) {}

// If the service has already started, no state listener is needed: the values listener stays in
// the service across restarts.
void FirebaseRemcfgSystem::Initialize() {
    if (!_manage->hasFirebaseService()) return;
    ManageEntity* entity = _manage->firebaseServiceEntity();
    if (entity->hasServiceState() && entity->serviceState().state == IService::State::Started) AttachCVars(true);
    else entity->AddServiceStateListener(this);
}

void FirebaseRemcfgSystem::OnServiceState(ManageEntity*, const IService::State& state) {
    if (state == IService::State::Started) AttachCVars(true);
}

void FirebaseRemcfgSystem::AttachCVars(bool attach) {
    if (!_manage->hasFirebaseService() || !_manage->firebaseService().instance) return;
    IFirebaseService* service = _manage->firebaseService().instance;
    if (attach) {
        if (_attached) return;  // a restart passing Started again must not deliver twice
        // Set before the call below, which may deliver the current values at once.
        _attached = true;
        service->AddOnVarsFetched(RemoteVarsListener(this, &FirebaseRemcfgSystem::OnVarsFetched));
    } else {
        _attached = false;
        // An equal delegate, built from the same object and method, is enough to find the stored
        // one.
        service->RemoveOnVarsFetched(RemoteVarsListener(this, &FirebaseRemcfgSystem::OnVarsFetched));
    }
}

// Keys outside the catalogue get a variable too, and each value arrives as text.
void FirebaseRemcfgSystem::OnVarsFetched(const RemoteVars& vars) {
    for (const auto& [key, value] : vars) CVar::Declare(key).SetRemote(CVarValue(value));
}

// Harmless if nothing was attached, as the failed removal is ignored. The state listener is
// removed separately because Initialize adds it only when the service had not started yet.
void FirebaseRemcfgSystem::TearDown() {
    AttachCVars(false);
    if (!_manage->hasFirebaseService()) return;
    ManageEntity* entity = _manage->firebaseServiceEntity();
    if (entity && entity->hasServiceStateListener()) entity->RemoveServiceStateListener(this);
}

}  // namespace qb
