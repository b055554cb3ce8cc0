// The mail manager and the mail editor against the stand-in server on both
// databases: batches of the chosen persons to the mail program, the persons
// without an address, address corrections, attachments uploaded, refused,
// renamed and deleted again, and a mail queued to the ticked recipients.
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigMemo.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "foundation/table/DbTable.h"
#include "messaging/Mail.Editor.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "platform/ui/ComCtrls.h"
#include "messaging/Mail.Manager.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"

namespace {

using namespace Messaging;

// Stands for the caller's window and records what the manager asks of it. It accepts each
// correction, so the manager can go on to show the new address.
class TRecordingHandler : public IMessageHandling {
public:
  bool AddressModification(int AID, const QString& AAddress, const QString& AField) override {
    Changes << QStringLiteral("%1 %2 %3").arg(AID).arg(AAddress, AField);
    return true;
  }
  void MessagesGenerator() override { ++Generated; }
  void MessagePreparation(TObject*) override { ++Prepared; }
  QStringList Changes;
  int Generated = 0, Prepared = 0;
};

class MailServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The settings are global. They are created only when there are none, and the flag lets
    // TearDown free just what this fixture made.
    FMadeSettings = !TASettings();
    if (FMadeSettings) CreateTASettings();
    // The outer spaces are deliberate: the default subject is expected without them.
    TASettings()->SchoolName = "  Uczelnia Testowa ";
    // With no value set the manager falls back to its own limit, which the batch test expects to
    // be 50.
    TASettings()->MailMaxBCC.clear();
    TASettings()->MailAttSize = 1;
    TASettings()->MailAttTotalSize = 3;
    // Notes each address handed to the system instead of starting a mail program. The hook
    // captures this fixture, so TearDown has to remove it before the fixture is gone.
    SetOpenerHook([this](const QString& ADocument) {
      Opened << ADocument;
      return true;
    });
  }
  void TearDown() override {
    // The manager goes first, while the settings and the login it was opened under still exist.
    // Deleting null is harmless for tests that opened none.
    delete Manager;
    SetOpenerHook(nullptr);
    if (FMadeSettings) FreeTASettings();
    LoggedInTest::TearDown();
  }
  // ID, WHO, NAME, FORENAME, EMAIL: "id,name,email" each.
  static std::unique_ptr<TDbTable> People(const QStringList& ARows) {
    auto table = std::make_unique<TDbTable>("E_STUDENTS", "ID,WHO,NAME,FORENAME,EMAIL", "ID", "", "ID");
    for (const QString& r : ARows) {
      // Empty parts are kept by the split, so "1,Bez," still has a third field, the empty address.
      // The values themselves must not contain a comma.
      const QStringList f = r.split(u',');
      table->AddRec(QStringList{f[0], "1", f[1], "Jan", f[2]}.join(u','), QString(), true);
    }
    return table;
  }
  void OpenManager(const QStringList& ARows) {
    // The manager takes over the table but gets only a pointer to the handler, which as a fixture
    // member outlives it.
    Manager = Make<TfrmMailManager>(nullptr, &Handler, People(ARows));
    Manager->FillGrid("ID", "NAME, FORENAME");
  }
  QString GridCell(int ARow, const QString& ACol) {
    return Manager->gRecivers->GetCell(ACol, Manager->gRecivers->FixedRows() + ARow);
  }
  QString File(const QString& AName, qint64 ASize) {
    const QString path = Dir.filePath(AName);
    // Makes the folder of a name such as "inny/plan.pdf", by which two different files can share
    // one file name.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(ASize, 'x'));
    return path;
  }
  static QString StoredPath(const TfrmMail& AEditor, const QString& AName) {
    return QStringLiteral("%1/%2").arg(AEditor.AttachmentDir(), AName);
  }
  bool OnServer(const QString& APath) {
    // Looks straight into the server's storage folder, so the checks do not depend on what the
    // editor believes it has uploaded.
    return QFile::exists(QString::fromStdString(Server->StorageRoot()) + "/" + APath);
  }

  TRecordingHandler Handler;
  TfrmMailManager* Manager = nullptr;
  QStringList Opened;
  QTemporaryDir Dir;
  UiTest::ManualClock Clock;
  bool FMadeSettings = false;
};

