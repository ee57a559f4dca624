// settings-ini's Parse then Execute on any command line, with the scratch file in place of any file
// it names. The input is the file's length (its first byte, modulo 32), the file's contents, then
// the arguments, each ended by a zero byte (the last may go without one).
#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/commands.h"
#include "scratch_file.h"

namespace {

using scratch_file::Bytes;
using scratch_file::Check;

constexpr std::size_t kMaxFileBytes = 31;

std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  const auto* end = data + size;
  for (const auto* start = data; start < end;) {
    const auto* stop = std::find(start, end, std::uint8_t{0});
    arguments.emplace_back(start, stop);
    start = stop == end ? end : stop + 1;
  }
  return arguments;
}

void CheckOutcome(const cli::Outcome& outcome) {
  if (outcome.status == cli::kSuccess) {
    Check(outcome.err.empty(), "a command that succeeded reported an error");
    return;
  }
  Check(outcome.status == cli::kFailure || outcome.status == cli::kUsageError,
        "an exit status that is none of 0, 1 and 2");
  Check(outcome.out.empty(), "a failed command printed results");
  Check(outcome.err.starts_with("settings-ini: ") && outcome.err.ends_with("\n"),
        "a failure's report is not a settings-ini line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t fileBytes = std::min<std::size_t>(data[0] % (kMaxFileBytes + 1), size - 1);
  const Bytes before(data + 1, data + 1 + fileBytes);
  const std::vector<std::string> arguments = Arguments(data + 1 + fileBytes, size - 1 - fileBytes);
  scratch_file::WriteFile(before);

  std::variant<cli::Command, cli::UsageError> parsed = cli::Parse(arguments);
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    Check(!error->reason.empty(), "a usage error without a reason");
    const cli::Outcome outcome = cli::UsageFailure(*error);
    CheckOutcome(outcome);
    Check(outcome.status == cli::kUsageError, "a usage error that is not status 2");
  } else {
    cli::Command& command = std::get<cli::Command>(parsed);
    command.file = scratch_file::FilePath().string();
    const cli::Outcome outcome = cli::Execute(command);
    CheckOutcome(outcome);
    if (command.kind != cli::CommandKind::Set || outcome.status != cli::kSuccess) {
      Check(scratch_file::ReadFile() == before, "a command that writes nothing changed the file");
    }
  }
  scratch_file::CheckOnlyRecordsChanged(before, scratch_file::ReadFile());
  return 0;
}
