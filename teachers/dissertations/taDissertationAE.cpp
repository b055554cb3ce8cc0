/*
 * Edits one dissertation in a modal window whose teacher, mark and date fields are built at run
 * time from the configuration of its type. Controls write into dissertationModified, while
 * dissertationOriginal is the yardstick for detecting changes, for reset and for leaving.
 * ShowModal fills the lists and calls DisplayDissertation, which reads the stored record again,
 * builds the fields and shows the values under FLoading, so that change handlers do not write them
 * back. Saves and completion go through the gateway and set GridNeedRefresh, which the destructor
 * and ShowSingle read at the end.
 */
#include "teachers/dissertations/taDissertationAE.h"

#include <QScopeGuard>
#include <cmath>
#include <map>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/text/LibStrings.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Eval.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/core/Messages.h"
#include "security/taUser.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/editwindow/taEwdStudentDiplomas.h"
#include "teachers/dissertations/taThesis.h"
#include "teachers/register/taPickListTeacher.h"

namespace {

// Shared by loading, picking and editing, so a teacher reads the same in a field whichever way it
// got there. PickDissertationTeachers passes an empty format instead.
const QString kTeacherFormat = QStringLiteral("$DEGREE_SHORT $NAME $FORENAME_SHORT. ($CODE)");
const QString kModifiedQuestion =
    QStringLiteral("[b]UWAGA:[/b] Dane [b]%1[/b] zostały zmodyfikowane.||Czy zapisać zmiany?").arg("dyplomowania");

QString MarkTwoDecimals(double AValue) { return Format(QStringLiteral("%.*f"), {2, AValue}); }

QString TeacherText(const TTeacher& ATeacher) { return ATeacher.GetTeacherFormatted(kTeacherFormat, nullptr, false); }

// A number typed with either separator.
bool ReadNumber(const QString& AText, double& AValue) {
  // Both "3,5" and "3.5" give 3.5. Text with two separators, such as "1.234,5", becomes "1.234.5"
  // and fails; AValue is then 0, so callers must test the result and not the number.
  bool ok = false;
  AValue = QString(AText).trimmed().replace(u',', u'.').toDouble(&ok);
  return ok;
}

// The least room a field keeps for its value beside its caption: a date
// with its drop-down arrow.
constexpr int kFieldValueRoom = 110;

// Gives -1 without settings, and 0 when the setting is not a number.
int CurrentSemesterKey() { return TASettings() ? TASettings()->CurSem.trimmed().toInt() : -1; }

}  // namespace

std::shared_ptr<IDissertationGateway> DissertationGateway() { return TDissertationGatewayFactory::GetGateway(); }

// A missing dictionary or a lookup that throws a std::exception gives an empty string, so a
// caption loses its name but the window still opens.
QString DissertationDictionaryName(const char* ADictionary, int ACode) {
  try {
    if (const auto dic = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(ADictionary)))
      return dic->GetByID(ACode)->Name;
  } catch (const std::exception&) {
  }
  return QString();
}

// Lower-cases the whole text by Polish rules before raising the first letter, so " KOWALSKI " is
// shown as "Kowalski".
QString DissertationNameCase(const QString& AText) { return FirstUpper(LowerCasePL(AText.trimmed())); }

// On a cancel or an empty selection AText and AKeys stay untouched and the result is false.
// Otherwise both lists keep the same order: teachers with the IDs 4 and 9 give the keys "4,9". The
// keys here are IDs, whereas the window's own fields use teacher codes.
bool PickDissertationTeachers(TComponent* AOwner, bool AMultiChoice, QString& AText, QString& AKeys) {
  auto* pick = Make<TfrmPickListTeacher>(AOwner);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(AMultiChoice, false);
  if (!pick->Choosen) return false;
  const auto* list = pick->SelectedTeachers();
  if (!list || list->empty()) return false;
  QStringList names, ids;
  for (const auto& t : *list) {
    names << t->GetTeacherFormatted(QString(), nullptr, false);
    ids << QString::number(t->ID);
  }
  AText = names.join(QStringLiteral(", "));
  AKeys = ids.join(u',');
  return true;
}

// ------------------------------------------------------------------ fields

TFieldForm::~TFieldForm() {
  // The field form owns its panel. Freeing it here is what lets TFieldForms::Clear take the fields
  // off the window before they are built anew.
  if (Panel) Panel->Free();
}

// Returns -1 for "no mark", which EditMarkChange takes as the order to remove the mark. With
// DataType 4 the typed text is the value, and text that is not a number counts as 2. For the other
// types the value is the key of the selected item.
double TFieldForm::ComboBoxValue() const {
  if (!ComboBox) return -1;
  if (DataType == 4) {
    const QString text = ComboBox->Text().trimmed();
    if (text.isEmpty()) return -1;
    double v = 0;
    return ReadNumber(text, v) ? v : 2;
  }
  return ComboBox->SelectedKey().trimmed().toDouble();
}

// The reverse of ComboBoxValue: below zero clears a typed mark, and 4.5 is written with two
// decimals. For a list the value is rounded to the nearest whole key before the item is looked up.
void TFieldForm::SetComboBoxValue(double AValue) {
  if (!ComboBox) return;
  if (DataType == 4) ComboBox->SetText(AValue < 0 ? QString() : MarkTwoDecimals(AValue));
  else ComboBox->SelectItemByKey(int(std::lround(AValue)));
}

