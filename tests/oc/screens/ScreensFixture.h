// The in-game screens over a 640 x 480 back buffer with the generated demo
// pictures and fonts, the keyboard and mouse driven by hand, and the log in a
// file the tests read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/input/Input.h"
#include "oc/screens/OcGameScreens.h"
#include "platform/ddraw.h"

class ScreensTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Makes the screens for a kind of run at a location (Init runs after the settings).
    void Start(int gameMode, int location = 0, bool software = false);

    // One rendered frame of the screens.
    void Frame();
    void Frames(int count);
    void Point(int x, int y);
    void Press();
    void Release();
    void Click(int x, int y);
    void Hold(int key);
    void Up(int key);
    void Tap(int key);

    // The user message 2 posted since the last call: its lParam, or -1; -2 for more than one.
    long PostedMenuSelector();
    bool QuitPosted();
    std::string Log();

    static std::filesystem::path Data();
    static std::filesystem::path Install();

    IDirectDraw4* dd_ = nullptr;
    IDirectDrawSurface4* back_ = nullptr;
    std::unique_ptr<OcGameScreens> screens_;
    std::filesystem::path logPath_;
};
