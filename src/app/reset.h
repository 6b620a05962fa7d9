#pragma once
// Every piece of global state in app/ back to its value at program start: one reset per
// file that owns state, each called from here (the build's state check finds one that is
// missing).
namespace app {

void ResetState();

}  // namespace app
