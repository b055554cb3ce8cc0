/*
 * Keeps a small table in memory as rows of text cells under upper-case column names, reads and
 * writes it as semicolon-separated text, and runs simple SQL-like filters, updates, joins and
 * sorts on it. Text goes through the record parser into the rows; the typed getters and setters
 * convert on each access, so a cell holds nothing but its text. Filter texts become a condition
 * list that is tested row by row, and the query, delete and update calls share the resulting row
 * numbers. Changes raise a modified flag, which a load or a successful save lowers and which
 * decides whether saving pending changes writes at all. The statement builder at the end collects
 * field values into an assignment text, hands it to a table's insert or update, and is emptied
 * afterwards.
 */
#include "foundation/tools/Tools.TableCSV.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"

namespace {

const QChar Quote = u'"';
// The backquote replaces apostrophes in loaded text, and both kinds of quotes in values given to
// TUpdateInsertCSV::Put, so that quotes left in a value cannot upset the later splitting.
const QChar Grave = QChar(96);

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Splits AText at ASeparator outside double quotes (every quote toggles).
QStringList SplitOutsideQuotes(const QString& AText, QChar ASeparator) {
  // The quotes stay in the items for Dequote to remove later. A doubled quote toggles twice and so
  // leaves the state unchanged. An empty text gives one empty item, not an empty list.
  QStringList items;
  QString item;
  bool quoted = false;
  for (QChar c : AText) {
    if (c == Quote) quoted = !quoted;
    if (c == ASeparator && !quoted) {
      items.append(item);
      item.clear();
    } else {
      item += c;
    }
  }
  items.append(item);
  return items;
}

// A text in double quotes loses them, and its doubled quotes become single.
QString Dequote(const QString& AText) {
  // The size check keeps a lone quote character, which both starts and ends with a quote, from
  // being taken for a quoted text.
  if (AText.size() >= 2 && AText.startsWith(Quote) && AText.endsWith(Quote)) {
    QString inner = AText.mid(1, AText.size() - 2);
    inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return inner;
  }
  return AText;
}

// Splits "name=value" at the first "=" outside quotes; the name is trimmed.
void SplitAssignment(const QString& AItem, QString& AName, QString& AValue) {
  // The value is not trimmed, so "A= x" gives a value with a leading blank, and later "=" signs
  // belong to it: "A=b=c" gives A and "b=c". Without any "=" the whole item is the name and the
  // value is empty.
  bool quoted = false;
  for (qsizetype i = 0; i < AItem.size(); ++i) {
    if (AItem.at(i) == Quote) quoted = !quoted;
    if (AItem.at(i) == QLatin1Char('=') && !quoted) {
      AName = AItem.left(i).trimmed();
      AValue = Dequote(AItem.mid(i + 1));
      return;
    }
  }
  AName = AItem.trimmed();
  AValue.clear();
}

struct TAssignment {
  QString Name;
  QString Value;
};

std::vector<TAssignment> ParseAssignments(const QString& AText) {
  std::vector<TAssignment> items;
  // Items without a name are dropped, which makes a closing ";" or an empty assignment text
  // harmless.
  for (const QString& item : SplitOutsideQuotes(AText, QLatin1Char(';'))) {
    TAssignment a;
    SplitAssignment(item, a.Name, a.Value);
    if (!a.Name.isEmpty()) items.push_back(a);
  }
  return items;
}

// Reads a number with "." or "," as the decimal separator.
bool ReadNumber(const QString& AText, double& AValue) {
  // Both "1.5" and "1,5" arrive at the conversion as "1,5", so the outcome does not depend on
  // which separator the cell was written with.
  QString t = AText.trimmed();
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  TFormatSettings fs = PolishFormatSettings();
  fs.DecimalSeparator = u',';
  return TryStrToFloat(t, AValue, fs);
}

// Unreadable and empty texts count as 0, which lets sums run over columns with gaps.
double NumberOrZero(const QString& AText) {
  double v = 0;
  return ReadNumber(AText, v) ? v : 0;
}

// Accepts only ASCII digits with an optional leading sign before converting, so other notations
// such as "$1F" stay text. A value beyond 64 bits is left to TryStrToInt64 to refuse.
bool ReadInteger(const QString& AText, qint64& AValue) {
  const QString t = AText.trimmed();
  if (t.isEmpty()) return false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
      return false;
  }
  return TryStrToInt64(t, AValue);
}

// One record of the file text from APos on; APos moves past its line break.
QStringList ParseRecord(const QString& AText, qsizetype& APos, QChar ASeparator, QList<bool>* AQuoted) {
  // Each call made before the end of the text consumes at least one character, a field's or a line
  // break's, so a caller may loop until APos reaches the end. An empty line gives one empty field.
  // AQuoted, when given, gets one entry per field, in step with the returned list.
  QStringList fields;
  const qsizetype n = AText.size();
  for (;;) {
    QString field;
    bool quoted = false;
    // APos stays at the opening quote until a closing one is found, so that the unquoted branch
    // can read the same characters again when there is none. Line breaks inside the quotes are
    // part of the field.
    if (APos < n && AText.at(APos) == Quote) {
      // A quoted field runs to a quote followed by a separator or the end of
      // the line; "" inside stands for one quote.
      qsizetype i = APos + 1;
      QString value;
      bool closed = false;
      while (i < n) {
        const QChar c = AText.at(i);
        if (c == Quote) {
          if (i + 1 < n && AText.at(i + 1) == Quote) {
            value += Quote;
            i += 2;
            continue;
          }
          // A quote followed by anything else is an ordinary character: the field "a"b" before a
          // separator reads as a"b.
          if (i + 1 >= n || AText.at(i + 1) == ASeparator || IsLineBreak(AText.at(i + 1))) {
            closed = true;
            ++i;
            break;
          }
        }
        value += c;
        ++i;
      }
      if (closed) {
        field = value;
        quoted = true;
        APos = i;
      }
    }
    if (!quoted) {
      // Unquoted (or a quote that never closes: then it is a plain character).
      const qsizetype start = APos;
      while (APos < n && AText.at(APos) != ASeparator && !IsLineBreak(AText.at(APos))) ++APos;
      field = AText.mid(start, APos - start);
      // Only the unquoted word NULL means an empty cell; in quotes it stays as text, which is why
      // NeedsQuotes quotes such a cell on writing.
      if (field.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) field.clear();
    }
    fields.append(field);
    if (AQuoted) AQuoted->append(quoted);
    // A separator always announces another field, so "a;" gives two fields, the second one empty.
    if (APos < n && AText.at(APos) == ASeparator) {
      ++APos;
      continue;
    }
    break;
  }
  // Takes CR LF, a lone CR or a lone LF as one line end.
  if (APos < n && AText.at(APos) == QLatin1Char('\r')) ++APos;
  if (APos < n && AText.at(APos) == QLatin1Char('\n')) ++APos;
  return fields;
}

