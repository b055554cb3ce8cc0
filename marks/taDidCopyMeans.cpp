/*
 * Copies one of eight means into another column of E_STUDENTS for the students of a caller's grid.
 * ShowCopyMeans sets the grid and the semester rules before FormShow, which needs them, and then
 * runs the window. ExecuteClick checks the choices, turns the grid's selection into a condition on
 * S.ID and takes one of two routes: CopyPerStudent reads the values and updates row by row, while
 * CopyAtOnce lets a single UPDATE do it. The source is known by its position in the combo, so the
 * dictionary's order decides which MEAN column is read. Both routes leave the number of changed
 * rows in Copied.
 */
#include "marks/taDidCopyMeans.h"

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/units/taDidText.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "security/taUserFuncRights.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString kStudents = QStringLiteral("E_STUDENTS S");

// Without a UserFuncRights object there is nothing to ask, and the right counts as given.
bool MayDo(const char* AControl) {
  return !UserFuncRights || UserFuncRights->CheckRight(QStringLiteral("frmStudentAE"), QString::fromLatin1(AControl));
}

// The changed rows of an "OK" reply, the reply's check showing a refusal.
int ChangedRows(QString AReply, bool& AOk) {
  // The count is the reply's first "{#}" field: "3{#}..." gives 3. A field that is not a number
  // gives 0 with AOk still true, so callers must look at AOk, not at the count, to see a failure.
  AOk = !AReply.isEmpty() && IsResultOK(AReply);
  return AOk ? AReply.section(QStringLiteral("{#}"), 0, 0).trimmed().toInt() : 0;
}

}  // namespace

void TfrmCopyMeans::AfterConstruction() {
  TLigForm::AfterConstruction();
  BatchDialogSetUp(this, "frmCopyMeans", QStringLiteral("Dydaktyka: Kopiowanie średnich"), 560, 290);
  BatchDialogButtons(this, bbExecute, "bbExecute", bbCancel, "bbCancel");
  bbExecute->SetCaption(QStringLiteral("Wykonaj"));
  // With mrNone the button doesn't close the window by itself; ExecuteClick sets mrOk once its
  // checks have passed, so a warning leaves the window open.
  bbExecute->ModalResult = mrNone;
  bbExecute->OnClick = [this](TObject*) { ExecuteClick(); };
  TLigPanel* main = BatchDialogMain(this);
  BatchDialogHeader(this, main, QStringLiteral("Dydaktyka: Kopiowanie średnich"));
  auto* info = SemBatchPut<TLigLabel>(this, main, "lInfo", 12, 32, 530, 32,
                                      QStringLiteral("Operacja pozwala przepisać średnią z pól mean1..mean8 do pól MEAN_DID, "
                                                     "MEAN_STIP lub do pozycji zapisowych"));
  info->SetAutoSize(false);
  info->SetWordWrap(true);
  info->SetBounds(12, 32, 530, 32);
  info->SetCaption(info->Caption());
  // Puts the label 3 pixels below the row's top, to line up with the text in the field, and hands
  // the top back so that the combo can be made in the same expression: 76 puts the label at 79 and
  // the combo at 76.
  const auto row = [this, main](const char* ALabel, const char* AName, int ATop, const QString& ACaption) {
    SemBatchPut<TLigLabel>(this, main, ALabel, 16, ATop + 3, 150, 16, ACaption);
    return ATop;
  };
  const auto combo = [this, main](const char* AName, int ATop) {
    auto* c = SemBatchPut<TLigComboBox>(this, main, AName, 170, ATop, 330, 22);
    c->SetEnableCaption(false);
    c->SetCtX(0);
    c->SetCtWidth(330);
    c->SetWidth(330);
    c->NotNull = false;
    return c;
  };
  ocbSource = combo("ocbSource", row("lSource", "ocbSource", 76, QStringLiteral("Źródło :")));
  ocbDest = combo("ocbDest", row("lDest", "ocbDest", 106, QStringLiteral("Przeznaczenie :")));
  ocbSem = combo("ocbSem", row("lSem", "ocbSem", 136, QStringLiteral("Semestr :")));
  row("lSelected", "eSelected", 166, QStringLiteral("Zaznaczeni studenci :"));
  eSelected = SemBatchPut<TLigEdit>(this, main, "eSelected", 170, 166, 100, 22);
  eSelected->SetEnableCaption(false);
  eSelected->SetCtX(0);
  eSelected->SetCtWidth(100);
  eSelected->SetWidth(100);
  eSelected->SetReadOnly(true);
  ocbSource->OnChange = [this](TObject*) { ocbSourceChange(); };
  // Comes last because it fills the three combos and runs the source's handler, which touches
  // ocbSem.
  ReloadConfig();
}

