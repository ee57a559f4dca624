#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <vector>

#include "errors/run_time_error.h"
#include "settings_file/record_file.h"
#include "settings_file/settings_file.h"
#include "support/temp_folder.h"
#ifdef _WIN32
#include "platform/windows/wide_text.h"
#endif

namespace {

using errors::ErrorCode;
using errors::RunTimeError;
using settings_file::ReadSettings;
using settings_file::SettingsValues;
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

// The number and description a user reads, and a detail naming the path and the OS's reason.
void ExpectFileError(const RunTimeError& error, ErrorCode code, const std::filesystem::path& path,
                     const std::string& reason) {
  EXPECT_EQ(error.Code(), code) << error.what();
  EXPECT_NE(error.Detail().find("\"" + path.string() + "\""), std::string::npos) << error.Detail();
  EXPECT_NE(error.Detail().find(reason), std::string::npos) << error.Detail();
}

#ifdef _WIN32
const std::string kNoSuchFolder = platform::SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
const std::string kNoSuchFolder = "No such file or directory";
#endif

class FileFailureTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::filesystem::path file = folder / "settings.ini";
  const Bytes original = Bytes(20, 0xAA);
};

TEST_F(FileFailureTest, MissingFolderIsPathNotFoundForReadAndWrite) {
  const auto lost = folder / "gone" / "settings.ini";
  ExpectFileError(ErrorOf([&] { (void)ReadSettings(lost); }), ErrorCode::PathNotFound, lost,
                  kNoSuchFolder);
  ExpectFileError(ErrorOf([&] { WriteSettings(lost, {}); }), ErrorCode::PathNotFound, lost,
                  kNoSuchFolder);
  EXPECT_FALSE(std::filesystem::exists(lost.parent_path()));
}

TEST_F(FileFailureTest, AFolderInPlaceOfTheFileIsRefused) {
  std::filesystem::create_directory(file);
  ExpectFileError(ErrorOf([&] { (void)ReadSettings(file); }), ErrorCode::DeviceIoError, file,
                  "Is a directory");
  ExpectFileError(ErrorOf([&] { WriteSettings(file, {}); }), ErrorCode::DeviceIoError, file,
                  "Is a directory");
}

#ifndef _WIN32
TEST_F(FileFailureTest, ReadOfAFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  ExpectFileError(ErrorOf([&] { (void)ReadSettings(file); }), ErrorCode::DeviceIoError, file,
                  "Not a regular file");
}

#endif

TEST_F(FileFailureTest, ReadOfADeviceIsRefused) {
#ifdef _WIN32
  const std::filesystem::path zero = "NUL";
#else
  const std::filesystem::path zero = "/dev/zero";
#endif
  ExpectFileError(ErrorOf([&] { (void)ReadSettings(zero); }), ErrorCode::DeviceIoError, zero,
                  "Not a regular file");
}

