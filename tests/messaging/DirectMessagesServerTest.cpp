// The window over E_MESSAGES against the stand-in server on both
// databases: a message sent directly to three students, the parties'
// descriptions by kind, read marks within and beyond 6 seconds seen from
// the sender's sent items, deleting one copy, answering, and the user
// chooser's recipients.
#include "tests/support/LoggedInFixture.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/Messages.Users.h"
#include "messaging/Messages.h"
#include "platform/ui/UiTest.h"
#include "security/taUser.h"
#include "tests/security/SearchBarCheck.h"

namespace {

using namespace Messaging;

// Each test sets the current user, puts rows into E_MESSAGES and opens the window, which shows the
// box of that user. A message is two rows there, one for the recipient's inbox and one for the
// sender, and most counts below follow from that.
class DirectMessagesServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    // As() changes the user code of the whole program, so the original is kept here and put back
    // in TearDown.
    Saved = CurrentUser().sUserCode;
    DirectOk("DELETE FROM E_MESSAGES WHERE TITLE LIKE 'dm %'");
  }
  void TearDown() override {
    // The reference is weak: if the window has already freed itself, Get() gives null and the
    // delete does nothing. The window goes before the grid hooks it may use are taken away.
    delete Form.Get();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    CurrentUser().sUserCode = Saved;
    LoggedInTest::TearDown();
  }
  // Changes only the code; the login itself stays as it was. It has to come before the window
  // reads a box.
  void As(int ACode) { CurrentUser().sUserCode = QString::number(ACode); }
  // Both copies of a message from a student to a user, sent at ATime.
  void FromStudent(int AAlbum, int AUser, const QString& ATitle, TDateTime ATime) {
    // The loop writes the inbox copy and the sender's copy with otherwise equal values. DATE_READ
    // is not set, so the message starts unread.
    for (const QString& inbox : {DBTrue(), DBFalse()})
      DirectOk(QStringLiteral("INSERT INTO E_MESSAGES (INBOX, SENDER_TYPE, SND_UNV, SND_ALBUM, SND_DEGNO, SND_TCODE, "
                              "SND_REG_NO, SND_UCODE, RECIPIENT_TYPE, RCP_UNV, RCP_ALBUM, RCP_DEGNO, RCP_TCODE, "
                              "RCP_REG_NO, RCP_UCODE, DATE_SEND, TITLE, BODY, IP_SEND, IP_READ) VALUES (%1, 1, 1, %2, 1, "
                              "'', 0, 0, 4, 0, 0, 0, '', 0, %3, '%4', '%5', 'Treść %5', 5, 0)")
                   .arg(inbox)
                   .arg(AAlbum)
                   .arg(AUser)
                   .arg(SQLDateTime(ATime), ATitle));
  }
  QString DBTrue() const { return Postgres() ? QStringLiteral("TRUE") : QStringLiteral("'T'"); }
  QString DBFalse() const { return Postgres() ? QStringLiteral("FALSE") : QStringLiteral("'N'"); }
  int Count(const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_MESSAGES WHERE ") + AWhere).toInt();
  }
  // The window is held by a weak reference because in direct-send mode it frees itself.
  TfrmMessages* Open() {
    Form = TWeakRef<TfrmMessages>(Make<TfrmMessages>(nullptr));
    return Form.Get();
  }
  // Gives one column from top to bottom as the grid shows it, which makes the order of the rows
  // testable. Only rows the grid has already cached are included.
  QStringList Column(const QString& AColumn) {
    QStringList l;
    TLigGrid* g = Form.Get()->lvMessages;
    for (int i = 0; i < g->CachedRowsCurrent(); ++i) l << g->GetCell(AColumn, g->FixedRows() + i);
    return l;
  }
  // Finds the row by title and makes it the current one, on which opening, answering and deleting
  // work. With equal titles the first row is taken.
  void Current(const QString& ATitle) {
    TLigGrid* g = Form.Get()->lvMessages;
    const int i = Column("TITLE").indexOf(ATitle);
    ASSERT_GE(i, 0) << ATitle.toStdString();
    g->SetCurrentRowOnGrid(g->FixedRows() + i);
  }
  // Builds the expected description from the table, so the tests do not depend on the names of the
  // demo students.
  QString Student(int AAlbum) {
    const QString n = DirectValue(QStringLiteral("SELECT NAME FROM E_STUDENTS WHERE UNV=1 AND DEGNO=1 AND ALBUM=%1").arg(AAlbum));
    const QString f =
        DirectValue(QStringLiteral("SELECT FORENAME FROM E_STUDENTS WHERE UNV=1 AND DEGNO=1 AND ALBUM=%1").arg(AAlbum));
    return "Student: " + n.trimmed() + " " + f.trimmed();
  }
  static TUserMessage StudentParty(int AAlbum) {
    TUserMessage u;
    u.UserType = kPartyStudent;
    u.StudentUnv = 1;
    u.StudentAlbum = AAlbum;
    u.StudentDegno = 1;
    return u;
  }

  TWeakRef<TfrmMessages> Form;
  QString Saved;
  // Shared by all tests of the process and raised before each use, so the first code is 8800001
  // and a test never meets the box of a user from an earlier one.
  static inline int User = 8800000;
};

