#include "support/program_run.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide_text.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/temp_folder.h"
#endif

#include <algorithm>
#include <array>
#include <chrono>

#include "settings_file/file_error.h"
#include "support/patience.h"

namespace test_support {

namespace {

constexpr auto kBound = kPatience;

}  // namespace

#ifdef _WIN32

namespace {

// One argument as CommandLineToArgvW reads it back: quotes around it, and backslashes doubled
// only where they stand before a quote.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// A temporary file the child writes one of its streams into, gone when closed. Files rather than
// pipes: a helper process Wine starts beside the child (its debugger, say) can hold a pipe open
// and leave a reader waiting for ever, while a file is read once the child has exited.
class CapturedStream {
 public:
  CapturedStream() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    folder.resize(::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
    std::wstring name(MAX_PATH + 1, L'\0');
    if (::GetTempFileNameW(folder.c_str(), L"sie", 0, name.data()) != 0) {
      SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
      m_handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                               nullptr);
    }
  }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  ~CapturedStream() {
    if (Ready()) {
      ::CloseHandle(m_handle);
    }
  }

  [[nodiscard]] bool Ready() const { return m_handle != INVALID_HANDLE_VALUE; }
  [[nodiscard]] HANDLE Handle() const { return m_handle; }

  [[nodiscard]] std::string Text() const {
    std::string text;
    ::SetFilePointer(m_handle, 0, nullptr, FILE_BEGIN);
    std::array<char, 4096> buffer{};
    DWORD got = 0;
    while (::ReadFile(m_handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) &&
           got > 0) {
      text.append(buffer.data(), got);
    }
    return text;
  }

