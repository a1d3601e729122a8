/*
 * Exercises OrderedSet, which enumerates in insertion order, and the read-only view made by
 * AsReadOnly. The OrderedSet tests cover re-adding, custom hashing and equality, null pointers and
 * changes made during a walk. The view test changes the backing set directly and expects the view
 * to follow, while changes through the view itself throw.
 */
#include "core/collections/ordered_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/errors.h"
#include "core/collections/read_only_set.h"

namespace qb {
namespace {

// Concatenates in enumeration order, so one string comparison checks both content and order.
template <class S>
std::string Join(const S& s) {
    std::string out;
    for (const auto& v : s) out += v;
    return out;
}

TEST(OrderedSetTest, KeepsFirstInsertionOrder) {
    OrderedSet<std::string> set;
    EXPECT_TRUE(set.Add("a"));
    EXPECT_TRUE(set.Add("b"));
    EXPECT_TRUE(set.Add("c"));
    // A duplicate is refused and leaves b where it was, whereas a, once removed and added again,
    // goes to the end: "bca".
    EXPECT_FALSE(set.Add("b"));
    EXPECT_EQ(Join(set), "abc");
    EXPECT_TRUE(set.Remove("a"));
    EXPECT_FALSE(set.Remove("zz"));
    set.Add("a");
    EXPECT_EQ(Join(set), "bca");
    EXPECT_EQ(set.Count(), 3);
    std::vector<std::string> arr(4);
    // Three elements from offset 1 fill slots 1 to 3 and leave slot 0 alone. Offset 2 would need
    // five slots, so it throws.
    set.CopyTo(arr, 1);
    EXPECT_EQ(arr, (std::vector<std::string>{"", "b", "c", "a"}));
    EXPECT_THROW(set.CopyTo(arr, 2), ArgumentException);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(Join(set), "");
    set.Add("x");
    EXPECT_EQ(Join(set), "x");
    EXPECT_FALSE(set.IsReadOnly());
}

// Must agree with CaseInsensitiveEq: strings equal there have to hash alike, hence the
// lower-casing first. The unsigned char matters because std::tolower is undefined for negative
// values other than EOF.
struct CaseInsensitiveHash {
    std::size_t operator()(const std::string& s) const {
        std::string l = s;
        std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
        return std::hash<std::string>()(l);
    }
};
struct CaseInsensitiveEq {
    bool operator()(const std::string& a, const std::string& b) const {
        // The size check comes first because std::equal takes no end for b and would read past a
        // shorter one.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }
};

TEST(OrderedSetTest, UsesTheGivenComparer) {
    OrderedSet<std::string, CaseInsensitiveHash, CaseInsensitiveEq> set{CaseInsensitiveHash(), CaseInsensitiveEq()};
    EXPECT_TRUE(set.Add("x"));
    EXPECT_FALSE(set.Add("X"));
    // The spelling added first stays; "X" does not replace it.
    EXPECT_EQ(Join(set), "x");
    EXPECT_TRUE(set.Contains("X"));
}

TEST(OrderedSetTest, NullPointersAndModificationDuringEnumeration) {
    OrderedSet<int*> ptrs;
    // Only Add treats null as an error; Contains and Remove just answer false.
    EXPECT_THROW(ptrs.Add(nullptr), ArgumentNullException);
    EXPECT_FALSE(ptrs.Contains(nullptr));
    EXPECT_FALSE(ptrs.Remove(nullptr));

    OrderedSet<int> set;
    for (int i : {1, 2, 3}) set.Add(i);
    auto it = set.begin();
    set.Remove(2);
    // The iterator notices the removal when it is advanced and throws instead of walking on.
    EXPECT_THROW(++it, InvalidOperationException);
    // Walking a copy is the way to change the set.
    for (int v : set.ToVector()) set.Remove(v);
    EXPECT_EQ(set.Count(), 0);
}

TEST(ReadOnlySetTest, LiveViewRefusesChanges) {
    // The test keeps its own shared pointer to the backing set, so it can insert 3 later and see
    // the view's count go from 2 to 3.
    auto backing = std::make_shared<std::unordered_set<int>>(std::unordered_set<int>{1, 2});
    auto view = AsReadOnly(backing);
    try {
        view->Add(3);
        FAIL();
    } catch (const NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Set is a read only set.");
    }
    EXPECT_THROW(view->Clear(), NotSupportedException);
    EXPECT_THROW(view->UnionWith(std::vector<int>{5}), NotSupportedException);
    EXPECT_EQ(view->Count(), 2);
    backing->insert(3);
    EXPECT_EQ(view->Count(), 3);
    EXPECT_TRUE(view->Contains(3));
    EXPECT_TRUE(view->IsReadOnly());
    EXPECT_TRUE(view->IsSupersetOf(std::vector<int>{1, 3}));
    // Repeats in the argument do not count, so 3, 2, 1, 1 equals the set {1, 2, 3}.
    EXPECT_TRUE(view->SetEquals(std::vector<int>{3, 2, 1, 1}));
    EXPECT_TRUE(view->IsProperSubsetOf(std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(view->Overlaps(std::vector<int>{7}));
}

}  // namespace
}  // namespace qb
