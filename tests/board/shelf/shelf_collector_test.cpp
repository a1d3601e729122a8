/*
 * Checks the tray that gathers tiles and removes them in threes. AddTile places a tile beside its
 * own colour, FindMatchIndex looks for three alike side by side, and Match takes out the three
 * from the given slot. Finding and removing are separate calls, so the caller passes the index on.
 * Notices go to subscribers and to the tiles' features, and their order against the change itself
 * matters: matched comes before the removal, dropped after it.
 */
#include "board/shelf/shelf_collector.h"

#include <gtest/gtest.h>

#include "tests/board/tile/board_fixtures.h"

namespace qb {
namespace {

using testing::TileSet;

struct Tray : ::testing::Test {
    TileSet set;
    ShelfCollector<std::string> tray{7};
    std::vector<std::string> notices;

    // Fills the tray directly in the given order.
    std::vector<TileModel*> Fill(std::initializer_list<const char*> colors) {
        // The result keeps the order of the call, which can differ from the order in the tray,
        // because alike colours are grouped on entry.
        std::vector<TileModel*> out;
        for (const char* c : colors) {
            TileModel* t = std::string(c) == "rock" ? set.Rock() : set.Colored(c);
            tray.AddTile(t);
            out.push_back(t);
        }
        return out;
    }
    std::vector<std::string> Colors() {
        std::vector<std::string> out;
        // A tile that can stand in the tray but cannot be grouped is written as "rock", so layouts
        // can be compared as plain words.
        for (ITileModel* m : tray.Tiles()) out.push_back(IsShelfable(*m) && !IsGroupable(*m) ? "rock" : SafeGetColor(*m));
        return out;
    }
};

TEST_F(Tray, ATileLandsRightOfItsColourElseAtTheEnd) {
    // Red, green and blue stand at 0, 1 and 2. A second red goes to 1 and a second green to 2,
    // pushing the rest right; a rock or a new colour goes to 3.
    const struct {
        const char* incoming;
        int index;
    } cases[] = {{"red", 1}, {"green", 2}, {"rock", 3}, {"yellow", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.incoming);
        ShelfCollector<std::string> fresh(7);
        for (const char* color : {"red", "green", "blue"}) fresh.AddTile(set.Colored(color));
        TileModel* t = std::string(c.incoming) == "rock" ? set.Rock() : set.Colored(c.incoming);
        fresh.AddTile(t);
        EXPECT_EQ(fresh.GetIndex(t), c.index);
        EXPECT_EQ(fresh.Count(), 4);
    }
}

TEST_F(Tray, TripleSearchFindsTheFirstTripleWhereverItStands) {
    const struct {
        std::vector<const char*> layout;  // entry order; alike colours group on entry
        int from;
        int expected;
    } cases[] = {
        {{"red", "red", "red"}, 0, 0},
        {{"green", "red", "red", "red", "blue"}, 0, 1},
        {{"green", "blue", "red", "red", "red"}, 0, 2},                       // the triple ends the tray
        {{"a", "b", "c", "d", "red", "red", "red"}, 0, 4},                    // full tray, triple at the end
        {{"red", "red", "green", "green", "green"}, 0, 2},                    // a pair is skipped whole
        {{"red", "red", "blue", "blue"}, 0, -1},
        {{"green", "red", "red", "red", "blue"}, 2, -1},                      // search starts past the triple
        {{"green", "blue", "red", "red", "red"}, 2, 2},
    };
    for (const auto& c : cases) {
        // A new tray for each case keeps tiles of earlier layouts from joining a triple.
        ShelfCollector<std::string> fresh(7);
        std::string trace;
        for (const char* color : c.layout) {
            fresh.AddTile(set.Colored(color));
            trace += std::string(color) + " ";
        }
        SCOPED_TRACE(trace + "from " + std::to_string(c.from));
        // The answer is a slot in the whole tray, not an offset from the start of the search. From
        // 2, the layout green, red, red, red, blue has just two reds left, so the answer is -1.
        EXPECT_EQ(fresh.FindMatchIndex(c.from), c.expected);
    }
}

TEST_F(Tray, AMatchTakesTheThreeEarliestOfAColour) {
    auto tiles = Fill({"red", "red", "red", "red"});
    // A new red lands right of the reds already there, so slots follow arrival. Taking slots 0 to
    // 2 removes the three oldest and leaves the fourth.
    tray.Match(tray.FindMatchIndex(0));
    EXPECT_EQ(tray.Tiles(), (std::vector<ITileModel*>{tiles[3]}));
}

TEST_F(Tray, AMatchAtTheRightEndLeavesTheTilesBeforeIt) {
    auto tiles = Fill({"green", "blue", "red", "red", "red"});
    tray.Match(tray.FindMatchIndex(0));
    EXPECT_EQ(tray.Tiles(), (std::vector<ITileModel*>{tiles[0], tiles[1]}));
}

TEST_F(Tray, SeparatedColoursDoNotMatch) {
    // The last red enters at slot 2 and moves the rock from 2 to 3.
    Fill({"red", "red", "rock", "red"});
    EXPECT_EQ(Colors(), (std::vector<std::string>{"red", "red", "red", "rock"}));  // grouped on entry
    ShelfCollector<std::string> t(7);
    // Placed out of order by a subclass-like direct fill: rock between reds.
    auto* r1 = set.Colored("red");
    auto* r2 = set.Colored("red");
    auto* rock = set.Rock();
    t.AddTile(r1);
    t.AddTile(r2);
    t.AddTile(rock);
    auto* r3 = set.Colored("blue");
    t.AddTile(r3);
    // A change of colour does not move the tile. Three reds are in the tray, but the rock at slot
    // 2 parts them, and the search wants neighbours.
    SetColor(*r3, "red");  // recoloured after placing: red, red, rock, red
    EXPECT_EQ(t.FindMatchIndex(0), -1);
}

TEST_F(Tray, MatchInTheMiddleShiftsTheRest) {
    auto tiles = Fill({"green", "red", "red", "red", "blue"});
    EXPECT_EQ(tray.FindMatchIndex(0), 1);
    EXPECT_EQ(tray.FindMatchIndex(2), -1);
    tray.Match(1);
    // Blue stood at 4; with the three reds at 1 to 3 gone it moves to 1.
    EXPECT_EQ(tray.GetIndex(tiles[4]), 1);
    EXPECT_EQ(Colors(), (std::vector<std::string>{"green", "blue"}));
}

TEST_F(Tray, MatchOutOfRangeDoesNothing) {
    Fill({"red", "red", "red"});
    int raised = 0;
    tray.OnTilesMatched().Subscribe([&](const std::vector<ITileModel*>&) { ++raised; });
    // With three tiles this is slot 1, where just two remain, so no three can be taken. The next
    // call passes -1, the answer of FindMatchIndex when it finds nothing, so that answer can be
    // handed on unchecked.
    tray.Match(tray.Count() - 2);
    tray.Match(-1);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(tray.Count(), 3);
}

TEST_F(Tray, BonusTilesNeverEnterAndAbsentTilesAreNotDropped) {
    Fill({"red"});
    // AddTile ignores a bonus tile without an error, so a caller that needs to know has to look at
    // the tray.
    tray.AddTile(set.Bonus());
    EXPECT_EQ(tray.Count(), 1);
    EXPECT_FALSE(tray.DropTile(set.Colored("blue")));
    tray.DestroyTile(set.Colored("blue"));  // absent: nothing
    EXPECT_EQ(tray.Count(), 1);
}

TEST_F(Tray, CollectedNoticeComesBeforeThePlacement) {
    Fill({"red"});
    TileModel* t = set.Colored("blue");
    int seenCount = -1;
    tray.OnCollected().Subscribe([&](ITileModel* m) {
        EXPECT_EQ(m, t);
        seenCount = tray.Count();
    });
    // CallCollected gives the notice but places nothing; AddTile does that. The handler therefore
    // sees the count 1, and it is 2 after the second call.
    tray.CallCollected(t);
    tray.AddTile(t);
    EXPECT_EQ(seenCount, 1);
    EXPECT_EQ(tray.Count(), 2);
}

TEST_F(Tray, MatchedNoticesComeWhileTheThreeStandAndChangesWaitUntilTheyLeave) {
    auto tiles = Fill({"red", "red", "red", "blue"});
    auto* rock = set.Rock();
    tray.AddTile(rock);  // right of the three, after blue
    auto* reg = dynamic_cast<testing::RockFeature*>(rock->AsEnumerable()[0]);
    int indexInside = -1;
    int countInside = -1;
    tray.OnTilesMatched().Subscribe([&](const std::vector<ITileModel*>& matched) {
        EXPECT_EQ(matched.size(), 3u);
        indexInside = tray.GetIndex(tiles[3]);
        // The three reds hold slots 0 to 2 during the notice, with blue at 3 and the rock at 4.
        // The destroy is put off so that the slots being matched do not shift: the count stays 5,
        // then the reds leave, then blue, and the rock remains.
        tray.DestroyTile(tiles[3]);
        countInside = tray.Count();
    });
    tray.Match(tray.FindMatchIndex(0));
    EXPECT_EQ(indexInside, 3);
    EXPECT_EQ(countInside, 5);  // the destroy waited
    EXPECT_EQ(tray.Tiles(), (std::vector<ITileModel*>{rock}));
    (void)reg;
}

TEST_F(Tray, MatchedAndDroppedNoticesReachTheTiles) {
    TileModel* hearing = set.Plain();
    auto* feature = hearing->AddFeature<testing::KindFeature<&feature_kinds::Regular>>();
    hearing->InitializeFeatures(&set.actions);
    // A regular-kind test feature carries the tray tags but no colour: three of them match.
    tray.AddTile(hearing);
    auto* b = set.Plain();
    b->AddFeature<testing::KindFeature<&feature_kinds::Regular>>();
    b->InitializeFeatures(&set.actions);
    auto* c = set.Plain();
    c->AddFeature<testing::KindFeature<&feature_kinds::Regular>>();
    c->InitializeFeatures(&set.actions);
    tray.AddTile(b);
    tray.AddTile(c);
    // The index is given directly, as the tray holds just these three tiles.
    tray.Match(0);
    EXPECT_EQ(feature->heard, (std::vector<std::string>{"matched3"}));

    auto* back = set.Plain();
    auto* f2 = back->AddFeature<testing::RockFeature>();
    back->InitializeFeatures(&set.actions);
    tray.AddTile(back);
    std::vector<std::string> order;
    // Asking the tray from inside the handler shows that CallDropped removes the tile before it
    // gives the notice, unlike a match.
    tray.OnDropped().Subscribe([&](ITileModel*) { order.push_back(tray.HasTile(back) ? "still there" : "gone"); });
    tray.CallDropped(back);
    EXPECT_EQ(order, (std::vector<std::string>{"gone"}));
    EXPECT_EQ(f2->heard, (std::vector<std::string>{"dropped"}));
}

struct Listener {
    int calls = 0;
    void OnMatched(const std::vector<ITileModel*>&) { ++calls; }
};

TEST_F(Tray, ListenersUnsubscribeByAnEqualDelegate) {
    Listener l;
    tray.OnTilesMatched().Subscribe(&l, &Listener::OnMatched);
    // The delegate passed here is a new object. It matches the subscribed one because both name
    // the same listener and the same method, so no token has to be kept.
    EXPECT_TRUE(tray.OnTilesMatched().Unsubscribe(Delegate<const std::vector<ITileModel*>&>(&l, &Listener::OnMatched)));
    Fill({"red", "red", "red"});
    tray.Match(0);
    EXPECT_EQ(l.calls, 0);
}

TEST_F(Tray, IncreasedLimitLastsForTheProcOnly) {
    Fill({"red", "blue"});
    int freeInside = 0;
    // Two tiles in a tray of seven leave 5 free. The limit is 8 while the callback runs, which
    // gives 6, and it is 7 again afterwards.
    tray.DoWithIncreasedLimit(1, [&] { freeInside = tray.Free(); });
    EXPECT_EQ(freeInside, 6);
    EXPECT_EQ(tray.Free(), 5);
}

}  // namespace
}  // namespace qb
