#pragma once
// What recruitment installs at start and takes back at exit: its windows of
// the main menu and the statistics window behind the shell's hook.

void InitializeRecruitmentUnit();
void FinalizeRecruitmentUnit();
// Sets the shell's hooks of recruitment's unit row to the two above.
void InstallRecruitmentUnitHooks();
