/*
 * Works out a family's income per person per month from the member rows kept in C_INCOMES for one
 * student and one of two years. One window edits a single member, deriving the health contribution
 * and the net amount from the other fields and storing the row with its total. The other window
 * lists the year's members, sums them and takes off two deductions kept in the student row. The
 * arithmetic sits in free functions over fixed-point amounts, so it needs no window. The caller
 * sets the student and the year before showing either window, because loading, saving and column
 * choice depend on them.
 */
#include "charges/plugins/taChrgCountIncome.h"

#include <QScopeGuard>

#include "charges/ledger/Charge.Captioned.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/Monit.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"

// ------------------------------------------------------------- the counts

TChargeAmount DivideIncome(TChargeAmount AAmount, qint64 ADivisor) {
  // A zero divisor yields a zero amount, so a caller that must tell "no result" from zero has to
  // test the divisor itself.
  if (ADivisor == 0) return TChargeAmount();
  qint64 q = AAmount.Units() / ADivisor;
  const qint64 r = AAmount.Units() % ADivisor;
  // The doubled remainder is compared with the divisor, which finds the half exactly and without
  // fractions. With units, 10 / 4 leaves 2, a tie, and the even quotient 2 stays; 14 / 4 is also a
  // tie, but the odd 3 moves to 4.
  const qint64 twice = 2 * (r < 0 ? -r : r), d = ADivisor < 0 ? -ADivisor : ADivisor;
  // The sign comes from the operands because the quotient may already be 0: -3 / 4 truncates to 0
  // with remainder -3, and must still round to -1.
  const bool negative = (AAmount.Units() < 0) != (ADivisor < 0);
  if (twice > d || (twice == d && (q % 2 != 0))) q += negative ? -1 : 1;
  return TChargeAmount::FromUnits(q);
}

// Each member's share is rounded to four decimals before it is added, so the monthly sum is a sum
// of rounded parts. For example 36000.00 over 12 months and a second member with nothing give
// 3000.00; with deductions of 300.00 the two persons get 1350.00 each.
TIncomeCount CountIncome(const QList<TIncomeRow>& ARows, TChargeAmount ADeduction1, TChargeAmount ADeduction2) {
  TIncomeCount c;
  for (const TIncomeRow& r : ARows) {
    c.Sum += r.Sum;
    c.Lost += r.Lost;
    // The range test also keeps a zero period away from the division. Such a member still adds to
    // Sum and Lost above.
    if (r.Period < 1 || r.Period > 99) c.BadPeriods << r.Name;
    else c.Monthly += DivideIncome(r.Sum - r.Lost, r.Period);
  }
  // Members with a bad period count as persons too, so they lower the result per head even though
  // they bring no monthly income.
  c.Persons = int(ARows.size());
  const TChargeAmount d = ADeduction1 + ADeduction2;
  c.AfterDeductions = c.Sum - d - c.Lost;
  // PerPerson stays unset for an empty list, which differs from a computed zero. It may be
  // negative when the deductions exceed the monthly sum.
  if (c.Persons > 0) c.PerPerson = DivideIncome(c.Monthly - d, c.Persons);
  return c;
}

// Lost income is not taken off here. It is stored in its own column and subtracted once, when the
// family's rows are counted.
TChargeAmount IncomeNet(TChargeAmount AGross, TChargeAmount ATax, TChargeAmount AHealth, TChargeAmount ASocial) {
  return AGross - ATax - AHealth - ASocial;
}

// With 9 percent, a base of 1000.00 and social contributions of 100.00, the product is 90000 ×
// 9000000 units; divided by 1000000 it gives 810000 units, that is 81.00.
TChargeAmount IncomeHealth(TChargeAmount APercent, TChargeAmount ABase, TChargeAmount ASocial) {
  // percent (1/10000) × amount (1/10000) / 100 gives 1/10^10: back to 1/10000.
  const TChargeAmount base = ABase - ASocial;
  // The product needs 128 bits: at 9 percent a base of a little over 10 billion would already
  // overflow a 64-bit integer.
  const auto product = static_cast<__int128>(APercent.Units()) * base.Units();
  const auto scale = static_cast<__int128>(100) * 10000;
  __int128 q = product / scale, r = product % scale;
  if (r < 0) r = -r;
  // Ties go to the even neighbour, the same rule as in DivideIncome, so both steps of the
  // calculation round alike.
  if (2 * r > scale || (2 * r == scale && q % 2 != 0)) q += product < 0 ? -1 : 1;
  const TChargeAmount health = TChargeAmount::FromUnits(qint64(q));
  // Social contributions above the base make the product negative; the contribution is then held
  // at zero, so it cannot raise the net amount.
  return health < TChargeAmount() ? TChargeAmount() : health;
}

