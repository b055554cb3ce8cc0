/*
 * Turns the state of a grid (its marked rows, filter, keys and sort scheme) into SQL conditions,
 * key lists, row texts, counts and searches. Reading goes through SelectionTable, whose WHERE
 * comes from TOOL_GridSelectionWhere: the marked rows, or else the whole filter. The text builders
 * on top of it return their result and also leave it in the caller's variable, empty when the read
 * fails. Searches first settle the sort scheme and then pass one value for its columns in their
 * order, both for a typed text and for a record just inserted. The last part sets up a student
 * grid that uses the counting function.
 */
#include "shell/tools/taTools_Grid.h"

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

#include <QRegularExpression>
#include <QSet>

namespace {

QString GridName(TLigGrid* AGrid) { return AGrid ? AGrid->Name() : QString(); }

// The items of a field list split at the commas outside parentheses.
QStringList FieldItems(const QString& AList) {
  QStringList items;
  int depth = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i < AList.size(); ++i) {
    const QChar c = AList[i];
    if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (c == u',' && depth == 0) {
      items << AList.mid(start, i - start);
      start = i + 1;
    }
  }
  items << AList.mid(start);
  return items;
}

// Only these three functions count, in any case and anywhere in the item, with the parenthesis
// directly after the name. A repeated COUNT( item is therefore treated by SelectionTable like a
// repeated plain column.
bool IsAggregate(const QString& AItem) {
  const QString u = AItem.toUpper();
  return u.contains(QLatin1String("SUM(")) || u.contains(QLatin1String("MAX(")) || u.contains(QLatin1String("MIN("));
}

// Restores the cursor and focuses the grid on the way out of a search.
struct TSearchEnd {
  TLigGrid* Grid;
  TCursor Saved;
  // Runs on each way out of SearchGrid, exceptions included. Focusing may throw, and an exception
  // leaving a destructor would end the program, hence the catch that swallows it.
  ~TSearchEnd() {
    Screen->SetCursor(Saved);
    try {
      if (Grid->CanFocus()) Grid->SetFocus();
    } catch (...) {
    }
  }
};

// Expects non-null edit and grid, which SearchWanted has checked for both callers. AValues must
// not depend on the edit's live text, because the controls beside it are cleared at the end.
void SearchGrid(int ASchemeIndex, TLigEdit* AEdit, TLigGrid* AGrid, const QStringList& AValues, bool AHidePanel) {
  // Built before the hourglass is set, so that it keeps the cursor to go back to.
  TSearchEnd end{AGrid, Screen->Cursor()};
  Screen->SetCursor(crHourGlass);
  TWinControl* parent = AEdit->Parent();
  auto* panel = dynamic_cast<TLigPanel*>(parent);
  if (panel && AHidePanel) panel->Hide();
  // The scheme has to change before the search, since the next line takes the current scheme and
  // matches AValues to its columns.
  AGrid->QuietChangeSortScheme(ASchemeIndex);
  AGrid->Search(AGrid->CurrentSortScheme(), AValues);
  if (parent) ClearControls(parent);
}

// Key 13 is Enter. The pointer tests stand before the calls through AEdit, so null controls simply
// mean no search, as does an empty text or an edit that is on no form.
bool SearchWanted(int AKey, TLigEdit* AEdit, TLigGrid* AGrid) {
  return AKey == 13 && AEdit && AGrid && !AEdit->Text().isEmpty() && GetParentForm(AEdit);
}

}  // namespace

// ------------------------------------------------------------ selection

QString TOOL_GridSelectionWhere(TLigGrid* AGrid) {
  if (AGrid->IsAnyRowSelected()) return AGrid->SQL_SelectionWhere();
  const QString filter = AGrid->SQL_Filter.trimmed();
  return filter.isEmpty() ? QStringLiteral("(1=1)") : QStringLiteral("(") + filter + u')';
}

