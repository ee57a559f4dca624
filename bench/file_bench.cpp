// ReadSettings and WriteSettings on a 20-byte and on a 1 GiB sparse file, each against the floor
// of the bare system calls that any program reading or writing those 14 bytes needs; and Save,
// which compares the file with what it last wrote before writing, against WriteSettings alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "editor/dialogs.h"
#include "editor/form1.h"
#include "errors/run_time_error.h"
#include "interleaved.h"
#include "settings_file/settings_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecordBytes = 14;
constexpr off_t kGibibyte = off_t{1} << 30;

int OpenOrThrow(const fs::path& path, int flags) {
  // The mode counts only when flags create the file; without it the new file's mode is garbage.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw std::runtime_error("cannot open " + path.string());
  }
  return fd;
}

// The two files, in a folder of their own on the disk under test ($SIE_BENCH_DIR, else the
// temporary folder).
class Files {
 public:
  Files() {
    const char* where = std::getenv("SIE_BENCH_DIR");
    std::string pattern =
        ((where != nullptr ? fs::path(where) : fs::temp_directory_path()) / "sie-bench-XXXXXX")
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a folder for the benchmark's files");
    }
    m_folder = pattern;
    Make(Small(), 20);
    Make(Large(), kGibibyte);
  }
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files() { fs::remove_all(m_folder); }

  [[nodiscard]] fs::path Small() const { return m_folder / "small.ini"; }
  [[nodiscard]] fs::path Large() const { return m_folder / "large.ini"; }

 private:
  static void Make(const fs::path& path, off_t length) {
    const int fd = OpenOrThrow(path, O_RDWR | O_CREAT | O_TRUNC);
    const std::array<unsigned char, 20> bytes{0xAA, 0xAA, 1, 0, 2, 0, 0xAA, 0xAA, 3, 0, 4, 0, 5, 0};
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::ftruncate(fd, length) != 0 || ::fsync(fd) != 0 || ::close(fd) != 0) {
      throw std::runtime_error("cannot make " + path.string());
    }
  }
  fs::path m_folder;
};

void FloorRead(const fs::path& path) {
  std::array<char, kRecordBytes> bytes{};
  const int fd = OpenOrThrow(path, O_RDONLY);
  benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
  ::close(fd);
  benchmark::DoNotOptimize(bytes);
}

// The same read by a program that opens nothing but a regular file: the path found with O_PATH,
// its type checked, and that same file opened for reading through /proc.
void FloorReadRegularFileOnly(const fs::path& path) {
  std::array<char, kRecordBytes> bytes{};
  const int found = OpenOrThrow(path, O_PATH);
  struct stat status = {};
  if (::fstat(found, &status) != 0 || !S_ISREG(status.st_mode)) {
    throw std::runtime_error("not a regular file: " + path.string());
  }
  const int fd = OpenOrThrow("/proc/self/fd/" + std::to_string(found), O_RDONLY | O_NONBLOCK);
  ::close(found);
  benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
  ::close(fd);
  benchmark::DoNotOptimize(bytes);
}

void FloorWrite(const fs::path& path) {
  const std::array<char, kRecordBytes> bytes{'\xAA', '\xAA', 1, 0, 2, 0, '\xAA',
                                             '\xAA', 3,      0, 4, 0, 5, 0};
  const int fd = OpenOrThrow(path, O_WRONLY);
  benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
  benchmark::DoNotOptimize(::fsync(fd));
  ::close(fd);
}

// Reports each operation's time and the ratios the targets are set on.
void Report(benchmark::State& state, const bench::Interleaved<4>& runs) {
  state.counters["small"] = bench::PerIteration(runs.Total(0));
  state.counters["small_floor"] = bench::PerIteration(runs.Total(1));
  state.counters["large"] = bench::PerIteration(runs.Total(2));
  state.counters["large_floor"] = bench::PerIteration(runs.Total(3));
  state.counters["small_ratio"] = runs.Total(0) / runs.Total(1);
  state.counters["large_ratio"] = runs.Total(2) / runs.Total(3);
  state.counters["size_ratio"] = runs.Total(2) / runs.Total(0);
}

