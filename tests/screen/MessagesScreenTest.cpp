// The internal messages at a real display, on both databases: "Użytkownik"
// > "Wiadomości" opens the message window; "Utwórz ogłoszenie" opens the
// announcement window over it, the university is taken from its drop-down
// with the keys, the subject typed and "Wyślij" stores the announcement,
// read back from the database; the message window then shows the
// announcement box with the new announcement in it. "Wiadomości
// bezpośrednie" writes a message to a system user found by login in the
// user chooser; the copies are read back and the sent items show it.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "messaging/InternalMessages.Annoucement.h"
#include "messaging/InternalMessages.h"
#include "messaging/Messages.Users.h"
#include "messaging/Messages.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

// Adds nothing to ScreenTest but a name for the group. Both tests run the same course: delete the
// rows with their own title, open a window from the menu, arm a guard that closes it, work by
// clicks and keys, then compare database and grid.
class MessagesScreenTest : public ScreenTest {};

TEST_F(MessagesScreenTest, AnAnnouncementWrittenOverTheMessageWindowIsStored) {
  // The title is the key by which the queries and the grid search below find the row. It goes into
  // the SQL unescaped, so it must hold no apostrophe.
  const std::string title = Postgres() ? "Ekran ogloszenie pg" : "Ekran ogloszenie fb";
  // The stored row is not deleted at the end of this test, so without this a second run on the
  // same database would count 2 instead of 1.
  Rows("DELETE FROM G_MESSAGES_GLOBAL WHERE TITLE = '" + title + "'");
  Menu({QStringLiteral("Użytkownik"), QStringLiteral("Wiadomości")});
  auto* window = dynamic_cast<Messaging::TfrmInternalMessages*>(WaitForForm(QStringLiteral("TfrmInternalMessages")));
  ASSERT_NE(window, nullptr);
  // A failed ASSERT returns from the test at once; the guard closes the window on that way out as
  // well as at the normal end.
  auto close = qScopeGuard([window] {
    Gui([&] {
      // Only the pointer is looked up in the list of shown forms, so a window that is already gone
      // is not touched.
      if (ShownForms().contains(window)) window->SetModalResult(mrCancel);
    });
    WaitForNoForm(QStringLiteral("TfrmInternalMessages"));
  });
  SaveScreen(QStringLiteral("messages-window"));

  Click(Gui([&] { return static_cast<TControl*>(window->btnNewAnnoucement); }));
  auto* form = dynamic_cast<Messaging::TfrmInternalMessagesAnnoucement*>(
      WaitForForm(QStringLiteral("TfrmInternalMessagesAnnoucement")));
  ASSERT_NE(form, nullptr);
  TLigComboBox* unv = Gui([&] { return form->ocbUnv; });
  // The faculty box must start disabled, or the later wait for it to open would prove nothing
  // about the choice of a university.
  ASSERT_TRUE(Gui([&] { return unv->Items().Count() > 0 && !form->ocbFac->Enabled(); }));
  // The universities' drop-down, the first one taken with the keys.
  Settle(200);
  // A point 8 pixels in from the right edge at half height: a box 200 wide and 22 high is clicked
  // at (192, 11).
  const TPoint drop = Gui([&] { return TPoint{unv->Width() - 8, unv->Height() / 2}; });
  Click(unv, drop.X, drop.Y);
  ASSERT_TRUE(WaitFor([&] { return unv->DroppedDown(); }, 3000));
  SaveScreen(QStringLiteral("announcement-universities"));
  Key(QStringLiteral("Down"));
  Key(QStringLiteral("Return"));
  // A closed list alone could also mean that it was dismissed without a choice; the box must hold
  // a value too.
  ASSERT_TRUE(WaitFor([&] { return !unv->DroppedDown() && !unv->Empty(); }, 3000));
  // Read from the box while the form is still open, so the check of UNV holds whichever university
  // comes first.
  const std::string unvKey = Gui([&] { return unv->SelectedKey(); }).trimmed().toStdString();
  // The faculties open once a university is chosen.
  EXPECT_TRUE(WaitFor([&] { return form->ocbFac->Enabled(); }, 3000));

  Click(Gui([&] { return static_cast<TControl*>(form->eTitle); }));
  Type(QString::fromStdString(title));
  Click(Gui([&] { return static_cast<TControl*>(form->mBody); }), 40, 20);
  Type(QStringLiteral("Zajecia odwolane"));
  SaveScreen(QStringLiteral("announcement-written"));
  Click(Gui([&] { return static_cast<TControl*>(form->btnSend); }));
  // The form's closing marks the end of sending; the database is queried only after it.
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmInternalMessagesAnnoucement")));

  EXPECT_EQ(Value("SELECT COUNT(*) FROM G_MESSAGES_GLOBAL WHERE TITLE = '" + title + "'"), "1");
  EXPECT_EQ(Value("SELECT UNV FROM G_MESSAGES_GLOBAL WHERE TITLE = '" + title + "'"), unvKey);
  EXPECT_EQ(Value("SELECT RECIPIENT_TYPE FROM G_MESSAGES_GLOBAL WHERE TITLE = '" + title + "'"), "101");
  // No expiry was entered in the form, so the column must stay NULL.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM G_MESSAGES_GLOBAL WHERE TITLE = '" + title + "' AND EXPIRE_TIME IS NULL"),
            "1");
  // Back in the message window: the active announcements, the new one
  // among them.
  TLigGrid* grid = Gui([&] { return window->ogMBox; });
  // Data rows follow the fixed ones: with 1 fixed row and 3 cached, r runs from 1 to 3. The box is
  // checked first, so that a title is not matched in another box's rows.
  EXPECT_TRUE(WaitFor([&] {
    if (window->ActiveBox() != Messaging::btAnnoucement) return false;
    for (int r = grid->FixedRows(); r < grid->FixedRows() + grid->CachedRowsCurrent(); ++r)
      if (grid->GetCell(QStringLiteral("TITLE"), r) == QString::fromStdString(title)) return true;
    return false;
  }));
  SaveScreen(QStringLiteral("messages-announcements"));
}