// The text that stands for the mark in a calculation rule. A typed mark gives its number with two
// decimals, so a blank one reads as minus one, which EvaluateCalcRule recognises. A listed mark
// gives the short name from the mark dictionary, or an empty string when the lookup throws.
QString TFieldForm::ValueText() const {
  if (DataType == 4) return MarkTwoDecimals(ComboBoxValue());
  const int key = int(std::lround(ComboBoxValue()));
  try {
    if (const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_MARK")))
      return dic->GetByID(key)->Short;
  } catch (const std::exception&) {
  }
  return QString();
}

// OnChange is blocked around each control because clearing is not an edit: a handler that ran here
// would remove marks or dates from the record. Key goes with the teacher's text, which makes the
// field free again for GetTeacherFieldByType.
void TFieldForm::ClearData() {
  if (PickFilter) {
    PickFilter->BlockOnChange = true;
    PickFilter->SetText(QString());
    PickFilter->SetKeyValues(QString());
    PickFilter->BlockOnChange = false;
    Key.clear();
  }
  if (DatePicker) {
    DatePicker->BlockOnChange = true;
    DatePicker->Clear();
    DatePicker->BlockOnChange = false;
  }
  if (ComboBox) {
    ComboBox->BlockOnChange = true;
    if (DataType == 4) ComboBox->SetText(QString());
    else ComboBox->SetItemIndex(-1);
    ComboBox->BlockOnChange = false;
  }
}

// Counts fields over all teacher types, not types; AddTeacherField uses it to number the next
// panel.
int TFieldForms::TeacherFieldCount() const {
  int n = 0;
  for (const auto& [type, list] : Teachers) n += int(list.size());
  return n;
}

// FAll owns the field, and the maps hold plain pointers into it for lookup by type. Several
// teacher fields may share a type, but a second date or mark of the same type would replace the
// first in its map, which is why BuildFieldForms checks before adding one.
TFieldForm* TFieldForms::Add(std::unique_ptr<TFieldForm> AField) {
  TFieldForm* f = AField.get();
  FAll.push_back(std::move(AField));
  if (f->Kind == 2) Teachers[f->Code].push_back(f);
  else if (f->Kind == 3) Dates[f->Code] = f;
  else Marks[f->Code] = f;
  return f;
}

// The maps are emptied before FAll, so they hold no pointers to destroyed fields. Destroying the
// fields also frees their panels, so pointers to fields or their controls kept elsewhere end here.
void TFieldForms::Clear() {
  Teachers.clear();
  Dates.clear();
  Marks.clear();
  FAll.clear();
}

void TFieldForms::ClearValues() {
  for (const auto& f : FAll) f->ClearData();
}

// Finds the first free field of a type, not just some field of it. With two fields of type 1, the
// first teacher sets the Key of field one, so the next call returns field two and a third call
// returns null.
TFieldForm* TFieldForms::GetTeacherFieldByType(int AType) const {
  const auto it = Teachers.find(AType);
  if (it == Teachers.end()) return nullptr;
  for (TFieldForm* f : it->second)
    if (f->Key.isEmpty()) return f;
  return nullptr;
}

TFieldForm* TFieldForms::GetDateFieldByType(int AType) const {
  const auto it = Dates.find(AType);
  return it == Dates.end() ? nullptr : it->second;
}

TFieldForm* TFieldForms::GetMarkFieldByType(int AType) const {
  const auto it = Marks.find(AType);
  return it == Marks.end() ? nullptr : it->second;
}

// Matches by the direct parent, so it works for controls placed straight on a field's panel; a
// control nested deeper, or an object that is no control, gives null.
TFieldForm* TFieldForms::GetFieldBySender(const TObject* ASender) const {
  const auto* control = dynamic_cast<const TControl*>(ASender);
  if (!control) return nullptr;
  for (const auto& f : FAll)
    if (f->Panel && control->Parent() == f->Panel) return f.get();
  return nullptr;
}

// ------------------------------------------------------------------ window

TfrmDissertationAE::TfrmDissertationAE(TComponent* AOwner)
    : TLigForm(AOwner), DiplomaNoGenerate(NextFreeDiplomaNumber), OrdinalNoGenerate(NextFreeOrdinalNumber),
      FDissertationConfig(EmptyDissertationConfig()) {}

TfrmDissertationAE::~TfrmDissertationAE() {
  // The field panels go first, while the window they stand on still exists. The grid is refreshed
  // once, here, however many records were saved while the window was open.
  fieldForms.Clear();
  if (GridNeedRefresh && GridRef) GridRef->Refresh();
}

// Builds the fixed part of the window; the three boxes for teachers, marks and dates stay empty
// until BuildFieldForms fills them. Values are not loaded here, since the record is set only after
// construction.
void TfrmDissertationAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDissertationAE"));
  SetCaption(QStringLiteral("Szczegóły dyplomowania"));
  SetBounds(0, 0, 940, 634);
  Position = poMainFormCenter;
  KeyPreview = true;

  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 940, 30);
  auto* caption = PlaceControl<TLigLabel>(this, pHeader, "lStudentCaption", 10, 7, 60, 18);
  caption->SetCaption(QStringLiteral("Student:"));
  lStudent = PlaceControl<TLigLabel>(this, pHeader, "lStudent", 72, 7, 600, 18);
  TFont bold = lStudent->Font();
  bold.SetStyle(bold.Style() | fsBold);
  lStudent->SetFont(bold);

  pInfo = PlaceControl<TLigPanel>(this, this, "pInfo", 6, 32, 928, 34);
  btnCompleteAction = PlaceControl<TLigBitBtn>(this, pInfo, "btnCompleteAction", 4, 3, 110, 28);
  btnCompleteAction->SetCaption(QStringLiteral("Dyplomuj"));
  btnCompleteAction->OnClick = [this](TObject*) { btnCompleteActionClick(); };
  lInfo = PlaceControl<TLigLabel>(this, pInfo, "lInfo", 124, 9, 790, 18);

  // The helpers tie each edit, combo and memo to ControlChanged, so a control added through them
  // is marked as an edit, but its value reaches the record only if ControlChanged copies it.
  const auto edit = [this](TLigEdit*& AEdit, TWinControl* AParent, const char* AName, const char* ACaption, int ATop,
                           int AWidth) {
    AEdit = PlaceControl<TLigEdit>(this, AParent, AName, 8, ATop, AWidth, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetCtX(100);
    AEdit->OnChange = [this](TObject*) { ControlChanged(); };
  };
  const auto combo = [this](TLigComboBox*& ACombo, TWinControl* AParent, const char* AName, const char* ACaption,
                            int ATop) {
    ACombo = PlaceControl<TLigComboBox>(this, AParent, AName, 8, ATop, 280, 22);
    ACombo->SetCaption(QString::fromUtf8(ACaption));
    ACombo->SetCtX(100);
    ACombo->SetWidth(290);
    ACombo->SetRequired(true);
    ACombo->OnChange = [this](TObject*) { ControlChanged(); };
  };
  gbBasic = PlaceControl<TLigGroupBox>(this, this, "gbBasic", 6, 70, 306, 104);
  gbBasic->SetCaption(QStringLiteral("Podstawowe"));
  combo(cbType, gbBasic, "cbType", "Operacja :", 20);
  cbType->SetReadOnly(true);
  combo(cbSemester, gbBasic, "cbSemester", "Semestr :", 46);
  combo(cbDegree, gbBasic, "cbDegree", "Uzysk. tytuł :", 72);

  gbData = PlaceControl<TLigGroupBox>(this, this, "gbData", 316, 70, 320, 104);
  gbData->SetCaption(QStringLiteral("Dane"));
  edit(eName, gbData, "eName", "Nazwisko :", 20, 290);
  eName->SetCharCase(ecUpperCase);
  eName->SetRequired(true);
  edit(eOrdinalNo, gbData, "eOrdinalNo", "Nr kolejny :", 46, 240);
  btnGenerateOrdinalNo = PlaceControl<TLigBitBtn>(this, gbData, "btnGenerateOrdinalNo", 252, 45, 60, 24);
  btnGenerateOrdinalNo->SetCaption(QStringLiteral("Nadaj"));
  btnGenerateOrdinalNo->OnClick = [this](TObject*) { btnGenerateOrdinalNoClick(); };
  edit(eDiplomaNo, gbData, "eDiplomaNo", "Nr dyplomu :", 72, 212);
  eDiplomaNo->SetReadOnly(true);
  eDiplomaNo->OnValidate = [this](TObject*, bool& ACorrect, QString& AError) { ACorrect = DiplomaNoValidate(AError); };
  btnUnlockManualDiplomaNo = PlaceControl<TLigSpeedButton>(this, gbData, "btnUnlockManualDiplomaNo", 224, 71, 24, 24);
  btnUnlockManualDiplomaNo->SetCaption(QStringLiteral("R"));
  btnUnlockManualDiplomaNo->SetHint(QStringLiteral("Ręczne wpisanie numeru dyplomu"));
  // A group of its own that allows all buttons up turns the button into a toggle. Down means the
  // number is locked against typing, which matches the read-only state set on eDiplomaNo above.
  btnUnlockManualDiplomaNo->SetGroupIndex(1);
  btnUnlockManualDiplomaNo->SetAllowAllUp(true);
  btnUnlockManualDiplomaNo->SetDown(true);
  btnUnlockManualDiplomaNo->OnClick = [this](TObject*) { btnUnlockManualDiplomaNoClick(); };
  btnGenerateDiplomaNo = PlaceControl<TLigBitBtn>(this, gbData, "btnGenerateDiplomaNo", 252, 71, 60, 24);
  btnGenerateDiplomaNo->SetCaption(QStringLiteral("Nadaj"));
  btnGenerateDiplomaNo->OnClick = [this](TObject*) { btnGenerateDiplomaNoClick(); };

  gbOther = PlaceControl<TLigGroupBox>(this, this, "gbOther", 640, 70, 284, 104);
  gbOther->SetCaption(QStringLiteral("Inne"));
  // A memo paints no caption of its own: a label left of it, ending where
  // the memo begins.
  const auto memo = [this](TLigMemo*& AMemo, TLigLabel*& ALabel, const char* AName, const char* ACaption, int ATop) {
    AMemo = PlaceControl<TLigMemo>(this, gbOther, AName, 76, ATop, 200, 38);
    AMemo->SetCaption(QString::fromUtf8(ACaption));
    AMemo->OnChange = [this](TObject*) { ControlChanged(); };
    // The label's name is the memo's with its first letter exchanged: "mNotes" gives "lNotes".
    ALabel = PlaceControl<TLigLabel>(this, gbOther, (QByteArray("l") + (AName + 1)).constData(), 6, ATop + 2, 66, 16);
    ALabel->SetAlignment(taRightJustify);
    ALabel->SetCaption(AMemo->Caption());
  };
  memo(mNotes, lNotes, "mNotes", "Uwagi:", 18);
  memo(mDuplicates, lDuplicates, "mDuplicates", "Duplikaty:", 60);
  // The columns' lengths: a longer text is never typed, so none is refused.
  mNotes->SetMaxLength(4000);
  mDuplicates->SetMaxLength(200);
  eName->SetMaxLength(80);
  eOrdinalNo->SetMaxLength(40);
  eDiplomaNo->SetMaxLength(40);

  edit(eThesis, this, "eThesis", "Temat pracy :", 180, 790);
  // The helper places edits at 8 for use inside a box; this one stands on the window itself and is
  // moved to 14.
  eThesis->SetLeft(14);
  eThesis->SetReadOnly(true);
  btnAddThesis = PlaceControl<TLigBitBtn>(this, this, "btnAddThesis", 808, 179, 50, 24);
  btnAddThesis->SetCaption(QStringLiteral("..."));
  btnAddThesis->OnClick = [this](TObject*) { btnAddThesisClick(); };
  btnClearThesis = PlaceControl<TLigBitBtn>(this, this, "btnClearThesis", 862, 179, 50, 24);
  btnClearThesis->SetCaption(QStringLiteral("X"));
  btnClearThesis->OnClick = [this](TObject*) { btnClearThesisClick(); };

  gbTeachers = PlaceControl<TLigGroupBox>(this, this, "gbTeachers", 6, 210, 500, 360);
  gbTeachers->SetCaption(QStringLiteral("Nauczyciele"));
  gbMarks = PlaceControl<TLigGroupBox>(this, this, "gbMarks", 510, 210, 414, 190);
  gbMarks->SetCaption(QStringLiteral("Oceny"));
  gbDates = PlaceControl<TLigGroupBox>(this, this, "gbDates", 510, 404, 414, 166);
  gbDates->SetCaption(QStringLiteral("Daty"));

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 590, 940, 44);
  pBottom->SetAlign(alBottom);
  btnReset = PlaceControl<TLigBitBtn>(this, pBottom, "btnReset", 8, 6, 90, 31);
  btnReset->SetCaption(QStringLiteral("Resetuj"));
  btnReset->OnClick = [this](TObject*) { btnResetClick(); };
  pLock = PlaceControl<TLigPanel>(this, pBottom, "pLock", 104, 6, 420, 31);
  lLock = PlaceControl<TLigLabel>(this, pLock, "lLock", 6, 7, 410, 18);
  lLock->SetFont([&] {
    TFont f = lLock->Font();
    f.SetColor(clRed);
    return f;
  }());
  pLock->SetVisible(false);
  btnPrev = PlaceControl<TLigBitBtn>(this, pBottom, "btnPrev", 560, 6, 40, 31);
  btnPrev->SetCaption(QStringLiteral("<"));
  btnPrev->SetHint(QStringLiteral("Poprzedni kandydat na liście"));
  btnPrev->OnClick = [this](TObject*) { btnPrevClick(); };
  btnNext = PlaceControl<TLigBitBtn>(this, pBottom, "btnNext", 604, 6, 40, 31);
  btnNext->SetCaption(QStringLiteral(">"));
  btnNext->SetHint(QStringLiteral("Następny kandydat na liście"));
  btnNext->OnClick = [this](TObject*) { btnNextClick(); };
  btnSave = PlaceControl<TLigBitBtn>(this, pBottom, "btnSave", 700, 6, 110, 31);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 816, 6, 110, 31);

  ActionList = Make<TActionList>(this);
  // The save button takes its state from this action, which starts disabled and is switched on by
  // SetModified.
  aSave = MakeAction(this, ActionList, "aSave", "Ctrl+S", "Zapisanie zmian (Ctrl+S)", [this] { aSaveExecute(); });
  aSave->SetCaption(QStringLiteral("Zapisz"));
  aSave->SetEnabled(false);
  btnSave->SetAction(aSave);
  aClose = MakeAction(this, ActionList, "aClose", "Ctrl+W", "Zamknięcie okna (Ctrl+W)", [this] { aCloseExecute(); });
  aClose->SetCaption(QStringLiteral("Anuluj"));
  btnClose->SetAction(aClose);
  // Set after SetAction, because the action brings its own caption "Anuluj" to the button.
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->Cancel = true;
}