// Decides whether a cell would be read back differently without quotes, or holds a blank. An empty
// cell needs none, because an empty field reads back as empty.
bool NeedsQuotes(const QString& ACell) {
  for (QChar c : ACell)
    if (c == QLatin1Char(' ') || c == QLatin1Char(';') || c == Quote || IsLineBreak(c)) return true;
  return ACell.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

// Doubles the inner quotes, as ParseRecord expects them: a"b becomes "a""b".
QString QuotedText(QString AText) {
  AText.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return Quote + AText + Quote;
}

QString CellText(const QString& ACell) { return NeedsQuotes(ACell) ? QuotedText(ACell) : ACell; }

// A column name as the title row writes it: quoted only where reading would
// not give it back otherwise (a separator, a comma, a quote, a line break, the
// word NULL, or nothing); blanks, which reading drops from every name, stay unquoted
// as the files have always had them.
QString TitleText(const QString& AName) {
  // An empty name too: reading drops a title row's closing separator.
  bool quote = AName.isEmpty() || AName.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
  for (QChar c : AName)
    quote = quote || c == QLatin1Char(';') || c == QLatin1Char(',') || c == Quote || IsLineBreak(c);
  return quote ? QuotedText(AName) : AName;
}

}  // namespace

// Column names in capitals, each letter only where its capital exists in the
// code page of the files (so a name always saves).
QString UpperName(const QString& AName) {
  QString r = AName;
  for (QChar& c : r) {
    const QChar upper = c.toUpper();
    // The capital replaces the letter one for one, so the length of the name never changes; a
    // letter whose capital the code page lacks stays as it is.
    if (upper != c && CodePageByte(AnsiCodePage, upper.unicode()) >= 0) c = upper;
  }
  return r;
}

namespace {

// Replaces the last extension: "d/a.b.csv" gives "d/a.b.bak", and a name without a dot just gains
// ".bak". The dot is searched in the file name alone, so dots in folder names do not matter. Files
// that differ only in their extension share one backup name.
QString BackupName(const QString& AFileName) {
  const QFileInfo fi(AFileName);
  const QString name = fi.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? name : name.left(dot);
  const QString dir = AFileName.left(AFileName.size() - name.size());
  return dir + base + QStringLiteral(".bak");
}

// Texts compare in the Polish order, letter case ignored.
int CollateText(const QString& A, const QString& B) { return AnsiCompareText(A, B); }

}  // namespace

// ---------------------------------------------------------------- TTableCSV

struct TTableCSV::TCondition {
  // How this condition joins the result of those before it: true for OR, false for AND. The first
  // condition always has false.
  bool IsOr = false;
  int Column = -1;
  // One of the spellings in the Operators list of ParseWhere, " IN (" with its blanks included;
  // "!=" is stored as "<>".
  QString Operator;
  // The text after the operator as it was written, untrimmed and still in its quotes.
  QString Value;
};

TTableCSV::TTableCSV(const QString& ATableName) : FTableName(ATableName) { InitDefaults(); }

// The result of the load is not passed on: when the file is missing or cannot be opened the caller
// still gets a table, without columns or rows, and never a null pointer.
std::unique_ptr<TTableCSV> TTableCSV::CreateLoad(const QString& ATableName, const QString& AFileName,
                                                 bool ATitleRowExists) {
  auto table = std::make_unique<TTableCSV>(ATableName);
  table->LoadFromFile(AFileName, ATitleRowExists);
  return table;
}

void TTableCSV::InitDefaults() {
  FSeparator = u';';
  FAutoIncField = QStringLiteral("ID");
  FModified = false;
  FFileName.clear();
}

// Copies contents and settings but keeps this table's own name. The file name comes along and the
// copy counts as modified, so SaveChanges on it writes to the source's file.
void TTableCSV::Assign(const TTableCSV& ASource) {
  if (&ASource == this) return;
  FRecNo = ASource.FRecNo;
  FAutoIncField = ASource.FAutoIncField;
  FFieldNames = ASource.FFieldNames;
  FFieldNamesSL = ASource.FFieldNamesSL;
  FSeparator = ASource.FSeparator;
  FFileName = ASource.FFileName;
  const int count = ASource.FieldCount();
  FRows.clear();
  FRows.reserve(ASource.FRows.size());
  for (const TCSVRow& src : ASource.FRows) {
    // Each row is cut or filled to the source's width, so the copy is rectangular even when the
    // source has rows of uneven length.
    TCSVRow row = src.mid(0, count);
    while (row.size() < count) row.append(QString());
    FRows.push_back(row);
  }
  FModified = true;
}

// Drops the columns as well and leaves the table unmodified, so a following SaveChanges writes
// nothing. Erase, in contrast, keeps the columns and counts as a change.
void TTableCSV::Clear() {
  FFieldNames.clear();
  FFieldNamesSL.clear();
  FRows.clear();
  FModified = false;
}

void TTableCSV::Erase() {
  FRows.clear();
  FModified = true;
}

void TTableCSV::SetFieldNames(const QString& AValue) {
  // FFieldNames keeps the caller's letter case and separators, without the blanks, while the list
  // used for look-ups is in capitals: "Id; Name" is kept as "Id;Name" and gives ID and NAME.
  // Existing rows are not adjusted to the new names.
  QString names = AValue;
  names.remove(QLatin1Char(' '));
  FFieldNames = names;
  FFieldNamesSL.clear();
  names = UpperName(names);
  names.replace(QLatin1Char(';'), QLatin1Char(','));
  if (names.isEmpty()) return;
  for (const QString& name : SplitOutsideQuotes(names, QLatin1Char(','))) FFieldNamesSL.append(Dequote(name));
}

// A table loaded without a title row has no names, so the width of its first row counts when that
// is larger. Later rows are not looked at.
int TTableCSV::FieldCount() const {
  const int names = static_cast<int>(FFieldNamesSL.size());
  if (!FRows.empty() && FRows.front().size() > names) return static_cast<int>(FRows.front().size());
  return names;
}

// Tries the name as given first, ignoring letter case, then trimmed and in capitals, so that " id
// " also finds ID. With duplicate names the leftmost column wins; -1 means there is none.
int TTableCSV::ColumnIndex(const QString& AName) const {
  for (int i = 0; i < FFieldNamesSL.size(); ++i)
    if (FFieldNamesSL.at(i).compare(AName, Qt::CaseInsensitive) == 0) return i;
  const QString name = UpperName(AName.trimmed());
  for (int i = 0; i < FFieldNamesSL.size(); ++i)
    if (FFieldNamesSL.at(i) == name) return i;
  return -1;
}

QString TTableCSV::ColumnName(int AIndex) const {
  return AIndex >= 0 && AIndex < FFieldNamesSL.size() ? UpperName(FFieldNamesSL.at(AIndex)) : QString();
}

