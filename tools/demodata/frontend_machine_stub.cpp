// Plain stand-ins for the front end's pictures, until the front end's own
// art is generated: each background is a labelled gradient, each other
// picture a labelled box, so every screen can be shown and driven.
#include <string>

#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

// Turns two tables of file names and sizes into 24-bit bitmaps in the install's interface
// directory. The registration at the end hands the writer function to the demo data tool, which
// supplies the install path. The writer walks the background table first and the picture table
// second, and gives each row a colour worked out from its position alone, so repeated runs paint
// the same pictures. Nothing is kept between rows: each picture is built, labelled with its own
// file name and written before the next begins.
struct Stand {
    const char* name;
    int width, height;
};

// clang-format off
const Stand kBackgrounds[] = {
    {"intro.bmp", 640, 480},  {"please.bmp", 640, 480}, {"introback.bmp", 640, 480}, {"main.bmp", 640, 480},
    {"regist.bmp", 640, 480}, {"single.bmp", 640, 480}, {"tour.bmp", 640, 480},      {"tourf.bmp", 640, 480},
    {"boat.bmp", 640, 480},   {"credit.bmp", 640, 480}, {"multi.bmp", 640, 480},
};

// The position of a row picks its colour, so a row inserted in the middle recolours those after
// it; a row added at the end leaves the others as they were.
const Stand kPictures[] = {
    {"button.bmp", 240, 48},        {"click.bmp", 240, 48},         {"init.bmp", 220, 400},
    {"time5.bmp", 60, 20},          {"time8.bmp", 60, 20},          {"time10.bmp", 60, 20},
    {"time15.bmp", 60, 20},         {"time20.bmp", 60, 20},         {"time30.bmp", 60, 20},
    {"lname.bmp", 80, 40},          {"Scrollpoint.bmp", 12, 12},    {"worldrboard.bmp", 180, 1445},
    {"chatboard.bmp", 300, 60},     {"bmulticheck.bmp", 16, 16},    {"htext2.bmp", 180, 300},
    {"albumboard.bmp", 320, 240},   {"capboard.bmp", 200, 220},     {"ssbox.bmp", 176, 8},
    {"optionbut.bmp", 12, 20},      {"worldtrecord.bmp", 180, 20},  {"bsel.bmp", 34, 13},
    {"bokc.bmp", 34, 13},           {"bnoc.bmp", 34, 13},           {"byesc.bmp", 34, 13},
    {"bsingler.bmp", 223, 26},      {"bsinglec.bmp", 223, 26},      {"bmultir.bmp", 223, 26},
    {"bmultic.bmp", 223, 26},       {"bworldr.bmp", 223, 26},       {"bworldc.bmp", 223, 26},
    {"balbumr.bmp", 223, 26},       {"balbumc.bmp", 223, 26},       {"boptionr.bmp", 223, 26},
    {"boptionc.bmp", 223, 26},      {"bcreditsr.bmp", 223, 26},     {"bcreditsc.bmp", 223, 26},
    {"bexitr.bmp", 223, 26},        {"bexitc.bmp", 223, 26},        {"btravr.bmp", 235, 42},
    {"btravc.bmp", 235, 42},        {"bturnr.bmp", 235, 42},        {"bturnc.bmp", 235, 42},
    {"bbackr.bmp", 148, 32},        {"bbackc.bmp", 148, 32},        {"bnextr.bmp", 148, 32},
    {"bnextc.bmp", 148, 32},        {"bdeleter.bmp", 148, 32},      {"bdeletec.bmp", 148, 32},
    {"bgor.bmp", 148, 32},          {"bgoc.bmp", 148, 32},          {"tscrollu.bmp", 14, 14},
    {"tscrolld.bmp", 14, 14},       {"btimeupc.bmp", 24, 16},       {"btimedownc.bmp", 24, 16},
    {"bpreviousc.bmp", 72, 26},     {"bbnextc.bmp", 72, 26},        {"sandiego.bmp", 20, 20},
    {"cabo.bmp", 26, 20},           {"miami.bmp", 22, 20},          {"sanjuan.bmp", 24, 26},
    {"saint.bmp", 22, 26},          {"cape.bmp", 28, 18},           {"phuket.bmp", 26, 20},
    {"barrow.bmp", 80, 20},         {"sydney.bmp", 80, 24},         {"bay.bmp", 80, 30},
    {"kauai.bmp", 24, 14},          {"carns.bmp", 22, 26},          {"papeete.bmp", 30, 20},
    {"message-7.bmp", 300, 150},    {"message-8.bmp", 300, 150},    {"message-9.bmp", 300, 150},
    {"message-11.bmp", 300, 150},   {"message-12.bmp", 300, 150},   {"message-13.bmp", 300, 150},
    {"message-14.bmp", 300, 150},   {"message-15.bmp", 300, 150},   {"message-16.bmp", 300, 150},
    {"message-17.bmp", 300, 150},   {"message-18.bmp", 300, 150},   {"message-19.bmp", 300, 150},
    {"message-20.bmp", 300, 150},   {"message-21.bmp", 300, 150},   {"message-22.bmp", 300, 150},
};
// clang-format on

Rgb Shade(size_t index) {
    // The remainders keep red within 40 to 219, green within 60 to 219 and blue within 90 to 239,
    // so the casts to a byte lose nothing. Index 3 gives 40 + 159, 60 + 131 and 90 + 93, that is
    // (199, 191, 183). As 53 and 180 share no factor, two indexes less than 180 apart differ in
    // red.
    return Rgb{static_cast<uint8_t>(40 + (index * 53) % 180), static_cast<uint8_t>(60 + (index * 97) % 160),
               static_cast<uint8_t>(90 + (index * 31) % 150)};
}

void WriteFrontEndStandIns(const std::filesystem::path& install) {
    const std::filesystem::path interface = InterfaceDir(install);
    for (size_t i = 0; i < std::size(kBackgrounds); ++i) {
        const Stand& s = kBackgrounds[i];
        Picture picture(s.width, s.height);
        const Rgb shade = Shade(i);
        // The gradient runs to a third of each channel, rounded down: (199, 191, 183) ends at (66,
        // 63, 61).
        picture.VerticalGradient(shade,
                                 Rgb{static_cast<uint8_t>(shade.r / 3), static_cast<uint8_t>(shade.g / 3),
                                     static_cast<uint8_t>(shade.b / 3)});
        picture.DrawCentredLabel(40, s.name, {255, 255, 255}, 3);
        WriteBmp24(interface / s.name, picture);
    }
    for (size_t i = 0; i < std::size(kPictures); ++i) {
        const Stand& s = kPictures[i];
        // The offset of 20 keeps these colours apart from those of the backgrounds, which use
        // indexes 0 to 10. The first picture gets Shade(20), which is (200, 80, 110).
        Picture picture(s.width, s.height, Shade(i + 20));
        picture.FrameRect(0, 0, s.width, s.height, {255, 255, 255});
        picture.DrawLabel(2, 2, s.name, {255, 255, 255});
        WriteBmp24(interface / s.name, picture);
    }
}

const DemoWriterRegistration kRegistration("front-end stand-in pictures", WriteFrontEndStandIns);

}  // namespace
}  // namespace demodata
