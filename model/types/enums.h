#pragma once
// Enumerations of other subsystems that components of the data model carry. Values are
// fixed: some are stored in save files and the notification index keys on them.
#include <cstddef>
#include <functional>

namespace qb {

/// Kind of an ad unit or placement.
enum class AdType { Interstitial = 0, Rewarded = 1, Banner = 2 };

/// How a shown ad ended.
enum class AdAction { Watched = 0, Clicked = 1, Cancel = 2 };

/// Kind of a local notification; key of the manage "Notification" index.
enum class NotificationType {
    HeartCameUp = 0,
    HeartsFull = 1,
    OneDayMiss = 2,
    TwoDayMiss = 3,
    FiveDayMiss = 4,
    DailyBonus = 5,
    LongCompetitionFinished = 6,
    ShortCompetitionFinished = 7,
};

/// Channel of local notifications; key of the profile "NotificationChannel" index.
enum class NotificationChannel { Default = 0, Ping = 1, Hearts = 2, Marketing = 3, Competition = 4 };

/// How strongly a channel's notifications ask for attention.
enum class NotificationImportance { Low = 0, Normal = 1, High = 2 };

/// The fixed channel of each notification type; a value outside the table goes to Default.
NotificationChannel ChannelOf(NotificationType type);

/// Power-up kinds; key of the liveops level usages (stored in "liveops.dat").
enum class PowerupComponentTypes {
    PowerupUnknown = 0,
    PowerupUndo = 1,
    PowerupRand = 2,
    PowerupHint = 3,
    PowerupDrop3 = 4,
};

/// Kind of one input element of the map.
enum class TypeTouch {
    Delete = 0,
    Create = 1,
    SwipeLeft = 2,
    SwipeRight = 3,
    SwipeUp = 4,
    SwipeDown = 5,
    TapDown = 6,
    TapUp = 7,
    Click = 8,
    DoubleClick = 9,
    Pan = 10,
    Scale = 11,
    Rotate = 12,
    Pinch = 13,
    EndPinch = 14,
    Drag = 15,
    Drop = 16,
};

/// Names as the game prints them (the enumerator names); "" for a value out of range.
const char* ToString(AdType value);
const char* ToString(AdAction value);
const char* ToString(NotificationType value);
const char* ToString(NotificationChannel value);
const char* ToString(PowerupComponentTypes value);
const char* ToString(TypeTouch value);

}  // namespace qb
