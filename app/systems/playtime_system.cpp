/*
 * Keeps the play time records of the liveops context in step with the application's pause and quit
 * events. Initialize subscribes and does a first fold; TearDown must run before the object is
 * destroyed, because both handlers capture this.
 */
#include "app/systems/playtime_system.h"

#include <vector>

#include "app/application/application_service.h"
#include "core/values/date_time.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/liveops/liveops_rules.h"
#include "model/root/Contexts.h"

namespace qb {

namespace {

// Returns a copy of the entity list, so callers do not walk the group itself while they change its
// entities.
std::vector<LiveopsEntity*> Timed(Contexts& contexts) {
    std::vector<LiveopsEntity*> out;
    for (LiveopsEntity* e : contexts.liveops().GetGroup(LiveopsMatcher::PlayTime()).GetEntities()) out.push_back(e);
    return out;
}

}  // namespace

PlaytimeSystem::PlaytimeSystem(Contexts& contexts, IApplicationService* application)
    : _contexts(&contexts), _application(application) {}

void PlaytimeSystem::Initialize() {
    if (_application) {
        // With a stamp at 10:00, a pause at 10:05 adds five minutes. A resume at 10:30 only moves
        // the stamp, so a quit at 10:40 adds ten more, not thirty-five.
        _pauseToken = _application->pause().Subscribe([this](bool paused) {
            if (paused) UpdateTimespans();
            else ClearTimespans();
        });
        _quitToken = _application->quit().Subscribe([this] { UpdateTimespans(); });
    }
    UpdateTimespans();
}

void PlaytimeSystem::TearDown() {
    if (!_application) return;
    _application->pause().Unsubscribe(_pauseToken);
    _application->quit().Unsubscribe(_quitToken);
    // Makes a second TearDown do nothing.
    _application = nullptr;
}

void PlaytimeSystem::UpdateTimespans() {
    const DateTime now = DateTime::UtcNow();
    for (LiveopsEntity* e : Timed(*_contexts)) FoldPlayTime(*e, now);
}

void PlaytimeSystem::ClearTimespans() {
    const DateTime now = DateTime::UtcNow();
    for (LiveopsEntity* e : Timed(*_contexts)) RestampPlayTime(*e, now);
}

}  // namespace qb
