// Reading and saving the candidate, and its numbers: the candidate number
// reserved in G_LOCKNO for the study vector and recruitment, the album and
// degree numbers of an accepted candidate, the financial number, the study
// vector's handlers, closing and the moves to the previous or next row.
#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/candidate/taEnrFramePreference.h"
#include "recruitment/candidate/taEnrSurvey.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Keys.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdFramePrevUnvs.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "Components/controls/FormBaseAE.h"

namespace {

const char* const ObligFields = "UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM";
// The columns read from E_SSCHOOLS into FRecSchool, which PaintCandidateRecord hands to
// frameStudentSSchool.
const char* const SchoolFields = "ID,NAME,ADDRESS,PLACE,ZIP,POST_BOX,SS_TYPE,PROFILE,PHONE,TELEX,FAX,EKD,PROVINCE,POWIAT,COMMUNE";

// A typed value as an SQL literal's inside: its apostrophes doubled.
QString Lit(const QString& AValue) { return QString(AValue).replace(u'\'', QStringLiteral("''")); }
// Gives ADefault for anything that is not a whole number in the range of int: " 12 " is 12, while
// "", "NULL" and "12.5" give the default. Callers choose the default so that it means "nothing" to
// them, such as 0 or -1.
int IntOf(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

}  // namespace

// Passes the key through a number: "007" becomes "7", while no choice or a key that is no number
// becomes "0". The result can thus stand unquoted in SQL and be compared as text with the starting
// values, which are normalised in the same way.
QString TfrmEnrCandidateAE::VectorKey(TLigComboBox* ACombo) const {
  return ACombo->ItemIndex() < 0 ? QStringLiteral("0") : QString::number(IntOf(ACombo->SelectedKey(), 0));
}

// The study vector and recruitment within which a candidate number has to be unique. It serves for
// both G_LOCKNO and E_STUDENTS. aSaveExecute builds the same text from the reserved keys and
// compares the two as strings, so a change of order or spacing has to be made in both places.
QString TfrmEnrCandidateAE::VectorCondition() const {
  TframeStudentGeneral* g = frameStudentGeneral;
  return QStringLiteral("UNV=%1 and FAC=%2 and MJR=%3 and SSYS=%4 and STYP=%5 and BRANCH=%6 and ENR_RECR=%7")
      .arg(VectorKey(g->ocbUnv), VectorKey(g->ocbFac), VectorKey(g->ocbMjr), VectorKey(g->ocbSSys), VectorKey(g->ocbSTyp),
           VectorKey(g->ocbBranch), VectorKey(ocbRecruitment));
}

// ----------------------------------------------------------------- reading

void TfrmEnrCandidateAE::MakeRecord() {
  // The settings may narrow the columns for the recruitment type; without them the full student
  // list is used. This is why other code asks FieldByName before it touches a column.
  QString fields = TASettings() ? TASettings()->RecrTypeFields() : QString();
  if (fields.trimmed().isEmpty()) fields = StudentAllFields;
  QStringList names = fields.split(u',');
  // IS_ENR_ACCEPTED must not be written with the row: TOOL_UpdateEnrAccepted sets it afterwards on
  // all of the candidate's rows.
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const QString& N) { return N.trimmed().compare(QLatin1String("IS_ENR_ACCEPTED"), Qt::CaseInsensitive) == 0; }),
              names.end());
  // The assignment frees the previous record, so bare pointers to it, such as
  // frameStudentPersonal->FDBRec, are stale from here until they are set again.
  FEnrRecord = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), names.join(u','), wtNone, true,
                                           QString::fromLatin1(ObligFields));
}

// Starts the form on a candidate. WinType must be set before the call: for adding it only prepares
// an empty record, for editing it reads the row, remembers the starting values that later checks
// compare with, and paints.
void TfrmEnrCandidateAE::ReadFromTable(const QString& AKey) {
  if (WinType == wtNone) {
    MsgError(QStringLiteral("Zanim wywołasz ReadFromTable musisz określić WinType !!!"));
    return;
  }
  // Runs on every return below, a failed read included. WhoID is looked at only then, so the
  // frames get the ID found in the row and not the one from before. SetModified comes last because
  // filling the frames and painting may touch controls.
  auto done = qScopeGuard([this] {
    const int id = IntOf(WhoID, 0);
    if (FrameVAcc1) {
      // -1 stands for "no candidate" here.
      FrameVAcc1->SetWhoID(WinType == wtEdit && id > 0 ? QString::number(id) : QStringLiteral("-1"));
      FrameVAcc1->ReadFromTable();
    }
    FramePrevUnvs->SetStudentID(WinType == wtEdit && id > 0 ? QString::number(id) : QString());
    SetModified(false);
  });
  MakeRecord();
  FEnrSurvey = TEnrSurvey::CreateAndLoad(WhoID);
  // The old record is gone since MakeRecord, so the frame gets the new pointer at once, also when
  // adding.
  frameStudentPersonal->FDBRec = FEnrRecord.get();
  FKey = AKey;
  FRecSchool.reset();
  // An empty snapshot makes FillCandidateRecord write every column, so states of the previous
  // candidate cannot hide a change.
  FPainted.clear();
  // A new candidate needs no more than the empty record and survey.
  if (WinType != wtEdit) return;
  // The right is only remembered here; reading goes on whatever the answer is.
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("E_STUDENTS"), AKey, false);
  if (!FEnrRecord->ReadFromTable(AKey, QString())) {
    MsgWarning(QStringLiteral("Nie powiódł się odczyt danych kandydata!"));
    return;
  }
  TDbRecord& r = *FEnrRecord;
  // AKey can be any condition, so the ID is taken from the row found and the record's key is
  // rewritten to name that ID alone.
  WhoID = QString::number(IntOf(r.GetValue(QStringLiteral("ID")), 0));
  r.SetKey(QStringLiteral("ID='%1'").arg(WhoID));
  // MakeRecord creates the record with wtNone; it becomes writable only after a row has been read.
  r.SetSQLWriteType(wtEdit);
  // The survey was created with the WhoID from before the read, so it is pointed at the row's
  // candidate and loaded if that has not happened yet.
  FEnrSurvey->SetCandidateID(WhoID);
  if (!FEnrSurvey->Loaded()) FEnrSurvey->Load();
  const auto value = [&r](const char* AName) { return r.GetValue(QString::fromLatin1(AName)).trimmed(); };
  // The album and degree number as stored. RestoreAlbum writes them back when the user drops the
  // changes, and eAlbumValidate lets the same album pass.
  FStartingKey.Album = IntOf(value("ALBUM"), 0);
  FStartingKey.Degno = IntOf(value("DEGNO"), 1);
  // Together with the recruitment and the numbers below these tell whether the candidate still has
  // its own number in its own vector; such a number needs neither a check nor a reservation.
  FStartingUNV = value("UNV");
  FStartingFAC = value("FAC");
  FStartingMJR = value("MJR");
  FStartingSPC = value("SPC");
  FStartingSSYS = value("SSYS");
  FStartingSTYP = value("STYP");
  FStartingBRANCH = value("BRANCH");
  FStartingRECR = value("ENR_RECR");
  FStartingFinNo = value("FINNO");
  FStartingCandNo = r.GetValue(FEnrNumString).trimmed();
  // The registration major of the study vector.
  RegMajorID = 0;
  QStringList parts;
  for (const char* c : {"UNV", "FAC", "MJR", "SPC", "SSYS", "STYP", "BRANCH"})
    parts << QStringLiteral("%1=%2").arg(QString::fromLatin1(c)).arg(IntOf(value(c), 0));
  if (QUICK_Select(QStringLiteral("ID"), QStringLiteral("REG_MAJORS"), parts.join(QStringLiteral(" AND "))) && QUICK_RowCount > 0)
    RegMajorID = QUICK_AsInteger(1, 0);
  // Only a positive number is looked up. If the school cannot be read, the record is dropped
  // again, so FRecSchool is either null or filled.
  const int regon = IntOf(value("SS_REGON"), -1);
  if (regon > 0) {
    FRecSchool = std::make_unique<TDbRecord>(QStringLiteral("E_SSCHOOLS"), QString::fromLatin1(SchoolFields), wtNone, false,
                                             QString());
    if (!FRecSchool->ReadFromTable(QStringLiteral("ID='%1'").arg(regon), QString())) FRecSchool.reset();
  }
  // Grids and exams come before painting, and painting before SwitchGCSE, so the latter works on a
  // form that already shows the record.
  PointGridsAtCandidate();
  UpdateExams();
  for (TLigGrid* g : {gSurvey, gSurveyPreference, ogSSchools2}) g->Refresh();
  ReadEwdEvents();
  PaintCandidateRecord();
  SwitchGCSE(IsCode3Or4(value("GCSE_TYPE")), IntOf(value("MJR"), 0));
}