// Always throws, so code after a call may rely on the checked condition. The operation name only
// goes into the message.
void TTableCSV::RaiseError(const QString& AOperation, const QString& AText) const {
  throw ETableCSVError(AText + QStringLiteral("\r\n[TTableCSV.") + AOperation + QStringLiteral("] Tablica: ") +
                       FTableName);
}

// The result is a valid index whenever the call returns, because an unknown column raises.
int TTableCSV::NeedColumn(const QString& AName, const QString& AOperation) const {
  const int col = ColumnIndex(AName);
  if (col < 0) RaiseError(AOperation, QStringLiteral("Brak kolumny: ") + AName);
  return col;
}

// Rows may be shorter than the column list; the cells they lack read as empty. ARow must be valid
// and ACol not negative, as neither is checked here.
QString TTableCSV::Cell(int ACol, int ARow) const {
  const TCSVRow& row = FRows[static_cast<size_t>(ARow)];
  return ACol < row.size() ? row.at(ACol) : QString();
}

// Widens a short row with empty cells up to ACol. It does not set FModified, which is left to the
// callers.
void TTableCSV::SetCell(int ACol, int ARow, const QString& AValue) {
  TCSVRow& row = FRows[static_cast<size_t>(ARow)];
  while (row.size() <= ACol) row.append(QString());
  row[ACol] = AValue;
}

QString TTableCSV::GetAsString(const QString& ACol, int ARow) const {
  const int col = NeedColumn(ACol, QStringLiteral("GetAsString"));
  if (!IsGoodRecNo(ARow)) RaiseError(QStringLiteral("GetAsString"), QStringLiteral("Wiersz poza zasięgiem!: %1").arg(ARow));
  return Cell(col, ARow);
}

// Text that is not a whole number gives 0, just as an empty cell does; only a bad column or row
// raises.
int TTableCSV::GetAsInteger(const QString& ACol, int ARow) const {
  return StrToIntDef(GetAsString(ACol, ARow).trimmed(), 0);
}

double TTableCSV::GetAsFloat(const QString& ACol, int ARow) const { return NumberOrZero(GetAsString(ACol, ARow)); }

// The time of day is cut off, and text that is no date gives the default TDateTime.
TDateTime TTableCSV::GetAsDate(const QString& ACol, int ARow) const {
  TDateTime value;
  return TryStrToDateTime(GetAsString(ACol, ARow), value) ? DateOf(value) : TDateTime();
}

// Raises on a bad row or an unknown column before anything changes. DoUpdate writes its cells
// through here.
void TTableCSV::SetAsString(const QString& ACol, int ARow, const QString& AValue) {
  if (!IsGoodRecNo(ARow)) RaiseError(QStringLiteral("DoSetField"), QStringLiteral("Wiersz poza zasięgiem!: %1").arg(ARow));
  const int col = ColumnIndex(ACol);
  if (col < 0) RaiseError(QStringLiteral("DoSetField"), QStringLiteral("Zła nazwa kolumny!: ") + ACol);
  SetCell(col, ARow, AValue);
  FModified = true;
}

void TTableCSV::SetAsInteger(const QString& ACol, int ARow, int AValue) {
  SetAsString(ACol, ARow, QString::number(AValue));
}

// Joins the cells with ";" whatever FSeparator is and without quoting, so a cell holding a
// semicolon cannot be told apart from two cells.
QString TTableCSV::GetCell(int ARow) const {
  if (!IsGoodRecNo(ARow))
    RaiseError(QStringLiteral("GetCell"),
               QStringLiteral("Numer wiersza (%1) poza zakresem 0 - %2").arg(ARow).arg(RecordCount() - 1));
  return FRows[static_cast<size_t>(ARow)].join(QLatin1Char(';'));
}

double TTableCSV::IncFloat(const QString& ACol, int ARow, double ADelta) {
  const int col = NeedColumn(ACol, QStringLiteral("IncFloat"));
  if (!IsGoodRecNo(ARow)) RaiseError(QStringLiteral("IncFloat"), QStringLiteral("Wiersz poza zasięgiem!: %1").arg(ARow));
  // An empty or unreadable cell counts as 0, so the first increment of a blank cell stores ADelta
  // itself.
  const double sum = NumberOrZero(Cell(col, ARow)) + ADelta;
  SetCell(col, ARow, FloatToStr(sum));
  FModified = true;
  return sum;
}

double TTableCSV::Sum(const QString& AColName) const {
  double sum = 0;
  // The column is looked up anew for each row, so an unknown column raises only when the table has
  // rows; without rows the sum is 0.
  for (int r = 0; r < RecordCount(); ++r) sum += GetAsFloat(AColName, r);
  return sum;
}

void TTableCSV::SetColumn(const QString& AColName, const QString& AValue) {
  const int col = ColumnIndex(AColName);
  if (col >= 0)
    for (int r = 0; r < RecordCount(); ++r) SetCell(col, r, AValue);
  FModified = true;
}

void TTableCSV::AddColumn(const QString& AColName, const QString& ADefValue) {
  if (ColumnIndex(AColName) >= 0) {
    MsgWarning(QStringLiteral("Tabela \"%1\" zawiera już kolumnę \"%2\"!").arg(FTableName, AColName));
    return;
  }
  // Measured before the name goes in, since FieldCount counts the names. Short rows are filled up
  // to this width first, otherwise the new value would slide into an earlier column.
  const int width = FieldCount();
  FFieldNamesSL.append(UpperName(AColName.trimmed()));
  for (TCSVRow& row : FRows) {
    while (row.size() < width) row.append(QString());
    row.append(ADefValue);
  }
  FModified = true;
}

int TTableCSV::FindRow(const QString& AColNames, const QString& AValues, bool AIgnoreCase) const {
  // Both lists are split at semicolons and matched by position. A value that itself holds one must
  // be in double quotes: columns "A;B" with values 1;"x;y" look for A equal to 1 and B equal to
  // x;y.
  const QStringList cols = SplitOutsideQuotes(UpperName(AColNames), QLatin1Char(';'));
  QStringList values = SplitOutsideQuotes(AValues, QLatin1Char(';'));
  for (QString& v : values) v = Dequote(v);
  if (cols.size() != values.size())
    RaiseError(QStringLiteral("FindRow"), QStringLiteral("Ilość kolumn różna od ilości wartości! Kolumny: ") +
                                              AColNames + QStringLiteral(" Wartości: ") + AValues);
  std::vector<int> idx;
  // An unknown column raises before any row is looked at.
  for (const QString& c : cols) idx.push_back(NeedColumn(c, QStringLiteral("FindRow")));
  const Qt::CaseSensitivity cs = AIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (int r = 0; r < RecordCount(); ++r) {
    bool all = true;
    // Whole cells are compared as text, so "1" does not find "01". The first row in which all
    // columns agree is returned.
    for (size_t i = 0; i < idx.size() && all; ++i) all = Cell(idx[i], r).compare(values.at(i), cs) == 0;
    if (all) return r;
  }
  return -1;
}

