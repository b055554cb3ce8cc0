// The registration generator's parameters at a real display: the didactic
// student list from the main menu, "Funkcje" > "Funkcje narzędziowe" >
// "Generowanie terminu i miejsca zapisów" opens the dialog; a day row is
// added with the navigator's insert and its day typed into the cell's
// editor; "Zapisz parametry" writes the file (its message box answered
// inside the modal dialog), which is read back; OK asks whether all is
// right, answered "Nie", and "Anuluj" closes the dialog sending nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "marks/taGenRegTimeAndPlc.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class GenRegTimeAndPlcScreenTest : public ScreenTest {};

TEST_F(GenRegTimeAndPlcScreenTest, TheParametersAreTypedSavedToTheFileAndCancelled) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string before = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV_REGTS IS NOT NULL OR FAC_REGTS IS NOT NULL");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->gStudents->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Funkcje narzędziowe"), QStringLiteral("Generowanie terminu i miejsca zapisów")});
  auto* dialog = dynamic_cast<TfrmGenRegTimeAndPlc*>(WaitForForm(QStringLiteral("TfrmGenRegTimeAndPlc")));
  ASSERT_NE(dialog, nullptr);
  Gui([&] { dialog->ParamsFile = dir.filePath(QStringLiteral("parametry.txt")); });

  // A row by the navigator, its day typed into the cell's editor.
  TLigGrid* g = dialog->ogDates;
  Click(Gui([&] { return static_cast<TControl*>(dialog->navDates->Button(onbInsert)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) == 1; }));
  const TRect cell = Gui([&] { return g->CellRect(g->OrderOnGridByColName(QStringLiteral("DAY")), g->FixedRows()); });
  const TPoint at = Gui([&] { return ScreenPoint(g, cell.Left + 10, cell.Top + 6); });
  Click(g, cell.Left + 10, cell.Top + 6);
  DoubleClickAt(at.X, at.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->EditorVisible(); }); }));
  Type(QStringLiteral("2026-02-23"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCell(QStringLiteral("DAY"), 1); }) == "2026-02-23"; }));
  Gui([&] {
    g->SetCell(QStringLiteral("FROM"), 1, QStringLiteral("08:00"));
    g->SetCell(QStringLiteral("TO"), 1, QStringLiteral("10:00"));
    dialog->AppendRow(dialog->ogGroups, {QStringLiteral("100"), QStringLiteral("15")});
    dialog->AppendRow(dialog->ogLabs, {QStringLiteral("1"), QStringLiteral("20")});
    dialog->Invalidate();
  });
  SaveScreen(QStringLiteral("genregtimeandplc"));

  Click(Gui([&] { return static_cast<TControl*>(dialog->btnSaveParams); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  QFile f(dir.filePath(QStringLiteral("parametry.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("D: 2026-02-23^08:00^10:00\r\nG: 100^15\r\nL: 1^20\r\n"));

  Click(Gui([&] { return static_cast<TControl*>(dialog->bbOK); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("Nie")));
  EXPECT_TRUE(Gui([&] { return ShownForm(QStringLiteral("TfrmGenRegTimeAndPlc")) != nullptr; })) << "Nie keeps it open";
  EXPECT_EQ(Gui([&] { return dialog->Params(); }), "2026-02-23 08:00:00^2026-02-23 10:00:00{$}100^15{$}1^20");
  Click(Gui([&] { return static_cast<TControl*>(dialog->bbCancel); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmGenRegTimeAndPlc")));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV_REGTS IS NOT NULL OR FAC_REGTS IS NOT NULL"), before);
}

}  // namespace
