/*
 * Carries out the two ways a candidate becomes a student and lets the user choose when student
 * rows already hold the same university, album and degree number. Build has to run before the
 * dialog is shown: it copies the candidate, makes one frame per conflicting student and works out
 * the next degree number. Overwriting puts the candidate's data into the ticked students' rows,
 * while a new degree number turns the candidate's own row into a further student. The handlers own
 * the transactions and answer through the modal result: mrOk for moved, mrAbort for left out,
 * mrCancel to end the run.
 */
#include "recruitment/admission/taEnrMoveToStud_Conflict.h"

#include <algorithm>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "platform/ui/ScrollBox.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Keys.h"

// Serves both as the column list for reading candidates and as the set of values copied when a
// student is overwritten, so a column added here is also overwritten there. It is split on bare
// commas and the parts become map keys, so it must hold no spaces.
const char* const EnrMoveCandidateFields =
    "ID,ALBUM,IDKEY,DEGNO,STATUS,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,YEARNO,SEMNO,NAME,FORENAME,SEX,UNV,EMAIL,"
    "EMAIL1,MARKED";

namespace {

// Frames are stacked with a gap of 2, so each takes 60 pixels of the list; Build sizes the form by
// the same sum.
constexpr int kFrameHeight = 58;

QString Lit(const QString& AValue) { return QString(AValue.trimmed()).replace(u'\'', QStringLiteral("''")); }

// The majors-dictionary name of a faculty (AMjr 0) or major.
QString MajorsName(int AUnv, int AFac, int AMjr) {
  // Only an entry with speciality and specialization both 0 matches, so a major's own name is
  // found and not that of one of its subdivisions. A missing dictionary or entry gives an empty
  // name.
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return QString();
  for (const TMajorsEntry* e : *majors) {
    const TStudyVector& v = e->StudyVector;
    if (v.FUniversity == AUnv && v.FFaculty == AFac && v.FMajor == AMjr && v.FSpeciality == 0 &&
        v.FSpecialization == 0)
      return e->Name.trimmed();
  }
  return QString();
}

// The separator is added even when a name is not found, so an unknown major shows as the faculty
// name followed by " / ".
QString FacAndMajor(const QString& AUnv, const QString& AFac, const QString& AMjr) {
  const int unv = AUnv.trimmed().toInt(), fac = AFac.trimmed().toInt();
  return MajorsName(unv, fac, 0) + QStringLiteral(" / ") + MajorsName(unv, fac, AMjr.trimmed().toInt());
}

// "FRM_CD='...', " of the faculty's default frame; empty when it has none.
QString FramePrefix(const TEnrCandidateRow& ACandidate) {
  // The trailing comma lets the result go straight in front of the other assignments of the SET
  // list, and an empty result leaves that list valid.
  const QString frame = TOOL_GetDefaultFrmHead(ACandidate.value(QStringLiteral("FAC")).trimmed()).trimmed();
  return frame.isEmpty() ? QString() : QStringLiteral("FRM_CD='%1', ").arg(Lit(frame));
}

}  // namespace

