#pragma once
// The ads cheats panel ("CheatAdsDebug"): a live view of the interstitial state, whether they are
// on and ready, and the time left on the global and the session-start waits.
#include <map>
#include <string>

#include "core/values/date_time.h"
#include "model/manage/ManageComponents.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class ManageEntity;
class ScreenFactoryRegistry;
namespace engine {
class Text;
}

class UIAdsCheatsPanel : public PanelController<PanelProperties>, public IAnyAdWaitUntilListener {
public:
    static constexpr const char* kScreenId = "CheatAdsDebug";
    ~UIAdsCheatsPanel() override;
    void UI_Close();
    void OnAnyAdWaitUntil(ManageEntity* entity, const DateTime& time) override;
    void Update() override;
    std::string TypeName() const override { return "UIAdsCheatsPanel"; }

    engine::Handle<engine::Text> _interEnabled, _interAvailable, _interGlobalTimer, _interPauseFromSessionStart;
    /// Whether the panel follows the ad waits now (from its in-transition's end to its hiding).
    bool listening() const { return _listener != nullptr; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;
    /// Over the cheat panel it is opened from.
    void HierarchyFixOnShow() override { MoveToLastSibling(gameObject()); }

private:
    void Refill();
    void Refresh();
    void StopListening();

    /// Which timer text counts down to which moment.
    std::map<engine::Text*, DateTime> _endTime;
    ManageEntity* _listener = nullptr;
    bool _refreshing = false;
    float _untilRefresh = 0.f;
};

void RegisterAdsCheatsPanel(ScreenFactoryRegistry& registry);

}  // namespace qb
