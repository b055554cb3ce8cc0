/*
 * Turns a stored variable into the text of a reference, rewrites single value texts, and steps
 * lists through a loop. A read operation gets the variable and a key and writes a result text,
 * left empty when there is nothing to give. A transformation sees one value and an argument, never
 * the variable itself. Loop steps work on the variable's cursor and leave their outcome in
 * FResult, which lives on in the shared instance until Reset(). The first two factories choose by
 * position in a table, so the order of those tables is part of their contract.
 */
#include "printouts/engine/VariableOperations.h"

#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/DateTime.h"

#include <array>
#include <functional>

// Only the separator is adapted; digit grouping is not removed, so with "." as separator "1,234.5"
// is handed on as "1.234.5".
bool TryReadTolerant(const QString& S, double& AValue) {
  const QChar sep = FormatSettings().DecimalSeparator;
  const QString t = sep == u'.' ? ReplaceChar(u',', u'.', S) : ReplaceChar(u'.', sep, S);
  return TryStrToFloat(t, AValue);
}

double ReadDefaulting(const QString& S) { return StrAsFloatDef(S, 0); }

QString NumberOutput(double AValue) { return FloatToStr(AValue); }

// ------------------------------------------------------------ read operations

namespace {

// Folds every row of a list with AStep; empty when the variable is no list,
// has no rows, or a row is no number.
QString Aggregate(const TStrings& ARows, bool AIsList,
                  const std::function<double(double, double, int)>& AStep,
                  const std::function<double(double, int)>& AFinish) {
  if (!AIsList || ARows.Count() == 0) return {};
  double acc = 0;
  for (int i = 0; i < ARows.Count(); ++i) {
    double v;
    if (!TryReadTolerant(ARows.Get(i), v)) return {};
    // Without AFinish the first row itself seeds the fold, so a maximum of -5 and -3 is -3 and not
    // a 0 that no row holds. Sums can start from 0 and go through AStep at once.
    acc = i == 0 ? (AFinish ? AStep(0, v, 0) : v) : AStep(acc, v, i);
  }
  // For an average of 1, 2 and 6 acc is 9 here and AFinish divides it by 3. The row count cannot
  // be 0, as an empty list has already returned.
  return NumberOutput(AFinish ? AFinish(acc, ARows.Count()) : acc);
}

const auto kSum = [](double a, double v, int) { return a + v; };
const auto kIdentity = [](double a, int) { return a; };
const auto kMin = [](double a, double v, int) { return v < a ? v : a; };
const auto kMax = [](double a, double v, int) { return v > a ? v : a; };

// The row whose code equals AKey (letter case ignored), else the trimmed key's;
// -1 when none. With ASkipFirst a match on row 0 counts as none.
int FindCode(const TVariable& AVariable, const QString& AKey, bool ASkipFirst) {
  // A hit on row 0 that is to be skipped becomes -1 at once; later rows are not searched for the
  // same code.
  const auto find = [&](const QString& k) {
    const int i = AVariable.SL_CD->IndexOf(k);
    return ASkipFirst && i == 0 ? -1 : i;
  };
  int i = find(AKey);
  // The key as given goes first, so a code that itself holds outer blanks can still be found; " 5
  // " falls back to "5" only after that.
  if (i < 0) i = find(Trim(AKey));
  return i;
}

// Turns both the -1 of FindCode and a row beyond a shorter parallel list into an empty text.
QString RowOf(const TStrings& AList, int ARow) {
  return ARow >= 0 && ARow < AList.Count() ? AList.Get(ARow) : QString();
}

}  // namespace

// A dictionary has no current value without a key, so it reads as empty; a list gives the row
// under its cursor.
void TValueOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  switch (V.Kind()) {
    case vtString: R = V.sValue(); break;
    case vtStringList: R = V.TextAtCursor(); break;
    case vtDictionary: R.clear(); break;
  }
}

void TSumOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  R = Aggregate(*V.SL, V.Kind() == vtStringList, kSum, kIdentity);
}

void TAvgOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  R = Aggregate(*V.SL, V.Kind() == vtStringList, kSum, [](double a, int n) { return a / n; });
}

void TMinOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  R = Aggregate(*V.SL, V.Kind() == vtStringList, kMin, nullptr);
}

void TMaxOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  R = Aggregate(*V.SL, V.Kind() == vtStringList, kMax, nullptr);
}

