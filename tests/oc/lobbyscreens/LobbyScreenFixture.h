// A front end whose connection screens and lobbies run frame by frame as the
// screen machine runs them, on a session layer set up for loopback traffic.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "LIBWIN/network/ocNetwork.h"
#include "NetTestSupport.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/lobby/OcLobby.h"
#include "oc/lobby/OcPlayerTable.h"
#include "oc/net/OcNetMessages.h"
#include "platform/mmsystem.h"
#include "platform/windows.h"

class LobbyScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        UseLoopbackSettings();
        // No serial port of this machine is touched.
        for (int port = 1; port <= 4; ++port)
            ::setenv(("TIDEWAKE_SERIAL_PORT" + std::to_string(port)).c_str(), "/nonexistent/tty", 1);
        ResetLobbyState();
        g_NetGameOn = 0;
        std::strcpy(g_MultiAngler, "Host");
        std::strcpy(g_MultiClub, "Base");
        g_FrontEnd = &fe;
        fe.ResetConnection();
    }
    void TearDown() override {
        EXPECT_EQ(ShutdownConnection(), 0);
        g_FrontEnd = nullptr;
        g_NetGameOn = 0;
        ResetLobbyState();
    }

    // One frame: the network hand-over, the keyboard scan, the buttons and
    // the current screen, 40 ms of the clock.
    void Frame() {
        Sleep(40);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        DispatchNetMessages();
        OcMenuInput input;
        input.keys = keys;
        input.x = x;
        input.y = y;
        input.button0 = button;
        input.now = timeGetTime();
        fe.SetInput(input);
        fe.ScanKeyboard();
        fe.buttonEvent = 0;
        fe.TrackButtons();
        switch (fe.screen) {
            case 11:
                fe.SerialScreen();
                break;
            case 12:
                fe.ModemListScreen();
                break;
            case 13:
                fe.IpxScreen();
                break;
            case 18:
                fe.TcpScreen();
                break;
            case 23:
                fe.ModemCallScreen();
                break;
            case 16:
            case 20:
            case 25:
            case 30:
                fe.LobbyScreen(1);
                break;
            case 17:
            case 21:
            case 26:
            case 31:
                fe.LobbyScreen(0);
                break;
            default:
                break;
        }
        fe.previousScreen = fe.screen;
    }
    // Frames until done() or the frame limit.
    // Frames until done() or the real time is up: peers do not share our clock.
    bool FramesUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void EnterScreen(int screen) {
        fe.previousScreen = 8;
        fe.screen = screen;
        Frame();
    }
    void TypeAddress(const char* text) {
        std::snprintf(fe.connection.typedText, sizeof fe.connection.typedText, "%s", text);
        fe.cursor = static_cast<int>(std::strlen(text));
    }
    void PointAt(int screen, int row) {
        const OcButtonRow& r = OC_ScreenButtons(screen).rows[row];
        x = (r.left + r.right) / 2;
        y = (r.top + r.bottom) / 2;
    }
    void Click(int row) {
        PointAt(fe.screen, row);
        button = 0x80;
        Frame();
        button = 0;
        Frame();
    }
    // A press and release at a place of the screen.
    void ClickAt(int atX, int atY) {
        x = atX;
        y = atY;
        button = 0x80;
        Frame();
        button = 0;
        Frame();
    }

    OcFrontEnd fe;
    uint8_t keys[256] = {};
    int x = 0, y = 0;
    uint32_t button = 0;
};
