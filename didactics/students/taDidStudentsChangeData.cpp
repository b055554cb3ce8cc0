/*
 * Changes the data of many students in one go. The menu handler reads the list's selection into a
 * table and opens the window, whose own grid shows the same students and lets the user leave some
 * out. Save walks the rows still chosen, sends one server request per student built from the
 * controls, and then writes a few E_STUDENTS columns directly. A control left at "no change" has
 * to reach the request as -1, an empty text or a cleared flag. FPainting silences the change
 * handlers while the code itself sets controls; FModified opens the save button.
 */
#include "didactics/students/taDidStudentsChangeData.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taPickListFrame.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "students/numbering/Tools.Common.h"

namespace {

// Shown for the key -1 in most combos and for an empty key in the yes/no ones; SetFlag reads both
// as no change.
const QString kNoChange = QStringLiteral("> bez zmian <");
const QString kUndefined = QStringLiteral(">nieokreślone<");

// A key of a combo, "-1" without a choice.
int ComboKey(const TLigComboBox* ACombo) {
  // No choice, a key that is not a number and the "no change" item all end as -1, so the callers
  // need to handle one value only.
  if (ACombo->ItemIndex() < 0) return -1;
  bool ok = false;
  const int v = ACombo->SelectedKey().trimmed().toInt(&ok);
  return ok ? v : -1;
}

// A flag combo's key as the server takes it: empty for no change.
void SetFlag(APBoolean& AFlag, const TLigComboBox* ACombo) {
  // SelectedKey is read only with an item chosen. An empty key and "-1" both clear the flag;
  // another key, such as "T", is passed on as text.
  const QString key = ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey().trimmed();
  if (key.isEmpty() || key == QLatin1String("-1")) AFlag.Clear();
  else AFlag.SetText(key);
}

// Turns a null date into an empty string, so the callers can test with isEmpty alone.
QString DateOf(const TLigDatePicker* ADate) {
  const QString v = ADate->ValueDB().trimmed();
  return IsNULL(v) ? QString() : v;
}

// An empty combo gets index -1, since it has no item 0 to select.
void SelectFirst(TLigComboBox* ACombo) { ACombo->SetItemIndex(ACombo->Items().Count() > 0 ? 0 : -1); }

// A captioned control at (ALeft, ATop), AWidth wide with its field from
// ACtX on (the caption right of ALeft, left of the field).
template <class T>
T* ChangeDataField(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
             int AWidth, int ACtX = 150) {
  auto* c = PlaceControl<T>(AOwner, AParent, AName, ALeft, ATop, AWidth, 22);
  c->SetCaption(QString::fromUtf8(ACaption));
  c->SetCtX(ACtX);
  c->SetBounds(ALeft, ATop, AWidth, 22);
  // The field takes what the caption leaves: a combo 336 wide with its field from 150 gets 186.
  c->SetCtWidth(AWidth - ACtX);
  return c;
}

}  // namespace

