/*
 * Builds a modal window that writes contract numbers, signing dates or both into the student rows
 * picked by a grid's table and WHERE texts. ShowMonitContracts hands over those two texts before
 * the window is shown; DoShow counts the rows with them and btnGenerateClick later reads the
 * students with the same pair. The run goes student by student, with one update for the number and
 * another for the date. The check boxes and format buttons call UpdateControls, which decides what
 * can be edited and whether the run can be started. Sequential numbers are tested against the
 * database before use.
 */
#include "students/editwindow/taEwdMonitContracts.h"

#include <memory>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Bank.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Whether a student has the contract number already (also one the user's
// data rights hide); a count that cannot be made answers "taken".
bool ContractNoTaken(const QString& ANumber) {
  TRows rows;
  // The typed text is trimmed before the comparison, so spaces around a number do not make it look
  // free.
  if (!TOOL_SelectRows(QStringLiteral("ID01530022"), QStringLiteral("COUNT(*)"), QStringLiteral("E_STUDENTS"),
                       QStringLiteral("TD_CONTRACT_NO = %1").arg(QuotedStr(ANumber.trimmed())), QString(), rows, true) ||
      rows.size() != 1)
    return true;
  return rows[0].value(0).trimmed().toInt() > 0;
}

}  // namespace

TfrmMonitContracts::TfrmMonitContracts(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmMonitContracts::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmMonitContracts"));
  SetCaption(QStringLiteral("Grupowe numerowanie umów"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 470, 400);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 470, 30);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Generowanie numerów i dat umów"));
  lSelected = PlaceControl<TLigLabel>(this, this, "lSelected", 12, 42, 140, 18);
  lSelected->SetCaption(QStringLiteral("Zaznaczeni studenci :"));
  lSelectedCount = PlaceControl<TLigLabel>(this, this, "lSelectedCount", 156, 42, 100, 18);

  gbNumbers = PlaceControl<TLigGroupBox>(this, this, "gbNumbers", 8, 70, 446, 150);
  // The leading spaces of the caption leave room for chbNumbers, a check box without text that is
  // placed over the start of the frame's title. gbDates is built the same way.
  gbNumbers->SetCaption(QStringLiteral("      Wpisz numery umów"));
  chbNumbers = PlaceControl<TLigCheckBox>(this, gbNumbers, "chbNumbers", 8, 0, 18, 18);
  PlaceControl<TLigLabel>(this, gbNumbers, "lFormat", 12, 24, 200, 18)->SetCaption(QStringLiteral("Format numerów umów:"));
  rbtnFormatZUH = PlaceControl<TLigRadioButton>(this, gbNumbers, "rbtnFormatZUH", 20, 46, 400, 20);
  rbtnFormatZUH->SetCaption(QStringLiteral("[syst.st.] + [kierunek] + [pesel] + [rok]"));
  rbtnFormatHQ = PlaceControl<TLigRadioButton>(this, gbNumbers, "rbtnFormatHQ", 20, 70, 400, 20);
  rbtnFormatHQ->SetCaption(QStringLiteral("[kolejny numer] + / + [rok]"));
  // Checked here, before any click handler is set, so UpdateControls cannot run while the controls
  // it touches are still null.
  rbtnFormatZUH->SetChecked(true);
  eStartNo = PlaceControl<TLigEdit>(this, gbNumbers, "eStartNo", 40, 94, 220, 21);
  eStartNo->SetCaption(QStringLiteral("Numer początkowy :"));
  eStartNo->SetCtX(128);
  // The text is later read with toInt, which gives 0 for anything that is not a number, so the
  // entry is limited to a cardinal of up to 7 characters, well inside an int.
  eStartNo->SetDataType(edtCardinal);
  eStartNo->SetMaxLength(7);
  eStartNo->SetText(QStringLiteral("1"));
  chbOverwriteNumbers = PlaceControl<TLigCheckBox>(this, gbNumbers, "chbOverwriteNumbers", 12, 124, 400, 20);
  chbOverwriteNumbers->SetCaption(QStringLiteral("Nadpisuj istniejące numery umów"));

  gbDates = PlaceControl<TLigGroupBox>(this, this, "gbDates", 8, 228, 446, 90);
  gbDates->SetCaption(QStringLiteral("      Wpisz daty podpisania umów"));
  chbDates = PlaceControl<TLigCheckBox>(this, gbDates, "chbDates", 8, 0, 18, 18);
  chbOverwriteDates = PlaceControl<TLigCheckBox>(this, gbDates, "chbOverwriteDates", 12, 24, 400, 20);
  chbOverwriteDates->SetCaption(QStringLiteral("Nadpisuj wcześniej wypełnione daty"));
  dtpDate = PlaceControl<TLigDatePicker>(this, gbDates, "dtpDate", 12, 52, 220, 21);
  dtpDate->SetCaption(QStringLiteral("Daty umów :"));
  dtpDate->SetCtX(94);
  // An empty date is ruled out because the run sends the picker's date as it stands and has no
  // check for a missing one. The start value is today with the time cut off.
  dtpDate->AllowNull = false;
  dtpDate->SetDateTime(DateOf(Now()));

  btnGenerate = PlaceControl<TLigBitBtn>(this, this, "btnGenerate", 258, 330, 93, 31);
  btnGenerate->SetCaption(QStringLiteral("&Generuj"));
  btnGenerate->SetGlyphKind(gkOK);
  btnGenerate->OnClick = [this](TObject*) { btnGenerateClick(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 361, 330, 93, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetGlyphKind(gkCancel);
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // These four controls decide what is enabled, so they share one handler. It is attached after
  // all controls exist, since UpdateControls uses them without null checks.
  for (TControl* c : std::initializer_list<TControl*>{chbNumbers, chbDates, rbtnFormatZUH, rbtnFormatHQ})
    c->OnClick = [this](TObject*) { UpdateControls(); };
  UpdateControls();
}

// The count is read when the window is shown and not in AfterConstruction, because the opener sets
// SQL_Table and SQL_Where only after the form is built. A failed read shows 0 and does not stop
// the window.
void TfrmMonitContracts::DoShow() {
  TLigForm::DoShow();
  TRows rows;
  const bool read = TOOL_SelectRows(QStringLiteral("ID01530020"), QStringLiteral("count(*)"), SQL_Table, SQL_Where,
                                    QString(), rows);
  lSelectedCount->SetCaption(read && rows.size() == 1 ? rows[0].value(0).trimmed() : QStringLiteral("0"));
}

void TfrmMonitContracts::UpdateControls() {
  const bool numbers = chbNumbers->Checked(), dates = chbDates->Checked();
  for (TControl* c : std::initializer_list<TControl*>{rbtnFormatZUH, rbtnFormatHQ, chbOverwriteNumbers})
    c->SetEnabled(numbers);
  // The start number matters only to the sequential format, so it needs both the numbers box and
  // that format. With the numbers box off it stays disabled whichever format is chosen.
  eStartNo->SetEnabled(numbers && rbtnFormatHQ->Checked());
  chbOverwriteDates->SetEnabled(dates);
  dtpDate->SetEnabled(dates);
  btnGenerate->SetEnabled(numbers || dates);
}

// Updates are sent one at a time and nothing here takes them back, so a run ended by an error or
// by the user's refusal leaves the students before that point changed.
void TfrmMonitContracts::btnGenerateClick() {
  const bool numbers = chbNumbers->Checked(), dates = chbDates->Checked();
  if (!numbers && !dates) return;
  const bool sequential = rbtnFormatHQ->Checked();
  // The year is taken once, so all numbers of one run carry the same year.
  const QString year = QString::number(YearOf(Now()));
  int n = eStartNo->Text().trimmed().toInt();
  // Captures n by reference, so each call gives the text for the current counter: n = 12 in the
  // year 2024 gives "12/2024", and after ++n the next call gives "13/2024".
  auto sequentialNo = [&] { return QStringLiteral("%1/%2").arg(n).arg(year); };
  // A taken start number ends the click before any student is read or changed and leaves the
  // window open for another number. Inside the loop a taken number can be skipped instead.
  if (numbers && sequential && ContractNoTaken(sequentialNo())) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Podany numer początkowy (<b>") + sequentialNo() +
               QStringLiteral("</b>) jest już zajęty!"));
    return;
  }
  TRows students;
  // The loop reads these columns by position (0 ID, 1 SSYS, 2 MJR, 3 PESEL), so their order must
  // stay in step with it. The S. prefix requires SQL_Table to define the alias S.
  if (!TOOL_SelectRows(QStringLiteral("ID01530021"), QStringLiteral("S.ID, S.SSYS, S.MJR, S.PESEL"), SQL_Table,
                       SQL_Where, QString(), students)) {
    MsgError(QStringLiteral("Błąd podczas odczytywania listy studentów!"));
    SetModalResult(mrCancel);
    return;
  }
  const QString dateText = dtpDate->IBDate();
  TUpdateInsertSQL uis;
  for (const QStringList& s : students) {
    const QString id = s.value(0).trimmed();
    const QString own = QStringLiteral("ID = %1").arg(QuotedStr(id.trimmed()));
    if (numbers) {
      QString number;
      if (sequential) {
        // Looks for the next free number, asking at each taken one. With n = 5 and "5/2024" taken,
        // [TAK] raises n to 6 and "6/2024" is tested; [NIE] ends the whole run, not just this
        // student.
        for (number = sequentialNo(); ContractNoTaken(number); number = sequentialNo()) {
          if (!MsgQuestion(QStringLiteral("<b>UWAGA:</b> Wygenerowany numer umowy (<b>") + number +
                           QStringLiteral("</b>) jest już zajęty!||Kontynuować numerowanie z pominięciem tego "
                                          "numeru?||||<bb>[TAK]</bb> - kontynuacja||<rb>[NIE]</rb> - zakończenie "
                                          "operacji")))
            return;
          ++n;
        }
      } else {
        TOOL_MakeContractNo(s.value(1).trimmed().toInt(), s.value(2).trimmed().toInt(), s.value(3).trimmed(), number);
      }
      // Without overwriting, the condition itself protects a filled number: the row then matches
      // nothing and the update changes 0 rows.
      const QString where =
          chbOverwriteNumbers->Checked() ? own : own + QStringLiteral(" and (TD_CONTRACT_NO = '' or TD_CONTRACT_NO is null)");
      uis.Put(QStringLiteral("TD_CONTRACT_NO"), number);
      // Only a negative count is a failure. Zero is normal here, because a student whose number is
      // kept matches no row.
      if (uis.UpdateCount(QStringLiteral("E_STUDENTS"), where) < 0) {
        MsgError(QStringLiteral("Błąd podczas aktualizacji rekordu studenta!"));
        return;
      }
      // The number just used is left behind, so the next student's search starts one higher.
      ++n;
    }
    // The date goes in its own update because its overwrite condition is separate: a student may
    // keep an old number and still get a date, or the other way round.
    if (dates) {
      // A date column holds no empty text: an unfilled date is null.
      const QString where = chbOverwriteDates->Checked() ? own : own + QStringLiteral(" and CONTRACT_DATE is null");
      uis.PutDate_Str(QStringLiteral("CONTRACT_DATE"), dateText);
      if (uis.UpdateCount(QStringLiteral("E_STUDENTS"), where) < 0) {
        MsgError(QStringLiteral("Błąd podczas aktualizacji rekordu studenta!"));
        return;
      }
    }
  }
  SetModalResult(mrOk);
}

void ShowMonitContracts(TLigGrid* AGrid) {
  if (!AGrid) return;
  std::unique_ptr<TfrmMonitContracts> form(Make<TfrmMonitContracts>(MainWindow()));
  // Both texts must be set before ShowModal, since DoShow already queries with them.
  form->SQL_Table = AGrid->SQL_Table;
  form->SQL_Where = TOOL_GridSelectionWhere(AGrid);
  form->ShowModal();
}
