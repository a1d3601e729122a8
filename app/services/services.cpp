/*
 * Builds the run's service objects and publishes them as interface pointers in the Services base.
 * Slots with an installable maker go through Make, which falls back to a default type; the others
 * are built directly through Own. Either way _all owns the object, and the published pointers are
 * valid only as long as this bundle lives.
 */
#include "app/services/services.h"

#include "app/application/application_service.h"
#include "app/config/firebase_service.h"
#include "app/media/audio_service.h"
#include "app/media/vibration_service.h"
#include "app/services/basic_services.h"
#include "app/settings/settings_service.h"
#include "core/base/log.h"
#include "core/args/command_line_utils.h"

namespace qb {

ServiceFactories& ServiceFactories::Instance() {
    static ServiceFactories factories;
    return factories;
}

template <class T>
T* EngineServices::Own(std::unique_ptr<T> service) {
    // Taken before the move empties the unique_ptr. It stays valid when _all reallocates, because
    // only the owning pointers move, not the service.
    T* raw = service.get();
    _all.push_back(std::move(service));
    return raw;
}

template <class I, class Default>
I* EngineServices::Make(Contexts& contexts, const ServiceFactories::Maker& maker, const char* slot) {
    if (maker) {
        std::unique_ptr<Service> made = maker(contexts);
        // A cast from Service across to the slot's interface. A maker that returns null fails it
        // too, so it ends in the same error and default; a rejected object is destroyed before the
        // default is built.
        if (I* api = dynamic_cast<I*>(made.get())) {
            _all.push_back(std::move(made));
            return api;
        }
        Log::Error("Services", std::string("the installed ") + slot + " service lacks its interface; using the stand-in");
    }
    return Own(std::make_unique<Default>(contexts));
}

EngineServices::EngineServices(Contexts& contexts) {
    // Makers are read only during this constructor; one installed later does not affect this
    // bundle.
    const ServiceFactories& f = ServiceFactories::Instance();
    Time = Own(std::make_unique<TimeService>(contexts));
    View = Make<IViewService, ShellViewService>(contexts, f.View, "view");
    Input = Make<IInputService, EngineInputService>(contexts, f.Input, "input");
    Camera = Make<ICameraService, EngineCameraService>(contexts, f.Camera, "camera");
    IO = Make<IIOService, NullIOService>(contexts, f.IO, "IO");
    Application = Own(std::make_unique<EngineApplicationService>(contexts));
    Settings = Own(std::make_unique<EngineSettingsService>(contexts));
    UI = Make<IUIService, ShellUIService>(contexts, f.UI, "UI");
    Audio = Own(std::make_unique<EngineAudioService>(contexts));
    Vibration = Own(std::make_unique<EngineVibrationService>(contexts));
    Analytics = Make<IAnalyticsService, ShellAnalyticsService>(contexts, f.Analytics, "analytics");
    Advertisement = Make<IAdvertisementService, ShellAdvertisementService>(contexts, f.Advertisement, "advertisement");
    Notifier = Make<INotificationService, ShellNotificationService>(contexts, f.Notification, "notification");
    auto* firebase = Own(std::make_unique<FirebaseService>(contexts));
    // Without the argument, FirebaseService keeps its own default source.
    if (auto file = CommandLineUtils::Argument("--remote_config_file")) firebase->SourceFile(*file);
    Firebase = firebase;
    Billing = Make<IBillingService, BillingService>(contexts, f.Billing, "billing");
}

EngineServices::~EngineServices() {
    // Later services may refer to earlier ones while they go: destroy in reverse order.
    while (!_all.empty()) _all.pop_back();
}

}  // namespace qb
