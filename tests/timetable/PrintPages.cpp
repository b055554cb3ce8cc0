/*
 * Makes a report canvas on the first printer and turns its stored pages into lines of text that
 * tests can compare.
 */
#include "tests/timetable/PrintPages.h"

#include <QRegularExpression>

#include "platform/ui/Printers.h"
#include "printouts/engine/LigReport.h"

TLigReport* NewPrintCanvas(TComponent* AOwner, TWinControl* AParent) {
  Printer()->SetPrinterIndex(0);
  auto* r = Make<TLigReport>(AOwner);
  r->SetParent(AParent);
  return r;
}

QStringList PrintedPages(const TLigReport& R) {
  // Fits a time such as "2026 maj 5  9:07", with two blanks before the hour; unmasked, it would
  // make every run differ.
  static const QRegularExpression time(QStringLiteral("text=\"\\d{4} \\S+ \\d{1,2}  \\d{1,2}:\\d\\d\""));
  QStringList lines;
  for (int i = 0; i < R.PageCount(); ++i) {
    lines << QStringLiteral("page %1").arg(i + 1);
    for (QString l : R.Pages()->GetPage(i)->Ops.ToText()) lines << l.replace(time, QStringLiteral("text=\"<time>\""));
  }
  return lines;
}

int PrintedPageCount(const TLigReport& R) { return R.PageCount(); }
int ShownPageNumber(const TLigReport& R) { return R.PageNumber(); }
bool CanvasIdle(const TLigReport& R) { return !R.Printing() && R.TableMode() == tmOff; }
