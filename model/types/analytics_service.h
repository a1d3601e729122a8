#pragma once
// The analytics service as game code reaches it (ServicesInstance::Analytics()); the analytics
// library implements it.
#include <map>
#include <string>

namespace qb {

class ITracker;

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    /// Every report goes through it; null while analytics is not installed.
    virtual ITracker* Router() = 0;
    virtual void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& data) = 0;
    /// The application went to the background (true) or came back.
    virtual void OnPause(bool paused) = 0;
    virtual void OnSceneLoad(const std::string& scene) = 0;
    virtual void OnSceneChanged(const std::string& scene) = 0;
    virtual void OnScreenChanged(const std::string& screenName) = 0;
};

}  // namespace qb
