// The signature frame against the stand-in server on both databases: the
// own name first, signatures for everybody before the user's own, adding,
// deleting (only an administrator deletes one for everybody) and the
// user's default.
#include "tests/support/LoggedInFixture.h"

#include "Components/controls/LigForm.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/edits/LigLabel.h"
#include "Components/controls/LigPanel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/DialogMultiType.h"
#include "middletier/DataModel.G.Settings.h"
#include "messaging/MsgSignature.h"
#include "platform/ui/UiTest.h"
#include "security/taUser.h"

using namespace Messaging;

namespace {


// Drives the signature frame through its own handlers and compares the combo box and buttons with
// the rows that direct SQL finds. The tests share the signature table and the MSG_SIG_DEF
// settings, so SetUp empties both for every user before it makes the form and the frame.
// Signatures come in through the frame's dialog or by plain SQL; a test then picks one by its key,
// calls the change or button handler itself, and reads the result back.
class MsgSignatureServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    DirectOk("DELETE FROM G_MESSAGES_SIGNATURE");
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME='MSG_SIG_DEF'");
    // The deletes above go round TSettings, so what it holds is dropped too; otherwise a default
    // from an earlier test could still be answered.
    TSettings::Clear();
    Form = Make<TLigForm>(nullptr);
    Frame = Make<TframeMsgSignature>(Form);
    Frame->SetParent(Form);
  }
  void TearDown() override {
    delete Form;
    CurrentUser().UsrType = SavedType;
    LoggedInTest::TearDown();
  }
  QStringList Items() const {
    QStringList l;
    for (int i = 0; i < Frame->cbSignature->Items().Count(); ++i) l << Frame->cbSignature->Items()[i];
    return l;
  }
  // Gives 0 when the answer is no number, and 0 is also the combo box's key for the own name. The
  // text goes into the statement as it stands and must hold no apostrophe.
  int Id(const QString& ASignature) {
    return DirectValue(QStringLiteral("SELECT ID FROM G_MESSAGES_SIGNATURE WHERE SIGNATURE='%1'").arg(ASignature)).toInt();
  }
  // Adds a signature through the frame's dialog.
  void Add(const QString& AText, bool AGlobal) {
    // The responder has to exist before the click, because the click opens the modal dialog and
    // the lambda is what fills it in and closes it.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& d = dynamic_cast<TfrmDialogMultiType&>(F);
      EXPECT_EQ(d.headerCaption->Caption(), "Proszę dodać podpis");
      auto* edit = dynamic_cast<TLigEdit*>(d.pMain->FindComponent("SIGNATURE"));
      auto* box = dynamic_cast<TLigCheckBox*>(d.pMain->FindComponent("GLOBAL"));
      ASSERT_TRUE(edit && box);
      edit->SetText(AText);
      box->SetChecked(AGlobal);
      F.SetModalResult(mrOk);
    });
    Frame->btnSigAddClick();
    EXPECT_EQ(responder.Calls(), 1);
  }

  TLigForm* Form = nullptr;
  TframeMsgSignature* Frame = nullptr;
  // Taken when the fixture is constructed, which GoogleTest does before SetUp. TearDown writes it
  // back because CurrentUser outlives the test.
  QString SavedType = CurrentUser().UsrType;
};

TEST_P(MsgSignatureServerTest, OwnNameFirstThenGlobalThenTheUsersOwn) {
  Frame->DoCreate();
  EXPECT_EQ(Items(), QStringList{TframeMsgSignature::OwnName()});
  EXPECT_FALSE(Frame->btnSigDel->Enabled());
  EXPECT_FALSE(Frame->SignatureChosen());
  Add("Kierownik", false);
  Add("Dziekanat", true);
  DirectOk("INSERT INTO G_MESSAGES_SIGNATURE (USER_CD, SIGNATURE) VALUES (987654, 'Cudzy')");
  // Kierownik was added first but stands last: the group decides the place, not the order of
  // adding.
  EXPECT_EQ(Items(), (QStringList{TframeMsgSignature::OwnName(), "Dziekanat", "Kierownik"}));
  EXPECT_EQ(DirectValue("SELECT USER_CD FROM G_MESSAGES_SIGNATURE WHERE SIGNATURE='Dziekanat'"), "0");
  EXPECT_EQ(DirectValue("SELECT USER_CD FROM G_MESSAGES_SIGNATURE WHERE SIGNATURE='Kierownik'"), Session->FUserCode);
  // An empty signature is refused.
  Msgs->Calls.clear();
  Add("   ", false);
  EXPECT_EQ(Msgs->Boxes().size(), 1);
  // Kierownik, Dziekanat and Cudzy make the three; the blank text added no row.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_MESSAGES_SIGNATURE"), "3");
}