namespace {

// A missing edit, an empty text and an unreadable number all read as zero. That lets the sums
// follow half-typed input, but it hides a typing error, so IncValid has to run before anything is
// written.
TChargeAmount IncAmount(const TLigEdit* AEdit) {
  return AEdit ? TChargeAmount::Parse(AEdit->Text().trimmed()).value_or(TChargeAmount()) : TChargeAmount();
}
// A null edit is skipped, since each layout creates just its own fields and leaves the others
// null.
void IncSet(TLigEdit* AEdit, TChargeAmount AAmount) {
  if (AEdit) AEdit->SetText(ChargeAmountText(AAmount));
}
// An amount typed: empty, or a number of at most four decimals.
bool IncValid(const TLigEdit* AEdit) {
  // Absent and hidden fields pass, so one list of edits can be checked in every layout; a hidden
  // field could not be corrected by the user anyway.
  return !AEdit || !AEdit->Visible() || AEdit->Text().trimmed().isEmpty() ||
         TChargeAmount::Parse(AEdit->Text().trimmed()).has_value();
}

TLigEdit* IncEdit(TComponent* AOwner, TWinControl* AParent, const char* AName, const char* ACaption, int ATop,
                  int ALeft = 10, int AWidth = 360, int ACtX = 250) {
  return PlaceCaptioned<TLigEdit>(AOwner, AParent, AName, QString::fromUtf8(ACaption), ALeft, ATop, AWidth, ACtX);
}

}  // namespace

// ----------------------------------------------------- one member's income

TfrmChrgIncomeAE::TfrmChrgIncomeAE(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds the fields of one layout, chosen by INCOME_MODE. FMode is kept for the whole life of the
// window because filling, recounting and saving must agree with the fields made here.
void TfrmChrgIncomeAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgIncomeAE"));
  SetCaption(QStringLiteral("Dodanie nowego dochodu"));
  Position = poMainFormCenter;
  // Trimming and upper-casing make the setting insensitive to stray blanks and case. A value other
  // than HQ or QD, the empty one included, gives the default layout.
  FMode = TSettings::StrDef(QStringLiteral("INCOME_MODE"), QString()).trimmed().toUpper();
  const bool hq = FMode == QLatin1String("HQ"), qd = FMode == QLatin1String("QD");
  SetClientWidth(460);
  eName = IncEdit(this, this, "eName", "Imię i nazwisko członka rodziny :", 10, 10, 440);
  eName->SetMaxLength(40);
  cbKinship = PlaceCaptioned<TLigComboBox>(this, this, "cbKinship", QStringLiteral("Stopień pokrewieństwa :"), 10, 36, 440,
                                           220);
  cbKinship->SetStyle(csDropDown);
  for (const char* k : {"matka", "ojciec", "brat", "siostra", "syn", "córka", "wnioskodawca", "mąż", "żona"})
    cbKinship->AddItem(QString::fromUtf8(k), QString::fromUtf8(k));
  cbKinship->SetMaxLength(20);
  // The running top edge lets the common fields follow layouts of different height. HQ ends at 66
  // + 146 = 212, the others at 66 + 226 + 82 = 374, so the client heights become 286 and 448.
  int top = 66;
  if (hq) {
    pMainMainHQ = PlaceControl<TLigPanel>(this, this, "pMainMainHQ", 0, top, 460, 140);
    eNetHQ = IncEdit(this, pMainMainHQ, "eNetHQ", "Kwota netto :", 4);
    eFarmHQ = IncEdit(this, pMainMainHQ, "eFarmHQ", "Dochód z rolnictwa :", 30);
    eLostHQ = IncEdit(this, pMainMainHQ, "eLostHQ", "Dochód utracony :", 56);
    eFlatHQ = IncEdit(this, pMainMainHQ, "eFlatHQ", "Opodatkowane ryczałtem :", 82);
    eOtherHQ = IncEdit(this, pMainMainHQ, "eOtherHQ", "Inne :", 108);
    top += 146;
  } else {
    gbGeneral = PlaceControl<TLigGroupBox>(this, this, "gbGeneral", 6, top, 448, 220);
    gbGeneral->SetCaption(QStringLiteral("Dochody opodatkowane na zasadach ogólnych"));
    eGross = IncEdit(this, gbGeneral, "eGross", "Kwota brutto :", 20);
    eTax = IncEdit(this, gbGeneral, "eTax", "Podatek należny :", 46);
    eHealth = IncEdit(this, gbGeneral, "eHealth", "Składki na ubezpieczenie zdrowotne :", 72);
    eSocial = IncEdit(this, gbGeneral, "eSocial", "Składki na ubezpieczenie społeczne :", 98);
    eLost = IncEdit(this, gbGeneral, "eLost", "Dochód utracony :", 124);
    eNet = IncEdit(this, gbGeneral, "eNet", "Kwota netto :", 150);
    auto* formula = PlaceControl<TLigLabel>(this, gbGeneral, "lFormula", 10, 184, 150, 20);
    formula->SetCaption(QStringLiteral("Wzór: S = Sp * (P - Sus)"));
    ePercent = IncEdit(this, gbGeneral, "ePercent", "Sp [%] :", 180, 160, 90, 50);
    eBase = IncEdit(this, gbGeneral, "eBase", "P :", 180, 255, 100, 20);
    lFormulaEnd = PlaceControl<TLigLabel>(this, gbGeneral, "lFormulaEnd", 360, 184, 86, 20);
    lFormulaEnd->SetCaption(QStringLiteral("- 0,00 zł)"));
    // QD still creates the formula fields and merely hides them, so their pointers are not null.
    // Code that must leave the formula out therefore tests FMode as well as the pointer.
    if (qd)
      for (TControl* c : std::initializer_list<TControl*>{formula, ePercent, eBase, lFormulaEnd}) {
        c->SetVisible(false);
        c->SetEnabled(false);
      }
    top += 226;
    gbOther = PlaceControl<TLigGroupBox>(this, this, "gbOther", 6, top, 448, 76);
    gbOther->SetCaption(QStringLiteral("Pozostałe dochody"));
    eFlat = IncEdit(this, gbOther, "eFlat", "Opodatkowane ryczałtem :", 20);
    eFree = IncEdit(this, gbOther, "eFree", "Inne (nieopodatkowane) :", 46);
    top += 82;
    for (TLigEdit* e : {eGross, eTax, eSocial, eLost})
      e->OnChange = [this](TObject*) { Recount(true); };
    // A contribution typed by hand must not be recomputed from the formula, or the user's text
    // would be replaced while it is being typed; hence false here.
    eHealth->OnChange = [this](TObject*) { Recount(false); };
    ePercent->OnChange = [this](TObject*) { Recount(true); };
    eBase->OnChange = [this](TObject*) { Recount(true); };
    // Inverts the formula of IncomeHealth once the field is left, and fills the base just when it
    // is still zero, so a base already entered is kept. The test for a zero percentage also
    // prevents a division by zero.
    eHealth->OnExit = [this](TObject*) {
      // The base back from a health contribution typed in.
      if (FMode == QLatin1String("QD") || !IncAmount(eBase).IsZero()) return;
      const TChargeAmount pct = IncAmount(ePercent);
      if (pct.IsZero()) return;
      // health / (pct / 100): health × 100 / pct, to four decimals.
      const auto exact = static_cast<__int128>(IncAmount(eHealth).Units()) * 100 * 10000 / pct.Units();
      // Without the flag, the change of the base would start Recount(true), which would replace
      // the contribution just typed with a computed one.
      FRecounting = true;
      IncSet(eBase, TChargeAmount::FromUnits(qint64(exact)) + IncAmount(eSocial));
      FRecounting = false;
    };
    eNet->OnChange = [this](TObject*) {
      // A net amount typed in stands alone.
      if (FRecounting || !eNet->Focused() || IncAmount(eNet) == FStartTax1) return;
      // The parts are cleared one after another. Without the flag, clearing the gross while a tax
      // of 100.00 remains would compute a net of -100.00 over the amount being typed.
      FRecounting = true;
      for (TLigEdit* e : {eGross, eLost, eTax, eHealth, eSocial}) IncSet(e, TChargeAmount());
      FStartTax1 = IncAmount(eNet);
      FRecounting = false;
    };
  }
  ePeriod = IncEdit(this, this, "ePeriod", "Dochód za okres (w miesiącach) :", top, 10, 300);
  ePeriod->SetMaxLength(2);
  ePeriod->SetDataType(edtInteger);
  ePeriod->SetText(QStringLiteral("12"));
  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 250, top + 34, 100, 31);
  btnOK->SetCaption(QStringLiteral("OK"));
  // Save sets the cancel result itself when the write fails, so mrOk is reported just for a row
  // that was really stored.
  btnOK->OnClick = [this](TObject*) {
    if (Save()) SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 354, top + 34, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  SetClientHeight(top + 74);
}

