// Game mode's frame: the 40 ms game step (network hand-over, input,
// hotkeys, state machine), then, while the game is not behind, the render of
// the scene, the in-game screens, the panels and the pointer, and the wait
// for the next step.
#include <cstring>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/bmp/OcPicture.h"
#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/SceneRoot.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"
#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "LIBWIN/network/ocNetwork.h"
#include "oc/angler/OcAngler.h"
#include "oc/camera/OcCameraController.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/panels/OcPanels.h"
#include "oc/particles/OcParticles.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcShellState.h"
#include "platform/dinput.h"

namespace {

// The software renderer's clear colour under water.
constexpr DWORD kUnderwaterColourIndex = 249;
// The drag panel's state in which it draws its own pointer.
constexpr int32_t kDragPanelOwnPointer = 3;

// The index is the page: F1 asks for page 0, F4 for page 3.
constexpr uint8_t kPlayMenuPageKeys[4] = {DIK_F1, DIK_F2, DIK_F3, DIK_F4};
// Escape, the key 0x45 and F4 toggle the play menu, tested in this order.
constexpr uint8_t kPlayMenuToggleKeys[3] = {DIK_ESCAPE, DIK_NUMLOCK, DIK_F4};

// Truncates rather than rounds: 0.5 gives 127 and 1.0 gives 255. Only the low byte is kept, so the
// value must stay within 0 to 1; 1.01 would become 257 and wrap to 1.
DWORD ColourChannel(float value) {
    return static_cast<DWORD>(static_cast<int>(value * 255.0f)) & 0xFF;
}

// Above water the colour is not cleared, so the old picture stays wherever the scene does not
// cover it. The 3D device still has its depth cleared then, while the software path leaves both
// colour and depth untouched.
void ClearFrame() {
    if (!g_SoftwareRenderer) {
        if (g_Framework == nullptr) return;
        DWORD flags = D3DCLEAR_ZBUFFER;
        if (g_Underwater) flags |= D3DCLEAR_TARGET;
        const D3DCOLOR colour = RGB_MAKE(ColourChannel(g_ClearColour.x), ColourChannel(g_ClearColour.y),
                                         ColourChannel(g_ClearColour.z));
        g_Framework->ClearViewport(flags, colour, 1.0f, 0);
        return;
    }
    if (!g_Underwater) return;
    if (g_BackBuffer != nullptr) {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = kUnderwaterColourIndex;
        g_BackBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    if (g_SoftTarget != nullptr) g_SoftTarget->ClearDepth(0);
}

// The target draws straight into the locked back buffer, one byte per pixel. It holds the pixel
// pointer only during the lock, and gives it up before Unlock even when nothing was drawn.
void RenderSceneSoftware() {
    if (g_SoftTarget == nullptr || g_BackBuffer == nullptr) return;
    g_SoftTarget->ResetSpans();
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(g_BackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return;
    auto* pixels = static_cast<uint8_t*>(desc.lpSurface);
    g_SoftTarget->SetBuffer(pixels, desc.lPitch);
    // The first and last rows of the target stay black.
    const int32_t width = g_SoftTarget->right - g_SoftTarget->left + 1;
    // The edges are inclusive, hence the + 1 in the width: left 0 and right 639 make 640 pixels. A
    // target that reaches outside the surface draws nothing, so no write lands beyond the locked
    // memory.
    const bool fits = pixels != nullptr && g_SoftTarget->left >= 0 && g_SoftTarget->top >= 0 &&
                      g_SoftTarget->right < static_cast<int32_t>(desc.dwWidth) &&
                      g_SoftTarget->bottom < static_cast<int32_t>(desc.dwHeight) && width > 0;
    if (fits) {
        std::memset(pixels + static_cast<size_t>(g_SoftTarget->top) * desc.lPitch + g_SoftTarget->left, 0,
                    static_cast<size_t>(width));
        std::memset(pixels + static_cast<size_t>(g_SoftTarget->bottom) * desc.lPitch + g_SoftTarget->left, 0,
                    static_cast<size_t>(width));
        if (g_SceneRoot != nullptr) g_SceneRoot->RenderAll();
        // The angler's line segments get their own pass here, after the scene root; RenderSceneD3D
        // has no such step.
        if (g_Angler != nullptr) {
            for (LineObject* line : g_Angler->lineSegments)
                if (line != nullptr) line->DrawSoftware(g_SoftTarget);
        }
        if (g_ParticleList != nullptr) g_ParticleList->RenderAllSoftware(g_Camera);
    }
    g_SoftTarget->SetBuffer(nullptr, 0);
    g_BackBuffer->Unlock(nullptr);
}

void RenderSceneD3D() {
    // When BeginScene fails, EndScene must not run either, as the two belong in pairs.
    if (g_D3DDevice == nullptr || FAILED(g_D3DDevice->BeginScene())) return;
    if (g_SceneRoot != nullptr) g_SceneRoot->RenderAll();
    if (g_ParticleList != nullptr) g_ParticleList->RenderAll(g_Camera);
    g_D3DDevice->EndScene();
}

void SetTextureFilter(DWORD filter) {
    if (g_D3DDevice == nullptr) return;
    g_D3DDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, filter);
    g_D3DDevice->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, filter);
}

}  // namespace

