/*
 * Edits one semester-control row of a frame: the study vector, the semester number and two groups
 * of limits, regular and conditional. Each group is given either in credit points or in hours; the
 * radio buttons enable one pair of edits, and a click sets the other pair to 0. Which of the two
 * applies is not stored as a field but worked out from the hours on reading. For an edit
 * ReadFromTable runs before showing; for a new row FormShow presets the frame code and its owner.
 * Programmatic filling runs under FPainting, so SetModified ignores it.
 */
#include "didactics/frames/taDidSemCtrlAE.h"

#include <algorithm>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/frames/taFramesFilters.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"

namespace {

const QString kSemCtrlRecordFields = QStringLiteral(
    "ID,FRM_CD,UNV,FAC,MJR,SPC,SPZ,STYP,SSYS,SEMNO,CP_SEM,CP_ALL,CP_SEM_COND,CP_ALL_COND,HR_SEM,HR_ALL,HR_SEM_COND,"
    "HR_ALL_COND");
const QString kSemCtrlOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,STYP,SSYS,SEMNO");

// A whole number of the text; 0 when it is none.
int IntOf(const QString& AText) { return AText.trimmed().toInt(); }

}  // namespace

TfrmDidSemCtrlAE::TfrmDidSemCtrlAE(TComponent* AOwner) : TLigForm(AOwner) {}
TfrmDidSemCtrlAE::~TfrmDidSemCtrlAE() = default;