// WinType has to be settled before the window is shown, because it decides whether stored values
// are kept or starting values are filled in.
void TfrmChrgIncomeAE::DoShow() {
  TLigForm::DoShow();
  if (WinType == wtEdit) {
    SetCaption(QStringLiteral("Dochody - edycja danych"));
    // Passing false keeps the stored health contribution and refreshes the net and the formula
    // label. In HQ the call returns at once, as that layout has no eNet.
    Recount(false);
  } else {
    SetCaption(QStringLiteral("Dodanie nowego dochodu"));
    // 90000 units are 9.0000, so a new member starts with a rate of 9 percent.
    if (ePercent) IncSet(ePercent, TChargeAmount::FromUnits(90000));
    if (eSocial) IncSet(eSocial, TChargeAmount());
  }
}

// Needs the edits already built by AfterConstruction. WinType changes to wtEdit at the very end,
// after a successful read, and this is what makes Save update the row instead of inserting one.
void TfrmChrgIncomeAE::ReadFromTable(const QString& AID) {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01370020"),
                       QStringLiteral("ID, I_NAME, I_KINSHIP, TAX1, TAX1BRUTTO, TAX1LOST, TAX1TAX, TAX1SKL1, "
                                      "TAX1SKL1RAW, TAX1SKL2, TAX2, TAXFREE, PERIOD"),
                       QStringLiteral("C_INCOMES"), QStringLiteral("ID = %1").arg(AID.trimmed().toLongLong()),
                       QString(), rows) ||
      rows.isEmpty())
    return;
  const QStringList& r = rows.front();
  // The column numbers follow the select list above: 3 is TAX1, 4 is TAX1BRUTTO and so on.
  // Inserting a column in the middle of the list shifts every index after it.
  const auto amount = [&](int AColumn) { return TChargeAmount::Parse(r.value(AColumn)).value_or(TChargeAmount()); };
  FInID = r.value(0).trimmed();
  eName->SetText(r.value(1).trimmed());
  cbKinship->SetText(r.value(2).trimmed());
  // Holds back Recount until all the parts are in place; otherwise a net computed from half of
  // them would overwrite the stored one.
  FRecounting = true;
  // The meaning of TAX1 and TAX1BRUTTO depends on the layout: farm income and net amount in HQ,
  // net and gross amount elsewhere. This mapping must match the one in Save.
  if (FMode == QLatin1String("HQ")) {
    IncSet(eFarmHQ, amount(3));
    IncSet(eNetHQ, amount(4));
    IncSet(eLostHQ, amount(5));
    IncSet(eFlatHQ, amount(10));
    IncSet(eOtherHQ, amount(11));
  } else {
    IncSet(eNet, amount(3));
    IncSet(eGross, amount(4));
    IncSet(eLost, amount(5));
    IncSet(eTax, amount(6));
    IncSet(eHealth, amount(7));
    IncSet(eBase, amount(8));
    IncSet(eSocial, amount(9));
    IncSet(eFlat, amount(10));
    IncSet(eFree, amount(11));
    FStartTax1 = amount(3);
  }
  FRecounting = false;
  ePeriod->SetText(r.value(12).trimmed());
  WinType = wtEdit;
}

