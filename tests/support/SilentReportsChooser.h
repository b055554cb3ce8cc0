#pragma once
// A template chooser for tests that chooses nothing: what the printout
// published can be looked at in ShowModal, which a test overrides; it gives
// Cancel, so nothing is printed.

#include "platform/core/Messages.h"
#include "shell/tools/taReportWindows.h"

#include <functional>

class TSilentReportsChooser : public IReportsChooser {
public:
  int PrintWOQ() override { return ShowModal(); }
  int ShowModal() override { return mrCancel; }
  int SelectedReportsCount() const override { return 0; }
  QString SelTemplID(int) const override { return {}; }
  QString SelTemplName(int) const override { return {}; }
  QString Template(int) const override { return {}; }
  bool MailFlag() const override { return false; }
  bool SaveToHTML() const override { return false; }
};

// A chooser that takes one (empty) template after ALook has looked at what
// the printout published.
class TLookingReportsChooser : public TSilentReportsChooser {
public:
  explicit TLookingReportsChooser(std::function<void()> ALook) : Look(std::move(ALook)) {}
  int ShowModal() override {
    if (Look) Look();
    return mrOk;
  }
  int SelectedReportsCount() const override { return 1; }
  std::function<void()> Look;
};
