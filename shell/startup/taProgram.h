#pragma once
// The program's entry sequence and how it ends.
//
// RunProgram reads the command line, fixes the folders, takes the instance
// lock and runs the unit initializations; the login and the main window
// hang on the OnLogin hook (until the login window is there, the program
// ends with TExitCode::NoLogin). A fatal path never calls exit(): it asks
// for the end with RequestProgramEnd and unwinds with EAbort.
//
// Scripted run: with TARVO_SCRIPTED_RUN=1 in the environment every message
// box is also written to stderr and answered with its default button, so a
// run without a screen never waits for a click.

#include <QString>
#include <QStringList>
#include <functional>

enum class TExitCode : int { Normal = 0, InitFailure = 1, NoLogin = 2, Restart = 3, Fatal = 4 };

// The first request wins; later ones are ignored.
void RequestProgramEnd(TExitCode ACode);
bool ProgramEndRequested();
TExitCode RequestedExitCode();
void ClearProgramEndRequest();

// The name of the scripted-run switch and whether it is on.
inline constexpr const char* ScriptedRunVariable = "TARVO_SCRIPTED_RUN";
bool ScriptedRun();

// The printout variable store (name, value): the global variables the
// shell sets. Installed by the printout engine.
inline std::function<void(const QString&, const QString&)> PrintoutVariableHook;

// The login and the main window: runs after the initializations and
// returns the exit code. Empty: no login yet (TExitCode::NoLogin).
inline std::function<TExitCode()> OnLogin;

// The whole run; AArguments without the program name. A Qt application
// object must exist.
int RunProgram(const QStringList& AArguments);
