/*
 * Turns dictionary entries into one line of text each and answers where a unit or major stands in
 * the university tree. Each Serialize override builds its own label and value pairs and passes
 * them to With, which puts the base entry's text in front, so the shared columns come first in the
 * output. Entries with texts per language glue several groups of pairs together with Join before
 * that step. The level tests only read the entry's study vector, and the tests that filter by a
 * parent share the wildcard rule in Matches.
 */
#include "dictionaries/DataModel.Dictionary.Entries.h"

using DictionaryText::Bool;
using DictionaryText::Float;
using DictionaryText::Pairs;

// Returns a fresh map on each call, so no two entries share their texts. TLanguage::Multi gets no
// key here.
TLanguageMap NewLanguageMap() {
  return {{TLanguage::Polish, QString()},
          {TLanguage::English, QString()},
          {TLanguage::German, QString()},
          {TLanguage::French, QString()}};
}

namespace {
QString N(int AValue) { return QString::number(AValue); }
// Looks up with find because the map is const and operator[] would have to insert. A language
// without a key gives the same empty text as a language whose text is empty.
QString In(const TLanguageMap& AMap, TLanguage ALanguage) {
  const auto it = AMap.find(ALanguage);
  return it == AMap.end() ? QString() : it->second;
}
// The base text, then ", " and the class's own pairs.
QString With(const TBaseDictionaryEntry& AEntry, const QString& AOwn) {
  // The qualified name switches off virtual dispatch. A plain AEntry.Serialize() would land in the
  // derived override that called With and recurse without end.
  return AEntry.TBaseDictionaryEntry::Serialize() + QStringLiteral(", ") + AOwn;
}
// "<label>[Polish]: ..., <label>[English]: ..." for the four languages.
QString LanguagePairs(const char* ALabel, const TLanguageMap& AMap) {
  const QString l = QLatin1String(ALabel);
  // All four labels are written even when a text is empty or its key is absent, so the number and
  // order of the labels stay fixed. A text stored under Multi does not reach the output.
  return l + QStringLiteral("[Polish]: ") + In(AMap, TLanguage::Polish) + QStringLiteral(", ") + l +
         QStringLiteral("[English]: ") + In(AMap, TLanguage::English) + QStringLiteral(", ") + l +
         QStringLiteral("[German]: ") + In(AMap, TLanguage::German) + QStringLiteral(", ") + l +
         QStringLiteral("[French]: ") + In(AMap, TLanguage::French);
}
QString Join(std::initializer_list<QString> AParts) {
  QString r;
  for (const QString& p : AParts) {
    // The separator depends on the text gathered so far, not on the part being added. Leading
    // empty parts therefore vanish, as {"", "a"} gives "a", while a later empty part keeps its
    // separator, as {"a", "", "b"} gives "a, , b".
    if (!r.isEmpty()) r += QStringLiteral(", ");
    r += p;
  }
  return r;
}
// Zero or a negative argument means no filter: Matches(0, 7) and Matches(7, 7) are true,
// Matches(7, 8) is false. A caller thus cannot use it to ask for the value 0 or -1 itself.
bool Matches(int AArgument, int AValue) { return AArgument <= 0 || AArgument == AValue; }
}  // namespace

QString TChargeTypeEntry::Serialize() const {
  // BenefitType goes out as its enumerator's number, so cbtDeduction is written as 1. Index is not
  // among the pairs.
  return With(*this, Pairs({{"Income", Bool(Income)},
                            {"Interest", Bool(Interest)},
                            {"InterestApply", Bool(InterestApply)},
                            {"Who", N(Who)},
                            {"DefaultTax", N(DefaultTax)},
                            {"PluginID", N(PluginID)},
                            {"PaymentMethod", N(PaymentMethod)},
                            {"BenefitType", N(int(BenefitType))},
                            {"BenefitTax", Float(BenefitTax)},
                            {"MasterChargeType", N(MasterChargeType)}}));
}

QString TChargePluginEntry::Serialize() const {
  return With(*this, Pairs({{"FunctionNumber", N(FunctionNumber)},
                            {"TableName", TableName},
                            {"TableFields", TableFields},
                            {"TableFieldsTitle", TableFieldsTitle},
                            {"TableFieldsDescr", TableFieldsDescr},
                            {"PlugInterest", Bool(PlugInterest)},
                            {"MonitValues", MonitValues},
                            {"MonitDescr", MonitDescr},
                            {"MonitTitle", MonitTitle}}));
}

QString TVATEntry::Serialize() const { return With(*this, Pairs({{"Rate", Float(Rate)}})); }

QString TStudySystemEntry::Serialize() const { return With(*this, Pairs({{"Sys", N(Sys)}})); }

QString TFinancialAccountEntry::Serialize() const {
  // Who is cast to its number, so an account of aoWorker is written with 2.
  return With(*this, Pairs({{"Number", Number},
                            {"BankID", N(BankID)},
                            {"ToPK", Bool(ToPK)},
                            {"Description", Description},
                            {"Who", N(int(Who))}}));
}

