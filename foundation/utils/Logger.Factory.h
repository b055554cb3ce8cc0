#pragma once
// The process-wide registry that hands out loggers by name.

#include "foundation/utils/Logger.Logger.h"

// While logging is on: the registered logger named exactly AName (letter case
// counts), or a new one registered under it with the program's file name as
// application. While logging is off: the shared null logger. Never fails.
TLogger& GetLogger(const QString& AName);
// The number of registered loggers; 0 before the first one.
int GetLoggerCount();

// The logging switch: on at start, then set by the shell from the ini file.
// Loggers registered stay when it is switched off.
bool LoggingEnabled();
void SetLoggingEnabled(bool AEnabled);

// The program's file name without folder, the application of every logger.
QString LoggerApplicationName();

// The log file names of the program: one per run, one per day.
QString SessionLogFileName(TDateTime AStart);  // "tarvo_yyyymmddhhnnss.log"
QString ErrorLogFileName(TDateTime ADate);     // "error_yyyymmdd.log"
