/*
 * Init only logs the screen size and the engine's fixed frame step, then reports success, as it
 * acquires nothing that could fail.
 */
#include "platform/engine/headless/headless_backend.h"

#include "core/base/log.h"
#include "platform/engine/engine.h"

namespace qb::engine {

bool HeadlessBackend::Init(Engine& engine) {
    Log::Debug("engine", "headless back end, " + std::to_string(screen_.width) + "x" + std::to_string(screen_.height) +
                             ", frame step " + std::to_string(engine.settings().frameStep) + " s");
    return true;
}

}  // namespace qb::engine
