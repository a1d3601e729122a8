#include <random>

#include "model/shared/shared_components.h"

namespace qb {

int PlayTimeComponent::CounterHash() {
    // Seeded independently in every run, so a value stamped in an earlier run never matches.
    static const int hash = [] {
        std::random_device device;
        return static_cast<int>(static_cast<unsigned>(device()));
    }();
    return hash;
}

TimeSpan PlayTimeComponent::PlayTimeAt(DateTime moment) const {
    if (timeCounterHash != CounterHash()) return timeSpan;
    return timeSpan + (moment - measuredAt);
}

}  // namespace qb
