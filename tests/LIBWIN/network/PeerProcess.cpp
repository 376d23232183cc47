/*
 * Runs a helper program as a child process with its standard input and output on pipes, and turns
 * its output into lines a test can wait for. Output gathers in buffer_ until a newline completes a
 * line, then moves to lines_, where scanned_ marks how far WaitFor has looked. The pipe is read
 * only inside WaitFor and Wait, on the caller's thread. Kill and a successful Wait both reap the
 * child and reset pid_, so later calls do not touch a process number that may have been reused.
 */
#include "PeerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

PeerProcess::PeerProcess(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env) {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps these descriptors out of the child; the copies made on 0 and 1 do not
    // carry the flag. Otherwise the child would hold the write end of its own input and never see
    // it close.
    if (::pipe2(toChild, O_CLOEXEC) != 0) return;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        // Inherited entries that env replaces are left out, so no overridden name appears twice:
        // "A=1" is cut to "A" and skipped if env has an "A".
        if (!env.count(name)) environment.push_back(entry);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    std::string program = NET_PEER_PATH;
    argv.push_back(program.data());
    // The argument array points into these strings, so the copies must live until the spawn
    // returns. Pointers are taken only once a vector is complete, since growing it would move its
    // strings.
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    // The parent then gives up the child's two ends. Were the write end kept open here, reading
    // would not report end of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
}

PeerProcess::~PeerProcess() {
    Kill();
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
}

void PeerProcess::Command(const std::string& line) {
    std::string text = line + "\n";
    if (in_ >= 0) (void)!::write(in_, text.data(), text.size());
}

// True means that bytes arrived, not that a line is complete. A timeout, an error and end of file
// all give false.
bool PeerProcess::ReadSome(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[4096];
    ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    // One read may bring several lines or part of one: "ab\ncd" adds the line "ab" and leaves "cd"
    // for the next read.
    for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        lines_.push_back(buffer_.substr(0, end));
        buffer_.erase(0, end + 1);
    }
    return true;
}

std::string PeerProcess::WaitFor(const std::string& prefix, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Lines passed over are used up as well as the match. After "A" and "B" have been read,
        // waiting for "B" and then for "A" needs a new "A". Lines already read are looked at
        // before the time is, so a limit of zero can still find one.
        for (; scanned_ < lines_.size(); ++scanned_) {
            if (lines_[scanned_].rfind(prefix, 0) == 0) return lines_[scanned_++];
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return "";
        if (!ReadSome(static_cast<int>(left.count())) && std::chrono::steady_clock::now() >= deadline)
            return "";
    }
}

void PeerProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int PeerProcess::Wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A child ended by a signal has no exit status and gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // Reading while waiting keeps the child from blocking on a full pipe, stores its last
        // lines, and paces the loop.
        ReadSome(20);
    }
    return -1;
}

// A search port of this test process's own: the number of a TCP port the
// system handed out and this process holds while it runs, so no other test
// process is given the same number (searches use it as a UDP port).
int OwnSearchPort() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the system choose a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 47624;
    return ntohs(address.sin_port);
}

std::map<std::string, std::string> LoopbackSettings() {
    // Being static, the port is chosen once, so every caller in this process gets the same one.
    // Each direct call of OwnSearchPort opens another.
    static const int port = OwnSearchPort();
    return {{"TIDEWAKE_NET_BROADCAST", "127.255.255.255"},
            {"TIDEWAKE_NET_PORT", std::to_string(port)},
            {"TIDEWAKE_NET_TIMEOUT_MS", "1500"},
            {"TIDEWAKE_BACKEND", "headless"}};
}