// Opens no transaction of its own; btnOverwriteClick wraps all its calls in one. The student row
// keeps its ID and takes ADegNo as its degree number.
bool OverwriteStudentFromCandidate(const TEnrCandidateRow& ACandidate, const QString& AStudentID, const QString& ADegNo) {
  const QString id = AStudentID.trimmed();
  if (id.isEmpty()) return false;
  // The record needs more columns than the candidate carries: REC_KIND, for one, is set below but
  // is not in EnrMoveCandidateFields. The loop adds the candidate's columns without repeating
  // those already listed.
  QStringList fields = QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM,REC_KIND")
                           .split(u',');
  for (const QString& f : QString::fromLatin1(EnrMoveCandidateFields).split(u','))
    if (!fields.contains(f)) fields << f;
  TDbRecord student(QStringLiteral("E_STUDENTS"), fields.join(u','), wtEdit, true, QString());
  // The row is read first so that columns the candidate does not supply keep the student's values
  // when the record is written.
  if (!student.ReadFromTable(QStringLiteral("ID=%1").arg(id.toInt()), QString())) {
    MsgError(QStringLiteral("Nie powiódł się zapis rekordu ewidencyjnego"));
    return false;
  }
  // ID is skipped so that the record goes on pointing at the student and not at the candidate. The
  // candidate's DEGNO, IDKEY and STATUS are copied too, which is why their final values must be
  // set after this loop.
  for (auto it = ACandidate.cbegin(); it != ACandidate.cend(); ++it)
    if (it.key() != QLatin1String("ID") && student.FieldByName(it.key())) student.SetValue(it.key(), it.value());
  student.SetValue(QStringLiteral("DEGNO"), ADegNo.trimmed());
  QString idKey;
  // Built from the record after the copy, so the key combines the candidate's university and album
  // with the degree number kept for the student.
  TOOL_MakeIdKey(student.GetValue(QStringLiteral("UNV")).trimmed(), student.GetValue(QStringLiteral("ALBUM")).trimmed(),
                 ADegNo.trimmed(), idKey);
  student.SetValue(QStringLiteral("IDKEY"), idKey);
  student.SetValue(QStringLiteral("STATUS"), QStringLiteral("1"));
  student.SetValue(QStringLiteral("REC_KIND"), QStringLiteral("1"));
  // Defaults are filled in before the fields are marked, so that the marking covers them as well.
  TOOL_FillEwdRecordDefaults(&student);
  student.MarkFilledFields();
  student.SetSQLWriteType(wtEdit);
  if (!student.InsertUpdateRecord(QString(), false)) {
    MsgError(QStringLiteral("Nie powiódł się zapis rekordu ewidencyjnego"));
    return false;
  }
  return true;
}

// Changes the candidate's row in place, so its ID survives as the student's ID. AIdKey must
// already be built for the resulting degree number, and the caller must hold the transaction,
// since the row and the accounts are two separate updates.
bool TurnCandidateIntoStudent(const TEnrCandidateRow& ACandidate, const QString& ADegNo, const QString& AIdKey) {
  // A missing or non-numeric ID converts to 0 and is refused before any SQL runs.
  const int id = ACandidate.value(QStringLiteral("ID")).trimmed().toInt();
  if (id <= 0) return false;
  QString set = FramePrefix(ACandidate) + QStringLiteral("STATUS='1', REC_KIND='1', IDKEY='%1'").arg(Lit(AIdKey));
  // An empty ADegNo is the direct move: DEGNO stays and the names are trimmed and put in upper
  // case. With "3" the row gets DEGNO='3' and ENR_CAND_NO='0', and the names are left as they are.
  if (ADegNo.isEmpty())
    set += QStringLiteral(", NAME=UPPER(TRIM(NAME)), FORENAME=UPPER(TRIM(FORENAME)), FORENAME2=UPPER(TRIM(FORENAME2))");
  else
    set += QStringLiteral(", DEGNO='%1', ENR_CAND_NO='0'").arg(ADegNo.trimmed().toInt());
  if (!UPDATE(QStringLiteral("E_STUDENTS"), set, QStringLiteral("ID='%1'").arg(id), true)) return false;
  // The candidate's bank accounts become the student's.
  TUpdateInsertSQL accounts;
  accounts.Put(QStringLiteral("WHO"), QStringLiteral("1"));
  // Only a negative count is a failure. A candidate without bank accounts gives 0 and still
  // becomes a student.
  return accounts.UpdateCount(QStringLiteral("C_USERSACC"), QStringLiteral("WHO='6' and WHO_ID='%1'").arg(id),
                              tfWithFooter) >= 0;
}

// ---------------------------------------------------------------- frame

TframeEnrMoveConflict::TframeEnrMoveConflict(TComponent* AOwner) : TLigFrame(AOwner) {}

