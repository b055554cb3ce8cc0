#pragma once
// The program's folders and ini path, fixed once at start from the command
// line (TTASettings::Params).

#include "platform/core/SysUtils.h"

#include <QString>

// Raised only by InitializeCore; its message is shown to the user as it is.
class EInitializationException : public Exception {
public:
  using Exception::Exception;
};

// The folder of the program file, or the current one with "-cd"; ends in "/".
inline QString ProgramFolder;
inline QString LogFolder;  // ProgramFolder + "log/"
inline QString IniPath;    // the workstation ini file

// Sets the three from TASettings()->Params; "-ini" naming a file that does
// not exist raises "Brak pliku INI: " + the path.
void InitializeCore();
