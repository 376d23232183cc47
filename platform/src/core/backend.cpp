/*
 * Creates the process's single backend on first use and serves timeGetTime from its clock.
 */
#include "core/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/mmsystem.h"

namespace platform {
namespace {

std::once_flag g_once;
std::unique_ptr<Backend> g_backend;

}  // namespace

Backend& GetBackend() {
    // Threads arriving together wait for one creation, and later changes to the variable have no
    // effect. An unset or empty variable selects SDL; an unknown name ends the process with code
    // 2.
    std::call_once(g_once, [] {
        const char* name = std::getenv("TIDEWAKE_BACKEND");
        if (name && std::strcmp(name, "headless") == 0) {
            g_backend = CreateHeadlessBackend();
        } else if (!name || !*name || std::strcmp(name, "sdl") == 0) {
            g_backend = CreateSdlBackend();
        } else {
            std::fprintf(stderr, "Tidewake: unknown TIDEWAKE_BACKEND '%s' (use sdl or headless)\n", name);
            std::exit(2);
        }
    });
    return *g_backend;
}

bool IsHeadless() {
    return std::strcmp(GetBackend().Name(), "headless") == 0;
}

}  // namespace platform

DWORD timeGetTime() {
    return platform::GetBackend().NowMs();
}
