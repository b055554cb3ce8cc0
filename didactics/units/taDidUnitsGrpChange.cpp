/*
 * Builds a modal dialog that writes up to three date columns of D_UNITS at once for a set of rows.
 * ChangeUnitsData turns the list's selection into an ID condition, puts it in the form's Where and
 * then shows the form. The controls are built from one small table, and the OK button runs Apply,
 * which checks the hours, gathers the values and sends a single update. Where has to be set before
 * OK is pressed, since Apply uses it as it stands.
 */
#include "didactics/units/taDidUnitsGrpChange.h"

#include <QStringList>
#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/DialogMultiType.h"
#include "didactics/units/taDidUnitsFilter.h"
#include "didactics/units/taDidUnitsList.h"
#include "dictionaries/windows/WindowParts.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Validator.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools_Grid.h"

namespace {

TCustomForm* GrpChangeOwner() { return Application ? Application->MainForm() : nullptr; }

// A row's value: the date, a blank and the hour ("23:59" keeping its last
// second); no date is NULL.
QString MarksDateTime(const TfrmUnitsGrpChange::TRow& ARow) {
  const QString date = ARow.Date->ValueDB().trimmed();
  if (date.isEmpty() || IsNULL(date)) return QString();
  QString hour = ARow.Hour->Text().trimmed();
  if (hour == QLatin1String("23:59")) hour = QStringLiteral("23:59:59");
  // With no hour typed, the closing trim drops the joining blank and the date stands alone.
  return (date + u' ' + hour).trimmed();
}

}  // namespace

void TfrmUnitsGrpChange::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmUnitsGrpChange"));
  SetCaption(QStringLiteral("Dydaktyka: grupowa zmiana danych zajęć"));
  const TDialogFrame frame = BuildDialogFrame(this, 514, 214, QStringLiteral("Grupowa zmiana danych zajęć"),
                                              QStringLiteral("bbCancel"));
  pHeader = frame.Header;
  bbOK = frame.OK;
  bbCancel = frame.Cancel;
  TLigPanel* main = frame.Main;
  // A failed check puts the modal result back to mrNone, which keeps the dialog open with the
  // typed values on screen.
  bbOK->OnClick = [this](TObject*) {
    if (!Apply()) SetModalResult(mrNone);
  };
  lNoChange = MakeChild<TLigLabel>(this, main, "lNoChange");
  lNoChange->SetBounds(430, 8, 70, 16);
  lNoChange->SetCaption(QStringLiteral("Bez zmian"));
  const struct {
    const char* Name;
    const char* Caption;
    const char* Label;
    const char* Column;
    const char* Preset;
  } rows[] = {{"MarksFrom", "Wpisywanie ocen OD :", "", "MARKS_FROM", "0:00"},
              {"MarksTo", "DO :", "(term. podstawowy)", "MARKS_TO", "23:59"},
              {"MarksEnd", "DO :", "(term. uzupeł.)", "MARKS_END", "23:59"}};
  // The local table and Rows are walked with one index, so both need the same length and order.
  // The tops come out at 30, 60 and 90.
  for (size_t i = 0; i < Rows.size(); ++i) {
    TRow& row = Rows[i];
    const int top = 30 + int(i) * 30;
    const QString name = QString::fromLatin1(rows[i].Name);
    row.Column = QString::fromLatin1(rows[i].Column);
    row.Preset = QString::fromLatin1(rows[i].Preset);
    auto* caption = MakeChild<TLigLabel>(this, main, ("lCaption" + std::string(rows[i].Name)).c_str());
    caption->SetBounds(10, top + 4, 130, 16);
    caption->SetAlignment(taRightJustify);
    caption->SetCaption(QString::fromUtf8(rows[i].Caption));
    row.Date = Make<TLigDatePicker>(this);
    row.Date->SetName(QStringLiteral("dp") + name);
    row.Date->SetParent(main);
    row.Date->SetBounds(146, top, 110, 22);
    row.Date->SetEnableCaption(false);
    row.Date->SetCtX(0);
    row.Date->SetCtWidth(110);
    row.Date->SetWidth(110);
    row.Hour = Make<TLigEdit>(this);
    row.Hour->SetName(QStringLiteral("eHour") + name);
    row.Hour->SetParent(main);
    row.Hour->SetBounds(262, top, 50, 22);
    row.Hour->SetEnableCaption(false);
    row.Hour->SetCtX(0);
    row.Hour->SetCtWidth(50);
    row.Hour->SetWidth(50);
    row.Hour->SetDataType(edtHour);
    row.Hour->SetMaxLength(5);
    if (*rows[i].Label) {
      auto* label = MakeChild<TLigLabel>(this, main, ("l" + std::string(rows[i].Name)).c_str());
      label->SetBounds(320, top + 4, 110, 16);
      label->SetCaption(QString::fromUtf8(rows[i].Label));
    }
    row.NoChange = Make<TLigCheckBox>(this);
    row.NoChange->SetName(QStringLiteral("chbNoChange") + name);
    row.NoChange->SetParent(main);
    row.NoChange->SetBounds(450, top + 1, 20, 20);
    row.NoChange->SetHint(QStringLiteral("Bez zmian"));
    // The handlers keep a reference to the row. That holds because Rows is a std::array inside the
    // form, so its elements do not move while the form lives.
    row.Date->OnChange = [this, &row](TObject*) { DateChanged(row); };
    row.NoChange->OnClick = [this, &row](TObject*) { NoChangeClicked(row); };
  }
}