TfrmDidStudentsChangeData::TfrmDidStudentsChangeData(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds the whole window in code. The order matters in places: the combos must exist before the
// vector wrappers, and the client height must be final before the list panel takes its size from
// it.
void TfrmDidStudentsChangeData::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidStudentsChangeData"));
  SetCaption(QStringLiteral("Grupowa zmiana danych studentów"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(752);
  SetClientHeight(560);
  // Combos made here mark the window modified on a change. The five study vector combos get
  // another handler further down, which replaces this one.
  const auto combo = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ATop) {
    auto* c = ChangeDataField<TLigComboBox>(this, AParent, AName, ACaption, 8, ATop, 336);
    c->OnChange = [this](TObject*) { SetModified(); };
    return c;
  };
  const auto date = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ATop) {
    auto* d = ChangeDataField<TLigDatePicker>(this, AParent, AName, ACaption, 8, ATop, 250);
    d->OnChange = [this](TObject*) { SetModified(); };
    return d;
  };
  // Unlike the two helpers above, this one attaches no handler; a caller that needs one sets
  // OnClick itself.
  const auto check = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ALeft, int ATop,
                            int AWidth) {
    auto* c = PlaceControl<TLigCheckBox>(this, AParent, AName, ALeft, ATop, AWidth, 20);
    c->SetCaption(QString::fromUtf8(ACaption));
    return c;
  };
  // Fixed items before a dictionary's entries: "> bez zmian <" (-1), with
  // AUndefined also ">nieokreślone<" (0).
  const auto fixed = [this](TLigComboBox* ACombo, const char* ADic, bool AUndefined) {
    TOOL_FillComboFromDictionary(ACombo, QString::fromLatin1(ADic), false, true, false,
                                 AUndefined ? QStringLiteral("-1\r\n0\r\n") : QStringLiteral("-1\r\n"),
                                 AUndefined ? kNoChange + QStringLiteral("\r\n") + kUndefined + QStringLiteral("\r\n")
                                            : kNoChange + QStringLiteral("\r\n"),
                                 0);
  };
  // Selects the first item, so a list has to start with its "no change" entry to be harmless when
  // left alone.
  const auto items = [](TLigComboBox* ACombo, std::initializer_list<std::pair<QString, QString>> AItems) {
    ACombo->Clear();
    for (const auto& [name, key] : AItems) ACombo->AddItem(name, key);
    ACombo->SetItemIndex(0);
  };

  eSelectedStudents = ChangeDataField<TLigEdit>(this, this, "eSelectedStudents", "Wykonaj zmianę dla :", 8, 8, 330);
  eSelectedStudents->SetReadOnly(true);
  btnShowList = PlaceControl<TLigBitBtn>(this, this, "btnShowList", 344, 5, 110, 28);
  btnShowList->SetCaption(QStringLiteral("Lista..."));
  btnShowList->SetHint(QStringLiteral("Pokaż/ukryj listę studentów do grupowego dodania opłaty"));
  btnShowList->OnClick = [this](TObject*) { ToggleList(); };

  // The student record.
  chbChangeStudent = check(this, "chbChangeStudent", "Zmień w danych studenta", 8, 38, 340);
  chbChangeStudent->SetChecked(true);
  gbStudent = PlaceControl<TLigGroupBox>(this, this, "gbStudent", 8, 60, 356, 300);
  gbStudent->SetCaption(QStringLiteral("Dane studenta"));
  opfFrameCD = ChangeDataField<TLigPickFilter>(this, gbStudent, "opfFrameCD", "Ramówka progr.:", 8, 20, 300);
  opfFrameCD->SetCharCase(ecUpperCase);
  opfFrameCD->SetHint(QStringLiteral("Minus w tym polu kasuje ramówkę"));
  // Cancelling the pick list, or closing it without a choice, leaves the field as it was. The
  // guard frees the picker on either way out.
  opfFrameCD->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    auto* pick = Make<TfrmPickListFrame>(this);
    auto free = qScopeGuard([pick] { pick->Free(); });
    if (pick->ShowModal(false) != mrOk || !pick->Choosen) return;
    AText = pick->SimpleCode.trimmed();
    // The frame's code serves as both text and key; FillParams later reads the text, so a code
    // typed by hand works the same way.
    AKeys = AText;
    SetModified();
  };
  opfFrameCD->OnChange = [this](TObject*) { SetModified(); };
  opfFrameCD->OnClickClearBtn = [this](TObject*) {
    opfFrameCD->SetText(QString());
    SetModified();
  };
  btnFrameInfo = PlaceControl<TLigBitBtn>(this, gbStudent, "btnFrameInfo", 314, 19, 30, 24);
  btnFrameInfo->SetCaption(QStringLiteral("?"));
  btnFrameInfo->OnClick = [](TObject*) {
    MsgInfo(QStringLiteral("<big>Aby skasować ramówkę studentowi (-om) należy wpisać znak <b>minus</b> w to pole.</big>"));
  };
  ocbStatus = combo(gbStudent, "ocbStatus", "Status :", 46);
  fixed(ocbStatus, "DIC_STDSTATUS", true);
  dpStartDate = date(gbStudent, "dpStartDate", "Data immatrykulacji :", 72);
  dpFinishDate = date(gbStudent, "dpFinishDate", "Data zakończ. stud. :", 98);
  dpStudyDateStart = date(gbStudent, "dpStudyDateStart", "Data rejestacji :", 124);
  ocbRecKind = combo(gbStudent, "ocbRecKind", "Archiwum :", 150);
  items(ocbRecKind, {{kNoChange, "-1"}, {"Aktualny", "1"}, {"Archiwalny", "101"}});
  ocbChangePass = combo(gbStudent, "ocbChangePass", "Ustaw zmianę hasła :", 176);
  items(ocbChangePass, {{kNoChange, "-1"}, {"TAK", Bool2Char(true)}, {"NIE", Bool2Char(false)}});
  ocbPeselAsPass = combo(gbStudent, "ocbPeselAsPass", "Wpisz PESEL do hasła :", 202);
  items(ocbPeselAsPass, {{kNoChange, "-1"}, {"TAK", Bool2Char(true)}});
  cbECTSExtra = combo(gbStudent, "cbECTSExtra", "Dodatkowe pkt. ECTS :", 228);
  items(cbECTSExtra, {{kNoChange, "-1"}, {"0", "0"}, {"30", "30"}, {"90", "90"}});
  cbMjrFee = combo(gbStudent, "cbMjrFee", "Kierunek płatny :", 254);
  // No change has an empty key here, not -1. That is fine because the value goes through SetFlag;
  // ComboKey would give -1 for it too.
  items(cbMjrFee, {{kNoChange, ""}, {"TAK", Bool2Char(true)}, {"NIE", Bool2Char(false)}});
  ocbGenSemHdr = check(gbStudent, "ocbGenSemHdr", "Generuj nagłówek :", 8, 278, 200);
  ocbGenSemHdr->SetHint(QStringLiteral("Generuj nagłówek semestru"));
  ocbGenSemHdr->OnClick = [this](TObject*) { SetModified(); };

  // The semester header.
  chbChangeSemHeader = check(this, "chbChangeSemHeader", "Zmień w nagłówku semestru", 8, 366, 340);
  gbSemHeader = PlaceControl<TLigGroupBox>(this, this, "gbSemHeader", 8, 388, 356, 124);
  gbSemHeader->SetCaption(QStringLiteral("Dane nagłówka semestru"));
  ocbSem = combo(gbSemHeader, "ocbSem", "Semestr :", 20);
  // Without the semester dictionary the combo stays empty, and ComboKey then yields -1 as the
  // semester.
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary())
    TOOL_FillCombo(ocbSem, sem->IDs(WithoutZero, AllEntries), sem->Names(WithoutZero, AllEntries, false), -1);
  // Pairs a date with a check box that unlocks it. The box tells "leave the date alone" from "set
  // it to empty", which a blank picker could not do by itself; ToggledDate turns the pair into the
  // request's text.
  const auto toggled = [&](TLigDatePicker*& ADate, TLigCheckBox*& AToggle, const char* ADateName,
                           const char* AToggleName, const char* ACaption, int ATop) {
    ADate = date(gbSemHeader, ADateName, ACaption, ATop);
    AToggle = check(gbSemHeader, AToggleName, "", 264, ATop + 1, 20);
    AToggle->SetHint(QStringLiteral("Zmieniaj tę datę"));
    // The click handler runs long after this helper has returned, so it captures plain copies of
    // the two pointers.
    TLigDatePicker* d = ADate;
    TLigCheckBox* t = AToggle;
    t->OnClick = [this, d, t](TObject*) {
      d->SetEnabled(t->Checked());
      SetModified();
    };
    d->SetEnabled(false);
  };
  toggled(dpSessionEnd, toggleEndSession, "dpSessionEnd", "toggleEndSession", "Koniec sesji :", 46);
  toggled(dpSemRegdate, cbSemRegDateToggle, "dpSemRegdate", "cbSemRegDateToggle", "Data wpisu :", 72);
  toggled(dpSemEnddate, cbSemEndDateToggle, "dpSemEnddate", "cbSemEndDateToggle", "Data zakończenia :", 98);

  // The study data: the student record, the header or both, by the boxes.
  gbStudy = PlaceControl<TLigGroupBox>(this, this, "gbStudy", 372, 38, 372, 474);
  gbStudy->SetCaption(QStringLiteral("Dane studiów"));
  ocbSemBegStatus = combo(gbStudy, "ocbSemBegStatus", "Status początku sem. :", 20);
  fixed(ocbSemBegStatus, "DIC_SEMBEGSTATUS", true);
  ocbSemStatus = combo(gbStudy, "ocbSemStatus", "Aktualny status sem. :", 46);
  fixed(ocbSemStatus, "DIC_SEMSTATUS", true);
  ocbSemEndStatus = combo(gbStudy, "ocbSemEndStatus", "Status zakończ. sem. :", 72);
  fixed(ocbSemEndStatus, "DIC_SEMENDSTATUS", true);
  ocbUnv = combo(gbStudy, "ocbUnv", "Uczelnia :", 98);
  ocbFac = combo(gbStudy, "ocbFac", "Wydział :", 124);
  ocbMjr = combo(gbStudy, "ocbMjr", "Kierunek :", 150);
  ocbSpc = combo(gbStudy, "ocbSpc", "Specjalność :", 176);
  ocbSpz = combo(gbStudy, "ocbSpz", "Specjalizacja :", 202);
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    // The keys and the names are parallel lists, one entry per line. The "-1" put before the keys
    // needs its "no change" line before the names, or each name would stand for its neighbour's
    // key.
    TOOL_FillCombo(ocbUnv, QStringLiteral("-1\r\n") + majors->UnvIDs(WithoutZero, AllEntries, 0),
                   kNoChange + QStringLiteral("\r\n") + majors->UnvNames(WithoutZero, AllEntries, 0), 0);
    TOOL_FillCombo(ocbFac, QStringLiteral("-1\r\n") + majors->FacIDs(WithoutZero, AllEntries, 0),
                   kNoChange + QStringLiteral("\r\n") + majors->FacNames(WithoutZero, AllEntries, 0), 0);
    // These three get no "no change" entry and start with nothing selected. They count only once a
    // university is chosen, as VectorChanged clears them and FillParams skips them otherwise.
    TOOL_FillCombo(ocbMjr, majors->MjrIDs(WithZero, AllEntries, 0), majors->MjrNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbSpc, majors->SpcIDs(WithZero, AllEntries, 0), majors->SpcNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbSpz, majors->SpzIDs(WithZero, AllEntries, 0), majors->SpzNames(WithZero, AllEntries, 0), -1);
  }
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz}) {
    // The order of this loop fixes the indexes 0 to 4 used just below; a combo inserted in the
    // middle would shift the roles.
    FVectorCombos.push_back(std::make_unique<TLigVectorCombo>(c));
    // The dependent combos are brought into line first and the modification is noted afterwards,
    // when FPainting is down again.
    c->OnChange = [this](TObject*) {
      VectorChanged();
      SetModified();
    };
  }
  // FCombos holds plain pointers, and FVectorCombos owns the wrappers. Clearing that vector would
  // leave these five dangling.
  FCombos.Unv = FVectorCombos[0].get();
  FCombos.Fac = FVectorCombos[1].get();
  FCombos.Mjr = FVectorCombos[2].get();
  FCombos.Spc = FVectorCombos[3].get();
  FCombos.Spz = FVectorCombos[4].get();
  ocbBranch = combo(gbStudy, "ocbBranch", "Filia :", 228);
  fixed(ocbBranch, "DIC_BRANCH", false);
  ocbSTyp = combo(gbStudy, "ocbSTyp", "Typ studiów :", 254);
  fixed(ocbSTyp, "DIC_STYP", false);
  ocbSSys = combo(gbStudy, "ocbSSys", "System studiów :", 280);
  fixed(ocbSSys, "DIC_SSYS", false);
  ocbBranch->SetDropDownCount(12);
  ocbSTyp->SetDropDownCount(12);
  ocbProfile = combo(gbStudy, "ocbProfile", "Profil kszt. :", 306);
  // Profile entries come from a generic dictionary and so use another filler, with the same
  // leading "-1" item.
  TOOL_FillComboFromGenericDic(ocbProfile, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_PROFILE")), false,
                               true, false, QStringLiteral("-1\r\n"), kNoChange + QStringLiteral("\r\n"), 0);
  oeSemNo = ChangeDataField<TLigEdit>(this, gbStudy, "oeSemNo", "Nr semestru :", 8, 332, 186);
  oeSemNo->SetDataType(edtInteger);
  oeSemNo->SetMaxLength(2);
  oeSemNo->OnChange = [this](TObject*) { SetModified(); };
  ocbIncSemNo = check(gbStudy, "ocbIncSemNo", "Podnieś semestr studiów", 200, 333, 166);
  // Raising the semester and setting a fixed number exclude each other. Ticking the box empties
  // the field, so FillParams sends -1 for the number along with the raise; unticking it opens the
  // field again but does not bring the old number back.
  ocbIncSemNo->OnClick = [this](TObject*) {
    if (ocbIncSemNo->Checked()) oeSemNo->SetText(QString());
    oeSemNo->SetEnabled(!ocbIncSemNo->Checked());
    SetModified();
  };
  // The keys for yes and no are passed in, since the callers use either plain "T" and "N" or the
  // text of Bool2Char.
  const auto yesNo = [&](const char* AName, const char* ACaption, int ATop, const QString& AYes, const QString& ANo) {
    TLigComboBox* c = combo(gbStudy, AName, ACaption, ATop);
    items(c, {{kNoChange, ""}, {"TAK", AYes}, {"NIE", ANo}});
    return c;
  };
  ocbITS = yesNo("ocbITS", "ITS :", 358, "T", "N");
  ocbIPS = yesNo("ocbIPS", "IPS :", 384, "T", "N");
  ocbKZS = yesNo("ocbKZS", "KZS :", 410, "T", "N");
  ocbKZS->SetHint(QStringLiteral("Karta Zobowiązań Studenta"));
  cbExtendSession = yesNo("cbExtendSession", "Sesja przedłuż. :", 436, "T", "N");
  cbStudyFree = yesNo("cbStudyFree", "Zwl. z opłat :", 462, Bool2Char(true), Bool2Char(false));
  // Makes room for the last row, which ends at 462 + 22 = 484. The box now reaches down to 38 +
  // 494 = 532, just above the buttons at 542.
  gbStudy->SetHeight(494);

  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 532, 542, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->OnClick = [this](TObject*) {
    if (btnSave->Enabled()) Save();
  };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 640, 542, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->OnClick = [this](TObject*) {
    if (btnClose->Enabled()) SetModalResult(mrCancel);
  };
  // Has to come before the panel below, which copies the client size to cover the window. The
  // buttons end at 542 + 31 = 573, within this height.
  SetClientHeight(582);

  // The students, over the whole window while shown.
  pGroupRmvList = PlaceControl<TLigPanel>(this, this, "pGroupRmvList", 0, 0, ClientWidth(), ClientHeight());
  ogGroup = PlaceControl<TLigGrid>(this, pGroupRmvList, "ogGroup", 4, 4, ClientWidth() - 8, ClientHeight() - 50);
  TOOL_SetUpStudentsGroupGrid(ogGroup);
  ogGroup->SetColVisible(QStringLiteral("UNV"), false);
  // Keeps the count at the top of the window in step with the selection made in the list.
  ogGroup->OnSelectedRowsChanged = [this](TObject*) { CountChanged(); };
  auto* nav = PlaceControl<TLigNav>(this, pGroupRmvList, "navGroup", 4, ClientHeight() - 40, 200, 30);
  // The list is only for choosing students, so the navigator's editing actions are switched off
  // and only the movement and refresh buttons are shown.
  nav->DefaultActionInsert = nav->DefaultActionDelete = nav->DefaultActionEdit = nav->DefaultActionPost =
      nav->DefaultActionAbort = false;
  nav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                         NavBit(onbRefresh));
  nav->SetLigGrid(ogGroup);
  btnCloseList = PlaceControl<TLigBitBtn>(this, pGroupRmvList, "btnCloseList", ClientWidth() - 108,
                                          ClientHeight() - 40, 100, 31);
  btnCloseList->SetCaption(QStringLiteral("Z&amknij"));
  btnCloseList->OnClick = [this](TObject*) { ToggleList(); };
  pGroupRmvList->SetVisible(false);

  // Attached after everything else is built, because ChangeBoxClicked reaches into both group
  // boxes and the three date toggles.
  chbChangeStudent->OnClick = [this](TObject*) { ChangeBoxClicked(chbChangeStudent); };
  chbChangeSemHeader->OnClick = [this](TObject*) { ChangeBoxClicked(chbChangeSemHeader); };

  auto* actions = Make<TActionList>(this);
  // The shortcut obeys the same rule as the button: after UpdateButtons the button is disabled
  // while the list is shown or nothing was changed, and the keys then do nothing.
  MakeAction(this, actions, "acSave", "Ctrl+Enter", "", [this] {
    UpdateButtons();
    if (btnSave->Enabled()) Save();
  });
  // With the list open, Esc only hides it; a second Esc closes the window.
  MakeAction(this, actions, "acClose", "Esc", "", [this] {
    if (pGroupRmvList->Visible()) ToggleList();
    else SetModalResult(mrCancel);
  });
}

