/*
 * Three student data frames carry earlier and current study data between a student record and the
 * controls on screen. AfterConstruction builds the controls and ties their events to
 * AnyInputChanged, so it has to run before any other method touches the member pointers, which
 * start as null. PaintDBRec loads a record into the controls and FillDBRec copies them back into a
 * record that the caller supplies. The two degree frames also refill their lists in ReloadConfig
 * and silence OnModified while painting, so that loading a record does not look like editing.
 */
#include "students/frames/taEwdFramePrevStudy.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Fillers.h"

// PaintDBRec and FillDBRec address the record by these exact names, so a column added to a frame
// has to be added here too. The literals are joined by the compiler, which is why each line but
// the last ends with a comma.
const char* const PrevStudyColumns =
    "PREV_STUDY,PREV_ALBUM,PREV_STUDY_START_YEAR,PREV_STUDY_ENDYEAR,PREV_STUDY_SEMS,PREV_STUDY_MEAN,"
    "PREV_STUDY_DIPLOMA_NR,PREV_STUDY_DIPLOMA_DATE,PREV_STUDY_DIPLOMA_RELEASE,PREV_STUDY_DIPLOMA_PLACE,"
    "PREV_STUDY_MARK,PREV_STUDY_UNV_NAME,PREV_STUDY_MJR_NAME,PREV_STUDY_SPC_NAME,PREV_STUDY_PROVINCE,"
    "PREV_STUDY_PLACE,PREV_STUDY_STREET,PREV_STUDY_ZIP,PREV_STUDY2,PREV_STUDY2_ENDYEAR,PREV_STUDY2_UNV_NAME,"
    "PREV_STUDY2_MJR_NAME,PREV_STUDY2_PLACE,CURRENT_STUDY";

namespace {

// The record is used without a null test; the callers return early on a null record.
QString Value(const TDbRecord* ARecord, const char* AName) { return ARecord->GetValue(QString::fromLatin1(AName)); }

// The text is handed over as given, so the caller picks the storage form: plain Text() for
// strings, IBInteger(), IBFloat(), IBDate() or IBBool() for typed columns.
void Put(TDbRecord* ARecord, const char* AName, const QString& AValue) {
  ARecord->SetValue(QString::fromLatin1(AName), AValue);
}

// The caption is read as UTF-8 because it holds Polish letters. Without the last two arguments the
// edit takes plain text in the case it was typed.
TLigEdit* PlaceEdit(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft,
                    int ATop, int AWidth, int AMaxLength, TEditCharCase ACase = ecNormal,
                    TEditDataType AType = edtString) {
  auto* e = PlaceControl<TLigEdit>(AOwner, AParent, AName, ALeft, ATop, AWidth, 21);
  e->SetCaption(QString::fromUtf8(ACaption));
  e->SetMaxLength(AMaxLength);
  e->SetCharCase(ACase);
  e->SetDataType(AType);
  return e;
}

TLigComboBox* PlaceTextCombo(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption,
                             int ALeft, int ATop, int AWidth, int AMaxLength) {
  auto* c = PlaceControl<TLigComboBox>(AOwner, AParent, AName, ALeft, ATop, AWidth, 21);
  c->SetCaption(QString::fromUtf8(ACaption));
  // The drop-down style leaves the text open for typing, so the value is the text itself and need
  // not be in the list.
  c->SetStyle(csDropDown);
  c->SetCharCase(ecUpperCase);
  c->SetMaxLength(AMaxLength);
  return c;
}

// The cities as a list to type against: names only.
void FillCities(TLigComboBox* ACombo) {
  // The text is taken before the refill and put back after it, so a city that is missing from the
  // dictionary still survives a reload.
  const QString text = ACombo->Text();
  TOOL_FillComboFromDictionary(ACombo, QStringLiteral("DIC_CITY"), false, true, false, QString(), QString(), -1);
  ACombo->SetText(text);
}

}  // namespace

// ---------------------------------------------------------------- first degree

TframePrevStudy::TframePrevStudy(TComponent* AOwner) : TStudentDataFrame(AOwner) {}

