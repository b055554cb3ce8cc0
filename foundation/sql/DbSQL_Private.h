#pragma once
// The senders of plain SQL statements (command "02") and the readers of the
// reply body: fields end with "{#}", rows with "{|}", a null is "null" and
// "NONEXT" after the last row says that no more rows follow.
//
// Every sender returns the reply text: empty when nothing was sent (the link
// is terminating, the data-rights filter refused the statement, the
// statement was refused here) or nothing came back.

#include <QString>
#include <QStringList>
#include <QVector>

#include "foundation/sql/QueryOptions.h"
#include "platform/core/Classes.h"
#include "platform/core/DateTime.h"

// --- SELECT ---
QString SendSELECT(const QString& AErrorID, int& ARowCount, int ARowLimit, TQueryOptions AOptions,
                   const QString& AFields, const QString& ATables, const QString& AWhere,
                   const QString& AStart = QString(), const QString& AOrder = QString(),
                   const QString& AGroupBy = QString(), int ASkip = 0, const QString& AHaving = QString());
// SendSELECT for a caller that reads the rows itself: no count of them.
QString SendSELECTReply(const QString& AErrorID, int ARowLimit, TQueryOptions AOptions, const QString& AFields,
                        const QString& ATables, const QString& AWhere, const QString& AStart = QString(),
                        const QString& AOrder = QString(), const QString& AGroupBy = QString(), int ASkip = 0,
                        const QString& AHaving = QString());
QString SendSELECT_NoRights(const QString& AErrorID, int& ARowCount, int ARowLimit, TQueryOptions AOptions,
                            const QString& AFields, const QString& ATables, const QString& AWhere,
                            const QString& AStart = QString(), const QString& AOrder = QString(),
                            const QString& AGroupBy = QString(), int ASkip = 0, const QString& AHaving = QString());
QString SendSELECT_Short(const QString& AErrorID, int ARowLimit, const QString& AFields, const QString& ATables,
                         const QString& AWhere, const QString& AOrder = QString());
QString SendSELECT_ShortNoRights(const QString& AErrorID, int ARowLimit, const QString& AFields,
                                 const QString& ATables, const QString& AWhere, const QString& AOrder = QString());

// --- UPDATE and INSERT ---
// An empty AWhere updates every row only with AAllRows set; without it the
// statement is refused with an error and nothing is sent.
QString SQLUpdate(const QString& AErrorID, const QString& ATable, const QString& ASet, const QString& AWhere,
                  bool AAllRows = false);
QString SQLUpdate_NoRights(const QString& AErrorID, const QString& ATable, const QString& ASet,
                           const QString& AWhere, bool AAllRows = false);
// Adds CHANGE_USER and CHANGE_TIME unless ASet assigns CHANGE_USER itself.
QString SQLUpdateAudit(const QString& ATable, const QString& ASet, const QString& AWhere, bool AAllRows = false);
QString SQLUpdateAudit_NoRights(const QString& ATable, const QString& ASet, const QString& AWhere,
                                bool AAllRows = false);
QString SQLInsert(const QString& AErrorID, const QString& ATable, const QString& AFields, const QString& AValues,
                  const QString& AReturning = QString());
QString SQLInsert_NoRights(const QString& AErrorID, const QString& ATable, const QString& AFields,
                           const QString& AValues);
// Adds CREATE_USER and CREATE_TIME unless AFields names CREATE_USER.
QString SQLInsertAudit(const QString& ATable, const QString& AFields, const QString& AValues);
QString SQLInsertAudit_NoRights(const QString& ATable, const QString& AFields, const QString& AValues);
// The new key (ID, or CD for the code-list tables DIC_...); -1 on failure.
int SQLInsertGetID(const QString& ATable, const QString& AFields, const QString& AValues);
int SQLInsertAuditGetID(const QString& ATable, const QString& AFields, const QString& AValues);
// The returned column: -1 on an error reply or while terminating, -2 when refused.
int SQLInsertReturning(const QString& ATable, const QString& AFields, const QString& AValues,
                       const QString& ARetField);
int SQLInsertAuditReturning(const QString& ATable, const QString& AFields, const QString& AValues,
                            const QString& ARetField);
// A ready INSERT or UPDATE statement.
QString SQLInsertUpdate(const QString& AErrorID, const QString& AStatement);

