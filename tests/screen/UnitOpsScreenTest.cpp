// The operations of the units list at a real display: "Dydaktyka" > "Lista
// Zajęć" lists the classes of a semester; "Operacje ewidencyjne" >
// "Kopiowanie zajęć do innego semestru" on the current class opens the
// semester question, whose drop-down gives the target semester; "OK" copies
// the class with its teacher and meeting, read back from the database, and
// the closing count is answered.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/units/taDidSemMonit.h"
#include "didactics/units/taDidUnitsList.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class UnitOpsScreenTest : public ScreenTest {
protected:
  void TearDown() override {
    for (const char* table : {"D_UTSTCH", "D_UTSDAY"}) Value(std::string("DELETE FROM ") + table + " WHERE UTS_CD = 'SCR  3'");
    Value("DELETE FROM D_UNITS WHERE CODE = 'SCR  3'");
  }
};

TEST_F(UnitOpsScreenTest, AClassIsCopiedIntoTheChosenSemester) {
  Value("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, DUNV, DFAC, DINS, NMIN, NMAX) VALUES ('SCR  3', 20251, 'INF01', 1, 1, 1, 0, 2, 18)");
  Value("INSERT INTO D_UTSDAY (UTS_CD, SEM, IDX, PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD) VALUES ('SCR  3', 20251, 1, 1, 3, '10:00', '11:30', 'A1', '102')");
  Value(std::string("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD, HR, CX, MAIN, TEACHES) VALUES ('SCR  3', 20251, 'T001', 30, 1, ") +
        (Postgres() ? "true, true)" : "'T', 'T')"));
  const QString id = QString::fromStdString(Value("SELECT ID FROM D_UNITS WHERE CODE = 'SCR  3'"));
  Menu({QStringLiteral("Dydaktyka"), QStringLiteral("Lista Zajęć")});
  auto* list = dynamic_cast<TfrmDidUnitsList*>(WaitForForm(QStringLiteral("TfrmDidUnitsList")));
  ASSERT_NE(list, nullptr);
  TFrameUnitsList* frame = list->FrameUnitsList;
  TLigGrid* g = frame->gUnits;
  Gui([&] {
    frame->ChangeActualSemeser(20251);
    frame->ApplyFilter();
  });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->FindRowWithKeyValues(id); }) >= 0; }));
  Gui([&] { g->SelectCell(1, g->FindRowWithKeyValues(id)); });

  Click(Gui([&] { return static_cast<TControl*>(frame->btnOperations); }));
  PopupMenu({QStringLiteral("Kopiowanie zajęć do innego semestru")});
  auto* d = dynamic_cast<TfrmDidSemMonit*>(WaitForForm(QStringLiteral("TfrmDidSemMonit")));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Gui([&] { return d->lCaption->Caption(); }), "Wybierz semestr, do którego przepisać plan");

  // The semester's drop-down inside the modal dialog: 2024/2025 letni.
  TLigComboBox* cb = Gui([&] { return d->cbSemester; });
  const int index = Gui([&] {
    for (int i = 0; i < cb->KeyItems().Count(); ++i)
      if (cb->KeyItems()[i] == QLatin1String("20242")) return i;
    return -1;
  });
  ASSERT_GE(index, 0);
  const TPoint drop = Gui([&] { return TPoint{cb->Width() - 8, cb->Height() / 2}; });
  Settle(300);
  Click(cb, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cb->DroppedDown(); }); }, 3000));
  Settle(200);
  SaveScreen(QStringLiteral("unit-copy-semester"));
  const TRect r = Gui([&] { return cb->ListBox()->ItemRect(index); });
  const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return cb->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
  MoveTo(p.X, p.Y);
  ClickAt(p.X, p.Y);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return cb->DroppedDown(); }); }, 3000));
  ASSERT_EQ(Gui([&] { return cb->SelectedKey().trimmed(); }), "20242");
  Click(Gui([&] { return static_cast<TControl*>(d->bbOK); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidSemMonit")));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));

  EXPECT_EQ(Value("SELECT NMAX FROM D_UNITS WHERE SEM = 20242 AND CODE = 'SCR  3'"), "18");
  EXPECT_EQ(Value("SELECT TRIM(TCH_CD) FROM D_UTSTCH WHERE SEM = 20242 AND UTS_CD = 'SCR  3'"), "T001");
  EXPECT_EQ(Value("SELECT TMFROM FROM D_UTSDAY WHERE SEM = 20242 AND UTS_CD = 'SCR  3'"), "10:00");
  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidUnitsList")));
}

}  // namespace
