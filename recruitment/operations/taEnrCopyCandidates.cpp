/*
 * Copies chosen E_STUDENTS rows as new rows under another recruitment and semester, and if asked
 * another faculty and major, and holds the dialog that collects these choices. The dialog is
 * opened over the caller's grid; on confirmation it reads the IDs of the grid's selection, turns
 * its controls into an options record and hands both to the copying function. That function works
 * without the dialog and takes one ID at a time: read, rewrite, insert. Its result tells the
 * dialog whether to report an interrupted run and stay open or to close.
 */
#include "recruitment/operations/taEnrCopyCandidates.h"

#include <memory>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "recruitment/config/taEnrConfigMjrTrans.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Doubles each apostrophe so the text can stand inside a quoted SQL literal: A'1 becomes A''1.
QString Lit(const QString& AValue) { return QString(AValue).replace(u'\'', QStringLiteral("''")); }

// A chosen key that changes the copy: not empty, not "0".
bool Chosen(const QString& AKey) { return !AKey.trimmed().isEmpty() && AKey.trimmed() != QLatin1String("0"); }

// A vector value of the read row as a whole number; "0" for none.
QString VectorValue(const TDbRecord& ARecord, const char* AColumn) {
  // Empty text, letters or a number too large for an int all end as "0", and "007" becomes "7".
  // The result is therefore always a plain integer and can go into SQL without quotes.
  bool ok = false;
  const int v = ARecord.GetValue(QString::fromLatin1(AColumn)).trimmed().toInt(&ok);
  return QString::number(ok ? v : 0);
}

}  // namespace

