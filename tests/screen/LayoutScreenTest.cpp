// Windows at a real 1024 x 768 display with openbox: each lies inside the
// screen (its frame included), a child window inside the main window, and
// every label, caption, button and value shows whole (LayoutCheck); each is
// kept as a picture. The fonts are the program's own, as on a desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/windows/DicEditor.h"
#include "foundation/tools/Tools.Debug.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/login/taSplash.h"
#include "shell/settings/taSettingsForm.h"
#include "shell/tools/taWebApplications.h"
#include "tests/screen/ScreenProgram.h"
#include "tests/support/LayoutCheck.h"

using namespace Desktop;

inline void PrintTo(const QString& S, std::ostream* O) { *O << '"' << S.toStdString() << '"'; }

namespace {

class LayoutScreenTest : public ScreenTest {
protected:
  // The screen's work area and the frame openbox puts around a window (on
  // the driver thread: Gui does not nest).
  static TRect WorkArea() {
    return Gui([] { return Screen->WorkAreaRect(); });
  }
  static TRect Frame(TCustomForm* AForm) {
    return Gui([&] {
      QWidget* w = AForm->Widget()->window();
      const QRect outer = w->frameGeometry(), inner = w->geometry();
      return Rect(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
    });
  }
  // The window as it stands on the screen: inside it, texts whole.
  void Check(TCustomForm* AForm, const QString& APicture) {
    ASSERT_NE(AForm, nullptr);
    Settle(300);
    const TRect frame = Frame(AForm), work = WorkArea();
    EXPECT_EQ(Gui([&] { return LayoutCheck::OutsideTheScreen(AForm, work, frame); }), QStringList());
    EXPECT_EQ(Gui([&] { return LayoutCheck::ClippedTexts(AForm); }), QStringList());
    SaveScreen(APicture);
  }
  void CheckChild(TCustomForm* AForm, const QString& APicture) {
    ASSERT_NE(AForm, nullptr);
    Settle(300);
    EXPECT_EQ(Gui([&] { return LayoutCheck::OutsideTheParent(AForm); }), QStringList());
    EXPECT_EQ(Gui([&] { return LayoutCheck::ClippedTexts(AForm); }), QStringList());
    SaveScreen(APicture);
  }
  static QString Suffix() { return TProgram::Instance().Postgres() ? QStringLiteral("-pg") : QStringLiteral("-fb"); }
};

TEST_F(LayoutScreenTest, PortalOrders) {
  Menu({QStringLiteral("Portal"), QStringLiteral("Zamówione podania")});
  auto* form = dynamic_cast<TfrmWebApplications*>(WaitForForm(QStringLiteral("TfrmWebApplications")));
  ASSERT_NE(form, nullptr);
  // Maximised it is no wider than the main window, and keeps its buttons.
  Gui([&] { form->SetWindowState(wsMaximized); });
  Settle(300);
  TCustomForm* main = MainForm();
  EXPECT_LE(Gui([&] { return form->Width(); }), Gui([&] { return main->ClientWidth(); }));
  CheckChild(form, "portal-orders" + Suffix());
  // With the search panel its two fields show under the filters.
  Click(Gui([&] { return static_cast<TControl*>(form->onApplications->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return form->eName->Showing() && form->eAlbum->Showing(); }));
  CheckChild(form, "portal-orders-search" + Suffix());
  Click(form->btnCancel);
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmWebApplications")));
}

TEST_F(LayoutScreenTest, DataShareRegister) {
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Rejestr udostępniania danych osobowych")});
  auto* form = dynamic_cast<TfrmDataShare*>(WaitForForm(QStringLiteral("TfrmDataShare")));
  ASSERT_NE(form, nullptr);
  CheckChild(form, "data-share-register" + Suffix());
  // Its edit dialog, on the first entry.
  Click(Gui([&] { return static_cast<TControl*>(form->frameDataShare->navDataShare->Button(onbEdit)); }));
  TCustomForm* dialog = WaitForForm(QStringLiteral("TfrmDataShareAE"));
  Check(dialog, "data-share-edit" + Suffix());
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDataShareAE")));
  Click(form->frameDataShare->btnClose);
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDataShare")));
}

TEST_F(LayoutScreenTest, DictionaryEditor) {
  SCREEN_ONE_DATABASE_ONLY();
  // The register's recipients' dictionary, as its "..." opens it (without
  // the warning about editing dictionaries, which a developer's workstation
  // does not get).
  const bool debug = Gui([] { return TDebug::Instance().Debug; });
  Gui([] { TDebug::Instance().Debug = true; });
  GuiAsync([] { EditConfigurableDictionary(QStringLiteral("DIC_DATA_RECIPIENT")); });
  TCustomForm* form = WaitForForm(QStringLiteral("TfrmDicEditor"));
  Gui([&] { TDebug::Instance().Debug = debug; });
  ASSERT_NE(form, nullptr);
  EXPECT_GE(Gui([&] { return form->Left(); }), 0);
  Check(form, QStringLiteral("dictionary-editor"));
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDicEditor")));
}

TEST_F(LayoutScreenTest, AdministratorSettings) {
  SCREEN_ONE_DATABASE_ONLY();
  Menu({QStringLiteral("Użytkownik"), QStringLiteral("Ustawienia admin.")});
  auto* form = dynamic_cast<TfrmSettings*>(WaitForForm(QStringLiteral("TfrmSettings")));
  ASSERT_NE(form, nullptr);
  // Every page is measured; the mail page, where the limits stood cut, kept
  // as a picture too.
  Check(form, QStringLiteral("admin-settings"));
  Gui([&] { form->pcMain->SetActivePage(form->tsMail); });
  Check(form, QStringLiteral("admin-settings-mail"));
  // The administrator edits the settings ("Zapisz" shown): the required
  // port, empty in the demo, carries its red frame (the program's skin is the
  // modern one, which shows the sign only on an enabled field).
  EXPECT_TRUE(Gui([&] { return form->btnOK->Visible(); }));
  const QImage screen = GrabScreen();
  const TRect port = Gui([&] {
    TLigEdit* e = form->eMailSMTPPort;
    const TPoint p = e->ClientToScreen(Point(e->CtLeft(), e->CtTop()));
    return Bounds(p.X, p.Y, e->CtWidth(), e->CtHeight());
  });
  int red = 0;
  for (int y = port.Top; y < port.Bottom; ++y)
    for (int x = port.Left; x < port.Right; ++x) red += QColor(screen.pixel(x, y)) == QColor(255, 0, 0);
  EXPECT_GT(red, 0);
  Click(form->btnClose);
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmSettings")));
}

// The user's own windows from the "Użytkownik" menu: the password change,
// which drops the rows of the rules not in force (its buttons must follow
// the bottom edge), and the user's settings.
TEST_F(LayoutScreenTest, UserWindows) {
  SCREEN_ONE_DATABASE_ONLY();
  Menu({QStringLiteral("Użytkownik"), QStringLiteral("Hasło użytkownika")});
  TCustomForm* password = WaitForForm(QStringLiteral("TfrmPasswordChange"));
  Check(password, QStringLiteral("password-change"));
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmPasswordChange")));
  Menu({QStringLiteral("Użytkownik"), QStringLiteral("Ustawienia")});
  TCustomForm* setup = WaitForForm(QStringLiteral("TfrmUserSetup"));
  Check(setup, QStringLiteral("user-settings"));
  Gui([&] { setup->Close(); });
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmUserSetup")));
}

TEST_F(LayoutScreenTest, LoginWindow) {
  SCREEN_ONE_DATABASE_ONLY();
  // A second login window, shown without connecting, with every line it
  // can show at once.
  TfrmSplash* splash = Gui([] {
    auto* s = Make<TfrmSplash>(nullptr);
    s->FFirstActivate = false;
    s->Show();
    for (TLigLabel* l : {s->labApplication, s->labVersion, s->labAPVersion, s->labSSL, s->lDBConnection,
                         s->labTestBazyOK, s->lLogowanie, s->labLoginOK, s->lLoadDic, s->labLoadDicOK, s->lUser, s->lPass})
      l->Show();
    s->labApplication->SetCaption(QStringLiteral("Tarvo Klient"));
    return s;
  });
  ASSERT_NE(splash, nullptr);
  Check(splash, QStringLiteral("login-window"));
  // The picture is navy, its title white on it.
  const QImage screen = GrabScreen();
  const TPoint title = Gui([&] { return splash->labApplication->ClientToScreen(Point(0, 0)); });
  const TPoint corner = Gui([&] { return splash->pnlPicture->ClientToScreen(Point(4, 4)); });
  EXPECT_EQ(QColor(screen.pixel(corner.X, corner.Y)), QColor(0, 0, 128));
  int white = 0;
  const QSize size = Gui([&] { return QSize(splash->labApplication->Width(), splash->labApplication->Height()); });
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) white += QColor(screen.pixel(title.X + x, title.Y + y)) == QColor(Qt::white);
  EXPECT_GT(white, 50);
  Gui([&] { splash->Free(); });
}

}  // namespace
