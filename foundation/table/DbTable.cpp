/*
 * Fetches rows of an SQL table page by page through SELECT requests and serves them by row number,
 * key, column search or a cursor. The constructor turns the field, key and sort lists into column
 * names; ReadFromTable_Limit then empties the table, requests pages and hands each reply to
 * AddRowsFromReply, which notes the cells as positions in the kept reply text. In tmFullTable mode
 * FRecordsDB runs parallel to FRecordsSL and a row's record is built at first access, so both must
 * change together. Cursor -1 means not read, and cursor methods abort on it. Loader functions at
 * the end create and fill tables, some in numbered slots.
 */
#include "foundation/table/DbTable.h"

#include <QSaveFile>
#include <QScopeGuard>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>

#include "foundation/link/DbAP.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/CharScan.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Messages.h"

namespace {

const QString kObligFields = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM");
const QString kNotRead = QStringLiteral("Jeszcze nie odczytano danych!");
const QString kCRLF = QStringLiteral("\r\n");

void Err(const QString& AText) { MsgError(AText); }
void Warn(const QString& AText) { MsgWarning(AText); }
void Info(const QString& AText) { MsgInfo(AText); }

// A null arrives in a cell as the word NULL, in any letter case, so callers test the text before
// they show or compare it.
bool IsNullText(const QString& S) { return S.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }

// The column name of a select item: the text after " AS " (any case), trimmed,
// up to its first blank.
QString ColumnAlias(const QString& AItem) {
  const qsizetype p = AItem.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
  // An item without an alias comes back unchanged, table prefix included: "S.NAME" stays "S.NAME",
  // while "S.NAME AS NM" gives "NM".
  if (p < 0) return AItem;
  const QString r = Trim(AItem.mid(p + 4));
  const qsizetype b = r.indexOf(u' ');
  return b < 0 ? r : r.left(b);
}

// Cuts at the first dot, so "S.NAME" gives "NAME"; a name without a dot is just trimmed.
QString WithoutPrefix(const QString& AName) {
  const qsizetype p = AName.indexOf(u'.');
  return Trim(p < 0 ? AName : AName.mid(p + 1));
}

// Tells a column position in a sort list, such as "2", from a column name. Zero and negative
// numbers pass too; IsPositiveNumber is the stricter test.
bool IsNumberText(const QString& S) {
  qint64 v = 0;
  return TryStrToInt64(Trim(S), v);
}

bool IsPositiveNumber(const QString& S) {
  qint64 v = 0;
  return TryStrToInt64(Trim(S), v) && v > 0;
}

QString Joined(const TStrings& AList, const QString& ASep) {
  QStringList r;
  r.reserve(AList.Count());
  for (int i = 0; i < AList.Count(); ++i) r << AList.Get(i);
  return r.join(ASep);
}

QString WithoutBlanks(const QString& S) {
  QString r = S;
  r.remove(u' ');
  return r;
}

// Strips commas from both ends and leaves inner ones: ",A,,B," gives "A,,B". A text of nothing but
// commas gives an empty string, because b runs up to e and the second loop then has nothing to do.
QString TrimCommas(const QString& S) {
  qsizetype b = 0, e = S.size();
  while (b < e && S[b] == u',') ++b;
  while (e > b && S[e - 1] == u',') --e;
  return S.mid(b, e - b);
}

// Values of a "{#}"-joined text; a closing "{#}" adds no empty last value.
QStringList SplitFieldValues(const QString& AText) {
  // One closing separator is removed, not all: "1{#}Ala{#}" gives "1" and "Ala", while "1{#}{#}"
  // gives "1" and an empty value. An empty text gives a list with one empty value, not an empty
  // list.
  QString t = AText;
  if (t.endsWith(APTokens::Field)) t.chop(APTokens::Field.size());
  return t.split(APTokens::Field);
}

// Compares as Find does: trimmed unless the sought value is blank, ASCII
// letter case ignored.
bool ValueEquals(const QString& ARowValue, const QString& ASought) {
  // A blank sought value is compared untrimmed, so a search for an empty text finds an empty cell
  // but not one that holds two blanks.
  if (!Trim(ASought).isEmpty()) return SameText(Trim(ARowValue), Trim(ASought));
  return SameText(ARowValue, ASought);
}

// Removes the midnight time that follows a date in a cell.
QString CellWithoutZeroTime(const QString& ACell) {
  // Anchored at both ends: "2024-03-05 00:00:00.000" becomes "2024-03-05", while "2024-03-05
  // 08:30:00" or a longer text around a date stays whole. The pattern is static because the
  // function runs for every exported cell.
  static const QRegularExpression kDateMidnight(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) 00:00:00(\\.0+)?$"));
  const QRegularExpressionMatch m = kDateMidnight.match(ACell);
  return m.hasMatch() ? m.captured(1) : ACell;
}

QString CsvCell(const QString& ACell) {
  // Quotes are put only around a cell that holds the separator, a quote or a line break, since
  // those would split or end the cell. Inner quotes are doubled: a"b;c becomes "a""b;c".
  if (!ACell.contains(u';') && !ACell.contains(u'"') && !ACell.contains(u'\r') && !ACell.contains(u'\n'))
    return ACell;
  QString r = ACell;
  r.replace(u'"', QLatin1String("\"\""));
  return u'"' + r + u'"';
}

}  // namespace

// ------------------------------------------------------------ TReplyBodyReader

bool TReplyBodyReader::NextRow() {
  const qsizetype n = FBody.size();
  const char16_t* d = FBody.utf16();
  // The search looks for the middle character of "{|}" and starts one past FPos, so that d[b - 1]
  // never reaches back before the row.
  qsizetype from = FPos + 1;
  while (from < n) {
    const qsizetype b = FindChar16(d, from, n, u'|');
    // A row without a closing separator is not returned, and FPos stays at its start. The reader
    // can then still test that tail for the end marker.
    if (b < 0 || b + 1 >= n) return false;
    if (d[b - 1] == u'{' && d[b + 1] == u'}') {
      // For the body "1{#}A{#}{|}NONEXT" the bar is at 9: the row is the first 8 characters,
      // "1{#}A{#}", and FPos moves to 11, the start of NONEXT.
      FRow = FBody.mid(FPos, b - 1 - FPos);
      FFieldPos = 0;
      FPos = b + 2;
      return true;
    }
    // A bar without both braces belongs to the data, so the search goes on behind it.
    from = b + 1;
  }
  return false;
}

bool TReplyBodyReader::NextField(QStringView& AField) {
  const qsizetype n = FRow.size();
  const char16_t* d = FRow.utf16();
  // Works like the search in NextRow, but within FRow. An empty field is found too: its hash
  // stands at FFieldPos + 1 and the length comes out as 0.
  qsizetype from = FFieldPos + 1;
  while (from < n) {
    const qsizetype b = FindChar16(d, from, n, u'#');
    if (b < 0 || b + 1 >= n) break;
    if (d[b - 1] == u'{' && d[b + 1] == u'}') {
      AField = FRow.mid(FFieldPos, b - 1 - FFieldPos);
      FFieldPos = b + 2;
      return true;
    }
    from = b + 1;
  }
  // Text behind the last "{#}" is no field. Moving to the end of the row makes further calls
  // return false until NextRow sets FFieldPos back to 0.
  FFieldPos = n;
  return false;
}

// -------------------------------------------------------------------- TDbTable