void TfrmUnitsGrpChange::DateChanged(TRow& ARow) {
  // FPainting turns away a second entry while the hour is being set from here.
  if (FPainting) return;
  FPainting = true;
  const QString date = ARow.Date->ValueDB().trimmed();
  ARow.Hour->SetText(date.isEmpty() || IsNULL(date) ? QString() : ARow.Preset);
  FPainting = false;
}

void TfrmUnitsGrpChange::NoChangeClicked(TRow& ARow) {
  // Nothing is erased here, so unticking the box gives back the values typed before. Apply goes by
  // the box, not by the enabled state.
  const bool enabled = !ARow.NoChange->Checked();
  ARow.Date->SetEnabled(enabled);
  ARow.Hour->SetEnabled(enabled);
}

bool TfrmUnitsGrpChange::Apply() {
  if (!ValidateAllControls(this)) return false;
  // The rows are checked before a value is collected, so a bad hour in the last row also keeps the
  // first from being written. Kept rows are skipped, whatever their hour holds.
  for (TRow& row : Rows) {
    if (row.NoChange->Checked()) continue;
    QString error;
    if (!TTimeValidator::ValidateHour(row.Hour->Text().trimmed(), error, true)) {
      MsgWarning(error);
      if (row.Hour->CanFocus()) row.Hour->SetFocus();
      return false;
    }
  }
  TUpdateInsertSQL uis;
  for (const TRow& row : Rows) {
    if (row.NoChange->Checked()) continue;
    // A row without a date and without the tick writes NULL and so clears its column; the tick is
    // what leaves the column alone.
    const QString value = MarksDateTime(row);
    if (value.isEmpty())
      uis.PutNull(row.Column);
    else
      uis.Put(row.Column, value);
  }
  // Every row kept: nothing to write.
  if (uis.Fields().isEmpty()) return true;
  ShowWaitWindow(QStringLiteral("Wykonywanie zmian..."));
  // The destructor hides the wait window on the normal return and also when the update throws.
  struct THide {
    ~THide() { HideWaitWindow(); }
  } hide;
  uis.Update(QStringLiteral("D_UNITS"), Where, tfWithFooter);
  return true;
}

void ChangeUnitsData(TFrameUnitsList* AFrame) {
  const std::unique_ptr<TUnitCodeDataList> units = AFrame->ExtractSelectedUnitCodesData();
  // An empty selection ends here, before a form is made.
  if (!units || units->GetCount() == 0) return;
  QStringList ids;
  for (int i = 0; i < units->GetCount(); ++i) ids << QString::number(units->GetItem(i).ID);
  TFreeOnExit<TfrmUnitsGrpChange> guard(Make<TfrmUnitsGrpChange>(GrpChangeOwner()));
  // The condition goes straight into the form's Where, so this step has to come before ShowModal.
  TOOL_MakeInCondition(QStringLiteral("ID"), ids, QString(), guard.Form->Where);
  guard.Form->ShowModal();
}
