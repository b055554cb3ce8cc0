#pragma once
// Mark counts for the mark statistics printouts: how often each mark occurs
// in each semester, grouped by the organisational fields chosen, from the
// students' courses and, optionally, their dissertations.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "middletier/DataModel.E.Student.h"
#include "students/frames/taEwdFrameVector.h"

class TDbTable;

class TMarkStatsParams {
public:
  // The study vector and the semesters and semesters of study (empty: any).
  std::unique_ptr<TStudentDestination> destination = std::make_unique<TStudentDestination>();
  // One student; the empty key lets the study vector choose the students.
  TStudentKey key;
  // The mark kinds (DIC_MRKNO) of the course marks counted.
  QList<int> markTypes;
  // The dissertation mark types counted too; empty: no dissertation marks.
  QList<int> dissMarkTypes;
  // A subset of UNV, FAC, MJR, SPC, SPZ, BRANCH, SSYS, STYP, FRM_CD, MARK_NO.
  QStringList fields;
  // The dissertation counts stay in rows of their own.
  bool separateDissMarks = false;
};

class TMarkStats {
public:
  // One row a group: the grouping fields, MARK_ID, MARK_COUNT, SEM and
  // DISSERTATION (1 for a dissertation row of its own); nullptr when a read
  // failed.
  static std::unique_ptr<TDbTable> GetContext(const TMarkStatsParams& AParams);

  // The read's parts, as the server gets them.
  static QString CourseGrouping(const QStringList& AFields);
  static QString DissertationGrouping(const QStringList& AFields);
  // The numeric dissertation marks (DATA_TYPE 4) as the mark dictionary's
  // IDs, then the dissertation rows merged into (or appended to) the course
  // table. AConvert gives the ID of a numeric mark.
  static void Merge(TDbTable& ACourses, TDbTable& ADissertations, const QStringList& AFields, bool ASeparate,
                    const std::function<int(double)>& AConvert);
};

class TfrmMonitDid;
class TLigComboBox;
// The semesters of DIC_SEM but the zero entry, the current one chosen.
void FillMonitSemesterCombo(TLigComboBox* ACombo);
void PrepareMarksStatsPage(TfrmMonitDid& AWindow);
bool PrepareMarksStats(TfrmMonitDid& AWindow);
void PrepareMarkStats2Page(TfrmMonitDid& AWindow);
bool PrepareMarkStats2(TfrmMonitDid& AWindow);
// The frame details and the two mark statistics kinds.
void InstallStatPrintoutKinds();
