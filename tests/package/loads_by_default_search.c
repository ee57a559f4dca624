/* The planting's own proof: a program that loads uxtheme.dll by the default search, as any program
   does that does not narrow it, so the planted DLL must leave its mark. */
#include <windows.h>

int main(void) {
  LoadLibraryW(L"uxtheme.dll");
  return 0;
}
