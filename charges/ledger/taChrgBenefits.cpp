/*
 * Two modal windows that change the charges of a chosen group of students at once: one copies
 * benefits, the other marks charges as paid or unpaid. The shared base builds the controls, loads
 * and selects the group, and turns ticked charge types, students and date range into a C_DETAILS
 * condition. A run then works level by level inside one transaction: the main charges first, then
 * the extra charges hanging from them, until a level finds no more. Each handled charge adds a row
 * to the parallel report lists, which are printed after the commit; an exception at any level
 * rolls the whole run back.
 */
#include "charges/ledger/taChrgBenefits.h"

#include <cmath>

#include <QDate>
#include <QScopeGuard>

#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesGroupRemove.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicManager.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/sql/DB.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/TreeView.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// The printout variables are stored under these group names, so that each run can drop its own
// with RemoveVariablesInGroup once the report is printed.
const QString KCopyGroup = QStringLiteral("VARGRP_COPY_BENEFITS");
const QString KCopyDateGroup = QStringLiteral("VARGRP_COPY_BENEFITS_DATE");
const QString KSetPayedGroup = QStringLiteral("VARGRP_SET_PAYED");

// An integer of the server's reply, or raises.
qint64 Number(const QString& AText, const char* AWhat) {
  // Empty text fails the conversion too and raises. Callers turn the result back with
  // QString::number before putting it into SQL or a record, so what gets there is a plain integer
  // without blanks or other text.
  bool ok = false;
  const qint64 v = AText.trimmed().toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("%1: %2").arg(QLatin1String(AWhat), AText));
  return v;
}

// The rows of C_DETAILS, or raises.
TRows Read(const char* AID, const QString& AFields, const QString& AWhere) {
  // A failed read raises instead of giving an empty list, as the levels would take an empty list
  // for "nothing to do" and commit. The rows come ordered by ID.
  TRows rows;
  if (!TOOL_SelectRows(QLatin1String(AID), AFields, QStringLiteral("C_DETAILS"), AWhere, QStringLiteral("ID"), rows))
    throw EDatabaseError(QStringLiteral("C_DETAILS"));
  return rows;
}

// The condition of the deeper levels: the IDs alone, without the type, date or payment conditions
// of the first level. Both callers pass a list that is not empty.
QString IDsCondition(const QStringList& AIDs) {
  QString where;
  TOOL_MakeInCondition(QStringLiteral("ID"), AIDs, QString(), where);
  return where;
}

// A day as the charge columns take it (a date column on Firebird).
QString DateTimeText(TDateTime AValue) { return SQLDate(AValue); }

// The range's days on the date field: up to the end of its last day.
QString RangeCondition(const QString& AField, TLigRangeFilter* ARange) {
  // The times are cut off and the upper bound is the day after the last one, compared with "<".
  // For 1 to 31 March the condition is >= 1 March and < 1 April, so a row stamped during 31 March
  // still matches.
  const TDateTime from(std::trunc(ARange->DateFrom().Value())), after(std::trunc(ARange->DateTo().Value()) + 1);
  return QStringLiteral(" and (%1>='%2') and (%1<'%3')").arg(AField, DateTimeText(from), DateTimeText(after));
}

// A picker's date as written, or the null text of an empty one.
QString PickerText(TLigDatePicker* APicker) {
  // An empty picker may show as a null date or as the value 0; both give the word NULL, which
  // DateOnly recognises again for the report.
  return APicker->Date().IsNull() || APicker->Date().Value() == 0 ? QStringLiteral("NULL") : DateTimeText(APicker->Date());
}

// Turns a text of PickerText into what the report shows: nothing for NULL, otherwise the first ten
// characters.
QString DateOnly(const QString& AText) { return AText.trimmed().toUpper() == u"NULL" ? QString() : AText.left(10); }

}  // namespace

// ----------------------------------------------------------- the group base

