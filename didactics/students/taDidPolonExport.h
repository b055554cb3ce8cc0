#pragma once
// The student list's exchange with the national register (POL-on): the
// students' and PhD students' export and the candidate statistics, which
// the server computes into a data package and a validation report that are
// saved into a folder the user chose, and the load of such a report back
// into the list, which then shows only the students the report names.

#include <QString>
#include <QStringList>

class TFrameDidStudentsList;
class TLigGrid;
struct TPolonExportParams;

enum TStudentType { stStudent, stPhdStudent };

// The SELECT of the students to export: the grid's table and selection,
// with the town size and the recent diploma joined. False, with AError,
// when the start-date setting names no column.
bool PolonStudentsQuery(TLigGrid* AGrid, QString& AQuery, QString& AError);
// What the options dialog asks: the semesters (sorted), the checks, the
// package, data or their correction.
struct TPolonExportOptions {
  QStringList SemList;
  bool Validate = true, PrepareZIP = true, Correction = false;
};
// The options dialog; false when cancelled.
bool AskPolonExportOptions(TPolonExportOptions& AOptions);
// The semester of the candidate statistics; false when cancelled.
bool AskPolonRecruitSemester(int& ASemester);
// The export format version sent with the exports.
QString PolonExportVersion();

// Sends the students' export ("45"); an error reply comes back to be
// handled (HandlePolonExportReply), not shown by the link.
QString SendPolonExport(const TPolonExportParams& AParams);
// The same for the candidate statistics ("46").
QString SendPolonRecruitExport(int ASemester);

// The menu items.
void RunPolonExport(TFrameDidStudentsList* AFrame, TStudentType AType);
void RunPolonRecruitExport(TFrameDidStudentsList* AFrame);
void mniImportPolonRaportClick(TFrameDidStudentsList* AFrame);

// Saves what the server's reply names into AFolder and says how the export
// went; with a non-empty report the user may load it into the list (AFrame
// may be null: no load is offered). False after an error message.
bool HandlePolonExportReply(TFrameDidStudentsList* AFrame, const QString& AReply, const QString& AFolder);
// The report into the list: the filters cleared and applied, the grid
// limited to the report's students, their messages kept by the frame.
void LoadPolonReport(TFrameDidStudentsList* AFrame, const QString& AFileName);
