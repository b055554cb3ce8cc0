/*
 * Lets the user pick one or several students in a modal form built around the student list frame,
 * and hands the choice back as an SQL condition, a single id, full records or comma-joined text.
 * ShowModal clears the old choice and stores the mode before the form appears, and DoShow then
 * applies that mode to the grid. Choosing a row records the condition and remembers the album and
 * key, which AfterFirstRequest uses to find the student again. The records are built from the grid
 * or the database only when first asked for, and the text getters work from them, so results must
 * be read while the form still exists.
 */
#include "didactics/students/taPickListDidStudent.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Classes.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/SysUtils.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Grid.h"
#include "Components/filters/LigComboBox.h"

namespace {

// One chosen student from a source of named values (a grid row or a read
// row); a name the source lacks gives an empty value.
TStudentBasicData StudentFrom(const std::function<QString(const char*)>& AValue) {
  // An empty, missing or non-numeric value becomes -1, so absent data can be told from a real 0.
  const auto number = [&](const char* AName) { return StrToIntDef(AValue(AName).trimmed(), -1); };
  TStudentBasicData d;
  d.ID = number("ID");
  d.Album = number("ALBUM");
  d.Name = AValue("NAME").trimmed();
  d.Forename = StrAsSurname(AValue("FORENAME").trimmed());
  d.Forename2 = StrAsSurname(AValue("FORENAME2").trimmed());
  d.Email = AValue("EMAIL").trimmed();
  d.Pesel = AValue("PESEL").trimmed();
  d.Sex = SexFromChar(AValue("SEX").trimmed());
  d.StudentVector.SetUniversity(number("UNV"));
  d.StudentVector.SetFaculty(number("FAC"));
  d.StudentVector.SetMajor(number("MJR"));
  d.StudentVector.SetSpeciality(number("SPC"));
  d.StudentVector.SetSpecialization(number("SPZ"));
  d.StudentVector.FBranch = number("BRANCH");
  d.StudentVector.FStudyType = number("STYP");
  d.StudentVector.FStudySystem = number("SSYS");
  d.Degno = number("DEGNO");
  d.Semno = number("SEMNO");
  // Two semesters make a year: semesters 1 and 2 give year 1, and 3 gives year 2. An unknown
  // semester, -1, gives 0.
  d.Yearno = (d.Semno + 1) / 2;
  const QString birth = AValue("BIRTH_DATE").trimmed();
  TDateTime date;
  // Only the first ten characters are parsed, which drops a time part: "2001-05-17 00:00:00" is
  // read as "2001-05-17". An empty or unreadable date is stored as -1.
  d.BirthDate = !birth.isEmpty() && TryStrToDate(birth.left(10), date) ? date : TDateTime(-1.0);
  d.Finno = AValue("FINNO").trimmed();
  return d;
}

}  // namespace

TfrmPickListDidStudent::TfrmPickListDidStudent(TComponent* AOwner) : TLigForm(AOwner) {}

// The form's own shortcuts go first; the frame is asked only about keys the form did not take.
bool TfrmPickListDidStudent::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (FrameDidStudentsList && FrameDidStudentsList->IsShortCut(AKey, AShift));
}

