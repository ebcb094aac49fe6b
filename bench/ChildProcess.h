#pragma once
// A program started for a benchmark with pipes to its standard input and output, timed
// from its start until a line it writes, and whose peak memory is read when it ends.
#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class TChildProcess {
public:
  // Starts Program with Arguments and the environment of this process plus Extra
  // ("NAME=value" each).
  TChildProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                const std::vector<std::string>& Extra = {}) {
    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    for (int fd : {input[0], input[1], output[0], output[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> argv{Program};
    argv.insert(argv.end(), Arguments.begin(), Arguments.end());
    std::vector<std::string> env;
    for (char** at = environ; *at; ++at) env.emplace_back(*at);
    env.insert(env.end(), Extra.begin(), Extra.end());
    std::vector<char*> argvPointers, envPointers;
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    for (std::string& e : env) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);
    FClock.start();
    const int failed = posix_spawn(&FPid, Program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    FInput = input[1];
    FOutput = output[0];
    if (failed) throw std::runtime_error("cannot start " + Program);
  }
  ~TChildProcess() {
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      Finish();
    }
    if (FOutput >= 0) ::close(FOutput);
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // The next line the program writes, without its line end; empty when it ended first.
  std::string ReadLine() {
    for (;;) {
      const size_t end = FBuffer.find('\n');
      if (end != std::string::npos) {
        std::string line = FBuffer.substr(0, end);
        FBuffer.erase(0, end + 1);
        return line;
      }
      char chunk[4096];
      const ssize_t n = ::read(FOutput, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::string();
      FBuffer.append(chunk, size_t(n));
    }
  }
  // Milliseconds since the program was started.
  double ElapsedMs() const { return double(FClock.nsecsElapsed()) / 1e6; }
  void WriteLine(const std::string& Line) {
    const std::string text = Line + "\n";
    if (::write(FInput, text.data(), text.size()) != ssize_t(text.size())) throw std::runtime_error("peer gone");
  }
  // Closes the program's input and waits for it to end; its exit code (-1 when it did
  // not end normally).
  int Finish() {
    if (FInput >= 0) ::close(FInput);
    FInput = -1;
    if (FPid <= 0) return FExitCode;
    int status = 0;
    rusage usage{};
    while (::wait4(FPid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    FPid = -1;
    FPeakKb = usage.ru_maxrss;
    FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return FExitCode;
  }
  // The most memory the program held at once, in KB, once it has ended.
  long PeakKb() const { return FPeakKb; }

private:
  pid_t FPid = -1;
  int FInput = -1, FOutput = -1;
  QElapsedTimer FClock;
  std::string FBuffer;
  long FPeakKb = 0;
  int FExitCode = -1;
};