// Prepares the window for one run and shows it. SQL_Table must be set beforehand, else an error is
// shown and 3 is returned without opening anything. SQL_GroupSelect and StartingSem are read here
// too. AStudents is only borrowed: it has to live until the window is done with it, and its rows
// should be the ones the filter shows.
int TfrmDidStudentsChangeData::ShowModal(TDbTable* AStudents, bool AEwd) {
  if (SQL_Table.trimmed().isEmpty()) {
    MsgError(QStringLiteral(
        "Błąd krytyczny! Nie ustawiono pola publicznego SQL_Table dla frmDidStudentsChangeData!!!"));
    return 3;
  }
  FStudents = AStudents;
  FEwd = AEwd;
  // While this is set, SetModified and VectorChanged return at once, so loading the starting
  // values neither marks the window modified nor refills the combos again and again.
  FPainting = true;
  ocbSem->SelectItemByKey(StartingSem.trimmed());
  opfFrameCD->SetText(QString());
  for (TLigComboBox* c : {ocbUnv, ocbBranch, ocbSSys, ocbSTyp, ocbProfile, ocbStatus, ocbSemBegStatus})
    c->SelectItemByKey(QStringLiteral("-1"));
  cbExtendSession->SetItemIndex(2);
  for (TLigDatePicker* d : {dpStartDate, dpFinishDate, dpStudyDateStart, dpSessionEnd, dpSemRegdate, dpSemEnddate})
    d->Clear();
  // In this variant the two statuses start at 0 and the four flags at "N". These are real values,
  // not "no change", so they go into the request even when the user never touches them.
  if (SchoolIsVariant2()) {
    ocbSemStatus->SelectItemByKey(QStringLiteral("0"));
    ocbSemEndStatus->SelectItemByKey(QStringLiteral("0"));
    for (TLigComboBox* c : {ocbITS, ocbIPS, ocbKZS, cbExtendSession}) c->SelectItemByKey(QStringLiteral("N"));
  } else {
    ocbSemStatus->SelectItemByKey(QStringLiteral("-1"));
    ocbSemEndStatus->SelectItemByKey(QStringLiteral("-1"));
    for (TLigComboBox* c : {ocbITS, ocbIPS, ocbKZS, cbExtendSession}) SelectFirst(c);
  }
  // Must be lowered before VectorChanged, which would otherwise return without disabling the
  // combos below the university.
  FPainting = false;
  VectorChanged();
  ogGroup->SQL_Table = SQL_Table;
  ogGroup->SetSQL_Filter(SQL_GroupSelect);
  ogGroup->Refresh();
  // Starts with everybody chosen, so the user only has to take students out. CountChanged then
  // shows the number.
  ogGroup->SelectAllRows();
  CountChanged();
  // In this mode the hidden boxes must not take effect: FillParams checks that the semester raise
  // and the header generation are visible before it uses them.
  if (AEwd) {
    for (TControl* c : std::initializer_list<TControl*>{ocbSemBegStatus, ocbSemStatus, ocbSemEndStatus, opfFrameCD,
                                                        btnFrameInfo, ocbIncSemNo, ocbGenSemHdr})
      c->SetVisible(false);
    SetClientWidth(360);
  } else {
    for (TLigComboBox* c : {ocbSemBegStatus, ocbSemStatus, ocbSemEndStatus}) c->SetEnabled(true);
  }
  SetCaption(QStringLiteral("Grupowa zmiana danych studentów"));
  // A null box means "only bring the group boxes into line with the ticks": nothing is ticked back
  // and the window is not marked modified.
  ChangeBoxClicked(nullptr);
  // Comes after all the setup, so a change noted on the way does not enable saving before the user
  // has done anything.
  FModified = false;
  UpdateButtons();
  return TLigForm::ShowModal();
}

