// ZEMTOVA on the host: the terminal becomes the model PC's screen and keyboard.
#include <cstdio>
#include <string>

#include "app/program.h"
#include "platform/machine.h"
#include "platform/terminal.h"

int main() {
    std::string error;
    if (!platform::term::Open(&error)) {
        std::fprintf(stderr, "zemtova: %s\n", error.c_str());
        return 2;
    }
    platform::Boot(platform::HostMachineConfig());
    platform::term::Attach();
    app::RunProgram();
    platform::ExitProgram(0);
}
