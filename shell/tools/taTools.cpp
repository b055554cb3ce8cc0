/*
 * Stateless helpers for the most part: they parse version and command-line texts, count number
 * texts up, average marks, name the author of a record, update candidate rows and end or restart
 * the program. Database work goes through QUICK_Select, whose result the QUICK_AsString calls then
 * read by position from 1, or through SQL::Count and UPDATE_1Bool. The version pair is the one
 * result kept between calls. The text helpers with a reference parameter for their result also
 * return it. The averages answer unusable input with -1, while a malformed version raises an
 * exception.
 */
#include "shell/tools/taTools.h"

#include "Components/monit/Monit.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/sys/Shell.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/taProgram.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cmath>

#ifndef TARVO_VERSION
#define TARVO_VERSION "0.0.0"
#endif

// ------------------------------------------------------------ command line

std::unique_ptr<TStringListEx> TOOL_ReadCommandLine(const QStringList& AArguments) {
  auto list = std::make_unique<TStringListEx>();
  list->SetDelimiter(u' ');
  const qsizetype n = AArguments.size();
  // An odd count cannot be split into names and values, so the list comes back empty, but never
  // null.
  if (n == 0 || n % 2 != 0) return list;
  // Stepping by one means a value is itself tested as a name: "-a -b c d" gives "-a" the value
  // "-b" and "-b" the value "c".
  for (qsizetype i = 0; i + 1 < n; ++i)
    if (AArguments[i].startsWith(u'-')) list->SetValues(AArguments[i], AArguments[i + 1]);
  return list;
}

// ------------------------------------------------------------ versions

namespace {
// Filled together by TOOL_ReadProgramVersion; an empty GVersion makes TOOL_GetVersionText read
// them first.
QString GVersion, GRelease;
}

void TOOL_ReadProgramVersion(const QString& AFileName) {
  GVersion.clear();
  GRelease.clear();
  if (!AFileName.isEmpty() && AFileName != QCoreApplication::applicationFilePath()) return;
  const QStringList parts = QStringLiteral(TARVO_VERSION).split(u'.');
  // value() yields an empty text for an absent part, so a version with fewer than three parts does
  // not fail here; its release is just empty.
  GVersion = parts.value(0) + u'.' + parts.value(1);
  GRelease = parts.value(2);
}

QString TOOL_GetVersionText(QString& AText) {
  if (GVersion.isEmpty()) TOOL_ReadProgramVersion();
  AText = GVersion + u'.' + GRelease;
  return AText;
}

qint64 TOOL_VersionToNumber(const QString& AVersion, int ADepth) {
  const QStringList parts = AVersion.split(u'.');
  // Throws, so the code after each check can rely on three parts within 0 to 999.
  const auto bad = [&] { throw Exception(Format(QStringLiteral("Zły format wersji: %s."), {AVersion})); };
  if (parts.size() != 3) bad();
  qint64 values[3] = {};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int v = parts[i].trimmed().toInt(&ok);
    // A part that is no number counts as 0, so "1.x.3" is read as 1.0.3. A part of 1000 or more is
    // refused because it would run into the weight of the part before it.
    values[i] = ok ? v : 0;
    if (values[i] >= 1000 || values[i] < 0) bad();
  }
  if (ADepth < 1) return -1;
  qint64 number = -1;
  for (int pos = 0; pos < ADepth && pos < 3; ++pos) {
    // For "1.2.3" at depth 3 the weights are 1000000, 1000 and 1, giving -1 + 1002003 = 1002002.
    // At depth 2 the third part drops out and the weights are 1000 and 1, giving 1001.
    qint64 weight = 1;
    for (int k = pos + 1; k < ADepth; ++k) weight *= 1000;
    number += values[pos] * weight;
  }
  return number;
}

