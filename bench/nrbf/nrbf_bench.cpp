// Writing and reading a save of 300 entity records with 5 components each (typed ids, numbers,
// texts, date-times, an enum-keyed dictionary, a list), as the profile store will.

#include <benchmark/benchmark.h>

#include <string>

#include "foundation/nrbf/reader.h"
#include "foundation/nrbf/runtime_types.h"
#include "foundation/nrbf/writer.h"

namespace {

using namespace qb::nrbf;

// Builds a graph of .NET-style objects in memory, writes it to bytes and reads such bytes back,
// with separate timings. buildSave fills the caller's Graph and sets its root, from which write
// and writeTo start; read gets bytes prepared before its loop and a binder that picks the accepted
// type names. The two library names both tag the graph's classes and are compared in the binder,
// so the two uses must keep the same text.
constexpr const char* kGame = "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr const char* kEntitas = "Entitas, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

void buildSave(Graph& g, int entities) {
  RuntimeTypes rt(g);
  const TypeInfo component = TypeInfo::cls("Entitas.IComponent", kEntitas);
  const TypeInfo powerup = TypeInfo::cls("Game.PowerupComponentTypes", kGame);
  const TypeInfo intType = TypeInfo::primitive(PrimitiveType::Int32);
  std::vector<Value> rows;
  for (int e = 0; e < entities; ++e) {
    ObjectNode* flag = g.object("Flag", kGame);
    ObjectNode* id = g.object("Game.FlagID", kGame);
    id->add("_name", g.string("flag_" + std::to_string(e)));
    flag->add("flag", id);
    ObjectNode* coins = g.object("CoinsComponent", kGame);
    coins->add("amount", Primitive::Int32(e * 3));
    ObjectNode* played = g.object("PlayTimeComponent", kGame);
    // The LL suffix is needed: at e = 215 the product is 2,150,000,000, past the 2,147,483,647 a
    // 32-bit int holds, and the benchmarks go up to e = 299.
    played->add("timeSpan", Primitive::TimeSpan(e * 10'000'000LL))
        .add("measuredAt", Primitive::DateTime(638'456'058'050'000'000LL + e, DateTimeKind::Utc))
        .add("timeCounterHash", Primitive::Int32(-e));
    ObjectNode* level = g.object("LevelInfoComponent", kGame);
    level->add("levelPack", g.string("Levels")).add("levelIndex", Primitive::Int32(e)).add("levelName", g.string("level_" + std::to_string(e)));
    ObjectNode* usages = g.object("LevelUsagesComponent", kGame);
    usages->add("movesDone", Primitive::Int32(e))
        .add("powerupUsed", rt.Dictionary(powerup, intType,
                                          {{rt.Enum(powerup.className, kGame, Primitive::Int32(1)), Primitive::Int32(e)}}, 1, 3,
                                          Comparer::Enum))
        .add("history", rt.List(intType, {Primitive::Int32(1), Primitive::Int32(2)}, 4, 2))
        .add("slotAdded", Primitive::Boolean(e % 2 == 0));
    // The element type is the component interface, so nodes of five different classes can share
    // one array.
    rows.emplace_back(g.array(component, {flag, coins, played, level, usages}));
  }
  g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitas), std::move(rows));
}

void BM_WriteSave300(benchmark::State& state) {
  for (auto _ : state) {
    // The graph is built and destroyed inside the loop, so this time covers building as well as
    // writing; BM_WriteOnly300 leaves the building out.
    Graph g;
    buildSave(g, 300);
    std::vector<std::uint8_t> bytes = write(g.root);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_WriteSave300)->Unit(benchmark::kMicrosecond);

void BM_WriteOnly300(benchmark::State& state) {
  Graph g;
  buildSave(g, 300);
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    // clear keeps the vector's capacity, so later iterations reuse the buffer the first one grew.
    bytes.clear();
    writeTo(g.root, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteOnly300)->Unit(benchmark::kMicrosecond);

void BM_ReadSave300(benchmark::State& state) {
  Graph g;
  buildSave(g, 300);
  const std::vector<std::uint8_t> bytes = write(g.root);
  const Binder binder = [](const TypeName& n) -> std::optional<TypeName> {
    // Library names must match in full, while rfind at position 0 tests only for the prefix of the
    // class name. Other names yield nullopt.
    if (n.library == kGame || n.library == kEntitas || n.className.rfind("System.", 0) == 0) return n;
    return std::nullopt;
  };
  for (auto _ : state) {
    Graph back = read(bytes, binder);
    benchmark::DoNotOptimize(back.root.node());
  }
}
BENCHMARK(BM_ReadSave300)->Unit(benchmark::kMicrosecond);

}  // namespace