// A plain string counts as one row. A dictionary counts every row of SL, the empty row put in
// front for code "0" included.
void TCountOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  R = V.Kind() == vtString ? QStringLiteral("1") : IntToStr(V.SL->Count());
}

// The cursor counts from 0 and the printed position from 1.
void TPosOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  R = V.Kind() == vtString ? QStringLiteral("1") : IntToStr(qint64(V.Cursor()) + 1);
}

// The code is looked up in SL_CD and the same row number is read from SL, so the two lists must
// stay parallel. Row 0 is a valid hit here, unlike in TShtOperation.
void TNmeOperation::Execute(const TVariable& V, const QString& AKey, QString& R) const {
  R = RowOf(*V.SL, FindCode(V, AKey, false));
}

void TShtOperation::Execute(const TVariable& V, const QString& AKey, QString& R) const {
  R = RowOf(*V.SL_SHT, FindCode(V, AKey, true));
}

// Compares the codes as numbers: "2" and "10" give 10, though "2" is the greater text. One code
// that is no number makes the result empty.
void TMaxIndexOperation::Execute(const TVariable& V, const QString&, QString& R) const {
  R = Aggregate(*V.SL_CD, V.Kind() != vtString, kMax, nullptr);
}

const TVariableOperation* TVariableOperationFactory::GetOperation(int ACode) {
  static const TValueOperation value;
  static const TSumOperation sum;
  static const TAvgOperation avg;
  static const TMinOperation min;
  static const TMaxOperation max;
  static const TCountOperation count;
  static const TPosOperation pos;
  static const TNmeOperation nme;
  static const TShtOperation sht;
  static const TMaxIndexOperation maxInd;
  // The position in this table is the operation code, so an entry put in the middle would shift
  // every code after it.
  static const std::array<const TVariableOperation*, 10> table = {&value, &sum,   &avg, &min, &max,
                                                                   &count, &pos, &nme, &sht, &maxInd};
  return ACode >= 0 && ACode < int(table.size()) ? table[size_t(ACode)] : nullptr;
}

// ----------------------------------------------------- value transformations

namespace {

// "2024-01-05 10:30" becomes "2024-01-05". Only a space ends the text; a tab inside it does not.
QString CutAtFirstBlank(const QString& S) {
  const QString t = Trim(S);
  const qsizetype p = t.indexOf(u' ');
  return p < 0 ? t : Trim(t.left(p));
}

// The date-time of a text when it reads as one later than the zero date.
bool ReadLaterDateTime(const QString& S, TDateTime& AValue) {
  return TryStrToDateTime(Trim(S), AValue) && AValue.Value() > 0;
}

// Trimmed and upper-cased; false (result empty) for an empty or null value.
bool PrepareNumberValue(const QString& ASource, QString& AValue) {
  AValue = UpperCasePL(Trim(ASource));
  return !IsNULLOrEmpty(AValue);
}

}  // namespace

void TCutZeroTimeVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  R = RemoveZeroTime(S);
}

void TCutTimeVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  R = CutAtFirstBlank(S);
}

// Cuts only what reads as a date: "two words" comes back unchanged, where
// TCutTimeVariableOperation would leave "two".
void TCutTimeSafeVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  TDateTime d;
  R = ReadLaterDateTime(S, d) ? CutAtFirstBlank(S) : S;
}

void TCutMilisecondsSafeVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  TDateTime d;
  // "nn" stands for minutes, as "mm" is the month. Seconds go along with the milliseconds: a time
  // of 10:30:59 comes out as 10:30.
  R = ReadLaterDateTime(S, d) ? FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), d) : S;
}

void TDotsToDecimalSeparatorVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  R = ReplaceChar(u'.', FormatSettings().DecimalSeparator, S);
}

// The whole text is compared, without trimming, so "null" inside a longer value stays.
void TReplaceNullStringVariableOperation::Execute(const QString& S, const QString& A, QString& R) const {
  R = SameText(S, NullValueText) ? A : S;
}

// One separator is taken off each end and the inner ones become line break codes: "{$}a{$}b{$}"
// gives "a{@}b". The outer ones must go first, or they would turn into blank lines.
void TSubTagsToCRLFVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  QString t = Trim(S);
  if (t.startsWith(SubFieldSeparator)) t.remove(0, SubFieldSeparator.size());
  if (t.endsWith(SubFieldSeparator)) t.chop(SubFieldSeparator.size());
  t = Trim(t);
  R = t.replace(SubFieldSeparator, LineBreakCode);
}

void TTimeToMinutesVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  const QString t = UpperCasePL(Trim(S));
  if (IsNULLOrEmpty(t)) {
    R.clear();
    return;
  }
  const qsizetype colon = t.indexOf(u':');
  // Allows one or two characters of hours before the colon; a text with no colon gives -1 and
  // raises as well.
  if (colon != 1 && colon != 2)
    throw EWrongOperation(QStringLiteral("Łańcuch \"") + t +
                          QStringLiteral("\" nie jest poprawną godziną (hh:mm lub hh:mm:ss)"));
  // "1:30:45" gives 1 * 60 + 30 = 90; the seconds are not read. A part that is no number counts as
  // 0, and neither part is checked against a range.
  const qint64 minutes = qint64(StrAsIntDef(t.left(colon), 0)) * 60 + StrAsIntDef(t.mid(colon + 1, 2), 0);
  R = IntToStr(minutes);
}

// An empty or null value stays empty instead of turning into the argument. Any other text that is
// no number counts as 0, so "abc" with the argument "5" gives 5.
void TFloatAddVariableOperation::Execute(const QString& S, const QString& A, QString& R) const {
  QString v;
  R = PrepareNumberValue(S, v) ? NumberOutput(ReadDefaulting(v) + ReadDefaulting(A)) : QString();
}

// An argument that is no number counts as 0 here too and makes the product 0.
void TFloatMultiplyVariableOperation::Execute(const QString& S, const QString& A, QString& R) const {
  QString v;
  R = PrepareNumberValue(S, v) ? NumberOutput(ReadDefaulting(v) * ReadDefaulting(A)) : QString();
}

void TReplaceDoubleCRLFVariableOperation::Execute(const QString& S, const QString&, QString& R) const {
  // Each replacement is a single pass over pairs, so four line breaks in a row become two, not
  // one.
  R = S;
  R.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
  R.replace(LineBreakCode + LineBreakCode, LineBreakCode);
}

const TAlterVariableOperation* TAlterVariableOperationFactory::GetOperation(TDBListOperation AOperation) {
  static const TCutZeroTimeVariableOperation cutZeroTime;
  static const TCutTimeVariableOperation cutTime;
  static const TCutTimeSafeVariableOperation cutTimeSafe;
  static const TCutMilisecondsSafeVariableOperation cutMilisec;
  static const TDotsToDecimalSeparatorVariableOperation dots;
  static const TReplaceNullStringVariableOperation replaceNull;
  static const TSubTagsToCRLFVariableOperation subTags;
  static const TTimeToMinutesVariableOperation minutes;
  static const TFloatAddVariableOperation add;
  static const TFloatMultiplyVariableOperation mult;
  static const TReplaceDoubleCRLFVariableOperation dblCRLF;
  // Indexed by the value of TDBListOperation, so the entries must keep the order of that
  // enumeration.
  static const std::array<const TAlterVariableOperation*, 11> table = {
      &cutZeroTime, &cutTime, &cutTimeSafe, &cutMilisec, &dots, &replaceNull,
      &subTags,     &minutes, &add,         &mult,       &dblCRLF};
  const int code = int(AOperation);
  return code >= 0 && code < int(table.size()) ? table[size_t(code)] : nullptr;
}

// ---------------------------------------------------------------- loop steps

void TCheckEOLAction::Execute(TVariable& V) {
  // success tells only of the variable just tested, while message gathers the names of all lists
  // found at their end until Reset() is called.
  FResult.success = true;
  if (V.EOL()) {
    FResult.message = AppendDelimited(FResult.message, V.Name(), QStringLiteral(", "));
    FResult.success = false;
  }
}

void TAdvanceCursorAction::Execute(TVariable& V) {
  V.Iterate();
  FResult.success = true;
}

void TResetCursorAction::Execute(TVariable& V) {
  V.Reset();
  FResult.success = true;
  // The row count replaces the message, so after several lists it holds the count of the last one
  // rewound.
  FResult.message = IntToStr(V.SL->Count());
}

// These instances are not const because each carries its result; every user of an action shares
// that state, so a new pass has to begin with Reset().
TIterationAction* TIterationActionFactory::getAction(TIterateAction AAction) {
  static TCheckEOLAction checkEOL;
  static TAdvanceCursorAction advance;
  static TResetCursorAction reset;
  switch (AAction) {
    case iaCheckEOL: return &checkEOL;
    case iaAdvanceCursor: return &advance;
    case iaResetCursor: return &reset;
  }
  return nullptr;
}
