#pragma once
// The life of the long (weekly) and the short (daily) competition on the wall clock: when one
// starts, its players and the bots' planned wins, one timer on its end, the end notification,
// Finished at the end, the report once the player has closed its result, and the deletion.
#include <memory>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "core/time/timer.h"
#include "core/values/date_time.h"
#include "events/competition/competition_settings.h"
#include "model/profile/ProfileEntity.h"
#include "model/types/profile_competition_type.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
class IApplicationService;
class ITimeService;
class ManageContext;
class ProfileContext;

class CompetitionControlSystem : public ecs::ReactiveSystem<ProfileEntity>,
                                 public ecs::IInitializeSystem,
                                 public ecs::ITearDownSystem {
public:
    ~CompetitionControlSystem() override;
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

    void Initialize() override;
    void TearDown() override;
    void OnSceneAdded(const std::string& scene);
    /// A running competition, or a profile at the start level.
    bool CheckLevel();
    /// Looks again at the clock: starts, moves to the end, deletes.
    void SetupTimer();
    const std::shared_ptr<ITimer>& pendingTimer() const { return _timer; }
    /// Every running control looks at the clock again, as on a new scene (after a cheat).
    static void RecheckAll();

    /// The id of the week starting at weekStart (a Sunday 00:00).
    static std::string LongCompetitionId(DateTime weekStart, int* weekNumber = nullptr);
    /// The id of a short competition of that day; the date in an invariant form.
    static std::string ShortCompetitionId(DateTime day);
    /// The Sunday 00:00 that begins the week of `now`.
    static DateTime WeekStart(DateTime now);
    /// Whether the start window of the week beginning at weekStart holds now.
    static bool InStartWindow(const ICompetitionCommonSettings& settings, DateTime weekStart, DateTime now);

protected:
    CompetitionControlSystem(Contexts& contexts, IApplicationService* application, eCompetitionType type);
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    const ICompetitionKindSettings* Settings() const;
    void StartLong(DateTime weekStart);
    void StartShort();
    /// Creates the entity; false (logged) when the settings can't make one.
    ProfileEntity* Create(const std::string& id, int variantIndex, DateTime endTime);
    void SetCompetitionActive(ProfileEntity& competition);
    void CloseCompetition(ProfileEntity& competition);
    void StartTimer(DateTime time);
    void ScheduleNotification();
    void PreloadScreens();
    ITimeService* TimeService();

    ProfileContext& _profile;
    ManageContext& _manage;
    IApplicationService* _application;
    eCompetitionType _type;
    std::shared_ptr<ITimer> _timer;
    Event<std::string>::Token _sceneToken = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class CompetitionStateControlSystem final : public CompetitionControlSystem {
public:
    CompetitionStateControlSystem(Contexts& contexts, IApplicationService* application)
        : CompetitionControlSystem(contexts, application, eCompetitionType::Long) {}
};

class ShortCompetitionStateControlSystem final : public CompetitionControlSystem {
public:
    ShortCompetitionStateControlSystem(Contexts& contexts, IApplicationService* application)
        : CompetitionControlSystem(contexts, application, eCompetitionType::Short) {}
};

}  // namespace qb