#ifndef _WIN32
TEST_F(FileFailureTest, ADanglingLinkIsNotFoundAndCreatesNothing) {
  const auto target = folder / "target.ini";
  std::filesystem::create_symlink(target, file);
  ExpectFileError(ErrorOf([&] { (void)ReadSettings(file); }), ErrorCode::FileNotFound, file,
                  "No such file or directory");
  ExpectFileError(ErrorOf([&] { WriteSettings(file, {}); }), ErrorCode::FileNotFound, file,
                  "No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(target));
}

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

TEST_F(PermissionTest, AReadOnlyFileCanBeReadButNotWritten) {
  WriteBytes(file, {0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::filesystem::permissions(
      file, std::filesystem::perms::all ^ std::filesystem::perms::owner_write ^
                std::filesystem::perms::group_write ^ std::filesystem::perms::others_write);
  EXPECT_EQ(RunAsNobody([&] { return ReadSettings(file).STI; }), 42);
  const auto write = [&] { WriteSettings(file, {1, 1, 1, 1, 1}); };
  EXPECT_EQ(RunAsNobody([&] { return ResultCode(write); }),
            static_cast<int>(ErrorCode::PermissionDenied) + 1);
  EXPECT_EQ(ReadBytes(file), (Bytes{0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PermissionTest, AFileWithoutReadPermissionIsPermissionDenied) {
  std::filesystem::permissions(file, std::filesystem::perms::owner_write);
  EXPECT_EQ(RunAsNobody([&] { return ResultCode([&] { (void)ReadSettings(file); }); }),
            static_cast<int>(ErrorCode::PermissionDenied) + 1);
  // The read permission back, for the tests' own user, who need not be root.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(ReadBytes(file), original);
}

TEST_F(PermissionTest, AMissingFileInAReadOnlyFolderIsNotFoundAndNotCreated) {
  const auto missing = folder / "other.ini";
  // Read-only for everyone, the folder's owner too: as root the test runs as another user.
  std::filesystem::permissions(
      folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  EXPECT_EQ(RunAsNobody([&] { return ResultCode([&] { (void)ReadSettings(missing); }); }),
            static_cast<int>(ErrorCode::FileNotFound) + 1);
  EXPECT_EQ(RunAsNobody([&] { return ResultCode([&] { WriteSettings(missing, {}); }); }),
            static_cast<int>(ErrorCode::PermissionDenied) + 1);
  EXPECT_FALSE(std::filesystem::exists(missing));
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
  OtherProgram(const std::filesystem::path& path, DWORD access, DWORD share)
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

// Wine enforces the attribute through the file's Unix mode, so CTest runs Wine without privilege.
TEST_F(FileFailureTest, AReadOnlyFileCanBeReadButNotWritten) {
  WriteBytes(file, {0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_NE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  EXPECT_EQ(ReadSettings(file).STI, 42);
  const auto write = [&] { WriteSettings(file, {1, 1, 1, 1, 1}); };
  ExpectFileError(ErrorOf(write), ErrorCode::PermissionDenied, file,
                  platform::SystemErrorText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadBytes(file), (Bytes{0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FileFailureTest, AMissingFolderWithANonAsciiNameIsNamedInUtf8) {
  const auto lost = folder.Path() / std::filesystem::path(u8"Спанер ñ 戦車") / "settings.ini";
  const RunTimeError error = ErrorOf([&] { (void)ReadSettings(lost); });
  EXPECT_EQ(error.Code(), ErrorCode::PathNotFound);
  EXPECT_NE(error.Detail().find("\\Спанер ñ 戦車\\settings.ini\": "), std::string::npos)
      << error.Detail();
  EXPECT_FALSE(std::filesystem::exists(lost.parent_path()));
}
#endif

// A file that fails on purpose at one step, standing in for the operating system.
class FailingFile final : public settings_file::RecordFile {
 public:
  enum class Step { None, Read, Write, ShortWrite, Flush };
  explicit FailingFile(Step failing) : m_failing(failing) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    Fail(Step::Read);
    std::memset(buffer.data(), 0x11, buffer.size());
    reads.push_back(offset);
    return buffer.size();
  }
  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    Fail(Step::Write);
    if (m_failing == Step::ShortWrite && offset == 8) {
      throw RunTimeError(ErrorCode::DeviceIoError, "the system wrote nothing");
    }
    writes.push_back(offset);
    (void)bytes;
  }
  void Flush() override {
    Fail(Step::Flush);
    flushed = true;
  }
  void Close() override {}
  std::uint64_t Length() override { return 20; }
  void SetLength(std::uint64_t) override {}
  bool TryLock() override { return true; }

  std::vector<std::uint64_t> reads;
  std::vector<std::uint64_t> writes;
  bool flushed = false;

 private:
  void Fail(Step step) const {
    if (step == m_failing) {
      throw RunTimeError(ErrorCode::DeviceIoError, "injected");
    }
  }
  Step m_failing;
};

// Whatever the order of the values given.
const std::vector<settings_file::RecordValue> kAllFive{{7, 1}, {5, 1}, {2, 1}, {6, 1}, {3, 1}};

TEST(RecordRulesTest, TransfersGoInAscendingRecordOrderAndAWriteIsFlushed) {
  FailingFile file(FailingFile::Step::None);
  (void)settings_file::ReadSettingsFrom(file);
  const std::vector<std::uint64_t> offsets{2, 4, 8, 10, 12};
  EXPECT_EQ(file.reads, offsets);
  file.reads.clear();
  EXPECT_TRUE(settings_file::WriteRecordsWhole(file, "settings.ini", kAllFive));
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
          (void)settings_file::WriteRecordsWhole(file, "settings.ini", kAllFive);
        },
        RunTimeError);
    if (step == FailingFile::Step::ShortWrite) {
      EXPECT_FALSE(file.flushed) << "a write that failed must not go on to report success";
    }
  }
}

}  // namespace
