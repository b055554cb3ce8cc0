/*
 * Enters one practice to be written for each selected student. AddPracticeToSelectedStudents shows
 * the modal form and, only after it closes with mrOk, reads the student IDs and inserts rows into
 * E_PRACTICES. The form writes nothing to the database itself: it checks its controls and dates
 * and keeps the chosen firm's ID in FPickedFirmID, while the inserting function reads the other
 * values straight from the controls. The firm comes through PickFirmHook or AddFirmHook.
 */
#include "students/editwindow/taEwdAddPractices.h"

#include <memory>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

TfrmAddPractice::TfrmAddPractice(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmAddPractice::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmAddPractice"));
  SetCaption(QStringLiteral("Grupowe dodawanie praktyk"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 520, 500);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 520, 30);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Grupowe dodawanie praktyk"));

  gbFirm = PlaceControl<TLigGroupBox>(this, this, "gbFirm", 8, 38, 496, 112);
  gbFirm->SetCaption(QStringLiteral("Zakład pracy"));
  // Makes a caption label and a value label side by side and returns only the value label, which
  // ShowFirm fills later. The dashes stand until a firm is chosen.
  auto row = [this](const char* ACaptionName, const char* AName, int ATop, const QString& ACaption) {
    PlaceControl<TLigLabel>(this, gbFirm, ACaptionName, 10, ATop, 70, 18)->SetCaption(ACaption);
    TLigLabel* l = PlaceControl<TLigLabel>(this, gbFirm, AName, 84, ATop, 300, 18);
    l->SetCaption(QStringLiteral("---"));
    return l;
  };
  lFirmName = row("lFirmNameCaption", "lFirmName", 22, QStringLiteral("Nazwa :"));
  lFirmAddress = row("lFirmAddressCaption", "lFirmAddress", 46, QStringLiteral("Adres :"));
  lFirmBoss = row("lFirmBossCaption", "lFirmBoss", 70, QStringLiteral("Dyrektor :"));
  btnPickFirm = PlaceControl<TLigBitBtn>(this, gbFirm, "btnPickFirm", 392, 20, 94, 28);
  btnPickFirm->SetCaption(QStringLiteral("Wybierz"));
  btnPickFirm->SetHint(QStringLiteral("Wybierz firmę z listy"));
  btnPickFirm->OnClick = [this](TObject*) { btnPickFirmClick(); };
  btnAddFirm = PlaceControl<TLigBitBtn>(this, gbFirm, "btnAddFirm", 392, 56, 94, 28);
  btnAddFirm->SetCaption(QStringLiteral("Dodaj"));
  btnAddFirm->SetHint(QStringLiteral("Dodaj nową firmę"));
  btnAddFirm->OnClick = [this](TObject*) { btnAddFirmClick(); };

  gbDetails = PlaceControl<TLigGroupBox>(this, this, "gbDetails", 8, 156, 496, 290);
  gbDetails->SetCaption(QStringLiteral("Szczegóły"));
  ocbKind = PlaceControl<TLigComboBox>(this, gbDetails, "ocbKind", 10, 20, 386, 21);
  ocbKind->SetCaption(QStringLiteral("Rodzaj  :"));
  ocbKind->SetCtX(86);
  ocbKind->SetRequired(true);
  const auto kinds = TPseudoDicLibrary::Instance().PracticeKindDictionary();
  // Both calls need the same WithZero and Actual arguments, or codes and names would no longer
  // pair up.
  TOOL_FillCombo(ocbKind, kinds->IDs(WithZero, Actual), kinds->Names(WithZero, Actual, false), -1);
  dtpFrom = PlaceControl<TLigDatePicker>(this, gbDetails, "dtpFrom", 10, 50, 216, 21);
  dtpFrom->SetCaption(QStringLiteral("Termin od :"));
  dtpFrom->SetCtX(86);
  dtpTo = PlaceControl<TLigDatePicker>(this, gbDetails, "dtpTo", 236, 50, 160, 21);
  dtpTo->SetCaption(QStringLiteral("Do :"));
  dtpTo->SetCtX(34);
  // Both dates start as today without a time, and btnSaveClick refuses equal dates, so at least
  // one has to be changed before saving.
  for (TLigDatePicker* d : {dtpFrom, dtpTo}) {
    d->AllowNull = false;
    d->SetRequired(true);
    d->SetDateTime(DateOf(Now()));
  }
  ocbMark = PlaceControl<TLigComboBox>(this, gbDetails, "ocbMark", 10, 80, 386, 21);
  ocbMark->SetCaption(QStringLiteral("Ocena :"));
  ocbMark->SetCtX(86);
  // The mark is not set as required, unlike the kind and the dates.
  TOOL_FillComboFromDictionary(ocbMark, QStringLiteral("DIC_MARK"), false, false, false, QString(), QString(), -1);
  PlaceControl<TLigLabel>(this, gbDetails, "lComments", 10, 114, 200, 18)->SetCaption(QStringLiteral("Uwagi w języku :"));
  pcComments = PlaceControl<TPageControl>(this, gbDetails, "pcComments", 10, 134, 476, 146);
  // The sheet joins pcComments through SetPageControl; the form is only its owner.
  auto page = [this](const char* AName, const QString& ACaption) {
    auto* t = Make<TTabSheet>(this);
    t->SetName(QLatin1String(AName));
    t->SetPageControl(pcComments);
    t->SetCaption(ACaption);
    return t;
  };
  tsPolish = page("tsPolish", QStringLiteral("polskim"));
  tsEnglish = page("tsEnglish", QStringLiteral("angielskim"));
  auto memo = [this](TTabSheet* APage, const char* AName) {
    TLigMemo* m = PlaceControl<TLigMemo>(this, APage, AName, 0, 0, 466, 112);
    m->SetAlign(alClient);
    // Both languages get the same limit of 400 characters, and Enter adds no line break to the
    // text.
    m->SetMaxLength(400);
    m->WantReturns = false;
    return m;
  };
  mComments = memo(tsPolish, "mComments");
  mCommentsEng = memo(tsEnglish, "mCommentsEng");
  pcComments->SetActivePage(tsPolish);

  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 308, 456, 93, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->SetGlyphKind(gkOK);
  btnSave->OnClick = [this](TObject*) { btnSaveClick(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 411, 456, 93, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetGlyphKind(gkCancel);
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

// The ID is kept apart from the labels because only it goes into the insert; name, address and
// boss are for display.
void TfrmAddPractice::ShowFirm(const TPickedFirm& AFirm) {
  FPickedFirmID = AFirm.ID.trimmed();
  TOOL_ShowTextInControl(lFirmName, AFirm.Name, true);
  TOOL_ShowTextInControl(lFirmAddress, AFirm.Address, true);
  TOOL_ShowTextInControl(lFirmBoss, AFirm.Boss, true);
}

void TfrmAddPractice::btnPickFirmClick() {
  TPickedFirm firm;
  // Calling an empty std::function throws, hence the test first. A false result keeps the firm
  // shown before.
  if (PickFirmHook && PickFirmHook(this, firm)) ShowFirm(firm);
}

void TfrmAddPractice::btnAddFirmClick() {
  TPickedFirm firm;
  // A newly added firm replaces a picked one, as both end in ShowFirm.
  if (AddFirmHook && AddFirmHook(this, firm)) ShowFirm(firm);
}

void TfrmAddPractice::btnSaveClick() {
  if (!ValidateAllControls(this)) return;
  // The end must be strictly later than the start: the same day for both is refused, the next day
  // as the end passes. The empty texts are tested first, so the comparison runs only when both
  // fields are filled.
  if (dtpFrom->Text().trimmed().isEmpty() || dtpTo->Text().trimmed().isEmpty() ||
      dtpTo->DateTime().Value() <= dtpFrom->DateTime().Value()) {
    MsgWarning(QStringLiteral("Niepoprawne dane praktyki!||Musisz podać datę zakończenia praktyki późniejszą niż "
                              "datę rozpoczęcia."));
    return;
  }
  SetModalResult(mrOk);
}

QStringList SelectedStudentIDs(TLigGrid* AGrid) {
  QStringList ids;
  if (!AGrid) return ids;
  // S.ID is the only field asked for, so field 1 in the loop below is the student's ID; it is also
  // the sort field, which gives the ID order.
  std::unique_ptr<TDbTable> rows = SelectionTable(AGrid, QStringLiteral("S.ID"), QString(), QStringLiteral("Odczyt danych..."),
                                                  QStringLiteral("S.ID"), drmNormal, QString());
  if (!rows) return ids;
  for (rows->First(); !rows->Eof(); rows->NextRow()) ids << rows->GetFieldCurRec(1).trimmed();
  return ids;
}

void AddPracticeToSelectedStudents(TLigGrid* AGrid) {
  std::unique_ptr<TfrmAddPractice> form(Make<TfrmAddPractice>(MainWindow()));
  form->LigGrid = AGrid;
  // Any other result leaves before the selection is read or a row written.
  if (form->ShowModal() != mrOk) return;
  TUpdateInsertSQL uis;
  // The list is read once, before the first insert, so the inserts cannot change which students
  // are covered.
  for (const QString& id : SelectedStudentIDs(AGrid)) {
    // All columns are set anew for each student, so a row does not rely on what uis keeps after an
    // insert.
    uis.Put(QStringLiteral("KIND"), form->ocbKind->SelectedKey().trimmed());
    uis.PutDate_Str(QStringLiteral("DATE_FROM"), form->dtpFrom->IBDate());
    uis.PutDate_Str(QStringLiteral("DATE_TO"), form->dtpTo->IBDate());
    uis.Put(QStringLiteral("MARK"), form->ocbMark->SelectedKey().trimmed());
    uis.Put(QStringLiteral("COMMENTS"), form->mComments->Text());
    uis.Put(QStringLiteral("COMMENTS_ENG"), form->mCommentsEng->Text());
    uis.Put(QStringLiteral("STUD_ID"), id);
    // A practice saved without a firm is written with FIRM_ID 0.
    uis.Put(QStringLiteral("FIRM_ID"), form->FPickedFirmID.isEmpty() ? QStringLiteral("0") : form->FPickedFirmID);
    if (!uis.Insert(QStringLiteral("E_PRACTICES"))) return;
  }
}