QString TTableCSV::ColValByColVal(const QString& AResultColName, const QString& ASearchColName,
                                  const QString& ASearchValue) const {
  // The search ignores letter case. An empty result can mean either no such row or an empty cell
  // in the row found.
  const int row = FindRow(ASearchColName, ASearchValue, true);
  return row < 0 ? QString() : GetAsString(AResultColName, row);
}

void TTableCSV::FillAutoInc(int ARow) {
  if (!IsGoodRecNo(ARow) || FAutoIncField.isEmpty()) return;
  const int col = ColumnIndex(FAutoIncField);
  // A value already present is kept, so only an empty cell gets a number.
  if (col < 0 || !Cell(col, ARow).isEmpty()) return;
  // The next number is one above the highest integer in the column: 3, 7 and "x" give 8. Starting
  // from 0 makes the first number 1, even if the column holds only negative numbers.
  qint64 top = 0;
  for (int r = 0; r < RecordCount(); ++r) {
    qint64 v = 0;
    if (ReadInteger(Cell(col, r), v)) top = std::max(top, v);
  }
  SetCell(col, ARow, QString::number(top + 1));
}

void TTableCSV::Append(const TCSVRow& ARow) {
  // The row is stored at the width it has, without fitting it to the columns. It must be in the
  // table before FillAutoInc, which works on a row number.
  FRows.push_back(ARow);
  FModified = true;
  FillAutoInc(RecordCount() - 1);
}

int TTableCSV::AddEmptyRow(int ARecNo) {
  TCSVRow row;
  for (int i = 0; i < FieldCount(); ++i) row.append(QString());
  int at = ARecNo;
  // A valid ARecNo puts the new row in front of that row and moves the later ones down; any other
  // number, such as -1, appends. The returned index is where the row ended up.
  if (!IsGoodRecNo(ARecNo)) {
    FRows.push_back(row);
    at = RecordCount() - 1;
  } else {
    FRows.insert(FRows.begin() + ARecNo, row);
  }
  FModified = true;
  FillAutoInc(at);
  return at;
}

bool TTableCSV::AddRow(const QString& AAssignments, int ARecNo) {
  try {
    const std::vector<TAssignment> items = ParseAssignments(AAssignments);
    // The row already carries its automatic number when the assignments run, so an explicit value
    // for that column replaces it. Names the table lacks are skipped silently here, whereas
    // DoUpdate raises for them.
    const int row = AddEmptyRow(ARecNo);
    for (const TAssignment& a : items) {
      const int col = ColumnIndex(a.Name);
      if (col >= 0) SetCell(col, row, a.Value);
    }
    FModified = true;
    return true;
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("AddRow. Error: ") + FTableName + QStringLiteral(" - ") +
             QString::fromUtf8(e.what()));
    return false;
  }
}

void TTableCSV::AddRows(const TTableCSV& ATableCSV, const QString& ASetFields, const QString& AUniqueField) {
  const QString unique = AUniqueField.trimmed();
  // Without a unique field, or when this table lacks it, nothing is filtered and all rows are
  // taken over.
  const int ourUnique = unique.isEmpty() ? -1 : ColumnIndex(unique);
  const int theirUnique = ourUnique < 0 ? -1 : ATableCSV.ColumnIndex(unique);
  // The key values already in this table, compared exactly, letter case included.
  QSet<QString> present;
  if (ourUnique >= 0)
    for (int r = 0; r < RecordCount(); ++r) present.insert(Cell(ourUnique, r));

  // Columns both tables have: (their index, our index).
  std::vector<std::pair<int, int>> common;
  for (int c = 0; c < ATableCSV.FFieldNamesSL.size(); ++c) {
    const int ours = ColumnIndex(ATableCSV.FFieldNamesSL.at(c));
    if (ours >= 0) common.emplace_back(c, ours);
  }
  const std::vector<TAssignment> extra = ParseAssignments(ASetFields);

  for (int r = 0; r < ATableCSV.RecordCount(); ++r) {
    if (ourUnique >= 0) {
      // If the other table has no such column its rows count as having an empty key.
      const QString key = theirUnique < 0 ? QString() : ATableCSV.Cell(theirUnique, r);
      if (present.contains(key)) continue;
    }
    const int row = AddEmptyRow(-1);
    for (const auto& [theirs, ours] : common) SetCell(ours, row, ATableCSV.Cell(theirs, r));
    // The fixed assignments come after the copied cells and therefore win over them.
    for (const TAssignment& a : extra) {
      const int col = ColumnIndex(a.Name);
      if (col >= 0) SetCell(col, row, a.Value);
    }
    // Records the key as it was finally stored, after the fixed assignments, so a later source row
    // with the same key is skipped too.
    if (ourUnique >= 0) present.insert(Cell(ourUnique, row));
  }
}

void TTableCSV::DeleteRow(int ARecNo) {
  if (!IsGoodRecNo(ARecNo)) {
    MsgError(QStringLiteral("Próba skasowania rekordu nr %1 a tabela (%2) ma %3 rekordów!!!")
                 .arg(ARecNo)
                 .arg(FTableName)
                 .arg(RecordCount()));
    return;
  }
  // The rows behind the deleted one move up, so row numbers held by a caller beyond this point are
  // off by one afterwards.
  FRows.erase(FRows.begin() + ARecNo);
  FModified = true;
}

// ---------------------------------------------------------------- where texts

