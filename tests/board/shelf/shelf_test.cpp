/*
 * Checks the shelf that counts tiles by kind and the history laid over it. A shelf keeps its last
 * slot free: a tile that would fill it is refused unless it completes a triple, which leaves at
 * once. HistoryShelf turns tiles into kinds, changes the same shelf and records the steps, so that
 * they can be undone from the newest back. Failed operations are checked for leaving both as they
 * were.
 */
#include "board/shelf/shelf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/shelf/history_shelf.h"

namespace qb {
namespace {

// Hands back the message of the exception, so one comparison checks both that the call fails and
// what it says. Exceptions not derived from std::exception pass through.
template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

Shelf<std::string> ShelfWith(int limit, std::initializer_list<const char*> kinds) {
    Shelf<std::string> s(limit);
    // The answers of AddTile are ignored, so a third tile of a kind quietly removes its triple; a
    // refused tile throws out of the helper.
    for (const char* k : kinds) s.AddTile(k);
    return s;
}

TEST(Shelf, RefusesTheLastSlotUnlessATripleCompletes) {
    auto s = ShelfWith(7, {"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(s.Count(), 6);
    EXPECT_EQ(s.Free(), 1);
    EXPECT_THROW(s.AddTile("g"), IndexOutOfRangeException);
    EXPECT_EQ(ErrorOf([&] { s.AddTile("g"); }), "Полка полностью заполнена");
    EXPECT_EQ(s.Count(), 6);
    EXPECT_EQ(s.CountOf("g"), 0);
    // A second "a" would fill the shelf: refused too.
    EXPECT_THROW(s.AddTile("a"), IndexOutOfRangeException);
    auto t = ShelfWith(7, {"a", "a", "b", "c", "d", "e"});
    // The answer is -3 when a triple leaves and 1 for a plain placement. Six tiles stood here and
    // the third "a" takes two of them with it, which leaves 4.
    EXPECT_EQ(t.AddTile("a"), -3);
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.CountOf("a"), 0);
    EXPECT_EQ(t.AddTile("a"), 1);
}

TEST(Shelf, ARefusedTileLeavesNoArrivalBehind) {
    // "g" is refused while the shelf is nearly full; it arrives later, after "h".
    auto s = ShelfWith(7, {"a", "b", "c", "d", "e", "f"});
    EXPECT_THROW(s.AddTile("g"), IndexOutOfRangeException);
    s.DropTile("f");
    s.DropTile("e");
    EXPECT_EQ(s.AddTile("h"), 1);
    EXPECT_EQ(s.AddTile("g"), 1);
    // Had the refused attempt recorded an arrival, "g" would be listed before "h".
    EXPECT_EQ(s.TileKinds(), (std::vector<std::string>{"a", "b", "c", "d", "h", "g"}));
    EXPECT_EQ(s.Count(), 6);
}

TEST(Shelf, ZeroLimitRefusesEveryTile) {
    Shelf<std::string> s(0);
    EXPECT_EQ(ErrorOf([&] { s.AddTile("red"); }), "На полке нет места для red");
    Shelf<int> n(0);
    EXPECT_EQ(ErrorOf([&] { n.AddTile(5); }), "На полке нет места для 5");
}

TEST(Shelf, LimitChangesGoThroughTheCheck) {
    Shelf<std::string> s(7);
    s.Limit(2);
    // A limit below 3 is raised to 3.
    EXPECT_EQ(s.Limit(), 3);
    s.Limit(7);
    for (const char* k : {"a", "b", "c", "d"}) s.AddTile(k);
    // Four tiles need a limit of at least 5, because one slot stays free. At 4 one tile is too
    // many, which is the 1 in the message, and the old limit stays.
    EXPECT_EQ(ErrorOf([&] { s.Limit(4); }), "На полке не хватит места для 1 плиток после изменения лимита 7 -> 4");
    EXPECT_EQ(s.Limit(), 7);
    s.Limit(5);
    EXPECT_EQ(s.Free(), 1);
}

TEST(Shelf, DropTileOfAnAbsentKindFails) {
    auto s = ShelfWith(7, {"a"});
    s.DropTile("a");
    EXPECT_EQ(s.Count(), 0);
    // The kind was on the shelf before, but its count is 0 now, and that is treated like a kind
    // not seen at all.
    EXPECT_THROW(s.DropTile("a"), ArgumentOutOfRangeException);
    EXPECT_EQ(ErrorOf([&] { s.DropTile("zz"); }), "На полке нет плиток вида zz");
    EXPECT_EQ(s.Count(), 0);
}

TEST(Shelf, KindsKeepFirstArrivalOrderAndCountsSortByCount) {
    auto s = ShelfWith(9, {"c", "a", "b", "b", "a", "a"});  // the third "a" leaves with the others
    EXPECT_EQ(s.TileKinds(), (std::vector<std::string>{"c", "b", "b"}));
    // Pairs come with the largest count first, and "a" is missing because its count is back to 0.
    auto counts = s.TileCounts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], (std::pair<std::string, int>{"b", 2}));
    EXPECT_EQ(counts[1], (std::pair<std::string, int>{"c", 1}));
    s.AddTile("a");  // "a" keeps its first-arrival place
    EXPECT_EQ(s.TileKinds(), (std::vector<std::string>{"c", "a", "b", "b"}));
    // The text sorts the kinds by name, while TileKinds above keeps arrival order.
    EXPECT_EQ(s.ToString(), "Shelf: a, b, b, c");
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Limit(), 9);
    EXPECT_TRUE(s.TileKinds().empty());
}

