// The headless backend: no window, a virtual clock that moves only when the
// program waits, input from a script, frames captured to PNG on request and
// message boxes written to standard error, a question answered by the
// script's next "answer" (its default button when the script has none).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/png_writer.h"
#include "backends/headless/script.h"
#include "core/backend.h"
#include "core/events.h"
#include "core/message_box.h"
#include "dsound/audio_capture.h"
#include "mm/timer_internal.h"
#include "platform/testing.h"
#include "windows/window_manager.h"

namespace platform {
namespace {

std::atomic<uint32_t> g_virtualNow{0};
constexpr long kMaxRealTimeSpeed = 16;
// Where the virtual display is in its 16, 16, 17 ms rhythm. Setting the clock
// starts the rhythm again, so a run started from a given time repeats
// whatever ran in the process before it.
std::atomic<int> g_framePhase{0};

class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend() {
        if (const char* path = std::getenv("TIDEWAKE_SCRIPT"); path && *path) {
            std::string error;
            if (!LoadScript(path, events_, error)) {
                std::fprintf(stderr, "headless: %s\n", error.c_str());
                std::exit(2);
            }
        }
        if (const char* dir = std::getenv("TIDEWAKE_CAPTURE_DIR"); dir && *dir) captureDir_ = dir;
        if (const char* limit = std::getenv("TIDEWAKE_TIME_LIMIT_MS"); limit && *limit) {
            timeLimit_ = static_cast<uint32_t>(std::strtoul(limit, nullptr, 10));
        }
        // Programs that talk to one another over the network share no
        // virtual clock; for them the clock can follow real time, or a whole
        // multiple of it so that long sessions take less waiting.
        if (const char* real = std::getenv("TIDEWAKE_REAL_TIME"); real && *real) {
            char* end = nullptr;
            const long speed = std::strtol(real, &end, 10);
            if (*end == '\0' && speed >= 1 && speed <= kMaxRealTimeSpeed) {
                realTime_ = true;
                realSpeed_ = static_cast<uint32_t>(speed);
                realStart_ = std::chrono::steady_clock::now();
            }
        }
        // Once a second of the clock: its time and the frames presented so
        // far, for measuring how steadily a program keeps its pace.
        if (const char* log = std::getenv("TIDEWAKE_FRAME_LOG"); log && *log)
            frameLog_ = std::fopen(log, "w");
    }

    ~HeadlessBackend() override {
        if (frameLog_) std::fclose(frameLog_);
    }

    const char* Name() const override { return "headless"; }

    void Present(const FrameView& frame) override {
        ++frames_;
        if (frameLog_) {
            const uint32_t now = NowMs();
            if (now - frameLoggedAt_ >= 1000) {
                frameLoggedAt_ = now;
                std::fprintf(frameLog_, "%u %llu\n", now, static_cast<unsigned long long>(frames_));
                std::fflush(frameLog_);
            }
        }
        presentedSinceIdle_ = true;
        std::vector<std::string> captures;
        {
            std::lock_guard guard(lock_);
            captures.swap(pendingCaptures_);
        }
        for (const std::string& name : captures) {
            std::string path =
                (name.empty() || name[0] == '/' || captureDir_.empty()) ? name : captureDir_ + "/" + name;
            if (!WritePng(path, frame))
                std::fprintf(stderr, "headless: cannot write capture '%s'\n", path.c_str());
        }
        // A present waits for the display, as a real one does at 60 Hz.
        const int phase = (g_framePhase.load() + 1) % 3;
        g_framePhase.store(phase);
        Advance(phase == 0 ? 16 : 17);
    }

    void PumpEvents() override {
        uint32_t now = g_virtualNow.load();
        for (;;) {
            ScriptEvent event;
            {
                std::lock_guard guard(lock_);
                if (events_.empty() || events_.front().time > now) break;
                event = events_.front();
                events_.pop_front();
            }
            Deliver(event);
        }
    }

    void WaitForEvents(uint32_t timeoutMs) override {
        uint32_t next = 0;
        bool haveNext = false;
        {
            std::lock_guard guard(lock_);
            if (!events_.empty()) {
                next = events_.front().time;
                haveNext = true;
            }
        }
        uint32_t now = g_virtualNow.load();
        if (haveNext) {
            idleWaits_ = 0;
            if (next > now) Advance(next - now);
            return;
        }
        // Nothing scripted is left: only another thread can still post. Give
        // it real time, then stop rather than hang a test run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Advance(timeoutMs);
        if (++idleWaits_ > 3000 && QueueEmpty()) {
            std::fprintf(stderr, "headless: the program waits for input but the script has ended\n");
            std::fflush(stderr);
            ::_exit(3);
        }
    }

    void Idle() override {
        if (!presentedSinceIdle_) Advance(1);
        presentedSinceIdle_ = false;
    }

    uint32_t NowMs() override {
        if (realTime_) g_virtualNow.store(RealNow());
        return g_virtualNow.load();
    }

