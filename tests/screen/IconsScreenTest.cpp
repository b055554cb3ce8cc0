// Icons and tooltips at the display: the message box's pictures and its two
// small squares, the main window's window buttons and a list's navigator
// show their icons of the theme on the screen, and a resting mouse brings
// up the buttons' hints; the copy button puts the message on the clipboard;
// the status bar names the database in use.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QToolTip>

#include "Components/edits/LibGlyphs.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/Monit.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "shell/main/taMain.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class IconsScreenTest : public ScreenTest {
protected:
  // Whether the screen shows the button's glyph (its first image, the
  // icon) where the button draws it: every pixel of the icon that is not
  // see-through.
  void ExpectIconOnScreen(TLigBitBtn* AButton, const QString& AGlyph) {
    SCOPED_TRACE(AGlyph.toStdString());
    const int size = Gui([&] { return AButton->Glyph().Height(); });
    const TBitmap icon = Gui([&] { return NamedGlyph(AGlyph, size); });
    ASSERT_FALSE(icon.Empty()) << "the theme has no icon for it";
    const TPoint glyph = Gui([&] {
      return TPoint{AButton->CtLeft() + AButton->GetGlyphLeft(AButton->TrueCaptionWidth()),
                    AButton->CtTop() + AButton->GetGlyphTop()};
    });
    const TPoint at = ScreenPoint(AButton, glyph.X, glyph.Y);
    const QImage screen = GrabScreen();
    int drawn = 0, same = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (icon.Pixel(x, y) != NamedGlyphBack) {
          ++drawn;
          same += QColor(screen.pixel(at.X + x, at.Y + y)) == ToQColor(icon.Pixel(x, y));
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(same, drawn) << "of the icon's pixels, the screen shows these";
  }
  // The tooltip that comes up with the mouse resting on the control.
  void ExpectTooltip(TControl* AControl, const QString& AText) {
    const TPoint p = ScreenPoint(AControl);
    // In from the side, as a hand moves: Qt takes a tooltip from a move.
    MoveTo(p.X - 3, p.Y - 3);
    Settle(100);
    MoveTo(p.X, p.Y);
    EXPECT_TRUE(WaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == AText; }, 5000))
        << "no tooltip \"" << AText.toStdString() << "\"; shown: \""
        << Gui([] { return QToolTip::isVisible() ? QToolTip::text() : QString(); }).toStdString() << "\"";
    MoveTo(p.X + 400, p.Y + 400);
    WaitFor([] { return !QToolTip::isVisible(); }, 3000);
  }
};

}  // namespace

TEST_F(IconsScreenTest, TheMessageBoxShowsItsIconsAndTheCopyButtonCopiesTheMessage) {
  SCREEN_ONE_DATABASE_ONLY();
  // Without its guide "Pomoc" warns in the message box: the guide is moved
  // aside for the while.
  struct TGuideAside {
    QString Folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Help");
    TGuideAside() { QDir().rename(Folder, Folder + QStringLiteral(".aside")); }
    ~TGuideAside() { QDir().rename(Folder + QStringLiteral(".aside"), Folder); }
  } aside;
  Menu({QStringLiteral("Pomoc"), QStringLiteral("Pomoc")});
  auto* box = dynamic_cast<TfrmMonit*>(WaitForForm(QStringLiteral("TfrmMonit")));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(WaitFor([&] { return FocusedForm() == box; })) << "a tooltip comes up in the active window only";
  Settle(300);
  SaveScreen(QStringLiteral("message-box"));
  ExpectIconOnScreen(box->btnClose2, QStringLiteral("btnClose2"));
  ExpectIconOnScreen(box->btnClipbrd, QStringLiteral("btnClipbrd"));
  // The warning's picture, as large as it fits.
  {
    const QImage shot = Gui([&] { return box->iWarning->Picture().Image(); });
    const int size = std::min(shot.width(), shot.height());
    const TBitmap icon = Gui([&] { return NamedGlyph(QStringLiteral("iWarning"), size); });
    const int left = Gui([&] { return (box->iWarning->Width() - size) / 2; });
    const TPoint at = ScreenPoint(box->iWarning, left, 0);
    const QImage screen = GrabScreen();
    EXPECT_EQ(QColor(screen.pixel(at.X + size / 2, at.Y + size / 2)), ToQColor(icon.Pixel(size / 2, size / 2)));
  }
  ExpectTooltip(box->btnClipbrd, HintCopyMessage);
  Gui([] { Clipboard()->SetAsText(QStringLiteral("-")); });
  Click(box->btnClipbrd);
  const QString message = Gui([&] { return box->RichEdit->Lines().join(QStringLiteral("\r\n")); });
  EXPECT_TRUE(message.startsWith(QStringLiteral("Twoja instalacja nie posiada pliku pomocy"))) << message.toStdString();
  EXPECT_TRUE(WaitFor([&] { return Clipboard()->AsText() == message; }))
      << "the clipboard holds \"" << Gui([] { return Clipboard()->AsText(); }).toStdString() << "\"";
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
}

TEST_F(IconsScreenTest, TheWindowButtonsAndTheNavigatorShowTheirIconsAndHints) {
  SCREEN_ONE_DATABASE_ONLY();
  auto* main = dynamic_cast<TfrmMain*>(MainForm());
  ASSERT_NE(main, nullptr);
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Rejestr udostępniania danych osobowych")});
  TCustomForm* list = WaitForForm(QStringLiteral("TfrmDataShare"), 20000);
  ASSERT_NE(list, nullptr);
  // The close button above the child windows comes with the first child.
  ASSERT_TRUE(WaitFor([&] { return main->btnCloseActiveWnd->Showing(); }));
  auto* nav = dynamic_cast<TLigNav*>(Gui([&] { return FindControl(list, QStringLiteral("navDataShare")); }));
  ASSERT_NE(nav, nullptr);
  Settle(500);
  SaveScreen(QStringLiteral("toolbar-and-navigator"));
  ExpectIconOnScreen(main->btnCloseActiveWnd, QStringLiteral("btnCloseActiveWnd"));
  for (TLigNavBtn b : {onbFirst, onbNext, onbInsert, onbEdit, onbRefresh, onbPrint, onbCount})
    // A disabled button shows the icon's grey copy.
    if (Gui([&] { return nav->Button(b)->Showing() && nav->Button(b)->Enabled(); }))
      ExpectIconOnScreen(nav->Button(b), NavGlyphName(b));
  ExpectTooltip(main->btnCloseActiveWnd, QStringLiteral("Zamknij aktywne okno"));
  ExpectTooltip(nav->Button(onbInsert), NavHint(onbInsert));
  ExpectTooltip(nav->Button(onbRefresh), NavHint(onbRefresh));
  Gui([&] { list->Close(); });
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmDataShare")));
}

TEST_F(IconsScreenTest, TheStatusBarNamesTheDatabaseInUse) {
  auto* main = dynamic_cast<TfrmMain*>(MainForm());
  ASSERT_NE(main, nullptr);
  const std::string db = Postgres() ? Value("SELECT current_database()")
                                    : "127.0.0.1:" + Value("SELECT RDB$GET_CONTEXT('SYSTEM', 'DB_NAME') FROM RDB$DATABASE");
  ASSERT_FALSE(db.empty());
  EXPECT_EQ(Gui([&] { return main->StatusBar->Panels(7)->Text(); }).toStdString(), "Baza: " + db);
}
