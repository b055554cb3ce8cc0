/*
 * Builds SQL statements from column values and conditions, sends them to the application server
 * and decodes the text replies. TUpdateInsertSQL collects columns and turns them into INSERT or
 * UPDATE text; UPDATE_1 and its variants set one column; the SQL class covers deletes, aggregates,
 * transactions, row copies, generator keys and BLOB transfer. Replies are read by checking the
 * status with IsResultOK and then cutting fields off the front. QUICK_Select keeps its first row
 * in shared variables that the QUICK_As functions read, so those values last until the next
 * QUICK_Select. The rights switch and transaction flag are likewise shared, through AP.
 */
#include "foundation/sql/DbSQL.h"

#include <algorithm>

#include <QRegularExpression>
#include <QThread>

#include "foundation/sql/Core.DB.h"
#include "foundation/utils/Core.Exceptions.h"
#include "foundation/link/DbAP.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Convert.h"
#include "platform/core/RtlMath.h"
#include "platform/sql/DB.h"
#include "platform/core/Messages.h"

namespace {

// Ends or separates fields in a request or reply.
const QString KField = QStringLiteral("{#}");
// Ends each row of a reply, which is why counting it gives the number of rows.
const QString KRow = QStringLiteral("{|}");

// An SQL string literal of the text: apostrophes doubled, nothing else changed.
QString Literal(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QLatin1String("''")) + u'\''; }

// Works on the caller's reply itself: the field is gone from it afterwards, so a second call reads
// the following field. A field that is no integer gives ADefault.
int NextFieldAsInt(QString& AReply, int ADefault) {
  QString field;
  AP::CutFirstField(AReply, field);
  bool ok = false;
  const int v = field.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

}  // namespace

// ---------------------------------------------------------------------------
// Value tests and dialect characters

bool IsNULL(const QString& AValue) { return AValue.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }
// Blanks around the word matter: "   " is empty and "null" is NULL, but " NULL " counts as a
// value, because IsNULL compares the untrimmed text.
bool IsEmptyOrNULL(const QString& AValue) { return AValue.trimmed().isEmpty() || IsNULL(AValue); }
bool IsBlank(const QString& AText) { return AText.trimmed().isEmpty(); }
QString Bool2Char(bool AValue) { return TDatabase::Driver().Bool2Char(AValue); }
bool Char2Bool(const QString& AText) { return TDatabase::Driver().Char2Bool(AText); }
bool BypassDataRights() { return AP::BypassDataRights; }
void SetBypassDataRights(bool AValue) { AP::BypassDataRights = AValue; }

// Remembers the flag as found, so nested scopes unwind correctly and an exception restores it too.
// With ABypass false the flag is left as it is: an outer bypass stays in force.
TBypassDataRightsScope::TBypassDataRightsScope(bool ABypass) : FPrevious(AP::BypassDataRights) {
  if (ABypass) AP::BypassDataRights = true;
}
TBypassDataRightsScope::~TBypassDataRightsScope() { AP::BypassDataRights = FPrevious; }
const QString& BLOBStream() { return AP::ReplyTextStream; }

// ---------------------------------------------------------------------------
// One-row reader

namespace {
// First row of the last QUICK_Select, without its closing field separator; empty after a failed or
// empty select.
QString GKeptRow;
// The select list's items in order, upper case and without whitespace, for finding a field number
// by name.
QStringList GQuickNames;

// Field numbers start at 1. In the row "5{#}Anna" number 2 gives "Anna", while 0 and 3 give an
// empty text instead of an error.
QString KeptItem(int AFieldNo) {
  if (AFieldNo < 1) return QString();
  const QStringList items = GKeptRow.split(KField);
  return AFieldNo <= items.size() ? items[AFieldNo - 1] : QString();
}

// Compares whole items or just the parts after the last dot, so "S.NAME" is found by "name". The
// first match wins. The result is a field number from 1, or 0 when nothing matches, which KeptItem
// answers with an empty text.
int QuickIndex(const QString& AName) {
  const QString name = UpperCasePL(AName.trimmed());
  for (int i = 0; i < GQuickNames.size(); ++i) {
    const QString& n = GQuickNames[i];
    if (n == name || n.mid(n.lastIndexOf(u'.') + 1) == name.mid(name.lastIndexOf(u'.') + 1)) return i + 1;
  }
  return 0;
}
}  // namespace

// False means either an error or no row; QUICK_RowCount tells them apart, being -1 after an error
// and 0 for no row. Calls that use this function inside, such as SQL::GetGeneratorName, also
// replace the kept row, so read the needed fields before making them.
bool QUICK_Select(const QString& AFields, const QString& ATables, const QString& AWhere, const QString& AOrder) {
  QString reply = SendSELECT_Short(QStringLiteral("Q-001"), 2, AFields, ATables, AWhere, AOrder);
  QUICK_OK = IsResultOK(reply, true);
  GQuickNames.clear();
  // Split at top-level commas, so "COALESCE(A, B), C" gives two names and the positions stay in
  // step with the reply's fields.
  for (QString item : SqlSplitTopLevel(UpperCasePL(AFields), TDatabase::Dialect()))
    GQuickNames << item.remove(QRegularExpression(QStringLiteral("\\s")));
  // Line breaks inside values are kept as the mark {@}; readers of the kept row see that mark, not
  // the break.
  reply.replace(QLatin1String("\r\n"), QLatin1String("{@}"));
  QUICK_RowCount = QUICK_OK ? int(reply.count(KRow)) : -1;
  const int rowEnd = reply.indexOf(KRow);
  if (QUICK_OK && rowEnd >= 0) {
    GKeptRow = reply.left(rowEnd);
    // Without this cut "1{#}Anna{#}" would split into three items, the last one empty.
    if (GKeptRow.endsWith(KField)) GKeptRow.chop(KField.size());
    return true;
  }
  // Keeps the accessors from returning the row of an earlier select after this one found nothing.
  GKeptRow.clear();
  return false;
}