void TfrmChrgIncomeAE::Recount(bool AHealthToo) {
  if (FRecounting || !eNet) return;
  FRecounting = true;
  auto done = qScopeGuard([this] { FRecounting = false; });
  if (AHealthToo && FMode != QLatin1String("QD") && ePercent)
    IncSet(eHealth, IncomeHealth(IncAmount(ePercent), IncAmount(eBase), IncAmount(eSocial)));
  // A row whose net was typed in alone keeps it until a part changes.
  const TChargeAmount net = IncomeNet(IncAmount(eGross), IncAmount(eTax), IncAmount(eHealth), IncAmount(eSocial));
  // The net is left alone just when both it and the gross come out as zero. A net of zero reached
  // from a real gross amount is still written.
  if (!(net.IsZero() && IncAmount(eGross).IsZero())) {
    IncSet(eNet, net);
    FStartTax1 = net;
  }
  if (lFormulaEnd) lFormulaEnd->SetCaption(QStringLiteral("- ") + ChargeMoneyText(IncAmount(eSocial)) + u')');
}

// Checks everything first and builds the row afterwards, so refused input leaves both the table
// and the window as they were.
bool TfrmChrgIncomeAE::Save() {
  const QString name = eName->Text().trimmed();
  bool ok = false;
  const int period = ePeriod->Text().trimmed().toInt(&ok);
  // The same range of 1 to 99 is applied in CountIncome, so a period accepted here is never
  // reported there as bad. The two limits have to be changed together.
  if (name.isEmpty() || !ok || period < 1 || period > 99) {
    MsgWarning(QStringLiteral("Podaj imię i nazwisko członka rodziny oraz okres dochodu od 1 do 99 miesięcy."));
    return false;
  }
  // The list names the fields of both layouts; those not created are null and pass the check.
  for (TLigEdit* e : {eGross, eTax, eHealth, eSocial, eLost, eNet, ePercent, eBase, eFlat, eFree, eNetHQ, eFarmHQ,
                      eLostHQ, eFlatHQ, eOtherHQ})
    if (!IncValid(e)) {
      MsgWarning(QStringLiteral("Nieprawidłowa kwota w polu \"") + e->Caption() + QStringLiteral("\"."));
      return false;
    }
  TUpdateInsertSQL row;
  // I_YEAR is relative: 0 stands for the current year and 1 for the next, and the queries of the
  // calculation window use the same two values.
  row.Put(QStringLiteral("I_YEAR"), FYear == iyNextYear ? 1 : 0);
  row.Put(QStringLiteral("STUD_ID"), FWhoID);
  row.Put(QStringLiteral("I_NAME"), name.left(40));
  row.Put(QStringLiteral("I_KINSHIP"), cbKinship->Text().trimmed().left(20));
  const auto put = [&](const char* AColumn, TChargeAmount AAmount) {
    row.Put(QLatin1String(AColumn), AAmount.SQL4(), true);
  };
  if (FMode == QLatin1String("HQ")) {
    put("TAX1", IncAmount(eFarmHQ));
    put("TAX1BRUTTO", IncAmount(eNetHQ));
    put("TAX1LOST", IncAmount(eLostHQ));
    put("TAX2", IncAmount(eFlatHQ));
    put("TAXFREE", IncAmount(eOtherHQ));
    // The total includes the lost income, because CountIncome subtracts TAX1LOST later; taking it
    // off here would count it twice.
    put("I_SUM", IncAmount(eNetHQ) + IncAmount(eFlatHQ) + IncAmount(eFarmHQ) + IncAmount(eOtherHQ));
  } else {
    put("TAX1", IncAmount(eNet));
    put("TAX1BRUTTO", IncAmount(eGross));
    put("TAX1LOST", IncAmount(eLost));
    put("TAX1TAX", IncAmount(eTax));
    put("TAX1SKL1", IncAmount(eHealth));
    // QD has no visible base, so the column is left out of the row rather than written as zero.
    if (FMode != QLatin1String("QD")) put("TAX1SKL1RAW", IncAmount(eBase));
    put("TAX1SKL2", IncAmount(eSocial));
    put("TAX2", IncAmount(eFlat));
    put("TAXFREE", IncAmount(eFree));
    put("I_SUM", IncAmount(eNet) + IncAmount(eFlat) + IncAmount(eFree));
  }
  row.Put(QStringLiteral("PERIOD"), period);
  bool written = false;
  // An update needs the FInID set by ReadFromTable. An insert counts as successful when it returns
  // a positive ID, which is then kept in FInID.
  if (WinType == wtEdit) {
    written = row.Update(QStringLiteral("C_INCOMES"), QStringLiteral("ID = %1").arg(FInID.toLongLong()), tfWithFooter);
  } else {
    const int id = row.InsertReturningField(QStringLiteral("C_INCOMES"), QStringLiteral("ID"), tfWithFooter);
    written = id > 0;
    if (written) FInID = QString::number(id);
  }
  if (!written) MsgError(QStringLiteral("Nie udało się zapisać dochodu członka rodziny."));
  FModified = written;
  // The window closes after a write, also after a failed one.
  if (!written) SetModalResult(mrCancel);
  return written;
}

