#include "platform/host/host_facts_firmware.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/host/host_files.h"

namespace platform::host {
namespace {

namespace fs = std::filesystem;

// ROM texts are plain ASCII: the ROM scan stops at the first byte above 7Eh.
std::string Ascii(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    return out;
}

}  // namespace

bool ReadFirmware(const std::string& dmiDir, std::string* copyright, char date[9]) {
    const std::string vendor = Ascii(ReadFirstLine(fs::path(dmiDir) / "bios_vendor"));
    const std::string when = ReadFirstLine(fs::path(dmiDir) / "bios_date");
    std::string year;
    // mm/dd/yyyy, as the firmware tables keep it.
    if (when.size() == 10 && when[2] == '/' && when[5] == '/' &&
        std::all_of(when.begin(), when.end(),
                    [](char c) { return c == '/' || (c >= '0' && c <= '9'); })) {
        std::memcpy(date, when.data(), 6);
        date[6] = when[8];
        date[7] = when[9];
        date[8] = 0;
        year = when.substr(6);
    }
    if (vendor.empty()) return false;
    *copyright = "Copyright (C) " + (year.empty() ? "" : year + " ") + vendor;
    return true;
}

std::string ReadDisplayAdapterText(const std::string& pciDevicesDir,
                                   const std::vector<std::string>& pciIdFiles) {
    std::error_code ec;
    std::set<fs::path> devices;
    for (auto& e : fs::directory_iterator(pciDevicesDir, ec)) devices.insert(e.path());
    for (const fs::path& d : devices) {
        uint64_t cls = 0, vendor = 0, device = 0;
        if (!ParseNumber(ReadFirstLine(d / "class"), &cls) || (cls >> 16) != 0x03) continue;
        ParseNumber(ReadFirstLine(d / "vendor"), &vendor);
        ParseNumber(ReadFirstLine(d / "device"), &device);
        char id[16];
        std::snprintf(id, sizeof id, "%04x", unsigned(vendor & 0xFFFF));
        std::string name;
        for (const std::string& file : pciIdFiles) {
            std::ifstream in(file);
            std::string line;
            // Vendor lines start in the first column: "8086  Intel Corporation".
            while (name.empty() && std::getline(in, line))
                if (line.compare(0, 4, id) == 0 && line.size() > 6 && line[4] == ' ')
                    name = line.substr(6);
            if (!name.empty()) break;
        }
        char text[200];
        std::snprintf(text, sizeof text, "Copyright %s display adapter %04X:%04X",
                      name.empty() ? "PCI" : Ascii(name).c_str(), unsigned(vendor & 0xFFFF),
                      unsigned(device & 0xFFFF));
        return text;
    }
    return "";
}

}  // namespace platform::host
