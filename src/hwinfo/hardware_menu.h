#pragma once
// The hardware information menu of the main menu, which calls the eight report and test
// pages.

namespace hwinfo {

void HardwareMenu();

}  // namespace hwinfo