bool TTableCSV::ParseWhere(const QString& ASimpleWhere, std::vector<TCondition>& AConditions) const {
  // Turns the filter into a flat list of conditions in their written order. False means the text
  // was refused and the user has been told; an unknown column raises instead. An empty filter
  // gives an empty list, which matches every row.
  AConditions.clear();
  QString where = ASimpleWhere.trimmed();
  // The added blanks let a NOT at the very start or end be found as a separate word too.
  const bool hasNot = (QLatin1Char(' ') + where + QLatin1Char(' ')).contains(QLatin1String(" NOT "), Qt::CaseInsensitive);
  if (hasNot) {
    MsgWarning(QStringLiteral("Nieprawidłowy operator w filtrze \"NOT\"||TTableCSV.DoQuery"));
    return false;
  }

  // One blank for every run of blanks, then the connectives in capitals.
  QString collapsed;
  for (QChar c : where) {
    if (c == QLatin1Char(' ') && collapsed.endsWith(QLatin1Char(' '))) continue;
    collapsed += c;
  }
  where = collapsed;
  where.replace(QStringLiteral(" and "), QStringLiteral(" AND "), Qt::CaseInsensitive);
  where.replace(QStringLiteral(" or "), QStringLiteral(" OR "), Qt::CaseInsensitive);
  where.replace(QStringLiteral(" in ("), QStringLiteral(" IN ("), Qt::CaseInsensitive);
  where.replace(QStringLiteral(" in("), QStringLiteral(" IN ("), Qt::CaseInsensitive);
  // RowMatches evaluates strictly from left to right and cannot express groups, so a parenthesis
  // after a connective is refused. The list of IN does not follow a connective directly and
  // passes.
  if (where.contains(QLatin1String(" AND (")) || where.contains(QLatin1String(" AND(")) ||
      where.contains(QLatin1String(" OR (")) || where.contains(QLatin1String(" OR("))) {
    MsgWarning(
        QStringLiteral("W filtrze nie można stosować nawiasów do grupowania warunków!||TTableCSV.DoQuery"));
    return false;
  }

  // The first entry found in a piece wins, so longer operators must come before the ones they
  // contain: with "=" ahead of ">=", the piece "A>=5" would yield a column called "A>".
  static const char* const Operators[] = {">=", "<=", "<>", "!=", "=", ">", "<", " IN ("};
  bool isOr = false;
  qsizetype pos = 0;
  while (pos <= where.size()) {
    const qsizetype andAt = where.indexOf(QLatin1String(" AND "), pos);
    const qsizetype orAt = where.indexOf(QLatin1String(" OR "), pos);
    // Without a further connective the piece runs to the end, and next lies one past the size,
    // which ends the loop. For "A=1 OR B>2" the first piece is "A=1" with next at 7, and the
    // second is "B>2" with next at 11, beyond the size of 10.
    qsizetype end = where.size(), next = where.size() + 1;
    bool nextOr = false;
    // The nearer connective ends the piece; the steps of 5 and 4 are the lengths of " AND " and "
    // OR " with their blanks.
    if (andAt >= 0 && (orAt < 0 || andAt < orAt)) {
      end = andAt;
      next = andAt + 5;
    } else if (orAt >= 0) {
      end = orAt;
      next = orAt + 4;
      nextOr = true;
    }
    const QString piece = where.mid(pos, end - pos);
    for (const char* op : Operators) {
      const qsizetype at = piece.indexOf(QLatin1String(op));
      if (at < 0) continue;
      TCondition c;
      c.IsOr = isOr;
      c.Operator = QString::fromLatin1(op);
      const QString column = piece.left(at).trimmed();
      c.Column = NeedColumn(column, QStringLiteral("DoQuery"));
      // Blanks after the operator stay in the value: "A= 1" looks for a cell with a leading blank,
      // while "A> 1" is unaffected because ReadNumber trims.
      c.Value = piece.mid(at + c.Operator.size());
      if (c.Operator == QLatin1String("!=")) c.Operator = QStringLiteral("<>");
      AConditions.push_back(c);
      break;
    }
    // The connective just passed belongs to the next condition, not to the one before it.
    isOr = nextOr;
    pos = next;
  }
  return true;
}

bool TTableCSV::RowMatches(const std::vector<TCondition>& AConditions, int ARow) const {
  // Starting from true makes the first condition, joined as AND, decide alone. AND has no priority
  // over OR: "a OR b AND c" is evaluated as (a OR b) AND c.
  bool result = true;
  for (const TCondition& c : AConditions) {
    const QString cell = Cell(c.Column, ARow);
    bool holds = false;
    if (c.Operator == QLatin1String("=") || c.Operator == QLatin1String("<>")) {
      // A "%" anywhere turns equality into "contains", whatever its position: "x%" also finds
      // "axb". A value of just "%" matches any cell.
      if (c.Value.contains(QLatin1Char('%'))) {
        QString v = c.Value;
        v.remove(QLatin1Char('%'));
        holds = cell.contains(v, Qt::CaseInsensitive);
      } else {
        holds = cell.compare(c.Value, Qt::CaseInsensitive) == 0;
      }
      if (c.Operator == QLatin1String("<>")) holds = !holds;
    } else if (c.Operator == QLatin1String(" IN (")) {
      // The list ends at the last closing parenthesis, or at the end of the value when there is
      // none.
      QString list = c.Value;
      const qsizetype close = list.lastIndexOf(QLatin1Char(')'));
      if (close >= 0) list.truncate(close);
      // One "%" in any item switches the whole list to "contains".
      const bool like = list.contains(QLatin1Char('%'));
      if (like) list.remove(QLatin1Char('%'));
      for (QString item : SplitOutsideQuotes(list, QLatin1Char(','))) {
        // Items may be bare, in double quotes or in single quotes. Only double quotes protect a
        // comma inside an item.
        item = Dequote(item.trimmed());
        if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
          item = item.mid(1, item.size() - 2);
        if (like ? cell.contains(item, Qt::CaseInsensitive) : cell.compare(item, Qt::CaseInsensitive) == 0) {
          holds = true;
          break;
        }
      }
    } else {
      double a = 0, b = 0;
      int cmp = 0;
      // Numbers are compared as numbers only when both sides are readable as such, so 10 is
      // greater than 9; if either side is not, both are compared as text.
      if (ReadNumber(cell, a) && ReadNumber(c.Value, b))
        cmp = a < b ? -1 : (a > b ? 1 : 0);
      else
        cmp = CollateText(cell, c.Value);
      if (c.Operator == QLatin1String("<")) holds = cmp < 0;
      else if (c.Operator == QLatin1String("<=")) holds = cmp <= 0;
      else if (c.Operator == QLatin1String(">")) holds = cmp > 0;
      else holds = cmp >= 0;
    }
    result = c.IsOr ? (result || holds) : (result && holds);
  }
  return result;
}

// The row numbers come in ascending order, which DoDelete depends on. AAccepted tells a refused
// filter from one that matched nothing, so that callers leave their tables alone after a refusal.
std::vector<int> TTableCSV::MatchingRows(const QString& ASimpleWhere, bool& AAccepted) const {
  std::vector<TCondition> conditions;
  std::vector<int> rows;
  AAccepted = ParseWhere(ASimpleWhere, conditions);
  if (!AAccepted) return rows;
  for (int r = 0; r < RecordCount(); ++r)
    if (RowMatches(conditions, r)) rows.push_back(r);
  return rows;
}

void TTableCSV::DoQuery(TTableCSV* ADestTable, const QString& ASimpleWhere) const {
  if (!ADestTable) return;
  bool accepted = false;
  const std::vector<int> rows = MatchingRows(ASimpleWhere, accepted);
  if (!accepted) return;
  // Rows and names are copied before the destination is emptied, because ADestTable may be this
  // very table.
  std::vector<TCSVRow> copies;
  for (int r : rows) copies.push_back(FRows[static_cast<size_t>(r)]);
  const QStringList names = FFieldNamesSL;
  const QString namesText = FFieldNames;
  ADestTable->Erase();
  ADestTable->FFieldNamesSL = names;
  ADestTable->FFieldNames = namesText;
  // Append fills an empty auto-number cell in the destination, so the result can differ from the
  // source there.
  for (const TCSVRow& row : copies) ADestTable->Append(row);
}