TDbTable::TDbTable(const QString& ATable, const QString& AFields, const QString& AKeyFields, const QString& ASQLCase,
                   const QString& ASort, bool AFooterExists, const QString& AGroupBy, const QString& AHaving) {
  QString keys = AKeyFields;
  QString prefix = QStringLiteral("<i>[TDbTable.Create]</i> ");
  // SplitFieldText passes this marker for a field text without a key part. The key list is
  // emptied, so the key is later sought among the fields as ID or CD.
  if (SameText(Trim(AKeyFields), QStringLiteral("%%SELECT%%"))) {
    prefix = QStringLiteral("<i>[SELECT]</i> ");
    keys.clear();
  }
  QString fields = UpperCase(Trim(AFields));
  keys = UpperCase(Trim(keys));
  // The longer endings must come first: removing " DESC" before " DESC NULLS LAST" would leave "
  // NULLS LAST" behind in the key list.
  for (const char* dir : {" DESC NULLS FIRST", " ASC NULLS FIRST", " DESC NULLS LAST", " ASC NULLS LAST", " DESC",
                          " ASC"})
    keys = ReplaceAll(QLatin1String(dir), QString(), keys, true);
  QString sort = ASort;
  DistinctItems(fields);
  DistinctItems(keys);
  DistinctItems(sort);

  // "FIRST n" before a list: read at most n rows.
  auto takeFirst = [](QString& AList, int& AFirst) {
    if (!AList.startsWith(QLatin1String("FIRST "))) return;
    // "FIRST 10 ID,CD" sets AFirst to 10 and leaves "ID,CD". A count that is no number gives -1,
    // which ReadFromTable_Limit takes as no limit.
    const QString rest = Trim(AList.mid(6));
    const qsizetype b = rest.indexOf(u' ');
    AFirst = StrAsIntDef(b < 0 ? rest : rest.left(b), -1);
    AList = b < 0 ? QString() : Trim(rest.mid(b + 1));
  };
  // This must run before the sort list is copied from the keys, or "FIRST n" would end up in the
  // sort. The fields come second, so a count given there replaces the one of the keys.
  takeFirst(keys, FFirstRows);
  takeFirst(fields, FFirstRows);

  FFooterExists = AFooterExists;
  FSQLCountWhenRead = true;
  const QString table = Trim(ATable);
  // Without a sort list the rows are sorted by the key. A key that is a COUNT expression is left
  // out; blanks are removed for the test so that "COUNT (" is recognised as well.
  if (Trim(sort).isEmpty() && !WithoutBlanks(keys).contains(QLatin1String("COUNT("), Qt::CaseInsensitive))
    sort = keys;
  FRowBuffer = 250;
  FTable = table;
  FSQLCase = ASQLCase;
  FGroupBy = Trim(AGroupBy);
  FHaving = AHaving;
  FSQLRowCursor = -1;

  // An error here does not stop the object from existing. It leaves the field list, the table name
  // or the key list empty, and ReadFromTable_Limit returns false on any of these.
  if (fields.isEmpty()) {
    Err(prefix + QStringLiteral("Brak parametru AFields!!!"));
    return;
  }
  if (table.isEmpty()) {
    Err(prefix + QStringLiteral("Brak parametru ATable!!!"));
    return;
  }

  QString alias;
  // "STUDENTS S" gives the alias "S.", which lets the sort fields be matched against prefixed
  // items of the field list. Without a blank the alias stays empty.
  const qsizetype blank = table.indexOf(u' ');
  if (blank >= 1) {
    const QString rest = Trim(table.mid(blank + 1));
    const qsizetype b = rest.indexOf(u' ');
    alias = (b < 0 ? rest : rest.left(b)) + u'.';
  }

  FslFields.FillFromSQLFields(fields);
  FslKeyFields.FillFromSQLFields(keys);
  FslSortFields.FillFromSQLFields(sort);

  // A key that is not among the fields is added to them, because RowKey builds the key from the
  // cells of the row itself.
  for (int i = 0; i < FslKeyFields.Count(); ++i)
    if (FslFields.SQLFieldIndexOf(FslKeyFields.Get(i)) < 0) FslFields.Add(FslKeyFields.Get(i));
  // Sort columns are added as well, without their order suffix, which has no place in a select
  // list. A column position such as "2" names no column and is passed over.
  for (int i = 0; i < FslSortFields.Count(); ++i) {
    const QString item = FslSortFields.Get(i);
    if (!IsNumberText(item) && FslFields.SQLFieldIndexOf(item, alias) < 0)
      FslFields.Add(Trim(RemoveOrderSuffixes(item)));
  }
  // Joined before the items are cut to their aliases further down: FFieldsSQL keeps the full
  // expressions for the SELECT, while FslFields ends up with the names. Both keep the same order,
  // which ties a cell's position to its column.
  FFieldsSQL = Joined(FslFields, QStringLiteral(","));

  if (FslKeyFields.Count() == 0) {
    // The column names as the reply will carry them.
    auto hasColumn = [this](const QString& AName) {
      for (int i = 0; i < FslFields.Count(); ++i) {
        const QString c = ColumnAlias(FslFields.Get(i));
        // Matches the whole name or the one without its prefix, so "S.ID", "ID" and "S.NR AS ID"
        // all count as a column ID.
        if (SameText(c, AName) || SameText(WithoutPrefix(c), AName)) return true;
      }
      return false;
    };
    QString key;
    // ID goes before CD when the fields have both.
    if (hasColumn(QStringLiteral("ID"))) key = QStringLiteral("ID");
    else if (hasColumn(QStringLiteral("CD"))) key = QStringLiteral("CD");
    if (!key.isEmpty()) {
      FslKeyFields.Add(key);
      // Pages are requested by the number of rows to skip, so the key also joins the sort: rows
      // with equal sort values then keep one order from request to request.
      if (FslSortFields.SQLFieldIndexOf(key) < 0) FslSortFields.Add(key);
    }
  }
  if (FslKeyFields.Count() == 0) {
    Err(prefix + QStringLiteral("Nie określono klucza w AKeyFields (lub w AFields) !!") +
        QStringLiteral("||||  AFields: ") + fields + QStringLiteral("||  AKeyFields: ") + keys);
    return;
  }

  const QString warnHead = prefix + QStringLiteral("Błędna inicjacja.||||");
  // From here on problems are only warned about; construction goes on and the table can still be
  // read.
  for (int i = 0; i < FslSortFields.Count(); ++i) {
    const QString item = FslSortFields.Get(i);
    if (IsNumberText(item) || FslFields.SQLFieldIndexOf(item, alias) >= 0) continue;
    Warn(warnHead + QStringLiteral("Lista pól w AFields nie zawiera sortowanego pola <bb>") + item +
         QStringLiteral("</bb>.||") + QStringLiteral("  <b>AFields:</b> ") + fields + QStringLiteral("||") +
         QStringLiteral("  <b>ASort:</b> ") + sort + QStringLiteral("||") + QStringLiteral("  <b>ATable:</b> ") +
         table);
  }
  // With a column position as the first sort item the key checks are skipped, since positions
  // cannot be compared with key names.
  if (!(FslSortFields.Count() > 0 && IsPositiveNumber(FslSortFields.Get(0)))) {
    for (int i = 0; i < FslKeyFields.Count(); ++i) {
      const QString key = FslKeyFields.Get(i);
      if (FslFields.SQLFieldIndexOf(key) < 0)
        Warn(warnHead + QStringLiteral("Lista pól w AFields nie zawiera pola kluczowego <bb>") + key +
             QStringLiteral("</bb>.||") + QStringLiteral("  <b>AFields:</b> ") + fields + QStringLiteral("||") +
             QStringLiteral("  <b>AKeyFields:</b> ") + keys + QStringLiteral("||") +
             QStringLiteral("  <b>ATable:</b> ") + table);
      if (!IsPositiveNumber(key) && !key.contains(QLatin1String("COUNT("), Qt::CaseInsensitive) &&
          FslSortFields.SQLFieldIndexOf(key) < 0)
        Warn(warnHead + QStringLiteral("Lista pól w ASort nie zawiera pola kluczowego <bb>") + key +
             QStringLiteral("</bb>.||") + QStringLiteral("  <b>AKeyFields:</b> ") + keys + QStringLiteral("||") +
             QStringLiteral("  <b>ASort:</b> ") + sort + QStringLiteral("||") + QStringLiteral("  <b>ATable:</b> ") +
             table);
    }
  }

  // From this line on FslFields holds column names, not SQL expressions; name lookups such as
  // FieldIndexOf depend on that.
  for (int i = 0; i < FslFields.Count(); ++i) FslFields.Put(i, ColumnAlias(FslFields.Get(i)));
  // Taken before the keys are cut to their aliases. For the key "S.NR AS ID" FKeyFieldsSQL keeps
  // the whole text, from which the row count takes its expression, and FKeyFields becomes "ID",
  // the name used to get values.
  FKeyFieldsSQL = Joined(FslKeyFields, QStringLiteral(","));
  for (int i = 0; i < FslKeyFields.Count(); ++i) FslKeyFields.Put(i, ColumnAlias(FslKeyFields.Get(i)));
  FSort = Joined(FslSortFields, QStringLiteral(","));
  FKeyFields = Joined(FslKeyFields, QStringLiteral(","));
  FMultiColKey = FslKeyFields.Count() > 1;
  // Runs parallel to FslFields: entry i is the same column without its prefix. AddCol extends both
  // lists together.
  for (int i = 0; i < FslFields.Count(); ++i) FslFieldsNoAl.Add(WithoutPrefix(FslFields.Get(i)));
}

TDbTable::~TDbTable() = default;

// Deletes the object itself, so after true the pointer must not be used again. With FreeProtection
// on or references still counted it reports an error, returns false and the object lives on.
bool TDbTable::Free() {
  if (FFreeProtection) {
    Err(QStringLiteral("NIE WOLNO USUWAĆ Z PAMIĘCI TEGO OBIEKTU (Włączono FreeProtection)!"));
    return false;
  }
  if (FRefCount.load() != 0) {
    Err(QStringLiteral("TDbTable.BeforeDestruction -> Invalid pointer"));
    return false;
  }
  delete this;
  return true;
}

int TDbTable::_AddRef() { return ++FRefCount; }

int TDbTable::_Release() {
  // The count is kept in a local because the object may already be deleted when the function
  // returns. Under FreeProtection the object survives with a count of 0.
  const int r = --FRefCount;
  if (r == 0) {
    if (FFreeProtection) {
      Err(QStringLiteral("NIE WOLNO USUWAĆ Z PAMIĘCI TEGO OBIEKTU (Włączono FreeProtection)!"));
      return r;
    }
    delete this;
  }
  return r;
}

void TDbTable::SetTableMode(TTableMode AValue) {
  if (AValue == FTableMode) return;
  // The two modes store rows differently, so the mode can change only while the table is empty.
  // Setting the mode it already has is accepted at any time.
  if (Count() > 0) {
    Err(QStringLiteral("Nie można zmieniać trybu tabeli (TableMode) po odczytaniu danych!"));
    return;
  }
  FTableMode = AValue;
}

// In tmFullTable mode FRecordsDB and FRecordsSL must have the same length, with index i meaning
// the same row in both. Code that adds or removes a row has to do it in both.
int TDbTable::Count() const { return FTableMode == tmFullTable ? int(FRecordsDB.size()) : FRecordsSL.Size(); }

QString TDbTable::FieldNames() const { return Joined(FslFields, QStringLiteral(",")); }

// --------------------------------------------------------------------- reading

bool TDbTable::ReadFromTable(const QString& AProgressCaption, TDistinctReadMode ADistinct) {
  // A limit of -1 means all rows; the last argument asks for a message when the read is refused
  // for lack of rights.
  return ReadFromTable_Limit(-1, AProgressCaption, QString(), ADistinct, true);
}

bool TDbTable::SilientReadFromTable(const QString& AProgressCaption, TDistinctReadMode ADistinct) {
  return ReadFromTable_Limit(-1, AProgressCaption, QString(), ADistinct, false);
}

bool TDbTable::ReadWithCase(const QString& ACase, const QString& AProgressCaption) {
  // The new condition stays in the table and also applies to later reads.
  FSQLCase = ACase;
  return ReadFromTable(AProgressCaption, drmNormal);
}

