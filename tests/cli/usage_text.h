#pragma once

#include <string>

namespace cli_test {

// What settings-ini prints after the reason for a command line it refuses, and above its help,
// naming itself as its system names it.
#ifdef _WIN32
inline const std::string kUsage =
    "Usage: settings-ini.exe show FILE [--json]\n"
    "       settings-ini.exe get FILE NAME\n"
    "       settings-ini.exe set [--force] FILE NAME=TEXT [NAME=TEXT ...]\n"
    "       settings-ini.exe -h | --help | /? | --version\n";
#else
inline const std::string kUsage =
    "Usage: settings-ini show FILE [--json]\n"
    "       settings-ini get FILE NAME\n"
    "       settings-ini set [--force] FILE NAME=TEXT [NAME=TEXT ...]\n"
    "       settings-ini -h | --help | --version\n";
#endif

// The whole of standard error for a command line refused for reason.
inline std::string Usage(const std::string& reason) {
  return "settings-ini: " + reason + "\n" + kUsage;
}

}  // namespace cli_test