void TfrmEnrCandidateAE::UpdateExams() {
  // The exams are read only while their page is shown, which saves a query for types without it.
  // The filter takes WhoID and GCSE_TYPE from the record, so both must be up to date when this is
  // called.
  if (!tsEnrPoints->TabVisible() || !FEnrRecord) return;
  ogRecrPoints->SQL_Filter = QStringLiteral("P.ENR_CAND_ID = %1 AND EX.CD_GCSE_TYPE=%2")
                                 .arg(IntOf(WhoID, -1))
                                 .arg(IntOf(FEnrRecord->GetValue(QStringLiteral("GCSE_TYPE")), 0));
  ogRecrPoints->Refresh();
}

// ------------------------------------------------------------------ saving

bool TfrmEnrCandidateAE::CheckBeforeSave() {
  if (chbAccepted->Checked() && eAlbum->Text().trimmed().isEmpty()) eAlbum->SetText(QStringLiteral("0"));
  // The combination of the vector is checked only where its page is shown. On a refusal that page
  // is brought to the front so that the user sees the fields concerned.
  if (tsAdministration->TabVisible() && !frameStudentGeneral->CheckUNV__SSYS_Combination()) {
    PageControl->SetActivePage(tsAdministration);
    return false;
  }
  // The starting PESEL goes along with the typed one, so the check can tell an unchanged number
  // from a new one.
  return TOOL_CheckCandidatePeselUnique(frameStudentPersonal->ePESEL->Text().trimmed(),
                                        frameStudentPersonal->StartingPESEL.trimmed());
}

// Puts one row into G_LOCKNO for the number in the chosen vector and recruitment. ALBUM 0 and
// FINNO "0" show that it reserves a candidate number only; ReleaseCandNo deletes with ALBUM=0 and
// the same vector columns. ReserveCandNo takes a failed insert for a number already held
// elsewhere.
bool TfrmEnrCandidateAE::InsertCandNoReservation(const QString& ANumber) {
  TframeStudentGeneral* g = frameStudentGeneral;
  TUpdateInsertSQL s;
  s.Put(QStringLiteral("ALBUM"), 0);
  s.Put(QStringLiteral("UNV"), VectorKey(g->ocbUnv));
  s.Put(QStringLiteral("FAC"), VectorKey(g->ocbFac));
  s.Put(QStringLiteral("MJR"), VectorKey(g->ocbMjr));
  s.Put(QStringLiteral("SSYS"), VectorKey(g->ocbSSys));
  s.Put(QStringLiteral("STYP"), VectorKey(g->ocbSTyp));
  s.Put(QStringLiteral("BRANCH"), VectorKey(g->ocbBranch));
  s.Put(QStringLiteral("ENR_RECR"), VectorKey(ocbRecruitment));
  s.Put(QStringLiteral("ENR_CAND_NO"), ANumber);
  s.Put(QStringLiteral("FINNO"), QStringLiteral("0"));
  s.Put(QStringLiteral("CREATE_TIME"), QStringLiteral("NOW"));
  return s.Insert(QStringLiteral("G_LOCKNO"), tfNoFooter, false);
}

// Reserves the number in the edit for the vector chosen now. The caller has to release an earlier
// reservation first, since the FGeneratedCandNo fields remember only one.
bool TfrmEnrCandidateAE::ReserveCandNo() {
  TframeStudentGeneral* g = frameStudentGeneral;
  const QString number = eCandNo->Text().trimmed();
  FGeneratedCandNo = number;
  // The vector is stored beside the number because the combos may change before the release, which
  // must still find the row that was inserted.
  FGeneratedCandNoUNV = VectorKey(g->ocbUnv);
  FGeneratedCandNoFAC = VectorKey(g->ocbFac);
  FGeneratedCandNoMJR = VectorKey(g->ocbMjr);
  FGeneratedCandNoSSYS = VectorKey(g->ocbSSys);
  FGeneratedCandNoSTYP = VectorKey(g->ocbSTyp);
  FGeneratedCandNoBRANCH = VectorKey(g->ocbBranch);
  FGeneratedCandNoRECR = VectorKey(ocbRecruitment);
  if (InsertCandNoReservation(number)) return true;
  MsgWarning(QStringLiteral("<b>Uwaga:</b> Dodawany numer kandydata został przed chwilą zajęty na innym stanowisku."));
  if (eCandNo->CanFocus()) SetActiveControl(eCandNo);
  // -1 means that this form holds no reservation; without it a later release would try to delete a
  // row that was not inserted here.
  FGeneratedCandNo = QStringLiteral("-1");
  return false;
}

