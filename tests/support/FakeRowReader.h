#pragma once
// A row reader for data grids over the list ID = 1..N (a second column NAME
// holds "n" + ID), keeping what every grid reader must do: at most the row
// limit, the start condition joined to the list, the sort order forwards and
// its reverse backwards, the reply text in the grid's FReadData_RESULT and
// the end of the list when no row lies behind the last one delivered.
//
// It understands only the conditions a one-column ID scheme builds,
// "(((ID>'n')))", "(((ID<'n')))" and "(((ID>='n')))", and the empty one;
// anything else fails the running test. It records every call and can be
// told to throw on a given call.
//
//   TFakeRowReader reader(1000);
//   grid->FUNCT_ReadCachedRows = reader.Hook();

#include <QRegularExpression>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"

class TFakeRowReader {
public:
  struct TCall {
    QString Condition;
    TQueryOptions Options;
    int Limit = 0;
  };

  explicit TFakeRowReader(int ARows) : Rows(ARows) {}

  TFUNCT_ReadCachedRows Hook() {
    return [this](TLigGrid* AGrid, int& AReturned, bool& AEndOfList, int ALimit, TQueryOptions AOptions,
                  const QString& ACondition) { Read(AGrid, AReturned, AEndOfList, ALimit, AOptions, ACondition); };
  }

  int Rows;
  std::vector<TCall> Calls;
  // The 1-based call that throws; 0: none does.
  int ThrowOnCall = 0;
  // Reports the end of the list only after a short read, as a reader that
  // cannot see past its limit does.
  bool EndOnlyWhenShort = false;
  // Runs inside each call before it answers (re-entry tests).
  std::function<void()> DuringRead;

private:
  void Read(TLigGrid* AGrid, int& AReturned, bool& AEndOfList, int ALimit, TQueryOptions AOptions,
            const QString& ACondition) {
    Calls.push_back({ACondition, AOptions, ALimit});
    if (DuringRead) DuringRead();
    if (ThrowOnCall == int(Calls.size())) throw std::runtime_error("the reader failed");
    // The rows the condition lets through: lo..hi.
    int lo = 1, hi = Rows;
    if (!ACondition.isEmpty()) {
      static const QRegularExpression re(QStringLiteral("^\\(\\(\\(ID(>=|>|<)'(-?\\d+)'\\)\\)\\)$"));
      const auto m = re.match(ACondition);
      if (!m.hasMatch()) {
        ADD_FAILURE() << "a condition the reader does not know: " << ACondition.toStdString();
        return;
      }
      const int v = m.captured(2).toInt();
      const QString op = m.captured(1);
      if (op == QLatin1String(">")) lo = v + 1;
      else if (op == QLatin1String(">=")) lo = v;
      else hi = v - 1;
    }
    const bool backward = AOptions.testFlag(qoBackward);
    const int available = std::max(0, hi - lo + 1);
    const int n = ALimit > 0 ? std::min(ALimit, available) : available;
    QString text;
    for (int k = 0; k < n; ++k) {
      const int id = backward ? hi - k : lo + k;
      text += QString::number(id) + QStringLiteral("{#}n") + QString::number(id) + QStringLiteral("{#}{|}");
    }
    AGrid->FReadData_RESULT = text;
    AReturned = n;
    AEndOfList = EndOnlyWhenShort ? ALimit <= 0 || n < ALimit : n == available;
  }
};

// Prepares AGrid to read the reader's list: columns ID and NAME bound to a
// table that is not a plain name (no catalogue is asked), key ID, one
// ascending scheme on ID, pages of APage rows.
inline void ReadFakeIds(TLigGrid* AGrid, TFakeRowReader& AReader, int APage) {
  AGrid->SetGridColumns(QStringLiteral("ID,NAME"), QString(), QString());
  AGrid->DefineSQL_Fields(QStringLiteral("ID, NAME"), QStringLiteral("ID,NAME"));
  AGrid->SQL_Table = QStringLiteral("FAKE_IDS F");
  AGrid->DefineKeyColumns(QStringLiteral("ID"));
  AGrid->SortSchemeList()->AddScheme(QStringLiteral("ID"), {QStringLiteral("ID")}, {QStringLiteral("ID")},
                                     {QStringLiteral("0")}, {dtInteger}, {sdAsc}, true);
  AGrid->SortSchemeList()->Items(0)->GetColumnInfo(0)->NotNull = true;
  AGrid->QuietChangeSortScheme(0);
  AGrid->SetCachedRows(APage);
  AGrid->FUNCT_ReadCachedRows = AReader.Hook();
}