void TDbTable::PrepareRowShape() {
  // The prototype carries the current columns, so a record for a row is copied from it and the
  // field list need not be parsed again.
  FRowPrototype.reset();
  if (FTableMode == tmFullTable)
    FRowPrototype = std::make_unique<TDbRecord>(FTable, FFieldsSQL, wtEdit, FFooterExists, kObligFields);
  // Key columns are looked up once here and not for each row. A key name that is not found is
  // stored as -1, and RowKey then gives an empty key.
  FKeyColumns.clear();
  for (int i = 0; i < FslKeyFields.Count(); ++i) FKeyColumns.push_back(FieldIndexOf(FslKeyFields.Get(i)));
}

std::unique_ptr<TDbRecord> TDbTable::NewRowRecord(TAEWinType AWriteType) const {
  std::unique_ptr<TDbRecord> r;
  // Copies the shape of the prototype when there is one. The write mode is set afterwards in both
  // cases, because the prototype was made with wtEdit whatever the caller wants.
  if (FRowPrototype) r.reset(new TDbRecord(TDbRecord::TShapeTag{}, *FRowPrototype));
  else r = std::make_unique<TDbRecord>(FTable, FFieldsSQL, AWriteType, FFooterExists, kObligFields);
  r->SetSQLWriteType(AWriteType);
  return r;
}

QString TDbTable::RowKey(const QStringList& AValues) const {
  // Builds a WHERE condition for one row. Keys FAC and NR with the values 3 and O'K give (FAC='3'
  // and NR='O''K').
  if (FKeyColumns.empty()) return QString();
  for (const int c : FKeyColumns)
    // A key column the row does not carry leaves the row without a key:
    // a narrower condition than the whole key would match other rows.
    if (c < 0 || c >= AValues.size()) return QString();
  // Built in one string, without temporaries: this runs for every row a
  // table of records reads.
  QString r(u'(');
  for (size_t i = 0; i < FKeyColumns.size(); ++i) {
    const QString& v = AValues[FKeyColumns[i]];
    if (i) r += QLatin1String(" and ");
    r += FslKeyFields.Get(int(i));
    // SQL needs IS NULL here: a comparison with = never holds for a null, so the condition would
    // find no row.
    if (IsNullText(v)) {
      r += QLatin1String(" IS NULL");
      continue;
    }
    r += QLatin1String("='");
    // A quote inside a value is doubled so that it does not end the SQL literal. Values without
    // one, the usual case, are appended in one piece.
    if (v.contains(u'\'')) {
      for (const QChar ch : v) {
        if (ch == u'\'') r += u'\'';
        r += ch;
      }
    } else {
      r += v;
    }
    r += u'\'';
  }
  r += u')';
  return r;
}

int TDbTable::AddRowsFromReply(const QString& ABody, int ALimit, bool& ANoNext) {
  // ReadFromTable_Limit prepares the shape before its first page, but QuickSELECTToTable comes
  // here directly, so it is made on demand. The second test serves tmSimple, which has no
  // prototype.
  if (!FRowPrototype && FTableMode == tmFullTable) PrepareRowShape();
  if (FKeyColumns.empty() && FslKeyFields.Count() > 0) PrepareRowShape();
  ANoNext = false;
  if (FTableMode == tmSimple) return AddSimpleRows(ABody, ALimit, ANoNext);
  // A row of records is kept as the cells of the reply text, as the simple
  // rows keep theirs, beside an empty place in the records; its record is
  // made when the row is first asked for (GetRecordByNumber). A table read
  // for a few of its rows then costs no record for the others. The split is
  // the reader's, as it was when every record was made at once.
  TReplyBodyReader reader(ABody);
  // The cells added below are offsets and lengths in this text, so it has to be handed over first.
  FRecordsSL.Keep(ABody);
  const QChar* text = ABody.constData();
  int taken = 0;
  // The limit applies to the whole table, not to this reply: with 250 rows held and a limit of
  // 300, 50 more are taken. Zero or less means no limit.
  while (ALimit <= 0 || Count() < ALimit) {
    if (!reader.NextRow()) {
      ANoNext = reader.TailIsNoNext();
      break;
    }
    QStringView field;
    // An empty field may come as a view without data; it is stored at offset 0 with its length of
    // 0, so no offset is computed from a null pointer.
    while (reader.NextField(field))
      FRecordsSL.AddCell(field.data() ? field.data() - text : 0, field.size());
    FRecordsSL.EndRow();
    // The empty place keeps both containers at the same length; GetRecordByNumber recognises it
    // and makes the record.
    FRecordsDB.emplace_back();
    ++taken;
    if (FProgressOn && TDbTableUI::ProgressStep) TDbTableUI::ProgressStep();
  }
  return taken;
}

// One pass over the text, as TReplyBodyReader reads it: every "{#}" ends a
// cell, every "{|}" a row; text after a row's last "{#}" is no cell, and a
// row that no "{|}" closes is no row.
int TDbTable::AddSimpleRows(const QString& ABody, int ALimit, bool& ANoNext) {
  const QStringView body(ABody);
  const char16_t* d = body.utf16();
  const qsizetype n = body.size();
  FRecordsSL.Keep(ABody);
  int taken = 0;
  qsizetype at = 0;    // where the search for the next separator goes on
  qsizetype cell = 0;  // start of the cell being read
  while (ALimit <= 0 || Count() < ALimit) {
    // Remembered because cell moves on with each "{#}", while the test for NONEXT must look at the
    // start of the unclosed row.
    const qsizetype rowStart = cell;
    bool closed = false;
    while (!closed) {
      const qsizetype b = FindChar16(d, at, n, u'{');
      // Needs two more characters behind the brace; with fewer left no separator can follow.
      if (b < 0 || b + 2 >= n) break;
      const char16_t mark = d[b + 1];
      // A brace that opens no separator is data. Only the search position moves, not the start of
      // the cell, so "a{b{#}" gives the cell "a{b".
      if (d[b + 2] != u'}' || (mark != u'#' && mark != u'|')) {
        at = b + 1;
        continue;
      }
      if (mark == u'#') FRecordsSL.AddCell(cell, b - cell);
      closed = mark == u'|';
      // Both positions jump over the three characters of the separator. For "1{#}A{#}{|}" the
      // cells are (0, 1) and (4, 1), and the next row starts at 11.
      at = cell = b + 3;
    }
    if (!closed) {
      // Cells of the unclosed tail may already have been added; left in place, they would become
      // part of the next row.
      FRecordsSL.DropOpenRow();
      ANoNext = body.mid(rowStart).startsWith(QLatin1String("NONEXT"));
      break;
    }
    FRecordsSL.EndRow();
    ++taken;
    if (FProgressOn && TDbTableUI::ProgressStep) TDbTableUI::ProgressStep();
  }
  return taken;
}

bool TDbTable::ReadFromTable_Limit(int ARowLimit, const QString& AProgressCaption, const QString& AWhere,
                                   TDistinctReadMode ADistinct, bool NotyfyIfNoRights) {
  // A condition given here replaces the table's own for good; a blank one leaves it as it is.
  if (!Trim(AWhere).isEmpty()) FSQLCase = AWhere;
  // While this is set, GetField accepts the cursor -1, which stands until the read has finished.
  FReading = true;
  const bool caption = !AProgressCaption.isEmpty();
  // Runs on every way out, so the reading flag, the progress and the wait window are also reset
  // after an early return or an exception.
  auto done = qScopeGuard([&] {
    FReading = false;
    FProgressOn = false;
    if (caption) {
      if (TDbTableUI::ProgressFinish) TDbTableUI::ProgressFinish();
      if (TDbTableUI::WaitEnd) TDbTableUI::WaitEnd();
      else HideWaitWindow();
    }
  });
  auto waitStart = [&] {
    if (TDbTableUI::WaitStart) TDbTableUI::WaitStart(AProgressCaption);
    else ShowWaitWindow(AProgressCaption);
  };

  // Also sets the cursor to -1. A read that fails below thus leaves the table empty and marked as
  // not read.
  ClearRows();
  if (FFieldsSQL.isEmpty() || FTable.isEmpty() || FslKeyFields.Count() == 0) return false;
  PrepareRowShape();
  QString fields = FFieldsSQL;
  // CRLF goes first so that one line break turns into one comma; replacing the single characters
  // first would make two.
  fields.replace(kCRLF, QStringLiteral(","));
  fields.replace(u'\n', u',');
  fields.replace(u'\r', u',');
  fields = TrimCommas(fields);

  int page = FRowBuffer;
  int limit = ARowLimit;
  if (FFirstRows > 0) {
    page = std::min(FFirstRows, FRowBuffer);
    limit = page;
  }

  if (caption) {
    // The row count serves the progress display, so it is asked for only with a caption. It is
    // left out for grouped queries, where counting a key does not give the number of groups.
    if (FSQLCountWhenRead && FGroupBy.isEmpty()) {
      QString expr = FKeyFieldsSQL.section(u',', 0, 0);
      const qsizetype as = expr.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
      // An alias is not allowed inside COUNT, so it is cut off: "S.NR AS ID" is counted as "S.NR".
      if (as >= 0) expr = Trim(expr.left(as));
      if (ADistinct == drmDistinct) expr = QStringLiteral("DISTINCT ") + expr;
      int count = SQL::Count(expr, FTable, FSQLCase);
      // A failed count ends the read before any row is requested; the table stays empty with the
      // cursor at -1.
      if (count < 0) return false;
      if (limit > 0 && limit < count) count = limit;
      // The step-by-step progress is for reads that need more than one page: 900 rows with a
      // buffer of 250 get it, 200 rows get the plain wait window.
      if (count > FRowBuffer && TDbTableUI::ProgressStart) {
        TDbTableUI::ProgressStart(AProgressCaption, count);
        FProgressOn = true;
      } else {
        waitStart();
      }
    } else {
      waitStart();
    }
  }

  const QString id = ADistinct == drmDistinct ? QStringLiteral("ID00100004") : QStringLiteral("ID00100005");
  const TQueryOptions options = ADistinct == drmDistinct ? TQueryOptions(qoForward | qoDistinct) : TQueryOptions(qoForward);
  // Each request skips the Count() rows already held. With pages of 250 the requests start at 0,
  // 250, 500 and so on until a short page, the end marker or the limit.
  while (true) {
    QString reply =
        SendSELECTReply(id, page, options, fields, FTable, FSQLCase, QString(), FSort, FGroupBy, Count(), FHaving);
    if (reply.isEmpty()) {
      // The data-rights filter refused the statement: no rows to read. The
      // read is complete, so the caller's cursor loop ends at once.
      if (NotyfyIfNoRights) {
        const QString text = QStringLiteral("Brak uprawnień do odczytu tabeli: [bb]") + FTable + QStringLiteral("[/bb]");
        if (TDbTableUI::ErrorIgn) TDbTableUI::ErrorIgn(QStringLiteral("!ERR-TBL-RIGHT"), text);
        else Err(text);
      }
      ClearRows();
      // ClearRows has just set the cursor to -1, at which Eof would abort; 0 marks the empty table
      // as read.
      SetCursor(0);
      return true;
    }
    if (!IsResultOK(reply)) {
      // Pages read before the failure are dropped too, so the caller never works with part of the
      // rows.
      ClearRows();
      return false;
    }
    bool noNext = false;
    const int taken = AddRowsFromReply(reply, limit, noNext);
    // A short page ends the read as "NONEXT" does: a server that leaves the
    // marker out must not make the client ask for the same empty page again.
    if (noNext || (limit > 0 && Count() >= limit) || page <= 0 || taken < page) break;
  }
  // Set even when no row came: cursor 0 with Count() 0 means read and empty, and Eof is true at
  // once.
  SetCursor(0);
  return true;
}

