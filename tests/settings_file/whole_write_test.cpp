// The one write every command makes: under the lock, grown first, put back when it fails midway,
// and never cut short by a signal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/run_time_error.h"
#include "settings_file/file_error.h"
#include "settings_file/record_rules.h"
#include "support/lock_holders.h"
#include "support/memory_record_file.h"
#include "support/patience.h"
#include "support/record_bytes.h"
#include "support/row_name.h"
#include "support/settings_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using errors::ErrorCode;
using errors::RunTimeError;
using settings_file::RecordFile;
using settings_file::RecordValue;
using test_support::Bytes;
using MemoryFile = test_support::MemoryRecordFile;
using test_support::ReadBytes;
using test_support::WriteBytes;

const std::vector<RecordValue> kAllFive{
    {2, 0x0101}, {3, 0x0202}, {5, 0x0303}, {6, 0x0404}, {7, 0x0505}};
// bytes with kAllFive written.
Bytes AllFiveIn(Bytes bytes) { return test_support::WithRecords(std::move(bytes), kAllFive); }

TEST(WholeWriteTest, GrowsAShortFileUnderTheLockBeforeTheFirstRecordThenFlushes) {
  MemoryFile file({1, 2, 3});
  test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file));
  const std::vector<std::string> expected{"lock",     "read 2",    "read 4",  "read 8",  "read 10",
                                          "read 12",  "length 14", "write 2", "write 4", "write 8",
                                          "write 10", "write 12",  "flush"};
  EXPECT_EQ(file.steps, expected);
  EXPECT_EQ(file.bytes, AllFiveIn({1, 2}));
}

TEST(WholeWriteTest, OnlyGrowsAsFarAsTheLastRecordWritten) {
  MemoryFile file({1, 2, 3});
  const std::array records{RecordValue{3, 0x0202}};
  test_support::SetRecords("settings.ini", records, test_support::Lending(file));
  EXPECT_EQ(file.bytes, (Bytes{1, 2, 3, 0, 2, 2}));
}

// A write that fails midway, after part of it reached the file, or a growth refused.
struct MidwayFailure {
  const char* name;
  Bytes before;
  int failingWrite;
  std::size_t partialBytes;
  // What putting back writes: only what the failure changed, as on a full disk a sparse or
  // copy-on-write file needs new room even for bytes written over themselves.
  std::vector<std::string> putBack;
  bool failingGrowth = false;
};

void PrintTo(const MidwayFailure& row, std::ostream* out) { *out << row.name; }

class MidwayFailureTest : public ::testing::TestWithParam<MidwayFailure> {
 protected:
  // The failure the row's file reports, after putting back what it can.
  RunTimeError FailureOf(MemoryFile& file) {
    const MidwayFailure& row = GetParam();
    file.failingWrite = row.failingWrite;
    file.partialBytes = row.partialBytes;
    file.failingGrowth = row.failingGrowth;
    try {
      test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file));
    } catch (const RunTimeError& error) {
      return error;
    }
    ADD_FAILURE() << "no error";
    return {ErrorCode::DeviceIoError, "none"};
  }
  [[nodiscard]] std::string Injected() const {
    return GetParam().failingGrowth
               ? "injected: File too large"
               : "injected at write " + std::to_string(GetParam().failingWrite);
  }
};

TEST_P(MidwayFailureTest, PutsBackWhatItChangedThenReportsTheFailure) {
  const MidwayFailure& row = GetParam();
  MemoryFile file(row.before);
  const RunTimeError error = FailureOf(file);
  EXPECT_EQ(error.Detail(), Injected());
  EXPECT_EQ(file.ChangesAfterTheFailure(), row.putBack);
  EXPECT_EQ(file.bytes, row.before);
  EXPECT_EQ(std::count(file.steps.begin(), file.steps.end(), "flush"), 0);
}

