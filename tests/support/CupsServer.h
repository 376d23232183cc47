// A private CUPS scheduler for printing tests: Debian's cupsd in a temporary
// folder with its own configuration, listening on a loopback port, with
// printers whose device is a file. The test process (and programs it starts)
// reach it through CUPS_SERVER.
#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The constructor writes the configuration, starts the daemon and waits for its port; printers are
// then added with lpadmin, and the destructor stops the daemon. A test calls Unavailable first,
// checks Running after construction, and keeps the object alive while it prints.
class CupsServer {
  public:
    static constexpr const char* kDaemon = "/usr/sbin/cupsd";
    static constexpr const char* kAdmin = "/usr/sbin/lpadmin";

    // Empty when the scheduler can be started here, else why not.
    static std::string Unavailable() {
        if (access(kDaemon, X_OK) != 0) return "cupsd is not installed (tools/setup installs cups-daemon)";
        return {};
    }

    explicit CupsServer(const std::filesystem::path& root) : root_(root) {
        namespace fs = std::filesystem;
        // Deletes whatever is at root, so the caller must pass a folder meant for this server
        // alone.
        fs::remove_all(root_);
        for (const char* d : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out"})
            fs::create_directories(root_ / d);
        // The scheduler's filters run as the lp user and must reach the spool:
        // the closed folders above it below /tmp (the tests' own temporary
        // folders) are opened for passing through.
        chmod(root_.c_str(), 0755);
        // For a root of /tmp/a/b the loop visits /tmp/a and stops at /tmp, which lacks the
        // trailing slash. For a root elsewhere it does nothing.
        const std::string shared = "/tmp/";
        for (fs::path p = root_.parent_path();
             p.string().rfind(shared, 0) == 0 && p.string().size() > shared.size(); p = p.parent_path()) {
            struct stat info {};
            // Adds only what is missing: a folder with mode 0700 becomes 0711, so others can pass
            // through but not list it.
            if (stat(p.c_str(), &info) == 0 && !(info.st_mode & S_IXOTH))
                chmod(p.c_str(), (info.st_mode & 07777) | 0711);
        }
        // Chosen before the configuration is written, because the Listen line needs the number.
        port_ = FreePort();
        std::ofstream(root_ / "etc/cupsd.conf")
            << "Listen 127.0.0.1:" << port_
            << "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
               "DefaultAuthType None\nMaxJobTime 60\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
               "    Allow all\n  </Limit>\n</Policy>\n";
        const std::string r = root_.string();
        std::ofstream(root_ / "etc/cups-files.conf")
            << "FileDevice Yes\nServerRoot " << r << "/etc\nRequestRoot " << r << "/spool\nTempDir " << r
            << "/spool/tmp\nCacheDir " << r << "/cache\nStateDir " << r << "/state\nErrorLog " << r
            << "/log/error_log\nAccessLog " << r << "/log/access_log\nPageLog " << r
            << "/log/page_log\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n"
               "User lp\nGroup lp\nSystemGroup root\n";
        chmod((root_ / "out").c_str(), 0777);
        const std::string conf = r + "/etc/cupsd.conf", files = r + "/etc/cups-files.conf";
        // -f keeps the daemon in the foreground, so pid_ is the scheduler itself and not a parent
        // that exits after forking.
        pid_ = Spawn({kDaemon, "-f", "-c", conf, "-s", files});
        server_ = "127.0.0.1:" + std::to_string(port_);
        setenv("CUPS_SERVER", server_.c_str(), 1);
        // Both variables can name a default printer and would override the one set with lpadmin.
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        // No lpoptions of the user choose another default.
        setenv("HOME", r.c_str(), 1);
        // Waits up to 100 * 50 ms, about 5 seconds, and then returns either way; Running tells
        // whether the daemon came up.
        for (int i = 0; i < 100 && !Listening(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // Waits after the signal so that the process is reaped and no longer uses the folder when the
    // caller removes it.
    ~CupsServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    // Asks the port as well as the pid, since a daemon that started and then quit leaves pid_ set.
    bool Running() const { return pid_ > 0 && Listening(); }
    const std::string& Server() const { return server_; }
    std::string Log() const { return ReadText(root_ / "log/error_log"); }

    // A printer whose pages go to the file out/<name>.prn, with a driver whose
    // only filter copies the document: US Letter at 300 dpi, no margins.
    std::filesystem::path AddFilePrinter(const std::string& name, bool makeDefault = true) {
        // The PPD goes to root under the printer's name, so printers with different names do not
        // overwrite each other's.
        const std::filesystem::path ppd = root_ / (name + ".ppd");
        std::ofstream(ppd)
            << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"FILE.PPD\"\n"
               "*Manufacturer: \"Test\"\n*Product: \"(File)\"\n*ModelName: \"File\"\n"
               "*ShortNickName: \"File\"\n*NickName: \"File\"\n*PSVersion: \"(3010.000) 0\"\n"
               "*ColorDevice: True\n*DefaultResolution: 300dpi\n"
               "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 gziptoany\"\n"
               "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: Letter\n"
               "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
               "*CloseUI: *PageSize\n*DefaultImageableArea: Letter\n"
               "*ImageableArea Letter: \"0 0 612 792\"\n*DefaultPaperDimension: Letter\n"
               "*PaperDimension Letter: \"612 792\"\n";
        // Only the path is returned; the file has content once a job has been printed. WaitForFile
        // is meant for that.
        const std::filesystem::path out = root_ / "out" / (name + ".prn");
        // -E after -p enables the printer and lets it accept jobs; placed before -p it would ask
        // for encryption instead.
        Admin({"-p", name, "-E", "-v", "file://" + out.string(), "-P", ppd.string()});
        if (makeDefault) Admin({"-d", name});
        return out;
    }

    // Stops the printer taking jobs.
    void Reject(const std::string& name) { Run({"/usr/sbin/cupsreject", "-h", server_, name}); }

    // Puts the program and this server's address in front of the arguments, so the command reaches
    // the private scheduler. Returns the exit code, or -1 if it did not run to a normal end.
    int Admin(std::vector<std::string> args) {
        args.insert(args.begin(), {kAdmin, "-h", server_});
        return Run(args);
    }

    // The whole file once it has stopped growing, or empty after the time.
    static std::vector<uint8_t> WaitForFile(const std::filesystem::path& path, int milliseconds = 20000) {
        std::error_code error;
        uintmax_t last = 0;
        int stable = 0;
        for (int waited = 0; waited < milliseconds; waited += 100) {
            const uintmax_t size = std::filesystem::file_size(path, error);
            if (!error && size > 0 && size == last && ++stable >= 3) return ReadBytes(path);
            if (!error && size != last) stable = 0;
            // A missing file counts as size 0, so its first appearance with content is seen as a
            // change.
            last = error ? 0 : size;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // A file that cannot be opened gives an empty result, the same as an empty file.
    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    static std::string ReadText(const std::filesystem::path& path) {
        std::vector<uint8_t> bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // Binding to port 0 lets the system pick an unused port, which getsockname then reads back.
    // The socket is closed before returning so that the scheduler can bind the port itself.
    static int FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }

    // Connects and hangs up at once: success means something accepts connections on the port.
    bool Listening() const {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port_));
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        return ok;
    }

    // The pointers refer to the strings in args, which outlive the call. posix_spawn does not
    // search PATH, so the first argument must be a full path.
    static pid_t Spawn(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        // The child gets the current environment, so programs started after the constructor's
        // setenv calls see CUPS_SERVER.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
        return pid;
    }

    // Blocks until the program ends. A failed start and death by a signal both give -1, which no
    // normal exit code can equal.
    static int Run(const std::vector<std::string>& args) {
        const pid_t pid = Spawn(args);
        if (pid <= 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path root_;
    int port_ = 0;
    // -1 means that no daemon was started, so the destructor has nothing to stop.
    pid_t pid_ = -1;
    std::string server_;
};