// At least one of the two parts stays ticked: clearing the last one ticks the student part again,
// so ModifiedLevel has a real target to report. A click also clears the header date toggles, so
// the user has to tick them anew after switching parts.
void TfrmDidStudentsChangeData::ChangeBoxClicked(TLigCheckBox* ABox) {
  if (ABox && !chbChangeStudent->Checked() && !chbChangeSemHeader->Checked()) chbChangeStudent->SetChecked(true);
  gbStudent->SetEnabled(chbChangeStudent->Checked());
  gbSemHeader->SetEnabled(chbChangeSemHeader->Checked());
  ClearDateToggles();
  if (ABox) SetModified();
}

// The pickers are disabled here directly, without relying on the toggles' click handlers to do it.
// The dates stay in the pickers, but ToggledDate ignores them while the toggle is off.
void TfrmDidStudentsChangeData::ClearDateToggles() {
  for (TLigCheckBox* t : {toggleEndSession, cbSemRegDateToggle, cbSemEndDateToggle}) t->SetChecked(false);
  for (TLigDatePicker* d : {dpSessionEnd, dpSemRegdate, dpSemEnddate}) d->SetEnabled(false);
}

void TfrmDidStudentsChangeData::SetModified() {
  if (FPainting) return;
  FModified = true;
  UpdateButtons();
}

