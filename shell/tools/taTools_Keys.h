#pragma once
// The keys of a person in E_STUDENTS (students and candidates alike): the
// key UNV + ALBUM + DEGNO, the text key IDKEY ("UNV-ALBUM-DEGNO", at most 20
// characters) and the PESEL. The edit windows of students, candidates,
// firms and teachers, the registry operations and the recruitment imports
// guard them here: stale album reservations (G_LOCKNO) are cleared, keys are
// tested, IDKEY is built, split and checked, and a PESEL already held by a
// candidate is put to the user.
//
// Every routine shows its own message and answers false (or true where the
// check cannot be made and saving may go on); none raises.

#include <QString>

class TDbRecord;

// Deletes the album reservations older than one hour of server time.
void TOOL_ClearOldAlbumLocks();

// Whether an imported candidate may take ANewAlbum at AUnv: not reserved
// lately on another workstation (when album or university changed), held by
// no candidate, and, when students hold it, confirmed twice by the user;
// then ADegNo becomes "2" (else it stays "0").
bool TOOL_CheckAlbumForImport(const QString& AUnv, const QString& ANewAlbum, const QString& AOldAlbum,
                              QString& ADegNo, const QString& AOldUnv);

// True when a record holds the key, and also when the count cannot be made.
bool TOOL_KeyExists(const QString& AUnv, const QString& AAlbum, const QString& ADegNo);

// The key of the record with that ID; false (all three empty) when there is none.
bool TOOL_GetStudentKeyByID(const QString& AID, QString& AAlbum, QString& ADegNo, QString& AUnv);

// "UNV-ALBUM-DEGNO" cut to 20 characters; an empty university or faculty number is "1".
QString TOOL_MakeIdKey(const QString& AUnv, const QString& AAlbum, const QString& ADegNo, QString& AIdKey);

// The three parts of an IDKEY; false, with the error shown, when either
// "-" is missing or has nothing before it.
bool TOOL_SplitIdKey(const QString& AIdKey, QString& AUnv, QString& AAlbum, QString& ADegNo);

// True when no record other than AID (empty for a new record) holds the
// IDKEY or the key it names.
bool TOOL_CheckIdKeyUnique(const QString& AID, const QString& AIdKey);

// Before a candidate is saved: a PESEL of 11 characters that changed and that
// other candidates hold is put to the user for each of them; false at the
// first "Nie".
bool TOOL_CheckCandidatePeselUnique(const QString& ANewPesel, const QString& APreviousPesel);
// The same for the recruitment data import, naming the record being saved
// (its NAME, FORENAME and ALBUM).
bool TOOL_CheckImportPeselUnique(const QString& ANewPesel, const QString& APreviousPesel, const TDbRecord& ARecord);
