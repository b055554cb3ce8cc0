#pragma once
// The numbered server procedures: each routine joins its arguments with "{#}"
// in the server's order, sends them through AP::SQLSend and, where stated,
// reads the first fields of the reply. The whole reply is delivered in
// AResult.
//
// Integers travel in decimal, Booleans as the dialect's flag characters. An
// argument that holds a separator token ("{#}", "{|}", or "{$}" outside the
// arguments that are "{$}"-joined lists) raises EArgumentException and
// nothing is sent.
//
// Argument lists marked "wire fields" are the fields of a parameter record of
// the gateways, already in wire form and in the server's order.

#include "foundation/link/DbAP.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// "00"
void SQLGetServerConfig(QString& AResult);
void SQLGetVersions(QString& AResult);
// "01"
void SQLLogin(const QString& ALogin, const QString& APassword, const QString& AVersion,
              const QString& AFingerprint, const QString& ALocalHashIP, QString& AResult);
// "06": the result code (0 moved, 1 copied with part of the students, 2 the
// target exists); -1 on an error reply.
int SQLMoveUnit(const QString& AMode, const QString& ASrcSemester, const QString& ASrcUnit,
                const QString& ADstSemester, const QString& ADstUnit, int& AStudents, QString& AResult);
// "07", "08", "09": the integer after "OK", -1 otherwise.
int SQLChangeCode(const QString& ATable, const QString& AOldKey, const QString& ANewKey, QString& AResult);
int SQLDeleteCascade(const QString& ATable, const QString& AKey, QString& AResult);
int SQLRefreshActivity(int AVerTemplCD, const QString& ASemester, const QString& ACondition, QString& AResult);
// "11"
bool SQLSubUnitsEnroll(int AVerTemplCD, const QString& ASemester, const QString& AUnitCode, bool AEnroll,
                       QString& AResult);
// "12"
void SQLGenerateEmails(const QString& APattern, const QString& AUpdateKey, const QString& ASelect,
                       const QString& AUpdate, const QString& ACount, const QString& AReportType, QString& AResult);
// "15": ARows receives the number of rows of the reply.
void SQLGetUnits(const QString& ARowLimit, const QString& ASemester, int AVirtualUnits,
                 const QString& AFetchStrategy, const QString& ACondition, const QString& AOrder,
                 const QString& ADestination, const QString& AUnitTeacher, const QString& AUnitDay,
                 const QString& AOfferBlock, const QString& AGroups, const QString& AMajorSet, int AMainUnits,
                 const QString& AMainUnitCode, int& ARows, QString& AResult);
// "16": the suggested number, empty when the reply is no "OK".
QString SQLSuggestFinNo(const QString& AColumn, const QString& ATable, const QString& AMode, const QString& AUnv,
                        const QString& AFac, const QString& ASSys, const QString& ASTyp, const QString& ABranch,
                        const QString& AMjr, const QString& AExtraCondition, QString& AResult);
// "17": mode "1" or "2" and the eight course-entry values, the last (the
// ignore list) a "{$}" list.
void SQLCourseEnrollment(const QString& AMode, const QStringList& AValues, QString& AResult);
// "18" .. "25"
void SQLRecountCP(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                  const QString& ASemester, QString& AResult);
void SQLCountSemCP(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                   QString& AResult);
void SQLRegisterByFrames(const QString& ASemester, const QString& AUnv, const QString& AAlbum,
                         const QString& ADegno, QString& AResult);
void SQLGenerateMissing(const QString& ASemester, const QString& AUnv, const QString& AAlbum,
                        const QString& ADegno, QString& AResult);
void SQLCheckFrameCourses(const QString& ASemester, const QString& AUnv, const QString& AAlbum,
                          const QString& ADegno, QString& AResult);
void SQLSemesterEntry(int AVerTemplCD, const QString& ASemester, bool ACheckCurrent, bool AOverwrite,
                      const QString& AUnv, const QString& AAlbum, const QString& ADegno, bool AChangeStatus,
                      QString& AResult);
void SQLSemesterPass(int AVerTemplCD, const QString& ASemester, bool AOverwrite, const QString& AUnv,
                     const QString& AAlbum, const QString& ADegno, bool AChangeStatus, const QString& AMode,
                     QString& AResult);
void SQLCountAverages(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                      const QString& AOptions, QString& AResult);
// "26": ATerm is the proposed term, its parts joined by "{$}".
void SQLCheckConflicts(const QString& ASemester, const QString& AUnitCode, bool ARooms, bool ATeachers,
                       const QString& ATerm, const QString& ATeacherCode, QString& AResult);