// The groups are children of the frame and the fields children of their group, so field positions
// count from the group's corner. The group is also what cbPopStClick walks, so the choice of
// parent decides which fields the checkbox switches.
void TframePrevStudy::AfterConstruction() {
  TStudentDataFrame::AfterConstruction();
  SetBounds(0, 0, 820, 300);
  gbPrevStudy = PlaceControl<TLigGroupBox>(this, this, "gbPrevStudy", 0, 0, 820, 80);
  gbPrevStudy->SetCaption(QStringLiteral("Poprzednie studia"));
  cbPopSt = PlaceControl<TLigCheckBox>(this, gbPrevStudy, "cbPopSt", 8, 20, 160, 18);
  cbPopSt->SetCaption(QStringLiteral("Poprzednie studia"));
  cbPopSt->OnClick = [this](TObject* ASender) { cbPopStClick(ASender); };
  ePopAlbum = PlaceEdit(this, gbPrevStudy, "ePopAlbum", "Poprzedni nr albumu :", 180, 18, 250, 15, ecUpperCase);
  eStartYear = PlaceEdit(this, gbPrevStudy, "eStartYear", "Rok rozpoczęcia :", 440, 18, 170, 5, ecNormal, edtCardinal);
  eEndYear = PlaceEdit(this, gbPrevStudy, "eEndYear", "Rok ukończenia :", 620, 18, 170, 4, ecNormal, edtCardinal);
  eSems = PlaceEdit(this, gbPrevStudy, "eSems", "Ilość semestrów :", 180, 46, 170, 2, ecNormal, edtCardinal);
  eMean = PlaceEdit(this, gbPrevStudy, "eMean", "Średnia ze studiów :", 440, 46, 170, 5, ecNormal, edtFloatPositive);

  gbDiploma = PlaceControl<TLigGroupBox>(this, this, "gbDiploma", 0, 84, 820, 80);
  gbDiploma->SetCaption(QStringLiteral("Dyplom"));
  eDiplomaNr = PlaceEdit(this, gbDiploma, "eDiplomaNr", "Numer dyplomu :", 8, 20, 300, 50, ecUpperCase);
  dpDiplomaDate = PlaceControl<TLigDatePicker>(this, gbDiploma, "dpDiplomaDate", 320, 20, 200, 21);
  dpDiplomaDate->SetCaption(QStringLiteral("Data wystawienia :"));
  eMark = PlaceEdit(this, gbDiploma, "eMark", "Ocena na dyplomie :", 540, 20, 200, 4, ecNormal, edtFloatPositive);
  eDiplomaRelease = PlaceEdit(this, gbDiploma, "eDiplomaRelease", "Wydane przez :", 8, 48, 400, 70);
  eDiplomaPlace = PlaceEdit(this, gbDiploma, "eDiplomaPlace", "Miejsce wydania :", 420, 48, 320, 40);

  gbPrevUnv = PlaceControl<TLigGroupBox>(this, this, "gbPrevUnv", 0, 168, 820, 130);
  gbPrevUnv->SetCaption(QStringLiteral("Dane poprzedniej uczelni"));
  eUnvName = PlaceEdit(this, gbPrevUnv, "eUnvName", "Nazwa uczelni :", 8, 20, 500, 70);
  eMjrName = PlaceEdit(this, gbPrevUnv, "eMjrName", "Kierunek studiów :", 8, 46, 500, 70);
  // This caption gets a label of its own: the label spans 8 to 198 and the edit starts at 200 with
  // an empty caption. The edit ends at 200 + 308 = 508, level with the two edits above it.
  lSpcName = PlaceControl<TLigLabel>(this, gbPrevUnv, "lSpcName", 8, 74, 190, 18);
  lSpcName->SetCaption(QStringLiteral("Uzyskana specjalność zawodowa :"));
  eSpcName = PlaceEdit(this, gbPrevUnv, "eSpcName", "", 200, 72, 308, 70);
  cmbProv = PlaceControl<TLigComboBox>(this, gbPrevUnv, "cmbProv", 520, 20, 280, 21);
  cmbProv->SetCaption(QStringLiteral("Województwo :"));
  cmbProv->NotNull = true;
  cmbCity = PlaceTextCombo(this, gbPrevUnv, "cmbCity", "Miasto :", 520, 46, 280, 30);
  eStreet = PlaceEdit(this, gbPrevUnv, "eStreet", "Adres uczelni :", 520, 72, 280, 24, ecUpperCase);
  eZip = PlaceEdit(this, gbPrevUnv, "eZip", "Kod poczt. :", 520, 98, 160, 6);

  // The list needs one element type, hence the casts of the combo boxes to TLigEdit. The checkbox
  // is left out because its click handler reports the change itself, and the date picker is tied
  // separately below.
  for (TLigEdit* e : {ePopAlbum, eStartYear, eEndYear, eSems, eMean, eDiplomaNr, eDiplomaRelease, eDiplomaPlace, eMark,
                      eUnvName, eMjrName, eSpcName, eStreet, eZip, static_cast<TLigEdit*>(cmbProv),
                      static_cast<TLigEdit*>(cmbCity)})
    e->OnChange = [this](TObject* ASender) { AnyInputChanged(ASender); };
  dpDiplomaDate->OnChange = [this](TObject* ASender) { AnyInputChanged(ASender); };
}

