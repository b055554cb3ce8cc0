// The announcement window against the stand-in server on both databases:
// the study-vector cascade over the demo majors, the audience kinds, what a
// sent announcement stores (read back from G_MESSAGES_GLOBAL), the copy of
// an announcement through the message window's "Duplikuj" and its picture.
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QFileInfo>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/InternalMessages.Annoucement.h"
#include "messaging/InternalMessages.h"
#include "platform/ui/UiTest.h"

namespace {

using namespace Messaging;

// Nothing chosen as the user sees it: no text and no key that names
// something (a combo that allows no null choice falls back to its zero
// entry without showing it).
bool NoChoice(const TLigComboBox* ACombo) { return ACombo->Text().isEmpty() && !KeyIsSet(ACombo->SelectedKey()); }

// The first item of a combo whose key names something; -1 without one.
int FirstSetItem(const TLigComboBox* ACombo) {
  for (int i = 0; i < ACombo->Items().Count(); ++i)
    if (KeyIsSet(ACombo->GetKey(i))) return i;
  return -1;
}

// Every test starts with its own window, an empty box and a store. Send both writes to the
// database and adds to Box, so a test can check a sent announcement in two ways: through Row for
// the stored columns and through Box for what the program keeps in memory.
class AnnoucementServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    Box = std::make_unique<TAnnoucementBox>();
    Form = Make<TfrmInternalMessagesAnnoucement>(nullptr);
    Form->LoadBox(Box.get(), &Store);
  }
  void TearDown() override {
    // The window was given pointers to Box and Store, so it has to go before those members are
    // destroyed, and before the base class takes down the session.
    delete Form;
    LoggedInTest::TearDown();
  }
  // Chooses an item as the user does: the change handler runs.
  static void Choose(TLigComboBox* ACombo, int AIndex) {
    // A fatal assertion leaves only this helper, and the calling test goes on. The -1 of
    // FirstSetItem is caught here, so no negative index reaches the combo.
    ASSERT_GE(AIndex, 0) << ACombo->Name().toStdString() << " offers nothing";
    ACombo->SetItemIndexCh(AIndex);
  }
  // A university, a faculty below it and a major below that, each chosen.
  void ChooseDownToMajor() {
    // The order matters: FirstSetItem looks at a level only after the level above it has been
    // chosen. The university takes item 0 as it is, while the two lower levels skip entries whose
    // key names nothing.
    Choose(Form->ocbUnv, 0);
    Choose(Form->ocbFac, FirstSetItem(Form->ocbFac));
    Choose(Form->ocbMjr, FirstSetItem(Form->ocbMjr));
  }
  // Reads from the row with the given title, so each test uses titles of its own. The default 1=1
  // keeps the statement valid when there is no further condition. The title goes into the SQL text
  // as it stands and must not contain an apostrophe.
  QString Row(const QString& AColumns, const QString& ATitle, const QString& AAlso = QStringLiteral("1=1")) {
    return DirectValue(
        QStringLiteral("SELECT %1 FROM G_MESSAGES_GLOBAL WHERE TITLE='%2' AND %3").arg(AColumns, ATitle, AAlso));
  }

  TInternalMessagesDB Store;
  std::unique_ptr<TAnnoucementBox> Box;
  TfrmInternalMessagesAnnoucement* Form = nullptr;
};

TEST_P(AnnoucementServerTest, AtCreationOnlyTheUniversityIsOpenAndNothingExpires) {
  EXPECT_EQ(Form->ocbRecipient->iKey(), kAudienceKindStudents);
  EXPECT_TRUE(Form->ocbUnv->Enabled());
  EXPECT_TRUE(NoChoice(Form->ocbUnv));
  // A closed combo must be empty as well, or a choice the user cannot see could still count
  // towards the audience.
  for (TLigComboBox* c : {Form->ocbFac, Form->ocbMjr, Form->ocbSpc, Form->ocbSpz}) {
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_TRUE(NoChoice(c)) << c->Name().toStdString();
  }
  for (TLigComboBox* c : {Form->ocbDUnv, Form->ocbDFac, Form->ocbDIns, Form->ocbPreference})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  EXPECT_FALSE(Form->chbExpire->Checked());
  EXPECT_FALSE(Form->dtpExpire->Enabled());
  // The picker already shows today while it is closed; the tick beside it, not the date, decides
  // whether the announcement expires.
  EXPECT_EQ(Form->dtpExpire->Date(), Date());
  // A level without a choice has the key -1 in the window. The stored row has 0 for it instead, as
  // the FAC column shows in the student test.
  EXPECT_EQ(Form->Keys().Unv, "-1");
  EXPECT_EQ(Form->Keys().Fac, "-1");
  EXPECT_EQ(Form->ocbRecipient->Items().Count(), 3);
}

