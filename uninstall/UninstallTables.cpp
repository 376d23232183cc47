/*
 * Produces the two ordered lists of relative paths that the deletion walks: files first, then
 * folders. Fixed name tables and small generators supply bare names, Object supplies the model
 * folders, and Add joins the two into entries that start with a backslash. The lists come from
 * this code alone and the disk is not searched, so a file that is not named here stays and keeps
 * its folder from being removed. Names travel as string views whose text must outlive them, while
 * the finished lists own their strings. Each list is built at its first request and shared
 * afterwards.
 */
#include "uninstall/UninstallTables.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace uninstall {
namespace {

// One folder's files: the folder relative to the install folder ("" for the
// install folder itself) and the names in it.
struct FolderFiles {
    // In the boat and fish tables this is a single name below "\models\Object", such as "1sm";
    // Object adds the path in front and the depth folder behind.
    std::string_view folder;
    // The views refer to string literals, which last for the whole run, so copying an entry does
    // not endanger them.
    std::vector<std::string_view> names;
};

// The boat folders below "\models\Object", each holding its model and bitmaps in
// "\8" and "\24".
// clang-format off
const std::array<FolderFiles, 8> kBoats = {{
    {"1sm", {"1sm.lmo", "b1hull.bmp", "b1pal.bmp"}},
    {"2sm", {"2sm.lmo", "b2hull.bmp", "b2pal.bmp"}},
    {"3sm", {"3sm.lmo", "b3hull.bmp", "b3pal.bmp"}},
    {"4sm", {"4sm.lmo", "b4hull.bmp", "b4pal.bmp"}},
    {"5sm", {"5sm.lmo", "b5hull.bmp", "b5pal.bmp"}},
    {"6sm", {"6sm.lmo", "b6hull.bmp", "b6pal.bmp"}},
    {"7sm", {"7sm.lmo", "b7hull.bmp", "b7pal.bmp"}},
    {"8sm", {"8sm.lmo", "b8hull.bmp", "b8pal.bmp"}},
}};

// The fish model folders below "\models\Object", in the species order.
const std::array<FolderFiles, 18> kFish = {{
    {"whiteshark",  {"whit-ani.lmo", "whitfin.bmp", "whitskin.bmp"}},
    {"bluemarlin",  {"blue-ani.lmo", "blumfin.bmp", "blumskin.bmp"}},
    {"sailfish",    {"sail-ani.lmo", "sailfin.bmp", "sailskin.bmp"}},
    {"sword",       {"swor-ani.lmo", "sworfin.bmp", "sworskin.bmp"}},
    {"bluetuna",    {"tuna-ani.lmo", "tunafin.bmp", "tunaskin.bmp"}},
    {"wahoo",       {"waho-ani.lmo", "wahofin.bmp", "wahoskin.bmp"}},
    {"mahi",        {"mahi-ani.lmo", "mahifin.bmp", "mahiskin.bmp"}},
    {"bonefish",    {"bone-ani.lmo", "bonefin.bmp", "boneskin.bmp"}},
    {"bluefish",    {"blue-ani.lmo", "bluffin.bmp", "blufskin.bmp"}},
    {"tarpon",      {"tar-ani.lmo",  "tarpfin.bmp", "tarpskin.bmp"}},
    {"blackmarlin", {"blak-ani.lmo", "blakfin.bmp", "blakskin.bmp"}},
    {"striped",     {"stri-ani.lmo", "strifin.bmp", "striskin.bmp"}},
    {"whitemarlin", {"whi-ani.lmo",  "whimfin.bmp", "whimskin.bmp"}},
    {"longbill",    {"long-ani.lmo", "longfin.bmp", "longskin.bmp"}},
    {"shortbill",   {"short-me.lmo", "shorfin.bmp", "shorskin.bmp"}},
    {"mako",        {"mako-ani.lmo", "makofin.bmp", "makoskin.bmp"}},
    {"tigershark",  {"tige-ani.lmo", "tigefin.bmp", "tigeskin.bmp"}},
    {"blueshark",   {"bs-ani.lmo",   "blshfin.bmp", "blshskin.bmp"}},
}};
// clang-format on

// The spoken lines of the voice bank.
const std::vector<std::string_view> kVoiceFiles = {
    "M02-1.WAV", "M02-2.WAV", "M02-3.WAV", "W02-1.WAV", "W02-2.WAV", "W02-3.WAV", "M03-1.WAV", "M03-2.WAV",
    "W03-1.WAV", "W03-2.WAV", "M04.WAV",   "W04.WAV",   "M05.WAV",   "W05.WAV",   "M06.WAV",   "W06.WAV",
    "M07.WAV",   "W07.WAV",   "M08.WAV",   "W08.WAV",   "M09-1.WAV", "M09-2.WAV", "M09-3.WAV", "M09-4.WAV",
    "W09-1.WAV", "W09-2.WAV", "W09-3.WAV", "W09-4.WAV", "M10.WAV",   "W10.WAV",   "M11.WAV",   "W11.WAV",
    "M12.WAV",   "W12.WAV",   "M13.WAV",   "W13.WAV",
};

// The in-game screens' pictures, the same names in "gaming" and "gaming\\256bmp".
const std::vector<std::string_view> kGamingPictures = {
    "01sandiego.bmp",
    "02cabo.bmp",
    "03miami.bmp",
    "04sanjuan.bmp",
    "05saint.bmp",
    "06cape.bmp",
    "07phuket.bmp",
    "08barrow.bmp",
    "09sydney.bmp",
    "10bay.bmp",
    "11kauai.bmp",
    "12carns.bmp",
    "13papeete.bmp",

    "Bluefish.bmp",
    "Bonefish.bmp",
    "Message-1.bmp",
    "Message-14.bmp",
    "Message-2.bmp",
    "Message-3.bmp",
    "Message-4.bmp",
    "Message-5.bmp",
    "Message-6.bmp",
    "Message-9.bmp",
    "Wahoo.bmp",
    "albumboard.bmp",
    "bait.bmp",
    "bait00.bmp",
    "bait01.bmp",
    "bait02.bmp",
    "bait03.bmp",
    "bait04.bmp",
    "bait05.bmp",
    "bait06.bmp",
    "bait07.bmp",
    "bait08.bmp",
    "bait09.bmp",
    "bait10.bmp",
    "bait11.bmp",
    "baitname00.bmp",
    "baitname01.bmp",
    "baitname02.bmp",
    "baitname03.bmp",
    "baitname04.bmp",
    "baitname05.bmp",
    "baitname06.bmp",
    "baitname07.bmp",
    "baitname08.bmp",
    "baitname09.bmp",
    "baitname10.bmp",
    "baitname11.bmp",
    "bbackc.bmp",
    "bbait.bmp",
    "bdownc.bmp",
    "bexitc.bmp",
    "bexitr.bmp",
    "bfish.bmp",
    "bhelpc.bmp",
    "blackmarline.bmp",
    "blend.bmp",
    "blendbait.bmp",
    "bluefintuna.bmp",
    "bluemarline.bmp",
    "blueshark.bmp",
    "bmainmenuc.bmp",
    "bmainmenur.bmp",
    "bmap.bmp",
    "bmenu.bmp",
    "bnewtourc.bmp",
    "bnewtourr.bmp",
    "bnextc.bmp",
    "bnextr.bmp",
    "bnoc.bmp",
    "bokc.bmp",
    "bphotoc.bmp",
    "bphotor.bmp",
    "bquitc.bmp",
    "bquitfishingc.bmp",
    "bquitfishingr.bmp",
    "bquitr.bmp",
    "bsavec.bmp",
    "bsaver.bmp",
    "bselgar.bmp",
    "bselr.bmp",
    "bseltagr.bmp",
    "bupc.bmp",
    "byesc.bmp",
    "capboard.bmp",
    "center.bmp",
    "click.bmp",
    "fbdownc.bmp",
    "fbupc.bmp",
    "finalresult.bmp",
    "fish.bmp",
    "fishboard.bmp",
    "galbum.bmp",
    "gchatboard.bmp",
    "help1-1.bmp",
    "help1-3.bmp",
    "help1-4.bmp",
    "help2-1.bmp",
    "help3-1.bmp",
    "longbill.bmp",
    "lscrollpoint.bmp",
    "mWhite shark.bmp",
    "mahimahi.bmp",
    "mako.bmp",
    "mapfish.bmp",
    "mblack marlin.bmp",
    "mblue marlin.bmp",
    "mblue shark.bmp",
    "mbluefin tuna.bmp",
    "mbluefish.bmp",
    "mbonefish.bmp",
    "menu.bmp",
    "menuf.bmp",

    "message-16.bmp",
    "message-17.bmp",
    "message-18.bmp",
    "message-19.bmp",
    "message-20.bmp",
    "message-21.bmp",
    "message-22.bmp",
    "mlongbill spearfish.bmp",
    "mmahi.bmp",
    "mmako.bmp",
    "msailfish.bmp",
    "mshortbill spearfish.bmp",
    "mstriped marlin.bmp",
    "mswordfish.bmp",
    "mtarpon.bmp",
    "mtiger shark.bmp",
    "mwahoo.bmp",
    "mwhite marlin.bmp",
    "mypoint.bmp",
    "nbgaffingc.bmp",
    "nbtagc.bmp",
    "otherpoint.bmp",
    "ramp.bmp",
    "rbbackc.bmp",
    "rbbackr.bmp",
    "rbquitc.bmp",
    "rbquitr.bmp",
    "result.bmp",
    "result1.bmp",
    "result2.bmp",
    "result3.bmp",
    "sailfish.bmp",
    "shortbill.bmp",
    "stripedmarlin.bmp",
    "swordfish.bmp",
    "tagandrel.bmp",
    "tarpon.bmp",
    "tigershark.bmp",
    "top.bmp",
    "web-1.bmp",
    "web-2.bmp",
    "whitemarlin.bmp",
    "whiteshark.bmp",
};

// One list serves both the "8" and the "24" folder of the bird, so a name added here is deleted
// from both.
const std::vector<std::string_view> kBirdFiles = {"bird.lmo", "gull.bmp"};
// Shared by both depth folders of the sky in the same way. These tables are filled at program
// start, so BuildFiles must not run from another source file's static initialiser.
const std::vector<std::string_view> kSkyFiles = {"sky.lmo",    "CLOUD0.bmp", "CLOUD1.bmp",
                                                 "CLOUD2.bmp", "CLOUD3.bmp", "CLOUD4.bmp"};

// Returns 20 names: 18 numbered frames, "ff0010.bmp" to "ff0180.bmp", and the two single bitmaps.
std::vector<std::string_view> WaterFiles() {
    // The array is static because the returned views point into its strings. With an ordinary
    // local array they would dangle as soon as the function returned.
    static const std::array<std::string, 18> frames = [] {
        std::array<std::string, 18> names;
        for (size_t i = 0; i < names.size(); ++i) {
            // The frames are numbered in tens starting at 10: index 0 gives 10 and index 17 gives
            // 180.
            std::string number = std::to_string((i + 1) * 10);
            // Pads to four digits: "10" gets two zeros and becomes "ff0010.bmp", "180" gets one
            // and becomes "ff0180.bmp". The number must not exceed four digits, as the subtraction
            // is unsigned and would wrap to a huge count.
            names[i] = "ff" + std::string(4 - number.size(), '0') + number + ".bmp";
        }
        return names;
    }();
    // Each call makes a new vector of views, so appending to it leaves the static frames as they
    // are.
    std::vector<std::string_view> names(frames.begin(), frames.end());
    names.push_back("WaterLight.bmp");
    names.push_back("Water.bmp");
    return names;
}

// The heads-up panels' bitmaps: the drag panel's bars, lamps, digits and
// labels, the angler panel's two frame sets, its sail and its tension bar.
std::vector<std::string_view> PanelFiles() {
    // The strings are collected completely before a view is taken, and the static vector is not
    // changed afterwards. Both matter: growing a vector moves its strings, and a short string
    // keeps its characters inside itself, so earlier views would be left dangling. The list comes
    // to 209 names.
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> names;
        // Both bounds are included: first 1 and last 4 give four names. The format decides the
        // padding, so the same helper makes "drg7.bmp" from %d, "sail-07.BMP" from %02d and
        // "MA0007.BMP" from %04d.
        auto numbered = [&names](const char* format, int first, int last) {
            for (int i = first; i <= last; ++i) {
                // The longest name made here, such as "drgLAMP5.bmp", takes 13 bytes with its
                // terminator. A longer one would be cut by snprintf, not written past the end, and
                // the list would then hold a wrong name.
                char name[32];
                std::snprintf(name, sizeof name, format, i);
                names.emplace_back(name);
            }
        };
        numbered("drgBAR%d.bmp", 1, 4);
        numbered("drgLAMP%d.bmp", 1, 5);
        // The digits begin at 0, so this range gives ten names, unlike the bars and lamps, which
        // begin at 1.
        numbered("drg%d.bmp", 0, 9);
        names.emplace_back("drgminus.bmp");
        numbered("drgLen%d.bmp", 1, 3);
        numbered("MA%04d.BMP", 1, 80);
        numbered("MAA%04d.BMP", 1, 80);
        // This set begins at 0 as well: 0 to 23 makes 24 names, "sail-00.BMP" to "sail-23.BMP".
        numbered("sail-%02d.BMP", 0, 23);
        names.emplace_back("TensBar.bmp");
        names.emplace_back("TensRed.bmp");
        return names;
    }();
    return std::vector<std::string_view>(pictures.begin(), pictures.end());
}

