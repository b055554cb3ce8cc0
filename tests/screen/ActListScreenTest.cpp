// The legal acts register at a real display: "Ewidencja" > "Lista
// rozporządzeń" > "Opcja "Zarządzenie"" opens the list of that type
// maximized with its two demo acts; the navigator's insert button opens the
// editor, a taken ID typed in is refused with a message box, "Nowy"
// proposes the next ID, the typed name and text are saved with "&Zapisz"
// and read back from the database; the list's "Zamknij" closes it.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "students/exchange/taActList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class ActListScreenTest : public ScreenTest {};

TEST_F(ActListScreenTest, AnActIsAddedFromTheListOfItsTypeAndSaved) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista rozporządzeń"), QStringLiteral("Opcja \"Zarządzenie\"")});
  auto* list = dynamic_cast<TfrmActList*>(WaitForForm(QStringLiteral("TfrmActList")));
  ASSERT_NE(list, nullptr);
  TFrameActList* frame = list->FrameActList;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->ogActs->CachedRowsCurrent(); }) == 2; }));
  EXPECT_EQ(Gui([&] { return list->WindowState(); }), wsMaximized);
  SaveScreen(QStringLiteral("act-list"));

  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbInsert)); }));
  auto* editor = dynamic_cast<TfrmEwdActAE*>(WaitForForm(QStringLiteral("TfrmEwdActAE")));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Gui([&] { return editor->Caption(); }), "Dodanie nowego rozporządzenia");
  Click(Gui([&] { return static_cast<TControl*>(editor->eId); }));
  Type(QStringLiteral("3"));
  Click(Gui([&] { return static_cast<TControl*>(editor->eName); }));
  Type(QStringLiteral("Zarzadzenie ekranowe"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  // The act 3 is the other type's: the message box over the editor.
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 5000), nullptr) << "no message of the taken ID";
  SaveScreen(QStringLiteral("act-taken-id"));
  // The check's own message, then the edit's invalid value.
  for (int i = 0; i < 3 && WaitForForm(QStringLiteral("TfrmMonit"), 1500); ++i) {
    Key(QStringLiteral("Return"));
    WaitForNoForm(QStringLiteral("TfrmMonit"), 3000);
  }
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_ACTS WHERE NAME = 'Zarzadzenie ekranowe'"), "0");
  Click(Gui([&] { return static_cast<TControl*>(editor->btnGetUniqeID); }));
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return editor->eId->Text(); }) == "4"; }));
  Click(Gui([&] { return static_cast<TControl*>(editor->mDescr); }));
  Type(QStringLiteral("Tresc z ekranu"));
  SaveScreen(QStringLiteral("act-editor"));
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEwdActAE")));
  EXPECT_EQ(Value("SELECT NAME FROM E_ACTS WHERE ID = 4"), "Zarzadzenie ekranowe");
  EXPECT_EQ(Value("SELECT DESCR FROM E_ACTS WHERE ID = 4"), "Tresc z ekranu");
  EXPECT_EQ(Value("SELECT TYPE_ID FROM E_ACTS WHERE ID = 4"), "1");
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return frame->ogActs->CachedRowsCurrent(); }) == 3; }));

  Click(Gui([&] { return FindByCaption(list, QStringLiteral("Zamknij")); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmActList")));
}

// Both act types open at once, each in its own window under its own title;
// the first type's item again brings its window back, no third one made.
TEST_F(ActListScreenTest, EachActTypeHasItsOwnWindowAndTitle) {
  const auto lists = [] {
    QList<TfrmActList*> out;
    for (TCustomForm* f : ShownForms())
      if (auto* l = dynamic_cast<TfrmActList*>(f)) out << l;
    return out;
  };
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista rozporządzeń"), QStringLiteral("Opcja \"Zarządzenie\"")});
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return lists().size(); }) == 1; }));
  TfrmActList* first = Gui([&] { return lists().first(); });
  EXPECT_EQ(Gui([&] { return first->Caption(); }), "Lista rozporządzeń: Zarządzenie");
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista rozporządzeń"), QStringLiteral("Opcja \"Uchwała\"")});
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return lists().size(); }) == 2; })) << "the second type opened no window";
  TfrmActList* second = Gui([&] { return lists().last() == first ? lists().first() : lists().last(); });
  EXPECT_EQ(Gui([&] { return second->Caption(); }), "Lista rozporządzeń: Uchwała");
  EXPECT_EQ(Gui([&] { return second->FrameActList->ActType(); }), 2);
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return second->FrameActList->ogActs->CachedRowsCurrent(); }) == 1; }));
  SaveScreen(QStringLiteral("act-lists-both"));
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista rozporządzeń"), QStringLiteral("Opcja \"Zarządzenie\"")});
  Settle(300);
  EXPECT_EQ(Gui([&] { return lists().size(); }), 2);
  EXPECT_EQ(Gui([&] { return first->FrameActList->ActType(); }), 1);
  for (TfrmActList* l : {first, second}) {
    Gui([&] { l->BringToFront(); });
    Click(Gui([&] { return FindByCaption(l, QStringLiteral("Zamknij")); }));
  }
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmActList")));
}

}  // namespace