TEST_P(AnnoucementServerTest, TheCascadeOpensALevelAtATimeAndClearingClosesWhatIsBelow) {
  Choose(Form->ocbUnv, 0);
  EXPECT_TRUE(Form->ocbFac->Enabled());
  EXPECT_TRUE(NoChoice(Form->ocbFac));
  EXPECT_FALSE(Form->ocbMjr->Enabled());
  EXPECT_EQ(Form->Keys().Unv, Form->ocbUnv->SelectedKey());
  ChooseDownToMajor();
  EXPECT_TRUE(Form->ocbSpc->Enabled());
  // Only the level directly below the last choice opens: the major is chosen, the speciality is
  // not, so the specialisation stays closed.
  EXPECT_FALSE(Form->ocbSpz->Enabled());
  EXPECT_EQ(Form->Keys().Mjr, Form->ocbMjr->SelectedKey());
  // "Wyczyść" beside the faculty: the faculty stays open and empty, the
  // levels below it close.
  Form->btnClearFac->Click();
  EXPECT_TRUE(Form->ocbFac->Enabled());
  EXPECT_TRUE(NoChoice(Form->ocbFac));
  for (TLigComboBox* c : {Form->ocbMjr, Form->ocbSpc, Form->ocbSpz}) {
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_TRUE(NoChoice(c)) << c->Name().toStdString();
  }
  // The keys follow the combos: clearing the faculty also takes back the major that was chosen
  // below it.
  EXPECT_EQ(Form->Keys().Fac, "-1");
  EXPECT_EQ(Form->Keys().Mjr, "-1");
  // Down again as far as the demo majors go; "Wyczyść" beside the lowest
  // open level leaves the one above it as chosen.
  ChooseDownToMajor();
  // These defaults hold when the major has no speciality to offer, or one without specialisations:
  // the speciality is cleared and the major must stay. If a specialisation can be chosen too, all
  // three move one level down, so the specialisation is cleared and the speciality must stay.
  TLigComboBox* above = Form->ocbMjr;
  TLigBitBtn* clear = Form->btnClearSpc;
  TLigComboBox* lowest = Form->ocbSpc;
  if (FirstSetItem(Form->ocbSpc) >= 0) {
    Choose(Form->ocbSpc, FirstSetItem(Form->ocbSpc));
    if (FirstSetItem(Form->ocbSpz) >= 0) {
      Choose(Form->ocbSpz, FirstSetItem(Form->ocbSpz));
      above = Form->ocbSpc;
      clear = Form->btnClearSpz;
      lowest = Form->ocbSpz;
    }
  }
  // Taken before the click, since the comparison afterwards needs the key as it was.
  const QString kept = above->SelectedKey();
  clear->Click();
  EXPECT_TRUE(NoChoice(lowest));
  EXPECT_TRUE(lowest->Enabled());
  EXPECT_EQ(above->SelectedKey(), kept);
  // "Wyczyść" beside the university closes everything below it.
  Form->btnClearUnv->Click();
  EXPECT_TRUE(NoChoice(Form->ocbUnv));
  EXPECT_FALSE(Form->ocbFac->Enabled());
}

TEST_P(AnnoucementServerTest, TheAudienceKindOpensItsOwnCombos) {
  // The window opens for students, so starting with teachers makes each step a real change, and
  // ending with students shows that the student combos open again after being closed.
  struct TCase {
    int Kind;
    bool Students, Didactic, Preference, Branch;
  } const cases[] = {
      {kAudienceKindTeachers, false, true, false, true},
      {kAudienceKindCandidates, false, false, true, false},
      {kAudienceKindStudents, true, false, false, true},
  };
  for (const TCase& c : cases) {
    // The combo is addressed by position, so the kind's number is first looked up among the keys
    // as text.
    Choose(Form->ocbRecipient, Form->ocbRecipient->KeyItems().IndexOf(QString::number(c.Kind)));
    EXPECT_EQ(Form->ocbUnv->Enabled(), c.Students) << c.Kind;
    EXPECT_EQ(Form->btnClearUnv->Enabled(), c.Students) << c.Kind;
    EXPECT_EQ(Form->ocbSemno->Enabled(), c.Students) << c.Kind;
    EXPECT_EQ(Form->ocbDUnv->Enabled(), c.Didactic) << c.Kind;
    EXPECT_EQ(Form->ocbPreference->Enabled(), c.Preference) << c.Kind;
    EXPECT_EQ(Form->ocbBranch->Enabled(), c.Branch) << c.Kind;
  }
}

