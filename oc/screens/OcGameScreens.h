// The in-game screens: the play menu, messages, help pages, catch questions
// and result boards, opened by requests of five kinds.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

// Request kinds.
enum OcRequestKind : int32_t {
    kRequestPlayMenu = 0,
    kRequestCatch = 1,
    kRequestMessage = 3,
    kRequestResultBoard = 4,
};

class OcGameScreens {
  public:
    OcGameScreens();
    virtual ~OcGameScreens();
    OcGameScreens(const OcGameScreens&) = delete;
    OcGameScreens& operator=(const OcGameScreens&) = delete;

    int32_t Init(IDirectDraw4* directDraw, IDirectDrawSurface4* destination, int32_t location);
    void ServiceRequests();
    void Update();
    void Request(int32_t kind, int32_t a, int32_t b, float value);
    void CloseRequest(int32_t kind);
    int32_t IsRequested(int32_t kind) const;
    int32_t AnyRequest() const;
    int32_t IsVisible(int32_t kind) const;
    // The player's answers the scene objects read.
    int32_t GetBait() const;
    void SetFailReason(int32_t reason);
    int32_t IsFishBoardFull() const;
    int32_t IsTagged() const;
};