// More kinds than a level usually has, names that share their start, and a clear between
// two rounds: each kind keeps its own count and place.
TEST(Shelf, ManyKindsEachKeepTheirCountAndPlaceAcrossAClear) {
    Shelf<std::string> s(1000);
    std::vector<std::string> names;
    // The length of the run of k and the digit together make each name unique: 0 gives "k0", 7
    // gives "k1" and 38 gives "kkkk5".
    for (int i = 0; i < 40; ++i) names.push_back(std::string(static_cast<std::size_t>(i % 7 + 1), 'k') + std::to_string(i / 7));
    for (int round = 0; round < 2; ++round) {
        for (const auto& n : names) EXPECT_EQ(s.AddTile(n), 1) << n;
        // Even indexes get a second tile. Then 38 gets a third and its triple leaves, and 39 loses
        // its single tile. What remains is 19 kinds with two tiles and 19 with one, 57 in all.
        for (std::size_t i = 0; i < names.size(); i += 2) EXPECT_EQ(s.AddTile(names[i]), 1) << names[i];
        EXPECT_EQ(s.AddTile(names[38]), -3);
        s.DropTile(names[39]);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const int want = i == 38 || i == 39 ? 0 : (i % 2 == 0 ? 2 : 1);
            EXPECT_EQ(s.CountOf(names[i]), want) << names[i];
        }
        // Every name begins with "k", but "k" itself was not added, so a lookup that matched
        // beginnings would fail here.
        EXPECT_FALSE(s.Contain("k"));
        EXPECT_EQ(s.Count(), 19 * 2 + 19 * 1);
        const auto kinds = s.TileKinds();
        ASSERT_EQ(kinds.size(), 57u);
        EXPECT_EQ(kinds.front(), names[0]);
        EXPECT_EQ(kinds.back(), names[37]);
        EXPECT_THROW(s.DropTile(names[39]), ArgumentOutOfRangeException);
        s.Clear();
        EXPECT_EQ(s.CountOf(names[0]), 0);
        EXPECT_TRUE(s.TileKinds().empty());
    }
}

struct History : ::testing::Test {
    // Declared before history, which is built over it. The tests also change the shelf directly,
    // behind the history's back.
    Shelf<int> shelf{7};
    // Tile index -> colour: index / 10.
    HistoryShelf<int, int> history{shelf, [](const int& i) { return i / 10; }};
};

TEST_F(History, ThreeOfAColourMatch) {
    EXPECT_EQ(history.AddTile(10, true), AddTileResult::Added);
    EXPECT_EQ(history.AddTile(11, true), AddTileResult::Added);
    EXPECT_EQ(history.Tiles(), (std::set<int>{10, 11}));
    EXPECT_EQ(history.AddTile(12, true), AddTileResult::Matched);
    EXPECT_TRUE(history.Tiles().empty());
    // Steps lists the newest first and keeps all three after the match, although their tiles are
    // gone. That is what makes the undo below possible.
    EXPECT_EQ(history.Steps(), (std::vector<int>{12, 11, 10}));
    history.DropTile(12, true);  // undoing the triple brings the two back
    EXPECT_EQ(shelf.CountOf(1), 2);
    history.DropTile(11, true);
    EXPECT_EQ(shelf.CountOf(1), 1);
    EXPECT_EQ(history.Tiles(), (std::set<int>{10}));
}

