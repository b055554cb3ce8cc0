/*
 * Builds two modal choice windows and turns what they hold into plain parameter objects. In the
 * persons window a kind is chosen first, then a picker for that kind fills SelectedUsers, and OK
 * opens only once a pick has succeeded. In the functions window a list of functions stands above
 * three linked unit combos, where a change higher up refills the combos below it. Each GetParams
 * copies or moves the choice out before its window is freed, so callers must test the modal result
 * before using the content.
 */
#include "security/User.Dialogs.Choose.h"

#include <QScopeGuard>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/edits/LigLabel.h"
#include "foundation/tools/Tools.Convert.h"
#include "security/User.GUI.Selection.h"
#include "security/User.PickList.h"

QString ChosenUsersText(const std::vector<std::unique_ptr<TGenericUser>>& AUsers) {
  // The limit is tested before any name is built: 20 users are still listed one by one, 21 give
  // "Wiele wartości (21)".
  if (AUsers.size() > 20) return QStringLiteral("Wiele wartości (%1)").arg(AUsers.size());
  QStringList parts;
  for (const auto& u : AUsers) {
    const QString& forename = u->Descriptor.Forename;
    // Taking the first character of an empty string is not allowed, so a missing forename
    // contributes nothing and the entry reads ".Nowak".
    parts << (forename.isEmpty() ? QString() : QString(forename[0])) + u'.' + u->Descriptor.Name;
  }
  return parts.join(u',');
}

void InitUserFunctionFilter(TLigFilter* AFilter) {
  QStringList ids, names, shorts;
  for (const TUserFunctionChoice& f : UserFunctionChoices()) {
    ids << QString::number(f.ID);
    names << f.Name;
    shorts << f.Short;
  }
  // The filter gets ids, names and short names as three parallel lists matched by position, which
  // is why the loop appends to all three for each function.
  AFilter->InitItems(ids.join(u'|'), names.join(u'|'), shorts.join(u'|'), QString());
}

// ------------------------------------------------------------------ persons

void TfrmUserChooseDialog::AfterConstruction() {
  TfrmDialogMultiType::AfterConstruction();
  SetName(QStringLiteral("frmUserChooseDialog"));
  SetCaption(QStringLiteral("Wybór użytkownika"));
  Position = poOwnerFormCenter;
  headerCaption->SetCaption(QStringLiteral("Proszę wybrać opcje"));
  SetClientHeight(199);
  cbType = PlaceControl<TLigComboBox>(this, gbxMain, "cbType", 10, 25, 340, 22);
  cbType->SetCaption(QStringLiteral("Typ :"));
  cbType->AddItem(QStringLiteral("Student"), QStringLiteral("1"));
  cbType->AddItem(QStringLiteral("Prowadzący"), QStringLiteral("2"));
  cbType->AddItem(QStringLiteral("Pracownik dziekanatu"), QStringLiteral("4"));
  cbType->SetItemIndex(0);
  // A new kind makes the persons picked before it invalid, so they are dropped. ClearChoice uses
  // lfUser, which is still null at this point; the handler is therefore attached after the initial
  // index is set, and nothing may fire it before lfUser is placed below.
  cbType->OnChange = [this](TObject*) { ClearChoice(); };
  lfUser = PlaceControl<TLigPickFilter>(this, gbxMain, "lfUser", 10, 55, 340, 22);
  lfUser->SetCaption(QStringLiteral("Użytkownik:"));
  lfUser->SetCaptionAll(QString());
  lfUser->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { PickUsers(AText, AKeys); };
  lfUser->OnClickClearBtn = [this](TObject*) { ClearChoice(); };
  ClearChoice();
}

// Keeps three things in step: the owned persons, the text and keys of the filter, and the OK
// button, which is disabled whenever there is nobody to return.
void TfrmUserChooseDialog::ClearChoice() {
  SelectedUsers.clear();
  lfUser->StoreText(QString());
  lfUser->SetKeyValues(QString());
  bbOK->SetEnabled(false);
}

