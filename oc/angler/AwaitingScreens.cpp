// Temporary bodies of the in-game screens' answers, until the screens land.
#include "oc/screens/OcGameScreens.h"

// filled in by the in-game screens code
int32_t OcGameScreens::GetBait() const {
    return 0;
}
// filled in by the in-game screens code
void OcGameScreens::SetFailReason(int32_t) {}
// filled in by the in-game screens code
int32_t OcGameScreens::IsFishBoardFull() const {
    return 0;
}
// filled in by the in-game screens code
int32_t OcGameScreens::IsTagged() const {
    return 0;
}