// "27": wire fields of the student data change.
void SQLStudentGroupDataChange(const QStringList& AFields, QString& AResult);
// "28"
void SQLUnregister(int AVerTemplCD, const QString& ACourseID, const QString& ASex, bool AForce, bool ACheckMarks,
                   QString& AResult);
// "29": nothing is sent for an empty course id.
void SQLSetCrsMark(int AVerTemplCD, const QString& ACourseID, const QString& AMarkNo, const QString& AMark,
                   const QString& AMarkDate, const QString& ACP, const QString& ACPExcept, const QString& ACost,
                   const QString& ARem, const QString& ARepofrCD, const QString& ATchCD, const QString& ADegree,
                   QString& AResult);
// "30": building the list (AAction and AValue), clearing it (AValue empty) or
// the times and places (AAction "100"). Nothing is sent when a required
// argument is empty.
void SQLGenRegistrationPosition(const QString& AVerTemplCD, const QString& AUnvReg, const QString& AAction,
                                const QString& AValue, const QString& AWhere, QString& AResult);
// "31": the first three fields after the status word of the first row.
void SQLVirtualAccount(const QString& ASettlementNo, const QString& ASchoolNo, const QString& AChargeType,
                       const QString& AOwnerID, const QString& AMode, const QString& AAccountType,
                       QString& AField1, QString& AField2, QString& AField3, QString& AResult);
// "35"
void SQLExportStudents(const QStringList& AIDs, QString& AResult);
// "39": operation GET, SET, DEL or KEYS; the field after "OK", empty otherwise.
QString SQLCache(const QString& AOperation, const QString& AKey, const QString& AValue, int ALifetime,
                 QString& AResult);
// "41"
void SQLEmitSignal(int ASignal, const QList<qint64>& AParams, QString& AResult);
// A server-side automatic event through "41"; callers do not look at the
// reply. Signal 2: a candidate (its ID) became accepted; signal 1: a
// registration preference's payment changed.
void EmitSignal(int ASignal, const QList<qint64>& AParams, QString& AResult);
void EmitCandidateAcceptedSignal(qint64 ACandidateID);
void EmitPaymentSignal(qint64 APrefID, qint64 ARegNo);
// "42", "43": the reply trimmed.
void SQLGetServerTime(QString& AResult);
void SQLCheckClosing(const QStringList& AFields, QString& AResult);
// "44": the stored file's bytes when the reply is "OK", else empty.
QByteArray SQLLoadFile(const QString& APath, QString& AResult);
// "45": wire fields of the export; "46"
void SQLPolonExportStudent(const QStringList& AFields, QString& AResult);
void SQLPolonRecruitExport(const QString& ASemester, const QString& AVersion, QString& AResult);
// "49": one phase of a file upload into ADirectory under AName (the stored
// file is ADirectory "/" AName); the chunk AData is sent as bytes. The result
// code (0 accepted, 1 busy, 2 wrong size, 3 not started), -1 on an error
// reply.
int SQLSaveFile(const QString& APhase, const QString& ADirectory, const QString& AName, qint64 ASize,
                const QByteArray& AData, QString& AResult);
// "51"
void SQLGetTeacherHistory(const QString& ATeacherCode, const QString& ASemester, const QString& ADate,
                          QString& AResult);
// "53", "54" (wire fields); "55", "57", "58": whether the reply is "OK".
void SQLMoveCourses(const QStringList& AFields, QString& AResult);
bool SQLChangeMajor(const QStringList& AFields, QString& AResult);
bool SQLConvertFile(const QString& ASource, const QString& ATarget, const QString& AFormat, QString& AResult);
bool SQLDeleteFiles(const QStringList& APaths, QString& AResult);
bool SQLCloseMajor(int AVerTemplCD, const QString& AUnv, const QString& AAlbum, const QString& ADegno,
                   const QString& AFinishDate, QString& AResult);
// "64" (wire fields), "65"
void SQLMoveCourses2(const QStringList& AFields, QString& AResult);
void SQLPutAutoMarks(const QString& ASemester, QString& AResult);
// "66": the field after "OK"; "67": the rest after "OK"; empty otherwise.
QString SQLGetChargesForPeriod(const QString& AJson, QString& AResult);
QString SQLGetChargeHistory(const QString& AChargeID, const QString& ADate, QString& AResult);
// Sends nothing in this client.
QString SQLGetChargesListContext(const QString& AJson);

