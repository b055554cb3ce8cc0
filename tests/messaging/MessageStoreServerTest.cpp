// The internal message store against the stand-in server on both
// databases: messages with their status rows written in one transaction,
// the HEADER both ways, boxes by pages, the status moves of a message's
// life, announcements by status and the recipients' search. The portal's
// side of the tables is written directly, as the portal would.
#include "tests/support/LoggedInFixture.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/InternalMessages.DB.h"

using namespace Messaging;

namespace {

using TRecipient = Messaging::TRecipient;
using TRecipientList = Messaging::TRecipientList;

// A recipient of a kind, id and names.
TRecipient Party(int AKind, int AID, const QString& ASurname, const QString& AForename, const QString& ANumber) {
  // Fields left unset here keep TRecipient's own defaults, so FSelected stays true and FArchival
  // false.
  TRecipient r;
  r.FType = AKind;
  r.FUserID = AID;
  r.FName = ASurname;
  r.FForename = AForename;
  r.FNumber = ANumber;
  return r;
}

// The first entry becomes the sender and the later ones the recipients. The count of 1 also shows
// that the line break after the first semicolon and the empty entry at the end add no recipient.
TEST(MessageStoreTest, HeaderReadsTheFirstFiveFieldsOfEachEntry) {
  TRecipient sender;
  TRecipientList recipients;
  // The fields run surname, forename, kind, id, number, title. "Nowak:Anna:1:345:2024-17:2" gives
  // kind 1, id 345 and number "2024-17", while the title 2 is dropped on reading and FTitle stays
  // 0.
  ReadHeader(QStringLiteral("Kowalski:Jan:4:12:12:0;\r\nNowak:Anna:1:345:2024-17:2;;"), sender, recipients);
  EXPECT_EQ(sender.FName, "Kowalski");
  EXPECT_EQ(sender.FForename, "Jan");
  EXPECT_EQ(sender.FType, 4);
  EXPECT_EQ(sender.FUserID, 12);
  EXPECT_EQ(sender.FNumber, "12");
  ASSERT_EQ(recipients.Count(), 1);
  EXPECT_EQ(recipients[0].FType, 1);
  EXPECT_EQ(recipients[0].FUserID, 345);
  EXPECT_EQ(recipients[0].FNumber, "2024-17");
  EXPECT_EQ(recipients[0].FTitle, 0) << "the sixth field is not read back";
}

// Names go through Header() and back through ReadHeader(). The expected values come from
// HeaderField(), so this checks that writer and reader agree; the literal header text is checked
// in NamesWithSeparatorsReadBackInTheirFields.
TEST(MessageStoreTest, ColonsAndSemicolonsInNamesBecomeBlanks) {
  struct TCase {
    const char* Surname;
    const char* Forename;
    const char* Number;
  } cases[] = {{"Nowak:Kowalska", "Anna", "1"}, {"Nowak", "Anna;Maria", "2"}, {"Nowak", "Anna", "3:4;5"}};
  for (const TCase& c : cases) {
    TMessage m;
    m.Sender = Party(4, 1, "Systemu", "Administrator", "1");
    m.RecipientList.Add(Party(1, 7, c.Surname, c.Forename, c.Number));
    TRecipient sender;
    TRecipientList back;
    ReadHeader(m.Header(), sender, back);
    ASSERT_EQ(back.Count(), 1) << m.Header().toStdString();
    EXPECT_EQ(back[0].FName, HeaderField(c.Surname));
    EXPECT_EQ(back[0].FForename, HeaderField(c.Forename));
    EXPECT_EQ(back[0].FNumber, HeaderField(c.Number));
    // The id stands after both names in an entry. A colon kept in the surname would shift the
    // later fields by one, and the id would no longer read as 7.
    EXPECT_EQ(back[0].FUserID, 7);
  }
}

TEST(MessageStoreTest, FetchedPagesAndTheAnnouncementStatusByExpiry) {
  // The result is the index of the last page the box holds, counted from 0, with -1 for an empty
  // box. With 20 a page, 21 messages reach into page 1, and 40 still end there.
  for (const auto& [count, pages] : {std::pair{0, -1}, {20, 0}, {21, 1}, {40, 1}}) {
    TMessageBox box;
    for (int i = 0; i < count; ++i) box.Add(std::make_unique<TMessage>());
    EXPECT_EQ(box.GetFetchedPages(20), pages) << count;
  }
  TAnnoucement a;
  // An announcement whose expiry was not set counts as one without end.
  EXPECT_EQ(a.Status(), asNeverExpires);
  // Two values are marks and not dates: zero means deleted and -1.0 means no expiry. Real dates
  // are compared by day, so an expiry of today at midnight is still active, as is one at 0.99 of
  // the day, and yesterday is the first that is expired.
  for (const auto& [expiry, status] : {std::pair{TDateTime(0), asDeleted}, {TDateTime(-1.0), asNeverExpires},
                                       {IncDay(Date(), -1), asExpired}, {Date(), asActive},
                                       {TDateTime(Date().Value() + 0.99), asActive}}) {
    a.SetExpireTime(expiry);
    EXPECT_EQ(a.Status(), status) << expiry.Value();
  }
}

TEST(MessageStoreTest, RecipientListsCopyDeepAndCompareByIdAndKind) {
  auto source = std::make_unique<TRecipientList>();
  source->Add(Party(1, 5, "Nowak", "Anna", "100"));
  source->Add(Party(2, 5, "Kos", "", "KOS"));
  TRecipientList copy(*source);
  // The source is destroyed before the copy is read, so a copy that shared its items with the
  // source would fail from here on.
  source.reset();
  ASSERT_EQ(copy.Count(), 2);
  // The names are left blank to show that they play no part in the comparison. Both stored
  // recipients have id 5, so only the kind tells them apart: kind 2 is found and kind 3 is not.
  EXPECT_TRUE(copy.Contains(Party(2, 5, "", "", "")));
  EXPECT_FALSE(copy.Contains(Party(3, 5, "", "", "")));
  // An empty forename keeps its separating blank in the long form, hence " Kos (KOS)", but not in
  // the short form. GetRecipients() joins the long names without numbers by ", ", which leaves two
  // blanks before Kos.
  EXPECT_EQ(copy.ItemList(), (QStringList{"Anna Nowak (100)", " Kos (KOS)"}));
  EXPECT_EQ(copy.ItemShortList(), (QStringList{"A. Nowak", "Kos"}));
  // These are positions in the list, not user ids, which are 5 for both entries.
  EXPECT_EQ(copy.ItemIDList(), (QStringList{"0", "1"}));
  EXPECT_EQ(copy.GetRecipients(), "Anna Nowak,  Kos");
  EXPECT_EQ(TRecipientList().GetRecipients(), "");
  TRecipient fresh;
  EXPECT_EQ(fresh.FType, 1);
  EXPECT_TRUE(fresh.FSelected);
  EXPECT_FALSE(fresh.FArchival);
  // The leading blank must not hinder the match. The same 101 is the REC_KIND of the student found
  // as archival in RecipientSearchByNumberOrSurname.
  EXPECT_TRUE(TInternalMessagesDB::IsRecipientArchival(" 101"));
  EXPECT_FALSE(TInternalMessagesDB::IsRecipientArchival("1"));
}

// Each test works for its own Owner, so its boxes hold just the messages it writes, although the
// tables keep rows from test to test.
class MessageStoreServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // Owner is static and moves on by 100 before each test, on either database. The first one gets
    // 7100100, and the ids Owner + 1 to Owner + 3 stay inside its block. A test that needs more
    // than 99 ids beyond Owner would run into the next block.
    Owner += 100;
  }

  // A message of AOwner (a system user) to the recipients, sent at ATime.
  std::unique_ptr<TMessage> Message(const QString& ATitle, TDateTime ATime, int ASender = 0) {
    auto m = std::make_unique<TMessage>();
    m->Title = ATitle;
    m->Body = QStringLiteral("Treść: ") + ATitle;
    m->CreateTime = ATime;
    // ASender 0 stands for Owner. Another sender keeps the message out of Owner's send box; the
    // number stays Owner's in both cases.
    m->Sender = Party(4, ASender ? ASender : Owner, "Systemu", "Administrator", QString::number(Owner));
    m->SetStatus(mtSend);
    return m;
  }
  // "status/kind/id" of each status row of a message, by id.
  QString Rows(int AMessageID) {
    // The reply is one text with "{#}" between the fields, so a row of status 1, kind 2 and id 7
    // reads "1{#}2{#}7".
    return Direct(QStringLiteral("SELECT STATUS, USER_TYPE, USER_ID FROM G_MESSAGE_STATUS WHERE MESSAGE_ID=%1 "
                                 "ORDER BY ID")
                      .arg(AMessageID));
  }
  // Both arguments go into the SQL as they are, so ATable may name two tables with aliases and
  // AWhere their join.
  int Count(const QString& ATable, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere)).toInt();
  }
  QStringList Titles(const TMessageBox& ABox) {
    QStringList l;
    for (int i = 0; i < ABox.Count(); ++i) l << ABox.GetItem(i).Title;
    return l;
  }
  // Fixed times in March 2026 make the order of messages in a box independent of the clock.
  TDateTime At(int ADay, int AHour = 10) { return EncodeDateTime(2026, 3, ADay, AHour, 0, 0, 0); }

  TInternalMessagesDB Store;
  static inline int Owner = 7100000;
};

