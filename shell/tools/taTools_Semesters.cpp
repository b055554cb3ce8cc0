// Semester codes and dates, and the offer to unregister a student from the
// classes of a semester after a leave, removal or resignation.
#include "shell/tools/taTools.h"

#include "Components/grids/DialogMultiType.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "shell/tools/taSelectRows.h"

#include <cmath>

namespace {

TSemesterNameHook& SemesterNames() {
  static TSemesterNameHook hook;
  return hook;
}

// The leading space lets the word be appended directly to the year name.
QString KindWord(QChar AKind) {
  if (AKind == u'1') return QStringLiteral(" zimowy");
  if (AKind == u'2') return QStringLiteral(" letni");
  return QStringLiteral(" ???");
}

// The academic-year name of a trimmed five-character code.
QString YearName(const QString& ACode) {
  bool ok = false;
  int year = ACode.left(4).toInt(&ok);
  // A year that cannot be read counts as 1000, so "abcd1" gives "abcd/1001"; "20231" gives
  // "2023/2024".
  if (!ok) year = 1000;
  return ACode.left(4) + u'/' + QString::number(year + 1);
}

bool SemYear(const QString& ACode, int& AYear) {
  bool ok = false;
  AYear = ACode.left(4).toInt(&ok);
  // The conversion ignores blanks around a number, so the trimmed length is tested too, or " 202"
  // would pass as a year.
  return ok && ACode.left(4).trimmed().size() == 4;
}

QString YearDate(int AYear, const char* AMonthDay) {
  // Pads the year to four digits, so 987 gives "0987-02-15".
  return QStringLiteral("%1").arg(AYear, 4, 10, QLatin1Char('0')) + QLatin1String(AMonthDay);
}

// A date text of a leave or removal: more than nine characters and a date.
bool ReadDate(const QString& AText, TDateTime& ADate) {
  return AText.size() > 9 && TryStrToDateTime(AText, ADate);
}

// Asks whether to unregister; ACheckMarks is the "check for marks" choice.
bool AskUnregister(const QString& ASemName, bool& ACheckMarks) {
  TCheckBoxDialogComponent checkMarks(QStringLiteral("CHECK_MARKS"));
  checkMarks.Caption = QStringLiteral("Sprawdzaj czy istnieją oceny");
  checkMarks.State = true;
  const auto answers =
      TDialogMultiType::GetParams(QStringLiteral("Czy wypisać studenta z zajęć w semestrze: ") + ASemName + u'?',
                                  {&checkMarks}, QStringLiteral("Tak"), QStringLiteral("Nie"));
  // A closed or declined dialog leaves ACheckMarks as the caller set it.
  if (!answers || !answers->isOK) return false;
  ACheckMarks = answers->GetCheckBoxParams(QStringLiteral("CHECK_MARKS")).Checked;
  return true;
}

}  // namespace

void SetSemesterNameHook(TSemesterNameHook AHook) { SemesterNames() = std::move(AHook); }

QString TOOL_SemNameBySemCode(const QString& ASemCD) {
  const QString s = ASemCD.trimmed();
  if (s.size() != 5) {
    MsgError(QStringLiteral("(TOOL_SemNameBySemCode) Długość kodu semestru musi mieć 5 znaków a podano: ") + ASemCD);
    return {};
  }
  // The fifth character exists only because of the length test above. "20232" gives "2023/2024
  // letni".
  return YearName(s) + KindWord(s[4]);
}

QString TOOL_YearNameBySemCode(const QString& ASemCD) {
  const QString s = ASemCD.trimmed();
  if (s.size() != 5) {
    MsgError(QStringLiteral("(TOOL_YearNameBySemCode) Długość kodu semestru musi mieć 5 znaków a podano: ") + ASemCD);
    return {};
  }
  return YearName(s);
}

QString TOOL_GetSemesterName(int ASemCD) {
  QString name;
  // A name counts only when the hook returns true; without a hook or an entry the caller gets the
  // question marks.
  if (SemesterNames() && SemesterNames()(ASemCD, name)) return name;
  return QStringLiteral("???");
}

// A text that is no number is looked up as -1.
QString TOOL_GetSemesterNameStr(const QString& ASemCD) { return TOOL_GetSemesterName(StrToIntDef(ASemCD, -1)); }

int TOOL_DateToSemCD(TDateTime ADate) {
  // Returns 0 as "no semester", which callers have to test for; the user has already seen the
  // message.
  if (ADate < EncodeDate(1980, 1, 1)) {
    MsgError(QStringLiteral("<b>UWAGA:</b> Podana data (<rb>") + DateToStr(ADate) +
             QStringLiteral("</rb>) jest zbyt dawna!||[Funkcja: TOOL_DateToSemCD]"));
    return 0;
  }
  const int y = YearOf(ADate);
  // The code is the year in which the academic year began, followed by 1 or 2. So 2024-01-10 gives
  // 20231, 2024-02-15 gives 20232 and 2024-10-01 gives 20241; each boundary day belongs to the
  // semester it opens.
  if (ADate < EncodeDate(y, 2, 15)) return (y - 1) * 10 + 1;
  if (ADate < EncodeDate(y, 10, 1)) return (y - 1) * 10 + 2;
  return y * 10 + 1;
}

