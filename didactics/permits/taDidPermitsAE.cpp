/*
 * Edit window for one D_PERMITS row: AfterConstruction builds the controls, ReadFromTable copies a
 * row from a TDbRecord into them, and aSaveExecute checks them, copies them back and writes the
 * record. The caller sets WinType, calls ReadFromTable when editing, and then shows the window, at
 * which point FormShow passes WinType to the record and starts with no pending change. FPainting
 * marks changes made by code, so that they do not set FModified; FModified and FEditAccessRight
 * together enable saving. FClosing tells CloseQuery that a button has already settled the question
 * of unsaved changes.
 */
#include "didactics/permits/taDidPermitsAE.h"

#include <QScopeGuard>
#include <algorithm>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "didactics/frames/taFramesFilters.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"

namespace {

// Both places that build a TDbRecord use this list, and every field name passed to GetValue or
// SetValue below is taken from it. A new column has to be added here as well as to the reading and
// saving code.
const QString kPermitFields = QStringLiteral(
    "ID,DUNV,DFAC,DINS,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO_LO,SEMNO_HI,OFR_CD,BLK_CD,TMFROM,TMTO,CPCOST,HRCOST,"
    "NCOST,NCONC");
// These are the eleven key columns filled from combo boxes. aSaveExecute writes "0" for a combo
// without a key, so none of them is left empty.
const QString kPermitOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,DUNV,DFAC,DINS");
// The button loop in AfterConstruction runs to a fixed 8, so the number of entries and that bound
// must change together. Hours may have one digit here, because the click handler pads them.
const char* const kQuickHours[] = {"8:00", "10:15", "12:15", "13:30", "14:45", "16:00", "17:45", "19:00"};

// Turns a stored cost into field text: a decimal comma becomes a point, and text that is no
// number, or a negative one, gives an empty string. So "2,50" becomes "2.5", "0" stays "0", and
// both "-1" and "" come out empty. aSaveExecute does the reverse by writing -1 for an empty field.
QString ShownCost(const QString& AValue) {
  bool ok = false;
  const double d = QString(AValue.trimmed()).replace(u',', u'.').toDouble(&ok);
  return !ok || d < 0 ? QString() : QString::number(d, 'g', 10);
}

}  // namespace

TfrmDidPermitsAE::TfrmDidPermitsAE(TComponent* AOwner) : TLigForm(AOwner) {}
TfrmDidPermitsAE::~TfrmDidPermitsAE() = default;

void TfrmDidPermitsAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidPermitsAE", 760, 560);
  SetCaption(QStringLiteral("Dydaktyka: edycja definicji zapisów na zajęcia"));
  shell.Header->SetCaption(QStringLiteral("Definicja zapisów na zajęcia"));
  bbZapisz = shell.Save;
  bbZapisz->SetName(QStringLiteral("bbZapisz"));
  bbZapisz->OnClick = [this](TObject*) { aSaveExecute(); };
  bbZamknij = shell.Close;
  bbZamknij->SetName(QStringLiteral("bbZamknij"));
  // The button gets no modal result of its own, so that aCloseExecute can still keep the window
  // open when the user answers no.
  bbZamknij->ModalResult = mrNone;
  bbZamknij->OnClick = [this](TObject*) { aCloseExecute(); };
  AddDidSaveShortcut(this, bbZapisz, [this] { aSaveExecute(); });
  TTabSheet* page = AddDidEditorPage(this, shell.Pages, "tsMain", "Definicja");
  pMain = PlaceControl<TLigPanel>(this, page, "pMain", 0, 0, 740, 450);
  pMain->SetAlign(alClient);

  const auto box = [this](const char* AName, const char* ACaption, int L, int T, int W, int H) {
    auto* b = PlaceControl<TLigGroupBox>(this, pMain, AName, L, T, W, H);
    b->SetCaption(QString::fromUtf8(ACaption));
    return b;
  };
  const auto combo = [this](TWinControl* AParent, const char* AName, const char* ACaption, int L, int T) {
    return DidCaptioned<TLigComboBox>(this, AParent, AName, ACaption, L, T, 220, 22, 100);
  };
  auto* gbOwner = box("gbOwner", "Właściciel", 6, 4, 350, 96);
  ocbDUnv = combo(gbOwner, "ocbDUnv", "Uczelnia :", 8, 16);
  ocbDFac = combo(gbOwner, "ocbDFac", "Wydział :", 8, 42);
  ocbDIns = combo(gbOwner, "ocbDIns", "Jednostka :", 8, 68);
  // The cascade runs before the change is recorded: OwnerChange raises FPainting while it works
  // and then restores it, so the SetModified call that follows still counts for a change by the
  // user.
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns})
    c->OnChange = [this](TObject*) {
      OwnerChange();
      SetModified(true);
    };
  auto* gbDest = box("gbDest", "Przeznaczenie", 6, 104, 350, 230);
  ocbUnv = combo(gbDest, "ocbUnv", "Uczelnia :", 8, 16);
  ocbFac = combo(gbDest, "ocbFac", "Wydział :", 8, 42);
  ocbMjr = combo(gbDest, "ocbMjr", "Kierunek :", 8, 68);
  ocbSpc = combo(gbDest, "ocbSpc", "Specjalność :", 8, 94);
  ocbSpz = combo(gbDest, "ocbSpz", "Specjalizacja :", 8, 120);
  ocbBranch = combo(gbDest, "ocbBranch", "Filia :", 8, 146);
  ocbSTyp = combo(gbDest, "ocbSTyp", "Dyplom :", 8, 172);
  ocbSSys = combo(gbDest, "ocbSSys", "Studia :", 8, 198);
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbBranch, ocbSTyp, ocbSSys})
    c->OnChange = [this](TObject*) {
      VectorChange();
      SetModified(true);
    };
  auto* gbSem = box("gbSem", "Semestry", 6, 338, 350, 50);
  oeSemNoLo = DidCaptioned<TLigEdit>(this, gbSem, "oeSemNoLo", "Od :", 8, 18, 50, 22, 40);
  oeSemNoLo->SetMaxLength(3);
  oeSemNoHi = DidCaptioned<TLigEdit>(this, gbSem, "oeSemNoHi", "Do :", 120, 18, 50, 22, 40);
  oeSemNoHi->SetMaxLength(2);
  auto* gbCourse = box("gbCourse", "Kurs", 362, 4, 370, 80);
  rbOfr = PlaceControl<TLigRadioButton>(this, gbCourse, "rbOfr", 8, 20, 110, 18);
  rbOfr->SetCaption(QStringLiteral("Kurs"));
  rbBlk = PlaceControl<TLigRadioButton>(this, gbCourse, "rbBlk", 8, 48, 110, 18);
  rbBlk->SetCaption(QStringLiteral("Blok kursów"));
  opfOfrCD = PlaceControl<TLigPickFilter>(this, gbCourse, "opfOfrCD", 120, 18, 200, 22);
  opfBlkCD = PlaceControl<TLigPickFilter>(this, gbCourse, "opfBlkCD", 120, 46, 200, 22);
  // Checked before the OnClick handlers are attached, so rbClick does not run at this point. That
  // is why opfBlkCD is disabled by hand a few lines below.
  rbOfr->SetChecked(true);
  for (TLigPickFilter* p : {opfOfrCD, opfBlkCD}) {
    p->SetCharCase(ecUpperCase);
    p->SetMaxLength(12);
    p->AutoClear = false;
  }
  opfBlkCD->SetEnabled(false);
  for (TLigRadioButton* r : {rbOfr, rbBlk}) r->OnClick = [this](TObject*) { rbClick(); };
  // The pick list has no owner, so the scope guard frees it on each way out, including the early
  // return. Leaving without a choice, or with no current row, returns before AText and AKeys are
  // assigned, and the code typed earlier stays.
  opfOfrCD->OnHandlePickList = [](TObject*, QString& AText, QString& AKeys) {
    auto* list = Make<TfrmPickListOffer>(nullptr);
    auto free = qScopeGuard([list] { list->Free(); });
    list->ShowModal(false);
    if (!list->Choosen || list->FrameOfferList->Grid->CurrentRow() < 0) return;
    AText = list->FrameOfferList->Grid->GetCurrentRowCell(QStringLiteral("CODE")).trimmed();
    AKeys = AText;
  };
  opfBlkCD->OnHandlePickList = [](TObject*, QString& AText, QString& AKeys) {
    auto* list = Make<TfrmPickListBlock>(nullptr);
    auto free = qScopeGuard([list] { list->Free(); });
    list->ShowModal(false);
    if (!list->Choosen) return;
    AText = list->SimpleCode.trimmed();
    AKeys = AText;
  };
  auto* gbTime = box("gbTime", "Czas zapisów", 362, 88, 370, 150);
  // Builds one row of the time window: label, date, time and the quick hour buttons. The pickers
  // come in as references to the member pointers, so the call also stores the new controls in the
  // form.
  const auto when = [&](const char* ACaption, const char* ADate, const char* ATime, int ATop, TLigDatePicker*& ADatePicker,
                        TLigTimePicker*& ATimePicker) {
    auto* l = PlaceControl<TLigLabel>(this, gbTime, (QByteArray("l") + ADate).constData(), 8, ATop + 3, 30, 16);
    l->SetCaption(QString::fromUtf8(ACaption));
    ADatePicker = DidCaptioned<TLigDatePicker>(this, gbTime, ADate, "Data:", 40, ATop, 110, 22, 40);
    ATimePicker = DidCaptioned<TLigTimePicker>(this, gbTime, ATime, "Godz.:", 200, ATop, 60, 22, 40);
    ATimePicker->SetInitValue(ivClearTime);
    ADatePicker->OnChange = [this](TObject*) { SetModified(true); };
    ATimePicker->OnChange = [this](TObject*) { SetModified(true); };
    // The click handlers run long after this lambda has returned, so they hold their own copies of
    // the picker pointer and the hour text.
    TLigTimePicker* time = ATimePicker;
    for (int i = 0; i < 8; ++i) {
      auto* b = PlaceControl<TLigBitBtn>(this, gbTime, (QByteArray(ATime) + "Q" + QByteArray::number(i)).constData(),
                                         8 + i * 44, ATop + 26, 42, 20);
      b->SetCaption(QString::fromLatin1(kQuickHours[i]));
      const QString hour = QString::fromLatin1(kQuickHours[i]);
      // Pads the hour to five characters, so "8:00" is set as "08:00" while "10:15" is unchanged.
      b->OnClick = [time, hour](TObject*) { time->SetTimeText(hour.rightJustified(5, u'0')); };
    }
  };
  when("Od:", "odtpTmFromDate", "odtpTmFromTime", 18, odtpTmFromDate, odtpTmFromTime);
  when("Do:", "odtpTmToDate", "odtpTmToTime", 74, odtpTmToDate, odtpTmToTime);
  auto* gbCost = box("gbCost", "Maksymalny koszt", 362, 242, 370, 96);
  oeCPCost = DidCaptioned<TLigEdit>(this, gbCost, "oeCPCost", "Pkt. kredytowe :", 8, 16, 70, 22, 110);
  oeCPCost->SetDataType(edtFloatPositive);
  oeCPCost->SetMaxLength(5);
  oeHRCost = DidCaptioned<TLigEdit>(this, gbCost, "oeHRCost", "Godziny :", 8, 42, 70, 22, 110);
  oeHRCost->SetDataType(edtCardinal);
  oeHRCost->SetMaxLength(3);
  oeNCost = DidCaptioned<TLigEdit>(this, gbCost, "oeNCost", "Liczba kursów :", 8, 68, 70, 22, 110);
  oeNCost->SetDataType(edtCardinal);
  oeNCost->SetMaxLength(2);
  auto* gbSame = box("gbSame", "Ten sam kurs", 362, 342, 370, 46);
  oeNConc = DidCaptioned<TLigEdit>(this, gbSame, "oeNConc", "Liczba realizacji:", 8, 16, 70, 22, 110);
  oeNConc->SetDataType(edtCardinal);
  oeNConc->SetMaxLength(2);
  // The two pick filters are cast to TLigEdit because a braced list in a range loop needs a single
  // element type.
  for (TLigEdit* e : {oeSemNoLo, oeSemNoHi, oeCPCost, oeHRCost, oeNCost, oeNConc, static_cast<TLigEdit*>(opfOfrCD),
                      static_cast<TLigEdit*>(opfBlkCD)})
    e->OnChange = [this](TObject*) { SetModified(true); };
  for (TLigEdit* e : {oeSemNoLo, oeSemNoHi}) e->SetDataType(edtCardinal);

  // The cascade wrappers need their combo boxes to exist and must themselves exist before
  // ReloadConfig, which passes them on through OwnerChange and VectorChange.
  FDUnv = std::make_unique<TLigVectorCombo>(ocbDUnv);
  FDFac = std::make_unique<TLigVectorCombo>(ocbDFac);
  FDIns = std::make_unique<TLigVectorCombo>(ocbDIns);
  FUnv = std::make_unique<TLigVectorCombo>(ocbUnv);
  FFac = std::make_unique<TLigVectorCombo>(ocbFac);
  FMjr = std::make_unique<TLigVectorCombo>(ocbMjr);
  FSpc = std::make_unique<TLigVectorCombo>(ocbSpc);
  FSpz = std::make_unique<TLigVectorCombo>(ocbSpz);
  // An empty record for the add case, where ReadFromTable is not called. FormShow replaces its
  // wtNone with the real write type.
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_PERMITS"), kPermitFields, wtNone, true, kPermitOblig);
  ReloadConfig();
  FModified = false;
  OnShow = [this](TObject*) { FormShow(); };
}