void TTableCSV::DoDelete(const QString& ASimpleWhere) {
  bool accepted = false;
  const std::vector<int> rows = MatchingRows(ASimpleWhere, accepted);
  if (!accepted) return;
  // Deletes from the last match to the first, as each erase moves the later rows and would make
  // larger row numbers wrong. An empty filter removes all rows.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) FRows.erase(FRows.begin() + *it);
  if (!rows.empty()) FModified = true;
}

void TTableCSV::DoUpdate(const QString& AAssignments, const QString& ASimpleWhere) {
  bool accepted = false;
  // The matching rows are settled before any cell changes, so an update of the filtered column
  // itself cannot alter which rows are hit.
  const std::vector<int> rows = MatchingRows(ASimpleWhere, accepted);
  if (!accepted) return;
  const std::vector<TAssignment> items = ParseAssignments(AAssignments);
  // Every column is checked before the first cell changes.
  for (const TAssignment& a : items)
    if (ColumnIndex(a.Name) < 0) RaiseError(QStringLiteral("DoSetField"), QStringLiteral("Zła nazwa kolumny!: ") + a.Name);
  for (int r : rows)
    for (const TAssignment& a : items) SetAsString(a.Name, r, a.Value);
}

// ---------------------------------------------------------------- join and sort

void TTableCSV::LeftJoin(const TTableCSV* ATableCSV, const QString& ANewFields, const QString& AOurID,
                         const QString& AForeignID) {
  // Joining a table to itself is left out along with empty arguments; it ends here without a
  // message.
  if (!ATableCSV || ATableCSV == this || ANewFields.trimmed().isEmpty() || AOurID.trimmed().isEmpty() ||
      AForeignID.trimmed().isEmpty())
    return;
  QString fieldsText = ANewFields;
  fieldsText.replace(QLatin1Char(','), QLatin1Char(';'));
  QStringList fields;
  for (const QString& f : fieldsText.split(QLatin1Char(';')))
    if (!f.trimmed().isEmpty()) fields.append(f.trimmed());
  auto missing = [](const TTableCSV* t, const QString& f) {
    MsgError(QStringLiteral("Tablica %1 nie zawiera pola %2!").arg(t->FTableName, f));
  };
  // All columns are checked before the first is added, so a failed check leaves this table
  // unchanged. The indexes stand in the same order as fields.
  std::vector<int> theirCols;
  for (const QString& f : fields) {
    const int c = ATableCSV->ColumnIndex(f);
    if (c < 0) return missing(ATableCSV, f);
    if (ColumnIndex(f) >= 0) {
      MsgError(QStringLiteral("Tablica %1 już zawiera pole %2!").arg(FTableName, f));
      return;
    }
    theirCols.push_back(c);
  }
  const int foreign = ATableCSV->ColumnIndex(AForeignID);
  if (foreign < 0) return missing(ATableCSV, AForeignID);
  const int ours = ColumnIndex(AOurID);
  if (ours < 0) return missing(this, AOurID);

  // Maps each foreign key to its first row. A later insert replaces an earlier one, so walking
  // from the last row to the first leaves the topmost row for a duplicate key. Keys are matched
  // exactly, letter case included.
  QHash<QString, int> firstRow;
  for (int r = ATableCSV->RecordCount() - 1; r >= 0; --r) firstRow.insert(ATableCSV->Cell(foreign, r), r);
  // Must be taken before the columns are added: it is the index of the first new one, and the
  // others follow it in order.
  const int first = FieldCount();
  for (const QString& f : fields) AddColumn(f, QString());
  for (int r = 0; r < RecordCount(); ++r) {
    const auto it = firstRow.constFind(Cell(ours, r));
    // A row without a partner keeps the empty cells that AddColumn gave it, so no row of this
    // table is lost.
    if (it == firstRow.constEnd()) continue;
    for (size_t i = 0; i < theirCols.size(); ++i)
      SetCell(first + static_cast<int>(i), r, ATableCSV->Cell(theirCols[i], it.value()));
  }
  FModified = true;
}

void TTableCSV::Sort(const QString& AColNames, bool AAscending) {
  QString names = AColNames.trimmed();
  // Separators and blanks at either end are dropped, so a list such as ",A;B;" is accepted.
  auto isEdge = [](QChar c) { return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(' '); };
  while (!names.isEmpty() && isEdge(names.front())) names.remove(0, 1);
  while (!names.isEmpty() && isEdge(names.back())) names.chop(1);
  if (names.isEmpty()) return;
  names.replace(QLatin1Char(','), QLatin1Char(';'));

  enum class TKind { Integer, Float, Text };
  struct TKey {
    int Column;
    TKind Kind;
  };
  std::vector<TKey> keys;
  for (const QString& raw : names.split(QLatin1Char(';'))) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) continue;
    const int col = ColumnIndex(name);
    if (col < 0) {
      MsgError(QStringLiteral("Tablica %1 nie zawiera kolumny: %2!").arg(FTableName, name));
      return;
    }
    // The kind of a column: integers, numbers or texts, over every non-empty cell.
    TKind kind = TKind::Integer;
    for (int r = 0; r < RecordCount() && kind != TKind::Text; ++r) {
      const QString cell = Cell(col, r);
      if (cell.trimmed().isEmpty()) continue;
      qint64 i = 0;
      double d = 0;
      if (kind == TKind::Integer && ReadInteger(cell, i)) continue;
      kind = ReadNumber(cell, d) ? TKind::Float : TKind::Text;
    }
    keys.push_back({col, kind});
  }

  try {
    // Typed sort values per row and key: numbers, or the texts themselves.
    struct TValue {
      bool Empty;
      double Number;
    };
    const int rows = RecordCount();
    // Numbers are converted once per cell here instead of at every comparison. Texts are not
    // copied; the comparison reads them from FRows, so the rows must stay in place until the order
    // is known.
    std::vector<std::vector<TValue>> values(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
      for (const TKey& k : keys) {
        const QString cell = Cell(k.Column, r);
        double d = 0;
        const bool empty = cell.trimmed().isEmpty();
        if (!empty && k.Kind != TKind::Text) ReadNumber(cell, d);
        values[static_cast<size_t>(r)].push_back({empty, d});
      }
    auto compare = [&](int a, int b) {
      for (size_t i = 0; i < keys.size(); ++i) {
        const TValue& va = values[static_cast<size_t>(a)][i];
        const TValue& vb = values[static_cast<size_t>(b)][i];
        int cmp = 0;
        if (va.Empty || vb.Empty)
          cmp = va.Empty == vb.Empty ? 0 : (va.Empty ? -1 : 1);  // empty cells first
        else if (keys[i].Kind == TKind::Text)
          cmp = CollateText(Cell(keys[i].Column, a), Cell(keys[i].Column, b));
        else
          cmp = va.Number < vb.Number ? -1 : (va.Number > vb.Number ? 1 : 0);
        // The first key that differs decides. Descending order reverses the empty cells as well,
        // so they then come last.
        if (cmp != 0) return AAscending ? cmp < 0 : cmp > 0;
      }
      return false;
    };
    // Row numbers are sorted instead of the rows, which keeps them matched to values. Rows equal
    // in all keys keep their former order in both directions, thanks to the stable sort.
    std::vector<int> order(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) order[static_cast<size_t>(r)] = r;
    std::stable_sort(order.begin(), order.end(), compare);
    std::vector<TCSVRow> sorted;
    sorted.reserve(static_cast<size_t>(rows));
    // Each row number occurs exactly once in order, so every row is moved out a single time before
    // FRows is replaced.
    for (int r : order) sorted.push_back(std::move(FRows[static_cast<size_t>(r)]));
    FRows = std::move(sorted);
    FModified = true;
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("TTableCSV.Sort -> Błąd sortowania. Komunikat: ") +
             QString::fromUtf8(e.what()));
  }
}