void TfrmCopyMeans::ReloadConfig() {
  ocbSource->Clear();
  // The sort by IDX and CD matters: the item's position, not its CD, later gives the column
  // number.
  TDbTable means(QStringLiteral("G_DIC_VALUES V JOIN G_DICTIONARIES D ON D.ID = V.GDICTIONARIES_ID"),
                 QStringLiteral("V.CD,V.NME"), QStringLiteral("V.CD"), QStringLiteral("D.NAME = 'DIC_MEAN' AND V.CD<>0"),
                 QStringLiteral("V.IDX,V.CD"));
  if (means.SilientReadFromTable())
    for (int r = 0; r < means.Count(); ++r)
      ocbSource->AddItem(means.GetField(r, QStringLiteral("NME")).trimmed(), means.GetField(r, QStringLiteral("CD")).trimmed());
  ocbDest->Clear();
  ocbDest->AddItem(QStringLiteral("Średnia dydaktyczna MEAN_DID"), QStringLiteral("MEAN_DID"));
  ocbDest->AddItem(QStringLiteral("Średnia stypendialna MEAN_STIP"), QStringLiteral("MEAN_STIP"));
  // The two registration positions are offered by separate rights, so the list has two to four
  // items and is read by key, not by position.
  if (MayDo("pUnvReg")) ocbDest->AddItem(QStringLiteral("Pozycja zapisowa uczelniana"), QStringLiteral("UNV_REGPOS"));
  if (MayDo("pFacReg")) ocbDest->AddItem(QStringLiteral("Pozycja zapisowa wydziałowa"), QStringLiteral("FAC_REGPOS"));
  ocbSem->Clear();
  FillBatchSemesterCombo(ocbSem, false);
  // The second item and then the first, so that the change runs.
  if (ocbSource->Items().Count() > 1) ocbSource->SetItemIndex(1);
  if (ocbSource->Items().Count() > 0) ocbSource->SetItemIndex(0);
  // Called directly as well, since with an empty dictionary no index is set and no change would
  // run; ItemIndex is then negative and the semester stays disabled.
  ocbSourceChange();
}

bool TfrmCopyMeans::FormShow() {
  if (!LigGrid) {
    MsgError(QStringLiteral("Nie zainicjowano zmiennej LigGrid!!!!"));
    return false;
  }
  // With none selected the whole list is copied: its count is shown.
  const int count = LigGrid->IsAnyRowSelected() ? LigGrid->GetSelectedRecordsCount(true)
                                                : TOOL_GridCountRecords(LigGrid, QStringLiteral("S.ID"));
  eSelected->SetText(QString::number(std::max(0, count)));
  // ForceSem has a meaning only when CanSelectSem is false. The handler run next then keeps the
  // combo disabled on that semester.
  if (!CanSelectSem) ocbSem->SelectItemByKey(ForceSem.trimmed());
  ocbSourceChange();
  return true;
}

void TfrmCopyMeans::ocbSourceChange() {
  const int at = ocbSource->ItemIndex();
  // Positions 0 to 4 are MEAN1 to MEAN5, which are kept for each semester; from position 5 on the
  // mean belongs to the student and the semester can't be changed.
  ocbSem->SetEnabled(at >= 0 && at < 5 && CanSelectSem);
}

bool TfrmCopyMeans::ExecuteClick() {
  // Asked for whatever the source is, so a MEAN6 copy needs a chosen semester too.
  if (ocbSem->ItemIndex() < 0) {
    MsgWarning(QStringLiteral("Proszę określić semestr z jakiego ma zostać pobrana średnia."));
    return false;
  }
  const int at = ocbSource->ItemIndex();
  if (at < 0 || at > 7) {
    MsgWarning(QStringLiteral("Należy wybrać średnią źródłową."));
    return false;
  }
  // The position counts from 0 and the columns from 1: the first item gives MEAN1, the last
  // allowed one, 7, gives MEAN8.
  const QString source = QStringLiteral("MEAN%1").arg(at + 1);
  const QString dest = ocbDest->SelectedKey().trimmed();
  if (dest.isEmpty() || IsNULL(dest)) {
    MsgWarning(QStringLiteral("Należy wybrać średnią docelową."));
    return false;
  }
  if (!LigGrid) return false;
  // The students by the grid's own query, as an IN list in groups.
  QStringList ids;
  {
    // SQL_Table must know the alias S, since the ID column and the conditions built here are
    // written with it.
    TDbTable t(LigGrid->SQL_Table, QStringLiteral("S.ID"), QStringLiteral("S.ID"), TOOL_GridSelectionWhere(LigGrid),
               QString());
    if (!t.ReadFromTable(QStringLiteral("Przygotowywanie danych."))) return false;
    for (int r = 0; r < t.Count(); ++r) ids << t.GetField(r, QStringLiteral("ID")).trimmed();
  }
  // The grid's query can return a student more than once when it joins other tables; one ID is
  // enough for the condition.
  ids.removeDuplicates();
  QString students;
  TOOL_MakeInCondition(QStringLiteral("S.ID"), ids, QStringLiteral("'"), students);
  // An empty condition would leave bare brackets in the WHERE of either route, so an ID of -1 is
  // asked for instead.
  if (students.isEmpty()) students = QStringLiteral("S.ID='-1'");
  const QString sem = ocbSem->SelectedKey().trimmed();
  Copied = 0;
  // MEAN1 to MEAN5 go student by student because their values lie in another table. The later
  // means do so only when the grid's filter mentions SEM., and otherwise take the single UPDATE.
  if (at < 5 || TOOL_GridSelectionWhere(LigGrid).toUpper().contains(QLatin1String("SEM.")))
    CopyPerStudent(source, dest, students, sem);
  else
    CopyAtOnce(source, dest, students);
  SetModalResult(mrOk);
  return true;
}