TfrmChrgBenefitsGroup::TfrmChrgBenefitsGroup(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Runs after the constructors, so the virtual BuildOptions and FillTree called at its end reach
// the derived window. The derived AfterConstruction calls this first and can count on the controls
// being there.
void TfrmChrgBenefitsGroup::AfterConstruction() {
  TLigForm::AfterConstruction();
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(800);
  SetClientHeight(470);
  eFinObjName = PlaceControl<TLigEdit>(this, this, "eFinObjName", 30, 8, 380, 22);
  eFinObjName->SetCaption(CountCaption());
  eFinObjName->SetCtX(150);
  // The caption's room taken to the left would reach past the window's edge.
  eFinObjName->SetBounds(10, 8, 400, 22);
  eFinObjName->SetReadOnly(true);
  btnShowList = PlaceControl<TLigBitBtn>(this, this, "btnShowList", 420, 5, 90, 28);
  btnShowList->SetCaption(QStringLiteral("Lista..."));
  btnShowList->SetHint(QStringLiteral("Pokaż/ukryj listę studentów do grupowego dodania opłaty"));
  orfDates = PlaceControl<TLigRangeFilter>(this, this, "orfDates", 10, 36, 500, 22);
  orfDates->SetCaption(QStringLiteral("Zakres dat:"));
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie"));
  orfDates->SetFilterRangeType(frDate);
  orfDates->SetFullRange(true);
  lTypesBox = PlaceControl<TLigLabel>(this, this, "lTypesBox", 10, 64, 360, 18);
  lTypesBox->SetCaption(TypesCaption());
  tvChargeTypes = PlaceControl<TTreeView>(this, this, "tvChargeTypes", 10, 84, 360, 330);
  // The right button ticks a type anywhere on its node, the left one just on the icon, which
  // leaves a left click on the text for selecting and expanding.
  tvChargeTypes->OnMouseDown = [this](TObject*, TMouseButton AButton, TShiftState, int X, int Y) {
    TTreeNode* node = tvChargeTypes->GetNodeAt(X, Y);
    if (node && (AButton == mbRight || tvChargeTypes->GetHitTestInfoAt(X, Y) == htOnIcon)) ToggleNode(node);
  };
  tvChargeTypes->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == u' ' && tvChargeTypes->Selected()) ToggleNode(tvChargeTypes->Selected());
  };
  pOptions = PlaceControl<TLigPanel>(this, this, "pOptions", 380, 64, 410, 350);
  btnRun = PlaceControl<TLigBitBtn>(this, this, "btnRun", 580, 430, 100, 31);
  btnRun->SetCaption(QStringLiteral("&Wykonaj"));
  // The handler checks Enabled itself, so a run cannot start through it while the conditions of
  // acButtonRunUpdate do not hold.
  btnRun->OnClick = [this](TObject*) {
    if (btnRun->Enabled()) acButtonRunExecute();
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 690, 430, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Z&amknij"));
  // Closing by hand gives -1, which differs from the mrCancel that a failed run or an empty group
  // sets and from the mrOk of a finished run. While the student list is open the window does not
  // close.
  btnCancel->OnClick = [this](TObject*) {
    if (!pGroupList->Visible()) SetModalResult(TModalResult(-1));
  };
  pGroupList = PlaceControl<TLigPanel>(this, this, "pGroupList", 0, 60, 800, 360);
  ogGroup = PlaceControl<TLigGrid>(this, pGroupList, "ogGroup", 10, 24, 780, 330);
  pGroupList->SetVisible(false);
  btnShowList->OnClick = [this](TObject*) { ShowGroupList(!pGroupList->Visible()); };
  SetUpChargeGroupGrid(ogGroup);
  // A count below zero is shown as 0. No students is drawn bold and red, as a run would then end
  // in an error; one student has its own grammatical form.
  ogGroup->OnSelectedRowsChanged = [this](TObject*) {
    const int n = std::max(0, ogGroup->GetSelectedRecordsCount(true));
    eFinObjName->SetText(n == 1 ? QStringLiteral("1 studenta") : QString::number(n) + QStringLiteral(" studentów"));
    eFinObjName->Font().SetStyle(n == 0 ? fsBold : TFontStyles());
    eFinObjName->Font().SetColor(n == 0 ? clRed : clWindowText);
  };
  auto* actions = Make<TActionList>(this);
  // The shortcut does not pass through the button, so the button's state is worked out anew before
  // it is trusted.
  MakeAction(this, actions, "acButtonRun", "Ctrl+Enter", "", [this] {
    acButtonRunUpdate();
    if (btnRun->Enabled()) acButtonRunExecute();
  });
  MakeAction(this, actions, "acClose", "Esc", "", [this] {
    if (!pGroupList->Visible()) SetModalResult(TModalResult(-1));
  });
  // The order matters: BuildOptions fills pOptions, FitOptions then corrects what it placed there,
  // and FillTree needs the tree created above. FillTree uses the value sWho has at this moment.
  BuildOptions();
  FitOptions();
  FillTree();
}

// A caption grows its control to the left and a CtX to the right: the
// options are brought back inside the panel, each reaching at most its
// right edge (the content keeps its place after the caption).
void TfrmChrgBenefitsGroup::FitOptions() {
  // With a client width of 410 the right limit is 406. A control that its caption moved to -30 is
  // put at 4 and made 402 wide, so one pulled back from the left also stretches to the right
  // limit. A control already within both limits keeps its bounds.
  constexpr int Margin = 4;
  const int right = pOptions->ClientWidth() - Margin;
  for (int i = 0; i < pOptions->ControlCount(); ++i) {
    TControl* c = pOptions->Controls(i);
    const int left = std::max(c->Left(), Margin);
    if (left == c->Left() && c->Left() + c->Width() <= right) continue;
    c->SetBounds(left, c->Top(), std::max(right - left, 0), c->Height());
  }
}

// The list panel lies over the tree and the options. The label lTypesBox moves onto the panel as
// its heading and back again; 64 is the top it was given in AfterConstruction. Running and closing
// are blocked while the list is shown.
void TfrmChrgBenefitsGroup::ShowGroupList(bool AShow) {
  pGroupList->SetVisible(AShow);
  if (AShow) pGroupList->BringToFront();
  lTypesBox->SetParent(AShow ? static_cast<TWinControl*>(pGroupList) : static_cast<TWinControl*>(this));
  lTypesBox->SetLeft(10);
  lTypesBox->SetTop(AShow ? 4 : 64);
  lTypesBox->SetCaption(AShow ? ListCaption() : TypesCaption());
  acButtonRunUpdate();
}

void TfrmChrgBenefitsGroup::DoShow() {
  TLigForm::DoShow();
  // The opener must set SQL_Table before the window is shown. Without it FShown stays false, which
  // keeps the run button disabled.
  if (SQL_Table.trimmed().isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny! Nie ustawiono pola publicznego SQL_Table dla TfrmExportChrg!!!"));
    return;
  }
  ogGroup->SQL_Table = SQL_Table;
  ogGroup->SetSQL_Filter(SQL_GroupSelect);
  ogGroup->Refresh();
  // The whole group starts selected; the user takes students out through the list. The handler is
  // then called directly so that the count in eFinObjName is filled in whether or not the
  // selection reported a change.
  ogGroup->SelectAllRows();
  if (ogGroup->OnSelectedRowsChanged) ogGroup->OnSelectedRowsChanged(ogGroup);
  FShown = true;
  acButtonRunUpdate();
}

void TfrmChrgBenefitsGroup::ToggleNode(TTreeNode* ANode) {
  if (!ANode) return;
  // The picture is the sole record of the choice: 1 is ticked, anything else is not. ChosenTypes
  // reads the same picture, so a change of the indexes must be made in both places.
  ANode->SetImageIndex(ANode->ImageIndex == 1 ? 0 : 1);
  tvChargeTypes->SetSelected(ANode);
  // Counted anew over the whole tree, so the number follows the pictures however they were set
  // before.
  FiSelectedCount = 0;
  for (int i = 0; i < tvChargeTypes->Items()->Count(); ++i)
    if (tvChargeTypes->Items()->Item(i)->ImageIndex == 1) ++FiSelectedCount;
  FModified = true;
  acButtonRunUpdate();
}

void TfrmChrgBenefitsGroup::acButtonRunUpdate() {
  // FShown holds the run back until DoShow has loaded the group. Call this after any change to the
  // ticked count, the list's visibility or FShown, as nothing here recalculates the button by
  // itself.
  btnRun->SetEnabled(FShown && FiSelectedCount > 0 && !pGroupList->Visible());
  btnCancel->SetEnabled(!pGroupList->Visible());
}

