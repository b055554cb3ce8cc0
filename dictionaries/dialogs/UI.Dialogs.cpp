/*
 * Builds the ready-made modal dialogs in code and turns what the user leaves in them into plain
 * parameter objects. A window's AfterConstruction lays out the shared frame with BuildFrame,
 * creates its controls, attaches the handlers and fills the lists from DialogLists(), so lists set
 * by a test reach the windows too. GetParams then shows the window, reads the controls once
 * ShowModal has returned and leaves the freeing to a guard. In the two application dialogs the
 * dates follow the chosen semester, and OK closes the window only after validation.
 * ChooseSemesterKey has no window class here and goes through TDialogMultiType instead.
 */
#include "dictionaries/dialogs/UI.Dialogs.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpinEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Classes.h"

#include <algorithm>

namespace {

// Width kept for a caption in front of a captioned control. Check boxes without such a label are
// placed at kLabelWidth + 10 = 120, which lines them up with the input areas of the controls above
// them, since those start at 10.
constexpr int kLabelWidth = 110;

// Keys decides the length. Names and shortcuts are read with value(i), so a list that is shorter
// there gives empty texts instead of an index out of range.
void FillFilter(TLigFilter* AFilter, const TDialogList& AList) {
  TStringList ids, names, shorts;
  for (int i = 0; i < AList.Count(); ++i) {
    ids.Add(AList.Keys[i]);
    names.Add(AList.Names.value(i));
    shorts.Add(AList.Shortcuts.value(i));
  }
  AFilter->InitItems(ids, names, shorts, nullptr);
}

// Replaces the items but selects nothing on purpose: the caller sets the selection afterwards,
// either with SelectOrFirst or by index.
void FillCombo(TLigComboBox* ACombo, const TDialogList& AList) {
  ACombo->Clear();
  for (int i = 0; i < AList.Count(); ++i) ACombo->AddItem(AList.Names.value(i), AList.Keys[i]);
}

// Selects the key, or the first item when no item has it.
void SelectOrFirst(TLigComboBox* ACombo, const QString& AKey) {
  ACombo->SetSelectedKey(AKey);
  // The count check leaves an empty combo without a selection; index 0 would not exist there.
  if (ACombo->ItemIndex() < 0 && ACombo->Items().Count() > 0) ACombo->SetItemIndex(0);
}

// The chosen keys; none when nothing is chosen (the filter itself reads
// that as "all").
QList<int> ChosenKeys(const TLigFilter* AFilter) {
  QList<int> keys;
  if (AFilter->NoneChecked()) return keys;
  // The key list is handed over as an owned object and may be null, which gives the same empty
  // result as no choice. Keys are text, and toInt turns a text that is not a number into 0.
  const std::unique_ptr<TStringList> chosen = AFilter->SelectedItemsKeys();
  if (chosen)
    for (int i = 0; i < chosen->Count(); ++i) keys << (*chosen)[i].toInt();
  return keys;
}

// A captioned control in a group box: its caption as its own label.
template <class T>
T* Captioned(TComponent* AOwner, TWinControl* AParent, const QString& AName, const QString& ACaption, int ATop,
             int AWidth) {
  T* c = Make<T>(AOwner);
  c->SetName(AName);
  c->SetParent(AParent);
  c->SetCaption(ACaption);
  c->SetEnableCaption(!ACaption.isEmpty());
  c->SetBounds(10, ATop, AWidth, c->Height());
  // Without a caption the input area takes the whole width; with one it starts after the label. A
  // date picker of width 240 with a caption gets 240 - 110 = 130 for the input. The lower bound of
  // 10 keeps the input from vanishing or going negative in a narrow control.
  c->SetCtX(ACaption.isEmpty() ? 0 : kLabelWidth);
  c->SetCtWidth(std::max(10, AWidth - (ACaption.isEmpty() ? 0 : kLabelWidth)));
  return c;
}

// Counterpart of Captioned for controls that show the caption themselves: there is no split into
// label and input area, and the left edge is free, so two controls can share a row.
template <class T>
T* Plain(TComponent* AOwner, TWinControl* AParent, const QString& AName, const QString& ACaption, int ALeft, int ATop,
         int AWidth) {
  T* c = Make<T>(AOwner);
  c->SetName(AName);
  c->SetParent(AParent);
  c->SetCaption(ACaption);
  c->SetBounds(ALeft, ATop, AWidth, c->Height());
  return c;
}

// The date's check against the semester's days.
struct TSemesterRange {
  // First and Last mean something only while Known is true.
  bool Known = false;
  TDateTime First, Last;
};
// Asks the lists anew on each call and keeps nothing, so a check sees the semester chosen at that
// moment.
TSemesterRange RangeOf(int ASemester) {
  TSemesterRange r;
  r.Known = DialogLists().SemesterDays(ASemester, r.First, r.Last);
  return r;
}
// Both ends belong to the range. An unknown semester has no days, so no date lies within it.
bool Within(TDateTime ADate, const TSemesterRange& ARange) {
  return ARange.Known && double(ARange.First) <= double(ADate) && double(ADate) <= double(ARange.Last);
}

// dpFrom within the semester and not after dpTo; dpTo within the semester.
void ValidatePeriod(TLigDatePicker* AFrom, TLigDatePicker* ATo, std::function<int()> ASemester) {
  // The semester comes as a function, not as a number, because the handlers run long after this
  // call and must use the semester selected by then. The handlers hold plain pointers to the two
  // pickers, so both must live as long as either can be validated.
  AFrom->ValidationDefMsg = true;
  AFrom->OnValidate = [AFrom, ATo, ASemester](TObject*, bool& Correct, QString& Error) {
    const TSemesterRange range = RangeOf(ASemester());
    // The range is tested first, so the order of the dates matters only for a start inside the
    // semester. With a semester of days 1 to 20, a start on 0 gives the range message; a start on
    // 10 with an end on 5 gives the order message.
    if (!Within(AFrom->Date(), range)) {
      Correct = false;
      Error = QStringLiteral("Data początkowa okresu musi mieścić się w zakresie semestru");
    } else if (double(AFrom->Date()) > double(ATo->Date())) {
      Correct = false;
      Error = QStringLiteral("Data końcowa mniejsza niż data początkowa");
    }
  };
  // Checks only the range: a wrong order of the two dates is reported once, at the start date.
  ATo->OnValidate = [ATo, ASemester](TObject*, bool& Correct, QString& Error) {
    if (!Within(ATo->Date(), RangeOf(ASemester()))) {
      Correct = false;
      Error = QStringLiteral("Data końcowa okresu musi mieścić się w zakresie semestru");
    }
  };
}

// Frees the window however GetParams is left.
template <class F>
struct TFreeGuard {
  // Released with Free and not with delete. The guard must be set up right after the window is
  // made, and the controls may be read only while it is in scope, because they go with the window.
  F* Form;
  ~TFreeGuard() { Form->Free(); }
};

// Builds the condition in two parts, charge types and semester, and joins them. For types 1 and 3,
// semester 20 and prefix P the parts are P.CHRG_TYPE in (1,3) and P.SEM=20. A blank prefix leaves
// the column names unqualified; any other prefix is used exactly as given, with the dot added
// here.
QString SemesterFilter(const QList<int>& ATypes, int ASemester, const QString& APrefix) {
  const QString p = APrefix.trimmed().isEmpty() ? QString() : APrefix + u'.';
  QString types;
  for (int t : ATypes) types = AppendDelimited(types, QString::number(t), QStringLiteral(","));
  // With no types this stays empty, since an empty "in ()" is not valid SQL; the semester
  // condition then stands alone.
  QString c = types.isEmpty() ? QString() : p + QStringLiteral("CHRG_TYPE in (") + types + u')';
  c = AddWhereCondition(c, QStringLiteral(" and ") + p + QStringLiteral("SEM=") + QString::number(ASemester));
  return AddWhereCondition(QString(), QStringLiteral(" and ") + c);
}

}  // namespace

