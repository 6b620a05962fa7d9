#include "platform/host/host_facts_ports.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/board/machine.h"
#include "platform/host/host_files.h"

#ifndef LPGETSTATUS
#define LPGETSTATUS 0x060b  // the printer driver's ioctl for the status register
#endif

namespace platform::host {
namespace {

namespace fs = std::filesystem;

// Directory entries <prefix><n>, sorted by n.
std::vector<std::pair<int, fs::path>> Numbered(const std::string& dir, const std::string& prefix) {
    std::vector<std::pair<int, fs::path>> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        out.emplace_back(std::atoi(digits.c_str()), e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A value of a /sys or /proc file; false when the file is missing or holds no number.
bool ReadNumber(const fs::path& p, int base, unsigned long* v) {
    const std::string s = ReadFirstLine(p);
    if (s.empty()) return false;
    char* end = nullptr;
    *v = std::strtoul(s.c_str(), &end, base);
    return end != s.c_str();
}

}  // namespace

void ReadSerialPorts(const std::string& sysTty, PortsConfig* ports) {
    int n = 0;
    for (auto& [index, dir] : Numbered(sysTty, "ttyS")) {
        if (n == 4) break;
        unsigned long type = 0, port = 0;
        if (!ReadNumber(dir / "type", 10, &type) || type == 0) continue;
        if (!ReadNumber(dir / "port", 0, &port) || port == 0 || port > 0xFFF8) continue;
        UartConfig& u = ports->com[n++];
        u.base = uint16_t(port);
        u.lcr = 0x03;
        u.divisor = 0;
    }
}

void ReadParallelPorts(const std::string& procParport, const std::string& dev, PortsConfig* ports) {
    int n = 0;
    for (auto& [index, dir] : Numbered(procParport, "parport")) {
        if (n == 3) break;
        unsigned long base = 0;  // "888\t1912": base and extended base, in decimal
        if (!ReadNumber(dir / "base-addr", 10, &base) || base == 0 || base > 0xFFFD) continue;
        ParallelConfig& p = ports->lpt[n++];
        p.base = uint16_t(base);
        p.status = 0x7F;  // nothing attached, unless the driver says otherwise
        const std::string path = dev + "/lp" + std::to_string(index);
        int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) continue;
        int status = 0;
        if (ioctl(fd, LPGETSTATUS, &status) == 0) p.status = uint8_t(status);
        close(fd);
    }
}

void AddPortAndSoundFacts(MachineConfig* c) {
    ReadSerialPorts("/sys/class/tty", &c->ports);
    ReadParallelPorts("/proc/sys/dev/parport", "/dev", &c->ports);
    c->speaker.hostSound = true;
    c->speaker.device = "default";
}

}  // namespace platform::host
