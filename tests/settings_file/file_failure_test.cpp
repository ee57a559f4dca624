// What every way of opening the file says of what stands at its path, and the failures only an
// unprivileged user or another program's handle can show.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "support/patience.h"
#endif

#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "errors/run_time_error.h"
#include "settings_file/file_error.h"
#include "settings_file/record_rules.h"
#include "settings_file/settings_file.h"
#include "support/failing_record_file.h"
#ifndef _WIN32
#include "support/swapped_link.h"
#endif
#include "support/settings_files.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using errors::ErrorCode;
using errors::RunTimeError;
using settings_file::OpenMode;
using settings_file::ReadSettings;
using settings_file::RecordValue;
using settings_file::WriteSettings;
using test_support::Bytes;
using test_support::ReadBytes;
#ifndef _WIN32
using test_support::RunAsNobody;
#endif
using test_support::TempFolder;
using test_support::WriteBytes;

template <typename Operation>
RunTimeError ErrorOf(Operation&& operation) {
  try {
    operation();
  } catch (const RunTimeError& error) {
    return error;
  }
  ADD_FAILURE() << "no error";
  return {ErrorCode::DeviceIoError, "none"};
}

// The number and description a user reads, and a detail naming the path and the OS's reason,
// where that says more than the description.
void ExpectFileError(const RunTimeError& error, ErrorCode code, const fs::path& path,
                     const std::string& reason) {
  EXPECT_EQ(error.Code(), code) << error.what();
  const std::string quoted = "\"" + settings_file::PathText(path) + "\"";
  EXPECT_EQ(error.Detail(), reason.empty() ? quoted : quoted + ": " + reason);
}

using test_support::kNoSuchFile;
using test_support::kNoSuchFolder;

constexpr std::array kModes{OpenMode::ReadOrCreate, OpenMode::WriteOrCreate,
                            OpenMode::WriteExisting, OpenMode::ReadExisting};

std::string ModeName(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadOrCreate:
      return "ReadOrCreate";
    case OpenMode::WriteOrCreate:
      return "WriteOrCreate";
    case OpenMode::WriteExisting:
      return "WriteExisting";
    case OpenMode::ReadExisting:
      return "ReadExisting";
  }
  return "Other";
}

// The program's own call that opens the file in mode.
void CallOpeningIn(OpenMode mode, const fs::path& path) {
  const std::array records{RecordValue{2, 1}};
  switch (mode) {
    case OpenMode::ReadOrCreate:
      (void)ReadSettings(path);
      return;
    case OpenMode::WriteOrCreate:
      WriteSettings(path, {});
      return;
    case OpenMode::WriteExisting:
      test_support::SetRecords(path, records);
      return;
    case OpenMode::ReadExisting:
      (void)settings_file::ReadSettings(path, settings_file::OpenMode::ReadExisting);
      return;
  }
}

// What stands at the path a mode opens, and what the open must say of it.
struct Situation {
  const char* name;
  std::function<fs::path(const TempFolder&)> make;
  ErrorCode code;
  std::string reason;
  // A missing file, which the modes that create make rather than refuse.
  bool madeByModesThatCreate;
};