// Gives the caller an owned table that is already read, or nullptr after a message has been shown.
// The key fields come first in each row, then the further fields, and a blank AOrder means the
// grid's own order.
std::unique_ptr<TDbTable> SelectionTable(TLigGrid* AGrid, const QString& AKeyFields, const QString& AFurtherFields,
                                         const QString& AProgressCaption, const QString& AOrder,
                                         TDistinctReadMode AReadMode, const QString& AGroupBy) {
  std::unique_ptr<TDbTable> table;
  try {
    // Key lists may start with a comma or spaces; left in place, that comma would put an empty
    // item at the head of the SELECT.
    QString keys = AKeyFields;
    while (!keys.isEmpty() && (keys[0] == u',' || keys[0].isSpace())) keys.remove(0, 1);
    QString list = keys;
    if (!AFurtherFields.trimmed().isEmpty()) list += u',' + AFurtherFields;
    QStringList fields;
    QSet<QString> seen;
    for (const QString& item : FieldItems(list)) {
      const QString u = item.toUpper();
      // A repeated item is dropped whatever its case, so keys "ID" with further fields "id,NAME"
      // read just ID and NAME. Aggregates stay even when repeated. Callers that read by position
      // must allow for a dropped column.
      if (seen.contains(u) && !IsAggregate(item)) continue;
      seen.insert(u);
      fields << item;
    }
    table = std::make_unique<TDbTable>(AGrid->SQL_Table, fields.join(u','), keys, TOOL_GridSelectionWhere(AGrid),
                                       AOrder.trimmed().isEmpty() ? AGrid->SQL_Order() : AOrder, false, AGroupBy);
    table->SetRowBuffer(100);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(SelectionTable [Grid = %1]) Błąd przygotowywania tabeli!").arg(GridName(AGrid)));
    return nullptr;
  }
  if (!table->ReadFromTable(AProgressCaption, AReadMode)) {
    MsgError(QStringLiteral("(SelectionTable [Grid = %1]) Błąd odczytu danych!").arg(GridName(AGrid)));
    return nullptr;
  }
  return table;
}

// Has two shapes. With marked rows it lists the first key column of each, joined by ARowSeparator;
// with none it lists every key column of the current row, joined by AKeySeparator. The filter's
// other rows are not used here, unlike in TOOL_GridSelectionWhere. The result is empty when there
// is no key column or the read fails.
QString SQL_KeysList(TLigGrid* AGrid, const QString& ARowSeparator, const QString& AKeySeparator, QString& AResult,
                     const QString& AProgressCaption, bool AQuote) {
  AResult.clear();
  if (!AGrid->KeyColumns || AGrid->KeyColumns->Count() == 0) {
    MsgWarning(QStringLiteral("(SQL_KeysList [%1]) Nie zdefiniowano kolumny kluczowej!").arg(GridName(AGrid)));
    return AResult;
  }
  const QString quote = AQuote ? QStringLiteral("'") : QString();
  if (AGrid->IsAnyRowSelected()) {
    const QString keyField = AGrid->GetSQL_FieldByColName((*AGrid->KeyColumns)[0]);
    std::unique_ptr<TDbTable> t =
        SelectionTable(AGrid, keyField, QString(), AProgressCaption, QString(), drmNormal, QString());
    if (!t) {
      MsgError(QStringLiteral("(SQL_KeysList [%1]) Błąd odczytu kluczy dla zaznaczonych rekordów!").arg(GridName(AGrid)));
      return AResult;
    }
    t->First();
    for (int r = 0; r < t->Count(); ++r) {
      AResult += ARowSeparator + quote + t->GetFieldCurRecNoNull(1).trimmed() + quote;
      t->NextRow();
    }
    // Each key was added with a separator before it, so the one at the front goes.
    if (AResult.startsWith(ARowSeparator)) AResult.remove(0, ARowSeparator.size());
    return AResult;
  }
  for (int i = 0; i < AGrid->KeyColumns->Count(); ++i)
    AResult += AKeySeparator + quote + AGrid->GetCurrentRowCell((*AGrid->KeyColumns)[i]) + quote;
  if (AResult.startsWith(AKeySeparator)) AResult.remove(0, AKeySeparator.size());
  return AResult;
}

