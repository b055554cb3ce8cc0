#pragma once
// The options of a mean calculation, which the server's "25" computes one
// student at a time, as the one option string the student list sends, and
// the parameters of the registration time and place generator ("30").

#include <QString>
#include <QStringList>
#include <functional>

// What the options window collects.
struct TMeanOptions {
  QString ElementsFile;           // the file of the calculation's components (with SaveElements)
  bool UseFrame = false;          // "Użyj ramówki"
  int MeanPosition = 1;           // "Nr średniej :" by its position, from 1
  int ScaleID = 0;                // "Skala progowania :", 0 no scaling
  QString Semester = QStringLiteral("0");  // "Semestr :" while it is enabled
  bool DidacticSemesters = true;  // "semestrów dydaktycznych" (else "semestrów nauczania")
  QStringList Range;              // the checked semester IDs, or numbers 1 to 10
  QStringList SemStatuses, SemEndStatuses;
  bool RewrittenCourses = false, RepeatedCourses = false, OverFrameCourses = true;
  bool FormSelection = false;
  QStringList Forms;              // the checked DIC_CRSFRM IDs
  int MarkKind = 1, MarkNo = 1;   // "Rodzaj ocen :" 1..3, "Numer oceny :" 1..4
  bool CPWeighted = false;        // "oceny ważone wg punktów kredytowych"
  bool SkipWhenNoMark = false, OneMarkMean = false, SaveElements = false;
};

// The 18 fields joined by "{#}"; ATrue and AFalse are the dialect's
// characters of the semester range's flag.
QString MeanOptionString(const TMeanOptions& AOptions, const QString& ATrue, const QString& AFalse);

// The options window's string, "NULL" when the user cancels. The window
// installs itself here; while it is not installed the calculation is not
// offered and the call gives "NULL".
inline std::function<QString()> MeanOptionsWindowHook;
QString GetMeanOptions();

// The registration generator's parameters: AFlag the dialect's false
// character for faculty-level registration, else its true one; AParams the
// dates, groups and laboratories texts joined by "{$}". False (both empty)
// unless the user confirmed; the generator's window installs itself here.
inline std::function<bool(QString& AFlag, QString& AParams)> RegTimeAndPlcWindowHook;
bool GetRegTimeAndPlcParams(QString& AFlag, QString& AParams);