TEST_P(MidwayFailureTest, SaysThePutBackFailedOnlyWhenOneWasNeededAndFailed) {
  const MidwayFailure& row = GetParam();
  MemoryFile file(row.before);
  file.failingRestore = true;
  const RunTimeError error = FailureOf(file);
  if (row.putBack.empty()) {
    EXPECT_EQ(error.Detail(), Injected());
    EXPECT_EQ(file.bytes, row.before);
  } else {
    EXPECT_TRUE(
        error.Detail().starts_with(Injected() + "; the old values could not be put back either: "))
        << error.Detail();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MidwayFailureTest,
    ::testing::Values(
        MidwayFailure{"FirstRecordHalfWritten", Bytes(20, 0xEE), 1, 1, {"write 2"}},
        // A full disk refuses the first write whole: nothing to put back.
        MidwayFailure{"FirstRecordNotWritten", Bytes(20, 0xEE), 1, 0, {}},
        MidwayFailure{"FirstRecordWrittenOverItsOwnValue", AllFiveIn(Bytes(20, 0xEE)), 2, 0, {}},
        MidwayFailure{"ThirdRecordNotWritten", Bytes(20, 0xEE), 3, 0, {"write 2", "write 4"}},
        MidwayFailure{"LastRecordHalfWritten",
                      Bytes(20, 0xEE),
                      5,
                      1,
                      {"write 2", "write 4", "write 8", "write 10", "write 12"}},
        MidwayFailure{"ShortFileGrownThenFailed", Bytes{1, 2, 3}, 4, 1, {"write 2", "length 3"}},
        MidwayFailure{"RecordPartlyPastTheEnd", Bytes{1, 2, 3}, 2, 1, {"write 2", "length 3"}},
        MidwayFailure{"EmptyFile", Bytes{}, 2, 0, {"length 0"}},
        // The length never changed, so it is not set again.
        MidwayFailure{"GrowthRefused", Bytes(9, 0xEE), 0, 0, {}, true}),
    test_support::RowName());

// A flush that fails once every record is written.
struct FlushFailure {
  const char* name;
  Bytes before;
  int failingFlushes;
  bool failingRestore;
  const char* afterwards;
  // Whether the old bytes are back in the file; the new ones are there otherwise.
  bool putBack;
};

void PrintTo(const FlushFailure& row, std::ostream* out) { *out << row.name; }

class FlushFailureTest : public ::testing::TestWithParam<FlushFailure> {};

TEST_P(FlushFailureTest, PutsBackTheOldBytesFlushesAgainAndSaysWhatTheFileHolds) {
  const FlushFailure& row = GetParam();
  MemoryFile file(row.before);
  file.failingFlushes = row.failingFlushes;
  file.failingRestore = row.failingRestore;
  try {
    test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file));
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::DeviceIoError);
    EXPECT_EQ(error.Detail(), std::string("injected at flush 1; ") + row.afterwards);
  }
  EXPECT_EQ(file.bytes, row.putBack ? row.before : AllFiveIn(row.before));
  if (!row.failingRestore) {
    EXPECT_EQ(file.steps.back(), "flush") << "the old bytes put back are flushed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FlushFailureTest,
    ::testing::Values(FlushFailure{"OnceThenTheOldBytesAreFlushed", Bytes(20, 0xEE), 1, false,
                                   "the file holds its old values again", true},
                      FlushFailure{"ShortFileGrownIsCutBack", Bytes{1, 2, 3}, 1, false,
                                   "the file holds its old values again", true},
                      FlushFailure{"EveryTime", Bytes(20, 0xEE), 2, false,
                                   "the file may hold the new values", true},
                      FlushFailure{"AndThePutBack", Bytes(20, 0xEE), 1, true,
                                   "the file may hold the new values", false}),
    test_support::RowName());

TEST(WholeWriteTest, AFailureOfAnotherKindPutsBackTooAndIsPassedOnAsItWas) {
  MemoryFile file({1, 2, 3});
  file.failingWrite = 4;
  file.partialBytes = 1;
  file.outOfMemory = true;
  EXPECT_THROW(test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file)),
               std::bad_alloc);
  EXPECT_EQ(file.bytes, (Bytes{1, 2, 3}));
}

TEST(WholeWriteTest, AGrowthRefusedWritesNothingAndKeepsTheLength) {
  MemoryFile file(Bytes(9, 0xEE));
  file.failingGrowth = true;
  EXPECT_THROW(test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file)),
               RunTimeError);
  EXPECT_FALSE(file.AnyWrite());
  EXPECT_EQ(file.bytes, Bytes(9, 0xEE));
}