void TfrmEnrCandidateAE::ReleaseCandNo() {
  // Makes a repeated call harmless: CloseQuery and BeforeDestruction both release, and the second
  // finds -1.
  if (FGeneratedCandNo == QLatin1String("-1")) return;
  // Only this form's own row: the number in the vector and recruitment it
  // was reserved for.
  SQL::Delete(QStringLiteral("G_LOCKNO"),
              QStringLiteral("ENR_CAND_NO='%1' and UNV=%2 and FAC=%3 and MJR=%4 and SSYS=%5 and STYP=%6 and BRANCH=%7 "
                             "and ENR_RECR=%8 and ALBUM=0")
                  .arg(Lit(FGeneratedCandNo), FGeneratedCandNoUNV, FGeneratedCandNoFAC, FGeneratedCandNoMJR,
                       FGeneratedCandNoSSYS, FGeneratedCandNoSTYP, FGeneratedCandNoBRANCH, FGeneratedCandNoRECR),
              true);
  FGeneratedCandNo = QStringLiteral("-1");
}

void TfrmEnrCandidateAE::ReleaseFinNo() {
  if (FGeneratedFinNo == QLatin1String("-1")) return;
  // ENR_CAND_NO '0' and ALBUM 0 are what aSaveExecute writes into a row for a financial number, so
  // reservations of candidate numbers are not hit.
  SQL::Delete(QStringLiteral("G_LOCKNO"),
              QStringLiteral("FINNO='%1' and ENR_CAND_NO='0' and ALBUM=0").arg(Lit(FGeneratedFinNo)), true);
  FGeneratedFinNo = QStringLiteral("-1");
}