TEST_P(DirectMessagesServerTest, SendingToThreeStudentsWritesSixCopiesAndClosesTheWindow) {
  const int me = CurrentUser().UserCode();
  std::vector<TUserMessage> list = {StudentParty(100001), StudentParty(100002), StudentParty(100003)};
  // Passing the recipients to the constructor is what puts the window into direct-send mode.
  Form = TWeakRef<TfrmMessages>(Make<TfrmMessages>(nullptr, list));
  TfrmMessages* f = Form.Get();
  EXPECT_TRUE(f->DirectSendMessage);
  EXPECT_TRUE(f->MessagePageShown());
  EXPECT_EQ(f->RecpUsers.size(), 3u);
  // In the field each description is followed by "; ", the last one too; the hint has one per line
  // with nothing after the last.
  EXPECT_EQ(f->eRecipients->Text(),
            Student(100001) + "; " + Student(100002) + "; " + Student(100003) + "; ");
  EXPECT_EQ(f->eRecipients->Hint(), Student(100001) + "\r\n" + Student(100002) + "\r\n" + Student(100003));
  // Nothing without a subject.
  f->mBody->SetText("Proszę o kontakt.");
  f->SendMessage();
  EXPECT_EQ(Count("TITLE LIKE 'dm %'"), 0);
  f->eTitle->SetText("dm zaproszenie");
  f->SendMessage();
  // Three recipients with two copies each make six rows, and half of them are inbox copies.
  EXPECT_EQ(Count("TITLE = 'dm zaproszenie'"), 6);
  EXPECT_EQ(Count(QStringLiteral("TITLE = 'dm zaproszenie' AND INBOX = %1").arg(DBTrue())), 3);
  EXPECT_EQ(Count(QStringLiteral("TITLE = 'dm zaproszenie' AND SENDER_TYPE = 4 AND SND_UCODE = %1 AND "
                                 "RECIPIENT_TYPE = 1 AND RCP_ALBUM = 100002 AND IP_READ = 0 AND DATE_SEND IS NOT NULL")
                    .arg(me)),
            2);
  // "Zamknij" of direct-send mode: the window goes.
  UiTest::ProcessEvents();
  // The window was deleted while the events ran, so only the weak reference may be asked here; the
  // plain pointer f no longer points to a window.
  EXPECT_FALSE(Form) << "the window freed itself";
}

