// Messages with their pictures, the help pages, the tag-and-release
// question, typed keys and the in-game chat and news lines.
#include <cstdio>
#include <cstring>

#include "LIBWIN/font/OcBitmapFont.h"
#include "oc/angler/OcAngler.h"
#include "oc/boards/OcBoards.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/game/OcGame.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/mode/OcGameMode.h"
#include "oc/names/OcNames.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/screens/ScreenDrawing.h"
#include "oc/screens/ScreenInput.h"
#include "oc/screens/ScreenTables.h"

namespace {

constexpr int kFirstMessage = 2;
constexpr int kLastMessage = 16;

bool AnglerLanding() {
    return g_Angler && g_Angler->state == kAnglerLanding;
}

}  // namespace

void ClearChatLines() {
    std::memset(g_ChatLines.text, 0, sizeof g_ChatLines.text);
}

// Returns 1 when the message opens and 0 when the number is refused. It loads the pictures and
// freezes the screen once; DrawMessage then repaints from them.
int OcGameScreens::OpenMessage(int32_t number) {
    if (number < kFirstMessage || number > kLastMessage || g_Messages[number].screen < 0) {
        // A number no screen shows: the request closes instead of waiting forever.
        CloseMessage();
        return 0;
    }
    // Marked open before the sprite test, so the request counts as opened even when there are no
    // sprites to load.
    opened[kRequestMessage] = 1;
    if (!sprites) return 1;
    sprites[2].Fill(0);
    ReloadSprite(13, g_MessagePictures[number]);
    // These three messages lead to a help page chosen by failReason, with page 0 for a value out
    // of range. The position is read after the reload because it belongs to the new picture.
    if (number == 2 || number == 3 || number == 9) {
        const int page = (failReason >= 0 && failReason < kHelpPageCount) ? failReason : 0;
        ReloadSprite(17, g_HelpPages[page]);
        helpPosition = {sprites[17].centredX, sprites[17].centredY};
    }
    if (number == 15 || number == 16) DrawResultBoard();
    if (requestA >= 0 && requestA < kSpeciesCount) ReloadSprite(14, g_MessageFishPictures[requestA]);
    const OcBmpFile& picture = images[2];
    if (eightBitPictures) {
        sprites[10].SnapshotScreen8(picture.width, picture.height);
    } else {
        sprites[10].SnapshotScreen16(picture.width, picture.height);
    }
    // The snapshot's corner becomes the origin from which DrawMessage places the panel, its
    // pictures and its texts.
    panelOrigin = {sprites[10].snapshotLeft, sprites[10].snapshotTop};
    // UpdateChatAndNews paces the chat with this same timer, so opening a message also restarts
    // the wait before the next scroll.
    g_MessageTimer.Start(3000);
    return 1;
}

void OcGameScreens::DrawMessage() {
    visible[kRequestMessage] = 1;
    // The frozen screen goes first, since the panel and texts are painted over it.
    sprites[10].DrawSnapshot();
    // Fills weightText for the weight messages below: 1250 becomes "1,250" and 980 stays "980".
    FormatWeight(requestB);
    auto picture = [this] {
        sprites[13].DrawPart(panelOrigin.x, panelOrigin.y, sprites[13].GetWidth(), sprites[13].GetHeight());
    };
    switch (message) {
        case 2:
        case 3:
            // While the help page is up, screen must stay at the 22 set by UpdateHelpButtons;
            // going on would put it back to 6 or 7 and show two buttons again.
            if (helpShown) break;
            screen = message == 2 ? 6 : 7;
            picture();
            sprites[14].DrawPart(panelOrigin.x + 143, panelOrigin.y + 75, sprites[14].GetWidth(),
                                 sprites[14].GetHeight());
            if (g_MessageFont)
                g_MessageFont->DrawText(panelOrigin.x + MessageWeightX(weightText), panelOrigin.y + 77, 20,
                                        "%s", weightText);
            twoButtons = 1;
            break;
        case 9:
            if (helpShown) break;
            screen = 7;
            picture();
            twoButtons = 1;
            break;
        case 4:
            screen = 8;
            picture();
            if (g_MessageFont)
                g_MessageFont->DrawText(panelOrigin.x + MessageHoursX(requestB), panelOrigin.y + 51, 4, "%d",
                                        requestB);
            twoButtons = 1;
            break;
        case 5:
        case 7:
        case 8:
            screen = g_Messages[message].screen;
            picture();
            twoButtons = 0;
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            screen = g_Messages[message].screen;
            picture();
            twoButtons = 1;
            break;
        default:
            break;  // answered: only the frozen screen stays until the request closes
    }
}