// A NULL column arrives as the word NULL. With ANullAsEmpty false the caller gets that word and
// must test it with IsNULL.
QString QUICK_AsString(int AFieldNo, bool ANullAsEmpty) {
  const QString v = KeptItem(AFieldNo);
  return ANullAsEmpty && IsNULL(v) ? QString() : v;
}
QString QUICK_AsStringByName(const QString& AName, bool ANullAsEmpty) {
  return QUICK_AsString(QuickIndex(AName), ANullAsEmpty);
}
// NULL, an empty text and a missing column all fail to parse as a number, so each of them gives
// ADefault.
int QUICK_AsInteger(int AFieldNo, int ADefault) {
  bool ok = false;
  const int v = QUICK_AsString(AFieldNo).trimmed().toInt(&ok);
  return ok ? v : ADefault;
}
int QUICK_AsIntegerByName(const QString& AName, int ADefault) { return QUICK_AsInteger(QuickIndex(AName), ADefault); }
double QUICK_AsFloat(int AFieldNo, double ADefault) { return DBStrToFloatDef(QUICK_AsString(AFieldNo), ADefault); }
double QUICK_AsFloatByName(const QString& AName, double ADefault) { return QUICK_AsFloat(QuickIndex(AName), ADefault); }
QString QUICK_AsDateStr(int AFieldNo) { return DBDateStr(QUICK_AsString(AFieldNo)); }
// The meaning of the characters belongs to the dialect driver, so no fixed letter is compared
// here.
bool QUICK_AsBoolean(int AFieldNo) { return TDatabase::Driver().Char2Bool(QUICK_AsString(AFieldNo).trimmed()); }
bool QUICK_AsBooleanByName(const QString& AName) { return QUICK_AsBoolean(QuickIndex(AName)); }
// The text is first brought to a date text by QUICK_AsDateStr; ADefault is for a result that
// cannot be parsed.
TDateTime QUICK_AsDate(int AFieldNo, TDateTime ADefault) { return DBStrToDateDef(QUICK_AsDateStr(AFieldNo), ADefault); }
TDateTime QUICK_AsDateByName(const QString& AName, TDateTime ADefault) { return QUICK_AsDate(QuickIndex(AName), ADefault); }
// A text that is no date and time gives the zero TDateTime, so a caller cannot tell NULL from that
// moment.
TDateTime QUICK_AsDateTime(int AFieldNo) { return StrToDateTimeDef(QUICK_AsString(AFieldNo), TDateTime(0)); }
const QString& QUICK_Row() { return GKeptRow; }

// ---------------------------------------------------------------------------
// TUpdateInsertSQL

void TUpdateInsertSQL::Init() { FColumns.clear(); }

namespace {
// A column's name as the builder keeps it: trimmed and upper case. Names
// are mostly given so already, and then kept as they are.
QString ColumnName(const QString& AFieldName) {
  // A name of plain capitals, digits and underscores is returned without building a new string. An
  // empty name takes the other path and stays empty, which PutColumn then refuses.
  const bool plain = !AFieldName.isEmpty() && std::all_of(AFieldName.begin(), AFieldName.end(), [](QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  });
  return plain ? AFieldName : UpperCasePL(AFieldName.trimmed());
}
}  // namespace

// The pointer leads into FColumns and holds only until the list changes, so use it before the next
// Put or Init.
const TUpdateInsertSQL::TColumn* TUpdateInsertSQL::Find(const QString& AFieldName) const {
  const QString name = ColumnName(AFieldName);
  for (const TColumn& c : FColumns)
    if (c.Name == name) return &c;
  return nullptr;
}

// Each column is kept once, under its normalised name. AValue is the text handed back by SafeValue
// and GetFieldValue; ASql is what goes into the statement.
void TUpdateInsertSQL::PutColumn(const QString& AFieldName, const QString& AValue, const QString& ASql, bool ANull) {
  const QString name = ColumnName(AFieldName);
  if (name.isEmpty()) throw EArgumentException(QStringLiteral("TUpdateInsertSQL.Put: pusta nazwa pola"));
  for (TColumn& c : FColumns)
    if (c.Name == name) {
      // A repeated name overwrites in place and keeps its position: A=1, B=2, then a=3 leaves A=3,
      // B=2. A second entry would name the column twice in the statement.
      c = {name, AValue, ASql, ANull};
      return;
    }
  FColumns.append({name, AValue, ASql, ANull});
}

// With ARawString the value enters the statement as SQL, so the caller answers for its quoting.
// Otherwise it becomes a literal: O'Neil is written as 'O''Neil'.
void TUpdateInsertSQL::Put(const QString& AFieldName, const QString& AValue, bool ARawString) {
  PutColumn(AFieldName, AValue, ARawString ? AValue : Literal(AValue), false);
}
// The typed overloads turn the value into text and go through the text overload, so they share its
// rule for repeated names.
void TUpdateInsertSQL::Put(const QString& AFieldName, int AValue) { Put(AFieldName, QString::number(AValue)); }
void TUpdateInsertSQL::Put(const QString& AFieldName, qint64 AValue) { Put(AFieldName, QString::number(AValue)); }
void TUpdateInsertSQL::Put(const QString& AFieldName, bool AValue) { Put(AFieldName, Bool2Char(AValue)); }
void TUpdateInsertSQL::Put(const QString& AFieldName, double AValue) { Put(AFieldName, SQLFloat(4, AValue)); }
// Keeps the column with a null mark: SetList writes NAME=NULL, while Fields and Values leave it
// out, so an INSERT gives it the table's default.
void TUpdateInsertSQL::PutNull(const QString& AFieldName) {
  PutColumn(AFieldName, QStringLiteral("NULL"), QStringLiteral("NULL"), true);
}
void TUpdateInsertSQL::PutDT(const QString& AFieldName, TDateTime AValue) { Put(AFieldName, SQLDateTime(AValue)); }
void TUpdateInsertSQL::PutDate(const QString& AFieldName, TDateTime AValue) { Put(AFieldName, SQLDate(AValue)); }

// A blank or NULL text puts nothing at all. A value put earlier for the same column stays, and an
// UPDATE does not clear the column; use PutNull for that.
void TUpdateInsertSQL::PutTS_Str(const QString& AFieldName, const QString& AValue) {
  if (IsBlank(AValue) || IsNULL(AValue)) return;
  Put(AFieldName, AValue);
}

// Skips blank and NULL texts as PutTS_Str does, but raises EConvertError for any other text that
// is no date, before the column list is touched.
void TUpdateInsertSQL::PutDate_Str(const QString& AFieldName, const QString& AValue) {
  if (IsBlank(AValue) || IsNULL(AValue)) return;
  TDateTime d;
  if (!TryStrToDateTime(AValue.trimmed(), d))
    throw EConvertError(QStringLiteral("Niepoprawna data \"%1\" w polu %2").arg(AValue, AFieldName));
  // The whole part of a TDateTime is the day and the fraction is the time, so Trunc turns 45000.75
  // into 45000, the same day at midnight.
  PutDate(AFieldName, TDateTime(double(Trunc(d.Value()))));
}

// A column given by PutNull counts as not set here, although SetList still writes it.
bool TUpdateInsertSQL::IsFieldSet(const QString& AFieldName) const {
  const TColumn* c = Find(AFieldName);
  return c && !c->Null;
}

