#include <gtest/gtest.h>

#include "core/catalogue.h"

namespace {

// The screens and the sheet list a group's tests by its range: the ranges must cover
// the catalogue in order, each holding exactly the tests of its group.
TEST(Catalogue, GroupRangesMatchTheTestsGroups) {
    const core::TestGroup groups[] = {core::TestGroup::ProcessorMemory, core::TestGroup::FixedDisk,
                                      core::TestGroup::BiosDos};
    core::TestId next = 0;
    for (core::TestGroup g : groups) {
        const core::GroupInfo& info = core::GroupOf(g);
        EXPECT_EQ(info.first, next) << info.title;
        for (core::TestId t = info.first; t <= info.last; ++t)
            EXPECT_EQ(core::TestCatalogue[t].group, g) << t;
        next = info.last + 1;
    }
    EXPECT_EQ(next, core::TestCount);
}

}  // namespace
