// settings-ini: reads and sets the values of a settings.ini from a script. wmain, for arguments
// in UTF-16 whatever the code page.
#include <string>
#include <vector>

#include "cli/process.h"
#include "platform/windows/system_dlls.h"
#include "platform/windows/wide_text.h"

int wmain(int argc, wchar_t** argv) {
  platform::LoadDllsFromSystemFolderOnly();
  return cli::RunAsProcess([&] {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
      arguments.push_back(platform::Utf8(argv[i]));
    }
    return arguments;
  });
}