int TOOL_CompareVersions(const QString& AVersionA, const QString& AVersionB, int ADepth) {
  // The -1 in both numbers cancels out. Parts beyond the depth do not count: "1.2.9" equals
  // "1.2.3" at depth 2, and at a depth below 1 all well-formed versions are equal.
  const qint64 d = TOOL_VersionToNumber(AVersionA, ADepth) - TOOL_VersionToNumber(AVersionB, ADepth);
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// ------------------------------------------------------------ texts and numbers

QString TOOL_NextToken(QString& AText, const QString& ASeparator, QString& AToken) {
  qsizetype start = 0;
  while (start < AText.size() && AText[start] <= u' ') ++start;
  AText = AText.mid(start);
  // An empty separator is treated as not found, so the whole text becomes the token and AText ends
  // up empty, which tells a calling loop to stop.
  const qsizetype p = ASeparator.isEmpty() ? -1 : AText.indexOf(ASeparator);
  if (p < 0) {
    AToken = AText;
    AText.clear();
  } else {
    AToken = AText.left(p);
    // What follows keeps its leading blanks until the next call strips them: " a ; b" with ";"
    // gives the token "a" and leaves " b".
    AText = AText.mid(p + ASeparator.size());
  }
  qsizetype end = AToken.size();
  while (end > 0 && AToken[end - 1] <= u' ') --end;
  AToken.truncate(end);
  return AToken;
}

QString TOOL_IncrementTrailingNumber(const QString& AText, QString& AResult) {
  const QString s = Trim(AText);
  // Only ASCII digits belong to the run, because the count below works on character codes from '0'
  // to '9'.
  qsizetype p = s.size();
  while (p > 0 && s[p - 1].isDigit() && s[p - 1].unicode() < 128) --p;
  const QString digits = s.mid(p);
  if (digits.isEmpty()) {
    AResult = s + u'1';
    return AResult;
  }
  // Digit by digit, so a run longer than any integer still counts up.
  QString raised = digits;
  qsizetype i = raised.size() - 1;
  for (; i >= 0; --i) {
    if (raised[i] != u'9') {
      raised[i] = QChar(raised[i].unicode() + 1);
      break;
    }
    raised[i] = u'0';
  }
  // The index passes the front only when each digit was a 9 and has turned into 0: "A99" becomes
  // "00", then "100", and the result is "A100".
  if (i < 0) raised.prepend(u'1');
  AResult = s.left(p) + raised;
  return AResult;
}

double TOOL_MeanOfSlashList(const QString& AText) {
  TFormatSettings dot = PolishFormatSettings();
  dot.DecimalSeparator = u'.';
  double sum = 0;
  int count = 0;
  for (const QString& raw : AText.split(u'/')) {
    const QString item = Trim(raw);
    if (item.isEmpty()) continue;
    double v = 0;
    // A comma is turned into the dot the settings expect, so both spellings count: "4/3,5" gives
    // 7.5 / 2 = 3.75. One bad or negative item spoils the whole mean.
    if (!TryStrToFloat(QString(item).replace(u',', u'.'), v, dot) || v < 0) return -1;
    sum += v;
    ++count;
  }
  return count == 0 ? -1 : sum / count;
}

QString TOOL_FormatSQLDate(const QString& ADate) {
  const QString s = Trim(ADate);
  if (s.isEmpty() || s.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0) return {};
  TDateTime d;
  if (s.compare(QStringLiteral("NOW"), Qt::CaseInsensitive) == 0) d = AP::Session().GetServerTime();
  else d = StrToDateTime(s);
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), d);
}

