/*
 * Keeps timed debug lines in one static list shared by all callers. Adding or dropping lines marks
 * the frame as changed, so the frame loop, which skips unchanged pictures, draws again.
 */
#include "platform/engine/debug_lines.h"

#include <algorithm>

#include "core/time/clock.h"
#include "platform/engine/frame_changes.h"

namespace qb::engine {

namespace {
std::vector<DebugLine>& Lines() {
    static std::vector<DebugLine> lines;
    return lines;
}
}  // namespace

bool Debug::isDebugBuild() {
#if defined(QB_CHEATS) && QB_CHEATS
    return true;
#else
    return false;
#endif
}

void Debug::DrawLine(Vector3 from, Vector3 to, Color color, float duration) {
    if (!isDebugBuild()) return;
    // A negative duration counts as 0.
    Lines().push_back({from, to, color, Clock().time() + std::max(0.f, duration)});
    FrameChanges::Mark();
    // Its end changes the picture without an event.
    if (duration > 0.f) FrameChanges::WakeIn(duration);
}

const std::vector<DebugLine>& Debug::LinesAt(float now) {
    auto& lines = Lines();
    const std::size_t before = lines.size();
    // The strict comparison keeps a line whose end equals now: one added at time 5 with duration 0
    // is still returned at 5 and dropped at 5.02.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [now](const DebugLine& l) { return l.until < now; }),
                lines.end());
    if (lines.size() != before) FrameChanges::Mark();
    return lines;
}

const std::vector<DebugLine>& Debug::lines() { return Lines(); }

void Debug::ClearLines() {
    if (!Lines().empty()) FrameChanges::Mark();
    Lines().clear();
}

}  // namespace qb::engine
