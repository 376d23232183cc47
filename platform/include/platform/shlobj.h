// Shell folders: where the Start menu's programs live on this desktop.
#pragma once

#include "platform/windows.h"

constexpr int CSIDL_PROGRAMS = 0x0002;

// CSIDL_PROGRAMS is the desktop's applications folder ("applications" in
// $XDG_DATA_HOME, else ~/.local/share): its desktop entries, also in
// sub-folders, make the menu. The buffer holds MAX_PATH characters.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
#define SHGetSpecialFolderPath SHGetSpecialFolderPathA