// ------------------------------------------------------ the calculation

TfrmChrgCountIncome::TfrmChrgCountIncome(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Creates the controls without loading any member; the data come in ShowYear, after the caller has
// set FWhoID and FYear.
void TfrmChrgCountIncome::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgCountIncome"));
  SetCaption(QStringLiteral("Obliczanie wysokości dochodu"));
  Position = poMainFormCenter;
  SetClientWidth(900);
  SetClientHeight(560);
  FMode = TSettings::StrDef(QStringLiteral("INCOME_MODE"), QString()).trimmed().toUpper();
  const bool hq = FMode == QLatin1String("HQ");
  cbYear = PlaceCaptioned<TLigComboBox>(this, this, "cbYear", QStringLiteral("Dochód dla roku :"), 10, 10, 300, 120);
  cbYear->AddItem(QStringLiteral("Bieżącego"), QStringLiteral("0"));
  cbYear->AddItem(QStringLiteral("Przyszłego"), QStringLiteral("1"));
  cbYear->SetItemIndex(0);
  cbYear->OnChange = [this](TObject*) {
    // The deductions must be saved before FYear changes, since FYear selects their columns. In the
    // other order, the amounts of the year being left would be stored under the year being opened.
    SaveDeductions();
    FYear = cbYear->ItemIndex() == 1 ? iyNextYear : iyCurrent;
    ShowYear();
  };
  btnCopy = PlaceControl<TLigBitBtn>(this, this, "btnCopy", 680, 6, 210, 28);
  btnCopy->OnClick = [this](TObject*) { CopyYear(); };

  ogIncomes = PlaceControl<TLigGrid>(this, this, "ogIncomes", 10, 40, 880, 300);
  TLigGrid* g = ogIncomes;
  if (hq) {
    g->SetGridColumns(QStringLiteral("I_NAME,I_KINSHIP,TAX1BRUTTO,TAX1,TAX2,TAXFREE,PERIOD,I_SUM"), QStringLiteral("ID"),
                      QStringLiteral("Członkowie rodziny,Stopień pokrewieństwa,Kw. netto,Dochód z rolnictwa,Opodatk. "
                                     "zryczałtowanym podatkiem dochodowym,(Inne) niepodlegające opodatk.,Za okres (w "
                                     "miesiącach),Ogółem"));
  } else {
    // The gross income is read in every layout, shown in HQ only.
    g->SetGridColumns(QStringLiteral("I_NAME,I_KINSHIP,TAX1,TAX2,TAXFREE,PERIOD,I_SUM"), QStringLiteral("TAX1BRUTTO,ID"),
                      QStringLiteral("Członkowie rodziny,Stopień pokrewieństwa,Opodatk. na zasadach ogólnych,Opodatk. "
                                     "zryczałtowanym podatkiem dochodowym,(Inne) niepodlegające opodatk.,Za okres (w "
                                     "miesiącach),Ogółem"));
  }
  g->DefineSQL_Fields(QStringLiteral("I_NAME,I_KINSHIP,TAX1BRUTTO,TAX1,TAX2,TAXFREE,PERIOD,I_SUM,ID"),
                      QStringLiteral("I_NAME,I_KINSHIP,TAX1BRUTTO,TAX1,TAX2,TAXFREE,PERIOD,I_SUM,ID"));
  g->SQL_Table = QStringLiteral("C_INCOMES");
  g->DefineKeyColumns(QStringLiteral("ID"));
  // No student is chosen yet, so this filter keeps the grid empty until ShowYear sets the real
  // one.
  g->SetSQL_Filter(QStringLiteral("STUD_ID = -1"));
  for (const char* c : {"TAX1BRUTTO", "TAX1", "TAX2", "TAXFREE", "I_SUM"})
    g->SetColumnDataType(QLatin1String(c), cdtFloat, -1, 2);
  g->SetColWidth(QStringLiteral("I_NAME"), 180);
  auto* s = g->SortSchemeList();
  s->Clear();
  // Sorting by ID matches the order in which UpdateVertSums reads the members, so names in its
  // warning appear in the order of the grid.
  s->AddScheme(QStringLiteral("ID"), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  g->OnDblClick = [this](TObject*) { EditMember(); };
  AddRecordInfoPopup(g);
  LigNav = PlaceControl<TLigNav>(this, this, "LigNav", 10, 344, 300, 30);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) AddMember();
    else if (AButton == onbEdit) EditMember();
    else if (AButton == onbDelete) DeleteMember();
  };
  const auto label = [this](const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
    auto* l = PlaceControl<TLigLabel>(this, this, AName, ALeft, ATop, AWidth, 20);
    l->SetCaption(QString::fromUtf8(ACaption));
    return l;
  };
  label("lSums", "Razem :", 330, 350, 60);
  lSumTax1 = label("lSumTax1", "", 390, 350, 120);
  lSumTax2 = label("lSumTax2", "", 510, 350, 120);
  lSumFree = label("lSumFree", "", 630, 350, 120);
  lSumAll = label("lSumAll", "", 750, 350, 140);
  // These three totals belong to the column order of the other layouts. In HQ they are hidden but
  // still filled, so UpdateVertSums needs no separate branch.
  for (TLigLabel* l : {lSumTax1, lSumTax2, lSumFree}) l->SetVisible(!hq);
  label("lLostCaption", "- dochód utracony :", 626, 376, 124);
  lLost = label("lLost", "", 750, 376, 140);
  eDeduction1 = IncEdit(this, this, "eDeduction1", "Alimenty świadczone na rzecz innych osób :", 380, 10, 560, 440);
  eDeduction2 = IncEdit(this, this, "eDeduction2",
                        "Odpłatność za pobyt członka rodziny w placówce całodobowej :", 406, 10, 560, 440);
  // Typing a deduction recomputes the two results from the totals already held, without reading
  // the table on each keystroke.
  for (TLigEdit* e : {eDeduction1, eDeduction2}) e->OnChange = [this](TObject*) { UpdateDiscountedSums(); };
  label("lAfterCaption", "Dochód po odliczeniu zobowiązań wynosi :", 10, 440, 400);
  lAfterDeductions = label("lAfterDeductions", "", 420, 440, 200);
  label("lPerPersonCaption", "Dochód rodziny w przeliczeniu na jedną osobę miesięcznie wynosi :", 10, 466, 400);
  lPerPerson = label("lPerPerson", "--", 420, 466, 200);
  lPerPerson->Font().SetStyle(fsBold);
  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 580, 520, 200, 31);
  btnOK->SetCaption(QStringLiteral("Zamknij i wpisz dochód"));
  btnOK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 790, 520, 100, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