// ------------------------------------------------------------------------ rows

TDbRecord* TDbTable::GetRecordByNumber(int AIndex) const {
  if (FTableMode != tmFullTable) {
    Err(QStringLiteral("Nie można wywoływać RecordByNumber dla trybu innego od tmFullTable."));
    return nullptr;
  }
  if (AIndex < 0 || AIndex >= Count()) {
    Err(Format(QStringLiteral("Próba pobrania rekordu nr %d spoza tabeli %s (Rozmiar tabeli: %d) !"),
               {AIndex, FTable, Count()}));
    return nullptr;
  }
  // A row read but not yet asked for becomes its record now, of the cells
  // it came with (AddRowsFromReply), as it would have been at the read.
  // The table is never itself a constant: the rows it reads are made in it.
  TDbTable& self = const_cast<TDbTable&>(*this);
  std::unique_ptr<TDbRecord>& slot = self.FRecordsDB[size_t(AIndex)];
  if (!slot) {
    if (!FRowPrototype) self.PrepareRowShape();
    const int cells = FRecordsSL.Cells(AIndex);
    QStringList values;
    values.reserve(cells);
    for (int c = 0; c < cells; ++c) values.append(FRecordsSL.CellView(AIndex, c).toString());
    std::unique_ptr<TDbRecord> rec = NewRowRecord(wtEdit);
    // A row may have more or fewer cells than the record has fields: surplus cells are ignored,
    // and fields without a cell keep what the new record gave them.
    const int n = std::min(int(values.size()), rec->Count());
    for (int i = 0; i < n; ++i) rec->FFields[size_t(i)]->SetEachValue(values[i]);
    // The key comes from the cells as read, so it describes the row as it was at the read,
    // whatever is later changed in the record.
    rec->SetKey(RowKey(values));
    // The slot is filled last, when the record is complete; if building it throws, the slot stays
    // empty and the next call tries again.
    slot = std::move(rec);
  }
  // The table keeps ownership. The record stands on the heap, so the pointer survives inserts of
  // other rows, but not the removal of its own row or ClearRows.
  return slot.get();
}

QStringList* TDbTable::GetRecord_SL(int AIndex) const {
  if (FTableMode != tmSimple) {
    Err(QStringLiteral("Nie można wywoływać RecordByNumber dla trybu innego od tmSimple."));
    return nullptr;
  }
  if (AIndex < 0 || AIndex >= Count()) {
    Err(Format(QStringLiteral("Próba pobrania rekordu nr <b>%d</b> spoza tabeli <b>%s</b> (Rozmiar tabeli: %d) !"),
               {AIndex, FTable, Count()}));
    return nullptr;
  }
  return FRecordsSL.List(AIndex);
}

TDbRecord* TDbTable::GetRecordByKey(const QString& AKey) const {
  if (FTableMode != tmFullTable) {
    Err(QStringLiteral("Nie można wywoływać RecordByNumber dla trybu innego od tmFullTable."));
    return nullptr;
  }
  QString key = AKey;
  // The key is the list of key values in the order of FKeyFields, such as "3{#}12". A closing
  // separator is dropped on both sides, and the rest must match exactly, letter case included,
  // unlike in Find.
  if (key.endsWith(APTokens::Field)) key.chop(APTokens::Field.size());
  for (int i = 0; i < Count(); ++i) {
    // The search makes the record of each row it passes, so a late match costs records for all
    // rows before it.
    TDbRecord* rec = GetRecordByNumber(i);
    QString v = rec->GetValue(FKeyFields);
    if (v.endsWith(APTokens::Field)) v.chop(APTokens::Field.size());
    if (v == key) return rec;
  }
  return nullptr;
}

QString TDbTable::GetValueByKey(const QString& AKey, const QString& AFieldName) const {
  const TDbRecord* rec = GetRecordByKey(AKey);
  // A row that is not found gives the text "NULL", the same as a null cell, and not an empty
  // string.
  return rec ? rec->GetValue(AFieldName) : QStringLiteral("NULL");
}

void TDbTable::ClearRows() {
  FRecordsDB.clear();
  FRecordsSL.Clear();
  // Comes after the clearing so that the cursor's row pointers, which would point at removed rows,
  // are reset.
  SetCursor(-1);
}

void TDbTable::Delete(int ARecNo) {
  if (ARecNo < 0 || ARecNo >= Count()) {
    Err(Format(QStringLiteral("Próba usunięcia rekordu nr %d spoza tabeli %s (Rozmiar tabeli: %d) !"),
               {ARecNo, FTable, Count()}));
    return;
  }
  // The records' rows keep their places in the cells of the rows read.
  if (FTableMode == tmFullTable) FRecordsDB.erase(FRecordsDB.begin() + ARecNo);
  FRecordsSL.Erase(ARecNo);
  // The cursor keeps its number, not its row. Setting it again refreshes the row pointers: with
  // the cursor at 2, deleting row 2 puts it on the former row 3, and deleting the last row under
  // it leaves it past the end.
  SetCursor(FSQLRowCursor);
}

void TDbTable::DeleteRecord(TDbRecord* ARec) {
  if (FTableMode != tmFullTable)
    throw ENotSupportedException(
        QStringLiteral("Nie można wywołać funkcji DeleteRecord dla trybu innego od tmFullTable."));
  // A null pointer, or a record that is not in this table, changes nothing. Rows whose record is
  // not made yet hold null and so can never match.
  if (!ARec) return;
  for (auto it = FRecordsDB.begin(); it != FRecordsDB.end(); ++it) {
    if (it->get() == ARec) {
      // The index is computed from the iterator, so this has to happen before the erase below
      // makes the iterator invalid.
      FRecordsSL.Erase(int(it - FRecordsDB.begin()));
      FRecordsDB.erase(it);
      SetCursor(FSQLRowCursor);
      return;
    }
  }
}

std::unique_ptr<TDbRecord> TDbTable::AddedRowRecord(const QStringList& AValues) {
  // There is no prototype before the first read or after AddCol, so it is made here when needed.
  if (!FRowPrototype) PrepareRowShape();
  std::unique_ptr<TDbRecord> rec = NewRowRecord(wtAdd);
  // Extra values are dropped; with too few, the remaining fields keep what the new record gave
  // them.
  const int n = std::min({int(AValues.size()), rec->Count(), FieldCount()});
  for (int i = 0; i < n; ++i) rec->FFields[size_t(i)]->SetValue(AValues[i]);
  return rec;
}

bool TDbTable::AddRec(const QString& AValues, const QString& AKey, bool ACommaSep) {
  if (FTableMode == tmFullTable) {
    std::unique_ptr<TDbRecord> rec = AddedRowRecord(ACommaSep ? AValues.split(u',') : SplitFieldValues(AValues));
    if (!AKey.isEmpty()) rec->SetKey(AKey);
    FRecordsDB.push_back(std::move(rec));
    // The record already fills its place, so its row of cells may be empty; it is there to keep
    // the indexes of both containers equal.
    FRecordsSL.Append(QStringList());
  } else {
    // In tmSimple mode blanks at the end of the text are cut before the split, so a last value
    // loses its trailing blanks.
    const QString text = TrimRight(AValues);
    FRecordsSL.Append(ACommaSep ? text.split(u',') : SplitFieldValues(text));
  }
  // A row added to a table that was never read makes it usable: the cursor goes from -1 to the
  // first row.
  if (FSQLRowCursor == -1) SetCursor(0);
  return true;
}

bool TDbTable::InsertRec(const QString& AValues, int AIdx) {
  // An index equal to Count() is allowed and appends the row.
  if (AIdx < 0 || AIdx > Count()) {
    Err(Format(QStringLiteral("Próba wstawienia rekordu na pozycję %d spoza tabeli %s (Rozmiar tabeli: %d) !"),
               {AIdx, FTable, Count()}));
    return false;
  }
  const QStringList values = SplitFieldValues(AValues);
  if (FTableMode == tmFullTable) {
    FRecordsDB.insert(FRecordsDB.begin() + AIdx, AddedRowRecord(values));
    FRecordsSL.Insert(AIdx, QStringList());
  } else {
    FRecordsSL.Insert(AIdx, values);
  }
  // An existing cursor keeps its number, but is set again because another row may now stand at
  // that number.
  if (FSQLRowCursor == -1) SetCursor(0);
  else SetCursor(FSQLRowCursor);
  return true;
}