TEST_P(AnnoucementServerTest, AStudentAnnouncementStoresItsAudienceAndFallsBackToPolish) {
  Choose(Form->ocbUnv, 0);
  const QString unv = Form->ocbUnv->SelectedKey();
  const QString unvText = Form->ocbUnv->Items()[0];
  // The description is the label of the kind followed by the chosen item's trimmed text, each
  // closed by a colon. Levels without a choice add nothing.
  EXPECT_EQ(Form->AudienceDescription(), "Studenci:" + unvText.trimmed() + ":");
  Form->eTitle->SetText("Og1 sesja");
  Form->mBody->SetText("Sesja zaczyna się{@}w poniedziałek");
  ASSERT_TRUE(Form->Send());
  EXPECT_EQ(Form->ModalResult(), mrOk);
  EXPECT_EQ(Row("RECIPIENT_TYPE", "Og1 sesja"), "101");
  EXPECT_EQ(Row("UNV", "Og1 sesja"), unv);
  // The faculty was never chosen, and the -1 of the window is stored as 0.
  EXPECT_EQ(Row("FAC", "Og1 sesja"), "0");
  EXPECT_EQ(Row("SENDER_TYPE", "Og1 sesja"), "4");
  // No tick beside the expiry: it never expires.
  EXPECT_EQ(Row("COUNT(*)", "Og1 sesja", "EXPIRE_TIME IS NULL"), "1");
  // The English fields were left alone, so the Polish title and body are stored in their place.
  EXPECT_EQ(Row("TITLE_EN", "Og1 sesja"), "Og1 sesja");
  // Stored with the line-break marker, as the portal reads it.
  EXPECT_EQ(Row("BODY_EN", "Og1 sesja"), "Sesja zaczyna się{@}w poniedziałek");
  // Only the end of the header is compared; it must match the audience description, while what
  // comes before it is left open.
  EXPECT_TRUE(Row("HEADER", "Og1 sesja").endsWith(":Studenci:" + unvText.trimmed() + ":"))
      << Row("HEADER", "Og1 sesja").toStdString();
  ASSERT_EQ(Box->Count(), 1);
  EXPECT_EQ(Box->GetItem(0).Title, "Og1 sesja");
  // Send puts the announcement into the box with the ID it was stored under, not just the typed
  // text.
  EXPECT_GT(Box->GetItem(0).ID, 0);
  EXPECT_EQ(Box->GetItem(0).Status(), asNeverExpires);
}

TEST_P(AnnoucementServerTest, AllCandidatesGetUniversityOneAndAPickedExpiry) {
  Choose(Form->ocbRecipient, Form->ocbRecipient->KeyItems().IndexOf(QString::number(kAudienceKindCandidates)));
  Choose(Form->ocbPreference, 0);
  const TAnnoucement a = Form->MakeAnnoucement();
  // Candidates have no study vector of their own: the university is fixed at 1 and the levels
  // below it are 0.
  EXPECT_EQ(a.FRecipientVector.FUniversity, 1);
  for (int e : {a.FRecipientVector.FFaculty, a.FRecipientVector.FMajor, a.FRecipientVector.FSpeciality,
                a.FRecipientVector.FSpecialization})
    EXPECT_EQ(e, 0);
  EXPECT_EQ(a.Recipient, "Kandydaci");
  Form->chbExpire->SetChecked(true);
  // The click handler is called directly after the tick, because the picker has to be open before
  // a date is set.
  Form->chbExpireClick();
  ASSERT_TRUE(Form->dtpExpire->Enabled());
  // A TDateTime counts days, so this is 30 days from today and the announcement must be reported
  // as active.
  Form->dtpExpire->SetDate(Date() + TDateTime(30));
  Form->eTitle->SetText("Og2 kandydaci");
  // Blanks alone count as no English title, so the Polish one is stored.
  Form->eTitleEN->SetText("   ");
  ASSERT_TRUE(Form->Send());
  EXPECT_EQ(Row("RECIPIENT_TYPE", "Og2 kandydaci"), "103");
  EXPECT_EQ(Row("UNV", "Og2 kandydaci"), "1");
  EXPECT_EQ(Row("TITLE_EN", "Og2 kandydaci"), "Og2 kandydaci");
  EXPECT_EQ(Row("COUNT(*)", "Og2 kandydaci", "EXPIRE_TIME IS NOT NULL"), "1");
  ASSERT_EQ(Box->Count(), 1);
  EXPECT_EQ(Box->GetItem(0).Status(), asActive);
}

