/*
 * Asks once for a prize's date and descriptions, then inserts the same data for each selected
 * student. AfterConstruction lays out the window and presets the date; AddPrizeToSelectedStudents
 * shows it and, after OK, reads its controls directly while looping over the student IDs. The form
 * must therefore stay alive until the loop ends, which the unique_ptr ensures.
 */
#include "students/editwindow/taEwdPrizesAdd.h"

#include <memory>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/MiddleTier.Functions.h"
#include "shell/main/taMain.h"
#include "students/editwindow/taEwdAddPractices.h"

TfrmAddPrize::TfrmAddPrize(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmAddPrize::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmAddPrize"));
  SetCaption(QStringLiteral("Grupowe dodawanie nagród"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 520, 560);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 520, 30);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Grupowe dodawanie nagród"));
  dtpDate = PlaceControl<TLigDatePicker>(this, this, "dtpDate", 12, 40, 250, 21);
  dtpDate->SetCaption(QStringLiteral("Data otrzymania :"));
  dtpDate->SetCtX(120);
  int top = 72;
  // Places a label with a memo under it and moves top down by 110 for the next pair: the memo
  // starts 20 below the label and is 84 high, which leaves a gap of 6. Being captured by
  // reference, top also positions the buttons afterwards.
  auto memo = [this, &top](const char* ALabel, const char* AName, const QString& ACaption, int AMax) {
    PlaceControl<TLigLabel>(this, this, ALabel, 12, top, 490, 18)->SetCaption(ACaption);
    TLigMemo* m = PlaceControl<TLigMemo>(this, this, AName, 12, top + 20, 490, 84);
    m->SetMaxLength(AMax);
    top += 110;
    return m;
  };
  // The first description may have 500 characters, the three translations 400 each.
  mDescr = memo("lDescr", "mDescr", QStringLiteral("Opis nagrody:"), 500);
  mDescrEng = memo("lDescrEng", "mDescrEng", QStringLiteral("Opis nagrody w jęz. angielskim:"), 400);
  mDescrGer = memo("lDescrGer", "mDescrGer", QStringLiteral("Opis nagrody w jęz. niemieckim:"), 400);
  mDescrFra = memo("lDescrFra", "mDescrFra", QStringLiteral("Opis nagrody w jęz. francuskim:"), 400);
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 306, top + 4, 93, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->SetGlyphKind(gkOK);
  btnSave->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 409, top + 4, 93, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetGlyphKind(gkCancel);
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // Four blocks take top from 72 to 512, so the buttons sit at 516 and the client height becomes
  // 556. Another memo block would move both by 110 without further changes.
  SetClientHeight(top + 44);
  // The date the server has now.
  const TDateTime now = TFunctions::GetServerTime();
  // A server time of zero or less is treated as no answer, and the picker is then left without a
  // preset date.
  if (now.Value() > 0) dtpDate->SetDateTime(DateOf(now));
}

bool AddPrizeToSelectedStudents(TLigGrid* AGrid) {
  std::unique_ptr<TfrmAddPrize> form(Make<TfrmAddPrize>(MainWindow()));
  // Closing without saving is not an error, so it answers true just like a finished run.
  if (form->ShowModal() != mrOk) return true;
  // The picker may be empty here, so its text is tested before the database form of the date is
  // taken. An empty result makes the loop leave DATE1 out of the insert.
  const QString date = form->dtpDate->Text().trimmed().isEmpty() ? QString() : form->dtpDate->IBDate();
  TUpdateInsertSQL uis;
  for (const QString& id : SelectedStudentIDs(AGrid)) {
    // All columns are put again for each student, so every insert is filled completely and only
    // STUD_ID differs between the rows.
    uis.Put(QStringLiteral("STUD_ID"), id);
    uis.Put(QStringLiteral("KIND"), QStringLiteral("1"));
    uis.Put(QStringLiteral("DESCR1"), form->mDescr->Text().trimmed());
    uis.Put(QStringLiteral("DESCR2"), form->mDescrEng->Text().trimmed());
    uis.Put(QStringLiteral("DESCR3"), form->mDescrGer->Text().trimmed());
    uis.Put(QStringLiteral("DESCR4"), form->mDescrFra->Text().trimmed());
    if (!date.isEmpty()) uis.PutDate_Str(QStringLiteral("DATE1"), date);
    if (!uis.Insert(QStringLiteral("E_STUDENT_INFO"), tfWithFooter)) return false;
  }
  return true;
}
