#pragma once
// The speaker's square wave on the host sound device, through the ALSA library loaded
// at run time: the program builds and runs without it, silently.
#include <cstdint>
#include <string>

namespace platform::speaker::alsa {

// The PCM device to play on (opened at the first tone).
void Use(const std::string& device);
// Plays a square wave of the frequency until the next call; 0 is silence. Returns at
// once: a small thread of its own feeds the device, so the caller's waits keep time.
void Play(uint32_t hertz);
// The device has been opened, or found missing, since the first tone.
bool Settled();
// Opens the device now, if no tone has yet, and tells whether it plays: false when the
// library or the device is missing, or the device is still not open after 2 s.
bool Plays();

}  // namespace platform::speaker::alsa