TEST(WholeWriteTest, APutBackThatFailsTooIsSaidInTheReport) {
  MemoryFile file(Bytes(20, 0xEE));
  file.failingWrite = 3;
  file.failingRestore = true;
  try {
    test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file));
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::DiskFull);
    EXPECT_EQ(error.Detail(),
              "injected at write 3; the old values could not be put back either: injected at "
              "write 4");
  }
}

// A settings file held for one command over a MemoryFile, which it owns.
struct HeldMemoryFile {
  HeldMemoryFile(Bytes bytes, settings_file::OpenMode mode)
      : file("game/settings.ini", mode, [&](const fs::path&, settings_file::OpenMode) {
          auto opened = std::make_unique<MemoryFile>(std::move(bytes));
          memory = opened.get();
          return opened;
        }) {}

  MemoryFile* memory = nullptr;
  settings_file::SettingsFile file;
};

struct HeldLock {
  const char* name;
  settings_file::OpenMode mode;
  const char* lock;
};

void PrintTo(const HeldLock& row, std::ostream* out) { *out << row.name; }

class HeldLockTest : public ::testing::TestWithParam<HeldLock> {};

// What Save compares is read under the lock its write then uses, and not writing leaves the file
// as it was.
TEST_P(HeldLockTest, IsTakenOnOpeningBeforeAnythingIsReadAndOnceForTheWholeCommand) {
  HeldMemoryFile held(Bytes(20, 0xEE), GetParam().mode);
  ASSERT_NE(held.memory, nullptr);
  EXPECT_EQ(held.memory->steps, std::vector<std::string>{GetParam().lock});
  (void)held.file.Read();
  EXPECT_EQ(held.memory->steps.size(), 6U);
  EXPECT_FALSE(held.memory->AnyWrite());
  EXPECT_EQ(held.memory->bytes, Bytes(20, 0xEE));
  if (settings_file::RulesOf(GetParam().mode).locksForWriting) {
    held.file.Write(kAllFive);
    EXPECT_EQ(std::count(held.memory->steps.begin(), held.memory->steps.end(), "lock"), 1);
    EXPECT_EQ(held.memory->bytes, AllFiveIn(Bytes(20, 0xEE)));
  } else {
    EXPECT_THROW(held.file.Write(kAllFive), std::logic_error) << "a write under a shared lock";
    EXPECT_FALSE(held.memory->AnyWrite());
    EXPECT_EQ(held.memory->bytes, Bytes(20, 0xEE));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HeldLockTest,
    ::testing::Values(HeldLock{"WriteExisting", settings_file::OpenMode::WriteExisting, "lock"},
                      HeldLock{"WriteOrCreate", settings_file::OpenMode::WriteOrCreate, "lock"},
                      HeldLock{"ReadExisting", settings_file::OpenMode::ReadExisting, "read lock"},
                      HeldLock{"ReadOrCreate", settings_file::OpenMode::ReadOrCreate, "read lock"}),
    test_support::RowName());

TEST(WholeWriteTest, WaitsItsTurnWhileAnotherCopyHoldsTheLock) {
  MemoryFile file(Bytes(20, 0xEE));
  file.busyTries = 3;
  test_support::SetRecords("settings.ini", kAllFive, test_support::Lending(file));
  EXPECT_EQ(std::count(file.steps.begin(), file.steps.end(), "lock"), 4);
  EXPECT_EQ(file.bytes, AllFiveIn(Bytes(20, 0xEE)));
}

TEST(WholeWriteTest, ALockHeldLongerThanThePatienceIsBusyAndNothingIsDone) {
  const test_support::ScopedLockPatience shortPatience{test_support::kShortLockPatience};
  MemoryFile file(Bytes(20, 0xEE));
  file.busyTries = 1 << 30;
  const auto start = std::chrono::steady_clock::now();
  try {
    test_support::SetRecords("game/settings.ini", kAllFive, test_support::Lending(file));
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Number(), 55);
    EXPECT_EQ(error.Description(), "File already open");
    EXPECT_EQ(error.Detail(),
              "\"game/settings.ini\": another program (or another copy of this one) is holding a "
              "lock on the file");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, settings_file::LockPatience());
  EXPECT_EQ(file.steps.front(), "lock");
  EXPECT_TRUE(std::all_of(file.steps.begin(), file.steps.end(),
                          [](const std::string& step) { return step == "lock"; }));
}

