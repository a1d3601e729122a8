/*
 * Maps enum values to their printed names, and notification types to their channels. Each ToString
 * keeps a static table in the numeric order of its enum and passes it to Pick, which uses the
 * value as the index. Table and enum must therefore change together: a name inserted or moved in
 * only one of them shifts the names after it without a compile error.
 */
#include "model/types/enums.h"

#include "model/types/service.h"

#include <iterator>

namespace qb {
namespace {

template <std::size_t N>
const char* Pick(const char* const (&names)[N], int value) {
    // N is deduced from the array, so the bound follows the table's length. With the three AdType
    // names, 2 gives "Banner", while 3 and -1 give the empty text, never a null pointer.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "";
}

}  // namespace

const char* ToString(AdType value) {
    static const char* const names[] = {"Interstitial", "Rewarded", "Banner"};
    return Pick(names, static_cast<int>(value));
}

const char* ToString(AdAction value) {
    static const char* const names[] = {"Watched", "Clicked", "Cancel"};
    return Pick(names, static_cast<int>(value));
}

const char* ToString(NotificationType value) {
    static const char* const names[] = {"HeartCameUp", "HeartsFull",  "OneDayMiss",
                                        "TwoDayMiss",  "FiveDayMiss", "DailyBonus",
                                        "LongCompetitionFinished", "ShortCompetitionFinished"};
    return Pick(names, static_cast<int>(value));
}

const char* ToString(NotificationChannel value) {
    static const char* const names[] = {"Default", "Ping", "Hearts", "Marketing", "Competition"};
    return Pick(names, static_cast<int>(value));
}

const char* ToString(PowerupComponentTypes value) {
    static const char* const names[] = {"PowerupUnknown", "PowerupUndo", "PowerupRand", "PowerupHint",
                                        "PowerupDrop3"};
    return Pick(names, static_cast<int>(value));
}

const char* ToString(TypeTouch value) {
    static const char* const names[] = {"Delete", "Create",  "SwipeLeft", "SwipeRight",  "SwipeUp", "SwipeDown",
                                        "TapDown", "TapUp",  "Click",     "DoubleClick", "Pan",     "Scale",
                                        "Rotate", "Pinch",   "EndPinch",  "Drag",        "Drop"};
    return Pick(names, static_cast<int>(value));
}

const char* ToString(IService::State state) {
    static const char* const names[] = {"Uninitialized", "Starting", "Awaiting", "Started"};
    return Pick(names, static_cast<int>(state));
}

NotificationChannel ChannelOf(NotificationType type) {
    switch (type) {
        case NotificationType::HeartCameUp:
        case NotificationType::HeartsFull: return NotificationChannel::Hearts;
        case NotificationType::OneDayMiss:
        case NotificationType::TwoDayMiss:
        case NotificationType::FiveDayMiss: return NotificationChannel::Ping;
        case NotificationType::DailyBonus: return NotificationChannel::Marketing;
        case NotificationType::LongCompetitionFinished:
        case NotificationType::ShortCompetitionFinished: return NotificationChannel::Competition;
    }
    // Reached by a number cast to the enum that matches no case. The switch has no default label,
    // so compilers can warn when an enumerator is added without a channel.
    return NotificationChannel::Default;
}

}  // namespace qb
