#pragma once
// The program's start-up routine for the hooks: the folders built after the
// shell give it, and each other, their windows and routines through hooks
// declared in the folder that calls them. InstallProgramHooks installs every
// one of them, as the program starts; the tests that need the program's
// seams call the same routine.
//
// ProgramHookList names every hook a folder declares for a later one, with
// its folder, whether it is installed now, and for those the start-up may
// leave empty, why (nullptr: the start-up must install it).

#include <functional>
#include <vector>

void InstallProgramHooks();

struct TProgramHook {
  const char* Name;
  const char* Folder;
  std::function<bool()> Installed;
  const char* MayStayEmpty;
};
const std::vector<TProgramHook>& ProgramHookList();