TEST_P(AnnoucementServerTest, SeparatorsInsideAnItemBecomeBlanksAndNoSubjectSendsNothing) {
  // The colon and the semicolon each become one blank beside the blank already there, hence the
  // double blanks in "Semestr 1  zimowy  dzienny". Left in, they would read as separators of the
  // description.
  Form->ocbSemno->AddItem(QStringLiteral("Semestr 1: zimowy; dzienny"), QStringLiteral("91"));
  Form->ocbSemno->SetItemIndex(Form->ocbSemno->Items().Count() - 1);
  ASSERT_EQ(Form->ocbSemno->SelectedKey(), "91");
  EXPECT_EQ(Form->AudienceDescription(), "Studenci:Semestr 1  zimowy  dzienny:");
  // The controls are checked as shown.
  UiTest::ShowAndWait(Form);
  // Counted beforehand, so the check does not depend on what the table already holds.
  const QString before = DirectValue("SELECT COUNT(*) FROM G_MESSAGES_GLOBAL");
  EXPECT_FALSE(Form->Send());
  EXPECT_NE(Form->ModalResult(), mrOk);
  EXPECT_EQ(Box->Count(), 0);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_MESSAGES_GLOBAL"), before);
}

TEST_P(AnnoucementServerTest, DuplicatingCopiesTheAnnouncementIntoANewOne) {
  // An announcement to a faculty's students, read in by the message window.
  ChooseDownToMajor();
  // Kept now, to be compared with the copy's combos and with the stored row later.
  const QString fac = Form->ocbFac->SelectedKey(), mjr = Form->ocbMjr->SelectedKey();
  Form->eTitle->SetText("Og3 wzor");
  Form->eTitleEN->SetText("Og3 pattern");
  Form->mBody->SetText("Tekst");
  Form->mBodyEN->SetText("Text");
  Form->chbReadRequired->SetChecked(true);
  ASSERT_TRUE(Form->Send());

  auto* window = Make<TfrmInternalMessages>(nullptr);
  window->ShowBox(btAnnoucement);
  int position = -1;
  // The position stays -1 when the title is not found, which the assertion below catches.
  for (int i = 0; i < window->Annoucements().Count(); ++i)
    if (window->Annoucements().GetItem(i).Title == "Og3 wzor") position = i;
  ASSERT_GE(position, 0);
  ASSERT_LT(position, kPageSize);
  // Grid rows count the fixed heading rows first, so the announcement at position 0 is row
  // FixedRows(). This works only for a position on the first page.
  window->ogMBox->SetCurrentRowOnGrid(window->ogMBox->FixedRows() + position);
  // One folder per database keeps the picture of one run from overwriting the other's.
  const QString dir = QDir::temp().filePath(QStringLiteral("tarvo-messaging-%1").arg(Postgres() ? "pg" : "fb"));
  QDir().mkpath(dir);
  // Without this flag the test would pass even if the callback, with all its checks, never ran.
  bool shown = false;
  // Stands in for showing the compose window and runs inside the click. It captures the locals by
  // reference, so it has to be replaced or dropped before they go.
  window->ShowCompose = [&](TCustomForm& F) {
    auto& copy = dynamic_cast<TfrmInternalMessagesAnnoucement&>(F);
    shown = true;
    EXPECT_EQ(copy.eTitle->Text(), "Og3 wzor");
    EXPECT_EQ(copy.eTitleEN->Text(), "Og3 pattern");
    EXPECT_EQ(copy.mBodyEN->Text(), "Text");
    EXPECT_EQ(copy.ocbFac->SelectedKey(), fac);
    EXPECT_EQ(copy.ocbMjr->SelectedKey(), mjr);
    EXPECT_TRUE(copy.ocbSpc->Enabled());
    EXPECT_TRUE(copy.chbReadRequired->Checked());
    EXPECT_FALSE(copy.chbExpire->Checked());
    UiTest::GrabToPng(&copy, dir + "/announcement.png");
    EXPECT_GT(QFileInfo(dir + "/announcement.png").size(), 0);
    // A new title lets Row tell the copy from its pattern.
    copy.eTitle->SetText("Og3 kopia");
    EXPECT_TRUE(copy.Send());
  };
  window->btnDuplicate->Click();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Row("MJR", "Og3 kopia"), mjr);
  // The callback never touched the Polish body, so this text can only come from the copying.
  EXPECT_EQ(Row("BODY", "Og3 kopia"), "Tekst");
  EXPECT_EQ(window->Annoucements().GetItem(0).Title, "Og3 kopia");
  // "Utwórz ogłoszenie" from another box shows the announcements afterwards.
  window->ShowBox(btInbox);
  // The compose window is cancelled this time; the switch to the announcements must happen even
  // though nothing was sent.
  window->ShowCompose = [](TCustomForm& F) { F.SetModalResult(mrCancel); };
  ASSERT_TRUE(window->btnNewAnnoucement->Visible());
  window->btnNewAnnoucement->Click();
  EXPECT_EQ(window->ActiveBox(), btAnnoucement);
  delete window;
}

// Bool runs each test twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, AnnoucementServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
