/*
 * The frame shows and edits a student's school certificate, education and secondary school. The
 * school is either a row of E_SSCHOOLS, found by the key in the REGON field, or a description kept
 * in the student's own row. PaintDBRec chooses between the two; typing, picking from the list and
 * the school editor then lead through a lookup to PaintSchool, and FillDBRec writes the result
 * back. FHandling is raised while code changes the REGON field, so that the field's own event does
 * not start another lookup. The edit button is brought up to date after each such change.
 */
#include "students/frames/taEwdFrameSSchool.h"

#include <QScopeGuard>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionary.h"
#include "dictionaries/windows/DicEditor.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/lists/taEwdSSchools.h"

// PaintDBRec and FillDBRec use these names as they stand, so the record given to the frame needs
// all of them.
const char* const SSchoolFrameColumns =
    "SS_REGON,GCSE_NO,GCSE_FC,GCSE_TYPE,GCSE_DATE,GCSE_RELEASE,SS_ENDYEAR,SS_MEAN,SS_TYPE,EDUCATION,PROF_TITLE,"
    "PROF_TITLE_TXT,PROFESSION,SS_PROFILE,SS_PLACE,SS_STREET,SS_NAME,SS_ZIP,SS_COUNTRY,SS_PROVINCE";

// Stands for an empty value in the school labels; SetLabel writes it and LabelText turns it back
// into nothing.
const char* const SSchoolEmptyLabel = "- - -";

namespace {

const QString EmptyLabel = QString::fromLatin1(SSchoolEmptyLabel);

// Text of spaces alone counts as empty and shows the placeholder.
void SetLabel(TLigLabel* ALabel, const QString& AText) {
  const QString t = AText.trimmed();
  ALabel->SetCaption(t.isEmpty() ? EmptyLabel : t);
}

// A label's text, "- - -" read as empty.
QString LabelText(TLigLabel* ALabel) {
  // The school editor is prefilled from the labels, and the placeholder must not end up in it as a
  // school's name or street.
  const QString t = ALabel->Caption().trimmed();
  return t == EmptyLabel ? QString() : t;
}

// The name of an entry of a dictionary of the library.
QString DictionaryName(const char* ADicName, const QString& AKey) {
  // An unknown dictionary, an unreadable key (taken as -1), a missing entry and an entry with ID 0
  // all give an empty name, which SetLabel then shows as the placeholder.
  const auto dic = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(ADicName));
  if (!dic) return QString();
  const TBaseDictionaryEntry* e = dic->GetByID(StrToIntDef(AKey.trimmed(), -1));
  return e && e->ID > 0 ? e->Name : QString();
}

// A combo box without a selection is treated as an empty key rather than asked for one, and
// ZeroWhenEmpty settles what is stored.
QString KeyOf(TLigComboBox* ACombo) {
  return ZeroWhenEmpty(ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey());
}

}  // namespace

TframeStudentSSchool::TframeStudentSSchool(TComponent* AOwner) : TStudentDataFrame(AOwner) {}