// ------------------------------------------------------------ frame

void TfrmReadyDialog::BuildFrame(const QString& AName, const QString& ATitle, int AWidth, int AHeight,
                                 const QString& AHeader) {
  // Must run before anything is placed in the window: Group and the controls use pMain, which is
  // null until the frame exists, and the widths are computed from the client width set up here.
  SetName(AName);
  SetCaption(ATitle);
  const TDialogFrame frame = BuildDialogFrame(this, AWidth, AHeight, AHeader, QStringLiteral("obbCancel"));
  pHeader = frame.Header;
  headerCaption = frame.Caption;
  pBottom = frame.Bottom;
  pMain = frame.Main;
  bbOK = frame.OK;
  obbCancel = frame.Cancel;
}

// The group spans the client width less 7 pixels on either side. Its height and position are fixed
// by the caller, so a group that grows means moving the ones below it by hand.
TLigGroupBox* TfrmReadyDialog::Group(const QString& AName, const QString& ACaption, int ATop, int AHeight) {
  auto* g = Make<TLigGroupBox>(this);
  g->SetName(AName);
  g->SetParent(pMain);
  g->SetCaption(ACaption);
  g->SetBounds(7, ATop, ClientWidth() - 14, AHeight);
  return g;
}

// ------------------------------------------------------------ applications

QString TChooseApplicationParams::GetFilterQuerySource(const QString& APrefix) const {
  // Differs from the destination query only in the semester used; the scholarship types are the
  // same for both.
  return SemesterFilter(Scolarships, SemeterSrc, APrefix);
}
QString TChooseApplicationParams::GetFilterQueryDestination(const QString& APrefix) const {
  return SemesterFilter(Scolarships, SemesterDest, APrefix);
}

