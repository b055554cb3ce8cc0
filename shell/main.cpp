// The tarvo program.
#include "platform/ui/AppHost.h"
#include "shell/startup/taProgram.h"

#include <QStringList>

int main(int argc, char** argv) {
  return RunQtApplication(argc, argv, [&] {
    // Qt has taken its own options out of argv by now.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return RunProgram(args);
  });
}