// Three recipients make four status rows because the sender gets a row too, which is what later
// puts the message in the send box.
TEST_P(MessageStoreServerTest, AMessageToThreeWritesOneRowAndFourStatusRowsAtItsCreateTime) {
  auto m = Message("Trzech adresatów", At(2));
  m->RecipientList.Add(Party(1, Owner + 1, "Nowak", "Anna", "100"));
  m->RecipientList.Add(Party(2, Owner + 2, "Kos", "Jan", "KOS"));
  m->RecipientList.Add(Party(4, Owner + 3, "Lis", "Ewa", "3"));
  ASSERT_TRUE(Store.SetMessage(*m));
  ASSERT_GT(m->MessageID(), 0);
  EXPECT_EQ(Count("G_MESSAGES", QStringLiteral("ID=%1").arg(m->MessageID())), 1);
  // The join counts only rows whose CHANGE_TIME equals the message's CREATE_TIME. Four therefore
  // shows that the three recipients' rows and the sender's row all took that time.
  EXPECT_EQ(Count("G_MESSAGE_STATUS S, G_MESSAGES M",
                  QStringLiteral("S.MESSAGE_ID=M.ID AND M.ID=%1 AND S.CHANGE_TIME=M.CREATE_TIME").arg(m->MessageID())),
            4);
  const QString rows = Rows(m->MessageID());
  // The rows are looked up one by one in the text, so the order in which they were written does
  // not matter. Recipients start with status 1 and the sender with 0.
  for (const QString& row : {QStringLiteral("1{#}1{#}%1").arg(Owner + 1), QStringLiteral("1{#}2{#}%1").arg(Owner + 2),
                             QStringLiteral("1{#}4{#}%1").arg(Owner + 3), QStringLiteral("0{#}4{#}%1").arg(Owner)})
    EXPECT_TRUE(rows.contains(row)) << rows.toStdString() << " lacks " << row.toStdString();
  // StatusID() is the id of the sender's own row, not of a recipient's. UpdateStatus() takes such
  // a row id, so a wrong one would move somebody else's copy.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT ID FROM G_MESSAGE_STATUS WHERE MESSAGE_ID=%1 AND STATUS=0")
                            .arg(m->MessageID()))
                .toInt(),
            m->StatusID());
  // The sender's box holds it at once, with its recipients from the HEADER.
  auto sent = Store.GetMessages(btSendBox, 20, 0, Owner, TDateTime(-1.0));
  ASSERT_EQ(sent->Count(), 1);
  EXPECT_EQ(sent->GetItem(0).GetRecipients(), "Anna Nowak, Jan Kos, Ewa Lis");
  EXPECT_EQ(sent->GetItem(0).StatusID(), m->StatusID());
  // The body is read by a call of its own, with the id of the message and not of the status row.
  EXPECT_EQ(Store.GetMessageBody(m->MessageID()), "Treść: Trzech adresatów");
}