QString TDBAccessTableEntry::Serialize() const {
  return With(*this, Pairs({{"Description", Description},
                            {"EwdTreeLevel", N(EwdTreeLevel)},
                            {"DidTreeLevel", N(DidTreeLevel)},
                            {"HasBranch", Bool(HasBranch)},
                            {"HasStudyType", Bool(HasStudyType)},
                            {"HasStudySystem", Bool(HasStudySystem)},
                            {"HasSemno", Bool(HasSemno)},
                            {"HasSemAccount", Bool(HasSemAccount)},
                            {"HasChargeType", Bool(HasChargeType)}}));
}

QString TDidUnitsEntry::Serialize() const {
  return With(*this, Pairs({{"DidUnitVector", DidUnitVector.ToString()},
                            {"LCode", LCode},
                            {"NFrom", N(NFrom)},
                            {"NTo", N(NTo)}}));
}

// A did unit's vector holds university, faculty and institute only: a unit
// with a faculty is a faculty unless it names an institute.
bool TDidUnitsEntry::UniversityLevel() const { return DidUnitVector.FFaculty == 0; }
// The argument is the parent university, not the faculty. With university 1, faculty 5 and no
// institute, FacultyLevel(1) and FacultyLevel(0) are true and FacultyLevel(2) is false. Only a
// faculty of 0 counts as unset here; a negative one passes the first test.
bool TDidUnitsEntry::FacultyLevel(int AUniversityLevel) const {
  return DidUnitVector.FFaculty != 0 && !DidUnitVector.IsInstituteLevel() &&
         Matches(AUniversityLevel, DidUnitVector.FUniversity);
}
// Differs from FacultyLevel in the institute test alone, and filters by the parent faculty instead
// of the university.
bool TDidUnitsEntry::InstituteLevel(int AFacultyLevel) const {
  return DidUnitVector.FFaculty != 0 && DidUnitVector.IsInstituteLevel() &&
         Matches(AFacultyLevel, DidUnitVector.FFaculty);
}
// Compares the unit's own number exactly. The wildcard of Matches does not apply, so an argument
// of 0 finds only a university numbered 0.
bool TDidUnitsEntry::UniversityProperLevel(int ALevel) const {
  return UniversityLevel() && DidUnitVector.FUniversity == ALevel;
}
// Passing 0 lifts the university filter, leaving the faculty number alone to decide.
bool TDidUnitsEntry::FacultyProperLevel(int ALevel) const { return FacultyLevel(0) && DidUnitVector.FFaculty == ALevel; }
bool TDidUnitsEntry::InstituteProperLevel(int ALevel) const {
  return InstituteLevel(0) && DidUnitVector.FInstitute == ALevel;
}

QString TPracticeKindEntry::Serialize() const {
  // Both name groups come before the plain pairs, giving eight language labels and then Lookup and
  // PracticeOffer.
  return With(*this, Join({LanguagePairs("PracticeName", PracticeName), LanguagePairs("PracticeShort", PracticeShort),
                           Pairs({{"Lookup", Lookup}, {"PracticeOffer", PracticeOffer}})}));
}

QString TApplicationTypeEntry::Serialize() const {
  return With(*this, Pairs({{"Payment", Float(Payment)}, {"Counter", N(Counter)}}));
}

QString TApplicationStatusEntry::Serialize() const { return With(*this, Pairs({{"Done", Bool(Done)}})); }

QString TSemesterEntry::Serialize() const {
  // The four dates are written as floating-point numbers, not as calendar text, so an unset one
  // shows its starting value of -1. Enroll goes through N as 1 or 0, whereas UseMarkDate goes
  // through Bool.
  return With(*this, Pairs({{"SemBegin", Float(SemBegin)},
                            {"SemEnd", Float(SemEnd)},
                            {"SurveyBegin", Float(SurveyBegin)},
                            {"SurveyEnd", Float(SurveyEnd)},
                            {"SurveyID", N(SurveyID)},
                            {"MarkAccess", N(MarkAccess)},
                            {"UseMarkDate", Bool(UseMarkDate)},
                            {"Enroll", N(Enroll ? 1 : 0)}}));
}

QString TMarknoEntry::Serialize() const { return With(*this, Pairs({{"MarkType", N(MarkType)}})); }

QString TMarkEntry::Serialize() const {
  return With(*this, Join({LanguagePairs("MarkName", MarkName), LanguagePairs("MarkShort", MarkShort),
                           Pairs({{"Value", Float(Value)}, {"Passed", Bool(Passed)}})}));
}

QString TActionsDefEntry::Serialize() const { return With(*this, Pairs({{"Migrated", Bool(Migrated)}})); }

// ------------------------------------------------------------------ majors

TMajorsEntry::TMajorsEntry() { StudyVector.SetAny(); }

