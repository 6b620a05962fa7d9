#include "platform/chips/pit.h"

#include <ctime>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/board/bda.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/board/ports.h"
#include "platform/chips/port61.h"

namespace platform::pit {
namespace {

struct Channel {
    uint16_t reload = 0;  // 0 stands for 65,536
    uint8_t access = 3;   // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    bool writeHigh = false;  // the low/high flip-flops
    bool readHigh = false;
    uint8_t pendingLow = 0;
    bool latched = false;
    uint16_t latch = 0;
};
Channel Ch[3];

// Channel 2: steps counted in closed gate periods since the count was loaded, and the
// step number of the clock when the gate last opened.
uint64_t Elapsed2 = 0;
uint64_t GateOpenedNs = 0;    // the clock when the gate last opened
uint64_t GateOpenedFine = 0;  // and the fine clock
double LastGate = 0;          // the last burst's span, counts
double LastSpan = 0;          // the last gate period's span, burst or not, counts
bool Gate2 = false;
bool Loaded2 = false;  // loaded since the gate last closed: the next interval is a burst

// Channel 0: the input clock count the current rate started at, and how many of its
// ticks have gone into the BIOS count since then.
uint64_t TickOrigin = 0;
uint64_t TicksAdded = 0;

std::vector<uint32_t> ScriptedBursts;
size_t NextBurst = 0;
uint32_t VirtualBurstNs = 0;
uint32_t VirtualGateNs = 0;

uint64_t Scale(uint64_t ns, uint64_t hz) {
    return uint64_t((unsigned __int128)ns * hz / 1000000000u);
}
uint64_t Steps2() { return Scale(clock::NowNs(), Channel2Hz); }
uint64_t InputClocks() { return Scale(clock::NowNs(), InputHz); }
uint32_t Period(uint16_t reload) { return reload ? reload : 65536u; }

uint64_t CurrentElapsed2() {
    return Gate2 ? Elapsed2 + (Steps2() - Scale(GateOpenedNs, Channel2Hz)) : Elapsed2;
}

uint16_t CountOf(int c) {
    if (c == 2) {
        uint32_t p = Period(Ch[2].reload);
        return uint16_t(p - uint32_t(CurrentElapsed2() % p));
    }
    uint32_t p = Period(Ch[0].reload);
    if (c == 0) return uint16_t(p - uint32_t((InputClocks() - TickOrigin) % p));
    return 0;  // channel 1 (memory refresh) is of no interest here
}

void AddTicks(uint64_t n) {
    uint64_t count = uint64_t(bda::GetDword(bda::TickCount)) + n;
    if (count >= TicksPerDay) {
        count %= TicksPerDay;
        bda::SetByte(bda::MidnightFlag, 1);
    }
    bda::SetDword(bda::TickCount, uint32_t(count));
}

void Reloaded(int c) {
    if (c == 0) {
        // The BIOS clock follows the new rate from now on.
        UpdateTickCount();
        TickOrigin = InputClocks();
        TicksAdded = 0;
    } else if (c == 2) {
        Elapsed2 = 0;
        Loaded2 = true;
        if (Gate2) {
            GateOpenedNs = clock::NowNs();
        }
        port61::NotifySpeaker();
    }
}

void WriteCount(uint16_t port, uint8_t v) {
    int c = port - Channel0Port;
    Channel& ch = Ch[c];
    switch (ch.access) {
        case 1:
            ch.reload = uint16_t((ch.reload & 0xFF00) | v);
            Reloaded(c);
            break;
        case 2:
            ch.reload = uint16_t((ch.reload & 0x00FF) | (v << 8));
            Reloaded(c);
            break;
        default:
            if (!ch.writeHigh) {
                ch.pendingLow = v;
                ch.writeHigh = true;
            } else {
                ch.reload = uint16_t(ch.pendingLow | (v << 8));
                ch.writeHigh = false;
                Reloaded(c);
            }
    }
}

uint8_t ReadCount(uint16_t port) {
    int c = port - Channel0Port;
    Channel& ch = Ch[c];
    uint16_t value = ch.latched ? ch.latch : CountOf(c);
    uint8_t result;
    if (ch.access == 1) {
        result = uint8_t(value);
        ch.latched = false;
    } else if (ch.access == 2) {
        result = uint8_t(value >> 8);
        ch.latched = false;
    } else if (!ch.readHigh) {
        result = uint8_t(value);
        ch.readHigh = true;
    } else {
        result = uint8_t(value >> 8);
        ch.readHigh = false;
        ch.latched = false;
    }
    return result;
}

void WriteControl(uint16_t, uint8_t v) {
    int c = v >> 6;
    if (c == 3) return;  // read-back command of the 8254: not used by anyone here
    Channel& ch = Ch[c];
    uint8_t access = (v >> 4) & 3;
    if (access == 0) {  // counter latch: the count holds still for the next reads
        if (!ch.latched) {
            ch.latch = CountOf(c);
            ch.latched = true;
        }
        return;
    }
    ch.access = access;
    ch.mode = (v >> 1) & 7;
    ch.writeHigh = ch.readHigh = false;
    ch.latched = false;
}

// The fine clock as the gate opens. Nothing after the reading may start before it:
// the work would begin outside the span and come out short by whatever of it ran ahead.
uint64_t OpeningRead() {
    const uint64_t t = clock::FineNow();
#if defined(__x86_64__)
    _mm_lfence();
#endif
    return t;
}

uint32_t TimeOfDayTicks() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint32_t seconds = uint32_t(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return uint32_t(uint64_t(seconds) * InputHz / 65536u);
}

}  // namespace

void Boot(const MachineConfig& config) {
    for (Channel& ch : Ch) ch = Channel{};
    Elapsed2 = GateOpenedNs = GateOpenedFine = 0;
    LastGate = LastSpan = 0;
    Gate2 = false;
    Loaded2 = false;
    ScriptedBursts = config.timer.burstCounts;
    NextBurst = 0;
    VirtualBurstNs = config.timer.virtualBurstNs;
    VirtualGateNs = config.timer.virtualGateNs;
    clock::CalibrateFine();  // the fine clock's rate, on the host clock
    // The BIOS programs channel 0 with 0 (65,536): about 18.2 ticks a second. On the
    // host the count starts from the time of day, as a BIOS that read the clock would.
    TickOrigin = InputClocks();
    TicksAdded = 0;
    bda::SetDword(bda::TickCount, clock::IsVirtual() ? 0 : TimeOfDayTicks());
    ports::Register(Channel0Port, Channel2Port, ReadCount, WriteCount);
    ports::Register(ControlPort, nullptr, WriteControl);
}

void SetGate2(bool open) {
    if (open == Gate2) return;
    if (open) {
        // The clock is read last, and on closing first: what the host spends on either
        // side of it stays out of the gate's span.
        Gate2 = true;
        GateOpenedNs = clock::NowNs();
        GateOpenedFine = OpeningRead();
        return;
    }
    if (clock::IsVirtual()) clock::Advance(VirtualGateNs + (Loaded2 ? VirtualBurstNs : 0));
    const uint64_t closedFine = clock::FineNow();
    const uint64_t closedNs = clock::NowNs();
    uint64_t stepped = Scale(closedNs, Channel2Hz) - Scale(GateOpenedNs, Channel2Hz);
    LastSpan = clock::FineNs(closedFine - GateOpenedFine) * (double(Channel2Hz) / 1e9);
    // A burst is the first gate period after a count was loaded. The gate opened again
    // without a new count (to see whether the channel moves at all) is no burst: the
    // span of the burst before stays what it was.
    if (Loaded2) {
        LastGate = LastSpan;
        if (NextBurst < ScriptedBursts.size()) {
            stepped = ScriptedBursts[NextBurst++];
            LastGate = double(stepped);
        }
    }
    Elapsed2 += stepped;
    Gate2 = false;
    Loaded2 = false;
}

void UpdateTickCount() {
    uint64_t total = (InputClocks() - TickOrigin) / Period(Ch[0].reload);
    if (total > TicksAdded) {
        AddTicks(total - TicksAdded);
        TicksAdded = total;
    }
}

uint16_t Channel0Reload() { return Ch[0].reload; }
double Channel2FrequencyHz() { return double(InputHz) / double(Period(Ch[2].reload)); }
double LastGateCounts() { return LastGate; }
double LastPeriodCounts() { return LastSpan; }
int ScriptedBurstsUsed() { return int(NextBurst); }

}  // namespace platform::pit
