#pragma once
// Configuration of the model PC: speaker and its host sound device.
#include <cstdint>
#include <string>

namespace platform {

struct SpeakerConfig {
    // false: the tones are only written down (tests read them back); true: they sound
    // on the host's sound device, when it has one.
    bool hostSound = false;
    std::string device = "default";  // the sound device's PCM name
    // Without host sound: whether the model PC counts as having a device that plays
    // (the sound check tells the user when there is none).
    bool recordedPlays = true;
};

}  // namespace platform