TEST_P(MailServerTest, TheDefaultsAndTheReactions) {
  EXPECT_EQ(GetDefaultMailSubject(1), "Uczelnia Testowa: Informacja");
  EXPECT_EQ(GetDefaultMailSubject(2), "");
  EXPECT_EQ(GetDefaultMailBody(true), "");
  // The bar stands for a line break in mail texts; the editor test below turns a text with one bar
  // into two lines.
  EXPECT_TRUE(GetDefaultMailBody(false).startsWith("Dzień dobry||||||-- |pozdrawiam|"));
  EXPECT_TRUE(ConfirmByReaction(REACTION_ALLOW, "?"));
  EXPECT_FALSE(ConfirmByReaction(REACTION_DISALLOW, "?"));
  // Only REACTION_QUESTION uses up the prepared answer. The single recorded question also shows
  // that allowing and disallowing ask nothing.
  Msgs->Answers = {true};
  EXPECT_TRUE(ConfirmByReaction(REACTION_QUESTION, "Dalej?"));
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Dalej?"});
}

TEST_P(MailServerTest, BatchesGoToTheMailProgramAndTheInvalidAreNamed) {
  QStringList rows;
  for (int i = 1; i <= 120; ++i) rows << QStringLiteral("%1,nowak%1,osoba%1@uczelnia.example").arg(i);
  OpenManager(rows);
  EXPECT_EQ(Manager->BccLimit(), 50);
  EXPECT_EQ(GridCell(0, "NAME"), "Nowak1 Jan");
  EXPECT_EQ(GridCell(0, "VALIDITY"), "1");
  Manager->chbInnerClient->SetChecked(false);
  Manager->MessagePreparation();
  ASSERT_EQ(Opened.size(), 3);
  QList<int> counts;
  // The addresses stand before the question mark, separated by commas, so 49 commas mean 50
  // recipients. The 120 rows split into 50, 50 and 20.
  for (const QString& url : Opened) counts << int(url.section('?', 0, 0).count(',')) + 1;
  EXPECT_EQ(counts, QList<int>({50, 50, 20}));
  EXPECT_TRUE(Opened[0].contains("subject=Uczelnia%20Testowa%3A%20Informacja"));
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  delete Manager;
  // OpenManager overwrites the pointer without deleting, and TearDown deletes whatever it holds,
  // so each finished manager is deleted and the pointer cleared.
  Manager = nullptr;

  // One without an address, an invalid last one; the last batch still goes
  // with the valid ones collected before it.
  Opened.clear();
  // A valid, a missing, a valid and a malformed address, giving validity 1, 3, 1 and 2. The
  // malformed one stands last, so the batch must be sent although its closing row adds nobody.
  OpenManager({"1,Adam,a@uczelnia.example", "2,Bez,", "3,Celina,c@uczelnia.example", "4,Zly,zly@"});
  EXPECT_EQ(GridCell(1, "VALIDITY"), "3");
  EXPECT_EQ(GridCell(1, "VALIDITY_MSG"), "Brak adresu email");
  EXPECT_EQ(GridCell(3, "VALIDITY"), "2");
  Manager->chbInnerClient->SetChecked(false);
  Manager->MessagePreparation();
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_TRUE(Opened[0].startsWith("mailto:a@uczelnia.example,c@uczelnia.example?"));
  EXPECT_EQ(Msgs->Of("warning"),
            QStringList{"Następujące osoby nie posiadają właściwego adresu e-mail: Bez Jan;Zly Jan"});
  delete Manager;
  Manager = nullptr;

  // A last batch with nobody in it opens nothing.
  Opened.clear();
  Msgs->Clear();
  // The text "null" counts as no usable address, so neither person can be mailed; the warning
  // still has to come.
  OpenManager({"1,Bez,", "2,Zly,null"});
  Manager->chbInnerClient->SetChecked(false);
  Manager->MessagePreparation();
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
  // "Użyj szablonu": incomplete data asked about, refused with the warning.
  Manager->SetExternalGenerator(true);
  Msgs->Answers = {false};
  Manager->ExternalGeneration();
  EXPECT_EQ(Handler.Generated, 0);
  // Index 1, because the preparation above already left its own warning at index 0.
  EXPECT_EQ(Msgs->Of("warning").value(1), "Niekompletne dane adresowe! Uzupełnij brakujące adresy!");
  Msgs->Answers = {true};
  Manager->ExternalGeneration();
  EXPECT_EQ(Handler.Generated, 1);
}

