/*
 * Edits one set of majors and its members: a dialog on the D_MJRSET record with a second page
 * listing the set's rows in D_MJRSETDEF. Adding takes nodes from the majors pick list, asks once
 * for the qualifiers and semester range they will share, and inserts the rows in one transaction.
 * Editing opens the same small dialog in another mode, where the study vector frame replaces the
 * four combos, and updates a single row by its ID. Both modes share the last semester range
 * through two static strings that are read while the dialog is being built. The list window
 * reaches the editor only through MajorSetEditorHook, so InstallMajorSetEditor has to run before a
 * set can be opened.
 */
#include "didactics/majors/taDidMajorSetsAE.h"

#include "didactics/units/taDidText.h"

#include <QScopeGuard>
#include <QStringList>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/majors/taDidMajorsList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "shell/tools/taRecordSpy.h"
#include "students/frames/taEwdFrameGeneral.h"

// ---------------------------------------------------------------- the set editor

const TDidCodeEditor::TShape& TfrmDidMajorSetsAE::Shape() const {
  // Static, so the returned reference stays valid after the call and all editors share one
  // description.
  static const TShape shape{"frmDidMajorSetsAE", 800, 520, "D_MJRSET", 10, true, 120, "Dane zbioru kierunków",
                            "Dydaktyka: dodawanie nowego zbioru kierunków", "Dydaktyka: edycja danych zbioru kierunków"};
  return shape;
}