// Builds the first level's condition. APayedTail is appended as it stands, so it must be empty or
// begin with " and ". ARangeField is the column the date range is tested on. An empty result means
// that the error was already shown and the window told to close, so the caller just returns.
QString TfrmChrgBenefitsGroup::ChosenCharges(const QString& ACancelText, const QString& APayedTail,
                                             const QString& ARangeField) {
  QString who;
  TOOL_MakeInCondition(QStringLiteral("WHO_ID"), ChosenStudentIDs(), QString(), who);
  // An empty condition stands for no chosen students. Going on would put empty brackets into the
  // SQL.
  if (who.trimmed().isEmpty()) {
    MsgError(ACancelText);
    SetModalResult(mrCancel);
    return QString();
  }
  const QStringList types = ChosenTypes();
  // With types 3 and 7 ticked this gives CHRG_TYPE in (3,7). Ticked nodes may carry no type number
  // at all, and then -1 keeps the IN list valid SQL.
  QString where = QStringLiteral("(DELETED = '") + Bool2Char(false) +
                  QStringLiteral("') and (CHRG_TYPE in (%1)) and (WHO=%2) and (%3)")
                      .arg(types.isEmpty() ? QStringLiteral("-1") : types.join(u','), QString::number(sWho.toInt()), who) +
                  APayedTail;
  if (!orfDates->FullRange()) where += RangeCondition(ARangeField, orfDates);
  // Main charges only: their extra charges follow them level by level.
  return where + QStringLiteral(" and ((EX_PAYM_FROM_CHRG is null) or (EX_PAYM_FROM_CHRG<=0))");
}

QStringList TfrmChrgBenefitsGroup::ChosenStudentIDs() const {
  return ChargeGroupPayerIDs(ogGroup);
}

QStringList TfrmChrgBenefitsGroup::ChosenTypes() const {
  QStringList types;
  // The node's absolute index is its position in slChrgTypeCDs, so the list and the tree must be
  // filled in the same order. A ticked node without a number there, such as a heading, is skipped,
  // although it counts in FiSelectedCount.
  for (int i = 0; i < tvChargeTypes->Items()->Count(); ++i) {
    TTreeNode* node = tvChargeTypes->Items()->Item(i);
    if (node->ImageIndex != 1) continue;
    bool ok = false;
    const int type = slChrgTypeCDs.value(node->AbsoluteIndex()).toInt(&ok);
    if (ok) types << QString::number(type);
  }
  return types;
}

// Runs ALevels between Begin and Commit. False means that the transaction did not begin, a level
// raised, or the commit failed; the last two are rolled back. The levels report failure by
// exceptions derived from std::exception. Their text is dropped here, and the callers show their
// own message.
bool TfrmChrgBenefitsGroup::InOneTransaction(const std::function<void()>& ALevels) {
  // Must come before the levels: it empties FTaken, and IDs left from an earlier run would make
  // the levels skip those charges.
  ClearReport();
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // Puts the former cursor back on every way out, and before the callers show a message.
  const auto restore = qScopeGuard([cursor] { Screen->SetCursor(cursor); });
  TChargeTransaction transaction;
  if (!transaction.Begin()) return false;
  try {
    ALevels();
    if (transaction.Commit()) return true;
  } catch (const std::exception&) {
  }
  transaction.RollBack();
  return false;
}

// After a failed run the callers also clear the report, since its rows describe changes that were
// rolled back.
void TfrmChrgBenefitsGroup::ClearReport() {
  for (QStringList* l : {&slFullNames, &slChrgTypes, &slAmounts, &slAmountTotals, &slAccCur, &slAccFut, &slAccCurNo,
                         &slAccFutNo})
    l->clear();
  Done = 0;
  FTaken.clear();
}

// Appends exactly one entry to each of the eight lists, as the report matches them by position.
// Done counts the same rows and tells the callers whether there is anything to print.
void TfrmChrgBenefitsGroup::AddReportRow(const QString& AWho, const QString& AWhoID, const QString& AType,
                                         const QString& AAmount, const QString& AAmountTotal, const QString& AAccCur,
                                         const QString& AAccFut) {
  QString name;
  TOOL_GetFinObjectFullName(AWho, AWhoID, QStringLiteral("$DEGREE $NAME $FORENAME"), name);
  slFullNames << name;
  slChrgTypes << AType.trimmed();
  slAmounts << ChargeMoneyText(TChargeAmount::ParseE(AAmount, QStringLiteral("AMOUNT")));
  slAmountTotals << ChargeMoneyText(TChargeAmount::ParseE(AAmountTotal, QStringLiteral("AMOUNT_TOTAL")));
  // A missing account is passed as NULL and not left out, so the current account stays at position
  // 0 and the future one at 1. value() gives an empty text when the reply is shorter, which keeps
  // the lists equally long.
  QStringList numbers, names;
  TOOL_EX_GetFinAccParams({AAccCur.trimmed().isEmpty() ? QStringLiteral("NULL") : AAccCur.trimmed(),
                           AAccFut.trimmed().isEmpty() ? QStringLiteral("NULL") : AAccFut.trimmed()},
                          numbers, names);
  slAccCur << names.value(0);
  slAccFut << names.value(1);
  slAccCurNo << numbers.value(0);
  slAccFutNo << numbers.value(1);
  ++Done;
}

// Stores each list under the prefix and its name, for example COPY_BENEFITS_FULLNAME, and opens
// the choice of a template for ASubtype. The variables stay in the store afterwards; the caller
// removes the group.
void TfrmChrgBenefitsGroup::PrintReport(const QString& AGroup, const QString& APrefix, const QString& ASubtype) {
  TVariableCUBE& store = TVariableCUBE::Instance();
  const auto list = [&](const char* AName, const QStringList& AValues) {
    TStringList l;
    for (const QString& s : AValues) l.Add(s);
    store.AddVariableDBList(APrefix + QLatin1String(AName), l, AGroup, false);
  };
  list("FULLNAME", slFullNames);
  list("CHRG_TYPE", slChrgTypes);
  list("AMOUNT", slAmounts);
  list("AMOUNT_TOTAL", slAmountTotals);
  list("ACC_CUR", slAccCur);
  list("ACC_FUT", slAccFut);
  list("ACC_CUR_NO", slAccCurNo);
  list("ACC_FUT_NO", slAccFutNo);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("2"), ASubtype, 0);
}