QString TOOL_SemStartDate(const QString& ASemCD) {
  int year = 0;
  // The code is not trimmed here, unlike in the name functions, so a padded one ends in the error
  // message.
  if (ASemCD.size() == 5 && SemYear(ASemCD, year)) {
    if (ASemCD[4] == u'1') return ASemCD.left(4) + QStringLiteral("-10-01");
    // The summer semester lies in the calendar year after the one in its code: "20232" starts on
    // 2024-02-15.
    if (ASemCD[4] == u'2') return YearDate(year + 1, "-02-15");
  }
  MsgError(QStringLiteral("Podano zły kod semestru: ") + ASemCD + QStringLiteral("||[Funkcja TOOL_SemStartDate]"));
  return QStringLiteral("???");
}

QString TOOL_SemEndDate(const QString& ASemCD) {
  int year = 0;
  if (ASemCD.size() == 5 && SemYear(ASemCD, year)) {
    // The end is the day on which the next semester starts: "20231" ends on 2024-02-15, which
    // TOOL_DateToSemCD already counts to 20232.
    if (ASemCD[4] == u'1') return YearDate(year + 1, "-02-15");
    if (ASemCD[4] == u'2') return YearDate(year + 1, "-10-01");
  }
  MsgError(QStringLiteral("Podano zły kod semestru: ") + ASemCD + QStringLiteral("||[Funkcja TOOL_SemEndDate]"));
  return QStringLiteral("???");
}

// Finds the one semester concerned, asks the user, and only then reads the student and his course
// entries and unregisters them one by one on the server.
void TOOL_UnregisterAfterLeave(const QString& AStudentID, const QString& AActionCD, const QString& ADate1,
                               const QString& ADate2) {
  const QString id = Trim(AStudentID), action = Trim(AActionCD), date1 = Trim(ADate1), date2 = Trim(ADate2);
  const int studentId = StrToIntDef(id, -1);
  if (studentId < 0) return;
  TDateTime d1, d2;
  int sem = 0;
  // This action needs both dates, as the semester is taken from the middle of the period. Others
  // use the first date alone and end without a message when it cannot be read.
  if (action == QStringLiteral("10")) {
    if (!ReadDate(date1, d1) || !ReadDate(date2, d2)) {
      MsgWarning(QStringLiteral("Daty urlopu są puste lub źle wprowadzone dlatego program nie proponuje skreślenia "
                                "studenta z zajęć - można skreślić studenta z poziomu okna z indeksem studenta."));
      return;
    }
    const double span = std::nearbyint(double(d2) - double(d1));
    // Exactly 243 days still goes on; only a longer period ends with the message.
    if (span > 243) {
      MsgInfo(QStringLiteral("Urlop jest dłuższy niż 8 miesięcy dlatego program nie proponuje skreślenia studenta z "
                             "zajęć - można skreślić studenta z poziomu okna z indeksem studenta."));
      return;
    }
    // The middle picks the semester that the leave mostly covers. From 2024-01-20 to 2024-05-19 is
    // 120 days, the middle is 2024-03-20 and the result 20232, although the leave began in 20231.
    sem = TOOL_DateToSemCD(TDateTime(std::nearbyint(double(d1) + span / 2)));
  } else {
    if (!ReadDate(date1, d1)) return;
    sem = TOOL_DateToSemCD(d1);
  }
  // TOOL_DateToSemCD gives 0 for a date before 1980 and has already told the user.
  if (sem <= 0) return;
  bool checkMarks = true;
  if (!AskUnregister(TOOL_GetSemesterName(sem), checkMarks)) return;

  if (!QUICK_Select(QStringLiteral("UNV, ALBUM, DEGNO, SEX"), QStringLiteral("E_STUDENTS"),
                    QStringLiteral("ID=%1").arg(studentId)) ||
      QUICK_RowCount == 0)
    return;
  const QString unv = QUICK_AsString(1), album = QUICK_AsString(2), degno = QUICK_AsString(3),
                sex = QUICK_AsString(4);
  // The student's values stand between quotes, so quotes inside them are doubled. They are filled
  // in by a single arg call, so a percent sign with a digit in one value is not taken for the next
  // placeholder.
  const QString where = QStringLiteral("SEM=%1 AND DEL='%2' AND UNV='%3' AND ALBUM='%4' AND DEGNO='%5'")
                            .arg(sem)
                            .arg(AP::Session().CharFalse(), QString(unv).replace(u'\'', QStringLiteral("''")),
                                 QString(album).replace(u'\'', QStringLiteral("''")),
                                 QString(degno).replace(u'\'', QStringLiteral("''")));
  TRows entries;
  if (!TOOL_SelectRows(QStringLiteral("ID00400101"), QStringLiteral("ID"), QStringLiteral("D_COURSES"), where,
                       QStringLiteral("ID"), entries) ||
      entries.isEmpty())
    return;
  ProgressStart(QStringLiteral("Wypisywanie z zajęć..."), false, entries.size());
  for (const QStringList& entry : entries) {
    QString reply;
    SQLUnregister(AP::Session().VerTemplCD(), entry.value(0), sex, false, checkMarks, reply);
    // The first refusal ends the run; entries handled before it are not restored here. The loop is
    // left with break, so the progress bar is still closed.
    if (!AP::IsResultOK(reply)) {
      AP::ShowServerError(reply);
      break;
    }
    ProgressStep();
  }
  ProgressFinish();
}
