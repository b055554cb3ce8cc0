#pragma once
// "Wykaz konfliktów przy przenoszeniu": the student rows holding the moved
// candidate's university, album and degree number, each in a frame with its
// "Nadpisz" box, and the four ways on: overwrite the ticked students from
// the candidate, add the candidate as a new course of study (the next
// degree number), skip the candidate, or stop the whole move.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigLabel;
class TScrollBox;

// A candidate as the move reads it: column name to value.
using TEnrCandidateRow = QMap<QString, QString>;
// The candidate record's columns, in their order.
extern const char* const EnrMoveCandidateFields;

// The student row ID overwritten from the candidate with ADegNo as its
// degree number; false (reported) when it was not written.
bool OverwriteStudentFromCandidate(const TEnrCandidateRow& ACandidate, const QString& AStudentID, const QString& ADegNo);
// The candidate's own row made the student's, in the open transaction:
// frame, status, record kind, degree number (ADegNo empty: kept), key and
// names; its accounts moved from the candidate to the student. False on an
// error (reported).
bool TurnCandidateIntoStudent(const TEnrCandidateRow& ACandidate, const QString& ADegNo, const QString& AIdKey);

class TframeEnrMoveConflict : public TLigFrame {
public:
  explicit TframeEnrMoveConflict(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeEnrMoveConflict"); }
  void AfterConstruction() override;

  QString StudentID;
  int OrygDegNO = 1;
  TLigLabel *labName = nullptr, *labFAC = nullptr, *labDEGNO = nullptr, *labTable = nullptr, *labOverwrite = nullptr;
  TLigCheckBox* chbOverwrite = nullptr;
};

class TfrmEnrMoveConflicts : public TLigForm {
public:
  explicit TfrmEnrMoveConflicts(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrMoveConflicts"); }
  void AfterConstruction() override;

  // The frames of the student rows (ID, NAME, FORENAME, FAC, MJR, YEARNO,
  // DEGNO, SSYS, STYP each), the next degree number (past AHighestDegNo,
  // the highest of every student row of the album, too) and the height.
  void Build(const TEnrCandidateRow& ACandidate, const QList<QStringList>& AStudents, int AHighestDegNo = 0);

  void btnOverwriteClick();
  void btnNewDegNOClick();

  TEnrCandidateRow DBCand;
  bool EwdPresent = false;
  QList<TframeEnrMoveConflict*> FrameList;
  int newDEGNO = 1;

  TLigLabel *labInfo = nullptr, *labCandidate = nullptr, *labCandFac = nullptr, *labList = nullptr,
            *labQuestion = nullptr, *labLegend = nullptr;
  TScrollBox* sbFrames = nullptr;
  TLigBitBtn *btnOverwrite = nullptr, *btnSkip = nullptr, *btnNewDegNO = nullptr, *btnAbortAll = nullptr;

protected:
  void DoShow() override;
};
