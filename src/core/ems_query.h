#pragma once
// Expanded memory as the program sees it; the first EmsPresent of a run decides.
#include <cstdint>

namespace core {

bool EmsPresent();        // a manager is installed and reports a good status
uint16_t EmsPageFrame();  // segment of the page frame, FFFFh without expanded memory
void ResetEmsCache();

}  // namespace core
