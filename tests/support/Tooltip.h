#pragma once
// The tooltip a window shows over a control: the help event a resting mouse
// makes is sent to the control's host widget at the control's middle, and
// the text of the tooltip that came up is read back (empty: none).

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "platform/ui/Controls.h"

inline QString TooltipOver(TControl* AControl) {
  TWinControl* host = AControl->Host();
  if (!host || !host->Widget()) return QString();
  QWidget* w = host->Widget();
  QPoint local(AControl->Width() / 2, AControl->Height() / 2);
  if (!AControl->IsWindowed()) local += QPoint(AControl->Left(), AControl->Top());
  const QPoint global = w->mapToGlobal(local);
  // A hidden tooltip fades out and keeps its text a while: a marker shown
  // first tells a tooltip of the control from what stayed of another.
  const QString marker = QStringLiteral("\u2400");
  QToolTip::showText(global, marker, w);
  QHelpEvent e(QEvent::ToolTip, local, global);
  QCoreApplication::sendEvent(w, &e);
  const QString text = QToolTip::isVisible() && QToolTip::text() != marker ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}
