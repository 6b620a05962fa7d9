#pragma once
// The one way to a test's value: measured now, kept from earlier in this run, or taken
// from the first entry of a comparison.
#include <cstdint>

#include "bench/catalogue.h"

namespace bench {

constexpr uint32_t ScoreLimit = 1000000;
uint32_t GetScore(TestId test);

}  // namespace bench