// Gives the charges directly below one charge, tied to it as an extra payment or as interest,
// without the deleted ones. Deeper ones are found when the caller's next level asks for the
// children of these.
QStringList TfrmChrgBenefitsGroup::ExtraCharges(const QString& AChargeID) {
  const QString id = QString::number(Number(AChargeID, "ID"));
  QStringList ids;
  for (const QStringList& r :
       Read("ID01970003", QStringLiteral("ID"),
            QStringLiteral("DELETED = '%1' and (EX_PAYM_FROM_CHRG=%2 or INTEREST_FROM_CHRG=%2)").arg(Bool2Char(false), id)))
    ids << QString::number(Number(r.value(0), "ID"));
  return ids;
}

// ------------------------------------------------------------------ copying

TfrmChrgCopyBenefits::TfrmChrgCopyBenefits(TComponent* AOwner) : TfrmChrgBenefitsGroup(AOwner) {}

void TfrmChrgCopyBenefits::AfterConstruction() {
  TfrmChrgBenefitsGroup::AfterConstruction();
  SetName(QStringLiteral("frmChrgCopyBenefits"));
  SetCaption(QStringLiteral("Kopiowanie świadczeń"));
}

void TfrmChrgCopyBenefits::FillTree() { TOOL_FillCostChargeTypesTree(tvChargeTypes, nullptr, slChrgTypeCDs, sWho); }

void TfrmChrgCopyBenefits::BuildOptions() {
  auto* note = PlaceControl<TLigLabel>(this, this, "lExtrasNote", 10, 416, 520, 18);
  note->SetCaption(QStringLiteral("Opłaty dołączone do opłat zaznaczonych typów zostaną skopiowane automatycznie"));
  // The item keys are C_DETAILS column names and go into the range condition unchanged. This box
  // and the note stand on the window itself, so FitOptions, which goes through pOptions, does not
  // move them.
  cbDateField = PlaceControl<TLigComboBox>(this, this, "cbDateField", 520, 36, 270, 22);
  cbDateField->AddItem(QStringLiteral("Data płatności"), QStringLiteral("DATE_TO"));
  cbDateField->AddItem(QStringLiteral("Okres od"), QStringLiteral("PERIOD_FROM"));
  cbDateField->AddItem(QStringLiteral("Okres do"), QStringLiteral("PERIOD_TO"));
  cbDateField->SetItemIndex(0);
  auto* title = PlaceControl<TLigLabel>(this, pOptions, "lNewData", 4, 0, 360, 18);
  title->SetCaption(QStringLiteral("Dane nowych świadczeń"));
  title->Font().SetStyle(fsBold);
  const auto date = [this](TLigDatePicker*& APicker, const char* AName, const char* ACaption, int ATop) {
    APicker = PlaceControl<TLigDatePicker>(this, pOptions, AName, 4, ATop, 320, 22);
    APicker->SetCaption(QString::fromUtf8(ACaption));
    APicker->SetCtX(165);
  };
  cbPayed = PlaceControl<TLigCheckBox>(this, pOptions, "cbPayed", 4, 22, 110, 20);
  cbPayed->SetCaption(QStringLiteral("Wypłacone"));
  eInvoiceNo = PlaceControl<TLigEdit>(this, pOptions, "eInvoiceNo", 120, 22, 280, 22);
  eInvoiceNo->SetCaption(QStringLiteral("Nr dok. kasowego :"));
  eInvoiceNo->SetCtX(140);
  // The caption's room taken to the left would cover the check box.
  eInvoiceNo->SetBounds(120, 22, 280, 22);
  eInvoiceNo->SetMaxLength(20);
  date(dtDateTo, "dtDateTo", "Data płatności :", 48);
  date(dtDatePayment, "dtDatePayment", "Data realizacji :", 72);
  date(dtDateInterest, "dtDateInterest", "Data liczenia ods. :", 96);
  date(dtPeriodFrom, "dtPeriodFrom", "Za okres od :", 120);
  date(dtPeriodTo, "dtPeriodTo", "Za okres do :", 144);
  eDescr = PlaceControl<TLigEdit>(this, pOptions, "eDescr", 4, 168, 360, 22);
  eDescr->SetCaption(QStringLiteral("Tytułem :"));
  eDescr->SetCtX(165);
  eDescr->SetMaxLength(70);
  cbDefaultDay = PlaceControl<TLigCheckBox>(this, pOptions, "cbDefaultDay", 4, 194, 360, 20);
  cbDefaultDay->SetCaption(QStringLiteral("Dzień domyślny"));
  cbDefaultDay->SetHint(QStringLiteral("Wypełniaj datę płatności wg dnia domyślnego dla danej osoby"));
  cbCopyUnpaid = PlaceControl<TLigCheckBox>(this, pOptions, "cbCopyUnpaid", 4, 216, 360, 20);
  cbCopyUnpaid->SetCaption(QStringLiteral("Kopiuj także kwotę zaległą"));
  cbFixPayMeth = PlaceControl<TLigCheckBox>(this, pOptions, "cbFixPayMeth", 4, 238, 360, 20);
  cbFixPayMeth->SetCaption(QStringLiteral("Poprawiaj sposób płatności"));
  cbSem = PlaceControl<TLigComboBox>(this, pOptions, "cbSem", 4, 264, 360, 22);
  cbSem->SetCaption(QStringLiteral("Semestr akad. :"));
  cbSem->SetCtX(165);
  cbSemNo = PlaceControl<TLigComboBox>(this, pOptions, "cbSemNo", 4, 290, 360, 22);
  cbSemNo->SetCaption(QStringLiteral("Nr semestru :"));
  cbSemNo->SetCtX(165);
  TOOL_FillComboFromGenericDicByKey(cbSem, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEM")), false,
                                    QString(), QString());
  // The blank item is not the same as no choice: once picked, it has an empty key, and _DoCopy
  // then keeps the source charge's semester.
  cbSem->InsertItem(0, QString(), QString());
  TOOL_FillComboFromGenericDicByKey(cbSemNo, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")), false,
                                    QString(), QString());
  cbSem->SetItemIndex(-1);
  cbSemNo->SetItemIndex(-1);
  // The flags tell a user's choice from the initial state. Each handler holds a pointer to a field
  // of this window, which lives as long as its boxes.
  for (auto [box, flag] : {std::pair{cbSem, &FSemChosen}, std::pair{cbSemNo, &FSemNoChosen}}) {
    box->OnClick = [flag](TObject*) { *flag = true; };
    box->OnChange = [flag](TObject*) { *flag = true; };
  }
  // The document number and the realisation date belong to a paid charge, so they can be edited
  // while the box is ticked. Called once here to set the first state.
  const auto payed = [this] {
    eInvoiceNo->SetEnabled(cbPayed->Checked());
    dtDatePayment->SetEnabled(cbPayed->Checked());
  };
  cbPayed->OnClick = [payed](TObject*) { payed(); };
  payed();
}