// Refills the combo boxes and resets both cascades to empty keys. FPainting is up for the whole
// refill, so none of it is taken for an edit by the user.
void TfrmDidPermitsAE::ReloadConfig() {
  FPainting = true;
  FillDidUniversities(ocbDUnv);
  // Adds a blank entry with key 0 in front, then clears the selection. The difference matters on
  // saving: index 0 is a valid choice, while -1 is refused as nothing chosen.
  ocbDUnv->InsertItem(0, QString(), QStringLiteral("0"));
  ocbDUnv->SetItemIndex(-1);
  FOwnerKeys = TDidUnitKeys{};
  OwnerChange();
  FillUniversityCombo(ocbUnv);
  FKeys = TVectorKeys{};
  VectorChange();
  FillZeroDictionaryCombo(ocbBranch, QStringLiteral("DIC_BRANCH"));
  FillZeroDictionaryCombo(ocbSTyp, QStringLiteral("DIC_STYP"));
  FillZeroDictionaryCombo(ocbSSys, QStringLiteral("DIC_SSYS"));
  // Keeps the drop-down between 1 and 12 rows: an empty list gets 1, a list of 5 gets 5 and a list
  // of 40 gets 12.
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns, ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbBranch, ocbSTyp, ocbSSys})
    c->SetDropDownCount(std::min(12, std::max(1, c->Items().Count())));
  FPainting = false;
  TLigForm::ReloadConfig();
}

