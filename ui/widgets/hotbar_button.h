#pragma once
// A hotbar button that opens an autoshow popup and counts down the offer's end time; it shows
// only while its autoshow record has a popup.
#include <functional>
#include <string>

#include "core/values/date_time.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/object.h"
#include "ui/widgets/time_panel.h"

namespace qb {

class Contexts;
class ProfileEntity;

class HotbarButtonAutoshowBehaviour : public engine::Behaviour, public IAnyActiveListener, public IAnyActiveRemovedListener {
public:
    explicit HotbarButtonAutoshowBehaviour(std::string autoshowId = {}) : _autoshowId(std::move(autoshowId)) {}

    std::string _autoshowId;
    /// A time panel besides the one on the button's own object.
    engine::Handle<TimePanel> _panel;
    /// Told the record after each refresh (null when there is none), for what else the button shows.
    std::function<void(ProfileEntity*)> onRefresh;

    void Start() override;
    void OnDestroy() override;
    /// Opens the record's popup; nothing without a record or a popup.
    void UI_Pressed();
    void Refresh();
    void OnAnyActive(ProfileEntity* entity) override;
    void OnAnyActiveRemoved(ProfileEntity* entity) override;

    DateTime endTimeOffer() const { return _endTimeOffer; }
    std::string TypeName() const override { return "HotbarButtonAutoshowBehaviour"; }

private:
    ProfileEntity* _listener = nullptr;
    DateTime _endTimeOffer = DateTime::Now();
};

}  // namespace qb
