#include "platform/host/host_facts_memory.h"

#include <algorithm>
#include <filesystem>

#include "platform/host/host_files.h"

namespace platform::host {

namespace fs = std::filesystem;

uint16_t ReadBaseMemoryKb(const std::string& memmapDir) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(memmapDir, ec)) {
        uint64_t start = 0, end = 0;
        if (!ParseNumber(ReadFirstLine(e.path() / "start"), &start) || start != 0) continue;
        if (!ParseNumber(ReadFirstLine(e.path() / "end"), &end)) continue;
        if (ReadFirstLine(e.path() / "type") != "System RAM") continue;
        return uint16_t(std::min<uint64_t>((end + 1) / 1024, 640));
    }
    return 0;
}

uint16_t ExtendedKbFromTotal(uint64_t totalBytes) {
    const uint64_t kb = totalBytes / 1024;
    // FFFFh would read back as "no figure" on the RAM/ROM page: a big memory shows as
    // the largest figure the page can tell.
    return kb <= 1024 ? 0 : uint16_t(std::min<uint64_t>(kb - 1024, 0xFFFE));
}

}  // namespace platform::host
