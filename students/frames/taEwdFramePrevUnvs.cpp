/*
 * A grid lists the rows of E_STUDENT_INFO of one student, and four language pages below it show
 * and edit the current row. Moving in the grid unpacks the joined texts into the pages; posting
 * runs the validation and then the insert or update handler, which packs the pages and writes to
 * the database at once. DoCreate sets up the grid and its events after AfterConstruction has made
 * the controls, and SetStudentID then picks the student and opens or covers the frame. An index
 * from 0 to 3 means the same language in all the arrays.
 */
#include "students/frames/taEwdFramePrevUnvs.h"

#include <cmath>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "security/taDBAccess.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// These are the grid's names for the fields in Descrs, in the same order: rows are read through
// Columns and written through Descrs. Reordering one array alone would swap languages between
// reading and saving.
const char* const Columns[4] = {"UNVNAME", "ENG_UNVNAME", "GER_UNVNAME", "FRA_UNVNAME"};
const char* const Descrs[4] = {"DESCR1", "DESCR2", "DESCR3", "DESCR4"};
// Stored rows are split by this text, so changing it would leave existing rows in one piece. It
// must not occur inside a name, language or status, since the parts are found by counting.
const QString Marker = QStringLiteral("{@}");
// The buttons that change data; SetStudentID switches just these and leaves the other navigator
// buttons alone.
constexpr TLigButtonSet EditButtons =
    NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbPost) | NavBit(onbAbort);

// Parts count from 0 and the index must not be negative. A part that is not there reads as empty:
// in "A{@}B" index 1 gives "B" and index 2 gives an empty text.
QString Part(const QString& AText, int AIndex) {
  const QStringList parts = AText.split(Marker);
  return AIndex < parts.size() ? parts[AIndex] : QString();
}

// The amounts are float columns but hold semester numbers. "3.0000" gives 3, "2.5" gives 3 because
// halves round away from zero, and empty or unreadable text gives 0.
int RoundedInt(const QString& AText) {
  bool ok = false;
  const double v = AText.trimmed().toDouble(&ok);
  return ok ? int(std::lround(v)) : 0;
}

}  // namespace

TFramePrevUnvs::TFramePrevUnvs(TComponent* AOwner) : TLigFrame(AOwner) {}

void TFramePrevUnvs::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 820, 330);
  SetCaption(QStringLiteral("Pozostałe uczelnie (do suplementu)"));
  ogMain = PlaceControl<TLigGrid>(this, this, "ogMain", 0, 0, 820, 140);
  ogMain->SetAlign(alTop);
  auto* pNav = PlaceControl<TLigPanel>(this, this, "pNav", 0, 140, 820, 34);
  pNav->SetAlign(alTop);
  LigNav = PlaceControl<TLigNav>(this, pNav, "LigNav", 2, 1, 520, 32);
  pInfo = PlaceControl<TLigPanel>(this, this, "pInfo", 0, 170, 820, 160);
  pInfo->SetAlign(alClient);
  pcLanguages = PlaceControl<TLigAdvPages>(this, pInfo, "pcLanguages", 0, 0, 820, 160);
  pcLanguages->SetAlign(alClient);
  const char* const captions[4] = {"Polski", "Ang.", "Niem.", "Franc."};
  // The pages belong to the form when the frame's owner is one, and otherwise to the frame itself.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  for (int i = 0; i < 4; ++i) {
    auto* page = Make<TLigAdvPage>(form ? static_cast<TComponent*>(form) : this);
    page->SetName(QStringLiteral("tsLanguage%1").arg(i));
    page->SetAdvPages(pcLanguages);
    page->SetCaption(QString::fromUtf8(captions[i]));
    Pages[i] = page;
    eName[i] = PlaceControl<TLigEdit>(this, page, "", 8, 8, 560, 21);
    eName[i]->SetName(QStringLiteral("eName%1").arg(i));
    eName[i]->SetCaption(QStringLiteral("Uczelnia :"));
    eName[i]->SetMaxLength(i == 0 ? 275 : 300);
    eLanguage[i] = PlaceControl<TLigEdit>(this, page, "", 580, 8, 220, 21);
    eLanguage[i]->SetName(QStringLiteral("eLanguage%1").arg(i));
    eLanguage[i]->SetCaption(QStringLiteral("Jęz. wykładowy :"));
    eLanguage[i]->SetMaxLength(25);
    mStatus[i] = PlaceControl<TLigMemo>(this, page, "", 100, 36, 468, 60);
    mStatus[i]->SetName(QStringLiteral("mStatus%1").arg(i));
    auto* status = PlaceControl<TLigLabel>(this, page, "", 8, 38, 90, 18);
    status->SetName(QStringLiteral("lStatus%1").arg(i));
    status->SetCaption(QStringLiteral("Status prawny:"));
    mStatus[i]->SetMaxLength(i == 3 ? 300 : 700);
  }
  pcLanguages->SetActivePage(Pages[0]);
  // The semesters and the print flag belong to the whole row, not to a language, so they exist
  // once, on the first page.
  eSemFrom = PlaceControl<TLigEdit>(this, Pages[0], "eSemFrom", 580, 36, 150, 21);
  eSemFrom->SetCaption(QStringLiteral("Semestry studiów :"));
  eSemFrom->SetDataType(edtCardinal);
  eSemFrom->SetMaxLength(2);
  eSemTo = PlaceControl<TLigEdit>(this, Pages[0], "eSemTo", 740, 36, 60, 21);
  eSemTo->SetCaption(QStringLiteral("-"));
  eSemTo->SetDataType(edtCardinal);
  eSemTo->SetMaxLength(2);
  cbPrintFirst = PlaceControl<TLigCheckBox>(this, Pages[0], "cbPrintFirst", 580, 66, 220, 18);
  cbPrintFirst->SetCaption(QStringLiteral("Drukuj przed główną uczelnią "));

  // The cover starts hidden; SetStudentID shows it, stretches it and brings it to the front while
  // there is no usable student ID.
  pCover = PlaceControl<TLigPanel>(this, this, "pCover", 0, 0, 820, 330);
  pCover->SetCaption(QStringLiteral("Panel jest dostępny po dodaniu kandydata"));
  pCover->SetVisible(false);
}