TEST_F(History, FullShelfGivesNotAddedUnlessTheShelfIsNotUsed) {
    for (int c = 1; c <= 6; ++c) history.AddTile(c * 10, true);
    // Six single colours fill all but the last slot. The history answers NotAdded where the shelf
    // itself would throw, and records no step. With false as the second argument the shelf is left
    // out, so the step is recorded.
    EXPECT_EQ(history.AddTile(70, true), AddTileResult::NotAdded);
    EXPECT_EQ(history.StepCount(), 6);
    EXPECT_EQ(history.AddTile(70, false), AddTileResult::Added);
    EXPECT_EQ(history.Steps().front(), 70);
    EXPECT_EQ(shelf.Count(), 6);
}

TEST_F(History, UndoOutOfTurnOrUnknownFailsAndChangesNothing) {
    history.AddTile(10, true);
    history.AddTile(20, true);
    EXPECT_EQ(ErrorOf([&] { history.DropTile(10, true); }), "Попытка отменить ход вне очереди");
    EXPECT_EQ(ErrorOf([&] { history.DropTile(99, true); }), "Попытка отменить не зарегистрированный ход");
    EXPECT_EQ(history.Steps(), (std::vector<int>{20, 10}));
    EXPECT_EQ(shelf.Count(), 2);
    // This history shares the shelf, which holds tiles, but has no steps of its own; the undo
    // fails on that alone.
    HistoryShelf<int, int> empty(shelf, [](const int& i) { return i; });
    EXPECT_THROW(empty.DropTile(1, true), InvalidOperationException);
}

TEST_F(History, UndoOfATripleThatWouldOverfillFailsWithoutChange) {
    history.AddTile(10, true);
    history.AddTile(11, true);
    history.AddTile(12, true);  // matched: the shelf is empty again
    // The owner changes the counts directly until only two slots are free.
    for (int k : {5, 6, 7, 8, 9}) shelf.AddTile(k);
    ASSERT_EQ(shelf.Free(), 2);
    // Undoing the triple puts two tiles back: 5 + 2 = 7 would take the last slot. The check has to
    // come before any change, so the step is still the newest afterwards.
    EXPECT_EQ(ErrorOf([&] { history.DropTile(12, true); }), "Отмена хода переполнит полку");
    EXPECT_EQ(shelf.Count(), 5);
    EXPECT_EQ(shelf.CountOf(1), 0);
    EXPECT_EQ(history.Steps().front(), 12);
}

TEST_F(History, DropStepUnrollAndClear) {
    for (int i : {10, 20, 30, 40}) history.AddTile(i, true);
    EXPECT_TRUE(history.DropStep(20));
    EXPECT_EQ(history.Steps(), (std::vector<int>{40, 30, 10}));
    EXPECT_FALSE(history.DropStep(99));
    EXPECT_EQ(shelf.Count(), 4);  // the shelf is the caller's to adjust
    // The named step stays. 40 is already the newest, so nothing is undone here; the next call
    // undoes 40 to reach 30.
    EXPECT_TRUE(history.UnrollUntil(40, true));
    EXPECT_EQ(history.StepCount(), 3);
    EXPECT_TRUE(history.UnrollUntil(30, true));
    EXPECT_EQ(history.Steps(), (std::vector<int>{30, 10}));
    EXPECT_EQ(shelf.CountOf(4), 0);
    // An unknown step is not found on the way, so everything is undone before the answer is false.
    EXPECT_FALSE(history.UnrollUntil(77, true));
    EXPECT_EQ(history.StepCount(), 0);
    history.AddTile(50, true);
    // Clear empties the shelf as well, including the tile of colour 2 that DropStep left there
    // with no step to undo it, but keeps the limit.
    history.Clear();
    EXPECT_EQ(history.StepCount(), 0);
    EXPECT_EQ(shelf.Count(), 0);
    EXPECT_EQ(shelf.Limit(), 7);
}

TEST_F(History, TextListsLatestTenKinds) {
    // The shelf is left out so that twelve colours can be recorded despite its limit of 7. The
    // text starts at the newest, 11, and stops after ten, so 1 and 0 are missing.
    for (int i = 0; i < 12; ++i) history.AddTile(i * 10, false);
    EXPECT_EQ(history.ToString(), "HistoryShelf: 11 > 10 > 9 > 8 > 7 > 6 > 5 > 4 > 3 > 2");
}

}  // namespace
}  // namespace qb
