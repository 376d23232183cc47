/*
 * Gives each test its own temporary folder tree with an install folder, a registry file and a
 * runtime folder, spawns a program against it and collects what the program wrote. Set-up calls
 * write files into that tree or entries into the env map, so they must come before Start, which
 * copies env into the child's environment. Start and Finish share the process id and start time,
 * and Run is simply the two in a row. Captured PNG frames are decoded afterwards from the root
 * folder. The destructor ends whatever still runs before it deletes the tree.
 */
#include "tests/e2e/game_run.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, which is how a run without a log ends up
// with an empty log field.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child inherits the caller's environment except for TIDEWAKE_ variables, so settings in the
// developer's shell cannot change a run. Overrides are merged last and win over inherited values
// of the same name.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
        size_t eq = text.find('=');
        if (eq != std::string::npos && text.rfind("TIDEWAKE_", 0) != 0)
            merged[text.substr(0, eq)] = text.substr(eq + 1);
    }
    for (const auto& [name, value] : overrides) merged[name] = value;
    std::vector<std::string> list;
    for (const auto& [name, value] : merged) list.push_back(name + "=" + value);
    return list;
}

// The null-terminated pointer array posix_spawn wants; text must outlive it.
std::vector<char*> Pointers(std::vector<std::string>& text) {
    std::vector<char*> pointers;
    for (std::string& entry : text) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives a, an
// empty string and b.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

GameRun::GameRun() {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tidewake-e2e-XXXXXX";
    root = ::mkdtemp(pattern);
    install = root / "Tidewake Demo";
    fs::create_directories(install);
    // The models are linked rather than copied; remove_all later deletes the link and leaves its
    // target alone.
    fs::create_directory_symlink(DEMO_DATA_PATH "/models", install / "models");
    fs::create_directories(root / "registry");
    fs::create_directories(root / "runtime");
    env["TIDEWAKE_BACKEND"] = "headless";
    env["TIDEWAKE_REGISTRY_DIR"] = (root / "registry").string();
    env["TIDEWAKE_RUNTIME_DIR"] = (root / "runtime").string();
    env["TIDEWAKE_CAPTURE_DIR"] = root.string();
    env["TIDEWAKE_TIME_LIMIT_MS"] = "600000";
    RegisterInstallPath(install.string());
}

// The killed child is reaped before the tree goes, so it can no longer write there. After Finish
// the pid is -1 and both steps do nothing. The error code overload keeps a failed removal from
// throwing out of the destructor.
GameRun::~GameRun() {
    Kill();
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    ReleaseWindows(true);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// Truncates the file, so a later call replaces the earlier path. Backslashes are doubled for the
// quoted format: C:\a is written as C:\\a.
void GameRun::RegisterInstallPath(const std::string& path) {
    std::ofstream out(root / "registry" / "HKEY_LOCAL_MACHINE.reg", std::ios::trunc);
    out << "[Software\\Brindle System\\Tidewake Demo]\n\"InstallPath\"=sz:";
    for (char c : path) out << (c == '\\' ? std::string("\\\\") : std::string(1, c));
    out << "\n";
}

// Byte 0 is the accelerator flag and the 16 identifier bytes fill 20 to 35, the end of the 36-byte
// record; the bytes between stay zero. A smaller length cuts the record short, so 20 drops the
// whole identifier, and a larger one is capped at 36.
void GameRun::WriteDeviceRecord(bool accelerator, size_t length) {
    // The 3D device identifier of the stand-in's accelerated device.
    const unsigned char hal[16] = {0xE0, 0x3D, 0xE6, 0x84, 0xAA, 0x46, 0xCF, 0x11,
                                   0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E};
    const unsigned char rgb[16] = {0x60, 0x5C, 0x66, 0xA4, 0x73, 0x26, 0xCF, 0x11,
                                   0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56};
    unsigned char record[36] = {};
    record[0] = accelerator ? 1 : 0;
    std::memcpy(record + 20, accelerator ? hal : rgb, 16);
    std::ofstream out(install / "3d.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(record),
              static_cast<std::streamsize>(std::min<size_t>(length, 36)));
}

void GameRun::InstallVelkin(bool linked) {
    // Both the copy and the link fail if the target exists, so an earlier one is removed first;
    // removing a missing file is no error.
    fs::remove(install / "Velkin.exe");
    if (linked)
        fs::create_symlink(VELKIN_PATH, install / "Velkin.exe");
    else
        fs::copy_file(VELKIN_PATH, install / "Velkin.exe");
}

void GameRun::Script(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before a program can start.
    std::ofstream(root / "script.txt", std::ios::trunc) << text;
    env["TIDEWAKE_SCRIPT"] = (root / "script.txt").string();
}

RunResult GameRun::Run(const std::string& program, const std::vector<std::string>& args) {
    if (!Start(program, args)) return RunResult{};
    return Finish();
}

bool GameRun::Start(const std::string& program, const std::vector<std::string>& args) {
    fs::path errors = root / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A program that reads standard input gets end of file at once instead of waiting on the
    // test's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> envText = Environment(env);
    std::vector<char*> envp = Pointers(envText);
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argText);
    pid_ = -1;
    const bool started =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn the pid's value is unspecified, and Kill must not signal an arbitrary
    // process.
    if (!started) pid_ = -1;
    // The hang limit counts from here, so time spent between Start and Finish uses it up.
    started_ = std::chrono::steady_clock::now();
    return started;
}

// Only sends the signal. The pid stays set so that Finish or the destructor can reap the child;
// Finish then reports 128 + 9 = 137.
void GameRun::Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

// The exit code is -1 when nothing was started, -2 after a hang, the program's own code after a
// normal exit, and 128 plus the signal number otherwise, so a SIGSEGV (11) gives 139.
RunResult GameRun::Finish() {
    RunResult result;
    if (pid_ <= 0) return result;
    // A program that hangs fails the test rather than the whole run.
    auto deadline = started_ + std::chrono::seconds(hangSeconds);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            result.exitCode = -2;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once reaped, the pid may be reused by the system, so it is forgotten here.
    pid_ = -1;
    if (result.exitCode != -2)
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.errors = ReadAll(root / "stderr.txt");
    result.log = ReadAll(install / "log");
    return result;
}

bool GameRun::HoldWindow(const std::string& className, const std::string& title) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // If the child kept the write end of its own input, closing ours would never give it end of
    // file.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::vector<std::string> envText = Environment(env);
    std::vector<char*> envp = Pointers(envText);
    std::string path = WINDOW_HOLDER_PATH, cls = className, name = title;
    char* argv[] = {path.data(), cls.data(), name.data(), nullptr};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0) return false;
    char ready[6] = {};
    // Blocks until the holder writes or exits. The parent's copy of the write end is already
    // closed, so an early exit ends the read with fewer than 5 bytes.
    ssize_t got = ::read(fromChild[0], ready, 5);
    ::close(fromChild[0]);
    // Recorded even when the ready word did not arrive, so that ReleaseWindows still reaps the
    // process.
    holders_.push_back(Holder{pid, toChild[1]});
    return got == 5 && std::strcmp(ready, "ready") == 0;
}