bool TOOL_DescribeEntryAuthor(const QString& ACode, QString& ALabel, QString& AName, bool AAcceptZero,
                              QString& AOffice) {
  ALabel.clear();
  AName.clear();
  AOffice.clear();
  const QString code = Trim(ACode);
  if (code.isEmpty() || code.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return false;
  if (code == QLatin1String("0")) {
    if (!AAcceptZero) return false;
    ALabel = QStringLiteral("Samodz. wpis studenta");
    return true;
  }
  bool ok = false;
  const qint64 n = code.toLongLong(&ok);
  if (!ok) return false;
  const auto joined = [](const QString& AFirst, const QString& ASecond) {
    return Trim(AFirst + u' ' + ASecond);
  };
  if (n < 0) {
    // The sign only marks a teacher, so the code "-15" looks for E_TEACHERS.ID 15.
    if (!QUICK_Select(QStringLiteral("FORENAME, NAME, CODE"), QStringLiteral("E_TEACHERS"),
                      QStringLiteral("ID=%1").arg(-n)))
      return false;
    AName = joined(QUICK_AsString(1), QUICK_AsString(2));
    if (!AName.isEmpty()) AName[0] = AName[0].toUpper();
    ALabel = QStringLiteral("Prowadzący: ") + QUICK_AsString(3).trimmed();
    return true;
  }
  // The left join keeps a user who has no office; AOffice then stays empty.
  if (!QUICK_Select(QStringLiteral("U.LOGIN, U.FORENAME, U.NAME, O.CODE, O.NAME"),
                    QStringLiteral("G_USERS U LEFT JOIN G_OFFICE O ON O.ID = U.OFFICE"),
                    QStringLiteral("U.CODE=%1").arg(n)))
    return false;
  ALabel = QUICK_AsString(1);
  AName = joined(QUICK_AsString(2), QUICK_AsString(3));
  const QString officeCode = QUICK_AsString(4), officeName = QUICK_AsString(5);
  if (!officeCode.isEmpty() || !officeName.isEmpty()) AOffice = officeCode + QStringLiteral(" - ") + officeName;
  return true;
}

TDateTime TOOL_SecondsToTime(int ASeconds) {
  // The second modulo brings negative input into the day: with 86400 seconds a day, -60 becomes
  // 86340, which is 23:59:00, and 90000 wraps to 01:00:00.
  const int s = ((ASeconds % SecsPerDay) + SecsPerDay) % SecsPerDay;
  return EncodeTime(s / 3600, s / 60 % 60, s % 60, 0);
}

int TOOL_TimeToSeconds(TDateTime ATime) {
  // Only the time of day counts; the milliseconds are dropped, not rounded.
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(ATime, h, m, s, ms);
  return h * 3600 + m * 60 + s;
}

bool TOOL_GetScaleRange(int AScale, double& ALow, double& AHigh) {
  switch (AScale) {
    case 1: ALow = 1, AHigh = 6; return true;
    case 2: ALow = 0, AHigh = 100; return true;
    case 3: ALow = 2, AHigh = 6; return true;
    case 4: ALow = 0, AHigh = 300; return true;
    case 12: ALow = 2, AHigh = 5; return true;
    default: return false;
  }
}

bool TOOL_CheckScaleValue(int AScale, double AValue) {
  double lo = 0, hi = 0;
  if (!TOOL_GetScaleRange(AScale, lo, hi)) {
    MsgWarning(QStringLiteral("Nieprawidłowa skala"));
    return false;
  }
  // Both bounds belong to the scale, so 2 and 5 are valid on scale 12.
  if (AValue < lo || AValue > hi) {
    MsgWarning(Format(QStringLiteral("Nieprawidłowa wartość dla skali %f-%f"), {lo, hi}));
    return false;
  }
  return true;
}

double TOOL_CountMarksMean(const QString& AText) {
  double sum = 0;
  int count = 0;
  static const QRegularExpression separators(QStringLiteral("[/\\s\\x00-\\x1f]+"));
  for (const QString& piece : AText.split(separators, Qt::SkipEmptyParts)) {
    double v = 0;
    // Each piece is read with the default number format; unlike in TOOL_MeanOfSlashList, no comma
    // is replaced first. "4/5 3" gives 12 / 3 = 4.
    if (!TryStrToFloat(piece, v) || v < 0) return -1;
    sum += v;
    ++count;
  }
  return count > 0 ? sum / count : -1;
}

QString TOOL_GetCandNoFieldName(QString& AName) {
  // Without settings the type is -1, which falls outside 4 to 9 and selects ENR_CAND_NO.
  const int type = TASettings() ? TASettings()->iRecrType() : -1;
  AName = type >= 4 && type <= 9 ? QStringLiteral("ENR_FOLDER_NO") : QStringLiteral("ENR_CAND_NO");
  return AName;
}

QString TOOL_NextNumber(const QString& AText) {
  const QString t = AText.trimmed();
  if (t.isEmpty()) return t;
  QString digits;
  for (QChar c : t)
    if (c >= u'0' && c <= u'9') digits += c;
  if (digits.isEmpty()) return t + u'1';
  QString n = digits;
  int i = int(n.size()) - 1;
  for (; i >= 0; --i) {
    if (n[i] == u'9') {
      n[i] = u'0';
      continue;
    }
    n[i] = QChar(n[i].unicode() + 1);
    break;
  }
  if (i < 0) n.prepend(u'1');
  // The prefix is cut by the number of digits found, so it lines up with them when they all stand
  // at the end: "AB099" has three digits, prefix "AB" and the result "AB100".
  return t.left(t.size() - digits.size()) + n;
}

bool TOOL_NumberBelow(const QString& A, const QString& B) {
  const QString a = A.trimmed(), b = B.trimmed();
  // Length decides first, so leading zeros count: "0100" is not below "99". Equal texts give
  // false.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool TOOL_UpdateEnrAccepted(const TDbRecord* ARecord) {
  if (!ARecord) return false;
  QString column;
  TOOL_GetCandNoFieldName(column);
  // Doubles single quotes, since the values are placed between quotes in the SQL conditions.
  const auto lit = [](const QString& AValue) { return QString(AValue.trimmed()).replace(u'\'', QStringLiteral("''")); };
  const QString number = lit(ARecord->GetValue(column)), sem = lit(ARecord->GetValue(QStringLiteral("ENR_SEM")));
  const QString candidate = QStringLiteral("%1='%2' and ENR_SEM='%3'").arg(column, number, sem);
  bool accepted = Char2Bool(ARecord->GetValue(QStringLiteral("ENR_ACCEPTED")));
  if (!accepted) {
    const QString id = lit(ARecord->GetValue(QStringLiteral("ID")));
    // The record's own row is left out by ID, because its stored flag may differ from the value
    // the record now holds. Only rows of REC_KIND 3 can vouch for the candidate, though kind 103
    // is updated too.
    const int others = SQL::Count(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"),
                                  candidate + QStringLiteral(" and REC_KIND='3' and ENR_ACCEPTED='%1'%2")
                                                  .arg(Bool2Char(true),
                                                       id.isEmpty() ? QString() : QStringLiteral(" and ID<>'%1'").arg(id)));
    // A negative count means the query failed; returning here leaves the rows as they are instead
    // of writing false on a guess.
    if (others < 0) return false;
    accepted = others > 0;
  }
  return UPDATE_1Bool(QStringLiteral("E_STUDENTS"), QStringLiteral("IS_ENR_ACCEPTED"), accepted,
                      candidate + QStringLiteral(" and REC_KIND in ('3','103')"));
}

int TOOL_CountCandidatePreferences(const QString& AFlagColumn, const QString& ARegNo) {
  // The column goes into the statement: a plain column name only.
  static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!column.match(AFlagColumn).hasMatch()) return 1;
  QString regSem;
  // Uses the store of the loaded settings when there is one, otherwise a temporary table store. A
  // semester that is no number becomes -1 in the condition.
  if (TASettings()) TASettings()->Store().Read(QStringLiteral("REGSEM"), regSem);
  else TSettingsTableStore().Read(QStringLiteral("REGSEM"), regSem);
  const QString where = QStringLiteral("CAND_REGNO='%1' AND DELETED='%2' AND ENR_SEM=%3 AND %4='%5'")
                            .arg(QString(ARegNo).replace(u'\'', QStringLiteral("''")), AP::Session().CharFalse())
                            .arg(StrToIntDef(Trim(regSem), -1))
                            .arg(AFlagColumn, AP::Session().CharTrue());
  // Only a certain zero gives 0; the negative count of a failed query gives 1, as a refused column
  // name does above.
  return SQL::Count(QStringLiteral("ID"), QStringLiteral("REG_PREFERENCE"), where) == 0 ? 0 : 1;
}

