#pragma once
// The notice panel of the main window's status bar: any code can show or
// clear a short notice ("Proszę czekać, trwa sprawdzanie wpisów...") while
// it works, without knowing the main window. The bar is held by a weak
// reference, so a notice after the bar is gone does nothing.

#include <QString>

class TStatusBar;

class TNotify {
public:
  TNotify() = delete;
  // The panel of ABar at AIndex becomes the notice panel; a null bar (or an
  // index the bar lacks at the time of a notice) means none.
  static void RegisterStatusPanel(TStatusBar* ABar, int AIndex);
  static void StatusBar(const QString& ANotifyMsg);
  static void Clear();
};
