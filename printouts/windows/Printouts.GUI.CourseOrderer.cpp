/*
 * Lets the user put the courses or the mark columns of a printout in order with arrow buttons. The
 * data pointers must be set before ShowList, which fills the lists on screen from them. The course
 * dialog keeps its grid rows and FSortedCoursesList in step through Swap and writes the order into
 * the students' courses only when it closes. The column dialog has no such delay: Move changes the
 * register's groups at each click. Neither dialog owns what it points to, so the students or
 * groups must stay alive until it has closed.
 */
#include "printouts/windows/Printouts.GUI.CourseOrderer.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigStringGrid.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Student.h"
#include "printouts/windows/Printouts.StudentRegister.h"

namespace {

TLigPanel* Header(TLigForm* AForm) {
  auto* p = Make<TLigPanel>(AForm);
  p->SetName(QStringLiteral("pHeader"));
  p->SetParent(AForm);
  p->SetAlign(alTop);
  p->SetHeight(34);
  p->SetCaption(QStringLiteral("Kolejność danych na wydruku"));
  return p;
}

TLigSpeedButton* Arrow(TLigForm* AForm, const char* AName, const QString& ACaption, int ALeft, int ATop,
                       std::function<void()> AClick) {
  auto* b = PlaceControl<TLigSpeedButton>(AForm, AForm, AName, ALeft, ATop, 26, 26);
  b->SetCaption(ACaption);
  b->OnClick = [AClick](TObject*) { AClick(); };
  return b;
}

TLigBitBtn* OkButton(TLigForm* AForm, int ALeft, int ATop) {
  auto* b = PlaceControl<TLigBitBtn>(AForm, AForm, "btnOk", ALeft, ATop, 90, 26);
  b->SetCaption(QStringLiteral("OK"));
  b->SetDefault(true);
  b->ModalResult = mrOk;
  return b;
}

}  // namespace

// ------------------------------------------------------------ course orderer

TfrmPrintoutsGUICourseOrderer::TfrmPrintoutsGUICourseOrderer(TComponent* AOwner) : TLigForm(AOwner) {
  SetCaption(QStringLiteral("Kolejność kolumn na wydruku"));
  BorderStyle = bsSingle;
  Position = poMainFormCenter;
  SetClientWidth(682);
  SetClientHeight(500);
  pHeader = Header(this);
  lPositions = PlaceControl<TLigLabel>(this, this, "lPositions", 10, 42, 200, 16);
  lPositions->SetCaption(QStringLiteral("Przedmioty"));
  courseList = PlaceControl<TLigStringGrid>(this, this, "courseList", 10, 60, 620, 390);
  courseList->SetColCount(2);
  courseList->SetFixedCols(0);
  courseList->SetFixedRows(0);
  courseList->SetRowCount(0);
  courseList->SetColWidths(0, 85);
  courseList->SetColWidths(1, courseList->Width() - 85 - 23);
  btnNormalUp = Arrow(this, "btnNormalUp", QStringLiteral("▲"), 640, 60, [this] { btnNormalUpClick(); });
  btnNormalDown = Arrow(this, "btnNormalDown", QStringLiteral("▼"), 640, 90, [this] { btnNormalDownClick(); });
  btnOk = OkButton(this, 580, 462);
}

// Takes the first course that is not deleted for each offer code, over all students in their
// order, so the starting order is that of first sight. FUniqueCourses serves here as the set of
// codes already listed; row n of the grid is element n of FSortedCoursesList, which Swap relies
// on.
void TfrmPrintoutsGUICourseOrderer::ShowList() {
  FUniqueCourses.clear();
  FSortedCoursesList.clear();
  if (!FStudents) return;
  int row = 0;
  for (const auto& s : *FStudents) {
    if (!s->Courses()) continue;
    for (TBaseStudentCourse* c : s->Courses()->Courses()) {
      if (c->Deleted || FUniqueCourses.count(c->OfferCode)) continue;
      FUniqueCourses[c->OfferCode] = row;
      courseList->SetRowCount(row + 1);
      courseList->SetCells(0, row, c->OfferCode);
      const auto title = c->Name.find(TLanguage::Polish);
      courseList->SetCells(1, row, title == c->Name.end() ? QString() : title->second);
      FSortedCoursesList.push_back(c);
      ++row;
    }
  }
  if (row > 0) courseList->SetRow(0);
}

// Exchanges two rows in the grid and in FSortedCoursesList together; a change to only one would
// make DoClose apply an order other than the one shown. The selection moves to AOther, so repeated
// clicks carry the same course further.
void TfrmPrintoutsGUICourseOrderer::Swap(int ARow, int AOther) {
  const int n = int(FSortedCoursesList.size());
  if (ARow < 0 || ARow >= n || AOther < 0 || AOther >= n) return;
  for (int c = 0; c < 2; ++c) {
    const QString t = courseList->Cells(c, ARow);
    courseList->SetCells(c, ARow, courseList->Cells(c, AOther));
    courseList->SetCells(c, AOther, t);
  }
  std::swap(FSortedCoursesList[size_t(ARow)], FSortedCoursesList[size_t(AOther)]);
  courseList->SetRow(AOther);
}

