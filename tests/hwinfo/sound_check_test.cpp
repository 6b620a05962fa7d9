#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hwinfo/pages.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/chips/speaker.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using platform::speaker::Tone;

namespace {

constexpr uint64_t Ms = 1000000;

// What the terminal was shown each time the screen went out at once.
struct Shown {
    uint64_t atNs;
    size_t tonesBefore;
    std::string rows;  // rows 2 to 9, columns 2 to 71
};
std::vector<Shown> Presented;

void Present(bool now) {
    if (!now) return;
    std::string rows;
    for (int r = 2; r <= 9; ++r) rows += tmach::RowText(r, 2, 70) + "\n";
    Presented.push_back(
        {platform::clock::NowNs(), platform::speaker::RecordedTones().size(), rows});
}

std::vector<uint32_t> ExpectedFrequencies() {
    const uint32_t scale[12] = {55, 58, 62, 65, 69, 74, 78, 82, 87, 93, 98, 104};
    std::vector<uint32_t> f;
    for (uint32_t s : scale) f.push_back(s);
    for (uint32_t s : scale) f.push_back(s * 2);
    for (int i = 11; i >= 0; --i) f.push_back(scale[i] * 2);
    for (int i = 11; i >= 0; --i) f.push_back(scale[i]);
    for (uint32_t b : {440, 220, 880, 440, 220}) f.push_back(b);
    for (int i = 0; i < 30; ++i) {
        f.push_back(500);
        f.push_back(600);
    }
    f.push_back(38);
    return f;
}

TEST(SoundCheck, PlaysTheWholeSequenceOnTheClock) {
    tmach::Boot();
    ui::InitScreen();
    Presented.clear();
    auto around = platform::GetSurroundings();
    around.present = Present;
    platform::SetSurroundings(around);
    tmach::Keys({key::Space, key::Space});
    ASSERT_TRUE(tmach::Run(hwinfo::RunSoundCheck));

    const auto& tones = platform::speaker::RecordedTones();
    std::vector<uint32_t> freqs;
    for (const Tone& t : tones) freqs.push_back(t.frequency);
    EXPECT_EQ(freqs, ExpectedFrequencies());
    ASSERT_EQ(tones.size(), 114u);
    EXPECT_FALSE(platform::speaker::IsOn());

    // Scales: 200 ms each, 100 ms apart; the doubled table tops out at 208 Hz.
    EXPECT_EQ(tones[23].frequency, 208u);
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(tones[i].durationNs, 200 * Ms) << i;
        if (i) {
            EXPECT_EQ(tones[i].startNs - tones[i - 1].startNs, 300 * Ms) << i;
        }
    }
    // Beeps: half a second after the last scale gap, then back to back.
    EXPECT_EQ(tones[48].startNs, tones[47].startNs + 300 * Ms + 500 * Ms);
    for (int i = 48; i < 53; ++i) {
        EXPECT_EQ(tones[i].durationNs, 200 * Ms);
        if (i > 48) {
            EXPECT_EQ(tones[i].startNs, tones[i - 1].startNs + 200 * Ms);
        }
    }
    // Three rings: a second of silence, then two seconds of warbling.
    for (int ring = 0; ring < 3; ++ring) {
        const size_t first = 53 + ring * 20;
        EXPECT_EQ(tones[first].startNs,
                  tones[first - 1].startNs + tones[first - 1].durationNs + 1000 * Ms);
        for (size_t i = first; i < first + 20; ++i) EXPECT_EQ(tones[i].durationNs, 100 * Ms);
        EXPECT_EQ(tones[first + 19].startNs, tones[first].startNs + 1900 * Ms);
    }
    // The propeller: half a second after the phone, two seconds long.
    EXPECT_EQ(tones[113].startNs, tones[112].startNs + 100 * Ms + 500 * Ms);
    EXPECT_EQ(tones[113].durationNs, 2000 * Ms);
    const uint64_t total = tones[113].startNs + tones[113].durationNs - tones[0].startNs;
    EXPECT_EQ(total, (14400 + 1500 + 9000 + 2500) * Ms);

    // Each heading was on the terminal before its first tone.
    const std::pair<const char*, size_t> headings[] = {
        {"This is a journey into PC sound", 0},
        {"Some frequencies...", 0},
        {"Beeps...", 48},
        {"Phone...", 53},
        {"Propeller-engine (Flight Simulator!)...", 113}};
    for (auto& [text, before] : headings) {
        bool seen = false;
        for (const Shown& s : Presented)
            if (s.tonesBefore == before && s.rows.find(text) != std::string::npos) seen = true;
        EXPECT_TRUE(seen) << text;
    }
    EXPECT_EQ(tmach::RowText(2, 2, 31), "This is a journey into PC sound");
    EXPECT_EQ(tmach::RowText(4, 2, 19), "Some frequencies...");
    EXPECT_EQ(tmach::RowText(7, 2, 39), "Propeller-engine (Flight Simulator!)...");
    EXPECT_STREQ(ui::CurrentHelpTopic, "");
}

// Without a sound device the user is told so, below the headings, before the first
// tone; the sequence runs as timed all the same. With one, that row stays empty.
TEST(SoundCheck, SaysSoWhenNoDevicePlays) {
    const char* notice = "No sound device plays on this computer: the sequence runs in silence.";
    for (bool plays : {false, true}) {
        SCOPED_TRACE(plays);
        auto config = tmach::TestConfig();
        config.speaker.recordedPlays = plays;
        tmach::Boot(config);
        ui::InitScreen();
        Presented.clear();
        auto around = platform::GetSurroundings();
        around.present = Present;
        platform::SetSurroundings(around);
        tmach::Keys({key::Space, key::Space});
        ASSERT_TRUE(tmach::Run(hwinfo::RunSoundCheck));

        std::vector<uint32_t> freqs;
        for (const Tone& t : platform::speaker::RecordedTones()) freqs.push_back(t.frequency);
        EXPECT_EQ(freqs, ExpectedFrequencies());
        if (plays) {
            EXPECT_EQ(tmach::RowText(9), tmach::RowText(10));  // the frame and blanks only
        } else {
            EXPECT_EQ(tmach::RowText(9, 2, 69), notice);
            EXPECT_TRUE(std::any_of(Presented.begin(), Presented.end(), [&](const Shown& s) {
                return s.tonesBefore == 0 && s.rows.find(notice) != std::string::npos;
            }));
        }
    }
}

TEST(SoundCheck, NothingSoundsBeforeTheMessageIsAnswered) {
    tmach::Boot();
    ui::InitScreen();
    EXPECT_FALSE(tmach::Run(hwinfo::RunSoundCheck));
    EXPECT_TRUE(platform::speaker::RecordedTones().empty());
    EXPECT_TRUE(tmach::ScreenContains("Get Ready For A Test Of Your PC's Sound Abilities!"));
    EXPECT_STREQ(ui::CurrentHelpTopic, "SOUND");
}

}  // namespace
