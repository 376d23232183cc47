// Runs the real game program on the headless backend in a throw-away install
// folder, registry and runtime folder, and reads back what it left.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string errors;  // standard error: message boxes land here
    std::string log;     // the install folder's "log", empty when none
};

struct Rgb {
    int r, g, b;
};

// A whole captured frame, top row first; empty when the file cannot be read.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A captured frame: RGB pixels, and for an 8-bit frame its palette and indices.
struct Capture {
    int width = 0;  // 0 when the file is missing or unreadable
    int height = 0;
    std::vector<Rgb> pixels;
    std::vector<Rgb> palette;      // empty for a 16-bit frame
    std::vector<uint8_t> indices;  // empty for a 16-bit frame
    Rgb At(int x, int y) const;    // {-1,-1,-1} outside the frame
};

class GameRun {
  public:
    GameRun();
    ~GameRun();

    std::filesystem::path root;
    std::filesystem::path install;
    std::map<std::string, std::string> env;
    // Wall-clock seconds after which a run counts as hung and is killed.
    int hangSeconds = 60;

    void RegisterInstallPath(const std::string& path);
    void WriteDeviceRecord(bool accelerator, size_t length = 36);
    // A copy of the device-selection program in the install folder, or a link to it.
    void InstallVelkin(bool linked = false);
    void Script(const std::string& text);
    RunResult Run(const std::string& program, const std::vector<std::string>& args = {});
    // Run in two halves, so that several programs can run at once: Start
    // spawns the program, Finish waits for it (within hangSeconds of its
    // start) and reads back what it left; Kill ends it with SIGKILL.
    bool Start(const std::string& program, const std::vector<std::string>& args = {});
    RunResult Finish();
    void Kill();
    // The running program's process id, -1 when none runs.
    pid_t Pid() const { return pid_; }

    // Starts a process that owns a window until Release; false when it did not come up.
    bool HoldWindow(const std::string& className, const std::string& title);
    void ReleaseWindows(bool kill = false);

    // The pixel of a captured frame, or {-1,-1,-1} when the file cannot be read.
    Rgb Pixel(const std::string& capture, int x, int y) const;
    Image Frame(const std::string& capture) const;
    Capture ReadCapture(const std::string& capture) const;

  private:
    struct Holder {
        pid_t pid;
        int input;
    };
    std::vector<Holder> holders_;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
};

std::vector<std::string> Lines(const std::string& text);

}  // namespace e2e
