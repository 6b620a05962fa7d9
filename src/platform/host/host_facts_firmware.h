#pragma once
// What the host's firmware and display controller tell, for the texts of the ROM
// images: the system ROM's copyright and date, the video BIOS's notice.
#include <string>
#include <vector>

namespace platform::host {

// The firmware's maker and release date from <dmi>/bios_vendor and bios_date
// (mm/dd/yyyy). False when the vendor cannot be read; *date is left alone when the
// date cannot.
bool ReadFirmware(const std::string& dmiDir, std::string* copyright, char date[9]);

// A notice for the video BIOS naming the host's display controller, from
// <pciDevices>/*/{class,vendor,device} and the first readable PCI name list; "" without
// a display controller.
std::string ReadDisplayAdapterText(const std::string& pciDevicesDir,
                                   const std::vector<std::string>& pciIdFiles);

}  // namespace platform::host
