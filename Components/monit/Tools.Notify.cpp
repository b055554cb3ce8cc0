/*
 * Keeps one registered bar and panel index for the whole program; each notice looks the panel up
 * afresh, so one sent before registration, after the bar is gone or with an index out of range
 * changes nothing.
 */
#include "Components/monit/Tools.Notify.h"

#include "platform/ui/ComCtrls.h"

namespace {

TWeakRef<TStatusBar> GBar;
int GIndex = -1;

TStatusPanel* RegisteredPanel() {
  TStatusBar* bar = GBar.Get();
  if (!bar || GIndex < 0 || GIndex >= bar->PanelCount()) return nullptr;
  return bar->Panels(GIndex);
}

void SetNotice(const QString& AText) {
  if (TStatusPanel* panel = RegisteredPanel()) {
    panel->SetText(AText);
    // Shown at once: the work that follows may keep the loop busy.
    GBar.Get()->Repaint();
  }
}

}  // namespace

void TNotify::RegisterStatusPanel(TStatusBar* ABar, int AIndex) {
  GBar = TWeakRef<TStatusBar>(ABar);
  GIndex = ABar ? AIndex : -1;
}

void TNotify::StatusBar(const QString& ANotifyMsg) { SetNotice(ANotifyMsg); }

void TNotify::Clear() { SetNotice(QString()); }