void TfrmChrgCountIncome::DoShow() {
  TLigForm::DoShow();
  cbYear->SetItemIndex(FYear == iyNextYear ? 1 : 0);
  ShowYear();
}

// The modal result is not looked at, so the deductions are saved whichever button closed the
// window.
void TfrmChrgCountIncome::DoClose(TCloseAction& AAction) {
  SaveDeductions();
  TLigForm::DoClose(AAction);
}

// The order matters: an empty year first gets its applicant, then the deductions go into the
// edits, and the sums come last because they read both.
void TfrmChrgCountIncome::ShowYear() {
  if (FWhoID < 1) {
    MsgError(QStringLiteral("Nie podano FWhoID!"));
    return;
  }
  const bool next = FYear == iyNextYear;
  btnCopy->SetCaption(next ? QStringLiteral("Skopiuj członków rodziny") : QStringLiteral("Pobierz z przyszłego roku"));
  btnCopy->SetHint(next ? QStringLiteral("Kopiuje członków rodziny z roku bieżącego")
                        : QStringLiteral("Kasuje bieżące dane i wpisuje dane z przyszłego roku"));
  const QString year = QStringLiteral("STUD_ID = %1 AND I_YEAR = %2").arg(FWhoID).arg(next ? 1 : 0);
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("C_INCOMES"), year) == 0) {
    // The applicant first.
    QString name;
    TOOL_GetFinObjectFullName(QStringLiteral("1"), QString::number(FWhoID), QStringLiteral("$DEGREE $NAME $FORENAME"),
                              name);
    // The new row has zero income but a valid period of 12, so it counts as one person at once and
    // raises no warning.
    TUpdateInsertSQL row;
    row.Put(QStringLiteral("STUD_ID"), FWhoID);
    row.Put(QStringLiteral("I_YEAR"), next ? 1 : 0);
    row.Put(QStringLiteral("I_NAME"), name.trimmed().left(40));
    row.Put(QStringLiteral("I_KINSHIP"), QStringLiteral("wnioskowdawca"));
    for (const char* c : {"TAX1", "TAX2", "TAXFREE", "I_SUM"}) row.Put(QLatin1String(c), 0);
    row.Put(QStringLiteral("PERIOD"), 12);
    row.Insert(QStringLiteral("C_INCOMES"), tfWithFooter);
  }
  TRows d;
  // The student row holds both years side by side: columns 1 and 2 for the current year, 3 and 4
  // for the next. SaveDeductions uses the same pairs.
  const QString cols = next ? QStringLiteral("TD_DISCOUNT_3, TD_DISCOUNT_4") : QStringLiteral("TD_DISCOUNT_1, TD_DISCOUNT_2");
  if (TOOL_SelectRows(QStringLiteral("ID01370002"), cols, QStringLiteral("E_STUDENTS"),
                      QStringLiteral("ID = %1").arg(FWhoID), QString(), d) &&
      !d.isEmpty()) {
    const auto value = [](const QString& AText) {
      return ChargeAmountText(TChargeAmount::Parse(IsEmptyOrNULL(AText.trimmed()) ? QString() : AText)
                                  .value_or(TChargeAmount()));
    };
    eDeduction1->SetText(value(d.front().value(0)));
    eDeduction2->SetText(value(d.front().value(1)));
  }
  ogIncomes->SetSQL_Filter(year);
  ogIncomes->Refresh();
  UpdateVertSums();
}

