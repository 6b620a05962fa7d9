#include "platform/board/clock.h"

#include <ctime>

#if defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace platform::clock {
namespace {
bool Virtual = false;
uint64_t VirtualNs = 0;
bool Counter = false;       // the time-stamp counter stands in for the fine clock
double CounterPerNs = 1.0;  // its rate, once calibrated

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

namespace {
#if defined(__x86_64__)
bool InvariantCounter() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0x80000000u, &a, &b, &c, &d) || a < 0x80000007u) return false;
    __get_cpuid(0x80000007u, &a, &b, &c, &d);
    return (d & (1u << 8)) != 0;  // runs at one rate in every power state
}

uint64_t ReadCounter() {
    _mm_lfence();
    return __rdtsc();
}
#endif
}  // namespace

uint64_t FineNow() {
#if defined(__x86_64__)
    if (Counter && !Virtual) return ReadCounter();
#endif
    return NowNs();
}

double FineNs(uint64_t ticks) {
    return Counter && !Virtual ? double(ticks) / CounterPerNs : double(ticks);
}

void CalibrateFine() {
#if defined(__x86_64__)
    if (Counter || Virtual || !InvariantCounter()) return;
    // 5 ms against the monotonic clock: its 10 ns steps are a few parts in a million.
    const uint64_t ns0 = HostNs(), t0 = ReadCounter();
    uint64_t ns1;
    do {
        ns1 = HostNs();
    } while (ns1 - ns0 < 5000000u);
    const uint64_t t1 = ReadCounter();
    CounterPerNs = double(t1 - t0) / double(ns1 - ns0);
    Counter = CounterPerNs > 0.1;
#endif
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