// Only stores the mode. The control pointers stay null until AfterConstruction, which reads the
// mode to decide what is enabled.
TfrmChooseApplicationDialog::TfrmChooseApplicationDialog(TComponent* AOwner, bool ACopyMode)
    : TfrmReadyDialog(AOwner), FCopyMode(ACopyMode) {}

// The order matters: the controls come first, then the handlers, then the lists and defaults. The
// handlers touch both semester combos and the three date pickers, so they may be attached only
// when these exist.
void TfrmChooseApplicationDialog::AfterConstruction() {
  TfrmReadyDialog::AfterConstruction();
  BuildFrame(QStringLiteral("frmChooseApplicationDialog"), QStringLiteral("Zmiana pola przyznano stypendium"), 474,
             517);
  Position = poOwnerFormCenter;
  const int w = ClientWidth() - 70;
  TLigGroupBox* g = Group(QStringLiteral("gbChoice"), QStringLiteral("Wybór"), 6, 66);
  rbAwarded = Plain<TLigRadioButton>(this, g, QStringLiteral("rbAwarded"),
                                     QStringLiteral("Zaznacz pole ''Przyznano stypendium''"), 10, 18, w);
  rbNotAwarded = Plain<TLigRadioButton>(this, g, QStringLiteral("rbNotAwarded"),
                                        QStringLiteral("Wyczyść pole ''Przyznano stypendium\""), 10, 40, w);
  g = Group(QStringLiteral("gbScholarships"), QStringLiteral("Stypendia"), 76, 52);
  lfScholarship = Captioned<TLigFilter>(this, g, QStringLiteral("lfScholarship"), QString(), 20, w);
  g = Group(QStringLiteral("gbPeriod"), QStringLiteral("Okres"), 132, 78);
  dpFrom = Captioned<TLigDatePicker>(this, g, QStringLiteral("dpFrom"), QStringLiteral("Od :"), 20, 240);
  dpTo = Captioned<TLigDatePicker>(this, g, QStringLiteral("dpTo"), QStringLiteral("Do :"), 46, 240);
  cbOverwriteFrom = Plain<TLigCheckBox>(this, g, QStringLiteral("cbOverwriteFrom"),
                                        QStringLiteral("Nadpisuj istnijące"), 300, 20, 140);
  cbOverwriteTo = Plain<TLigCheckBox>(this, g, QStringLiteral("cbOverwriteTo"), QStringLiteral("Nadpisuj istnijące"),
                                      300, 46, 140);
  g = Group(QStringLiteral("gbSemester"), QStringLiteral("Semestr"), 214, 78);
  cbSemesterSrc = Captioned<TLigComboBox>(this, g, QStringLiteral("cbSemesterSrc"), QStringLiteral("Źródłowy :"), 20, w);
  cbSemesterDest =
      Captioned<TLigComboBox>(this, g, QStringLiteral("cbSemesterDest"), QStringLiteral("Docelowy :"), 46, w);
  g = Group(QStringLiteral("gbAppDate"), QStringLiteral("Data złożenia"), 296, 52);
  dpAppDate = Captioned<TLigDatePicker>(this, g, QStringLiteral("dpAppDate"), QString(), 20, 240);
  cbOverwriteAppDate = Plain<TLigCheckBox>(this, g, QStringLiteral("cbOverwriteAppDate"),
                                           QStringLiteral("Nadpisuj istnijące"), 300, 20, 140);

  // Copy mode needs a source semester but has no choice of setting or clearing and no overwrite
  // options; the other mode is the reverse. The disabled controls still hold their defaults, and
  // GetParams reads them as well.
  cbSemesterSrc->SetEnabled(FCopyMode);
  for (TControl* c : std::initializer_list<TControl*>{rbAwarded, rbNotAwarded, cbOverwriteFrom, cbOverwriteTo,
                                                      cbOverwriteAppDate})
    c->SetEnabled(!FCopyMode);
  rbAwarded->OnClick = [this](TObject*) { ChoiceClick(); };
  rbNotAwarded->OnClick = [this](TObject*) { ChoiceClick(); };
  cbSemesterSrc->OnChange = [this](TObject*) { SemesterChange(); };
  cbSemesterDest->OnChange = [this](TObject*) { SemesterChange(); };
  // Compares the keys, so it relies on later semesters having larger keys. Source 20 with
  // destination 21 passes, 20 with 20 does not. Both combos start on the current semester, so the
  // check fails until one of them is changed.
  cbSemesterSrc->OnValidate = [this](TObject*, bool& Correct, QString& Error) {
    if (cbSemesterSrc->iKey() >= cbSemesterDest->iKey()) {
      Correct = false;
      Error = QStringLiteral("Semestr źródłowy musi być wcześniejszy niż semestr docelowy");
    }
  };
  // The period belongs to the destination semester; the source semester plays no part in it.
  ValidatePeriod(dpFrom, dpTo, [this] { return cbSemesterDest->iKey(); });
  // With mrNone the button does not close the window by itself; bbOKClick sets the result, and
  // only after validation.
  bbOK->ModalResult = mrNone;
  bbOK->OnClick = [this](TObject*) { bbOKClick(); };

  FillFilter(lfScholarship, DialogLists().List(TDialogListKind::Scholarships, false, false));
  // Stays checked in copy mode too, where the user cannot change it, so the date pickers are
  // enabled there.
  rbAwarded->SetChecked(true);
  cbOverwriteFrom->SetChecked(false);
  cbOverwriteTo->SetChecked(false);
  cbOverwriteAppDate->SetChecked(false);
  const TDialogList semesters = DialogLists().List(TDialogListKind::Semesters, false, false);
  // The keys in the combos are texts, so the current semester is looked up as text.
  const QString current = QString::number(DialogLists().CurrentSemester());
  for (TLigComboBox* c : {cbSemesterDest, cbSemesterSrc}) {
    FillCombo(c, semesters);
    SelectOrFirst(c, current);
  }
  // Called explicitly so that the dates and their enabled state match the defaults whether or not
  // the setters above raised the events.
  SemesterChange();
  ChoiceClick();
}

