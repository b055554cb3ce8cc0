// The teacher register at a real display, on both databases: "Ewidencja" >
// "Lista prowadzących" lists the current and archived teachers; "Archiwa:"
// opened with the mouse, "Archiwalni" taken with the keys and the filter
// applied leave the archived ones, by the codes the database holds; the
// search bar finds a teacher by a typed code. The course editor's teacher
// button opens the teacher pick list inside the editor's modal window; a
// teacher taken there lands in the editor and "Zapisz" stores the code,
// read back from the database.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QStringList>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferList.h"
#include "platform/ui/Forms.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class TeachersListScreenTest : public ScreenTest {
protected:
  // The codes of the grid's rows, trimmed and sorted (on the GUI thread).
  static QStringList GridCodesNow(TLigGrid* AGrid) {
    QStringList out;
    for (int r = 1; r <= AGrid->CachedRowsCurrent(); ++r) out << AGrid->KeyValuesOfRow(r).trimmed();
    out.sort();
    return out;
  }
  // The codes of the teachers of that condition, trimmed and sorted.
  QStringList Codes(const std::string& AWhere) const {
    QStringList out;
    for (const auto& r : Rows("SELECT CODE FROM E_TEACHERS WHERE " + AWhere))
      if (!r.empty()) out << QString::fromStdString(r[0]).trimmed();
    out.sort();
    return out;
  }
  // Opens the drop-down of a combo with a click on its button.
  static void DropDown(TLigComboBox* ACombo) {
    Settle(200);
    const TPoint drop = Gui([&] { return TPoint{ACombo->Width() - 8, ACombo->Height() / 2}; });
    Click(ACombo, drop.X, drop.Y);
  }
};

TEST_F(TeachersListScreenTest, TheListFiltersTheArchivedAndFindsByCode) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista prowadzących")});
  auto* form = dynamic_cast<TfrmEwdTeachersList*>(WaitForForm(QStringLiteral("TfrmEwdTeachersList")));
  ASSERT_NE(form, nullptr);
  auto close = qScopeGuard([form] {
    Gui([&] {
      if (ShownForms().contains(form)) form->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmEwdTeachersList"));
  });
  TFrameTeachersList* frame = Gui([&] { return form->FrameTeachersList; });
  TLigGrid* grid = Gui([&] { return frame->gTeachers; });
  const QStringList all = Codes("REC_KIND IN (1, 101)");
  ASSERT_FALSE(all.isEmpty());
  EXPECT_TRUE(WaitFor([&] { return GridCodesNow(grid) == all; }))
      << Gui([&] { return GridCodesNow(grid); }).join(u' ').toStdString();
  SaveScreen(QStringLiteral("teachers-list"));

  // "Archiwa:" from "Wszyscy" two down to "Archiwalni".
  TLigComboBox* archival = Gui([&] { return frame->cbArchival; });
  DropDown(archival);
  ASSERT_TRUE(WaitFor([&] { return archival->DroppedDown(); }, 3000));
  SaveScreen(QStringLiteral("teachers-list-archival"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return !archival->DroppedDown() && archival->Text() == QStringLiteral("Archiwalni"); }, 3000))
      << Gui([&] { return archival->Text(); }).toStdString();
  Click(Gui([&] { return static_cast<TControl*>(frame->btnApplyFilter); }));
  const QStringList archived = Codes("REC_KIND = 101");
  ASSERT_FALSE(archived.isEmpty());
  EXPECT_TRUE(WaitFor([&] { return GridCodesNow(grid) == archived; }))
      << Gui([&] { return GridCodesNow(grid); }).join(u' ').toStdString();

  // Back to everybody; the search bar by code.
  DropDown(archival);
  ASSERT_TRUE(WaitFor([&] { return archival->DroppedDown(); }, 3000));
  Key(QStringLiteral("Up"));
  Key(QStringLiteral("Up"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return archival->Text() == QStringLiteral("Wszyscy"); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnApplyFilter); }));
  ASSERT_TRUE(WaitFor([&] { return GridCodesNow(grid) == all; }));
  Click(Gui([&] { return static_cast<TControl*>(grid); }), 40, 40);
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return frame->pSearching->Visible(); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(frame->edtCode); }));
  Type(QStringLiteral("T008"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitFor([&] { return grid->KeyValuesOfRow(grid->CurrentRow()).trimmed() == QStringLiteral("T008"); }, 5000))
      << Gui([&] { return grid->KeyValuesOfRow(grid->CurrentRow()); }).toStdString();
  SaveScreen(QStringLiteral("teachers-list-search"));
}

