#pragma once
// The base of every service: a life-cycle state mirrored onto the manage context, and the
// optional settings asset a service is set up with before it starts.
//
//   class ShellUIService : public ServiceT<ShellUISettingsSO> { ... };   // "Service<ShellUISettingsSO>"
//
// `ServiceT<T>` and `IServiceWithSettingsT<T>` are the typed forms (C++ cannot give a class and a
// template the same name).
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "core/base/errors.h"
#include "core/base/event.h"
#include "model/types/service.h"

namespace qb {

class Contexts;
class IServiceSettings;

/// The demangled class name with its namespaces ("qb::ShellUIService").
std::string FullTypeName(const std::type_info& type);
/// The demangled class name without namespaces ("ShellUIService").
std::string ShortClassName(const std::type_info& type);

class Service : public IService {
public:
    explicit Service(Contexts& contexts) : _contexts(&contexts) {}
    ~Service() override = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    /// Starting, then the implementation's start; Started unless the implementation moved the state.
    void StartService() override;
    /// Services that support a restart override it; the base refuses.
    virtual void RestartService();
    /// Nothing in the base; the state stays as it is.
    void TerminateService() override {}

    State state() const override { return _state; }
    Event<State>& OnStateChanged() override { return _onStateChanged; }

    /// "qb::ShellUIService": the text the services settings name a service by.
    std::string ClassName() const { return FullTypeName(typeid(*this)); }

protected:
    /// The implementation's start; empty in the base.
    virtual void StartServiceImpl() {}
    /// Stores a different state and raises OnStateChanged with it; an equal one changes nothing.
    void state(State value);

    Contexts* _contexts;

private:
    Event<State> _onStateChanged;
    State _state = State::Uninitialized;
};

/// A service that takes a settings asset before it starts.
class IServiceWithSettings {
public:
    virtual ~IServiceWithSettings() = default;
    virtual void SetupService(const std::shared_ptr<IServiceSettings>& settings) = 0;
};

template <class T>
class IServiceWithSettingsT : public IServiceWithSettings {
public:
    virtual void SetupService(const std::shared_ptr<T>& settings) = 0;
    using IServiceWithSettings::SetupService;
};

/// `Service<T>`: a service over the settings asset class T.
template <class T>
class ServiceT : public Service, public IServiceWithSettingsT<T> {
public:
    using Service::Service;

    /// The asset must be a T: anything else is an invalid cast.
    void SetupService(const std::shared_ptr<IServiceSettings>& settings) override {
        auto typed = std::dynamic_pointer_cast<T>(settings);
        if (settings && !typed)
            throw InvalidCastException("Unable to cast object of type '" + ShortClassName(typeid(*settings)) +
                                       "' to type '" + ShortClassName(typeid(T)) + "'.");
        SetupService(typed);
    }
    void SetupService(const std::shared_ptr<T>& settings) override { _settings = settings; }

    const std::shared_ptr<T>& settings() const { return _settings; }

protected:
    std::shared_ptr<T> _settings;
};

/// A settings asset of one service class.
class IServiceSettings {
public:
    virtual ~IServiceSettings() = default;
    /// The class of service it serves, as `typeid(ServiceClass*)`.
    virtual std::type_index ServiceType() const = 0;
    /// Hands the asset to the service (SetupService); throws when the service takes no settings.
    virtual void Apply(Service& service) = 0;
};

/// `ServiceSettingsSO<T>`: the settings asset class of service T.
template <class TService>
class ServiceSettingsSO : public IServiceSettings, public std::enable_shared_from_this<ServiceSettingsSO<TService>> {
public:
    /// Identified through a pointer type, so that the service class may still be incomplete here.
    std::type_index ServiceType() const override { return typeid(TService*); }
    void Apply(Service& service) override {
        auto* withSettings = dynamic_cast<IServiceWithSettings*>(&service);
        if (!withSettings)
            throw Exception("Настройка сервиса " + ShortClassName(typeid(service)) + " не поддерживается типом " +
                            ShortClassName(typeid(*this)));
        withSettings->SetupService(std::static_pointer_cast<IServiceSettings>(this->shared_from_this()));
    }
};

}  // namespace qb
