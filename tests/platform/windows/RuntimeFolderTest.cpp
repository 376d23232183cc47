// The runtime folder where windows are entered for other processes: private,
// owned by the player, and its entries made and read without following links
// or waiting on anything but a regular file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

// Points the runtime folder at a path inside a fresh temporary folder and registers the class that
// Make uses. Each test arranges the folder as it needs, then creates or looks for a window and
// inspects what was written.
class RuntimeFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/runtimeXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        // Named but not created, so a test can have the program make it or prepare it in a
        // particular state first.
        runtime_ = base_ / "runtime";
        ::setenv("TIDEWAKE_RUNTIME_DIR", runtime_.c_str(), 1);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Entered";
        RegisterClassA(&wc);
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        UnregisterClassA("Entered", nullptr);
        std::error_code ignored;
        // Gives the owner full access again so that the removal can enter the folder. The error is
        // ignored because some tests never create it.
        fs::permissions(runtime_, fs::perms::owner_all, ignored);
        fs::remove_all(base_, ignored);
    }

    // Remembers only the latest window for TearDown, so a test should call it once.
    HWND Make() {
        window_ = CreateWindowExA(0, "Entered", "Entered Window", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  nullptr, nullptr);
        return window_;
    }

    // Regular files in the windows folder.
    int Entries() const {
        int count = 0;
        std::error_code ignored;
        // With an error code the iterator of a missing or unreadable folder equals the end, so the
        // count is 0 rather than an exception.
        for (const auto& item : fs::directory_iterator(runtime_ / "windows", ignored)) {
            // is_regular_file follows links, so a link to a regular file would count without the
            // second check.
            if (item.is_regular_file() && !item.is_symlink()) ++count;
        }
        return count;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path base_;
    fs::path runtime_;
    HWND window_ = nullptr;
};

TEST_F(RuntimeFolderTest, MissingFolderIsCreatedPrivate) {
    ASSERT_NE(Make(), nullptr);
    struct stat info {};
    ASSERT_EQ(::stat(runtime_.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must be exactly read,
    // write and search for the owner.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((runtime_ / "windows").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(Entries(), 1);
}

// Another user who made the folder first plants links named as this
// process's next entries: the start must not write through them.
TEST_F(RuntimeFolderTest, PlantedLinksAreNotFollowed) {
    fs::create_directories(runtime_ / "windows");
    // Made private on purpose: the folder then passes the permission checks, and the links inside
    // it are what the test is about.
    fs::permissions(runtime_, fs::perms::owner_all);
    fs::permissions(runtime_ / "windows", fs::perms::owner_all);
    fs::path victim = base_ / "victim.txt";
    std::ofstream(victim) << "the player's own file\n";
    // Covers the names \"<pid>-1\" to \"<pid>-20\", so an entry made under one of these serials
    // runs into a link.
    for (int serial = 1; serial <= 20; ++serial) {
        fs::create_symlink(
            victim, runtime_ / "windows" / (std::to_string(::getpid()) + "-" + std::to_string(serial)));
    }
    ASSERT_NE(Make(), nullptr);
    EXPECT_EQ(Read(victim), "the player's own file\n");
    EXPECT_EQ(Entries(), 1) << "the window is still entered, under a name of its own";
}

TEST_F(RuntimeFolderTest, PlantedPipeDoesNotBlockFindWindow) {
    fs::create_directories(runtime_ / "windows");
    fs::permissions(runtime_, fs::perms::owner_all);
    fs::permissions(runtime_ / "windows", fs::perms::owner_all);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((runtime_ / "windows" / "1-1").c_str(), 0600), 0);
    // A link to a source that never ends: reading it to the end would not return.
    fs::create_symlink("/dev/zero", runtime_ / "windows" / "1-2");
    EXPECT_EQ(FindWindowA("Lumora", "Tidewake"), nullptr);
    // Looks at the entry itself without following or opening it; the search must leave the pipe in
    // place.
    EXPECT_TRUE(fs::exists(fs::symlink_status(runtime_ / "windows" / "1-1")));
}

// One row of the table below: the name of the case and a function that puts the folder into that
// state. The lambdas capture nothing, so they convert to plain function pointers.
struct Untrusted {
    const char* name;
    void (*prepare)(const fs::path& base, const fs::path& runtime);
};

// Found by GoogleTest through the argument's type, so failures show the row's name instead of its
// raw bytes.
void PrintTo(const Untrusted& row, std::ostream* out) {
    *out << row.name;
}

class UntrustedRuntimeFolder : public RuntimeFolderTest, public ::testing::WithParamInterface<Untrusted> {};

TEST_P(UntrustedRuntimeFolder, IsNotUsedAndSaysWhy) {
    // Has to run before Make, since creating the window is what makes the program look at the
    // folder.
    GetParam().prepare(base_, runtime_);
    ::testing::internal::CaptureStderr();
    HWND window = Make();
    std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(window, nullptr) << "the program still runs";
    EXPECT_NE(told.find("not using the runtime folder"), std::string::npos) << told;
    // Refusing the folder means no entry in it, while the window itself is still created.
    EXPECT_EQ(Entries(), 0);
    std::error_code ignored;
    // Matters for the ALink row, where following the link would create the windows folder inside
    // its target.
    EXPECT_FALSE(fs::exists(base_ / "elsewhere" / "windows", ignored)) << "nothing was made through a link";
}

INSTANTIATE_TEST_SUITE_P(
    Table, UntrustedRuntimeFolder,
    ::testing::Values(Untrusted{"WritableByOthers",
                                [](const fs::path&, const fs::path& runtime) {
                                    fs::create_directories(runtime);
                                    fs::permissions(runtime, fs::perms::all);
                                }},
                      Untrusted{"WritableByTheGroup",
                                [](const fs::path&, const fs::path& runtime) {
                                    fs::create_directories(runtime);
                                    // Mode 0770: write access for the group is enough for refusal,
                                    // even with nothing open to others.
                                    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_all);
                                }},
                      Untrusted{"ALink",
                                [](const fs::path& base, const fs::path& runtime) {
                                    fs::create_directories(base / "elsewhere");
                                    // The target is private, so the link itself is the only ground
                                    // for refusing it.
                                    fs::permissions(base / "elsewhere", fs::perms::owner_all);
                                    fs::create_directory_symlink(base / "elsewhere", runtime);
                                }}),
    [](const ::testing::TestParamInfo<Untrusted>& info) { return std::string(info.param.name); });

TEST_F(RuntimeFolderTest, FolderOfAnotherUserIsNotUsed) {
    // Changing a file's owner to another user takes root, so the test is skipped for ordinary
    // users.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
    fs::create_directories(runtime_);
    // Private permissions leave the foreign owner as the only reason for refusal, which the
    // message must then name.
    fs::permissions(runtime_, fs::perms::owner_all);
    ASSERT_EQ(::chown(runtime_.c_str(), 65534, 65534), 0);
    ::testing::internal::CaptureStderr();
    ASSERT_NE(Make(), nullptr);
    std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("belongs to another user"), std::string::npos) << told;
    EXPECT_EQ(Entries(), 0);
}

}  // namespace
