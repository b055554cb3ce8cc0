/*
 * Edits one course block and the courses linked to it. A new block starts with the data page
 * alone; after the first successful save, or when an existing code is typed, the window turns into
 * an editor of that record and shows the courses page. ReadFromTable sets the key, the edit right
 * and the record state that the other methods test, and FPainting keeps values set by the program
 * from counting as the user's changes. The block's own fields wait for Save, whereas changes to
 * course links go to the database at once.
 */
#include "didactics/offer/taDidBlocksAE.h"

#include "didactics/units/taDidText.h"

#include <QStringList>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferBlocks.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "shell/settings/taSettings.h"

TfrmDidBlocksAE::TfrmDidBlocksAE(TComponent* AOwner) : TLigForm(AOwner) {}

// Frees the three combo wrappers created in AfterConstruction. This runs before the base
// destructor, so the combos they wrap still exist.
TfrmDidBlocksAE::~TfrmDidBlocksAE() {
  delete FUnv;
  delete FFac;
  delete FIns;
}

// Builds the controls first, then the course grid, and last the unit wrappers and the combo
// contents. The wrappers must exist before the first cascade call, which takes all three.
void TfrmDidBlocksAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidBlocksAE", 640, 470);
  lHeader = shell.Header;
  btnSave = shell.Save;
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = shell.Close;
  pcMain = shell.Pages;
  tsData = Make<TTabSheet>(this);
  tsData->SetName(QStringLiteral("tsData"));
  tsData->SetPageControl(pcMain);
  tsData->SetCaption(QStringLiteral("Dane bloku kursów"));
  tsCourses = Make<TTabSheet>(this);
  tsCourses->SetName(QStringLiteral("tsCourses"));
  tsCourses->SetPageControl(pcMain);
  tsCourses->SetCaption(QStringLiteral("Kursy w bloku"));

  const auto combo = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ATop) {
    auto* c = PlaceControl<TLigComboBox>(this, AParent, AName, 10, ATop, 420, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    return c;
  };
  eCode = PlaceControl<TLigEdit>(this, tsData, "eCode", 10, 12, 220, 22);
  eCode->SetCaption(QStringLiteral("Kod :"));
  eCode->SetMaxLength(12);
  eCode->SetCharCase(ecUpperCase);
  eCode->OnChange = [this](TObject*) { SetModified(true); };
  eCode->OnExit = [this](TObject*) { CodeExit(); };
  btnUnlock = PlaceControl<TLigBitBtn>(this, tsData, "btnUnlock", 236, 11, 24, 24);
  btnUnlock->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  // Locking the code again needs no question; only unlocking does, because a different code leads
  // Save into a change of the record's key.
  btnUnlock->OnClick = [this](TObject*) {
    if (eCode->Enabled()) {
      eCode->SetEnabled(false);
      return;
    }
    if (MsgQuestion(DidUnlockQuestion)) eCode->SetEnabled(true);
  };
  cbUnv = combo(tsData, "cbUnv", "Uczelnia :", 42);
  cbFac = combo(tsData, "cbFac", "Wydział :", 70);
  cbIns = combo(tsData, "cbIns", "Jednostka :", 98);
  eName = PlaceControl<TLigEdit>(this, tsData, "eName", 10, 130, 600, 22);
  eName->SetCaption(QStringLiteral("Nazwa :"));
  eName->SetMaxLength(120);
  eSName = PlaceControl<TLigEdit>(this, tsData, "eSName", 10, 158, 360, 22);
  eSName->SetCaption(QStringLiteral("Nazwa skr. :"));
  eSName->SetMaxLength(30);
  cbSemBeg = combo(tsData, "cbSemBeg", "Ważny od :", 190);
  cbSemEnd = combo(tsData, "cbSemEnd", "Ważny do :", 218);
  for (TLigEdit* e : {eName, eSName}) e->OnChange = [this](TObject*) { SetModified(true); };
  for (TLigComboBox* c : {cbSemBeg, cbSemEnd}) c->OnChange = [this](TObject*) { SetModified(true); };
  // The dependent units are refreshed before the change is recorded. Both calls do nothing while
  // FPainting is set, so filling the combos from code has no such effect.
  for (TLigComboBox* c : {cbUnv, cbFac, cbIns})
    c->OnChange = [this](TObject*) {
      UnitChange();
      SetModified(true);
    };

  // The courses of the block: the grid, and the box that adds typed courses.
  gCourses = PlaceControl<TLigGrid>(this, tsCourses, "gCourses", 4, 4, 614, 250);
  navCourses = PlaceControl<TLigNav>(this, tsCourses, "navCourses", 4, 258, 300, 30);
  eCourses = PlaceControl<TLigEdit>(this, tsCourses, "eCourses", 10, 296, 420, 22);
  eCourses->SetCaption(QStringLiteral("Kody kursów:"));
  eCourses->SetHint(QStringLiteral("Wpisz kody kursów oddzielone przecinkami"));
  eCourses->SetCharCase(ecUpperCase);
  cbCourseSemBeg = combo(tsCourses, "cbCourseSemBeg", "Sem. dodania :", 322);
  cbCourseSemBeg->SetWidth(300);
  // Created on the same row as the other semester combo, then moved to 316 and narrowed to 300, so
  // the two stand side by side: the first covers 10 to 310.
  cbCourseSemEnd = combo(tsCourses, "cbCourseSemEnd", "Sem. usunięcia :", 322);
  cbCourseSemEnd->SetLeft(316);
  cbCourseSemEnd->SetWidth(300);
  btnAddCourses = PlaceControl<TLigBitBtn>(this, tsCourses, "btnAddCourses", 440, 295, 80, 24);
  btnAddCourses->SetCaption(QStringLiteral("Dodaj"));
  btnAddCourses->OnClick = [this](TObject*) { AddCourses(); };
  btnCourseSemesters = PlaceControl<TLigBitBtn>(this, tsCourses, "btnCourseSemesters", 310, 260, 150, 26);
  btnCourseSemesters->SetCaption(QStringLiteral("Zmień semestry"));
  btnCourseSemesters->OnClick = [this](TObject*) { UpdateCourseSemesters(); };
  btnDeleteCourse = PlaceControl<TLigBitBtn>(this, tsCourses, "btnDeleteCourse", 466, 260, 150, 26);
  btnDeleteCourse->SetCaption(QStringLiteral("Usuń z bloku"));
  btnDeleteCourse->OnClick = [this](TObject*) { DeleteCourse(); };

  TLigGrid* g = gCourses;
  g->SetGridColumns(QStringLiteral("CODE,NAME,DUNV,SEMBEG,SEMEND"), QStringLiteral("ID,DFAC,DINS"),
                    QStringLiteral("Kod,Nazwa,Właściciel,Sem.OD,Sem.DO"));
  // The ID is that of the link in D_OFRBLK, not of the course, and it is also the grid's key.
  // Changing semesters and removing a course rely on this to reach the link row. The left join
  // keeps a link in the list even when its course is not found in D_OFFER.
  g->DefineSQL_Fields(QStringLiteral("OB.ID,O.CODE,O.NAME,O.DUNV,O.DFAC,O.DINS,OB.SEMBEG,OB.SEMEND"),
                      QStringLiteral("ID,CODE,NAME,DUNV,DFAC,DINS,SEMBEG,SEMEND"));
  g->SQL_Table = QStringLiteral("D_OFRBLK OB left join D_OFFER O on OB.OFR_CD=O.CODE");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColWidth(QStringLiteral("CODE"), 100);
  g->SetColWidth(QStringLiteral("NAME"), 200);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"O.CODE"}, {" "}, {dtString}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // FKey is read when the count is made, so the handler follows the block loaded later, although
  // it is attached before any block is known.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("OB.OFR_CD"), QStringLiteral("D_OFRBLK OB"),
                        QStringLiteral("OB.BLK_CD=%1").arg(DidQuoted(FKey)));
  };
  // Copies the row's semesters into the combos, so a change starts from the values in force. These
  // two combos have no change handler here, so moving through the courses does not mark the block
  // as modified.
  g->OnCurrentRowChange = [this](TObject*) {
    const int row = gCourses->CurrentRow();
    if (row < 0) return;
    cbCourseSemBeg->SetSelectedKey(gCourses->GetCell(QStringLiteral("SEMBEG"), row).trimmed());
    cbCourseSemEnd->SetSelectedKey(gCourses->GetCell(QStringLiteral("SEMEND"), row).trimmed());
  };
  navCourses->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbCount}) shown |= NavBit(b);
  navCourses->SetVisibleButtons(shown);
  navCourses->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbRefresh) gCourses->Refresh();
    if (AButton == onbCount) gCourses->CountRecords(true);
  };

  FUnv = new TLigVectorCombo(cbUnv);
  FFac = new TLigVectorCombo(cbFac);
  FIns = new TLigVectorCombo(cbIns);
  // Everything up to the matching reset fills combos by program; without the flag their handlers
  // would start nested cascades and mark an untouched form as changed.
  FPainting = true;
  // The universities, without the zero entry; the cascade fills the rest.
  FillDidUniversities(cbUnv);
  FUnitKeys = TDidUnitKeys{};
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FillSemesterCombo(cbSemBeg, false);
  FillSemesterCombo(cbSemEnd, true);
  FillSemesterCombo(cbCourseSemBeg, false);
  FillSemesterCombo(cbCourseSemEnd, true);
  FPainting = false;
  // Courses are linked by the block's code, so the page stays hidden until ReadFromTable finds a
  // record.
  tsCourses->SetTabVisible(false);
  OnShow = [this](TObject*) { FormShow(); };
}

