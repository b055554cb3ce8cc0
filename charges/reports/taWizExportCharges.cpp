/*
 * Exports the charges of the selected students to a semicolon-separated text file, with sums per
 * student and for the whole list. The window collects the kind of charge, date range, state and
 * file path on three pages, and Choice() packs all but the path into one structure. Execute checks
 * the input, has WizExportChargesLines read and format the rows under the condition from
 * WizExportChargesWhere, and then saves them. The numbers in the choice are shared codes: Choice()
 * sets them and WizExportChargesWhere interprets them, so both must change together. Execute also
 * reads the number of charges back from the last line of the list.
 */
#include "charges/reports/taWizExportCharges.h"

#include <QFileInfo>
#include <memory>

#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesGroupOpers.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// Indexed by DateColumn of the choice; the order must match the numbers given by Choice(). The DET
// prefix is the alias of C_DETAILS in the query of WizExportChargesLines.
const char* const KWizDateColumns[] = {"DET.DATE_TO", "DET.PERIOD_FROM", "DET.PERIOD_TO"};

// The year-first form used for the dates in the SQL; an invalid date gives an empty text.
QString WizDay(const QDate& ADay) { return ADay.toString(QStringLiteral("yyyy-MM-dd")); }

// The fixed texts arrive as UTF-8 bytes, hence fromUtf8 for the Polish letters. The closing figure
// is paid plus unpaid.
QString WizSums(const char* AHead, TChargeAmount APaid, TChargeAmount AUnpaid, const char* ATotal) {
  return QString::fromUtf8(AHead) + ChargeMoneyText(APaid) + QStringLiteral("   Niezapłacone: ") +
         ChargeMoneyText(AUnpaid) + QString::fromUtf8(ATotal) + ChargeMoneyText(APaid + AUnpaid);
}

}  // namespace

// Builds the condition for a query that uses the aliases DET and T. The choices are joined to the
// student condition by AND, so they can narrow the selection but not widen it.
QString WizExportChargesWhere(const QString& AStudents, const TWizExportChargesChoice& AChoice) {
  // The clamp keeps the index inside the array: -1 reads as 0 and 5 as 2.
  const QString column = QString::fromLatin1(KWizDateColumns[std::clamp(AChoice.DateColumn, 0, 2)]);
  // An empty student condition becomes (1=1), which sets no limit on students and lets the
  // following parts start with AND. The parentheses keep an "or" in the given condition from
  // bypassing them.
  QString where = AStudents.trimmed().isEmpty() ? QStringLiteral("(1=1)") : QStringLiteral("(") + AStudents + u')';
  // Only the students' own charges that are not deleted.
  where += QStringLiteral(" AND DET.WHO = 1 AND DET.DELETED = '%1'").arg(DBCharFalse());
  // For one day only From counts and To is ignored; a range includes both of its ends.
  if (AChoice.OneDay)
    where += QStringLiteral(" AND %1 = '%2'").arg(column, WizDay(AChoice.From));
  else
    where += QStringLiteral(" AND (%1 >= '%2' AND %1 <= '%3')").arg(column, WizDay(AChoice.From), WizDay(AChoice.To));
  // State 1 takes paid charges and 2 unpaid ones; 0 adds no test and takes both.
  if (AChoice.State == 1) where += QStringLiteral(" AND DET.PAYED = '%1'").arg(DBCharTrue());
  if (AChoice.State == 2) where += QStringLiteral(" AND DET.PAYED = '%1'").arg(DBCharFalse());
  where += QStringLiteral(" AND T.INCOME = '%1'").arg(AChoice.Benefits ? DBCharFalse() : DBCharTrue());
  return where;
}

