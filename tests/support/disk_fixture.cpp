#include "tests/support/disk_fixture.h"

#include <cstring>
#include <fstream>

#include "core/run_state.h"
#include "platform/boot/boot.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace testmachine {

std::string MakeDiskImage(const std::string& name, uint64_t sectors) {
    const std::string path = TempDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    char sector[512];
    std::memset(sector, 0xE5, sizeof sector);
    for (uint64_t s = 0; s < sectors; ++s) {
        // Sector 258 starts with 02 01 and six zero bytes; its other 504 bytes stay E5.
        for (int b = 0; b < 8; ++b) sector[b] = char(uint8_t(s >> (8 * b)));
        out.write(sector, sizeof sector);
    }
    return path;
}

void BootWithDisks(platform::MachineConfig config, const std::vector<DiskImage>& disks) {
    // The first boot makes the directory the images go to; the second one opens them.
    testmachine::Boot(config);
    config.disks.fixed.clear();
    for (size_t i = 0; i < disks.size(); ++i) {
        platform::FixedDiskConfig d = disks[i].disk;
        if (disks[i].sectors)
            d.path = MakeDiskImage("disk" + std::to_string(i) + ".img", disks[i].sectors);
        config.disks.fixed.push_back(d);
    }
    // Not testmachine::Boot again: that would delete the directory with the new images.
    platform::Boot(config);
    ui::InitScreen();
    core::ReadMachineFacts();
}

}  // namespace testmachine
