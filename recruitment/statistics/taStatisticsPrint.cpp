#include "recruitment/statistics/taStatisticsPrint.h"

#include "Components/controls/LigForm.h"
#include "platform/ui/Printers.h"
#include "printouts/engine/LigReport.h"

int PrintStatisticTable(const QString& ATitle, const QStringList& ATitles, const QStringList& AWidths,
                        const std::vector<QStringList>& ARows, const QStringList& ASums) {
  TLigForm* host = Make<TLigForm>(nullptr);
  struct TFree {
    TLigForm* F;
    ~TFree() { F->Free(); }
  } freeHost{host};
  auto* report = Make<TLigReport>(host);
  report->SetParent(host);
  report->SetTitle(ATitle);
  TLigReport& rep = *report;
  rep.BeginDoc();
  rep.SetFontSize(13);
  rep.bBold = true;
  rep.WriteLine(ATitle);
  rep.NewLine(false);
  rep.bBold = false;
  rep.SetFontSize(10);
  rep.HandleNewTableTag({QStringLiteral("columns=%1").arg(ATitles.size()), QStringLiteral("border=0"),
                         QStringLiteral("cell_padding=0.4"), QStringLiteral("widths=") + AWidths.join(u',')});
  const auto line = [&rep](const QStringList& ACells) {
    for (int i = 0; i < ACells.size(); ++i) {
      if (i + 1 < ACells.size()) rep.WriteNextCol(ACells[i], true);
      else rep.WriteNextRow(ACells[i]);
    }
  };
  rep.SetRowBG(QStringLiteral("BrightGray"));
  rep.bBold = true;
  rep.HandleTitleRowTag();
  line(ATitles);
  rep.SetRowBG(QStringLiteral("White"));
  rep.HandleTitleRowEndTag();
  rep.bBold = false;
  for (const QStringList& row : ARows) line(row);
  rep.SetRowBG(QStringLiteral("BrightGray"));
  rep.bBold = true;
  line(ASums);
  rep.bBold = false;
  rep.SetRowBG(QStringLiteral("White"));
  rep.TableEnd();
  rep.EndDoc(true);
  TPrinter printer;
  printer.FileName = TDefaultReportsWindow::PdfFileName();
  printer.BeginDoc();
  for (int i = 0; i < rep.PageCount(); ++i) {
    if (i > 0) printer.NewPage();
    const TMetafile* page = rep.Pages()->GetPage(i);
    page->PlayOn(printer.Canvas(), Rect(0, 0, page->Width, page->Height));
  }
  printer.EndDoc();
  return rep.PageCount();
}
