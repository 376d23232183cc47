/*
 * Exercises the registry calls against a store kept in a temporary folder, which the fixture names
 * through an environment variable before each test and removes afterwards. Values are written
 * through one key handle and often read through another, with the case of names changed on the
 * way, so both storage and lookup are covered. Other tests check the size protocol of queries, the
 * creation and deletion of key trees, the separation of hives, and a hive file written by hand.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/testing.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

// Each test gets an empty registry folder of its own.
class RegistryTest : public ::testing::Test {
  protected:
    // The folder must exist and the variable must be set before the first registry call of the
    // test. mkdtemp replaces the X characters in the array itself, so pattern holds the real path
    // afterwards.
    void SetUp() override {
        char pattern[] = "/tmp/registryXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("TIDEWAKE_REGISTRY_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        // Disarmed here as well as in the test, because a failed ASSERT leaves the test body
        // early.
        platform::testing::DisarmAll();
        fs::remove_all(dir_);
    }

    // Opens the key if it already exists, as the second Create in NumbersAndBytesRoundTrip relies
    // on. The caller owns the handle and must close it.
    static HKEY Create(const char* path, HKEY parent = HKEY_LOCAL_MACHINE) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Reports only whether the key can be opened; a handle obtained on the way is closed at once,
    // so nothing is left for the caller to release.
    static LONG Open(const char* path, HKEY parent = HKEY_LOCAL_MACHINE) {
        HKEY key = nullptr;
        LONG status = RegOpenKeyExA(parent, path, 0, KEY_READ, &key);
        if (key) RegCloseKey(key);
        return status;
    }
    // The size passed includes the terminating zero, as REG_SZ data should. A failed ASSERT in
    // here ends only this helper, not the test that called it.
    static void SetText(HKEY key, const char* name, const std::string& text) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }

    std::string dir_;
};

TEST_F(RegistryTest, TextRoundTripsWithBackslashesAndLineBreaksIgnoringCase) {
    // Chosen to be hard to store as lines of text: a backslash right before a real line break, a
    // backslash followed by the letter n, and a backslash at the very end. An escaping scheme that
    // confused any of these would change the text.
    const std::string text = "C:\\Program Files\\Tidewake\\\nsecond line\\n not a break\\";
    HKEY key = Create("Software\\Brindle System\\Tidewake Demo");
    SetText(key, "InstallPath", text);
    RegCloseKey(key);

    // The store lies in a file: a fresh open reads it back.
    HKEY read = nullptr;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\brindle system\\TIDEWAKE DEMO", 0, KEY_READ, &read),
        ERROR_SUCCESS);
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(read, "installpath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The stored terminator counts, so the size is one more than the length of the string.
    EXPECT_EQ(size, text.size() + 1);
    EXPECT_EQ(std::string(buffer), text);
    RegCloseKey(read);
    EXPECT_FALSE(fs::is_empty(dir_));
}

TEST_F(RegistryTest, ShortBufferGetsMoreDataAndTheSizeNeeded) {
    HKEY key = Create("Software\\Test");
    SetText(key, "Value", "0123456789");
    // The filler makes a partial copy visible: had the first bytes been written, buffer[0] would
    // be '0' instead of 'x'.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    // Ten digits and the terminating zero. The call replaces the 4 passed in with the size a
    // second call would need.
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(buffer[0], 'x') << "nothing copied";
    // With no buffer the call is a pure size query and succeeds even though the size passed in is
    // 0.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 11u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, NumbersAndBytesRoundTrip) {
    HKEY key = Create("Software\\Test");
    DWORD number = 0xDEADBEEF;
    ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    // Holds a zero, a line feed and a backslash, bytes that would end or split the data if it were
    // handled as plain text.
    const BYTE bytes[] = {0x00, 0x0A, 0xFF, 0x5C};
    ASSERT_EQ(RegSetValueExA(key, "Bytes", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    RegCloseKey(key);

    key = Create("software\\test");
    // size is both input and output: it carries the buffer's capacity in and the data's length
    // out, so it is set again before the next query.
    DWORD readNumber = 0, size = 4, type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "NUMBER", nullptr, &type, reinterpret_cast<BYTE*>(&readNumber), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(readNumber, number);
    BYTE readBytes[8] = {};
    size = sizeof readBytes;
    ASSERT_EQ(RegQueryValueExA(key, "bytes", nullptr, &type, readBytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, sizeof bytes);
    EXPECT_EQ(std::memcmp(readBytes, bytes, sizeof bytes), 0);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SettingAValueAgainReplacesIt) {
    HKEY key = Create("Software\\Test");
    SetText(key, "Name", "first");
    // Differs from the first name only in case, so it must overwrite that value and not add a
    // second one.
    SetText(key, "NAME", "second");
    char buffer[32] = {};
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "second");
    RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
    EXPECT_EQ(Open("Software\\Nowhere"), ERROR_FILE_NOT_FOUND);
    HKEY key = Create("Software\\Test");
    SetText(key, "Present", "yes");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Makes this one value look absent although it is stored. The delete after disarming succeeds,
    // which shows that the control hid the value without removing it.
    platform::testing::Arm("registry.missing=Present");
    EXPECT_EQ(RegQueryValueExA(key, "Present", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    platform::testing::DisarmAll();
    EXPECT_EQ(RegDeleteValueA(key, "PRESENT"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "Present", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A second delete reports the missing value instead of succeeding silently.
    EXPECT_EQ(RegDeleteValueA(key, "Present"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, CreatingADeepKeyCreatesItsParents) {
    // One call makes all six levels; the intermediate keys are then opened by themselves to show
    // that they exist in their own right.
    HKEY key = Create("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tidewake Demo");
    RegCloseKey(key);
    EXPECT_EQ(Open("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"), ERROR_SUCCESS);
    EXPECT_EQ(Open("Software"), ERROR_SUCCESS);

    // Opened below an open parent, and deleted through it.
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows\\currentversion\\uninstall", 0,
                            KEY_ALL_ACCESS, &parent),
              ERROR_SUCCESS);
    EXPECT_EQ(Open("TIDEWAKE DEMO", parent), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(parent, "Tidewake Demo"), ERROR_SUCCESS);
    EXPECT_EQ(Open("Tidewake Demo", parent), ERROR_FILE_NOT_FOUND);
    RegCloseKey(parent);
    // Deleting through the parent handle removes the child only, so the parent can still be
    // opened.
    EXPECT_EQ(Open("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeletingAKeyDeletesItsSubkeysOnly) {
    RegCloseKey(Create("Software\\Game"));
    // Settings is never created by name, only as the parent of Deep, yet it has to vanish together
    // with Game.
    HKEY deep = Create("Software\\Game\\Settings\\Deep");
    SetText(deep, "v", "1");
    RegCloseKey(deep);
    RegCloseKey(Create("Software\\GameOther"));  // shares the name's start, not a subkey
    RegCloseKey(Create("Software\\Game Extra"));

    // Deletion must match whole path components: a bare prefix test on \"software\\game\" would
    // also take GameOther and Game Extra.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "software\\GAME"), ERROR_SUCCESS);
    EXPECT_EQ(Open("Software\\Game"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open("Software\\Game\\Settings"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open("Software\\Game\\Settings\\Deep"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open("Software\\GameOther"), ERROR_SUCCESS);
    EXPECT_EQ(Open("Software\\Game Extra"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Game"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, HivesAreSeparate) {
    RegCloseKey(Create("Software\\Shared"));
    // The same path under another root is a different key, so creating it in one hive must not
    // show in the other.
    EXPECT_EQ(Open("Software\\Shared", HKEY_CURRENT_USER), ERROR_FILE_NOT_FOUND);
}

}  // namespace

namespace {

// A hive edited on another system may end its lines with CR LF.
TEST_F(RegistryTest, HiveWithCrlfLineEndsIsRead) {
    {
        // Binary mode keeps the CR LF pairs exactly as written. The file has to be in place before
        // the first registry call of this test.
        std::FILE* hive = std::fopen((dir_ + "/HKEY_LOCAL_MACHINE.reg").c_str(), "wb");
        ASSERT_NE(hive, nullptr);
        std::fputs(
            "[Software\\Brindle System\\Tidewake Demo]\r\n\"InstallPath\"=sz:/opt/tidewake\r\n"
            "\"Count\"=dword:0000002a\r\n",
            hive);
        std::fclose(hive);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brindle System\\Tidewake Demo", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char text[64] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    // A carriage return left at the end of the line would show up here as an extra character.
    EXPECT_STREQ(text, "/opt/tidewake");
    DWORD count = 0;
    size = sizeof count;
    ASSERT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size),
              ERROR_SUCCESS);
    // The hive stores the number in hexadecimal: 0000002a is 2 * 16 + 10 = 42.
    EXPECT_EQ(count, 42u);
    RegCloseKey(key);
}

}  // namespace