TEST_P(MessageStoreServerTest, AFailureAtTheThirdStatusRowLeavesNothing) {
  auto m = Message("Przerwany zapis", At(3));
  // The ids Owner * 10 + 1 to + 4 differ from recipient to recipient, so the pattern below can
  // pick out one single insert.
  for (int i = 1; i <= 4; ++i) m->RecipientList.Add(Party(1, Owner * 10 + i, "Nowak", "Anna", "1"));
  // The server is scripted to answer with an error when a request names the status table followed
  // by the third recipient's id. The table name is matched in lower case on Postgres and in
  // capitals on the other database.
  Script("02",
         QStringLiteral("*%1*%2*")
             .arg(Postgres() ? QStringLiteral("g_message_status") : QStringLiteral("G_MESSAGE_STATUS"))
             .arg(Owner * 10 + 3),
         "ERROR{#}B021:odmowa{#}", true);
  EXPECT_FALSE(Store.SetMessage(*m));
  // A failed save must also end its transaction, not just report false.
  EXPECT_FALSE(AP::InTransaction);
  EXPECT_EQ(Count("G_MESSAGES", "TITLE='Przerwany zapis'"), 0);
  // The range covers the four recipients. The next check covers the sender's row, whose id is
  // Owner itself and lies outside the range.
  EXPECT_EQ(Count("G_MESSAGE_STATUS", QStringLiteral("USER_ID>=%1 AND USER_ID<=%2").arg(Owner * 10).arg(Owner * 10 + 9)),
            0);
  EXPECT_EQ(Count("G_MESSAGE_STATUS", QStringLiteral("USER_ID=%1").arg(Owner)), 0);
}