    void SleepMs(uint32_t ms) override { Advance(ms); }

    void ShowMessage(const char* title, const char* text) override {
        std::fprintf(stderr, "MessageBox \"%s\": %s\n", title, text);
        std::fflush(stderr);
    }

    // A question waits, as a shown box would, until the script answers it.
    int AskMessage(const char* title, const char* text, unsigned type) override {
        ShowMessage(title, text);
        std::vector<int> buttons = MessageBoxButtons(type);
        if (buttons.size() < 2) return buttons.front();
        int answer = 0;
        for (;;) {
            PumpEvents();
            {
                std::lock_guard guard(lock_);
                if (!answers_.empty()) {
                    answer = answers_.front();
                    answers_.pop_front();
                    break;
                }
            }
            uint32_t next = 0;
            {
                std::lock_guard guard(lock_);
                if (events_.empty()) break;
                next = events_.front().time;
            }
            uint32_t now = g_virtualNow.load();
            if (next > now) Advance(next - now);
        }
        if (!answer) answer = DefaultButton(type);
        if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
            std::fprintf(stderr, "headless: the script answers %s to a box without that button\n",
                         ButtonName(answer));
            std::fflush(stderr);
            ::_exit(2);
        }
        std::fprintf(stderr, "MessageBox answer: %s\n", ButtonName(answer));
        std::fflush(stderr);
        return answer;
    }

    void SetWindowVisible(bool) override {}

  private:
    uint32_t RealNow() const {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - realStart_)
                                         .count() *
                                     realSpeed_);
    }

    // Moves the clock on: virtual time jumps, real time is waited for.
    void Advance(uint32_t ms) {
        uint32_t now = 0;
        if (realTime_) {
            const uint32_t target = g_virtualNow.load() + ms;
            const uint32_t real = RealNow();
            if (target > real)
                std::this_thread::sleep_for(
                    std::chrono::microseconds(uint64_t{target - real} * 1000 / realSpeed_));
            now = std::max(target, RealNow());
            g_virtualNow.store(now);
        } else {
            now = g_virtualNow.fetch_add(ms) + ms;
        }
        if (timeLimit_ && now >= timeLimit_) {
            std::fprintf(stderr, "headless: virtual time limit of %u ms reached after %llu frames\n",
                         timeLimit_, static_cast<unsigned long long>(frames_));
            std::fflush(stderr);
            ::_exit(124);
        }
        DeliverVirtualTimerTicks(now);
        // The sound mix is rendered up to the new time before the program
        // goes on, as a real sound card plays while the program runs: what
        // starts or stops a sound now is heard from now, however busy the machine.
        sound::CaptureCatchUp(now);
    }

    void Deliver(const ScriptEvent& event) {
        switch (event.kind) {
            case ScriptEvent::Kind::Key:
                events::Key(event.code, event.code2, event.down);
                break;
            case ScriptEvent::Kind::MouseMove:
                events::MouseMotion(event.x, event.y);
                break;
            case ScriptEvent::Kind::MouseButton:
                events::MouseButton(event.code, event.down);
                break;
            case ScriptEvent::Kind::Text:
                events::Text(event.text.c_str());
                break;
            case ScriptEvent::Kind::Activate:
                events::Activate(event.down);
                break;
            case ScriptEvent::Kind::Close:
                events::CloseRequested();
                break;
            case ScriptEvent::Kind::Post:
                events::PostToMain(event.message, event.wParam, event.lParam);
                break;
            case ScriptEvent::Kind::Quit:
                events::Quit(event.code);
                break;
            case ScriptEvent::Kind::Capture: {
                std::lock_guard guard(lock_);
                pendingCaptures_.push_back(event.text);
                break;
            }
            case ScriptEvent::Kind::Answer: {
                std::lock_guard guard(lock_);
                answers_.push_back(event.code);
                break;
            }
            case ScriptEvent::Kind::Exit:
                std::fflush(nullptr);
                ::_exit(event.code);
        }
    }

    std::mutex lock_;
    std::deque<ScriptEvent> events_;
    std::vector<std::string> pendingCaptures_;
    std::deque<int> answers_;
    std::string captureDir_;
    uint32_t timeLimit_ = 30u * 60u * 1000u;
    uint64_t frames_ = 0;
    int idleWaits_ = 0;
    bool presentedSinceIdle_ = true;
    bool realTime_ = false;
    uint32_t realSpeed_ = 1;
    std::FILE* frameLog_ = nullptr;
    uint32_t frameLoggedAt_ = 0;
    std::chrono::steady_clock::time_point realStart_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

namespace testing {
void SetClock(uint32_t ms) {
    g_virtualNow.store(ms);
    g_framePhase.store(0);
    RebaseVirtualTimers(ms);
}
void AdvanceClock(uint32_t ms) {
    DeliverVirtualTimerTicks(g_virtualNow.fetch_add(ms) + ms);
}
}  // namespace testing

}  // namespace platform