TEST_P(DirectMessagesServerTest, PartiesAreDescribedByKindOnceForEachKey) {
  const QString admin = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = 'ADMIN'");
  const QString teacher = DirectValue("SELECT NAME FROM E_TEACHERS WHERE CODE = 'T001'").trimmed() + " " +
                          DirectValue("SELECT FORENAME FROM E_TEACHERS WHERE CODE = 'T001'").trimmed();
  const QString user = DirectValue("SELECT NAME FROM G_USERS WHERE LOGIN = 'ADMIN'").trimmed() + " " +
                       DirectValue("SELECT FORENAME FROM G_USERS WHERE LOGIN = 'ADMIN'").trimmed();
  struct TCase {
    int Kind;
    int Album, RegNo, Code;
    QString Teacher, Descr;
  };
  // The list includes a student album and a teacher code that should find nobody, where just the
  // label remains. The apostrophe in the teacher code must not break the lookup. Kind 5 is none of
  // the known ones and gives "NA".
  const TCase cases[] = {
      {1, 100001, 0, 0, "", Student(100001)},
      {1, 999999, 0, 0, "", "Student: "},
      {2, 0, 260001, 0, "", "Kandydat: Portalowa Ewa"},
      {3, 0, 0, 0, "T001", "Prowadzący: " + teacher},
      {3, 0, 0, 0, "O'BRIEN", "Prowadzący: "},
      {4, 0, 0, admin.toInt(), "", "Pracownik: " + user},
      {5, 0, 0, 0, "", "NA"},
  };
  std::vector<TUserMessage> parties;
  for (const TCase& c : cases) {
    // Starts from a student party for every kind, so the others carry a university and degree
    // number as well. The description must follow the kind and not whichever fields happen to be
    // filled.
    TUserMessage u = StudentParty(c.Album);
    u.UserType = c.Kind;
    u.RecruitId = c.RegNo;
    u.UserCode = c.Code;
    u.TeacherCode = c.Teacher;
    parties.push_back(u);
  }
  // Twice each: the second of a key is not read again.
  parties.insert(parties.end(), parties.begin(), parties.end());
  // The pointers are taken after the list has reached its final size, since a growing vector moves
  // its elements.
  std::vector<TUserMessage*> pointers;
  for (auto& p : parties) pointers.push_back(&p);
  QHash<QString, QString> cache;
  ClearLog();
  DescribeParties(pointers, cache);
  for (std::size_t i = 0; i < parties.size(); ++i)
    EXPECT_EQ(parties[i].Descr, cases[i % std::size(cases)].Descr) << i;
  // Fourteen parties have seven different keys, and the one of kind 5 needs no read, which leaves
  // six. Keys that find nobody are remembered too, or they would be read twice.
  EXPECT_EQ(Log("02").size(), std::size(cases) - 1) << "one read a key; none for kind 5";
}

TEST_P(DirectMessagesServerTest, ReadMarksWithinSixSecondsGoTogetherAndTheSenderSeesThem) {
  const int me = ++User, sender = ++User;
  const TDateTime t0 = EncodeDateTime(2026, 3, 10, 9, 0, 0, 0);
  // A TDateTime counts days, and a day has 86400 seconds.
  auto second = [](int ASeconds) { return TDateTime(ASeconds / 86400.0); };
  FromStudent(100001, me, "dm pierwsza", t0);
  // Three seconds after the first message lies within the span that is marked together; ten
  // seconds after it does not.
  FromStudent(100001, me, "dm druga", t0 + second(3));
  FromStudent(100001, me, "dm trzecia", t0 + second(10));
  As(me);
  TfrmMessages* f = Open();
  EXPECT_FALSE(f->DirectSendMessage);
  EXPECT_FALSE(f->MessagePageShown());
  EXPECT_TRUE(f->btnInbox->Down());
  // The newest message stands on top, so "dm pierwsza" is row 2 and "dm druga" row 1 in the checks
  // by position further down.
  EXPECT_EQ(Column("TITLE"), (QStringList{"dm trzecia", "dm druga", "dm pierwsza"}));
  EXPECT_EQ(Column("PARTY"), QStringList(3, Student(100001)));
  EXPECT_EQ(Column("DATE_READ"), QStringList(3, "----"));
  EXPECT_EQ(f->lvMessages->GetColDesc("PARTY")->Title, "Nadawca");
  Current("dm pierwsza");
  f->OpenMessage();
  EXPECT_TRUE(f->MessagePageShown());
  EXPECT_TRUE(f->eRecipients->Caption().startsWith("Nadawca")) << f->eRecipients->Caption().toStdString();
  EXPECT_EQ(f->eRecipients->Text(), Student(100001));
  EXPECT_EQ(f->mBody->Text(), "Treść dm pierwsza");
  EXPECT_EQ(f->btnRecipients->Caption(), "Odpowiedz");
  EXPECT_FALSE(f->btnSend->Visible());
  // Both copies of the first two; the third, 10 seconds on, stays unread.
  EXPECT_EQ(Count("TITLE IN ('dm pierwsza', 'dm druga') AND DATE_READ IS NOT NULL"), 4);
  // Both copies of the third message stay untouched, the sender's as well as the recipient's.
  EXPECT_EQ(Count("TITLE = 'dm trzecia' AND DATE_READ IS NULL AND IP_READ = 0"), 2);
  f->CloseMessage();
  EXPECT_FALSE(f->MessagePageShown());
  // Compares two conditions: the opened message may still show "----" exactly when the address
  // hash is 0. With any other hash it must show as read.
  EXPECT_EQ(Column("DATE_READ").value(2) == "----", UserAddressHash() == 0) << "read when the hash says so";
  // The sender's sent items, of a user who wrote to the same person.
  DirectOk(QStringLiteral("UPDATE E_MESSAGES SET SENDER_TYPE = 4, SND_UNV = 0, SND_ALBUM = 0, SND_DEGNO = 0, "
                          "SND_UCODE = %1 WHERE TITLE LIKE 'dm %'")
               .arg(sender));
  // The update made this user the sender of all three messages, so they now appear among the
  // user's sent items.
  As(sender);
  f->ShowOutbox();
  EXPECT_TRUE(f->btnOutbox->Down());
  EXPECT_FALSE(f->btnInbox->Down());
  EXPECT_EQ(f->lvMessages->GetColDesc("PARTY")->Title, "Odbiorca");
  EXPECT_EQ(Column("TITLE"), (QStringList{"dm trzecia", "dm druga", "dm pierwsza"}));
  // The time is taken from the sender's own copy, the row marked as not inbox, because that is
  // what the sent items show.
  const QString read = DirectValue("SELECT DATE_READ FROM E_MESSAGES WHERE TITLE = 'dm druga' AND INBOX = " + DBFalse());
  EXPECT_EQ(Column("DATE_READ").value(1), FormatDateTime("c", DBStrToDateTimeDef(read.trimmed(), TDateTime(0))));
  // The message that was not read together with the others is unread for its sender too.
  EXPECT_EQ(Column("DATE_READ").value(0), "----");
}

