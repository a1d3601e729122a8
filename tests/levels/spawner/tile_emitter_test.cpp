#include "levels/spawner/tile_emitter.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"

namespace qb {
namespace {

using Colors = std::vector<std::string>;

Colors PopAll(TileEmitter& e, int n) {
    Colors out;
    for (int i = 0; i < n; ++i) out.push_back(e.Pop());
    return out;
}

TileEmitter Emitter(const Colors& colors, int limit) {
    TileEmitter e(colors, limit);
    e.Initialize(static_cast<int>(colors.size()), false);
    return e;
}

TEST(TileEmitterTest, OrdersFollowTheSimulatedTray) {
    struct Case {
        Colors colors;
        int limit;
        Colors expected;
    } cases[] = {
        {{"a", "a", "a"}, 7, {"a", "a", "a"}},
        // With a tray of 3 a started triple must be finished before anything else comes.
        {{"a", "b", "a", "b", "a", "b"}, 3, {"a", "a", "a", "b", "b", "b"}},
        // With room to spare the shuffled order stands.
        {{"a", "b", "a", "b", "a", "b"}, 7, {"a", "b", "a", "b", "a", "b"}},
        // Two on a tray of 4: the first started triple (a) is finished before c comes out.
        {{"a", "b", "c", "a", "b", "c", "a", "b", "c"}, 4, {"a", "b", "a", "a", "c", "b", "b", "c", "c"}},
    };
    for (const Case& c : cases) {
        TileEmitter e = Emitter(c.colors, c.limit);
        EXPECT_EQ(PopAll(e, static_cast<int>(c.colors.size())), c.expected) << c.limit;
        EXPECT_TRUE(e.IsEmpty());
        EXPECT_TRUE(e.GetQueue(1).empty());
        EXPECT_TRUE(e.GetQueue(2).empty());
        EXPECT_EQ(e.shelf().Count(), 0);
    }
}

TEST(TileEmitterTest, EmptyQueuesFailAndLeaveTheLimit) {
    TileEmitter e = Emitter({"a", "a", "a"}, 7);
    PopAll(e, 3);
    try {
        e.LongestQueue();
        FAIL();
    } catch (const InvalidOperationException& ex) {
        EXPECT_STREQ(ex.what(), "Очередь пуста");
    }
    e.ShelfLimit(4);
    EXPECT_EQ(e.ShelfLimit(), 7);
    EXPECT_THROW(e.Pop(), InvalidOperationException);
    try {
        e.PopComplement(0, 1);
        FAIL();
    } catch (const InvalidOperationException& ex) {
        EXPECT_STREQ(ex.what(), "В очереди не хватает плиток (0 из 1) для успешного матча");
    }
}

TEST(TileEmitterTest, LimitNeverCutsAStartedTriple) {
    TileEmitter e = Emitter({"a", "b", "a", "b", "a", "b"}, 7);
    EXPECT_EQ(e.Pop(), "a");
    EXPECT_EQ(e.Pop(), "b");  // tray: a, b; queue 1 holds both triples
    e.ShelfLimit(3);          // 2 on the tray - 1 + 3: room for one more
    EXPECT_EQ(e.ShelfLimit(), 4);
}

TEST(TileEmitterTest, IsEmptyIgnoresColoursAlreadyProduced) {
    TileEmitter e = Emitter({"a", "b", "a", "b", "a", "b"}, 3);
    PopAll(e, 4);  // a, a, a, b; the next batch is b, b
    EXPECT_EQ(e.Pop(), "b");
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(e.Pop(), "b");
}

TEST(TileEmitterTest, SanityCheckAndLevelTakeout) {
    TileEmitter e({"a", "a", "b"}, 7);
    e.Initialize(3, false);
    const std::vector<std::pair<std::string, int>> expected{{"a", 2}, {"b", 1}};
    EXPECT_EQ(e.SanityCheck(), expected);
    try {
        e.PopTypeFromLevel("c", 1);
        FAIL();
    } catch (const InvalidOperationException& ex) {
        EXPECT_STREQ(ex.what(), "На уровне нет плиток `c` для успешного матча");
    }
    e.Clear();
    EXPECT_TRUE(e.IsEmpty());
}

TEST(TileEmitterTest, InitializeWithValidityDealsWholeTriples) {
    TileEmitter few({"a", "b", "c"}, 7);
    few.Initialize(6, true);  // fewer than three of each: the first two colours three times over
    EXPECT_EQ(std::vector<std::string>(few.GetQueue(0).begin(), few.GetQueue(0).end()),
              (Colors{"a", "b", "a", "b", "a", "b"}));
    TileEmitter plain({"a", "b"}, 7);
    plain.Initialize(5, false);
    EXPECT_EQ(std::vector<std::string>(plain.GetQueue(0).begin(), plain.GetQueue(0).end()),
              (Colors{"a", "b", "a", "b", "a"}));
}

}  // namespace
}  // namespace qb