// The audit texts: the user code as an SQL literal, the SET tail and whether
// a list already names an audit column (compared by column name).
QString AuditUserLiteral();
QString AuditSetTail();
bool ListNamesColumn(const QString& AList, const QString& AColumn);
bool SetAssignsColumn(const QString& ASet, const QString& AColumn);

// --- reading replies ---
bool IsResultOK(QString& AReply, bool AReportErrors = true);
bool IsResultNoNext(QString& AReply, bool AReportErrors = true);
// The status word of a reply means success ("OK", "{-}", "WARNING").
bool IsSuccessReply(const QString& AReply);
void CutFirstRow(QString& AText, QString& ARow);
void CutFirstRow(QString& AText, QString& ARow, QString& ARowToo);
void CutToSeparator(QString& AText, QString& APiece, const QString& ASeparator, QString& APieceToo);
void CutToSeparatorOnly(QString& AText, const QString& ASeparator, QString& APiece);
void CutFirstField(QString& AText, QString& AField, QString& AFieldToo);
void CutFirstFieldOnly(QString& AText, QString& AField);
void CutFieldAsBoolean(QString& AText, bool& AValue);
void CutFieldAsInteger(QString& AText, int& AValue);
void CutFieldAsFloat(QString& AText, double& AValue);
void CutFieldAsSingle(QString& AText, float& AValue);
void CutFieldAsDateTime(QString& AText, TDateTime& AValue);
// Field AFieldNo (from 1) of the first row of a reply without its status field.
QString AsString(const QString& AReply, int AFieldNo);
int AsInteger(const QString& AReply, int AFieldNo);
// True (with an error message) when a value read from a reply is the end marker "{#}".
bool CheckDBValueError(const QString& AValue);

// --- column splitters ---
// A plain unsorted TStringList without change handlers: nobody can tell how
// or in what order its items were set.
bool IsUnwatchedList(const TStrings* AList);
void SplitQueryResult(const QString& ALeadingLines, const QString& AReply, int AMode,
                      const QVector<TStrings*>& ALists);
void QUICK_SplitQueryResult(const QString& ALeadingLines, const QString& AReply, int AMode,
                            const QVector<TStrings*>& ALists);
// Reply row k (from 0) into item ALast - k of each list, for the rows read
// from the end of a list backwards: items ALast down to 1 (a list of no
// more than ALast items takes none); an item no reply row or field
// reaches, and a "null" field, is made null. Item 0 and those after ALast stay as they are. The
// values QUICK_SplitQueryResult would put into lists of ALast + 1 items
// read back in reverse, written straight into the lists.
void QUICK_SplitQueryResultBackward(const QString& AReply, int ALast, const QVector<TStrings*>& ALists);
int SelectColumns(const QVector<TStrings*>& ALists, const QString& ATables, const QString& AFields,
                  const QString& AWhere, const QString& AOrder, const QString& AErrorText,
                  const QString& AGroupBy = QString());

// --- conditions ---
// AField " IN (" ... ")" conditions of at most 1301 values each (the first
// 1301, later ones 1300). Every value must be an integer or one quoted
// literal; anything else raises EArgumentException. Empty AValues: no condition.
QStringList SQLInGroups(const QString& AField, const QString& AValues);

// --- the send path every statement of the SQL layer takes ---
// Refuses statements while a failed transaction waits for its rollback, and
// marks the transaction failed when the link rolled it back after an error.
QString SendStatement(const QString& AErrorID, const QString& ACode, const QString* AText,
                      const QString& ARowLimit = QString(), bool ACompress = true, int ATimeout = 75000);
// The bypass switch set for one call and put back as it was afterwards, whatever happens.
template <typename F>
auto WithoutDataRights(F&& AFunc) -> decltype(AFunc());
// A failed transaction: true from an error reply inside a transaction until
// the caller rolls back (or begins anew).
bool TransactionAborted();
void SetTransactionAborted(bool AValue);

// Bypasses the data-rights filter for the requests of its scope (when
// ABypass is set) and puts the switch back as it found it however the scope
// ends, so a nested bypass never ends an outer one early.
class TBypassDataRightsScope {
public:
  explicit TBypassDataRightsScope(bool ABypass = true);
  ~TBypassDataRightsScope();
  TBypassDataRightsScope(const TBypassDataRightsScope&) = delete;
  TBypassDataRightsScope& operator=(const TBypassDataRightsScope&) = delete;

private:
  bool FPrevious;
};

#include "foundation/sql/DbSQL_Private.inl"