// Messages are dispatched first, so the step works with what they changed. The keyboard is polled
// once, ahead of both the hotkeys and the game step. Hotkeys come before OC_GameFrame, so a play
// menu they request is already asked for when the step runs.
int OC_CalcFrame() {
    DispatchNetMessages();
    if (g_MessageFont != nullptr) g_MessageFont->Clear();
    if (g_Keyboard != nullptr) g_Keyboard->Poll();
    if (g_Mouse != nullptr) g_Mouse->Update();
    if (!g_HotkeysOff) OC_HandleHotkeys();
    OC_GameFrame();
    return 0;
}

int OC_RenderScene() {
    if (g_SoftwareRenderer)
        RenderSceneSoftware();
    else
        RenderSceneD3D();
    return 0;
}

// The render may be skipped but the wait is not, and it takes one step's ticks unless it times
// out. With 95 ticks pending and no more arriving, the first call skips the render and leaves 55,
// the second skips it and leaves 15, and the third draws.
int OC_RenderFrame() {
    // Time that piled up during a stall, such as a wait that reached its limit in
    // OC_WaitFrameTick, is dropped here, so no burst of catch-up steps follows. The count restarts
    // at 0, which lets this frame be drawn.
    if (g_FrameStall) {
        g_FrameStall = 0;
        g_FrameTicks.store(0);
    }
    if (OC_IsFrameDue()) {
        ClearFrame();
        // While screen 0 or 4 is visible the scene is left out, but the clear above has still run.
        const bool overlayHidesScene =
            g_GameScreens != nullptr && (g_GameScreens->IsVisible(0) || g_GameScreens->IsVisible(4));
        if (!overlayHidesScene) OC_RenderScene();
        bool requestPending = false;
        if (g_GameScreens != nullptr) {
            g_GameScreens->ServiceRequests();
            // Read after ServiceRequests, so the panels follow the state that call leaves behind.
            // A request still pending hides both panels.
            requestPending = g_GameScreens->AnyRequest() != 0;
            if (!requestPending) {
                if (g_DragPanel != nullptr) g_DragPanel->Draw();
                if (g_AnglerPanel != nullptr) g_AnglerPanel->Draw();
            }
            g_GameScreens->Update();
        }
        // With a request pending the drag panel was not drawn, and neither was its pointer, so the
        // shared one is used whatever the panel's state.
        const bool panelDrawsPointer =
            !requestPending && g_DragPanel != nullptr && g_DragPanel->buttonState == kDragPanelOwnPointer;
        if (g_Cursor != nullptr && g_Mouse != nullptr && !panelDrawsPointer)
            g_Cursor->Draw(g_Mouse->x, g_Mouse->y);
    }
    OC_WaitFrameTick();
    return 0;
}

// The play menu keys need an angler who is not landing and the game screens; F5 at the end needs
// neither.
void OC_HandleHotkeys() {
    KeyboardDevice* keys = g_Keyboard;
    if (keys == nullptr) return;
    OcGameScreens* screens = g_GameScreens;
    if (g_Angler != nullptr && g_Angler->state != kAnglerLanding && screens != nullptr) {
        if (!g_Angler->lureInWater) {
            if (screens->IsRequested(kRequestPlayMenu)) {
                // With the menu already requested, a page key closes it instead of turning the
                // page. The break closes it once even when two keys are released together.
                for (uint8_t key : kPlayMenuPageKeys) {
                    if (keys->KeyReleased(key)) {
                        screens->CloseRequest(kRequestPlayMenu);
                        break;
                    }
                }
            } else if (!screens->AnyRequest()) {
                for (int32_t page = 0; page < 4; ++page)
                    if (keys->KeyReleased(kPlayMenuPageKeys[page]))
                        screens->Request(kRequestPlayMenu, 0, page, 0.0f);
            }
        }
        // Ctrl holds back only the toggle keys; the page keys above are tested regardless.
        if (!keys->KeyDown(DIK_LCONTROL) && !keys->KeyDown(DIK_RCONTROL)) {
            bool released = false;
            for (uint8_t key : kPlayMenuToggleKeys) {
                if (keys->KeyReleased(key)) {
                    released = true;
                    break;
                }
            }
            if (released) {
                // Opens the menu only when no other request is pending, so it does not push one
                // aside. Unlike the page keys, this also works with the lure in the water, and
                // passes that on as 1.
                if (screens->IsRequested(kRequestPlayMenu))
                    screens->CloseRequest(kRequestPlayMenu);
                else if (!screens->AnyRequest())
                    screens->Request(kRequestPlayMenu, g_Angler->lureInWater ? 1 : 0, 0, 0.0f);
            }
        }
    }
    if (!g_SoftwareRenderer && keys->KeyReleased(DIK_F5)) {
        // The flag flips first and then picks the filter: from 0 it becomes 1 and sets linear for
        // both enlarging and shrinking.
        g_LinearFilter = g_LinearFilter ? 0 : 1;
        SetTextureFilter(g_LinearFilter ? D3DFILTER_LINEAR : D3DFILTER_NEAREST);
    }
}