// The front end's screens, buttons, messages, map, location, boat, time,
// lobby and album pictures.
const std::vector<std::string_view> kFrontEndPictures = {
    "Abnextc.bmp",     "Abpreviousc.bmp",   "album.bmp",         "albumboard.bmp",   "balbumc.bmp",
    "balbumr.bmp",     "barrow.bmp",        "barrowtxt.bmp",     "bay.bmp",          "baytxt.bmp",
    "bbackc.bmp",      "bbackr.bmp",        "bbnextc.bmp",       "bcallc.bmp",       "bcallr.bmp",
    "bcreditsc.bmp",   "bcreditsr.bmp",     "bdeletec.bmp",      "bdeleter.bmp",     "bejectc.bmp",
    "bejectr.bmp",     "bexitc.bmp",        "bexitr.bmp",        "bgoc.bmp",         "bgor.bmp",
    "bipxc.bmp",       "bipxr.bmp",         "bjoinc.bmp",        "bjoinr.bmp",       "bmodemc.bmp",
    "bmodemr.bmp",     "bmultic.bmp",       "bmulticheck.bmp",   "bmultir.bmp",      "bnewc.bmp",
    "bnewr.bmp",       "bnextc.bmp",        "bnextr.bmp",        "bnoc.bmp",         "boat.bmp",
    "bokc.bmp",        "boptionc.bmp",      "boptionr.bmp",      "bpreviousc.bmp",   "bprintc.bmp",
    "bprintr.bmp",     "bscreensaverc.bmp", "bscreensaverr.bmp", "bsel.bmp",         "bserialc.bmp",
    "bserialr.bmp",    "bsinglec.bmp",      "bsingler.bmp",      "btcpc.bmp",        "btcpr.bmp",
    "btimedownc.bmp",  "btimeupc.bmp",      "btravc.bmp",        "btravr.bmp",       "bturnc.bmp",
    "bturnr.bmp",      "button.bmp",        "bworldc.bmp",       "bworldr.bmp",      "byesc.bmp",
    "cabo.bmp",        "cabotxt.bmp",       "caimstxt.bmp",      "capboard.bmp",     "cape.bmp",
    "capetxt.bmp",     "carns.bmp",         "chatboard.bmp",     "click.bmp",        "combox.bmp",
    "comp1.bmp",       "comp2.bmp",         "comp3.bmp",         "comp4.bmp",        "credit.bmp",
    "fullbox.bmp",     "htext2.bmp",        "iblackhook.bmp",    "iboatbill.bmp",    "icomtesse.bmp",
    "imarlin12.bmp",   "init.bmp",          "intro.bmp",         "introback.bmp",    "iodyssey.bmp",
    "ipaddress.bmp",   "ipx-sel.bmp",       "ipx.bmp",           "ipxroomg.bmp",     "ipxroomh.bmp",
    "iseacalt.bmp",    "isealady2.bmp",     "itrident.bmp",      "kauai.bmp",        "kauaitxt.bmp",
    "lname.bmp",       "main.bmp",          "message-11.bmp",    "message-12.bmp",   "message-13.bmp",
    "message-14.bmp",  "message-15.bmp",    "message-16.bmp",    "message-17.bmp",   "message-18.bmp",
    "message-19.bmp",  "message-20.bmp",    "message-21.bmp",    "message-22.bmp",   "message-7.bmp",
    "message-8.bmp",   "message-9.bmp",     "miami.bmp",         "miamitxt.bmp",     "modem-sel.bmp",
    "modem.bmp",       "modemcall.bmp",     "modemroomg.bmp",    "modemroomh.bmp",   "multi.bmp",
    "option.bmp",      "optionbut.bmp",     "pan01.bmp",         "pan02.bmp",        "pan03.bmp",
    "pan04.bmp",       "pan05.bmp",         "pan06.bmp",         "pan07.bmp",        "pan08.bmp",
    "pan09.bmp",       "pan10.bmp",         "pan11.bmp",         "pan12.bmp",        "pan13.bmp",
    "papeete.bmp",     "papeetetxt.bmp",    "phuket.bmp",        "phukettxt.bmp",    "please.bmp",
    "records.bmp",     "regist.bmp",        "saint.bmp",         "sainttxt.bmp",     "sandiego.bmp",
    "sanjuan.bmp",     "sanjuantxt.bmp",    "santxt.bmp",        "sblackhook.bmp",   "sboatbill.bmp",
    "scomtesse.bmp",   "Scrollpoint.bmp",   "serial-sel.bmp",    "serial.bmp",       "serialroomg.bmp",
    "serialroomh.bmp", "single.bmp",        "smarlin.bmp",       "sodyssey.bmp",     "ssbox.bmp",
    "sseacalf.bmp",    "ssealady.bmp",      "strident.bmp",      "sydney.bmp",       "sydneytxt.bmp",
    "tbarrow.bmp",     "tbay.bmp",          "tcabo.bmp",         "tcairns.bmp",      "tcape.bmp",
    "tcp-sel.bmp",     "tcp.bmp",           "tcproomg.bmp",      "tcproomh.bmp",     "time10.bmp",
    "time15.bmp",      "time20.bmp",        "time30.bmp",        "time5.bmp",        "time8.bmp",
    "tkauai.bmp",      "tmiami.bmp",        "tour.bmp",          "tourf.bmp",        "tpapeete.bmp",
    "tphuket.bmp",     "tsaint.bmp",        "tsan.bmp",          "tsanj.bmp",        "tscrolld.bmp",
    "tscrollu.bmp",    "tsydeny.bmp",       "worldrboard.bmp",   "worldtrecord.bmp",
};