// Appends to AUsers without clearing it and answers false when the list was closed without a
// choice or no rows could be prepared. The rows are read from the pick list's own grid, so that
// window has to live until the end; the guard frees it on each return.
bool TfrmUserChooseDialog::PickStaff(std::vector<std::unique_ptr<TGenericUser>>& AUsers) {
  auto* pick = Make<TfrmUserPickList>(this);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(true);
  if (!pick->Choosen) return false;
  auto rows = ChosenRowsTable(pick->frameAdminUser->ogUsers, QStringLiteral("CODE"),
                              QStringLiteral("FORENAME,NAME,LOGIN,EMAIL,PHONE"), QStringLiteral("Przygotowywanie danych"));
  if (!rows) return false;
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    // Kind 4 is the same code as the staff entry of cbType. The login is stored as the person's
    // identifier, and the phone is converted to a mobile number on the way.
    auto u = std::make_unique<TGenericUser>(4, rows->GetAsInteger(QStringLiteral("CODE")));
    u->Descriptor.Forename = rows->GetAsString(QStringLiteral("FORENAME"));
    u->Descriptor.Name = rows->GetAsString(QStringLiteral("NAME"));
    u->Descriptor.Email = rows->GetAsString(QStringLiteral("EMAIL"));
    u->Descriptor.IDFiled = rows->GetAsString(QStringLiteral("LOGIN"));
    u->Descriptor.Mobile = TConvert::PhoneNumberToMobile(rows->GetAsString(QStringLiteral("PHONE")));
    AUsers.push_back(std::move(u));
  }
  return true;
}

void TfrmUserChooseDialog::PickUsers(QString& AText, QString& AKeys) {
  AText.clear();
  AKeys.clear();
  // The picker fills a local list, so SelectedUsers is replaced only after a successful pick.
  std::vector<std::unique_ptr<TGenericUser>> users;
  bool chosen = false;
  switch (cbType->SelectedKey().toInt()) {
    // The hook is tested before it is called because calling an empty std::function throws; an
    // unset hook counts as no choice.
    case 1: chosen = ChooseStudentsHook && ChooseStudentsHook(this, users); break;
    case 2: chosen = ChooseTeachersHook && ChooseTeachersHook(this, users); break;
    case 4: chosen = PickStaff(users); break;
  }
  if (!chosen) return;
  // This has to precede the move: it empties SelectedUsers and disables OK, so run later it would
  // discard the new choice.
  ClearChoice();
  SelectedUsers = std::move(users);
  AText = ChosenUsersText(SelectedUsers);
  bbOK->SetEnabled(true);
}

std::unique_ptr<TUserParams> TDialogChooseUser::GetParams() {
  auto* window = Make<TfrmUserChooseDialog>(nullptr);
  // The window has no owner, so this guard is what frees it, also when an exception leaves the
  // function.
  auto free = qScopeGuard([window] { window->Free(); });
  auto out = std::make_unique<TUserParams>();
  out->ModalResult = window->ShowModal();
  // The persons are moved out while the window still exists. They are handed over whatever the
  // modal result is, so a filled list does not mean the user confirmed.
  out->Users = std::move(window->SelectedUsers);
  return out;
}

// ---------------------------------------------------------------- functions

namespace {

void FillDidUnits(TLigComboBox* ACombo, int ALevel, int AUnv, int AFac) {
  ACombo->Clear();
  // The lower levels begin with an entry of key 0, which gives them a first item to select even
  // when no unit matches. Universities get no such entry.
  if (ALevel > 0) ACombo->AddItem(QStringLiteral("---"), QStringLiteral("0"));
  for (const auto& [key, name] : DidUnitChoices(ALevel, AUnv, AFac)) ACombo->AddItem(name, QString::number(key));
}

}  // namespace