// Runs the owner cascade with FPainting raised, then puts back the earlier value instead of plain
// false. ReloadConfig and ReadFromTable call this while they are painting themselves, and a plain
// reset would let their later steps mark the form as modified.
void TfrmDidPermitsAE::OwnerChange() {
  const bool painting = FPainting;
  FPainting = true;
  TOOL_DidUnitCombosChange(FDUnv.get(), FDFac.get(), FDIns.get(), FOwnerKeys);
  FPainting = painting;
}

void TfrmDidPermitsAE::VectorChange() {
  VectorCascade(FPainting, FUnv.get(), FFac.get(), FMjr.get(), FSpc.get(), FSpz.get(), FKeys);
}

// Ignores calls made while FPainting is up, whichever value they carry. Code that has to set the
// state during or after painting therefore writes FModified directly and updates the Save button
// itself.
void TfrmDidPermitsAE::SetModified(bool AValue) {
  if (FPainting) return;
  FModified = AValue;
  bbZapisz->SetEnabled(FModified && FEditAccessRight);
}

// Empties the field that is being switched off, so a rule never shows a course code and a block
// code together.
void TfrmDidPermitsAE::rbClick() {
  const bool course = rbOfr->Checked();
  opfOfrCD->SetEnabled(course);
  opfBlkCD->SetEnabled(!course);
  (course ? opfBlkCD : opfOfrCD)->SetText(QString());
  SetModified(true);
}

