/*
 * Builds SELECT, INSERT and UPDATE statements, sends them over the link and takes the reply text
 * apart into fields, rows and string lists. The statement builders end in Sent and from there in
 * SendStatement, which holds back statements while the shared aborted flag is set. The variants
 * with NoRights, Audit or GetID in their names wrap the plain senders, adding a filter bypass,
 * audit columns or a key read from the reply. A caller tests the status of a reply before it reads
 * values; the column splitters then walk the rows by position and write into lists the caller
 * owns.
 */
#include "foundation/sql/DbSQL_Private.h"

#include <QRegularExpression>

#include "foundation/sql/Core.DB.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Const.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/CharScan.h"

#include <QVarLengthArray>
#include <typeinfo>
#include <utility>
#include "platform/core/Messages.h"

namespace {

const QString KField = QStringLiteral("{#}");
const QString KRow = QStringLiteral("{|}");

// One flag for the whole process. SendStatement sets it and refuses to send while it is set, but
// never clears it: that is left to SetTransactionAborted(false), so a path that ends a transaction
// without that call leaves later statements refused.
bool GTransactionAborted = false;

QString Sent(const QString& AErrorID, const QString& AText, const QString& ARowLimit = QString()) {
  return SendStatement(AErrorID, QStringLiteral("02"), AP::MakeRequestStream(AText), ARowLimit);
}

// The field list and value list of an audited INSERT.
void AddInsertAudit(QString& AFields, QString& AValues) {
  AFields += QStringLiteral(",CREATE_USER,CREATE_TIME");
  // Blank values get no leading comma: "1,2" becomes "1,2,'7','NOW'" for user code 7, while blank
  // text becomes just "'7','NOW'". The order must match the field list above, user first and time
  // second.
  AValues += (AValues.trimmed().isEmpty() ? QString() : QStringLiteral(",")) + AuditUserLiteral() +
             QStringLiteral(",'NOW'");
}

// Takes the field off the front of AReply, so a second call reads the one after it. Text that is
// no integer, "null" included, gives 0, which a caller cannot tell from a real 0.
int NextFieldAsInt(QString& AReply) {
  QString field;
  AP::CutFirstField(AReply, field);
  bool ok = false;
  const int v = field.trimmed().toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The send path

bool TransactionAborted() { return GTransactionAborted; }
void SetTransactionAborted(bool AValue) { GTransactionAborted = AValue; }

QString SendStatement(const QString& AErrorID, const QString& ACode, const QString* AText, const QString& ARowLimit,
                      bool ACompress, int ATimeout) {
  // Refused before the link is touched: after a rollback the next statement would otherwise run on
  // its own and be kept, although the caller counts it as part of the undone transaction. The
  // empty reply is the same one a caller gets when nothing came back.
  if (GTransactionAborted) {
    MsgError(QStringLiteral("Transakcja została przerwana przez błąd i wycofana.||"
                            "Polecenie nie zostało wysłane; zakończ transakcję przed następnym poleceniem."));
    return QString();
  }
  // Read before the send, because AP::SQLSend can change AP::InTransaction. Compared with its
  // state afterwards, it tells a transaction lost during this call from a statement that was sent
  // outside one.
  const bool inTransaction = AP::InTransaction;
  QString reply;
  AP::SQLSend(AErrorID, ACode, AText, ARowLimit, ATimeout, 1, ACompress, reply);
  // The link rolls an open transaction back when an error reply arrives, and
  // loses it with the connection: what the caller sends next must not run
  // outside the transaction it believes in.
  if (inTransaction && (!AP::InTransaction || AP::TransactionLost)) GTransactionAborted = true;
  return reply;
}

// ---------------------------------------------------------------------------
// SELECT

QString SendSELECT(const QString& AErrorID, int& ARowCount, int ARowLimit, TQueryOptions AOptions,
                   const QString& AFields, const QString& ATables, const QString& AWhere, const QString& AStart,
                   const QString& AOrder, const QString& AGroupBy, int ASkip, const QString& AHaving) {
  // The status is not looked at here: an error reply is returned like any other and its rows, if
  // it has some, are counted too.
  const QString reply =
      SendSELECTReply(AErrorID, ARowLimit, AOptions, AFields, ATables, AWhere, AStart, AOrder, AGroupBy, ASkip, AHaving);
  // The rows are the "{|}" of the reply, found by their middle character:
  // a generic search for the three characters costs several times as much
  // on a reply of many rows.
  const QStringView body(reply);
  const char16_t* d = body.utf16();
  int rows = 0;
  const qsizetype n = body.size();
  // The search starts at 1 and stops short of the last character, so both neighbours of a "|" can
  // be read. A "|" inside a value is passed over unless it stands between "{" and "}": "a|b{#}{|}"
  // counts one row.
  for (qsizetype at = FindChar16(d, 1, n, u'|'); at > 0 && at + 1 < n; at = FindChar16(d, at + 1, n, u'|'))
    if (d[at - 1] == u'{' && d[at + 1] == u'}') ++rows;
  ARowCount = rows;
  return reply;
}

QString SendSELECTReply(const QString& AErrorID, int ARowLimit, TQueryOptions AOptions, const QString& AFields,
                        const QString& ATables, const QString& AWhere, const QString& AStart, const QString& AOrder,
                        const QString& AGroupBy, int ASkip, const QString& AHaving) {
  if (AP::Terminating) return QString();
  // Without fields or tables there is no valid SELECT to build, so the call ends with a message
  // and an empty reply. The other parts may be empty and go to the driver as they are.
  if (AFields.isEmpty() || ATables.isEmpty()) {
    MsgError(QStringLiteral("(SendSELECT) Błąd - pusty string. Lista pól: \"%1\"; lista tabel: \"%2\"")
                 .arg(AFields, ATables));
    return QString();
  }
  TQueryParams p;
  // The driver gets the limit as given, negative values included; only the request header's copy
  // is raised to 0 further down.
  p.RowsLimit = ARowLimit;
  p.QueryOptions = AOptions;
  p.SetFields(AFields);
  p.SetTable(ATables);
  p.SetOrder(AOrder);
  p.Filter = AWhere;
  p.Start = AStart;
  p.GroupBy = AGroupBy;
  p.Skip = ASkip;
  p.Having = AHaving;
  // The header knows no negative limit: 0 is the one for "no limit".
  return Sent(AErrorID, TDatabase::Driver().GetRawSQLSelectQuery(p), QString::number(qMax(ARowLimit, 0)));
}

QString SendSELECT_NoRights(const QString& AErrorID, int& ARowCount, int ARowLimit, TQueryOptions AOptions,
                            const QString& AFields, const QString& ATables, const QString& AWhere,
                            const QString& AStart, const QString& AOrder, const QString& AGroupBy, int ASkip,
                            const QString& AHaving) {
  // The lambda captures by reference, so ARowCount reaches the caller through the wrapper. The
  // bypass has to cover the whole send, which finishes before the lambda returns.
  return WithoutDataRights([&] {
    return SendSELECT(AErrorID, ARowCount, ARowLimit, AOptions, AFields, ATables, AWhere, AStart, AOrder, AGroupBy,
                      ASkip, AHaving);
  });
}

QString SendSELECT_Short(const QString& AErrorID, int ARowLimit, const QString& AFields, const QString& ATables,
                         const QString& AWhere, const QString& AOrder) {
  // SendSELECT needs somewhere to put its count; it is dropped here, and callers of this form find
  // the rows by reading the reply.
  int rows = 0;
  return SendSELECT(AErrorID, rows, ARowLimit, qoForward, AFields, ATables, AWhere, QString(), AOrder);
}

QString SendSELECT_ShortNoRights(const QString& AErrorID, int ARowLimit, const QString& AFields,
                                 const QString& ATables, const QString& AWhere, const QString& AOrder) {
  return WithoutDataRights([&] { return SendSELECT_Short(AErrorID, ARowLimit, AFields, ATables, AWhere, AOrder); });
}

// ---------------------------------------------------------------------------
// UPDATE and INSERT

QString AuditUserLiteral() {
  // The hook may be unset or give an empty code; both become '0', so the audit column always gets
  // a literal. Quotes are doubled to keep the code inside that literal: O'N becomes 'O''N'.
  QString code = SQLUserCodeHook ? SQLUserCodeHook() : QString();
  if (code.isEmpty()) code = QStringLiteral("0");
  return u'\'' + code.replace(u'\'', QLatin1String("''")) + u'\'';
}

// Begins with a comma because it is appended to a SET list that already has an assignment. On its
// own it is no valid list.
QString AuditSetTail() { return QStringLiteral(",CHANGE_USER=") + AuditUserLiteral() + QStringLiteral(", CHANGE_TIME='NOW'"); }

// Each item is a piece of the text: a text without the name has no item of
// it, and is not split (an update's set list is split for every statement).
bool ListNamesColumn(const QString& AList, const QString& AColumn) {
  // The substring test is only a cheap way out. The item comparison decides, so a list with
  // CREATE_USER_ID passes the first test but does not count as naming CREATE_USER.
  if (!AList.contains(AColumn, Qt::CaseInsensitive)) return false;
  for (const QString& item : SqlSplitTopLevel(AList, TDatabase::Dialect()))
    if (item.compare(AColumn, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool SetAssignsColumn(const QString& ASet, const QString& AColumn) {
  if (!ASet.contains(AColumn, Qt::CaseInsensitive)) return false;
  for (const QString& item : SqlSplitTopLevel(ASet, TDatabase::Dialect())) {
    // Only the text left of the item's first "=" is compared, so "X=CHANGE_USER" reads the column
    // without assigning it and gives false. Splitting at the top level keeps commas inside
    // brackets or literals from cutting an assignment in two.
    const int eq = item.indexOf(u'=');
    if (eq > 0 && item.left(eq).trimmed().compare(AColumn, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QString SQLUpdate(const QString& AErrorID, const QString& ATable, const QString& ASet, const QString& AWhere,
                  bool AAllRows) {
  if (AP::Terminating) return QString();
  if (ATable.isEmpty()) {
    MsgError(QStringLiteral("(SQLUpdate) Brak nazwy tabeli do modyfikacji (ATable = \"\") !"));
    return QString();
  }
  // A condition of blanks counts as none. Otherwise "WHERE" followed by nothing would be sent, and
  // the guard against changing every row would be passed by a single space.
  const bool noWhere = AWhere.trimmed().isEmpty();
  if (noWhere && !AAllRows) {
    MsgError(QStringLiteral("(SQLUpdate) Brak warunku WHERE dla tabeli %1 !||"
                            "Zmiana wszystkich rekordów wymaga wyraźnego wskazania.")
                 .arg(ATable));
    return QString();
  }
  QString text = QStringLiteral("UPDATE ") + ATable + QStringLiteral(" SET ") + ASet;
  if (!noWhere) text += QStringLiteral(" WHERE ") + AWhere;
  return Sent(AErrorID, text);
}

QString SQLUpdate_NoRights(const QString& AErrorID, const QString& ATable, const QString& ASet,
                           const QString& AWhere, bool AAllRows) {
  return WithoutDataRights([&] { return SQLUpdate(AErrorID, ATable, ASet, AWhere, AAllRows); });
}

QString SQLUpdateAudit(const QString& ATable, const QString& ASet, const QString& AWhere, bool AAllRows) {
  // A caller that sets CHANGE_USER itself keeps its own value; adding the tail as well would
  // assign the column twice in one statement.
  if (SetAssignsColumn(ASet, QStringLiteral("CHANGE_USER")))
    return SQLUpdate(QStringLiteral("ID00350004"), ATable, ASet, AWhere, AAllRows);
  return SQLUpdate(QStringLiteral("ID00350005"), ATable, ASet + AuditSetTail(), AWhere, AAllRows);
}

QString SQLUpdateAudit_NoRights(const QString& ATable, const QString& ASet, const QString& AWhere, bool AAllRows) {
  return WithoutDataRights([&] { return SQLUpdateAudit(ATable, ASet, AWhere, AAllRows); });
}

QString SQLInsert(const QString& AErrorID, const QString& ATable, const QString& AFields, const QString& AValues,
                  const QString& AReturning) {
  if (AP::Terminating) return QString();
  if (ATable.isEmpty()) {
    MsgError(QStringLiteral("(SQLInsert) Brak nazwy tabeli do modyfikacji (ATable = \"\") !"));
    return QString();
  }
  // The driver builds the text, unlike in SQLUpdate, since the returning clause is part of it.
  // With an empty AReturning the reply has no column to read back.
  TQueryParams p;
  p.SetTable(ATable);
  p.SetFields(AFields);
  p.Values = AValues;
  p.Returning = AReturning;
  return Sent(AErrorID, TDatabase::Driver().GetRawSQLInsertQuery(p));
}

QString SQLInsert_NoRights(const QString& AErrorID, const QString& ATable, const QString& AFields,
                           const QString& AValues) {
  return WithoutDataRights([&] { return SQLInsert(AErrorID, ATable, AFields, AValues); });
}

QString SQLInsertAudit(const QString& ATable, const QString& AFields, const QString& AValues) {
  // The field list alone decides, and then both lists are extended together. Extending just one
  // would leave the number of fields and values unequal.
  if (ListNamesColumn(AFields, QStringLiteral("CREATE_USER")))
    return SQLInsert(QStringLiteral("ID00350006"), ATable, AFields, AValues);
  QString fields = AFields, values = AValues;
  AddInsertAudit(fields, values);
  return SQLInsert(QStringLiteral("ID00350007"), ATable, fields, values);
}

QString SQLInsertAudit_NoRights(const QString& ATable, const QString& AFields, const QString& AValues) {
  return WithoutDataRights([&] { return SQLInsertAudit(ATable, AFields, AValues); });
}

int SQLInsertReturning(const QString& ATable, const QString& AFields, const QString& AValues,
                       const QString& ARetField) {
  if (AP::Terminating) return -1;
  // An empty reply is tested before the status, to keep "nothing sent or nothing came back" (-2)
  // apart from an error reply (-1). After IsResultOK the value is read from the front of the same
  // text, so the two calls cannot change places.
  QString reply = SQLInsert(QStringLiteral("ID00350008"), ATable, AFields, AValues, ARetField);
  if (reply.isEmpty()) return -2;
  if (!IsResultOK(reply)) return -1;
  return NextFieldAsInt(reply);
}

int SQLInsertAuditReturning(const QString& ATable, const QString& AFields, const QString& AValues,
                            const QString& ARetField) {
  QString fields = AFields, values = AValues;
  if (!ListNamesColumn(AFields, QStringLiteral("CREATE_USER"))) AddInsertAudit(fields, values);
  return SQLInsertReturning(ATable, fields, values, ARetField);
}

namespace {
// Tests for DIC_ anywhere in the name and in any case, so a name with a prefix before it counts as
// well. A table whose name merely contains those letters is also asked for CD.
QString KeyColumn(const QString& ATable) {
  return ATable.contains(QLatin1String("DIC_"), Qt::CaseInsensitive) ? QStringLiteral("CD") : QStringLiteral("ID");
}
}  // namespace

int SQLInsertGetID(const QString& ATable, const QString& AFields, const QString& AValues) {
  if (AP::Terminating) return -1;
  // Differs from SQLInsertReturning in its failure codes: an empty reply has no -2 of its own
  // here. A key that is not an integer comes back as 0, not as -1.
  QString reply = SQLInsert(QStringLiteral("ID00350008"), ATable, AFields, AValues, KeyColumn(ATable));
  if (!IsResultOK(reply)) return -1;
  return NextFieldAsInt(reply);
}

int SQLInsertAuditGetID(const QString& ATable, const QString& AFields, const QString& AValues) {
  QString fields = AFields, values = AValues;
  if (!ListNamesColumn(AFields, QStringLiteral("CREATE_USER"))) AddInsertAudit(fields, values);
  return SQLInsertGetID(ATable, fields, values);
}

QString SQLInsertUpdate(const QString& AErrorID, const QString& AStatement) {
  if (AP::Terminating) return QString();
  // The trimmed upper-case copy serves the check only; AStatement itself is sent, so literals keep
  // their case. A blank statement ends quietly, anything else that is not INSERT or UPDATE with a
  // message. The keyword must be followed by a space: a line break after it is refused.
  const QString s = AStatement.trimmed();
  if (s.isEmpty()) return QString();
  const QString head = s.toUpper();
  if (!head.startsWith(QLatin1String("INSERT ")) && !head.startsWith(QLatin1String("UPDATE "))) {
    MsgError(QStringLiteral("(SQLInsertUpdate) Złe polecenie SQL !||") + AStatement);
    return QString();
  }
  return Sent(AErrorID, AStatement);
}

// ---------------------------------------------------------------------------
// Readers

bool IsResultOK(QString& AReply, bool) { return AP::IsResultOK(AReply); }
bool IsResultNoNext(QString& AReply, bool) { return AP::IsResultNoNext(AReply); }

bool IsSuccessReply(const QString& AReply) {
  // The first field as AP::CutFirstField cuts it, looked at in place (a
  // page's reply is not copied to read its status): it ends at the first
  // "{#}" or at a "{|}" before it; with neither the status is no success.
  if (AP::Terminating) return false;
  const qsizetype at = AP::FirstFieldEnd(AReply);
  if (at < 0) return false;
  // The view points into AReply and leaves it whole, so the caller can still cut the status field
  // afterwards.
  const QStringView status = QStringView(AReply).first(at).trimmed();
  return status == QLatin1String("OK") || status == QLatin1String("{-}") || status == QLatin1String("WARNING");
}

void CutFirstRow(QString& AText, QString& ARow) { AP::CutToSeparator(AText, ARow, KRow); }
// Both outputs get the same row text, for callers that keep one copy while cutting the other into
// fields.
void CutFirstRow(QString& AText, QString& ARow, QString& ARowToo) {
  AP::CutToSeparator(AText, ARow, KRow);
  ARowToo = ARow;
}
void CutToSeparator(QString& AText, QString& APiece, const QString& ASeparator, QString& APieceToo) {
  AP::CutToSeparator(AText, APiece, ASeparator);
  APieceToo = APiece;
}
void CutToSeparatorOnly(QString& AText, const QString& ASeparator, QString& APiece) {
  AP::CutToSeparator(AText, APiece, ASeparator);
}
void CutFirstField(QString& AText, QString& AField, QString& AFieldToo) {
  AP::CutFirstField(AText, AField);
  AFieldToo = AField;
}
void CutFirstFieldOnly(QString& AText, QString& AField) { AP::CutFirstField(AText, AField); }
void CutFieldAsBoolean(QString& AText, bool& AValue) { AP::CutFieldAsBoolean(AText, AValue, false); }
void CutFieldAsInteger(QString& AText, int& AValue) { AP::CutFieldAsInteger(AText, AValue, 0); }
void CutFieldAsFloat(QString& AText, double& AValue) { AP::CutFieldAsFloat(AText, AValue, 0); }
void CutFieldAsSingle(QString& AText, float& AValue) { AP::CutFieldAsSingle(AText, AValue, 0); }
void CutFieldAsDateTime(QString& AText, TDateTime& AValue) { AP::CutFieldAsDateTime(AText, AValue, TDateTime(0)); }

QString AsString(const QString& AReply, int AFieldNo) {
  if (AP::Terminating) return QString();
  if (AFieldNo <= 0) {
    MsgError(QStringLiteral("(AsString) FieldNo jest indeksowane od 1 !!!"));
    return QString();
  }
  // Three characters or fewer hold at most a lone separator and no value.
  if (AReply.size() <= 3) return QString();
  const int rowEnd = AReply.indexOf(KRow);
  // Limits the search to the first row, so a field number too high for it gives an empty string
  // and not a value of the next row.
  const QString row = rowEnd < 0 ? AReply : AReply.left(rowEnd + KRow.size());
  // Counts closed fields, which guarantees that each indexOf below finds its separator. For
  // "A{#}B{#}{|}" and field 2, from becomes 1 + 3 = 4, the next "{#}" is at 5 and mid(4, 1) gives
  // "B".
  if (row.count(KField) < AFieldNo) return QString();
  int from = 0;
  for (int k = 1; k < AFieldNo; ++k) from = row.indexOf(KField, from) + KField.size();
  return row.mid(from, row.indexOf(KField, from) - from);
}

int AsInteger(const QString& AReply, int AFieldNo) {
  if (AP::Terminating) return 0;
  bool ok = false;
  // A missing field, "null" and text that is no integer all end as 0; a caller that must tell them
  // apart needs AsString.
  const int v = AsString(AReply, AFieldNo).trimmed().toInt(&ok);
  return ok ? v : 0;
}

bool CheckDBValueError(const QString& AValue) {
  if (AP::Terminating) return false;
  // Only a value that is exactly the separator counts; one that merely contains it passes.
  if (AValue != KField) return false;
  MsgError(QStringLiteral("Błąd krytyczny||Błędna wartość pobrana z bazy danych (") + AValue + u')');
  return true;
}

// ---------------------------------------------------------------------------
// Column splitters

namespace {

QStringList LeadingLines(const QString& AText) {
  TStringList lines;
  lines.SetText(AText);
  QStringList out;
  for (int i = 0; i < lines.Count(); ++i) out << lines[i];
  return out;
}

// The reply's text of a null value, "null" exactly, compared in place.
bool IsNullCell(QStringView AValue) {
  return AValue.size() == 4 && AValue[0] == u'n' && AValue[1] == u'u' && AValue[2] == u'l' && AValue[3] == u'l';
}

// Starts with a blank because ForEachField puts the caller's name in brackets before it.
const QString TooManyFields =
    QStringLiteral(" Błąd podczas rozdzielania kolumn||Przypuszczalnie liczba pól w wierszu tabeli jest większa od "
                   "liczby podanych kolumn!");

}  // namespace

namespace {

// The end of a reply's last row: the position after its last "{|}", or 0.
// Every "{|}" in the text is a row's end to the walk below (a "{" is never
// inside a separator), so what follows this one is no row.
qsizetype EndOfLastRow(const char16_t* AText, qsizetype ALength) {
  // Texts shorter than three characters never enter the loop and give 0, so the walk finds nothing
  // in them.
  for (qsizetype at = ALength - 3; at >= 0; --at)
    if (AText[at + 1] == u'|' && AText[at] == u'{' && AText[at + 2] == u'}') return at + 3;
  return 0;
}

// Walks the rows and fields of a reply by positions, without cutting the text:
// AField(k, value) for every field, ARowDone() after every row. A field ends
// at "{#}"; text after a row's last "{#}" is no field, and a row without its
// "{|}" (the text after the last one) none. A row with more than AColumns
// fields stops the walk with the error of ACaller, its first AColumns fields
// given. One pass over the rows, from one "{" to the next, each field given
// as it ends: the walk stops at the last row's end, found first from the back.
template <typename FField, typename FRow>
void ForEachField(const QString& AReply, int AColumns, const char* ACaller, FField AField, FRow ARowDone,
                  bool* AComplete = nullptr) {
  // The views handed to AField point into this text. They hold only while AReply lives unchanged,
  // so a callback that keeps a value must copy it.
  const char16_t* text = reinterpret_cast<const char16_t*>(AReply.utf16());
  const qsizetype n = EndOfLastRow(text, AReply.size());
  qsizetype start = 0;
  int k = 0;
  // For "5{#}null{#}{|}" the end is 14: the "{" at 1 gives field 0 "5" and start 4, the one at 8
  // gives field 1 "null" and start 11, the one at 11 ends the row. A "{" that opens no separator,
  // as in "{@}", is skipped and stays part of its field.
  for (qsizetype at = FindChar16(text, 0, n, u'{'); at >= 0; at = FindChar16(text, at + 1, n, u'{')) {
    // The last row ends the text: every "{" has its two characters.
    if (text[at + 2] != u'}' || (text[at + 1] != u'#' && text[at + 1] != u'|')) continue;
    if (text[at + 1] == u'#') {
      // Tested before the callback, so k is always a valid index into the caller's lists. ARowDone
      // is not called for the row that fails.
      if (k >= AColumns) {
        MsgError(u'(' + QLatin1String(ACaller) + u')' + TooManyFields);
        if (AComplete) *AComplete = false;
        return;
      }
      AField(k++, QStringView(text + start, at - start));
    } else {
      ARowDone();
      k = 0;
    }
    // The next field begins after the three characters of the separator. With the step of the
    // loop, at moves past them too, so the search resumes at the same place.
    start = at + 3;
    at += 2;
  }
}

}  // namespace

void SplitQueryResult(const QString& ALeadingLines, const QString& AReply, int AMode,
                      const QVector<TStrings*>& ALists) {
  if (AP::Terminating) return;
  int r = 0;
  // AMode picks how rows meet items: 1 fills existing items from the last one upwards and ignores
  // the leading lines, 2 makes the lists as long as the leading lines and rows together, and other
  // values overwrite existing items from the top and drop what does not fit.
  if (AMode != 1) {
    const QStringList lines = LeadingLines(ALeadingLines);
    for (int i = 0; i < lines.size(); ++i)
      for (TStrings* list : ALists) {
        if (i < list->Count()) list->Put(i, lines[i]);
        else if (AMode == 2) list->Add(lines[i]);
      }
    // Rows continue below the leading lines: with two of them, reply row 0 goes into item 2.
    r = int(lines.size());
  }
  bool complete = true;
  ForEachField(
      AReply, int(ALists.size()), "SplitQueryResult",
      [&](int k, QStringView AValue) {
        TStrings* list = ALists[k];
        // A line break inside a value becomes "{@}", which keeps the value on one line when the
        // list is read as text. "null" is stored as that word here, whereas QUICK_SplitQueryResult
        // stores a null string.
        const QString value = AValue.toString().replace(QLatin1String("\r\n"), QLatin1String("{@}"));
        if (AMode == 1) {
          // With five items, row 0 goes into item 4 and row 4 into item 0; later rows fall below 0
          // and are dropped.
          const int at = list->Count() - 1 - r;
          if (at >= 0) list->Put(at, value);
        } else if (r < list->Count()) {
          list->Put(r, value);
        } else if (AMode == 2) {
          list->Add(value);
        }
      },
      [&] { ++r; }, &complete);
  // After the error r does not count the row that failed, so trimming to it could delete values
  // just written. The lists keep what they have.
  if (!complete) return;
  // Removes old items beyond the new content, from the end so that no remaining item has to move:
  // ten items and three rows leave items 0 to 2.
  if (AMode == 2)
    for (TStrings* list : ALists)
      while (list->Count() > r) list->Delete(list->Count() - 1);
}

bool IsUnwatchedList(const TStrings* AList) {
  // The exact type is required, because a derived class could override how items are read or set.
  // The pointer is tested first, as typeid of a null dereference would throw; a null list gives
  // false.
  const auto* list = AList && typeid(*AList) == typeid(TStringList) ? static_cast<const TStringList*>(AList) : nullptr;
  return list && !list->Sorted() && !list->OnChange && !list->OnChanging;
}

void QUICK_SplitQueryResult(const QString& ALeadingLines, const QString& AReply, int AMode,
                            const QVector<TStrings*>& ALists) {
  if (AP::Terminating || ALists.isEmpty()) return;
  // One length serves as the bound for all lists in the walk, so they must agree before anything
  // is written. On a mismatch no list is touched.
  const int count = ALists[0]->Count();
  for (int k = 1; k < ALists.size(); ++k)
    if (ALists[k]->Count() != count) {
      MsgError(QStringLiteral("(QUICK_SplitQueryResult)||String-lista o indeksie %1 ma inną długość (%2) niż "
                              "string-lista o indeksie 0 (%3) !!")
                   .arg(k)
                   .arg(ALists[k]->Count())
                   .arg(count));
      return;
    }
  int r = 0;
  if (AMode != 1) {
    const QStringList lines = LeadingLines(ALeadingLines);
    for (int i = 0; i < lines.size() && i < count; ++i)
      for (TStrings* list : ALists) list->Put(i, lines[i]);
    // Counts all leading lines, also those beyond the lists' end. Then r starts past the last item
    // and the reply's rows are dropped by the range test.
    r = int(lines.size());
  }
  // A null onto a null item of a plain unsorted string list nobody watches
  // changes nothing anyone can see: such an item is left as it is.
  QVarLengthArray<bool, 256> unwatched(ALists.size());
  // Worked out once per list, since the test would otherwise be repeated for each null cell. The
  // array starts uninitialized, so each entry must be set here.
  for (qsizetype k = 0; k < ALists.size(); ++k) unwatched[k] = IsUnwatchedList(ALists[k]);
  ForEachField(
      AReply, int(ALists.size()), "QUICK_SplitQueryResult",
      [&](int k, QStringView AValue) {
        // Lists never grow or shrink here: rows outside 0 to count - 1 are skipped, though the
        // walk still checks their number of fields.
        const int at = AMode == 1 ? count - 1 - r : r;
        if (at < 0 || at >= count) return;
        if (!IsNullCell(AValue)) ALists[k]->PutText(at, AValue);
        else if (!unwatched[k] || !ALists[k]->Get(at).isNull()) ALists[k]->Put(at, QString());
      },
      [&] { ++r; });
}

void QUICK_SplitQueryResultBackward(const QString& AReply, int ALast, const QVector<TStrings*>& ALists) {
  if (AP::Terminating || ALists.isEmpty() || ALast <= 0) return;
  const qsizetype columns = ALists.size();
  // A list of no more than ALast items takes none; a null onto a null item
  // of a list nobody watches is left out, as QUICK_SplitQueryResult does.
  QVarLengthArray<bool, 256> takes(columns), unwatched(columns);
  for (qsizetype k = 0; k < columns; ++k) {
    // Index ALast must exist for a list to take part. Shorter lists are skipped whole, not filled
    // in part, and unlike in QUICK_SplitQueryResult the lengths may differ.
    takes[k] = ALists[k]->Count() > ALast;
    unwatched[k] = IsUnwatchedList(ALists[k]);
  }
  const auto putNull = [&](qsizetype k, int AItem) {
    if (!unwatched[k] || !ALists[k]->Get(AItem).isNull()) ALists[k]->Put(AItem, QString());
  };
  // Item AItem of every list from column AFrom on made null, as an item no
  // reply field reaches.
  const auto nullFrom = [&](qsizetype AFrom, int AItem) {
    for (qsizetype k = AFrom; k < columns; ++k)
      if (takes[k]) putNull(k, AItem);
  };
  // r counts finished rows, given the fields the current row has had. With ALast 3, rows 0, 1 and
  // 2 go to items 3, 2 and 1; row 3 would reach item 0 and is ignored.
  int r = 0, given = 0;
  ForEachField(
      AReply, int(columns), "QUICK_SplitQueryResult",
      [&](int k, QStringView AValue) {
        given = k + 1;
        const int at = ALast - r;
        if (at < 1 || !takes[k]) return;
        if (IsNullCell(AValue)) putNull(k, at);
        else ALists[k]->PutText(at, AValue);
      },
      [&] {
        // Columns the row did not supply are made null, so no item keeps an old value beside new
        // ones. given then returns to 0 for the next row.
        if (r < ALast) nullFrom(given, ALast - r);
        given = 0;
        ++r;
      });
  // A row cut short by an error has had its fields; the rows the reply did
  // not reach are null.
  if (given > 0 && r < ALast) nullFrom(given, ALast - r++);
  for (; r < ALast; ++r) nullFrom(0, ALast - r);
}

int SelectColumns(const QVector<TStrings*>& ALists, const QString& ATables, const QString& AFields,
                  const QString& AWhere, const QString& AOrder, const QString& AErrorText, const QString& AGroupBy) {
  try {
    int rows = 0;
    // Limit 0 asks for all rows. rows is counted on the untouched reply, before IsResultOK gets it
    // by reference.
    QString reply = SendSELECT(QStringLiteral("ID00350032"), rows, 0, TQueryOptions(), AFields, ATables, AWhere,
                               QString(), AOrder, AGroupBy);
    if (IsResultOK(reply)) {
      // Mode 2 replaces the lists' former content, so after success each is cut to the rows
      // received. On an error reply they stay as they were.
      SplitQueryResult(QString(), reply, 2, ALists);
      return rows;
    }
    // With an empty AErrorText the failure shows only in the -1. The text is copied because
    // replace works in place.
    if (!AErrorText.isEmpty()) MsgError(QString(AErrorText).replace(QLatin1String("$ORG_ERR$"), reply));
    return -1;
  } catch (const std::exception&) {
    return -1;
  }
}

// ---------------------------------------------------------------------------
// IN lists

QStringList SQLInGroups(const QString& AField, const QString& AValues) {
  QStringList out;
  if (AValues.trimmed().isEmpty()) return out;
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  // Without a database instance there is no dialect to ask, so the lists are split by Firebird's
  // rules.
  const TSqlDialect dialect = TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
  const QStringList values = SqlSplitTopLevel(AValues, dialect);
  for (const QString& v : values) {
    // The values go into the SQL text as given, so each must be one plain literal: 12, -5 and
    // 'a''b' pass, 1.5 and a column name do not. All are checked before the first group is built,
    // so an exception leaves no partial result.
    bool ok = integer.match(v).hasMatch();
    if (!ok) {
      const QVector<TSqlToken> t = TSqlTokenizer::Tokenize(v, dialect, false);
      // One string token covering the whole value rules out text after the closing quote, such as
      // 'a' || 'b'. The quote tests also exclude string forms that begin with a prefix.
      ok = t.size() == 1 && t[0].Kind == TSqlTokenKind::tkString && t[0].Len == v.size() && v.startsWith(u'\'') &&
           v.endsWith(u'\'') && v.size() >= 2;
    }
    if (!ok) throw EArgumentException(QStringLiteral("(SQLInGroups) Niepoprawna wartość na liście IN: \"%1\"").arg(v));
  }
  const QString open = AField + QStringLiteral(" IN (");
  QString cond = open;
  bool pending = false;
  for (int i = 0; i < values.size(); ++i) {
    // A group is opened only when a value is there for it, so a list that ends exactly at a
    // group's end leaves no empty "IN ()" behind.
    if (!pending) {
      cond = open;
      pending = true;
    }
    cond += values[i] + u',';
    // Without i > 0 the first value would close a group by itself, as 0 % 1300 is 0. For 2602
    // values the groups close at i = 1300 and 2600, giving 1301, 1300 and 1 values. The chop takes
    // off the comma after the last value.
    if (i > 0 && i % 1300 == 0) {
      cond.chop(1);
      out << cond + u')';
      pending = false;
    }
  }
  // Closes the last, partly filled group. The conditions come back separately, and the caller has
  // to join them with OR to cover the whole list.
  if (pending) {
    cond.chop(1);
    out << cond + u')';
  }
  return out;
}