TEST_P(DirectMessagesServerTest, DeletingTheInboxCopyLeavesTheSentItemAndAReplyQuotesTheSender) {
  const int me = ++User;
  FromStudent(100002, me, "dm pytanie", EncodeDateTime(2026, 3, 11, 9, 0, 0, 0));
  As(me);
  TfrmMessages* f = Open();
  ASSERT_EQ(Column("TITLE"), QStringList{"dm pytanie"});
  // The message was not opened before; answering must mark it as read by itself, in both copies.
  f->ReplyMessage();
  EXPECT_TRUE(f->MessagePageShown());
  EXPECT_EQ(f->eTitle->Text(), "RE: dm pytanie");
  // An empty line for the answer, then the sender's description and the original text below it.
  EXPECT_EQ(f->mBody->Text(), "\r\n" + Student(100002) + " napisał: \r\nTreść dm pytanie");
  ASSERT_EQ(f->RecpUsers.size(), 1u);
  EXPECT_EQ(f->RecpUsers[0]->StudentAlbum, 100002);
  EXPECT_EQ(f->eRecipients->Text(), Student(100002) + "; ");
  EXPECT_EQ(Count("TITLE = 'dm pytanie' AND DATE_READ IS NOT NULL"), 2) << "a reply reads the message";
  f->SendMessage();
  EXPECT_FALSE(f->MessagePageShown()) << "box mode: back to the box";
  // The answer is again stored twice, with the roles exchanged: the user sends and the student
  // receives.
  EXPECT_EQ(Count(QStringLiteral("TITLE = 'RE: dm pytanie' AND SND_UCODE = %1 AND RCP_ALBUM = 100002").arg(me)), 2);
  // "Usuń" of the inbox copy, after the question.
  Current("dm pytanie");
  // The first answer to the question is no, so both copies must still be there.
  Msgs->Answers = {false};
  f->DeleteMessage();
  EXPECT_EQ(Count("TITLE = 'dm pytanie'"), 2);
  Msgs->Answers = {true};
  f->DeleteMessage();
  ASSERT_FALSE(Msgs->Boxes().empty());
  // The question was asked twice, so the last box is the one of the deletion that went through.
  EXPECT_TRUE(Msgs->Boxes().back().contains("Czy usunąć wiadomość \"dm pytanie\"?")) << Msgs->Boxes().back().toStdString();
  EXPECT_TRUE(Column("TITLE").isEmpty());
  EXPECT_EQ(Count(QStringLiteral("TITLE = 'dm pytanie' AND INBOX = %1").arg(DBFalse())), 1) << "the sender's copy stays";
}