TEST_F(MessagesScreenTest, ADirectMessageToAUserChosenInTheChooserIsStored) {
  const std::string title = Postgres() ? "Ekran wiadomosc pg" : "Ekran wiadomosc fb";
  Rows("DELETE FROM E_MESSAGES WHERE TITLE = '" + title + "'");
  // Both codes are looked up by login, so the final query does not depend on the numbers the
  // database gave these users.
  const std::string office = Value("SELECT CODE FROM G_USERS WHERE LOGIN = 'DZIEKANAT'");
  const std::string admin = Value("SELECT CODE FROM G_USERS WHERE LOGIN = 'ADMIN'");
  Menu({QStringLiteral("Użytkownik"), QStringLiteral("Wiadomości bezpośrednie")});
  auto* window = dynamic_cast<Messaging::TfrmMessages*>(WaitForForm(QStringLiteral("TfrmMessages")));
  ASSERT_NE(window, nullptr);
  // Finds the form anew by its class name, so it holds no pointer and does nothing if the window
  // is already closed.
  auto close = qScopeGuard([] {
    GuiCall([] {
      if (TCustomForm* f = ShownForm(QStringLiteral("TfrmMessages"))) f->Close();
    });
    WaitForNoForm(QStringLiteral("TfrmMessages"));
  });
  TLigGrid* list = Gui([&] { return window->lvMessages; });
  // The demo administrator's inbox.
  EXPECT_TRUE(WaitFor([&] { return list->CachedRowsCurrent() >= 3; }));
  SaveScreen(QStringLiteral("direct-messages-inbox"));

  Click(Gui([&] { return static_cast<TControl*>(window->btnNew); }));
  // A new message is written on a page of this same window, so the wait is for the page and not
  // for another form.
  ASSERT_TRUE(WaitFor([&] { return window->MessagePageShown(); }));
  SaveScreen(QStringLiteral("direct-messages-new"));
  Click(Gui([&] { return static_cast<TControl*>(window->btnRecipients); }));
  auto* chooser = dynamic_cast<Messaging::TfrmMessageUsers*>(WaitForForm(QStringLiteral("TfrmMessageUsers")));
  ASSERT_NE(chooser, nullptr);
  TLigGrid* users = Gui([&] { return chooser->ogUsers; });
  ASSERT_TRUE(WaitFor([&] { return users->CachedRowsCurrent() > 2; }));
  Click(Gui([&] { return static_cast<TControl*>(chooser->eLogin); }));
  Type(QStringLiteral("DZIEKANAT"));
  Key(QStringLiteral("Return"));
  // The order matters: the current row is read only when no rows are being requested and at least
  // one is there. OK is clicked after this, so that the choice rests on the right user.
  ASSERT_TRUE(WaitFor([&] {
    return !users->RequestingRows() && users->CachedRowsCurrent() > 0 &&
           users->GetCell(QStringLiteral("LOGIN"), users->CurrentRow()).trimmed() == "DZIEKANAT";
  }));
  SaveScreen(QStringLiteral("direct-messages-chooser"));
  Click(Gui([&] { return static_cast<TControl*>(chooser->btnOK); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMessageUsers")));
  EXPECT_TRUE(WaitFor([&] { return window->eRecipients->Text().startsWith(QStringLiteral("Pracownik: ")); }));
  // Exactly one recipient; the text above is checked only by its prefix.
  EXPECT_EQ(Gui([&] { return window->RecpUsers.size(); }), 1u);

  Click(Gui([&] { return static_cast<TControl*>(window->eTitle); }));
  Type(QString::fromStdString(title));
  Click(Gui([&] { return static_cast<TControl*>(window->mBody); }), 40, 20);
  Type(QStringLiteral("Prosze o liste obecnosci"));
  SaveScreen(QStringLiteral("direct-messages-written"));
  Click(Gui([&] { return static_cast<TControl*>(window->btnSend); }));
  // Leaving the message page marks the end of sending, before the rows are counted.
  ASSERT_TRUE(WaitFor([&] { return !window->MessagePageShown(); }));

  // One message gives two rows with the same sender and recipient, both with IP_READ 0; a count of
  // 1 would mean that a copy is missing.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_MESSAGES WHERE TITLE = '" + title + "' AND SENDER_TYPE = 4 AND SND_UCODE = " +
                  admin + " AND RECIPIENT_TYPE = 4 AND RCP_UCODE = " + office + " AND IP_READ = 0"),
            "2");
  // The sent items show it.
  Click(Gui([&] { return static_cast<TControl*>(window->btnOutbox); }));
  // The inbox and the sent items share this grid, so a matching title counts only once the inbox
  // is no longer shown; until then the wait goes on.
  EXPECT_TRUE(WaitFor([&] {
    for (int r = list->FixedRows(); r < list->FixedRows() + list->CachedRowsCurrent(); ++r)
      if (list->GetCell(QStringLiteral("TITLE"), r) == QString::fromStdString(title)) return !window->InboxShown();
    return false;
  }));
  SaveScreen(QStringLiteral("direct-messages-sent"));
  // Removes both copies. A failed ASSERT skips this line, and the same DELETE at the start of the
  // next run makes up for it.
  Rows("DELETE FROM E_MESSAGES WHERE TITLE = '" + title + "'");
}

}  // namespace