// A missing column and one given by PutNull both return the word NULL, which can go straight into
// SQL. The text is the unquoted value, not the literal.
QString TUpdateInsertSQL::SafeValue(const QString& AFieldName) const {
  const TColumn* c = Find(AFieldName);
  return c ? c->Value.trimmed() : QStringLiteral("NULL");
}

// Unlike SafeValue, a missing column gives an empty text; one given by PutNull still gives the
// word NULL.
QString TUpdateInsertSQL::GetFieldValue(const QString& AFieldName) const {
  const TColumn* c = Find(AFieldName);
  return c ? c->Value.trimmed() : QString();
}

// Must skip the same columns as Values, since the two lists are matched by position. With A='1', B
// null and C='x' they give "A, C" and "'1', 'x'".
QString TUpdateInsertSQL::Fields() const {
  QStringList out;
  for (const TColumn& c : FColumns)
    if (!c.Null) out << c.Name;
  return out.join(QStringLiteral(", "));
}

QString TUpdateInsertSQL::Values() const {
  QStringList out;
  for (const TColumn& c : FColumns)
    if (!c.Null) out << c.Sql;
  return out.join(QStringLiteral(", "));
}

// Null columns stay in, unlike in Fields, because an UPDATE has to be able to clear them: A='1',
// B=NULL.
QString TUpdateInsertSQL::SetList() const {
  QStringList out;
  for (const TColumn& c : FColumns) out << c.Name + u'=' + c.Sql;
  return out.join(QStringLiteral(", "));
}

// The columns are dropped whether the insert succeeded or not, so a retry has to put them again.
bool TUpdateInsertSQL::Insert(const QString& ATable, TTableFooter AFooter, bool AReportError) {
  QString reply = AFooter == tfWithFooter
                      ? SQLInsertAudit(ATable, Fields(), Values())
                      : SQLInsert(QStringLiteral("ID00350053"), ATable, Fields(), Values());
  const bool ok = IsResultOK(reply, AReportError);
  Init();
  return ok;
}

// Raises EDatabaseError on failure. AReportError also replaces the shared AP::ReportErrors while
// the insert runs.
void TUpdateInsertSQL::InsertE(const QString& ATable, TTableFooter AFooter, bool AReportError,
                               const QString& ACustomMessage) {
  const bool old = AP::ReportErrors;
  AP::ReportErrors = AReportError;
  bool ok = false;
  try {
    ok = Insert(ATable, AFooter, AReportError);
  } catch (...) {
    // The shared flag must be put back on this path too, or later statements would run with this
    // call's setting.
    AP::ReportErrors = old;
    throw;
  }
  AP::ReportErrors = old;
  if (!ok)
    throw EDatabaseError(ACustomMessage.isEmpty() ? QStringLiteral("Database Error during TUpdateInsertSQL.InsertE")
                                                  : ACustomMessage);
}

// Returns the new key; InsertGetIDE treats a negative one as failure. The columns are cleared in
// either case.
int TUpdateInsertSQL::InsertGetID(const QString& ATable, TTableFooter AFooter) {
  const int id = AFooter == tfWithFooter ? SQLInsertAuditGetID(ATable, Fields(), Values())
                                         : SQLInsertGetID(ATable, Fields(), Values());
  Init();
  return id;
}

int TUpdateInsertSQL::InsertGetIDE(const QString& ATable, TTableFooter AFooter) {
  const int id = InsertGetID(ATable, AFooter);
  if (id < 0) throw EDatabaseError(QStringLiteral("TUpdateInsertSQL.InsertGetIDE"));
  return id;
}

// As InsertGetID, but the integer comes from the column named in ARetField. A column that may hold
// negative numbers does not suit it, because InsertReturningFieldE reads those as an error.
int TUpdateInsertSQL::InsertReturningField(const QString& ATable, const QString& ARetField, TTableFooter AFooter) {
  const int v = AFooter == tfWithFooter ? SQLInsertAuditReturning(ATable, Fields(), Values(), ARetField)
                                        : SQLInsertReturning(ATable, Fields(), Values(), ARetField);
  Init();
  return v;
}

int TUpdateInsertSQL::InsertReturningFieldE(const QString& ATable, const QString& ARetField, TTableFooter AFooter) {
  const int v = InsertReturningField(ATable, ARetField, AFooter);
  if (v < 0) throw EDatabaseError(QStringLiteral("TUpdateInsertSQL.InsertReturningFieldE"));
  return v;
}

// Returns the number of changed rows, 0 when no column was put, -1 for a missing condition or an
// error reply and -2 for an empty reply. Update and UpdateE depend on these codes.
int TUpdateInsertSQL::UpdateCount(const QString& ATable, const QString& AWhere, TTableFooter AFooter, bool AClean,
                                  bool AAllRows) {
  if (FColumns.isEmpty()) return 0;
  // An UPDATE of the whole table has to be asked for with AAllRows; a condition that came out
  // blank by accident ends here.
  if (IsBlank(AWhere) && !AAllRows) {
    SQLUpdate(QString(), ATable, SetList(), AWhere, false);  // reports the missing condition, sends nothing
    if (AClean) Init();
    return -1;
  }
  QString reply = AFooter == tfWithFooter ? SQLUpdateAudit(ATable, SetList(), AWhere, AAllRows)
                                          : SQLUpdate(QStringLiteral("Q-023006"), ATable, SetList(), AWhere, AAllRows);
  // Returns before AClean is looked at, so the columns are still in the builder after -2.
  if (reply.isEmpty()) return -2;
  const int result = IsResultOK(reply) ? NextFieldAsInt(reply, 0) : -1;
  if (AClean) Init();
  return result;
}

// True also when no row matched or no column was put, since both give 0. Use UpdateCount where the
// number matters.
bool TUpdateInsertSQL::Update(const QString& ATable, const QString& AWhere, TTableFooter AFooter, bool AClean,
                              bool AAllRows) {
  return UpdateCount(ATable, AWhere, AFooter, AClean, AAllRows) >= 0;
}

// Turns the codes of UpdateCount into exceptions: -2 is raised as missing rights, -1 as a database
// error. Zero changed rows is returned, not raised. ACustomMessage replaces the text of the
// database error only.
int TUpdateInsertSQL::UpdateE(const QString& ATable, const QString& AWhere, TTableFooter AFooter, bool AClean,
                              const QString& ACustomMessage, bool AAllRows) {
  const int n = UpdateCount(ATable, AWhere, AFooter, AClean, AAllRows);
  if (n == -2) throw EPermissionError(QStringLiteral("Brak uprawnień do modyfikacji tabeli %1").arg(ATable));
  if (n == -1)
    throw EDatabaseError(ACustomMessage.isEmpty() ? QStringLiteral("TUpdateInsertSQL.UpdateE") : ACustomMessage);
  return n;
}

