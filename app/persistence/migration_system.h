#pragma once
// Repairs of profiles saved by older builds. Right after the stores are loaded, every step whose
// version lies above the profile's stamp and not above the application's version runs, in
// version order; then the profile is stamped with the application's version. A step that throws
// ends the run and leaves the old stamp, so the remaining steps are tried again at the next start.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/root/Contexts.h"
#include "model/types/profile_version.h"
#include "foundation/ecs/systems.h"

namespace qb {

class IApplicationService;

class MigrationSystem : public ecs::IInitializeSystem {
public:
    /// One repair: its name (written to the debug log before it runs), version and order.
    struct Step {
        std::string name;
        Version version;
        int order = 0;
        std::function<void(Contexts&)> run;
    };

    explicit MigrationSystem(Contexts& contexts);

    /// Takes the application service and runs the version check with its version; anything the
    /// check throws is logged with the step that threw, and the run goes on.
    void Initialize() override;

    /// The version check against `appVersion` (throws what a step throws).
    void CheckVersion(const Version& appVersion);
    /// Runs the steps above `oldVersion` up to and including `newVersion`, in order.
    void RunMigrations(const Version& oldVersion, const Version& newVersion);

    /// The steps of this build, in declaration order.
    static const std::vector<Step>& Steps();

    /// Names of the steps run by this system, in order (diagnostics and tests).
    const std::vector<std::string>& ranSteps() const { return _ranSteps; }

    // The steps.
    static void Migrate_ProfileVersion(Contexts& contexts);
    static void Migrate_Competition(Contexts& contexts);
    static void Migrate_BoughtFlags(Contexts& contexts);
    static void Migrate_Competitions_BecauseOfNewBots(Contexts& contexts);
    static void Migrate_CorrectFirstDeal(Contexts& contexts);
    static void Migrate_BattlePass_FirstScroll(Contexts& contexts);
    static void Migrate_TrimLevelAfter_1130(Contexts& contexts);
    static void Migrate_LevelStats(Contexts& contexts);

    /// Suffix of the copy kept of a store a newer build saved ("profile.dat.newer-<time>").
    static constexpr std::string_view kNewerSuffix = ".newer-";

private:
    void KeepNewerSaveAside(const Version& stored, const Version& appVersion);
    Contexts& _contexts;
    IApplicationService* _appService = nullptr;
    std::vector<std::string> _ranSteps;
};

}  // namespace qb
