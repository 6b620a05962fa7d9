// Placeholder until the ncurses front-end lands: no terminal can be opened.
#include "platform/terminal.h"

namespace platform::term {
bool Open(std::string* error) {
    *error = "the terminal front-end is not built yet";
    return false;
}
bool HasColours() { return false; }
void Close() {}
void Present(bool) {}
bool PeekKey(uint16_t*) { return false; }
uint16_t ReadKey() { return 0; }
void Attach() {}
}  // namespace platform::term
