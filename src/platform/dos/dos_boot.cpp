#include <cstring>

#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_kernel.h"

namespace platform {
namespace {

constexpr uint16_t KernelData = 0x0070;  // the kernel's data segment
constexpr uint16_t FirstMcbSegment = 0x0253;
constexpr uint16_t KernelParagraphs = 0x0120;   // buffers, files, drivers loaded at boot
constexpr uint16_t CommandParagraphs = 0x00B0;  // resident part of COMMAND.COM
constexpr uint16_t CommandEnvParagraphs = 0x0010;

void WriteString(uint16_t seg, uint16_t& off, const char* s) {
    for (; *s; ++s) mem::WriteByte(seg, off++, uint8_t(*s));
    mem::WriteByte(seg, off++, 0);
}

// A program segment prefix: INT 20h at its start, the top of memory, the parent and
// the environment, as DOS builds it.
void WritePsp(uint16_t psp, uint16_t parent, uint16_t environment, uint16_t top) {
    mem::WriteByte(psp, 0x00, 0xCD);
    mem::WriteByte(psp, 0x01, 0x20);
    mem::WriteWord(psp, 0x02, top);
    mem::WriteWord(psp, 0x16, parent);
    mem::WriteWord(psp, 0x2C, environment);
    mem::WriteByte(psp, 0x50, 0xCD);  // INT 21h, RETF: the far call entry
    mem::WriteByte(psp, 0x51, 0x21);
    mem::WriteByte(psp, 0x52, 0xCB);
}

}  // namespace

void dos::Boot(const MachineConfig& c) {
    using dos::Mcb;
    using dos::WriteMcb;
    const bool names = c.dosMajor >= 4;  // owner names in MCBs came with DOS 4
    const uint16_t top = uint16_t(c.baseMemoryKb * 64);

    uint16_t seg = FirstMcbSegment;
    WriteMcb(Mcb{seg, 'M', 0x0008, KernelParagraphs}, names ? "SD" : nullptr);
    seg = uint16_t(seg + 1 + KernelParagraphs);

    const uint16_t commandMcb = seg, commandPsp = uint16_t(seg + 1);
    const uint16_t commandEnvMcb = uint16_t(commandPsp + CommandParagraphs);
    const uint16_t commandEnv = uint16_t(commandEnvMcb + 1);
    WriteMcb(Mcb{commandMcb, 'M', commandPsp, CommandParagraphs}, names ? "COMMAND" : nullptr);
    WriteMcb(Mcb{commandEnvMcb, 'M', commandPsp, CommandEnvParagraphs},
             names ? "COMMAND" : nullptr);
    WritePsp(commandPsp, commandPsp, commandEnv, top);
    uint16_t off = 0;
    WriteString(commandEnv, off, "COMSPEC=C:\\COMMAND.COM");
    WriteString(commandEnv, off, "PATH=C:\\DOS");
    WriteString(commandEnv, off, "PROMPT=$P$G");
    mem::WriteByte(commandEnv, off, 0);

    const uint16_t envMcb = uint16_t(commandEnv + CommandEnvParagraphs);
    const uint16_t env = uint16_t(envMcb + 1);
    const uint16_t programMcb = uint16_t(env + c.environmentParagraphs);
    const uint16_t programPsp = uint16_t(programMcb + 1);
    WriteMcb(Mcb{envMcb, 'M', programPsp, c.environmentParagraphs}, names ? "ZEMTOVA" : nullptr);
    WriteMcb(Mcb{programMcb, 'M', programPsp, c.programParagraphs}, names ? "ZEMTOVA" : nullptr);
    off = 0;
    WriteString(env, off, "COMSPEC=C:\\COMMAND.COM");
    WriteString(env, off, "PATH=C:\\DOS");
    WriteString(env, off, "PROMPT=$P$G");
    mem::WriteByte(env, off++, 0);
    // From DOS 3 on, the program's own path follows the environment.
    mem::WriteWord(env, off, 1);
    off = uint16_t(off + 2);
    WriteString(env, off, "C:\\ZEMTOVA\\ZEMTOVA.EXE");
    WritePsp(programPsp, commandPsp, env, top);

    const uint16_t freeMcb = uint16_t(programPsp + c.programParagraphs);
    WriteMcb(Mcb{freeMcb, 'Z', 0, uint16_t(top - freeMcb - 1)}, names ? "" : nullptr);

    // The program's data segment: behind its prefix and 16 KB of code.
    const uint16_t data = uint16_t(programPsp + 0x10 + 0x400);
    dos::BootMemory(FirstMcbSegment, KernelData, commandPsp, programPsp, data);
    dos::BootKernel(c);
    // A new machine starts with no file step set to fail.
    dos::ResetFileFaults();
}

}  // namespace platform
