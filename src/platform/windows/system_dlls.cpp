#include "platform/windows/system_dlls.h"

namespace platform {

void LoadDllsFromSystemFolderOnly() { ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

FARPROC SystemDllProcedure(const wchar_t* dll, const char* name) {
  // Loading a DLL that is already loaded only counts up its references.
  const HMODULE library = ::LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return library == nullptr ? nullptr : ::GetProcAddress(library, name);
}

}  // namespace platform