// Builds the archive box on the data page and the whole members page. The base class runs first
// because tsData, the parent of the box, has to exist by then.
void TfrmDidMajorSetsAE::AfterConstruction() {
  TDidCodeEditor::AfterConstruction();
  chbArc = PlaceControl<TLigCheckBox>(this, tsData, "chbArc", 10, 162, 200, 20);
  chbArc->SetCaption(QStringLiteral("Archiwalny"));
  chbArc->OnClick = [this](TObject*) { SetModified(true); };
  tsMajors = AddPage("tsMajors", "Kierunki w zbiorze");
  ogMajors = PlaceControl<TLigGrid>(this, tsMajors, "ogMajors", 4, 4, 774, 360);
  navMajors = PlaceControl<TLigNav>(this, tsMajors, "navMajors", 4, 368, 300, 30);
  TLigGrid* g = ogMajors;
  // MERGED_MAJOR is no SQL field: it is put together further down from UNV, FAC, MJR, SPC and SPZ,
  // so those five have to stay among the grid's columns and in the field list.
  g->SetGridColumns(QStringLiteral("MERGED_MAJOR,NME,MEN_NO,STYP,SSYS,SEMNO_LO,SEMNO_HI,BRANCH,PROFILE"),
                    QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ"),
                    QStringLiteral("Skrót,Pełna nazwa,Nr MEN,Typ st.,System st.,Sem OD,Sem DO,Filia,Profil"));
  // The member's own ID is the row's key: a node may be in the set twice
  // with other qualifiers.
  g->DefineSQL_Fields(QStringLiteral("MSD.ID,MSD.UNV,MSD.FAC,MSD.MJR,MSD.SPC,MSD.SPZ,M.MEN_NO,M.NME,MSD.STYP,MSD.SSYS,"
                                     "MSD.SEMNO_LO,MSD.SEMNO_HI,MSD.BRANCH,MSD.PROFILE"),
                      QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,MEN_NO,NME,STYP,SSYS,SEMNO_LO,SEMNO_HI,BRANCH,PROFILE"));
  // The left join keeps a member whose node is not found in D_MAJORS; its row then has no name and
  // no MEN_NO. The aliases MSD and M are used by the fields, the sort scheme and the filter alike.
  g->SQL_Table = QStringLiteral("D_MJRSETDEF MSD left join D_MAJORS M on M.UNV=MSD.UNV and M.FAC=MSD.FAC and "
                                "M.MJR=MSD.MJR and M.SPC=MSD.SPC and M.SPZ=MSD.SPZ");
  g->DefineKeyColumns(QStringLiteral("ID"));
  const struct {
    const char* Col;
    int Width;
  } widths[] = {{"MERGED_MAJOR", 100}, {"NME", 170},     {"MEN_NO", 64}, {"STYP", 65},    {"SSYS", 70},
                {"SEMNO_LO", 62},      {"SEMNO_HI", 62}, {"BRANCH", 62}, {"PROFILE", 120}};
  for (const auto& w : widths) g->SetColWidth(QString::fromLatin1(w.Col), w.Width);
  SetMajorLevelColumns(g);
  g->SetColumnDataTypeMerged(QStringLiteral("MERGED_MAJOR"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("|:|:|:|"),
                             cmmNormal);
  SetDictionaryColumn(g, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
  SetDictionaryColumn(g, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
  SetDictionaryColumn(g, QStringLiteral("BRANCH"), QStringLiteral("DIC_BRANCH"));
  SetDictionaryColumn(g, QStringLiteral("PROFILE"), QStringLiteral("DIC_PROFILE"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // The lists run in parallel, one entry per code column. Sorting goes by the five codes as
  // integers, so 9 comes before 10, and not by the merged text that is displayed.
  schemes->AddScheme(QStringLiteral("Skrót"), {"UNV", "FAC", "MJR", "SPC", "SPZ"},
                     {"MSD.UNV", "MSD.FAC", "MSD.MJR", "MSD.SPC", "MSD.SPZ"}, {"0", "0", "0", "0", "0"},
                     {dtInteger, dtInteger, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    // Table and filter are read from the grid at the time of the call, so the count follows
    // whatever filter ShowRecord has set last.
    ACount = SQL::Count(QStringLiteral("MSD.ID"), ogMajors->SQL_Table, ogMajors->SQL_Filter);
  };
  AddRecordInfoPopup(g);
  navMajors->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh}) shown |= NavBit(b);
  navMajors->SetVisibleButtons(shown);
  navMajors->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) AddMembers();
    if (AButton == onbDelete) DeleteMember();
    if (AButton == onbEdit) EditMember();
    if (AButton == onbRefresh) ogMajors->Refresh();
  };
  // Member rows carry the set's code, so the page stays hidden until ShowRecord has a record to
  // show.
  tsMajors->SetTabVisible(false);
}

// value(0) gives an empty string for an empty list instead of reading out of range. This method,
// PutExtra and ClearExtra handle the same box, so another extra field needs a line in each of
// them.
void TfrmDidMajorSetsAE::PaintExtra(const QStringList& AValues) { chbArc->SetChecked(Char2Bool(AValues.value(0))); }
void TfrmDidMajorSetsAE::PutExtra(TUpdateInsertSQL& AValues) const { AValues.Put(QStringLiteral("ARC"), chbArc->Checked()); }
void TfrmDidMajorSetsAE::ClearExtra() { chbArc->SetChecked(false); }

// Binds the members page to the record at hand: filters the grid by the set's code, reveals the
// page and applies the edit right to the fields and the navigator.
void TfrmDidMajorSetsAE::ShowRecord() {
  ogMajors->SetSQL_Filter(QStringLiteral("MSD.MJRSET_CD=%1").arg(DidQuoted(Key())));
  ogMajors->Refresh();
  tsMajors->SetTabVisible(true);
  for (TControl* c : std::initializer_list<TControl*>{eName, cbUnv, cbFac, cbIns, chbArc}) c->SetEnabled(FEditAccessRight);
  // Starts empty and is set in either case, so a block left by an earlier call is lifted when the
  // right is there.
  TLigButtonSet blocked = 0;
  if (!FEditAccessRight)
    for (TLigNavBtn b : {onbInsert, onbDelete, onbEdit, onbPost, onbAbort}) blocked |= NavBit(b);
  navMajors->SetBlockedButtons(blocked);
}

// Adds the chosen nodes to the set, all with the same qualifiers and semester range. It is all or
// nothing: one failed insert undoes those before it. Nodes already held are skipped and do not
// count as failures.
void TfrmDidMajorSetsAE::AddMembers() {
  if (!RecPresent() || !FEditAccessRight) return;
  auto* pick = Make<TfrmPickListMajors>(this);
  // Runs on every way out, a cancelled choice included. The pick list must live until then, as its
  // SelectionWhere is still needed for reading the nodes.
  auto done = qScopeGuard([this, pick] {
    pick->Free();
    ogMajors->Refresh();
  });
  pick->ShowModal(true);
  if (!pick->Choosen) return;
  // The order is branch, type, system, first semester, last semester, profile.
  // "2{#}1{#}1{#}1{#}6{#}3" gives six parts with lo 1 and hi 6; a cancelled dialog gives an empty
  // string, which splits into one part and ends the method below.
  const QStringList q = AskMajorSetQualifiers().split(QStringLiteral("{#}"));
  if (q.size() < 6) return;
  TDbTable nodes(QStringLiteral("D_MAJORS"), QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("ID"),
                 pick->SelectionWhere, QStringLiteral("ID"));
  nodes.SetTableMode(tmSimple);
  if (!nodes.ReadFromTable(QStringLiteral("Przygotowywanie danych"))) return;
  const int branch = q[0].toInt(), styp = q[1].toInt(), ssys = q[2].toInt(), lo = q[3].toInt(), hi = q[4].toInt(),
            profile = q[5].toInt();
  ProgressStart(QStringLiteral("Dodawanie kierunków do zbioru"), false, double(nodes.Count()));
  auto finish = qScopeGuard([] { ProgressFinish(); });
  // From here on each exit has to commit or roll back. The two guards take care only of the
  // progress window, the pick list and the grid.
  if (!SQL::BeginTransaction()) return;
  try {
    for (int r = 0; r < nodes.Count(); ++r) {
      // Column 0 is the node's ID, so the codes UNV to SPZ are columns 1 to 5; the insert below
      // relies on the same shift with c + 1.
      const auto n = [&](int ACol) { return DidTableCell(nodes, r, ACol).toInt(); };
      // The semester range is not part of the test. A node held for semesters 1 to 6 is skipped
      // when it is added again for 7 to 10 with the same branch, type, system and profile.
      const int present = SQL::Count(
          QStringLiteral("ID"), QStringLiteral("D_MJRSETDEF"),
          QStringLiteral("MJRSET_CD=%1 and UNV=%2 and FAC=%3 and MJR=%4 and SPC=%5 and SPZ=%6 and BRANCH=%7 and STYP=%8 "
                         "and SSYS=%9 and PROFILE=%10")
              .arg(DidQuoted(Key()))
              .arg(n(1))
              .arg(n(2))
              .arg(n(3))
              .arg(n(4))
              .arg(n(5))
              .arg(branch)
              .arg(styp)
              .arg(ssys)
              .arg(profile));
      // Stepped before the skip, so the bar, sized by the number of nodes, also advances for those
      // already held.
      ProgressStep();
      if (present != 0) continue;  // held already, or the count failed
      TUpdateInsertSQL uis;
      // Pads the code with spaces to exactly 10 characters and cuts a longer one: "AB" is stored
      // with eight spaces after it.
      uis.Put(QStringLiteral("MJRSET_CD"), Key().leftJustified(10, u' ', true));
      const char* columns[] = {"UNV", "FAC", "MJR", "SPC", "SPZ"};
      for (int c = 0; c < 5; ++c) uis.Put(QString::fromLatin1(columns[c]), n(c + 1));
      uis.Put(QStringLiteral("BRANCH"), branch);
      uis.Put(QStringLiteral("STYP"), styp);
      uis.Put(QStringLiteral("SSYS"), ssys);
      uis.Put(QStringLiteral("SEMNO_LO"), lo);
      uis.Put(QStringLiteral("SEMNO_HI"), hi);
      uis.Put(QStringLiteral("PROFILE"), profile);
      if (!uis.Insert(QStringLiteral("D_MJRSETDEF"), tfWithFooter)) {
        SQL::RollBack();
        // Closed by hand here so that the progress window is gone before the message appears; the
        // guard would act only after it.
        ProgressFinish();
        MsgError(QStringLiteral("Błąd podczas dodawania kierunków do zbioru"));
        return;
      }
    }
    // A failed commit leaves the set unmodified and none of the new members in place.
    if (!SQL::Commit()) {
      SQL::RollBack();
      return;
    }
    SetModified(true);
  } catch (...) {
    SQL::RollBack();
    MsgError(QStringLiteral("Nierozpoznany błąd podczas dodawania kierunków do zbioru"));
  }
}

// Deletes the current row by its own ID, since the same node may be in the set more than once. The
// grid is refreshed whatever the answer or the result.
void TfrmDidMajorSetsAE::DeleteMember() {
  const int row = ogMajors->CurrentRow();
  if (!RecPresent() || !FEditAccessRight || row < 0) return;
  if (MsgQuestion(QStringLiteral("[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest "
                                 "[red][b]nieodwracalna[/b][/red]!"))) {
    if (SQL::Delete(QStringLiteral("D_MJRSETDEF"),
                    QStringLiteral("ID=%1").arg(ogMajors->GetCell(QStringLiteral("ID"), row).trimmed().toInt()), true))
      SetModified(true);
    else
      MsgError(QStringLiteral("Usunięcie kursu nie powiodło się!"));
  }
  ogMajors->Refresh();
}

// Hands the row's ID to EditMajorSetMember and reloads the grid only when that reports a written
// change.
void TfrmDidMajorSetsAE::EditMember() {
  const int row = ogMajors->CurrentRow();
  if (!RecPresent() || !FEditAccessRight || row < 0) return;
  if (EditMajorSetMember(ogMajors->GetCell(QStringLiteral("ID"), row).trimmed().toInt())) ogMajors->Refresh();
}

// ---------------------------------------------------------------- the member dialog

QString TfrmDidAddMjr2Set::LastSemLo = QStringLiteral("1");
// The range proposed at first is 1 to 10. Being static, both values outlive the dialog: OkClick
// and EditMajorSetMember replace them, and the next dialog starts with them.
QString TfrmDidAddMjr2Set::LastSemHi = QStringLiteral("10");

// Creates the controls of both modes over the same area, with the combos visible and the vector
// frame hidden. SetMemberMode then decides which of the two is shown.
void TfrmDidAddMjr2Set::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidAddMjr2Set"));
  SetCaption(QStringLiteral("Dydaktyka: dodawanie kierunków do zbioru"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 520, 220);
  eSemLo = PlaceControl<TLigEdit>(this, this, "eSemLo", 10, 10, 160, 22);
  eSemLo->SetCaption(QStringLiteral("Semestr pocz. :"));
  eSemHi = PlaceControl<TLigEdit>(this, this, "eSemHi", 260, 10, 160, 22);
  eSemHi->SetCaption(QStringLiteral("Semestr końc. :"));
  for (TLigEdit* e : {eSemLo, eSemHi}) {
    e->SetMaxLength(3);
    e->OnChange = [this](TObject*) { SetModified(true); };
  }
  pQualifiers = PlaceControl<TLigPanel>(this, this, "pQualifiers", 0, 40, 520, 120);
  const auto combo = [this](const char* AName, const char* ACaption, int ALeft, int ATop, const char* ADic) {
    auto* c = PlaceControl<TLigComboBox>(this, pQualifiers, AName, ALeft, ATop, 240, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    FillDictionaryCombo(c, QString::fromLatin1(ADic));
    // Key "0" is taken out of the branches only, so new members cannot be given branch 0 here.
    if (QLatin1String(ADic) == QLatin1String("DIC_BRANCH")) c->DeleteKey(QStringLiteral("0"));
    c->SetDropDownCount(12);
    // Nothing is preselected, so each qualifier has to be chosen on purpose; OkClick refuses an
    // index below 0.
    c->SetItemIndex(-1);
    c->OnChange = [this](TObject*) { SetModified(true); };
    return c;
  };
  cbBranch = combo("cbBranch", "Filia :", 10, 8, "DIC_BRANCH");
  cbStyp = combo("cbStyp", "Typ studiów :", 260, 8, "DIC_STYP");
  cbSsys = combo("cbSsys", "System studiów :", 10, 48, "DIC_SSYS");
  cbProfile = combo("cbProfile", "Profil :", 260, 48, "DIC_PROFILE");
  frameVector = Make<TframeStudentGeneral>(this);
  frameVector->SetName(QStringLiteral("frameVector"));
  frameVector->SetParent(this);
  frameVector->SetBounds(0, 40, 520, 240);
  frameVector->DoCreate(false, false);
  frameVector->ReloadConfig();
  frameVector->OnVectorChanged = [this](TObject*) { SetModified(true); };
  // The dialog has its own pair of semester fields, so the frame's year and semester are hidden
  // where the frame has them.
  if (frameVector->eYear) frameVector->eYear->SetVisible(false);
  if (frameVector->eSemester) frameVector->eSemester->SetVisible(false);
  frameVector->SetVisible(false);
  btnOk = PlaceControl<TLigBitBtn>(this, this, "btnOk", 300, 170, 100, 31);
  btnOk->SetCaption(QStringLiteral("&OK"));
  btnOk->SetHint(QStringLiteral("Ctrl+Enter"));
  btnOk->SetDefault(true);
  btnOk->OnClick = [this](TObject*) { OkClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 406, 170, 100, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  // Filled in only after btnOk exists, because the fields' OnChange leads to SetModified, which
  // uses that button.
  eSemLo->SetText(LastSemLo);
  eSemHi->SetText(LastSemHi);
  // Comes last so that filling in the proposed range does not count as a change by the user.
  SetModified(false);
}

// Switches between the combos for adding (false) and the vector frame for editing one member
// (true). The buttons are kept 80 above the form's height: 335 puts them at 255, 220 at 140.
void TfrmDidAddMjr2Set::SetMemberMode(bool AMember) {
  FMember = AMember;
  pQualifiers->SetVisible(!AMember);
  frameVector->SetVisible(AMember);
  const int height = AMember ? 335 : 220;
  SetHeight(height);
  for (TLigBitBtn* b : {btnOk, btnCancel}) b->SetTop(height - 80);
}

// Ties the OK button to the flag: it can be pressed only after something has been changed.
void TfrmDidAddMjr2Set::SetModified(bool AValue) {
  Modified = AValue;
  btnOk->SetEnabled(AValue);
}

// Checks the input and closes with mrOk only when it passes; otherwise the dialog stays open with
// what was entered. Semester 0 is accepted, while an empty, negative or non-numeric one is not.
void TfrmDidAddMjr2Set::OkClick() {
  bool lo = false, hi = false;
  const int l = eSemLo->Text().trimmed().toInt(&lo), h = eSemHi->Text().trimmed().toInt(&hi);
  if (!lo || l < 0 || !hi || h < 0) {
    MsgWarning(QStringLiteral("Podaj semestr początkowy i końcowy!"));
    return;
  }
  // In member mode the combos are hidden and never filled in, so testing them would block every
  // edit.
  if (!FMember)
    for (TLigComboBox* c : {cbBranch, cbStyp, cbSsys, cbProfile})
      if (c->ItemIndex() < 0) {
        MsgWarning(QStringLiteral("Wybierz wartość pola '%1'").arg(c->Caption().remove(QStringLiteral(" :"))));
        if (c->CanFocus()) c->SetFocus();
        return;
      }
  // Written back from the numbers, so "007" is proposed next time as "7". A cancelled dialog does
  // not get here.
  LastSemLo = QString::number(l);
  LastSemHi = QString::number(h);
  SetModalResult(mrOk);
}

// Asks for what the new members have in common and returns six values joined by "{#}", or an empty
// string when cancelled. AddMembers picks them by position, so the order has to change in both
// places at once.
QString AskMajorSetQualifiers() {
  auto* d = Make<TfrmDidAddMjr2Set>(nullptr);
  auto freeDialog = qScopeGuard([d] { d->Free(); });
  d->SetMemberMode(false);
  if (d->ShowModal() != mrOk) return QString();
  return QStringList{d->cbBranch->SelectedKey(), d->cbStyp->SelectedKey(), d->cbSsys->SelectedKey(),
                     d->eSemLo->Text().trimmed(), d->eSemHi->Text().trimmed(), d->cbProfile->SelectedKey()}
      .join(QStringLiteral("{#}"));
}

// Loads one member into the dialog and writes it back. False stands for a row that could not be
// read, a cancelled or unchanged dialog and a failed update.
bool EditMajorSetMember(int AID) {
  TDbTable t(QStringLiteral("D_MJRSETDEF"),
             QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,SEMNO_LO,SEMNO_HI"), QStringLiteral("ID"),
             QStringLiteral("ID=%1").arg(AID), QString());
  if (!t.ReadFromTable() || t.Count() == 0) return false;
  TDbRecord* rec = t.GetRecordByNumber(0);
  // A loaded member's range is the one proposed next.
  TfrmDidAddMjr2Set::LastSemLo = rec->GetValue(QStringLiteral("SEMNO_LO")).trimmed();
  TfrmDidAddMjr2Set::LastSemHi = rec->GetValue(QStringLiteral("SEMNO_HI")).trimmed();
  // Made after the two assignments above, as the dialog copies the static range into its fields
  // while being built.
  auto* d = Make<TfrmDidAddMjr2Set>(nullptr);
  auto freeDialog = qScopeGuard([d] { d->Free(); });
  d->SetMemberMode(true);
  d->frameVector->PaintDBRec(rec);
  // Painting the record may have raised the flag through OnVectorChanged; cleared here, it tells
  // only of the user's own changes.
  d->SetModified(false);
  if (d->ShowModal() != mrOk || !d->Modified) return false;
  const TStudyVector v = d->frameVector->GetStudyVector();
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("UNV"), v.FUniversity);
  uis.Put(QStringLiteral("FAC"), v.FFaculty);
  uis.Put(QStringLiteral("MJR"), v.FMajor);
  uis.Put(QStringLiteral("SPC"), v.FSpeciality);
  uis.Put(QStringLiteral("SPZ"), v.FSpecialization);
  uis.Put(QStringLiteral("BRANCH"), v.FBranch);
  uis.Put(QStringLiteral("SSYS"), v.FStudySystem);
  uis.Put(QStringLiteral("STYP"), v.FStudyType);
  uis.Put(QStringLiteral("PROFILE"), v.FProfile);
  uis.Put(QStringLiteral("SEMNO_LO"), d->eSemLo->Text().trimmed().toInt());
  uis.Put(QStringLiteral("SEMNO_HI"), d->eSemHi->Text().trimmed().toInt());
  // MJRSET_CD is not among the values, so the member stays in its set whatever else changes.
  return uis.Update(QStringLiteral("D_MJRSETDEF"), QStringLiteral("ID=%1").arg(AID), tfWithFooter);
}

// Installs the function that opens the editor for the set list. For an edit it needs a current row
// and loads the set by its CODE; for a new set nothing is read beforehand.
void InstallMajorSetEditor() {
  MajorSetEditorHook = [](TFrameMajorsSetList* AFrame, bool AInsert) {
    TLigGrid* g = AFrame->ogDidMajorsSet;
    if (!AInsert && g->CurrentRow() < 0) return;
    auto* editor = Make<TfrmDidMajorSetsAE>(AFrame);
    editor->LigGrid = g;
    // Set before ReadFromTable and ShowModal, so the editor knows its mode when it loads and
    // opens.
    editor->WinType = AInsert ? wtAdd : wtEdit;
    if (!AInsert) editor->ReadFromTable(g->GetCell(QStringLiteral("CODE"), g->CurrentRow()));
    editor->ShowModal();
    editor->Free();
  };
}
