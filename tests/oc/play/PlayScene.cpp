/*
 * Sets up and clears away the small fishing world that the play tests run in. The data set is
 * generated once per process, on the first call of Install(), and deleted at exit, while SetUp()
 * builds a new scene for every test and publishes it through the game's globals. MakeAngler() and
 * MakeFish() need that scene and add to the globals, and Step() then updates whatever they
 * published. TearDown() clears the globals again, so nothing of one test is reachable from the
 * next.
 */
#include "PlayScene.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/SceneRoot.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/particles/OcParticles.h"
#include "oc/shell/OcPaths.h"
#include "platform/testing.h"
#include "tools/demodata/demodata.h"

namespace playtest {
namespace {

struct TemporaryInstall {
    // A copy would delete the folder when it went away, while the original was still in use.
    TemporaryInstall(const TemporaryInstall&) = delete;
    TemporaryInstall& operator=(const TemporaryInstall&) = delete;
    TemporaryInstall()
        : path(std::filesystem::temp_directory_path() / ("tidewake-play-" + std::to_string(::getpid()))) {
        // Process numbers come round again, so a folder left by an earlier run may bear this name.
        std::filesystem::remove_all(path);
        demodata::WriteAll(path);
    }
    ~TemporaryInstall() {
        // A death test's child ends through exit() too; only the creator cleans up.
        if (::getpid() != owner) return;
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
    // Taken at construction: a forked child inherits this value, while its own getpid() differs.
    pid_t owner = ::getpid();
};

}  // namespace

const std::filesystem::path& Install() {
    static const TemporaryInstall install;
    return install.path;
}

void UseInstall(const std::filesystem::path& folder) {
    const std::string text = folder.string();
    // The old path is freed with delete[], so g_InstallPath must be null or come from new[].
    delete[] g_InstallPath;
    g_InstallPath = new char[text.size() + 1];
    std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
    g_DepthFolder = "\\24\\";
}

void PlayScene::SetUp() {
    UseInstall(Install());
    UseDirect3D();
    // The same clock and random seed for every test make its run repeatable.
    platform::testing::SetClock(100000);
    platform::testing::SeedRandom(1234);
    g_SceneRoot = new SceneRoot();
    g_World = new World();
    g_World->ambient = 0.6f;
    g_SceneRoot->AddWorld(g_World);
    g_Camera = new Camera();
    auto* target = new SoftRenderTarget();
    target->SetViewport(0, 0, 639, 479);
    g_Camera->SetRenderTarget(target);
    g_Camera->SetPosition(0.0f, 0.0f, 1000.0f);
    g_Camera->SetCameraProjection(1.0f, 100.0f, 10920);
    g_World->AddCamera(g_Camera);
    g_ParticleList = new OcParticleList();
    // No device stands behind these objects; tests write the key and button fields themselves.
    keyboard_ = std::make_unique<KeyboardDevice>(nullptr, nullptr);
    mouse_ = std::make_unique<MouseDevice>(nullptr, nullptr);
    g_Keyboard = keyboard_.get();
    g_Mouse = mouse_.get();
    OC_ResetCameraController();
    LureY = 0.0f;
}

void PlayScene::TearDown() {
    delete g_ParticleList;
    g_ParticleList = nullptr;
    delete g_SceneRoot;  // the world with its groups and camera
    g_SceneRoot = nullptr;
    g_World = nullptr;
    g_Camera = nullptr;
    g_Angler = nullptr;
    for (OcFish*& fish : g_Fishes) fish = nullptr;
    // The next MakeFish() starts at slot 0 again, and Step() finds no fish of this scene.
    g_FishCount = 0;
    g_Keyboard = nullptr;
    g_Mouse = nullptr;
    g_GameScreens = nullptr;
    g_DragPanel = nullptr;
    g_AnglerPanel = nullptr;
}

OcAngler* PlayScene::MakeAngler(int boat) {
    g_Angler = new OcAngler(boat, g_World, 0);
    g_Angler->SetState(kAnglerCruise);
    return g_Angler;
}

OcFish* PlayScene::MakeFish(int species) {
    auto* fish = new OcFish();
    fish->Init(species, g_World);
    g_Fishes[g_FishCount++] = fish;
    return fish;
}

void PlayScene::Step() {
    if (g_Angler) g_Angler->Update();
    for (int i = 0; i < g_FishCount; ++i) g_Fishes[i]->Update();
    platform::testing::AdvanceClock(40);
}

}  // namespace playtest
