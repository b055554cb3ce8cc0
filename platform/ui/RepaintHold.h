#pragma once
// Holding back a window's repaints while one change of what it shows is
// handled in several steps that each pass through the events (a grid's new
// row, then the details its handler fills in): the window is painted once,
// when the hold ends, with everything that changed meanwhile.

#include <QPointer>

class TControl;

// While one lives, the repaints Qt asks of AControl's window wait (input,
// timers and posted work still run). A modal loop entered meanwhile paints
// as usual (a window held gets the repaint it was waiting for). When the
// last hold of a window goes, the window's repaint is asked for again, to
// be done by the next pass through the events. Holds of one window nest.
class TRepaintHold {
public:
  explicit TRepaintHold(const TControl* AControl);
  ~TRepaintHold();
  TRepaintHold(const TRepaintHold&) = delete;
  TRepaintHold& operator=(const TRepaintHold&) = delete;

  // What keeps a window's repaints back (one per held window).
  class TWindowFilter;

private:
  QPointer<TWindowFilter> FFilter;
};

// Called as a modal loop begins: every held window that is waiting for a
// repaint gets it in that loop.
void RepaintHeldWindows();
