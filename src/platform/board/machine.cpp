#include "platform/board/machine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/board/memory.h"
#include "platform/board/ports.h"

namespace platform {
namespace {
MachineConfig Current;
Surroundings Around;
}  // namespace
namespace detail {
bool Unpaced = false;
int ServiceDepth = 0;
void (*ServiceWatcher)(const ServiceCall& call) = nullptr;
uint64_t Shown = NothingShown;
}  // namespace detail
using detail::ServiceDepth;
using detail::Unpaced;

const MachineConfig& Config() { return Current; }

void BootBoard(const MachineConfig& config) {
    Current = config;
    Unpaced = false;
    ServiceDepth = 0;
    detail::Shown = detail::NothingShown;
    mem::Clear();
    ports::Reset();
}

void SetSurroundings(const Surroundings& s) {
    Around = s;
    detail::ServiceWatcher = s.serviceCalled;
    detail::Shown = detail::NothingShown;
}
const Surroundings& GetSurroundings() { return Around; }

void ShowScreen(bool now) {
    detail::Shown = detail::NothingShown;  // until the surroundings say otherwise
    if (Around.present) Around.present(now || Unpaced);
}

void BeginUnpacedOutput() {
    ShowScreen(true);
    DrainOutput();
    detail::Shown = detail::NothingShown;
    Unpaced = true;
}

void EndUnpacedOutput() {
    Unpaced = false;
    detail::Shown = detail::NothingShown;
}

void DrainOutput() {
    if (Around.drain) Around.drain();
}

void NoteService(const ServiceCall& call) {
    if (Around.serviceCalled) Around.serviceCalled(call);
}

void ExitProgram(int status, const char* stderrMessage) {
    if (Around.exit) Around.exit(status, stderrMessage);
    if (stderrMessage) std::fprintf(stderr, "%s\n", stderrMessage);
    std::exit(status);
}

}  // namespace platform