TEST_P(MessageStoreServerTest, NamesWithSeparatorsReadBackInTheirFields) {
  auto m = Message("Dwukropek", At(4));
  // The text holds a colon and a semicolon, each followed by a blank. Each separator turns into
  // one blank, so two blanks stand in its place in the stored header.
  m->Sender.FForename = "Dziekanat: studia; zaoczne";
  m->Sender.FName = "";
  m->RecipientList.Add(Party(4, Owner, "Kowalska-Nowak", "Anna", "1:2"));
  ASSERT_TRUE(Store.SetMessage(*m));
  // The empty surname leaves the header starting with a colon. The number "1:2" is stored as "1
  // 2", and the last entry has no semicolon after it.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT HEADER FROM G_MESSAGES WHERE ID=%1").arg(m->MessageID())),
            QStringLiteral(":Dziekanat  studia  zaoczne:4:%1:%1:0;Kowalska-Nowak:Anna:4:%1:1 2:0").arg(Owner));
  // Owner is both the sender and the recipient here, so its inbox shows how both entries read
  // back.
  auto inbox = Store.GetMessages(btInbox, 20, 0, Owner, TDateTime(-1.0));
  ASSERT_EQ(inbox->Count(), 1);
  EXPECT_EQ(inbox->GetItem(0).Sender.FForename, "Dziekanat  studia  zaoczne");
  EXPECT_EQ(inbox->GetItem(0).Sender.FUserID, Owner);
  ASSERT_EQ(inbox->GetItem(0).RecipientList.Count(), 1);
  EXPECT_EQ(inbox->GetItem(0).RecipientList[0].FNumber, "1 2");
}

TEST_P(MessageStoreServerTest, BoxesByPagesNewestFirstSinceTheLastCheckAndOnlyTheUsersKind) {
  // Twenty-one messages fill one page of 20 and leave one for the next. They come from user 1, so
  // Owner's send box must stay empty.
  for (int i = 1; i <= 21; ++i) {
    // Message i is dated i hours after midnight of 1 March, so "Strona 21" of 21:00 is the newest.
    auto m = Message(QStringLiteral("Strona %1").arg(i), At(1, 0) + TDateTime(i / 24.0), 1);
    m->RecipientList.Add(Party(4, Owner, "Lis", "Ewa", "1"));
    ASSERT_TRUE(Store.SetMessage(*m));
  }
  // A student's row of the same number is the student's, not the user's.
  auto other = Message("Studencka", At(5), 1);
  // This message is dated 5 March and would stand first on page 0 if the box looked at the id
  // alone and not at the kind.
  other->RecipientList.Add(Party(1, Owner, "Lis", "Ewa", "1"));
  ASSERT_TRUE(Store.SetMessage(*other));
  auto page0 = Store.GetMessages(btInbox, 20, 0, Owner, TDateTime(-1.0));
  auto page1 = Store.GetMessages(btInbox, 20, 1, Owner, TDateTime(-1.0));
  ASSERT_EQ(page0->Count(), 20);
  EXPECT_EQ(page0->GetItem(0).Title, "Strona 21");
  EXPECT_EQ(page0->GetItem(0).Status(), mtNewUnread);
  EXPECT_EQ(Titles(*page1), QStringList{"Strona 1"});
  EXPECT_EQ(page0->GetFetchedPages(20), 0);
  // The page is moved into page0 and must not be used afterwards. With 21 messages, the last page
  // held becomes 1.
  page0->AddList(std::move(page1));
  EXPECT_EQ(page0->GetFetchedPages(20), 1);
  // The last argument keeps only messages later than the given time, and -1.0 sets no limit. At
  // 19:30 only those of 20:00 and 21:00 remain.
  auto late = Store.GetMessages(btInbox, 20, 0, Owner, At(1, 0) + TDateTime(19.5 / 24.0));
  EXPECT_EQ(Titles(*late), (QStringList{"Strona 21", "Strona 20"}));
  EXPECT_EQ(Store.GetMessages(btSendBox, 20, 0, Owner, TDateTime(-1.0))->Count(), 0);
}