// The cascade may change the very combos whose handler called it, so the flag is raised around it
// to stop the call from entering itself again.
void TfrmDidBlocksAE::UnitChange() {
  if (FPainting) return;
  FPainting = true;
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FPainting = false;
}

// Ignored while the program fills the controls. Save is enabled only when there is a change and
// the user may edit this record.
void TfrmDidBlocksAE::SetModified(bool AValue) {
  if (FPainting) return;
  FModified = AValue;
  btnSave->SetEnabled(FModified && FEditAccessRight);
}

void TfrmDidBlocksAE::UpdateCaption() {
  SetCaption(WinType == wtAdd && !FRecPresent ? QStringLiteral("Dydaktyka: dodawanie nowego bloku kursów")
                                              : QStringLiteral("Dydaktyka: edycja danych bloku kursów"));
}

// Runs when the window opens, after the caller has loaded a record for editing. A new block gets
// an open code field and empty controls; otherwise the code is locked. The modified flag is reset
// last, so opening never counts as a change.
void TfrmDidBlocksAE::FormShow() {
  if (WinType == wtAdd && !FRecPresent) {
    btnUnlock->SetVisible(false);
    eCode->SetEnabled(true);
    ClearControls();
  } else {
    eCode->SetEnabled(false);
  }
  UpdateCaption();
  FModified = false;
  btnSave->SetEnabled(false);
}