// Builds the text without sending it and leaves the columns in place. A blank condition gives a
// statement for every row, as the check in UpdateCount is not applied here.
QString TUpdateInsertSQL::GetUpdateSQL(const QString& ATable, const QString& AWhere, TTableFooter AFooter) const {
  QString set = SetList();
  // The audit columns are added only if the caller has not assigned CHANGE_USER already; otherwise
  // the column would be set twice.
  if (AFooter == tfWithFooter && !SetAssignsColumn(set, QStringLiteral("CHANGE_USER"))) set += AuditSetTail();
  return QStringLiteral("UPDATE ") + ATable + QStringLiteral(" SET ") + set +
         (IsBlank(AWhere) ? QString() : QStringLiteral(" WHERE ") + AWhere) + u';';
}

QString TUpdateInsertSQL::GetInsertSQL(const QString& ATable, TTableFooter AFooter) const {
  QString fields = Fields(), values = Values();
  // CREATE_USER decides for the pair: a list that names it gets neither audit column added. Fields
  // and values must grow together to keep their positions matched.
  if (AFooter == tfWithFooter && !ListNamesColumn(fields, QStringLiteral("CREATE_USER"))) {
    fields += QStringLiteral(",CREATE_USER,CREATE_TIME");
    values += u',' + AuditUserLiteral() + QStringLiteral(",'NOW'");
  }
  return QStringLiteral("INSERT INTO ") + ATable + QStringLiteral(" (") + fields + QStringLiteral(") VALUES (") +
         values + u')';
}

// Relies on GetInsertSQL ending without a semicolon, unlike GetUpdateSQL, so the clause can simply
// be appended.
QString TUpdateInsertSQL::GetInsertReturningSQL(const QString& ATable, const QString& ARetField,
                                                TTableFooter AFooter) const {
  return GetInsertSQL(ATable, AFooter) + QStringLiteral(" RETURNING ") + UpperCasePL(ARetField);
}

// One builder for the whole process, holding its columns between uses. Call Init before filling
// it, and do not call code that fills it too before the statement has been sent.
TUpdateInsertSQL& SharedUIS() {
  static TUpdateInsertSQL builder;
  return builder;
}

// A second shared builder, so two statements can be prepared side by side. SQL::InsertBLOB clears
// and uses this one.
TUpdateInsertSQL& SharedUIS2() {
  static TUpdateInsertSQL builder;
  return builder;
}

// ---------------------------------------------------------------------------
// Updates

namespace {

// The conditions one UPDATE_1 runs: a plain literal IN list cut into groups
// with the text around the list kept, or the condition as it stands. False
// (with a message) when the IN list is empty or holds a bad value.
bool UpdateConditions(const QString& AWhere, QStringList& AConditions) {
  // Starts with the condition uncut, so each early "return true" below runs it as one statement.
  AConditions = {AWhere};
  const QVector<TSqlToken> all = TSqlTokenizer::Tokenize(AWhere, TDatabase::Dialect(), false);
  QVector<TSqlToken> t;
  for (const TSqlToken& k : all)
    if (k.Kind != TSqlTokenKind::tkComment) t << k;
  int in = -1;
  // Looks for the first IN outside brackets; one inside a subquery has a greater depth and is
  // passed over. It starts at 1 because the tested column must stand before IN.
  for (int k = 1; k + 1 < t.size(); ++k)
    if (t[k].Depth == 0 && t[k].IsWord("IN") && t[k + 1].IsSymbol(u'(')) {
      in = k;
      break;
    }
  if (in < 0) return true;
  // A negated list cannot be cut: NOT x IN (g1) also takes the rows of g2.
  int column = in - 1;
  auto isName = [](const TSqlToken& k) {
    return k.Kind == TSqlTokenKind::tkWord || k.Kind == TSqlTokenKind::tkQuotedName;
  };
  if (t[column].IsWord("NOT")) return true;
  // Steps back over a dotted name to its first part. In NOT S.ID IN (1,2) it goes from ID over the
  // dot to S, so that the NOT in front is seen below.
  while (column > 0 && (isName(t[column - 1]) || t[column - 1].IsSymbol(u'.')) &&
         (t[column - 1].IsSymbol(u'.') || t[column].IsSymbol(u'.')))
    --column;
  if (column > 0 && t[column - 1].IsWord("NOT")) return true;
  // Index of the first token after the opening bracket; the loop moves it to the matching closing
  // one.
  int close = in + 2;
  for (; close < t.size(); ++close) {
    const TSqlToken& k = t[close];
    if (k.IsSymbol(u')') && k.Depth == 0) break;
    const bool literal = k.Kind == TSqlTokenKind::tkNumber || k.Kind == TSqlTokenKind::tkString ||
                         k.IsSymbol(u',') || k.IsSymbol(u'-') || k.IsSymbol(u'+');
    if (!literal || k.Depth != 1) return true;  // a subquery or an expression list: one statement
  }
  // The bracket is never closed, so the condition is left as it stands.
  if (close >= t.size()) return true;
  const QString head = AWhere.left(t[in].Pos).trimmed();
  // The list and the tail are cut from the original text by token positions, so literals keep
  // their exact spelling.
  const QString list = AWhere.mid(t[in + 1].End(), t[close].Pos - t[in + 1].End());
  const QString tail = AWhere.mid(t[close].End());
  try {
    // Raises EArgumentException for a bad list value; the user sees its message and no part of the
    // update is sent.
    AConditions = SQLInGroups(head, list);
  } catch (const EArgumentException& e) {
    MsgError(e.Message());
    return false;
  }
  if (AConditions.isEmpty() || head.isEmpty()) return false;
  // Each group needs the rest of the condition. For ID IN (...) AND X=1 a group without " AND X=1"
  // would change rows the caller excluded.
  for (QString& c : AConditions) c += tail;
  return true;
}

// Picks one of four senders by audit and rights. AErrorID reaches only the two without audit.
bool RunUpdate(const QString& AErrorID, const QString& ATable, const QString& ASet, const QString& AWhere, bool AAudit,
               bool ANoRights, bool AAllRows) {
  QString reply;
  if (AAudit)
    reply = ANoRights ? SQLUpdateAudit_NoRights(ATable, ASet, AWhere, AAllRows) : SQLUpdateAudit(ATable, ASet, AWhere, AAllRows);
  else
    reply = ANoRights ? SQLUpdate_NoRights(AErrorID, ATable, ASet, AWhere, AAllRows)
                      : SQLUpdate(AErrorID, ATable, ASet, AWhere, AAllRows);
  return IsResultOK(reply);
}

}  // namespace