// Any listener set earlier is dropped here, so the owner has to assign OnModified after this call.
void TframePrevStudy::DoCreate() { OnModified = nullptr; }

void TframePrevStudy::ReloadConfig() {
  // The selected key is remembered because the selection belongs to the old list; after the refill
  // the same key is looked up again.
  const QString province = cmbProv->SelectedKey();
  TOOL_FillComboFromDictionary(cmbProv, QStringLiteral("DIC_PROVINCE"), false, false, false, QString(), QString(),
                               -1);
  cmbProv->SelectItemByKey(province);
  FillCities(cmbCity);
  TStudentDataFrame::ReloadConfig();
}

// This runs on a user's click and also from PaintDBRec, so it must work from the checkbox state
// alone.
void TframePrevStudy::cbPopStClick(TObject* ASender) {
  const bool on = cbPopSt->Checked();
  // Only the album number is emptied when the box is cleared. The other fields are disabled but
  // keep their text, so ticking the box again brings them back as they were.
  if (!on) ePopAlbum->SetText(QString());
  // Every LigControl in these two groups is switched, so a field added to them later follows the
  // checkbox without a change here.
  for (TWinControl* group : {static_cast<TWinControl*>(gbDiploma), static_cast<TWinControl*>(gbPrevUnv)})
    for (int i = 0; i < group->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TLigControl*>(group->Controls(i))) c->SetEnabled(on);
  // These fields are named one by one because the checkbox shares their group: a walk over that
  // group would disable the checkbox too, and the user could not tick it again.
  for (TLigEdit* e : {ePopAlbum, eStartYear, eEndYear, eSems, eMean}) e->SetEnabled(on);
  AnyInputChanged(ASender);
}

// A null record leaves the frame as it is.
void TframePrevStudy::PaintDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  // Setting the controls can fire their change events. The listener is set aside meanwhile, so it
  // does not take the loading for the user's edits.
  const auto saved = OnModified;
  OnModified = nullptr;
  cbPopSt->SetIBBool(Value(ADBRecord, "PREV_STUDY"));
  ePopAlbum->SetText(Value(ADBRecord, "PREV_ALBUM"));
  eStartYear->SetIBInteger(Value(ADBRecord, "PREV_STUDY_START_YEAR"));
  eEndYear->SetIBInteger(Value(ADBRecord, "PREV_STUDY_ENDYEAR"));
  eSems->SetIBInteger(Value(ADBRecord, "PREV_STUDY_SEMS"));
  eMean->SetIBFloat(Value(ADBRecord, "PREV_STUDY_MEAN"));
  eDiplomaNr->SetText(Value(ADBRecord, "PREV_STUDY_DIPLOMA_NR"));
  dpDiplomaDate->SetIBDate(Value(ADBRecord, "PREV_STUDY_DIPLOMA_DATE"));
  eDiplomaRelease->SetText(Value(ADBRecord, "PREV_STUDY_DIPLOMA_RELEASE"));
  eDiplomaPlace->SetText(Value(ADBRecord, "PREV_STUDY_DIPLOMA_PLACE"));
  eMark->SetIBFloat(Value(ADBRecord, "PREV_STUDY_MARK"));
  eUnvName->SetText(Value(ADBRecord, "PREV_STUDY_UNV_NAME"));
  eMjrName->SetText(Value(ADBRecord, "PREV_STUDY_MJR_NAME"));
  eSpcName->SetText(Value(ADBRecord, "PREV_STUDY_SPC_NAME"));
  // The province is stored as a key, so surrounding spaces are cut before the lookup; the city
  // below is plain text and is shown as stored.
  cmbProv->SelectItemByKey(Value(ADBRecord, "PREV_STUDY_PROVINCE").trimmed());
  cmbCity->SetText(Value(ADBRecord, "PREV_STUDY_PLACE"));
  eStreet->SetText(Value(ADBRecord, "PREV_STUDY_STREET"));
  eZip->SetText(Value(ADBRecord, "PREV_STUDY_ZIP"));
  // Called directly so that the enabled state matches the flag just loaded. It has to follow the
  // fields, since with the flag off it empties the album number set above.
  cbPopStClick(cbPopSt);
  // The listener returns only after the click handler, which calls AnyInputChanged as well. The
  // modified flag is cleared last, to wipe whatever the painting set.
  OnModified = saved;
  FModified = false;
}