// Empties the texts and returns the units to the first university, with the cascade rebuilding the
// lower levels from cleared keys. The semester combos keep their selection.
void TfrmDidBlocksAE::ClearControls() {
  FPainting = true;
  for (TLigEdit* e : {eCode, eName, eSName}) e->SetText(QString());
  FUnitKeys = TDidUnitKeys{};
  cbUnv->SetItemIndex(0);
  TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
  FPainting = false;
}

// Loads the block with that code and decides what the window allows. The edit right is asked for
// this very row and before ShowRecord, which enables the controls by it. If nothing is read, the
// fields stay as they are and the courses page is hidden.
void TfrmDidBlocksAE::ReadFromTable(const QString& AKey) {
  FKey = AKey.trimmed();
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_BLOCKS"),
                                                    QStringLiteral("CODE=%1").arg(DidQuoted(FKey)), false);
  TDbTable t(QStringLiteral("D_BLOCKS"), QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,SNAME,SEMBEG,SEMEND"),
             QStringLiteral("CODE"), QStringLiteral("CODE=%1").arg(DidQuoted(FKey)), QString());
  t.SetTableMode(tmSimple);
  FRecPresent = t.SilientReadFromTable() && t.Count() > 0;
  if (FRecPresent) {
    FPainting = true;
    const auto cell = [&](int ACol) { return t.GetCellView_SL(0, ACol).toString().trimmed(); };
    eCode->SetText(cell(0));
    // Units are selected from the top down with a cascade after each, because the lower lists
    // depend on the unit above. For 1 / 3 / 7, faculty 3 can be selected once the list holds the
    // faculties of university 1, and unit 7 once it holds those of faculty 3.
    cbUnv->SetSelectedKey(cell(1));
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
    cbFac->SetSelectedKey(cell(2));
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
    cbIns->SetSelectedKey(cell(3));
    TOOL_DidUnitCombosChange(FUnv, FFac, FIns, FUnitKeys);
    eName->SetText(cell(4));
    eSName->SetText(cell(5));
    cbSemBeg->SetSelectedKey(cell(6));
    // An empty last semester is shown as key 0, the same value Save writes when the selected key
    // is not a number.
    cbSemEnd->SetSelectedKey(cell(7).isEmpty() ? QStringLiteral("0") : cell(7));
    FPainting = false;
    ShowRecord();
  }
  tsCourses->SetTabVisible(FRecPresent);
  FModified = false;
  btnSave->SetEnabled(false);
  UpdateCaption();
}

