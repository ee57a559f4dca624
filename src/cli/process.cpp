#include "cli/process.h"

#include "cli/commands.h"
#include "cli/standard_streams.h"

namespace cli {

namespace {

// Results that cannot be written out are a failure of their own, whatever the command did.
int WriteOut(const Outcome& outcome) {
  if (const auto reason = WriteStandardOutput(outcome.out)) {
    (void)WriteStandardError(Failure("the results could not be written out: " + *reason).err);
    return kFailure;
  }
  (void)WriteStandardError(outcome.err);
  return outcome.status;
}

}  // namespace

int RunAsProcess(const std::function<std::vector<std::string>()>& arguments) {
  if (!OpenMissingStandardStreams()) {
    return kFailure;
  }
  // Run reports whatever the command meets; this is for reading the arguments and writing out.
  try {
    // The outcome, and with it any hold on signals its write began, goes once it is written out.
    return WriteOut(Run(arguments()));
  } catch (...) {
    (void)WriteStandardError("settings-ini: out of memory or an unknown failure\n");
    return kFailure;
  }
}

}  // namespace cli