QString TTableCSV::ColumnAsSL(const QString& AColName, const QString& ASeparator, int AFirstRow,
                              const QString& AQuoteMark) const {
  // An unknown column gives an empty text without a message. A negative AFirstRow counts as 0, and
  // quote marks inside the cells are not doubled.
  const int col = ColumnIndex(AColName);
  if (col < 0) return QString();
  QStringList items;
  for (int r = std::max(0, AFirstRow); r < RecordCount(); ++r) items.append(AQuoteMark + Cell(col, r) + AQuoteMark);
  return items.join(ASeparator);
}

// ---------------------------------------------------------------- files

void TTableCSV::LoadFromText(const QString& AText, bool ATitleRowExists) {
  // An empty text leaves the columns, rows and modified flag as they were.
  if (AText.isEmpty()) return;
  QString text = AText;
  text.replace(QLatin1Char('\''), Grave);

  std::vector<TCSVRow> rows;
  qsizetype pos = 0;
  // The first line: trailing blanks and one closing separator go.
  QList<bool> quoted;
  TCSVRow first = ParseRecord(text, pos, FSeparator, &quoted);
  // A quoted last field is left alone, since its blanks or its emptiness were written on purpose.
  // "ID;NAME; " ends in a blank field, which is trimmed, found empty and removed, leaving two
  // columns.
  if (!quoted.last()) {
    QString& last = first.last();
    while (!last.isEmpty() && (last.back() == QLatin1Char(' ') || last.back() == QLatin1Char('\t'))) last.chop(1);
    if (last.isEmpty() && first.size() > 1) first.removeLast();
  }
  // The first line sets the width: longer rows are cut and shorter ones filled with empty cells. A
  // line break at the very end of the text adds no row, but an empty line in between becomes a row
  // of empty cells.
  const qsizetype columns = first.size();
  rows.push_back(first);
  while (pos < text.size()) {
    TCSVRow row = ParseRecord(text, pos, FSeparator, nullptr);
    if (row.size() > columns) row = row.mid(0, columns);
    while (row.size() < columns) row.append(QString());
    rows.push_back(std::move(row));
  }

  // The old rows are replaced only after the whole text has been parsed. Without a title row the
  // column names stay as they were.
  FRows = std::move(rows);
  if (ATitleRowExists) {
    // The title row's names: an unquoted field may list several, split at
    // commas and semicolons; a quoted one is one name and keeps the separators, commas and
    // line breaks it holds.
    QString names = FRows.front().join(QLatin1Char(','));
    names.remove(QLatin1Char(' '));
    FFieldNames = names;
    FFieldNamesSL.clear();
    if (!names.isEmpty())
      for (qsizetype i = 0; i < FRows.front().size(); ++i) {
        QString field = FRows.front().at(i);
        field.remove(QLatin1Char(' '));
        const QStringList parts =
            quoted.value(i) ? QStringList{field} : field.replace(QLatin1Char(';'), QLatin1Char(',')).split(QLatin1Char(','));
        for (const QString& name : parts) FFieldNamesSL.append(UpperName(name));
      }
    // The title row has been stored among the rows so far and goes only now that its names are
    // taken.
    FRows.erase(FRows.begin());
  }
  // What was read is what the file holds.
  FModified = false;
}

bool TTableCSV::LoadFromFile(const QString& AFileName, bool ATitleRowExists) {
  return LoadFromFile(AFileName, TTextEncoding::Windows1250, ATitleRowExists);
}

bool TTableCSV::LoadFromFile(const QString& AFileName, TTextEncoding AEncoding, bool ATitleRowExists) {
  // Remembered before the checks, so that after a failed load SaveChanges still writes to this
  // name.
  FFileName = AFileName;
  if (!QFileInfo(AFileName).isFile()) {
    MsgWarning(QStringLiteral("Brak pliku: ") + AFileName);
    return false;
  }
  QFile file(AFileName);
  // Repeats for as long as the user wants to try again, since another program may release the file
  // meanwhile.
  while (!file.open(QIODevice::ReadOnly)) {
    if (!MsgQuestion(
            QStringLiteral("Błąd otwarcia pliku. Może tego pliku używa inny program.||||Spróbować otworzyć ponownie?")))
      return false;
  }
  QByteArray bytes = file.readAll();
  // Left in place, the byte order mark would become part of the first column's name or of the
  // first cell.
  if (AEncoding == TTextEncoding::Utf8 && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  LoadFromText(DecodeText(bytes, AEncoding), ATitleRowExists);
  return true;
}

// Writes with ";" whatever FSeparator is, and as many cells per row as there are column names. On
// failure it returns the reason in AError and leaves the asking to SaveToFile.
bool TTableCSV::WriteFile(const QString& AFileName, QString& AError) const {
  QString text;
  const QString eol = QStringLiteral("\r\n");
  // The names quoted where they must be, so that they read back as they stand.
  for (int c = 0; c < FFieldNamesSL.size(); ++c) {
    if (c > 0) text += QLatin1Char(';');
    text += TitleText(UpperName(FFieldNamesSL.at(c)));
  }
  if (!FFieldNamesSL.isEmpty()) text += eol;
  const int columns = static_cast<int>(FFieldNamesSL.size());
  for (size_t r = 0; r < FRows.size(); ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += QLatin1Char(';');
      text += CellText(Cell(c, static_cast<int>(r)));
    }
    text += eol;
  }
  const QByteArray bytes = ToAnsi(text);

  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
  // leaves the old file intact.
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly)) {
    AError = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    AError = file.errorString();
    file.cancelWriting();
    return false;
  }
  // The first version of the file is kept as ".bak" (an existing ".bak" stays).
  const QString bak = BackupName(AFileName);
  // This has to come before commit, while the target still holds its old contents. If the copy
  // fails, the save is given up and the old file is not replaced.
  if (QFileInfo::exists(AFileName) && !QFileInfo::exists(bak) && !QFile::copy(AFileName, bak)) {
    AError = QStringLiteral("Nie można utworzyć kopii ") + bak;
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    AError = file.errorString();
    return false;
  }
  return true;
}