// Sets one column in the rows of a condition that must not be blank, so a whole table cannot be
// changed this way. A long literal IN list may be sent as several statements.
bool UPDATE_1(const QString& ATable, const QString& AField, const QString& AValue, const QString& AWhere, bool AAudit,
              bool ANoRights, bool AQuote) {
  if (IsBlank(AWhere)) return MsgError(QStringLiteral("UPDATE_1: Puste AWhere")), false;
  if (IsBlank(ATable)) return MsgError(QStringLiteral("UPDATE_1: Puste ATable")), false;
  if (IsBlank(AField)) return MsgError(QStringLiteral("UPDATE_1: Puste AField")), false;
  // A quoted value is a text: one pair of enclosing apostrophes is taken as
  // the caller's quoting. An unquoted value is SQL of the caller's.
  const QString assignment =
      AField + u'=' + (AQuote ? Literal(StripEnclosingChar(AValue, u'\'', false)) : AValue);
  QStringList conditions;
  if (!UpdateConditions(AWhere, conditions)) return false;
  // Stops at the first group that fails. The groups before it have already been sent, so open a
  // transaction where all or nothing is required.
  for (const QString& c : conditions)
    if (!RunUpdate(QStringLiteral("ID0000x"), ATable, assignment, c, AAudit, ANoRights, false)) return false;
  return true;
}

// The number is sent as a quoted literal, 5 as '5', like the values of the Float and Bool
// variants.
bool UPDATE_1Int(const QString& ATable, const QString& AField, int AValue, const QString& AWhere, bool AAudit,
                 bool ANoRights) {
  return UPDATE_1(ATable, AField, QString::number(AValue), AWhere, AAudit, ANoRights, true);
}

bool UPDATE_1Float(const QString& ATable, const QString& AField, double AValue, const QString& AWhere, bool AAudit,
                   bool ANoRights) {
  return UPDATE_1(ATable, AField, SQLFloat(4, AValue), AWhere, AAudit, ANoRights, true);
}

bool UPDATE_1Bool(const QString& ATable, const QString& AField, bool AValue, const QString& AWhere, bool AAudit,
                  bool ANoRights) {
  return UPDATE_1(ATable, AField, Bool2Char(AValue), AWhere, AAudit, ANoRights, true);
}

// Runs without the data rights check and raises EDatabaseError where UPDATE_1 returns false.
void UPDATE_1E_Ign(const QString& ATable, const QString& AField, const QString& AValue, const QString& AWhere,
                   bool AAudit) {
  if (!UPDATE_1(ATable, AField, AValue, AWhere, AAudit, true, true)) throw EDatabaseError(QStringLiteral("UPDATE_1E_Ign"));
}

// ASet goes in as the caller's SQL and the condition is not cut into groups. A blank AWhere is
// passed on together with AAllRows, so the sender decides about it.
bool UPDATE(const QString& ATable, const QString& ASet, const QString& AWhere, bool AAudit, bool ANoRights,
            bool AAllRows) {
  if (IsBlank(ASet)) return MsgError(QStringLiteral("UPDATE: Puste ASet")), false;
  if (IsBlank(ATable)) return MsgError(QStringLiteral("UPDATE: Puste ATable")), false;
  return RunUpdate(QStringLiteral("ID0000x"), ATable, ASet, AWhere, AAudit, ANoRights, AAllRows);
}

// ---------------------------------------------------------------------------
// SQL: delete, count, max, sum

namespace {

// Declined is kept apart from Failed so that DeleteE can return quietly when the user answers no,
// instead of raising an error.
enum class TDeleteOutcome { Done, Failed, Declined };

// A blank condition empties the table, so the user is asked first unless ASilent is set. With a
// condition no question is asked.
TDeleteOutcome RunDelete(const QString& ATable, const QString& AWhere, bool ASilent) {
  if (IsBlank(AWhere)) {
    if (!ASilent &&
        !MsgQuestion(QStringLiteral("Operacja kasowania dotyczy <RB>wszystkich</RB> rekordów tabeli <B>%1</B>.||"
                                    "Kontynuować ?")
                         .arg(ATable)))
      return TDeleteOutcome::Declined;
    QString reply = SendStatement(QStringLiteral("ID#SQL.Delete"), QStringLiteral("02"),
                                  AP::MakeRequestStream(QStringLiteral("DELETE FROM ") + ATable));
    return IsResultOK(reply) ? TDeleteOutcome::Done : TDeleteOutcome::Failed;
  }
  QString reply = SendStatement(QStringLiteral("ID#SQL.Delete"), QStringLiteral("02"),
                                AP::MakeRequestStream(QStringLiteral("DELETE FROM ") + ATable +
                                                      QStringLiteral(" WHERE ") + AWhere));
  const bool ok = IsResultOK(reply);
  // The server gives the number of deleted rows after the status. Only deletes with a condition
  // set this counter.
  DeletedRowCount = ok ? NextFieldAsInt(reply, 0) : 0;
  return ok ? TDeleteOutcome::Done : TDeleteOutcome::Failed;
}

// The first field of a one-column aggregate; AEmpty for an empty reply, ABad for an error or no number.
template <typename T, typename Read>
T Aggregate(const QString& AErrorID, const QString& AText, T AEmpty, T ABad, Read ARead) {
  // Three outcomes are kept apart: an empty reply gives AEmpty, an error reply gives ABad, and a
  // field that is no number also gives ABad, through ARead.
  QString reply = SendStatement(AErrorID, QStringLiteral("02"), AP::MakeRequestStream(AText));
  if (reply.isEmpty()) return AEmpty;
  if (!IsResultOK(reply)) return ABad;
  QString field;
  AP::CutFirstField(reply, field);
  return ARead(field.trimmed(), ABad);
}

// The text ends with the number of selected fields, as the server expects: SELECT COUNT(ID) FROM T
// WHERE X=1{#}1. The condition is appended after arg has run, so a "%1" inside a LIKE pattern
// stays as written.
QString AggregateText(const char* AFunc, const QString& AField, const QString& ATable, const QString& AWhere,
                      const QString& AHaving = QString()) {
  QString s = QStringLiteral("SELECT %1(%2) FROM %3").arg(QLatin1String(AFunc), AField, ATable);
  if (!AWhere.isEmpty()) s += QStringLiteral(" WHERE ") + AWhere;
  if (!AHaving.isEmpty()) s += QStringLiteral(" HAVING ") + AHaving;
  return s + QStringLiteral("{#}1");
}

int ReadInt(const QString& S, int ABad) {
  bool ok = false;
  const int v = S.toInt(&ok);
  return ok ? v : ABad;
}

float ReadFloat(const QString& S, float ABad) {
  bool ok = false;
  const double v = S.toDouble(&ok);  // the server writes "." as separator
  // A float holds about seven significant digits: a sum of 16777217 comes back as 16777216.
  return ok ? float(v) : ABad;
}

// An error reply gives -1, while an exception is shown to the user and gives 0, so a 0 does not
// prove that the table has no matching rows.
int CountOrMax(const char* AFunc, const QString& AField, const QString& ATable, const QString& AWhere) {
  try {
    return Aggregate<int>(QStringLiteral("CN000001"), AggregateText(AFunc, AField, ATable, AWhere), 0, -1, ReadInt);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas liczenia rekordów (Pole w tabeli: %1, Tabela: %2, Warunki: %3)")
                 .arg(AField, ATable, AWhere));
    return 0;
  }
}

}  // namespace