TEST_P(MessageStoreServerTest, StatusMovesOfAMessagesLife) {
  auto m = Message("Cykl życia", At(6));
  m->RecipientList.Add(Party(4, Owner + 1, "Lis", "Ewa", "1"));
  ASSERT_TRUE(Store.SetMessage(*m));
  auto inboxOf = [&] { return Store.GetMessages(btInbox, 20, 0, Owner + 1, TDateTime(-1.0)); };
  auto trashOf = [&](int AUser) { return Store.GetMessages(btTrash, 20, 0, AUser, TDateTime(-1.0)); };
  auto in = inboxOf();
  ASSERT_EQ(in->Count(), 1);
  // The recipient's row keeps its id through all the moves, so it is read once here while the
  // message is still in the inbox.
  const int row = in->GetItem(0).StatusID();
  // A deleted message may return as read, which is why the pair occurs twice. After mtNewRemoved
  // it is in neither the inbox nor the trash.
  const TMessageType moves[] = {mtNewRead, mtNewDeleted, mtNewRead, mtNewDeleted, mtNewRemoved};
  for (TMessageType t : moves) {
    ASSERT_TRUE(Store.UpdateStatus(row, t, "12345"));
    EXPECT_EQ(inboxOf()->Count(), t == mtNewRead ? 1 : 0) << t;
    EXPECT_EQ(trashOf(Owner + 1)->Count(), t == mtNewDeleted ? 1 : 0) << t;
    EXPECT_EQ(Store.GetMessages(btSendBox, 20, 0, Owner, TDateTime(-1.0))->Count(), 1) << "the sender's row stays";
  }
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT CHANGE_IP FROM G_MESSAGE_STATUS WHERE ID=%1").arg(row)), "12345");
  // The message was created on 6 March, so a CHANGE_TIME after 7 March shows that the move wrote a
  // new time.
  EXPECT_EQ(Count("G_MESSAGE_STATUS", QStringLiteral("ID=%1 AND CHANGE_TIME>'2026-03-07'").arg(row)), 1);
  // The sender's row goes the same way through its own statuses, from the send box to the trash,
  // back, and at last out of both.
  for (TMessageType t : {mtSendDeleted, mtSend, mtSendDeleted, mtSendRemoved}) {
    ASSERT_TRUE(Store.UpdateStatus(m->StatusID(), t, "1"));
    EXPECT_EQ(Store.GetMessages(btSendBox, 20, 0, Owner, TDateTime(-1.0))->Count(), t == mtSend ? 1 : 0) << t;
    EXPECT_EQ(trashOf(Owner)->Count(), t == mtSendDeleted ? 1 : 0) << t;
  }
}