bool TTableCSV::SaveToFile(const QString& AFileName) {
  // Every character written must exist in the code page of the file.
  auto unmappable = [](const QString& AText) {
    for (QChar ch : AText)
      if (CodePageByte(AnsiCodePage, ch.unicode()) < 0) return QString(ch);
    return QString();
  };
  QString bad = unmappable(FFieldNamesSL.join(QString()));
  for (int r = 0; r < RecordCount() && bad.isEmpty(); ++r)
    for (int c = 0; c < FFieldNamesSL.size() && bad.isEmpty(); ++c) bad = unmappable(Cell(c, r));
  if (!bad.isEmpty()) {
    MsgError(QStringLiteral("TTableCSV.SaveToFile. Error: Znak \"%1\" nie istnieje w stronie "
                            "kodowej 1250||||FileName: %2")
                 .arg(bad, AFileName));
    return false;
  }
  // The flag is lowered only after a successful write; when the user stops trying, the changes
  // still count as unsaved.
  for (;;) {
    QString error;
    if (WriteFile(AFileName, error)) {
      FModified = false;
      return true;
    }
    if (!MsgQuestion(
            QStringLiteral("Błąd podczas zapisu pliku!||Plik/nośnik może być zabezpieczony przed zapisem (np. przez "
                           "inny program).||||Spróbować ponownie zapisać?")))
      return false;
  }
}

bool TTableCSV::SaveChanges() {
  // With nothing to write this counts as success.
  if (!FModified) return true;
  return SaveToFile(FFileName);
}

// ---------------------------------------------------------------- TUpdateInsertCSV

void TUpdateInsertCSV::Init() {
  FFields.clear();
  FValues.clear();
  FSet.clear();
  FslFields.clear();
  FslValues.clear();
}

// Writes the three texts anew from the two parallel lists, needed when a value already built into
// them changes. Field names then appear in capitals, not in the caller's spelling.
void TUpdateInsertCSV::Rebuild() {
  FFields.clear();
  FValues.clear();
  FSet.clear();
  for (int i = 0; i < FslFields.size(); ++i) {
    const QString& value = FslValues.at(i);
    // The semicolon separates assignments in FSet, so a value holding one is quoted for
    // SplitOutsideQuotes to keep it whole.
    const QString setValue = value.contains(QLatin1Char(';')) ? Quote + value + Quote : value;
    if (i > 0) {
      FFields += QStringLiteral(", ");
      FValues += QStringLiteral(", ");
      FSet += QStringLiteral("; ");
    }
    FFields += FslFields.at(i);
    FValues += value;
    FSet += FslFields.at(i) + QLatin1Char('=') + setValue;
  }
}

void TUpdateInsertCSV::Put(const QString& AFieldName, const QString& AValue) {
  // One enclosing pair of single quotes is removed, then one of double quotes; quotes still inside
  // become backquotes, so O'Neil is stored as O`Neil.
  QString value = AValue;
  if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
    value = value.mid(1, value.size() - 2);
  if (value.size() >= 2 && value.startsWith(Quote) && value.endsWith(Quote)) value = value.mid(1, value.size() - 2);
  value.replace(QLatin1Char('\''), Grave);
  value.replace(Quote, Grave);
  const QString key = UpperName(AFieldName.trimmed());
  // A field put twice keeps its first position and takes the newer value, so it never occurs twice
  // in the assignment text.
  const qsizetype at = FslFields.indexOf(key);
  if (at >= 0) {
    FslValues[at] = value;
    Rebuild();
    return;
  }
  const QString setValue = value.contains(QLatin1Char(';')) ? Quote + value + Quote : value;
  if (!FslFields.isEmpty()) {
    FFields += QStringLiteral(", ");
    FValues += QStringLiteral(", ");
    FSet += QStringLiteral("; ");
  }
  FFields += AFieldName;
  FValues += value;
  // After Put("Id", 5) and Put("Opis", "a;b") the text is Id=5; Opis="a;b". The blank after the
  // semicolon does no harm, because SplitAssignment trims names.
  FSet += AFieldName + QLatin1Char('=') + setValue;
  FslFields.append(key);
  FslValues.append(value);
}

void TUpdateInsertCSV::Put(const QString& AFieldName, int AValue) { Put(AFieldName, QString::number(AValue)); }

void TUpdateInsertCSV::Put(const QString& AFieldName, double AValue) {
  Put(AFieldName, FloatAsStrDot(AValue));
}

void TUpdateInsertCSV::Put(const QString& AFieldName, bool AValue) {
  Put(AFieldName, AValue ? GetCharTrue() : GetCharFalse());
}

void TUpdateInsertCSV::PutDT(const QString& AFieldName, TDateTime AValue) {
  // In this format "nn" stands for minutes, as "mm" is the month.
  Put(AFieldName, FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AValue));
}

void TUpdateInsertCSV::PutDate(const QString& AFieldName, TDateTime AValue) {
  Put(AFieldName, FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue));
}

bool TUpdateInsertCSV::IsFieldSet(const QString& AFieldName) const {
  // Uses the same trimmed, upper-case key as Put, so the spelling of the name does not matter.
  return FslFields.contains(UpperName(AFieldName.trimmed()));
}

bool TUpdateInsertCSV::Insert(TTableCSV& ATableCSV, int AForceRow) {
  // AForceRow is the row to insert in front of; a number outside the table appends.
  const bool ok = ATableCSV.AddRow(FSet, AForceRow);
  // The fields are cleared whether or not the row was added, so they must be put again before
  // another attempt.
  Init();
  return ok;
}

int TUpdateInsertCSV::InsertGetID(TTableCSV& ATableCSV) {
  int id = -1;
  // The row is appended at the end, which is why the last row holds the new number. The result is
  // -1 when adding failed or the table has no auto-number column.
  if (ATableCSV.AddRow(FSet, -1) && !ATableCSV.AutoIncField().isEmpty() &&
      ATableCSV.ColumnIndex(ATableCSV.AutoIncField()) >= 0)
    id = ATableCSV.GetAsInteger(ATableCSV.AutoIncField(), ATableCSV.RecordCount() - 1);
  Init();
  return id;
}

bool TUpdateInsertCSV::Update(TTableCSV& ATableCSV, const QString& ASimpleWhere) {
  // If an unknown column raises here, the collected fields are kept, as Init is not reached. The
  // result true does not tell whether any row matched.
  ATableCSV.DoUpdate(FSet, ASimpleWhere);
  Init();
  return true;
}