 private:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
};

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const RunOptions& options) {
  ProgramRun run;
  std::wstring commandLine = Quoted(program.wstring());
  for (const std::string& argument : arguments) {
    commandLine += L" " + Quoted(platform::Wide(argument));
  }
  const CapturedStream out;
  const CapturedStream err;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
  HANDLE output = out.Handle();
  if (!options.outputFile.empty()) {
    output = ::CreateFileW(options.outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                           OPEN_EXISTING, 0, nullptr);
  } else if (options.standardOutputClosed) {
    output = nullptr;
  } else if (options.standardOutputUnread) {
    HANDLE reading = nullptr;
    if (::CreatePipe(&reading, &output, &inherited, 0) == 0) {
      output = INVALID_HANDLE_VALUE;
    } else {
      ::CloseHandle(reading);
    }
  }
  if (!out.Ready() || !err.Ready() || input == INVALID_HANDLE_VALUE ||
      output == INVALID_HANDLE_VALUE) {
    run.failure = "cannot make the child's standard streams";
    return run;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = err.Handle();
  // A crash is told by the exit status, never by a dialog or a debugger that waits for someone.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  PROCESS_INFORMATION process{};
  // Detached: its streams are the files above, so it needs no console, and Wine's console host,
  // started for every console program otherwise, can hang its start when many start at once.
  const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        options.ownConsole ? CREATE_NEW_CONSOLE : DETACHED_PROCESS,
                                        nullptr, nullptr, &startup, &process);
  ::CloseHandle(input);
  if (output != out.Handle() && output != nullptr) {
    ::CloseHandle(output);
  }
  if (!started) {
    run.failure = "cannot start " + program.string();
    return run;
  }
  const auto bound = static_cast<DWORD>(std::chrono::milliseconds(kBound).count());
  if (::WaitForSingleObject(process.hProcess, bound) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, 5000);
    run.failure = "did not exit in time";
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  run.status = static_cast<int>(code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  run.out = out.Text();
  run.err = err.Text();
  return run;
}

std::vector<int> RunAtOnce(const std::filesystem::path& program,
                           const std::vector<std::vector<std::string>>& arguments) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE null =
      ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
  std::vector<HANDLE> processes;
  for (const std::vector<std::string>& list : arguments) {
    std::wstring commandLine = Quoted(program.wstring());
    for (const std::string& argument : list) {
      commandLine += L" " + Quoted(platform::Wide(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null;
    startup.hStdOutput = null;
    startup.hStdError = null;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         DETACHED_PROCESS, nullptr, nullptr, &startup, &process) != 0) {
      ::CloseHandle(process.hThread);
      processes.push_back(process.hProcess);
    } else {
      processes.push_back(nullptr);
    }
  }
  ::CloseHandle(null);
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  std::vector<int> statuses;
  for (const HANDLE process : processes) {
    if (process == nullptr) {
      statuses.push_back(-1);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    DWORD code = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(process, static_cast<DWORD>(std::max<long long>(left.count(), 0))) !=
        WAIT_OBJECT_0) {
      ::TerminateProcess(process, static_cast<UINT>(-1));
      ::WaitForSingleObject(process, 5000);
    } else {
      ::GetExitCodeProcess(process, &code);
    }
    ::CloseHandle(process);
    statuses.push_back(static_cast<int>(code));
  }
  return statuses;
}

std::filesystem::path BesideTheTests(const std::filesystem::path& relative) {
  std::wstring self(32768, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return (std::filesystem::path(self).parent_path() / relative).lexically_normal();
}

#else

namespace {

// program and arguments as execv takes them, pointing into both.
std::vector<char*> ArgumentVector(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int WaitUntil(pid_t child, std::chrono::steady_clock::time_point deadline, bool& inTime) {
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    ::usleep(1000);
  }
  inTime = done == child;
  if (!inTime) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  return status;
}

ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const RunOptions& options) {
  ProgramRun run;
  // Opened before any privilege is dropped, so nobody runs it even from a folder nobody may enter.
  const int executable = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  std::array<int, 2> out{-1, -1};
  std::array<int, 2> err{-1, -1};
  if (executable < 0 || ::pipe2(out.data(), O_CLOEXEC) != 0 ||
      ::pipe2(err.data(), O_CLOEXEC) != 0) {
    run.failure = "cannot open " + program.string() + " or make pipes";
    return run;
  }
  std::array<int, 2> unread{-1, -1};
  if (options.standardOutputUnread) {
    if (::pipe2(unread.data(), O_CLOEXEC) != 0) {
      run.failure = "cannot make a pipe";
      return run;
    }
    ::close(unread[0]);
  }
  std::vector<char*> argv = ArgumentVector(program, arguments);
  const pid_t child = ::fork();
  if (child == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    int output = out[1];
    if (!options.outputFile.empty()) {
      output = ::open(options.outputFile.c_str(), O_WRONLY);
    } else if (options.standardOutputUnread) {
      output = unread[1];
    }
    if (input < 0 || output < 0 || ::dup2(input, STDIN_FILENO) < 0 ||
        ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(err[1], STDERR_FILENO) < 0 ||
        (options.asNobody && !test_support::BecomeNobody())) {
      std::_Exit(127);
    }
    if (options.fileSizeLimit != 0) {
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::_Exit(127);
      }
    }
    // Left as the program finds it when it starts: exec keeps an ignored signal ignored.
    ::signal(SIGXFSZ, options.fileSizeSignalIgnored ? SIG_IGN : SIG_DFL);
    if (options.standardOutputClosed) {
      ::close(STDOUT_FILENO);
    }
    if (options.standardErrorClosed) {
      ::close(STDERR_FILENO);
    }
    ::fexecve(executable, argv.data(), environ);
    std::_Exit(127);
  }
  ::close(executable);
  ::close(out[1]);
  ::close(err[1]);
  if (unread[1] >= 0) {
    ::close(unread[1]);
  }
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  std::array<pollfd, 2> pipes{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> texts{&run.out, &run.err};
  while ((pipes[0].fd >= 0 || pipes[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
    if (::poll(pipes.data(), pipes.size(), 1000) < 0 && errno != EINTR) {
      break;
    }
    for (std::size_t i = 0; i < pipes.size(); ++i) {
      if (pipes[i].fd < 0 || pipes[i].revents == 0) {
        continue;
      }
      std::array<char, 4096> buffer{};
      const ssize_t got = ::read(pipes[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        texts[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(pipes[i].fd);
        pipes[i].fd = -1;
      }
    }
  }
  for (const pollfd& pipe : pipes) {
    if (pipe.fd >= 0) {
      ::close(pipe.fd);
      run.failure = "did not finish its output in time";
    }
  }
  bool inTime = false;
  const int status = WaitUntil(child, deadline, inTime);
  if (!inTime) {
    run.failure = "did not exit in time";
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::vector<int> RunAtOnce(const std::filesystem::path& program,
                           const std::vector<std::vector<std::string>>& arguments) {
  std::vector<pid_t> children;
  for (const std::vector<std::string>& list : arguments) {
    std::vector<char*> argv = ArgumentVector(program, list);
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
          ::dup2(null, STDERR_FILENO) < 0) {
        std::_Exit(127);
      }
      ::execv(program.c_str(), argv.data());
      std::_Exit(127);
    }
    children.push_back(child);
  }
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  std::vector<int> statuses;
  for (const pid_t child : children) {
    bool inTime = false;
    const int status = child > 0 ? WaitUntil(child, deadline, inTime) : 0;
    statuses.push_back(inTime && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return statuses;
}

std::filesystem::path BesideTheTests(const std::filesystem::path& relative) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / relative)
      .lexically_normal();
}

#endif

int RunOtherProgram(const std::filesystem::path& file, int record, std::int16_t value) {
#ifdef _WIN32
  const std::filesystem::path writer = BesideTheTests("record_writer.exe");
#else
  const std::filesystem::path writer = BesideTheTests("record_writer");
#endif
  const ProgramRun run = RunProgram(
      writer, {settings_file::PathText(file), std::to_string(record), std::to_string(value)});
  return run.failure.empty() ? run.status : -1;
}

}  // namespace test_support