// Both buttons are shut while the student list covers the window, so it has to be closed first.
// Saving also needs a change made since the window was opened.
void TfrmDidStudentsChangeData::UpdateButtons() {
  btnSave->SetEnabled(FModified && !pGroupRmvList->Visible());
  btnClose->SetEnabled(!pGroupRmvList->Visible());
}

void TfrmDidStudentsChangeData::ToggleList() {
  const bool show = !pGroupRmvList->Visible();
  pGroupRmvList->SetVisible(show);
  if (show) pGroupRmvList->BringToFront();
  UpdateButtons();
}

// A negative count is shown as 0. With nobody chosen the text turns bold and red; one student gets
// the singular form.
void TfrmDidStudentsChangeData::CountChanged() {
  const int n = std::max(0, ogGroup->GetSelectedRecordsCount(true));
  eSelectedStudents->SetText(n == 1 ? QStringLiteral("1 studenta") : QString::number(n) + QStringLiteral(" studentów"));
  eSelectedStudents->Font().SetStyle(n == 0 ? fsBold : TFontStyles());
  eSelectedStudents->Font().SetColor(n == 0 ? clRed : clWindowText);
}

// Keeps faculty, major, speciality and specialisation in line with what is chosen above them.
void TfrmDidStudentsChangeData::VectorChanged() {
  if (FPainting) return;
  // Changes made to the combos below can fire their OnChange, which leads back here; the flag
  // stops that. The guard lowers it on the early return as well, and before the handler calls
  // SetModified, which would otherwise ignore the user's change.
  FPainting = true;
  auto done = qScopeGuard([this] { FPainting = false; });
  // The four lower combos are emptied and locked, so no old faculty or major can be read. The user
  // gets them back by choosing a university, which goes through the refill below.
  if (ComboKey(ocbUnv) == -1) {
    // No change of the university: nothing below it changes either.
    FKeys = TVectorKeys();
    for (TLigComboBox* c : {ocbFac, ocbMjr, ocbSpc, ocbSpz}) {
      c->SetItemIndex(-1);
      c->Clear();
      c->SetEnabled(false);
    }
    return;
  }
  TOOL_EwdVectorCombosChange(FCombos, FKeys, true, true);
}