// The defaults come from the server's clock, not the workstation's. The period is the whole
// current month: on 14 February 2024 it runs from 1 to 29 February.
void TfrmChrgCopyBenefits::DoShow() {
  const TDateTime now = TFunctions::GetServerTime();
  const QDate today = now.ToQDate();
  for (TLigDatePicker* p : {dtDateTo, dtDatePayment, dtDateInterest}) p->SetDate(TDateTime(std::trunc(now.Value())));
  dtPeriodFrom->SetDate(TDateTime::FromQDate(QDate(today.year(), today.month(), 1)));
  dtPeriodTo->SetDate(TDateTime::FromQDate(QDate(today.year(), today.month(), today.daysInMonth())));
  TfrmChrgBenefitsGroup::DoShow();
  // No semester chosen until the user picks one.
  cbSem->SetItemIndex(-1);
  cbSemNo->SetItemIndex(-1);
  // Cleared last, because setting the index above may itself fire the handlers that raise these
  // flags.
  FSemChosen = FSemNoChosen = false;
}

// Copies one level of charges and calls itself for their extras. AParents maps a source charge's
// ID to the ID of its parent's copy; it is empty on the first level. Example: charge 10 with the
// extra 11 is copied as 50, the next level gets {11: 50}, and the copy of 11 is saved with
// EX_PAYM_FROM_CHRG 50.
void TfrmChrgCopyBenefits::_DoCopy(const QString& AWhere, const QMap<QString, QString>& AParents, bool AFirst) {
  WaitStart(AFirst ? QStringLiteral("Wczytywanie opłat...") : QStringLiteral("Wczytywanie opłat dołączonych..."));
  TRows rows;
  try {
    rows = Read("ID01970001",
                QStringLiteral("ID,WHO,WHO_ID,CHRG_TYPE,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DATE_TO,DATE_INTEREST,"
                               "DATE_PAYMENT,AMOUNT,AMOUNT_PAYED,AMOUNT_UNPAID,AMOUNT_DEDUCTED,AMOUNT_TOTAL,"
                               "DEDUCTION_REASON,PAYED,EX_PAYM_FROM_CHRG,DESCR,PERIOD_FROM,PERIOD_TO,PAY_METH,"
                               "PLUGIN_DATA,ACC_CUR_ID,ACC_FUT_ID,INVOICE_ID,STATE,SEMNUMBER,SEM"),
                AWhere);
  } catch (...) {
    // The wait window is closed before the exception goes on to InOneTransaction, which knows
    // nothing of it.
    WaitEnd();
    throw;
  }
  WaitEnd();
  // Must name the same columns in the same order as the SELECT above, without its leading ID:
  // fields[i] is filled from row.value(i + 1). A column added to one list has to be added to the
  // other, and the fixed row numbers below depend on the order as well.
  static const QStringList fields =
      QStringLiteral("WHO,WHO_ID,CHRG_TYPE,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DATE_TO,DATE_INTEREST,"
                     "DATE_PAYMENT,AMOUNT,AMOUNT_PAYED,AMOUNT_UNPAID,AMOUNT_DEDUCTED,AMOUNT_TOTAL,DEDUCTION_REASON,"
                     "PAYED,EX_PAYM_FROM_CHRG,DESCR,PERIOD_FROM,PERIOD_TO,PAY_METH,PLUGIN_DATA,ACC_CUR_ID,ACC_FUT_ID,"
                     "INVOICE_ID,STATE,SEMNUMBER,SEM")
          .split(u',');
  QMap<QString, QString> next;
  QStringList nextIDs;
  // Closes the progress bar when a row raises; on the normal way it is already closed before the
  // next level starts.
  const auto finish = qScopeGuard([] { ProgressFinish(); });
  ProgressStart(AFirst ? QStringLiteral("Kopiowanie opłat...") : QStringLiteral("Kopiowanie opłat dołączonych..."), true,
                double(rows.size()));
  for (const QStringList& row : rows) {
    if (ProgressAborted()) break;
    const QString sourceID = QString::number(Number(row.value(0), "ID"));
    // A charge is handled once per run. An interest charge without EX_PAYM_FROM_CHRG, for
    // instance, can be read on the first level and be found again below its parent. It also ends
    // the recursion if charges refer to each other in a circle, as a skipped row adds no children.
    if (FTaken.contains(sourceID)) {
      ProgressStep();
      continue;
    }
    FTaken.insert(sourceID);
    TDbRecord r(QStringLiteral("C_DETAILS"), QStringLiteral("ID,") + fields.join(u','), wtAdd, true, QString());
    // The copy starts as the source's values, with NULL for empty ones, and the lines below
    // replace what the window decides. The source's ID is not carried over.
    for (int i = 0; i < fields.size(); ++i) {
      const QString v = row.value(i + 1).trimmed();
      r.SetValue(fields[i], v.isEmpty() ? QStringLiteral("NULL") : v);
    }
    const QString who = QString::number(Number(row.value(1), "WHO"));
    const QString whoID = QString::number(Number(row.value(2), "WHO_ID"));
    const QString type = QString::number(Number(row.value(3), "CHRG_TYPE"));
    r.SetValue(QStringLiteral("PAYED"), Bool2Char(cbPayed->Visible() && cbPayed->Checked()));
    r.SetValue(QStringLiteral("DESCR"), eDescr->Text().left(70));
    // INVOICE_ID takes a whole number; an empty text or one that is not a number is saved as 0.
    bool ok = false;
    const qint64 invoice = eInvoiceNo->Text().trimmed().toLongLong(&ok);
    r.SetValue(QStringLiteral("INVOICE_ID"), QString::number(ok ? invoice : 0));
    TDateTime dateTo = dtDateTo->Date();
    // The month and year come from the picker and the day from the payer's default for this charge
    // type. With 10 April in the picker, a default day of 15 gives 15 April and 31 gives 30 April.
    // Day 1 is the starting value handed to the lookup.
    if (cbDefaultDay->Visible() && cbDefaultDay->Checked() && !dateTo.IsNull()) {
      QString day = QStringLiteral("1");
      TOOL_GetChargeDefaultDay(who, whoID, type, day);
      // A day the month has not is its last day.
      dateTo = TDateTime::FromQDate(ChargeDateOnDay(dateTo.ToQDate(), int(Number(day, "DEFAULT_DAY"))));
    }
    r.SetValue(QStringLiteral("DATE_TO"), dateTo.IsNull() || dateTo.Value() == 0 ? QStringLiteral("NULL") : DateTimeText(dateTo));
    r.SetValue(QStringLiteral("DATE_INTEREST"), PickerText(dtDateInterest));
    r.SetValue(QStringLiteral("DATE_PAYMENT"), PickerText(dtDatePayment));
    r.SetValue(QStringLiteral("PERIOD_FROM"), PickerText(dtPeriodFrom));
    r.SetValue(QStringLiteral("PERIOD_TO"), PickerText(dtPeriodTo));
    // Three outcomes: no choice gives NULL, an item with a key gives that key, and the blank item
    // leaves the value copied from the source. A remaining empty value or 0 then becomes NULL.
    const auto chosen = [&r](TLigComboBox* ABox, bool AChosen, const QString& AField) {
      if (!AChosen || ABox->ItemIndex() < 0) r.SetValue(AField, QStringLiteral("NULL"));
      else if (const QString key = ABox->SelectedKey().trimmed(); !key.isEmpty())
        r.SetValue(AField, QString::number(Number(key, "SEM")));
      const QString v = r.GetValue(AField).trimmed();
      if (v.isEmpty() || v == u"0") r.SetValue(AField, QStringLiteral("NULL"));
    };
    chosen(cbSem, FSemChosen, QStringLiteral("SEM"));
    chosen(cbSemNo, FSemNoChosen, QStringLiteral("SEMNUMBER"));
    // Without the option the copy leaves out the arrears. A source with a total of 500 and 120
    // unpaid gives a copy with a total of 380 and 0 unpaid. Columns 20 and 18 are AMOUNT_TOTAL and
    // AMOUNT_UNPAID in the SELECT above.
    if (!cbCopyUnpaid->Checked()) {
      const TChargeAmount total = TChargeAmount::ParseE(row.value(20), QStringLiteral("AMOUNT_TOTAL"));
      const TChargeAmount unpaid = TChargeAmount::ParseE(row.value(18), QStringLiteral("AMOUNT_UNPAID"));
      r.SetValue(QStringLiteral("AMOUNT_TOTAL"), (total - unpaid).SQL4());
      r.SetValue(QStringLiteral("AMOUNT_UNPAID"), TChargeAmount().SQL4());
    }
    // Applies to payers of kind 1, the students. One with a bank account on record gets PAY_METH
    // 1; without an account the source's payment method stays.
    if (cbFixPayMeth->Checked() && who == u"1") {
      QString accNo, bankID, accID;
      TOOL_GetBankAccount(who, whoID, accNo, bankID, accID);
      if (accID.trimmed().toLongLong() > 0) r.SetValue(QStringLiteral("PAY_METH"), QStringLiteral("1"));
    }
    // The copy must hang from the parent's copy, not from the source's parent. A main charge gets
    // 0, which ChosenCharges also counts as having no parent.
    r.SetValue(QStringLiteral("EX_PAYM_FROM_CHRG"), AParents.value(sourceID, QStringLiteral("0")));
    QString newID;
    TOOL_SaveChargeGetID(r, who, whoID, type, newID);
    // A save that gives no positive ID raises, which withdraws the copies made so far too. The
    // extras need this ID as their parent.
    if (Number(newID, "ID") <= 0) throw EDatabaseError(QStringLiteral("C_DETAILS"));
    // The amounts are taken from the record and not from the source row, so the report shows the
    // total after the arrears were left out.
    AddReportRow(who, whoID, type, r.GetValue(QStringLiteral("AMOUNT")), r.GetValue(QStringLiteral("AMOUNT_TOTAL")),
                 r.GetValue(QStringLiteral("ACC_CUR_ID")), r.GetValue(QStringLiteral("ACC_FUT_ID")));
    // The children are looked up by the source's ID, so the fresh copies, which refer to other
    // fresh copies, are not picked up. An extra found under two parents stays with the first.
    for (const QString& extra : ExtraCharges(sourceID))
      if (!next.contains(extra)) {
        next.insert(extra, newID);
        nextIDs << extra;
      }
    ProgressStep();
  }
  // Closed here so that the next level can open its own bar; the guard's later call comes on top
  // of this one.
  ProgressFinish();
  if (!nextIDs.isEmpty()) _DoCopy(IDsCondition(nextIDs), next, false);
}

