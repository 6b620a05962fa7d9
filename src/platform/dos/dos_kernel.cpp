#include "platform/dos/dos_kernel.h"

#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/dos/dos_memory.h"

namespace platform {
namespace {

constexpr uint16_t CpmEntryOffset = 0x00C0;  // linear 000C0h: JMP FAR kernel:entry
constexpr uint16_t CpmEntryCode = 0x0D2A;    // within the kernel's segment
constexpr uint16_t Int2EhOffset = 0x0160;    // in the resident command interpreter

// Where the word of the first MCB sits in the kernel data, by version: the list of
// lists moved about between releases before settling in 3.1.
uint16_t FirstMcbWord(int major, int minor) {
    const int v = major * 100 + minor;
    if (v == 200) return 0x010C;
    if (v == 210 || v == 211) return 0x00F8;
    if (v == 300) return 0x012A;
    return dos::ListOfListsOffset - 2;
}

}  // namespace

void dos::BootKernel(const MachineConfig& c) {
    const uint16_t kernel = dos::KernelDataSegment();
    // The far jump overlays the vectors of INT 30h and 31h, as it does on DOS.
    mem::WriteByte(0, CpmEntryOffset, 0xEA);
    mem::WriteWord(0, uint16_t(CpmEntryOffset + 1), CpmEntryCode);
    mem::WriteWord(0, uint16_t(CpmEntryOffset + 3), kernel);
    // INT 2Eh: the resident interpreter's back door, in its own segment.
    mem::WriteWord(0, 0x2E * 4, Int2EhOffset);
    mem::WriteWord(0, 0x2E * 4 + 2, dos::CommandPsp());
    mem::WriteWord(kernel, FirstMcbWord(c.dosMajor, c.dosMinor), dos::FirstMcb());
}

}  // namespace platform
