#include "core/cpu_ident.h"

#include "core/run_state.h"
#include "platform/chips/cpu.h"

namespace core {

const char ProcessorNames[ProcessorTypeCount][6] = {" 8088", "80186", "80286", "80386", "80486",
                                                    " 8086", "80188", " V 20", " V 30"};
const char CoprocessorNames[CoprocessorTypeCount][6] = {" none", " 8087", "80287", "80387",
                                                        "80486"};

namespace {

// Detection classes in probing order, and the codes they stand for.
enum {
    Class8088,
    Class8086,
    ClassV20,
    ClassV30,
    Class80188,
    Class80186,
    Class80286,
    Class80386,
    Class80486
};
constexpr uint16_t CodeOfClass[] = {Cpu8088,  Cpu8086,  CpuV20,   CpuV30,  Cpu80188,
                                    Cpu80186, Cpu80286, Cpu80386, Cpu80486};

uint16_t ProcessorCache = 0xFFFF;

// Whether a coprocessor answers at all; only then may anything wait for it.
bool CoprocessorPresent() {
    namespace cpu = platform::cpu;
    if (IsAtClass()) cpu::FpuWaitInit();
    uint16_t slot = 0;
    slot = cpu::FpuEniStoreControl(slot);
    cpu::DelayLoop(5);
    if ((slot & 0x1F3F) != 0x033F) return 0;
    slot = cpu::FpuStoreStatus(slot);
    cpu::DelayLoop(65536);
    // Exception flags, error summary, stack top or busy: not a usable coprocessor.
    if (slot & 0xB8BF) return 0;
    return 1;
}

}  // namespace

uint16_t DetectProcessor() {
    namespace cpu = platform::cpu;
    if (ProcessorCache != 0xFFFF) return ProcessorCache;
    int cls = Class80386;
    if (cpu::PushSpKeepsValue()) {
        if (cpu::FlagsHighBits() == 0) cls = Class80286;
    } else {
        cls = Class80188;
        if (cpu::ShiftResult() == 0) {
            cls = ClassV20;
            if (cpu::StringRemaining() != 0) cls = Class8088;
        }
        // The same core on the wider bus: 8088/8086, V20/V30, 80188/80186.
        if (cpu::PrefetchQueueCx() != 0) ++cls;
    }
    if (cls == Class80386 && cpu::AlignmentCheckKept()) cls = Class80486;
    ProcessorCache = CodeOfClass[cls];
    return ProcessorCache;
}

uint16_t DetectCoprocessor() {
    namespace cpu = platform::cpu;
    if (DetectProcessor() == Cpu80486) return Co80486;
    if (!CoprocessorPresent()) return CoNone;
    uint16_t slot = cpu::FpuInitStoreControl(0x0000);
    if ((slot >> 8) != 0x03) return CoNone;
    slot = uint16_t(slot & ~0x0080);
    slot = cpu::FpuDisiStoreControl(slot);
    if (slot & 0x0080) return Co8087;  // only the 8087 acts on FDISI
    return cpu::FpuInfinitiesEqual() ? Co80287 : Co80387;
}

void ResetProcessorCache() { ProcessorCache = 0xFFFF; }

}  // namespace core