// Builds the controls first, then the vector combo wrappers and the record. ReloadConfig follows,
// because its cascade works through those wrappers.
void TfrmDidSemCtrlAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidSemCtrlAE", 640, 500);
  SetCaption(QStringLiteral("Dydaktyka: edycja rekordu kontroli semestru"));
  shell.Header->SetCaption(QStringLiteral("Edycja rekordu kontroli semestru"));
  bbZapisz = shell.Save;
  bbZapisz->SetName(QStringLiteral("bbZapisz"));
  bbZapisz->OnClick = [this](TObject*) { aSaveExecute(); };
  bbZamknij = shell.Close;
  bbZamknij->SetName(QStringLiteral("bbZamknij"));
  AddDidSaveShortcut(this, bbZapisz, [this] { aSaveExecute(); });
  TTabSheet* page = AddDidEditorPage(this, shell.Pages, "tsBasic", "Podstawowe");

  auto* gbBasic = PlaceControl<TLigGroupBox>(this, page, "gbBasic", 6, 4, 610, 200);
  gbBasic->SetCaption(QStringLiteral("Podstawowe"));
  opfFrmCD = DidCaptioned<TLigEdit>(this, gbBasic, "opfFrmCD", "Kod ramówki:", 10, 18, 140, 22, 110);
  opfFrmCD->SetEnabled(false);
  // The table holds the addresses of the member pointers, so that the loop can create each combo
  // and store it in its member.
  const struct {
    TLigComboBox** Combo;
    const char* Name;
    const char* Caption;
    int Left, Top;
  } combos[] = {
      {&ocbUnv, "ocbUnv", "Uczelnia :", 10, 44},          {&ocbFac, "ocbFac", "Wydział :", 10, 70},
      {&ocbMjr, "ocbMjr", "Kierunek :", 10, 96},          {&ocbSpc, "ocbSpc", "Specjalność :", 10, 122},
      {&ocbSpz, "ocbSpz", "Specjalizacja :", 10, 148},    {&ocbSTyp, "ocbSTyp", "Typ studiów :", 310, 18},
      {&ocbSSys, "ocbSSys", "System studiów :", 310, 44},
  };
  for (const auto& c : combos) {
    *c.Combo = DidCaptioned<TLigComboBox>(this, gbBasic, c.Name, c.Caption, c.Left, c.Top, 180, 22, 110);
    (*c.Combo)->NotNull = true;
  }
  oeSemNo = DidCaptioned<TLigEdit>(this, gbBasic, "oeSemNo", "Nr semestru :", 310, 70, 60, 22, 110);
  oeSemNo->SetDataType(edtCardinal);
  oeSemNo->SetMaxLength(2);
  // A change at one of these five levels alters what the levels below may offer, so the cascade
  // runs before the form is marked as modified.
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz})
    c->OnChange = [this](TObject*) {
      VectorChange();
      SetModified(true);
    };
  // Study type and study system take no part in the cascade, so they only mark the change.
  for (TLigComboBox* c : {ocbSTyp, ocbSSys}) c->OnChange = [this](TObject*) { SetModified(true); };
  oeSemNo->OnChange = [this](TObject*) { SetModified(true); };

  // Builds one group of limits and returns its controls through the reference parameters. The
  // component names follow ACond: false gives rbtnSemPK and oeCPSem, true gives rbtnCondPK and
  // oeCPSemCond.
  const auto group = [&](const char* AName, const char* ACaption, int ATop, bool ACond, TLigRadioButton*& APK,
                         TLigRadioButton*& AHR, TLigEdit*& ACPSem, TLigEdit*& ACPAll, TLigEdit*& AHRSem,
                         TLigEdit*& AHRAll) {
    auto* box = PlaceControl<TLigGroupBox>(this, page, AName, 6, ATop, 610, 80);
    box->SetCaption(QString::fromUtf8(ACaption));
    const QByteArray suffix = ACond ? "Cond" : "Sem";
    APK = PlaceControl<TLigRadioButton>(this, box, ("rbtn" + suffix + "PK").constData(), 10, 20, 130, 18);
    APK->SetCaption(QStringLiteral("Określ pkt.kred."));
    AHR = PlaceControl<TLigRadioButton>(this, box, ("rbtn" + suffix + "HR").constData(), 10, 46, 130, 18);
    AHR->SetCaption(QStringLiteral("Określ godziny"));
    const QByteArray c = ACond ? "Cond" : "";
    ACPSem = DidCaptioned<TLigEdit>(this, box, ("oeCPSem" + c).constData(), "Pkt. kred. w semestrze :", 150, 18, 60, 22, 150);
    ACPAll = DidCaptioned<TLigEdit>(this, box, ("oeCPAll" + c).constData(), "Pkt. kred. ogółem :", 380, 18, 60, 22, 150);
    AHRSem = DidCaptioned<TLigEdit>(this, box, ("oeHRSem" + c).constData(), "Godzin w semestrze :", 150, 46, 60, 22, 150);
    AHRAll = DidCaptioned<TLigEdit>(this, box, ("oeHRAll" + c).constData(), "Godzin ogółem :", 380, 46, 60, 22, 150);
    for (TLigEdit* e : {ACPSem, ACPAll}) {
      e->SetDataType(edtFloatPositive);
      e->SetMaxLength(5);
    }
    // Hours start disabled because the points radio button is the one checked below.
    for (TLigEdit* e : {AHRSem, AHRAll}) {
      e->SetDataType(edtCardinal);
      e->SetMaxLength(4);
      e->SetEnabled(false);
    }
    for (TLigEdit* e : {ACPSem, ACPAll, AHRSem, AHRAll}) {
      e->SetText(QStringLiteral("0"));
      e->Tag = 1000;
      e->OnChange = [this](TObject*) { SetModified(true); };
    }
    APK->SetChecked(true);
    // The click handlers are attached after SetChecked. RadioClick ends in ApplyRadios, which
    // reads both groups, and the conditional one does not exist yet while the first is being
    // built.
    for (TLigRadioButton* r : {APK, AHR})
      r->OnClick = [this, ACond](TObject*) {
        RadioClick(ACond);
        SetModified(true);
      };
  };
  group("gbSem", "Wpis/zaliczenie semestru", 210, false, rbtnSemPK, rbtnSemHR, oeCPSem, oeCPAll, oeHRSem, oeHRAll);
  group("gbCond", "Wpis/zaliczenie warunkowe", 296, true, rbtnCondPK, rbtnCondHR, oeCPSemCond, oeCPAllCond, oeHRSemCond,
        oeHRAllCond);

  FUnv = std::make_unique<TLigVectorCombo>(ocbUnv);
  FFac = std::make_unique<TLigVectorCombo>(ocbFac);
  FMjr = std::make_unique<TLigVectorCombo>(ocbMjr);
  FSpc = std::make_unique<TLigVectorCombo>(ocbSpc);
  FSpz = std::make_unique<TLigVectorCombo>(ocbSpz);
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_SEMCTRL"), kSemCtrlRecordFields, wtNone, true, kSemCtrlOblig);
  // The record starts with the same zeros as the eight edits.
  for (const char* f : {"CP_SEM", "CP_ALL", "CP_SEM_COND", "CP_ALL_COND", "HR_SEM", "HR_ALL", "HR_SEM_COND", "HR_ALL_COND"})
    FDBRec->SetValue(QString::fromLatin1(f), QStringLiteral("0"));
  ReloadConfig();
  // A new row must be savable without a further edit, as aSaveExecute does nothing on an
  // unmodified form.
  FModified = true;
  OnShow = [this](TObject*) { FormShow(); };
}