// The window's actions are tried first; a key they do not use goes on to the base form.
bool TfrmDissertationAE::IsShortCut(Word AKey, TShiftState AShift) {
  return ActionList->IsShortCut(ShortCut(AKey, AShift)) || TLigForm::IsShortCut(AKey, AShift);
}

// Takes two separate copies, so edits never reach the caller's object or a cached one. Both
// pointers are replaced, and references into the former record must not be kept across this call.
void TfrmDissertationAE::SetDissertation(const TDissertation& ADissertation) {
  dissertationOriginal = std::make_unique<TDissertation>(ADissertation);
  dissertationModified = std::make_unique<TDissertation>(ADissertation);
}

// A null argument is turned into the empty configuration, so the rest of the window can
// dereference FDissertationConfig without a test and recognises "none" by an ID below zero.
void TfrmDissertationAE::SetDissertationConfig(TDissertationConfigPtr AConfig) {
  FDissertationConfig = AConfig ? std::move(AConfig) : EmptyDissertationConfig();
}

// Needs SetDissertation beforehand, and returns -1 without it. The lists are filled before
// DisplayDissertation because that selects items in them by key, and the configuration is tested
// after it because that is where it gets loaded.
int TfrmDissertationAE::ShowModal() {
  // The list mode steps through GridRef and reads records from DataChache, so it does not open
  // without both; the single window needs neither.
  if (!FormAsSingleWindow && (!GridRef || !DataChache)) return mrCancel;
  if (!dissertationModified) return -1;
  // Filling the combos may change their selection. Without the flag ControlChanged would copy
  // still empty controls over the record.
  FLoading = true;
  TOOL_FillComboFromDictionaryAndSelect(cbSemester, QStringLiteral("DIC_SEM"), false, true, false, QString(),
                                        QString(), QString::number(CurrentSemesterKey()));
  TOOL_FillComboFromDictionary(cbType, QStringLiteral("DIC_DISSERTATION_TYPE"), true, true, false, QString(), QString(),
                               -1);
  TOOL_FillComboFromDictionary(cbDegree, QStringLiteral("DIC_DEGREE"), false, true, false, QString(), QString(), -1);
  FLoading = false;
  cbType->SetReadOnly(true);
  DisplayDissertation();
  // A configured type must say whether it has a thesis topic.
  if (FDissertationConfig->ID >= 0 && !FDissertationConfig->Other.contains(6)) {
    MsgError(QStringLiteral("Brak wpisu [b]Temat pracy[/b] (pole stałe 6) w konfiguracji operacji [b]%1[/b].")
                 .arg(DissertationDictionaryName("DIC_DISSERTATION_TYPE", dissertationModified->DissertationType)));
    return mrCancel;
  }
  return TLigForm::ShowModal();
}

// The save action needs both a change and an unlocked form, so marking a locked record as modified
// does not enable it. UnlockForm sets FUnlocked and has to run before this.
void TfrmDissertationAE::SetModified(bool AValue) {
  FModified = AValue;
  aSave->SetEnabled(FModified && FUnlocked);
}

// One handler serves all fixed controls and copies every one of them, whichever changed. That is
// correct only while the controls show the record, hence the way out during loading.
void TfrmDissertationAE::ControlChanged() {
  if (FLoading || !dissertationModified) return;
  TDissertation& d = *dissertationModified;
  d.StudentData.Name = eName->Text();
  // An empty semester or degree leaves the record's value as it is, instead of storing the 0 that
  // an empty key would convert to.
  if (!cbSemester->Empty()) d.Semester = cbSemester->SelectedKey().trimmed().toInt();
  if (!cbDegree->Empty()) d.Degree = cbDegree->SelectedKey().trimmed().toInt();
  d.Notes = mNotes->Text();
  d.DuplicateIssued = mDuplicates->Text();
  d.OrdinalNumber = eOrdinalNo->Text();
  d.DiplomaNumber = eDiplomaNo->Text().trimmed();
  SetModified(true);
}

// Applies the lock to the fixed controls only. The built fields do not exist yet when
// BuildFieldForms calls this, so it enables them itself afterwards from FUnlocked. Of the locked
// states, an invalid and a deleted record get a message; another one shows the panel with no text.
void TfrmDissertationAE::UnlockForm(TLockStatus AStatus) {
  FUnlocked = AStatus == lsUnlocked;
  for (TControl* c : std::initializer_list<TControl*>{btnAddThesis, btnClearThesis, cbType, btnCompleteAction, btnReset,
                                                      btnSave, eThesis, eName, eOrdinalNo, eDiplomaNo,
                                                      btnGenerateOrdinalNo, btnGenerateDiplomaNo,
                                                      btnUnlockManualDiplomaNo, cbDegree, mNotes, mDuplicates,
                                                      cbSemester})
    c->SetEnabled(FUnlocked);
  // Only switching off happens here; switching on is left to SetModified, as that also depends on
  // a change.
  if (!FUnlocked) aSave->SetEnabled(false);
  pLock->SetVisible(!FUnlocked);
  lLock->SetCaption(AStatus == lsInvalid ? QStringLiteral("Karta zablokowana: proszę uzupełnić niekompletne wymagane "
                                                          "dane studenta")
                    : AStatus == lsDeleted ? QStringLiteral("Karta zablokowana: dyplomowanie zostało skasowane")
                                           : QString());
  // In this variant only an administrator may assign a diploma number or unlock its typing. The
  // test comes after the loop, which has just enabled both buttons for everyone.
  if (SchoolIsVariant2()) {
    const bool admin = CurrentUser().IsAdmin();
    btnGenerateDiplomaNo->SetEnabled(FUnlocked && admin);
    btnUnlockManualDiplomaNo->SetEnabled(FUnlocked && admin);
  }
}

// Places the next panel in a box and copies the descriptor's type, code and data type into the
// field. TFieldForms::Add files the field by Kind and Code, so this must run before it.
void TfrmDissertationAE::AddFieldPanel(TFieldForm& AField, TLigGroupBox* ABox, const TDissertationField& ADescriptor,
                                       int ANumber) {
  // Each box has its own running height: slot 0 for teachers, 1 for marks, 2 for dates.
  const int slot = ABox == gbTeachers ? 0 : ABox == gbMarks ? 1 : 2;
  const QString name = QStringLiteral("Panel_%1_%2_%3").arg(ADescriptor.FieldType).arg(ADescriptor.FieldCD).arg(ANumber);
  AField.Panel = PlaceControl<TLigPanel>(this, ABox, "Panel", 2, FPanelTop[slot], ABox->Width() - 5, 25);
  AField.Panel->SetName(name);
  // Panels are 25 high with a gap of 2. Starting from 27, the panels of a box stand at 27, 54, 81
  // and so on.
  FPanelTop[slot] += 27;
  AField.Kind = ADescriptor.FieldType;
  AField.Code = ADescriptor.FieldCD;
  AField.DataType = ADescriptor.DataType;
}

