// Temporary body of the album picture writer, filled in by the album code.
#include "oc/screens/OcGameScreens.h"

// Filled in by the album code.
void OcGameScreens::SaveToAlbum() {}
