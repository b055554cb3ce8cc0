// Positioning the grid on a record: at or after values of the current sort
// scheme, on an equality of another scheme's first column (strict search),
// on a primary key, or on a value among the cached rows.

#include "Components/grids/LigGrid.h"

#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigGridTempColumns.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/text/LibStrings.h"

namespace {

QString QuotesDoubled(QString AText) { return AText.replace(QLatin1Char('\''), QStringLiteral("''")); }

// One value per scheme column: the given ones (quotes doubled, through
// AMap), the rest the columns' default null values.
QStringList SchemeValues(const TSortScheme& AScheme, const QStringList& AValues,
                         QString (*AMap)(const QString&)) {
  QStringList values;
  for (int i = 0; i < AScheme.Count(); ++i) values << QString();
  AScheme.GetColDefNullValues(values);
  for (int i = 0; i < AScheme.Count() && i < AValues.size(); ++i) values[i] = QuotesDoubled(AMap(AValues[i]));
  return values;
}

QString AsGiven(const QString& AText) { return AText; }
QString Upper(const QString& AText) { return UpperCasePL(AText); }

TSqlDialect CurrentDialect() {
  return TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
}

}  // namespace

void TLigGrid::Search(TSortScheme* AScheme, const QStringList& AValues) {
  if (!CheckSortScheme() || !AScheme) return;
  TSortScheme* current = CurrentSortScheme();
  const std::weak_ptr<bool> alive = AliveToken();
  if (AScheme == current) {
    // The rows at or after the values, the row equal in every column
    // included, whatever the direction of the last column.
    std::vector<TStartValue> values;
    for (const QString& v : SchemeValues(*AScheme, AValues, AsGiven)) values.push_back({v, false});
    const QString condition = AScheme->AtOrAfterCondition(values, CurrentDialect());
    FRecordNumber = -1;
    RequestRows(rrSearch, condition, 1);
  } else if (current) {
    const QString condition =
        AScheme->GetStartSQLString(sdStrickSearch, 1, SchemeValues(*AScheme, AValues, Upper));
    const bool bof = FCacheBOF, eof = FCacheEOF;
    QString found, from;
    {
      TTempColumnsScope temp(this);
      RequestRows(rrStrictSearch, condition, 1);
      if (alive.expired()) return;
      if (FStrictSearchCount > 0) {
        FRecordNumber = -1;
        FCurrentRowOnGrid = GridRowOfDataRow(1);
        found = KeyValuesOfRow(1);
        // The current scheme's rows at or after the first match (scratch row 1).
        from = current->AtOrAfterRow(1);
      }
    }
    if (FStrictSearchCount <= 0) {
      // Nothing matched: the cache, its ends and the current row stay.
      SetCacheBOF(bof);
      SetCacheEOF(eof);
    } else {
      SetCacheBOF(false);
      SetCacheEOF(false);
      DoRefresh(false, from);
      if (alive.expired()) return;
      SelectRowWithKeyValues(found);
    }
    Invalidate();
  }
}

void TLigGrid::SelectRowByPK(int APK) {
  if (!FSortSchemeList) return;
  for (int i = 0; i < FSortSchemeList->Count(); ++i) {
    TSortScheme* s = FSortSchemeList->Items(i);
    if (!s->SortByPK()) continue;
    QuietChangeSortScheme(i);
    Search(s, {QString::number(APK)});
    return;
  }
}

int TLigGrid::Locate(const QString& AColumn, const QString& AValue, bool ACaseSensitive) {
  if (FCachedRowsCurrent <= 0) return -1;
  const bool trim = !AValue.trimmed().isEmpty();
  const QString wanted = trim ? AValue.trimmed() : AValue;
  const Qt::CaseSensitivity cs = ACaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const TStringList* list = ColByName(AColumn);
  for (int r = 1; r <= FCachedRowsCurrent && r < list->Count(); ++r) {
    const QString cell = trim ? (*list)[r].trimmed() : (*list)[r];
    if (cell.compare(wanted, cs) == 0) return r;
  }
  return -1;
}