TEST_P(DirectMessagesServerTest, TheChooserAddsTheMarkedUsersOrTheCurrentOne) {
  const int me = ++User;
  const QString admin = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = 'ADMIN'");
  const QString office = DirectValue("SELECT CODE FROM G_USERS WHERE LOGIN = 'DZIEKANAT'");
  As(me);
  TfrmMessages* f = Open();
  f->NewMessage();
  EXPECT_TRUE(f->eRecipients->Caption().startsWith("Odbiorca(y)")) << f->eRecipients->Caption().toStdString();
  EXPECT_TRUE(f->btnSend->Visible());
  // Counts the times the chooser was shown and selects what the responder does: mark two users,
  // take the current row, then cancel.
  int shown = 0;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* c = dynamic_cast<TfrmMessageUsers*>(&F);
    ASSERT_NE(c, nullptr);
    ++shown;
    EXPECT_EQ(c->Users.size(), shown == 1 ? 0u : shown == 2 ? 2u : 3u) << "copies of the recipients";
    if (shown == 1) {
      // The rows of this grid are marked by the user's code, not by position.
      c->ogUsers->SelectedRows->Add(admin);
      c->ogUsers->SelectedRows->Add(office);
      c->OkClick();
    } else if (shown == 2) {
      // Nothing marked: the current row only (never every user), found by
      // the login search.
      UiTest::ProcessEvents();
      // The grid must have finished loading before its rows are counted, and again after the
      // search before the current row is read.
      SettleGrid(c->ogUsers);
      // More users than the two already chosen are loaded, so adding one proves that only the
      // current row was taken.
      EXPECT_GT(c->ogUsers->CachedRowsCurrent(), 2);
      c->eLogin->SetText("DZIEKANAT");
      // Character 13 is Enter, which starts the search from the login field.
      QChar enter(13);
      c->eLogin->OnKeyPress(c->eLogin, enter);
      SettleGrid(c->ogUsers);
      EXPECT_EQ(c->ogUsers->GetCurrentRowCell("LOGIN").trimmed(), "DZIEKANAT");
      c->OkClick();
    } else {
      F.SetModalResult(mrCancel);
    }
  });
  f->ChooseRecipients();
  ASSERT_EQ(f->RecpUsers.size(), 2u);
  const QString admins = DirectValue("SELECT NAME FROM G_USERS WHERE LOGIN = 'ADMIN'").trimmed();
  EXPECT_TRUE(f->eRecipients->Text().startsWith("Pracownik: " + admins)) << f->eRecipients->Text().toStdString();
  f->ChooseRecipients();
  ASSERT_EQ(f->RecpUsers.size(), 3u);
  // The same user was already chosen in the first round. The chooser appends the entry again and
  // does not merge it with the earlier one.
  EXPECT_EQ(QString::number(f->RecpUsers[2]->UserCode), office);
  f->ChooseRecipients();
  EXPECT_EQ(f->RecpUsers.size(), 3u) << "a cancel keeps them";
  f->eTitle->SetText("dm narada");
  f->mBody->SetText("Jutro o 10.");
  f->SendMessage();
  EXPECT_EQ(Count("TITLE = 'dm narada'"), 6);
  // The user chosen twice gets two inbox copies, one for each entry. With the administrator that
  // makes three recipients and the six rows counted above.
  EXPECT_EQ(Count(QStringLiteral("TITLE = 'dm narada' AND RCP_UCODE = %1 AND INBOX = %2").arg(office, DBTrue())), 2);
  f->ShowOutbox();
  // The sent items show one row for each recipient, so the same title appears three times.
  EXPECT_EQ(Column("TITLE"), QStringList(3, "dm narada"));
}

INSTANTIATE_TEST_SUITE_P(Dialects, DirectMessagesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