void TDbTable::AddDBRec(TDbRecord* ARec) {
  // Takes ownership before any check, so a record refused for the wrong mode is deleted here. The
  // caller must not use or delete the pointer after the call.
  std::unique_ptr<TDbRecord> rec(ARec);
  if (!rec) return;
  if (FTableMode != tmFullTable) {
    Err(QStringLiteral("Nie można wywoływać TDbTable.AddDBRec dla trybu innego od tmFullTable."));
    return;
  }
  FRecordsDB.push_back(std::move(rec));
  FRecordsSL.Append(QStringList());
  if (FSQLRowCursor == -1) SetCursor(0);
}

void TDbTable::AddOrUpdate(const TDbRecord& ARecord) {
  if (FTableMode != tmFullTable) {
    Err(QStringLiteral("Nie można wywoływać TDbTable.AddOrUpdate dla trybu innego od tmFullTable."));
    return;
  }
  const QString key = ARecord.GetValue(FKeyFields);
  for (int r = 0; r < Count(); ++r) {
    TDbRecord* rec = GetRecordByNumber(r);
    // The comparison uses the key values now in the rows, not the condition set by SetKey.
    if (rec->GetValue(FKeyFields) != key) continue;
    for (int i = 0; i < ARecord.Count(); ++i) {
      const TTADBField* src = ARecord.FFields[size_t(i)].get();
      // Fields are matched by name, so the two records may have different columns; a field this
      // row does not have is skipped.
      if (TTADBField* dst = rec->FieldByName(src->FieldName)) dst->SetValue(src->Value());
    }
    return;
  }
  if (!FRowPrototype) PrepareRowShape();
  // The new row gets this table's own shape and not a copy of ARecord. Fields missing in ARecord
  // keep what the new record gave them.
  std::unique_ptr<TDbRecord> rec = NewRowRecord(wtEdit);
  QStringList values;
  for (int i = 0; i < rec->Count(); ++i) {
    TTADBField* dst = rec->FFields[size_t(i)].get();
    if (const TTADBField* src = ARecord.FieldByName(dst->FieldName)) dst->SetEachValue(src->Value());
    values << dst->Value();
  }
  rec->SetKey(RowKey(values));
  // After the last row whose sort values are all smaller.
  const QStringList mine = SplitFieldValues(ARecord.GetValue(FSort));
  auto isSmaller = [&](const TDbRecord& ARow) {
    const QStringList theirs = SplitFieldValues(ARow.GetValue(FSort));
    if (theirs.size() != mine.size()) {
      Err(QStringLiteral("(TDbTable.AddOrUpdate.IsSmallerThan) Porównywane klucze mają niejednakową długość!"));
      return false;
    }
    for (int i = 0; i < mine.size(); ++i)
      if (!(theirs[i] < mine[i])) return false;
    return true;
  };
  // With no smaller row the new one sorts first.
  size_t at = 0;
  // Goes from the end so that the first hit is the last smaller row. With rows A and C and a new
  // B, A at 0 is smaller and B goes in at 1.
  for (size_t i = FRecordsDB.size(); i-- > 0;) {
    if (isSmaller(*GetRecordByNumber(int(i)))) {
      at = i + 1;
      break;
    }
  }
  FRecordsDB.insert(FRecordsDB.begin() + qsizetype(at), std::move(rec));
  FRecordsSL.Insert(int(at), QStringList());
  if (FSQLRowCursor == -1) SetCursor(0);
  else SetCursor(FSQLRowCursor);
}

bool TDbTable::AddCol(const QString& AName, const QString& ADefValue) {
  // "0 AS SEL" adds a column called SEL; the check below therefore looks for the alias and not for
  // the whole item.
  const QString col = Trim(ColumnAlias(Trim(AName)));
  if (FieldIndexOf(col) >= 0) {
    Err(Format(QStringLiteral("(TDbTable.AddCol) Próba dodania istniejącego pola||Dodawane pole: %s||Lista pól: %s"),
               {AName, FieldNames()}));
    return false;
  }
  try {
    if (FTableMode == tmFullTable) {
      // Every row becomes its record first, of the columns it was read with.
      for (int r = 0; r < Count(); ++r) GetRecordByNumber(r);
      for (const auto& rec : FRecordsDB)
        if (!rec->AddField(col, ADefValue)) return false;
    } else {
      for (int r = 0; r < FRecordsSL.Size(); ++r) FRecordsSL.List(r)->append(ADefValue);
    }
    // The SQL list gets the full item and the name lists get the alias, so a later read requests
    // the column as well.
    FFieldsSQL += u',' + Trim(AName);
    FslFields.Add(col);
    FslFieldsNoAl.Add(WithoutPrefix(col));
    // The prototype still has the old columns; without the reset, the next new record would lack
    // this one.
    FRowPrototype.reset();
    return true;
  } catch (const std::exception&) {
    Err(QStringLiteral("(TDbTable.AddCol) Nieznany błąd!"));
    return false;
  }
}

void TDbTable::TrimCols(const QString& AColNames) {
  if (FTableMode != tmFullTable) {
    Err(QStringLiteral("Nie można wywoływać RecordByNumber dla trybu innego od tmFullTable."));
    return;
  }
  for (QString col : AColNames.split(u',', Qt::SkipEmptyParts)) {
    col = Trim(col);
    for (int r = 0; r < Count(); ++r) {
      TTADBField* f = GetRecordByNumber(r)->FieldByName(col);
      // Rows without the column and null values stay untouched; writing to a null would turn it
      // into ordinary text.
      if (!f || IsNullText(f->Value())) continue;
      f->SetValue(Trim(f->Value()));
    }
  }
}

