/*
 * Resets the disk tests' state, then the sequencer's, in one call.
 */
#include "bench/reset.h"

#include "bench/disk_tests.h"
#include "bench/sequencer.h"

namespace bench {

void ResetState() {
    ResetDiskTestState();
    ResetSequencer();
}

}  // namespace bench
