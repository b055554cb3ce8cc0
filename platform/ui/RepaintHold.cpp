#include "platform/ui/RepaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/ui/Forms.h"

// Kept back: the update requests Qt sends a window to paint what is dirty
// in it. Qt sends no more of them while one is on its way, so the window
// gets one again when the hold ends.
class TRepaintHold::TWindowFilter : public QObject {
public:
  explicit TWindowFilter(QWidget* AWindow)
      : QObject(AWindow), FWindow(AWindow), FModalLevel(Application ? Application->ModalLevel() : 0) {
    AWindow->installEventFilter(this);
  }
  QWidget* Window() const { return FWindow; }
  int Holds = 0;

  // The window's repaint asked for again if one was kept back.
  void Release() {
    if (!FWindow) return;
    FWindow->removeEventFilter(this);
    if (FHeld) QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched != FWindow || AEvent->type() != QEvent::UpdateRequest) return false;
    if (Application && Application->ModalLevel() != FModalLevel) return false;
    FHeld = true;
    return true;
  }

private:
  QPointer<QWidget> FWindow;
  int FModalLevel;
  bool FHeld = false;
};

namespace {

using TFilters = std::vector<QPointer<TRepaintHold::TWindowFilter>>;

TFilters& Filters() {
  static TFilters filters;
  return filters;
}

QWidget* WindowOf(const TControl* AControl) {
  const TControl* c = AControl;
  while (c && !c->IsWindowed()) c = c->Parent();
  QWidget* w = c ? static_cast<const TWinControl*>(c)->Widget() : nullptr;
  return w ? w->window() : nullptr;
}

}  // namespace

TRepaintHold::TRepaintHold(const TControl* AControl) {
  QWidget* window = WindowOf(AControl);
  if (!window) return;
  auto& filters = Filters();
  filters.erase(std::remove_if(filters.begin(), filters.end(), [](const auto& f) { return !f; }), filters.end());
  for (const auto& f : filters)
    if (f->Window() == window) FFilter = f;
  if (!FFilter) {
    FFilter = new TWindowFilter(window);
    filters.emplace_back(FFilter);
  }
  ++FFilter->Holds;
}

TRepaintHold::~TRepaintHold() {
  // Gone with its window, if so.
  if (!FFilter || --FFilter->Holds > 0) return;
  auto& filters = Filters();
  filters.erase(std::remove(filters.begin(), filters.end(), FFilter), filters.end());
  FFilter->Release();
  delete FFilter.data();
}