// Runs both handlers again after the base class has done its part, because a semester or choice
// brought back there must show in the dates. Dates from before are replaced by those of the
// destination semester if it is known.
void TfrmChooseApplicationDialog::AfterLoadFilters() {
  TfrmReadyDialog::AfterLoadFilters();
  SemesterChange();
  ChoiceClick();
}

// Runs when either combo changes, so dates typed by hand are overwritten even if only the source
// was changed. An unknown destination leaves the period as it was, while the application date goes
// back to today in any case.
void TfrmChooseApplicationDialog::SemesterChange() {
  TDateTime first, last;
  if (DialogLists().SemesterDays(cbSemesterDest->iKey(), first, last)) {
    dpFrom->SetDateTime(first);
    dpTo->SetDateTime(last);
  }
  dpAppDate->SetDateTime(DialogLists().Today());
}

// Only enables or disables; the pickers keep their dates, so switching to clearing and back loses
// nothing.
void TfrmChooseApplicationDialog::ChoiceClick() {
  const bool on = rbAwarded->Checked();
  for (TLigDatePicker* d : {dpFrom, dpTo, dpAppDate}) d->SetEnabled(on);
}

// A failed validation gives mrNone, which keeps the window open for correction.
void TfrmChooseApplicationDialog::bbOKClick() { SetModalResult(ValidateAllControls(this) ? mrOk : mrNone); }

// Reads the controls after a cancel as well, so the fields being filled says nothing about
// consent; ModalResult alone tells.
std::unique_ptr<TChooseApplicationParams> TDialogApplication::GetParams(bool ACopyMode) {
  auto* f = Make<TfrmChooseApplicationDialog>(nullptr, ACopyMode);
  auto p = std::make_unique<TChooseApplicationParams>();
  const TFreeGuard<TfrmChooseApplicationDialog> guard{f};
  p->ModalResult = f->ShowModal();
  p->Scolarships = ChosenKeys(f->lfScholarship);
  p->Choice = f->rbAwarded->Checked() ? 1 : 0;
  p->DateFrom = f->dpFrom->Date();
  p->DateTo = f->dpTo->Date();
  p->ApplicationDate = f->dpAppDate->Date();
  p->SemesterDest = f->cbSemesterDest->iKey();
  p->SemeterSrc = f->cbSemesterSrc->iKey();
  p->OvrDateFrom = f->cbOverwriteFrom->Checked();
  p->OvrDateTo = f->cbOverwriteTo->Checked();
  p->OvrAppDate = f->cbOverwriteAppDate->Checked();
  return p;
}

TfrmAddApplicationDialog::TfrmAddApplicationDialog(TComponent* AOwner) : TfrmReadyDialog(AOwner) {}