void TfrmChrgCopyBenefits::acButtonRunExecute() {
  // Compared as whole days and just when both dates are filled in. A payment date after the end of
  // the period is allowed once the user confirms it; a "no" leaves the window open with its
  // entries.
  const TDateTime dateTo(std::trunc(dtDateTo->Date().Value())), periodTo(std::trunc(dtPeriodTo->Date().Value()));
  if (!dtDateTo->Date().IsNull() && !dtPeriodTo->Date().IsNull() && dtPeriodTo->Date().Value() != 0 &&
      dateTo.Value() > periodTo.Value() &&
      !MsgQuestion(QStringLiteral("<big><b>UWAGA:</b> Data płatności jest późniejsza niż data końcowa okresu (w polu: "
                                  "<b>Za okres do</b>).||Kontynuować kopiowanie?</big>")))
    return;
  if (!MsgQuestion(QStringLiteral("Czy skopiować zaznaczone typy świadczeń dla grupy studentów?"))) return;
  const QString field = cbDateField->SelectedKey().isEmpty() ? QStringLiteral("DATE_TO") : cbDateField->SelectedKey();
  const QString where =
      ChosenCharges(QStringLiteral("Błąd krytyczny !||Anulowanie kopiowania świadczeń."), QString(), field);
  // ChosenCharges has already shown the error and set the modal result.
  if (where.isEmpty()) return;
  if (!InOneTransaction([&] { _DoCopy(where, {}, true); })) {
    MsgError(QStringLiteral("(_DoCopy) Błąd w trakcie kopiowania opłat.||Kopiowanie zostało wycofane, żadna opłata "
                            "nie została skopiowana."));
    // Drops the rows gathered before the failure, so they cannot appear in a report.
    ClearReport();
    SetModalResult(mrCancel);
    return;
  }
  if (Done == 0) {
    MsgInfo(QStringLiteral("Żadna opłata nie została skopiowana."));
  } else {
    TVariableCUBE& store = TVariableCUBE::Instance();
    // The single values are stored before PrintReport, which adds the lists and prints at once.
    // Both groups are removed afterwards so that a later printout does not find old values.
    store.AddVariableString(QStringLiteral("COPY_BENEFITS_DESCR"), eDescr->Text(), KCopyGroup);
    store.AddVariableString(QStringLiteral("COPY_BENEFITS_PAYED"),
                            cbPayed->Checked() ? QStringLiteral("Wypłacone")
                                               : QStringLiteral("Nie ") + cbPayed->Caption().toLower(),
                            KCopyGroup);
    const auto date = [&](const char* AName, const QString& AText) {
      store.AddVariableString(QLatin1String(AName), DateOnly(AText), KCopyDateGroup);
    };
    date("COPY_BENEFITS_DATE_TO", PickerText(dtDateTo));
    date("COPY_BENEFITS_DATE_INTEREST", PickerText(dtDateInterest));
    date("COPY_BENEFITS_DATE_PAYMENT", PickerText(dtDatePayment));
    date("COPY_BENEFITS_PERIOD_FROM", PickerText(dtPeriodFrom));
    date("COPY_BENEFITS_PERIOD_TO", PickerText(dtPeriodTo));
    PrintReport(KCopyGroup, QStringLiteral("COPY_BENEFITS_"), QStringLiteral("5"));
    store.RemoveVariablesInGroup(KCopyGroup);
    store.RemoveVariablesInGroup(KCopyDateGroup);
  }
  SetModalResult(mrOk);
}