TEST_P(MsgSignatureServerTest, TheDefaultIsTheUsersOwnAndFallsBackWhenDeleted) {
  Frame->DoCreate();
  Add("Kierownik", false);
  const int key = Id("Kierownik");
  // Another user's default stays as it is.
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (987654, 'MSG_SIG_DEF', '77')");
  Frame->cbSignature->SelectItemByKey(key);
  Frame->cbSignatureChange();
  // Enabled because the chosen key differs from the stored default; once it is the default, there
  // is nothing left to set.
  EXPECT_TRUE(Frame->btnSigDef->Enabled());
  Frame->btnSigDefClick();
  EXPECT_FALSE(Frame->btnSigDef->Enabled());
  EXPECT_EQ(DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME='MSG_SIG_DEF' AND USER_CD=" +
                        Session->FUserCode),
            QString::number(key));
  EXPECT_EQ(DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME='MSG_SIG_DEF' AND USER_CD=987654"), "77");
  // Loaded again: the default is chosen.
  TSettings::Clear();
  Frame->LoadSignatures();
  EXPECT_EQ(Frame->cbSignature->iKey(), key);
  EXPECT_TRUE(Frame->SignatureChosen());
  EXPECT_EQ(Frame->ChosenText(), "Kierownik");
  // Deleting it makes the own name the default again.
  Msgs->Answers = {true};
  Frame->btnSigDelClick();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_MESSAGES_SIGNATURE"), "0");
  EXPECT_EQ(Frame->FDefSigKey, 0);
  EXPECT_EQ(Frame->cbSignature->iKey(), 0);
  // The user's row is kept and set to 0, the key of the own name.
  EXPECT_EQ(DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME='MSG_SIG_DEF' AND USER_CD=" +
                        Session->FUserCode),
            "0");
  EXPECT_EQ(DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME='MSG_SIG_DEF' AND USER_CD=987654"), "77");
}

TEST_P(MsgSignatureServerTest, OnlyAnAdministratorDeletesASignatureForEverybody) {
  DirectOk("INSERT INTO G_MESSAGES_SIGNATURE (USER_CD, SIGNATURE) VALUES (0, 'Wspólny')");
  // The ordinary user goes first: his pass leaves the row in place for the administrator's to
  // delete. The other way round the second pass would find no signature.
  for (const bool admin : {false, true}) {
    SCOPED_TRACE(admin);
    CurrentUser().UsrType = admin ? "1" : "0";
    Frame->DoCreate();
    Frame->cbSignature->SelectItemByKey(Id("Wspólny"));
    Frame->cbSignatureChange();
    EXPECT_EQ(Frame->btnSigDel->Enabled(), admin);
    Msgs->Answers = {true};
    // Called even where the button is disabled, and with a yes ready for the question, so a row
    // that survives was not saved by the button or by a "No".
    Frame->btnSigDelClick();
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_MESSAGES_SIGNATURE WHERE SIGNATURE='Wspólny'"), admin ? "0" : "1");
  }
  // The owner is named in the delete.
  bool named = false;
  for (const auto& l : Log("02"))
    if (l.Body.contains("DELETE", Qt::CaseInsensitive) && l.Body.contains("USER_CD=0")) named = true;
  EXPECT_TRUE(named);
}

INSTANTIATE_TEST_SUITE_P(Db, MsgSignatureServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
