/*
 * Duplicates a study-plan frame under a new code and name, and holds the dialog that asks for the
 * two. ShowCopyFrameDialog runs the form modally and hands back what was typed, or empty strings
 * when it is left without OK. CopyFrame takes the code and name from its caller, reads the old
 * rows, then writes the head, the definitions and the semester control inside one transaction. The
 * test that the new code is free is made in the dialog's OK handler and not repeated in CopyFrame.
 */
#include "didactics/frames/taDidCopyFrameMonit.h"

#include <QScopeGuard>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/units/taDidText.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

namespace {

// Lists the columns that a copied definition takes over; a column missing here does not reach the
// new frame. FRM_CD has to stay in the list, because CopyRows writes the new code only when it
// meets that name.
const QString kCopyDefinitionFields = QStringLiteral(
    "ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,UPBLK_CD,BLK_CD,OFR_CD,SUBS,HRVALUE,HRCOST,NVALUE,NCOST,CPVALUE,CPCOST,"
    "MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,MEAN6,MEAN7,MEAN8,CPX,CPSUM,PRE,REPFEE,REPCRS,SEMNO_LO,SEMNO_HI,SEMNO_LAST,FRM_CD");
const QString kCopySemCtrlFields = QStringLiteral(
    "ID,FRM_CD,UNV,FAC,MJR,SPC,SPZ,STYP,SSYS,SEMNO,CP_SEM,CP_ALL,CP_SEM_COND,CP_ALL_COND,HR_SEM,HR_ALL,HR_SEM_COND,"
    "HR_ALL_COND");

// Every row of the table under the old code inserted again under the new
// one, without its ID (the database gives new ones); false at the first
// write that fails.
bool CopyRows(TDbTable& ARows, const QString& ATable, const QString& ANewCode) {
  // The position of a name in this list is also the column index given to GetCellView_SL, so names
  // and cells must keep the same order.
  const QStringList fields = ARows.FieldNames().split(u',');
  for (int r = 0; r < ARows.Count(); ++r) {
    TUpdateInsertSQL uis;
    for (int c = 0; c < fields.size(); ++c) {
      const QString name = fields[c].trimmed();
      if (name == QLatin1String("ID")) continue;
      if (name == QLatin1String("FRM_CD")) {
        uis.Put(name, ANewCode);
        continue;
      }
      // The cell is read as text, so a null has to be recognised and written with PutNull;
      // otherwise its literal would be stored as an ordinary value.
      const QString value = ARows.GetCellView_SL(r, c).toString();
      if (TDbRecord::IsNullLiteral(value)) uis.PutNull(name);
      else uis.Put(name, value);
    }
    // Rows inserted before the failing one are not removed here; the rollback in CopyFrame undoes
    // them.
    if (!uis.Insert(ATable, tfWithFooter)) return false;
  }
  // Also reached with no rows at all, so a frame without definitions or semester control still
  // copies.
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the dialog

void TfrmCopyFrame::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmCopyFrame"));
  SetCaption(QStringLiteral("Kopiowanie ramówki"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  KeyPreview = true;
  SetBounds(0, 0, 460, 230);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 460, 34);
  pHeader->SetAlign(alTop);
  pHeader->SetCaption(QStringLiteral("Kopiowanie ramówki"));
  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 34, 460, 146);
  pMain->SetAlign(alClient);
  labFrameInfo0 = PlaceControl<TLigLabel>(this, pMain, "labFrameInfo0", 12, 14, 130, 16);
  labFrameInfo0->SetCaption(QStringLiteral("Kopiowanie ramówki: "));
  labFrameInfo = PlaceControl<TLigLabel>(this, pMain, "labFrameInfo", 144, 14, 300, 16);
  eCode = PlaceControl<TLigEdit>(this, pMain, "eCode", 12, 44, 300, 22);
  eCode->SetCaption(QStringLiteral("Nowy kod ramówki :"));
  eCode->SetDataType(edtCode);
  eCode->SetCharCase(ecUpperCase);
  eCode->SetMaxLength(12);
  eCode->SetRequired(true);
  eName = PlaceControl<TLigEdit>(this, pMain, "eName", 12, 76, 430, 22);
  eName->SetCaption(QStringLiteral("Nowa nazwa ramówki :"));
  eName->SetMaxLength(30);
  eName->SetRequired(true);
  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 230, 190, 104, 30);
  btnOK->SetCaption(QStringLiteral("&Zapisz"));
  btnOK->SetAnchors(akRight | akBottom);
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 342, 190, 104, 30);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akRight | akBottom);
  btnClose->Cancel = true;
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

