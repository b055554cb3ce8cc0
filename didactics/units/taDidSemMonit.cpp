/*
 * Asks the user for semesters in modal dialogs and returns the choice as text. Names and keys
 * travel as parallel lists, matched by index, from the dictionary or the caller into the combo
 * boxes. The list box for multiple choice holds names only, so its selected rows are translated
 * through the combo's keys. Each form fills itself in AfterConstruction; ChooseSemester then
 * applies the caller's settings, shows the form and reads the result before the form is released.
 */
#include "didactics/units/taDidSemMonit.h"

#include <QStringList>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "shell/settings/taSettings.h"

namespace {

constexpr int kSingleHeight = 231;
constexpr int kMultiHeight = 260;

// The lines of a line list; no item for the empty text after the last break.
QStringList SemMonitLines(const QString& AText) {
  // Only one final break is dropped and blank lines inside are kept, so that line i of the names
  // still belongs to line i of the keys. "A\r\nB\r\n" gives "A", "B", while "A\n\n" gives "A" and
  // an empty line.
  QString t = AText;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(u'\n')) t.chop(1);
  return t.isEmpty() ? QStringList() : t.split(u'\n');
}

// The semester dictionary's names and keys, archival entries included.
void SemesterItems(bool AWithZero, QStringList& ANames, QStringList& AKeys) {
  const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
  const TZeroEntryFilter zero = AWithZero ? WithZero : WithoutZero;
  ANames = SemMonitLines(dic->Names(zero, AllEntries, false));
  AKeys = SemMonitLines(dic->IDs(zero, AllEntries));
  // With unequal lengths the pairing by index cannot be relied on, so the keys themselves are
  // shown as names.
  if (ANames.size() != AKeys.size()) ANames = AKeys;
}

// Replaces the whole content of the combo, and the keys decide the number of entries: a missing
// name is shown empty, a surplus name is dropped. The drop-down shows at most 12 lines.
void FillSemesterCombo(TLigComboBox* ACombo, const QStringList& ANames, const QStringList& AKeys) {
  ACombo->Clear();
  for (qsizetype i = 0; i < AKeys.size(); ++i) ACombo->AddItem(ANames.value(i), AKeys[i]);
  ACombo->SetDropDownCount(std::min<int>(12, int(AKeys.size())));
}

// Empty when there are no settings yet, which callers pass on as the key to select.
QString CurrentSemester() { return TASettings() ? TASettings()->CurSem.trimmed() : QString(); }

TCustomForm* SemDialogOwner() { return Application ? Application->MainForm() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- one semester

void TfrmDidSemMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidSemMonit"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Dydaktyka: wybór semestru"));
  SetWidth(420);
  SetHeight(kSingleHeight);

  TLigPanel* bottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  bottom->SetHeight(45);
  bbOK = MakeChild<TLigBitBtn>(this, bottom, "bbOK");
  bbOK->SetBounds(ClientWidth() - 200, 6, 93, 31);
  bbOK->SetCaption(QStringLiteral("&OK"));
  bbOK->SetGlyphKind(gkOK);
  bbOK->SetDefault(true);
  bbOK->ModalResult = mrOk;
  // A choice taken away without a notice (a test, a key) still keeps the
  // window open.
  bbOK->OnClick = [this](TObject*) {
    UpdateOK();
    if (!bbOK->Enabled()) SetModalResult(mrNone);
  };
  bbCancel = MakeChild<TLigBitBtn>(this, bottom, "bbCancel");
  bbCancel->SetBounds(ClientWidth() - 103, 6, 93, 31);
  bbCancel->SetCaption(QStringLiteral("&Anuluj"));
  bbCancel->SetGlyphKind(gkCancel);
  bbCancel->Cancel = true;
  bbCancel->ModalResult = mrCancel;

  pMain = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  pMain->BevelOuter = bvNone;
  lCaption = MakeChild<TLigLabel>(this, pMain, "lCaption");
  lCaption->SetAutoSize(false);
  lCaption->SetWordWrap(true);
  lCaption->SetBounds(12, 10, ClientWidth() - 24, 60);
  lSemester = MakeChild<TLigLabel>(this, pMain, "lSemester");
  lSemester->SetBounds(12, 84, 80, 16);
  lSemester->SetCaption(QStringLiteral("Semestr :"));
  cbSemester = MakeChild<TLigComboBox>(this, pMain, "cbSemester");
  cbSemester->SetBounds(96, 80, ClientWidth() - 108, 22);
  cbSemester->OnChange = [this](TObject*) { UpdateOK(); };
  lbSemesters = MakeChild<TLigListBox>(this, pMain, "lbSemesters");
  lbSemesters->SetBounds(96, 80, ClientWidth() - 108, 80);
  lbSemesters->SetMultiSelect(true);
  lbSemesters->OnChange = [this](TObject*) { UpdateOK(); };
  lbSemesters->OnClick = [this](TObject*) { UpdateOK(); };
  // Single choice is the starting state; UpdateOK reads this visibility to decide which control
  // counts.
  lbSemesters->SetVisible(false);

  QStringList names, keys;
  SemesterItems(false, names, keys);
  FillSemesterCombo(cbSemester, names, keys);
  cbSemester->SetSelectedKey(CurrentSemester());
  // Added in the same order as the combo's entries, because ChooseSemester finds the key of a list
  // row by its index in the combo.
  for (const QString& n : names) lbSemesters->Items().Add(n);
}