// Creates one teacher field; a type that allows several teachers calls this once for each. The
// handlers keep the plain pointer f, which stays valid because the field object itself does not
// move when its unique_ptr is handed to fieldForms.
void TfrmDissertationAE::AddTeacherField(const TDissertationField& ADescriptor, bool ARequired) {
  auto field = std::make_unique<TFieldForm>();
  AddFieldPanel(*field, gbTeachers, ADescriptor, fieldForms.TeacherFieldCount() + 1);
  TFieldForm* f = field.get();
  f->PickFilter = PlaceControl<TLigPickFilter>(this, f->Panel, "PickFilter", 5, 1, 320 + 150, 22);
  f->PickFilter->SetName(f->Panel->Name() + QStringLiteral("_Pick"));
  f->PickFilter->SetCaption(DissertationDictionaryName("DIC_DISSERTATION_TCH_TYPE", ADescriptor.FieldCD) + QStringLiteral(" :"));
  f->PickFilter->SetCtX(150);
  f->PickFilter->SetCaptionAll(QString());
  f->PickFilter->SetCaptionAllColor(clBlack);
  // The filter must not empty itself: ClickClearBtn has to remove the teacher from the record as
  // well.
  f->PickFilter->AutoClear = false;
  f->PickFilter->SetRequired(ARequired);
  f->PickFilter->SetReadOnly(ADescriptor.Readonly);
  f->PickFilter->OnHandlePickList = [this, f](TObject*, QString& AText, QString& AKeys) {
    HandleTeacherPickList(f, AText, AKeys);
  };
  f->PickFilter->OnClickClearBtn = [this, f](TObject*) { ClickClearBtn(f); };
  // Marks the change only. The record itself is altered in HandleTeacherPickList and
  // ClickClearBtn, which know the field's Key.
  f->PickFilter->OnChange = [this](TObject*) {
    if (!FLoading) SetModified(true);
  };
  f->BitBtn = PlaceControl<TLigBitBtn>(this, f->Panel, "BitBtn", f->Panel->Width() - 26, 1, 23, 23);
  f->BitBtn->SetName(f->Panel->Name() + QStringLiteral("_Data"));
  // The teacher list's picture; its letter where the icon theme has none.
  const TBitmap glyph = NamedGlyph(QStringLiteral("GLYPH_TEACHERS"), GlyphSizeFor(23, 23));
  if (glyph.Empty()) f->BitBtn->SetCaption(QStringLiteral("D"));
  else f->BitBtn->SetGlyph(glyph);
  f->BitBtn->SetHint(QStringLiteral("Dane prowadzącego"));
  f->BitBtn->OnClick = [this, f](TObject*) { EditTeacherDataClick(f); };
  fieldForms.Add(std::move(field));
}

// Creates the one field of a date type. EditDateChange checks FLoading itself, so the handler can
// be attached without a test here.
void TfrmDissertationAE::AddDateField(const TDissertationField& ADescriptor, bool ARequired) {
  auto field = std::make_unique<TFieldForm>();
  AddFieldPanel(*field, gbDates, ADescriptor, int(fieldForms.Dates.size()) + 1);
  TFieldForm* f = field.get();
  f->DatePicker = PlaceControl<TLigDatePicker>(this, f->Panel, "DatePicker", 3, 1, f->Panel->Width() - 15, 22);
  f->DatePicker->SetName(f->Panel->Name() + QStringLiteral("_Date"));
  f->DatePicker->SetCaption(DissertationDictionaryName("DIC_DISSERTATION_DATE_TYPE", ADescriptor.FieldCD) + QStringLiteral(" :"));
  f->DatePicker->SetCtX(170);
  f->DatePicker->SetRequired(ARequired);
  f->DatePicker->SetReadOnly(ADescriptor.Readonly);
  f->DatePicker->OnChange = [this, f](TObject*) { EditDateChange(f); };
  fieldForms.Add(std::move(field));
}

// Creates the one field of a mark type: a typed number for DataType 4, otherwise a choice from the
// mark dictionary. Range checking exists only for typed marks whose descriptor asks for it.
void TfrmDissertationAE::AddMarkField(const TDissertationField& ADescriptor, bool ARequired) {
  auto field = std::make_unique<TFieldForm>();
  AddFieldPanel(*field, gbMarks, ADescriptor, int(fieldForms.Marks.size()) + 1);
  TFieldForm* f = field.get();
  f->ComboBox = PlaceControl<TLigComboBox>(this, f->Panel, "ComboBox", 3, 1, f->Panel->Width() - 15, 22);
  f->ComboBox->SetName(f->Panel->Name() + QStringLiteral("_Mark"));
  f->ComboBox->SetCaption(DissertationDictionaryName("DIC_DISSERTATION_MARK_TYPE", ADescriptor.FieldCD) + QStringLiteral(" :"));
  f->ComboBox->SetCtX(170);
  f->ComboBox->SetIsFilter(false);
  f->ComboBox->SetRequired(ARequired);
  if (ADescriptor.DataType == 4) {
    f->ComboBox->SetStyle(csSimple);
    f->ComboBox->SetDataType(edtFloatPositive);
    // Four characters hold one digit, a separator and two decimals, as in 4.50.
    f->ComboBox->SetMaxLength(4);
    if (ADescriptor.Validate)
      f->ComboBox->OnValidate = [this, f](TObject*, bool& ACorrect, QString& AError) {
        ACorrect = FloatMarkValidate(f, AError);
      };
  } else {
    f->ComboBox->SetStyle(csDropDownList);
    if (const auto marks = GetRealMarkDictionary()) {
      // The dictionary gives keys and short names as two texts with one entry a line, paired here
      // by position. Carriage returns are removed first so that they do not become part of a key,
      // and the loop ends with the shorter list.
      const QStringList ids = marks->IDs(WithoutZero, Actual).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
      const QStringList shorts =
          marks->Shortcuts(WithoutZero, Actual, false).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
      for (int i = 0; i < ids.size() && i < shorts.size(); ++i) f->ComboBox->AddItem(shorts[i], ids[i]);
    }
    f->ComboBox->SetItemIndex(-1);
  }
  // A mark synchronised with the student's own data is shown but cannot be changed here, just as
  // one the descriptor marks as read-only.
  f->ComboBox->SetReadOnly(ADescriptor.Readonly || ADescriptor.StudentValSync);
  f->AutoCalculate = ADescriptor.AutoCalculate.trimmed();
  // A rule with ">" names another mark to be computed from this one. AutoCalculateMark stores this
  // field's value first, so either branch brings the edit into the record.
  f->ComboBox->OnChange = [this, f](TObject*) {
    if (FLoading) return;
    if (f->AutoCalculate.contains(u'>')) AutoCalculateMark(f);
    else EditMarkChange(f);
  };
  fieldForms.Add(std::move(field));
}

// The captions of a group's fields share one column, as wide as the widest
// of them (the dictionaries' names may be long), the rest of the field left
// to the value.
void TfrmDissertationAE::FitFieldCaptions() {
  struct TPlaced {
    TLigEdit* Edit;
    int Left, Width;
  };
  // Grouped by the box in which the panels stand, so each box gets a caption column of its own.
  std::map<TWinControl*, std::vector<TPlaced>> groups;
  for (const auto& f : fieldForms.All()) {
    if (!f->Panel) continue;
    // A teacher's field ends at its data button, the others at the panel's
    // right edge.
    if (f->PickFilter) groups[f->Panel->Parent()].push_back({f->PickFilter, 5, f->BitBtn->Left() - 4 - 5});
    if (f->DatePicker) groups[f->Panel->Parent()].push_back({f->DatePicker, 3, f->Panel->Width() - 15});
    if (f->ComboBox) groups[f->Panel->Parent()].push_back({f->ComboBox, 3, f->Panel->Width() - 15});
  }
  for (const auto& [box, fields] : groups) {
    // The column is at least 150, grows to the widest caption plus 8 and is then cut back so that
    // each field keeps 110 for its value. In a mark field 394 wide, a caption of 200 gives 208,
    // while one of 300 would give 308 and is cut to 284.
    int column = 150;
    for (const TPlaced& p : fields) column = std::max(column, p.Edit->TrueCaptionWidth() + 8);
    for (const TPlaced& p : fields) column = std::min(column, p.Width - kFieldValueRoom);
    for (const TPlaced& p : fields) {
      p.Edit->SetCtX(column);
      // The bounds are set again from the saved figures, because changing the caption column may
      // shift or resize the edit.
      p.Edit->SetBounds(p.Left, p.Edit->Top(), p.Width, p.Edit->Height());
    }
  }
}

