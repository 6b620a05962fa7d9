#include <cstdint>

#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/chips/speaker.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace hwinfo {
namespace {

// One octave upward from 55 Hz.
constexpr uint16_t Scale[12] = {55, 58, 62, 65, 69, 74, 78, 82, 87, 93, 98, 104};

void Tone(uint32_t hertz, uint32_t ms) {
    platform::speaker::On(hertz);
    platform::clock::WaitMs(ms);
    platform::speaker::Off();
}

void ScaleTone(uint32_t hertz) {
    Tone(hertz, 200);
    platform::clock::WaitMs(100);
}

constexpr int NoSoundRow = 9;  // below the last heading
constexpr const char* NoSoundText =
    "No sound device plays on this computer: the sequence runs in silence.";

// The heading goes out to the screen before its sounds start, so the user can read
// what is playing.
void Heading(int row, const char* text) {
    ui::SetCursorPos(2, row);
    ui::Print("%s", text);
    platform::ShowScreen(true);
}

}  // namespace

void RunSoundCheck() {
    ReportScreen("Sound Check", ui::Position(2, 2));
    const ui::ScopedHelpTopic topic("SOUND");
    ui::MessageBox(10, 12, "Get Ready For A Test Of Your PC's Sound Abilities!");
    Heading(2, "This is a journey into PC sound");
    // A host without a sound device would give the user 27 s of silence to puzzle over;
    // the sequence still runs, with its tones' full durations.
    if (!platform::speaker::DevicePlays()) Heading(NoSoundRow, NoSoundText);

    Heading(4, "Some frequencies...");
    for (uint16_t f : Scale) ScaleTone(f);
    for (uint16_t f : Scale) ScaleTone(f * 2u);
    for (int i = 11; i >= 0; --i) ScaleTone(Scale[i] * 2u);
    for (int i = 11; i >= 0; --i) ScaleTone(Scale[i]);

    Heading(5, "Beeps...");
    platform::clock::WaitMs(500);
    for (uint32_t f : {440u, 220u, 880u, 440u, 220u}) Tone(f, 200);

    Heading(6, "Phone...");
    for (int ring = 0; ring < 3; ++ring) {
        platform::clock::WaitMs(1000);
        for (int i = 0; i < 10; ++i) {
            Tone(500, 100);
            Tone(600, 100);
        }
    }

    Heading(7, "Propeller-engine (Flight Simulator!)...");
    platform::clock::WaitMs(500);
    Tone(38, 2000);

    ui::PressSpaceBox(40, 20);
}

}  // namespace hwinfo