void TfrmDidSemMonit::UpdateOK() {
  const bool chosen = lbSemesters->Visible() ? lbSemesters->SelectedCount() > 0 : cbSemester->ItemIndex() >= 0;
  bbOK->SetEnabled(chosen);
}

// Visibility has to be switched before UpdateOK runs, since the button's state depends on the
// control that is shown.
void TfrmDidSemMonit::SetMulti(bool AMulti) {
  cbSemester->SetVisible(!AMulti);
  lbSemesters->SetVisible(AMulti);
  SetHeight(AMulti ? kMultiHeight : kSingleHeight);
  UpdateOK();
}

void ChooseSemester(const QString& ACaption, const QString& ALabel, const QString& ATitle, const QString& AItems,
                    const QString& AKeys, const QString& ASelectedKey, bool AMulti, QString& AResult) {
  // Cleared first, so every exit without OK leaves an empty result.
  AResult.clear();
  TFreeOnExit<TfrmDidSemMonit> guard(Make<TfrmDidSemMonit>(SemDialogOwner()));
  TfrmDidSemMonit* f = guard.Form;
  if (!ALabel.isEmpty()) f->lSemester->SetCaption(ALabel);
  if (!ATitle.isEmpty()) f->SetCaption(ATitle);
  // The caller's items replace the combo's only: the list box keeps the semesters.
  if (!AItems.isEmpty() && !AKeys.isEmpty())
    FillSemesterCombo(f->cbSemester, SemMonitLines(AItems), SemMonitLines(AKeys));
  // The selection must follow the refill above, because filling the combo clears it. An empty key
  // also removes the current semester preselected by AfterConstruction.
  if (ASelectedKey.isEmpty())
    f->cbSemester->SetItemIndex(-1);
  else
    f->cbSemester->SetSelectedKey(ASelectedKey);
  f->lCaption->SetCaption(ACaption);
  // Comes after the selection so that the OK button starts out matching it: with no key given in
  // single mode it is disabled until the user picks an entry.
  f->SetMulti(AMulti);
  if (f->ShowModal() != mrOk) return;
  if (!AMulti) {
    AResult = f->cbSemester->SelectedKey();
    return;
  }
  const TStringList& comboKeys = f->cbSemester->KeyItems();
  QStringList chosen;
  // The bound on i keeps the key access in range when the combo holds fewer entries than the list
  // box. Choosing the rows with keys 20241 and 20251 gives "2{#}20241,20251".
  for (int i = 0; i < f->lbSemesters->Count(); ++i)
    if (f->lbSemesters->IsItemSelected(i) && i < comboKeys.Count()) chosen << comboKeys[i];
  AResult = QString::number(chosen.size()) + QStringLiteral("{#}") + chosen.join(u',');
}

// ---------------------------------------------------------------- a pair of semesters

void TfrmDidSemsMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidSemsMonit"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Dydaktyka: wybór semestrów"));
  SetWidth(360);
  SetHeight(160);

  TLigPanel* main = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  main->BevelOuter = bvNone;
  cbSemBeg = MakeChild<TLigComboBox>(this, main, "cbSemBeg");
  cbSemBeg->SetBounds(12, 16, ClientWidth() - 24, 22);
  cbSemBeg->SetCaption(QStringLiteral("Sem. dodania :"));
  cbSemEnd = MakeChild<TLigComboBox>(this, main, "cbSemEnd");
  cbSemEnd->SetBounds(12, 46, ClientWidth() - 24, 22);
  cbSemEnd->SetCaption(QStringLiteral("Sem. usunięcia :"));
  bbOK = MakeChild<TLigBitBtn>(this, main, "bbOK");
  bbOK->SetBounds(ClientWidth() - 105, 80, 93, 31);
  bbOK->SetCaption(QStringLiteral("OK"));
  bbOK->SetGlyphKind(gkOK);
  bbOK->SetDefault(true);
  bbOK->ModalResult = mrOk;

  QStringList names, keys;
  // Unlike the single choice, this list includes the dictionary's zero entry, and both combos
  // offer it.
  SemesterItems(true, names, keys);
  for (TLigComboBox* c : {cbSemBeg, cbSemEnd}) {
    FillSemesterCombo(c, names, keys);
    c->SetSelectedKey(CurrentSemester());
  }
}

void ChooseSemesterPair(QString& AResult) {
  TFreeOnExit<TfrmDidSemsMonit> guard(Make<TfrmDidSemsMonit>(SemDialogOwner()));
  TfrmDidSemsMonit* f = guard.Form;
  // The modal result is not used, so callers cannot tell closing from OK. If the current semester
  // 20251 is in the list and nothing is touched, the result is "20251{#}20251".
  f->ShowModal();
  AResult = f->cbSemBeg->SelectedKey() + QStringLiteral("{#}") + f->cbSemEnd->SelectedKey();
}
