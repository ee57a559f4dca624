#include "cli/conventions.h"

namespace cli {

// As every Windows program, asked with /?; its examples are for cmd, where a .bat file doubles
// each % of a for variable.
const SystemConventions kSystemConventions{
    .programName = "settings-ini.exe",
    .helpSwitch = "/?",
    .examples =
        "  settings-ini.exe get settings.ini current-level\n"
        "  settings-ini.exe set settings.ini current-level=1 max-tanks=4\n"
        "  for /f %L in ('settings-ini.exe get settings.ini SCL') do set LEVEL=%L\n"
        "  for /f %V in ('settings-ini.exe show preset.ini') do settings-ini.exe set settings.ini "
        "%V\n"
        "  (in a .bat file, write %%L and %%V)\n"};

}  // namespace cli