// Writes one block per student: a heading, numbered charge lines and a subtotal, then the grand
// totals. If the read fails it returns false and leaves ALines empty.
bool WizExportChargesLines(const QString& AStudents, const QString& AFirstLine, const TWizExportChargesChoice& AChoice,
                           QStringList& ALines) {
  ALines.clear();
  const QString column = QString::fromLatin1(KWizDateColumns[std::clamp(AChoice.DateColumn, 0, 2)]);
  // The order by S.ALBUM keeps the charges of a student together for the grouping below; within a
  // student they follow the chosen date and then the id. The test on T.INCOME in the condition
  // drops charges whose type has no match in the joined table.
  const auto rows = TOOL_SelectRows(
      QStringLiteral("ID02130001"),
      QStringLiteral("DET.ID,DET.WHO_ID,DET.AMOUNT,S.FORENAME,S.NAME,S.ALBUM,DET.DATE_TO,T.NME,DET.PAYED,DET.DATE_PAYMENT"),
      QStringLiteral("C_DETAILS DET LEFT JOIN E_STUDENTS S ON DET.WHO_ID = S.ID LEFT JOIN C_CHRG_TYPE_MAIN T ON "
                     "DET.CHRG_TYPE = T.CD"),
      WizExportChargesWhere(AStudents, AChoice), QStringLiteral("S.ALBUM,") + column + QStringLiteral(",DET.ID"));
  if (!rows) return false;
  ALines << AFirstLine << QString();
  TChargeAmount paid, unpaid, totalPaid, totalUnpaid;
  // The WHO_ID of the open block; empty until the first row, which keeps a subtotal from being
  // written before it.
  QString student;
  int number = 0, count = 0;
  // Closes a block: writes its sums, moves them into the totals and clears them for the next
  // student. The grand totals are fed here and nowhere else, so skipping a call would lose a
  // student's money from them.
  const auto subtotal = [&] {
    ALines << WizSums("Zapłacone: ", paid, unpaid, "   SUMA: ") << QString();
    totalPaid += paid;
    totalUnpaid += unpaid;
    paid = unpaid = TChargeAmount();
  };
  for (const QStringList& r : *rows) {
    // A new WHO_ID closes the block before it, restarts the numbering at 1 and writes the name
    // with the album number in brackets.
    if (r.value(1).trimmed() != student) {
      if (!student.isEmpty()) subtotal();
      student = r.value(1).trimmed();
      number = 0;
      ALines << r.value(3).trimmed() + u' ' + r.value(4).trimmed() + QStringLiteral(" (") + r.value(5).trimmed() + u')';
    }
    // An amount that cannot be read counts as zero, yet its line is still written and counted.
    const TChargeAmount amount = TChargeAmount::Parse(r.value(2)).value_or(TChargeAmount());
    const bool isPaid = Char2Bool(r.value(8).trimmed());
    (isPaid ? paid : unpaid) += amount;
    ++count;
    // The date shown is DATE_TO even when the range was applied to another column. Cutting to ten
    // characters drops a time part, and an unpaid charge shows dashes in place of its payment
    // date.
    ALines << QStringList{QString::number(++number), ChargeMoneyText(amount), r.value(8).trimmed(),
                          r.value(6).trimmed().left(10), isPaid ? r.value(9).trimmed().left(10) : QStringLiteral("----"),
                          r.value(7).trimmed()}
                  .join(u';');
  }
  // The last student's sums (zero without any row).
  subtotal();
  // If one student has 100 paid and 50 unpaid and another 30 paid, this gives 130, 50 and 180 with
  // 3 items. The count must stay last and follow a space, because Execute reads it from there.
  ALines << QStringLiteral("RAZEM") << QStringLiteral("Zapłacone: ") + ChargeMoneyText(totalPaid)
         << QStringLiteral("Niezapłacone: ") + ChargeMoneyText(totalUnpaid)
         << QStringLiteral("Suma: ") + ChargeMoneyText(totalPaid + totalUnpaid)
         << QStringLiteral("Pozycji: ") + QString::number(count);
  return true;
}

// ---------------------------------------------------------------- the window

