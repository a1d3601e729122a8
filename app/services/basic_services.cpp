#include "app/services/basic_services.h"

#include "core/base/log.h"
#include "model/liveops/LiveopsContext.h"
#include "model/root/Contexts.h"

namespace qb {

std::shared_ptr<IViewController> ShellViewService::LoadAsset(GameEntity* entity, const std::string& assetName) {
    auto it = _factories.find(assetName);
    if (it == _factories.end()) {
        Log::Error("View", "no view asset '" + assetName + "'");
        return nullptr;
    }
    return it->second(entity);
}

IUIPanel* ShellUIService::ShowPanel(const std::string& panelId, std::any properties) {
    return _host ? _host->ShowPanel(panelId, std::move(properties)) : nullptr;
}

IUIPanel* ShellUIService::HidePanel(const std::string& panelId) { return _host ? _host->HidePanel(panelId) : nullptr; }

void ShellUIService::ShowScreen(const std::string& screenId) {
    // The UI framework opens screens; the shell only notes the request.
    Log::Info("UI", "screen requested: " + screenId);
}

void ShellUIService::ShowAndroidToastMessage(const std::string& text) { Log::Info("UI", "toast: " + text); }

bool BillingService::IsPayer() { return _contexts->liveops().isPayer(); }

}  // namespace qb
