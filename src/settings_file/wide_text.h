#pragma once

#include <string>
#include <string_view>

// Windows only: the core and the Win32 front end speak UTF-8, the system UTF-16.
namespace settings_file {

[[nodiscard]] std::string Utf8(std::wstring_view wide);
[[nodiscard]] std::wstring Wide(std::string_view utf8);

// The system's text for a Windows error code, without its trailing full stop and line end.
[[nodiscard]] std::string SystemErrorText(unsigned long error);

}  // namespace settings_file