// Rows are inserted one by one with no transaction opened here, so those written before a stop
// remain. The two kinds of failure differ: a source row that can't be read ends the whole run and
// its ID goes to StoppedAt, while a failed insert is only counted and the loop goes on. With IDs
// 5, 6, x, the first two are handled and the run stops with StoppedAt "x".
TEnrCopyResult EnrCopyCandidates(const QStringList& AIDs, const TEnrCopyOptions& AOptions) {
  TEnrCopyResult result;
  QStringList names = StudentAllFields.split(u',', Qt::SkipEmptyParts);
  for (QString& n : names) n = n.trimmed();
  // Without column names no row can be read, so the run ends before the first candidate. value(0)
  // yields an empty string when the ID list is empty, where plain indexing would be out of range.
  if (names.isEmpty()) {
    MsgError(QStringLiteral("Nie odczytano listy kolumn tabeli kandydatów."));
    result.StoppedAt = AIDs.value(0);
    return result;
  }
  for (const QString& rawID : AIDs) {
    bool numeric = false;
    const int id = rawID.trimmed().toInt(&numeric);
    TDbRecord r(QStringLiteral("E_STUDENTS"), names.join(u','), wtNone, true, QString());
    // The condition is built from the parsed int, not from the raw text, so " 12 " is looked up as
    // 12. Comparing the ID read back makes sure the record really holds the requested row before
    // it is turned into a copy.
    if (!numeric || !r.ReadFromTable(QStringLiteral("ID='%1'").arg(id), QString()) ||
        r.GetValue(QStringLiteral("ID")).trimmed() != QString::number(id)) {
      result.StoppedAt = rawID.trimmed();
      return result;
    }
    // The copy: a new row of its own (the database gives its ID).
    r.RemoveField(QStringLiteral("ID"));
    // With the key emptied and the write type set to add, the record no longer refers to the
    // source row it was read from.
    r.SetKey(QString());
    r.SetSQLWriteType(wtAdd);
    r.SetValue(QStringLiteral("ALBUM"), QStringLiteral("0"));
    if (r.FieldByName(QStringLiteral("IDKEY"))) r.SetValue(QStringLiteral("IDKEY"), QString());
    // These two are written unconditionally, so an empty option would overwrite the source's
    // value; the dialog marks both combos as required. Faculty and major below are replaced only
    // when chosen, each judged on its own.
    r.SetValue(QStringLiteral("ENR_RECR"), AOptions.Recruitment.trimmed());
    r.SetValue(QStringLiteral("ENR_SEM"), AOptions.Semester.trimmed());
    if (Chosen(AOptions.Fac)) r.SetValue(QStringLiteral("FAC"), AOptions.Fac.trimmed());
    if (Chosen(AOptions.Mjr)) r.SetValue(QStringLiteral("MJR"), AOptions.Mjr.trimmed());
    // Read after the replacements above, so the number is sought for the copy's target: with
    // source FAC 3 and option 5, fac is "5". The same values later pick out the reservation to
    // delete, so they must not be recomputed in between.
    const QString unv = VectorValue(r, "UNV"), fac = VectorValue(r, "FAC"), mjr = VectorValue(r, "MJR"),
                  ssys = VectorValue(r, "SSYS"), styp = VectorValue(r, "STYP"), branch = VectorValue(r, "BRANCH");
    // Stays empty when numbers are zeroed or none was suggested; the clean-up at the end of the
    // loop is then skipped.
    QString reserved;
    if (AOptions.ZeroNumbers) {
      r.SetValue(QStringLiteral("ENR_CAND_NO"), QStringLiteral("0"));
    } else {
      QString reply;
      reserved = SQLSuggestFinNo(QStringLiteral("ENR_CAND_NO"), QStringLiteral("E_STUDENTS"), QStringLiteral("1"), unv, fac,
                                 ssys, styp, branch, mjr, QStringLiteral(" and REC_KIND<100 "), reply)
                     .trimmed();
      // -1 marks a copy for which no number was obtained; the row is still inserted.
      r.SetValue(QStringLiteral("ENR_CAND_NO"), reserved.isEmpty() ? QStringLiteral("-1") : reserved);
    }
    r.MarkAllFields();
    // The reservation is deleted only after the insert attempt, so the number stays held until the
    // row is written. It is released after a failed insert too.
    if (r.InsertUpdateRecord(QString(), true)) ++result.Copied;
    else ++result.Failed;
    // The copy's own reservation only: another workstation's, fresh or
    // old, is no business of the copy.
    if (!reserved.isEmpty())
      SQL::Delete(QStringLiteral("G_LOCKNO"),
                  QStringLiteral("ENR_CAND_NO='%1' and UNV=%2 and FAC=%3 and MJR=%4 and SSYS=%5 and STYP=%6 and BRANCH=%7 "
                                 "and ENR_RECR=0 and ALBUM=0")
                      .arg(Lit(reserved), unv, fac, mjr, ssys, styp, branch),
                  true);
  }
  return result;
}

// ---------------------------------------------------------------- the dialog