// Gives "album00.bmp" to "album19.bmp", as views into a static array that is filled on the first
// call.
std::vector<std::string_view> AlbumFiles() {
    static const std::array<std::string, 20> pictures = [] {
        std::array<std::string, 20> names;
        // One leading zero below 10 makes two digits: 7 becomes "07" and 12 stays "12". With more
        // than 100 pictures the names would no longer have equal width.
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = "album" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bmp";
        return names;
    }();
    return std::vector<std::string_view>(pictures.begin(), pictures.end());
}

// Gives the twenty names of AlbumFiles with ".tmp" added, and one more for the print page. The two
// functions repeat the count and the number format separately, so a change to the album's size has
// to be made in both.
std::vector<std::string_view> AlbumTemporaryFiles() {
    static const std::array<std::string, 21> names = [] {
        std::array<std::string, 21> temporaries;
        // The loop stops at 20 although the array has 21 places, because the last is kept for the
        // print page set below.
        for (size_t i = 0; i < 20; ++i)
            temporaries[i] = "album" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bmp.tmp";
        temporaries[20] = "aprint.bmp.tmp";
        return temporaries;
    }();
    return std::vector<std::string_view>(names.begin(), names.end());
}

// Appends to the end of the table, so the order of the calls in BuildFiles is the order of
// deletion.
void Add(std::vector<std::string>& table, std::string_view folder,
         const std::vector<std::string_view>& names) {
    for (std::string_view name : names) {
        std::string path(folder);
        // The separator is added even for the install folder itself: an empty folder and "3d.dat"
        // give "\3d.dat", which JoinPath can append to a folder with no separator at its end.
        path += '\\';
        path += name;
        // The table receives a complete string of its own, so neither the folder nor the name has
        // to exist after the call.
        table.push_back(path);
    }
}

