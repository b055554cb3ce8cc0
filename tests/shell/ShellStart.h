#pragma once
// The program's start as the shell tests need it: the units initialized,
// no command line, the folders in a test's own folder, and the link's plain
// application, so that no window of a test ends the test run.

#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/Units.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"

#include <QString>

inline void StartShell(const QString& AFolder) {
  ClearProgramEndRequest();
  InitializeUnits();
  AP::SetApplication(std::make_shared<IAPApplication>());
  TASettings()->Params = TOOL_ReadCommandLine({});
  ProgramFolder = AFolder + "/";
  LogFolder = ProgramFolder + "log/";
  IniPath = ProgramFolder + "tarvo.ini";
}

inline void EndShell() {
  FinalizeUnits();
  TDatabase::ClearDriver();
  ClearProgramEndRequest();
}