void TFramePrevUnvs::DoCreate() {
  TLigGrid* g = ogMain;
  // The two captions go with the two columns of the first list. The columns of the second list
  // carry data that the handlers below read from the current row.
  g->SetGridColumns(QStringLiteral("UNVNAME,SEMESTERS"),
                    QStringLiteral("ENG_UNVNAME,GER_UNVNAME,FRA_UNVNAME,AMOUNT1,AMOUNT2,ID,ONLY_NAME"),
                    QStringLiteral("Uczelnia,Semestry"));
  // The two lists pair up by position, so DESCR1 is read as UNVNAME and DESCR4 as FRA_UNVNAME.
  g->DefineSQL_Fields(QStringLiteral("ID,DESCR1,DESCR2,DESCR3,DESCR4,AMOUNT1,AMOUNT2"),
                      QStringLiteral("ID,UNVNAME,ENG_UNVNAME,GER_UNVNAME,FRA_UNVNAME,AMOUNT1,AMOUNT2"));
  g->SQL_Table = QStringLiteral("E_STUDENT_INFO");
  g->SetColumnDataType(QStringLiteral("AMOUNT1"), cdtFloat, -1, 0);
  g->SetColumnDataType(QStringLiteral("AMOUNT2"), cdtFloat, -1, 0);
  // SEMESTERS has no database field behind it; the grid builds it from the two amounts.
  g->SetColumnDataTypeMerged(QStringLiteral("SEMESTERS"), QStringLiteral("AMOUNT1,AMOUNT2"), QStringLiteral("| - |"),
                             cmmNormal);
  g->SortSchemeList()->Clear();
  // Rows with the same first semester are ordered by ID, which keeps their order stable.
  g->SortSchemeList()->AddScheme(QStringLiteral("Chronologicznie"), {"AMOUNT1", "ID"}, {"AMOUNT1", "ID"}, {"0", "0"},
                                 {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->DefineKeyColumns(QStringLiteral("ID"));
  // The grid's own question is turned off because DeleteCurrentRow asks after it has checked the
  // rights.
  g->ConfirmDelete = false;
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  g->OnCurrentRowChange = [this](TObject*) { ogMainCurrentRowChange(); };
  g->OnAfterRequestRows = [this](TObject*) { ogMainAfterRequestRows(); };
  g->OnDataValidation = [this](TObject*, bool& APostAllowed) { APostAllowed = ogMainDataValidation(); };
  g->OnGridStateChange = [this](TObject*, TGridState) { ogMainGridStateChange(); };
  g->OnSQLInsert = [this](TObject*, QString& AKeyValues) { AKeyValues = ogMainSQLInsert(); };
  g->OnSQLUpdate = [this](TObject*, const QString& AWhere) { ogMainSQLUpdate(AWhere); };
  g->OnSQLDelete = [this](TObject*, const QString&) { DeleteCurrentRow(); };
  g->OnSortColumns = [g](TObject*, TSortScheme*) { g->Refresh(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  // The first page is made active before the focus moves, since a control on a hidden page cannot
  // take it.
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if ((AButton == onbInsert || AButton == onbEdit) && eName[0]->CanFocus()) {
      pcLanguages->SetActivePage(Pages[0]);
      eName[0]->SetFocus();
    }
  };
  // Editing stays locked until the grid enters an edit state, and the empty ID keeps the frame
  // covered until a student is set.
  EnableLigControls(pInfo, false);
  SetStudentID(QString());
}

// " 17 " gives the filter "KIND=3 and STUD_ID=17"; an empty ID or one like "17a" counts as no
// student, and the frame is covered.
void TFramePrevUnvs::SetStudentID(const QString& AValue) {
  FStudentID = AValue.trimmed();
  bool ok = false;
  const int id = FStudentID.toInt(&ok);
  // The ID goes into the filter as a number, never as typed text.
  const bool known = !FStudentID.isEmpty() && ok;
  pCover->SetVisible(!known);
  if (!known) {
    pCover->SetAlign(alClient);
    pCover->BringToFront();
  }
  // With no student the filter asks for ID -1, so the grid does not go on showing the rows of the
  // student before.
  ogMain->SQL_Filter = QStringLiteral("KIND=3 and STUD_ID=") + (known ? QString::number(id) : QStringLiteral("-1"));
  const TLigButtonSet buttons = LigNav->EnabledButtons();
  // Adds or removes the editing bits only. The refresh comes last because it needs the new filter.
  LigNav->SetEnabledButtons(known ? buttons | EditButtons : buttons & ~EditButtons);
  ogMain->Refresh();
}

// Lists the inputs that describe a row, 4 × 3 + 3 = 15 of them. The status labels are left out, as
// ResetInfo would otherwise clear them.
std::vector<TControl*> TFramePrevUnvs::InfoControls() const {
  std::vector<TControl*> out;
  for (int i = 0; i < 4; ++i) out.insert(out.end(), {eName[i], eLanguage[i], mStatus[i]});
  out.insert(out.end(), {eSemFrom, eSemTo, cbPrintFirst});
  return out;
}

void TFramePrevUnvs::ResetInfo() {
  for (TControl* c : InfoControls()) ClearControl(c);
}

// Fills ONLY_NAME with the bare name, as UNVNAME must keep all its parts for
// ogMainCurrentRowChange. With one fixed row and three cached rows it runs over rows 1 to 3; with
// none cached it does nothing.
void TFramePrevUnvs::ogMainAfterRequestRows() {
  for (int r = ogMain->FixedRows(); r <= ogMain->FixedRows() + ogMain->CachedRowsCurrent() - 1; ++r)
    ogMain->SetCell(QStringLiteral("ONLY_NAME"), r, Part(ogMain->GetCell(QStringLiteral("UNVNAME"), r), 0));
}

void TFramePrevUnvs::ogMainCurrentRowChange() {
  if (ogMain->CachedRowsCurrent() == 0) {
    ResetInfo();
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const QString text = ogMain->GetCurrentRowCell(QString::fromLatin1(Columns[i]));
    eName[i]->SetText(Part(text, 0));
    eLanguage[i]->SetText(Part(text, 1));
    mStatus[i]->SetText(Part(text, 2));
  }
  eSemFrom->SetText(QString::number(RoundedInt(ogMain->GetCurrentRowCell(QStringLiteral("AMOUNT1")))));
  eSemTo->SetText(QString::number(RoundedInt(ogMain->GetCurrentRowCell(QStringLiteral("AMOUNT2")))));
  // The flag is part 3 of the English text. A row stored without it gives an empty text here.
  cbPrintFirst->SetIBBool(Part(ogMain->GetCurrentRowCell(QStringLiteral("ENG_UNVNAME")), 3).trimmed());
}

// Reloading the current row on each change of state also throws away typed text when an edit is
// abandoned. For a new row the reset has to come after that reload, or the form would start with
// the data of the row before.
void TFramePrevUnvs::ogMainGridStateChange() {
  const TGridState state = ogMain->GridState();
  const bool editing = state == gsInserting || state == gsEditing;
  EnableLigControls(pInfo, editing);
  ogMainCurrentRowChange();
  if (state == gsInserting) ResetInfo();
  if (editing && eName[0]->CanFocus()) {
    pcLanguages->SetActivePage(Pages[0]);
    eName[0]->SetFocus();
  }
}

bool TFramePrevUnvs::ogMainDataValidation() {
  // The Polish name is required during this check alone. The loop is left with break rather than
  // return, so the requirement is lifted on failure as well.
  eName[0]->SetRequired(true);
  bool ok = true;
  for (TLigAdvPage* page : Pages)
    if (!ValidateAllControls(page)) {
      ok = false;
      break;
    }
  eName[0]->SetRequired(false);
  return ok;
}

// Empty parts keep their markers, so the positions hold: name "X", language "Y" and no status give
// "X{@}Y{@}".
QString TFramePrevUnvs::PageText(int APage) const {
  QString text = eName[APage]->Text().trimmed() + Marker + eLanguage[APage]->Text().trimmed() + Marker +
                 mStatus[APage]->Text().trimmed();
  if (APage == 1) text += Marker + cbPrintFirst->IBBool();
  return text;
}

// STUD_ID and KIND are not written, so an update cannot move the row to another student. An empty
// semester is stored as 0.
void TFramePrevUnvs::ogMainSQLUpdate(const QString& AWhere) {
  TUpdateInsertSQL uis;
  for (int i = 0; i < 4; ++i) uis.Put(QString::fromLatin1(Descrs[i]), PageText(i));
  uis.Put(QStringLiteral("AMOUNT1"), eSemFrom->GetIntValueDef(0));
  uis.Put(QStringLiteral("AMOUNT2"), eSemTo->GetIntValueDef(0));
  uis.Update(QStringLiteral("E_STUDENT_INFO"), AWhere, tfWithFooter);
}

// Returns the new row's key for the grid, or an empty text when there is no valid student or no
// row was made.
QString TFramePrevUnvs::ogMainSQLInsert() {
  bool ok = false;
  const int student = FStudentID.toInt(&ok);
  if (!ok) return QString();
  // The database gives the row its key.
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("STUD_ID"), student);
  // This must agree with the KIND in the filter of SetStudentID, or the new row would not show up
  // in the grid.
  uis.Put(QStringLiteral("KIND"), 3);
  for (int i = 0; i < 4; ++i) uis.Put(QString::fromLatin1(Descrs[i]), PageText(i));
  uis.Put(QStringLiteral("AMOUNT1"), eSemFrom->GetIntValueDef(0));
  uis.Put(QStringLiteral("AMOUNT2"), eSemTo->GetIntValueDef(0));
  const int id = uis.InsertGetID(QStringLiteral("E_STUDENT_INFO"), tfWithFooter);
  return id > 0 ? QString::number(id) : QString();
}

void TFramePrevUnvs::DeleteCurrentRow() {
  bool ok = false;
  const int student = FStudentID.toInt(&ok);
  if (!ok) return;
  // The right asked for is that to delete the student's row, not the university's. It comes before
  // the question, so a user without it is not asked to confirm.
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_STUDENTS"),
                                       QStringLiteral("ID=%1").arg(student), true))
    return;
  if (!MsgQuestion(GridDeleteConfirmText)) return;
  const int row = ogMain->GetCurrentRowCellAsInt(QStringLiteral("ID"));
  // The former cursor is put back after the deletion whether it worked or not.
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  if (!SQL::Delete(QStringLiteral("E_STUDENT_INFO"), QStringLiteral("ID=%1").arg(row)))
    MsgWarning(QStringLiteral("Skasowanie wybranej uczelni nie powiodło się!"));
  Screen->SetCursor(saved);
}
