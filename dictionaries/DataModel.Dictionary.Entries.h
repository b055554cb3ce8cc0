/*
 * Holds one record type per dictionary, with public fields that a loader can fill directly and a
 * Serialize override where the extra columns belong in the entry's text. Classes without an
 * override inherit the base version, so their own fields stay out of that text. Two classes, for
 * did units and for majors, also carry a study vector and tell from it which level of the
 * university tree they describe.
 */
#pragma once
// The entry classes of the typed dictionaries: each adds to the base entry
// the columns of its source table that the windows need. A new entry (and so
// the class's null entry) holds the values set here.

#include <map>

#include "dictionaries/DataModel.Dictionary.h"
#include "foundation/utils/StudyVector.h"
#include "platform/core/DateTime.h"

// As the map key, this order is also the order in which a TLanguageMap is walked. Multi comes last
// and is absent until someone adds it.
enum class TLanguage { Polish, English, German, French, Multi };
// A text per language; a new map holds Polish, English, German and French,
// each empty.
using TLanguageMap = std::map<TLanguage, QString>;
// Used as a member initializer below, so it runs for each new entry and each map member gets its
// own four keys.
TLanguageMap NewLanguageMap();

// The numbers of this enum and the next reach the serialized text, so inserting or reordering
// names changes that text for existing entries.
enum TBenefitType { cbtBenefit, cbtDeduction };
enum TAccountOwnerType { aoAll, aoStudent, aoWorker, aoCompany };

class TChargeTypeEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  // Since positions start at 0, -1 can mean that none was given. Serialize leaves it out, so two
  // entries that differ only here give the same text.
  int Index = -1;  // the row's position in the load, from 0
  bool Income = false;
  bool Interest = false;
  bool InterestApply = false;
  // A plain number starting at -1, unlike the Who of TFinancialAccountEntry, which is an enum
  // starting at aoAll.
  int Who = -1;
  int DefaultTax = -1;
  int PluginID = -1;
  int PaymentMethod = -1;
  TBenefitType BenefitType = cbtBenefit;
  double BenefitTax = -1.0;
  int MasterChargeType = -1;
};

class TChargePluginEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  int FunctionNumber = -1;
  QString TableName, TableFields, TableFieldsTitle, TableFieldsDescr;
  bool PlugInterest = false;
  QString MonitValues, MonitDescr, MonitTitle;
};

class TVATEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  // Starts below zero so that a real rate of 0 can be told from a rate that was not set.
  double Rate = -1.0;
};

class TStudySystemEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  int Sys = 0;
};

// Degree and Postgraduate do not appear in the serialized text, as the class keeps the base
// Serialize.
class TStudyTypeEntry : public TBaseDictionaryEntry {
public:
  int Degree = 0;
  bool Postgraduate = false;
};

class TDissTypeEntry : public TBaseDictionaryEntry {
public:
  int Degree = 0;
};

class TFinancialAccountEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  QString Number;
  int BankID = -1;
  bool ToPK = false;
  QString Description;
  TAccountOwnerType Who = aoAll;
};

class TDBAccessTableEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  QString Description;
  int EwdTreeLevel = -1;
  int DidTreeLevel = -1;
  bool HasBranch = false, HasStudyType = false, HasStudySystem = false, HasSemno = false, HasSemAccount = false,
       HasChargeType = false;
};

class TDidUnitsEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  // Hands on the number held in the vector; nothing is worked out or stored in the entry.
  int ProperID() const { return DidUnitVector.FProperID; }
  // For a given vector exactly one of UniversityLevel(), FacultyLevel(0) and InstituteLevel(0) is
  // true. The argument of the plain level tests names the parent, with 0 or less for any parent,
  // while that of the Proper tests names the unit itself.
  bool UniversityLevel() const;
  bool FacultyLevel(int AUniversityLevel) const;
  bool InstituteLevel(int AFacultyLevel) const;
  bool UniversityProperLevel(int ALevel) const;
  bool FacultyProperLevel(int ALevel) const;
  bool InstituteProperLevel(int ALevel) const;

  TStudyVector DidUnitVector;  // university, faculty, institute
  QString LCode;
  int NFrom = -1;
  int NTo = -1;
};

class TPracticeKindEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  TLanguageMap PracticeName = NewLanguageMap();
  TLanguageMap PracticeShort = NewLanguageMap();
  QString Lookup;
  QString PracticeOffer;
};

class TApplicationTypeEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  double Payment = -1.0;
  int Counter = -1;
};

class TApplicationStatusEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  bool Done = false;
};

class TSemesterEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  // The -1.0 start marks a date as not set and is what Serialize writes for it. Code that compares
  // dates must rule it out first, as it sorts before any positive date.
  TDateTime SemBegin = -1.0, SemEnd = -1.0, SurveyBegin = -1.0, SurveyEnd = -1.0;
  int SurveyID = -1;
  int MarkAccess = -1;
  bool UseMarkDate = false;
  bool Enroll = false;
};

class TMarknoEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  int MarkType = -1;
};

class TMarkEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  TLanguageMap MarkName = NewLanguageMap();
  TLanguageMap MarkShort = NewLanguageMap();
  double Value = -1.0;
  bool Passed = false;
};

// Adds no columns, so its text is just that of the base entry; the type of its own keeps it apart
// from other dictionaries at compile time.
class TSELSEntry : public TBaseDictionaryEntry {};

class TActionsDefEntry : public TBaseDictionaryEntry {
public:
  QString Serialize() const override;
  bool Migrated = false;
};

class TUserFunctionEntry : public TBaseDictionaryEntry {};
class TPhotoStatusEntry : public TBaseDictionaryEntry {};

// The zip fields are for callers that read the entry directly; they are not part of its serialized
// text.
class TCountryEntry : public TBaseDictionaryEntry {
public:
  QString ZipRegExp;
  QString ZipRegExpPretty;
  int ZipLength = 0;
};

class TTownSizeEntry : public TBaseDictionaryEntry {
public:
  bool Town = false;
};

class TPrintoutSubtypeEntry : public TBaseDictionaryEntry {
public:
  int TypeCD = 0;
  int SubtypeCD = 0;
};

class TPermissionEntry : public TBaseDictionaryEntry {
public:
  QString ModuleName;
  QString Code;
  QString UserType;
};

// VisibleEN and Menu are likewise absent from the text, so comparing serialized entries does not
// reveal a change in them.
class TRegConfGroupEntry : public TBaseDictionaryEntry {
public:
  bool VisibleEN = false;
  QString Menu;
};

// A row of the majors tree: a university, faculty, major, speciality or
// specialization, told apart by the parts of its vector that are set.
class TMajorsEntry : public TBaseDictionaryEntry {
public:
  // Calls SetAny on the vector, so a new entry does not keep the vector's own starting state.
  TMajorsEntry();
  // A copy; the institute stays -1.
  explicit TMajorsEntry(const TMajorsEntry& AEntry);
  QString Serialize() const override;

  int ProperID() const { return StudyVector.FProperID; }
  // The five tests on FLevel exclude one another, so a row passes for one depth at most.
  // UniversityFacultyLevel stands outside this set and can be true together with the university or
  // faculty test.
  bool UniversityLevel() const;
  bool UniversityProperLevel(int ALevel) const;
  bool FacultyLevel(int AUniversityLevel) const;
  bool FacultyProperLevel(int ALevel) const;
  bool UniversityFacultyLevel() const;
  bool MajorLevel(int AFacultyLevel) const;
  bool MajorProperLevel(int ALevel) const;
  bool SpecialityLevel(int AMajorLevel) const;
  bool SpecialityProperLevel(int ALevel) const;
  bool SpecializationLevel(int ASpecialityLevel) const;
  bool SpecializationProperLevel(int ALevel) const;

  // Both constructors reset it with SetAny. Whoever changes its parts must keep FLevel in step,
  // because the level tests trust that field and do not work it out from the parts.
  TStudyVector StudyVector;
  QString SimpleShort;
  int DNMajorNumber = -1;
  // Holds its four keys from the start, so a reader can look up any of those languages before a
  // load has filled the texts.
  TLanguageMap MajorName = NewLanguageMap();
  TLanguageMap TeachingStandards = NewLanguageMap();
  int DefaultAcceptConditions = -1;
  int DefaultQualific = -1;
  QString WWW;
  QString CodeForXMLExport;
};