TEST_P(MailServerTest, AnAddressIsCorrectedInLowerCaseOrRefused) {
  OpenManager({"7,Adam,", "8,Beata,b@uczelnia.example"});
  // Selects the first person, ID 7, whose address is missing; EditAddress works on the current
  // row.
  Manager->gRecivers->SetCurrentRowOnGrid(Manager->gRecivers->FixedRows());
  QString typed = "zly-adres";
  // The responder holds a reference to the typed text, so changing the variable before the next
  // EditAddress changes what is entered.
  UiTest::ModalResponder answer([&](TCustomForm& AForm) {
    if (auto* edit = dynamic_cast<TLigEdit*>(AForm.FindComponent("eValue"))) edit->SetText(typed);
    AForm.SetModalResult(mrYes);
  });
  Manager->EditAddress();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Wprowadzono niepoprawny adres!"});
  EXPECT_TRUE(Handler.Changes.isEmpty());
  typed = "Adam.Nowy@Uczelnia.Example";
  Manager->EditAddress();
  // The refused entry never reached the handler. The accepted one arrives in lower case, and the
  // row's validity is 1 once the grid holds it.
  EXPECT_EQ(Handler.Changes, QStringList{"7 adam.nowy@uczelnia.example EMAIL"});
  EXPECT_EQ(GridCell(0, "EMAIL"), "adam.nowy@uczelnia.example");
  EXPECT_EQ(GridCell(0, "VALIDITY"), "1");
}

