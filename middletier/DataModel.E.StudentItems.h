#pragma once
// The items of a student's diploma supplement: other schools, prizes,
// academic circles, record events, the teaching standards of the major and
// the practices, with their text formatters. Each item kind but the
// teaching standards has a null item standing for "nothing recorded": its
// texts are "- - -" in the four stored languages and it formats as "- - -"
// (a null practice as nothing).
//
// The formatters fill the supplement's format texts: every placeholder is
// replaced in one pass over the format, the longest placeholder matching at
// a position first, so a value holding a placeholder's word stays as it is.
// Dates are written "yyyy-mm-dd", a date of 0 as nothing.

#include "dictionaries/DataModel.Dictionary.Entries.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The format texts of the diploma-supplement printout that the items fill;
// the printout's own parameters carry them.
struct TSuplementFormats {
  QString PrevUnvFormat;       // UNV_NAME, LANG, STATUS, SEM_FROM, SEM_TO
  QString PrevUnvLangFormat;   // UNV_NAME, LANG
  QString PrizeFormat;         // DATE, DESCRIPTION
  QString AcademicCircleFormat;  // NAME
  QString StudentEventFormat;  // DATE, EXT_DESCRIPTION, DESCRIPTION, KIND
  QString PracticeFormat;      // see TPractice::GetFormattedPractice
  QString PassedFormat;        // the text of a practice passed without a mark
};

// "- - -": the text of every null item.
extern const QString kNullItemText;

// The text of ALang; a language the item does not store raises Exception
// "Item not found".
const QString& LangText(const TLanguageMap& AMap, TLanguage ALanguage);
// AFormat with each (placeholder, value) replaced, in one pass, longest
// placeholder first.
QString FillPlaceholders(const QString& AFormat, std::vector<std::pair<QString, QString>> AValues);
// "yyyy-mm-dd"; empty for 0.
QString SuplementDate(TDateTime ADate);

struct TSchoolData {
  QString Name, Lang, Status;
};

struct TCompany {
  QString Name, Address;
};

// A school attended before or alongside this study.
class TOtherSchool {
public:
  TOtherSchool();
  virtual ~TOtherSchool() = default;

  std::map<TLanguage, TSchoolData> SchoolDataInLangs;
  int SemFrom = 0, SemTo = 0;
  bool Previous = false;

  bool IsNull() const { return FNull; }
  QString GetFormattedOtherSchool(TLanguage ALanguage, const TSuplementFormats& AParams) const;
  QString GetFormattedOtherSchoolLang(TLanguage ALanguage, const TSuplementFormats& AParams) const;

protected:
  bool FNull = false;
};

class TNullOtherSchool : public TOtherSchool {
public:
  explicit TNullOtherSchool(bool APrevSchool);
};

class TPrize {
public:
  TPrize() : PrizeInLangs(NewLanguageMap()) {}
  virtual ~TPrize() = default;
  TLanguageMap PrizeInLangs;
  TDateTime Date;
  QString GetFormattedPrize(TLanguage ALanguage, const TSuplementFormats& AParams) const;
};

class TNullPrize : public TPrize {
public:
  TNullPrize();
};

class TAcademicCircle {
public:
  TAcademicCircle() : AcademicCircleInLangs(NewLanguageMap()) {}
  virtual ~TAcademicCircle() = default;
  TLanguageMap AcademicCircleInLangs;
  QString GetFormattedAcademicCircle(TLanguage ALanguage, const TSuplementFormats& AParams) const;
};

class TNullAcademicCircle : public TAcademicCircle {
public:
  TNullAcademicCircle();
};

// An event of the student's record; Kind is a code of "DIC_EWDEVENT".
class TStudentEvent {
public:
  virtual ~TStudentEvent() = default;
  QString BasicDescription, ExtendedDescription;
  int Kind = 0;
  TDateTime EventDate;
  QString GetFormattedStdentEvent(const TSuplementFormats& AParams) const;
};

class TNullStudentEvent : public TStudentEvent {
public:
  TNullStudentEvent();
};

class TTeachingStandards {
public:
  TTeachingStandards() : TeachingStandardsInLangs(NewLanguageMap()) {}
  virtual ~TTeachingStandards() = default;
  int LastSem = 0;
  TLanguageMap TeachingStandardsInLangs;
};

// A work practice. Comments are stored in Polish and English only.
class TPractice {
public:
  TPractice();
  virtual ~TPractice() = default;

  TDateTime DateFrom, DateTo;
  int Semno = 0, HoursRated = 0, HoursRealized = 0;
  TCompany Company;
  QString Mark;  // the mark's shortcut; empty for none
  TLanguageMap KindInLangs, MarkDescriptionInLangs, CommentsInLangs;
  QString Target;

  // Whole days between the dates; the weeks are those days / 7 rounded
  // half to even.
  int LengthInDays() const;
  int LengthInWeeks() const;
  QString GetFormattedMark(TLanguage ALanguage, const TSuplementFormats& AParams) const;
  QString GetFormattedPractice(const TSuplementFormats& AParams) const;
};

class TNullPractice : public TPractice {
public:
  TNullPractice();
};

using TOtherSchoolList = std::vector<std::unique_ptr<TOtherSchool>>;
using TPrizeList = std::vector<std::unique_ptr<TPrize>>;
using TAcademicCircleList = std::vector<std::unique_ptr<TAcademicCircle>>;
using TStudentEventList = std::vector<std::unique_ptr<TStudentEvent>>;
using TPracticeList = std::vector<std::unique_ptr<TPractice>>;

// The name of the entry with that code in the configurable dictionary
// ADicName ("---" when there is none).
QString ConfigurableDicName(const QString& ADicName, int ACode);