// Gives one text per row, its trimmed fields joined by ASeparator. The list is emptied even when
// the read fails, so old content never passes for a result.
QStringList& TOOL_GetGridSelectedValues(QStringList& AList, TLigGrid* AGrid, const QString& AFurtherFields,
                                        QChar ASeparator, TDistinctReadMode AReadMode, bool AWithKeys) {
  const QString keys = AGrid->SQL_KeyFields();
  std::unique_ptr<TDbTable> t = SelectionTable(AGrid, keys, AFurtherFields, QStringLiteral("Wczytywanie danych..."),
                                               QString(), AReadMode, QString());
  AList.clear();
  if (!t) return AList;
  // FieldItems gives one item for an empty text, so without the test a grid with no keys would
  // lose its first further field when AWithKeys is false.
  const int keyCount = keys.isEmpty() ? 0 : int(FieldItems(keys).size());
  t->First();
  for (int r = 0; r < t->Count(); ++r) {
    QStringList parts;
    // Skips the leading key columns unless they are wanted. A further field that repeats a key was
    // already dropped by SelectionTable and so is absent from rows without keys. Field numbers
    // start at 1, hence c + 1.
    for (int c = AWithKeys ? 0 : keyCount; c < t->FieldCount(); ++c) parts << t->GetFieldCurRecNoNull(c + 1).trimmed();
    AList << parts.join(ASeparator);
    t->NextRow();
  }
  return AList;
}

// ------------------------------------------------------------ IN conditions

QString TOOL_MakeInCondition(const QString& AField, const QStringList& AValues, const QString& AQuote,
                             QString& AResult, bool ANegated) {
  AResult.clear();
  if (AValues.isEmpty()) return AResult;
  const QString op = ANegated ? QStringLiteral(" NOT IN ") : QStringLiteral(" IN ");
  // A value lies outside the whole list only if each group excludes it, so negated groups need
  // AND, while one matching group is enough otherwise.
  const QString joiner = ANegated ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
  const QString doubled = AQuote + AQuote;
  // Estimates the final length so that long lists are built without repeated reallocation; it has
  // no effect on the text itself.
  qsizetype size = 2 + AField.size() + op.size();
  for (const QString& v : AValues) size += v.size() + 2 * AQuote.size() + 1;
  size += (AValues.size() / 1400 + 1) * (AField.size() + op.size() + joiner.size() + 3);
  AResult.reserve(size);
  AResult += u'(';
  AResult += AField;
  AResult += op;
  AResult += u'(';
  const qsizetype n = AValues.size();
  for (qsizetype i = 0; i < n; ++i) {
    // The first group takes 1401 values (indexes 0 to 1400) and later ones 1400: index 1401 gives
    // 1400 % 1400 = 0 and opens the second group, index 2801 the third. Index 1 also gives
    // remainder 0, which the last test rules out.
    if (i > 0 && (i - 1) % 1400 == 0 && i - 1 >= 1400) {
      // The value before closed its group: ")" + joiner + a new group.
      AResult += u')';
      AResult += joiner;
      AResult += AField;
      AResult += op;
      AResult += u'(';
    } else if (i > 0) {
      AResult += u',';
    }
    AResult += AQuote;
    // Doubles the quote inside a value, so O'Neil becomes 'O''Neil' and does not end the literal
    // early.
    if (!AQuote.isEmpty() && AValues[i].contains(AQuote)) AResult += QString(AValues[i]).replace(AQuote, doubled);
    else AResult += AValues[i];
    AResult += AQuote;
  }
  AResult += QStringLiteral("))");
  return AResult;
}

QString TOOL_MakeInConditionFromCommaText(const QString& AField, const QString& ACommaText, const QString& AQuote,
                                          QString& AResult) {
  // Splitting an empty text would give one empty value and so a condition on ''; this keeps the
  // empty result of an empty list. Empty parts within the text, as in "1,,2", do stay as values.
  if (ACommaText.isEmpty()) {
    AResult.clear();
    return AResult;
  }
  return TOOL_MakeInCondition(AField, ACommaText.split(u','), AQuote, AResult, false);
}

QString TOOL_MakeInConditionFromIntList(const QString& AField, const QList<int>& AValues, const QString& AQuote,
                                        QString& AResult) {
  QStringList values;
  values.reserve(AValues.size());
  for (int v : AValues) values << QString::number(v);
  return TOOL_MakeInCondition(AField, values, AQuote, AResult, false);
}

// AField is both the column read from the grid's table and the left side of the condition, so it
// must be valid in both places. The values go in as read, without quotes and in one group.
QString TOOL_MakeInConditionFromGridSelection(TLigGrid* AGrid, const QString& AField, QString& AResult) {
  AResult.clear();
  std::unique_ptr<TDbTable> t = SelectionTable(AGrid, AField, QString(), QStringLiteral("Przygotowywanie danych."),
                                               QString(), drmNormal, QString());
  if (!t) return AResult;
  QStringList values;
  t->First();
  for (int r = 0; r < t->Count(); ++r) {
    values << t->GetFieldCurRecNoNull(1);
    t->NextRow();
  }
  AResult = AField + QStringLiteral(" in (") + values.join(u',') + u')';
  return AResult;
}

