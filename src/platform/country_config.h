#pragma once
// Configuration of the model PC: DOS country information.
#include <cstdint>

namespace platform {

struct CountryConfig {
};

}  // namespace platform
