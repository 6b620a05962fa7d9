#include "bench/cpu_ident.h"

namespace bench {

const char* const ProcessorNames[ProcessorTypeCount] = {
    " 8088", "80186", "80286", "80386", "80486", " 8086", "80188", " V 20", " V 30"};
const char* const CoprocessorNames[CoprocessorTypeCount] = {" none", " 8087", "80287", "80387",
                                                             "80486"};

// The probes come with the benchmark engine; until then the machine reads as an 80386
// with its coprocessor.
uint16_t DetectProcessor() { return Cpu80386; }
uint16_t DetectCoprocessor() { return Co80387; }
void ResetProcessorCache() {}

}  // namespace bench
