/*
 * Shows how long is left until a set moment and keeps that text current. SetValue stores the end
 * time and draws at once; from then on Update redraws through Refresh when its interval has
 * passed, and asks for a wake-up while time remains. Refresh picks the text key, fills in the
 * duration argument and writes the label.
 */
#include "ui/widgets/time_panel.h"

#include <algorithm>
#include <cmath>

#include "core/time/clock.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/game_object.h"
#include "ui/framework/small_screens.h"

namespace qb {

void TimePanel::FindLabel() {
    if (_label.get() || !gameObject()) return;
    _label = gameObject()->GetComponent<engine::Text>();
    if (!_label.get()) _label = gameObject()->GetComponentInChildren<engine::Text>(true);
}

void TimePanel::Awake() { FindLabel(); }

void TimePanel::OnEnable() {
    _running = true;
    _nextRefresh = 0.f;  // the first frame redraws
}

void TimePanel::OnDisable() { _running = false; }

void TimePanel::Update() {
    if (!_running) return;
    const float now = Clock().time();
    if (now >= _nextRefresh) {
        Refresh();
        _nextRefresh = now + kRefreshSeconds;
    }
    // An idle window sleeps until the shown count of seconds turns (or the next refresh, if
    // later), not four times a second.
    const DateTime wall = DateTime::Now();
    // The fraction of a second left is the time until the shown count turns, and 0.01 lands just
    // past it. With 90.4 s left the wake comes in 0.41 s; with 90.1 s left the pending refresh may
    // be later and then decides.
    if (wall < _endTime) {
        const double left = (_endTime - wall).TotalSeconds();
        const double turn = left - std::floor(left) + 0.01;
        engine::FrameChanges::WakeIn(std::max(turn, static_cast<double>(_nextRefresh - now)));
    }
}

void TimePanel::SetValue(DateTime endTime, std::optional<std::string> endTimeLabel) {
    _endTime = endTime;
    _endTimeLabel = std::move(endTimeLabel);
    Refresh();
    // On an inactive panel the text is already drawn, but ticking waits for OnEnable.
    _running = isActiveAndEnabled();
    _nextRefresh = Clock().time() + kRefreshSeconds;
}

// Tests run from largest to smallest, so 36 hours gives days, not hours. Under one second counts
// as time up, and an empty end label counts as none.
std::string TimePanel::KeyFor(TimeSpan remaining, const std::optional<std::string>& endTimeLabel) {
    const TimeSpanExtension span(remaining);
    if (span.Weeks() >= 1) return "TIME_DURATION_WEEKS";
    if (remaining.TotalDays() >= 1.0) return "TIME_DURATION_DAYS";
    if (remaining.TotalHours() >= 1.0) return "TIME_DURATION_HOURS";
    if (remaining.TotalMinutes() >= 1.0) return "TIME_DURATION_MINUTES";
    if (remaining.TotalSeconds() >= 1.0) return "TIME_DURATION_SECONDS";
    return endTimeLabel && !endTimeLabel->empty() ? *endTimeLabel : std::string("TIME_IS_UP");
}

l10n::Value TimePanel::DateArgument(const TimeSpanExtension& span) {
    l10n::Object date;
    date["Weeks"] = span.Weeks();
    date["Days"] = span.Days();
    date["Hours"] = span.Hours();
    date["Minutes"] = span.Minutes();
    date["Seconds"] = span.Seconds();
    // Totals are cut to whole numbers: 36 hours gives TotalDays 1 and TotalHours 36.
    date["TotalDays"] = static_cast<int>(span.time.TotalDays());
    date["TotalHours"] = static_cast<int>(span.time.TotalHours());
    return l10n::Value(std::move(date));
}

void TimePanel::Refresh() {
    FindLabel();
    const DateTime now = DateTime::Now();
    // Clamped to zero once the end has passed, which leads KeyFor to the end-time key.
    const TimeSpan remaining = now < _endTime ? _endTime - now : TimeSpan();
    _entry = KeyFor(remaining, _endTimeLabel);
    engine::Text* label = _label.get();
    if (!label) return;
    l10n::Args args;
    args.Set("date", DateArgument(TimeSpanExtension(remaining)));
    l10n::Localization* strings = ui::Strings();
    // Without string tables nothing is shown rather than a key.
    label->text(strings ? strings->Get(kTable, _entry, args) : std::string());
}

}  // namespace qb
