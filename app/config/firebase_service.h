#pragma once
// Remote configuration: the service that fetches and activates remote values every 5 minutes of
// game time, and the system that turns every fetched key into a console variable.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "core/time/timer.h"
#include "core/values/time_span.h"
#include "model/manage/ManageComponents.h"
#include "foundation/ecs/systems.h"
#include "platform/sdk/remote_config.h"
#include "services/service.h"

namespace qb {

class ManageContext;
class ManageEntity;

using RemoteVars = std::map<std::string, std::string>;
using RemoteVarsListener = Delegate<const RemoteVars&>;

class IFirebaseService {
public:
    virtual ~IFirebaseService() = default;
    /// Adds a listener; while the configuration is ready it first gets every current value at once.
    virtual void AddOnVarsFetched(RemoteVarsListener listener) = 0;
    /// Removes a listener (by its delegate identity); false when it was not there.
    virtual bool RemoveOnVarsFetched(const RemoteVarsListener& listener) = 0;

    // A fetch callback per name, called with the key's value at each activation that holds it.
    // The result tells whether the name was new; a name already registered changes nothing.
    virtual bool RegisterRemoteVariable(const std::string& name, std::function<void(const std::any&)> fetch, std::any defaultValue) = 0;
    virtual bool RegisterRemoteVariable(const std::string& name, std::function<void(const std::string&)> fetch, std::string defaultValue) = 0;
    virtual bool RegisterRemoteVariable(const std::string& name, std::function<void(double)> fetch, double defaultValue) = 0;
    virtual bool RegisterRemoteVariable(const std::string& name, std::function<void(std::int64_t)> fetch, std::int64_t defaultValue) = 0;
    virtual bool RegisterRemoteVariable(const std::string& name, std::function<void(bool)> fetch, bool defaultValue) = 0;
    /// Removes the name's fetch callback (its default stays); true when one was there.
    virtual bool UnregisterRemoteVariable(const std::string& name) = 0;
};

class FirebaseService : public Service, public IFirebaseService {
public:
    explicit FirebaseService(Contexts& contexts);
    ~FirebaseService() override;

    void AddOnVarsFetched(RemoteVarsListener listener) override;
    bool RemoveOnVarsFetched(const RemoteVarsListener& listener) override;
    bool RegisterRemoteVariable(const std::string& name, std::function<void(const std::any&)> fetch, std::any defaultValue) override;
    bool RegisterRemoteVariable(const std::string& name, std::function<void(const std::string&)> fetch, std::string defaultValue) override;
    bool RegisterRemoteVariable(const std::string& name, std::function<void(double)> fetch, double defaultValue) override;
    bool RegisterRemoteVariable(const std::string& name, std::function<void(std::int64_t)> fetch, std::int64_t defaultValue) override;
    bool RegisterRemoteVariable(const std::string& name, std::function<void(bool)> fetch, bool defaultValue) override;
    bool UnregisterRemoteVariable(const std::string& name) override;

    void TerminateService() override;

    /// The JSON file the SDK stand-in reads its values from (the "remote_config_file" setting);
    /// empty: "remote_config.json" in the persistent data folder.
    void SourceFile(std::string path) { _sourceFile = std::move(path); }
    /// Whether the SDK reported its dependencies available (the handles exist).
    bool ready() const { return _firebaseRemcfg != nullptr; }
    /// The pending fetch timer, or null.
    const std::shared_ptr<ITimer>& updateTimer() const { return _remcfgUpdateTimer; }

protected:
    void StartServiceImpl() override;

private:
    using Fetcher = std::function<void(const sdk::ConfigValue&)>;
    bool Register(const std::string& name, Fetcher fetcher, std::optional<sdk::DefaultValue> defaultValue);
    RemoteVars AllVars() const;
    void UpdateAndSchedule(TimeSpan interval);
    void RescheduleRemcfgUpdate(TimeSpan interval);
    void FetchComplete(const sdk::Task& task);
    void Deliver(const RemoteVars& vars);
    ITimeService* Time();

    sdk::RemoteConfig* _firebaseApp = nullptr;
    sdk::RemoteConfig* _firebaseRemcfg = nullptr;
    TimeSpan _remcfgUpdateInterval;
    std::shared_ptr<ITimer> _remcfgUpdateTimer;
    std::map<std::string, Fetcher> _remoteVarFetchers;
    std::map<std::string, sdk::DefaultValue> _remoteVarsDefaults;
    std::vector<RemoteVarsListener> _remoteVarsFetcher;
    std::string _sourceFile;
    std::shared_ptr<FirebaseService*> _self;
};

/// Every fetched key becomes a console variable, flagged as set remotely.
class FirebaseRemcfgSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem, public IServiceStateListener {
public:
    explicit FirebaseRemcfgSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override;
    void OnServiceState(ManageEntity* entity, const IService::State& state) override;
    void AttachCVars(bool attach);
    void OnVarsFetched(const RemoteVars& vars);

private:
    ManageContext* _manage;
    bool _attached = false;
};

}  // namespace qb