// Refills the lists and selects the first item of university, study type and study system. FKeys
// is cleared before the cascade so that it starts without the previous vector.
void TfrmDidSemCtrlAE::ReloadConfig() {
  FPainting = true;
  FillUniversityCombo(ocbUnv);
  ocbUnv->SetItemIndex(0);
  FKeys = TVectorKeys{};
  VectorChange();
  FillZeroDictionaryCombo(ocbSTyp, QStringLiteral("DIC_STYP"));
  FillZeroDictionaryCombo(ocbSSys, QStringLiteral("DIC_SSYS"));
  ocbSTyp->SetItemIndex(0);
  ocbSSys->SetItemIndex(0);
  // Keeps the drop-down between 1 and 12 rows: an empty list gives 1, a list of 30 gives 12.
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbSTyp, ocbSSys})
    c->SetDropDownCount(std::min(12, std::max(1, c->Items().Count())));
  FPainting = false;
  TLigForm::ReloadConfig();
}

// FKeys persists between calls, so code that loads a whole new vector resets it before the first
// call.
void TfrmDidSemCtrlAE::VectorChange() {
  VectorCascade(FPainting, FUnv.get(), FFac.get(), FMjr.get(), FSpc.get(), FSpz.get(), FKeys);
}

// Ignored while painting; ReadFromTable therefore sets the flag and the button itself.
void TfrmDidSemCtrlAE::SetModified(bool AValue) {
  if (FPainting) return;
  FModified = AValue;
  bbZapisz->SetEnabled(FModified);
}

// Only enables and disables, for both groups at once, and leaves the texts alone. ReadFromTable
// relies on this to keep the values it has just loaded.
void TfrmDidSemCtrlAE::ApplyRadios() {
  const struct {
    TLigRadioButton* PK;
    TLigEdit *CPSem, *CPAll, *HRSem, *HRAll;
  } groups[] = {{rbtnSemPK, oeCPSem, oeCPAll, oeHRSem, oeHRAll},
                {rbtnCondPK, oeCPSemCond, oeCPAllCond, oeHRSemCond, oeHRAllCond}};
  for (const auto& g : groups) {
    const bool points = g.PK->Checked();
    for (TLigEdit* e : {g.CPSem, g.CPAll}) e->SetEnabled(points);
    for (TLigEdit* e : {g.HRSem, g.HRAll}) e->SetEnabled(!points);
  }
}

// Clears the pair that no longer applies, so a saved row does not carry both kinds of limit. With
// 30 and 60 points entered, a click on hours sets both to 0 and opens the hour edits.
void TfrmDidSemCtrlAE::RadioClick(bool ACondGroup) {
  TLigRadioButton* pk = ACondGroup ? rbtnCondPK : rbtnSemPK;
  const bool points = pk->Checked();
  TLigEdit* off[] = {ACondGroup ? oeHRSemCond : oeHRSem, ACondGroup ? oeHRAllCond : oeHRAll};
  TLigEdit* offPoints[] = {ACondGroup ? oeCPSemCond : oeCPSem, ACondGroup ? oeCPAllCond : oeCPAll};
  // The array off holds the hour edits, cleared when points are chosen; offPoints is its
  // counterpart.
  for (TLigEdit* e : points ? off : offPoints) e->SetText(QStringLiteral("0"));
  ApplyRadios();
}

