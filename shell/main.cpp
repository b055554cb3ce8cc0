// The tarvo program.
#include "foundation/table/Heap.h"
#include "platform/ui/AppHost.h"
#include "shell/program/ProgramHooks.h"
#include "shell/startup/taProgram.h"

#include <QStringList>
#include <functional>

// The program's whole run: its Qt application, the hooks from the folders
// built after the shell into the shell (InstallProgramHooks), then the
// start-up, login and main window. AAround runs the program inside itself
// once the Qt application exists (the screen tests drive it from a thread of
// their own).
int RunTarvo(int& argc, char** argv, const std::function<int(const std::function<int()>&)>& AAround) {
  // Before the first table is read: a list read twice reuses its memory.
  KeepHeapForTables();
  return RunQtApplication(argc, argv, [&] {
    // Qt has taken its own options out of argv by now.
    InstallProgramHooks();
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const std::function<int()> run = [args] { return RunProgram(args); };
    return AAround ? AAround(run) : run();
  });
}

#ifndef TARVO_NO_MAIN
int main(int argc, char** argv) { return RunTarvo(argc, argv, nullptr); }
#endif
