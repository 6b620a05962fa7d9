#include "platform/clock.h"

#include <ctime>

namespace platform::clock {
namespace {
bool Virtual = false;
uint64_t VirtualNs = 0;

uint64_t HostNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}
}  // namespace

uint64_t NowNs() { return Virtual ? VirtualNs : HostNs(); }

void UseVirtual(bool on) {
    Virtual = on;
    VirtualNs = 0;
}

bool IsVirtual() { return Virtual; }

void Advance(uint64_t ns) {
    if (Virtual) VirtualNs += ns;
}

void WaitNs(uint64_t ns) {
    if (Virtual) {
        VirtualNs += ns;
        return;
    }
    timespec ts{time_t(ns / 1000000000u), long(ns % 1000000000u)};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace platform::clock