TfrmEnrCopyCandidates::TfrmEnrCopyCandidates(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEnrCopyCandidates::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrCopyCandidates"));
  SetCaption(QStringLiteral("Kopiowanie kandydatów"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 460, 420);
  const TFormBuilder b{this, [] {}, 100};
  gbOptions = PlaceControl<TLigGroupBox>(this, this, "gbOptions", 8, 6, 440, 176);
  gbOptions->SetCaption(QStringLiteral("Opcje"));
  ocbRecruitment = b.Combo(gbOptions, "ocbRecruitment", "Nabór :", 10, 22, 400);
  ocbRecruitment->SetRequired(true);
  ocbSemester = b.Combo(gbOptions, "ocbSemester", "Na semestr :", 10, 52, 400);
  ocbSemester->SetRequired(true);
  eSelected = b.Edit(gbOptions, "eSelected", "Zaznaczeni :", 10, 82, 200, 10);
  eSelected->SetReadOnly(true);
  ocbFac = b.Combo(gbOptions, "ocbFac", "Wydział :", 10, 112, 400);
  ocbMjr = b.Combo(gbOptions, "ocbMjr", "Kierunek :", 10, 142, 400);
  // Stays disabled until a faculty is chosen; see ocbFacChange.
  ocbMjr->SetEnabled(false);
  // The cascade's hidden levels.
  ocbUnv = b.Combo(gbOptions, "ocbUnv", "", 10, 22, 100);
  ocbSpc = b.Combo(gbOptions, "ocbSpc", "", 10, 22, 100);
  ocbSpz = b.Combo(gbOptions, "ocbSpz", "", 10, 22, 100);
  for (TLigComboBox* c : {ocbUnv, ocbSpc, ocbSpz}) c->SetVisible(false);

  gbCandNo = PlaceControl<TLigGroupBox>(this, this, "gbCandNo", 8, 188, 440, 52);
  gbCandNo->SetCaption(QStringLiteral("Numery kandydatów"));
  rbCandNoAuto = PlaceControl<TLigRadioButton>(this, gbCandNo, "rbCandNoAuto", 20, 22, 180, 20);
  rbCandNoAuto->SetCaption(QStringLiteral("Generowane autom."));
  rbCandNoZero = PlaceControl<TLigRadioButton>(this, gbCandNo, "rbCandNoZero", 230, 22, 180, 20);
  rbCandNoZero->SetCaption(QStringLiteral("Wyzerowane"));
  rbCandNoAuto->SetChecked(true);

  lDescription = PlaceControl<TLigLabel>(this, this, "lDescription", 14, 248, 430, 80);
  lDescription->SetAutoSize(false);
  lDescription->SetWordWrap(true);
  lDescription->SetBounds(14, 248, 430, 80);
  lDescription->SetCaption(QStringLiteral("Ta opcja służy do skopiowania zaznaczonych kandydatów ") +
                           QStringLiteral("na inny nabór i/lub  inny wydział / kierunek. ") +
                           QStringLiteral("Jeśli pole Wydział jest puste (a Kierunek nieaktywne) ") +
                           QStringLiteral("to wtedy wartość tych pól nie jest zmieniana."));

  btnExecute = PlaceControl<TLigBitBtn>(this, this, "btnExecute", 196, 340, 120, 31);
  btnExecute->SetCaption(QStringLiteral("Wykonaj"));
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 326, 340, 120, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnExecute->OnClick = [this](TObject*) { btnExecuteClick(); };
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  ocbFac->OnChange = [this](TObject*) { ocbFacChange(); };
  // Must come last, since it fills the combos created above.
  ReloadConfig();
}

void TfrmEnrCopyCandidates::ReloadConfig() {
  // Before the combos exist there is nothing to fill, so only the base class runs.
  if (!ocbRecruitment) {
    TLigForm::ReloadConfig();
    return;
  }
  TOOL_FillComboFromDictionary(ocbRecruitment, QStringLiteral("DIC_RECRUITMENT"), false, true, false, QString(), QString(), -1);
  // No recruitment is preselected, so the user has to pick the target deliberately.
  ocbRecruitment->SetItemIndex(-1);
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    TOOL_FillCombo(ocbSemester, sem->IDs(WithoutZero, Actual), sem->Names(WithoutZero, Actual, false), -1);
    if (TASettings()) ocbSemester->SelectItemByKey(TASettings()->CurSem.trimmed());
  }
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    // The faculty list is requested with the zero entry, which Chosen rejects: picking it returns
    // to "leave unchanged".
    TOOL_FillCombo(ocbFac, majors->FacIDs(WithZero, Actual, 0), majors->FacNames(WithZero, Actual, 0), -1);
    TOOL_FillCombo(ocbMjr, majors->MjrIDs(WithoutZero, Actual, 0), majors->MjrNames(WithoutZero, Actual, 0), -1);
  }
  TLigForm::ReloadConfig();
}

void TfrmEnrCopyCandidates::DoShow() {
  TLigForm::DoShow();
  int selected = 0;
  // The count is for display only; btnExecuteClick reads the selection again itself.
  if (LigGrid) selected = LigGrid->AllRowsSelected ? LigGrid->CachedRowsCurrent() : LigGrid->SelectedRows->Count();
  eSelected->SetText(QString::number(selected));
}