// Tells the server what to change: 1 the student's record, 2 the semester header, 3 both. With
// neither box ticked it would be 1, though ChangeBoxClicked prevents that state.
int TfrmDidStudentsChangeData::ModifiedLevel() const {
  if (chbChangeStudent->Checked() && chbChangeSemHeader->Checked()) return 3;
  return chbChangeSemHeader->Checked() ? 2 : 1;
}

// Has three outcomes: an empty text when the toggle is off, "-" when it is on with no date
// entered, and the date itself otherwise. Testing the picker alone would merge the first two.
QString TfrmDidStudentsChangeData::ToggledDate(const TLigCheckBox* AToggle, const TLigDatePicker* ADate) {
  if (!AToggle->Checked()) return QString();
  const QString v = DateOf(ADate);
  return v.isEmpty() ? QStringLiteral("-") : v;
}

// Builds the request for one student. Only the key comes from row ARow; the rest is read from the
// controls and is the same for each student of the run.
void TfrmDidStudentsChangeData::FillParams(TStudentDataChgParams& P, int ARow) const {
  const auto field = [this, ARow](const char* AName) {
    return FStudents->GetField(ARow, QString::fromLatin1(AName)).trimmed().toInt();
  };
  P = TStudentDataChgParams();
  P.VertTemplateCD = AP::Session().VerTemplCD();
  P.StudentKey = TStudentKey::Create(field("UNV"), field("ALBUM"), field("DEGNO"));
  SetFlag(P.StudyFree, cbStudyFree);
  SetFlag(P.MajorFee, cbMjrFee);
  P.ExtraECTS = ComboKey(cbECTSExtra);
  TStudentDidacticData& d = P.StudentDidacticData;
  d.SembegStatus = ComboKey(ocbSemBegStatus);
  d.SemStatus = ComboKey(ocbSemStatus);
  d.SemendStatus = ComboKey(ocbSemEndStatus);
  d.Status = ComboKey(ocbStatus);
  d.FrameCode = opfFrameCD->Text().trimmed();
  const QString semNo = oeSemNo->Text().trimmed();
  // An empty number means no change and becomes -1. A text that is not a number would become 0.
  d.Semno = semNo.isEmpty() ? -1 : semNo.toInt();
  TStudyVector& v = P.StudentVector;
  // The vector starts as "any", and the lower levels are filled only under a chosen university. A
  // faculty or major is therefore never sent without the university it belongs to.
  v.SetAny();
  v.FUniversity = ComboKey(ocbUnv);
  if (v.FUniversity != -1) {
    v.FFaculty = ComboKey(ocbFac);
    v.FMajor = ComboKey(ocbMjr);
    // A speciality or specialisation left unchosen is none.
    v.FSpeciality = std::max(0, ComboKey(ocbSpc));
    v.FSpecialization = std::max(0, ComboKey(ocbSpz));
  }
  v.FBranch = ComboKey(ocbBranch);
  v.FStudyType = ComboKey(ocbSTyp);
  v.FStudySystem = ComboKey(ocbSSys);
  v.FProfile = ComboKey(ocbProfile);
  SetFlag(P.ITS, ocbITS);
  SetFlag(P.IPS, ocbIPS);
  // The visibility test keeps a box hidden by ShowModal from acting through a tick the user cannot
  // see.
  P.IncSemester = ocbIncSemNo->Visible() && ocbIncSemNo->Checked();
  P.GenerateSemesterHead = ocbGenSemHdr->Visible() && ocbGenSemHdr->Checked();
  P.ModifiedLevel = ModifiedLevel();
  P.Semester = ComboKey(ocbSem);
  P.RecKind = ComboKey(ocbRecKind);
  P.SessionEnd = ToggledDate(toggleEndSession, dpSessionEnd);
  P.SemRegDate = ToggledDate(cbSemRegDateToggle, dpSemRegdate);
  P.SemEndDate = ToggledDate(cbSemEndDateToggle, dpSemEnddate);
  SetFlag(P.ExtendedSession, cbExtendSession);
  SetFlag(P.KZS, ocbKZS);
}