// ------------------------------------------------------------ search, count

void TOOL_GridSearchOnEnter(int AKey, int ASchemeIndex, TLigEdit* AEdit, TLigGrid* AGrid, bool ALowerCase,
                            bool AHidePanel) {
  if (!SearchWanted(AKey, AEdit, AGrid)) return;
  // Takes its own copy of the text, which SearchGrid needs after the edit's panel is hidden.
  const QString text = ALowerCase ? LowerCasePL(AEdit->Text()) : AEdit->Text();
  SearchGrid(ASchemeIndex, AEdit, AGrid, {text}, AHidePanel);
}

void TOOL_GridSearchOnEnterMulti(int AKey, int ASchemeIndex, TLigEdit* AEdit, TLigGrid* AGrid,
                                 const QStringList& AValues) {
  if (!SearchWanted(AKey, AEdit, AGrid)) return;
  SearchGrid(ASchemeIndex, AEdit, AGrid, AValues, true);
}

// ACountField may have the form "old=new": the new field is counted and replaces the old one in
// the filter. "S.ID=T.ID" with the filter "S.ID>5" counts T.ID where "T.ID>5". The replacement is
// plain text and ignores case; with nothing before "=" the filter stays unchanged.
int TOOL_GridCountRecords(TLigGrid* AGrid, const QString& ACountField) {
  WaitStart(QStringLiteral("Liczenie rekordów..."));
  // Closes the wait message after the count has finished, and also if it throws.
  struct TEnd {
    ~TEnd() { WaitEnd(); }
  } end;
  QString field = ACountField;
  QString where = AGrid->SQL_Filter;
  if (const qsizetype eq = field.indexOf(u'='); eq >= 0) {
    const QString from = field.left(eq);
    field = field.mid(eq + 1);
    if (!from.isEmpty()) where.replace(from, field, Qt::CaseInsensitive);
  }
  if (AGrid->SQL_IsDistinct()) field.prepend(QStringLiteral("DISTINCT "));
  return SQL::Count(field, AGrid->SQL_Table, where);
}

// Turns the "all rows" flag into an explicit list of keys from the first key column; a list that
// is already explicit is only sorted.
void TOOL_MakeGridSelectedRows(TLigGrid* AGrid) {
  if (!AGrid->SimpleMode()) {
    MsgWarning(QStringLiteral("[big]Funkcja działa tylko dla trybu SimpleMode[/big]||TOOL_MakeGridSelectedRows"));
    return;
  }
  if (AGrid->AllRowsSelected) {
    // The keys are fetched while AllRowsSelected is still set and before the list is cleared, so
    // ColByNameSel works on the selection as the user left it. The flag is reset last.
    const QString keys = AGrid->KeyColumns && AGrid->KeyColumns->Count() > 0
                             ? AGrid->ColByNameSel((*AGrid->KeyColumns)[0])
                             : QString();
    AGrid->SelectedRows->Clear();
    // The keys come separated by ";" or one per line.
    static const QRegularExpression separators(QStringLiteral("[;\r\n]+"));
    for (const QString& k : keys.split(separators, Qt::SkipEmptyParts)) AGrid->SelectedRows->Add(k);
    AGrid->AllRowsSelected = false;
  } else {
    AGrid->SelectedRows->Sort();
  }
}

// ------------------------------------------------------------ after an insert

