#include "platform/ui/AppHost.h"

#include <QApplication>

int RunQtApplication(int& argc, char** argv, const std::function<int()>& ABody) {
  QApplication app(argc, argv);
  return ABody();
}