void TframeStudentSSchool::AfterConstruction() {
  TStudentDataFrame::AfterConstruction();
  SetBounds(0, 0, 900, 330);
  // One handler serves all the plain inputs. Each control gets its own copy, so it outlives this
  // method, while the helpers below are used only inside it and may capture by reference.
  const auto changed = [this](TObject* ASender) { AnyInputChanged(ASender); };
  const auto edit = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                        int AWidth, int AMax) {
    auto* e = PlaceControl<TLigEdit>(this, AParent, AName, ALeft, ATop, AWidth, 21);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetCtX(120);
    e->SetMaxLength(AMax);
    e->OnChange = changed;
    return e;
  };
  const auto combo = [&](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                         int AWidth) {
    auto* c = PlaceControl<TLigComboBox>(this, AParent, AName, ALeft, ATop, AWidth, 21);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(120);
    c->OnChange = changed;
    return c;
  };

  gbMatura = PlaceControl<TLigGroupBox>(this, this, "gbMatura", 0, 0, 440, 170);
  gbMatura->SetCaption(QStringLiteral("Świadectwo"));
  eMaturaNr = edit(gbMatura, "eMaturaNr", "Numer świad. :", 8, 20, 424, 80);
  cbMaturaFC = PlaceControl<TLigCheckBox>(this, gbMatura, "cbMaturaFC", 128, 46, 200, 18);
  cbMaturaFC->SetCaption(QStringLiteral("Z wyróżnieniem"));
  cbMaturaFC->OnClick = changed;
  dtpMaturaData = PlaceControl<TLigDatePicker>(this, gbMatura, "dtpMaturaData", 8, 68, 260, 21);
  dtpMaturaData->SetCaption(QStringLiteral("Data wystawienia :"));
  dtpMaturaData->SetCtX(120);
  dtpMaturaData->OnChange = changed;
  eGCSERelease = edit(gbMatura, "eGCSERelease", "Wydane przez :", 8, 94, 424, 130);
  eMean = edit(gbMatura, "eMean", "Średnia ocen :", 8, 120, 200, 8);
  eMean->SetDataType(edtFloatPositive);
  cmbGcseType = combo(gbMatura, "cmbGcseType", "Rodzaj matury :", 8, 144, 424);

  gbEducation = PlaceControl<TLigGroupBox>(this, this, "gbEducation", 0, 172, 440, 130);
  gbEducation->SetCaption(QStringLiteral("Wykształcenie"));
  ocbEducation = combo(gbEducation, "ocbEducation", "Wykształcenie :", 8, 20, 424);
  ocbProfTitle = combo(gbEducation, "ocbProfTitle", "Tytuł zawodowy :", 8, 46, 394);
  btnEditDicProfTitle = PlaceControl<TLigBitBtn>(this, gbEducation, "btnEditDicProfTitle", 406, 45, 26, 23);
  btnEditDicProfTitle->SetCaption(QStringLiteral("..."));
  btnEditDicProfTitle->OnClick = [this](TObject*) { btnEditDicProfTitleClick(); };
  oeProfTitleTxt = edit(gbEducation, "oeProfTitleTxt", "Pełny tyt. zawod. :", 8, 72, 424, 50);
  oeProfession = edit(gbEducation, "oeProfession", "Zawód. :", 8, 98, 424, 50);

  gbSchool = PlaceControl<TLigGroupBox>(this, this, "gbSchool", 446, 0, 454, 302);
  gbSchool->SetCaption(QStringLiteral("Szkoła średnia"));
  opfREGON = PlaceControl<TLigPickFilter>(this, gbSchool, "opfREGON", 8, 20, 220, 21);
  opfREGON->SetCaption(QStringLiteral("REGON:"));
  opfREGON->SetCaptionAll(QString());
  // The handler puts the picked key into the field itself, and that text is then returned as both
  // text and key. When the user cancels, the field's old text goes back unchanged.
  opfREGON->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    opfREGONHandlePickList();
    AText = opfREGON->Text();
    AKeys = AText;
  };
  // Reacts only to a change made by the user: neither SetText under FHandling nor a cleared
  // modified flag starts a lookup.
  opfREGON->OnModifiedChanged = [this](TObject*) {
    if (!FHandling && opfREGON->Modified()) opfREGONModifiedChanged(true);
  };
  opfREGON->OnExit = [this](TObject*) { opfREGONExit(); };
  eSSRok = edit(gbSchool, "eSSRok", "Rok ukończenia :", 236, 20, 210, 4);
  eSSRok->SetCtX(110);
  eSSRok->SetDataType(edtCardinal);
  ocbSType = combo(gbSchool, "ocbSType", "Typ szkoły :", 8, 46, 438);
  btnAddSchool = PlaceControl<TLigBitBtn>(this, gbSchool, "btnAddSchool", 8, 72, 120, 25);
  btnAddSchool->SetCaption(QStringLiteral("Dodaj szkołę"));
  btnAddSchool->OnClick = [this](TObject*) { btnAddSchoolClick(); };
  ActionList = Make<TActionList>(this);
  // The button takes its caption and its click from this action, so the edit command is defined in
  // one place.
  acEditSchool = Make<TAction>(ActionList);
  acEditSchool->SetName(QStringLiteral("acEditSchool"));
  acEditSchool->SetCaption(QStringLiteral("Edytuj szkołę"));
  acEditSchool->SetActionList(ActionList);
  acEditSchool->OnExecute = [this](TObject*) { acEditSchoolExecute(); };
  btnEditSchool = PlaceControl<TLigBitBtn>(this, gbSchool, "btnEditSchool", 136, 72, 120, 25);
  btnEditSchool->SetAction(acEditSchool);
  const auto label = [this](const char* AName, int ALeft, int ATop, int AWidth) {
    auto* l = PlaceControl<TLigLabel>(this, gbSchool, AName, ALeft, ATop, AWidth, 17);
    // Labels start with the placeholder, so an unpainted frame reads as having no school.
    l->SetCaption(EmptyLabel);
    return l;
  };
  lName = label("lName", 8, 104, 438);
  lStreet = label("lStreet", 8, 124, 438);
  lZip = label("lZip", 8, 144, 90);
  lPlace = label("lPlace", 104, 144, 200);
  lPostBox = label("lPostBox", 310, 144, 136);
  lPhone = label("lPhone", 8, 164, 146);
  lTelex = label("lTelex", 156, 164, 146);
  lFax = label("lFax", 304, 164, 142);
  lProvince = label("lProvince", 8, 184, 214);
  lPowiat = label("lPowiat", 228, 184, 218);
  lCommune = label("lCommune", 8, 204, 214);
  lCountry = label("lCountry", 228, 204, 218);
  lSSType = label("lSSType", 8, 224, 438);
  lProfile = label("lProfile", 8, 244, 438);
}

