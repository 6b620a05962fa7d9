#pragma once
namespace hwinfo {
// The hardware information menu of the main menu.
void HardwareMenu();
}  // namespace hwinfo