// Expects FKey and the edit right to be set already. The code field is not among the controls
// switched here, since the unlock button governs it. The grid gets the new filter before it is
// refreshed, or it would reload the courses of the previous block.
void TfrmDidBlocksAE::ShowRecord() {
  lHeader->SetCaption(QStringLiteral("Kod / nazwa : %1 / %2").arg(eCode->Text().trimmed(), eName->Text()));
  for (TControl* c : std::initializer_list<TControl*>{eName, eSName, cbUnv, cbFac, cbIns, cbSemBeg, cbSemEnd,
                                                      eCourses, btnAddCourses, btnDeleteCourse, btnCourseSemesters})
    c->SetEnabled(FEditAccessRight);
  gCourses->SetSQL_Filter(QStringLiteral("OB.BLK_CD=%1").arg(DidQuoted(FKey)));
  gCourses->Refresh();
}

// In a window for a new block, leaving the code field with a code that already exists loads that
// block and switches to editing, so Save updates it instead of inserting a duplicate. An empty
// code or an unknown one leaves the window in adding mode.
void TfrmDidBlocksAE::CodeExit() {
  if (WinType != wtAdd || FRecPresent) return;
  const QString code = eCode->Text().trimmed();
  if (code.isEmpty()) return;
  if (SQL::Count(QStringLiteral("CODE"), QStringLiteral("D_BLOCKS"), QStringLiteral("CODE=%1").arg(DidQuoted(code))) > 0) {
    ReadFromTable(code);
    WinType = wtEdit;
    eCode->SetEnabled(false);
    btnUnlock->SetVisible(true);
  }
  UpdateCaption();
}

// Returns true when Save may go on: for a new record, an unchanged code or a successful change. A
// refusal or a result of zero or less puts the old code back and returns false, which stops Save
// before any other field is written. FKey takes the new code only after the change has succeeded.
bool TfrmDidBlocksAE::ChangeKey() {
  const QString typed = eCode->Text().trimmed();
  if (!FRecPresent || typed == FKey) return true;
  if (!MsgQuestion(DidKeyQuestion)) {
    eCode->SetText(FKey);
    return false;
  }
  QString reply;
  if (SQLChangeCode(QStringLiteral("D_BLOCKS"), FKey, typed, reply) <= 0) {
    eCode->SetText(FKey);
    return false;
  }
  FKey = typed;
  return true;
}

void TfrmDidBlocksAE::Save() {
  if (!FModified || !FEditAccessRight) return;
  // The conditions are evaluated together, then reported in this order: the first one that fails
  // gives its warning and focus, and the rest wait for the next attempt.
  const struct {
    bool Empty;
    const char* Warning;
    TLigFocusable* Focus;
  } checks[] = {
      {eCode->Text().trimmed().isEmpty(), "Pole 'Kod' musi być wypełnione!", eCode},
      {cbUnv->ItemIndex() < 0 || cbUnv->SelectedKey().toInt() <= 0, "Wybierz uczelnię!", cbUnv},
      {eName->Text().trimmed().isEmpty(), "Pole 'Nazwa' musi być wypełnione!", eName},
      {eSName->Text().trimmed().isEmpty(), "Pole 'Nazwa skrócona' musi być wypełnione!", eSName},
  };
  for (const auto& c : checks)
    if (c.Empty) {
      MsgWarning(QString::fromUtf8(c.Warning));
      if (c.Focus->CanFocus()) c.Focus->SetFocus();
      return;
    }
  // The key is changed before the other fields, because the update below already looks for the
  // record by the new code.
  if (!ChangeKey()) return;
  const QString code = eCode->Text().trimmed();
  TUpdateInsertSQL uis;
  // The code is padded with blanks to 12 characters, the longest the field accepts: ABC is stored
  // with nine blanks after it. Reading trims it again.
  uis.Put(QStringLiteral("CODE"), code.leftJustified(12, u' '));
  uis.Put(QStringLiteral("DUNV"), cbUnv->SelectedKey().toInt());
  uis.Put(QStringLiteral("DFAC"), cbFac->SelectedKey().toInt());
  uis.Put(QStringLiteral("DINS"), cbIns->SelectedKey().toInt());
  uis.Put(QStringLiteral("NAME"), eName->Text());
  uis.Put(QStringLiteral("SNAME"), eSName->Text());
  uis.Put(QStringLiteral("SEMBEG"), cbSemBeg->SelectedKey().toInt());
  uis.Put(QStringLiteral("SEMEND"), cbSemEnd->SelectedKey().toInt());
  // Remembered before writing, because reading the new record back sets FRecPresent and the choice
  // between staying open and closing depends on the state before.
  const bool inserting = !FRecPresent;
  const bool ok = inserting ? uis.Insert(QStringLiteral("D_BLOCKS"), tfWithFooter)
                            : uis.Update(QStringLiteral("D_BLOCKS"), QStringLiteral("CODE=%1").arg(DidQuoted(code)),
                                         tfWithFooter);
  if (!ok) return;  // the foundation said why; the window keeps its values
  if (LigGrid) LigGrid->Refresh();
  if (!inserting) {
    // An update ends the dialog. After an insert the window stays open instead and reloads the
    // record as an existing one, which brings up the courses page so that courses can be added
    // straight away.
    SetModalResult(mrOk);
    return;
  }
  WinType = wtEdit;
  ReadFromTable(code);
  eCode->SetEnabled(false);
  btnUnlock->SetVisible(true);
}

