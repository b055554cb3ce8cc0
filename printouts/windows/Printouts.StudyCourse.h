#pragma once
// The course of studies of the didactics printout window: per student the
// latest of its diploma procedures and its registry operations 2, 3 and 4.

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "middletier/DataModel.E.Student.h"
#include "platform/core/DateTime.h"

class TDbTable;
class TDissertation;
class TfrmMonitDid;

// The columns of a read by their names without alias, in upper case: the
// first column of each name in read order (an operation's START_DATE before
// its student's). Looking a name up among the columns once per read keeps
// the rows' reads from walking every column for every value.
class TRecordColumns {
public:
  explicit TRecordColumns(const TDbTable& ATable);
  // AName in upper case; -1 when the read has no such column.
  int IndexOf(const QString& AName) const { return FIndex.value(AName, -1); }

private:
  QHash<QString, int> FIndex;
};

// One printable course-of-studies entry of a student.
class TStudyCourseContext {
public:
  TStudentBasicData StudentData;
  int Operation = -1;
  TDateTime ExamDate = TDateTime(0), ThesisDeliveryDate = TDateTime(0);
  int ReasonID = -1;
  QString Reason, DimlpmaNo;
  int NotesID = -1;
  QString Notes, ThesisMark, ThesisTitle;
  int DegreeID = -1;
  QString ExamMark, Promoter, EndMark, DiplomaMark;

  void LoadFromDissertation(const TDissertation& ADissertation);
  // The table's current row of E_STUDY_COURSE EV and E_STUDENTS S.
  void LoadFromRecord(const TDbTable& ATable, int ARow, const TRecordColumns& AColumns);
  bool IsDissertation() const { return !Promoter.trimmed().isEmpty(); }
  // Student ID, operation and IsDissertation: "%d_%d_%d".
  QString Key() const;
  QString OperationName() const;
};

class TStudyCourseContextList {
public:
  // A new key is added; for a key present the later ExamDate wins, on equal
  // dates the one there stays.
  void Add(std::unique_ptr<TStudyCourseContext> AContext);
  // By surname (ordinal, case counts), then the latest ExamDate first.
  std::vector<const TStudyCourseContext*> GetSortedByNameAndOperation() const;
  // Of the sorted list, each context whose student differs from the one
  // before: normally one per student, its latest.
  std::vector<const TStudyCourseContext*> GetLeaveReasonContext() const;
  int Count() const { return int(FContextList.size()); }

private:
  std::map<QString, std::unique_ptr<TStudyCourseContext>> FContextList;
};

// Empties VARGRP_EWD_EVENTS and stores the 18 lists, a row per context.
void AddStudyCourseContextToCube(const std::vector<const TStudyCourseContext*>& AList);
bool PrepareStudyCourse(TfrmMonitDid& AWindow);
