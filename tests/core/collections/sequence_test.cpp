/*
 * Covers the sequence helpers: permutations, splitting and filtering, shuffling and weighted
 * picks, the events of ObservedList and the building of serializable dictionaries. Several tests
 * count callback calls or throw from a callback to show when work happens, since some results are
 * computed only while being walked. The random tests rely on fixed seeds and compare a second
 * generator with the same seed to show that no number was drawn.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/collections/linq_extensions.h"
#include "core/collections/list_extensions.h"
#include "core/collections/observed_list.h"

namespace qb {
namespace {

TEST(LinqExtensionsTest, PermutateListsOrderingsByPosition) {
    std::vector<std::string> out;
    for (const auto& p : LinqExtensions::Permutate(std::vector<char>{'a', 'b', 'c'})) out.emplace_back(p.begin(), p.end());
    EXPECT_EQ(out, (std::vector<std::string>{"abc", "acb", "bac", "bca", "cab", "cba"}));
    // Copies each ordering into a vector so that a sequence made while walked can be counted and
    // indexed.
    auto all = [](const auto& sequence) {
        std::vector<std::vector<typename std::decay_t<decltype(*sequence.begin())>::value_type>> out;
        for (auto p : sequence) out.push_back(p);
        return out;
    };
    auto none = all(LinqExtensions::Permutate(std::vector<int>{}));
    // No elements still have one ordering, the empty one.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].empty());
    EXPECT_EQ(all(LinqExtensions::Permutate(std::vector<char>{'a', 'a'})).size(), 2u);  // duplicates not merged
    // Made while walked: the first orderings of ten elements come without the other 3628797.
    std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto orderings = LinqExtensions::Permutate(ten);
    ten[0] = 99;  // the source was read at the call
    auto it = orderings.begin();
    EXPECT_EQ(*it, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Orderings advance from the right: first the last two places swap, then 8 moves into the
    // third place from the end with 7 and 9 after it in source order.
    EXPECT_EQ(*++it, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 8}));
    EXPECT_EQ(*++it, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 7, 9}));
    int seen = 0;
    // Returning false ends the walk. The fifth call makes seen 5, so the remaining 19 of the 24
    // orderings are not visited.
    LinqExtensions::ForEachPermutation(std::vector<int>{1, 2, 3, 4}, [&](const std::vector<int>&) { return ++seen < 5; });
    EXPECT_EQ(seen, 5);
}

TEST(LinqExtensionsTest, StdDevIsThePopulationDeviation) {
    // The mean is 5 and the squared deviations add up to 32; 32 / 8 is 4, whose root is 2.
    // Dividing by 7, as for a sample, would give about 2.14.
    EXPECT_DOUBLE_EQ(LinqExtensions::StdDev(std::vector<double>{2, 4, 4, 4, 5, 5, 7, 9}), 2.0);
    EXPECT_DOUBLE_EQ(LinqExtensions::StdDev(std::vector<int>{2, 4, 4, 4, 5, 5, 7, 9}), 2.0);
    // An empty list yields 0 instead of a division by zero.
    EXPECT_EQ(LinqExtensions::StdDev(std::vector<double>{}), 0.0);
    EXPECT_EQ(LinqExtensions::StdDev(std::vector<double>{3}), 0.0);
}

TEST(LinqExtensionsTest, ForkIndexOfWhereNotForEach) {
    int calls = 0;
    auto [even, odd] = LinqExtensions::Fork(std::vector<int>{1, 2, 3, 4, 5}, [&](int v) {
        ++calls;
        return v % 2 == 0;
    });
    EXPECT_EQ(even, (std::vector<int>{2, 4}));
    EXPECT_EQ(odd, (std::vector<int>{1, 3, 5}));
    // One call per element shows that both halves come from a single pass, not from two filters.
    EXPECT_EQ(calls, 5);
    int mappings = 0;
    auto mapped = LinqExtensions::Fork(std::vector<int>{1, 2, 3}, [](int v) { return v > 1; }, [&](int v) {
        ++mappings;
        return v * 10;
    });
    EXPECT_EQ(mappings, 0) << "the mapping waits for the walk";
    EXPECT_EQ(std::vector<int>(mapped.first.begin(), mapped.first.end()), (std::vector<int>{20, 30}));
    EXPECT_EQ(std::vector<int>(mapped.second.begin(), mapped.second.end()), (std::vector<int>{10}));
    EXPECT_EQ(std::vector<int>(mapped.first.begin(), mapped.first.end()), (std::vector<int>{20, 30}));
    // Two mappings for the first walk of the matches, one for the rest and two for the second walk
    // of the matches make 5.
    EXPECT_EQ(mappings, 5) << "each walk maps again";
    // With 7 at positions 1 and 2, the first position is returned.
    EXPECT_EQ(LinqExtensions::IndexOf(std::vector<int>{4, 7, 7}, 7), 1);
    EXPECT_EQ(LinqExtensions::IndexOf(std::vector<int>{}, 7), -1);
    const std::vector<int> source{1, 2, 3, 4};
    auto odds = LinqExtensions::WhereNot(source, [](int v) { return v % 2 == 0; });
    EXPECT_EQ(std::vector<int>(odds.begin(), odds.end()), (std::vector<int>{1, 3}));
    // Lazy: a test that fails on the third element fails only once the walk reaches it.
    auto failing = LinqExtensions::WhereNot(source, [](int v) {
        if (v == 3) throw std::runtime_error("third");
        return false;
    });
    // Reaching the first two elements must not test the third, so the throw comes only from the
    // second increment.
    auto walk = failing.begin();
    EXPECT_EQ(*walk, 1);
    EXPECT_EQ(*++walk, 2);
    EXPECT_THROW(++walk, std::runtime_error);
    std::vector<int> positions;
    LinqExtensions::ForEach(std::vector<char>{'x', 'y', 'z'}, [&](char, int i) { positions.push_back(i); });
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
}

TEST(ListExtensionsTest, ShuffleDrawOrder) {
    // Seed 11 over a..e: draws Int(5), Int(4), Int(3), Int(2) of .NET's Random(11); the result
    // was worked out from the generator's definition.
    Rand rnd(11);
    std::vector<char> list{'a', 'b', 'c', 'd', 'e'};
    ListExtensions::Shuffle(list, rnd);
    EXPECT_EQ(std::string(list.begin(), list.end()), "debac");

    // The overload without a generator draws from the global sequence, so the same seed must give
    // the same order as above.
    Rand::InitState(11);
    std::vector<char> global{'a', 'b', 'c', 'd', 'e'};
    ListExtensions::Shuffle(global);
    EXPECT_EQ(std::string(global.begin(), global.end()), "debac");
    // The global instance is static and would otherwise carry over into later tests.
    Rand::ResetGlobal();

    // Both generators start from the same seed, so a draw made by Shuffle would put them out of
    // step and their next numbers would differ.
    Rand untouched(3), reference(3);
    std::vector<int> one{1};
    ListExtensions::Shuffle(one, untouched);
    EXPECT_EQ(untouched.Int(), reference.Int());  // no draw for a single element
}

TEST(ListExtensionsTest, ShuffleWithZeroDrawsRotatesLeft) {
    // Random(1) draws 0 for Int(4), Int(3) and Int(2): swap positions 0 and 3, then 0 and 2, then 0 and 1.
    Rand rnd(1);
    std::vector<char> list{'a', 'b', 'c', 'd'};
    // The three swaps turn abcd into dbca, then cbda, then bcda.
    ListExtensions::Shuffle(list, rnd);
    EXPECT_EQ(std::string(list.begin(), list.end()), "bcda");
}

TEST(ListExtensionsTest, WeightedPickOwnsTheRangeFromTheTop) {
    // Weights 1, 2, 3 (total 6): r = 5 picks the first, r = 3 or 4 the second, r = 0..2 the third.
    // Random(8).Next(6) is 5.
    Rand rnd(8);
    std::vector<int> weights{1, 2, 3};
    // The result is the element, not its index. With r = 5 the first weight owns the single top
    // value, so 1 comes back.
    EXPECT_EQ(ListExtensions::GetRandomElement(weights, rnd, [](int w) { return w; }), 1);
    Rand zero(1);
    // When all weights are 0 the first element is returned.
    EXPECT_EQ(ListExtensions::GetRandomElement(std::vector<int>{7, 8}, zero, [](int) { return 0; }), 7);
    Rand empty(4), ref(4);
    // An empty list gives a default value, 0 for int, rather than an error.
    EXPECT_EQ(ListExtensions::GetRandomElement(std::vector<int>{}, empty), 0);
    EXPECT_EQ(empty.Int(), ref.Int());  // no draw
    std::vector<int>* none = nullptr;
    std::vector<int> some{1};
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(none));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(&some));
    std::queue<int> q;
    QueueExtensions::EnqueueRange(q, std::vector<int>{1, 2});
    EXPECT_EQ(q.front(), 1);
    EXPECT_EQ(q.size(), 2u);
}

TEST(ObservedListTest, EventsFollowEveryModification) {
    ObservedList<char> list{'a', 'b', 'c'};
    std::vector<std::string> log;
    // The entry holds index, old value, new value and then the whole list. "changed 2cdabd" thus
    // reads as position 2, c to d, with the list already abd when the handler runs.
    list.OnChanged += [&](int i, const char& o, const char& n) {
        log.push_back("changed " + std::to_string(i) + o + n + std::string(list.begin(), list.end()));
    };
    list.OnUpdated += [&] { log.push_back("updated " + std::string(list.begin(), list.end())); };
    list.Set(2, 'd');
    // Writing the value already there still raises both events, logged as "changed 2ddabd" and
    // "updated abd".
    list.Set(2, 'd');
    // A Remove that finds nothing returns false yet still raises OnUpdated, which accounts for the
    // third "updated abd" in the log.
    EXPECT_FALSE(list.Remove('z'));
    list.Clear();
    // Clearing an already empty list raises OnUpdated again, hence two entries with no letters
    // after the word.
    list.Clear();
    // Position 1 is past the end of an empty list. The insert throws before any event, so the log
    // gains no entry.
    EXPECT_THROW(list.Insert(1, 'q'), ArgumentOutOfRangeException);
    EXPECT_EQ(log, (std::vector<std::string>{"changed 2cdabd", "updated abd", "changed 2ddabd", "updated abd", "updated abd",
                                             "updated ", "updated "}));
    ObservedList<int> built(std::vector<int>{4, 5});
    EXPECT_EQ(built.Count(), 2);
    EXPECT_FALSE(built.IsReadOnly());
}

TEST(ObservedListTest, AFailingChangedHandlerSkipsUpdated) {
    ObservedList<int> list{1};
    bool updated = false;
    list.OnChanged += [](int, const int&, const int&) { throw std::runtime_error("x"); };
    list.OnUpdated += [&] { updated = true; };
    // Set stores the value, runs OnChanged and then OnUpdated. The handler's exception leaves
    // through Set, so nothing after it runs and nothing is rolled back.
    EXPECT_THROW(list.Set(0, 2), std::runtime_error);
    EXPECT_EQ(list[0], 2);  // the change stays made
    EXPECT_FALSE(updated);
}

TEST(SDLinqExtensionsTest, ToSerializableDictionaryKeepsSourceOrderAndFailsOnADuplicateKey) {
    const std::vector<std::string> words{"pear", "fig", "apple"};
    auto byLength = SDLinqExtensions::ToSerializableDictionary(
        words, [](const std::string& w) { return static_cast<int>(w.size()); }, [](const std::string& w) { return w; });
    // The keys 4, 3, 5 are in neither rising nor falling order, so only source order can produce
    // this list.
    EXPECT_EQ(byLength.Entries(), (std::vector<std::pair<int, std::string>>{{4, "pear"}, {3, "fig"}, {5, "apple"}}));
    const std::vector<std::string> clash{"ab", "cd"};
    // Both words have length 2; the second key is an error and does not overwrite the first entry.
    EXPECT_THROW(SDLinqExtensions::ToSerializableDictionary(
                     clash, [](const std::string& w) { return w.size(); }, [](const std::string& w) { return w; }),
                 ArgumentException);
    // A comparer of its own: keys equal ignoring case.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Hash and equality must fold case in the same way, or "Ann" and "ANN" could land in different
    // buckets and the clash would go unnoticed.
    auto hash = [lower](const std::string& k) { return std::hash<std::string>()(lower(k)); };
    auto equal = [lower](const std::string& a, const std::string& b) { return lower(a) == lower(b); };
    const std::vector<std::string> names{"Ann", "ANN"};
    EXPECT_THROW(SDLinqExtensions::ToSerializableDictionary(
                     names, [](const std::string& w) { return w; }, [](const std::string&) { return 1; }, hash, equal),
                 ArgumentException);
}

}  // namespace
}  // namespace qb