// The owner has to assign OnModified after this call, since an earlier listener is dropped.
void TframeStudentSSchool::DoCreate() { OnModified = nullptr; }

void TframeStudentSSchool::ReloadConfig() {
  // The guard lowers the flag however the method is left.
  FHandling = true;
  auto done = qScopeGuard([this] { FHandling = false; });
  const std::pair<TLigComboBox*, const char*> lists[] = {{ocbSType, "DIC_SSTYPE"}, {cmbGcseType, "ENR_GCSE_TYPE"}};
  for (const auto& [c, dic] : lists) {
    // The key is read before the refill and selected again after it; with nothing selected the
    // combo box is left without a selection.
    const QString key = c->ItemIndex() < 0 ? QString() : c->SelectedKey();
    TOOL_FillComboFromDictionary(c, QString::fromLatin1(dic), false, false, false, QString(), QString(), -1);
    if (!key.isEmpty()) c->SelectItemByKey(key);
  }
  // These two lists come from the dictionary manager instead of the fixed dictionaries above, and
  // so need another filler.
  const std::pair<TLigComboBox*, const char*> configurable[] = {{ocbEducation, "DIC_EDUCATION"},
                                                                {ocbProfTitle, "DIC_PROFTITLE"}};
  for (const auto& [c, dic] : configurable) {
    const QString key = c->ItemIndex() < 0 ? QString() : c->SelectedKey();
    TOOL_FillComboFromGenericDic(c, TDicManager::GetInstance().GetByName(QString::fromLatin1(dic)), false, false,
                                 false, QString(), QString(), -1);
    if (!key.isEmpty()) c->SelectItemByKey(key);
  }
  TStudentDataFrame::ReloadConfig();
}

void TframeStudentSSchool::btnEditDicProfTitleClick() {
  EditConfigurableDictionary(QStringLiteral("DIC_PROFTITLE"));
  // The manager's copy is dropped before the list is asked for again, so entries changed in the
  // editor reach the combo box.
  TDicManager::GetInstance().Invalidate(QStringLiteral("DIC_PROFTITLE"));
  const QString key = ocbProfTitle->ItemIndex() < 0 ? QString() : ocbProfTitle->SelectedKey();
  TOOL_FillComboFromGenericDic(ocbProfTitle, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_PROFTITLE")),
                               false, false, false, QString(), QString(), -1);
  if (!key.isEmpty()) ocbProfTitle->SelectItemByKey(key);
}

// Keeps the code beside the label, because the label holds only a name and the school editor needs
// the key. Type 0 shows the placeholder.
void TframeStudentSSchool::ShowSSType(int ATypeCD) {
  FiSSTypeCD = ATypeCD;
  SetLabel(lSSType, DictionaryName("DIC_SSTYPE", QString::number(ATypeCD)));
}

