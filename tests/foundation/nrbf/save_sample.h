#pragma once
// The save-shaped sample graph of interop/SaveGraph.cs, built through the value-tree API the way a
// store builds entity records. Both must stay in step: the interop test compares them byte for byte.

#include <cstdint>

#include "foundation/nrbf/value.h"

namespace qb::nrbf::testing {

inline constexpr const char* kGameLibrary = "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kEntitasLibrary = "Entitas, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kUtilsLibrary = "Vellmark.Utils, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// Ticks of a calendar time (proleptic Gregorian, as .NET counts them).
std::int64_t ticksOf(int year, int month, int day, int hour, int minute, int second);

/// Builds the sample into `g` and sets its root.
void buildSaveSample(Graph& g);

}  // namespace qb::nrbf::testing
