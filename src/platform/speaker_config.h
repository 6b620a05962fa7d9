#pragma once
// Configuration of the model PC: speaker and its host sound device.
#include <cstdint>

namespace platform {

struct SpeakerConfig {
};

}  // namespace platform
