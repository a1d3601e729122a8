#pragma once
// Every name the save files carry, in one place. The files are read by earlier and later builds
// of the game, so none of these may change.
#include <array>
#include <string_view>

namespace qb::save_names {

/// The stores and their files in the persistent data folder: "<folder>/<store>.dat".
inline constexpr std::string_view kProfileStore = "profile";
inline constexpr std::string_view kLiveopsStore = "liveops";
inline constexpr std::string_view kFileExtension = ".dat";

/// The game's own classes: components (no namespace), typed ids, enums, level balances.
inline constexpr std::string_view kGameLibrary = "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kGameLibraryName = "ZRLib";
/// Namespace of the game's classes other than components ("Game.FlagID").
inline constexpr std::string_view kGameNamespace = "Game.";
/// The entity framework's component interface and its library.
inline constexpr std::string_view kComponentLibrary = "Entitas, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kComponentInterface = "Entitas.IComponent";
inline constexpr std::string_view kComponentRecord = "Entitas.IComponent[]";
/// Utility classes: Vellmark.Vec2, Vellmark.Vec3, Limits, the observed list.
inline constexpr std::string_view kUtilsLibrary = "Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kUtilsLibraryName = "Vellmark.Utils";
inline constexpr std::string_view kVec2Class = "Vellmark.Vec2";
inline constexpr std::string_view kVec3Class = "Vellmark.Vec3";
inline constexpr std::string_view kLimitsClass = "Limits";
inline constexpr std::string_view kObservedListClass = "Vellmark.ObservedList`1";
/// Serialisable dictionaries.
inline constexpr std::string_view kDictionaryLibraryName = "Vellmark.Modules.SerializableDictionary";
inline constexpr std::string_view kSerializableDictionaryClass = "Vellmark.SerializableDictionary`2";

/// The library in which older builds kept all their classes; files of those builds name it.
inline constexpr std::string_view kFormerMainLibraryName = "Assembly-CSharp";

/// Component classes that later builds retired; they are read as NonSerializableComponent.
inline constexpr std::array<std::string_view, 5> kRetiredComponents = {
    "PlayerScoreTimestampComponent", "ScoreGainCoefficientComponent", "PermLevelTryCountComponent",
    "PermColorizedComponent", "LevelTimeStartComponent",
};
/// The placeholder for classes that are not serialisable any more.
inline constexpr std::string_view kNonSerializableComponent = "NonSerializableComponent";
/// An old nested class that now reads as its outer class.
inline constexpr std::string_view kOldLevelBalanceClass = "LevelInfoComponent+Balance";
inline constexpr std::string_view kLevelInfoClass = "LevelInfoComponent";

/// Suffix of the name an unreadable store is moved aside to ("profile.dat.unreadable-<time>").
inline constexpr std::string_view kUnreadableSuffix = ".unreadable-";
/// Suffix of the copy of a store that loaded with something dropped ("profile.dat.dropped-<time>").
inline constexpr std::string_view kDroppedSuffix = ".dropped-";

}  // namespace qb::save_names
