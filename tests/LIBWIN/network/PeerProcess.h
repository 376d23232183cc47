// A net_peer process driven by a test: commands to its standard input, its
// report lines read back with a time limit. Killed when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class PeerProcess {
  public:
    PeerProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    void Command(const std::string& line);
    // The first report line starting with prefix within the time; "" when none.
    std::string WaitFor(const std::string& prefix,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Every line seen so far.
    const std::vector<std::string>& Lines() const { return lines_; }
    void Kill();
    // Exit status once ended (-1 while running or killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

  private:
    bool ReadSome(int timeoutMs);
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
    size_t scanned_ = 0;
};

// Settings that keep a test's traffic on loopback and apart from other tests.
std::map<std::string, std::string> LoopbackSettings();
// Another search port that no other test process uses.
int OwnSearchPort();
