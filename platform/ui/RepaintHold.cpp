#include "platform/ui/RepaintHold.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/ui/Forms.h"

namespace {

int ModalLevel() { return Application ? Application->ModalLevel() : 0; }

}  // namespace

// Kept back: the update requests Qt sends a window to paint what is dirty
// in it. Qt sends no more of them while one is on its way, so the window
// gets one again when it may paint.
class TRepaintHold::TWindowFilter : public QObject {
public:
  explicit TWindowFilter(QWidget* AWindow)
      : QObject(AWindow), FWindow(AWindow), FModalLevel(ModalLevel()), FModalWidget(QApplication::activeModalWidget()) {
    AWindow->installEventFilter(this);
  }
  QWidget* Window() const { return FWindow; }
  int Holds = 0;

  // The repaint kept back asked for again.
  void Repaint() {
    if (FWindow && FHeld) QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    FHeld = false;
  }
  void Release() {
    if (FWindow) FWindow->removeEventFilter(this);
    Repaint();
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched != FWindow || AEvent->type() != QEvent::UpdateRequest) return false;
    // Inside a modal loop begun meanwhile the window paints.
    if (ModalLevel() != FModalLevel || QApplication::activeModalWidget() != FModalWidget) return false;
    FHeld = true;
    return true;
  }

private:
  QPointer<QWidget> FWindow;
  int FModalLevel;
  QPointer<QWidget> FModalWidget;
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

void RepaintHeldWindows() {
  for (const auto& f : Filters())
    if (f) f->Repaint();
}