// Saves the candidate and returns true only when the row is stored and the form is ready again.
// The order is: checks, number reservations, filling the record, survey, row, then what depends on
// the row's ID. A refusal returns false and leaves the user's input in the controls.
bool TfrmEnrCandidateAE::aSaveExecute() {
  if (!FEnrRecord) return false;
  FEnrRecord->SetSQLWriteType(WinType);
  // 1., 2.
  if (eAlbum->Text().trimmed().isEmpty()) eAlbum->SetText(QStringLiteral("0"));
  if (!ValidateAllControls(this) || !CheckBeforeSave()) return false;
  const QString number = eCandNo->Text().trimmed();
  const int type = RecrType();
  // Types 4 to 9 skip the reservation of a typed candidate number further down.
  const bool folder = type >= 4 && type <= 9;
  // 3. A proposed number that another workstation holds as well: a new one.
  if (!number.isEmpty() && number == FProposedCandNo) {
    const int held = SQL::Count(QStringLiteral("ENR_CAND_NO"), QStringLiteral("G_LOCKNO"),
                                QStringLiteral("ENR_CAND_NO='%1' and %2").arg(Lit(number), VectorCondition()));
    // A negative count means that the query failed. Saving stops, because nobody can say whether
    // the number is free.
    if (held < 0) return false;
    const bool ours = FGeneratedCandNo == number;
    // The count includes this form's own row. With our reservation 1 is fine and 2 means somebody
    // else holds the number too; without it 1 is already too many.
    if (held > (ours ? 1 : 0)) {
      btnNewCandNoClick();
      MsgWarning(QStringLiteral("<b>UWAGA:</b> Ponieważ na innym stanowisku zajęto ten numer kandydata to wygenerowano "
                                "nowy numer: ") +
                 eCandNo->Text());
      // The new number was proposed but could not be reserved, or could not be found at all, so
      // there is nothing to save with.
      if (FGeneratedCandNo == QLatin1String("-1")) return false;
    }
  }
  // 4. Reservations no longer in the fields (or of another vector).
  const QString finno = eFinancialNo->Text().trimmed();
  // The user has typed another financial number since the suggestion; the old one is given back
  // before the new one is reserved.
  if (FGeneratedFinNo != QLatin1String("-1") && FGeneratedFinNo != finno) ReleaseFinNo();
  const QString vector = VectorCondition();
  const QString reservedVector =
      QStringLiteral("UNV=%1 and FAC=%2 and MJR=%3 and SSYS=%4 and STYP=%5 and BRANCH=%6 and ENR_RECR=%7")
          .arg(FGeneratedCandNoUNV, FGeneratedCandNoFAC, FGeneratedCandNoMJR, FGeneratedCandNoSSYS, FGeneratedCandNoSTYP,
               FGeneratedCandNoBRANCH, FGeneratedCandNoRECR);
  // The number or the vector has moved on, so the row is released under its old keys.
  // FGeneratedCandNo becomes -1, and the next step reserves the number again for the present
  // vector.
  if (FGeneratedCandNo != QLatin1String("-1") && (FGeneratedCandNo != eCandNo->Text().trimmed() || reservedVector != vector))
    ReleaseCandNo();
  // 5. The typed number reserved; a candidate's own number as read needs none.
  const bool ownNumber = WinType == wtEdit && eCandNo->Text().trimmed() == FStartingCandNo &&
                         VectorKey(frameStudentGeneral->ocbUnv) == QString::number(IntOf(FStartingUNV, 0)) &&
                         VectorKey(frameStudentGeneral->ocbFac) == QString::number(IntOf(FStartingFAC, 0)) &&
                         VectorKey(frameStudentGeneral->ocbMjr) == QString::number(IntOf(FStartingMJR, 0)) &&
                         VectorKey(frameStudentGeneral->ocbSSys) == QString::number(IntOf(FStartingSSYS, 0)) &&
                         VectorKey(frameStudentGeneral->ocbSTyp) == QString::number(IntOf(FStartingSTYP, 0)) &&
                         VectorKey(frameStudentGeneral->ocbBranch) == QString::number(IntOf(FStartingBRANCH, 0)) &&
                         VectorKey(ocbRecruitment) == QString::number(IntOf(FStartingRECR, 0));
  // Needed only for a number that is not empty, not already reserved by this form and not the
  // candidate's own. As && stops at the first false, ReserveCandNo runs last and only when all the
  // others hold.
  if (!eCandNo->Text().trimmed().isEmpty() && eCandNo->Text().trimmed() != FGeneratedCandNo && !folder && !ownNumber &&
      !ReserveCandNo())
    return false;
  // 6. The financial number reserved.
  if (!finno.isEmpty() && finno != FGeneratedFinNo && !(WinType == wtEdit && finno == FStartingFinNo)) {
    TUpdateInsertSQL s;
    // The financial number is reserved without a vector, so all its columns are 0. ReleaseFinNo
    // finds the row by ENR_CAND_NO '0' and ALBUM 0.
    for (const char* c : {"ALBUM", "UNV", "FAC", "SSYS", "STYP", "BRANCH", "MJR", "ENR_RECR"}) s.Put(QString::fromLatin1(c), 0);
    s.Put(QStringLiteral("ENR_CAND_NO"), QStringLiteral("0"));
    s.Put(QStringLiteral("FINNO"), finno);
    s.Put(QStringLiteral("CREATE_TIME"), QStringLiteral("NOW"));
    if (!s.Insert(QStringLiteral("G_LOCKNO"), tfNoFooter, true)) return false;
    // Remembered only after the insert has succeeded. A second attempt to save then finds the
    // number reserved and does not insert it twice.
    FGeneratedFinNo = finno;
  }
  TDbRecord& r = *FEnrRecord;
  // As read: a refused save before has filled the record already.
  const TTADBField* accepted = r.FieldByName(QStringLiteral("ENR_ACCEPTED"));
  // A missing column counts as not accepted, so the question below is skipped and the signal may
  // be sent.
  const bool wasAccepted = accepted && Char2Bool(accepted->StartValue);
  try {
    // 7.
    if (wasAccepted && !chbAccepted->Checked() &&
        !MsgQuestion(QStringLiteral("Czy zmienić wartość pola [b]%1[/b]?").arg(chbAccepted->Caption())))
      return false;
    // 8. The record filled; the survey's VQZ answers.
    FillCandidateRecord();
    // Works on the survey object, which is saved before the row. A survey that cannot be stored
    // thus ends the save with the candidate's row untouched.
    PutVQZSurveyAnswers();
    r.MarkAllFields();
    // 9.
    if (type == 2 && FEnrSurvey && !FEnrSurvey->Save()) return false;
    // 10., 11.
    const int id = r.InsertUpdateRecord_GetID(false, QStringLiteral("ID"), true);
    if (id < 0) return false;
    // A new candidate has its ID only from here on; the survey frame, the grid and the reread
    // below all rely on WhoID.
    if (WinType == wtAdd) WhoID = QString::number(id);
    r.SetValue(QStringLiteral("ID"), WhoID);
    // IS_ENR_ACCEPTED of all the candidate's rows, now that the row is written.
    TOOL_UpdateEnrAccepted(FEnrRecord.get());
    // 12.
    if (chbAccepted->Checked() && !wasAccepted) EmitCandidateAcceptedSignal(IntOf(WhoID, 0));
    // 13.
    if (WinType == wtAdd && LigGrid) TOOL_RefreshAfterInsertByID(WhoID, LigGrid, FEnrRecord.get());
    // 14.
    if (FrameVAcc1) {
      // Comes after the insert, because the frame needs the real ID and not the -1 it had while
      // adding.
      FrameVAcc1->SetWhoID(WhoID);
      FrameVAcc1->DoUpdate();
    }
    // The stored number lives in the row now: its reservation is done.
    if (WinType == wtAdd) {
      // Released only after the row is stored. Earlier, another workstation could take the number
      // between the release and the insert.
      ReleaseCandNo();
      FProposedCandNo = QStringLiteral("-1");
    }
    // 15., 16.
    if (WinType == wtAdd && TSettings::GetInt(QStringLiteral("AFTER_ADD")) == 1) {
      // The setting keeps the form on the candidate just added. WinType has to change before
      // ReadFromTable, which in any other mode would return before reading the row.
      WinType = wtEdit;
      ReadFromTable(QStringLiteral("ID = ") + WhoID);
      SetModified(false);
      EnableControls();
      return true;
    }
    SetModified(false);
    if (WinType == wtEdit) {
      // 17.
      if (LigGrid) LigGrid->Refresh();
      // The key is put aside because the record is emptied and read again; it is then set anew so
      // that the next save updates the same row.
      const QString key = r.Key();
      r.ResetAll();
      r.ReadFromTable(key, QString());
      r.SetKey(key);
      r.SetSQLWriteType(wtEdit);
      // The numbers just stored become the starting ones, so a second save in the same window does
      // not take them for changed.
      FStartingCandNo = r.GetValue(FEnrNumString).trimmed();
      FStartingFinNo = r.GetValue(QStringLiteral("FINNO")).trimmed();
      pSurveyShell->SetVisible(false);
      PointGridsAtCandidate();
      UpdateExams();
      for (TLigGrid* g : {gSurvey, gSurveyPreference, ogSSchools2}) g->Refresh();
      ReadEwdEvents();
      // Painting also renews the snapshot in FPainted; the next save then compares with what is in
      // the database now.
      PaintCandidateRecord();
      SetModified(false);
      return true;
    }
    // 18. A fresh form for the next candidate on the same study vector.
    // The profile is kept with the vector: without it the next candidate's
    // vector would be incomplete.
    r.StoreFields(QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,SSYS,STYP,PROFILE,SEMNO,YEARNO"));
    // Empties the record between StoreFields and RestoreFields, so only the columns of the vector
    // named above go over to the next candidate.
    r.ResetAll();
    r.RestoreFields();
    r.SetSQLWriteType(wtAdd);
    // "0" marks a candidate not yet stored. With this ID PutVQZSurveyAnswers does nothing for the
    // new survey made below.
    WhoID = QStringLiteral("0");
    if (FrameVAcc1) {
      FrameVAcc1->SetWhoID(QStringLiteral("-1"));
      FrameVAcc1->ReadFromTable();
    }
    FEnrSurvey = std::make_unique<TEnrSurvey>(WhoID);
    FGeneratedFinNo = QStringLiteral("-1");
    // The controls are emptied first and the kept vector is painted after that. The new number
    // comes last, since its search reads the vector from the combos.
    ClearControls(PageControl);
    DoShow();
    frameStudentGeneral->PaintDBRec(FEnrRecord.get());
    btnNewCandNoClick();
    // Clearing, painting and the new number have touched the controls, though the user has entered
    // nothing yet.
    SetModified(false);
    BringToFront();
    if (eCandNo->CanFocus()) SetActiveControl(eCandNo);
    return true;
  } catch (const EAbort&) {
    // EAbort ends the save without a message. It must stand before the general handler, which
    // reports an error.
    return false;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd krytyczny podczas dodawania danych kandydata do bazy danych!"));
    return false;
  }
}

// ------------------------------------------------------------------ numbers

bool TfrmEnrCandidateAE::eCandNoValidate(QString& AError) {
  const QString number = eCandNo->Text().trimmed();
  // An empty number is not checked for being taken.
  if (number.isEmpty()) return true;
  // With the setting SPC a number has to be unique within the speciality as well, so two
  // specialities of one major may use the same number.
  const bool spc = TSettings::GetStr(QStringLiteral("ENR_NUM_UNIQ")).trimmed() == QLatin1String("SPC");
  TframeStudentGeneral* g = frameStudentGeneral;
  // Both sides become plain numbers, so an empty starting value equals a combo without a choice:
  // each gives "0".
  const auto same = [this](TLigComboBox* ACombo, const QString& AStart) {
    return VectorKey(ACombo) == QString::number(IntOf(AStart, 0));
  };
  // The candidate's own number in its own vector passes without a query.
  if (number == FStartingCandNo && same(g->ocbUnv, FStartingUNV) && same(g->ocbFac, FStartingFAC) &&
      same(g->ocbSSys, FStartingSSYS) && same(g->ocbSTyp, FStartingSTYP) && same(g->ocbBranch, FStartingBRANCH) &&
      same(ocbRecruitment, FStartingRECR) && same(g->ocbMjr, FStartingMJR) && (!spc || same(g->ocbSpc, FStartingSPC)))
    return true;
  // All nine values go into one arg call, which Qt replaces in a single pass: a typed "%2" in the
  // number is not taken for a placeholder. The numbering ends at nine here, and SPC is added
  // separately. This asks the stored candidates; reservations in G_LOCKNO are looked at by
  // aSaveExecute.
  QString where = QStringLiteral("%1='%2' and UNV='%3' and FAC='%4' and SSYS='%5' and STYP='%6' and BRANCH='%7' and "
                                 "ENR_RECR='%8' and MJR='%9'")
                      .arg(FEnrNumString, Lit(number), VectorKey(g->ocbUnv), VectorKey(g->ocbFac), VectorKey(g->ocbSSys),
                           VectorKey(g->ocbSTyp), VectorKey(g->ocbBranch), VectorKey(ocbRecruitment), VectorKey(g->ocbMjr));
  if (spc) where += QStringLiteral(" and SPC='%1'").arg(VectorKey(g->ocbSpc));
  where += QStringLiteral(" and REC_KIND='3'");
  // Leaves out the candidate's own row, which would otherwise refuse its number after a change of
  // vector and back.
  if (IntOf(WhoID, 0) > 0) where += QStringLiteral(" and ID<>%1").arg(IntOf(WhoID, 0));
  TRows rows;
  // A failed query is treated like a number that is taken: without an answer the number must not
  // pass.
  if (!TOOL_SelectRows(QStringLiteral("ID02160008"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"), where, QString(), rows,
                       true) ||
      !rows.isEmpty()) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Podany numer kandydata jest już zajęty."));
    // The message has already been shown, so the error text is just a blank.
    AError = QStringLiteral(" ");
    return false;
  }
  return true;
}

// Proposes the number after the highest one stored in this vector and recruitment, passes over
// those reserved in G_LOCKNO and reserves the result at once. It needs the recruitment and the
// vector to be chosen; changes of faculty and recruitment call it again while adding.
void TfrmEnrCandidateAE::btnNewCandNoClick() {
  if (ocbRecruitment->ItemIndex() < 0) {
    MsgWarning(QStringLiteral("Proszę najpierw określić nabór."));
    if (ocbRecruitment->CanFocus()) SetActiveControl(ocbRecruitment);
    return;
  }
  if (Screen) Screen->SetCursor(crHourGlass);
  auto cursor = qScopeGuard([] {
    if (Screen) Screen->SetCursor(crDefault);
  });
  // The form's own reservation goes first. If it stayed, the loop below would count it as held and
  // skip a number for nothing.
  ReleaseCandNo();
  const QString vector = VectorCondition();
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02160009"), FEnrNumString, QStringLiteral("E_STUDENTS"),
                       QStringLiteral("REC_KIND='3' and ") + vector, FEnrNumString + QStringLiteral(" DESC"), rows))
    return;
  // The highest number in numeric order: "100" above "99".
  QString highest;
  for (const QStringList& row : rows) {
    const QString v = row.value(0).trimmed();
    // Empty numbers are left out. The rows come sorted as the database sees fit, so each one is
    // compared and not just the first taken.
    if (!v.isEmpty() && (highest.isEmpty() || TOOL_NumberBelow(highest, v))) highest = v;
  }
  // The first candidate of a vector and recruitment gets 1.
  QString proposal = highest.isEmpty() ? QStringLiteral("1") : TOOL_NextNumber(highest);
  // Moves on while the proposal is reserved: if 41 is the highest stored number and 42 and 43 are
  // reserved, 44 is proposed. The guard ends the search after 10000 steps, so it cannot run
  // forever.
  for (int guard = 0; guard < 10000; ++guard) {
    const int held = SQL::Count(QStringLiteral("ENR_CAND_NO"), QStringLiteral("G_LOCKNO"),
                                QStringLiteral("ENR_CAND_NO='%1' and %2").arg(Lit(proposal), vector));
    // The count failed, so nothing is proposed and the edit keeps its text. FGeneratedCandNo is -1
    // by now, which aSaveExecute checks.
    if (held < 0) return;
    if (held == 0) break;
    proposal = TOOL_NextNumber(proposal);
  }
  eCandNo->SetText(proposal);
  // Remembered apart from the reservation: it tells aSaveExecute that the number comes from the
  // form and may be exchanged.
  FProposedCandNo = proposal;
  ReserveCandNo();
}