// Builds the path of a model folder, or of a depth folder below it: "1sm" with "8" gives
// "\models\Object\1sm\8", and "1sm" alone gives "\models\Object\1sm". BuildFolders needs both
// forms, since each has to be removed.
std::string Object(std::string_view folder, std::string_view depth = {}) {
    std::string path = "\\models\\Object\\" + std::string(folder);
    if (!depth.empty()) path += "\\" + std::string(depth);
    return path;
}

// Lists the files in the order in which they are deleted. A path that is absent from a given
// installation does no harm, as DeleteOne passes over it. A file placed in a new folder also needs
// that folder in BuildFolders, otherwise the folder stays behind empty and its parents stay with
// it.
std::vector<std::string> BuildFiles() {
    std::vector<std::string> files;
    // The game's records (with the copies its saves leave when cut short or
    // when a file was unreadable), its log and the install step's help text.
    Add(files, "",
        {"3d.dat", "sv.dat", "fn.tbx", "wd.tbx", "fn.tbx.tmp", "wd.tbx.tmp", "fn.tbx.bad", "wd.tbx.bad",
         "log", "Help.txt"});
    // The vector returned by AlbumFiles lives until Add has finished, and Add copies each name
    // into a full path.
    Add(files, "\\Models\\Interface", AlbumFiles());
    // From here on the game program is gone. If the run breaks off later, the next one finds no
    // game in the folder, and CheckInstallFolder then accepts it only because the uninstaller
    // still lies there.
    Add(files, "", {"Marrowbay.exe", "MarrowbayDiag.exe"});
    // The menu bitmaps and videos, the album's print page and the desktop icon.
    Add(files, "\\models\\interface",
        {"Sfont.bmp", "graytext7x13.bmp", "greentext7x13.bmp", "ntext7x13.bmp", "point.bmp", "nintro.avi",
         "shark1.avi", "boat1.avi", "boat2.avi", "boat3.avi", "boat4.avi", "boat5.avi", "boat6.avi",
         "boat7.avi", "boat8.avi", "aprint.bmp", "Tidewake.svg"});
    // What the album's saves write first and rename when whole.
    Add(files, "\\models\\interface", AlbumTemporaryFiles());
    Add(files, "", {"sv.dat.tmp"});
    Add(files, "\\models\\interface", kFrontEndPictures);
    // The same picture list is used for this folder and for the one below it, so a name added to
    // the list is expected in both. One that exists in a single place is merely skipped in the
    // other.
    Add(files, "\\models\\interface\\gaming", kGamingPictures);
    Add(files, "\\models\\interface\\gaming\\256bmp", kGamingPictures);
    Add(files, "\\models\\Sound", {"Click.wav"});
    // BGM, Effect and Voice are separate folders below Sound, so each has its own call here and
    // its own entry in BuildFolders.
    Add(files, "\\models\\Sound\\BGM", {"B10.WAV", "B16.WAV"});
    // With the click the menus and in-game screens load from the effect bank.
    Add(files, "\\models\\Sound\\Effect",
        {"S06.WAV", "S07.WAV", "S08-1.WAV", "S08-2.WAV", "S13.WAV", "S14.WAV", "S18.WAV", "S21.WAV",
         "click.wav"});
    Add(files, "\\models\\Sound\\Voice", kVoiceFiles);
    // The music CD's audio tracks.
    Add(files, "\\music", {"track02.wav", "track03.wav", "track04.wav"});
    // Each boat has the same three names in both depth folders, which makes 8 x 2 x 3 = 48
    // entries.
    for (const FolderFiles& boat : kBoats) {
        Add(files, Object(boat.folder, "8"), boat.names);
        Add(files, Object(boat.folder, "24"), boat.names);
    }
    // The fish give 18 x 2 x 3 = 108 entries. Here "24" comes before "8"; for the deletion this
    // makes no difference, as neither folder lies within the other.
    for (const FolderFiles& fish : kFish) {
        Add(files, Object(fish.folder, "24"), fish.names);
        Add(files, Object(fish.folder, "8"), fish.names);
    }
    // The bird, Play, Sea and Sky folders are in neither table, so they are written out one by one
    // here and again at the end of BuildFolders.
    Add(files, Object("bird", "8"), kBirdFiles);
    Add(files, Object("bird", "24"), kBirdFiles);
    Add(files, Object("Play", "24"), {"loading.bmp", "waiting.bmp"});
    Add(files, Object("Play", "24"), PanelFiles());
    // Only the "8" folder has the additional "PAL.BMP"; the two other pictures and the panel
    // bitmaps are listed for both depths.
    Add(files, Object("Play", "8"), {"PAL.BMP", "loading.bmp", "waiting.bmp"});
    Add(files, Object("Play", "8"), PanelFiles());
    // Each of these calls adds the 20 water names. WaterFiles builds its frame names only once, so
    // the second call just copies the views.
    Add(files, Object("Sea", "24"), WaterFiles());
    Add(files, Object("Sea", "8"), WaterFiles());
    Add(files, Object("Sky", "8"), kSkyFiles);
    Add(files, Object("Sky", "24"), kSkyFiles);
    // The uninstaller goes last: it is the program running.
    Add(files, "", {"Velkin.exe", "Readme.txt", "uninstall.exe"});
    return files;
}