bool TDbTable::SORT_AddMissRec_SL(int& FindIndx, const QString& ASortedColNames, const QString& ASearchValues,
                                  const QString& AColTypes, const QStringList& SLRec) {
  // The result is true only when the row was inserted. False means either an error, with FindIndx
  // still -1, or an existing row, with FindIndx set to its index.
  FindIndx = -1;
  if (FTableMode != tmSimple) return false;
  // A row must have a value for each column, since later lookups address its cells by column
  // position.
  if (SLRec.size() != FieldCount()) {
    Err(Format(QStringLiteral("Próba dołączenia rekordu o ilości pól: %d do tabeli która ma %d kolumn!||Zawartość "
                              "rekordu: %s||Kolumny tabeli: %s"),
               {int(SLRec.size()), FieldCount(), SLRec.join(u','), FFieldsSQL}));
    return false;
  }
  const QString names = WithoutBlanks(ASortedColNames);
  if (names.isEmpty()) {
    Err(Format(QStringLiteral("(TDbTable.SORT_AddMissRec_SL) Nazwa kolumny (%s) jest ciągiem pustym !"),
               {QString()}));
    return false;
  }
  const QStringList cols = names.split(u',');
  const QString typeText = TrimCommas(WithoutBlanks(AColTypes));
  const QStringList types = typeText.isEmpty() ? QStringList() : typeText.split(u',');
  // With one column only the first value counts, so a closing "{#}" or further values do no harm;
  // with several columns the numbers of names, values and types must agree.
  const QStringList vals = cols.size() == 1 ? QStringList{SplitFieldValues(ASearchValues).value(0)}
                                            : SplitFieldValues(ASearchValues);
  if (cols.size() == 1 && types.isEmpty()) {
    Err(QStringLiteral("[SORT_AddMissRec_SL] Nie określono typu kolumny!"));
    return false;
  }
  if (cols.size() > 1 && (vals.size() != cols.size() || types.size() != cols.size())) {
    Err(QStringLiteral("(SORT_AddMissRec_SL) Różna ilość nazw kolumn i wartości i typów kolumn!||") + names +
        QStringLiteral("||") + ASearchValues);
    return false;
  }
  std::vector<int> idx;
  for (const QString& c : cols) {
    const int i = FieldIndexOf(c);
    if (i < 0) {
      Warn(QStringLiteral("Brak pola: <b>\"") + c + QStringLiteral("\"</b> w TDbTable: ") + FTable);
      return false;
    }
    idx.push_back(i);
  }
  // Rows follow the sorted columns in ascending order, each by its type.
  auto compare = [](const QString& AType, const QString& A, const QString& B) -> int {
    if (SameText(AType, QStringLiteral("NUM"))) {
      // A text that is no number counts as 0, so an empty cell sorts together with zeros.
      const double a = DBStrToFloatDef(A, 0), b = DBStrToFloatDef(B, 0);
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (SameText(AType, QStringLiteral("DATE"))) {
      // Only the part before the first blank is compared, so the time of day plays no role. A text
      // that is no date sorts as TDateTime(0).
      const double a = DBStrToDateDef(A.section(u' ', 0, 0), TDateTime(0)).Value();
      const double b = DBStrToDateDef(B.section(u' ', 0, 0), TDateTime(0)).Value();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    return QString::compare(A, B, Qt::CaseInsensitive);
  };
  int insertAt = Count();
  // The table must already be sorted by these columns, because the search ends at the first
  // greater row. With the numbers 1, 3, 5 and a new 4, row 2 is greater and the new row takes
  // index 2; with a new 9 it goes to the end.
  for (int r = 0; r < Count(); ++r) {
    const QStringList& row = *FRecordsSL.List(r);
    bool all = true;
    for (size_t k = 0; k < idx.size(); ++k)
      if (!ValueEquals(row.value(idx[k]), vals.value(int(k)))) all = false;
    if (all) {
      FindIndx = r;
      return false;
    }
    int cmp = 0;
    // Columns are compared from left to right until one differs, so a later column decides only
    // between rows equal in the earlier ones.
    for (size_t k = 0; k < idx.size() && cmp == 0; ++k)
      cmp = compare(types.value(int(k), types.value(0)), row.value(idx[k]), vals.value(int(k)));
    if (cmp > 0) {
      insertAt = r;
      break;
    }
  }
  FRecordsSL.Insert(insertAt, SLRec);
  if (FSQLRowCursor == -1) SetCursor(0);
  else SetCursor(FSQLRowCursor);
  return true;
}

// --------------------------------------------------------------------- columns

QString TDbTable::GetFieldName(int AIndex) const {
  return AIndex >= 0 && AIndex < FslFields.Count() ? FslFields.Get(AIndex) : QString();
}

int TDbTable::FieldIndexOf(const QString& AFieldName) const {
  // The full name is tried first and the names without prefix after it. With the columns S.ID and
  // T.ID, "S.ID" gives 0, while "ID" matches both, warns and gives 1, the last match.
  const int n = FslFields.Count();
  for (int i = 0; i < n; ++i)
    if (FslFields.Get(i).compare(AFieldName, Qt::CaseInsensitive) == 0) return i;
  int last = -1;
  QStringList matches;
  for (int i = 0; i < FslFieldsNoAl.Count(); ++i) {
    if (FslFieldsNoAl.Get(i).compare(AFieldName, Qt::CaseInsensitive) == 0) {
      last = i;
      matches << FslFields.Get(i);
    }
  }
  if (matches.size() > 1)
    Warn(QStringLiteral("Próba pobrania kolumny: <bb>") + AFieldName +
         QStringLiteral("</bb> której nazwa jest <rb>niejednoznaczna</rb>.") +
         QStringLiteral("||||Potencjalne kolumny: <b>") + matches.join(QStringLiteral(", ")) +
         QStringLiteral("</b>||||<gray> TDbTable.FieldIndexOf</gray>"));
  return last;
}

QString TDbTable::SimpleValue(int ARow, int ACol) const {
  // A row can be shorter than the column list; the missing cell is reported and read as empty. The
  // callers make sure that the row exists and that ACol is not negative.
  if (ACol >= FRecordsSL.Cells(ARow)) {
    Info(Format(QStringLiteral("[TDbTable.GetField]||||Próba pobrania pola o indeksie: %d, nazwa pola: %s.||Zawartość "
                               "rekordu: %s "),
                {ACol, GetFieldName(ACol), FRecordsSL.List(ARow)->join(u',')}));
    return QString();
  }
  return FRecordsSL.Cell(ARow, ACol);
}

QString TDbTable::GetField(int ARow, const QString& AFieldName) const {
  // A table being filled still has the cursor at -1, so FReading is checked as well; outside a
  // read that cursor ends the call with Abort.
  if (FSQLRowCursor == -1 && !FReading) {
    Err(QStringLiteral("[TDbTable.GetField] ") + kNotRead);
    Abort();
  }
  if (FTableMode == tmFullTable) {
    const TDbRecord* rec = GetRecordByNumber(ARow);
    return rec ? rec->GetValue(AFieldName) : QString();
  }
  const int col = FieldIndexOf(AFieldName);
  // An unknown column aborts, whereas a row number out of range just warns and gives an empty
  // value.
  if (col < 0) {
    Warn(QStringLiteral("Brak pola: <b>\"") + AFieldName + QStringLiteral("\"</b> w TDbTable: ") + FTable);
    Abort();
  }
  if (ARow < 0 || ARow >= Count()) {
    Warn(Format(QStringLiteral("[TDbTable.GetField]||||Próba pobrania rekordu nr: %d!||Ilość rekordów: %d"),
                {ARow, Count()}));
    return QString();
  }
  return SimpleValue(ARow, col);
}

// ---------------------------------------------------------------------- cursor

void TDbTable::SetCursor(int AValue) {
  // Any value is accepted: -1 for not read, Count() for past the last row. The row pointers are
  // set only for an existing row, so code that uses them has to check the range first.
  FSQLRowCursor = AValue;
  FCursorDB = nullptr;
  FCursorSL = nullptr;
  if (AValue < 0 || AValue >= Count()) return;
  if (FTableMode == tmFullTable) FCursorDB = GetRecordByNumber(AValue);
  else FCursorSL = FRecordsSL.List(AValue);
}

void TDbTable::RequireRead(const QString& AText) const {
  // Does not return to the caller for a table that was not read: the message is followed by Abort.
  if (FSQLRowCursor != -1) return;
  Err(AText);
  Abort();
}

void TDbTable::First() {
  RequireRead(QStringLiteral("[TDbTable.First] ") + kNotRead);
  SetCursor(0);
}

void TDbTable::Last() {
  RequireRead(QStringLiteral("[TDbTable.Last] ") + kNotRead);
  SetCursor(Count() - 1);
}

bool TDbTable::NextRow() {
  RequireRead(kNotRead);
  // The step past the last row still returns true. With 3 rows a call at 2 moves to 3 and returns
  // true, and the next returns false, so a loop has to test Eof and not this result.
  if (FSQLRowCursor >= Count()) return false;
  SetCursor(FSQLRowCursor + 1);
  return true;
}

bool TDbTable::PrevRow() {
  RequireRead(kNotRead);
  // Stops at row 0, so stepping back never reaches -1, which would mean not read.
  if (FSQLRowCursor <= 0) return false;
  SetCursor(FSQLRowCursor - 1);
  return true;
}

bool TDbTable::Eof() {
  RequireRead(kNotRead);
  // Counts calls made while the cursor stands still. After 1000 repeats Eof warns and returns
  // true, which ends a loop that never calls NextRow.
  if (FSQLRowCursor == FPrevCursor) ++FSameRow;
  else FSameRow = 0;
  FPrevCursor = FSQLRowCursor;
  if (FSameRow >= 1000) {
    Warn(QStringLiteral("Wywołano 1000 razy metodę EOF (") + FTable + u')');
    return true;
  }
  return FSQLRowCursor >= Count();
}

QString TDbTable::GetFieldCurRec(int AFieldNo) const {
  RequireRead(QStringLiteral("[GetFieldCurRec] ") + kNotRead);
  // Field numbers start at 1 here, while cells and record fields start at 0; hence the AFieldNo -
  // 1 further down.
  if (AFieldNo > FieldCount()) {
    Err(QStringLiteral("[GetFieldCurRec] AFieldNo poza zakresem 1 - ") + IntToStr(FieldCount()));
    return QString();
  }
  // A cursor past the last row gives an empty value without a message. The check also protects the
  // use of FCursorDB, which is null there.
  if (FSQLRowCursor < 0 || FSQLRowCursor >= Count()) return QString();
  if (FTableMode == tmSimple) {
    if (AFieldNo < 1) return QString();
    return SimpleValue(FSQLRowCursor, AFieldNo - 1);
  }
  if (AFieldNo < 1) {
    Warn(QStringLiteral("[TDbTable.GetFieldCurRec] Błędny numer pola!"));
    return QString();
  }
  const TTADBField* f = FCursorDB->FieldByNumber(AFieldNo - 1);
  return f ? f->Value() : QString();
}

QString TDbTable::GetFieldCurRecNoNull(int AFieldNo) const {
  const QString v = GetFieldCurRec(AFieldNo);
  return IsNullText(v) ? QString() : v;
}

QString TDbTable::GetFieldCurRecAsDateStr(int AFieldNo) const { return DBDateStr(GetFieldCurRec(AFieldNo)); }
TDateTime TDbTable::GetFieldCurRecAsDate(int AFieldNo) const {
  return DBStrToDateDef(GetFieldCurRec(AFieldNo), TDateTime(0));
}
// Text that is no number, NULL included, gives 0, so a null cannot be told from a real zero here.
int TDbTable::GetFieldCurRecAsInteger(int AFieldNo) const { return StrAsIntDef(Trim(GetFieldCurRec(AFieldNo)), 0); }
double TDbTable::GetFieldCurRecAsFloat(int AFieldNo) const { return DBStrToFloatDef(GetFieldCurRec(AFieldNo), 0); }
bool TDbTable::GetFieldCurRecAsBoolean(int AFieldNo) const { return AP::DBToBool(GetFieldCurRec(AFieldNo)); }

QString TDbTable::GetFieldCurRecN(const QString& AName) const {
  RequireRead(QStringLiteral("[GetFieldCurRecN] ") + kNotRead);
  if (FSQLRowCursor < 0 || FSQLRowCursor >= Count()) return QString();
  if (FTableMode == tmFullTable) return FCursorDB->GetValue(AName);
  // In tmSimple mode the full column name is needed: a column "S.NAME" is not found as "NAME",
  // unlike in GetField.
  int col = -1;
  for (int i = 0; i < FslFields.Count(); ++i)
    if (FslFields.Get(i).compare(AName, Qt::CaseInsensitive) == 0) {
      col = i;
      break;
    }
  if (col < 0) {
    Err(QStringLiteral("[GetFieldCurRecN] Nieznana nazwa pola: ") + AName);
    return QString();
  }
  if (col >= FCursorSL->size()) {
    Err(QStringLiteral("[GetFieldCurRecN] Numer pola poza zakresem 0 - ") + IntToStr(FieldCount() - 1));
    return QString();
  }
  return (*FCursorSL)[col];
}

// The named getters below all go through here, and thereby take over GetField's name matching, its
// warnings and its Abort for an unknown column.
QString TDbTable::CursorValueByName(const QString& AName) const { return GetField(FSQLRowCursor, AName); }

QString TDbTable::GetAsString(const QString& AName) const {
  const QString v = CursorValueByName(AName);
  return IsNullText(v) ? QString() : v;
}

QString TDbTable::GetAsDateStr(const QString& AFieldName) const {
  const QString v = CursorValueByName(AFieldName);
  return IsNullText(v) ? QString() : DBDateStr(v);
}

int TDbTable::GetAsIntegerDef(const QString& AFieldName, int ADefaultValue) const {
  // The default also stands in for empty and null cells, since neither "" nor "NULL" is a number.
  return StrAsIntDef(Trim(CursorValueByName(AFieldName)), ADefaultValue);
}

double TDbTable::GetAsFloatDef(const QString& AFieldName, double ADefaultValue) const {
  return DBStrToFloatDef(CursorValueByName(AFieldName), ADefaultValue);
}

TDateTime TDbTable::GetAsDateDef(const QString& AFieldName, TDateTime ADefVal) const {
  // The time is cut off at the first blank: "2024-03-05 08:30:00" is read as "2024-03-05".
  // GetAsDateTimeDef passes the whole text on.
  return DBStrToDateDef(Trim(CursorValueByName(AFieldName)).section(u' ', 0, 0), ADefVal);
}

TDateTime TDbTable::GetAsDateTimeDef(const QString& AFieldName, TDateTime ADefVal) const {
  return DBStrToDateTimeDef(CursorValueByName(AFieldName), ADefVal);
}

bool TDbTable::GetAsBoolean(const QString& AName) const { return AP::DBToBool(CursorValueByName(AName)); }

// --------------------------------------------------------------------- lookups

bool TDbTable::RowMatches(int ARow, const QStringList& ACols, const QStringList& AVals) const {
  // All columns must match. A column without a sought value is compared with an empty text, so the
  // columns A,B with the single value 1 match rows whose B is empty.
  for (int k = 0; k < ACols.size(); ++k)
    if (!ValueEquals(GetField(ARow, ACols[k]), AVals.value(k))) return false;
  return true;
}

int TDbTable::DoFind(const QString& ATabColNames, const QString& ASearchVals, const char* AWho) const {
  if (Trim(ATabColNames).isEmpty()) {
    Err(Format(QStringLiteral("(TDbTable.%s) Nazwa kolumny (%s) jest ciągiem pustym !"),
               {QString::fromLatin1(AWho), QString()}));
    return -1;
  }
  QStringList cols;
  QStringList vals;
  // For one column the value is taken whole, so "Kowalski, Jan" is sought with its comma and not
  // split.
  if (!ATabColNames.contains(u',')) {
    cols << Trim(ATabColNames);
    vals << ASearchVals;
  } else {
    cols = WithoutBlanks(ATabColNames).split(u',');
    const QString v = TrimCommas(ASearchVals);
    // "{#}" decides the split whenever it occurs. Otherwise the first of | ; , that gives as many
    // parts as there are columns is used: two columns with "1,5|2" give "1,5" and "2".
    if (v.contains(APTokens::Field)) {
      vals = SplitFieldValues(v);
    } else {
      vals = v.split(u',');
      for (QChar sep : {u'|', u';', u','}) {
        const QStringList parts = v.split(sep);
        if (parts.size() == cols.size()) {
          vals = parts;
          break;
        }
      }
    }
    if (vals.size() > cols.size()) {
      Err(QStringLiteral("(TDbTable.%1) Różna ilość nazw kolumn i wartości!||").arg(QLatin1String(AWho)) +
          ATabColNames + QStringLiteral("||") + ASearchVals);
      return -1;
    }
  }
  // The first matching row wins; the cursor does not move.
  for (int r = 0; r < Count(); ++r)
    if (RowMatches(r, cols, vals)) return r;
  return -1;
}

int TDbTable::Find(const QString& ATabColNames, const QString& ASearchVals) const {
  return DoFind(ATabColNames, ASearchVals, "Find");
}

TDbRecord* TDbTable::Locate(const QString& ATabColNames, const QString& ASearchVals) const {
  if (FTableMode != tmFullTable) {
    Err(QStringLiteral("Nie można wywoływać TDbTable.Locate dla trybu innego od tmFullTable."));
    return nullptr;
  }
  const int r = Find(ATabColNames, ASearchVals);
  // The record still belongs to the table, and the cursor stays where it was.
  return r < 0 ? nullptr : GetRecordByNumber(r);
}

QStringList* TDbTable::LocateSL(const QString& ATabColNames, const QString& ASearchVals) const {
  if (FTableMode != tmSimple) {
    Err(QStringLiteral("Nie można wywoływać TDbTable.LocateSL dla trybu innego od tmSimple."));
    return nullptr;
  }
  const int r = Find(ATabColNames, ASearchVals);
  return r < 0 ? nullptr : FRecordsSL.List(r);
}

QString TDbTable::ColValueByColValue(const QString& ATabColNameSearch, const QString& ASearchValue,
                                     const QString& ATabColNameResult) const {
  const int r = Find(Trim(ATabColNameSearch), ASearchValue);
  // A missing row and an empty cell both give an empty string; use Find to tell them apart.
  return r < 0 ? QString() : GetField(r, ATabColNameResult);
}

QString TDbTable::ColValueByColValue(const QString& ATabColNameSearch, int ASearchValue,
                                     const QString& ATabColNameResult) const {
  return ColValueByColValue(ATabColNameSearch, IntToStr(ASearchValue), ATabColNameResult);
}

// ---------------------------------------------------------------- column texts

QString TDbTable::ColLikeDic(const QString& AName, TShowArc AShowArc, const QString& ASeparator,
                             const QString& ABoundChar, bool ARemoveEmpty) const {
  // The caller may pass the whole select item; the rows know the column by its alias only.
  const QString name = ColumnAlias(AName);
  if (AShowArc != saAll && FieldIndexOf(QStringLiteral("ARC")) < 0) {
    Err(QStringLiteral("(TDbTable.ColLikeDic: <b>") + FTable + QStringLiteral("</b>)") +
        QStringLiteral(" Lista pól obiektu DBTable nie zawiera pola <b>ARC</b>"));
    return QString();
  }
  // CRLF ends each value, the last one too, while any other separator stands between values: A and
  // B give two finished lines, or "A,B" with a comma.
  const bool lines = ASeparator == kCRLF;
  QString r;
  bool first = true;
  for (int row = 0; row < Count(); ++row) {
    if (AShowArc != saAll) {
      const bool arc = AP::DBToBool(GetField(row, QStringLiteral("ARC")));
      if ((AShowArc == saNoArc && arc) || (AShowArc == saArc && !arc)) continue;
    }
    QString v = GetField(row, name);
    if (IsNullText(v)) v.clear();
    v = TrimRight(v);
    // Line breaks within a value become tokens so that one row stays one line. One token at the
    // start and one at the end are removed.
    v.replace(kCRLF, APTokens::LineBreak);
    if (v.startsWith(APTokens::LineBreak)) v.remove(0, APTokens::LineBreak.size());
    if (v.endsWith(APTokens::LineBreak)) v.chop(APTokens::LineBreak.size());
    // Tested before the bound characters are added, since afterwards no value would be blank.
    if (ARemoveEmpty && Trim(v).isEmpty()) continue;
    v = ABoundChar + v + ABoundChar;
    if (lines) {
      r += v + kCRLF;
    } else {
      if (!first) r += ASeparator;
      r += v;
    }
    first = false;
  }
  return r;
}

QString TDbTable::Except0ColLikeDic(const QString& AName, TShowArc AShowArc) const {
  // FKeyFields is used below as a single column name, which holds only for a key of one column.
  if (FslKeyFields.Count() != 1) {
    Err(QStringLiteral("(TDbTable.Except0ColLikeDic) Wywołanie dla złej ilości pól kluczowych."));
    return QString();
  }
  if (AShowArc != saAll && FieldIndexOf(QStringLiteral("ARC")) < 0) {
    Err(QStringLiteral("(TDbTable.ColLikeDic: <b>") + FTable + QStringLiteral("</b>)") +
        QStringLiteral(" Lista pól obiektu DBTable nie zawiera pola <b>ARC</b>"));
    return QString();
  }
  QString r;
  for (int row = 0; row < Count(); ++row) {
    // Compared as text after trimming: "0" is left out, "00" or an empty key is not.
    if (Trim(GetField(row, FKeyFields)) == QLatin1String("0")) continue;
    if (AShowArc != saAll) {
      const bool arc = AP::DBToBool(GetField(row, QStringLiteral("ARC")));
      if ((AShowArc == saNoArc && arc) || (AShowArc == saArc && !arc)) continue;
    }
    r += GetField(row, AName) + kCRLF;
  }
  return r;
}

QString TDbTable::TranslColLikeDic(const QString& AName, const IDictionaryLookup& ADic, bool AShorts) const {
  QString r;
  for (int row = 0; row < Count(); ++row) {
    // A cell that is no number is looked up as code 0. Each row gives one line, so line n belongs
    // to row n.
    const int code = StrAsIntDef(Trim(GetField(row, AName)), 0);
    r += (AShorts ? ADic.EntryShort(code) : ADic.EntryName(code)) + kCRLF;
  }
  return r;
}

// ----------------------------------------------------------------------- other

bool TDbTable::SaveToFile(const QString& AFileNameCSV, const QString& AHeaderCSV, const QString& ASkipFields) const {
  RequireRead(QStringLiteral("[GetFieldCurRec] ") + kNotRead);
  QStringList skip;
  // Names may be separated by commas or semicolons. They must equal the column name as the table
  // holds it, prefix included, in any letter case.
  for (const QString& s : WithoutBlanks(ASkipFields).split(QRegularExpression(QStringLiteral("[,;]")),
                                                            Qt::SkipEmptyParts))
    skip << s.toUpper();
  std::vector<int> cols;
  QStringList header;
  for (int i = 0; i < FieldCount(); ++i) {
    if (skip.contains(FslFields.Get(i).toUpper())) continue;
    cols.push_back(i);
    header << FslFields.Get(i);
  }
  // A header passed in is written as it is; ASkipFields does not shorten it, so it has to fit the
  // columns that remain.
  QString text = (AHeaderCSV.isEmpty() ? header.join(u';') : AHeaderCSV) + kCRLF;
  for (int row = 0; row < Count(); ++row) {
    QString line;
    for (size_t k = 0; k < cols.size(); ++k) {
      QString v;
      if (FTableMode == tmFullTable) {
        const TTADBField* f = GetRecordByNumber(row)->FieldByNumber(cols[k]);
        v = f ? f->Value() : QString();
      } else {
        v = FRecordsSL.Cell(row, cols[k]);
      }
      if (IsNullText(v)) v.clear();
      if (k > 0) line += u';';
      line += CsvCell(CellWithoutZeroTime(v));
    }
    text += line + kCRLF;
  }
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failed export
  // leaves an existing file as it was.
  QSaveFile file(AFileNameCSV);
  const QByteArray bytes = ToAnsi(text);
  // The order matters: commit is reached only after the file was opened and all bytes were
  // written, so a short write never replaces the target.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    Warn(QStringLiteral("SaveToFile - nie powiódł się zapis do pliku: ") + AFileNameCSV +
         QStringLiteral("||||Plik może być używany lub zabezpieczony przed zapisem."));
    return false;
  }
  return true;
}

