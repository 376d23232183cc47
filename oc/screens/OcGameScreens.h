// The in-game screens as the scene objects see them: requests they post and
// the player's answers they read.
#pragma once

#include <cstdint>

class OcGameScreens {
  public:
    static constexpr int kRequestKinds = 5;

    // One of the five requests is pending.
    bool AnyRequest() const;
    bool IsRequested(int kind) const;
    void Request(int kind, int a, int b, float c);
    void CloseRequest(int kind);
    int GetBait() const;
    void SetFailReason(int reason);
    bool IsFishBoardFull() const;
    bool IsTagged() const;

    uint8_t requested[kRequestKinds] = {};
    int32_t bait = 0;
    int32_t failReason = 0;
};