// Asks albumGenerateFunction for an album and degree number and puts the pair into the edits and
// the record. University and PESEL are taken from the record, so it has to be filled with them
// beforehand.
void TfrmEnrCandidateAE::FindFreeAlbum() {
  if (!albumGenerateFunction || !FEnrRecord) return;
  const TAlbumPair pair = albumGenerateFunction(IntOf(WhoID, 0), IntOf(FEnrRecord->GetValue(QStringLiteral("UNV")), 0),
                                                FEnrRecord->GetValue(QStringLiteral("PESEL")).trimmed());
  // No album was found; the present one stays.
  if (pair.Album <= 0) return;
  // Raised around the two edits so that their change counts as painting and not as the user's
  // input.
  FPaintDBRec = true;
  eAlbum->SetText(QString::number(pair.Album));
  eDegNo->SetText(QString::number(pair.DegNo));
  FPaintDBRec = false;
  FGeneratedAlbum = QString::number(pair.Album);
  FGeneratedAlbumUnv = FEnrRecord->GetValue(QStringLiteral("UNV")).trimmed();
  // Lets eAlbumValidate pass the generated number without a second check, and makes the moves to
  // another row restore the stored album.
  AlbumAutoGenerated = true;
  if (TTADBField* f = FEnrRecord->FieldByName(QStringLiteral("ALBUM"))) f->SetEachValue(QString::number(pair.Album));
  if (TTADBField* f = FEnrRecord->FieldByName(QStringLiteral("DEGNO"))) f->SetEachValue(QString::number(pair.DegNo));
  SetModified(true);
}

