#pragma once

#include <windows.h>

namespace platform {

// Makes every DLL the process loads from now on by a bare name come from the system folder only,
// never from the .exe's own folder, where a DLL left in a Downloads folder would be found first.
// Each program calls it first thing in its entry point.
void LoadDllsFromSystemFolderOnly();

// The function `name` of the DLL `dll` from the system folder, which stays loaded for the rest of
// the process; nullptr when the DLL or the function is missing.
[[nodiscard]] FARPROC SystemDllProcedure(const wchar_t* dll, const char* name);

template <typename Function>
[[nodiscard]] Function SystemDllFunction(const wchar_t* dll, const char* name) {
  // GetProcAddress hands back a generic pointer that must be cast to the function's own type.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(SystemDllProcedure(dll, name)));
}

}  // namespace platform
