/*
 * Works out heart regeneration, immortality end times and the hearts tied to a level from saved
 * components and the time passed in; it reads no clock and starts no timer. Hearts are given by
 * creating a reward entity, so the current entity's count is left as it is here. The spend
 * timestamp marks the start of the running interval: NormaliseHearts moves, drops or starts it,
 * and ScheduleHearts derives the coming due times from it.
 */
#include "economy/hearts/hearts_rules.h"

#include <cmath>
#include <cstdint>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"

namespace qb {
namespace {

ProfileEntity* HeartsReward(ProfileContext& profile, int hearts) {
    ProfileEntity* reward = profile.CreateEntity();
    reward->AddHearts(hearts);
    reward->isReward(true);
    return reward;
}

}  // namespace

// With T = 600, 1 of 5 hearts and 1500 seconds gone, two intervals fit: the timestamp moves on by
// 1200 seconds, two hearts are given, and the remaining 300 seconds count towards the next one.
int NormaliseHearts(ProfileContext& profile, ProfileEntity& current, int maxHearts, int timeoutSeconds, DateTime now) {
    int n = 0;
    if (current.hasHeartsSpendTimestamp() && timeoutSeconds > 0) {
        DateTime ts = current.heartsSpendTimestamp().value;
        double elapsed = (now - ts).TotalSeconds();
        double intervals = std::trunc(elapsed / timeoutSeconds);
        // Years of absence still give whole hearts only up to the maximum, below.
        n = intervals > 1e9 ? 1000000000 : static_cast<int>(intervals);
        if (n > 0) current.ReplaceHeartsSpendTimestamp(ts.AddSeconds(static_cast<double>(n) * timeoutSeconds));
    }
    if (current.hasHearts()) {
        int missing = maxHearts - current.hearts().amount;
        // Caps the gift: 4 of 5 hearts with 7 intervals gone gives 1. With 6 of 5, missing is -1,
        // so n drops below zero and no reward is made.
        if (missing <= n) {
            if (current.hasHeartsSpendTimestamp()) current.RemoveHeartsSpendTimestamp();
            n = missing;
        } else if (missing > 0 && !current.hasHeartsSpendTimestamp()) {
            current.AddHeartsSpendTimestamp(now);
        }
    }
    if (n > 0) HeartsReward(profile, n);
    return n > 0 ? n : 0;
}

std::optional<HeartsSchedule> ScheduleHearts(DateTime timestamp, int hearts, int maxHearts, int timeoutSeconds,
                                             DateTime now) {
    if (timeoutSeconds <= 0) return std::nullopt;
    const double T = timeoutSeconds;
    // On an exact interval boundary the remainder is 0 and the next heart is a full T away. With T
    // = 600, 3 of 5 hearts and 1500 seconds gone, the remainder is 300, the next heart is due in
    // 300 seconds and the full count in 900.
    double rem = std::fmod((now - timestamp).TotalSeconds(), T);
    HeartsSchedule s;
    s.secondsToNextHeart = T - rem;
    // Widened to 64 bits before multiplying, so a long timeout times many missing hearts doesn't
    // overflow an int.
    std::int64_t further = static_cast<std::int64_t>(timeoutSeconds) * (static_cast<std::int64_t>(maxHearts) - hearts - 1);
    s.secondsUntilFull = s.secondsToNextHeart + static_cast<double>(further);
    s.nextHeart = now.AddSeconds(s.secondsToNextHeart);
    s.full = now.AddSeconds(s.secondsUntilFull);
    s.timerDue = now.AddSeconds(s.secondsToNextHeart + kTimerSlackSeconds);
    return s;
}

void ApplyImmortality(ProfileEntity& current, DateTime now) {
    if (!current.hasImmortality()) return;
    double minutes = current.immortality().amount;
    if (current.hasImmortalityUntil()) {
        current.ReplaceImmortalityUntil(current.immortalityUntil().value.AddMinutes(minutes));
    } else {
        current.AddImmortalityUntil(now.AddMinutes(minutes));
    }
    // The minutes must go once they are counted, or the next call would add them again.
    current.RemoveImmortality();
}

bool ExpireImmortality(ProfileEntity& current, DateTime now) {
    // The end moment itself still counts as immortal; only a later time removes it.
    if (!current.hasImmortalityUntil() || now <= current.immortalityUntil().value) return false;
    current.RemoveImmortalityUntil();
    return true;
}

void GiveLevelWinRewards(ProfileContext& profile, int starsWon, int minLevel) {
    ProfileEntity* current = profile.currentEntity();
    if (current && current->hasPermLevel() && current->permLevel().value >= minLevel) {
        for (int i = 0; i < starsWon; ++i) {
            ProfileEntity* star = profile.CreateEntity();
            star->isLevelReward(true);
            star->AddStars(1);
        }
    }
    if (profile.isHeartsBorrow()) {
        // Clearing the flag makes the borrowed heart come back once, even if another win follows.
        // This part doesn't depend on the level reached.
        profile.isHeartsBorrow(false);
        HeartsReward(profile, 1);
    }
}

bool GiveLevelLostHeart(ProfileContext& profile) {
    ProfileEntity* level = profile.levelInProgressEntity();
    bool moved = profile.isLevelInProgress() && level && level->hasMoveCounter() && level->moveCounter().value > 0;
    if (!moved) HeartsReward(profile, 1);
    // Cleared after the check above, which reads the same flag; clearing it earlier would make
    // every level look unmoved and give a heart each time.
    profile.isLevelInProgress(false);
    return !moved;
}

}  // namespace qb