// Mirrors PaintDBRec column by column, so both need the same change when a field is added.
// Disabled fields are copied too, whatever the checkbox says.
void TframePrevStudy::FillDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  Put(ADBRecord, "PREV_STUDY", cbPopSt->IBBool());
  Put(ADBRecord, "PREV_ALBUM", ePopAlbum->Text());
  Put(ADBRecord, "PREV_STUDY_START_YEAR", eStartYear->IBInteger());
  Put(ADBRecord, "PREV_STUDY_ENDYEAR", eEndYear->IBInteger());
  Put(ADBRecord, "PREV_STUDY_SEMS", eSems->IBInteger());
  Put(ADBRecord, "PREV_STUDY_MEAN", eMean->IBFloat());
  Put(ADBRecord, "PREV_STUDY_DIPLOMA_NR", eDiplomaNr->Text());
  Put(ADBRecord, "PREV_STUDY_DIPLOMA_DATE", dpDiplomaDate->IBDate());
  Put(ADBRecord, "PREV_STUDY_DIPLOMA_RELEASE", eDiplomaRelease->Text());
  Put(ADBRecord, "PREV_STUDY_DIPLOMA_PLACE", eDiplomaPlace->Text());
  Put(ADBRecord, "PREV_STUDY_MARK", eMark->IBFloat());
  Put(ADBRecord, "PREV_STUDY_UNV_NAME", eUnvName->Text());
  Put(ADBRecord, "PREV_STUDY_MJR_NAME", eMjrName->Text());
  Put(ADBRecord, "PREV_STUDY_SPC_NAME", eSpcName->Text());
  Put(ADBRecord, "PREV_STUDY_PROVINCE", cmbProv->SelectedKey());
  Put(ADBRecord, "PREV_STUDY_PLACE", cmbCity->Text());
  Put(ADBRecord, "PREV_STUDY_STREET", eStreet->Text());
  Put(ADBRecord, "PREV_STUDY_ZIP", eZip->Text());
}

// ---------------------------------------------------------------- second degree

TframePrevStudySecondDegree::TframePrevStudySecondDegree(TComponent* AOwner) : TStudentDataFrame(AOwner) {}

// There are no groups here: the controls sit straight on the frame, and the click handler names
// the fields it switches.
void TframePrevStudySecondDegree::AfterConstruction() {
  TStudentDataFrame::AfterConstruction();
  SetBounds(0, 0, 820, 80);
  cbPrevStudySecondDegree = PlaceControl<TLigCheckBox>(this, this, "cbPrevStudySecondDegree", 8, 4, 220, 18);
  cbPrevStudySecondDegree->SetCaption(QStringLiteral("Poprzednie studia II stopień"));
  cbPrevStudySecondDegree->OnClick = [this](TObject* ASender) { cbPrevStudySecondDegreeClick(ASender); };
  eEndYear = PlaceEdit(this, this, "eEndYear", "Rok ukończenia :", 520, 2, 170, 4, ecNormal, edtCardinal);
  eUnvName = PlaceEdit(this, this, "eUnvName", "Nazwa uczelni :", 8, 28, 500, 70);
  eMjrName = PlaceEdit(this, this, "eMjrName", "Kierunek studiów :", 8, 54, 500, 70);
  cmbCity = PlaceTextCombo(this, this, "cmbCity", "Miasto :", 520, 28, 280, 30);
  for (TLigEdit* e : {eEndYear, eUnvName, eMjrName, static_cast<TLigEdit*>(cmbCity)})
    e->OnChange = [this](TObject* ASender) { AnyInputChanged(ASender); };
}

