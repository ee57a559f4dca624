#pragma once

#include <string_view>

namespace cli {

// How the system built for names a program, asks it for help and writes command lines.
struct SystemConventions {
  // What a user types to run settings-ini.
  std::string_view programName;
  // The system's own way of asking for the help, besides --help and -h; empty for none.
  std::string_view helpSwitch;
  // The help's examples, each line indented, for the system's own shell.
  std::string_view examples;
};

extern const SystemConventions kSystemConventions;

}  // namespace cli