// Updates the columns of E_STUDENTS that are not part of the server request. Empty dates and "no
// change" keys are left out of the statement. The result is true only when something was to be
// written and the update succeeded.
bool TfrmDidStudentsChangeData::WriteDirectColumns(int ARow) const {
  const auto field = [this, ARow](const char* AName) {
    return FStudents->GetField(ARow, QString::fromLatin1(AName)).trimmed();
  };
  TUpdateInsertSQL set;
  int counted = 0;  // the columns put
  const QString start = DateOf(dpStartDate);
  if (!start.isEmpty()) {
    // The year is cut from the front of the date text, so the text must begin with four digits: a
    // date starting with 2025 gives the year 2025. Both columns are set together and so cannot
    // disagree.
    set.Put(QStringLiteral("IMMATR_YEAR"), start.left(4).toInt());
    set.PutDate_Str(QStringLiteral("START_DATE"), start);
    counted += 2;
  }
  if (const QString v = DateOf(dpStudyDateStart); !v.isEmpty()) {
    set.PutDate_Str(QStringLiteral("START_DATE_STUDY"), v);
    ++counted;
  }
  if (const QString v = DateOf(dpFinishDate); !v.isEmpty()) {
    set.PutDate_Str(QStringLiteral("FINISH_DATE"), v);
    ++counted;
  }
  if (const QString key = ocbChangePass->SelectedKey().trimmed(); key != QLatin1String("-1") && !key.isEmpty()) {
    set.Put(QStringLiteral("CHANGE_PASS"), key);
    ++counted;
  }
  // A student without a PESEL keeps his password: it would become an
  // empty one.
  if (const QString key = ocbPeselAsPass->SelectedKey().trimmed();
      key != QLatin1String("-1") && !key.isEmpty() && !field("PESEL").trimmed().isEmpty()) {
    set.Put(QStringLiteral("PASS"), EncodeBase36Pairs(field("PESEL")));
    ++counted;
  }
  // With nothing put there is no UPDATE to run; false tells Save that this student's record was
  // not touched here.
  if (counted == 0) return false;
  // The three key parts are turned into numbers before they enter the condition, so it holds
  // digits whatever the cells contain; an unreadable cell becomes 0.
  const QString where = QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3")
                            .arg(field("UNV").trimmed().toLongLong())
                            .arg(field("ALBUM").trimmed().toLongLong())
                            .arg(field("DEGNO").trimmed().toLongLong());
  return set.Update(QStringLiteral("E_STUDENTS"), where, tfNoFooter);
}

// Matches the grid's selection with the rows of the table read beforehand, by the ID column, and
// keeps that table's order.
std::vector<int> TfrmDidStudentsChangeData::ChosenRows() const {
  std::vector<int> rows;
  // With all rows selected, an empty list means nobody is excluded, so it is not the same as an
  // empty choice.
  if (!FStudents || (!ogGroup->AllRowsSelected && ogGroup->SelectedRows->Count() == 0)) return rows;
  QSet<QString> listed;
  // The list's meaning depends on AllRowsSelected: it holds the excluded rows when that is set and
  // the marked ones when not. For IDs 5, 7 and 9 with 7 listed, the result is 5 and 9 in the first
  // case and 7 in the second.
  for (int i = 0; i < ogGroup->SelectedRows->Count(); ++i) listed.insert((*ogGroup->SelectedRows)[i].trimmed());
  // All rows less the listed ones, or the listed ones.
  for (int r = 0; r < FStudents->Count(); ++r)
    if (listed.contains(FStudents->GetField(r, QStringLiteral("ID")).trimmed()) != ogGroup->AllRowsSelected)
      rows.push_back(r);
  return rows;
}

