// Plain stand-ins for the pictures of the connection screens and the lobbies
// (backgrounds, their buttons, the serial port list, the boat list and small
// boats, the location descriptions), until the front end's own art is
// generated: a labelled gradient for each background, a labelled box for
// each other picture, so that a network game can be set up and played.
#include <string>

#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

struct Stand {
    const char* name;
    int width, height;
};

// clang-format off
const char* const kBackgrounds[] = {
    "serial.bmp", "modem.bmp", "ipx.bmp", "tcp.bmp", "ipaddress.bmp", "modemcall.bmp",
    "serial-sel.bmp", "modem-sel.bmp", "ipx-sel.bmp", "tcp-sel.bmp",
    "serialroomg.bmp", "serialroomh.bmp", "modemroomg.bmp", "modemroomh.bmp",
    "ipxroomg.bmp", "ipxroomh.bmp", "tcproomg.bmp", "tcproomh.bmp",
};

// Buttons: the rollover picture ends in "r", the pressed one in "c".
const Stand kButtons[] = {
    {"bserial", 240, 32}, {"bmodem", 240, 32}, {"bipx", 240, 32}, {"btcp", 240, 32},
    {"bjoin", 148, 32},   {"bnew", 148, 32},   {"bcall", 148, 32}, {"beject", 148, 32},
};

const Stand kPictures[] = {
    {"comp1.bmp", 262, 22},     {"comp2.bmp", 262, 22},    {"comp3.bmp", 262, 22},
    {"comp4.bmp", 262, 22},     {"combox.bmp", 264, 100},  {"fullbox.bmp", 90, 154},
    {"strident.bmp", 84, 16},   {"ssealady.bmp", 84, 16},  {"sboatbill.bmp", 84, 16},
    {"sblackhook.bmp", 84, 16}, {"scomtesse.bmp", 84, 16}, {"smarlin.bmp", 84, 16},
    {"sodyssey.bmp", 84, 16},   {"sseacalf.bmp", 84, 16},
    {"santxt.bmp", 180, 300},   {"cabotxt.bmp", 180, 300},   {"miamitxt.bmp", 180, 300},
    {"sanjuantxt.bmp", 180, 300}, {"sainttxt.bmp", 180, 300}, {"capetxt.bmp", 180, 300},
    {"phukettxt.bmp", 180, 300}, {"barrowtxt.bmp", 180, 300}, {"sydneytxt.bmp", 180, 300},
    {"baytxt.bmp", 180, 300},    {"kauaitxt.bmp", 180, 300},  {"caimstxt.bmp", 180, 300},
    {"papeetetxt.bmp", 180, 300},
};
// clang-format on

Rgb Shade(size_t index) {
    return Rgb{static_cast<uint8_t>(30 + (index * 41) % 170), static_cast<uint8_t>(70 + (index * 67) % 150),
               static_cast<uint8_t>(100 + (index * 23) % 140)};
}

void WriteBox(const std::filesystem::path& path, const std::string& label, int width, int height, Rgb fill) {
    Picture picture(width, height, fill);
    picture.FrameRect(0, 0, width, height, {255, 255, 255});
    picture.DrawLabel(2, 2, label, {255, 255, 255});
    WriteBmp24(path, picture);
}

void WriteLobbyStandIns(const std::filesystem::path& install) {
    const std::filesystem::path interface = InterfaceDir(install);
    for (size_t i = 0; i < std::size(kBackgrounds); ++i) {
        Picture picture(640, 480);
        const Rgb shade = Shade(i);
        picture.VerticalGradient(shade,
                                 Rgb{static_cast<uint8_t>(shade.r / 3), static_cast<uint8_t>(shade.g / 3),
                                     static_cast<uint8_t>(shade.b / 3)});
        picture.DrawCentredLabel(40, kBackgrounds[i], {255, 255, 255}, 3);
        WriteBmp24(interface / kBackgrounds[i], picture);
    }
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const Stand& b = kButtons[i];
        for (const char* end : {"r.bmp", "c.bmp"}) {
            const std::string name = std::string(b.name) + end;
            WriteBox(interface / name, name, b.width, b.height, Shade(i + 30));
        }
    }
    for (size_t i = 0; i < std::size(kPictures); ++i) {
        const Stand& s = kPictures[i];
        WriteBox(interface / s.name, s.name, s.width, s.height, Shade(i + 50));
    }
}

const DemoWriterRegistration kRegistration("connection and lobby stand-in pictures", WriteLobbyStandIns);

}  // namespace
}  // namespace demodata