void TfrmChooseFunctionDialog::AfterConstruction() {
  TfrmDialogMultiType::AfterConstruction();
  SetName(QStringLiteral("frmChooseFunctionDialog"));
  SetCaption(QStringLiteral("Wybór funkcji użytkownika"));
  Position = poOwnerFormCenter;
  headerCaption->SetCaption(QStringLiteral("Proszę wybrać opcje"));
  SetClientHeight(373);
  lfFunction = PlaceControl<TLigFilter>(this, gbxMain, "lfFunction", 10, 25, 340, 22);
  lfFunction->SetCaption(QStringLiteral("Funkcje:"));
  InitUserFunctionFilter(lfFunction);
  auto* gbTarget = PlaceControl<TLigGroupBox>(this, gbxMain, "gbTarget", 10, 60, 460, 120);
  gbTarget->SetCaption(QStringLiteral("Przeznaczenie"));
  cbDUnv = PlaceControl<TLigComboBox>(this, gbTarget, "cbDUnv", 10, 20, 420, 22);
  cbDUnv->SetCaption(QStringLiteral("Uczelnia :"));
  cbDFac = PlaceControl<TLigComboBox>(this, gbTarget, "cbDFac", 10, 50, 420, 22);
  cbDFac->SetCaption(QStringLiteral("Wydział :"));
  cbDIns = PlaceControl<TLigComboBox>(this, gbTarget, "cbDIns", 10, 80, 420, 22);
  cbDIns->SetCaption(QStringLiteral("Jednostka :"));
  auto* gbStats = PlaceControl<TLigGroupBox>(this, gbxMain, "gbStats", 10, 190, 460, 50);
  gbStats->SetCaption(QStringLiteral("Statystyki"));
  cbOwnStatsOnly = PlaceControl<TLigCheckBox>(this, gbStats, "cbOwnStatsOnly", 10, 20, 200, 20);
  cbOwnStatsOnly->SetCaption(QStringLiteral("Tylko własne"));
  FillDidUnits(cbDUnv, 0, 0, 0);
  FillDidUnits(cbDFac, 1, 0, 0);
  FillDidUnits(cbDIns, 2, 0, 0);
  // The handlers are attached after the first filling, so clearing and adding items above cannot
  // start DidUnitCombosChange on half-built combos.
  for (TLigComboBox* c : {cbDUnv, cbDFac, cbDIns}) c->OnChange = [this](TObject*) { DidUnitCombosChange(); };
  cbDUnv->SetItemIndexCh(0);
  // OK depends on there being functions to offer, not on one being selected, so a confirmed dialog
  // can still return an empty Keys.
  bbOK->SetEnabled(lfFunction->Items().Count() > 0);
}

// One handler serves all three combos and finds what changed by comparing the keys with those
// remembered in FDUnv and FDFac. Moving from university 1, faculty 2 to university 3 refills the
// faculties, puts the faculty back to "0", and as that differs from "2" the institutes are
// refilled too. Choosing another institute refills nothing.
void TfrmChooseFunctionDialog::DidUnitCombosChange() {
  const QString unv = cbDUnv->SelectedKey().isEmpty() ? QStringLiteral("0") : cbDUnv->SelectedKey();
  if (unv != FDUnv) {
    // Remembered before the refill, so a nested call caused by changing the faculty combo would
    // see no difference and would not refill it again.
    FDUnv = unv;
    FillDidUnits(cbDFac, 1, unv.toInt(), 0);
    cbDFac->SetItemIndex(0);
  }
  const QString fac = cbDFac->SelectedKey().isEmpty() ? QStringLiteral("0") : cbDFac->SelectedKey();
  // The index test covers institutes with nothing selected although the faculty key is unchanged,
  // as when both it and FDFac are "0".
  if (fac != FDFac || cbDIns->ItemIndex() < 0) {
    FDFac = fac;
    FillDidUnits(cbDIns, 2, unv.toInt(), fac.toInt());
    cbDIns->SetItemIndex(0);
  }
  FDIns = cbDIns->SelectedKey().isEmpty() ? QStringLiteral("0") : cbDIns->SelectedKey();
}

std::unique_ptr<TUserFunctionParams> TDialogChooseUserFunction::GetParams() {
  auto* window = Make<TfrmChooseFunctionDialog>(nullptr);
  auto free = qScopeGuard([window] { window->Free(); });
  auto out = std::make_unique<TUserFunctionParams>();
  out->ModalResult = window->ShowModal();
  // toInt yields 0 for text that is not a number, so the test for a positive value drops it
  // together with zero ids: "3, 7,x,0" leaves 3 and 7.
  for (const QString& key : window->lfFunction->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
    if (bool ok = false; key.trimmed().toInt(&ok) > 0 && ok) out->Keys << key.trimmed().toInt();
  // Replaces the "any" vector set by the constructor. An empty key converts to 0, so a level
  // without a selection is stored as 0.
  out->DidUnitVector.SetUniversity(window->cbDUnv->SelectedKey().toInt());
  out->DidUnitVector.SetFaculty(window->cbDFac->SelectedKey().toInt());
  out->DidUnitVector.SetInstitute(window->cbDIns->SelectedKey().toInt());
  out->OwnStatsOnly = window->cbOwnStatsOnly->Checked();
  return out;
}