// Links the typed courses to the block with the two semesters chosen below the grid. It needs a
// stored block, since the links carry its code. Text without a single code gives a warning and
// stays in the box; otherwise the box is emptied after the grid is refreshed.
void TfrmDidBlocksAE::AddCourses() {
  if (!FRecPresent || !FEditAccessRight) return;
  if (TypedCodes(eCourses->Text()).isEmpty()) {
    MsgWarning(QStringLiteral("Wpisz kody kursów oddzielone przecinkami"));
    return;
  }
  AddTypedCoursesToBlock(FKey, eCourses->Text(), cbCourseSemBeg->SelectedKey(), cbCourseSemEnd->SelectedKey());
  gCourses->Refresh();
  eCourses->SetText(QString());
}

// Writes both semesters to the link of the current row at once, without waiting for Save. A
// selected key that is not a number is written as 0.
void TfrmDidBlocksAE::UpdateCourseSemesters() {
  const int row = gCourses->CurrentRow();
  if (row < 0 || !FEditAccessRight) return;
  UPDATE(QStringLiteral("D_OFRBLK"),
         QStringLiteral("SEMBEG=%1, SEMEND=%2")
             .arg(cbCourseSemBeg->SelectedKey().toInt())
             .arg(cbCourseSemEnd->SelectedKey().toInt()),
         QStringLiteral("ID=%1").arg(gCourses->GetCell(QStringLiteral("ID"), row).trimmed().toInt()));
  gCourses->Refresh();
}

// Removes the link between the course and the block; the course itself stays in D_OFFER. The
// deletion is immediate and does not depend on Save.
void TfrmDidBlocksAE::DeleteCourse() {
  const int row = gCourses->CurrentRow();
  if (row < 0 || !FEditAccessRight) return;
  SQL::Delete(QStringLiteral("D_OFRBLK OB"),
              QStringLiteral("OB.ID=%1").arg(gCourses->GetCell(QStringLiteral("ID"), row).trimmed().toInt()));
  gCourses->Refresh();
}

// Connects this window to the block list, which opens it through the hook. The list's grid is
// handed over so that Save can refresh it, and WinType is set before the window is shown because
// FormShow tests it.
void InstallBlockEditor() {
  BlockEditorHook = [](TFrameBlocksList* AFrame, bool AInsert) {
    auto* editor = Make<TfrmDidBlocksAE>(AFrame);
    editor->LigGrid = AFrame->gDidBlocks;
    editor->WinType = AInsert ? wtAdd : wtEdit;
    const int row = AFrame->gDidBlocks->CurrentRow();
    if (!AInsert) {
      // Editing needs a current row; without one the editor just created is freed here, since the
      // normal release after the modal loop is not reached.
      if (row < 0) {
        editor->Free();
        return;
      }
      // The record is loaded before ShowModal, so FormShow finds it present and does not clear the
      // controls.
      editor->ReadFromTable(AFrame->gDidBlocks->GetCell(QStringLiteral("CODE"), row));
    }
    editor->ShowModal();
    editor->Free();
  };
}