// Loads the row by its numeric ID; a key that is not a number is looked up as ID=0.
void TfrmDidSemCtrlAE::ReadFromTable(const QString& AKey) {
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_SEMCTRL"), kSemCtrlRecordFields, wtNone, true, kSemCtrlOblig);
  // A read that yields an empty ID counts as no record, and the form then opens as modified.
  FRecPresent = FDBRec->ReadFromTable(QStringLiteral("ID=%1").arg(AKey.trimmed().toInt()), QString()) &&
                !FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty();
  FPainting = true;
  const TDbRecord& r = *FDBRec;
  const auto v = [&r](const char* AName) { return r.GetValue(QString::fromLatin1(AName)).trimmed(); };
  opfFrmCD->SetText(v("FRM_CD"));
  // The vector is set from the top down with a cascade after each level, because a key can be
  // selected only once the list of its level has been filled for the level above. Setting all keys
  // first would lose the lower ones.
  FKeys = TVectorKeys{};
  ocbUnv->SetSelectedKey(v("UNV"));
  VectorChange();
  ocbFac->SetSelectedKey(v("FAC"));
  VectorChange();
  ocbMjr->SetSelectedKey(v("MJR"));
  VectorChange();
  ocbSpc->SetSelectedKey(v("SPC"));
  VectorChange();
  ocbSpz->SetSelectedKey(v("SPZ"));
  VectorChange();
  ocbSTyp->SetSelectedKey(v("STYP"));
  ocbSSys->SetSelectedKey(v("SSYS"));
  const auto number = [&](const char* AName) {
    // At most ten significant digits without trailing zeros: 2.50 is shown as 2.5 and 30.0 as 30.
    const double d = r.GetAsFloat(QString::fromLatin1(AName));
    return QString::number(d, 'g', 10);
  };
  oeCPSem->SetText(number("CP_SEM"));
  oeCPAll->SetText(number("CP_ALL"));
  oeCPSemCond->SetText(number("CP_SEM_COND"));
  oeCPAllCond->SetText(number("CP_ALL_COND"));
  const auto whole = [&](const char* AName) { return QString::number(r.GetAsInteger(QString::fromLatin1(AName))); };
  oeHRSem->SetText(whole("HR_SEM"));
  oeHRAll->SetText(whole("HR_ALL"));
  oeHRSemCond->SetText(whole("HR_SEM_COND"));
  oeHRAllCond->SetText(whole("HR_ALL_COND"));
  oeSemNo->SetText(v("SEMNO"));
  // One non-zero hour value is enough for hours mode: HR_SEM 0 with HR_ALL 120 checks the hours
  // button. With both at 0 the group falls back to points.
  const bool hours = IntOf(oeHRSem->Text()) != 0 || IntOf(oeHRAll->Text()) != 0;
  const bool condHours = IntOf(oeHRSemCond->Text()) != 0 || IntOf(oeHRAllCond->Text()) != 0;
  (hours ? rbtnSemHR : rbtnSemPK)->SetChecked(true);
  (condHours ? rbtnCondHR : rbtnCondPK)->SetChecked(true);
  // The edits follow the radio buttons read, their values kept.
  ApplyRadios();
  FPainting = false;
  // Set directly, after painting has ended, so that a row just read starts as unmodified.
  FModified = !FRecPresent;
  bbZapisz->SetEnabled(FModified);
}

// The frame code is kept before the modal loop starts, because FormShow runs inside it and puts
// the code into a new row. In edit mode the code comes from the record instead.
int TfrmDidSemCtrlAE::ShowModal(const QString& AFrmCD) {
  FFrmCD = AFrmCD;
  return TLigForm::ShowModal();
}

// WinType must be set by the caller beforehand, as it selects insert or update for the record. In
// edit mode nothing is filled here; the controls keep what ReadFromTable loaded.
void TfrmDidSemCtrlAE::FormShow() {
  FDBRec->SetSQLWriteType(WinType);
  if (WinType == wtAdd) {
    SetCaption(QStringLiteral("Dydaktyka: dodawanie nowej definicji obciążeń semestralnych"));
    FPainting = true;
    oeSemNo->SetText(QString());
    for (TLigComboBox* c : {ocbSTyp, ocbSSys}) c->SetItemIndex(0);
    opfFrmCD->SetText(FFrmCD);
    FKeys = TVectorKeys{};
    // A new row starts from the frame's owner, with key 0 for a missing part. The cascade between
    // the two selections fills the faculty list before its key is chosen.
    ocbUnv->SetSelectedKey(FrameUnv.isEmpty() ? QStringLiteral("0") : FrameUnv);
    VectorChange();
    ocbFac->SetSelectedKey(FrameFac.isEmpty() ? QStringLiteral("0") : FrameFac);
    VectorChange();
    FPainting = false;
    return;
  }
  SetCaption(QStringLiteral("Dydaktyka: edycja obciążeń semestralnych"));
}

