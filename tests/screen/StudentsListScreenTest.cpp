// The didactic student list at a real display: "Ewidencja" > "Lista
// studentów" (F2) opens it maximized with the demo's current students; the
// search bar and an album typed with Enter find a student; the navigator's
// delete asks, and "Tak" deletes the student with his semester header
// through "08", read back from the database; the functions menu's
// comparative edit with no two students selected says so; "Zamknij" closes
// the list. "Wydruki" with the demo's "Lista studentów" prints the listed
// students' albums and surnames.
#include <gtest/gtest.h>

#include <QFile>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/Forms.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "shell/tools/taReportWindows.h"
#include "shell/main/taMain.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class StudentsListScreenTest : public ScreenTest {
protected:
  // Answers the message box with the button of the caption.
  static void Answer(const QString& ACaption) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    TControl* button = Gui([&] { return FindByCaption(box, ACaption); });
    if (button) Click(button);
    else Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
};

TEST_F(StudentsListScreenTest, F2FindsAStudentAndDeletesHim) {
  Server().Sql("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
               "SEMNO, SEM, REC_KIND, STATUS) VALUES (1, 100995, 1, 'Ekranowy', 'Jan', 'M', 1, 1, 0, 0, 0, 1, 1, 1, "
               "20251, 1, 2)");
  Server().Sql("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO) VALUES (1, 100995, 1, 20251, 1)");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);
  EXPECT_TRUE(Gui([&] { return list->Caption(); }).startsWith("Lista studentów;  Bieżący semestr: "));
  SaveScreen(QStringLiteral("students-list"));

  // The navigator's search opens the bar; the album typed and Enter find
  // the student.
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
  Type(QStringLiteral("100995"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ALBUM").trimmed(); }) == "100995"; }));
  EXPECT_EQ(Gui([&] { return CurrentStudentAlbum; }), "100995");

  // The delete: the question, "Tak", and the student with his header gone.
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbDelete)); }));
  SaveScreen(QStringLiteral("students-list-delete"));
  Answer(QStringLiteral("Tak"));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM = 100995") == "0"; }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM = 100995"), "0");

  // Nothing selected: the comparative edit says what it needs.
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Funkcje narzędziowe"), QStringLiteral("Porównawcza edycja 2 osób")});
  Answer(QStringLiteral("OK"));

  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

TEST_F(StudentsListScreenTest, TheStandardPrintoutListsTheStudents) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  const QString album = Gui([&] { return g->GetCurrentRowCell("ALBUM").trimmed(); });
  const QString surname =
      QString::fromStdString(Value("SELECT NAME FROM E_STUDENTS WHERE ALBUM = " + album.toStdString())).trimmed();
  ASSERT_FALSE(surname.isEmpty()) << album.toStdString();

  const QString pdf = PictureFolder() + QStringLiteral("/lista-studentow.pdf");
  QFile::remove(pdf);
  Gui([&] { TDefaultReportsWindow::PdfFileName() = pdf; });
  Click(Gui([&] { return static_cast<TControl*>(frame->btnPrintEwd); }));
  auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000));
  ASSERT_NE(chooser, nullptr) << "no templates offered";
  Settle(300);
  const int row = Gui([&] {
    for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
      if (!chooser->ReportList->IsHeader(r) && chooser->ReportList->Cells(2, r).trimmed() == QStringLiteral("Lista studentów"))
        return r;
    return -1;
  });
  ASSERT_GE(row, 0) << "the demo's student list is not offered";
  // The only template of the kind may come marked; else it is marked by a click.
  if (Gui([&] { return chooser->MarkedIDs().size(); }) != 1) {
    const TRect cell = Gui([&] { return chooser->ReportList->CellRect(0, row); });
    Click(chooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  }
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return chooser->MarkedIDs().size() == 1; }); }, 5000));
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));
  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 30000));
  ASSERT_NE(preview, nullptr) << "no preview";
  Settle(300);
  SaveScreen(QStringLiteral("students-list-print"));
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  const QString printed = PdfText(pdf);
  EXPECT_TRUE(printed.contains(QStringLiteral("Lista studentów"))) << printed.toStdString();
  // pdftotext may split a word where the glyphs are kerned.
  EXPECT_TRUE(QString(printed).remove(u' ').contains(album + surname)) << album.toStdString() << printed.toStdString();
  EXPECT_FALSE(printed.contains(QStringLiteral("Niezdefiniowana"))) << printed.toStdString();
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidStudentsList")));
}

}  // namespace