TEST(WholeWriteTest, TheProgramWaitsFiveSecondsForALock) {
  EXPECT_EQ(settings_file::LockPatience(), std::chrono::seconds(5));
}

class RealLockTest : public ::testing::Test, protected test_support::SettingsFolder {
 protected:
  const test_support::ScopedLockPatience shortPatience{test_support::kShortLockPatience};
  RealLockTest() : SettingsFolder(Bytes(20, 0xEE)) {}
};

TEST_F(RealLockTest, AnotherOpenHoldingTheLockMakesAWriteBusyUntilItCloses) {
  auto holder = settings_file::OpenRecordFile(file, settings_file::OpenMode::WriteExisting);
  ASSERT_TRUE(holder->TryLock());
  try {
    test_support::SetRecords(file, kAllFive);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.Number(), 55) << error.what();
  }
  EXPECT_EQ(ReadBytes(file), Bytes(20, 0xEE));
  holder->Close();
  test_support::SetRecords(file, kAllFive);
  EXPECT_EQ(ReadBytes(file), AllFiveIn(Bytes(20, 0xEE)));
}

// What waits for which: writes for any lock, reads only for a write's, or for another program's
// lock over the whole file.
struct LockCase {
  const char* name;
  bool holderWrites;
  bool waiterWrites;
  bool waits;
};

void PrintTo(const LockCase& row, std::ostream* out) { *out << row.name; }

class LockTurnTest : public RealLockTest, public ::testing::WithParamInterface<LockCase> {};

int ErrorNumberOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunTimeError& error) {
    return error.Number();
  }
  return 0;
}

void ReadOrWrite(bool writes, const fs::path& file) {
  if (writes) {
    test_support::SetRecords(file, kAllFive);
  } else {
    (void)settings_file::ReadSettings(file, settings_file::OpenMode::ReadExisting);
    (void)settings_file::ReadSettings(file);
  }
}