TEST_P(MessageStoreServerTest, AnnouncementsByStatusAndTheirUpdates) {
  // Announcements are listed for no particular user, so the whole table is emptied; Owner alone
  // would not keep older rows out of the lists.
  DirectOk("DELETE FROM G_MESSAGES_GLOBAL");
  struct TCase {
    const char* Title;
    TDateTime Expiry;
  } cases[] = {{"Aktywne", IncDay(Date(), 5)},  {"Dzisiaj", Date() + TDateTime(23.9 / 24)},
               {"Wygasłe", IncDay(Date(), -3)}, {"Usunięte", TDateTime(5)},
               {"Bez końca", TDateTime(-1.0)}};
  int order = 0;
  std::map<QString, int> ids;
  for (const TCase& c : cases) {
    TAnnoucement a;
    a.Title = c.Title;
    a.TitleEN = QStringLiteral("EN ") + c.Title;
    a.Body = "Treść";
    a.BodyEN = "Body";
    // Each announcement is an hour newer than the one before, from 11:00 for "Aktywne" to 15:00
    // for "Bez końca". The lists below therefore run in the reverse order of the cases.
    a.CreateTime = At(1) + TDateTime(++order / 24.0);
    a.SetExpireTime(c.Expiry);
    a.FRecipientType = kAudienceStudents;
    a.FRecipientVector.SetUniversity(1);
    a.FRecipientVector.SetFaculty(2);
    a.RecipientSemno = 3;
    a.DidacticVector.SetInstitute(4);
    a.Sender = "dziekanat";
    a.Header = "Studenci:Uczelnia:Wydział";
    a.SenderID = Owner;
    ASSERT_TRUE(Store.SetAnnoucement(a)) << c.Title;
    ASSERT_GT(a.ID, 0);
    ids[c.Title] = a.ID;
  }
  // An expiry of -1.0 is stored as NULL, not as a date.
  EXPECT_EQ(Count("G_MESSAGES_GLOBAL", QStringLiteral("ID=%1 AND EXPIRE_TIME IS NULL").arg(ids["Bez końca"])), 1);
  // Deleting is the zero date-time, which both databases take.
  ASSERT_TRUE(Store.UpdateExpireTime(ids["Usunięte"], TDateTime(0)));
  auto titles = [&](TAnnoucementStatus AStatus) {
    QStringList l;
    auto box = Store.GetAnnoucements(20, 0, AStatus);
    for (int i = 0; i < box->Count(); ++i) l << box->GetItem(i).Title;
    return l;
  };
  // The filters overlap, unlike Status(), which gives one value each. Active takes in the
  // announcements without end, and expired takes in the deleted one, whose zero date-time is also
  // past.
  EXPECT_EQ(titles(asAll), (QStringList{"Bez końca", "Usunięte", "Wygasłe", "Dzisiaj", "Aktywne"}));
  EXPECT_EQ(titles(asActive), (QStringList{"Bez końca", "Dzisiaj", "Aktywne"}));
  EXPECT_EQ(titles(asDeleted), QStringList{"Usunięte"});
  EXPECT_EQ(titles(asExpired), (QStringList{"Usunięte", "Wygasłe"}));
  EXPECT_EQ(titles(asNeverExpires), QStringList{"Bez końca"});
  // With 2 a page, page 1 holds the third and fourth of the five, so it starts with "Wygasłe".
  EXPECT_EQ(Store.GetAnnoucements(2, 1, asAll)->GetItem(0).Title, "Wygasłe");

  auto all = Store.GetAnnoucements(20, 0, asAll);
  std::map<QString, TAnnoucementStatus> statuses;
  for (int i = 0; i < all->Count(); ++i) statuses[all->GetItem(i).Title] = all->GetItem(i).Status();
  EXPECT_EQ(statuses["Bez końca"], asNeverExpires);
  EXPECT_EQ(statuses["Usunięte"], asDeleted);
  EXPECT_EQ(statuses["Wygasłe"], asExpired);
  EXPECT_EQ(statuses["Dzisiaj"], asActive);
  // This reference points into the list, so "all" must live as long as it is used, which is to the
  // end of the test.
  TAnnoucement& first = all->GetItem(0);
  // The sender was stored as "dziekanat" and reads back with a capital letter, while the header
  // comes back unchanged and is split at its colons.
  EXPECT_EQ(first.Sender, "Dziekanat");
  EXPECT_EQ(first.Header, "Studenci:Uczelnia:Wydział");
  EXPECT_EQ(first.GetItemList(), (QStringList{"Studenci", "Uczelnia", "Wydział"}));
  EXPECT_EQ(first.Recipient, "Studenci");
  EXPECT_EQ(first.FRecipientVector.FFaculty, 2);
  EXPECT_EQ(first.RecipientSemno, 3);
  EXPECT_EQ(first.DidacticVector.FInstitute, 4);
  EXPECT_EQ(first.TitleEN, "EN Bez końca");
  EXPECT_EQ(Store.GetAnnoucementBody(first.ID).BodyEN, "Body");

  // "Uaktualnij" stores the read-required flag with the texts.
  first.Title = "Nowy tytuł";
  first.ReadRequired = true;
  ASSERT_TRUE(Store.SetAnnoucementBodyTitle(first));
  auto again = Store.GetAnnoucements(20, 0, asNeverExpires);
  ASSERT_EQ(again->Count(), 1);
  EXPECT_EQ(again->GetItem(0).Title, "Nowy tytuł");
  EXPECT_TRUE(again->GetItem(0).ReadRequired);
  // An expiry given back, then taken away again.
  ASSERT_TRUE(Store.UpdateExpireTime(first.ID, IncDay(Date(), 2)));
  // With an expiry two days ahead it is no longer one without end; giving -1.0 puts it back on the
  // list.
  EXPECT_EQ(titles(asNeverExpires), QStringList{});
  ASSERT_TRUE(Store.UpdateExpireTime(first.ID, TDateTime(-1.0)));
  EXPECT_EQ(titles(asNeverExpires), QStringList{"Nowy tytuł"});
}