void ReadSettings(benchmark::State& state) {
  const Files files;
  bench::Interleaved<4> runs({
      [&] { benchmark::DoNotOptimize(settings_file::ReadSettings(files.Small())); },
      [&] { FloorRead(files.Small()); },
      [&] { benchmark::DoNotOptimize(settings_file::ReadSettings(files.Large())); },
      [&] { FloorRead(files.Large()); },
  });
  bench::RunAll(state, runs);
  Report(state, runs);
}

// What ReadSettings costs where the kernel has no one-call open, beyond finding a regular file
// without opening anything else: the file found and reopened through /proc, as such a kernel has
// it.
void ReadSettingsBesideItsOpen(benchmark::State& state) {
  const Files files;
  const settings_file::RecordFileOpener throughProc = [](const fs::path& path,
                                                         settings_file::OpenMode mode) {
    return settings_file::OpenRecordFileBy(settings_file::CheckedOpen::ThroughProc, path, mode);
  };
  bench::Interleaved<2> runs({
      [&] {
        benchmark::DoNotOptimize(settings_file::ReadSettings(
            files.Small(), settings_file::OpenMode::ReadOrCreate, throughProc));
      },
      [&] { FloorReadRegularFileOnly(files.Small()); },
  });
  bench::RunAll(state, runs);
  state.counters["read"] = bench::PerIteration(runs.Total(0));
  state.counters["floor"] = bench::PerIteration(runs.Total(1));
  state.counters["ratio"] = runs.Total(0) / runs.Total(1);
}

void WriteSettings(benchmark::State& state) {
  const Files files;
  const settings_file::SettingsValues values{1, 2, 3, 4, 5};
  bench::Interleaved<4> runs({
      [&] { settings_file::WriteSettings(files.Small(), values); },
      [&] { FloorWrite(files.Small()); },
      [&] { settings_file::WriteSettings(files.Large(), values); },
      [&] { FloorWrite(files.Large()); },
  });
  bench::RunAll(state, runs);
  Report(state, runs);
}

// A window whose boxes hold the values the floor writes.
class BenchView final : public editor::FormView {
 public:
  [[nodiscard]] std::string BoxText(editor::ControlId box) const override {
    switch (box) {
      case editor::ControlId::txtSTI:
        return "1";
      case editor::ControlId::txtSCL:
        return "2";
      case editor::ControlId::txtSN:
        return "3";
      case editor::ControlId::txtSMT:
        return "4";
      default:
        return "5";
    }
  }
  void SetBoxText(editor::ControlId /*box*/, std::string_view /*text*/) override {}
  void EnableSave() override {}
  void FocusBox(editor::ControlId /*box*/) override {}
};

// Dialogs whose Open dialog picks file. Nothing else writes the file, so a question or a report
// would spoil the measurement.
class BenchDialogs final : public editor::Dialogs {
 public:
  explicit BenchDialogs(fs::path file) : m_file(std::move(file)) {}

  [[nodiscard]] fs::path ChooseFileToOpen(std::span<const editor::FileFilter> /*filters*/,
                                          std::string_view /*fileName*/,
                                          const fs::path& /*folder*/) override {
    return m_file;
  }
  [[nodiscard]] std::size_t Ask(const editor::Question& /*question*/) override {
    throw std::logic_error("Save asked a question in the benchmark");
  }
  void ReportError(const errors::RunTimeError& error) override {
    throw std::runtime_error(error.what());
  }

 private:
  fs::path m_file;
};

void SaveThroughForm1(benchmark::State& state) {
  const Files files;
  BenchView view;
  BenchDialogs dialogs(files.Small());
  editor::Form1 form(view, dialogs);
  form.Start();
  form.Load();
  const settings_file::SettingsValues values{1, 2, 3, 4, 5};
  bench::Interleaved<2> runs({
      [&] { form.Save(); },
      [&] { settings_file::WriteSettings(files.Small(), values); },
  });
  bench::RunAll(state, runs);
  state.counters["save"] = bench::PerIteration(runs.Total(0));
  state.counters["write"] = bench::PerIteration(runs.Total(1));
  state.counters["ratio"] = runs.Total(0) / runs.Total(1);
}

}  // namespace

BENCHMARK(ReadSettings)->UseRealTime();
BENCHMARK(ReadSettingsBesideItsOpen)->UseRealTime();
BENCHMARK(WriteSettings)->UseRealTime();
BENCHMARK(SaveThroughForm1)->UseRealTime();