// Checks an album typed for an accepted candidate, and for a stored candidate also writes it to
// the row at once. That is why dropping the changes later has to go through RestoreAlbum.
bool TfrmEnrCandidateAE::eAlbumValidate(QString& AError) {
  // Without acceptance FillCandidateRecord stores album 0, so the text does not matter.
  if (!chbAccepted->Checked()) return true;
  const QString album = eAlbum->Text().trimmed();
  const QString unv = VectorKey(frameStudentGeneral->ocbUnv);
  // Nothing to check for the stored album in the same university, for a generated one, or for 0,
  // which means that none has been given.
  if ((IntOf(album, 0) == FStartingKey.Album && unv == QString::number(IntOf(FStartingUNV, 0))) || AlbumAutoGenerated ||
      IntOf(album, 0) == 0)
    return true;
  TStudentBasicData d;
  d.ID = IntOf(WhoID, 0);
  d.Pesel = frameStudentPersonal->ePESEL->Text().trimmed();
  d.Album = IntOf(album, 0);
  // Starts at 1, and IsAlbumNumberFree may change it. A value of 2 or more afterwards means the
  // person already has this album, and the number becomes a further degree under it if the user
  // agrees.
  d.Degno = 1;
  d.StudentVector.FUniversity = IntOf(unv, 0);
  if (!IsAlbumNumberFree(d)) {
    MsgWarning(QStringLiteral("Wpisany numer albumu już istnieje. Proszę wybrać inny numer."));
    AError = QStringLiteral(" ");
    return false;
  }
  if (d.Degno >= 2 &&
      !MsgQuestion(QStringLiteral("Kandydat o podanym numerze PESEL posiada już album. Czy nadać nowy fakultet?"))) {
    AError = QStringLiteral(" ");
    return false;
  }
  // Written before the form is saved, so the album is taken in the table already. A candidate
  // without a row yet has only the controls and the record to carry it.
  if (IntOf(WhoID, 0) > 0)
    UPDATE(QStringLiteral("E_STUDENTS"), QStringLiteral("ALBUM=%1, DEGNO=%2").arg(d.Album).arg(d.Degno),
           QStringLiteral("ID=%1").arg(IntOf(WhoID, 0)));
  FPaintDBRec = true;
  eAlbum->SetText(QString::number(d.Album));
  eDegNo->SetText(QString::number(d.Degno));
  FPaintDBRec = false;
  // The record gets the same pair as the edits and the row, so that it does not lag behind the
  // database.
  if (TTADBField* f = FEnrRecord->FieldByName(QStringLiteral("ALBUM"))) f->SetEachValue(QString::number(d.Album));
  if (TTADBField* f = FEnrRecord->FieldByName(QStringLiteral("DEGNO"))) f->SetEachValue(QString::number(d.Degno));
  return true;
}

// Puts back the album and degree number read at the start, undoing what eAlbumValidate may have
// written before the save. A candidate being added has no row to restore.
void TfrmEnrCandidateAE::RestoreAlbum() {
  const int id = IntOf(WhoID, 0);
  if (id <= 0 || WinType != wtEdit) return;
  UPDATE(QStringLiteral("E_STUDENTS"), QStringLiteral("ALBUM = %1, DEGNO=%2").arg(FStartingKey.Album).arg(FStartingKey.Degno),
         QStringLiteral("ID='%1'").arg(id), false, true);
}

bool TfrmEnrCandidateAE::eFinancialNoValidate(QString& AError) {
  const QString number = eFinancialNo->Text().trimmed();
  // An empty number and the stored one need no check.
  if (number.isEmpty() || number == FStartingFinNo) return true;
  // A new candidate passes an empty ID, since there is no row of its own to leave out of the
  // search.
  if (TOOL_CheckFinNoUnique(QStringLiteral("1"), IntOf(WhoID, 0) > 0 ? WhoID : QString(), number, eAlbum->Text().trimmed(),
                            VectorKey(frameStudentGeneral->ocbUnv)))
    return true;
  AError = QStringLiteral(" ");
  return false;
}

// Gives back the earlier reservation, asks for a free financial number in the chosen vector and
// shows it. The number goes into FGeneratedFinNo, so aSaveExecute treats it as reserved and
// inserts no row for it.
void TfrmEnrCandidateAE::btnSuggestFinNoClick() {
  if (Screen) Screen->SetCursor(crHourGlass);
  auto cursor = qScopeGuard([] {
    if (Screen) Screen->SetCursor(crDefault);
  });
  ReleaseFinNo();
  TframeStudentGeneral* g = frameStudentGeneral;
  QString reply;
  const QString number =
      SQLSuggestFinNo(QStringLiteral("FINNO"), QStringLiteral("E_STUDENTS"), QStringLiteral("1"), VectorKey(g->ocbUnv),
                      VectorKey(g->ocbFac), VectorKey(g->ocbSSys), VectorKey(g->ocbSTyp), VectorKey(g->ocbBranch),
                      VectorKey(g->ocbMjr), QString(), reply)
          .trimmed();
  if (!number.isEmpty()) FGeneratedFinNo = number;
  // With an empty answer FGeneratedFinNo is still -1 from the release, and the edit keeps its
  // text.
  if (FGeneratedFinNo != QLatin1String("-1")) eFinancialNo->SetText(FGeneratedFinNo);
}

