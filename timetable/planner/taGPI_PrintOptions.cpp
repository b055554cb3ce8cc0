/*
 * Builds a dialog in code, runs it modally and turns its radio buttons into one layout number.
 * AskPrintOptions creates the form, puts in the proposed header and reads the header and
 * LayoutCode back after it closes. The layout radios share one handler, which enables the choice
 * of data. Two free functions prepare the teachers' names and the time for the printed page.
 */
#include "timetable/planner/taGPI_PrintOptions.h"

#include <memory>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "foundation/text/LibStrings.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Forms.h"

TfrmGPI_PrintOptions::TfrmGPI_PrintOptions(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmGPI_PrintOptions::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmGPI_PrintOptions"));
  SetCaption(QStringLiteral("Plan zajęć - opcje wydruku"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetBounds(0, 0, 560, 250);
  eHeader = PlaceControl<TLigEdit>(this, this, "eHeader", 130, 12, 410, 22);
  eHeader->SetCaption(QStringLiteral("Nagłówek wydruku :"));
  eHeader->SetMaxLength(120);

  gbLayout = PlaceControl<TLigGroupBox>(this, this, "gbLayout", 10, 46, 220, 110);
  gbLayout->SetCaption(QStringLiteral("Układ"));
  gbData = PlaceControl<TLigGroupBox>(this, this, "gbData", 240, 46, 300, 110);
  gbData->SetCaption(QStringLiteral("Drukowane dane"));
  const auto radio = [this](TLigGroupBox* AParent, const char* AName, const char* ACaption, int ATop, int AWidth) {
    auto* r = PlaceControl<TLigRadioButton>(this, AParent, AName, 10, ATop, AWidth, 20);
    r->SetCaption(QString::fromUtf8(ACaption));
    return r;
  };
  rbtnLayout1 = radio(gbLayout, "rbtnLayout1", "Normalny", 24, 200);
  rbtnLayout2 = radio(gbLayout, "rbtnLayout2", "Zagęszczony", 50, 200);
  rbtnLayout3 = radio(gbLayout, "rbtnLayout3", "Zagęszczony dla zaocznych", 76, 200);
  rbtnData1 = radio(gbData, "rbtnData1", "Nr zaj. + kod kursu + prow. + sala", 24, 280);
  rbtnData2 = radio(gbData, "rbtnData2", "Nazwa kursu + prow. + sala", 50, 280);
  rbtnData3 = radio(gbData, "rbtnData3", "Nr zaj. + nazwa kursu + prow. + sala", 76, 280);
  rbtnLayout1->SetChecked(true);
  rbtnData1->SetChecked(true);
  // The handlers are attached after the first choices are checked, so the state of the data radios
  // is set by the direct call at the end of this method.
  for (TLigRadioButton* r : {rbtnLayout1, rbtnLayout2, rbtnLayout3}) r->OnClick = [this](TObject*) { rbtnLayout3Click(); };

  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 350, 172, 90, 30);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  btnOK->ModalResult = mrOk;
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 450, 172, 90, 30);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  OnActivate = [this](TObject*) { FormActivate(); };
  rbtnLayout3Click();
}

void TfrmGPI_PrintOptions::FormActivate() {
  eHeader->SetSelStart(eHeader->Text().size());
  eHeader->SetSelLength(0);
}

void TfrmGPI_PrintOptions::rbtnLayout3Click() {
  const bool compact = !rbtnLayout1->Checked();
  // Disabled radios keep their choice, so it is back when a compact layout is picked again.
  gbData->SetEnabled(compact);
  for (TLigRadioButton* r : {rbtnData1, rbtnData2, rbtnData3}) r->SetEnabled(compact);
}

int TfrmGPI_PrintOptions::LayoutCode() const {
  if (rbtnLayout1->Checked()) return 1;
  // Tens for the layout plus units for the data: the extramural layout with the second data choice
  // gives 30 + 2 = 32. The normal layout has returned 1 before this and ignores the data.
  const int data = rbtnData3->Checked() ? 3 : rbtnData2->Checked() ? 2 : 1;
  return (rbtnLayout3->Checked() ? 30 : 20) + data;
}

bool AskPrintOptions(QString& AHeader, int& ALayout) {
  TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
  std::unique_ptr<TfrmGPI_PrintOptions> form(Make<TfrmGPI_PrintOptions>(owner));
  form->eHeader->SetText(AHeader);
  const bool ok = form->ShowModal() == mrOk;
  // Both values are written back after a cancel too, so the caller must check the result before
  // using them.
  AHeader = form->eHeader->Text();
  ALayout = form->LayoutCode();
  return ok;
}

QString TeacherNamesForPrint(const QString& ATeachers) {
  QString s = ATeachers.trimmed();
  // Dots become spaces first, so that "mgr." matches "mgr " with its blank. "prof. dr hab. X"
  // loses "dr ", then "prof ", then "hab ", and the trim after each step leaves "X".
  s.replace(u'.', u' ');
  for (const char* title : {"mgr ", "inż ", "dr ", "arch ", "prof ", "hab ", "nadzw ", "zwycz "}) {
    s.remove(QString::fromUtf8(title));
    s = s.trimmed();
  }
  QString kept;
  for (const QChar c : s)
    if (c != u'(' && c != u')' && c != u'[' && c != u']' && !c.isDigit()) kept += c;
  return StrAsSurname(kept);
}

// In this format "nn" stands for minutes, since "m" is taken by the month.
QString PlanPrintTime() { return FormatDateTime(QStringLiteral("yyyy mmm d  h:nn"), TFunctions::GetServerTime()); }