const std::vector<Situation>& Situations() {
  static const std::vector<Situation> situations{
      {"MissingFile", [](const TempFolder& f) { return f / "settings.ini"; },
       ErrorCode::FileNotFound, kNoSuchFile, true},
      {"MissingFolder", [](const TempFolder& f) { return f / "gone" / "settings.ini"; },
       ErrorCode::PathNotFound, kNoSuchFolder, false},
      {"Folder",
       [](const TempFolder& f) {
         fs::create_directory(f / "settings.ini");
         return f / "settings.ini";
       },
       ErrorCode::NotAFile, "it is a folder, not a file", false},
#ifdef _WIN32
      {"Device", [](const TempFolder&) { return fs::path("NUL"); }, ErrorCode::DeviceIoError,
       "Not a regular file", false},
      // GetFileType calls a volume and a whole disk FILE_TYPE_DISK, as it does a file.
      {"Volume", [](const TempFolder&) { return fs::path(R"(\\.\C:)"); }, ErrorCode::DeviceIoError,
       "Not a regular file", false},
      {"WholeDisk", [](const TempFolder&) { return fs::path(R"(\\.\PhysicalDrive0)"); },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      // The console's names, which without a console to open are an invalid handle to Windows.
      {"Console", [](const TempFolder&) { return fs::path("CON"); }, ErrorCode::DeviceIoError,
       "Not a regular file", false},
      {"ConsoleInput", [](const TempFolder&) { return fs::path("CONIN$"); },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      {"ConsoleOutput", [](const TempFolder&) { return fs::path("conout$"); },
       ErrorCode::DeviceIoError, "Not a regular file", false},
#else
      {"Device", [](const TempFolder&) { return fs::path("/dev/zero"); }, ErrorCode::DeviceIoError,
       "Not a regular file", false},
      {"NullDevice", [](const TempFolder&) { return fs::path("/dev/null"); },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      {"FullDevice", [](const TempFolder&) { return fs::path("/dev/full"); },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      // A terminal that is not the program's own cannot even be opened, so it is refused by its
      // type alone.
      {"Terminal", [](const TempFolder&) { return fs::path("/dev/tty"); }, ErrorCode::DeviceIoError,
       "Not a regular file", false},
      {"PseudoTerminalMaster", [](const TempFolder&) { return fs::path("/dev/ptmx"); },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      {"LinkToADevice",
       [](const TempFolder& f) {
         fs::create_symlink("/dev/zero", f / "settings.ini");
         return f / "settings.ini";
       },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      {"LinkToTheNullDevice",
       [](const TempFolder& f) {
         fs::create_symlink("/dev/null", f / "settings.ini");
         return f / "settings.ini";
       },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      {"DanglingLink",
       [](const TempFolder& f) {
         fs::create_symlink(f / "target.ini", f / "settings.ini");
         return f / "settings.ini";
       },
       ErrorCode::FileNotFound, kNoSuchFile, false},
      {"Fifo",
       [](const TempFolder& f) {
         EXPECT_EQ(::mkfifo((f / "settings.ini").c_str(), 0600), 0);
         return f / "settings.ini";
       },
       ErrorCode::DeviceIoError, "Not a regular file", false},
      // The kernel's own files look regular, and may act on being opened or written.
      {"KernelStatus", [](const TempFolder&) { return fs::path("/proc/self/status"); },
       ErrorCode::DeviceIoError, "A kernel interface (proc), not a settings file", false},
      {"KernelName", [](const TempFolder&) { return fs::path("/proc/self/comm"); },
       ErrorCode::DeviceIoError, "A kernel interface (proc), not a settings file", false},
      {"LinkToAKernelInterface",
       [](const TempFolder& f) {
         fs::create_symlink("/proc/self/comm", f / "settings.ini");
         return f / "settings.ini";
       },
       ErrorCode::DeviceIoError, "A kernel interface (proc), not a settings file", false},
      {"LinkInTheFolderToAFifo",
       [](const TempFolder& f) {
         EXPECT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0);
         fs::create_symlink("pipe", f / "settings.ini");
         return f / "settings.ini";
       },
       ErrorCode::DeviceIoError, "Not a regular file", false},
#endif
  };
  return situations;
}

struct OpenCase {
  OpenMode mode;
  std::size_t situation;
};

void PrintTo(const OpenCase& row, std::ostream* out) {
  *out << ModeName(row.mode) << Situations()[row.situation].name;
}

fs::file_type TypeAt(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type();
}

class OpenTest : public ::testing::TestWithParam<OpenCase> {
 protected:
  TempFolder folder;
};

// Both the open itself and the call that opens that way.
TEST_P(OpenTest, RefusesWhatIsNoFileToEditAndChangesNothingThere) {
  const auto [mode, index] = GetParam();
  const Situation& situation = Situations()[index];
  const fs::path path = situation.make(folder);
  const auto before = TypeAt(path);
  const auto folderBefore = TypeAt(path.parent_path());
  const fs::path linkedBefore = before == fs::file_type::symlink ? fs::read_symlink(path) : "";
  const std::array<std::function<void()>, 2> attempts{
      [&] { settings_file::OpenRecordFile(path, mode)->Close(); },
      [&] { CallOpeningIn(mode, path); }};
  for (const auto& attempt : attempts) {
    ExpectFileError(ErrorOf(attempt), situation.code, path, situation.reason);
    EXPECT_EQ(TypeAt(path), before) << "the open changed what stands there";
    if (before == fs::file_type::symlink) {
      EXPECT_EQ(fs::read_symlink(path), linkedBefore);
    }
    EXPECT_EQ(TypeAt(path.parent_path()), folderBefore) << "the open made the folder";
    EXPECT_FALSE(fs::exists(folder / "target.ini"));
  }
}

std::vector<OpenCase> RefusingCases() {
  std::vector<OpenCase> cases;
  for (const OpenMode mode : kModes) {
    for (std::size_t i = 0; i < Situations().size(); ++i) {
      if (!(settings_file::RulesOf(mode).creates && Situations()[i].madeByModesThatCreate)) {
        cases.push_back({mode, i});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenTest, ::testing::ValuesIn(RefusingCases()),
                         [](const ::testing::TestParamInfo<OpenCase>& row) {
                           return ModeName(row.param.mode) + Situations()[row.param.situation].name;
                         });

#ifndef _WIN32
constexpr std::array kWays{settings_file::CheckedOpen::OneCall,
                           settings_file::CheckedOpen::ThroughProc,
                           settings_file::CheckedOpen::ByFolder};

std::string WayName(settings_file::CheckedOpen way) {
  switch (way) {
    case settings_file::CheckedOpen::OneCall:
      return "OneCall";
    case settings_file::CheckedOpen::ThroughProc:
      return "ThroughProc";
    case settings_file::CheckedOpen::ByFolder:
      return "ByFolder";
  }
  return "Other";
}

// Each way of opening the file checked, wherever this system offers it, says the same of what
// stands at the path: so the way taken without /proc is tested on every run.
class CheckedOpenTest : public ::testing::TestWithParam<OpenCase> {
 protected:
  TempFolder folder;
};

TEST_P(CheckedOpenTest, EveryWayRefusesWhatIsNoFileToEditAlike) {
  const auto [mode, index] = GetParam();
  const Situation& situation = Situations()[index];
  const fs::path path = situation.make(folder);
  const auto before = TypeAt(path);
  for (const auto way : kWays) {
    if (!settings_file::Offers(way)) {
      std::cout << "this system does not offer " << WayName(way) << ": it is not tested here\n";
      EXPECT_NE(way, settings_file::CheckedOpen::ByFolder);
      continue;
    }
    SCOPED_TRACE(WayName(way));
    ExpectFileError(ErrorOf([&] { settings_file::OpenRecordFileBy(way, path, mode)->Close(); }),
                    situation.code, path, situation.reason);
    EXPECT_EQ(TypeAt(path), before) << "the open changed what stands there";
    EXPECT_FALSE(fs::exists(folder / "target.ini"));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CheckedOpenTest, ::testing::ValuesIn(RefusingCases()),
                         [](const ::testing::TestParamInfo<OpenCase>& row) {
                           return ModeName(row.param.mode) + Situations()[row.param.situation].name;
                         });

TEST(CheckedOpenTest, EveryWayReadsAndWritesAFileAndALinkToOneAndCreatesAMissingOne) {
  for (const auto way : kWays) {
    if (!settings_file::Offers(way)) {
      std::cout << "this system does not offer " << WayName(way) << ": it is not tested here\n";
      continue;
    }
    SCOPED_TRACE(WayName(way));
    const TempFolder folder;
    fs::create_directory(folder / "game");
    WriteBytes(folder / "game" / "real.ini", Bytes(20, 0x11));
    fs::create_symlink("game/real.ini", folder / "relative.ini");
    fs::create_symlink(folder / "relative.ini", folder / "absolute.ini");
    for (const char* name : {"game/real.ini", "relative.ini", "absolute.ini"}) {
      const auto file =
          settings_file::OpenRecordFileBy(way, folder / name, OpenMode::WriteExisting);
      const std::array<std::byte, 2> bytes{std::byte{0x22}, std::byte{0x22}};
      file->WriteAt(0, bytes);
      file->Close();
    }
    Bytes expected(20, 0x11);
    expected[0] = expected[1] = 0x22;
    EXPECT_EQ(ReadBytes(folder / "game" / "real.ini"), expected);
    settings_file::OpenRecordFileBy(way, folder / "new.ini", OpenMode::WriteOrCreate)->Close();
    EXPECT_EQ(ReadBytes(folder / "new.ini"), Bytes{});
  }
}

TEST(CheckedOpenTest, TheWayWithoutProcIsOfferedEverywhere) {
  EXPECT_TRUE(settings_file::Offers(settings_file::CheckedOpen::ByFolder));
  for (const auto way : kWays) {
    std::cout << WayName(way) << (settings_file::Offers(way) ? " is" : " is not")
              << " offered here\n";
  }
}
#endif

// A read-only file, by its permissions or its attribute: the modes that read give its values, the
// ones that write are refused and change no byte. Permissions hold only for an unprivileged user,
// so as root each attempt runs as nobody; Wine enforces the attribute through the file's Unix
// mode, so CTest runs Wine without privilege.
class ReadOnlyFileTest : public ::testing::TestWithParam<OpenMode>,
                         protected test_support::SettingsFolder {
 protected:
  ReadOnlyFileTest() : SettingsFolder(kHeld) {}
  void SetUp() override { test_support::MakeFileReadOnly(file); }

  // The record 2 the file holds, or the error number a write was refused with.
  [[nodiscard]] int Attempt() const {
    const auto attempt = [this] {
      try {
        if (settings_file::RulesOf(GetParam()).locksForWriting) {
          CallOpeningIn(GetParam(), file);
          return 0;
        }
        return static_cast<int>(ReadSettings(file, GetParam()).STI);
      } catch (const RunTimeError& error) {
#ifdef _WIN32
        const std::string howToWrite =
            "to make it writable, clear \"Read-only\" in the file's "
            "Properties";
#else
        const std::string howToWrite = "its owner can make it writable with chmod u+w";
#endif
        const std::string expected = "\"" + settings_file::PathText(file) +
                                     "\": it is read-only for this user; " + howToWrite;
        EXPECT_EQ(error.Detail(), expected);
        // As nobody the attempt runs in a child, which tells a wrong report by its number alone.
        return error.Detail() == expected ? error.Number() : 1;
      }
    };
#ifdef _WIN32
    return attempt();
#else
    return RunAsNobody(attempt);
#endif
  }

  static inline const Bytes kHeld{0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_P(ReadOnlyFileTest, IsReadButNeverWritten) {
  const int permissionDenied = 70;
  EXPECT_EQ(Attempt(), settings_file::RulesOf(GetParam()).locksForWriting ? permissionDenied : 42);
  EXPECT_EQ(ReadBytes(file), kHeld);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyFileTest, ::testing::ValuesIn(kModes),
                         [](const auto& row) { return ModeName(row.param); });

#ifndef _WIN32
// Whether a thread is asleep inside the system's open, as at a FIFO that no one reads.
bool WaitsInOpen(pid_t thread) {
  const std::string task = "/proc/self/task/" + std::to_string(thread);
  std::ifstream call(task + "/syscall");
  long number = -1;
  std::ifstream status(task + "/stat");
  std::string line;
  std::getline(status, line);
  const std::size_t nameEnd = line.rfind(") ");
  return call >> number && number == SYS_openat && nameEnd != std::string::npos &&
         line.compare(nameEnd + 2, 1, "S") == 0;
}

// A FIFO has no open that reads nothing: a program waiting to write into it is let go by any open
// for reading. So the program waiting goes on waiting only while every mode refuses the FIFO
// without opening it.
class FifoOpenTest : public ::testing::TestWithParam<OpenMode>,
                     protected test_support::SettingsFolder {};

TEST_P(FifoOpenTest, IsRefusedWithoutBeingOpenedForData) {
  const fs::path& fifo = file;
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<pid_t> writerThread{0};
  std::thread writer([&] {
    writerThread = static_cast<pid_t>(::syscall(SYS_gettid));
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
    }
  });
  const auto giveUp = std::chrono::steady_clock::now() + test_support::kPatience;
  while (!(writerThread != 0 && WaitsInOpen(writerThread)) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::yield();
  }
  EXPECT_TRUE(WaitsInOpen(writerThread)) << "the writer never came to wait";
  ExpectFileError(ErrorOf([&] { settings_file::OpenRecordFile(fifo, GetParam())->Close(); }),
                  ErrorCode::DeviceIoError, fifo, "Not a regular file");
  for (const auto way : kWays) {
    if (settings_file::Offers(way)) {
      ExpectFileError(
          ErrorOf([&] { settings_file::OpenRecordFileBy(way, fifo, GetParam())->Close(); }),
          ErrorCode::DeviceIoError, fifo, "Not a regular file");
    }
  }
  ExpectFileError(ErrorOf([&] { CallOpeningIn(GetParam(), fifo); }), ErrorCode::DeviceIoError, fifo,
                  "Not a regular file");
  // An open for reading would have woken it at once, and it never sleeps in open again.
  EXPECT_TRUE(WaitsInOpen(writerThread)) << "the program opened the FIFO";
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  ::close(reader);
}

INSTANTIATE_TEST_SUITE_P(Modes, FifoOpenTest, ::testing::ValuesIn(kModes),
                         [](const auto& row) { return ModeName(row.param); });

// What opening a path that is being swapped gives: the file, or the truth about what stood there.
void ExpectOpenedOrRefusedTruly(const std::function<void()>& open, const fs::path& path) {
  try {
    open();
  } catch (const RunTimeError& error) {
    const std::string quoted = "\"" + settings_file::PathText(path) + "\": ";
    EXPECT_TRUE(error.Detail() == quoted + "Not a regular file" ||
                error.Detail() == quoted + "Replaced by another file while it was opened")
        << error.what();
  }
}

class SwappedLinkTest : public ::testing::TestWithParam<settings_file::CheckedOpen> {};

TEST_P(SwappedLinkTest, NeverOpensTheFifoForDataNorSaysAFileThereIsNotFound) {
  if (!settings_file::Offers(GetParam())) {
    std::cout << "this system does not offer " << WayName(GetParam()) << ": not tested here\n";
    EXPECT_NE(GetParam(), settings_file::CheckedOpen::ByFolder);
    return;
  }
  const TempFolder folder;
  int opens = 0;
  {
    const test_support::SwappedLink swapped(folder.Path());
    for (int run = 0; run < 300; ++run) {
      const OpenMode mode = run % 2 == 0 ? OpenMode::ReadExisting : OpenMode::WriteExisting;
      ExpectOpenedOrRefusedTruly(
          [&] { settings_file::OpenRecordFileBy(GetParam(), swapped.Link(), mode)->Close(); },
          swapped.Link());
    }
    opens = swapped.FifoOpens();
  }
  EXPECT_EQ(opens, 0) << "the FIFO was opened for data";
}

INSTANTIATE_TEST_SUITE_P(Ways, SwappedLinkTest, ::testing::ValuesIn(kWays),
                         [](const auto& row) { return WayName(row.param); });
#endif

class CreatingOpenTest : public ::testing::TestWithParam<OpenMode>,
                         protected test_support::SettingsFolder {};

TEST_P(CreatingOpenTest, MakesAMissingFileEmptyAndItsCallMakesOneToo) {
  settings_file::OpenRecordFile(file, GetParam())->Close();
  EXPECT_EQ(ReadBytes(file), Bytes{});
  fs::remove(file);
  CallOpeningIn(GetParam(), file);
  EXPECT_TRUE(fs::is_regular_file(file));
}

INSTANTIATE_TEST_SUITE_P(Modes, CreatingOpenTest,
                         ::testing::Values(OpenMode::ReadOrCreate, OpenMode::WriteOrCreate),
                         [](const auto& row) { return ModeName(row.param); });

class FileFailureTest : public ::testing::Test, protected test_support::SettingsFolder {
 protected:
  const Bytes original = Bytes(20, 0xAA);
};

#ifndef _WIN32
// Permissions only hold for an unprivileged user, so these run as nobody.
class PermissionTest : public FileFailureTest {
 protected:
  void SetUp() override {
    test_support::OpenUpForNobody(folder.Path());
    WriteBytes(file, original);
  }
};

int ResultCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunTimeError& error) {
    return static_cast<int>(error.Code()) + 1;
  }
  return 0;
}

TEST_F(PermissionTest, AFileWithoutReadPermissionIsPermissionDenied) {
  fs::permissions(file, fs::perms::owner_write);
  EXPECT_EQ(RunAsNobody([&] { return ResultCode([&] { (void)ReadSettings(file); }); }),
            static_cast<int>(ErrorCode::PermissionDenied) + 1);
  // The read permission back, for the tests' own user, who need not be root.
  fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(ReadBytes(file), original);
}

TEST_F(PermissionTest, AMissingFileInAReadOnlyFolderIsNotFoundAndNotCreated) {
  const auto missing = folder / "other.ini";
  // Read-only for everyone, the folder's owner too: as root the test runs as another user.
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(RunAsNobody([&] { return ResultCode([&] { (void)ReadSettings(missing); }); }),
            static_cast<int>(ErrorCode::FileNotFound) + 1);
  EXPECT_EQ(RunAsNobody([&] { return ResultCode([&] { WriteSettings(missing, {}); }); }),
            static_cast<int>(ErrorCode::PermissionDenied) + 1);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(PermissionTest, TheTestsReallyRunWithoutPrivilege) {
  // Guards the tests above against passing vacuously as root.
  EXPECT_EQ(RunAsNobody([] { return static_cast<int>(::geteuid() == 0); }), 0);
}
#endif

#ifdef _WIN32
// Another program's handle on the file, held for the length of a test.
class OtherProgram {
 public:
  OtherProgram(const fs::path& path, DWORD access, DWORD share)
      : m_handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  ~OtherProgram() { ::CloseHandle(m_handle); }
  [[nodiscard]] bool HasOpened() const { return m_handle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_handle;
};

TEST_F(FileFailureTest, AFileLockedByAnotherProgramIsReportedAsLocked) {
  WriteBytes(file, original);
  {
    const OtherProgram game(file, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(game.HasOpened());
    ExpectFileError(ErrorOf([&] { (void)ReadSettings(file); }), ErrorCode::PermissionDenied, file,
                    "locked by another program");
    const auto write = [&] { WriteSettings(file, {1, 2, 3, 4, 5}); };
    ExpectFileError(ErrorOf(write), ErrorCode::PermissionDenied, file, "locked by another program");
  }
  EXPECT_EQ(ReadBytes(file), original);
}

TEST_F(FileFailureTest, TheGameMayKeepTheFileOpenForAnythingWhileTheEditorWorks) {
  WriteBytes(file, original);
  const OtherProgram game(file, GENERIC_READ | GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_TRUE(game.HasOpened());
  WriteSettings(file, {1, 2, 3, 4, 5});
  EXPECT_EQ(ReadSettings(file).SLI, 5);
}

TEST_F(FileFailureTest, AMissingFolderWithANonAsciiNameIsNamedInUtf8) {
  const auto lost = folder.Path() / fs::path(u8"Спанер ñ 戦車") / "settings.ini";
  const RunTimeError error = ErrorOf([&] { (void)ReadSettings(lost); });
  EXPECT_EQ(error.Code(), ErrorCode::PathNotFound);
  EXPECT_NE(error.Detail().find("\\Спанер ñ 戦車\\settings.ini\""), std::string::npos)
      << error.Detail();
  EXPECT_FALSE(fs::exists(lost.parent_path()));
}
#endif

// A file that fails on purpose at one step, standing in for the operating system.
using FailingFile = test_support::FailingRecordFile;

// Whatever the order of the values given.
const std::vector<settings_file::RecordValue> kAllFive{{7, 1}, {5, 1}, {2, 1}, {6, 1}, {3, 1}};

TEST(RecordRulesTest, TransfersGoInAscendingRecordOrderAndAWriteIsFlushed) {
  FailingFile file(FailingFile::Step::None);
  (void)settings_file::ReadSettingsFrom(file);
  const std::vector<std::uint64_t> offsets{2, 4, 8, 10, 12};
  EXPECT_EQ(file.reads, offsets);
  file.reads.clear();
  test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file));
  EXPECT_EQ(file.reads, offsets) << "the present bytes, to put back should a write fail";
  EXPECT_EQ(file.writes, offsets);
  EXPECT_TRUE(file.flushed);
}

TEST(RecordRulesTest, EveryFailingStepIsPassedOnNeverSwallowed) {
  for (const auto step : {FailingFile::Step::Read, FailingFile::Step::Write,
                          FailingFile::Step::ShortWrite, FailingFile::Step::Flush}) {
    FailingFile file(step);
    EXPECT_THROW(
        {
          (void)settings_file::ReadSettingsFrom(file);
          test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file));
        },
        RunTimeError);
    if (step == FailingFile::Step::ShortWrite) {
      EXPECT_FALSE(file.flushed) << "a write that failed must not go on to report success";
    }
  }
}

}  // namespace