void TOOL_RefreshAfterInsert(TLigGrid* AGrid, TDbRecord* ARecord, const std::vector<TDbRecord*>& ARecords) {
  TSortScheme* scheme = AGrid && AGrid->CheckSortScheme() ? AGrid->CurrentSortScheme() : nullptr;
  if (!scheme) {
    MsgError(QStringLiteral("(TOOL_RefreshAfterInsert) Błąd krytyczny !"));
    return;
  }
  QStringList values;
  for (int i = 0; i < scheme->Count(); ++i) {
    const QString name = scheme->GetColumnInfo(i)->ColName;
    TDbRecord* from = nullptr;
    for (TDbRecord* r : ARecords)
      if (r && r->FieldByName(name)) {
        from = r;
        break;
      }
    if (!from && ARecord && ARecord->FieldByName(name)) from = ARecord;
    if (!from) {
      // A computed sort column such as CHAR_LENGTH(S.ENR_CAND_NO) (numbers
      // sorted by length first) is worked out from the column it measures.
      static const QRegularExpression length(QStringLiteral("^\\s*CHAR_LENGTH\\s*\\(\\s*(?:\\w+\\.)?(\\w+)\\s*\\)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
      const QRegularExpressionMatch m = length.match(scheme->GetColumnInfo(i)->ColNameSQL);
      const QString measured = m.hasMatch() ? m.captured(1) : QString();
      TDbRecord* source = nullptr;
      for (TDbRecord* r : ARecords)
        if (!measured.isEmpty() && r && r->FieldByName(measured)) {
          source = r;
          break;
        }
      if (!source && !measured.isEmpty() && ARecord && ARecord->FieldByName(measured)) source = ARecord;
      if (!source) {
        MsgError(
            QStringLiteral("(TOOL_RefreshAfterInsert) Żaden z DB-Record'ów nie zawiera pola o nazwie %1 !").arg(name));
        return;
      }
      const QString text = source->GetValue(measured);
      values << (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                : QString::number(text.size()));
      continue;
    }
    QString v = from->GetValue(name);
    // Records give null as the text "NULL", while the search gets an empty value. Each column must
    // still add one entry, or the later values would shift to the wrong columns.
    if (v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) v.clear();
    values << v;
  }
  AGrid->Search(scheme, values);
}

// The temporary record supplies the ID when none of ARecords has that field; theirs is used first.
// It lives only for the length of this call.
void ShellRefreshAfterInsertByID(const QString& AID, TLigGrid* AGrid, const std::vector<TDbRecord*>& ARecords) {
  TDbRecord rec(QString(), QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM,ID"), wtEdit,
                false, QString());
  rec.SetKey(QStringLiteral("ID"));
  rec.SetValue(QStringLiteral("ID"), AID);
  TOOL_RefreshAfterInsert(AGrid, &rec, ARecords);
}

// Must run before other code relies on the TOOL_RefreshAfterInsertByID hook. The single record may
// be null, since the search skips null entries.
void InstallRefreshAfterInsert() {
  TOOL_RefreshAfterInsertByID = [](const QString& AID, TLigGrid* AGrid, TDbRecord* ARecord) {
    ShellRefreshAfterInsertByID(AID, AGrid, {ARecord});
  };
}

// The fields use the alias S, so the grid's table text must define it; the table is not set here.
// Column names, SQL fields and titles are parallel lists and must keep the same order and length.
void TOOL_SetUpStudentsGroupGrid(TLigGrid* AGrid) {
  AGrid->SetGridColumns(QStringLiteral("ID,ALBUM,NAME,FORENAME,UNV"), QString(),
                        QStringLiteral("ID,Album,Nazwisko,Imię,Uczelnia"));
  AGrid->DefineSQL_Fields(QStringLiteral("S.ID,S.ALBUM,S.NAME,S.FORENAME,S.UNV"),
                          QStringLiteral("ID,ALBUM,NAME,FORENAME,UNV"));
  AGrid->DefineKeyColumns(QStringLiteral("ID"));
  AGrid->SetColWidth(QStringLiteral("ALBUM"), 90);
  auto* schemes = AGrid->SortSchemeList();
  schemes->Clear();
  // The lists of a scheme match by position, one entry per sort column. UNV and ID at the end give
  // students with equal album numbers a fixed order.
  schemes->AddScheme(QStringLiteral("Nr albumu"), {"ALBUM", "UNV", "ID"}, {"S.ALBUM", "S.UNV", "S.ID"}, {"0", "0", "0"},
                     {dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Nazwisko, imię"), {"NAME", "FORENAME", "ALBUM", "UNV", "ID"},
                     {"S.NAME", "S.FORENAME", "S.ALBUM", "S.UNV", "S.ID"}, {" ", " ", "0", "0", "0"},
                     {dtString, dtString, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  // Index 0 is the album scheme, so this has to follow the AddScheme calls.
  AGrid->QuietChangeSortScheme(0);
  // The handler keeps a plain pointer to the grid that holds it, so it must not be copied to
  // anything that outlives that grid.
  AGrid->OnDataCountRecords = [AGrid](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(AGrid, QStringLiteral("S.ID"));
  };
}
