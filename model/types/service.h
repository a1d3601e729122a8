#pragma once
// The life cycle every service of the application frame shares. The manage context keeps a
// service through it (`Service`) and mirrors its state (`ServiceState`).
#include "core/base/event.h"

namespace qb {

class IService {
public:
    enum class State { Uninitialized = 0, Starting = 1, Awaiting = 2, Started = 3 };
    virtual ~IService() = default;
    virtual void StartService() = 0;
    virtual void TerminateService() = 0;
    virtual State state() const = 0;
    /// Raised with the new state whenever the state changes (on the main thread).
    virtual Event<State>& OnStateChanged() = 0;
};

const char* ToString(IService::State state);

}  // namespace qb