// Rebuilds the variable part of the window for a dissertation type and returns false when the type
// has no configuration. The fields come back without values, so the caller has to show the record
// afterwards.
bool TfrmDissertationAE::BuildFieldForms(int AType, TLockStatus AStatus) {
  fieldForms.Clear();
  // The running heights go back to the top together with the fields; otherwise each rebuild would
  // place its panels further down.
  FPanelTop[0] = FPanelTop[1] = FPanelTop[2] = 27;
  // Stepping to a neighbour makes sense only with a grid behind the window and a record that is
  // already in it.
  const bool listMode = !FormAsSingleWindow && WinType != wtAdd;
  btnPrev->SetVisible(listMode);
  btnNext->SetVisible(listMode);
  UnlockForm(AStatus);
  const auto gateway = DissertationGateway();
  SetDissertationConfig(gateway ? gateway->GetDissertationConfig(AType) : EmptyDissertationConfig());
  const TDissertationConfig& c = *FDissertationConfig;
  if (c.ID < 0) return false;
  // The maximum says how many fields are made and the minimum how many of them are required: with
  // 1 and 3 there are three fields, the first required and two optional.
  for (const TDissertationField& d : c.Teachers)
    for (int i = 0; i < d.FieldCountMax; ++i) AddTeacherField(d, i < d.FieldCountMin);
  // One mark and one date of a type: a descriptor gives one field.
  for (const TDissertationField& d : c.Marks)
    if (d.FieldCountMax > 0 && !fieldForms.GetMarkFieldByType(d.FieldCD)) AddMarkField(d, d.FieldCountMin > 0);
  for (const TDissertationField& d : c.Dates)
    if (d.FieldCountMax > 0 && !fieldForms.GetDateFieldByType(d.FieldCD)) AddDateField(d, d.FieldCountMin > 0);
  FitFieldCaptions();
  // The fields were created after UnlockForm ran, so the lock is applied to them here. A field
  // uses only some of the four controls, and the others are null.
  for (const auto& f : fieldForms.All())
    for (TControl* control : std::initializer_list<TControl*>{f->PickFilter, f->BitBtn, f->DatePicker, f->ComboBox})
      if (control) control->SetEnabled(FUnlocked);
  const auto other = [&c](int AKind) -> const TDissertationField* {
    const auto it = c.Other.constFind(AKind);
    return it == c.Other.constEnd() ? nullptr : &*it;
  };
  // The fixed entries are looked up by number: 6 is the thesis topic, 7 the diploma number, 8 the
  // ordinal number and 9 the degree. A missing entry hides the topic, but for the other three it
  // merely means not required or not read-only.
  const TDissertationField* thesis = other(6);
  FThesisVisible = thesis && thesis->FieldCountMax > 0;
  for (TControl* control : std::initializer_list<TControl*>{eThesis, btnAddThesis, btnClearThesis})
    control->SetVisible(FThesisVisible);
  eThesis->SetRequired(FThesisVisible && thesis->ModValue > 0);
  eOrdinalNo->SetRequired(other(8) && other(8)->ModValue > 0);
  eDiplomaNo->SetRequired(other(7) && other(7)->ModValue > 0);
  cbDegree->SetReadOnly(other(9) && other(9)->Readonly);
  return true;
}

// Blanks the controls without touching the record, which FLoading ensures. The type and semester
// combos are left alone; DisplayDissertation selects their items itself.
void TfrmDissertationAE::ResetFormControls() {
  FLoading = true;
  for (TLigEdit* e : {eName, eOrdinalNo, eDiplomaNo, eThesis}) e->SetText(QString());
  mNotes->SetText(QString());
  mDuplicates->SetText(QString());
  cbDegree->SetItemIndex(-1);
  fieldForms.ClearValues();
  FLoading = false;
}

// Loads, builds and shows the record. It serves the first display, a reset, a step to a neighbour
// and the reload after completion, and it discards unsaved edits when the record is found in the
// store. Callers therefore settle those edits first.
void TfrmDissertationAE::DisplayDissertation() {
  const auto gateway = DissertationGateway();
  if (!gateway || !dissertationModified) return;
  // The record's ID decides: one that the gateway does not find, as for a new dissertation, keeps
  // the state the caller supplied.
  TDissertationPtr stored = gateway->GetDissertationByID(dissertationModified->ID);
  if (!IsEmptyDissertation(stored.get())) {
    // Only the stored state is shown; the caller's temporary mark stays.
    const bool temporary = dissertationModified->Temporary;
    SetDissertation(*stored);
    dissertationModified->Temporary = dissertationOriginal->Temporary = temporary;
    dissertationOriginal->SetDeleted(stored->Deleted());
    dissertationModified->SetDeleted(stored->Deleted());
  }
  TDissertation& d = *dissertationModified;
  const bool built = BuildFieldForms(d.DissertationType, d.GetStatus());
  // In this variant saving is offered only for a completed dissertation with a configuration; the
  // others go through the completion button.
  btnSave->SetVisible(!SchoolIsVariant2() || (built && d.DissertationComplete()));
  ResetFormControls();
  // Without a configuration there are no fields to fill; the window stays blank and unmodified.
  if (!built) {
    SetModified(false);
    return;
  }
  FLoading = true;
  const TDissertationConfig& c = *FDissertationConfig;
  eName->SetText(d.StudentData.Name);
  cbSemester->SelectItemByKey(d.Semester);
  eThesis->SetText(d.Thesis->Title);
  // A new record takes its degree from the configuration. Entry 9 is applied last and so wins over
  // the mvNewDegree value when both are present.
  if (WinType == wtAdd) {
    if (c.ModValues.contains(mvNewDegree)) d.Degree = c.ModValues.value(mvNewDegree);
    if (c.Other.contains(9)) d.Degree = c.Other.value(9).ModValue;
  }
  cbDegree->SelectItemByKey(d.Degree);
  cbType->SelectItemByKey(d.DissertationType);
  eOrdinalNo->SetText(d.OrdinalNumber);
  eDiplomaNo->SetText(d.DiplomaNumber);
  mNotes->SetText(d.Notes);
  mDuplicates->SetText(d.DuplicateIssued);
  const QString header = DissertationNameCase(d.StudentData.Forename) + u' ' + DissertationNameCase(d.StudentData.Name) + QStringLiteral(" (") +
                         QString::number(d.StudentData.Album) + u')';
  lStudent->SetCaption(header);
  // The information panel, and the completion button on it, is shown only while the dissertation
  // is not complete.
  const bool complete = d.DissertationComplete();
  pInfo->SetVisible(!complete);
  if (!complete)
    lInfo->SetCaption((d.StudentData.Sex == DbConvert::TSex::Female ? QStringLiteral("Studentka: ")
                                                                      : QStringLiteral("Student: ")) +
                      header + QStringLiteral(" nie ma jeszcze nadanej operacji: ") +
                      DissertationDictionaryName("DIC_DISSERTATION_TYPE", d.DissertationType));
  ShowFields();
  FLoading = false;
  // A new record counts as modified from the start, so an unlocked form lets the user save it
  // without typing anything.
  SetModified(WinType == wtAdd);
}

// Spreads teachers, marks and dates over the built fields by type. An entry for which the
// configuration gives no field, or no free one, is not shown but stays in the record. The caller
// must hold FLoading, or the handlers would take the shown values for edits.
void TfrmDissertationAE::ShowFields() {
  TDissertation& d = *dissertationModified;
  for (const auto& t : d.Teachers)
    if (TFieldForm* f = fieldForms.GetTeacherFieldByType(t->TeacherType)) {
      f->PickFilter->SetText(TeacherText(*t->Teacher));
      f->PickFilter->SetKeyValues(t->Teacher->Code.trimmed());
      // Setting Key marks the field as taken, so the next teacher of the same type goes to the
      // next field. It is the record's key for this entry, while the filter's key value is the
      // teacher's code.
      f->Key = t->TeacherKey();
    }
  for (const auto& m : d.Marks)
    if (TFieldForm* f = fieldForms.GetMarkFieldByType(m->MarkType)) f->SetComboBoxValue(m->Mark);
  // A date of 0 means none and leaves the picker blank.
  for (const auto& dt : d.Dates)
    if (TFieldForm* f = fieldForms.GetDateFieldByType(dt->DateType))
      if (dt->DateValue.Value() > 0) f->DatePicker->SetDateTime(dt->DateValue);
}

// ------------------------------------------------------------------ editing