void TfrmCopyFrame::btnOKClick() {
  if (!ValidateAllControls(pMain)) return;
  const QString code = DidQuoted(eCode->Text());
  // The head keeps its code in CODE, the definitions in FRM_CD. The counts are added, so a code
  // found in either table is taken: no head and 3 definitions give 3, and the dialog refuses it.
  const int used = SQL::Count(QStringLiteral("*"), QStringLiteral("D_FRAMES"), QStringLiteral("FRM_CD=%1").arg(code)) +
                   SQL::Count(QStringLiteral("*"), QStringLiteral("D_FRMHEAD"), QStringLiteral("CODE=%1").arg(code));
  if (used <= 0) {
    SetModalResult(mrOk);
    return;
  }
  // No modal result is set on this path, so the dialog stays open for another code.
  MsgWarning(QStringLiteral("<b>UWAGA:</b> Podany kod ramówki jest już używany."));
}

void ShowCopyFrameDialog(const QString& ACode, const QString& AName, QString& ANewCode, QString& ANewName) {
  ANewCode.clear();
  ANewName.clear();
  auto* dialog = Make<TfrmCopyFrame>(Application ? Application->MainForm() : nullptr);
  // Frees the dialog on both ways out; the edits are read below before the guard runs.
  auto free = qScopeGuard([dialog] { dialog->Free(); });
  dialog->labFrameInfo->SetCaption(ACode.trimmed() + QStringLiteral(" - ") + AName);
  if (dialog->ShowModal() != mrOk) return;
  ANewCode = dialog->eCode->Text();
  ANewName = dialog->eName->Text();
}

// ---------------------------------------------------------------- the copy

bool CopyFrame(const QString& AOldCode, const QString& ANewCode, const QString& ANewName) {
  // An empty code, as a cancelled dialog gives, ends here before a transaction is opened and
  // without a message.
  if (ANewCode.trimmed().isEmpty()) return false;
  if (!SQL::BeginTransaction()) return false;
  const QString where = QStringLiteral("FRM_CD=%1").arg(DidQuoted(AOldCode));
  TDbTable definitions(QStringLiteral("D_FRAMES"), kCopyDefinitionFields, QStringLiteral("ID"), where, QStringLiteral("ID"));
  TDbTable semCtrl(QStringLiteral("D_SEMCTRL"), kCopySemCtrlFields, QStringLiteral("ID"), where, QStringLiteral("ID"));
  definitions.SetTableMode(tmSimple);
  semCtrl.SetTableMode(tmSimple);
  bool ok = false;
  WaitStart(QStringLiteral("Kopiowanie ramówki..."));
  try {
    // The chain stops at the first false. Both reads come before the first insert, and a failure
    // in the last step leaves the new head and definitions pending until the rollback below.
    ok = definitions.ReadFromTable(QStringLiteral("Odczyt danych ramówek...")) &&
         semCtrl.ReadFromTable(QStringLiteral("Odczyt obciążeń semestralnych...")) &&
         SQL::CopyRecord(QStringLiteral("D_FRMHEAD"), QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,DEFLT,ARC"),
                         QStringLiteral("CODE=%1").arg(DidQuoted(AOldCode)),
                         QStringLiteral("CODE=%1,NAME=%2").arg(DidQuoted(ANewCode), DidQuoted(ANewName))) &&
         CopyRows(definitions, QStringLiteral("D_FRAMES"), ANewCode) &&
         CopyRows(semCtrl, QStringLiteral("D_SEMCTRL"), ANewCode);
  } catch (const std::exception&) {
    // Turned into an ordinary failure, so that the progress window is still closed and the
    // transaction rolled back.
    ok = false;
  }
  WaitEnd();
  // A failed commit takes the same path as a failed step: message, rollback, false.
  if (ok && SQL::Commit()) return true;
  MsgError(QStringLiteral("Z powodu błędu następuje cofnięcie operacji kopiowania ramówki!"));
  SQL::RollBack();
  return false;
}
