#pragma once

#include <string>
#include <string_view>

// The core and the front ends speak UTF-8, Windows UTF-16.
namespace platform {

[[nodiscard]] std::string Utf8(std::wstring_view wide);
[[nodiscard]] std::wstring Wide(std::string_view utf8);

// The system's text for a Windows error code, without its trailing full stop and line end.
[[nodiscard]] std::string SystemErrorText(unsigned long error);

}  // namespace platform