void TfrmDissertationAE::HandleTeacherPickList(TFieldForm* AField, QString& AText, QString& AKeys) {
  // Puts the picked teacher into the record first and then returns the text and key for the field.
  // A cancel, an empty selection or a refused addition leaves field and record as they were.
  auto* pick = Make<TfrmPickListTeacher>(this);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(false, true);
  if (!pick->Choosen) return;
  const auto* list = pick->SelectedTeachers();
  if (!list || list->empty()) return;
  TDissertation& d = *dissertationModified;
  // A copy, since the list belongs to the pick window that is freed on return.
  auto chosen = std::make_shared<TTeacher>(*list->front());
  const TDissertationTeacher* shown = d.GetTeacherByKey(AField->Key);
  // A field that already shows a teacher has its entry changed in place, which keeps the entry's
  // type. The lookup answers a special empty object when the key is unknown, and that object must
  // not be written to.
  if (!AField->Key.isEmpty() && shown != EmptyDissertationTeacher()) {
    const_cast<TDissertationTeacher*>(shown)->Teacher = chosen;
    // The key is read again because the entry now holds another teacher, and later lookups by the
    // old key could miss it.
    AField->Key = shown->TeacherKey();
  } else {
    auto t = std::make_unique<TDissertationTeacher>();
    t->TeacherType = quint8(AField->Code);
    t->Teacher = chosen;
    // Taken before the move, after which t no longer holds the entry.
    const QString key = t->TeacherKey();
    if (!d.AddTeacher(std::move(t))) return;
    AField->Key = key;
  }
  AText = TeacherText(*chosen);
  AKeys = chosen->Code.trimmed();
  SetModified(true);
}

// Removes the teacher from the record while Key still identifies it; clearing Key first would
// leave the teacher stored behind an empty field.
void TfrmDissertationAE::ClickClearBtn(TFieldForm* AField) {
  if (AField->Key.isEmpty()) return;
  dissertationModified->RemoveTeacherByKey(AField->Key);
  AField->Key.clear();
  SetModified(true);
}

// Opens the data of the teacher shown in the field. An empty field, or a key the record does not
// know, does nothing.
void TfrmDissertationAE::EditTeacherDataClick(TFieldForm* AField) {
  if (AField->Key.isEmpty()) return;
  TDissertation& d = *dissertationModified;
  auto* shown = const_cast<TDissertationTeacher*>(d.GetTeacherByKey(AField->Key));
  if (shown == EmptyDissertationTeacher()) return;
  // The dialog edits a copy that replaces the teacher on "&Zapisz".
  auto copy = std::make_shared<TTeacher>(*shown->Teacher);
  auto* dialog = Make<TfrmEditDissertationTeacher>(this);
  auto free = qScopeGuard([dialog] { dialog->Free(); });
  dialog->SetTeacher(copy.get());
  // Confirming without a change counts as a cancel, so the window is not marked as modified.
  if (dialog->ShowModal() != mrOk || copy->Equals(*shown->Teacher)) return;
  shown->Teacher = copy;
  // The field's text is only brought in line with the record here, so its change handler must stay
  // quiet; SetModified is called once at the end.
  FLoading = true;
  AField->PickFilter->SetText(TeacherText(*copy));
  AField->PickFilter->SetKeyValues(copy->Code.trimmed());
  FLoading = false;
  AField->Key = shown->TeacherKey();
  SetModified(true);
}

// Brings the record's mark of this type in line with the field: a value below zero removes it,
// otherwise the present mark is updated or a new one is added. Clearing a typed 4.50 therefore
// deletes the mark and does not store a zero.
void TfrmDissertationAE::EditMarkChange(TFieldForm* AField) {
  TDissertation& d = *dissertationModified;
  const double value = AField->ComboBoxValue();
  const TDissertationMark* mark = d.GetMarkByType(AField->Code);
  if (value < 0) {
    // The comparison with the empty object tells "no such mark", for which there is nothing to
    // remove.
    if (mark != EmptyDissertationMark()) d.Remove(mark);
  } else if (mark != EmptyDissertationMark()) {
    auto* m = const_cast<TDissertationMark*>(mark);
    m->Mark = float(value);
    m->DataType = AField->DataType;
  } else {
    auto m = std::make_unique<TDissertationMark>();
    m->MarkType = quint8(AField->Code);
    m->DataType = AField->DataType;
    m->Mark = float(value);
    d.AddMark(std::move(m));
  }
  SetModified(true);
}

// Works as EditMarkChange does for marks: an emptied picker removes the date, otherwise the
// present one is updated or a new one added. The picker's text decides, not its date value.
void TfrmDissertationAE::EditDateChange(TFieldForm* AField) {
  if (FLoading) return;
  TDissertation& d = *dissertationModified;
  const TDissertationDate* date = d.GetDateByType(AField->Code);
  if (!AField->DatePicker->Text().trimmed().isEmpty()) {
    if (date != EmptyDissertationDate()) {
      const_cast<TDissertationDate*>(date)->DateValue = AField->DatePicker->DateTime();
    } else {
      auto n = std::make_unique<TDissertationDate>();
      n->DateType = quint8(AField->Code);
      n->DateValue = AField->DatePicker->DateTime();
      d.AddDate(std::move(n));
    }
  } else if (date != EmptyDissertationDate()) {
    d.Remove(date);
  }
  // The exam date is also kept in a cached field, which would go stale if it were not computed
  // again after the dates changed.
  d.CachedField.ExamDate = d.ExamDate();
  SetModified(true);
}

// Accepts a typed mark from MinMark to MaxMark, both included. A blank one passes, since whether a
// mark is required is a separate check, and so does one the user cannot edit. Unreadable text is
// judged as the 2 that ComboBoxValue gives for it.
bool TfrmDissertationAE::FloatMarkValidate(TFieldForm* AField, QString& AError) const {
  if (AField->ComboBox->ReadOnly() || !AField->ComboBox->Enabled()) return true;
  const double v = AField->ComboBoxValue();
  if (v < 0) return true;
  const float low = TASettings() ? TASettings()->MinMark : 0, high = TASettings() ? TASettings()->MaxMark : 0;
  if (v >= low && v <= high) return true;
  AError = Format(QStringLiteral("W polu <bb>%s</bb> należy wpisać ocenę z przedziału od %f do %f !"),
                  {AField->ComboBox->Caption(), double(low), double(high)});
  return false;
}

// Looks for another dissertation with the same diploma number. An empty number, or a record that
// is not stored yet and has an ID below zero, passes without a query.
bool TfrmDissertationAE::DiplomaNoValidate(QString& AError) const {
  const TDissertation& d = *dissertationModified;
  const QString number = eDiplomaNo->Text().trimmed();
  if (d.ID < 0 || number.isEmpty()) return true;
  // The record's own row is excluded, or each saved number would collide with itself. The bracket
  // opened here keeps the OR below from escaping that exclusion; it is closed after the number
  // test.
  QString where = QStringLiteral("ID<>%1 AND (UPPER(TRIM(DIPLOMA_NO))=%2").arg(d.ID).arg(QuotedStr(UpperCasePL(number)));
  bool whole = false;
  // A number of digits alone is also compared as an integer: "0123" gives 123 and so collides with
  // a stored 123, although the texts differ. A number such as "12/A" is compared as text only.
  const int n = number.toInt(&whole);
  if (whole && n >= 0) where += QStringLiteral(" OR DIPLOMA_NO_INT=%1").arg(n);
  where += u')';
  // By default a number held by a deleted dissertation may be used again; with the setting off,
  // deleted rows count as well.
  if (TSettings::BoolDef(QStringLiteral("SKIP_DELETED_DIPLOMA_NO"), true))
    where += QStringLiteral(" AND DEL='%1'").arg(DBCharFalse());
  if (!QUICK_Select(QStringLiteral("ID"), QStringLiteral("E_DISSERTATION"), where)) return true;
  AError = QStringLiteral("Numer dyplomu już istnieje!");
  return false;
}

// Replaces each mark_N in the expression by the text of mark field N and evaluates the result: for
// marks 4.00 and 5.00, "(mark_1+mark_2)/2" becomes "(4.00+5.00)/2" and gives 4.5. A failing
// evaluation or a result that is no number gives 0.
double TfrmDissertationAE::EvaluateCalcRule(const QString& AArgument, const TFieldForms& AFields) {
  QString expression = AArgument;
  for (const auto& [type, field] : AFields.Marks) {
    const QString text = field->ValueText();
    double v = 0;
    // A blank typed mark reads as minus one and ends the calculation with 0, before that figure
    // can enter a mean.
    if (ReadNumber(text, v) && v < 0) return 0;
    expression = ReplaceAll(QStringLiteral("mark_%1").arg(type), text, expression, true);
  }
  // Commas from the rule or from the marks become decimal points before the evaluation.
  expression.replace(u',', u'.');
  try {
    TEval eval;
    eval.SetExpression(expression);
    double v = 0;
    return ReadNumber(eval.EvalResult(), v) ? v : 0;
  } catch (...) {
    return 0;
  }
}