// Reads the members from the table rather than from the grid, so it must run after the change it
// is to show. If the read fails, the earlier totals remain.
void TfrmChrgCountIncome::UpdateVertSums() {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01370006"), QStringLiteral("I_NAME, TAX1, TAX2, TAXFREE, I_SUM, TAX1LOST, PERIOD"),
                       QStringLiteral("C_INCOMES"),
                       QStringLiteral("STUD_ID = %1 AND I_YEAR = %2").arg(FWhoID).arg(FYear == iyNextYear ? 1 : 0),
                       QStringLiteral("ID"), rows))
    return;
  QList<TIncomeRow> members;
  TChargeAmount tax1, tax2, free;
  const auto amount = [](const QString& AText) {
    return TChargeAmount::Parse(IsEmptyOrNULL(AText.trimmed()) ? QString() : AText).value_or(TChargeAmount());
  };
  for (const QStringList& r : rows) {
    tax1 += amount(r.value(1));
    tax2 += amount(r.value(2));
    free += amount(r.value(3));
    bool ok = false;
    const int period = r.value(6).trimmed().toInt(&ok);
    // A period that is not a number becomes 0, which puts the member among the bad periods instead
    // of silently assuming a year.
    members << TIncomeRow{r.value(0).trimmed(), amount(r.value(4)), amount(r.value(5)), ok ? period : 0};
  }
  lSumTax1->SetCaption(ChargeMoneyText(tax1));
  lSumTax2->SetCaption(ChargeMoneyText(tax2));
  lSumFree->SetCaption(ChargeMoneyText(free));
  // The deductions go in as zero because UpdateDiscountedSums takes them from the edits.
  // AfterDeductions and PerPerson in FCount are therefore without deductions; the result for the
  // user is in resultSum.
  FCount = CountIncome(members, TChargeAmount(), TChargeAmount());
  Sum = FCount.Sum;
  Lostinc = FCount.Lost;
  Msum = FCount.Monthly;
  Persons = quint16(FCount.Persons);
  lSumAll->SetCaption(ChargeMoneyText(Sum));
  lLost->SetCaption(ChargeMoneyText(Lostinc));
  if (!FCount.BadPeriods.isEmpty())
    MsgWarning(QStringLiteral("Okres dochodu spoza zakresu 1 - 99 miesięcy: ") + FCount.BadPeriods.join(QStringLiteral(", ")) +
               QStringLiteral(".||Dochód tych członków rodziny nie jest liczony w dochodzie miesięcznym."));
  UpdateDiscountedSums();
}

// Repeats the two last formulas of CountIncome on the stored totals. With a monthly sum of
// 3000.00, deductions of 300.00 and three persons it gives 900.00. A text that is not yet a number
// counts as zero.
void TfrmChrgCountIncome::UpdateDiscountedSums() {
  const TChargeAmount d = IncAmount(eDeduction1) + IncAmount(eDeduction2);
  lAfterDeductions->SetCaption(ChargeMoneyText(Sum - d - Lostinc));
  // DivideIncome would answer zero for no persons, which would look like a real income; the dashes
  // say that there is nothing to divide.
  if (Persons > 0) {
    resultSum = DivideIncome(Msum - d, Persons);
    lPerPerson->SetCaption(ChargeMoneyText(resultSum));
  } else {
    lPerPerson->SetCaption(QStringLiteral("--"));
  }
}

// If either amount is invalid, neither is written, so the pair in the student row stays
// consistent. An empty field is stored as zero.
bool TfrmChrgCountIncome::SaveDeductions() {
  if (FWhoID < 1) return false;
  for (TLigEdit* e : {eDeduction1, eDeduction2})
    if (!IncValid(e)) return false;
  TUpdateInsertSQL row;
  const bool next = FYear == iyNextYear;
  row.Put(next ? QStringLiteral("TD_DISCOUNT_3") : QStringLiteral("TD_DISCOUNT_1"), IncAmount(eDeduction1).SQL4(), true);
  row.Put(next ? QStringLiteral("TD_DISCOUNT_4") : QStringLiteral("TD_DISCOUNT_2"), IncAmount(eDeduction2).SQL4(), true);
  return row.Update(QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(FWhoID), tfNoFooter);
}

