#pragma once
// Fuzz targets answer every message box at once: the first call installs
// a message seam that shows nothing and answers No.

#include "platform/core/Messages.h"

#include <memory>

inline void InstallQuietMessages() {
  class TQuiet : public IMessages {
  public:
    TModalResult Show(TMsgKind, const QString&, const QString&) override { return mrNo; }
  };
  static const bool installed = [] {
    SetMessages(std::make_shared<TQuiet>());
    return true;
  }();
  (void)installed;
}
