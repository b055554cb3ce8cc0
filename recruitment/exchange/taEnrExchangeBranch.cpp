// The branch choice of the Edukacja.CL import. Kept out of the exchange
// window's unit: the run-time dialogs and the dictionaries each name a
// TFilterChoice of their own.
#include <memory>

#include "Components/grids/DialogMultiType.h"
#include "foundation/table/DbTable.h"
#include "recruitment/exchange/taEnrDataExchange.h"

QString ChooseImportBranch() {
  auto choices = std::make_unique<TDialogChoices>();
  bool ok = false;
  auto rows = QuickSELECTToTable(QStringLiteral("DIC_BRANCH"), QStringLiteral("CD,NME"), QStringLiteral("CD<>0"), 1000, 0,
                                 QStringLiteral("IDX,CD"), QString(), QString(), false, false, false, &ok);
  if (!ok || !rows) return QString();
  for (rows->First(); !rows->Eof(); rows->NextRow())
    choices->push_back({rows->GetFieldCurRec(1).trimmed().toInt(), rows->GetFieldCurRec(2).trimmed()});
  TComboDialogComponent combo(QStringLiteral("BRANCH"));
  combo.Caption = QStringLiteral("Filia:");
  combo.HasLabel = true;
  combo.SetChoices(std::move(choices));
  combo.SelectedKey = QStringLiteral("1");
  const auto answer = TDialogMultiType::GetParams(QStringLiteral("Wybierz, dla której filii wykonujesz import"), {&combo},
                                                  QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answer || !answer->isOK) return QString();
  const int key = answer->GetComboParams(QStringLiteral("BRANCH")).Key;
  return key > 0 ? QString::number(key) : QString();
}