double TfrmDissertationAE::EvaluateChooseRule(const QString& AArgument, double AValue) {
  // Rounded to two decimals before comparing, so that a tiny excess does not lift a value over a
  // threshold: 3.004 becomes 3.00, which with the list 0:2;3:3;4:4 still gives 3 and not 4.
  const double v = std::round(AValue * 100) / 100;
  QList<QPair<double, QString>> items;
  for (const QString& item : AArgument.split(u';', Qt::SkipEmptyParts)) {
    const int colon = item.indexOf(u':');
    double threshold = 0;
    // An item without a colon or with an unreadable threshold is skipped, and its neighbours then
    // form one range.
    if (colon < 0 || !ReadNumber(item.left(colon), threshold)) continue;
    items << qMakePair(threshold, item.mid(colon + 1).trimmed());
  }
  // A value above one threshold and at most the next takes the next item's
  // output: with 0:2;3:3;4:4;5:5 a mean of 3.5 gives 4.
  double result = 0;
  // Neighbouring items form the ranges, so thresholds have to be listed in rising order. The first
  // item only sets the lower bound and its output is not used. A value at or below the first
  // threshold, or above the last, gives 0.
  for (int i = 0; i + 1 < items.size(); ++i)
    if (items[i].first < v && v <= items[i + 1].first) {
      double out = 0;
      result = ReadNumber(items[i + 1].second, out) ? out : 0;
    }
  return result;
}

void TfrmDissertationAE::AutoCalculateMark(TFieldForm* AField) {
  EditMarkChange(AField);
  const QString rule = AField->AutoCalculate;
  const int arrow = rule.indexOf(u'>');
  if (arrow < 0) return;
  const QString target = rule.left(arrow);
  const int underscore = target.indexOf(u'_');
  TFieldForm* targetField = fieldForms.GetMarkFieldByType(target.mid(underscore + 1).trimmed().toInt());
  // A target without a field is ignored, and a mark that names itself would otherwise call this
  // method without end.
  if (!targetField || targetField == AField) return;
  // Rules split at "#" and at blanks outside double quotes.
  QStringList rules;
  QString part;
  bool quoted = false;
  for (const QChar ch : rule.mid(arrow + 1)) {
    // Quotes are dropped from the text; they only protect blanks and "#" inside an argument from
    // being taken as separators.
    if (ch == u'"') quoted = !quoted;
    else if (!quoted && (ch == u'#' || ch == u' ')) {
      if (!part.isEmpty()) rules << part;
      part.clear();
    } else part += ch;
  }
  if (!part.isEmpty()) rules << part;
  // A single rule starts from the target's present mark, with a blank one taken as 0, so a lone
  // "choose" can grade what the target already holds. With several rules the chain starts from 0.
  double value = rules.size() == 1 ? std::max(0.0, targetField->ComboBoxValue()) : 0;
  for (const QString& r : rules) {
    const int bar = r.indexOf(u'|');
    // Without a bar the whole text is the kind and the argument is empty. A kind other than the
    // two below leaves the value as it is.
    const QString kind = r.left(bar).trimmed().toLower(), argument = bar < 0 ? QString() : r.mid(bar + 1);
    if (kind == QLatin1String("calc")) value = EvaluateCalcRule(argument, fieldForms);
    else if (kind == QLatin1String("choose")) value = EvaluateChooseRule(argument, value);
  }
  // The target may have a rule of its own, so the calculation goes on along the chain; a target
  // without one is just stored.
  targetField->SetComboBoxValue(value);
  if (targetField->AutoCalculate.contains(u'>')) AutoCalculateMark(targetField);
  else EditMarkChange(targetField);
}

// Typing by hand and assigning exclude each other: with the button up the edit accepts text and
// the assign button is off.
void TfrmDissertationAE::btnUnlockManualDiplomaNoClick() {
  const bool locked = btnUnlockManualDiplomaNo->Down();
  eDiplomaNo->SetReadOnly(locked);
  btnGenerateDiplomaNo->SetEnabled(locked && FUnlocked);
  if (!locked && eDiplomaNo->CanFocus()) eDiplomaNo->SetFocus();
}

// The generator is a member that can be replaced, and an empty one makes the button do nothing.
void TfrmDissertationAE::btnGenerateDiplomaNoClick() {
  if (DiplomaNoGenerate) eDiplomaNo->SetText(DiplomaNoGenerate(dissertationModified->ID));
}

void TfrmDissertationAE::btnGenerateOrdinalNoClick() {
  if (OrdinalNoGenerate) eOrdinalNo->SetText(OrdinalNoGenerate(dissertationModified->ID));
}

// Lets the user choose a thesis topic, settles a conflict with another student and offers the
// topic's teacher as promoter. The list comes through a hook, so without one the button does
// nothing. The record is not changed before the conflict is settled.
void TfrmDissertationAE::btnAddThesisClick() {
  if (!PickDissertationThesisHook) return;
  TDissertation& d = *dissertationModified;
  const bool allowMove = TSettings::BoolDef(QStringLiteral("ALLOW_THESIS_MOVE"), false);
  const TTeacherPtr supervisor = d.Promoter();
  // The semester chosen in the window is used even if it is not saved yet; an empty combo falls
  // back to the record's.
  const int semester = cbSemester->Empty() ? d.Semester : cbSemester->SelectedKey().trimmed().toInt();
  const TDissertationThesisPtr chosen =
      PickDissertationThesisHook(this, semester, IsNullTeacher(supervisor) ? nullptr : supervisor.get(), allowMove);
  if (!chosen || IsEmptyThesis(chosen.get())) return;
  // A topic this student already holds passes. One taken by somebody else is refused unless
  // ALLOW_THESIS_MOVE is on, and even then the user has to agree.
  if (chosen->Choosen() && chosen->StudentData.ID != d.StudentData.ID) {
    if (!allowMove) {
      MsgError(QStringLiteral("[b]UWAGA![/b] Wybrany temat jest przypisany do innego dyplomanta.||Proszę wybrać inny "
                              "temat pracy"));
      return;
    }
    if (!MsgQuestion(QStringLiteral("[b]UWAGA![/b] Wybrany temat jest przypisany do innego dyplomanta.||Czy usunąć "
                                    "temat obecnemu właścicielowi?")))
      return;
  }
  // The record gets its own copy, so later edits do not reach the object the list returned.
  d.Thesis = std::make_shared<TDissertationThesis>(*chosen);
  FLoading = true;
  eThesis->SetText(d.Thesis->Title);
  FLoading = false;
  const TTeacherPtr& teacher = chosen->Teacher();
  // The user is asked only if the topic has a teacher and the dissertation has no promoter yet, so
  // a promoter already chosen is not replaced.
  if (!IsNullTeacher(teacher) && IsNullTeacher(d.Promoter()) &&
      MsgQuestion(QStringLiteral("Czy dodać promotora powiazanego z wybranym tematem:||[b]%1[/b]?")
                      .arg(TeacherText(*teacher)))) {
    // An entry of type 1 may exist without a real teacher. It is removed first, so that the new
    // promoter does not stand beside an empty one.
    d.RemoveTeacherByKey(d.GetTeacherByType(1)->TeacherKey());
    auto t = std::make_unique<TDissertationTeacher>();
    t->TeacherType = 1;
    t->Teacher = std::make_shared<TTeacher>(*teacher);
    const QString key = t->TeacherKey();
    d.AddTeacher(std::move(t));
    // The record is already changed; this only shows the promoter in the first field of type 1. A
    // configuration without such a field shows nothing, but the promoter is still stored.
    const auto it = fieldForms.Teachers.find(1);
    if (it != fieldForms.Teachers.end() && !it->second.empty()) {
      TFieldForm* f = it->second.front();
      FLoading = true;
      f->PickFilter->SetText(TeacherText(*teacher));
      f->PickFilter->SetKeyValues(teacher->Code.trimmed());
      FLoading = false;
      f->Key = key;
    }
  }
  SetModified(true);
}

// Puts the empty thesis in place of a null pointer, since the display code reads the title through
// d.Thesis without a test.
void TfrmDissertationAE::btnClearThesisClick() {
  TDissertation& d = *dissertationModified;
  if (IsEmptyThesis(d.Thesis.get())) return;
  d.Thesis = EmptyDissertationThesis();
  FLoading = true;
  eThesis->SetText(QString());
  FLoading = false;
  SetModified(true);
}

// ------------------------------------------------------- storing, leaving

bool TfrmDissertationAE::ValidateForm() {
  // Stops at the first box with an invalid control, so the user deals with one message at a time.
  for (TControl* box : std::initializer_list<TControl*>{gbBasic, gbData, gbOther, gbTeachers, gbMarks, gbDates})
    if (!ValidateAllControls(box)) return false;
  // The topic's edit stands on the window itself and not in a box, so the loop does not reach it.
  if (FThesisVisible && eThesis->Required() && eThesis->Text().trimmed().isEmpty())
    return eThesis->Validate(true);
  return true;
}

bool TfrmDissertationAE::StoreDissertation() {
  // The guard clears the modified state on every way out, a failed store included. SaveChanges
  // sets it again in that case, to keep the edits open for another try.
  auto done = qScopeGuard([this] { SetModified(false); });
  const auto gateway = DissertationGateway();
  try {
    if (!gateway) throw Exception(QStringLiteral("(TfrmDissertationAE) Brak bramy dyplomowania"));
    // The record carries its own copy of the state before the edits into the save.
    dissertationModified->SetOriginalData(std::make_unique<TDissertation>(*dissertationOriginal));
    dissertationModified->Equals(*dissertationOriginal);
    gateway->SaveDissertation(*dissertationModified);
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
    return false;
  }
  const bool temporary = dissertationModified->Temporary;
  // The saved state becomes the new yardstick; otherwise the next comparison would report the same
  // edits again and ask about them on leaving.
  dissertationOriginal = std::make_unique<TDissertation>(*dissertationModified);
  dissertationOriginal->Revision = dissertationModified->Revision;
  dissertationOriginal->Temporary = temporary;
  return true;
}