// False covers both a failed delete and one the user declined; DeleteE tells them apart.
bool SQL::Delete(const QString& ATable, const QString& AWhere, bool ASilent) {
  if (ATable.isEmpty()) {
    MsgError(QStringLiteral("(SQL.Delete) Nie podano nazwy tabeli !||Where: ") + AWhere);
    return false;
  }
  return RunDelete(ATable, AWhere, ASilent) == TDeleteOutcome::Done;
}

// Returns normally after the user declined, so coming back is no proof that rows are gone.
// ACustomMessage is used only when there is a condition.
void SQL::DeleteE(const QString& ATable, const QString& AWhere, bool ASilent, const QString& ACustomMessage) {
  if (IsBlank(ATable)) throw EArgumentException(QStringLiteral("Nie podano nazwy tabeli"));
  if (RunDelete(ATable, AWhere, ASilent) != TDeleteOutcome::Failed) return;
  if (IsBlank(AWhere)) throw EDatabaseError(QStringLiteral("Błąd operacji DELETE||DELETE FROM %1").arg(ATable));
  throw EDatabaseError(ACustomMessage.isEmpty()
                           ? QStringLiteral("Błąd operacji DELETE||DELETE FROM %1 WHERE %2").arg(ATable, AWhere)
                           : ACustomMessage);
}

// WithoutDataRights lifts the rights check for this one call. ASilent is false, so a blank
// condition still asks the user.
bool SQL::Delete_Ign(const QString& ATable, const QString& AWhere) {
  return WithoutDataRights([&] { return Delete(ATable, AWhere, false); });
}

// AMessage is shown after a declined question as well, since Delete returns false for both.
bool SQL::DeleteMsg(const QString& ATable, const QString& AWhere, const QString& AMessage) {
  const bool ok = Delete(ATable, AWhere, false);
  if (!ok) MsgError(AMessage);
  return ok;
}

int SQL::Count(const QString& AField, const QString& ATable, const QString& AWhere) {
  return CountOrMax("COUNT", AField, ATable, AWhere);
}
int SQL::Count_Ign(const QString& AField, const QString& ATable, const QString& AWhere) {
  return WithoutDataRights([&] { return Count(AField, ATable, AWhere); });
}
// SQL gives NULL for MAX over no rows. That is no number, so such a field is read as -1, the same
// as an error.
int SQL::Max(const QString& AField, const QString& ATable, const QString& AWhere) {
  return CountOrMax("MAX", AField, ATable, AWhere);
}
int SQL::Max_Ign(const QString& AField, const QString& ATable, const QString& AWhere) {
  return WithoutDataRights([&] { return Max(AField, ATable, AWhere); });
}

// Follows the codes of CountOrMax: -1 for an error reply or a field that is no number, 0 for an
// empty reply or an exception. A real sum may also be -1 or 0.
float SQL::Sum(const QString& AField, const QString& ATable, const QString& AWhere, const QString& AHaving) {
  try {
    return Aggregate<float>(QString(), AggregateText("SUM", AField, ATable, AWhere, AHaving), 0, -1, ReadFloat);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd podczas sumowania rekordów (Pole w tabeli: %1, Tabela: %2, Warunki: %3)")
                 .arg(AField, ATable, AWhere));
    return 0;
  }
}
float SQL::Sum_Ign(const QString& AField, const QString& ATable, const QString& AWhere, const QString& AHaving) {
  return WithoutDataRights([&] { return Sum(AField, ATable, AWhere, AHaving); });
}

// ---------------------------------------------------------------------------
// SQL: the transaction

bool SQL::TransactionActive() { return AP::InTransaction || TransactionAborted(); }

// True only when the server accepted the begin. A caller that gets false must not go on, as its
// statements would run outside a transaction.
bool SQL::BeginTransaction() {
  if (AP::Terminating) return false;
  // Transactions do not nest. One left open or aborted is rolled back if the user agrees;
  // otherwise the new one is refused.
  if (AP::InTransaction || TransactionAborted()) {
    if (!MsgQuestion(QStringLiteral("Poprzednia operacja na bazie danych nie została zakończona!||"
                                    "Chcesz zakończyć błędną operację?")))
      return false;
    RollBack();
  }
  QString reply;
  AP::SQLSend(QStringLiteral("ID00350013"), QStringLiteral("03"), nullptr, QString(), 75000, 1, true, reply);
  // Only a begin the server accepted opens the transaction.
  AP::InTransaction = IsSuccessReply(reply);
  return AP::InTransaction;
}

bool SQL::Commit() {
  // A failed transaction was rolled back: nothing of it may be reported as stored.
  if (TransactionAborted()) return false;
  // With no open transaction there is nothing to send, and this counts as success. The same holds
  // while the program is ending.
  if (!AP::InTransaction || AP::Terminating) return true;
  QString reply;
  AP::SQLSend(QStringLiteral("ID00350014"), QStringLiteral("04"), nullptr, QString(), 75000, 1, true, reply);
  // Cleared before the reply is judged, so after a failed commit the transaction counts as closed
  // and a following RollBack sends nothing.
  AP::InTransaction = false;
  return IsResultOK(reply);
}

// Clears the aborted mark first, even when no transaction is open. Until then Commit returns false
// and TransactionActive stays true.
bool SQL::RollBack() {
  SetTransactionAborted(false);
  if (!AP::InTransaction || AP::Terminating) return true;
  QString reply;
  AP::SQLSend(QStringLiteral("ID00350015"), QStringLiteral("05"), nullptr, QString(), 75000, 1, true, reply);
  AP::InTransaction = false;
  return IsResultOK(reply);
}

// ---------------------------------------------------------------------------
// SQL: copy of a row

