#include "Components/grids/UniversalReader.h"

#include <QVector>
#include <stdexcept>

#include "Components/grids/LigGrid.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL_Private.h"

void UNIVERSAL_ReadCachedRows(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList, int ARowsLimit,
                              TQueryOptions AQueryOption, const QString& AFields, const QString& ATable,
                              const QString& AFilter, const QString& AStartCondition, const QString& AOrder,
                              const QString& AGroupBy, const QString& AHaving) {
  const bool distinct = AGrid->SQL_IsDistinct() || AQueryOption.testFlag(qoDistinct);
  const QString fields = distinct ? QStringLiteral(" DISTINCT ") + AFields : AFields;
  QString reply = SendSELECT(QStringLiteral("ID00050082"), ReturnedRowCount, ARowsLimit, AQueryOption, fields,
                             ATable, AFilter, AStartCondition, AOrder, AGroupBy, 0, AHaving);
  if (!reply.isEmpty() && !IsSuccessReply(reply)) {
    ReturnedRowCount = 0;
    throw std::runtime_error("the row read failed");
  }
  QString status;
  AP::CutFirstField(reply, status);
  AGrid->FReadData_RESULT = reply;
  EndOfList = AGrid->FReadData_RESULT.right(13).contains(QLatin1String("NONEXT")) || ReturnedRowCount < ARowsLimit;
}

void UNIVERSAL_FillCachedRows(TLigGrid* AGrid, TQueryOptions AQueryOptions) {
  try {
    QVector<TStrings*> lists;
    for (int i = 0; i < AGrid->SQL_FieldCount(); ++i) lists << AGrid->ColByName(AGrid->GetSQL_GridColumn(i));
    if (!AQueryOptions.testFlag(qoBackward)) {
      // Entry 0 emptied, reply row k to entry k.
      QUICK_SplitQueryResult(QStringLiteral("\n"), AGrid->FReadData_RESULT, 0, lists);
    } else {
      // Reply row k to data row C - k + 1: the rows read backwards come
      // out in the sort order, whatever follows the cached rows in the lists.
      const int c = AGrid->CachedRowsCurrent();
      std::vector<TStringList> scratch(size_t(lists.size()));
      QVector<TStrings*> parts;
      for (TStringList& s : scratch) {
        for (int r = 0; r <= c; ++r) s.Add(QString());
        parts << &s;
      }
      QUICK_SplitQueryResult(QStringLiteral("\n"), AGrid->FReadData_RESULT, 0, parts);
      for (int k = 0; k < lists.size(); ++k) {
        TStrings* to = lists[k];
        const TStringList& from = scratch[size_t(k)];
        for (int r = 1; r <= c && c - r + 1 < to->Count(); ++r) to->Put(c - r + 1, from[r]);
      }
    }
    AGrid->UpdateAll4Rows();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TLigGrid.UNIVERSAL_FillCachedRows [%1]) Błąd podczas wypełniania siatki wartościami !")
                 .arg(AGrid->Name()));
  }
}

void InstallUniversalGridHooks() {
  GlobalReadCachedRows = &UNIVERSAL_ReadCachedRows;
  GlobalFillCachedRows = &UNIVERSAL_FillCachedRows;
}
