#pragma once

// A virtual X display (Xvfb) and the game binary started on it as a child process, for the
// tests and benchmarks that need a real window. Free of GoogleTest so benchmarks can use it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

// The program's full path if it is on PATH.
inline std::optional<std::filesystem::path> FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The current environment with some variables set and some removed.
inline std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& removed = {}) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : set) {
            replaced = replaced || name == key;
        }
        for (const std::string& key : removed) {
            replaced = replaced || name == key;
        }
        if (!replaced) {
            variables.emplace_back(text);
        }
    }
    for (const auto& [key, value] : set) {
        variables.push_back(key + "=" + value);
    }
    return variables;
}

// A child process with its standard output and error in one file; killed if still running
// when the object goes.
class ChildProcess {
  public:
    // extraFd, when given, stays open in the child under the same number.
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment,
                 const std::filesystem::path& outputFile, int extraFd = -1) {
        std::vector<std::string> argStorage = arguments;
        std::vector<char*> argv;
        for (std::string& argument : argStorage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> envStorage = environment;
        std::vector<char*> envp;
        for (std::string& variable : envStorage) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (extraFd >= 0) {
            // A dup2 onto itself clears close-on-exec, which keeps the descriptor for the child.
            posix_spawn_file_actions_adddup2(&actions, extraFd, extraFd);
        }
        const int spawned =
            posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        started_ = spawned == 0;
        if (!started_) {
            pid_ = -1;
        }
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return started_; }
    pid_t pid() const { return pid_; }

    bool Signal(int signal) const { return pid_ > 0 && kill(pid_, signal) == 0; }

    // Whether the process is still running (it is reaped here once it has ended).
    bool Alive() {
        if (pid_ <= 0) {
            return false;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) {
            return true;
        }
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        return false;
    }

    // The exit code once the process ends within the time given; nothing if it did not end
    // or was ended by a signal.
    std::optional<int> Wait(std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (Alive()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return exitCode_;
    }

    // Processor time the process has used so far (user and system), from /proc.
    std::optional<std::chrono::duration<double>> ProcessorTime() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');  // the command name may hold blanks
        if (close == std::string::npos) {
            return std::nullopt;
        }
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double user = 0.0;
        double system = 0.0;
        // After the name: state is field 3 and utime, stime are fields 14 and 15.
        for (int index = 3; index <= 15 && fields >> field; ++index) {
            if (index == 14) {
                user = std::stod(field);
            } else if (index == 15) {
                system = std::stod(field);
            }
        }
        const long ticks = sysconf(_SC_CLK_TCK);
        return std::chrono::duration<double>((user + system) / static_cast<double>(ticks));
    }

  private:
    pid_t pid_ = -1;
    bool started_ = false;
    std::optional<int> exitCode_;
};

// An X server of its own on a free display number, which Xvfb picks itself (-displayfd).
class XvfbServer {
  public:
    // Whether Xvfb is installed at all; the window tests skip without it.
    static std::optional<std::filesystem::path> Program() { return FindOnPath("Xvfb"); }

    // Starts the server with a screen of width x height; error says why when it did not come up.
    XvfbServer(const std::filesystem::path& logFile, int width, int height) {
        const std::optional<std::filesystem::path> program = Program();
        if (!program) {
            error_ = "Xvfb is not installed";
            return;
        }
        int ready[2];
        if (pipe(ready) != 0) {
            error_ = "pipe failed";
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        server_.emplace(
            std::vector<std::string>{program->string(), "-displayfd", std::to_string(ready[1]),
                                     "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
            EnvironmentWith({}), logFile, ready[1]);
        close(ready[1]);
        display_ = ReadDisplay(ready[0]);
        close(ready[0]);
        if (!server_->started()) {
            error_ = "cannot start Xvfb";
        } else if (display_.empty()) {
            error_ = "Xvfb did not report a display (see " + logFile.string() + ")";
        }
    }
    ~XvfbServer() {
        if (server_ && server_->Alive()) {
            server_->Signal(SIGTERM);
            server_->Wait(std::chrono::seconds(5));
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

  private:
    // Xvfb writes the display number and a newline once it accepts clients.
    static std::string ReadDisplay(int fd) {
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 200) <= 0) {
                continue;
            }
            char c = 0;
            if (read(fd, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return number.empty() ? std::string() : ":" + number;
            }
            number += c;
        }
        return {};
    }

    std::optional<ChildProcess> server_;
    std::string display_;
    std::string error_;
};

}  // namespace test_support
