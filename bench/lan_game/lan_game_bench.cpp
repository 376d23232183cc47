// Eight headless game processes on this machine in one network session,
// playing, their clocks following real time. Measured over a window of play:
// the 40 ms game steps each process missed, per minute, and the CPU time of
// all of them together.
//
//   lan_game_bench [players (8)] [seconds of play measured (60)]
//
// A step is missed when its frame is not presented: a process that keeps its
// pace presents one frame every 40 ms of game mode.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_run.h"
#include "tests/e2e/lan_scripts.h"

namespace {

struct FrameMark {
    uint32_t ms = 0;
    unsigned long long frames = 0;
};

// The last line of a frame log at or before the given clock time.
FrameMark MarkAt(const std::string& path, uint32_t ms) {
    std::ifstream in(path);
    FrameMark best, line;
    while (in >> line.ms >> line.frames) {
        if (line.ms > ms) break;
        best = line;
    }
    return best;
}

// User and system time of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = close + 2; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += text[i];
        }
    }
    // Fields after the name start at the state (field 3): utime is 14, stime 15.
    if (fields.size() < 13) return 0;
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

}  // namespace

int main(int argc, char** argv) {
    const int players = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, 8) : 8;
    const int measuredSeconds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 60;
    constexpr int kJoinStepMs = 1500;
    const int kFirstJoinMs = e2e::TcpChoiceReachedMs() + 3000;
    const int goMs = kFirstJoinMs + kJoinStepMs * (players - 2) + e2e::JoinDurationMs() + 2000;
    // Play settles a few seconds after Go: the worlds load and wait for all.
    const int fromMs = goMs + 8000;
    const int toMs = fromMs + measuredSeconds * 1000;

    std::vector<std::unique_ptr<e2e::GameRun>> runs;
    for (int i = 0; i < players; ++i) {
        auto run = std::make_unique<e2e::GameRun>();
        e2e::NetworkSettings(*run);
        run->hangSeconds = toMs / 1000 + 120;
        run->env["TIDEWAKE_FRAME_LOG"] = (run->root / "frames.txt").string();
        e2e::MenuScript script = i == 0 ? e2e::HostScript(goMs)
                                        : e2e::JoinScript(std::string("guest") + static_cast<char>('a' + i),
                                                          kFirstJoinMs + kJoinStepMs * (i - 1), i);
        script.At(toMs + 2000 + (i == 0 ? 1500 : 0)).Line("quit 0");
        run->Script(script.Text());
        runs.push_back(std::move(run));
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto& run : runs)
        if (!run->Start(MARROWBAY_PATH)) {
            std::fprintf(stderr, "cannot start %s\n", MARROWBAY_PATH);
            return 1;
        }
    auto waitUntil = [&](int ms) { std::this_thread::sleep_until(start + std::chrono::milliseconds(ms)); };
    waitUntil(fromMs);
    std::vector<double> cpuFrom;
    for (auto& run : runs) cpuFrom.push_back(CpuSeconds(run->Pid()));
    waitUntil(toMs + 1100);  // the frame logs have written the window's end
    double cpu = 0;
    for (size_t i = 0; i < runs.size(); ++i) cpu += CpuSeconds(runs[i]->Pid()) - cpuFrom[i];

    int failed = 0;
    double worstMissed = 0, totalMissed = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string log = (runs[i]->root / "frames.txt").string();
        const FrameMark a = MarkAt(log, static_cast<uint32_t>(fromMs));
        const FrameMark b = MarkAt(log, static_cast<uint32_t>(toMs + 1000));
        const double minutes = (b.ms - a.ms) / 60000.0;
        const double expected = (b.ms - a.ms) / 40.0;
        const double missed = std::max(0.0, expected - static_cast<double>(b.frames - a.frames));
        const double perMinute = minutes > 0 ? missed / minutes : 0;
        totalMissed += perMinute;
        worstMissed = std::max(worstMissed, perMinute);
        e2e::RunResult result = runs[i]->Finish();
        const bool inGame =
            result.log.find("  Multiplayer " + std::to_string(players) + "\n") != std::string::npos;
        if (result.exitCode != 0 || !inGame) ++failed;
        std::printf(
            "player %zu: %.1f missed steps per minute (%llu frames in %.1f s)%s\n", i, perMinute,
            b.frames - a.frames, (b.ms - a.ms) / 1000.0,
            result.exitCode != 0 ? " [did not end cleanly]" : (inGame ? "" : " [not in the session]"));
    }
    const double window = (toMs + 1100 - fromMs) / 1000.0;
    std::printf("players: %d, measured: %d s of play\n", players, measuredSeconds);
    std::printf("missed 40 ms steps per process per minute: mean %.1f, worst %.1f\n", totalMissed / players,
                worstMissed);
    std::printf("CPU of all processes: %.1f s in %.0f s = %.2f cores\n", cpu, window, cpu / window);
    return failed ? 2 : 0;
}
