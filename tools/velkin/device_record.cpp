/*
 * Turns the renderer choice into the fixed 36-byte record and finds the folder it belongs in. The
 * record is built whole in memory and written with one call, so its layout is decided here by byte
 * offsets alone.
 */
#include "tools/velkin/device_record.h"

#include <cstdio>
#include <cstring>

#include "platform/d3d.h"

namespace velkin {

bool WriteDeviceRecord(const std::string& folder, Choice choice) {
    if (choice == Choice::Cancel) return true;
    unsigned char record[36] = {};
    // Byte 0: hardware flag; 1-3 fill; 4-19 the DirectDraw driver (all zero:
    // the default display); 20-35 the Direct3D device.
    bool accelerator = choice == Choice::Accelerator;
    record[0] = accelerator ? 1 : 0;
    const GUID& device = accelerator ? IID_IDirect3DHALDevice : IID_IDirect3DRGBDevice;
    // A GUID is 16 bytes, so the copy fills bytes 20 to 35 and ends exactly at the end of the
    // record.
    std::memcpy(record + 20, &device, sizeof device);
    std::string path = folder + "/3d.dat";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(record, 1, sizeof record, file) == sizeof record;
    // The close comes first in the test so that it happens even after a short write; buffered
    // bytes may reach the disk only here, so its failure counts too.
    return std::fclose(file) == 0 && ok;
}

std::string StartFolder(const char* programPath) {
    std::string path = programPath ? programPath : "";
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/velkin" the part before the slash is empty, so the root is named explicitly.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace velkin
