// Temporary bodies of the in-game screens' accessors, until the screens land.
#include "oc/screens/OcGameScreens.h"

// filled in by the in-game screens code
bool OcGameScreens::AnyRequest() const {
    for (uint8_t r : requested) {
        if (r) return true;
    }
    return false;
}
// filled in by the in-game screens code
bool OcGameScreens::IsRequested(int kind) const {
    return kind >= 0 && kind < kRequestKinds && requested[kind] != 0;
}
// filled in by the in-game screens code
void OcGameScreens::Request(int kind, int, int, float) {
    if (kind >= 0 && kind < kRequestKinds) requested[kind] = 1;
}
// filled in by the in-game screens code
void OcGameScreens::CloseRequest(int kind) {
    if (kind >= 0 && kind < kRequestKinds) requested[kind] = 0;
}
// filled in by the in-game screens code
int OcGameScreens::GetBait() const {
    return bait;
}
// filled in by the in-game screens code
void OcGameScreens::SetFailReason(int reason) {
    failReason = reason;
}
// filled in by the in-game screens code
bool OcGameScreens::IsFishBoardFull() const {
    return false;
}
// filled in by the in-game screens code
bool OcGameScreens::IsTagged() const {
    return false;
}
