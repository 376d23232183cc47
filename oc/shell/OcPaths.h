// The install folder from the registry, the model depth folder, and the full
// paths of models, pictures and sounds below the install folder.
#pragma once

#include <cstddef>

// Every path buffer holds at least this many bytes.
constexpr size_t OC_PATH_SIZE = 1024;

extern char* g_InstallPath;
extern const char* g_DepthFolder;

// 0, or DDERR_NOTFOUND when the registry has no install folder.
long OC_ReadInstallPath();
long OC_SelectDepthFolder();

// Each builder replaces out (OC_PATH_SIZE bytes) with the path and returns 0;
// a path that would not fit leaves out empty and returns -1.
int OC_MakeObjectPath(const char* objectFolder, char* out);
int OC_MakeObjectFilePath(const char* objectFolder, const char* fileName, char* out);
int OC_MakeInterfacePath(char* out);
int OC_MakeInterfaceFilePath(const char* fileName, char* out);
int OC_MakeGamingPath(char* out);
int OC_MakeGamingFilePath(const char* fileName, char* out);
int OC_MakeGaming256Path(char* out);
int OC_MakeSoundPath(const char* bankFolder, char* out);
int OC_MakeSoundFilePath(const char* bankFolder, const char* fileName, char* out);
// install folder + text: "\log", "\3d.dat", "\Velkin.exe" and the settings files.
int OC_MakeInstallFilePath(const char* name, char* out);