TDBTableEnumerator<TDbRecord> TDbTable::GetEnumerator() {
  if (FTableMode != tmFullTable)
    throw ENotSupportedException(QStringLiteral("Nie można wywoływać iteratora dla trybu innego od tmFullTable."));
  // The enumerator works on this member list, so it is valid until the next GetEnumerator or begin
  // call. Filling the list makes the record of every row.
  FRecordsEnumerable.clear();
  for (int r = 0; r < Count(); ++r) FRecordsEnumerable.push_back(GetRecordByNumber(r));
  return TDBTableEnumerator<TDbRecord>(&FRecordsEnumerable);
}

std::vector<TDbRecord*>::const_iterator TDbTable::begin() {
  // Called to refill FRecordsEnumerable; the enumerator it returns is not needed.
  GetEnumerator();
  return FRecordsEnumerable.cbegin();
}

// ---------------------------------------------------------------------- loaders

namespace {

constexpr int kSlotCount = 5;

std::array<std::unique_ptr<TDbTable>, kSlotCount>& Slots() {
  // Created at first use and shared by the slot functions below.
  static std::array<std::unique_ptr<TDbTable>, kSlotCount> tables;
  return tables;
}

// The slot of ASlot's low 7 bits; nullptr (with a message) for one outside 1..5.
std::unique_ptr<TDbTable>* SlotOf(quint8 ASlot, bool AReport) {
  // The top bit is ignored: 0x83 means slot 3, kept at index 2.
  const int n = ASlot & 0x7F;
  if (n < 1 || n > kSlotCount) {
    if (AReport) Err(Format(QStringLiteral("Nie ma miejsca na tabelę o numerze %d (dozwolone 1 - %d)!"), {n, kSlotCount}));
    return nullptr;
  }
  return &Slots()[size_t(n - 1)];
}

void EmptySlot(std::unique_ptr<TDbTable>& ASlot) {
  // FreeProtection makes Free and _Release refuse while the slot owns the table; it is lifted here
  // because the owner itself lets go.
  if (ASlot) ASlot->SetFreeProtection(false);
  ASlot.reset();
}

// "KEYS | FIELDS": the key list and the field list (keys first); a plain list
// has no key. False (with the error) for more than one "|".
bool SplitFieldText(const QString& AFields, QString& AKeys, QString& AList) {
  // "ID | NAME,CD" gives the key "ID" and the list "ID,NAME,CD"; "ID |" gives "ID" for both. The
  // SQL operator || counts as two bars and is refused as well.
  const int bars = int(AFields.count(u'|'));
  if (bars > 1) {
    Err(QStringLiteral("Funkcja SELECT zawiera więcej niż jeden znak \"|\" w AFields!"));
    return false;
  }
  if (bars == 0) {
    AKeys = QStringLiteral("%%SELECT%%");
    AList = AFields;
    return true;
  }
  const qsizetype p = AFields.indexOf(u'|');
  AKeys = Trim(AFields.left(p));
  const QString rest = Trim(AFields.mid(p + 1));
  AList = rest.isEmpty() ? AKeys : AKeys + u',' + rest;
  return true;
}

bool ReadByMode(TDbTable& ATable, int AReadMode, TDistinctReadMode ADistinct) {
  // Mode 0 shows the caption and counts the rows first, mode 1 shows it without counting, and mode
  // 2 reads without caption, window or count. Any other mode reads nothing and returns false.
  switch (AReadMode) {
    case 0:
      return ATable.ReadFromTable(DbTableLoaderCaption(), ADistinct);
    case 1:
      ATable.SetSQLCountWhenRead(false);
      return ATable.ReadFromTable(DbTableLoaderCaption(), ADistinct);
    case 2:
      return ATable.ReadFromTable(QString(), ADistinct);
    default:
      return false;
  }
}

}  // namespace