TEST_P(MailServerTest, AttachmentsAreCheckedUploadedAndDeletedUnlessSent) {
  TMailParams params;
  params.Sender = CurrentUser().GetUser();
  params.Sender->Descriptor.Email = "dziekanat@uczelnia.example";
  params.Subject = "Plan";
  params.BodyTxt = "Dzień dobry|Plan w załączniku";
  for (int i = 1; i <= 3; ++i) {
    auto u = std::make_unique<TGenericUser>(1, i);
    u->Descriptor.Email = QStringLiteral("osoba%1@uczelnia.example").arg(i);
    u->Descriptor.Name = QStringLiteral("Osoba %1").arg(i);
    params.Recipients.push_back(std::move(u));
  }
  {
    // The editor works on the shared parameters through a pointer, and the inner block ends its
    // life before a second editor is opened over them.
    std::unique_ptr<TfrmMail> editor(Make<TfrmMail>(nullptr, &params));
    EXPECT_TRUE(editor->AttachmentDir().startsWith("attachment/"));
    EXPECT_EQ(editor->mBody->Lines().Count(), 2);
    {
      // The upload's last step refused once: the question to try again
      // comes while the status bar says the attachment is being added;
      // the second try passes and the bar is cleared.
      struct TRecorder : TMessageRecorder {
        std::function<void()> OnQuestion;
        bool Answer(const QString& AText) override {
          if (OnQuestion) OnQuestion();
          return TMessageRecorder::Answer(AText);
        }
      };
      auto recorder = std::make_shared<TRecorder>();
      QStringList shown;
      recorder->OnQuestion = [&] { shown << editor->StatusBar->SimpleText(); };
      recorder->Answers = {true};
      SetMessages(recorder);
      // Restores the fixture's recorder even if an assertion leaves the block early; the later
      // warning checks read Msgs.
      auto back = qScopeGuard([this] { SetMessages(Msgs); });
      Script("49", "2{#}*", "OK{#}2{#}", true);
      ASSERT_TRUE(editor->AddAttachment(File("plan.pdf", 1000)));
      EXPECT_EQ(shown, QStringList{"Dodawanie załącznika..."});
      EXPECT_EQ(editor->StatusBar->SimpleText(), "");
      ASSERT_EQ(recorder->Of("question").size(), 1);
      EXPECT_TRUE(recorder->Of("question")[0].endsWith("||Czy spróbować poniwnie?"));
    }
    // A second file of the same name gets a number before its extension, so both uploads can lie
    // in one folder.
    ASSERT_TRUE(editor->AddAttachment(File("inny/plan.pdf", 2000)));
    EXPECT_EQ(editor->AttachmentName(1), "plan_1.pdf");
    EXPECT_TRUE(OnServer(StoredPath(*editor, "plan.pdf")));
    EXPECT_TRUE(OnServer(StoredPath(*editor, "plan_1.pdf")));
    // The extension is refused in capitals too, so the comparison does not depend on case.
    EXPECT_FALSE(editor->AddAttachment(File("program.EXE", 10)));
    // One kilobyte over the limit of 1 MB: 1048576 + 1024 bytes. The total limit is far from
    // reached, so only the single size can refuse it.
    EXPECT_FALSE(editor->AddAttachment(File("duzy.bin", 1048576 + 1024)));
    EXPECT_EQ(Msgs->Of("warning"), (QStringList{"Niedozwolony format załącznika",
                                                "Przekroczono dozwolony rozmiar załącznika (1 MB)"}));
    // With both limits at 0 files are still accepted, so 0 switches the size checks off and leaves
    // only the limit on their number.
    TASettings()->MailAttSize = 0;
    TASettings()->MailAttTotalSize = 0;
    // Two attachments are already there and these six make eight; the ninth is refused.
    for (int i = 3; i <= 8; ++i) ASSERT_TRUE(editor->AddAttachment(File(QStringLiteral("z%1.txt").arg(i), 10)));
    EXPECT_FALSE(editor->AddAttachment(File("z9.txt", 10)));
    EXPECT_EQ(Msgs->Of("warning").value(2), "Dodano maksymalną liczbę załączników dla jednej wiadomości");
    // Removing deletes the file on the server at once, without waiting for the editor to close,
    // and the other seven stay.
    editor->RemoveAttachment(0);
    EXPECT_FALSE(OnServer(StoredPath(*editor, "plan.pdf")));
    EXPECT_EQ(editor->AttachmentCount(), 7);
    EXPECT_EQ(editor->AttachmentPanel(0)->Top(), 78);
    // Cancelled: the uploads go from the server.
    Msgs->Answers = {true};
    EXPECT_TRUE(editor->CancelAsked());
    // Built before the attachments are closed, so that the check afterwards uses the path the file
    // really had.
    const QString kept = StoredPath(*editor, "plan_1.pdf");
    editor->CloseAttachments();
    EXPECT_FALSE(OnServer(kept));
  }
  // A cancelled editor hands no attachments back, so the next one starts with an empty list over
  // the same parameters.
  EXPECT_TRUE(params.Attachments.isEmpty());

  // Two of three ticked: the mail goes to those two, its upload stays.
  std::unique_ptr<TfrmMail> editor(Make<TfrmMail>(nullptr, &params));
  ASSERT_TRUE(editor->AddAttachment(File("lista.csv", 100)));
  const QString stored = StoredPath(*editor, "lista.csv");
  // Item 1 is the second person, osoba2, because the list counts from 0.
  editor->lfRecipients->SetItemChecked(1, false);
  ClearLog();
  EXPECT_TRUE(editor->Send());
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Wiadomości email zostały przekazane do wysyłki"});
  // The editor is destroyed before the check, because its closing must not delete an upload that a
  // queued mail still needs.
  editor.reset();
  EXPECT_TRUE(OnServer(stored));
  // The newest entry is taken for the mail just sent, which holds as long as nothing else queues
  // mail during the test.
  const QString id = DirectValue("SELECT MAX(ID) FROM AP_MAIL_QUEUE");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM AP_MAIL_RCPT WHERE MAIL_ID = " + id), "2");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM AP_MAIL_RCPT WHERE MAIL_ID = " + id +
                        " AND RECIPIENT LIKE 'osoba2@%'"),
            "0");
  EXPECT_EQ(DirectValue("SELECT DISPLAY_NAME FROM AP_MAIL_ATT WHERE MAIL_ID = " + id), "lista.csv");
  // The sender is stored as several parts separated by commas, and the address is the first.
  EXPECT_EQ(DirectValue("SELECT SENDER FROM AP_MAIL_QUEUE WHERE ID = " + id).section(',', 0, 0),
            "dziekanat@uczelnia.example");
}

INSTANTIATE_TEST_SUITE_P(Db, MailServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