// A chosen faculty enables the major combo, refills it through the cascade and preselects its
// first entry, so choosing only a faculty also changes the major of the copies. Clearing the
// faculty, or picking key 0, disables the combo and drops its choice.
void TfrmEnrCopyCandidates::ocbFacChange() {
  const bool faculty = ocbFac->ItemIndex() >= 0 && Chosen(ocbFac->SelectedKey());
  ocbMjr->SetEnabled(faculty);
  TOOL_FillCombo(ocbUnv, QStringLiteral("1"), QStringLiteral("1"), 0);
  if (!faculty) {
    ocbMjr->SetItemIndex(-1);
    return;
  }
  EnrFacMjrSpcCascade(ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, FKeys, true);
  if (ocbMjr->Items().Count() > 0) ocbMjr->SetItemIndex(0);
}

// An unselected combo gives an empty string, and so does a disabled major. With faculty "0", Fac
// is "0" and Mjr is empty, and the copy keeps the source's values for both.
TEnrCopyOptions TfrmEnrCopyCandidates::Options() const {
  TEnrCopyOptions o;
  o.Recruitment = ocbRecruitment->ItemIndex() < 0 ? QString() : ocbRecruitment->SelectedKey().trimmed();
  o.Semester = ocbSemester->ItemIndex() < 0 ? QString() : ocbSemester->SelectedKey().trimmed();
  o.Fac = ocbFac->ItemIndex() < 0 ? QString() : ocbFac->SelectedKey().trimmed();
  o.Mjr = ocbMjr->Enabled() && ocbMjr->ItemIndex() >= 0 ? ocbMjr->SelectedKey().trimmed() : QString();
  o.ZeroNumbers = rbCandNoZero->Checked();
  return o;
}

void TfrmEnrCopyCandidates::btnExecuteClick() {
  if (!ValidateAllControls(this)) return;
  if (!MsgQuestion(QStringLiteral("<b>UWAGA:</b> Kontynuować operację kopiowania kandydatów?"))) {
    if (LigGrid) LigGrid->Refresh();
    SetModalResult(mrCancel);
    return;
  }
  QStringList ids;
  if (LigGrid)
    if (std::unique_ptr<TDbTable> rows = SelectionTable(LigGrid, QStringLiteral("S.ID"), QString(), QStringLiteral("Odczyt danych..."),
                                                        QStringLiteral("S.ID"), drmNormal, QString()))
      for (rows->First(); !rows->Eof(); rows->NextRow()) ids << rows->GetFieldCurRec(1).trimmed();
  // No grid, no table or no selected rows: nothing is copied and the dialog stays open.
  if (ids.isEmpty()) return;
  const TEnrCopyResult r = EnrCopyCandidates(ids, Options());
  if (!r.StoppedAt.isEmpty()) {
    // What was copied stays; the user learns where the copy stopped.
    MsgError(QStringLiteral("Nie odczytano danych kandydata o ID [b]%1[/b]: kopiowanie przerwano.||Skopiowano %2 z %3 "
                            "kandydatów.")
                 .arg(r.StoppedAt)
                 .arg(r.Copied)
                 .arg(ids.size()));
    if (r.Copied > 0 && LigGrid) LigGrid->Refresh();
    return;
  }
  if (LigGrid) LigGrid->Refresh();
  SetModalResult(mrOk);
}

// The form has no owner and is destroyed by the unique_ptr once ShowModal returns. The grid is
// only borrowed and has to be set before ShowModal, because DoShow counts its selection.
void ShowEnrCopyCandidates(TLigGrid* AGrid) {
  std::unique_ptr<TfrmEnrCopyCandidates> form(Make<TfrmEnrCopyCandidates>(nullptr));
  form->LigGrid = AGrid;
  form->ShowModal();
}
