#pragma once
// The didactic helpers: class units of a semester (D_UNITS) with their
// teachers (D_UTSTCH) and meetings (D_UTSDAY), new and temporary unit codes,
// study-plan frame heads, offer-form hours, group sets for a list of groups,
// deleting a student's semester header, the course-entry command and the
// didactic unit names of a printout.
//
// Unit codes are six characters as stored: a three-character prefix and a
// three-character suffix; the planner's temporary codes are XXX950..XXX999.

#include <QString>
#include <QStringList>
#include <functional>

class TComponent;

bool TOOL_DidFrmHeadExists(const QString& ACode);
// The default frame head of a didactic faculty (DEFLT first, then by code).
QString TOOL_GetDefaultFrmHead(const QString& ADidFac);
QString TOOL_GetOfferFormHours(const QString& AOfferCD, const QString& AFormCD, QString& AHours);

// For each row of the three variables, the didactic unit's shortcut path
// without blanks; the list becomes the DB-list variable AResultVar of the
// group. A missing source variable sets the result empty.
void TOOL_AddDidUnitNamesVariable(const QString& AUnvVar, const QString& AFacVar, const QString& AInsVar,
                                  const QString& AResultVar, const QString& AGroup);

// All three test the data rights on the unit first.
bool TOOL_DeleteDidUnit(const QString& ACode, const QString& ASem, bool AAsk);
bool TOOL_DeleteUnitTeacher(const QString& ASem, const QString& AUnitCD, const QString& ATeacherCD, bool AAsk);
bool TOOL_DeleteUnitMeeting(const QString& ASem, const QString& AUnitCD, const QString& AMeetingID, bool AAsk);

// XXX999 down to XXX950, the first that no semester holds; empty after the
// error when all are taken.
QString TOOL_GetFreeTempUnitCode(QString& ACode);
// The suffix raised by one (numbers as three digits; otherwise as text with
// "9"->"0" and "Z"->"A" carrying), up to ten tries for a code free in the
// semester; ABaseCode blank: the semester's greatest non-XXX code.
QString TOOL_GetNextUnitCode(const QString& ASem, const QString& ABaseCode, QString& ACode);
// The suffix after one step of the rule above (pure; for the tries).
QString NextUnitCodeSuffix(const QString& ASuffix);
bool TOOL_InsertNewUnit(const QString& ASem, const QString& ACode, const QString& AGroupSet);
// A code typed by the user, free in the semester; empty when cancelled.
QString TOOL_GetNewUnitCode(const QString& ASem, QString& ACode);

// 0 added, 1 error, 2 already there.
int TOOL_AddUnitMeeting(const QString& ASem, const QString& AUnitCD, const QString& AIdx, const QString& AObjCD,
                        const QString& APlaceCD, const QString& AParity, const QString& ADow, const QString& AFrom,
                        const QString& ATo, const QString& ADate, const QString& ARemark);
// The meeting's ID, "-1" when none.
QString TOOL_FindUnitMeetingID(const QString& ASem, const QString& AUnitCD, const QString& ADow, QString& AID,
                               const QString& ADate, const QString& AFrom, const QString& ATo);
int TOOL_AddUnitTeacher(const QString& ASem, const QString& AUnitCD, const QString& ATeacherCD, const QString& AHours,
                        const QString& AFactor);

// The planner's group-set dialog and the making of a set of exactly the
// given groups; the timetable planner installs its own at start. Without it
// the choice is cancelled and the set is made here (code: the groups joined
// by "+", blanks removed, at most 100 characters; false when taken).
using TChooseGroupSetHook =
    std::function<bool(const QStringList& AGroups, const QString& ASetsReply, QString& ACode)>;
using TCreateGroupSetHook = std::function<bool(const QStringList& AGroups, QString& ACode)>;
void SetGroupSetHooks(TChooseGroupSetHook AChoose, TCreateGroupSetHook ACreate);
// The set of exactly these groups, or a set the user picks among the sets
// holding them and more ("*cancel*" when cancelled), or a new one.
QString TOOL_FindGroupSetForGroups(const QStringList& AGroups, bool& AChosen, QString& ACode);

// The semesters of a study record's headers (AStudentKey: the record's
// condition on D_STDSEM), newest first, and their names.
void TOOL_ReadHeaderSemesters(const QString& AStatementID, const QString& AStudentKey, QStringList& ACodes,
                              QStringList& ANames);

bool TOOL_DeleteSemesterHeader(const QString& ASem, const QString& AUnv, const QString& AAlbum,
                               const QString& ADegno, const QString& AHeaderSemNo, const QString& AStudentSemNo);

// The handling of a refused registration: given the server's reply, the
// mode (true: a course of the offer), the entry's values (UNV, ALBUM, DEGNO,
// semester, code, extra) and whether the run has more than one entry of a
// student and more than one student, it gives the user's answer (0 ignore
// the error for this entry, 1 for the rest of the run, 2 skip the entry,
// 3 skip the student, 4 abort) and adds the ignored code to the run's
// ignore list (1) or to the entry's once-list (0). The didactic student
// list installs it; without it the error is shown and the answer is 4.
using TDidRecErrorHook =
    std::function<int(TComponent* AOwner, bool ACourseMode, const QString& AReply, const QStringList& AValues,
                      bool AManyEntries, bool AManyStudents, QString& AIgnoreList, QString& AOnceList)>;
void SetDidRecErrorHook(TDidRecErrorHook AHook);
// Command "17" with mode "2" (a course of the offer) or "1" (a unit), the
// template code, the entry's values (UNV, ALBUM, DEGNO, semester, code,
// extra) and the run's ignore list (codes "Z001:" joined by "{$}"; it lives
// for the whole run and grows by the codes ignored for all). 5 when written,
// else the answer that ended it (2, 3 or 4). A code ignored for this entry
// only is resent after the run's list and forgotten after the entry.
int TOOL_RunCourseEnrollment(TComponent* AOwner, bool AGroupMode, const QString& ATemplateCD, QString& AParams,
                             bool AFlag1, bool AFlag2, const QStringList& AValues);
