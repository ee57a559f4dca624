// settings-ini: reads and sets the values of a settings.ini from a script.
#include <exception>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/standard_streams.h"
#ifdef _WIN32
#include "platform/windows/system_dlls.h"
#include "platform/windows/wide_text.h"
#endif

namespace {

int Finish(const cli::Outcome& outcome) {
  if (const auto reason = cli::WriteStandardOutput(outcome.out)) {
    (void)cli::WriteStandardError(
        cli::Failure("the results could not be written out: " + *reason).err);
    return cli::kFailure;
  }
  (void)cli::WriteStandardError(outcome.err);
  return outcome.status;
}

// The last word when even the report could not be made.
int Unreported() {
  (void)cli::WriteStandardError("settings-ini: out of memory or an unknown failure\n");
  return cli::kFailure;
}

// Whatever escapes the command, memory running out included, ends as one report, never as an
// abort.
template <typename Command>
int Guarded(Command&& command) {
  if (!cli::OpenMissingStandardStreams()) {
    return cli::kFailure;
  }
  try {
    return command();
  } catch (const std::exception& error) {
    try {
      return Finish(cli::Failure(error.what()));
    } catch (...) {
      return Unreported();
    }
  } catch (...) {
    return Unreported();
  }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  platform::LoadDllsFromSystemFolderOnly();
  return Guarded([&] {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
      arguments.push_back(platform::Utf8(argv[i]));
    }
    return Finish(cli::Run(arguments));
  });
}
#else
int main(int argc, char** argv) {
  return Guarded([&] {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Finish(cli::Run(arguments));
  });
}
#endif
