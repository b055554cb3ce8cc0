#pragma once
// Student list printouts and semester headers: the data of the selected
// rows of a student or candidate list, read with exactly the columns (and
// joins) that the chosen templates use and published as DB-list variables;
// adding a student's missing semester header (D_STDSEM) in the didactic batch
// operations; picking one student from the student pick list.

#include <QString>
#include <QStringList>
#include <functional>

class TComponent;
class TDbRecord;
class TLigGrid;
struct TStudentBasicData;

// ARecKind "3": candidates (survey answers); anything else students.
// AVariables: the upper-case variable names of the templates, some with "S."
// or "SEM." (the semester header, in semester mode).
void TOOL_PrepareStudentListData(const QString& ARecKind, TLigGrid* AGrid, const QStringList& AVariables,
                                 const QString& AGroup, bool ASemesterMode);

// The setting PRINTOUT_ALLOWED, "N" when not set (the dialect's character).
QString TOOL_GetPrintoutAllowed(QString& AValue);
// True when the header is there or was added; after a failed insert the user
// is asked whether to stop: Yes gives false (stop the batch), No true.
bool TOOL_AddSemesterHeader(const QString& AUnv, const QString& AAlbum, const QString& ADegno, const QString& ASem,
                            const QString& APrintoutAllowed, const QString& AITS, const QString& ASemEndStatus,
                            const QString& ASemStatus, const QString& ASemBegStatus, const QString& ASemNo,
                            const QString& AProfile, const QString& ASSys, const QString& ASTyp,
                            const QString& ABranch, const QString& ASpz, const QString& ASpc, const QString& AMjr,
                            const QString& AFac);
// The values from a student row (FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS,
// PROFILE, SEMNO, the three statuses, ITS, DEGNO, ALBUM, UNV).
bool TOOL_AddSemesterHeaderFromRecord(const QString& ASem, const QString& APrintoutAllowed, TDbRecord* ARecord);
bool TOOL_AddSemesterHeaderInt(int AUnv, int AAlbum, int ADegno, int ASem, const QString& APrintoutAllowed,
                               bool AITS, int ASemEndStatus, int ASemStatus, int ASemBegStatus, int ASemNo,
                               int AProfile, int ASSys, int ASTyp, int ABranch, int ASpz, int ASpc, int AMjr,
                               int AFac);

// The student pick list in single choice; the students' subsystem installs
// it. It fills the chosen student's code, identification text and basic
// data and tells whether one was chosen; without it nothing is chosen.
using TPickEwdStudentHook = std::function<bool(TComponent* AOwner, QString& ACode, QString& AIdent,
                                               TStudentBasicData* AData)>;
void SetPickEwdStudentHook(TPickEwdStudentHook AHook);
bool TOOL_PickEwdStudent(TComponent* AOwner, QString& ACode, QString& AIdent);
// The data of the chosen student, or cleared when none was chosen.
bool TOOL_PickEwdStudentBasicData(TComponent* AOwner, TStudentBasicData& AData);