TEST_F(TeachersListScreenTest, TheCourseEditorTakesATeacherFromThePickList) {
  const std::string before = Value("SELECT TRIM(DEF_TEACHER_CODE) FROM D_OFFER WHERE CODE = 'MAT01'");
  auto restore = qScopeGuard([&] {
    Rows(before.empty() || before == "null" ? std::string("UPDATE D_OFFER SET DEF_TEACHER_CODE = NULL WHERE CODE = 'MAT01'")
                        : "UPDATE D_OFFER SET DEF_TEACHER_CODE = '" + before + "' WHERE CODE = 'MAT01'");
  });
  ASSERT_NE(before, "T004");
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Kursów")});
  auto* list = dynamic_cast<TfrmDidOfferList*>(WaitForForm(QStringLiteral("TfrmDidOfferList")));
  ASSERT_NE(list, nullptr);
  TFrameOfferList* offers = list->FrameOfferList;
  TLigGrid* offerGrid = Gui([&] { return offers->ogDidOffer; });
  ASSERT_TRUE(WaitFor([&] { return offerGrid->FindRowWithKeyValues(QStringLiteral("MAT01")) >= 0; }));
  Gui([&] { offerGrid->SelectCell(1, offerGrid->FindRowWithKeyValues(QStringLiteral("MAT01"))); });
  Click(Gui([&] { return static_cast<TControl*>(offers->navOffer->Button(onbEdit)); }));
  auto* editor = dynamic_cast<TfrmDidOfferAE*>(WaitForForm(QStringLiteral("TfrmDidOfferAE")));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(WaitFor([&] { return editor->btnTeacher->Enabled(); }, 3000)) << "no teacher pick list in the program";

  // The pick list over the editor, a teacher found by code and taken.
  Click(Gui([&] { return static_cast<TControl*>(editor->btnTeacher); }));
  auto* pick = dynamic_cast<TfrmPickListTeacher*>(WaitForForm(QStringLiteral("TfrmPickListTeacher")));
  ASSERT_NE(pick, nullptr);
  TFrameTeachersList* frame = Gui([&] { return pick->FrameTeachersList; });
  TLigGrid* grid = Gui([&] { return frame->gTeachers; });
  // The pick list offers teachers of every record kind.
  const QStringList all = Codes("1 = 1");
  ASSERT_TRUE(WaitFor([&] { return GridCodesNow(grid) == all; }))
      << Gui([&] { return GridCodesNow(grid); }).join(u' ').toStdString();
  Click(Gui([&] { return static_cast<TControl*>(grid); }), 40, 40);
  Key(QStringLiteral("ctrl+1"));
  ASSERT_TRUE(WaitFor([&] { return frame->pSearching->Visible(); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(frame->edtCode); }));
  Type(QStringLiteral("T004"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return grid->KeyValuesOfRow(grid->CurrentRow()).trimmed() == QStringLiteral("T004"); }, 5000))
      << Gui([&] { return grid->KeyValuesOfRow(grid->CurrentRow()); }).toStdString();
  SaveScreen(QStringLiteral("teacher-pick-list"));
  Click(Gui([&] { return static_cast<TControl*>(pick->btnChoose); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmPickListTeacher")));

  EXPECT_TRUE(WaitFor([&] { return editor->eTeacher->Text() == QStringLiteral("T004"); }, 3000))
      << Gui([&] { return editor->eTeacher->Text(); }).toStdString();
  EXPECT_TRUE(Gui([&] { return editor->lTeacher->Caption(); }).contains(QStringLiteral("Lewandowska")))
      << Gui([&] { return editor->lTeacher->Caption(); }).toStdString();
  ASSERT_TRUE(WaitFor([&] { return editor->btnSave->Enabled(); }, 3000));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitFor([&] { return !editor->btnSave->Enabled(); }));
  // Stored blank-padded to the code's width; equal to the typed code.
  EXPECT_EQ(Value("SELECT TRIM(DEF_TEACHER_CODE) FROM D_OFFER WHERE CODE = 'MAT01'"), "T004");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_OFFER O JOIN E_TEACHERS T ON T.CODE = O.DEF_TEACHER_CODE "
                  "WHERE O.CODE = 'MAT01' AND T.CODE = 'T004'"),
            "1");
  Click(Gui([&] { return static_cast<TControl*>(editor->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidOfferAE")));
  Click(Gui([&] { return static_cast<TControl*>(offers->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidOfferList")));
}

}  // namespace