bool SQL::CopyRecord(const QString& ATable, const QString& AFields, const QString& AWhere, const QString& AChanges) {
  // Reads one row, applies the changes and inserts the result. With fields NAME,CLASS,NOTE, a row
  // of Anna, 1A and NULL, and the change CLASS=2B, it sends the columns NAME,CLASS with the values
  // 'Anna','2B'. AFields should leave out a key that must stay unique, or give it a new value in
  // AChanges.
  const QString fields = AFields.trimmed(), changes = AChanges.trimmed();
  if (fields.isEmpty() || changes.isEmpty()) return false;
  int rows = 0;
  QString reply = SendSELECT(QStringLiteral("ID00350045"), rows, 0, TQueryOptions(), fields, ATable, AWhere);
  if (!IsResultOK(reply)) return false;
  // With no row there is nothing to copy, and with several it would be unclear which one is meant.
  if (rows != 1) {
    MsgWarning(QStringLiteral("Nie można skopiować rekordu (sekcja where nie wskazuje na pojedynczy rekord).||ATable: ") +
               ATable + QStringLiteral("||AFields: ") + AFields + QStringLiteral("||AWhere: ") + AWhere);
    return false;
  }
  const TSqlDialect dialect = TDatabase::Dialect();
  const QStringList columns = SqlSplitTopLevel(fields, dialect);
  QString row, field;
  CutFirstRow(reply, row);
  QStringList values;
  QVector<bool> isNull;
  // Takes one reply field per listed column, in order; values and isNull stay parallel to columns
  // from here on.
  for (int k = 0; k < columns.size(); ++k) {
    AP::CutFirstField(row, field);
    const bool null = field == KField || IsNULL(field);
    values << (null ? QString() : Literal(field));
    isNull << null;
  }
  // Cut at commas outside quotes and brackets, so NAME='a, b' is one change.
  for (const QString& change : SqlSplitTopLevel(changes, dialect)) {
    const int eq = change.indexOf(u'=');
    const QString name = (eq < 0 ? change : change.left(eq)).trimmed();
    int at = -1;
    for (int k = 0; k < columns.size(); ++k)
      if (columns[k].compare(name, Qt::CaseInsensitive) == 0) at = k;
    // An unknown column only gives a warning; the row is still copied without that change.
    if (at < 0) {
      MsgWarning(QStringLiteral("Na liście pól (") + AFields + QStringLiteral(") brakuje pola do zmiany: ") + name +
                 QStringLiteral("||||Mimo tego kopiowanie rekordu zostaje kontynuowane (bez wykonania zmiany tego pola)..."));
      continue;
    }
    // The new value is SQL of the caller's when it is one quoted literal or
    // NULL; any other text becomes a literal.
    const QString v = eq < 0 ? QString() : change.mid(eq + 1).trimmed();
    const QVector<TSqlToken> t = TSqlTokenizer::Tokenize(v, dialect, false);
    // The whole text must be a single string token. 'a'||'b' has several, so it is stored as text
    // and not run as an expression.
    const bool quoted = t.size() == 1 && t[0].Kind == TSqlTokenKind::tkString && v.startsWith(u'\'');
    isNull[at] = IsNULL(v);
    // A change without "=" has an empty value and so writes the empty literal '', not NULL.
    values[at] = isNull[at] ? QString() : quoted ? v : Literal(v);
  }
  QStringList outColumns, outValues;
  for (int k = 0; k < columns.size(); ++k)
    if (!isNull[k]) {
      outColumns << columns[k];
      outValues << values[k];
    }
  reply = SQLInsert(QStringLiteral("ID00350046"), ATable, outColumns.join(u','), outValues.join(u','));
  return IsResultOK(reply);
}

// ---------------------------------------------------------------------------
// SQL: generators and the change log

QString SQL::GetGeneratorName(const QString& ATableName) {
  // The driver supplies the catalogue query. An empty result means that no generator was found or
  // that the query failed.
  const TQueryParams p = TDatabase::Driver().GetGeneratorNameQueryParams(ATableName);
  if (!QUICK_Select(p.AllFields(), p.Table(), p.Filter)) return QString();
  QString name = QUICK_AsString(1, true).trimmed();
  while (name.startsWith(u'\'')) name.remove(0, 1);
  while (name.endsWith(u'\'')) name.chop(1);
  return name.trimmed();
}

// Every call uses up a value of the generator. "?" marks failure, and GetNewID tests for it.
QString SQL::GetGeneratorNextValue(const QString& AGeneratorName) {
  const TQueryParams p = TDatabase::Driver().GetGeneratorNextValueQueryParams(AGeneratorName);
  if (!QUICK_Select(p.AllFields(), p.Table(), p.Filter)) return QStringLiteral("?");
  return QUICK_AsString(1, true);
}

// Gives the first generator value not yet used in AFieldID: if the generator yields 7 and then 8
// while 7 is taken, the result is "8". An empty text means no key, and the caller must check for
// it.
QString SQL::GetNewID(const QString& ATableName, const QString& AFieldID, const QString& AGeneratorName) {
  const QString generator = AGeneratorName.isEmpty() ? GetGeneratorName(ATableName) : AGeneratorName;
  if (generator.isEmpty()) return QString();
  // Values already in the table are skipped; a generator that gives no
  // value, or only taken ones for long, gives no key at all.
  for (int tries = 0; tries < 1000; ++tries) {
    const QString value = GetGeneratorNextValue(generator).trimmed();
    if (value.isEmpty() || value == QLatin1String("?")) return QString();
    if (Count(AFieldID, ATableName, AFieldID + u'=' + Literal(value)) <= 0) return value;
  }
  return QString();
}

// Uses a builder of its own, so columns waiting in the shared builders are not disturbed. The
// insert's result is not passed on: a failed log entry does not stop the caller.
void SQL::LogChange(const QString& ATable, const QString& AField, const QString& AValue, int ADataID) {
  TUpdateInsertSQL b;
  b.Put(QStringLiteral("DATA_TABLE"), ATable);
  b.Put(QStringLiteral("DATA_FIELD"), AField);
  b.Put(QStringLiteral("DATA_VALUE"), AValue);
  b.Put(QStringLiteral("DATA_ID"), ADataID);
  // The hook may be unset or give nothing; "0" then stands in the column. The same goes for the
  // address below.
  const QString code = SQLUserCodeHook ? SQLUserCodeHook() : QString();
  b.Put(QStringLiteral("CHANGE_USER"), code.isEmpty() ? QStringLiteral("0") : code);
  const TDateTime now = AP::Session().GetServerTime();
  if (now.Value() > 0) b.PutDT(QStringLiteral("CHANGE_TIME"), now);
  else b.Put(QStringLiteral("CHANGE_TIME"), QStringLiteral("NOW"));  // the database's own time
  const QString ip = SQLLocalHashIPHook ? SQLLocalHashIPHook() : QString();
  b.Put(QStringLiteral("CHANGE_IP"), ip.isEmpty() ? QStringLiteral("0") : ip);
  b.Insert(QStringLiteral("G_DATA_MONITOR"), tfNoFooter);
}