TEST_P(LockTurnTest, AHeldLockMakesTheOtherBusyOnlyWhereTheyCannotShare) {
  const LockCase& row = GetParam();
  auto holder = settings_file::OpenRecordFile(file, settings_file::OpenMode::WriteExisting);
  ASSERT_TRUE(row.holderWrites ? holder->TryLock() : holder->TryReadLock());
  EXPECT_EQ(ErrorNumberOf([&] { ReadOrWrite(row.waiterWrites, file); }), row.waits ? 55 : 0);
  EXPECT_EQ(ReadBytes(file),
            row.waiterWrites && !row.waits ? AllFiveIn(Bytes(20, 0xEE)) : Bytes(20, 0xEE));
  holder->Close();
  EXPECT_EQ(ErrorNumberOf([&] { ReadOrWrite(row.waiterWrites, file); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Locks, LockTurnTest,
                         ::testing::Values(LockCase{"WriteBesideWrite", true, true, true},
                                           LockCase{"ReadBesideWrite", true, false, true},
                                           LockCase{"WriteBesideRead", false, true, true},
                                           LockCase{"ReadBesideRead", false, false, false}),
                         test_support::RowName());

TEST_F(RealLockTest, AnotherProgramsWholeFileLockIsBusyForReadsAndWritesWithoutBlame) {
  const test_support::WholeFileLock game(file);
  ASSERT_TRUE(game.Held());
  for (const bool writes : {true, false}) {
    try {
      ReadOrWrite(writes, file);
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.Number(), 55);
      EXPECT_EQ(error.Detail(), "\"" + settings_file::PathText(file) +
                                    "\": another program (or another copy of this one) is "
                                    "holding a lock on the file");
    }
  }
  EXPECT_EQ(ReadBytes(file), Bytes(20, 0xEE));
}

TEST_F(RealLockTest, TheLockNeverStopsTheGameReadingOrWritingTheRecords) {
  auto holder = settings_file::OpenRecordFile(file, settings_file::OpenMode::WriteExisting);
  ASSERT_TRUE(holder->TryLock());
  // The game knows nothing of the lock and opens the file as it always has.
  {
    std::fstream game(file, std::ios::in | std::ios::out | std::ios::binary);
    std::array<char, 20> bytes{};
    ASSERT_TRUE(game.read(bytes.data(), bytes.size()));
    game.seekp(2);
    ASSERT_TRUE(game.write("\x07\x00", 2));
  }
  Bytes expected(20, 0xEE);
  expected[2] = 7;
  expected[3] = 0;
  EXPECT_EQ(ReadBytes(file), expected);
  holder->Close();
}

#ifndef _WIN32
constexpr auto kBound = test_support::kPatience;

// Waits, bounded, for a byte on fd; false if none came.
bool ByteCame(int fd) {
  pollfd ready{fd, POLLIN, 0};
  const auto bound = static_cast<int>(std::chrono::milliseconds(kBound).count());
  char byte = 0;
  return ::poll(&ready, 1, bound) == 1 && ::read(fd, &byte, 1) == 1;
}

void Send(int fd) {
  const char byte = 'g';
  (void)::send(fd, &byte, 1, MSG_NOSIGNAL);
}

// How a child ended: its exit status, or 128 and the signal that ended it; -1 if it did not end
// within the bound, when it is killed.
int EndOf(pid_t child) {
  const auto giveUp = std::chrono::steady_clock::now() + kBound;
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < giveUp) {
    pollfd none{-1, 0, 0};
    (void)::poll(&none, 0, 1);
  }
  if (done != child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The real file, which stops after its nth write and tells through a socket, then goes on once
// told to; or which tells when it first finds the lock taken.
class TellingFile final : public RecordFile {
 public:
  TellingFile(std::unique_ptr<RecordFile> real, int socket, int pauseAfterWrite)
      : m_real(std::move(real)), m_socket(socket), m_pauseAfterWrite(pauseAfterWrite) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    return m_real->ReadAt(offset, buffer);
  }
  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    ++m_writes;
    if (m_pauseAfterWrite == kPauseBeforePutBack && m_writes == 2) {
      throw settings_file::FileError(ErrorCode::DiskFull, "settings.ini",
                                     "No space left on device");
    }
    if (m_pauseAfterWrite == kPauseBeforePutBack && m_writes == 3) {
      Send(m_socket);
      (void)ByteCame(m_socket);
      m_real->WriteAt(offset, bytes);
      Send(m_socket);  // put back
      return;
    }
    m_real->WriteAt(offset, bytes);
    if (m_writes == m_pauseAfterWrite) {
      Send(m_socket);
      (void)ByteCame(m_socket);
    }
  }
  void Flush() override {
    if (m_pauseAfterWrite == kPauseBeforeFlush) {
      Send(m_socket);
      (void)ByteCame(m_socket);
    }
    m_real->Flush();
    if (m_pauseAfterWrite == kPauseBeforeFlush) {
      Send(m_socket);  // flushed
    }
  }
  void Close() override { m_real->Close(); }
  std::uint64_t Length() override { return m_real->Length(); }
  // In place of a write to pause after: pause before the flush, and tell once it is done.
  static constexpr int kPauseBeforeFlush = -1;
  // Or: fail the second write as a full disk does, pause before the put-back writes the first
  // record's old bytes again, and tell once they are written.
  static constexpr int kPauseBeforePutBack = -2;
  void SetLength(std::uint64_t length) override { m_real->SetLength(length); }
  bool TryLock() override { return TellingWhenBusy(m_real->TryLock()); }
  bool TryReadLock() override { return TellingWhenBusy(m_real->TryReadLock()); }

 private:
  bool TellingWhenBusy(bool taken) {
    if (!taken && !m_toldWaiting) {
      m_toldWaiting = true;
      Send(m_socket);
    }
    return taken;
  }

  std::unique_ptr<RecordFile> m_real;
  int m_socket;
  int m_pauseAfterWrite;
  int m_writes = 0;
  bool m_toldWaiting = false;
};

// A child process that writes records through a TellingFile and exits 0, or 3 on a failure.
pid_t StartWriter(const fs::path& file, std::vector<RecordValue> records, int socket,
                  int pauseAfterWrite) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    try {
      test_support::SetRecords(
          file, records, [&](const fs::path& path, settings_file::OpenMode mode) {
            return std::make_unique<TellingFile>(settings_file::OpenRecordFile(path, mode), socket,
                                                 pauseAfterWrite);
          });
    } catch (...) {
      std::_Exit(3);
    }
    std::_Exit(0);
  }
  return child;
}

