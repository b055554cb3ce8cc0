// The recruitment configuration at a real display: "Rekrutacja" >
// "Konfiguracja" opens the window modally; the tab "Translacja kierunków"
// shows the demo's translations; the navigator's insert opens the
// translation's edit window inside it, where the DBF major code is typed and
// the faculty's drop-down takes "Wydział Fizyki" with the mouse; "Zapisz"
// stores it; the interview page's "+" adds a shortcut and "Zapisz" of the
// configuration stores it: both read back from the database.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "recruitment/config/taEnrConfig.h"
#include "recruitment/config/taEnrConfigMjrTrans.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class EnrConfigScreenTest : public ScreenTest {
protected:
  void ClickTab(TfrmEnrConfig* W, TTabSheet* APage) {
    const TRect tab = Gui([&] { return W->pcMain->TabRect(APage->PageIndex()); });
    Click(Gui([&] { return static_cast<TControl*>(W->pcMain); }), (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return W->pcMain->ActivePage() == APage; }); }));
  }
};

TEST_F(EnrConfigScreenTest, ATranslationAndAShortcutAreSaved) {
  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Konfiguracja")});
  auto* w = dynamic_cast<TfrmEnrConfig*>(WaitForForm(QStringLiteral("TfrmEnrConfig")));
  ASSERT_NE(w, nullptr);
  ClickTab(w, Gui([&] { return w->tsMjrTrans; }));
  TLigGrid* g = Gui([&] { return w->ogMjrTrans; });
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) >= 3; })) << "the demo's translations";
  SaveScreen(QStringLiteral("enr-config-translations"));

  Click(Gui([&] { return static_cast<TControl*>(w->navMjrTrans->Button(onbInsert)); }));
  auto* d = dynamic_cast<TfrmEnrConfigMjrTrans*>(WaitForForm(QStringLiteral("TfrmEnrConfigMjrTrans")));
  ASSERT_NE(d, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(d->eDBF_Mjr); }));
  Type(QStringLiteral("42"));
  TLigComboBox* cb = Gui([&] { return d->ocbFAC; });
  const int physics = Gui([&] {
    for (int i = 0; i < cb->Items().Count(); ++i)
      if (cb->Items()[i].trimmed() == QStringLiteral("Wydział Fizyki")) return i;
    return -1;
  });
  ASSERT_GE(physics, 0);
  const TPoint drop = Gui([&] { return TPoint{cb->Width() - 8, cb->Height() / 2}; });
  Settle(300);
  Click(cb, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cb->DroppedDown(); }); }, 3000));
  Settle(200);
  SaveScreen(QStringLiteral("enr-config-translation-faculty"));
  const TRect r = Gui([&] { return cb->ListBox()->ItemRect(physics); });
  const TPoint p = ScreenPoint(Gui([&]() -> TControl* { return cb->ListBox(); }), r.Left + 10, (r.Top + r.Bottom) / 2);
  MoveTo(p.X, p.Y);
  ClickAt(p.X, p.Y);
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return cb->DroppedDown(); }); }, 3000));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return d->ocbMJR->Items().Count(); }) > 0; }));
  Gui([&] {
    d->ocbMJR->SetItemIndex(0);
    return 0;
  });
  Click(Gui([&] { return static_cast<TControl*>(d->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrConfigMjrTrans")));
  EXPECT_EQ(Value("SELECT FAC FROM G_MJR_TRANS WHERE DBF_MJR = 42"), "2");
  EXPECT_EQ(Value("SELECT DBF_FAC FROM G_MJR_TRANS WHERE DBF_MJR = 42"), "0");

  // A shortcut on the interview page, then the configuration saved.
  ClickTab(w, Gui([&] { return w->tabRozmowa; }));
  Gui([&] {
    w->AddTime->SetIBTime(QStringLiteral("10:15"));
    return 0;
  });
  Click(Gui([&] { return static_cast<TControl*>(w->Add); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->ButtonHours(); }).contains(QStringLiteral("10:15")); }));
  SaveScreen(QStringLiteral("enr-config-interview"));
  const std::string hours = Gui([&] { return w->ButtonHours().toStdString(); });
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrConfig")));
  EXPECT_EQ(Value("SELECT BUTTON_HOURS FROM G_USERS WHERE LOGIN = 'ADMIN'"), hours);
  EXPECT_FALSE(Value("SELECT EXPORT_DBF FROM G_USERS WHERE LOGIN = 'ADMIN'").empty());
}

}  // namespace
