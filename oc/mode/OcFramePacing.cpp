// Fixed-step pacing: a 1 ms multimedia timer counts ticks on its own thread;
// after each render the main thread waits until 40 ticks are there and takes
// them away. More than 40 pending skips the render (the game steps catch up);
// the stall flag throws accumulated time away instead.
#include "LIBWIN/engine/core/Timer.h"
#include "oc/mode/OcGameMode.h"
#include "platform/mmsystem.h"

std::atomic<uint32_t> g_FrameTicks{0};
uint32_t g_FrameTimerId = 0;
uint32_t g_FrameStall = 0;
uint32_t g_FrameDue = 0;

void OC_FrameTimerProc(UINT timerId, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    if (timerId == g_FrameTimerId) g_FrameTicks.fetch_add(1);
}

void OC_StartFrameTimer() {
    g_FrameTicks.store(0);
    g_FrameDue = 0;
    if (g_FrameTimerId != 0) return;
    // The id is stored before the first tick can be compared with it: the
    // timer's first callback comes a whole millisecond after the start.
    g_FrameTimerId = timeSetEvent(1, 1, OC_FrameTimerProc, 0, TIME_PERIODIC);
}

void OC_StopFrameTimer() {
    if (g_FrameTimerId != 0) timeKillEvent(g_FrameTimerId);
    g_FrameTimerId = 0;
}

void OC_SetFrameStall() {
    g_FrameStall = 1;
}

uint32_t OC_IsFrameDue() {
    g_FrameDue = g_FrameTicks.load() <= kFrameStepMs ? 1 : 0;
    return g_FrameDue;
}

void OC_WaitFrameTick() {
    Timer limit;
    limit.Start(kFrameWaitLimitMs);
    while (g_FrameTicks.load() < kFrameStepMs) {
        if (limit.Expired()) {
            g_FrameStall = 1;
            return;
        }
        // Lets the timer run; on the headless backend the virtual clock moves on.
        SwitchToThread();
    }
    g_FrameTicks.fetch_sub(kFrameStepMs);
}