// ASchool must not be null. ADBRecord may be: lookups and picks pass null, and then neither the
// fallback to the student's type and profile nor the question below applies.
void TframeStudentSSchool::PaintSchool(TDbRecord* ASchool, TDbRecord* ADBRecord) {
  const auto v = [ASchool](const char* AName) { return ASchool->GetValue(QString::fromLatin1(AName)).trimmed(); };
  SetLabel(lName, v("NAME"));
  SetLabel(lStreet, v("ADDRESS"));
  SetLabel(lPlace, v("PLACE"));
  SetLabel(lZip, v("ZIP"));
  // A school from the register brings its own type, so the combo box for typing one is hidden and
  // emptied; btnAddSchoolClick tells the two cases apart by its visibility.
  ocbSType->SetVisible(false);
  ocbSType->SetItemIndex(-1);
  int type = StrToIntDef(v("SS_TYPE"), 0);
  // A school without a type borrows the student's for display. The question comes only if the
  // student's row names this very school: with school ID 15, SS_REGON 15 and SS_TYPE 3, a yes
  // writes type 3 into row 15 of E_SSCHOOLS. After a no, type 3 is still shown.
  if (type < 1) {
    type = 0;
    if (ADBRecord) {
      type = StrToIntDef(ADBRecord->GetValue(QStringLiteral("SS_TYPE")).trimmed(), 0);
      const int regon = StrToIntDef(ADBRecord->GetValue(QStringLiteral("SS_REGON")).trimmed(), 0);
      // The row shown is that school, and it has no type.
      if (regon > 0 && type > 0 && StrToIntDef(v("ID"), 0) == regon &&
          MsgQuestion(QStringLiteral("Kandydat/Student ma wpisany typ szkoły ale szkoła nie ma wpisanego typu.||||"
                                     "Wpisać typ szkoł na podstawie wartości wpisanej studentowi/kandydatowi?")))
        UPDATE_1Int(QStringLiteral("E_SSCHOOLS"), QStringLiteral("SS_TYPE"), type, QStringLiteral("ID=%1").arg(regon));
    }
  }
  ShowSSType(type);
  // The school's own profile comes first; the student's is used only when that is empty.
  QString profile = v("PROFILE");
  if (profile.isEmpty() && ADBRecord) profile = ADBRecord->GetValue(QStringLiteral("SS_PROFILE"));
  SetLabel(lProfile, profile);
  SetLabel(lPostBox, v("POST_BOX"));
  SetLabel(lPhone, v("PHONE"));
  SetLabel(lTelex, v("TELEX"));
  SetLabel(lFax, v("FAX"));
  SetLabel(lCommune, v("COMMUNE"));
  // Clears the country left from a school described in a student row painted before.
  SetLabel(lCountry, QString());
  SetLabel(lProvince, DictionaryName("DIC_PROVINCE", v("PROVINCE")));
  SetLabel(lPowiat, DictionaryName("DIC_POWIAT", v("POWIAT")));
}

// Empties the school and opens the type combo box, since without a register entry the user has to
// choose the type. PaintDBRec calls it before it writes the student's own description into the
// labels.
void TframeStudentSSchool::PaintNoSchool() {
  for (TLigLabel* l : {lName, lStreet, lPlace, lZip, lCountry, lProvince, lProfile, lPostBox, lPhone, lTelex, lFax,
                       lCommune, lPowiat})
    SetLabel(l, QString());
  ShowSSType(0);
  ocbSType->SetEnabled(true);
  ocbSType->SetVisible(true);
  ocbSType->SetItemIndex(-1);
}