void TfrmPickListDidStudent::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListDidStudent"));
  SetCaption(QStringLiteral("Lista wyboru studenta (Dydaktyka)"));
  Position = poScreenCenter;
  SetBounds(0, 0, 1100, 700);
  ClearChoice();
  FrameDidStudentsList = Make<TFrameDidStudentsList>(this);
  TFrameDidStudentsList* f = FrameDidStudentsList;
  f->SetName(QStringLiteral("FrameDidStudentsList"));
  f->SetParent(this);
  f->SetAlign(alClient);
  f->AlbumSearchOnKeyUp = true;
  f->DoCreate();
  TLigNav* nav = f->LigNav;
  const TLigButtonSet hidden = NavBit(onbJumpUp) | NavBit(onbJumpDown) | NavBit(onbInsert) | NavBit(onbDelete) |
                               NavBit(onbEdit) | NavBit(onbPrint) | NavBit(onbDetails) | NavBit(onbTool);
  // The mask only removes buttons, so one the frame had already hidden stays hidden.
  nav->SetVisibleButtons(nav->VisibleButtons() & ~hidden);
  f->SetPanelDetails(false);
  for (TLigPanel* p : {f->pAddictionalBts, f->pOperations, f->pPrinting, f->pButtons, f->pComPanel})
    if (p) p->SetVisible(false);
  // The two buttons sit on the navigator panel, which is not among the panels hidden above.
  pPickListButtons = PlaceControl<TLigPanel>(this, f->pNavigator, "pPickListButtons", 860, 2, 236, 34);
  pPickListButtons->SetAlign(alRight);
  btnChoose = PlaceControl<TLigBitBtn>(this, pPickListButtons, "btnChoose", 4, 2, 110, 30);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->OnClick = [this](TObject*) { btnChooseClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pPickListButtons, "btnCancel", 120, 2, 110, 30);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  TLigGrid* g = f->gStudents;
  // In multi-choice mode a double click is ignored, so it cannot close the form while the user is
  // still marking rows.
  g->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) btnChooseClick();
  };
  g->OnSelectedRowsChanged = [this](TObject*) { btnChoose->SetEnabled(true); };
  g->OnAfterFirstRequest = [this](TObject*) { AfterFirstRequest(); };
  ReloadConfig();
  f->ReloadConfig();
  // The list starts at the current semester of the settings.
  if (TASettings() && !TASettings()->CurSem.trimmed().isEmpty()) f->ocbSem->SelectItemByKey(TASettings()->CurSem.trimmed());
}

void TfrmPickListDidStudent::BeforeDestruction() {
  FSelectedStudents.reset();
  if (FrameDidStudentsList) FrameDidStudentsList->DoDestroy();
  TLigForm::BeforeDestruction();
}

// The condition 1=-1 matches no row, so a caller that uses SelectionWhere without looking at
// Choosen gets nobody instead of everybody.
void TfrmPickListDidStudent::ClearChoice() {
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("-1");
}

// The choice is cleared and the mode set before the inherited call, since DoShow reads
// FMultiChoice while that call runs. Closing the form without choosing thus leaves the empty
// choice.
int TfrmPickListDidStudent::ShowModal(bool AMultiChoice) {
  ClearChoice();
  FMultiChoice = AMultiChoice;
  return TLigForm::ShowModal();
}

void TfrmPickListDidStudent::DoShow() {
  TLigForm::DoShow();
  SetCaption(FMultiChoice ? QStringLiteral("Lista wyboru studentów (Dydaktyka)")
                          : QStringLiteral("Lista wyboru studenta (Dydaktyka)"));
  FrameDidStudentsList->gStudents->SetSelectingAllowed(FMultiChoice);
  btnChoose->SetEnabled(true);
  FrameDidStudentsList->DoShow();
  FrameDidStudentsList->FrameResize();
}

void TfrmPickListDidStudent::AfterFirstRequest() {
  if (!FFirstRequest) return;
  // The flag is cleared before the search below, so a further request started by that search
  // returns at once.
  FFirstRequest = false;
  TFrameDidStudentsList* f = FrameDidStudentsList;
  const QString album = LastPickedAlbum.trimmed();
  if (!album.isEmpty() && f->eAlbum->OnKeyUp) {
    f->eAlbum->SetText(album);
    // Passes an Enter key (13) to the album field's handler, as if the user had typed the album
    // and confirmed it. OnKeyUp takes the key by reference, hence the variable. The remembered key
    // then selects the exact row.
    Word enter = 13;
    f->eAlbum->OnKeyUp(f->eAlbum, enter, TShiftState());
  }
  if (!LastPickedKeys.trimmed().isEmpty()) f->gStudents->SelectRowWithKeyValues(LastPickedKeys);
}

void TfrmPickListDidStudent::btnChooseClick() {
  TLigGrid* g = FrameDidStudentsList->gStudents;
  // With no rows the click does nothing and the form stays open.
  if (g->CachedRowsCurrent() <= 0) return;
  // In multi-choice mode SimpleCode keeps the -1 from ClearChoice; callers then use SelectionWhere
  // or the records.
  if (!FMultiChoice) SimpleCode = QString::number(StrToIntDef(g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), -1));
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  LastPickedAlbum = g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed();
  LastPickedKeys = g->KeyValuesOfRow(g->CurrentRow());
  SetModalResult(mrOk);
}

void TfrmPickListDidStudent::btnCancelClick() {
  ClearChoice();
  SetModalResult(mrCancel);
}

