// One line per library that keeps global state; each library lists its own owners.
#include "tests/support/reset_all.h"

#include "app/reset.h"
#include "bench/reset.h"
#include "core/reset.h"
#include "hwinfo/reset.h"
#include "results/reset.h"
#include "ui/reset.h"

namespace testmachine {

void ResetProgramState() {
    ui::ResetState();
    core::ResetState();
    bench::ResetState();
    results::ResetState();
    hwinfo::ResetState();
    app::ResetState();
}

}  // namespace testmachine
