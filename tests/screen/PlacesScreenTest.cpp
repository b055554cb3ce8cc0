// The teaching places and the planner at a real display: "Dydaktyka" >
// "Lista Miejsc zajęć" lists the demo's rooms; the navigator's edit button
// opens the place editor on A1/102, whose kind is chosen in the open list of
// "Rodzaj :" (opened with the mouse, taken with the keys) and saved with
// "Zapisz", read back from the database. "Plan zajęć" opens the planner
// window over the demo's room scheme, closed by its own button.
#include <gtest/gtest.h>

#include <QFile>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "shell/tools/taReportWindows.h"
#include "tests/screen/ScreenProgram.h"
#include "timetable/places/taDidPlacesAE.h"
#include "timetable/places/taDidPlacesList.h"
#include "timetable/planner/taGPI.h"

using namespace Desktop;

namespace {

class PlacesScreenTest : public ScreenTest {};

TEST_F(PlacesScreenTest, APlaceKindIsPickedInTheEditorAndSaved) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Miejsc zajęć")});
  auto* list = dynamic_cast<TfrmDidPlacesList*>(WaitForForm(QStringLiteral("TfrmDidPlacesList")));
  ASSERT_NE(list, nullptr);
  TFramePlacesList* frame = list->FramePlacesList;
  TLigGrid* grid = frame->ogDidPlaces;
  ASSERT_TRUE(WaitFor([&] { return grid->FindRowWithKeyValues(QStringLiteral("A1,102")) >= 0; }));
  SaveScreen(QStringLiteral("places-list"));
  Gui([&] { grid->SelectCell(1, grid->FindRowWithKeyValues(QStringLiteral("A1,102"))); });
  Click(Gui([&] { return static_cast<TControl*>(frame->Nav->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmDidPlacesAE*>(WaitForForm(QStringLiteral("TfrmDidPlacesAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dydaktyka: edycja miejsca zajęć");
  EXPECT_EQ(Gui([&] { return editor->eCode->Text(); }), "102");

  // "Rodzaj :" opened with the mouse, "Sala wykładowa" (above "Sala
  // ćwiczeniowa") taken with the arrow and Enter.
  TLigComboBox* kind = editor->ocbKind;
  ASSERT_EQ(Gui([&] { return kind->SelectedKey(); }), "2");
  Settle(300);
  const TPoint drop = Gui([&] { return TPoint{kind->Width() - 8, kind->Height() / 2}; });
  Click(kind, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return kind->DroppedDown() && FocusedForm() == kind->ComboForm(); }));
  Settle(200);
  SaveScreen(QStringLiteral("place-editor-kind"));
  Key(QStringLiteral("Up"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return !kind->DroppedDown(); }));
  EXPECT_EQ(Gui([&] { return kind->SelectedKey(); }), "1");
  ASSERT_TRUE(WaitFor([&] { return editor->btnSave->Enabled(); })) << "the keyboard choice left the editor unmodified";
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  // A saved place closes its editor.
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidPlacesAE")));
  EXPECT_EQ(Value("SELECT KIND FROM D_PLACES WHERE OBJ_CD = 'A1' AND CODE = '102'"), "1");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidPlacesList")));
}

TEST_F(PlacesScreenTest, ThePlannerOpensFromTheMenuAndClosesByItsButton) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Plan zajęć")});
  auto* planner = dynamic_cast<TfrmGPI*>(WaitForForm(QStringLiteral("TfrmGPI")));
  ASSERT_NE(planner, nullptr);
  EXPECT_EQ(Gui([&] { return planner->Caption(); }), "Tarvo: Układanie planów zajęć");
  EXPECT_TRUE(WaitFor([&] { return planner->GPIGrid && planner->cbPlaces->Visible() && !planner->cbTimeGrid->Visible(); }));
  Settle(500);
  SaveScreen(QStringLiteral("planner"));
  Click(Gui([&] { return dynamic_cast<TControl*>(planner->FindComponent(QStringLiteral("btnExit"))); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmGPI")));
}

// The list's print button (no subtype of its own) offers the templates of
// its type: the demo's "Lista miejsc zajęć (demo)" prints the rooms, read in
// the PDF's text.
TEST_F(PlacesScreenTest, ThePrintButtonPrintsTheRoomsThroughTheDemoTemplate) {
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Miejsc zajęć")});
  auto* list = dynamic_cast<TfrmDidPlacesList*>(WaitForForm(QStringLiteral("TfrmDidPlacesList")));
  ASSERT_NE(list, nullptr);
  TFramePlacesList* frame = list->FramePlacesList;
  TLigGrid* grid = frame->ogDidPlaces;
  ASSERT_TRUE(WaitFor([&] { return grid->FindRowWithKeyValues(QStringLiteral("A1,102")) >= 0; }));
  const QString pdf = PictureFolder() + QStringLiteral("/places.pdf");
  QFile::remove(pdf);
  Gui([&] { TDefaultReportsWindow::PdfFileName() = pdf; });
  Click(Gui([&] { return static_cast<TControl*>(frame->Nav->Button(onbPrint)); }));
  auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(WaitForForm(QStringLiteral("TfrmReportsChooseTemplate"), 15000));
  ASSERT_NE(chooser, nullptr) << "the print button offered no templates";
  const auto templateRow = [&] {
    return Gui([&] {
      for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
        if (!chooser->ReportList->IsHeader(r) && chooser->ReportList->Cells(2, r).contains(QStringLiteral("Lista miejsc zajęć (demo)")))
          return r;
      return -1;
    });
  };
  ASSERT_TRUE(WaitFor([&] { return templateRow() >= 0; }, 10000)) << "the demo template is not offered: " << Gui([&] {
    QStringList rows;
    for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
      rows << chooser->ReportList->Cells(1, r) + u'|' + chooser->ReportList->Cells(2, r);
    return rows.join(u';');
  }).toStdString();
  Settle(300);
  const int row = templateRow();
  // The only template of the kind may come marked; else it is marked by a click.
  if (Gui([&] { return chooser->MarkedIDs().size(); }) != 1) {
    const TRect cell = Gui([&] { return chooser->ReportList->CellRect(0, row); });
    Click(chooser->ReportList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  }
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return chooser->MarkedIDs().size() == 1; }); }, 5000));
  SaveScreen(QStringLiteral("places-chooser"));
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnPrint); }));
  auto* preview = dynamic_cast<TfrmReports*>(WaitForForm(QStringLiteral("TfrmReports"), 30000));
  ASSERT_NE(preview, nullptr);
  Settle(300);
  SaveScreen(QStringLiteral("places-preview"));
  Gui([&] { preview->PrintToFile(pdf); });
  Click(Gui([&] { return static_cast<TControl*>(preview->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmReports")));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(pdf); }, 15000)) << "nothing printed";
  Settle(500);
  const QString printed = PdfText(pdf);
  EXPECT_TRUE(printed.contains(QStringLiteral("Lista miejsc zajęć"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("A1/102"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Budynek główny"))) << printed.toStdString();
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidPlacesList")));
}

}  // namespace