// Either record may be null. A school record wins over the description in the student row; with
// neither, the controls keep their content.
void TframeStudentSSchool::PaintDBRec(TDbRecord* ADBRecord, TDbRecord* ADBRecSchool) {
  FHandling = true;
  // The guard also updates the edit button, so the early return below does not leave it in the
  // state of the record before.
  auto done = qScopeGuard([this] {
    FHandling = false;
    UpdateEditSchool();
  });
  // The lambda uses the student record without a test, so it may be called only where ADBRecord is
  // known to be set.
  const auto v = [ADBRecord](const char* AName) { return ADBRecord->GetValue(QString::fromLatin1(AName)).trimmed(); };
  if (ADBRecord) {
    opfREGON->SetText(v("SS_REGON"));
    opfREGON->SetModified(false);
  }
  if (ADBRecSchool) {
    PaintSchool(ADBRecSchool, ADBRecord);
  } else if (ADBRecord) {
    // The reset has to come first, as it clears the same labels and the type that are set next.
    PaintNoSchool();
    SetLabel(lName, v("SS_NAME"));
    SetLabel(lStreet, v("SS_STREET"));
    SetLabel(lPlace, v("SS_PLACE"));
    SetLabel(lZip, v("SS_ZIP"));
    SetLabel(lCountry, v("SS_COUNTRY"));
    SetLabel(lProvince, DictionaryName("DIC_PROVINCE", v("SS_PROVINCE")));
    ShowSSType(StrToIntDef(v("SS_TYPE"), 0));
    SetLabel(lProfile, v("SS_PROFILE"));
    // The type goes both into the label and into the combo box, because FillDBRec reads it from
    // the combo box when no register school is set.
    ocbSType->SelectItemByKey(v("SS_TYPE"));
  }
  if (!ADBRecord) return;
  eMaturaNr->SetText(v("GCSE_NO"));
  cbMaturaFC->SetIBBool(v("GCSE_FC"));
  cmbGcseType->SelectItemByKey(v("GCSE_TYPE"));
  // A stored year 0 means none and is shown as empty; FillDBRec turns the empty field back into 0.
  eSSRok->SetText(v("SS_ENDYEAR") == QLatin1String("0") ? QString() : v("SS_ENDYEAR"));
  eMean->SetText(v("SS_MEAN"));
  dtpMaturaData->SetIBDate(v("GCSE_DATE"));
  eGCSERelease->SetText(v("GCSE_RELEASE"));
  oeProfTitleTxt->SetText(v("PROF_TITLE_TXT"));
  oeProfession->SetText(v("PROFESSION"));
  ocbEducation->SelectItemByKey(v("EDUCATION"));
  ocbProfTitle->SelectItemByKey(v("PROF_TITLE"));
}

// The edit command is offered only for a number above 0, as 0 stands for no school in the
// register.
void TframeStudentSSchool::UpdateEditSchool() {
  int regon = 0;
  acEditSchool->SetVisible(ReadRegon(opfREGON->Text(), regon) && regon > 0);
  btnEditSchool->SetVisible(acEditSchool->Visible());
}

// A successful read alone does not count as a find; the row must also carry an ID. The record
// therefore has to include the ID column.
bool TframeStudentSSchool::ReadSchool(int ARegon, TDbRecord& ASchool) {
  return ASchool.ReadFromTable(QStringLiteral("ID=%1").arg(ARegon), QString()) &&
         !ASchool.GetValue(QStringLiteral("ID")).trimmed().isEmpty();
}

void TframeStudentSSchool::opfREGONExit() {
  // An emptied field becomes "0" under the flag, and the lookup is then started once by hand. It
  // passes false, so merely leaving the field is not reported as an edit.
  FHandling = true;
  const QString t = opfREGON->Text().trimmed();
  opfREGON->SetText(t.isEmpty() ? QStringLiteral("0") : t);
  FHandling = false;
  opfREGONModifiedChanged(false);
}

// Looks up the text of the REGON field and paints the school found. AFromControl says whether the
// user changed something, which decides only if AnyInputChanged is told.
void TframeStudentSSchool::opfREGONModifiedChanged(bool AFromControl) {
  if (AFromControl) AnyInputChanged(opfREGON);
  FHandling = true;
  auto done = qScopeGuard([this] {
    FHandling = false;
    UpdateEditSchool();
  });
  const QString text = opfREGON->Text().trimmed();
  // An empty field is left alone, since the user may still be typing; opfREGONExit turns it into
  // "0" later. The guard still runs.
  if (text.isEmpty()) return;
  int regon = 0;
  // A text that is no key of the register (not a number, out of the key's
  // range) names no school either: it is reset with the warning, never read
  // as 0 behind the user's back.
  if (ReadRegon(text, regon)) {
    // Reads the school afresh from the table on each lookup, and clears the modified flag so the
    // same text is not looked up again.
    TDbRecord school(QStringLiteral("E_SSCHOOLS"), QString::fromLatin1(SSchoolColumns), wtEdit, true, QString());
    if (ReadSchool(regon, school)) {
      PaintSchool(&school, nullptr);
      opfREGON->SetModified(false);
      return;
    }
    // "0" is the agreed text for no school, so it ends here without the warning and without
    // touching the labels.
    if (text == QLatin1String("0")) return;
  }
  MsgWarning(QStringLiteral("Nie znaleziono szkoły o podanym REGONIE."));
  // Reached by text that is no key and by a key without a row. Both fall back to "0" and an empty
  // school with the type combo box open.
  opfREGON->SetText(QStringLiteral("0"));
  opfREGON->SetModified(false);
  PaintNoSchool();
}

