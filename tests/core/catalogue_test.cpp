#include <gtest/gtest.h>

#include "core/catalogue.h"

namespace {

// The screens and the sheet list a group's tests by its range: the ranges must cover
// the catalogue in order, each holding exactly the tests of its group.
TEST(Catalogue, GroupRangesMatchTheTestsGroups) {
    const bench::TestGroup groups[] = {bench::TestGroup::ProcessorMemory,
                                       bench::TestGroup::FixedDisk, bench::TestGroup::BiosDos};
    bench::TestId next = 0;
    for (bench::TestGroup g : groups) {
        const bench::GroupInfo& info = bench::GroupOf(g);
        EXPECT_EQ(info.first, next) << info.title;
        for (bench::TestId t = info.first; t <= info.last; ++t)
            EXPECT_EQ(bench::TestCatalogue[t].group, g) << t;
        next = info.last + 1;
    }
    EXPECT_EQ(next, bench::TestCount);
}

}  // namespace