TEST_P(MessageStoreServerTest, RecipientSearchByNumberOrSurname) {
  // The rows of the test are deleted before they are inserted, so that it can run again on the
  // same database.
  DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM >= 9871000 AND ALBUM < 9872000");
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, MJR, STYP, SSYS, REC_KIND) VALUES "
           "(1, 9871001, 2, 'ŻÓŁKIEWSKA', 'ANNA', 'K', 3, 1, 2, 101)");
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND) VALUES "
           "(1, 9871002, 1, 'Żółkiewski', 'Jan', 'M', 1)");
  DirectOk("DELETE FROM E_TEACHERS WHERE CODE LIKE 'ŻÓŁ%'");
  DirectOk("INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, REC_KIND) VALUES ('ŻÓŁ1', 'Żółtek', 'Piotr', 5, 1)");
  DirectOk("DELETE FROM REG_CANDIDATE WHERE REGNO LIKE '98710%'");
  DirectOk("INSERT INTO REG_CANDIDATE (REGNO, NAME, FORENAME, SEX) VALUES ('9871077', 'Żółw', 'Ola', 'K')");
  // Digits search by the beginning of the number, so "987100" finds both students, and other text
  // searches the surname in any letter case. Text with an apostrophe finds nothing and raises no
  // message.
  struct TCase {
    int Kind;
    const char* Text;
    QStringList Hits;  // "surname forename number title"
  } cases[] = {
      {1, "987100", {"Żółkiewska Anna 9871001 2", "Żółkiewski Jan 9871002 1"}},
      {1, "żółkiewsk", {"Żółkiewska Anna 9871001 2", "Żółkiewski Jan 9871002 1"}},
      {1, "98710'1", {}},
      {1, "Ż'ó", {}},
      {2, "żółt", {"Żółtek Piotr ŻÓŁ1 5"}},
      {3, "9871077", {"Żółw Ola 9871077 2"}},
      {3, "ŻÓŁW", {"Żółw Ola 9871077 2"}},
      {4, "Systemu", {"Systemu Administrator " + Session->FUserCode + " 0"}},
      {5, "Żół", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Messages and the request log are cleared for each case, so the checks below see only what
    // this search caused.
    Msgs->Calls.clear();
    ClearLog();
    auto hits = Store.SearchRecipient(c.Kind, 20, c.Text);
    QStringList got;
    for (int i = 0; i < hits->Count(); ++i) {
      const TRecipient& r = (*hits)[i];
      EXPECT_EQ(r.FType, c.Kind);
      got << QStringLiteral("%1 %2 %3 %4").arg(r.FName, r.FForename, r.FNumber).arg(r.FTitle);
    }
    EXPECT_EQ(got, c.Hits);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Msgs->Calls.empty()) << Msgs->Calls.front().Text.toStdString();
    // For kind 5 the search must return an empty list without sending a query at all.
    if (c.Kind == 5) {
      EXPECT_TRUE(Log("02").isEmpty());
    }
  }
  auto students = Store.SearchRecipient(1, 20, "9871001");
  ASSERT_EQ(students->Count(), 1);
  const TRecipient& s = (*students)[0];
  EXPECT_EQ(s.FMJR, "3");
  EXPECT_EQ(s.FDegno, "2");
  EXPECT_EQ(s.FSTYP, "1");
  EXPECT_EQ(s.FSSYS, "2");
  // This student was inserted with REC_KIND 101, which marks the recipient as archival.
  EXPECT_TRUE(s.FArchival);
  // The insert gives no id, so only its being positive can be checked.
  EXPECT_GT(s.FUserID, 0);
}

// Each TEST_P above runs twice, once for each database, while the plain TEST cases need no server
// and run once.
INSTANTIATE_TEST_SUITE_P(Db, MessageStoreServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