// Without kill, the closed input pipe is the holder's only cue to end, and the wait blocks until
// it does.
void GameRun::ReleaseWindows(bool kill) {
    for (Holder& holder : holders_) {
        if (kill) ::kill(holder.pid, SIGKILL);
        ::close(holder.input);
        ::waitpid(holder.pid, nullptr, 0);
    }
    holders_.clear();
}

Capture GameRun::ReadCapture(const std::string& capture) const {
    Capture read;
    std::FILE* file = std::fopen((root / capture).c_str(), "rb");
    if (!file) return read;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a nonzero value, which skips the decoding
    // and goes on to the clean-up below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        int width = static_cast<int>(png_get_image_width(png, info));
        int height = static_cast<int>(png_get_image_height(png, info));
        int type = png_get_color_type(png, info);
        if (type == PNG_COLOR_TYPE_PALETTE) {
            png_colorp entries = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &entries, &count);
            for (int i = 0; i < count; ++i)
                read.palette.push_back(Rgb{entries[i].red, entries[i].green, entries[i].blue});
        }
        if ((type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_PALETTE) &&
            png_get_bit_depth(png, info) == 8) {
            int channels = type == PNG_COLOR_TYPE_RGB ? 3 : 1;
            std::vector<png_byte> row(static_cast<size_t>(width) * channels);
            for (int y = 0; y < height; ++y) {
                png_read_row(png, row.data(), nullptr);
                for (int x = 0; x < width; ++x) {
                    if (channels == 1) {
                        // The raw index is kept beside the colour, since two palette entries may
                        // hold the same colour. An index beyond the palette becomes {-1,-1,-1}.
                        read.indices.push_back(row[x]);
                        read.pixels.push_back(row[x] < read.palette.size() ? read.palette[row[x]]
                                                                           : Rgb{-1, -1, -1});
                    } else {
                        read.pixels.push_back(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
                    }
                }
            }
            // Set only after the last row is read, because At takes a width of 0 to mean that
            // there is no frame.
            read.width = width;
            read.height = height;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return read;
}

Rgb Capture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{-1, -1, -1};
    // Rows are stored one after another: in a 640 wide frame (20, 460) is entry 460 * 640 + 20 =
    // 294420.
    return pixels[static_cast<size_t>(y) * width + x];
}

// Decodes the whole file on each call; to look at many pixels, call ReadCapture once and use At.
Rgb GameRun::Pixel(const std::string& capture, int x, int y) const {
    return ReadCapture(capture).At(x, y);
}

// Drops the palette and indices. Unlike Capture, Image does not check coordinates in At, so
// callers must keep within its width and height.
Image GameRun::Frame(const std::string& capture) const {
    Capture read = ReadCapture(capture);
    return Image{read.width, read.height, std::move(read.pixels)};
}

}  // namespace e2e