void TfrmAddApplicationDialog::AfterConstruction() {
  TfrmReadyDialog::AfterConstruction();
  BuildFrame(QStringLiteral("frmAddApplicationDialog"), QString(), 479, 318);
  BorderStyle = bsSizeable;
  Position = poOwnerFormCenter;
  const int w = ClientWidth() - 70;
  TLigGroupBox* g = Group(QStringLiteral("gbScholarships"), QStringLiteral("Stypendia"), 6, 52);
  lfScholarship = Captioned<TLigFilter>(this, g, QStringLiteral("lfScholarship"), QString(), 20, w);
  g = Group(QStringLiteral("gbSemesters"), QStringLiteral("Semestry"), 62, 52);
  lfSemesters = Captioned<TLigFilter>(this, g, QStringLiteral("lfSemesters"), QString(), 20, w);
  g = Group(QStringLiteral("gbPeriod"), QStringLiteral("Okres"), 118, 78);
  dpFrom = Captioned<TLigDatePicker>(this, g, QStringLiteral("dpFrom"), QStringLiteral("Od :"), 20, 240);
  dpTo = Captioned<TLigDatePicker>(this, g, QStringLiteral("dpTo"), QStringLiteral("Do :"), 46, 240);
  FillFilter(lfScholarship, DialogLists().List(TDialogListKind::Scholarships, false, false));
  FillFilter(lfSemesters, DialogLists().List(TDialogListKind::Semesters, false, false));
  // The dates are refreshed when the drop-down closes, so they follow the finished selection.
  lfSemesters->OnCloseUp = [this](TObject*) { RefreshDates(); };
  // Semester() is evaluated at validation, not here, so the check uses the selection the user ends
  // with.
  ValidatePeriod(dpFrom, dpTo, [this] { return Semester(); });
  bbOK->ModalResult = mrNone;
  bbOK->OnClick = [this](TObject*) { bbOKClick(); };
  RefreshDates();
}

// The layout may bring back the last choice of semesters: the dates follow it.
void TfrmAddApplicationDialog::AfterLoadFilters() {
  TfrmReadyDialog::AfterLoadFilters();
  RefreshDates();
}

// The 0 marks "no single semester", and RefreshDates tests for a key above 0. A key that is not a
// number ends up as 0 as well.
int TfrmAddApplicationDialog::Semester() const {
  return lfSemesters->ChoosenCount() == 1 ? lfSemesters->FirstChoosenID().toInt() : 0;
}

// Clears both pickers before filling them, so dates of an earlier semester cannot linger. With
// only semester 21 chosen they are enabled and get its first and last day; with 21 and 22 chosen
// Semester() gives 0, and they stay empty and disabled. A key above 0 without known days leaves
// them enabled but empty.
void TfrmAddApplicationDialog::RefreshDates() {
  const int semester = Semester();
  for (TLigDatePicker* d : {dpFrom, dpTo}) {
    d->SetEnabled(semester > 0);
    d->Clear();
  }
  TDateTime first, last;
  if (semester > 0 && DialogLists().SemesterDays(semester, first, last)) {
    dpFrom->SetDateTime(first);
    dpTo->SetDateTime(last);
  }
}

void TfrmAddApplicationDialog::bbOKClick() { SetModalResult(ValidateAllControls(this) ? mrOk : mrNone); }

std::unique_ptr<TAddApplicationDialogParams> TAddApplicationDialog::GetParams() {
  auto* f = Make<TfrmAddApplicationDialog>(nullptr);
  const TFreeGuard<TfrmAddApplicationDialog> guard{f};
  auto p = std::make_unique<TAddApplicationDialogParams>();
  p->ModalResult = f->ShowModal();
  p->Scolarships = ChosenKeys(f->lfScholarship);
  p->Semesters = ChosenKeys(f->lfSemesters);
  // Enabled pickers mean that exactly one semester was chosen. Otherwise the dates keep their
  // default of -1, so the caller can tell "not given" from a real date.
  if (f->dpFrom->Enabled()) {
    p->DateFrom = f->dpFrom->Date();
    p->DateTo = f->dpTo->Date();
  }
  return p;
}

// ------------------------------------------------------------ courses

TfrmInputDialog::TfrmInputDialog(TComponent* AOwner) : TfrmReadyDialog(AOwner) {}