// Loads the row with the given ID into the controls. It must run before the window is shown,
// because FormShow then sets the write type on the record created here.
void TfrmDidPermitsAE::ReadFromTable(const QString& AKey) {
  // Converting to int keeps the condition numeric: " 42 " gives "ID=42", and text that is no
  // number gives "ID=0".
  const QString key = QStringLiteral("ID=%1").arg(AKey.trimmed().toInt());
  FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_PERMITS"), key, true);
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_PERMITS"), kPermitFields, wtNone, true, kPermitOblig);
  FRecPresent = FDBRec->ReadFromTable(key, QString()) && !FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty();
  TDbRecord& r = *FDBRec;
  // A row that was not found gets defaults in the record, so the code below can fill the controls
  // the same way in both cases. The -1 costs come out as empty fields through ShownCost.
  if (!FRecPresent) {
    r.SetValue(QStringLiteral("DUNV"), QStringLiteral("0"));
    r.SetValue(QStringLiteral("UNV"), QStringLiteral("0"));
    for (const char* f : {"CPCOST", "HRCOST", "NCOST", "NCONC"}) r.SetValue(QString::fromLatin1(f), QStringLiteral("-1"));
  }
  // An empty column is read as key "0", the same value aSaveExecute writes for a combo without a
  // key.
  const auto v = [&r](const char* AName) {
    const QString s = r.GetValue(QString::fromLatin1(AName)).trimmed();
    return s.isEmpty() ? QStringLiteral("0") : s;
  };
  FPainting = true;
  FOwnerKeys = TDidUnitKeys{};
  // The order is fixed: select a level, then run the cascade, then select the next level.
  // Selecting all three first would look for faculty and unit keys in lists not yet filled for
  // their parent.
  ocbDUnv->SetSelectedKey(v("DUNV"));
  OwnerChange();
  ocbDFac->SetSelectedKey(v("DFAC"));
  OwnerChange();
  ocbDIns->SetSelectedKey(v("DINS"));
  OwnerChange();
  FKeys = TVectorKeys{};
  const struct {
    TLigComboBox* Combo;
    const char* Field;
  } vector[] = {{ocbUnv, "UNV"}, {ocbFac, "FAC"}, {ocbMjr, "MJR"}, {ocbSpc, "SPC"}, {ocbSpz, "SPZ"}};
  // Same stepwise rule as for the owner, from university down to specialization. The entries must
  // stay in parent to child order.
  for (const auto& c : vector) {
    c.Combo->SetSelectedKey(v(c.Field));
    VectorChange();
  }
  ocbBranch->SetSelectedKey(v("BRANCH"));
  ocbSTyp->SetSelectedKey(v("STYP"));
  ocbSSys->SetSelectedKey(v("SSYS"));
  const QString block = r.GetValue(QStringLiteral("BLK_CD")).trimmed();
  (block.isEmpty() ? rbOfr : rbBlk)->SetChecked(true);
  opfBlkCD->SetText(block);
  opfOfrCD->SetText(block.isEmpty() ? r.GetValue(QStringLiteral("OFR_CD")).trimmed() : QString());
  opfOfrCD->SetEnabled(block.isEmpty());
  opfBlkCD->SetEnabled(!block.isEmpty());
  const struct {
    const char* Field;
    TLigDatePicker* Date;
    TLigTimePicker* Time;
    const char* Warning;
  } times[] = {{"TMFROM", odtpTmFromDate, odtpTmFromTime, "Błędny czas dla pola <b>Od</b>: "},
               {"TMTO", odtpTmToDate, odtpTmToTime, "Błędny czas dla pola <b>Do</b>: "}};
  for (const auto& t : times) {
    const QString value = r.GetValue(QString::fromLatin1(t.Field)).trimmed();
    if (value.isEmpty()) continue;
    const TDateTime dt = DBStrToDateTimeDef(value, TDateTime());
    // A value that cannot be parsed comes back as the zero default passed in above. The user is
    // shown the raw text, and the pickers are not assigned.
    if (dt.Value() == 0) {
      MsgWarning(QString::fromUtf8(t.Warning) + value);
      continue;
    }
    t.Date->SetDateTime(dt);
    t.Time->SetTime(dt);
  }
  oeCPCost->SetText(ShownCost(r.GetValue(QStringLiteral("CPCOST"))));
  oeHRCost->SetText(ShownCost(r.GetValue(QStringLiteral("HRCOST"))));
  oeNCost->SetText(ShownCost(r.GetValue(QStringLiteral("NCOST"))));
  oeNConc->SetText(ShownCost(r.GetValue(QStringLiteral("NCONC"))));
  oeSemNoLo->SetText(r.GetValue(QStringLiteral("SEMNO_LO")).trimmed());
  oeSemNoHi->SetText(r.GetValue(QStringLiteral("SEMNO_HI")).trimmed());
  // All input boxes are placed on pMain, so this one call blocks editing when the right is
  // missing, while the window can still be read and closed.
  pMain->SetEnabled(FEditAccessRight);
  FPainting = false;
  FModified = !FRecPresent;
  bbZapisz->SetEnabled(FModified && FEditAccessRight);
}

