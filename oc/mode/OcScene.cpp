// The scene's root objects: made on the game state machine's first step and
// deleted when game mode is left or the world is built again.
#include "LIBWIN/engine/anim/AnimationFlags.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/DirectionalLight.h"
#include "LIBWIN/engine/scene/SceneRoot.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/particles/OcParticles.h"
#include "oc/shell/OcShellState.h"
#include "platform/crt.h"
#include "platform/mmsystem.h"

SceneRoot* g_SceneRoot = nullptr;
World* g_World = nullptr;
SoftRenderTarget* g_SoftTarget = nullptr;
DirectionalLight* g_SunLight = nullptr;
Camera* g_Camera = nullptr;
OcParticleList* g_ParticleList = nullptr;

namespace {
constexpr float kNearDistance = 1.0f;
constexpr float kFarDistance = 100.0f;
constexpr uint16_t kFieldOfView = 10920;  // 60 degrees
constexpr float kAmbientLevel = 0.6f;
constexpr uint32_t kGameAnimationFlags = 0x15;
}  // namespace

int OC_CreateScene() {
    g_SceneRoot = new SceneRoot();
    g_World = new World();
    g_SoftTarget = new SoftRenderTarget();
    g_SunLight = new DirectionalLight();
    g_Camera = new Camera();

    g_SoftTarget->SetViewport(0, 0, static_cast<int32_t>(g_ScreenWidth) - 1,
                              static_cast<int32_t>(g_ScreenHeight) - 1);
    if (Direct3DMode == 0) {
        g_SoftTarget->SetPixelSize(1);
        g_SoftTarget->AllocBuffers();
    }

    g_Camera->SetRenderTarget(g_SoftTarget);
    g_Camera->SetPosition(0.0f, 0.0f, 1000.0f);
    g_Camera->SetAngles(0, 0, 0);
    g_Camera->SetCameraProjection(kNearDistance, kFarDistance, kFieldOfView);

    g_SunLight->direction = Vec3(0.0f, -1.0f, 0.0f).Normalized();
    g_SunLight->intensity = 1.0f;
    g_World->ambient = kAmbientLevel;

    g_World->AddCamera(g_Camera);
    g_World->AddLight(g_SunLight);
    g_SceneRoot->AddWorld(g_World);

    srand(timeGetTime());
    g_ParticleList = new OcParticleList();
    AnimationFlags = kGameAnimationFlags;
    return 1;
}

void OC_DestroyScene() {
    delete g_ParticleList;
    g_ParticleList = nullptr;
    delete g_SceneRoot;
    g_SceneRoot = nullptr;
    // The world, its camera and light, the camera's target and every object
    // of the world went with the scene root.
    g_World = nullptr;
    g_Camera = nullptr;
    g_SunLight = nullptr;
    g_SoftTarget = nullptr;
    OC_ClearWorldPointers();
}
