// The network session layer: connections, sessions, players, sending, and
// the queue of received messages that the main thread hands to the handlers.
#pragma once

#include "platform/windows.h"

// Passes every queued message to its handler, on the calling (main) thread.
void DispatchNetMessages();
// Ends everything; safe when nothing was set up. Returns 0.
HRESULT ShutdownConnection();
// Leaves the session; E_FAIL when nothing was set up.
HRESULT CloseSession();