// Copies into the year shown from the other one, in two ways. The next year just gains members it
// lacks, while the current year is replaced completely, deductions included.
bool TfrmChrgCountIncome::CopyYear() {
  const bool next = FYear == iyNextYear;
  if (!MsgQuestion(next ? QStringLiteral("Skopiować członków rodziny wpisanych w roku bieżącym?")
                        : QStringLiteral("<b>UWAGA:</b> Skasować bieżące dane i zastąpić je danymi z przyszłego roku?")))
    return false;
  ShowWaitWindow(QStringLiteral("Kopiowanie..."));
  auto hide = qScopeGuard([] { HideWaitWindow(); });
  // This text serves as the select list and, split below, as the list of target columns, so
  // positions agree by construction. The split expects exactly a comma and one blank between
  // names.
  const QString columns = QStringLiteral("I_NAME, I_KINSHIP, TAX1, TAX2, TAXFREE, PERIOD, I_SUM, TAX1BRUTTO, TAX1TAX, "
                                         "TAX1SKL1, TAX1SKL2, TAX1LOST");
  TRows rows;
  // The source is read before anything is deleted, so a failed read leaves the year shown
  // unchanged.
  if (!TOOL_SelectRows(next ? QStringLiteral("ID01370014") : QStringLiteral("ID01370011"), columns,
                       QStringLiteral("C_INCOMES"),
                       QStringLiteral("STUD_ID = %1 AND I_YEAR = %2").arg(FWhoID).arg(next ? 0 : 1), QStringLiteral("ID"),
                       rows))
    return false;
  // The whole copy or nothing.
  if (!SQL::BeginTransaction()) return false;
  // Each early return below undoes the deductions, the deletion and the rows inserted so far.
  auto rollback = qScopeGuard([] { SQL::RollBack(); });
  if (!next) {
    TRows d;
    if (!TOOL_SelectRows(QStringLiteral("ID01370009"), QStringLiteral("TD_DISCOUNT_3, TD_DISCOUNT_4"),
                         QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(FWhoID), QString(), d) ||
        d.isEmpty())
      return false;
    TUpdateInsertSQL discounts;
    for (int i = 0; i < 2; ++i) {
      const QString v = d.front().value(i).trimmed();
      // An unset deduction stays unset in the target columns instead of turning into zero.
      if (IsEmptyOrNULL(v)) discounts.PutNull(QStringLiteral("TD_DISCOUNT_%1").arg(i + 1));
      else discounts.Put(QStringLiteral("TD_DISCOUNT_%1").arg(i + 1),
                         TChargeAmount::Parse(v).value_or(TChargeAmount()).SQL4(), true);
    }
    // The old rows must go before the insertion loop, since this condition would match the copied
    // rows as well.
    if (!discounts.Update(QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(FWhoID), tfNoFooter) ||
        !SQL::Delete(QStringLiteral("C_INCOMES"), QStringLiteral("STUD_ID = %1 AND I_YEAR = 0").arg(FWhoID)))
      return false;
  }
  const QStringList names = columns.split(QStringLiteral(", "));
  for (const QStringList& r : rows) {
    const QString name = r.value(0).trimmed();
    // A name already present in the next year is skipped, so pressing the button again adds no
    // duplicates and keeps amounts entered there.
    if (next && SQL::Count(QStringLiteral("ID"), QStringLiteral("C_INCOMES"),
                           QStringLiteral("STUD_ID = %1 AND I_YEAR = 1 AND I_NAME = %2").arg(FWhoID).arg(QuotedStr(name))) != 0)
      continue;
    TUpdateInsertSQL row;
    row.Put(QStringLiteral("STUD_ID"), FWhoID);
    row.Put(QStringLiteral("I_YEAR"), next ? 1 : 0);
    row.Put(QStringLiteral("I_NAME"), name);
    row.Put(QStringLiteral("I_KINSHIP"), r.value(1).trimmed());
    // Starts at 2 because the name and the kinship, columns 0 and 1, are put as text above.
    for (int c = 2; c < names.size(); ++c) {
      const QString v = r.value(c).trimmed();
      // The period is a whole number, unlike the amounts. An unset one is copied as 0, which the
      // sums then report as outside 1 to 99.
      if (names[c] == QLatin1String("PERIOD")) row.Put(names[c], IsEmptyOrNULL(v) ? 0 : v.toInt());
      else row.Put(names[c], (IsEmptyOrNULL(v) ? TChargeAmount() : TChargeAmount::Parse(v).value_or(TChargeAmount())).SQL4(), true);
    }
    if (!row.Insert(QStringLiteral("C_INCOMES"), tfWithFooter)) return false;
  }
  if (!SQL::Commit()) return false;
  // The guard is released after the commit has succeeded; a failed commit still leads to the
  // rollback.
  rollback.dismiss();
  hide.dismiss();
  // The wait window closes before ShowYear, which may put up a warning about periods that the user
  // has to answer.
  HideWaitWindow();
  // Reloading also replaces the deductions in the edits. Without it, closing the window would
  // write the old amounts over the copied ones.
  ShowYear();
  return true;
}

// The list and the sums are refreshed whatever the dialog returned, so they follow the table and
// not the button pressed.
void TfrmChrgCountIncome::AddMember() {
  std::unique_ptr<TfrmChrgIncomeAE> w(Make<TfrmChrgIncomeAE>(this));
  w->FWhoID = FWhoID;
  w->FYear = FYear;
  w->WinType = wtAdd;
  w->ShowModal();
  ogIncomes->Refresh();
  UpdateVertSums();
}

void TfrmChrgCountIncome::EditMember() {
  if (ogIncomes->CachedRowsCurrent() <= 0) return;
  std::unique_ptr<TfrmChrgIncomeAE> w(Make<TfrmChrgIncomeAE>(this));
  // The student and the year are needed for an edit too, because Save writes both columns again on
  // an update; left at their defaults they would detach the row from this student.
  w->FWhoID = FWhoID;
  w->FYear = FYear;
  w->ReadFromTable(ogIncomes->GetCurrentRowCell(QStringLiteral("ID")));
  w->ShowModal();
  ogIncomes->Refresh();
  UpdateVertSums();
}

// Refreshes even after a failed deletion, so the grid shows what the table holds. When the last
// member goes, the result per person becomes dashes; the applicant's row is made again at the next
// ShowYear.
bool TfrmChrgCountIncome::DeleteMember() {
  if (ogIncomes->CachedRowsCurrent() <= 0) return false;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć dochód członka rodziny?"))) return false;
  const bool ok = SQL::Delete(QStringLiteral("C_INCOMES"),
                              QStringLiteral("ID = %1").arg(ogIncomes->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toLongLong()));
  ogIncomes->Refresh();
  UpdateVertSums();
  return ok;
}