void TfrmPrintoutsGUICourseOrderer::btnNormalUpClick() {
  if (courseList->RowCount() > 0 && courseList->Row() > 0) Swap(courseList->Row(), courseList->Row() - 1);
}

void TfrmPrintoutsGUICourseOrderer::btnNormalDownClick() {
  const int r = courseList->Row();
  // The size is cast to int before 1 is taken off: for an empty list that gives -1 and no move,
  // where an unsigned size would wrap to a huge number.
  if (r >= 0 && r < int(FSortedCoursesList.size()) - 1) Swap(r, r + 1);
}

void TfrmPrintoutsGUICourseOrderer::DoClose(TCloseAction& AAction) {
  TLigForm::DoClose(AAction);
  FUniqueCourses.clear();
  // The map now changes meaning from listing row to final position. It is rebuilt from the sorted
  // list, since Swap leaves it untouched.
  for (size_t i = 0; i < FSortedCoursesList.size(); ++i) FUniqueCourses[FSortedCoursesList[i]->OfferCode] = int(i);
  if (!FStudents) return;
  for (const auto& s : *FStudents) {
    if (!s->Courses()) continue;
    for (TBaseStudentCourse* c : s->Courses()->Courses()) {
      if (c->Deleted) continue;
      const auto it = FUniqueCourses.find(c->OfferCode);
      // Every course of one offer code gets the same index, in whichever student it occurs. With B
      // moved above A, B has 0 and A has 1 for all students. The indexes must be set before
      // SortCourses is called.
      if (it != FUniqueCourses.end()) c->Index = it->second;
    }
    s->Courses()->SortCourses(csManual);
  }
}

// ------------------------------------------------------------ column order

TfrmReportsColOrderNew::TfrmReportsColOrderNew(TComponent* AOwner) : TLigForm(AOwner) {
  SetCaption(QStringLiteral("Kolejność kolumn na wydruku"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetClientWidth(465);
  SetClientHeight(500);
  pHeader = Header(this);
  lPositions = PlaceControl<TLigLabel>(this, this, "lPositions", 10, 42, 200, 16);
  lPositions->SetCaption(QStringLiteral("Zaliczenia:"));
  lbNormal = PlaceControl<TLigListBox>(this, this, "lbNormal", 10, 60, 400, 200);
  btnNormalUp = Arrow(this, "btnNormalUp", QStringLiteral("▲"), 420, 60, [this] { btnNormalUpClick(); });
  btnNormalDown = Arrow(this, "btnNormalDown", QStringLiteral("▼"), 420, 90, [this] { btnNormalDownClick(); });
  pSep = PlaceControl<TLigPanel>(this, this, "pSep", 10, 266, 445, 2);
  lExams = PlaceControl<TLigLabel>(this, this, "lExams", 10, 274, 200, 16);
  lExams->SetCaption(QStringLiteral("Egzaminy:"));
  lbExams = PlaceControl<TLigListBox>(this, this, "lbExams", 10, 292, 400, 160);
  btnExUp = Arrow(this, "btnExUp", QStringLiteral("▲"), 420, 292, [this] { btnExUpClick(); });
  btnExDown = Arrow(this, "btnExDown", QStringLiteral("▼"), 420, 322, [this] { btnExDownClick(); });
  btnOk = OkButton(this, 365, 464);
}

void TfrmReportsColOrderNew::ShowList() {
  lbNormal->Items().Clear();
  lbExams->Items().Clear();
  if (FNormalColumn)
    for (int i = 0; i < FNormalColumn->Count(); ++i) lbNormal->Items().Add(FNormalColumn->Column(i).Caption());
  // The last two exam columns are left off the list. btnExUpClick and btnExDownClick pass the same
  // 2 to Move, and the two numbers must stay equal.
  if (FExamColumn)
    for (int i = 0; i < FExamColumn->Count() - 2; ++i) lbExams->Items().Add(FExamColumn->Column(i).Caption());
  if (lbNormal->Count() > 0) lbNormal->SetItemIndex(0);
  if (lbExams->Count() > 0) lbExams->SetItemIndex(0);
}

// List index and group index are the same number, as the hidden columns stand at the end. With 6
// exam columns and a tail of 2, shown is 4: moving item 3 down gives j = 4 and is refused, so no
// column changes places with the tail.
void TfrmReportsColOrderNew::Move(TLigListBox* AList, TPrintoutColumnsGroup* AGroup, int AStep, int AFixedTail) {
  if (!AGroup) return;
  const int i = AList->ItemIndex(), j = i + AStep;
  const int shown = AGroup->Count() - AFixedTail;
  if (i < 0 || j < 0 || i >= shown || j >= shown) return;
  // Both columns are copied before either is written, because the first SetColumn overwrites the
  // value the second one needs.
  const TCourseForPrintout a = AGroup->Column(i), b = AGroup->Column(j);
  AGroup->SetColumn(i, b);
  AGroup->SetColumn(j, a);
  AList->Items().Exchange(i, j);
  AList->SetItemIndex(j);
  AList->Invalidate();
}