// Runs when the window is shown. An add starts from cleared controls, whereas an edit keeps what
// ReadFromTable loaded. Both end unmodified with Save disabled, so the first change by the user is
// what enables it.
void TfrmDidPermitsAE::FormShow() {
  FDBRec->SetSQLWriteType(WinType);
  FPainting = true;
  if (WinType == wtAdd) {
    SetCaption(QStringLiteral("Dydaktyka: dodawanie nowej definicji zapisów na zajęcia"));
    for (TLigComboBox* c : {ocbDUnv, ocbUnv}) c->SetItemIndex(-1);
    for (TLigComboBox* c : {ocbBranch, ocbSTyp, ocbSSys}) c->SetItemIndex(-1);
    for (TLigEdit* e : {oeCPCost, oeHRCost, oeNCost, oeNConc}) e->SetText(QString());
    odtpTmFromDate->Clear();
    odtpTmToDate->Clear();
    odtpTmFromTime->Clear();
    odtpTmToTime->Clear();
    oeSemNoLo->SetText(QStringLiteral("0"));
    oeSemNoHi->SetText(QStringLiteral("0"));
  } else {
    SetCaption(QStringLiteral("Dydaktyka: edycja definicji zapisów na zajęcia"));
  }
  FPainting = false;
  FModified = false;
  bbZapisz->SetEnabled(false);
}

