// The charge editor at a real display: "Czesne i opłaty" > "Lista opłat",
// a student with a fee made current, the charges navigator's insert opens
// "Dodanie opłaty"; the charge type's drop-down inside it chooses the
// tuition, an amount is typed, "Dodaj" saves (the handling fee that follows
// the tuition warns in a message box, then opens its own dialog, closed
// unsaved), and the new charge is read back from the database.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesDetailedList.h"
#include "charges/ledger/taChargesMainList.h"
#include "platform/ui/Forms.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class ChargeEditorScreenTest : public ScreenTest {};

TEST_F(ChargeEditorScreenTest, AChargeAddedFromTheChargesWindowIsStored) {
  Server().Sql("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 10 AND DESCR = 'Z ekranu'");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Lista opłat")});
  auto* list = dynamic_cast<TfrmChargesMainList*>(WaitForForm(QStringLiteral("Lista opłat")));
  ASSERT_NE(list, nullptr);
  TFrameEwdStudentsList* frame = list->FrameEwdStudentsList;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->gStudents->CachedRowsCurrent(); }) > 0; }));
  if (!Gui([&] { return frame->pSearching->Visible(); })) {
    Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
  }
  const QString album = QString::fromStdString(Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = 10"));
  Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
  // Ctrl+A is the main menu's "Plan zajęć", which a child window's keys
  // reach first: the texts are selected with Shift+Home.
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(album);
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->FWhoID; }) == 10; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->ogCharges->CachedRowsCurrent(); }) >= 1; }));

  Click(Gui([&] { return static_cast<TControl*>(list->LigNav->Button(onbInsert)); }));
  auto* editor = dynamic_cast<TfrmChargeAE*>(WaitForForm(QStringLiteral("Dodanie opłaty")));
  ASSERT_NE(editor, nullptr);
  // The charge type's list drops down inside the dialog; the tuition is chosen from it.
  Click(Gui([&] { return static_cast<TControl*>(editor->ocbChargeType); }));
  Key(QStringLiteral("alt+Down"));
  SaveScreen(QStringLiteral("charge-editor-types"));
  const int tuition = Gui([&] { return editor->ocbChargeType->KeyItems().IndexOf(QStringLiteral("13")); });
  ASSERT_GE(tuition, 0);
  const int current = Gui([&] { return editor->ocbChargeType->ItemIndex(); });
  for (int i = current; i < tuition; ++i) Key(QStringLiteral("Down"));
  for (int i = current; i > tuition; --i) Key(QStringLiteral("Up"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->ocbChargeType->SelectedKey(); }) == "13"; }));
  Click(Gui([&] { return static_cast<TControl*>(editor->eAmount); }));
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(QStringLiteral("1250"));
  Click(Gui([&] { return static_cast<TControl*>(editor->eDescr); }));
  Type(QStringLiteral("Z ekranu"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->eAmountTotal->Text(); }) == "1250,00"; }));
  SaveScreen(QStringLiteral("charge-editor-add"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return editor->btnSave->Enabled(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  // The handling fee attached to the tuition follows in a dialog of its own
  // over the editor; its type has no plugin to count it, which it says
  // first. It is closed without saving.
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  TfrmChargeAE* extra = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (TCustomForm* f : ShownForms())
      if (auto* e = dynamic_cast<TfrmChargeAE*>(f); e && e != editor) extra = e;
    return extra != nullptr;
  }));
  SaveScreen(QStringLiteral("charge-editor-extra"));
  Click(Gui([&] { return static_cast<TControl*>(extra->btnCancel); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Dodanie opłaty")));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 10 AND CHRG_TYPE = 13 AND DESCR = 'Z "
                  "ekranu' AND AMOUNT_TOTAL = 1250"),
            "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_MAIN WHERE WHO = 1 AND WHO_ID = 10 AND CHRG_TYPE = 13"), "1");

  Click(Gui([&] { return static_cast<TControl*>(frame->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Lista opłat")));
}

}  // namespace
