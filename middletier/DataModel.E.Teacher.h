#pragma once
// A teacher (row of E_TEACHERS) with its teaching-duty figures, the one shared
// null teacher that stands for "no teacher", and one row of a teacher's
// history (D_TCHSEM): the descriptive data valid from an operation date on.

#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.Abstract.Footer.h"
#include "platform/core/DateTime.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TDuty {
  double CX = 0;        // employment factor; 0: no duty from a base duty
  int Correction = 0;   // hours
  int Lowering = 0;     // hours
  double Overbase = 0;  // hours taught beyond the duty
  double Duty = 0;      // hours realised
};

class TTeacher {
public:
  TTeacher();
  // A copy of everything but Groups (the copy's map is empty).
  TTeacher(const TTeacher& ATeacher);
  TTeacher& operator=(const TTeacher&) = delete;
  virtual ~TTeacher() = default;

  int ID = 0;
  QString Code;
  int Degree = 0;  // DIC_DEGREE
  QString Name, Forename, Pesel, Email, Phone;
  int Engagement = 0;  // DIC_TCHENG
  int Status = 0;
  int RecKind = 0;
  bool Main = false;     // the unit's main teacher (class-unit readers)
  bool Teaches = false;  // teaches in the unit (class-unit readers)
  TDuty Duty;
  TStudyVector DidUnitVector;  // university, faculty, institute
  QMap<QString, QString> Groups;  // group names: only the keys are used

  // Pesel, Duty and Groups are not compared; texts case-sensitively.
  bool Equals(const TTeacher& ATeacher) const;
  // A text for logs, the fields labelled and joined by ASeparator.
  QString Serialize(const QString& ASeparator) const;
  // The required duty of one academic year in hours: base duty of the
  // engagement x CX - correction - lowering, or -(correction + lowering)
  // when CX is 0.
  float CalculateDuty() const;
  // The display text: AFormat (or the setting TEACHER_ID_STRING) with the
  // placeholders $FORENAME_SHORT, $FORENAME, $DEGREE_SHORT, $DEGREE, $NAME,
  // $CODE, $ENG_SHORT, $ENG replaced, in any letter case. The engagement
  // texts stay empty unless AEngagementToShow is null, empty or holds the
  // teacher's engagement. With AShowGroups the group keys follow after " - ".
  virtual QString GetTeacherFormatted(const QString& AFormat, const QStringList* AEngagementToShow,
                                      bool AShowGroups) const;

  // The base duty text (column PNS of DIC_TCHENG) of an engagement; empty
  // when it has no row. Reads the table by default.
  static std::function<QString(int AEngagement)> BaseDutyText;
  // The short text and the name of a degree and of an engagement; empty
  // texts for an unknown ID. Read from the dictionaries by default.
  struct TCodeTexts {
    QString Short, Name;
  };
  static std::function<TCodeTexts(int ADegree)> DegreeTexts;
  static std::function<TCodeTexts(int AEngagement)> EngagementTexts;
};

// The object that stands for no teacher. There is one instance for the whole
// run, handed out only as const (a write to it would not compile) and never
// freed by its holders: they recognise it by identity (IsNullTeacher).
class TNullTeacher final : public TTeacher {
public:
  static const TNullTeacher& Instance();
  int Sem() const { return 0; }
  TDateTime OperationDate() const { return TDateTime(0); }
  QString GetTeacherFormatted(const QString&, const QStringList*, bool) const override { return QString(); }

private:
  TNullTeacher() = default;
};

// A shared handle on a teacher; the null teacher's handle owns nothing.
using TTeacherPtr = std::shared_ptr<const TTeacher>;
TTeacherPtr NullTeacherPtr();
bool IsNullTeacher(const TTeacher* ATeacher);
inline bool IsNullTeacher(const TTeacherPtr& ATeacher) { return IsNullTeacher(ATeacher.get()); }

class TTeacherHistory {
public:
  TTeacherHistory();
  // A copy of the data; Current false, a new empty Footer.
  TTeacherHistory(const TTeacherHistory& AHistory);
  TTeacherHistory& operator=(const TTeacherHistory&) = delete;

  int ID = -1;
  QString Code;
  int Degree = -1;
  QString Name;
  int Engagement = -1;
  int Status = -1;
  TStudyVector DidUnitVector;  // university, faculty, institute
  TDuty Duty;                  // CX, Correction, Lowering
  int Sem = -1;                // as stored in the row
  TDateTime OperationDate = TDateTime(-1.0);
  bool Current = false;  // the teacher's current row (set by list reads)
  TFooter Footer;

  // The semester OperationDate falls in (semester dictionary), else the
  // current semester of the settings.
  int SemFromDate() const;
  bool IsNull() const { return Code.isEmpty(); }
  // Code, Degree, Name, Engagement, Status, the vector's university, faculty
  // and institute and the duty's CX, Correction and Lowering.
  bool Equals(const TTeacherHistory& AHistory) const;

  // The current semester of the settings, as an integer (0 when none). The
  // shell installs it.
  static std::function<int()> CurrentSemester;
};
