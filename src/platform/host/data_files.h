#pragma once
// Where the program's own data files (the help text and its index) are found: the
// current directory first (a copy there goes before the installed one), then the
// data directory of the installed program beside its executable (../share/zemtova,
// so that a moved or staged installation finds its own), then the data directory it
// was built for.
#include <string>
#include <vector>

namespace platform {

// The name to open for one of the program's data files: `name` itself when the
// current directory holds it, else its path in the first of the machine's data
// directories (MachineConfig::dataDirectories) that does; `name` again when none does,
// so that opening it fails as for any missing file. Names are matched without regard to case,
// as DOS does.
std::string FindDataFile(const char* name);

// The host's data directories, in the order they are searched: beside the executable,
// then the one the program was built for.
std::vector<std::string> DataDirectories();

}  // namespace platform
