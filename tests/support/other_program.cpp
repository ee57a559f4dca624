#include "support/other_program.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#endif

namespace test_support {

namespace {

// Far more than writing two bytes takes; only a hang reaches it.
constexpr int kPatienceSeconds = 30;

// record_writer is built beside the test executables.
std::filesystem::path RecordWriter() {
#ifdef _WIN32
  std::wstring self(32768, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return std::filesystem::path(self).parent_path() / "record_writer.exe";
#else
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "record_writer";
#endif
}

}  // namespace

int RunOtherProgram(const std::filesystem::path& file, int record, std::int16_t value) {
#ifdef _WIN32
  std::wstring command = L"\"" + RecordWriter().wstring() + L"\" \"" + file.wstring() + L"\" " +
                         std::to_wstring(record) + L" " + std::to_wstring(value);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
    return -1;
  }
  ::CloseHandle(process.hThread);
  DWORD code = 0;
  const bool ended =
      ::WaitForSingleObject(process.hProcess, kPatienceSeconds * 1000) == WAIT_OBJECT_0 &&
      ::GetExitCodeProcess(process.hProcess, &code) != 0;
  if (!ended) {
    ::TerminateProcess(process.hProcess, 1);
  }
  ::CloseHandle(process.hProcess);
  return ended ? static_cast<int>(code) : -1;
#else
  const std::string writer = RecordWriter().string();
  const std::string recordText = std::to_string(record);
  const std::string valueText = std::to_string(value);
  const pid_t child = ::fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    ::execl(writer.c_str(), writer.c_str(), file.c_str(), recordText.c_str(), valueText.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace test_support
