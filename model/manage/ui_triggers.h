#pragma once
// UI trigger traffic of the manage context: the end-of-frame steps for triggers nothing took,
// the input locks, and the next item of the trigger queue.

namespace qb {

class ManageContext;
class ManageEntity;

/// End of frame for UI triggers, run in the cleanup phase before the manage cleanup.
class UITriggerCleanup {
public:
    /// Runs every `CleanupCallback` action that is not null and removes the component (null ones
    /// are removed without effect). An action that throws is logged; the others still run.
    static void RunCleanupCallbacks(ManageContext& manage);
    /// Finishes every entity with `UITrigger`, without `UITriggerQueue` and without
    /// `UITriggerQueueEmptyKeepAliveOneFrame`: a screen entity (`UIScreen`) loses `UITrigger`
    /// and `UITriggerReason` and stays, any other is destroyed. Then removes the keep-alive flag
    /// wherever it is set, so a queue-empty trigger lives through exactly one more frame.
    static void DestroySkipped(ManageContext& manage);
    /// Both, in that order.
    static void EndOfFrame(ManageContext& manage);
};

/// UI clicks are allowed exactly when `UILock` is absent and no entity carries `LockRequestUI`.
bool UIClicksAllowed(ManageContext& manage);
/// Camera and touch input is enabled exactly when `UILock` is absent and no entity carries
/// `LockRequestCamera`.
bool CameraInputEnabled(ManageContext& manage);

/// The waiting queue item with the lowest `index` (entities with `UITriggerQueue` and no
/// `UITrigger`; the first made wins a tie), or nullptr when none waits.
ManageEntity* NextQueuedTrigger(ManageContext& manage);

}  // namespace qb
