#pragma once
// Configuration of the model PC: interval timer (scripted burst counts in tests).
#include <cstdint>

namespace platform {

struct TimerConfig {
};

}  // namespace platform