// The controls sit directly on pMain, without group boxes, and no validation is attached here.
void TfrmInputDialog::AfterConstruction() {
  TfrmReadyDialog::AfterConstruction();
  BuildFrame(QStringLiteral("frmInputDialog"), QStringLiteral("Wybierz parametry"), 373, 272,
             QStringLiteral("Aktualizacja formy zakończenia"));
  BorderStyle = bsSizeable;
  const int w = ClientWidth() - 50;
  lfSem = Captioned<TLigFilter>(this, pMain, QStringLiteral("lfSem"), QStringLiteral("Semestr:"), 10, w);
  ocbCourses = Plain<TLigCheckBox>(this, pMain, QStringLiteral("ocbCourses"),
                                   QStringLiteral("Aktualizuj zajęcia i indeks studenta"), kLabelWidth + 10, 36, 240);
  lfOfferForm = Captioned<TLigFilter>(this, pMain, QStringLiteral("lfOfferForm"), QStringLiteral("Forma kursu :"), 62, w);
  ocbClosing = Captioned<TLigComboBox>(this, pMain, QStringLiteral("ocbClosing"), QStringLiteral("Zakończenie :"), 88, w);
  ocbModifyOffers = Plain<TLigCheckBox>(this, pMain, QStringLiteral("ocbModifyOffers"),
                                        QStringLiteral("Zmień aktualne formy zakończenia"), kLabelWidth + 10, 114, 240);
  for (TLigEditable* c : std::initializer_list<TLigEditable*>{lfSem, lfOfferForm, ocbClosing})
    c->SetRequiredDrawing(false);
  ocbCourses->SetChecked(true);
  FillFilter(lfSem, DialogLists().List(TDialogListKind::Semesters, false, false));
  FillFilter(lfOfferForm, DialogLists().List(TDialogListKind::CourseForms, false, false));
  // Archival closing forms are left out, unlike the semesters and course forms above: this one is
  // a value to be set, the others select what to update.
  FillCombo(ocbClosing, DialogLists().List(TDialogListKind::ClosingForms, false, true));
  if (ocbClosing->Items().Count() > 0) ocbClosing->SetItemIndex(0);
  ocbModifyOffers->SetChecked(false);
}

std::unique_ptr<InputDialog::TDialogParams> TInputDialog::GetParams() {
  auto* f = Make<TfrmInputDialog>(nullptr);
  const TFreeGuard<TfrmInputDialog> guard{f};
  auto p = std::make_unique<InputDialog::TDialogParams>();
  p->ModalResult = f->ShowModal();
  p->Semesters = ChosenKeys(f->lfSem);
  p->CourseForms = ChosenKeys(f->lfOfferForm);
  // An empty combo has no selected item, so -1 is returned instead of asking for a key.
  p->Closing = f->ocbClosing->ItemIndex() < 0 ? -1 : f->ocbClosing->iKey();
  p->ModifyCourses = f->ocbCourses->Checked();
  p->ModifyOffer = f->ocbModifyOffers->Checked();
  return p;
}

TfrmAddSimilarUnits::TfrmAddSimilarUnits(TComponent* AOwner) : TfrmReadyDialog(AOwner) {}