void TfrmEnrCandidateAE::chbAcceptedClick() {
  const bool on = chbAccepted->Checked();
  eAlbum->SetEnabled(on);
  eDegNo->SetEnabled(on);
  btnSuggestAlbum->SetEnabled(on);
  // The panel is hidden for an accepted candidate and in type 8 altogether.
  pVAccShell->SetVisible(!on && RecrType() != 8);
  AnyInputChanged();
}

// ------------------------------------------------------------ study vector

namespace {
// A combo of the VQZ page made equal to the study vector's: items, keys and
// the chosen item.
void Mirror(TLigComboBox* ATo, const TLigComboBox* AFrom) {
  // Items and keys have to be there before the index is set, for the index counts within them.
  ATo->SetItems(AFrom->Items());
  ATo->SetKeyItems(AFrom->KeyItems());
  ATo->SetItemIndex(AFrom->ItemIndex());
}
}  // namespace

// Follows each change of the study vector: copies it to the VQZ page in type 2 and, when the user
// made the change, takes over the defaults of the chosen major.
void TfrmEnrCandidateAE::VectorChanged() {
  if (RecrType() == 2) {
    // The VQZ combos have handlers that write back to the vector. The flag stops them, so the copy
    // does not start a circle of changes.
    FInternalChange = true;
    auto internal = qScopeGuard([this] { FInternalChange = false; });
    TframeStudentGeneral* g = frameStudentGeneral;
    Mirror(ocbVQZ_FAC, g->ocbFac);
    Mirror(ocbVQZ_MJR, g->ocbMjr);
    Mirror(ocbVQZ_SSYS, g->ocbSSys);
    Mirror(ocbVQZ_STYP, g->ocbSTyp);
  }
  // Painting must not replace the condition and qualification of a stored candidate with the
  // major's defaults.
  if (!FPaintDBRec && !FbCreating) {
    const TStudyVector v = frameStudentGeneral->GetStudyVector();
    // Only these five levels go into the search; the other parts of the vector keep their initial
    // values.
    TStudyVector key;
    key.FUniversity = v.FUniversity;
    key.FFaculty = v.FFaculty;
    key.FMajor = v.FMajor;
    key.FSpeciality = v.FSpeciality;
    key.FSpecialization = v.FSpecialization;
    if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
      if (const TMajorsEntry* e = majors->GetByStudyVector(key)) {
        // A negative default means that the major has none, and the present choice stays.
        if (e->DefaultAcceptConditions >= 0) ocbEnrAcceptCond->SelectItemByKey(e->DefaultAcceptConditions);
        if (e->DefaultQualific >= 0) FsDefQualif = QString::number(e->DefaultQualific);
      }
    ocbEnrAcceptCondChange();
  }
  AnyInputChanged();
}

void TfrmEnrCandidateAE::frameStudentGeneralocbFacChange() {
  // A change that comes from copying between the two faculty combos is not handled a second time.
  if (FInternalChange || !frameStudentGeneral) return;
  frameStudentGeneral->ocbChange(frameStudentGeneral->ocbFac);
  if (RecrType() == 2) {
    FInternalChange = true;
    auto internal = qScopeGuard([this] { FInternalChange = false; });
    Mirror(ocbVQZ_FAC, frameStudentGeneral->ocbFac);
    // Called with FInternalChange still raised: it switches the panels and recounts the points but
    // does not push the faculty back to the general frame.
    ocbVQZ_FACChange();
  }
  // The faculty is part of the vector a number is unique in, so a new candidate needs another one.
  // While the form is being painted or is not yet visible, no number may be reserved.
  if (WinType == wtAdd && !FPaintDBRec && Visible()) btnNewCandNoClick();
  if (!FPaintDBRec) SelectFirstLowerLevels();
}

// Switches the VQZ page between its two panels by the faculty's name. It is reached from the
// page's own combo and from frameStudentGeneralocbFacChange; FInternalChange tells which.
void TfrmEnrCandidateAE::ocbVQZ_FACChange() {
  if (RecrType() == 2) {
    const bool physio = ::IsPhysiotherapyFaculty(ocbVQZ_FAC->Text());
    TLigPanel* shown = physio ? pVQZ_Fizjoterapia : pVQZ_WychFiz;
    TLigPanel* reset = physio ? pVQZ_WychFiz : pVQZ_Fizjoterapia;
    shown->SetVisible(true);
    reset->SetVisible(false);
    // Values of the hidden panel are wiped, so they cannot come back or be counted after the
    // faculty has been changed.
    ClearControls(reset);
    VQZ_EnableComponents();
    // The user chose the faculty on the VQZ page, so the general frame follows and refreshes what
    // depends on it.
    if (!FInternalChange && ocbVQZ_FAC->ItemIndex() >= 0) {
      frameStudentGeneral->ocbFac->SelectItemByKey(ocbVQZ_FAC->SelectedKey());
      frameStudentGeneral->ocbChange(frameStudentGeneral->ocbFac);
    }
    ReCountPoints(false);
  }
  AnyInputChanged();
}

void TfrmEnrCandidateAE::SelectFirstLowerLevels() {
  // Only a level without a choice or with the key 0 is filled in; what the user has chosen stays.
  // If a combo has nothing but the zero entry, it is left as it is.
  for (TLigComboBox* c : {frameStudentGeneral->ocbBranch, frameStudentGeneral->ocbSTyp, frameStudentGeneral->ocbSSys})
    if (c->ItemIndex() < 0 || c->SelectedKey().trimmed() == QLatin1String("0")) {
      // The first real entry, past the zero entry "none".
      for (int i = 0; i < c->KeyItems().Count(); ++i)
        if (c->KeyItems()[i].trimmed() != QLatin1String("0")) {
          c->SetItemIndexCh(i);
          break;
        }
    }
}

void TfrmEnrCandidateAE::ocbRecruitmentChange() {
  // The recruitment is part of what a number is unique in, so adding needs a new number here for
  // the same reason as after a change of faculty.
  if (WinType == wtAdd && !FPaintDBRec && Visible()) btnNewCandNoClick();
  AnyInputChanged();
}