// Handles the students one by one, each with a request of its own. Nothing here takes back the
// students already handled when a later one fails or the user aborts. False is returned for
// invalid controls, a missing table or an abort, and the window then stays open.
bool TfrmDidStudentsChangeData::Save() {
  if (!ValidateAllControls(this)) return false;
  if (!FStudents) return false;
  // The students still selected in the window's own list: deselecting one
  // there leaves him out.
  const std::vector<int> rows = ChosenRows();
  ProgressStart(QStringLiteral("Zmiana danych..."), true, int(rows.size()));
  // Closes the progress window on the abort path, which leaves from the middle of the loop.
  auto finish = qScopeGuard([] { ProgressFinish(); });
  int students = 0, headers = 0, added = 0, courses = 0, errors = 0;
  for (const int r : rows) {
    const QString album = FStudents->GetField(r, QStringLiteral("ALBUM")).trimmed();
    // Rows with album 0 are passed over without being counted as errors. The progress still
    // advances, since its total is the number of all chosen rows.
    if (album == QLatin1String("0")) {
      ProgressStep();
      continue;
    }
    TStudentDataChgParams p;
    FillParams(p, r);
    const TFunctionReport report = TFunctions::StudentGroupDataChange(p);
    bool stop = false;
    int record = 0;  // this student's record changed by the server
    // The report's counters are added only for a correct answer; after an error the student adds
    // one to the errors and nothing to the headers or courses.
    if (report.Correct) {
      record = report.EStudentsModified;
      headers += report.DStdSemModified;
      added += report.DStdSemAdded;
      courses += report.DCoursesModified;
    } else {
      ++errors;
      MsgError(QStringLiteral("%1||Album: %2, fakultet: %3")
                   .arg(report.ErrorMsg, album, FStudents->GetField(r, QStringLiteral("DEGNO")).trimmed()));
      // The answer is only remembered here. The direct columns of this student are still written
      // before the loop ends further down.
      stop = MsgQuestion(QStringLiteral("Czy przerwać operację z powodu poprzedniego błędu?"));
    }
    // The columns the window writes itself, whatever the server said; a
    // record changed by both is one record.
    if (WriteDirectColumns(r)) record = std::max(record, 1);
    // Adds at most one for the direct write: a server count of 1 plus a direct update stays 1, and
    // 0 plus a direct update gives 1.
    students += record;
    // Stopping after an error still leads to the summary and closes the window with mrOk, while an
    // abort from the progress window skips both.
    if (stop) break;
    ProgressStep();
    if (ProgressAborted()) return false;
  }
  MsgInfo(QStringLiteral("Zakończono operację grupowej zmiany danych studentów.||   - zmodyfikowanych rekordów "
                         "studentów: %1||   - zmodyfikowanych nagłówków semestrów: %2||   - dodanych nagłówków "
                         "semestrów: %3||   - zmodyfikowanych rekordów w tabeli kursów: %4||   - zignorowanych za "
                         "względu na błędy: %5")
              .arg(students)
              .arg(headers)
              .arg(added)
              .arg(courses)
              .arg(errors));
  // The progress is ended by hand from here on, so the guard is dismissed to keep it from being
  // ended a second time.
  finish.dismiss();
  ProgressFinish();
  SetModalResult(mrOk);
  return true;
}

// Opens the group change for the students selected in the list and reloads the list afterwards.
// The table of students is owned here, and the window works on it through a plain pointer.
void mniGrupowaZmianaClick(TFrameDidStudentsList* AFrame) {
  TLigGrid* grid = AFrame->gStudents;
  // Freed by the guard if there is nothing to change; on the normal path it is freed explicitly
  // below.
  auto* w = Make<TfrmDidStudentsChangeData>(AFrame);
  auto free = qScopeGuard([w] { w->Free(); });
  // Reads just the columns the window asks for: ID to match the selection, UNV, ALBUM and DEGNO
  // for the key, and PESEL for the password option.
  std::unique_ptr<TDbTable> students =
      SelectionTable(grid, QStringLiteral("S.ID"), QStringLiteral("S.ID, S.UNV, S.ALBUM, S.DEGNO, S.PESEL"),
                     QStringLiteral("Przygotowywanie danych."), grid->SQL_Order(), drmNormal, QString());
  if (!students) return;
  // The window's grid gets the same table and condition as the rows just read, so the IDs ticked
  // there can be found in them.
  w->SQL_Table = grid->SQL_Table;
  w->SQL_GroupSelect = grid->SQL_SelectionWhere();
  // A missing semester combo and its first item both mean all semesters. The window then starts
  // from the current semester of the settings, or from an empty one when there are no settings.
  const bool allSems = !AFrame->ocbSem || AFrame->ocbSem->ItemIndex() <= 0;
  w->StartingSem = allSems ? (TASettings() ? TASettings()->CurSem.trimmed() : QString())
                           : AFrame->ocbSem->SelectedKey().trimmed();
  w->ShowModal(students.get(), false);
  // The window goes before the table it points to, so the guard is dismissed and the freeing done
  // here, ahead of the reset.
  free.dismiss();
  w->Free();
  students.reset();
  // Done whatever ShowModal returned: a run that was aborted and then closed with cancel may
  // already have changed some students.
  grid->Refresh();
  if (AFrame->ogSemHeaders) AFrame->ogSemHeaders->Refresh();
}