// Uses the frame but swaps its two buttons for its own pair on the bottom panel. Further down, the
// handlers are attached only after the texts and items are set, so filling does not rebuild the
// pattern again and again; one call at the end does it.
void TfrmAddSimilarUnits::AfterConstruction() {
  TfrmReadyDialog::AfterConstruction();
  BuildFrame(QStringLiteral("frmAddSimilarUnits"), QStringLiteral("Dodaj podobne zajęcia"), 385, 385,
             QStringLiteral("Dodawanie podobnych zajęć"));
  BorderStyle = bsSingle;
  // The frame's buttons are hidden, not removed, so bbOK and obbCancel remain valid pointers.
  bbOK->SetVisible(false);
  obbCancel->SetVisible(false);
  btnClose = Make<TLigBitBtn>(this);
  btnClose->SetName(QStringLiteral("btnClose"));
  btnClose->SetParent(pBottom);
  // Positions count from the right edge: at client width 385 this button covers 284 to 377 and
  // btnSave covers 187 to 280, a gap of 4 pixels.
  btnClose->SetBounds(ClientWidth() - 101, 6, 93, 31);
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;
  btnClose->SetCaption(QStringLiteral("Anuluj"));
  btnSave = Make<TLigBitBtn>(this);
  btnSave->SetName(QStringLiteral("btnSave"));
  btnSave->SetParent(pBottom);
  btnSave->SetBounds(ClientWidth() - 198, 6, 93, 31);
  btnSave->SetDefault(true);
  // Closes the window directly; no validation comes in between, unlike in the application dialogs.
  btnSave->ModalResult = mrOk;
  btnSave->SetCaption(QStringLiteral("Dodaj"));
  const int w = ClientWidth() - 70;
  TLigGroupBox* g = Group(QStringLiteral("gbParams"), QStringLiteral("Określ parametry nowych zajęć"), 6, 250);
  cbSemester = Captioned<TLigComboBox>(this, g, QStringLiteral("cbSemester"), QStringLiteral("Semestr :"), 20, w);
  seUnitsNumber = Captioned<TLigSpinEdit>(this, g, QStringLiteral("seUnitsNumber"), QStringLiteral("Liczba zajęć :"), 46, 200);
  seUnitsNumber->SetDataType(edtCardinal);
  seUnitsNumber->SetMaxLength(20);
  seUnitsNumber->SetText(QStringLiteral("0"));
  codeFormat = Captioned<TLigEdit>(this, g, QStringLiteral("codeFormat"), QStringLiteral("Format kodu :"), 72, w);
  // Read-only because RefreshPattern computes the text from the six parts.
  codeFormat->SetReadOnly(true);
  Plain<TLigLabel>(this, g, QStringLiteral("lbParts"), QStringLiteral("Składniki kodu:"), 10, 100, 200);
  Plain<TLigLabel>(this, g, QStringLiteral("lbDash"), QStringLiteral("-"), 10 + 3 * 56, 120, 10);
  Plain<TLigLabel>(this, g, QStringLiteral("lbValues"), QStringLiteral("Wartości początkowe:"), 10, 150, 200);
  for (int i = 0; i < 6; ++i) {
    // The parts are 56 pixels apart, and the second three are moved 16 further to make room for
    // the dash. The third part ends at 10 + 112 + 50 = 172, the dash stands at 178 and the fourth
    // part starts at 194.
    const int left = 10 + i * 56 + (i >= 3 ? 16 : 0);
    code[i] = Make<TLigComboBox>(this);
    code[i]->SetName(QStringLiteral("code%1").arg(i + 1));
    code[i]->SetParent(g);
    code[i]->SetBounds(left, 120, 50, 21);
    code[i]->SetCtX(0);
    code[i]->SetCtWidth(50);
    code[i]->SetWidth(50);
    codevalue[i] = Make<TLigEdit>(this);
    codevalue[i]->SetName(QStringLiteral("codevalue%1").arg(i + 1));
    codevalue[i]->SetParent(g);
    codevalue[i]->SetBounds(left, 170, 50, 21);
    codevalue[i]->SetCtX(0);
    codevalue[i]->SetCtWidth(50);
    codevalue[i]->SetWidth(50);
    codevalue[i]->SetDataType(edtABCabc123);
    // One character per part, so a fixed part fills exactly one place of the code.
    codevalue[i]->SetMaxLength(1);
    codevalue[i]->SetText(QStringLiteral("0"));
  }
  // Archival semesters are left out, so the current one may be absent; SelectOrFirst then falls
  // back to the first item.
  FillCombo(cbSemester, DialogLists().List(TDialogListKind::Semesters, false, true));
  SelectOrFirst(cbSemester, QString::number(DialogLists().CurrentSemester()));
  for (int i = 0; i < 6; ++i) {
    // The key 0 stands for a fixed character and 1 for a counting number. RefreshPattern and
    // GetParams both compare with 1, so these keys must change together with them.
    code[i]->AddItem(QStringLiteral("Znak"), QStringLiteral("0"));
    code[i]->AddItem(QStringLiteral("Inkrementacja liczby"), QStringLiteral("1"));
    code[i]->SetItemIndex(0);
    code[i]->OnChange = [this](TObject*) { RefreshPattern(); };
    codevalue[i]->OnChange = [this](TObject*) { RefreshPattern(); };
  }
  RefreshPattern();
}

