#pragma once
// Stand-in for the ad mediation SDK: an initialisation with a key, units that load and show by
// unit id, and the SDK's callbacks per ad kind. Fill, latency (in main-thread pumps) and the way a
// shown ad ends are scripted; a presenter installed by the game puts the ad on screen (a test ad
// with a countdown and a close button), without one the scripted outcome ends it. Every callback
// comes on the main thread through the main-thread queue. Keys and unit ids are never logged.
#include <functional>
#include <map>
#include <string>

namespace qb::sdk {

class AdMediation {
public:
    enum class Kind { Interstitial = 0, Rewarded = 1, Banner = 2 };
    /// How a shown ad ends.
    enum class Outcome { Completed, ClosedEarly, ClickedAndCompleted, DisplayFailed };

    struct AdInfo {
        std::string adFormat, networkName, networkPlacement, placement;
        double revenue = 0.0;
    };
    /// The SDK's callbacks of one kind (any may be empty).
    struct Callbacks {
        std::function<void(const std::string& unitId)> loaded;
        std::function<void(const std::string& unitId, int errorCode)> loadFailed;
        std::function<void(const std::string& unitId)> displayed;
        std::function<void(const std::string& unitId, int errorCode)> displayFailed;
        std::function<void(const std::string& unitId)> clicked;
        std::function<void(const std::string& unitId)> hidden;
        std::function<void(const std::string& unitId, const AdInfo& info)> revenuePaid;
        std::function<void(const std::string& unitId, const std::string& label, int amount)> rewardReceived;
    };
    /// What a presenter puts on screen; it calls `finish` once with how the ad ended.
    struct Presentation {
        Kind kind = Kind::Rewarded;
        std::string placement;
        std::function<void(Outcome)> finish;
    };
    using Presenter = std::function<void(const Presentation&)>;

    struct Script {
        /// Every load fills (true) or fails (false).
        bool fill = true;
        /// Main-thread pumps before a load answers (0: the next pump).
        int loadLatency = 0;
        /// How a shown ad ends when no presenter is installed.
        Outcome outcome = Outcome::Completed;
        std::string rewardLabel = "reward";
        int rewardAmount = 1;
        double revenue = 0.01;
    };

    static void Initialize(const std::string& key, std::function<void()> initialized);
    static bool initialized();
    static void SetIsAgeRestrictedUser(bool restricted);
    static void SetHasUserConsent(bool consent);
    static bool hasUserConsent();

    static void SetCallbacks(Kind kind, Callbacks callbacks);
    static void ClearCallbacks(Kind kind);

    static void Load(Kind kind, const std::string& unitId);
    static bool IsReady(const std::string& unitId);
    /// Shows a loaded unit; a unit that is not ready fails to display.
    static void Show(Kind kind, const std::string& unitId, const std::string& placement);

    static void SetPresenter(Presenter presenter);
    static void SetScript(const Script& script);
    /// Loads asked for so far (tests).
    static int loads();
    /// Ads shown so far (tests).
    static int shows();
    static void ResetForTest();
};

}  // namespace qb::sdk