// ------------------------------------------------------------------ marking

TfrmChrgPayoutBenefits::TfrmChrgPayoutBenefits(TComponent* AOwner) : TfrmChrgBenefitsGroup(AOwner) {}

void TfrmChrgPayoutBenefits::AfterConstruction() {
  TfrmChrgBenefitsGroup::AfterConstruction();
  SetName(QStringLiteral("frmChrgPayoutBenefits"));
  SetCaption(QStringLiteral("Oznaczenie opłat jako zapłaconych/niezapłaconych"));
}

// Offers the tree of TOOL_FillChargeTypesTree, while the copying window uses the cost types. Both
// fill slChrgTypeCDs, from which ChosenTypes takes the numbers.
void TfrmChrgPayoutBenefits::FillTree() { TOOL_FillChargeTypesTree(tvChargeTypes, slChrgTypeCDs, sWho); }

void TfrmChrgPayoutBenefits::BuildOptions() {
  auto* title = PlaceControl<TLigLabel>(this, pOptions, "lOperation", 4, 0, 360, 18);
  title->SetCaption(QStringLiteral("Wybór operacji"));
  title->Font().SetStyle(fsBold);
  rbPayed = PlaceControl<TLigRadioButton>(this, pOptions, "rbPayed", 4, 24, 360, 20);
  rbPayed->SetCaption(QStringLiteral("Oznacz jako zapłacone / zrealizowane"));
  rbUnpaid = PlaceControl<TLigRadioButton>(this, pOptions, "rbUnpaid", 4, 48, 360, 20);
  rbUnpaid->SetCaption(QStringLiteral("Oznacz jako niezapłacone / niezrealizowane"));
  rbPayed->SetChecked(true);
  cbSetDate = PlaceControl<TLigCheckBox>(this, pOptions, "cbSetDate", 4, 80, 360, 20);
  cbSetDate->SetCaption(QStringLiteral("Ustaw datę realizacji (wpłaty)"));
  cbSetDate->SetChecked(true);
  dtPayment = PlaceControl<TLigDatePicker>(this, pOptions, "dtPayment", 24, 104, 240, 22);
  dtPayment->SetCaption(QStringLiteral("Data :"));
  dtPayment->SetCtX(60);
  rbPayed->OnClick = [this](TObject*) { UpdateChoice(); };
  rbUnpaid->OnClick = [this](TObject*) { UpdateChoice(); };
  cbSetDate->OnClick = [this](TObject*) { UpdateChoice(); };
  UpdateChoice();
}

// The date depends on two choices: the box can be used when marking as paid, and the picker when
// the box is both usable and ticked. The box keeps its tick while disabled, hence the test of
// Enabled as well.
void TfrmChrgPayoutBenefits::UpdateChoice() {
  cbSetDate->SetEnabled(rbPayed->Checked());
  dtPayment->SetEnabled(cbSetDate->Enabled() && cbSetDate->Checked());
}

void TfrmChrgPayoutBenefits::DoShow() {
  // Set at each showing from the server's day, without the time.
  dtPayment->SetDate(TDateTime(std::trunc(TFunctions::GetServerTime().Value())));
  TfrmChrgBenefitsGroup::DoShow();
}

