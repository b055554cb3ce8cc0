#pragma once
// The student register's shared vocabulary: the identification text of a
// student record, the payer kinds, the switches of one school's rules, the
// SQL condition over an integer list and the lists of record IDs that the
// list windows turn into special filters, a few text and list routines, and
// the numbering rules (album, degree, diploma, ordinal and major numbers,
// duplicate albums and PESEL numbers). Every number is computed on the
// server by the statement that writes it and read back.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "middletier/Students.Shared.h"
#include "platform/core/DateTime.h"
#include "shell/tools/taTools_Finance.h"

class TDbRecord;
class TLigComboBox;
class TLigPickFilter;
class TShape;
class TStringList;
struct TStudentBasicData;

// ---------------------------------------------------------- identification

// FormatStudentIdent (shell/tools/taTools_Finance.h) formats the text.
// The text of the record UNV, ALBUM, DEGNO; empty when there is none.
QString GetStudentIdent(int AUnv, int AAlbum, int ADegNo);
// The text of the record with the ID; empty when there is none.
QString GetStudentIdentByID(int AID);
// The text of a row holding UNV, BRANCH, FAC, DEGNO, FORENAME, NAME, ALBUM.
QString GetStudentIdentFromRecord(const TDbRecord& ARecord);

// ---------------------------------------------------------- school switches

// True when the settings' school name contains the school's name, ignoring
// case; false for every switch with no school name.
bool SchoolIsVariant1();
bool SchoolIsVariant2();
bool SchoolIsVariant3();
bool SchoolIsVariant4();
bool SchoolIsVariant5();
bool SchoolIsVariant6();
bool SchoolIsVariant7();
bool SchoolIsVariant8();

// ---------------------------------------------------------- ID lists

// Appends to AWhere " AND " the condition that AAlias.AField (AField without
// an alias) is one of AList, or with AInclude false that it is none of them;
// an empty list stands for no value, "= -999".
void SQLInCondition(QString& AWhere, const QList<int>& AList, const QString& AField, const QString& AAlias,
                    bool AInclude);

// The integers of a comma text ("1, 2,3"); false (AValues empty, a line in
// the log) when an item is no integer. An empty text is an empty list.
bool ParseIntCommaText(const QString& AText, QList<int>& AValues, const QString& AWho);

// Every list below is read through the SQL routines (a failure is reported
// and gives an empty list); comma texts are parsed into integers and an item
// that is no integer gives an empty list without sending anything.
QList<int> SelectIdCardChargePayers(bool APaid, TDateTime AFrom, TDateTime ATo);
// AMode 1: defences postponed, 2: not postponed, 0: either.
QList<int> SelectStudentsByDefenceDate(int AMode, TDateTime AFrom, TDateTime ATo);
// Students whose album (not 0, candidates left out) has a number of degree
// numbers in ACounts; "6" alone means more than five. Whatever the rights.
QList<int> SelectStudentsByDegreeCount(const QString& ACounts);
// Holders of positive scholarship applications (charge types of the settings
// STS01 to STS06), of ASemester when it is 0 or more.
QList<int> SelectScholarshipApplicants(int ASemester);
QList<int> SelectStudentsByThesisTeacher(const QString& ATeacherIDs, const QString& ASemester);
QList<int> SelectStudentsByMedicalExam(const QString& ASubKinds);
QList<int> SelectPermissionHolders(int AWho, const QString& APermissionIDs);
QList<int> SelectStudentPermissionHolders(const QString& APermissionIDs);
QList<int> SelectUserPermissionHolders(const QString& APermissionIDs);
QList<int> SelectTeacherPermissionHolders(const QString& APermissionIDs);
// Albums of ADegree with more than one current or archived record, an
// archived and a current among them, that have an application with a
// semester. Whatever the rights.
QList<int> SelectRepeatedAlbumsWithApplications(int ADegree);
// Holders of exam cards: of the tests AExamDefIDs (a comma text; empty: any),
// of the mark scale AMarkScaleID (when above 0), of ASemester (when 0 or
// more), whose score lies in the range of one of the marks AMarks (mark IDs
// of that scale; none or an empty list: any score).
QList<int> SelectExamCardHolders(const QString& AExamDefIDs, int AMarkScaleID, const QStringList* AMarks,
                                 int ASemester);
// Registration numbers of the preferences not deleted (of ASemester unless
// 0), grouped, kept under the caller's HAVING text.
QStringList SelectRegistrationCandidates(int ASemester, const QString& AHaving);

// ---------------------------------------------------------- small routines

// Same count, and every element of the first found in the second.
bool IntListsEqual(const QList<int>& A, const QList<int>& B);
// Sorted, each text once (ignoring case).
void SortUniqueStrings(TStringList& AList);
// Whether a pick filter holds a choice: its text is not blank and differs
// (ignoring case) from its "all" caption.
bool FilterHasValue(const TLigPickFilter* AFilter);
// Every file of AFolder (ending with a separator) matching AMask, as full paths.
QStringList ListFiles(const QString& AFolder, const QString& AMask);
// The items of AText split at ADelimiter, trimmed; a bracketed or a
// double-quoted group holding the delimiter stays one item.
void SplitRespectingBrackets(TStringList& AList, const QString& AText, QChar ADelimiter);
// Lower case, plain letters, only a-z, digits and "-" kept, "-" separating
// words ("Żółta-łódź--2" gives "zolta-lodz-2", "Żółta łódź" "zoltalodz").
QString MakeSlug(const QString& AText);
// The n-th item with a text seen before becomes "text (n)".
void NumberDuplicateItems(TLigComboBox& ACombo);
// The photo status mark: yellow 1, green 2, red 3; hidden otherwise.
void ShowPhotoStatus(TShape& AShape, int AStatus);