struct Sockets {
  Sockets() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), 0); }
  Sockets(const Sockets&) = delete;
  Sockets& operator=(const Sockets&) = delete;
  ~Sockets() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  [[nodiscard]] int Parent() const { return ends[0]; }
  [[nodiscard]] int Child() const { return ends[1]; }
  std::array<int, 2> ends{-1, -1};
};

// A signal that comes between two record writes, and after which write.
struct SignalCase {
  const char* name;
  int signal;
  int afterWrite;
  // How the writer ends: by the signal once the last record is written, or normally.
  int end;
};

void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }

class SignalBetweenWritesTest : public ::testing::TestWithParam<SignalCase>,
                                protected test_support::SettingsFolder {};

TEST_P(SignalBetweenWritesTest, WaitsUntilEveryRecordIsWrittenThenTakesItsCourse) {
  const SignalCase& row = GetParam();
  WriteBytes(file, Bytes(20, 0xEE));
  const Sockets sockets;
  const pid_t writer = StartWriter(file, kAllFive, sockets.Child(), row.afterWrite);
  ASSERT_GT(writer, 0);
  ASSERT_TRUE(ByteCame(sockets.Parent())) << "the writer never reached its write";
  ASSERT_EQ(::kill(writer, row.signal), 0);
  Send(sockets.Parent());
  EXPECT_EQ(EndOf(writer), row.end);
  EXPECT_EQ(ReadBytes(file), AllFiveIn(Bytes(20, 0xEE)));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalBetweenWritesTest,
    ::testing::Values(SignalCase{"TermAfterTheFirst", SIGTERM, 1, 128 + SIGTERM},
                      SignalCase{"TermAfterTheFourth", SIGTERM, 4, 128 + SIGTERM},
                      SignalCase{"IntAfterTheSecond", SIGINT, 2, 128 + SIGINT},
                      SignalCase{"HupAfterTheThird", SIGHUP, 3, 128 + SIGHUP},
                      SignalCase{"QuitAfterTheFirst", SIGQUIT, 1, 128 + SIGQUIT},
                      SignalCase{"PipeAfterTheSecond", SIGPIPE, 2, 128 + SIGPIPE},
                      SignalCase{"User1AfterTheFirst", SIGUSR1, 1, 128 + SIGUSR1},
                      SignalCase{"User2AfterTheSecond", SIGUSR2, 2, 128 + SIGUSR2},
                      SignalCase{"AlarmAfterTheThird", SIGALRM, 3, 128 + SIGALRM},
                      SignalCase{"VirtualAlarmAfterTheFourth", SIGVTALRM, 4, 128 + SIGVTALRM},
                      SignalCase{"ProfilingAfterTheFirst", SIGPROF, 1, 128 + SIGPROF},
                      SignalCase{"InputOutputAfterTheSecond", SIGIO, 2, 128 + SIGIO},
                      SignalCase{"PowerAfterTheThird", SIGPWR, 3, 128 + SIGPWR},
                      SignalCase{"CpuLimitAfterTheFourth", SIGXCPU, 4, 128 + SIGXCPU},
                      SignalCase{"FirstRealTimeAfterTheFirst", SIGRTMIN, 1, 128 + SIGRTMIN},
                      SignalCase{"LastRealTimeAfterTheFourth", SIGRTMAX, 4, 128 + SIGRTMAX},
                      // Only ever the system's notice of a write refused as too large.
                      SignalCase{"FileSizeAfterTheFirst", SIGXFSZ, 1, 0}),
    test_support::RowName());

// A signal that comes during the flush, or during the put-back after a failed write, ends the
// writer only once that step is done: the bytes are on the disk, or the old ones are back.
struct HeldStepCase {
  const char* name;
  int pause;
  const char* step;
  Bytes after;
};

void PrintTo(const HeldStepCase& row, std::ostream* out) { *out << row.name; }

class SignalDuringAStepTest : public ::testing::TestWithParam<HeldStepCase>,
                              protected test_support::SettingsFolder {
 protected:
  SignalDuringAStepTest() : SettingsFolder(Bytes(20, 0xEE)) {}
};

