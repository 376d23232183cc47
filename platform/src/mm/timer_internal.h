// How the headless backend's virtual clock drives the multimedia timers.
#pragma once

#include <cstdint>

namespace platform {

// Runs every callback of a virtual-clock timer that has fallen due by now.
void DeliverVirtualTimerTicks(uint32_t now);
// The clock was set rather than advanced: due times start again from now.
void RebaseVirtualTimers(uint32_t now);

}  // namespace platform
