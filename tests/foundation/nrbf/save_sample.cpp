/*
 * Builds one tree of component records that the reader and writer tests share as input: a root
 * array of four rows, each an array of components. The nodes come from the graph passed in, and a
 * runtime helper on the same graph makes the lists, the set, the dictionaries, the enums and the
 * version. Components are filled first, and the root is set last from the finished rows. Some
 * nodes hang in several places, so the message needs references as well as records. The order of
 * members and rows shows in the written bytes, which a test compares with a stored file, so a
 * reordering here counts as a change of format.
 */
#include "tests/foundation/nrbf/save_sample.h"

#include "foundation/nrbf/runtime_types.h"

namespace qb::nrbf::testing {

// Counts years from March, so that a leap day falls at the end of its year, turns the date into
// days and those into ticks of 100 ns. The arguments must form a real date from year 1 on; they
// are not checked. 2024-03-09 gives day 738953.
std::int64_t ticksOf(int year, int month, int day, int hour, int minute, int second) {
  // Days from 0001-01-01 (days_from_civil shifted to the .NET epoch).
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yoe = y - era * 400;
  // March becomes 0, January 10 and February 11.
  const int mp = (month + 9) % 12;
  // The fraction yields the days before the month: 0 for March, (153 + 2) / 5 = 31 for April, 306
  // for January.
  const int doy = (153 * mp + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t daysFrom0000Mar1 = static_cast<std::int64_t>(era) * 146097 + doe;
  const std::int64_t days = daysFrom0000Mar1 - 306;  // 0001-01-01 is day 306 after 0000-03-01
  // days is 64 bits wide, which keeps the whole product in 64 bits; an int would overflow.
  return ((days * 24 + hour) * 60 + minute) * 60 * 10'000'000LL + static_cast<std::int64_t>(second) * 10'000'000LL;
}

namespace {

ObjectNode* typedId(Graph& g, const char* cls, const char* name) {
  ObjectNode* id = g.object(cls, kGameLibrary);
  id->add("_name", g.string(name));
  return id;
}

}  // namespace

void buildSaveSample(Graph& g) {
  RuntimeTypes rt(g);
  const TypeInfo component = TypeInfo::cls("Entitas.IComponent", kEntitasLibrary);
  const TypeInfo offerType = TypeInfo::cls("Game.OfferID", kGameLibrary);
  const TypeInfo powerupType = TypeInfo::cls("Game.PowerupComponentTypes", kGameLibrary);
  // Each call builds another enum object, so two powerups of equal value are still separate nodes.
  auto powerup = [&](std::int32_t v) { return rt.Enum("Game.PowerupComponentTypes", kGameLibrary, Primitive::Int32(v)); };

  // Used in the "offers" list and again as the purchase's "offerId", so one of the two places
  // becomes a reference to the other.
  ObjectNode* sharedOffer = typedId(g, "Game.OfferID", "starter_pack");
  StringNode* pack = g.string("Levels");
  StringNode* anna = g.string("anna");

  ObjectNode* coins = g.object("CoinsComponent", kGameLibrary);
  coins->add("bonus", Primitive::Single(1.5f)).add("amount", Primitive::Int32(120));

  ObjectNode* playTime = g.object("PlayTimeComponent", kGameLibrary);
  // 57,300,000,000 ticks are 5730 seconds, or 1:35:30.
  playTime->add("timeSpan", Primitive::TimeSpan(57'300'000'000))
      .add("measuredAt", Primitive::DateTime(ticksOf(2024, 3, 9, 18, 30, 5), DateTimeKind::Utc))
      .add("timeCounterHash", Primitive::Int32(-77));

  ObjectNode* balance = g.object("Game.LevelRuntimeBalance", kGameLibrary);
  balance->add("seed", Primitive::Int32(12345))
      .add("colorSeed", Primitive::Int32(-9))
      .add("difficulty", Primitive::Int32(3))
      .add("nummix", Primitive::Int32(2))
      .add("slotsCount", Primitive::Int32(7))
      .add("tileTypes", g.array(TypeInfo::string(), {g.string("apple"), g.string("pear"), nullptr, g.string("plum")}))
      .add("mutateFlags", rt.Enum("Game.LevelMutateFlags", kGameLibrary, Primitive::Byte(5)))
      .add("tilesRegular", Primitive::Int32(90))
      .add("tilesBooster", Primitive::Int32(3))
      .add("tilesNonRegularBase", Primitive::Int32(1));
  ObjectNode* levelInfo = g.object("LevelInfoComponent", kGameLibrary);
  levelInfo->add("levelPack", pack)
      .add("levelIndex", Primitive::Int32(42))
      .add("levelName", g.string("level_042"))
      .add("levelBalance", balance);

  const TypeInfo intType = TypeInfo::primitive(PrimitiveType::Int32);
  ObjectNode* collections = g.object("CollectionsComponent", kGameLibrary);
  std::vector<Value> ints;
  for (std::int32_t v : {4, 8, 15, 16, 23}) ints.emplace_back(Primitive::Int32(v));
  // "names" holds the same anna node twice, and pack is also the level's "levelPack", so strings
  // get shared too. The null members at the end pass a type because there is no value to take it
  // from.
  collections->add("ints", rt.List(intType, ints, RuntimeTypes::listCapacity(5), 5))
      .add("names", rt.List(TypeInfo::string(), {anna, pack, anna}, 4, 3))
      .add("none", rt.List(intType, {}, 0, 0))
      .add("tags", rt.HashSet(TypeInfo::string(), {g.string("vip"), g.string("early")}, 2, RuntimeTypes::hashSize(2)))
      .add("counters", rt.Dictionary(TypeInfo::string(), intType,
                                     {{g.string("wins"), Primitive::Int32(10)}, {g.string("losses"), Primitive::Int32(2)}}, 2,
                                     RuntimeTypes::hashSize(2)))
      .add("offers", rt.List(offerType, {sharedOffer, nullptr, typedId(g, "Game.OfferID", "daily")}, 4, 3))
      .add("missing", nullptr, offerType)
      .add("nothing", nullptr, TypeInfo::string());

  ObjectNode* position = g.valueObject("Vellmark.Vec2", kUtilsLibrary);
  position->add("x", Primitive::Single(-1.25f)).add("y", Primitive::Single(3.0f));
  ObjectNode* misc = g.object("MiscComponent", kGameLibrary);
  // Values at the edges: the smallest Int64, the largest Byte, a letter that takes two bytes in
  // UTF-8. "boxed" is declared as object although it holds an Int32, so its declared type differs
  // from that of its value.
  misc->add("big", Primitive::Int64(INT64_MIN))
      .add("ratio", Primitive::Double(0.1))
      .add("small", Primitive::Byte(255))
      .add("letter", Primitive::Char(u'\u00e9'))
      .add("shortValue", Primitive::Int16(-2))
      .add("boxed", Primitive::Int32(31), TypeInfo::object())
      .add("unspecified", Primitive::DateTime(ticksOf(1999, 12, 31, 23, 59, 59), DateTimeKind::Unspecified))
      .add("position", position)
      .add("selected", powerup(7))
      .add("scores", g.array(intType, {Primitive::Int32(3), Primitive::Int32(1), Primitive::Int32(2)}));

  ObjectNode* purchase = g.object("PurchaseHistoryComponent", kGameLibrary);
  DecimalBits price;
  DecimalBits::parse("4.99", price);
  purchase->add("productId", typedId(g, "Game.ProductID", "gems_100"))
      .add("offerId", sharedOffer)
      .add("timestamp", Primitive::DateTime(ticksOf(2024, 3, 10, 9, 0, 0), DateTimeKind::Local))
      .add("price", Primitive::Decimal(price));

  ObjectNode* usages = g.object("LevelUsagesComponent", kGameLibrary);
  // The keys are enum objects, 2 before 0: the entries are given unsorted.
  usages->add("movesDone", Primitive::Int32(51))
      .add("matchesDone", Primitive::Int32(17))
      .add("powerupUsed", rt.Dictionary(powerupType, intType,
                                        {{powerup(2), Primitive::Int32(2)}, {powerup(0), Primitive::Int32(1)}}, 2,
                                        RuntimeTypes::hashSize(2), Comparer::Enum))
      .add("slotAdded", Primitive::Boolean(true));

  ObjectNode* flag = g.object("Flag", kGameLibrary);
  flag->add("flag", typedId(g, "Game.FlagID", "tutorial_done"));
  ObjectNode* emptyFlag = g.object("Flag", kGameLibrary);
  // The null is declared with the class that the other Flag's member holds, which keeps both Flag
  // objects on one member list.
  emptyFlag->add("flag", nullptr, TypeInfo::cls("Game.FlagID", kGameLibrary));
  ObjectNode* profileVersion = g.object("ProfileVersionComponent", kGameLibrary);
  profileVersion->add("value", rt.Version(0, 6, 50));

  auto row = [&](std::vector<Value> components) { return Value(g.array(component, std::move(components))); };
  // The element type is itself an array, which makes the root jagged. The binder test reaches the
  // purchase record by its place here, row 1, element 0.
  g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitasLibrary),
                   {row({coins, playTime, levelInfo, collections, misc}),
                    row({purchase, g.object("AnalyticsComponent", kGameLibrary)}),
                    row({usages, g.object("AnalyticsComponent", kGameLibrary), flag}),
                    row({profileVersion, emptyFlag})});
}

}  // namespace qb::nrbf::testing