// ---------------------------------------------------------- numbering

// Album number then degree number.
struct TAlbumPair {
  int Album = 0;
  int DegNo = 0;
};
using TAlbumGenerateFunction = std::function<TAlbumPair(int AStudentID, int AUnv, const QString& APesel)>;
using TFreeNumberGenerateFunction = std::function<QString(int AID)>;

// The user reads only the records of his data rights: a number found by
// reading is where the search starts, and the server, counting over every
// record, says whether a number is held. A person (PESEL) holding an album
// in a record the user does not see gets none (an error says why).
//
// The highest album of the university the user sees plus one, or the
// first number above it that no record holds.
TAlbumPair AssignNextAlbumNumber(int AStudentID, int AUnv, const QString& APesel);
// The first free album not below the university's threshold: the first gap
// the user sees, or the first number above it that no record holds.
TAlbumPair AssignFreeAlbumNumber(int AStudentID, int AUnv, const QString& APesel);
// The generator the setting ALBUM_NO_GENERATOR chooses ("LAST_NUMBER": next).
TAlbumGenerateFunction AlbumGenerator();
// Gives the student an album: the person's own album with the next degree
// number no record holds when the PESEL has one in the university (not for
// a postgraduate study type), else AAlbumExpression (a number, or SQL the
// user's reads compute) with degree number 1. Only a record without an
// album is numbered; the pair read back after the server's OK is given, a
// failure gives ACallerPair.
TAlbumPair AssignAlbumNumber(const QString& AAlbumExpression, int AStudentID, int AUnv, const QString& APesel,
                             TAlbumPair ACallerPair = {});
// Whether a typed album may be used; a PESEL holding an album in the
// university proposes that album with the next degree number; a PESEL
// holding one the user does not see refuses (an error says why). A failed
// check reads taken.
bool IsAlbumNumberFree(TStudentBasicData& AStudent);

QString GetNewDiplomaNumber(int AStudentID);
void ClearNewDiplomaNumber(int AStudentID);
QString AssignDissertationDiplomaNumber(int ADissertationID);
QString AssignDissertationOrdinalNumber(int ADissertationID);
QString AssignFirstFreeNumber(int AID, const QString& ATable, const QString& AColumn);
QString AssignNextNumberAboveThreshold(int AID, const QString& ATable, const QString& AColumn, int AThreshold);
// Candidates' major number under an album: the highest plus one, at most 3.
int GetNextMajorNumber(int AUnv, int AAlbum, int AGiven);
QList<int> SelectDuplicateAlbums();
QList<int> SelectDuplicatePeselIDs(const QString& ATable, const QString& ACondition);

// ---------------------------------------------------------- later names

inline QList<int> AlbumsWithSeveralMajors() { return SelectDuplicateAlbums(); }
inline QList<int> StudentIDsByDefenceDate(int AMode, TDateTime AFrom, TDateTime ATo) {
  return SelectStudentsByDefenceDate(AMode, AFrom, ATo);
}
inline QList<int> StudentIDsByElsPayment(bool APaid, TDateTime AFrom, TDateTime ATo) {
  return SelectIdCardChargePayers(APaid, AFrom, ATo);
}
inline QList<int> StudentIDsByExamResults(const QString& ATestIDs, int AMarkTypeID, const QStringList* AMarkKeys,
                                          int ASemester) {
  return SelectExamCardHolders(ATestIDs, AMarkTypeID, AMarkKeys, ASemester);
}
inline QList<int> StudentIDsByFacultyCount(const QString& ACounts) { return SelectStudentsByDegreeCount(ACounts); }
inline QList<int> StudentIDsByMedicalExams(const QString& ASubKinds) { return SelectStudentsByMedicalExam(ASubKinds); }
inline QList<int> StudentIDsByPermissions(const QString& AIDs) { return SelectStudentPermissionHolders(AIDs); }
inline QList<int> StudentIDsByPromoter(const QString& ATeacherIDs, const QString& ASemester) {
  return SelectStudentsByThesisTeacher(ATeacherIDs, ASemester);
}
inline QList<int> StudentIDsByScholarship(int ASemester) { return SelectScholarshipApplicants(ASemester); }
inline QList<int> StudentIDsWithDuplicatePesel(const QString& ATable, const QString& AWhere) {
  return SelectDuplicatePeselIDs(ATable, AWhere);
}
inline QString StudentIdentFromRecord(const TDbRecord& ARecord) { return GetStudentIdentFromRecord(ARecord); }
inline QStringList RegPrefCandidateNumbers(int ASemester, const QString& AHaving) {
  return SelectRegistrationCandidates(ASemester, AHaving);
}
inline QList<int> AlbumsWithApplicationsAfterDegree(int ADegree) { return SelectRepeatedAlbumsWithApplications(ADegree); }
inline QString NextFreeDiplomaNumber(int AID) { return AssignDissertationDiplomaNumber(AID); }
inline QString NextFreeOrdinalNumber(int AID) { return AssignDissertationOrdinalNumber(AID); }