// Copies the base part through its own constructor and the rest by hand. A field added to the
// class must be added here too, or a copy silently keeps that field's starting value. As the
// constructor is explicit, a copy has to be written as TMajorsEntry b(a); the form b = a in a
// declaration does not compile.
TMajorsEntry::TMajorsEntry(const TMajorsEntry& AEntry) : TBaseDictionaryEntry(AEntry) {
  // Must come first, because it resets the vector that the next lines fill. Parts not named below,
  // the institute among them, keep what this call leaves.
  StudyVector.SetAny();
  // The tree parts go through setters, from the top down, while branch, study type, system and
  // profile are plain assignments. FLevel and FProperID are not assigned here, so the level tests
  // and ProperID of a copy rest on what SetAny and these setters leave in them.
  StudyVector.SetUniversity(AEntry.StudyVector.FUniversity);
  StudyVector.SetFaculty(AEntry.StudyVector.FFaculty);
  StudyVector.SetMajor(AEntry.StudyVector.FMajor);
  StudyVector.SetSpeciality(AEntry.StudyVector.FSpeciality);
  StudyVector.SetSpecialization(AEntry.StudyVector.FSpecialization);
  StudyVector.FBranch = AEntry.StudyVector.FBranch;
  StudyVector.FStudyType = AEntry.StudyVector.FStudyType;
  StudyVector.FStudySystem = AEntry.StudyVector.FStudySystem;
  StudyVector.FProfile = AEntry.StudyVector.FProfile;
  SimpleShort = AEntry.SimpleShort;
  DNMajorNumber = AEntry.DNMajorNumber;
  MajorName = AEntry.MajorName;
  TeachingStandards = AEntry.TeachingStandards;
  DefaultAcceptConditions = AEntry.DefaultAcceptConditions;
  DefaultQualific = AEntry.DefaultQualific;
  WWW = AEntry.WWW;
  CodeForXMLExport = AEntry.CodeForXMLExport;
}

QString TMajorsEntry::Serialize() const {
  // SimpleShort sits between the two language groups, so it needs a Pairs call of its own to keep
  // that place in the text.
  return With(*this, Join({LanguagePairs("MajorName", MajorName), Pairs({{"SimpleShort", SimpleShort}}),
                           LanguagePairs("TeachingStandards", TeachingStandards),
                           Pairs({{"StudyVector", StudyVector.ToString()},
                                  {"DNMajorNumber", N(DNMajorNumber)},
                                  {"DefaultAcceptConditions", N(DefaultAcceptConditions)},
                                  {"DefaultQualific", N(DefaultQualific)},
                                  {"WWW", WWW},
                                  {"CodeForXMLExport", CodeForXMLExport}})}));
}

// FLevel gives the depth in the tree: 0 university, 1 faculty, 2 major, 3 speciality, 4
// specialization. The tests below rely on it, except UniversityFacultyLevel.
bool TMajorsEntry::UniversityLevel() const { return StudyVector.FLevel == 0; }
bool TMajorsEntry::UniversityProperLevel(int ALevel) const {
  return UniversityLevel() && StudyVector.FUniversity == ALevel;
}
// Filters by the parent: a faculty of university 1 passes for 1, and for 0 or less, but not for 2.
bool TMajorsEntry::FacultyLevel(int AUniversityLevel) const {
  return StudyVector.FLevel == 1 && Matches(AUniversityLevel, StudyVector.FUniversity);
}
bool TMajorsEntry::FacultyProperLevel(int ALevel) const {
  return StudyVector.FLevel == 1 && StudyVector.FFaculty == ALevel;
}
// Reads the numbers instead of FLevel, so it takes in universities and faculties alike. University
// 1 with faculty 5 and major 0 passes; the same row with major 12 does not. The major must be
// exactly 0, so -1 fails.
bool TMajorsEntry::UniversityFacultyLevel() const { return StudyVector.FUniversity != 0 && StudyVector.FMajor == 0; }
bool TMajorsEntry::MajorLevel(int AFacultyLevel) const {
  return StudyVector.FLevel == 2 && Matches(AFacultyLevel, StudyVector.FFaculty);
}
bool TMajorsEntry::MajorProperLevel(int ALevel) const { return StudyVector.FLevel == 2 && StudyVector.FMajor == ALevel; }
// For a speciality 30 under major 12, SpecialityLevel(12) is true and SpecialityLevel(30) is
// false, while SpecialityProperLevel takes the 30.
bool TMajorsEntry::SpecialityLevel(int AMajorLevel) const {
  return StudyVector.FLevel == 3 && Matches(AMajorLevel, StudyVector.FMajor);
}
bool TMajorsEntry::SpecialityProperLevel(int ALevel) const {
  return StudyVector.FLevel == 3 && StudyVector.FSpeciality == ALevel;
}
bool TMajorsEntry::SpecializationLevel(int ASpecialityLevel) const {
  return StudyVector.FLevel == 4 && Matches(ASpecialityLevel, StudyVector.FSpeciality);
}
// An exact match on the row's own number, so 0 or -1 is no wildcard here, unlike in
// SpecializationLevel.
bool TMajorsEntry::SpecializationProperLevel(int ALevel) const {
  return StudyVector.FLevel == 4 && StudyVector.FSpecialization == ALevel;
}