// Lists each folder after the folders inside it. RemoveDirectoryA removes only an empty folder,
// and RemoveOne passes over one that is not empty without reporting it, so a parent listed too
// early would stay behind unnoticed. The install folder itself is not in the list;
// DeleteInstalledFiles removes it after the last entry.
std::vector<std::string> BuildFolders() {
    std::vector<std::string> folders = {"\\models\\interface\\gaming\\256bmp",
                                        "\\models\\interface\\gaming",
                                        "\\models\\interface",
                                        "\\models\\Sound\\BGM",
                                        "\\models\\Sound\\Effect",
                                        "\\models\\Sound\\Voice",
                                        "\\models\\Sound",
                                        "\\music"};
    // Three entries for each boat: both depth folders, then the boat's own folder, which is empty
    // only once they are gone.
    for (const FolderFiles& boat : kBoats) {
        folders.push_back(Object(boat.folder, "8"));
        folders.push_back(Object(boat.folder, "24"));
        folders.push_back(Object(boat.folder));
    }
    // Follows the same pattern for the fish, so a species added to the table gets its files and
    // its folders deleted without a change here.
    for (const FolderFiles& fish : kFish) {
        folders.push_back(Object(fish.folder, "24"));
        folders.push_back(Object(fish.folder, "8"));
        folders.push_back(Object(fish.folder));
    }
    // Each group again ends with its parent. "\models\Object" must wait for the boats and fish
    // above as well as for these four groups, and "\models" comes last because it also holds the
    // interface and Sound folders.
    for (const char* path :
         {"\\models\\Object\\bird\\8", "\\models\\Object\\bird\\24", "\\models\\Object\\bird",
          "\\models\\Object\\Play\\24", "\\models\\Object\\Play\\8", "\\models\\Object\\Play",
          "\\models\\Object\\Sea\\24", "\\models\\Object\\Sea\\8", "\\models\\Object\\Sea",
          "\\models\\Object\\Sky\\8", "\\models\\Object\\Sky\\24", "\\models\\Object\\Sky",
          "\\models\\Object", "\\models"}) {
        folders.push_back(path);
    }
    // The list has 8 + 24 + 54 + 14 = 100 entries, each of which takes one step of the progress
    // bar.
    return folders;
}

}  // namespace

// The list is built on the first call, and later calls return the same vector.
// DeleteInstalledFiles can therefore keep a reference to it while it takes the size for the
// progress range and then walks the entries, with both certain to agree.
const std::vector<std::string>& InstalledFiles() {
    static const std::vector<std::string> files = BuildFiles();
    return files;
}

// Built once and shared like the file list, but separately from it: nothing checks the two against
// each other, so they have to be kept in step by hand.
const std::vector<std::string>& InstalledFolders() {
    static const std::vector<std::string> folders = BuildFolders();
    return folders;
}

}  // namespace uninstall