// ---------------------------------------------------------------------------
// SQL: BLOBs

namespace {

QString Joined(const QStringList& AFields) { return AFields.join(KField); }

// Sends one "33" body; the status number after "OK" (9 when it is none), -1 for a reply that is not "OK".
int BlobStep(const QString& AErrorID, const QString& ABody) {
  QString reply = SendStatement(AErrorID, QStringLiteral("33"), AP::MakeRequestStream(ABody));
  if (!IsResultOK(reply)) return -1;
  return NextFieldAsInt(reply, 9);
}

}  // namespace

// Sends the data in three kinds of message: "0" opens the transfer with size and target, "1"
// carries a piece, and "2" names the record and ends it. The order is fixed, and a failure at any
// step gives false.
bool SQL::UpdateBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                     const QString& ARecordID, const QString& ARecordKeyFieldName, const QString& AOutputType,
                     TTextEncoding AEncoding, const QByteArray& ABlobData) {
  const QString start = Joined({QStringLiteral("0"), QString::number(ABlobData.size()), ATable, AFieldSize, AFieldBlob,
                                ARecordKeyFieldName, AOutputType, TConvert::EncodingToStr(AEncoding)});
  int status = BlobStep(QStringLiteral("ID00350019"), start);
  if (status < 0) return false;
  // Status 0 means the server is ready. The start is repeated up to 25 times; with 200 ms before
  // each repeat this makes the 5 seconds named in the message.
  for (int starts = 1; status != 0; ++starts) {
    if (starts >= 26) {
      MsgWarning(QStringLiteral("Nie powiodła się inicjacja transmisji pliku binarnego.||Przez 5 sekund RizER "
                                "zwracała status: \"realizacja zgłoszenia innego użytkownika\"."));
      return false;
    }
    if (status == 1) {
      // Lets waiting window messages run so that the program does not appear frozen. Event
      // handlers may therefore run in the middle of this call.
      AP::Application().ProcessMessages();
      QThread::msleep(200);
    }
    status = BlobStep(QStringLiteral("ID00350019"), start);
    if (status < 0) return false;
  }
  // One character per byte; the link writes them back as the same bytes.
  const QString text = DecodeCodePage(ABlobData, TCodePage::Windows1250);
  // 25000 bytes go out as pieces of 10000, 10000 and 5000. Empty data sends no piece and goes
  // straight to the closing message.
  for (qsizetype at = 0; at < text.size(); at += 10000) {
    const int piece = BlobStep(QStringLiteral("ID00350020"), QStringLiteral("1") + KField + text.mid(at, 10000));
    if (piece < 0) return false;
    // This status ends the transfer, and the user is asked to start again; no single piece is
    // repeated.
    if (piece == 3) {
      MsgError(QStringLiteral("Przesyłanie zdjęcia do bazy danych nie powiodło się (przekroczony limit czasu "
                              "połaczenia?).||Prosimy spróbować ponownie."));
      return false;
    }
  }
  QString reply = SendStatement(QStringLiteral("ID00350021"), QStringLiteral("33"),
                                AP::MakeRequestStream(QStringLiteral("2") + KField + ARecordID));
  return IsResultOK(reply);
}

// Returns the address of the link's own reply buffer, or null on failure. The caller does not own
// it and should copy the bytes before sending another statement.
const QByteArray* SQL::SelectBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                                  const QString& ARecordID, const QString& ARecordKeyFieldName,
                                  const QString& AOutputType, TTextEncoding AEncoding, bool ACompress) {
  const QString body = Joined({ATable, AFieldSize, AFieldBlob, ARecordID, ARecordKeyFieldName, AOutputType,
                               TConvert::EncodingToStr(AEncoding)});
  QString reply = SendStatement(QStringLiteral("ID00350022"), QStringLiteral("34"), AP::MakeRequestStream(body),
                                QString(), ACompress);
  return IsResultOK(reply) ? &AP::ReplyStream : nullptr;
}

// Inserts a row with size 0 to obtain a key, then uploads the data to that key. Returns the key,
// or -1 on failure.
int SQL::InsertBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                    const QString& ARecordKeyFieldName, const QString& AOutputType, TTextEncoding AEncoding,
                    const QByteArray& ABlobData) {
  TUpdateInsertSQL& b = SharedUIS2();
  // The shared builder may still hold columns of an earlier user, which would end up in this row.
  b.Init();
  b.Put(AFieldSize, 0);
  const int key = b.InsertReturningField(ATable, ARecordKeyFieldName, tfNoFooter);
  if (key < 0) return -1;
  const QString id = QString::number(key);
  if (!UpdateBLOB(ATable, AFieldSize, AFieldBlob, id, ARecordKeyFieldName, AOutputType, AEncoding, ABlobData)) {
    // Removes the row just inserted, so that a failed upload leaves no record without its data.
    Delete(ATable, ARecordKeyFieldName + u'=' + id, false);
    return -1;
  }
  return key;
}

// The three Binary variants fix the output type to "blob" and the encoding to Ascii. Data must be
// written and read with the same pair, so change them together.
bool SQL::UpdateBinaryBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                           const QString& ARecordID, const QString& ARecordKeyFieldName, const QByteArray& ABlobData) {
  return UpdateBLOB(ATable, AFieldSize, AFieldBlob, ARecordID, ARecordKeyFieldName, QStringLiteral("blob"),
                    TTextEncoding::Ascii, ABlobData);
}

const QByteArray* SQL::SelectBinaryBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                                        const QString& ARecordID, const QString& ARecordKeyFieldName, bool ACompress) {
  return SelectBLOB(ATable, AFieldSize, AFieldBlob, ARecordID, ARecordKeyFieldName, QStringLiteral("blob"),
                    TTextEncoding::Ascii, ACompress);
}

int SQL::InsertBinaryBLOB(const QString& ATable, const QString& AFieldSize, const QString& AFieldBlob,
                          const QString& ARecordKeyFieldName, const QByteArray& ABlobData) {
  return InsertBLOB(ATable, AFieldSize, AFieldBlob, ARecordKeyFieldName, QStringLiteral("blob"), TTextEncoding::Ascii,
                    ABlobData);
}