// Checks, copies the controls into the record and writes it; a failed check or write leaves the
// form open with its edits.
void TfrmDidSemCtrlAE::aSaveExecute() {
  if (!FModified) return;
  const struct {
    TLigCustomFocusable* Control;
    bool Failed;
    const char* Warning;
  } checks[] = {
      {oeSemNo, oeSemNo->Text().trimmed().isEmpty(), "Pole <bb>Nr semestru</bb> nie może być puste!"},
      {oeCPSem, oeCPSem->Text().trimmed().isEmpty(), "Pole <bb>Pkt. kred. w semestrze</bb> nie może być puste!"},
      {oeCPAll, oeCPAll->Text().trimmed().isEmpty(), "Pole <bb>Pkt. kred. ogółem</bb> nie może być puste!"},
      {oeCPSemCond, oeCPSemCond->Text().trimmed().isEmpty(), "Pole <bb>Pkt. kred. w semestrze</bb> nie może być puste!"},
      {oeCPAllCond, oeCPAllCond->Text().trimmed().isEmpty(), "Pole <bb>Pkt. kred. ogółem</bb> nie może być puste!"},
      {oeHRSem, oeHRSem->Text().trimmed().isEmpty(), "Pole <bb>Godzin w semestrze</bb> nie może być puste!"},
      {oeHRAll, oeHRAll->Text().trimmed().isEmpty(), "Pole <bb>Godzin ogółem</bb> nie może być puste!"},
      {oeHRSemCond, oeHRSemCond->Text().trimmed().isEmpty(), "Pole <bb>Godzin w semestrze</bb> nie może być puste!"},
      {oeHRAllCond, oeHRAllCond->Text().trimmed().isEmpty(), "Pole <bb>Godzin ogółem</bb> nie może być puste!"},
      {ocbUnv, ocbUnv->ItemIndex() < 0, "Wybierz uczelnię!"},
  };
  // The disabled edits are checked as well, and pass because a click on a radio button leaves 0 in
  // them and not an empty text. CanFocus covers a failed control that is disabled.
  for (const auto& c : checks)
    if (c.Failed) {
      MsgWarning(QString::fromUtf8(c.Warning));
      if (c.Control->CanFocus()) c.Control->SetFocus();
      return;
    }
  TDbRecord& r = *FDBRec;
  r.SetValue(QStringLiteral("FRM_CD"), PadRightTo(opfFrmCD->Text(), 12));
  const struct {
    const char* Field;
    TLigComboBox* Combo;
  } keys[] = {{"UNV", ocbUnv}, {"FAC", ocbFac}, {"MJR", ocbMjr}, {"SPC", ocbSpc},
              {"SPZ", ocbSpz}, {"STYP", ocbSTyp}, {"SSYS", ocbSSys}};
  for (const auto& k : keys) {
    const QString key = k.Combo->SelectedKey().trimmed();
    // Of the combos only the university is checked above; a level without a selection is stored as
    // 0.
    r.SetValue(QString::fromLatin1(k.Field), key.isEmpty() ? QStringLiteral("0") : key);
  }
  const struct {
    const char* Field;
    TLigEdit* Edit;
    bool Number;
  } values[] = {{"CP_SEM", oeCPSem, true},      {"CP_ALL", oeCPAll, true},   {"CP_SEM_COND", oeCPSemCond, true},
                {"CP_ALL_COND", oeCPAllCond, true}, {"HR_SEM", oeHRSem, false}, {"HR_ALL", oeHRAll, false},
                {"HR_SEM_COND", oeHRSemCond, false}, {"HR_ALL_COND", oeHRAllCond, false}, {"SEMNO", oeSemNo, false}};
  for (const auto& v : values) {
    const QString text = v.Edit->Text().trimmed();
    // Points may have a fraction, so they go through SQLFloatStr, while hours and the semester
    // number are whole and go in as typed.
    r.SetValue(QString::fromLatin1(v.Field), v.Number ? SQLFloatStr(text) : text);
  }
  if (r.SQLWriteType() == wtAdd) r.MarkAllFields();
  if (!r.InsertUpdateRecord(QStringLiteral("ID"))) return;
  // The grid is optional; when one is assigned it is refreshed after the write, so that it shows
  // the saved row.
  if (LigGrid) LigGrid->Refresh();
  FModified = false;
  SetModalResult(mrOk);
}
