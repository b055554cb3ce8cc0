// The charge editor at a real display: "Czesne i opłaty" > "Lista opłat",
// a student with a fee made current, the charges navigator's insert opens
// "Dodanie opłaty"; the charge type's drop-down inside it chooses the
// tuition, an amount is typed, "Dodaj" saves (the handling fee that follows
// the tuition warns in a message box, then opens its own dialog, closed
// unsaved), and the new charge is read back from the database. The plugin
// configuration and the charges settings, each from the main menu, save a
// change read back from the database.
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
#include "charges/plugins/taChrgConfig.h"
#include "charges/plugins/taPluginsConfig.h"
#include "Components/filters/LigRangeFilter.h"
#include "platform/ui/Forms.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/screen/ScreenProgram.h"
#include "tests/support/LayoutCheck.h"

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

// "Konfiguracja "wtyczek"": the disability plugin chosen by keys in the
// plugins' list, its first row edited (the degree's drop-down opened inside
// the dialog, the amount typed) and posted by the navigator.
TEST_F(ChargeEditorScreenTest, APluginsRowEditedInTheConfigurationIsStored) {
  Server().Sql("UPDATE C_PLUG_NIEPELN SET KWOTA = 200 WHERE STOPIEN = 1");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Konfiguracja \"wtyczek\"")});
  auto* w = dynamic_cast<TfrmPluginsConfig*>(WaitForForm(QStringLiteral("TfrmPluginsConfig")));
  ASSERT_NE(w, nullptr);
  TChargePluginConfigFrame* f = w->ChargePluginConfigFrame;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->ogPlugins->CachedRowsCurrent(); }) > 0; }));
  // The plugins sort by function: the disability degree (20) is the one
  // before the last row.
  Click(Gui([&] { return static_cast<TControl*>(f->LigNavPlugins->Button(onbLast)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->PluginID(); }) == 21; }));
  Click(Gui([&] { return static_cast<TControl*>(f->LigNavPlugins->Button(onbPrior)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->TableName(); }) == "C_PLUG_NIEPELN"; }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->ogConfig->CachedRowsCurrent(); }) == 3; }));
  ASSERT_EQ(Gui([&] { return int(f->pluginFields.size()); }), 2);
  Click(Gui([&] { return static_cast<TControl*>(f->LigNavConfig->Button(onbEdit)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->ogConfig->GridState(); }) == gsEditing; }));
  auto* degree = Gui([&] { return dynamic_cast<TLigComboBox*>(f->pluginFields.at(0).Component); });
  auto* amount = Gui([&] { return dynamic_cast<TLigEdit*>(f->pluginFields.at(1).Component); });
  ASSERT_NE(degree, nullptr);
  ASSERT_NE(amount, nullptr);
  Click(degree);
  Key(QStringLiteral("alt+Down"));
  SaveScreen(QStringLiteral("plugins-config-degree"));
  // The list opens on the next entry: back up to the row's own degree.
  Key(QStringLiteral("Up"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return degree->SelectedKey(); }) == "1"; }));
  Click(amount);
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(QStringLiteral("215,5"));
  SaveScreen(QStringLiteral("plugins-config-edit"));
  EXPECT_EQ(Gui([&] { return LayoutCheck::ClippedTexts(w); }).join(u'\n').toStdString(), "");
  Click(Gui([&] { return static_cast<TControl*>(f->LigNavConfig->Button(onbPost)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->ogConfig->GridState(); }) == gsBrowsing; }));
  EXPECT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM C_PLUG_NIEPELN WHERE STOPIEN = 1 AND KWOTA = 215.5") == "1"; }));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PLUG_NIEPELN"), "3");
  Click(Gui([&] { return static_cast<TControl*>(w->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmPluginsConfig")));
}

// "Konfiguracja": the date range's panel dropped down inside the dialog and
// closed, the city typed, "Zapisz" stores it.
TEST_F(ChargeEditorScreenTest, TheChargesSettingsAreStored) {
  Server().Sql("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'SCHOOL_UNV_CITY'");
  Menu({QStringLiteral("Czesne i opłaty"), QStringLiteral("Konfiguracja")});
  auto* w = dynamic_cast<TfrmChrgConfig*>(WaitForForm(QStringLiteral("Konfiguracja modułu opłat")));
  ASSERT_NE(w, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(w->orfDefDates); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return w->orfDefDates->IsExpanded(); }); }));
  SaveScreen(QStringLiteral("charges-config-range"));
  // A click beside it closes the panel, the dialog stays.
  Click(Gui([&] { return static_cast<TControl*>(w->eCity); }));
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return w->orfDefDates->IsExpanded(); }); }));
  ASSERT_NE(ShownForm(QStringLiteral("Konfiguracja modułu opłat")), nullptr);
  Click(Gui([&] { return static_cast<TControl*>(w->eCity); }));
  Key(QStringLiteral("End shift+Home BackSpace"));
  Type(QStringLiteral("Opole"));
  SaveScreen(QStringLiteral("charges-config"));
  Click(Gui([&] { return static_cast<TControl*>(w->btnSave); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("Konfiguracja modułu opłat")));
  EXPECT_EQ(Value("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'SCHOOL_UNV_CITY'"), "Opole");
}

}  // namespace