// Shows a preview only; GetParams reads the parts themselves and not this text. With fixed A and
// 1, a counting third part, then 0, an empty value and 0, the result is "A1[d+] - 0 0". The blank
// keeps an empty part visible as a place. With the defaults it is "000 - 000".
void TfrmAddSimilarUnits::RefreshPattern() {
  QString parts[6];
  for (int i = 0; i < 6; ++i) {
    QString part = code[i]->iKey() == 1 ? QStringLiteral("[d+]") : codevalue[i]->Text();
    if (part.trimmed().isEmpty() || part.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
      part = QStringLiteral(" ");
    parts[i] = part;
  }
  codeFormat->SetText(parts[0] + parts[1] + parts[2] + QStringLiteral(" - ") + parts[3] + parts[4] + parts[5]);
}

std::unique_ptr<TAddSimilarUnitsDialogParams> TAddSimilarUnitsDialog::GetParams() {
  auto* f = Make<TfrmAddSimilarUnits>(nullptr);
  const TFreeGuard<TfrmAddSimilarUnits> guard{f};
  auto p = std::make_unique<TAddSimilarUnitsDialogParams>();
  p->ModalResult = f->ShowModal();
  // Values and params are filled in step: entry i of both describes part i + 1. A counting part
  // passes its value along too, although the preview shows [d+] in its place.
  for (int i = 0; i < 6; ++i) {
    p->FormatData->values << f->codevalue[i]->Text();
    p->FormatData->params << (f->code[i]->iKey() == 1 ? TFormatOptions::foAutoInc : TFormatOptions::foOriginal);
  }
  p->Semester = f->cbSemester->iKey();
  p->UnitsCount = f->seUnitsNumber->IntValue();
  return p;
}

// ------------------------------------------------------------ exams

TfrmChooseExamVectorDialog::TfrmChooseExamVectorDialog(TComponent* AOwner) : TfrmReadyDialog(AOwner) {}

void TfrmChooseExamVectorDialog::AfterConstruction() {
  TfrmReadyDialog::AfterConstruction();
  BuildFrame(QStringLiteral("frmChooseExamVectorDialog"), QStringLiteral("Wybór przeznaczenia egzaminu"), 372, 331);
  Position = poOwnerFormCenter;
  const int w = ClientWidth() - 50;
  // The table holds the addresses of the member pointers, so one loop can create the combos and
  // another fill them. Captions are read as UTF-8 because they contain Polish letters. Only the
  // semester comes without a zero entry. A new row here also needs its member and a line in
  // GetParams.
  struct TRow {
    TLigComboBox** Combo;
    const char* Name;
    const char* Caption;
    TDialogListKind Kind;
    bool WithZero;
  } rows[] = {
      {&cbUnv, "cbUnv", "Uczelnia :", TDialogListKind::Universities, true},
      {&cbFac, "cbFac", "Wydział :", TDialogListKind::Faculties, true},
      {&cbMjr, "cbMjr", "Kierunek :", TDialogListKind::Majors, true},
      {&cbSem, "cbSem", "Semestr :", TDialogListKind::Semesters, false},
      {&cbSemno, "cbSemno", "Nr sem. :", TDialogListKind::SemesterNumbers, true},
      {&cbSsys, "cbSsys", "System stud. :", TDialogListKind::StudySystems, true},
      {&cbStyp, "cbStyp", "Typ stud. :", TDialogListKind::StudyTypes, true},
  };
  // Rows are 26 pixels apart, so after the seven combos top is 10 + 7 * 26 = 192, where the hidden
  // access row goes.
  int top = 10;
  for (const TRow& r : rows) {
    *r.Combo = Captioned<TLigComboBox>(this, pMain, QString::fromLatin1(r.Name), QString::fromUtf8(r.Caption), top, w);
    top += 26;
  }
  lbLimitAccess = Plain<TLigLabel>(this, pMain, QStringLiteral("lbLimitAccess"), QStringLiteral("Wymagany :"), 10, top, 100);
  cbLimitAccess = Plain<TLigCheckBox>(this, pMain, QStringLiteral("cbLimitAccess"), QString(), kLabelWidth + 10, top, 20);
  // The row is hidden but its box is checked, so GetParams reports limitAccess as true as long as
  // nothing else changes the box.
  lbLimitAccess->SetVisible(false);
  cbLimitAccess->SetVisible(false);
  cbLimitAccess->SetChecked(true);
  // The lists are filled independently: choosing a faculty does not narrow the majors. An empty
  // list leaves its combo without a selection.
  for (const TRow& r : rows) {
    FillCombo(*r.Combo, DialogLists().List(r.Kind, r.WithZero, false));
    if ((*r.Combo)->Items().Count() > 0) (*r.Combo)->SetItemIndex(0);
  }
}

std::unique_ptr<TExamCardParams> TDialogChooseExamVector::GetParams() {
  auto* f = Make<TfrmChooseExamVectorDialog>(nullptr);
  const TFreeGuard<TfrmChooseExamVectorDialog> guard{f};
  auto p = std::make_unique<TExamCardParams>();
  p->ModalResult = f->ShowModal();
  p->vector.SetUniversity(f->cbUnv->iKey());
  p->vector.SetFaculty(f->cbFac->iKey());
  p->vector.SetMajor(f->cbMjr->iKey());
  // Study type and system are written straight to the fields, while university, faculty and major
  // go through setters.
  p->vector.FStudyType = f->cbStyp->iKey();
  p->vector.FStudySystem = f->cbSsys->iKey();
  p->semno = f->cbSemno->iKey();
  p->semester = f->cbSem->iKey();
  p->limitAccess = f->cbLimitAccess->Checked();
  return p;
}

// ------------------------------------------------------------ one semester

int ChooseSemesterKey(bool AWithZero) {
  // The name SEM ties the question to its answer: GetComboParams below must ask for the same one.
  TComboDialogComponent sem(QStringLiteral("SEM"));
  sem.Caption = QStringLiteral("Semestr");
  auto choices = std::make_unique<TDialogChoices>();
  const TDialogList list = DialogLists().List(TDialogListKind::Semesters, AWithZero, false);
  for (int i = 0; i < list.Count(); ++i) choices->push_back({list.Keys[i].toInt(), list.Names.value(i)});
  // The choices pass to the component, which is itself handed over by address and therefore has to
  // outlive the call below.
  sem.SetChoices(std::move(choices));
  const auto answers = TDialogMultiType::GetParams(QStringLiteral("Proszę wybrać semestr"), {&sem},
                                                   QStringLiteral("OK"), QStringLiteral("Anuluj"));
  // A missing answer object and one that is not OK both give -1; the combo is read only after both
  // tests.
  return answers && answers->isOK ? answers->GetComboParams(QStringLiteral("SEM")).Key : -1;
}