TfrmWizExportCharges::TfrmWizExportCharges(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmWizExportCharges::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmWizExportCharges"));
  SetCaption(QStringLiteral("Eksport opłat do pliku CSV"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(560);
  SetClientHeight(420);
  lHeader = PlaceControl<TLigLabel>(this, this, "lHeader", 10, 6, 540, 18);
  lHeader->SetCaption(QStringLiteral("To okno pozwola na wyeksportowanie opłat do pliku CSV."));
  auto* header2 = PlaceControl<TLigLabel>(this, this, "lHeader2", 10, 24, 540, 18);
  header2->SetCaption(QStringLiteral("Przechodź do kolejnych stron okna aby wybrać parametry eksportu."));
  wizExportCharges = PlaceControl<TLigAdvPages>(this, this, "wizExportCharges", 0, 46, 560, 326);
  // Takes the member pointer by reference, so each call both creates a page and stores it in its
  // member.
  const auto page = [this](TLigAdvPage*& APage, const char* AName, const char* ACaption) {
    APage = Make<TLigAdvPage>(this);
    APage->SetName(QLatin1String(AName));
    APage->SetAdvPages(wizExportCharges);
    APage->SetCaption(QString::fromUtf8(ACaption));
  };
  page(tsData, "tsData", "Wybór danych");
  page(tsDates, "tsDates", "Zakres dat");
  page(tsState, "tsState", "Stan opłat");
  const auto radio = [this](TLigRadioButton*& AButton, TWinControl* AParent, const char* AName, const char* ACaption,
                            int ATop, int AWidth = 500) {
    AButton = PlaceControl<TLigRadioButton>(this, AParent, AName, 12, ATop, AWidth, 20);
    AButton->SetCaption(QString::fromUtf8(ACaption));
  };
  // A note of several lines is a read-only memo.
  const auto note = [this](TWinControl* AParent, const char* AName, const QString& AText, int ALeft, int ATop,
                           int AHeight) {
    // The text decides the control: one with a line break becomes a memo, any other a wrapping
    // label. The width of 530 less the left edge lines up their right sides.
    if (AText.contains(u'\n')) {
      auto* m = PlaceControl<TLigMemo>(this, AParent, AName, ALeft, ATop, 530 - ALeft, AHeight);
      m->SetReadOnly(true);
      for (const QString& line : AText.split(u'\n')) m->Lines().Add(line);
      return;
    }
    auto* l = PlaceControl<TLigLabel>(this, AParent, AName, ALeft, ATop, 530 - ALeft, AHeight);
    l->SetCaption(AText);
    l->SetWordWrap(true);
  };

  radio(orbPayments, tsData, "orbPayments", "Opłaty od studentów", 12);
  note(tsData, "lPaymentsNote",
       QStringLiteral("Wszelkie opłaty płacone od studentów na rzecz uczelni\n(czesne, opłaty za powtarzanie, wpisowe itp.)"),
       32, 34, 38);
  radio(orbStip, tsData, "orbStip", "Świadczenia dla studentów", 74);
  note(tsData, "lStipNote",
       QStringLiteral("Wszelkie opłaty płacone przez uczelnię na rzecz studentów\n(np. stypendia, zasiłki itp.)"), 32, 96,
       38);
  note(tsData, "lWarning",
       QStringLiteral("Uwaga\nJeśli na głównym filtrze opłat wybrano filtrowanie po typie opłaty, dacie lub \nfakcie "
                      "zapłaty to ustawienia te będą miały nadrzędny wpływ na ten eksport!"),
       12, 140, 76);
  // This button, orbDatePayment and orbAll start checked, so an untouched window exports student
  // payments by DATE_TO in any state.
  orbPayments->SetChecked(true);

  note(tsDates, "lDateColumn", QStringLiteral("Jakiego pola w opisie opłaty ma dotyczyć wskazany zakres dat?"), 12, 8, 18);
  radio(orbDatePayment, tsDates, "orbDatePayment", "Data płatności", 30, 160);
  radio(orbDateFrom, tsDates, "orbDateFrom", "Data 'od'", 52, 160);
  radio(orbDateTo, tsDates, "orbDateTo", "Data 'do'", 74, 160);
  orbDatePayment->SetChecked(true);
  odpDateFrom = PlaceControl<TLigDatePicker>(this, tsDates, "odpDateFrom", 200, 30, 300, 22);
  odpDateFrom->SetCaption(QStringLiteral("Data początkowa :"));
  odpDateTo = PlaceControl<TLigDatePicker>(this, tsDates, "odpDateTo", 200, 56, 300, 22);
  odpDateTo->SetCaption(QStringLiteral("Data końcowa :"));
  odpDateFrom->SetDate(Date());
  odpDateTo->SetDate(Date());
  ocbOneDayExp = PlaceControl<TLigCheckBox>(this, tsDates, "ocbOneDayExp", 200, 84, 300, 20);
  ocbOneDayExp->SetCaption(QStringLiteral("Eksport tylko dla jednego dnia"));
  ocbOneDayExp->OnClick = [this](TObject*) { OneDayChanged(); };
  // Keeps the end date equal to the start date while the one-day box is ticked. It is attached
  // after ocbOneDayExp exists, because the handler reads that box.
  odpDateFrom->OnChange = [this](TObject*) {
    if (ocbOneDayExp->Checked()) odpDateTo->SetDate(odpDateFrom->Date());
  };
  note(tsDates, "lHint",
       QStringLiteral("Wskazówka\nKażda opłata w tarvo jest charakteryzowana przez trzy podstawowe daty:\n  Data płatności - "
                      "określa do kiedy należy zrealizować opłatę,\n  Data 'od' - określa początek okresu obowiązywania "
                      "danej opłaty,\n  Data 'do' - określa koniec okresu obowiązywania opłaty.\n\nDaty te możemy "
                      "edytować w oknie szczegółowej listy opłat."),
       12, 116, 140);

  radio(orbAll, tsState, "orbAll", "Wszystkie opłaty", 12);
  radio(orbPaid, tsState, "orbPaid", "Opłaty zapłacone (w chwili generowania pliku eksportu)", 34);
  radio(orbUnpaid, tsState, "orbUnpaid", "Opłaty niezapłacone (w chwili generowania pliku eksportu)", 56);
  orbAll->SetChecked(true);
  oeFilename = PlaceControl<TLigEdit>(this, tsState, "oeFilename", 12, 100, 420, 22);
  oeFilename->SetCaption(QStringLiteral("Ścieżka do pliku:"));
  btnChooseFile = PlaceControl<TLigBitBtn>(this, tsState, "btnChooseFile", 440, 98, 80, 26);
  btnChooseFile->SetCaption(QStringLiteral("Wskaż..."));
  btnChooseFile->OnClick = [this](TObject*) { ChooseFile(); };
  btnExecute = PlaceControl<TLigBitBtn>(this, tsState, "btnExecute", 12, 140, 120, 30);
  btnExecute->SetCaption(QStringLiteral("Wykonaj"));
  btnExecute->OnClick = [this](TObject*) { Execute(); };

  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 450, 382, 100, 30);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->ModalResult = mrCancel;
  // The wizard opens on the first page, whichever page was created last.
  wizExportCharges->SetActivePage(tsData);
}

// Ticking copies the start date and locks the end date; unticking unlocks it and leaves the copied
// date in place.
void TfrmWizExportCharges::OneDayChanged() {
  const bool one = ocbOneDayExp->Checked();
  if (one) odpDateTo->SetDate(odpDateFrom->Date());
  odpDateTo->SetEnabled(!one);
}

// DateColumn is the index into KWizDateColumns and State the code tested in WizExportChargesWhere.
// In both, 0 is also the result when neither of the other two buttons is checked.
TWizExportChargesChoice TfrmWizExportCharges::Choice() const {
  TWizExportChargesChoice c;
  c.Benefits = orbStip->Checked();
  c.DateColumn = orbDateFrom->Checked() ? 1 : orbDateTo->Checked() ? 2 : 0;
  c.From = odpDateFrom->Date().ToQDate();
  c.To = odpDateTo->Date().ToQDate();
  c.OneDay = ocbOneDayExp->Checked();
  c.State = orbPaid->Checked() ? 1 : orbUnpaid->Checked() ? 2 : 0;
  return c;
}

// Only fills in the path; Execute does the writing. Cancelling, or refusing to replace an existing
// file, leaves the earlier path as it was.
void TfrmWizExportCharges::ChooseFile() {
  TSaveDialog dialog(this);
  dialog.Title = QStringLiteral("Wskaż plik do eksportu danych");
  dialog.Filter = QStringLiteral("Pliki CSV (*.CSV)|*.csv");
  dialog.DefaultExt = QStringLiteral("csv");
  dialog.FileName = oeFilename->Text();
  if (!dialog.Execute() || dialog.FileName.isEmpty()) return;
  if (QFileInfo::exists(dialog.FileName) &&
      !MsgQuestion(QStringLiteral("Plik <b>%1</b> już istnieje.||Czy go zastąpić?").arg(dialog.FileName)))
    return;
  oeFilename->SetText(dialog.FileName);
}

bool TfrmWizExportCharges::Execute() {
  const TWizExportChargesChoice choice = Choice();
  // Equal dates pass as a range of one day. In one-day mode the end date is not used, so it is not
  // checked.
  if (!choice.OneDay && choice.To < choice.From) {
    MsgWarning(QStringLiteral("Data końcowa jest wcześniejsza niż data początkowa!"));
    // The page is brought up before the focus is set, since a control on a hidden page could not
    // take it.
    wizExportCharges->SetActivePage(tsDates);
    odpDateTo->SetFocus();
    return false;
  }
  const QString file = oeFilename->Text().trimmed();
  if (file.isEmpty()) {
    MsgWarning(QStringLiteral("Nie wskazano pliku do eksportu!"));
    wizExportCharges->SetActivePage(tsState);
    btnChooseFile->SetFocus();
    return false;
  }
  QStringList lines;
  ShowWaitWindow(QStringLiteral("Trwa eksport opłat..."));
  bool ok = WizExportChargesLines(Where, txt, choice, lines);
  HideWaitWindow();
  // Saves only after a successful read, so a failed query does not touch the file.
  if (ok) ok = SaveChargesFKFile(file, lines);
  // A failed read or save keeps the window open with its choices.
  if (!ok) return false;
  // The count the file ends with, told: an empty range is seen at once.
  const QString count = lines.isEmpty() ? QStringLiteral("0") : lines.last().section(u' ', -1);
  // With no charges the file has still been saved, with zero sums, and the window closes as after
  // any other export.
  if (count == QLatin1String("0"))
    MsgWarning(QStringLiteral("W pliku <b>%1</b> nie ma żadnej opłaty: zaznaczone osoby nie mają opłat spełniających "
                              "wybrane warunki (zakres dat, stan, rodzaj).").arg(file));
  else
    MsgInfo(QStringLiteral("Wyeksportowano opłaty do pliku <b>%1</b>.||Pozycji: %2").arg(file, count));
  // Ends the modal loop; ShowWizExportCharges then returns mrOk to its caller.
  SetModalResult(mrOk);
  return true;
}

// Returns the modal result: mrOk after an export, mrCancel from the close button. Where is set
// before ShowModal because Execute reads it while the window is open.
int ShowWizExportCharges(TComponent* AOwner, const QString& AWhere) {
  std::unique_ptr<TfrmWizExportCharges> w(Make<TfrmWizExportCharges>(AOwner));
  w->Where = AWhere;
  return w->ShowModal();
}
