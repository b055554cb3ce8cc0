#pragma once
// The group operations of the didactic student list: what one operation
// started from a menu item does over the list's selection (the marked rows,
// all rows less the excluded ones, or the current row when none is marked),
// its confirmation and its two closing messages, and the operations built
// on it: the flags and dates of the student records and of one semester's
// headers, the survey mark, the finish dates taken from the diploma dates,
// the archive, the photo status, the clearing of the means, the completion
// cards and the defence date.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TDbTable;
class TFrameDidStudentsList;
class TLigGrid;
struct TStudyVector;

class TDidGroupOperation {
public:
  // ACaption: the caption of the menu item that started the operation; the
  // operation's name is that caption without its "&".
  TDidGroupOperation(TLigGrid* AGrid, const QString& ACaption);

  const QString& Name() const { return FName; }
  TLigGrid* Grid() const { return FGrid; }

  // The selected rows with the key and the further fields; null after the
  // read's own message when it failed.
  std::unique_ptr<TDbTable> Selection(const QString& AKeyFields, const QString& AFurtherFields,
                                      const QString& ACaption = QStringLiteral("Przygotowywanie danych."),
                                      const QString& AOrder = QString()) const;
  // The selected students' IDs; false when the read failed.
  bool SelectedIDs(QStringList& AIDs) const;
  // "Czy wykonać operację ...?" with the number of rows the operation takes.
  bool Confirm() const;
  // The closing message; after a success with ARefresh the grid is read again.
  void Succeeded(bool ARefresh, const QString& AMore = QString()) const;
  void Failed() const;
  bool Report(bool AOk, bool ARefresh) const;

  // One UPDATE of E_STUDENTS with the audit columns: AColumn set to the
  // text AValue for every selected student. False when the read or the
  // update failed.
  bool SetStudentsField(const QString& AColumn, const QString& AValue) const;
  // The same with the column's SQL value as given (a number, NULL, a
  // date-time literal); several columns "A = x, B = y" at once.
  bool SetStudentsColumns(const QString& ASetList) const;

  // The semester of a header operation: AListSem when it names one, else
  // asked in the semester dialog ("Semestr"); empty when the dialog was
  // cancelled.
  static QString HeaderSemester(const QString& AListSem);
  // The header of ASem of every selected study record (UNV, ALBUM, DEGNO):
  // AColumn set to the SQL value with the audit columns, record by record;
  // the first failing update ends the run with false.
  bool SetSemesterHeaderValue(const QString& AColumn, const QString& ASqlValue, const QString& ASem) const;

private:
  TLigGrid* FGrid;
  QString FName;
};

// The semesters without the zero entry and the photo statuses with it, as
// (code, name) pairs.
std::vector<std::pair<int, QString>> GroupOpsSemesters();
std::vector<std::pair<int, QString>> GroupOpsPhotoStatuses();
// The diploma operation types (codes above 0), and a new operation of a
// student (CreateStudentDissertation).
std::vector<std::pair<int, QString>> GroupOpsDissertationTypes();
void GroupOpsCreateDissertation(int AID, const QString& AName, const QString& AForename, int AStudyType, int ASem,
                                int AType);

// The exam destination dialog: the study vector, semester and semester
// number of a test; false when cancelled.
bool AskExamVector(TStudyVector& AVector, int& ASemester, int& ASemno);

// The handler of a functions-menu item of the list that this unit builds
// (empty for any other item).
std::function<void()> DidGroupOperationHandler(TFrameDidStudentsList* AFrame, const QString& AItemName);

// The operations, each with the list and the caption of its menu item.
void RunExamsExempt(TFrameDidStudentsList* AFrame, const QString& ACaption);
void RunStudentFlagChoice(TFrameDidStudentsList* AFrame, const QString& ACaption, const QString& AColumn,
                          const QString& APrompt, const QString& AYes, const QString& ANo);
void RunSurveyStatus(TFrameDidStudentsList* AFrame, const QString& ACaption);
void RunFinishDatesFromDiplomas(TFrameDidStudentsList* AFrame, const QString& ACaption);
void RunMarkAsArchival(TFrameDidStudentsList* AFrame, const QString& ACaption);
void RunPhotoStatus(TFrameDidStudentsList* AFrame, const QString& ACaption);
void RunCleanMeans(TFrameDidStudentsList* AFrame, const QString& ACaption);
void RunPrintoutsAllowed(TFrameDidStudentsList* AFrame, const QString& ACaption);
void RunDefenceDate(TFrameDidStudentsList* AFrame, const QString& ACaption);
// The selected students into the groups picked, for a semester or for
// none ("Nie dotyczy", -1), all in one transaction.
void RunGroupsEntry(TFrameDidStudentsList* AFrame, const QString& ACaption);
// The selected students onto the list of diploma operations of a chosen
// semester and type; a student who has one of that semester already is
// passed over.
void RunAddDissertations(TFrameDidStudentsList* AFrame, const QString& ACaption);

// The registry operation ACode for the list's current student in the
// registry-operation window; its OK reads the list again.
void RunRegistryOperation(TFrameDidStudentsList* AFrame, int ACode);
// The registry operations under "Operacje ewidencyjne" fitted to the
// current student: at a school whose name holds "VQZ" the operations 1,
// 24, 25 and 26 are hidden for study type 4 and 23 and 24 for type 3;
// elsewhere every one is shown. The defence-date item shows at the VQZ
// academy only.
void FitRegistryOperations(TFrameDidStudentsList* AFrame);

// "Ramówka:" of the filter panel: the frame pick list in multiple choice;
// the chosen frames' codes, trimmed and joined by ",", become the filter's
// text and keys. Nothing changes when the choice is cancelled.
void opfFrameHandlePickList(TFrameDidStudentsList* AFrame, QString& AText, QString& AKeys);