// Returns null until a choice is made. The form keeps ownership of the list, so the pointer must
// not be deleted or used after the form is gone.
const std::vector<TStudentBasicData>* TfrmPickListDidStudent::SelectedStudents() {
  if (!Choosen) return nullptr;
  if (FSelectedStudents) return FSelectedStudents.get();
  auto list = std::make_unique<std::vector<TStudentBasicData>>();
  TLigGrid* g = FrameDidStudentsList->gStudents;
  // The study columns are taken from alias S when all semesters are listed and otherwise from SEM,
  // so %1.SEMNO becomes S.SEMNO or SEM.SEMNO.
  const QString a = FrameDidStudentsList->AllSems() ? QStringLiteral("S") : QStringLiteral("SEM");
  const QString fields =
      QStringLiteral("S.ALBUM, S.NAME, S.FORENAME, S.FORENAME2, S.EMAIL,S.PESEL, S.SEX, S.DEGNO,%1.SEMNO, "
                     "S.BIRTH_DATE, S.FINNO,%1.UNV,%1.FAC,%1.SPC,%1.SPZ,%1.MJR,%1.BRANCH,%1.STYP,%1.SSYS")
          .arg(a);
  // With all rows selected, the records come from a query over the selection and not from the rows
  // held in the grid. A null result gives an empty list.
  if (FMultiChoice && g->AllRowsSelected) {
    std::unique_ptr<TDbTable> rows =
        SelectionTable(g, QStringLiteral("S.ID"), fields, QString(), QStringLiteral("S.ID"), drmNormal, QString());
    for (int r = 0; rows && r < rows->Count(); ++r)
      list->push_back(StudentFrom([&](const char* AName) { return rows->GetField(r, QString::fromLatin1(AName)); }));
  } else {
    // With nothing marked, the current row is added to the selection, so a single choice takes the
    // same path as several. This changes the grid's own selection.
    if (g->SelectedRows->Count() == 0) g->SelectedRows->Add(g->GetCurrentRowCell(QStringLiteral("ID")).trimmed());
    for (int i = 0; i < g->SelectedRows->Count(); ++i) {
      const int row = g->FindRowWithKeyValues((*g->SelectedRows)[i]);
      // A key with no row in the grid is skipped, so the list can be shorter than the selection.
      if (row < 0) continue;
      list->push_back(StudentFrom([&](const char* AName) {
        const QString name = QString::fromLatin1(AName);
        // A column the grid lacks gives an empty value, which StudentFrom turns into -1 for
        // numbers.
        const TStringList* column = g->DescIndexByColName(name) >= 0 ? g->ColByName(name) : nullptr;
        return column && row < column->Count() ? (*column)[row] : QString();
      }));
    }
  }
  FSelectedStudents = std::move(list);
  return FSelectedStudents.get();
}

// Up to five students are listed as an initial and a name, such as "J. Kowalski, A. Nowak". From
// six on, or with all rows selected, a fixed phrase is given and no records are built.
void TfrmPickListDidStudent::GetNames(QString& AText) {
  AText.clear();
  TLigGrid* g = FrameDidStudentsList->gStudents;
  if (g->AllRowsSelected || g->SelectedRows->Count() >= 6) {
    AText = QStringLiteral("Wiele wartości");
    return;
  }
  const std::vector<TStudentBasicData>* s = SelectedStudents();
  QStringList names;
  for (size_t i = 0; s && i < s->size(); ++i) names << (*s)[i].Forename.left(1) + QStringLiteral(". ") + (*s)[i].Name;
  AText = names.join(QStringLiteral(", "));
}

// Unlike GetNames this has no limit: ids 12 and 40 give "12,40". Without a choice the text is
// empty.
void TfrmPickListDidStudent::GetIDs(QString& AText) {
  const std::vector<TStudentBasicData>* s = SelectedStudents();
  QStringList ids;
  for (size_t i = 0; s && i < s->size(); ++i) ids << QString::number((*s)[i].ID);
  AText = ids.join(u',');
}

// The keys come in the same order as the ids from GetIDs, as both walk the same cached list.
void TfrmPickListDidStudent::GetStudentKeys(QString& AText) {
  const std::vector<TStudentBasicData>* s = SelectedStudents();
  QStringList keys;
  for (size_t i = 0; s && i < s->size(); ++i) keys << (*s)[i].GetKey().ToString();
  AText = keys.join(u',');
}