// Returns a reference to the one shared caption, so a caller can also assign a new text through
// it.
QString& DbTableLoaderCaption() {
  static QString caption = QStringLiteral("Odczyt danych...");
  return caption;
}

std::unique_ptr<TDbTable> SELECTToTable(const QString&, const QString& ATable, const QString& AFields,
                                        const QString& AWhere, const QString& ASort, TTableMode ATableMode,
                                        int AReadMode, const QString& AGroupBy, const QString& AHaving, bool,
                                        TDistinctReadMode ADistinct, int ARowBuffer) {
  QString keys, fields;
  if (!SplitFieldText(AFields, keys, fields)) return nullptr;
  auto table = std::make_unique<TDbTable>(ATable, fields, keys, AWhere, ASort, false, AGroupBy, AHaving);
  // Has to come before the read, because SetTableMode refuses a change once rows are held.
  table->SetTableMode(ATableMode);
  table->SetRowBuffer(ARowBuffer);
  // A failed read gives nullptr and frees the table. A read refused for lack of rights counts as
  // done and gives an empty table.
  if (!ReadByMode(*table, AReadMode, ADistinct)) return nullptr;
  return table;
}

bool SELECTToSlot(const QString&, quint8 ASlot, const QString& ATable, const QString& AFields, const QString& AWhere,
                  const QString& ASort, const QString& AGroupBy, const QString& AHaving, bool, int AReadMode,
                  TDistinctReadMode ADistinct) {
  std::unique_ptr<TDbTable>* slot = SlotOf(ASlot, true);
  if (!slot) return false;
  // The old table goes before the new field text is checked, so a wrong text leaves the slot empty
  // and earlier pointers to its table are invalid.
  EmptySlot(*slot);
  QString keys, fields;
  if (!SplitFieldText(AFields, keys, fields)) return false;
  *slot = std::make_unique<TDbTable>(ATable, fields, keys, AWhere, ASort, false, AGroupBy, AHaving);
  (*slot)->SetFreeProtection(true);
  (*slot)->SetTableMode(tmSimple);
  // After a failed read the table stays in its slot, empty and with the cursor at -1, so callers
  // should go by the result.
  return ReadByMode(**slot, AReadMode, ADistinct);
}

TDbTable* DbTableSlot(quint8 ASlot) {
  std::unique_ptr<TDbTable>* slot = SlotOf(ASlot, false);
  // The slot keeps ownership; the pointer holds until the slot is filled again or the slots are
  // freed. A wrong slot number gives nullptr without a message.
  return slot ? slot->get() : nullptr;
}

std::unique_ptr<TDbTable> SELECTToTableWithCaption(const QString& ATable, const QString& AFields,
                                                   const QString& AWhere, const QString& ASort,
                                                   const QString& AGroupBy, const QString& AHaving,
                                                   const QString& ACaption, bool AReserved,
                                                   TDistinctReadMode ADistinct) {
  const QString kept = DbTableLoaderCaption();
  // The caption is shared by all loaders, so the old text is put back on every way out.
  auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
  if (!ACaption.isEmpty()) DbTableLoaderCaption() = ACaption;
  return SELECTToTable(QString(), ATable, AFields, AWhere, ASort, tmSimple, 2, AGroupBy, AHaving, AReserved,
                       ADistinct, 250);
}

bool SELECTToSlotWithCaption(quint8 ASlot, const QString& ATable, const QString& AFields, const QString& AWhere,
                             const QString& ASort, const QString& AGroupBy, const QString& AHaving,
                             const QString& ACaption, bool AReserved, TDistinctReadMode ADistinct) {
  std::unique_ptr<TDbTable>* slot = SlotOf(ASlot, true);
  if (!slot) return false;
  EmptySlot(*slot);
  *slot = SELECTToTableWithCaption(ATable, AFields, AWhere, ASort, AGroupBy, AHaving, ACaption, AReserved, ADistinct);
  // An empty slot means that the field text was wrong or the read failed.
  return *slot != nullptr;
}

std::unique_ptr<TDbTable> QuickSELECTToTable(const QString& ATable, const QString& AFields, const QString& AWhere,
                                             int ARowLimit, int ASkip, const QString& AOrder,
                                             const QString& AGroupBy, const QString& AHaving, bool ANoRights, bool,
                                             bool ADistinct, bool* AOK) {
  // Cleared first, so that every return before a good reply counts as a failure.
  if (AOK) *AOK = false;
  QString keys, fields;
  if (!SplitFieldText(AFields, keys, fields)) return nullptr;
  QString reply;
  {
    // The scope ends with the block, so the bypass covers this one request and nothing after it.
    TBypassDataRightsScope bypass(ANoRights);
    reply = SendSELECTReply(QString(), ARowLimit,
                            ADistinct ? TQueryOptions(qoForward | qoDistinct) : TQueryOptions(qoForward), fields,
                            ATable, AWhere, QString(), AOrder, AGroupBy, ASkip, AHaving);
  }
  // The table gets no condition and no sort, as the request is already done. A sort column missing
  // from the fields would be added to its columns, although the reply has no such cell.
  auto table = std::make_unique<TDbTable>(ATable, fields, keys, QString(), QString(), false);
  table->SetTableMode(tmSimple);
  // An empty or refused reply still gives a table, just without rows; AOK tells it from a query
  // that found nothing.
  if (!reply.isEmpty() && IsResultOK(reply)) {
    bool noNext = false;
    // Limit 0 takes all rows of the reply. The end marker is not needed, because there is one
    // request and no next page.
    table->AddRowsFromReply(reply, 0, noNext);
    if (AOK) *AOK = true;
  }
  table->FinishRead();
  return table;
}

void FreeDbTableSlots() {
  // Only the tables go; the slots stay and can be filled again.
  for (auto& slot : Slots()) EmptySlot(slot);
}
