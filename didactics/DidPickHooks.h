#pragma once
// Installs the didactic pick lists and the semester choice behind the
// shell's hooks (taTools_DidPick); Uninstall takes them back.
void InstallDidPickHooks();
void UninstallDidPickHooks();