// ------------------------------------------------------------ windows

bool TOOL_ConfirmSaveOnClose(INavigatorEdit& ANavigator, bool AModified) {
  // There is nothing to ask unless the data was changed and the grid is still editing.
  if (!AModified || !ANavigator.Editing()) return true;
  switch (MsgConfirmation(
      QStringLiteral("<big><b>Trwa edycja danych.</b>||||Zapisać zmiany w bieżącym rekordzie?</big>"))) {
    case mrYes: ANavigator.Save(); return true;
    case mrNo: return true;
    // Any other answer, such as cancelling, keeps the window open.
    default: return false;
  }
}

void TOOL_WarnDictionaryEdit() {
  MsgWarning(QStringLiteral("<big><b>UWAGA:</b> <rb>Wszelkie modyfikacje, dodawanie lub zmiana znaczenia pozycji "
                            "w słownikach wymaga konsultacji z firma Velmo Comp.!</rb></big>"));
}

namespace {
// The arguments the program was started with, "-upcnt" and its value left out.
QStringList RestartArguments() {
  QStringList out;
  const QStringList args = QCoreApplication::arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    // The value is skipped along with its name, which keeps the remaining arguments in pairs;
    // TOOL_ReadCommandLine reads nothing from an odd count.
    if (args[i].compare(QStringLiteral("-upcnt"), Qt::CaseInsensitive) == 0) {
      ++i;
      continue;
    }
    out << args[i];
  }
  return out;
}
}  // namespace

void TOOL_RestartProgram(const QString& AInfo) {
  if (!AInfo.isEmpty()) MsgInfo(AInfo + QStringLiteral("||[b]Nastąpi restart programu![/b]"));
  // The new process is started before this one asks to end, since Abort raises and nothing after
  // it runs.
  StartProgram(QCoreApplication::applicationFilePath(), RestartArguments());
  RequestProgramEnd(TExitCode::Restart);
  Abort();
}

void TOOL_ExitProgram(const QString& AInfo) {
  if (!AInfo.isEmpty()) MsgInfo(AInfo + QStringLiteral("||[b]Nastąpi wyjście z programu![/b]"));
  RequestProgramEnd(TExitCode::Normal);
  Abort();
}