TEST_P(SignalDuringAStepTest, WaitsUntilTheStepIsDoneThenTakesItsCourse) {
  const HeldStepCase& row = GetParam();
  const Sockets sockets;
  const pid_t writer = StartWriter(file, kAllFive, sockets.Child(), row.pause);
  ASSERT_GT(writer, 0);
  ASSERT_TRUE(ByteCame(sockets.Parent())) << "the writer never reached its " << row.step;
  ASSERT_EQ(::kill(writer, SIGTERM), 0);
  Send(sockets.Parent());
  EXPECT_TRUE(ByteCame(sockets.Parent())) << "the signal ended the writer before its " << row.step;
  EXPECT_EQ(EndOf(writer), 128 + SIGTERM);
  EXPECT_EQ(ReadBytes(file), row.after);
}

INSTANTIATE_TEST_SUITE_P(Steps, SignalDuringAStepTest,
                         ::testing::Values(HeldStepCase{"Flush", TellingFile::kPauseBeforeFlush,
                                                        "flush", AllFiveIn(Bytes(20, 0xEE))},
                                           HeldStepCase{"PutBack", TellingFile::kPauseBeforePutBack,
                                                        "put-back", Bytes(20, 0xEE)}),
                         test_support::RowName());

// Readers that start while a write is midway, after which write.
class ReadDuringWriteTest : public ::testing::TestWithParam<int>,
                            protected test_support::SettingsFolder {
 protected:
  ReadDuringWriteTest() : SettingsFolder(Bytes(20, 0xEE)) {}
};

TEST_P(ReadDuringWriteTest, EveryReaderWaitsAndSeesTheWholeWrite) {
  constexpr int kReaders = 5;
  const test_support::ScopedLockPatience patience(kBound);
  const Sockets writing;
  const pid_t writer = StartWriter(file, kAllFive, writing.Child(), GetParam());
  ASSERT_GT(writer, 0);
  ASSERT_TRUE(ByteCame(writing.Parent())) << "the writer never reached its write";
  std::vector<std::unique_ptr<Sockets>> told;
  std::vector<std::future<settings_file::SettingsValues>> readers;
  for (int i = 0; i < kReaders; ++i) {
    const int socket = told.emplace_back(std::make_unique<Sockets>())->Child();
    readers.push_back(std::async(std::launch::async, [this, socket] {
      return settings_file::ReadSettings(
          file, settings_file::OpenMode::ReadExisting,
          [socket](const fs::path& path, settings_file::OpenMode mode) {
            return std::make_unique<TellingFile>(settings_file::OpenRecordFile(path, mode), socket,
                                                 0);
          });
    }));
  }
  for (const auto& sockets : told) {
    EXPECT_TRUE(ByteCame(sockets->Parent())) << "a reader did not wait for the write";
  }
  Send(writing.Parent());
  EXPECT_EQ(EndOf(writer), 0);
  const settings_file::SettingsValues whole{0x0101, 0x0202, 0x0303, 0x0404, 0x0505};
  for (auto& reader : readers) {
    EXPECT_EQ(reader.get(), whole);
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, ReadDuringWriteTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& row) { return "AfterWrite" + std::to_string(row.param); });

TEST(TakingTurnsTest, ASecondWriterWaitsForTheFirstToFinishAllItsRecords) {
  const test_support::SettingsFolder game(Bytes(20, 0xEE));
  const Sockets first;
  const pid_t firstWriter = StartWriter(game.file, kAllFive, first.Child(), 1);
  ASSERT_GT(firstWriter, 0);
  ASSERT_TRUE(ByteCame(first.Parent())) << "the first writer never reached its first write";
  std::vector<RecordValue> others;
  for (const RecordValue& record : kAllFive) {
    others.push_back({record.record, static_cast<std::int16_t>(-record.value)});
  }
  const Sockets second;
  const pid_t secondWriter = StartWriter(game.file, others, second.Child(), 0);
  ASSERT_GT(secondWriter, 0);
  // The second must wait for the lock while the first is midway; had it written, it would end.
  EXPECT_TRUE(ByteCame(second.Parent())) << "the second writer did not wait its turn";
  Send(first.Parent());
  EXPECT_EQ(EndOf(firstWriter), 0);
  EXPECT_EQ(EndOf(secondWriter), 0);
  EXPECT_EQ(ReadBytes(game.file), test_support::WithRecords(Bytes(20, 0xEE), others));
}
#endif

}  // namespace