void TfrmCopyMeans::CopyPerStudent(const QString& ASource, const QString& ADest, const QString& AStudents,
                                   const QString& ASem) {
  // The semester means live in the header, the others in the student record.
  const int number = ASource.mid(4).toInt();
  const QString field = (number <= 5 ? QStringLiteral("SEM.") : QStringLiteral("S.")) + ASource;
  // The condition on SEM.SEM drops the students without a header for that semester, although the
  // join is a left one. They are not read and so keep their old value.
  TDbTable t(kStudents + QStringLiteral(" left join D_STDSEM SEM on (S.UNV=SEM.UNV and S.ALBUM=SEM.ALBUM and "
                                        "S.DEGNO=SEM.DEGNO)"),
             QStringLiteral("S.ID,") + field, QStringLiteral("S.ID"),
             QStringLiteral("(") + AStudents + QStringLiteral(") and (SEM.SEM=") + DidQuoted(ASem) + u')', QString());
  // One step while the row count is unknown; after the read the progress is started again with the
  // real count, which is kept at 1 or more.
  ProgressStart(QStringLiteral("Przepisywanie średnich"), true, 1);
  if (!t.ReadFromTable(QStringLiteral("Odczyt średnich źródłowych..."))) {
    ProgressFinish();
    MsgInfo(QStringLiteral("Wykonano przepisanie średniej dla %1 rekordów.").arg(Copied));
    return;
  }
  ProgressFinish();
  ProgressStart(QStringLiteral("Przepisywanie średnich"), true, std::max(1, t.Count()));
  for (int r = 0; r < t.Count(); ++r) {
    // Stopping leaves the updates already made in place, and Copied tells how many rows they
    // changed.
    if (ProgressAborted()) break;
    const QString value = t.GetField(r, ASource).trimmed();
    // A missing mean is skipped, not written as NULL over the student's value.
    if (!value.isEmpty() && !IsNULL(value)) {
      bool ok = false;
      // Cast, so that the integer positions take the mean too.
      const QString assignment = ADest + QStringLiteral("=CAST(") + DidQuoted(value) + QStringLiteral(" AS DOUBLE PRECISION)");
      // One student by ID at a time. The first refused update ends the loop, and the closing
      // message then reports the rows changed up to there.
      const int n = ChangedRows(SQLUpdate(QStringLiteral("ID00620002"), kStudents, assignment,
                                          QStringLiteral("S.ID=") + DidQuoted(t.GetField(r, QStringLiteral("ID")).trimmed())),
                                ok);
      if (!ok) break;
      Copied += n;
    }
    ProgressStep();
  }
  ProgressFinish();
  MsgInfo(QStringLiteral("Wykonano przepisanie średniej dla %1 rekordów.").arg(Copied));
}

void TfrmCopyMeans::CopyAtOnce(const QString& ASource, const QString& ADest, const QString& AStudents) {
  bool ok = false;
  // A student without the source value keeps the old one, as per student.
  const QString where = u'(' + AStudents + QStringLiteral(") and (S.") + ASource + QStringLiteral(" is not NULL)");
  // Source and target are columns of the same row, for example MEAN_DID=S.MEAN6, so no values
  // travel to the client. On a refusal Copied keeps the 0 that ExecuteClick set.
  const int n = ChangedRows(SQLUpdate(QStringLiteral("ID00620001"), kStudents, ADest + QStringLiteral("=S.") + ASource, where), ok);
  if (!ok) return;
  Copied = n;
  MsgInfo(QStringLiteral("Wykonano przepisanie średniej dla %1 rekordów.").arg(n));
}

bool ShowCopyMeans(TComponent* AOwner, TLigGrid* AGrid, bool ACanSelectSem, const QString& AForceSem) {
  TFreeOnExit<TfrmCopyMeans> guard(Make<TfrmCopyMeans>(AOwner));
  TfrmCopyMeans* f = guard.Form;
  f->LigGrid = AGrid;
  f->CanSelectSem = ACanSelectSem;
  f->ForceSem = AForceSem;
  // FormShow runs by hand before ShowModal, so that a missing grid stops the window from appearing
  // at all.
  if (!f->FormShow()) return false;
  return f->ShowModal() == mrOk;
}
