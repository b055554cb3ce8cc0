#include "recruitment/statistics/taStatisticsPrint.h"

#include "printouts/engine/LigReport.h"

std::unique_ptr<IReportsWindow> PrintStatisticTable(const QString& ATitle, const QStringList& ATitles,
                                                    const QStringList& AWidths, const std::vector<QStringList>& ARows,
                                                    const QStringList& ASums) {
  static TDefaultReportsChooser chooser{QString(), QString()};
  std::unique_ptr<IReportsWindow> window = CreateReportsWindow(chooser);
  window->BeginReports(true);
  TLigReport& rep = window->ppReport();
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
  window->FinishReports(true);
  return window;
}