bool TfrmDissertationAE::RunCompletion() {
  // The guard runs last, after DisplayDissertation has set the modified state, so a window opened
  // for adding also ends unmodified.
  auto done = qScopeGuard([this] { SetModified(false); });
  const auto gateway = DissertationGateway();
  try {
    if (!gateway) throw Exception(QStringLiteral("(TfrmDissertationAE) Brak bramy dyplomowania"));
    // Works on the record as it stands in the window; btnCompleteActionClick therefore stores
    // pending edits before coming here.
    gateway->CompleteDissertation(*dissertationModified, *FDissertationConfig);
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
    return false;
  }
  dissertationOriginal = std::make_unique<TDissertation>(*dissertationModified);
  GridNeedRefresh = true;
  // Reads the record again to show what the completion did to it, including its lock state and the
  // information panel.
  DisplayDissertation();
  return true;
}

// The modal result is set first and taken back by stay() on failure. A single window or an added
// record closes after a save, while an edit opened from the list gets mrNone and stays open for
// the next record.
void TfrmDissertationAE::aSaveExecute() {
  SetModalResult(FormAsSingleWindow || WinType == wtAdd ? mrOk : mrNone);
  const auto stay = [this] { SetModalResult(mrNone); };
  if (!ValidateForm()) return stay();
  // Without a real difference nothing is written and the grid is not refreshed, but the window
  // still closes as after a save.
  if (!dissertationModified->Equals(*dissertationOriginal)) {
    if (!StoreDissertation()) return stay();
    GridNeedRefresh = true;
  }
  if (SchoolIsVariant7() && !dissertationModified->DiplomaNumber.trimmed().isEmpty() &&
      !dissertationModified->DissertationComplete()) {
    // In this variant saving a record that has a diploma number leads on to completion. The result
    // is set aside and cleared, so that afterwards a value other than mrNone can only come from
    // the completion. If the user declines, the earlier result returns and the window closes as
    // after an ordinary save.
    const TModalResult result = ModalResult();
    SetModalResult(mrNone);
    btnCompleteActionClick();
    if (ModalResult() == mrNone) SetModalResult(result);
  }
}

// Validates, asks, stores pending edits and then completes. A failed store ends the sequence, so a
// dissertation is not completed on data that did not reach the database.
void TfrmDissertationAE::btnCompleteActionClick() {
  if (!ValidateForm()) return;
  if (!MsgQuestion(QStringLiteral("[b]Nastąpi dyplomowanie studenta[/b] (zapis danych, zmiana statusu, przeniesienie "
                                  "do archiwum). Czy przeprowadzić operację?")))
    return;
  // The number is assigned only once the user has agreed, and before the record is compared and
  // stored.
  if (SchoolIsVariant2()) btnGenerateDiplomaNoClick();
  if (!dissertationModified->Equals(*dissertationOriginal)) {
    if (!StoreDissertation()) return;
    GridNeedRefresh = true;
  }
  // Only the single window closes after success; from the list the window stays on the reloaded
  // record.
  if (RunCompletion() && FormAsSingleWindow) SetModalResult(mrOk);
}

// The save used on leaving. It returns true only when the data are stored, since ConfirmLeave lets
// the window go on that answer.
bool TfrmDissertationAE::SaveChanges() {
  if (!ValidateForm()) return false;
  // A store that fails has shown its error: the edits stay on the record.
  if (!StoreDissertation()) {
    SetModified(true);
    return false;
  }
  GridNeedRefresh = true;
  return true;
}

// Asks about unsaved edits before the record is replaced or the window closed; false means stay.
// Answering yes makes leaving depend on the save, while answering no lets the edits go.
bool TfrmDissertationAE::ConfirmLeave() {
  if (!dissertationModified) return true;
  const auto gateway = DissertationGateway();
  try {
    // This runs before the question, with the numbers as they stand in the window, and only for a
    // stored record. An error is shown but does not keep the user from leaving.
    if (gateway && dissertationModified->ID >= 0) gateway->UpdateNumbers(*dissertationModified);
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
  }
  // An edit that was undone by hand leaves the flag set but the records equal, so no question is
  // asked.
  if (!FModified || dissertationModified->Equals(*dissertationOriginal)) return true;
  if (MsgQuestion(kModifiedQuestion)) return SaveChanges();
  try {
    // The edits were declined, so the call made above with the edited record is repeated with the
    // original one.
    if (gateway && dissertationOriginal->ID >= 0) gateway->UpdateNumbers(*dissertationOriginal);
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
  }
  return true;
}

// Setting mrNone keeps the modal window open when the user's save did not succeed.
void TfrmDissertationAE::aCloseExecute() {
  if (ConfirmLeave()) SetModalResult(mrCancel);
  else SetModalResult(mrNone);
}

// Asks before discarding, and stays silent when there is nothing to discard.
void TfrmDissertationAE::btnResetClick() {
  if (dissertationModified->Equals(*dissertationOriginal)) return;
  if (!MsgQuestion(QStringLiteral("[b]UWAGA:[/b] Dane [b]%1[/b] zostały zmodyfikowane.||Czy przywrócić dane do stanu "
                                  "sprzed modyfikacji?")
                       .arg("dyplomowania")))
    return;
  // Copied before the display, which takes the ID and, for a record not in the store, all values
  // from here.
  dissertationModified = std::make_unique<TDissertation>(*dissertationOriginal);
  DisplayDissertation();
  SetModified(false);
}

// Returns the ID of the row AStep away and moves the grid to it, so it is no mere lookup. Rows
// count from 1: on row 5 of 5 a step of 1 gives 6, which is out of range, and the result is -1
// with the grid left where it was.
int TfrmDissertationAE::NeighbourID(int AStep) const {
  if (!GridRef) return -1;
  const int row = GridRef->DataRowOfGridRow(GridRef->CurrentRow()) + AStep;
  if (row < 1 || row > GridRef->CachedRowsCurrent()) return -1;
  GridRef->GoToDataRow(row);
  return GridRef->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
}

// An ID missing from the cache leaves the window on its present record. DisplayDissertation then
// reads the stored state, so an outdated cache entry serves mainly to supply the ID.
void TfrmDissertationAE::ShowCachedDissertation(int AID) {
  if (!DataChache) return;
  const auto it = DataChache->find(AID);
  if (it == DataChache->end() || !it->second) return;
  SetDissertation(*it->second);
  DisplayDissertation();
}

void TfrmDissertationAE::btnPrevClick() {
  // Has to come before NeighbourID, which moves the grid, and before the display, which replaces
  // both copies of the record.
  if (!ConfirmLeave()) return SetModalResult(mrNone);
  if (const int id = NeighbourID(-1); id >= 0) ShowCachedDissertation(id);
}

void TfrmDissertationAE::btnNextClick() {
  if (!ConfirmLeave()) return SetModalResult(mrNone);
  if (const int id = NeighbourID(1); id >= 0) ShowCachedDissertation(id);
}

// ------------------------------------------------------- single window

namespace {

// Opens the window without a grid or cache; FormAsSingleWindow must be set before ShowModal, which
// otherwise refuses to open. A null dissertation gives -1.
int ShowSingle(const TDissertationPtr& ADissertation, TAEWinType AType) {
  if (!ADissertation) return -1;
  auto* form = Make<TfrmDissertationAE>(MainWindow());
  auto free = qScopeGuard([form] { form->Free(); });
  form->FormEditMode = femInsert;
  form->WinType = AType;
  form->FormAsSingleWindow = true;
  form->SetDissertation(*ADissertation);
  const int result = form->ShowModal();
  // A store or completion that succeeded is reported as mrOk even if the user then closed the
  // window with cancel, so the caller knows that data changed. The flag is read before the guard
  // frees the form.
  return form->GridNeedRefresh ? mrOk : result;
}

}  // namespace

int ShowDissertationAdd(const TDissertationPtr& ADissertation) { return ShowSingle(ADissertation, wtAdd); }

int ShowDissertationEdit(const TDissertationPtr& ADissertation) { return ShowSingle(ADissertation, wtEdit); }

// Other units open the window through these hooks without including its header. Adding passes the
// modal result on; editing drops it.
void InstallDissertationFormHooks() {
  ShowDissertationAddHook = [](TComponent*, const TDissertationPtr& A) { return TModalResult(ShowDissertationAdd(A)); };
  ShowDissertationEditHook = [](TComponent*, const TDissertationPtr& A) { ShowDissertationEdit(A); };
}

void RemoveDissertationFormHooks() {
  ShowDissertationAddHook = nullptr;
  ShowDissertationEditHook = nullptr;
}
