/* A DLL planted beside a program under the name of one that Windows would load: when loaded, it
   leaves a mark (its own path with ".loaded" added) and refuses to stay. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) {
    return TRUE;
  }
  WCHAR mark[MAX_PATH + 8];
  const DWORD length = GetModuleFileNameW(instance, mark, MAX_PATH);
  lstrcpyW(mark + length, L".loaded");
  const HANDLE file = CreateFileW(mark, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  return FALSE;
}