// As in the first-degree frame, the listener has to be assigned after this call.
void TframePrevStudySecondDegree::DoCreate() { OnModified = nullptr; }

void TframePrevStudySecondDegree::ReloadConfig() {
  FillCities(cmbCity);
  TStudentDataFrame::ReloadConfig();
}

// Switches the four fields without emptying any, so clearing the box and ticking it again loses
// nothing.
void TframePrevStudySecondDegree::cbPrevStudySecondDegreeClick(TObject* ASender) {
  const bool on = cbPrevStudySecondDegree->Checked();
  for (TLigEdit* e : {eUnvName, eMjrName, static_cast<TLigEdit*>(cmbCity), eEndYear}) e->SetEnabled(on);
  AnyInputChanged(ASender);
}

void TframePrevStudySecondDegree::PaintDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  // The listener is held back until the fields and the enabled state are both set, in the same
  // order as in the first-degree frame.
  const auto saved = OnModified;
  OnModified = nullptr;
  cbPrevStudySecondDegree->SetIBBool(Value(ADBRecord, "PREV_STUDY2"));
  eEndYear->SetIBInteger(Value(ADBRecord, "PREV_STUDY2_ENDYEAR"));
  eUnvName->SetText(Value(ADBRecord, "PREV_STUDY2_UNV_NAME"));
  eMjrName->SetText(Value(ADBRecord, "PREV_STUDY2_MJR_NAME"));
  cmbCity->SetText(Value(ADBRecord, "PREV_STUDY2_PLACE"));
  cbPrevStudySecondDegreeClick(cbPrevStudySecondDegree);
  OnModified = saved;
  FModified = false;
}

// The city goes out as text, not as a dictionary key, which lets a typed name through unchanged.
void TframePrevStudySecondDegree::FillDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  Put(ADBRecord, "PREV_STUDY2", cbPrevStudySecondDegree->IBBool());
  Put(ADBRecord, "PREV_STUDY2_ENDYEAR", eEndYear->IBInteger());
  Put(ADBRecord, "PREV_STUDY2_UNV_NAME", eUnvName->Text());
  Put(ADBRecord, "PREV_STUDY2_MJR_NAME", eMjrName->Text());
  Put(ADBRecord, "PREV_STUDY2_PLACE", cmbCity->Text());
}

// ---------------------------------------------------------------- current study

TframeCurrentStudy::TframeCurrentStudy(TComponent* AOwner) : TStudentDataFrame(AOwner) {}

void TframeCurrentStudy::AfterConstruction() {
  TStudentDataFrame::AfterConstruction();
  SetBounds(0, 0, 200, 24);
  cbCurrentStudy = PlaceControl<TLigCheckBox>(this, this, "cbCurrentStudy", 8, 3, 180, 18);
  cbCurrentStudy->SetCaption(QStringLiteral("Obecnie studiuje"));
  // No other field depends on this checkbox, so a click goes straight to AnyInputChanged.
  cbCurrentStudy->OnClick = [this](TObject* ASender) { AnyInputChanged(ASender); };
}

// With a null record the checkbox keeps its last state.
void TframeCurrentStudy::PaintDBRec(TDbRecord* ADBRecord) {
  if (ADBRecord) cbCurrentStudy->SetIBBool(Value(ADBRecord, "CURRENT_STUDY"));
}

void TframeCurrentStudy::FillDBRec(TDbRecord* ADBRecord) {
  if (ADBRecord) Put(ADBRecord, "CURRENT_STUDY", cbCurrentStudy->IBBool());
}

// The checkbox is the frame's sole input, so nothing else needs switching.
void TframeCurrentStudy::EnableControls(bool AValue) { cbCurrentStudy->SetEnabled(AValue); }
