#pragma once
// Pins a context's component table: every index names the component and class it should.
#include <gtest/gtest.h>

#include <cstddef>

namespace qb::model_tests {

struct ComponentRow {
    int index;
    const char* name;
    const char* className;
};

template <typename Lookup, std::size_t N>
void ExpectComponentTable(int total, const ComponentRow (&rows)[N]) {
    ASSERT_EQ(Lookup::TotalComponents, total);
    const auto& names = Lookup::componentNames();
    const auto& types = Lookup::componentTypes();
    ASSERT_EQ(names.size(), N);
    ASSERT_EQ(types.size(), N);
    for (const ComponentRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(names[row.index], row.name);
        ASSERT_NE(types[row.index], nullptr);
        EXPECT_EQ(types[row.index]->name(), row.className);
    }
}

}  // namespace qb::model_tests