void TframeStudentSSchool::opfREGONHandlePickList() {
  QString code, where;
  // PickSSchool gives back a condition for the chosen row; a cancelled pick changes nothing, and
  // neither does a condition that finds no row.
  if (!PickSSchool(this, false, code, where)) return;
  TDbRecord school(QStringLiteral("E_SSCHOOLS"), QString::fromLatin1(SSchoolColumns), wtEdit, true, QString());
  if (!school.ReadFromTable(where, QString()) || school.GetValue(QStringLiteral("ID")).trimmed().isEmpty()) return;
  FHandling = true;
  auto done = qScopeGuard([this] {
    FHandling = false;
    UpdateEditSchool();
  });
  opfREGON->SetText(school.GetValue(QStringLiteral("ID")).trimmed());
  PaintSchool(&school, nullptr);
  opfREGON->SetModified(false);
  // FHandling keeps the field's own event quiet here, so the change has to be reported by hand.
  AnyInputChanged(opfREGON);
}

void TframeStudentSSchool::TakeEditorRegon(TfrmSSchoolsAE* AEditor) {
  // The flag covers only the text change. The lookup runs after it, raises the flag for itself,
  // and reports the change because it is passed true.
  FHandling = true;
  opfREGON->SetText(AEditor->Regon());
  FHandling = false;
  opfREGONModifiedChanged(true);
}

void TframeStudentSSchool::btnAddSchoolClick() {
  auto* editor = Make<TfrmSSchoolsAE>(this);
  // The editor is freed on each way out, which also means its values must be taken over before the
  // method ends.
  auto free = qScopeGuard([editor] { editor->Free(); });
  editor->WindowType = wtAdd;
  int regon = 0;
  // The new school is prefilled only while no register school is set; otherwise the labels
  // describe another school, and its data would be copied into the new one.
  if (!ReadRegon(opfREGON->Text(), regon) || regon == 0) {
    // The school described in the student row.
    if (ocbSType->Visible() && ocbSType->ItemIndex() >= 0)
      editor->ocbSSType->SelectItemByKey(ocbSType->SelectedKey());
    else if (FiSSTypeCD > 0)
      editor->ocbSSType->SelectItemByKey(QString::number(FiSSTypeCD));
    // Read through LabelText, so the placeholder arrives as an empty text.
    editor->eProfile->SetText(LabelText(lProfile));
    editor->eNazwa->SetText(LabelText(lName));
    editor->eMiejscowosc->SetText(LabelText(lPlace));
    editor->eUlica->SetText(LabelText(lStreet));
    editor->eKodPoczt->SetText(LabelText(lZip));
  }
  if (ShowSSchoolEditor(editor) == mrOk) TakeEditorRegon(editor);
}

void TframeStudentSSchool::acEditSchoolExecute() {
  int regon = 0;
  // The same condition as for showing the button, checked again because the action can be run
  // without it.
  if (!ReadRegon(opfREGON->Text(), regon) || regon <= 0) return;
  auto* editor = Make<TfrmSSchoolsAE>(this);
  auto free = qScopeGuard([editor] { editor->Free(); });
  editor->WindowType = wtEdit;
  if (!editor->ReadFromTable(QString::number(regon))) return;
  // No selection counts as "0", so it compares equal to a frame without a type.
  const QString editorType = editor->ocbSSType->ItemIndex() < 0 ? QStringLiteral("0") : editor->ocbSSType->SelectedKey();
  const QString profile = LabelText(lProfile);
  // With type 3 in the frame and none in the school, 3 is selected in the editor and saved before
  // the window opens. A zero type or an empty profile in the frame does not overwrite what the
  // school has.
  if (StrToIntDef(editorType, 0) != FiSSTypeCD || profile != editor->eProfile->Text().trimmed()) {
    // The frame's type and profile go into the school first.
    if (FiSSTypeCD > 0) editor->ocbSSType->SelectItemByKey(QString::number(FiSSTypeCD));
    if (!profile.isEmpty()) editor->eProfile->SetText(profile);
    editor->acSaveExecute(false);
  }
  // The school is looked up again only after an accepted edit, so the labels show what was saved.
  if (ShowSSchoolEditor(editor) == mrOk) TakeEditorRegon(editor);
}