void OcGameScreens::UpdateHelpButtons() {
    // Button state 2 triggers the action; state 1 only shows the pressed image, as in
    // UpdateHelpPage.
    if (buttonState == 2 && hoveredButton == 0) {
        helpShown = 1;
        twoButtons = 0;
        screen = 22;
    }
}

void OcGameScreens::UpdateHelpPage() {
    sprites[17].Draw(helpPosition.x, helpPosition.y);
    sprites[2].Draw(helpPosition.x + 309, helpPosition.y + 201);
    const bool enterHeld = KeyHeld(DIK_RETURN) || KeyHeld(DIK_NUMPADENTER);
    if ((buttonState == 1 && hoveredButton == 0) || enterHeld) ShowPressedImage(0);
    // Both releases are read into locals first, because inside the || chain the second call would
    // be skipped whenever an earlier part was true.
    const bool enter = KeyReleased(DIK_RETURN);
    const bool padEnter = KeyReleased(DIK_NUMPADENTER);
    if ((buttonState == 2 && hoveredButton == 0) || enter || padEnter) {
        helpShown = 0;
        CloseEveryRequest();
    }
}

int OcGameScreens::OpenReleaseMenu(int32_t) {
    opened[kRequestCatch] = 1;
    screen = 4;
    ReloadSprite(0, "tagandrel.bmp");
    return 1;
}

void OcGameScreens::DrawReleaseMenu() {
    const int x0 = panelOrigin.x, y0 = panelOrigin.y;
    // Moves the pointer only while the previous screen was a different one; after that the player
    // has it.
    if (screen == 4 && previousScreen != 4 && g_Mouse) {
        g_Mouse->x = x0;
        g_Mouse->y = y0 - 100;
    }
    visible[kRequestCatch] = 1;
    // The panel starts 10 above and 10 left of its text: with y0 = 120 the picture is at 230 and
    // the text at 240.
    sprites[0].Draw(x0, 2 * y0 - 10);
    FormatWeight(requestB);
    const char* species = (requestA >= 0 && requestA < kSpeciesCount) ? g_SpeciesNames[requestA] : "";
    if (g_MessageFont)
        g_MessageFont->DrawText(x0 + 10, 2 * y0, 40, "%s. %s lbs. %4.1f ft", species, weightText,
                                requestValue);
}

// Turns the raw mouse and key state into changes since the last call, so it should run once per
// frame, before the code that reads newKey or typedKey. mouseEdge is 1 on a press, -1 on a release
// and 0 otherwise.
void OcGameScreens::LatchInput() {
    const int32_t now = LeftButtonHeld() ? 1 : 0;
    mouseEdge = now - lastButton;
    lastButton = now;
    typedKey = 0;
    if (g_Keyboard) {
        // Scans downwards and stops at the first hit, so of several held keys the highest code
        // wins. The stored value is one less than the code: 30 gives 29, and code 1 gives 0, which
        // reads as no key.
        for (int k = 57; k >= 1; --k) {
            if (g_Keyboard->KeyDown(k)) {
                typedKey = k - 1;
                break;
            }
        }
    }
    if (KeyReleased(DIK_CAPITAL)) caps = !caps;
    sameKey = typedKey == previousTypedKey;
    previousTypedKey = typedKey;
    // A held key counts once: typedKey values 0, 29, 29 on successive calls give newKey 0, 1, 0.
    newKey = typedKey != 0 && !sameKey;
}

