// Test controls for the stand-ins that model hardware or outside services.
// A named step fails while it is armed. The same names can be armed for a
// whole process through TIDEWAKE_FAIL (comma separated), so end-to-end tests
// reach the same failure paths as unit tests; a name that is not in the table
// below is refused there, so a misspelt step cannot silently arm nothing.
#pragma once

#include <cstdint>
#include <string>

namespace platform::testing {

struct FailureStep {
    const char* name;
    bool takesValue;  // armed as "name=value"
    const char* meaning;
};

// clang-format off
inline constexpr FailureStep kFailureSteps[] = {
    {"ddraw.create",         false, "DirectDrawCreate fails"},
    {"ddraw.query4",         false, "the DirectDraw 4 interface is missing"},
    {"ddraw.coop",           false, "SetCooperativeLevel fails"},
    {"ddraw.displaymode",    false, "SetDisplayMode fails"},
    {"ddraw.primary",        false, "the primary surface cannot be created (generic error)"},
    {"ddraw.primary.vram",   false, "the primary surface runs out of video memory"},
    {"ddraw.backbuffer",     false, "GetAttachedSurface finds no back buffer"},
    {"ddraw.zbuffer.vram",   false, "a z-buffer surface runs out of video memory"},
    {"ddraw.zbuffer",        false, "a z-buffer surface cannot be created (generic error)"},
    {"ddraw.attach",         false, "AddAttachedSurface fails"},
    {"ddraw.display8",       false, "the display reports 8 bits per pixel whatever was set"},
    {"ddraw.lost",           false, "at the next Flip every video-memory surface becomes lost until restored"},
    {"ddraw.texture",        false, "a texture surface (not in system memory) runs out of video memory"},
    {"ddraw.texture.sysmem", false, "a system-memory texture surface cannot be created"},
    {"ddraw.displaylost",    false, "TestCooperativeLevel fails (another program owns the display)"},
    {"ddraw.holdref",        false, "releasing DirectDraw leaves a reference behind"},
    {"d3d.query",            false, "the Direct3D 3 interface is missing"},
    {"d3d.finddevice",       false, "FindDevice finds nothing"},
    {"d3d.nozbuffer16",      false, "no 16-bit z-buffer format is offered"},
    {"d3d.nozbuffer",        false, "no z-buffer format at all is offered"},
    {"d3d.zbufferless",      false, "the device does hidden-surface removal without a z-buffer"},
    {"d3d.createdevice",     false, "CreateDevice fails"},
    {"d3d.texpow2",          false, "the device needs power-of-two texture sizes"},
    {"d3d.texsquare",        false, "the device needs square textures"},
    {"d3d.texalphapalette",  false, "the device offers alpha in texture palettes"},
    {"d3d.texpal8",          false, "an 8-bit palettised texture format is listed first"},
    {"d3d.holdref",          false, "releasing the 3D device leaves a reference behind"},
    {"d3d.viewport",         false, "viewport creation fails"},
    {"d3d.renderstate",      true,  "=N: SetRenderState refuses state N"},
    {"win.registerclass",    false, "RegisterClass fails (every class)"},
    {"win.registerclass",    true,  "=X: RegisterClass fails for class X"},
    {"win.createwindow",     false, "CreateWindowEx fails"},
    {"com.init",             false, "CoInitialize fails"},
    {"process.create",       false, "CreateProcess fails"},
    {"registry.missing",     true,  "=V: registry value V reads as missing"},
    {"memory.nopagefile",    false, "the page file reports zero total and available size"},
    {"memory.small",         false, "physical memory reports 16 MB"},
    {"dinput.create",        false, "DirectInputCreate fails"},
    {"dinput.device",        false, "CreateDevice fails"},
    {"dinput.acquire",       false, "Acquire fails (another program has the device)"},
    {"dinput.lost",          false, "GetDeviceState reports the input lost and unacquires"},
    {"timer.create",         false, "timeSetEvent cannot start a timer"},
    {"timer.thread",         false, "timers run on their own real-time thread, as on the window backend"},
    {"file.write",           true,  "=N: a file opened for writing fails every write after its first N bytes"},
    {"file.rename",          false, "replacing a file by another (ReplaceFile) fails"},
    {"dsound.create",        false, "DirectSoundCreate finds no device"},
    {"dsound.coop",          false, "the sound device's SetCooperativeLevel fails"},
    {"dsound.primary",       false, "the primary sound buffer cannot be created"},
    {"dsound.buffer",        false, "a secondary sound buffer cannot be created"},
    {"dsound.lost",          false, "the next Lock finds the sound buffer lost (once)"},
    {"dsound.restore",       false, "restoring a lost sound buffer fails"},
    {"dsound.notify",        false, "SetNotificationPositions fails"},
    {"dsound.position",      false, "GetCurrentPosition fails"},
    {"avi.open",             false, "AVIFileOpen fails"},
    {"avi.frame",            false, "AVIStreamGetFrame returns no frame"},
    {"dplay.create",         false, "creating a DirectPlay object fails (out of memory)"},
    {"dplay.lobby",          false, "creating a DirectPlay lobby object fails (out of memory)"},
    {"print.startdoc",       false, "the print spooler refuses to start a job"},
    {"print.startpage",      false, "a printer page cannot be started"},
    {"print.endpage",        false, "a printed page cannot be kept for its job"},
    {"print.enddoc",         false, "the print spooler refuses the job's document"},
};
// clang-format on

inline constexpr const char* kDplayCreate = "dplay.create";
inline constexpr const char* kDplayLobby = "dplay.lobby";

// True when step ("name" or "name=value") names a step of the table.
bool KnownStep(const std::string& step);

void Arm(const std::string& step);
void Disarm(const std::string& step);
void DisarmAll();
bool Armed(const std::string& step);
// Value after "=" of an armed step "name=value" ("" when none).
bool ArmedWithValue(const std::string& name, const std::string& value);
// The value of the armed step "name=value", or "" when none is armed.
std::string ArmedValue(const std::string& name);

// Seeds the run-time random generator.
void SeedRandom(unsigned seed);

// The headless backend's virtual clock (milliseconds, as timeGetTime reads it).
// Setting it also starts the virtual display's frame rhythm again, so a run
// started from the same time repeats.
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);

}  // namespace platform::testing
