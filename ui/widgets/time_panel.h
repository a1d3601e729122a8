#pragma once
// The time left until a moment, as a localised duration from the "UI" table, refreshed four
// times a second while the panel is shown.
//
//   panel->SetValue(offerEnd);                  // "TIME_DURATION_HOURS" while hours are left
//   panel->SetValue(offerEnd, "OFFER_ENDED");   // that key once the time is up
#include <optional>
#include <string>

#include "core/time/date_time_extensions.h"
#include "core/values/date_time.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"

namespace qb {

class TimePanel : public engine::Behaviour {
public:
    static constexpr const char* kTable = "UI";
    static constexpr float kRefreshSeconds = 0.25f;

    /// The label; taken from the object, else its children, when not set.
    engine::Handle<engine::Text> _label;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Counts down to `endTime` (local); past it shows `endTimeLabel`, else "TIME_IS_UP".
    void SetValue(DateTime endTime, std::optional<std::string> endTimeLabel = std::nullopt);
    /// Redraws now.
    void Refresh();

    /// The entry for a remaining time: the largest whole unit of weeks, days, hours, minutes and
    /// seconds, else the end-time key, else "TIME_IS_UP".
    static std::string KeyFor(TimeSpan remaining, const std::optional<std::string>& endTimeLabel);
    /// The "date" argument the duration texts read.
    static l10n::Value DateArgument(const TimeSpanExtension& span);

    const std::string& entry() const { return _entry; }
    DateTime endTime() const { return _endTime; }
    std::string TypeName() const override { return "TimePanel"; }

private:
    void FindLabel();
    DateTime _endTime = DateTime::Now();
    std::optional<std::string> _endTimeLabel;
    std::string _entry;
    bool _running = false;
    float _nextRefresh = 0.f;
};

}  // namespace qb
