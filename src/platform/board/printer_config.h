#pragma once
// Configuration of the model PC: the printer device PRN.
#include <cstdint>
#include <string>

namespace platform {

struct PrinterConfig {
    // The program that takes print jobs on its standard input: a name is looked up on
    // PATH, a path is used as it stands. Not found: no printer is attached.
    std::string spooler = "lp";
    // When set, PRN writes into this host file instead (tests).
    std::string captureFile;
    bool absent = false;  // no printer at all
};

}  // namespace platform
