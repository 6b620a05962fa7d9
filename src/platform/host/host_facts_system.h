#pragma once
// What the host tells about its memory, firmware, display adapter, mouse and country
// settings, gathered once into the machine config. Every reader takes its paths or
// strings, so tests can hand it inputs of their own.
#include "platform/host/host_facts_country.h"
#include "platform/host/host_facts_firmware.h"
#include "platform/host/host_facts_locale.h"
#include "platform/host/host_facts_memory.h"
#include "platform/host/host_facts_mouse.h"

namespace platform {
struct MachineConfig;
namespace host {

// Memory, firmware texts, display adapter, mouse and country of this computer.
void AddMemoryRomMouseCountryFacts(MachineConfig* config);

}  // namespace host
}  // namespace platform