void TfrmDidPermitsAE::aSaveExecute() {
  if (!FModified || !FEditAccessRight) return;
  const auto chosen = [](const TLigComboBox* C) { return C->ItemIndex() >= 0; };
  const auto when = [](const TLigDatePicker* D, const TLigTimePicker* T) {
    return !TDbRecord::IsNullLiteral(D->IBDate()) && !TDbRecord::IsNullLiteral(T->IBTime());
  };
  // The checks are listed in the order they are reported: the first failure shows its warning,
  // takes the focus and ends the save, before anything is written to the record.
  const struct {
    bool Failed;
    TLigCustomFocusable* Focus;
    const char* Warning;
  } checks[] = {
      {!chosen(ocbDUnv), ocbDUnv, "Wybierz uczelnię!"},
      {!chosen(ocbUnv), ocbUnv, "Wybierz uczelnię!"},
      {!when(odtpTmFromDate, odtpTmFromTime), odtpTmFromDate, "Wybierz przedział czasu!"},
      {!when(odtpTmToDate, odtpTmToTime), odtpTmToDate, "Wybierz przedział czasu!"},
      {rbOfr->Checked() && opfOfrCD->Text().trimmed().isEmpty(), opfOfrCD, "Wpisz lub wybierz kod kursu!"},
      {rbBlk->Checked() && opfBlkCD->Text().trimmed().isEmpty(), opfBlkCD, "Wpisz lub wybierz kod bloku kursów!"},
  };
  for (const auto& c : checks)
    if (c.Failed) {
      MsgWarning(QString::fromUtf8(c.Warning));
      if (c.Focus->CanFocus()) c.Focus->SetFocus();
      return;
    }
  TDbRecord& r = *FDBRec;
  const struct {
    const char* Field;
    TLigComboBox* Combo;
  } keys[] = {{"DUNV", ocbDUnv}, {"DFAC", ocbDFac}, {"DINS", ocbDIns}, {"UNV", ocbUnv},       {"FAC", ocbFac},
              {"MJR", ocbMjr},   {"SPC", ocbSpc},   {"SPZ", ocbSpz},   {"BRANCH", ocbBranch}, {"STYP", ocbSTyp},
              {"SSYS", ocbSSys}};
  for (const auto& k : keys) {
    // Levels below the university may stay unselected; they are saved as key "0".
    const QString key = k.Combo->SelectedKey().trimmed();
    r.SetValue(QString::fromLatin1(k.Field), key.isEmpty() ? QStringLiteral("0") : key);
  }
  if (rbOfr->Checked()) {
    // Codes are stored padded with blanks to 12 characters, so "ABC" gets nine of them;
    // ReadFromTable trims them off again. The other code is emptied, which keeps a rule tied to
    // either a course or a block.
    r.SetValue(QStringLiteral("OFR_CD"), PadRightTo(opfOfrCD->Text().trimmed(), 12));
    r.SetValue(QStringLiteral("BLK_CD"), QString());
  } else {
    r.SetValue(QStringLiteral("BLK_CD"), PadRightTo(opfBlkCD->Text().trimmed(), 12));
    r.SetValue(QStringLiteral("OFR_CD"), QString());
  }
  const struct {
    const char* Field;
    TLigDatePicker* Date;
    TLigTimePicker* Time;
    const char* Warning;
  } times[] = {{"TMFROM", odtpTmFromDate, odtpTmFromTime, "Błędny czas w polu <b>OD</b> : "},
               {"TMTO", odtpTmToDate, odtpTmToTime, "Błędny czas w polu <b>DO</b> : "}};
  for (const auto& t : times) {
    int h = 0, m = 0;
    if (!ParseTimeText(t.Time->Text(), h, m)) {
      MsgWarning(QString::fromUtf8(t.Warning) + t.Time->Text());
      continue;
    }
    // Joins the picker's date with the time and zero seconds; hour 8 and minute 5 end in
    // "08:05:00".
    r.SetValue(QString::fromLatin1(t.Field),
               QStringLiteral("%1 %2:%3:00").arg(t.Date->IBDate()).arg(h, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')));
  }
  const QString cp = oeCPCost->Text().trimmed();
  // Credit points may have a fraction, so they pass through SQLFloatStr, while the whole-number
  // limits below are written as typed. An empty limit becomes -1.
  r.SetValue(QStringLiteral("CPCOST"), cp.isEmpty() ? QStringLiteral("-1") : SQLFloatStr(cp));
  const struct {
    const char* Field;
    TLigEdit* Edit;
  } costs[] = {{"HRCOST", oeHRCost}, {"NCOST", oeNCost}, {"NCONC", oeNConc}};
  for (const auto& c : costs) {
    const QString t = c.Edit->Text().trimmed();
    r.SetValue(QString::fromLatin1(c.Field), t.isEmpty() ? QStringLiteral("-1") : t);
  }
  for (const auto& [field, edit] : {std::pair{"SEMNO_LO", oeSemNoLo}, std::pair{"SEMNO_HI", oeSemNoHi}}) {
    const QString t = edit->Text().trimmed();
    r.SetValue(QString::fromLatin1(field), t.isEmpty() ? QStringLiteral("0") : t);
  }
  if (r.SQLWriteType() == wtAdd) {
    // A new row gets no ID from this form. The field is removed first, so that MarkAllFields
    // cannot include it.
    r.RemoveField(QStringLiteral("ID"));
    r.MarkAllFields();
  }
  // If the write fails, the window stays open with FModified still set, so the input is kept and
  // Save remains available.
  if (!r.InsertUpdateRecord(QStringLiteral("ID"))) return;
  // The pointer is null unless the caller supplied a list to refresh.
  if (LigGrid) LigGrid->Refresh();
  FModified = false;
  FClosing = true;
  SetModalResult(mrOk);
}

void TfrmDidPermitsAE::aCloseExecute() {
  if (FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane.||Czy chcesz anulować zmiany?"))) return;
  // FModified may still be true here, so without FClosing the CloseQuery check would put the same
  // question a second time.
  FClosing = true;
  SetModalResult(mrCancel);
}

// Covers closing by other ways than the two buttons: unsaved changes need a yes before the base
// class is asked.
bool TfrmDidPermitsAE::CloseQuery() {
  if (!FClosing && FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane.||Czy chcesz anulować zmiany?")))
    return false;
  return TLigForm::CloseQuery();
}
