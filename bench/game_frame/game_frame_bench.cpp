// The real game-mode frame over the generated data set, at a fixed location
// and seed, for each renderer: the game step (OC_CalcFrame), the render frame
// (OC_RenderFrame, with its tick wait already satisfied so only the drawing
// is timed) and the present to the headless backend. Reports the median of
// each part and of the whole frame in milliseconds, and the peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/input/Input.h"
#include "WinSupp/WinMain.h"
#include "core/events.h"
#include "oc/angler/OcAngler.h"
#include "oc/fish/OcFish.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "platform/testing.h"
#include "tools/demodata/demodata.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kClockAtStart = 123456;  // the scene's random seed comes from it
constexpr uint8_t kHardwareDevice[16] = {0xE0, 0x3D, 0xE6, 0x84, 0xAA, 0x46, 0xCF, 0x11,
                                         0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E};
constexpr uint8_t kSoftwareDevice[16] = {0x60, 0x5C, 0x66, 0xA4, 0x73, 0x26, 0xCF, 0x11,
                                         0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56};

const fs::path& DataFolder() {
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / ("game-frame-bench-" + std::to_string(::getpid()));
        ::setenv("TIDEWAKE_BACKEND", "headless", 1);
        ::setenv("TIDEWAKE_REGISTRY_DIR", (root / "registry").c_str(), 1);
        ::setenv("TIDEWAKE_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        ::setenv("TIDEWAKE_TIME_LIMIT_MS", "0", 1);
        fs::create_directories(root / "runtime");
        demodata::WriteAll(root / "install");
        return root;
    }();
    return folder;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Game mode as the shell enters it: window, framework for game mode, input,
// the game-mode objects and the world build of the first step.
class GameModeSession {
  public:
    explicit GameModeSession(bool accelerator, uint16_t fishSet = 0) {
        const fs::path& root = DataFolder();
        const std::string install = (root / "install").string();
        delete[] g_InstallPath;
        g_InstallPath = new char[install.size() + 1];
        std::memcpy(g_InstallPath, install.c_str(), install.size() + 1);
        platform::testing::SetClock(kClockAtStart);

        g_SoftwareRenderer = accelerator ? 0 : 1;
        if (accelerator)
            UseDirect3D();
        else
            UseSoftwareRenderer();
        OC_SelectDepthFolder();
        std::memset(&g_GameDevice, 0, sizeof g_GameDevice);
        g_GameDevice.hardware = accelerator ? 1 : 0;
        std::memcpy(&g_GameDevice.device, accelerator ? kHardwareDevice : kSoftwareDevice, 16);
        std::memset(&g_GameDisplayMode, 0, sizeof g_GameDisplayMode);
        g_GameDisplayMode.dwSize = sizeof g_GameDisplayMode;
        g_GameDisplayMode.dwWidth = 640;
        g_GameDisplayMode.dwHeight = 480;
        g_GameDisplayMode.ddpfPixelFormat.dwRGBBitCount = accelerator ? 16 : 8;

        static bool registered = RegisterMainWindowClass(nullptr) != 0;
        (void)registered;
        g_MainWindow = CreateWindowExA(0, "Lumora", "Tidewake", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                       nullptr, nullptr, nullptr, nullptr);
        const DWORD flags = accelerator ? (D3DFW_FULLSCREEN | D3DFW_BACKBUFFER | D3DFW_ZBUFFER)
                                        : (D3DFW_FULLSCREEN | D3DFW_BACKBUFFER | D3DFW_2DONLY);
        ok_ = g_MainWindow != nullptr &&
              SUCCEEDED(CreateFramework(g_MainWindow, &g_GameDevice, &g_GameDisplayMode, flags)) &&
              OC_CreateInput(g_MainWindow, nullptr);
        if (!ok_) return;
        g_StartRecord = OcGameStartRecord{5, 0, fishSet, 4};
        g_GameModeOn = 1;
        InitGameDeviceObjects();
        OC_CalcFrame();  // the world build
        OC_StopFrameTimer();
    }

    ~GameModeSession() {
        if (ok_) DeleteGameDeviceObjects();
        g_GameModeOn = 0;
        OC_DestroyInput();
        if (g_Framework) DeleteFramework();
        if (g_MainWindow) DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
    }

    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

void GameFrame(benchmark::State& state, bool accelerator) {
    GameModeSession session(accelerator);
    if (!session.ok()) {
        state.SkipWithError("game mode could not be entered");
        return;
    }
    std::vector<double> step, render, present, frame;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        OC_CalcFrame();
        const auto t1 = Clock::now();
        // One step's ticks are there: the render is due and its wait returns at once.
        g_FrameTicks.store(kFrameStepMs);
        OC_RenderFrame();
        const auto t2 = Clock::now();
        if (g_Framework->ShowFrame() == DDERR_SURFACELOST) g_Framework->RestoreSurfaces();
        const auto t3 = Clock::now();
        step.push_back(Ms(t1 - t0));
        render.push_back(Ms(t2 - t1));
        present.push_back(Ms(t3 - t2));
        frame.push_back(Ms(t3 - t0));
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    state.counters["step_ms"] = Median(step);
    state.counters["render_ms"] = Median(render);
    state.counters["present_ms"] = Median(present);
    state.counters["frame_ms"] = Median(frame);
    state.counters["peak_MB"] = PeakMegabytes();
}

// Play under way: six fish (location 0's second fish set), the lure cast and
// trolled with the boat under way, the finder on the drag panel, and one fish
// kept swimming near the lure.
void TrollingFrame(benchmark::State& state, bool accelerator) {
    GameModeSession session(accelerator, 1);
    if (!session.ok() || g_Angler == nullptr || g_FishCount != kMaxFishes) {
        state.SkipWithError("game mode with six fish could not be entered");
        return;
    }
    platform::events::Key(0xC8, 0, true);  // ahead
    g_Angler->SetState(kAnglerCast);
    for (int i = 0; i < 200 && g_Angler->state != kAnglerTrolling; ++i) {
        OC_CalcFrame();
        g_FrameTicks.store(kFrameStepMs);
        OC_RenderFrame();
    }
    if (g_Angler->state != kAnglerTrolling) {
        platform::events::Key(0xC8, 0, false);
        state.SkipWithError("the cast did not end in trolling");
        return;
    }
    std::vector<double> step, render, frame;
    int32_t steps = 0;
    for (auto _ : state) {
        if (steps++ % 50 == 0) {
            // Keep a fish in view near the lure (it may have bitten or swum off).
            OcFish* fish = g_Fishes[0];
            fish->hidden = 0;
            fish->state = FishState::Roam;
            fish->frame.position = Vec3Add(g_Angler->lurePosition, Vec3{4.0f, -1.0f, 0.0f});
        }
        const auto t0 = Clock::now();
        OC_CalcFrame();
        const auto t1 = Clock::now();
        g_FrameTicks.store(kFrameStepMs);
        OC_RenderFrame();
        const auto t2 = Clock::now();
        if (g_Framework->ShowFrame() == DDERR_SURFACELOST) g_Framework->RestoreSurfaces();
        const auto t3 = Clock::now();
        step.push_back(Ms(t1 - t0));
        render.push_back(Ms(t2 - t1));
        frame.push_back(Ms(t3 - t0));
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    platform::events::Key(0xC8, 0, false);
    state.counters["step_ms"] = Median(step);
    state.counters["render_ms"] = Median(render);
    state.counters["frame_ms"] = Median(frame);
    state.counters["fish"] = g_FishCount;
}

void BM_TrollingFrameAccelerator(benchmark::State& state) {
    TrollingFrame(state, true);
}
void BM_TrollingFrameSoftware(benchmark::State& state) {
    TrollingFrame(state, false);
}

BENCHMARK(BM_TrollingFrameAccelerator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_TrollingFrameSoftware)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_GameFrameAccelerator(benchmark::State& state) {
    GameFrame(state, true);
}
void BM_GameFrameSoftware(benchmark::State& state) {
    GameFrame(state, false);
}

BENCHMARK(BM_GameFrameAccelerator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_GameFrameSoftware)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