// Marks one level of charges and calls itself for their extras, in the same way as _DoCopy but
// without a map of parents, as no link between charges changes. An extra is marked whatever its
// own PAYED was, since the deeper condition holds just the IDs.
void TfrmChrgPayoutBenefits::_DoSetPayed(const QString& AWhere, bool AFirst) {
  WaitStart(AFirst ? QStringLiteral("Wczytywanie opłat...") : QStringLiteral("Wczytywanie opłat dołączonych..."));
  TRows rows;
  try {
    rows = Read("ID01970002", QStringLiteral("ID,WHO,WHO_ID,CHRG_TYPE,DATE_TO,AMOUNT,AMOUNT_TOTAL,ACC_CUR_ID,ACC_FUT_ID"),
                AWhere);
  } catch (...) {
    WaitEnd();
    throw;
  }
  WaitEnd();
  const bool payed = rbPayed->Checked();
  // Marking as unpaid leaves DATE_PAYMENT as it is in the row.
  const bool setDate = payed && cbSetDate->Enabled() && cbSetDate->Checked();
  QStringList next;
  const auto finish = qScopeGuard([] { ProgressFinish(); });
  ProgressStart(AFirst ? QStringLiteral("Oznaczanie opłat...") : QStringLiteral("Oznaczanie opłat dołączonych..."), true,
                double(rows.size()));
  for (const QStringList& row : rows) {
    if (ProgressAborted()) break;
    const qint64 id = Number(row.value(0), "ID");
    const QString sourceID = QString::number(id);
    if (FTaken.contains(sourceID)) {
      ProgressStep();
      continue;
    }
    FTaken.insert(sourceID);
    const QString who = QString::number(Number(row.value(1), "WHO"));
    const QString whoID = QString::number(Number(row.value(2), "WHO_ID"));
    const QString type = QString::number(Number(row.value(3), "CHRG_TYPE"));
    ChargeUpdateSQL().Put(QStringLiteral("PAYED"), Bool2Char(payed));
    if (setDate) ChargeUpdateSQL().Put(QStringLiteral("DATE_PAYMENT"), DateTimeText(dtPayment->Date()));
    // Put gathers the columns and UpdateE writes them to the row of this ID. Anything but exactly
    // one changed row raises and so withdraws the whole run.
    if (ChargeUpdateSQL().UpdateE(int(id), QStringLiteral("(_DoSetPayed) Błąd w trakcie oznaczania opłat.")) != 1)
      throw EDatabaseError(QStringLiteral("(_DoSetPayed) Błąd w trakcie oznaczania opłat."));
    // C_MAIN keeps the sums per payer and charge type, so its state has to be refreshed after each
    // change of PAYED. It happens inside the transaction, and a failure undoes the marking too.
    if (!TOOL_RefreshChargeAutoState(who, whoID, type)) throw EDatabaseError(QStringLiteral("C_MAIN"));
    // The numbers are positions in the SELECT above: 5 and 6 the amounts, 7 and 8 the accounts.
    AddReportRow(who, whoID, type, row.value(5), row.value(6), row.value(7), row.value(8));
    for (const QString& extra : ExtraCharges(sourceID))
      if (!next.contains(extra)) next << extra;
    ProgressStep();
  }
  ProgressFinish();
  if (!next.isEmpty()) _DoSetPayed(IDsCondition(next), false);
}

void TfrmChrgPayoutBenefits::acButtonRunExecute() {
  if (!MsgQuestion(QStringLiteral("Czy oznaczyć wybrane typy opłat dla grupy studentów?"))) return;
  const bool payed = rbPayed->Checked();
  // Reads just the main charges in the opposite state: marking as paid takes those with PAYED
  // false. Charges already in the wanted state are neither written nor listed. The range is tested
  // on DATE_TO.
  const QString where = ChosenCharges(QStringLiteral("Błąd krytyczny !||Anulowanie oznaczania opłat."),
                                      QStringLiteral(" and (PAYED='") + Bool2Char(!payed) + QStringLiteral("')"),
                                      QStringLiteral("DATE_TO"));
  if (where.isEmpty()) return;
  if (!InOneTransaction([&] { _DoSetPayed(where, true); })) {
    // The message needs Done, the number of charges marked before the failure, so ClearReport must
    // come after it.
    MsgError(QStringLiteral("(_DoSetPayed) Błąd w trakcie oznaczania opłat.||Oznaczenie %1 opłat zostało wycofane, "
                            "żadna opłata nie została oznaczona.")
                 .arg(Done));
    ClearReport();
    SetModalResult(mrCancel);
    return;
  }
  // When nothing matched, the empty report is skipped but the window still closes with mrOk.
  if (Done == 0) {
    MsgInfo(QStringLiteral("Żadna opłata nie została oznaczona."));
  } else {
    TVariableCUBE& store = TVariableCUBE::Instance();
    store.AddVariableString(QStringLiteral("SET_PAYED_PAYED_SHT"), payed ? QStringLiteral("T") : QStringLiteral("N"),
                            KSetPayedGroup);
    // The date is given to the report under the same condition as it was written to the charges;
    // otherwise the variable is empty.
    store.AddVariableString(QStringLiteral("SET_PAYED_DATE_PAYMENT"),
                            payed && cbSetDate->Checked() ? SQLDate(dtPayment->Date()) : QString(), KSetPayedGroup);
    PrintReport(KSetPayedGroup, QStringLiteral("SET_PAYED_"), QStringLiteral("6"));
    store.RemoveVariablesInGroup(KSetPayedGroup);
  }
  SetModalResult(mrOk);
}

// ------------------------------------------------------------------ openers

namespace {

}  // namespace

// Both openers differ just in the window class; the return value comes from ShowChrgGroupWindow.
// ATable and AGroupSelect describe the group of payers.
int ShowChrgCopyBenefits(TComponent* AOwner, const QString& AWho, const QString& ATable, const QString& AGroupSelect,
                         bool ADatesFull, TDateTime AFrom, TDateTime ATo) {
  return ShowChrgGroupWindow<TfrmChrgCopyBenefits>(AOwner, AWho, ATable, AGroupSelect, ADatesFull, AFrom, ATo);
}

int ShowChrgPayoutBenefits(TComponent* AOwner, const QString& AWho, const QString& ATable, const QString& AGroupSelect,
                           bool ADatesFull, TDateTime AFrom, TDateTime ATo) {
  return ShowChrgGroupWindow<TfrmChrgPayoutBenefits>(AOwner, AWho, ATable, AGroupSelect, ADatesFull, AFrom, ATo);
}