void TframeEnrMoveConflict::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 560, kFrameHeight);
  const auto label = [this](TLigLabel*& ALabel, const char* AName, int ALeft, int ATop, int AWidth) {
    ALabel = PlaceControl<TLigLabel>(this, this, AName, ALeft, ATop, AWidth, 16);
  };
  label(labName, "labName", 8, 4, 400);
  label(labFAC, "labFAC", 8, 22, 400);
  label(labDEGNO, "labDEGNO", 8, 40, 300);
  label(labTable, "labTable", 420, 4, 120);
  labTable->SetCaption(QStringLiteral("EWIDENCJA"));
  labTable->Font().SetColor(clRed);
  chbOverwrite = PlaceControl<TLigCheckBox>(this, this, "chbOverwrite", 420, 30, 20, 18);
  // Ticked from the start, so "Nadpisz" covers every listed student unless the user unticks some.
  chbOverwrite->SetChecked(true);
  label(labOverwrite, "labOverwrite", 444, 31, 100);
  labOverwrite->SetCaption(QStringLiteral("Nadpisz"));
}

// ---------------------------------------------------------------- dialog

TfrmEnrMoveConflicts::TfrmEnrMoveConflicts(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEnrMoveConflicts::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrMoveConflicts"));
  SetCaption(QStringLiteral("Wykaz konfliktów przy przenoszeniu"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  // Comes to 345, the height Build also sets for a single conflict.
  SetBounds(0, 0, 600, 285 + kFrameHeight + 2);
  const auto label = [this](TLigLabel*& ALabel, const char* AName, int ATop, int AHeight, const QString& ACaption) {
    ALabel = PlaceControl<TLigLabel>(this, this, AName, 12, ATop, 576, AHeight);
    ALabel->SetAutoSize(false);
    ALabel->SetWordWrap(true);
    ALabel->SetBounds(12, ATop, 576, AHeight);
    ALabel->SetCaption(ACaption);
  };
  label(labInfo, "labInfo", 8, 18, QStringLiteral("Wystąpiła zbieżność albumów dla poniższego kandydata  i studentów"));
  labInfo->Font().SetStyle(fsBold);
  label(labCandidate, "labCandidate", 30, 18, QString());
  label(labCandFac, "labCandFac", 48, 18, QString());
  label(labList, "labList", 74, 18, QStringLiteral("Lista studentów o tym samym numerze albumu :"));
  sbFrames = PlaceControl<TScrollBox>(this, this, "sbFrames", 12, 94, 576, kFrameHeight + 4);
  sbFrames->SetAnchors(akLeft | akTop | akRight | akBottom);
  // The question, legend and buttons sit on a panel aligned to the bottom, so they keep their
  // place when Build changes the form's height.
  TLigPanel* bottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 100, 600, 185);
  bottom->SetAlign(alBottom);
  labQuestion = PlaceControl<TLigLabel>(this, bottom, "labQuestion", 12, 6, 576, 18);
  labQuestion->SetCaption(QStringLiteral("Proszę określić sposób przeniesienia kandydata"));
  labLegend = PlaceControl<TLigLabel>(this, bottom, "labLegend", 12, 28, 576, 90);
  labLegend->SetAutoSize(false);
  labLegend->SetWordWrap(true);
  labLegend->SetBounds(12, 28, 576, 90);
  const auto button = [this, bottom](TLigBitBtn*& AButton, const char* AName, int ALeft, const QString& ACaption) {
    AButton = PlaceControl<TLigBitBtn>(this, bottom, AName, ALeft, 140, 132, 31);
    AButton->SetCaption(ACaption);
  };
  button(btnOverwrite, "btnOverwrite", 12, QStringLiteral("Nadpisz"));
  button(btnNewDegNO, "btnNewDegNO", 156, QStringLiteral("Nowy fakultet"));
  button(btnSkip, "btnSkip", 300, QStringLiteral("Pomiń"));
  button(btnAbortAll, "btnAbortAll", 444, QStringLiteral("Przerwij"));
  btnAbortAll->SetHint(QStringLiteral("Przerwanie procesu przenoszenia kandydatów"));
  btnAbortAll->SetShowHint(true);
  btnOverwrite->OnClick = [this](TObject*) { btnOverwriteClick(); };
  btnNewDegNO->OnClick = [this](TObject*) { btnNewDegNOClick(); };
  // The two results must not be swapped: MoveCandidate goes on to the next candidate after mrAbort
  // but aborts the whole progress on mrCancel.
  btnSkip->OnClick = [this](TObject*) { SetModalResult(mrAbort); };
  btnAbortAll->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

// Meant to be called once per dialog, as frames are only appended and newDEGNO only grows. The
// student rows are read by position and must keep the column order of the SELECT in MoveCandidate:
// ID, NAME, FORENAME, FAC, MJR, YEARNO, DEGNO.
void TfrmEnrMoveConflicts::Build(const TEnrCandidateRow& ACandidate, const QList<QStringList>& AStudents,
                                 int AHighestDegNo) {
  DBCand = ACandidate;
  EwdPresent = !AStudents.isEmpty();
  const QString album = ACandidate.value(QStringLiteral("ALBUM")).trimmed();
  const QString degNo = ACandidate.value(QStringLiteral("DEGNO")).trimmed();
  const QString unv = ACandidate.value(QStringLiteral("UNV"));
  for (const QStringList& r : AStudents) {
    auto* f = Make<TframeEnrMoveConflict>(this);
    // The list's size is read before the frame is appended, so names count from 0 and the tops run
    // 0, 60, 120.
    f->SetName(QStringLiteral("frameEnrMoveConflict%1").arg(FrameList.size()));
    f->SetParent(sbFrames);
    f->SetTop(int(FrameList.size()) * (kFrameHeight + 2));
    f->StudentID = r.value(0).trimmed();
    f->labName->SetCaption(r.value(1).trimmed() + u' ' + r.value(2).trimmed() + QStringLiteral(" (") + album +
                           QStringLiteral(" / ") + degNo + u')');
    f->labFAC->SetCaption(FacAndMajor(unv, r.value(3), r.value(4)));
    f->labDEGNO->SetCaption(QStringLiteral("Rok: ") + r.value(5).trimmed() + QStringLiteral(", Fakultet: ") +
                            r.value(6).trimmed());
    bool ok = false;
    // A degree number that does not parse counts as 1. The value is not just for display:
    // overwriting writes it back to the student and builds the key from it.
    const int rowDegNo = r.value(6).trimmed().toInt(&ok);
    f->OrygDegNO = ok ? rowDegNo : 1;
    newDEGNO = std::max(newDEGNO, f->OrygDegNO);
    FrameList << f;
  }
  // The conflicting rows share the candidate's degree number; a further
  // course of study takes the number past every one of the album.
  newDEGNO = std::max(newDEGNO, AHighestDegNo) + 1;
  // At most four frames are shown and the rest are scrolled to. Two students give a form height of
  // 2 * 60 + 285 = 405 and a list of 122; six give 525 and 242, the same as four.
  const int shown = std::min(int(FrameList.size()), 4);
  SetHeight(shown * (kFrameHeight + 2) + 285);
  sbFrames->SetHeight(std::max(shown, 1) * (kFrameHeight + 2) + 2);
}

// The legend is filled in here because it quotes newDEGNO, which is final only after Build.
void TfrmEnrMoveConflicts::DoShow() {
  TLigForm::DoShow();
  labLegend->SetCaption(
      QStringLiteral("Nadpisz - dane osobowe, kierunek itp. zaznaczonych studentów nadpisz danymi kandydata\n") +
      QStringLiteral("Nowy fakultet - kandydat jest dodawany jako nowy student z kolejnym fakultetem (%1)\n").arg(newDEGNO) +
      QStringLiteral("Pomiń - kandydat nie jest przenoszony (przeskocz do kolejnego)"));
  // ENR_CAND_NO is not among the candidate's fields, so it is read separately. A failed read only
  // leaves the number blank in the caption.
  QString candNo;
  TRows rows;
  if (TOOL_SelectRows(QStringLiteral("ID13104002"), QStringLiteral("ENR_CAND_NO"), QStringLiteral("E_STUDENTS"),
                      QStringLiteral("ID='%1'").arg(DBCand.value(QStringLiteral("ID")).trimmed().toInt()), QString(),
                      rows) &&
      !rows.isEmpty())
    candNo = rows[0].value(0).trimmed();
  labCandidate->SetCaption(DBCand.value(QStringLiteral("NAME")).trimmed() + u' ' +
                           DBCand.value(QStringLiteral("FORENAME")).trimmed() + QStringLiteral(", Album: ") +
                           DBCand.value(QStringLiteral("ALBUM")).trimmed() + QStringLiteral(", Nr kand.: ") + candNo);
  labCandFac->SetCaption(FacAndMajor(DBCand.value(QStringLiteral("UNV")), DBCand.value(QStringLiteral("FAC")),
                                     DBCand.value(QStringLiteral("MJR"))));
}

// All the overwrites and the optional deletion share one transaction, so a failure on the third
// student also undoes the first two.
void TfrmEnrMoveConflicts::btnOverwriteClick() {
  if (!SQL::BeginTransaction()) return;
  bool failed = false;
  int overwritten = 0;
  for (TframeEnrMoveConflict* f : FrameList) {
    if (!f->chbOverwrite->Checked()) continue;
    // Each student is written with its own degree number from its frame, not with the candidate's.
    if (!OverwriteStudentFromCandidate(DBCand, f->StudentID, QString::number(f->OrygDegNO))) {
      failed = true;
      break;
    }
    ++overwritten;
  }
  // Offered only when some student has received the data. The REC_KIND condition keeps the
  // deletion to a row that is still a candidate, and a failed deletion rolls back the overwrites
  // too.
  if (!failed && overwritten > 0 &&
      MsgQuestion(QStringLiteral("Dane kandydata posłużyły do dodania / nadpisania co najmniej 1 rekordu dlatego kandydat "
                                 "może zostać już skasowany (zalecane).||Skasować kandydata?")))
    failed = !SQL::Delete(QStringLiteral("E_STUDENTS"),
                          QStringLiteral("ID=%1 and REC_KIND in (3, 103)").arg(DBCand.value(QStringLiteral("ID")).trimmed().toInt()),
                          true);
  if (!failed) {
    if (SQL::Commit()) {
      // With nothing ticked the commit has no changes to keep, and mrAbort makes the candidate
      // count as skipped rather than moved.
      SetModalResult(overwritten > 0 ? mrOk : mrAbort);
      return;
    }
    MsgError(QStringLiteral("Nie powidło się zatwierdzenie transakcji!"));
  }
  // No modal result is set on this path, so the dialog stays open and the user can choose another
  // way.
  SQL::RollBack();
  MsgWarning(QStringLiteral("<B>UWAGA:</B> Z powodu błędu odwołano przeniesienie kandydata."));
}

void TfrmEnrMoveConflicts::btnNewDegNOClick() {
  QString idKey;
  TOOL_MakeIdKey(DBCand.value(QStringLiteral("UNV")).trimmed(), DBCand.value(QStringLiteral("ALBUM")).trimmed(),
                 QString::number(newDEGNO), idKey);
  const QString id = DBCand.value(QStringLiteral("ID")).trimmed();
  // A key already in use ends the attempt before anything is changed and leaves the dialog open
  // for another choice.
  if (!TOOL_CheckIdKeyUnique(id, idKey)) return;
  // MoveCandidate takes DBCand over on mrOk, which is how the new degree number and key reach the
  // caller. After a failure the result is mrAbort and the changed copy is dropped.
  DBCand[QStringLiteral("DEGNO")] = QString::number(newDEGNO);
  DBCand[QStringLiteral("IDKEY")] = idKey;
  // The same transaction and account move as a direct move.
  if (!SQL::BeginTransaction()) return;
  // The non-empty degree number selects the branch that writes DEGNO and resets ENR_CAND_NO. The
  // commit is part of the condition, so a failed commit also ends in the rollback.
  if (TurnCandidateIntoStudent(DBCand, QString::number(newDEGNO), idKey) && SQL::Commit()) {
    SetModalResult(mrOk);
    return;
  }
  SQL::RollBack();
  SetModalResult(mrAbort);
}