void OcGameScreens::EditChatLine(int32_t keyIsNew, char* line, OcChatLines* lines, int32_t x, int32_t y) {
    const int key = (typedKey >= 0 && typedKey < 58) ? typedKey : 0;
    typedCharacter = static_cast<uint8_t>(caps ? g_KeyCharsUpper[key] : g_KeyCharsLower[key]);
    // The cursor mark is stored in the line itself, so each edit below has to move it along.
    line[chatCursor] = '_';
    if (keyIsNew) {
        const uint8_t c = typedCharacter;
        // Only printable ASCII is taken. The mark can land at index kChatEditLength, so line needs
        // room for that and a terminator after it.
        if (c >= 32 && c <= 126 && chatCursor < kChatEditLength) {
            line[chatCursor++] = static_cast<char>(c);
            line[chatCursor] = '_';
        } else if (c == 8 && chatCursor > 0) {
            // Blanks the old mark, then puts it over the last character: "ab_" becomes "a_" and a
            // space.
            line[chatCursor--] = ' ';
            line[chatCursor] = '_';
        } else if (c == 13 && chatCursor > 0 && lines) {
            // Ends the text at the mark, which also drops blanks left behind by backspace.
            line[chatCursor] = '\0';
            char said[sizeof chatSendCopy + 16];
            std::snprintf(said, sizeof said, "%.8s> %s", g_MultiAngler, line);
            AppendChatLine(lines->text, kGameChatWidth, said);
            // Sends the last row of the chat list, so the other players get the line as it was
            // stored here.
            std::memcpy(chatSendCopy, lines->text + kGameChatWidth * (kChatLineCount - 1),
                        sizeof chatSendCopy);
            SendChatMessage(chatSendCopy);
            // The size is that of chatEditLine, not of the pointer, so a caller must pass a buffer
            // at least that long.
            std::memset(line, 0, sizeof chatEditLine);
            chatCursor = 0;
        }
    }
    if (g_SmallFont) g_SmallFont->DrawText(x, y, 58, "%s", line);
}

// Screens 0 to 3 get the edit line and a chat list that stays. Elsewhere the chat scrolls away by
// timer, and the list of best catches appears only on screen -1.
void OcGameScreens::UpdateChatAndNews() {
    if (screen >= 0 && screen <= 3) {
        EditChatLine(newKey, chatEditLine, &g_ChatLines, panelOrigin.x + 8, panelOrigin.y + 365);
        if (g_SmallFont)
            g_SmallFont->DrawGrid(panelOrigin.x + 8, panelOrigin.y + 318, 60, 3, g_ChatLines.text);
        return;
    }
    const bool landing = AnglerLanding();
    if (AnyChatLine()) {
        if (g_MessageTimer.RunOut()) {
            g_MessageTimer.Start(2000);
            if (!landing) ScrollChatLines(g_ChatLines.text, kGameChatWidth);
        }
        // Landing a fish wipes the chat outright instead of letting it scroll out.
        if (landing) {
            ClearChatLines();
        } else if (g_SmallFont) {
            const bool noFocus = screen == -1;
            g_SmallFont->DrawGrid(noFocus ? 5 : 0, noFocus ? 156 : 76, 60, 3, g_ChatLines.text);
        }
    }
    if (screen != -1 || landing || !g_SmallFont) return;
    for (int i = 0; i < g_PlayerCount && i < 8; ++i) {
        const OcPlayerBest& best = g_PlayerBestRanking[i];
        // The height comes from i, so a skipped player leaves a gap: entry 2 is drawn at 326 even
        // when entry 1 is empty.
        if (!best.name[0] || best.weight <= 0) continue;
        // weightText is one shared field, so it must be refilled right before each line is drawn.
        FormatWeight(best.weight);
        g_SmallFont->DrawText(5, 300 + 13 * i, 36, "%.9s> %.20s %s lbs.", best.name, best.species,
                              weightText);
    }
}