void TfrmEnrCandidateAE::PrefChange(int AIndex) {
  // Painting runs Cascade itself at the right moments; a cascade from here in between would
  // disturb its order.
  if (FPaintDBRec) return;
  Prefs[AIndex]->Cascade(frameStudentGeneral->ocbUnv, false);
  AnyInputChanged();
}

// Makes a preference the candidate's study vector and shows the page where it can be seen.
void TfrmEnrCandidateAE::CopyPrefToMain(int AIndex) {
  TframeStudentPreference* f = Prefs[AIndex];
  TframeStudentGeneral* g = frameStudentGeneral;
  const std::pair<TLigComboBox*, TLigComboBox*> levels[] = {{f->ocbPref_FAC, g->ocbFac},     {f->ocbPref_MJR, g->ocbMjr},
                                                            {f->ocbPref_SPC, g->ocbSpc},     {f->ocbPref_Branch, g->ocbBranch},
                                                            {f->ocbPref_SSYS, g->ocbSSys},   {f->ocbPref_STYP, g->ocbSTyp}};
  // The faculty comes first, then major and speciality. ocbChange after each level lets the frame
  // refill the lower combos before their keys are selected. A level the preference leaves open
  // keeps the vector's present choice.
  for (const auto& [from, to] : levels) {
    if (from->ItemIndex() < 0) continue;
    to->SelectItemByKey(from->SelectedKey());
    g->ocbChange(to);
  }
  PageControl->SetActivePage(tsAdministration);
  AnyInputChanged();
}

// --------------------------------------------------------------- closing

bool TfrmEnrCandidateAE::CloseQuery() {
  if (!TLigForm::CloseQuery()) return false;
  if (FModified) {
    if (!MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować je?"))) return false;
    // The album may already be in the table although the form was not saved, so dropping the
    // changes has to undo it there.
    RestoreAlbum();
  }
  const int regon = IntOf(frameStudentSSchool->opfREGON->Text(), 0);
  // A count of 0 or a failed one keeps the window open; an empty REGON is allowed.
  if (regon > 0 && SQL::Count(QStringLiteral("ID"), QStringLiteral("E_SSCHOOLS"), QStringLiteral("ID=%1").arg(regon)) <= 0) {
    MsgWarning(QStringLiteral("<b>UWAGA: </b> Podano nieistniejący <bb>REGON</bb> szkoły średniej.||Proszę podać właściwy "
                              "REGON."));
    return false;
  }
  // Released only after every check that can keep the form open. Otherwise the user would go on
  // working with numbers that others may take.
  ReleaseFinNo();
  ReleaseCandNo();
  return true;
}

// Changes to another candidate within the same window. The callers have already dealt with unsaved
// changes and made sure that LigGrid exists.
void TfrmEnrCandidateAE::MoveToCandidate(const QString& AID) {
  const int id = IntOf(AID, 0);
  if (id <= 0) return;
  // The reservation belongs to the candidate being left; its number must be free for others before
  // the next one is read.
  ReleaseCandNo();
  FKey = QStringLiteral("ID=%1").arg(id);
  WhoID = QString::number(id);
  // Dropped before the read, so nothing of the previous candidate survives if the new row cannot
  // be read.
  FEnrRecord.reset();
  FEnrSurvey.reset();
  ReadFromTable(FKey);
  // The grid follows, since the next step to the previous or next row starts from its current row.
  LigGrid->SelectRowWithKeyValues(WhoID);
  ShowPageAndFocus(PageControl, PageControl->ActivePageIndex(), LastFocusedControl);
}

void TfrmEnrCandidateAE::btnPrevClick() {
  // The neighbour is taken from the grid's rows, so without a grid or a sort scheme there is no
  // defined order to move in.
  if (!LigGrid || !LigGrid->CurrentSortScheme()) return;
  if (FModified) {
    if (!MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return;
    // Only a generated album is put back here.
    if (AlbumAutoGenerated) RestoreAlbum();
  }
  const int pos = LigGrid->CurrentRow();
  // Data rows start at the index FixedRows. With one fixed row the first candidate is in row 1:
  // from row 2 the move goes to 1, from row 1 there is only the message.
  if (pos > LigGrid->FixedRows())
    MoveToCandidate(LigGrid->GetCell(QStringLiteral("ID"), pos - 1));
  else
    MsgWarning(QStringLiteral("Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w pamięci).||Można "
                              "wyjść z okna wcisnąć PgUp i ponownie wejść do edycji"));
}

void TfrmEnrCandidateAE::btnNextClick() {
  if (!LigGrid || !LigGrid->CurrentSortScheme()) return;
  if (FModified) {
    if (!MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return;
    if (AlbumAutoGenerated) RestoreAlbum();
  }
  const int pos = LigGrid->CurrentRow();
  // The last row in memory is FixedRows + cached rows - 1: with 1 fixed and 50 cached rows it is
  // row 50, and no move is made from there. Rows not yet fetched are not loaded here.
  if (LigGrid->CachedRowsCurrent() <= 0 || pos >= LigGrid->FixedRows() + LigGrid->CachedRowsCurrent() - 1) {
    MsgWarning(QStringLiteral("Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w pamięci).||Można "
                              "wyjść z okna wcisnąć PgDown i ponownie wejść do edycji"));
    return;
  }
  MoveToCandidate(LigGrid->GetCell(QStringLiteral("ID"), pos + 1));
}

// Clears up in a set order: reservations, then the frames, then the records. It also covers a form
// destroyed without CloseQuery.
void TfrmEnrCandidateAE::BeforeDestruction() {
  // Kept beyond the form's life, so it must be read while the page control still exists.
  if (PageControl) LastPageIndex = PageControl->ActivePageIndex();
  TOOL_ClearOldAlbumLocks();
  // Both do nothing if CloseQuery has released the numbers already.
  ReleaseFinNo();
  ReleaseCandNo();
  // The frames have been given bare pointers to the records, so they are shut down before
  // FEnrRecord and FRecSchool are freed.
  if (framePrevStudy) framePrevStudy->DoDestroy();
  if (framePrevStudySecondDegree) framePrevStudySecondDegree->DoDestroy();
  if (FrameVAcc1) FrameVAcc1->DoDestroy();
  if (frmPersonalAcc) frmPersonalAcc->DoDestroy();
  FrameVAcc1.reset();
  frmPersonalAcc.reset();
  FEnrRecord.reset();
  FEnrSurvey.reset();
  FRecSchool.reset();
  // The base class comes last, after everything of this form that might still need it.
  TLigForm::BeforeDestruction();
}