// Three cases decide the school columns: a register school, no school, and unreadable text. In the
// last one the school's key and description in the record stay untouched.
void TframeStudentSSchool::FillDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  int regon = 0;
  bool school = true;
  if (!ReadRegon(opfREGON->Text(), regon) && !opfREGON->Text().trimmed().isEmpty()) {
    // A REGON typed and never left: the warning and the reset now; the
    // record keeps its school until the user saves what is shown.
    opfREGONModifiedChanged(false);
    school = false;
  }
  // An empty REGON field counts as no school and is stored as the number read, not as empty text.
  if (school) ADBRecord->SetValue(QStringLiteral("SS_REGON"), QString::number(regon));
  ADBRecord->SetValue(QStringLiteral("GCSE_NO"), eMaturaNr->Text().trimmed());
  ADBRecord->SetValue(QStringLiteral("GCSE_FC"), cbMaturaFC->IBBool());
  ADBRecord->SetValue(QStringLiteral("GCSE_TYPE"), KeyOf(cmbGcseType));
  ADBRecord->SetValue(QStringLiteral("GCSE_DATE"), dtpMaturaData->IBDate());
  ADBRecord->SetValue(QStringLiteral("GCSE_RELEASE"), eGCSERelease->Text().trimmed());
  ADBRecord->SetValue(QStringLiteral("SS_ENDYEAR"), QString::number(StrToIntDef(eSSRok->Text().trimmed(), 0)));
  bool ok = false;
  // A decimal comma is accepted as well: "4,25" is stored as "4.2500", and an empty or unreadable
  // mean as "0.0000".
  const double mean = eMean->Text().trimmed().replace(u',', u'.').toDouble(&ok);
  ADBRecord->SetValue(QStringLiteral("SS_MEAN"), QString::number(ok ? mean : 0.0, 'f', 4));
  // A register school is described by its own row, so the student's copy of the description is
  // emptied. Without one, the type is taken from the combo box instead. The else belongs to this
  // outer if, not to the loop.
  if (school && regon > 0)
    for (const char* c : {"SS_PROFILE", "SS_PLACE", "SS_STREET", "SS_NAME", "SS_ZIP", "SS_COUNTRY"})
      ADBRecord->SetValue(QString::fromLatin1(c), QString());
  else if (school)
    ADBRecord->SetValue(QStringLiteral("SS_TYPE"), KeyOf(ocbSType));
  ADBRecord->SetValue(QStringLiteral("EDUCATION"), KeyOf(ocbEducation));
  ADBRecord->SetValue(QStringLiteral("PROF_TITLE"), KeyOf(ocbProfTitle));
  ADBRecord->SetValue(QStringLiteral("PROF_TITLE_TXT"), oeProfTitleTxt->Text().trimmed());
  ADBRecord->SetValue(QStringLiteral("PROFESSION"), oeProfession->Text().trimmed());
  // Runs last because the branches above do not all set the type, so a value left from before is
  // brought into the same form.
  ADBRecord->SetValue(QStringLiteral("SS_TYPE"), ZeroWhenEmpty(ADBRecord->GetValue(QStringLiteral("SS_TYPE"))));
}

// The list uses the common base class so that edits, combo boxes, the date picker and the REGON
// field can share one loop.
void TframeStudentSSchool::EnableControls(bool AValue) {
  for (TLigCustomFocusable* c : std::initializer_list<TLigCustomFocusable*>{
           eMaturaNr, dtpMaturaData, eGCSERelease, eSSRok, opfREGON, ocbEducation, ocbProfTitle, oeProfTitleTxt,
           oeProfession})
    c->SetEnabled(AValue);
}
