// Test controls for the stand-ins that model hardware or outside services.
// A named step fails while it is armed. The same names can be armed for a
// whole process through TIDEWAKE_FAIL (comma separated), so end-to-end tests
// reach the same failure paths as unit tests.
//
// Steps:
//   ddraw.create          DirectDrawCreate fails
//   ddraw.query4          the DirectDraw 4 interface is missing
//   ddraw.coop            SetCooperativeLevel fails
//   ddraw.displaymode     SetDisplayMode fails
//   ddraw.primary         the primary surface cannot be created (generic error)
//   ddraw.primary.vram    the primary surface runs out of video memory
//   ddraw.backbuffer      GetAttachedSurface finds no back buffer
//   ddraw.zbuffer.vram    a z-buffer surface runs out of video memory
//   ddraw.zbuffer         a z-buffer surface cannot be created (generic error)
//   ddraw.attach          AddAttachedSurface fails
//   ddraw.display8        the display reports 8 bits per pixel whatever was set
//   ddraw.lost            at the next Flip every surface becomes lost until restored
//   ddraw.texture         a texture surface (not in system memory) runs out of video memory
//   ddraw.texture.sysmem  a system-memory texture surface cannot be created
//   ddraw.displaylost     TestCooperativeLevel fails (another program owns the display)
//   ddraw.holdref         releasing DirectDraw leaves a reference behind
//   d3d.query             the Direct3D 3 interface is missing
//   d3d.finddevice        FindDevice finds nothing
//   d3d.nozbuffer16       no 16-bit z-buffer format is offered
//   d3d.nozbuffer         no z-buffer format at all is offered
//   d3d.zbufferless       the device does hidden-surface removal without a z-buffer
//   d3d.createdevice      CreateDevice fails
//   d3d.texpow2           the device needs power-of-two texture sizes
//   d3d.texsquare         the device needs square textures
//   d3d.texalphapalette   the device offers alpha in texture palettes
//   d3d.texpal8           an 8-bit palettised texture format is listed first
//   d3d.holdref           releasing the 3D device leaves a reference behind
//   d3d.viewport          viewport creation fails
//   d3d.renderstate=N     SetRenderState refuses state N
//   win.registerclass     RegisterClass fails (every class)
//   win.registerclass=X   RegisterClass fails for class X
//   win.createwindow      CreateWindowEx fails
//   com.init              CoInitialize fails
//   process.create        CreateProcess fails
//   registry.missing=V    registry value V reads as missing
//   memory.nopagefile     the page file reports zero total and available size
//   memory.small          physical memory reports 16 MB
//   dinput.create         DirectInputCreate fails
//   dinput.device         CreateDevice fails
//   dinput.acquire        Acquire fails (another program has the device)
//   dinput.lost           GetDeviceState reports the input lost and unacquires
//   timer.create          timeSetEvent cannot start a timer
//   file.write=N          a file opened for writing fails every write after its first N bytes
//   file.rename           replacing a file by another (ReplaceFile) fails
#pragma once

#include <cstdint>
#include <string>

namespace platform::testing {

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
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);

}  // namespace platform::testing
