// The built game binary as a child process with pipes on its three standard streams, the way
// scripts and bots start it. For tests only (GoogleTest reports what goes wrong).
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this. Handing it to posix_spawn gives the child the
// test's own environment.
extern char** environ;

namespace test_support {

// Starts the child in the constructor and kills and reaps it in the destructor if Wait has not
// already collected it. A typical use sends input, reads lines, closes the input, waits for the
// exit code and then collects the remaining output.
class GameProcess {
  public:
    explicit GameProcess(const std::vector<std::string>& arguments) {
        int in[2];
        int out[2];
        int err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // The child keeps only the three duplicated descriptors. If it kept its copy of in[1], it
        // would hold its own input open and never see the end of it after CloseInput.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        std::vector<std::string> argvStorage = {SKYVOLLEY_BINARY};
        argvStorage.insert(argvStorage.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers refer into argvStorage, so they are taken only after its last insertion,
        // which could have moved the strings.
        for (std::string& argument : argvStorage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, SKYVOLLEY_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends. While it held a write end of the output pipes,
        // reading them to the end would never finish.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        stderr_ = err[0];
        // posix_spawn returns an error number rather than -1. The parent's pipe ends are already
        // stored by now, so the destructor closes them in this case too.
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << SKYVOLLEY_BINARY;
            pid_ = -1;
        }
    }

    ~GameProcess() {
        CloseInput();
        // The guard matters: kill with -1 would signal every process the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdout_);
        close(stderr_);
    }

    // Adds no newline, so a command meant as a line must bring its own.
    void Send(const std::string& text) const {
        ASSERT_EQ(write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Ends the child's standard input. The -1 left behind lets the destructor call this again
    // without closing a descriptor number that has since been reused.
    void CloseInput() {
        if (stdin_ >= 0) {
            close(stdin_);
            stdin_ = -1;
        }
    }

    // One line of standard output, or nothing when none came within the time allowed.
    std::optional<std::string> ReadLine() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (true) {
            // The buffer is searched before the clock, so when one read brings "a\nb\n" the second
            // call returns "b" without touching the pipe.
            if (const auto newline = pendingOut_.find('\n'); newline != std::string::npos) {
                std::string line = pendingOut_.substr(0, newline);
                pendingOut_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{stdout_, POLLIN, 0};
            // The remaining time is tested first because a negative timeout makes poll wait
            // forever.
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char buffer[4096];
            const ssize_t got = read(stdout_, buffer, sizeof buffer);
            if (got <= 0) {
                return std::nullopt;
            }
            pendingOut_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Waits for the process to end; the exit code, or nothing when it did not end in time or
    // was killed by a signal.
    std::optional<int> Wait() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG returns 0 while the child still runs, which keeps the deadline in force; a
            // blocking waitpid could not time out.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the number may go to another process, so it is forgotten before the
                // destructor could kill it.
                pid_ = -1;
                if (!WIFEXITED(status)) {
                    return std::nullopt;
                }
                return WEXITSTATUS(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    // Starts with what ReadLine had read but not returned, including a last line without a
    // newline. Like Stderr, it blocks until the child closes the stream, so call it once the child
    // has ended or is about to.
    std::string RestOfStdout() { return pendingOut_ + ReadAll(stdout_); }
    std::string Stderr() const { return ReadAll(stderr_); }
    pid_t Pid() const { return pid_; }

  private:
    // Applies to each call of ReadLine or Wait, not to a whole test.
    static constexpr std::chrono::seconds kPatience{30};

    static std::string ReadAll(int fd) {
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    // Bytes read from standard output beyond the last line returned.
    std::string pendingOut_;
};

}  // namespace test_support
