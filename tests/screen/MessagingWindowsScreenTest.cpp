// The mail, SMS and address windows at a real display, on both databases,
// each opened from the list that opens it. The teacher list's "@" opens the
// mail manager over the current teacher: the navigator's edit asks for a new
// address in a box over the modal manager, stored in the teacher's row;
// "Redaguj" opens the editor, whose recipients' list drops down inside it,
// and "Wyślij" queues the mail, read back from the database. The list's
// "SMS" > "Telefon prywatny" opens the SMS window: the ECO gateway taken
// from its drop-down with the keys, the text typed with Polish letters and
// sent transliterated, read back from the queue. The student list's
// "Funkcje narzędziowe" > "Generowanie adresów e-mail" writes a generated
// address of the pattern chosen in its drop-down. None of the windows
// clips a text.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/Monit.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "messaging/Emails.Generate.h"
#include "messaging/Mail.Editor.h"
#include "messaging/Mail.Manager.h"
#include "messaging/SMS.Send.h"
#include "platform/ui/Forms.h"
#include "teachers/register/taEwdTeachersList.h"
#include "teachers/register/taFrameTeachersList.h"
#include "tests/screen/ScreenProgram.h"
#include "tests/support/LayoutCheck.h"

using namespace Desktop;

namespace {

class MessagingWindowsScreenTest : public ScreenTest {
protected:
  // Opens a drop-down with a click on its button.
  static void DropDown(TControl* AControl) {
    Settle(200);
    const TPoint drop = Gui([&] { return TPoint{AControl->Width() - 8, AControl->Height() / 2}; });
    Click(AControl, drop.X, drop.Y);
  }
  // Clears an edit with the keys and types the text.
  static void Retype(TControl* AEdit, const QString& AText) {
    Click(AEdit);
    Key(QStringLiteral("End shift+Home BackSpace"));
    Type(AText);
  }
  // Drops the combo down, saves the picture and takes the entry below the
  // chosen one with the keys; true once the list has closed.
  static bool NextEntryByKeys(TLigComboBox* ACombo, const QString& APicture) {
    DropDown(ACombo);
    if (!WaitFor([&] { return ACombo->DroppedDown(); }, 3000)) return false;
    SaveScreen(APicture);
    Key(QStringLiteral("Down"));
    Key(QStringLiteral("Return"));
    return WaitFor([&] { return !ACombo->DroppedDown(); }, 3000);
  }
  // A modal window a failed test left open is cancelled.
  static void CancelIfShown(const QString& AClass) {
    Gui([&] {
      if (TCustomForm* f = ShownForm(AClass)) f->SetModalResult(mrCancel);
    });
    WaitForNoForm(AClass);
  }
  static std::string Clipped(TWinControl* AWindow) {
    return Gui([&] { return LayoutCheck::ClippedTexts(AWindow); }).join(u'\n').toStdString();
  }
  // The teacher list from the main menu with the teacher of the code found
  // by the search bar as the current row; the list is closed by the guard.
  TFrameTeachersList* TeacherListAt(const QString& ACode) {
    Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista prowadzących")});
    auto* form = dynamic_cast<TfrmEwdTeachersList*>(WaitForForm(QStringLiteral("TfrmEwdTeachersList")));
    if (!form) return nullptr;
    TFrameTeachersList* frame = Gui([&] { return form->FrameTeachersList; });
    TLigGrid* grid = Gui([&] { return frame->gTeachers; });
    if (!WaitFor([&] { return !grid->RequestingRows() && grid->CachedRowsCurrent() > 1; })) return nullptr;
    Click(Gui([&] { return static_cast<TControl*>(grid); }), 40, 40);
    Key(QStringLiteral("ctrl+1"));
    if (!WaitFor([&] { return frame->pSearching->Visible(); }, 3000)) return nullptr;
    Click(Gui([&] { return static_cast<TControl*>(frame->edtCode); }));
    Type(ACode);
    Key(QStringLiteral("Return"));
    if (!WaitFor([&] { return grid->KeyValuesOfRow(grid->CurrentRow()).trimmed() == ACode; }, 5000)) return nullptr;
    return frame;
  }
  static void CloseTeacherList() {
    Gui([&] {
      if (TCustomForm* f = ShownForm(QStringLiteral("TfrmEwdTeachersList"))) f->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmEwdTeachersList"));
  }
};

TEST_F(MessagingWindowsScreenTest, TheMailManagerCorrectsAnAddressAndTheEditorQueuesTheMail) {
  const std::string subject = Postgres() ? "Ekran poczta pg" : "Ekran poczta fb";
  const std::string address = Value("SELECT EMAIL FROM E_TEACHERS WHERE CODE = 'T001'");
  auto restore = qScopeGuard([&] {
    Rows("UPDATE E_TEACHERS SET EMAIL = '" + address + "' WHERE CODE = 'T001'");
    CloseTeacherList();
  });
  TFrameTeachersList* frame = TeacherListAt(QStringLiteral("T001"));
  ASSERT_NE(frame, nullptr);

  Click(Gui([&] { return static_cast<TControl*>(frame->btnEmails); }));
  auto* manager = dynamic_cast<Messaging::TfrmMailManager*>(WaitForForm(QStringLiteral("TfrmMailManager")));
  ASSERT_NE(manager, nullptr);
  auto closeManager = qScopeGuard([] { CancelIfShown(QStringLiteral("TfrmMailManager")); });
  // The list's rows (nobody marked): the teacher's row taken with a click.
  TLigGrid* grid = Gui([&] { return manager->gRecivers; });
  const int row = Gui([&] {
    for (int r = grid->FixedRows(); r < grid->FixedRows() + grid->CachedRowsCurrent(); ++r)
      if (grid->GetCell(QStringLiteral("EMAIL"), r).toStdString() == address) return r;
    return -1;
  });
  ASSERT_GE(row, 0) << "no row of " << address;
  EXPECT_EQ(Gui([&] { return grid->GetCell(QStringLiteral("VALIDITY"), row); }), "1");
  const TRect cell = Gui([&] { return grid->CellRect(grid->OrderOnGridByColName(QStringLiteral("NAME")), row); });
  Click(grid, cell.Left + 10, cell.Top + 6);
  ASSERT_TRUE(WaitFor([&] { return grid->CurrentRow() == row; }, 3000));
  SaveScreen(QStringLiteral("mail-manager"));
  EXPECT_EQ(Clipped(manager), "");

  // The navigator's edit: the new address typed in upper case into the box
  // over the manager, stored lowered in the teacher's row.
  Click(Gui([&] { return static_cast<TControl*>(manager->nav->Button(onbEdit)); }));
  auto* box = dynamic_cast<TfrmMonit*>(WaitForForm(QStringLiteral("TfrmMonit")));
  ASSERT_NE(box, nullptr);
  Retype(Gui([&] { return static_cast<TControl*>(box->eValue); }), QStringLiteral("Jan.Kowalski2@Uczelnia.Example"));
  SaveScreen(QStringLiteral("mail-manager-address"));
  // The prompt's "OK" is its Yes button.
  Click(Gui([&] { return static_cast<TControl*>(box->bbtnYes); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  EXPECT_TRUE(WaitFor([&] {
    return grid->GetCell(QStringLiteral("EMAIL"), row) == QStringLiteral("jan.kowalski2@uczelnia.example");
  }));
  EXPECT_EQ(Value("SELECT EMAIL FROM E_TEACHERS WHERE CODE = 'T001'"), "jan.kowalski2@uczelnia.example");

  // "Redaguj": the editor over the manager, its recipients dropped down.
  Click(Gui([&] { return static_cast<TControl*>(manager->btnEdit); }));
  auto* editor = dynamic_cast<Messaging::TfrmMail*>(WaitForForm(QStringLiteral("TfrmMail")));
  ASSERT_NE(editor, nullptr);
  TLigFilter* recipients = Gui([&] { return editor->lfRecipients; });
  const int valid = Gui([&] {
    int n = 0;
    for (int r = grid->FixedRows(); r < grid->FixedRows() + grid->CachedRowsCurrent(); ++r)
      n += grid->GetCell(QStringLiteral("VALIDITY"), r) == QLatin1String("1");
    return n;
  });
  ASSERT_EQ(Gui([&] { return recipients->Items().Count(); }), valid) << "the valid addresses";
  EXPECT_EQ(Gui([&] { return recipients->ChoosenCount(); }), valid);
  DropDown(recipients);
  ASSERT_TRUE(WaitFor([&] { return recipients->IsExpanded() && recipients->DropDownForm()->Showing(); }, 3000));
  SaveScreen(QStringLiteral("mail-editor-recipients"));
  Key(QStringLiteral("Escape"));
  ASSERT_TRUE(WaitFor([&] { return !recipients->IsExpanded(); }, 3000));
  EXPECT_EQ(Gui([&] { return recipients->ChoosenCount(); }), valid);
  Retype(Gui([&] { return static_cast<TControl*>(editor->eSubject); }), QString::fromStdString(subject));
  SaveScreen(QStringLiteral("mail-editor"));
  EXPECT_EQ(Clipped(editor), "");
  Click(Gui([&] { return static_cast<TControl*>(editor->btnSend); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMail")));
  // Those without a valid address are named afterwards.
  if (valid < Gui([&] { return grid->CachedRowsCurrent(); })) {
    ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 5000), nullptr);
    SaveScreen(QStringLiteral("mail-manager-missing"));
    ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  }

  const std::string id = Value("SELECT MAX(ID) FROM AP_MAIL_QUEUE WHERE SUBJECT = '" + subject + "'");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM AP_MAIL_RCPT WHERE MAIL_ID = " + id), std::to_string(valid));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM AP_MAIL_RCPT WHERE MAIL_ID = " + id +
                  " AND RECIPIENT LIKE '%jan.kowalski2@uczelnia.example%'"),
            "1");
  EXPECT_NE(Value("SELECT BODY_TEXT FROM AP_MAIL_QUEUE WHERE ID = " + id).find("Dzień dobry"), std::string::npos);

  // The keyboard closes the manager (from its grid).
  Click(grid, cell.Left + 10, cell.Top + 6);
  ASSERT_TRUE(WaitFor([&] { return FocusedForm() == manager; }, 3000));
  Key(QStringLiteral("Escape"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMailManager")));
  Rows("DELETE FROM AP_MAIL_RCPT WHERE MAIL_ID = " + id);
  Rows("DELETE FROM AP_MAIL_QUEUE WHERE ID = " + id);
}

TEST_F(MessagingWindowsScreenTest, TheSmsWindowSendsThroughTheGatewayChosenInItsDropDown) {
  auto close = qScopeGuard([] { CloseTeacherList(); });
  const std::string before = Value("SELECT COUNT(*) FROM AP_SMS_QUEUE");
  TFrameTeachersList* frame = TeacherListAt(QStringLiteral("T001"));
  ASSERT_NE(frame, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(frame->btnSMS); }));
  PopupMenu({QStringLiteral("Telefon prywatny")});
  auto* sms = dynamic_cast<Messaging::TfrmSMSSend*>(WaitForForm(QStringLiteral("TfrmSMSSend")));
  ASSERT_NE(sms, nullptr);
  auto closeSms = qScopeGuard([] { CancelIfShown(QStringLiteral("TfrmSMSSend")); });
  const int valid = Gui([&] { return sms->ValidRecipients(); });
  EXPECT_GE(valid, 1);
  EXPECT_EQ(Gui([&] { return sms->eSender->Text(); }), "UCZELNIA");
  SaveScreen(QStringLiteral("sms-window"));
  EXPECT_EQ(Clipped(sms), "");

  TLigComboBox* config = Gui([&] { return sms->cbConfig; });
  ASSERT_TRUE(NextEntryByKeys(config, QStringLiteral("sms-gateways")));
  ASSERT_EQ(Gui([&] { return config->iKey(); }), 2);
  EXPECT_TRUE(WaitFor([&] { return sms->eSender->Text() == QStringLiteral("DZIEKANAT"); }, 3000));
  EXPECT_EQ(Gui([&] { return sms->lSlugify->Caption(); }), "Tak");

  Click(Gui([&] { return static_cast<TControl*>(sms->mText); }), 40, 20);
  Type(QStringLiteral("Zajęcia odwołane"));
  EXPECT_TRUE(WaitFor([&] { return sms->mText->Text() == QStringLiteral("Zajecia odwolane"); }, 3000))
      << Gui([&] { return sms->mText->Text(); }).toStdString();
  ASSERT_TRUE(WaitFor([&] { return sms->btnSend->Enabled(); }, 3000));
  SaveScreen(QStringLiteral("sms-written"));
  Click(Gui([&] { return static_cast<TControl*>(sms->btnSend); }));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmSMSSend")));

  EXPECT_EQ(std::stoi(Value("SELECT COUNT(*) FROM AP_SMS_QUEUE")), std::stoi(before) + 1);
  const std::string id = Value("SELECT MAX(ID) FROM AP_SMS_QUEUE");
  EXPECT_EQ(Value("SELECT MESSAGE FROM AP_SMS_QUEUE WHERE ID = " + id), "Zajecia odwolane");
  EXPECT_EQ(Value("SELECT SMS_CONFIG_ID FROM AP_SMS_QUEUE WHERE ID = " + id), "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM AP_SMS_RCPT WHERE SMS_ID = " + id), std::to_string(valid));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM AP_SMS_RCPT WHERE SMS_ID = " + id + " AND RECIPIENT LIKE '%600100200%'"), "1");
  Rows("DELETE FROM AP_SMS_RCPT WHERE SMS_ID = " + id);
  Rows("DELETE FROM AP_SMS_QUEUE WHERE ID = " + id);
}

TEST_F(MessagingWindowsScreenTest, TheStudentListWritesAGeneratedAddress) {
  Rows("DELETE FROM E_STUDENTS WHERE ALBUM = 100996");
  Server().Sql("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, "
               "SEMNO, SEM, REC_KIND, STATUS) VALUES (1, 100996, 1, 'Ekranowa', 'Żaneta', 'K', 1, 1, 0, 0, 0, 1, 1, 1, "
               "20251, 1, 2)");
  Server().Sql("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO) VALUES (1, 100996, 1, 20251, 1)");
  auto clean = qScopeGuard([&] {
    Gui([&] {
      if (TCustomForm* f = ShownForm(QStringLiteral("TfrmDidStudentsList"))) f->Release();
    });
    WaitForNoForm(QStringLiteral("TfrmDidStudentsList"));
    Rows("DELETE FROM D_STDSEM WHERE ALBUM = 100996");
    Rows("DELETE FROM E_STUDENTS WHERE ALBUM = 100996");
  });
  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  TLigGrid* g = frame->gStudents;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(frame->LigNav->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->pSearching->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(frame->eAlbum); }));
  Type(QStringLiteral("100996"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("ALBUM").trimmed(); }) == "100996"; }));

  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Funkcje narzędziowe"), QStringLiteral("Generowanie adresów e-mail")});
  auto* form = dynamic_cast<Messaging::TfrmGenerateEmails*>(WaitForForm(QStringLiteral("TfrmGenerateEmails")));
  ASSERT_NE(form, nullptr);
  auto closeForm = qScopeGuard([] { CancelIfShown(QStringLiteral("TfrmGenerateEmails")); });
  SaveScreen(QStringLiteral("generate-emails"));
  EXPECT_EQ(Clipped(form), "");
  // "jan.kowalski@...", one below the default, taken with the keys.
  TLigComboBox* pattern = Gui([&] { return form->cbPattern; });
  ASSERT_TRUE(NextEntryByKeys(pattern, QStringLiteral("generate-emails-patterns")));
  ASSERT_EQ(Gui([&] { return pattern->Text(); }), QStringLiteral("jan.kowalski@..."));
  Retype(Gui([&] { return static_cast<TControl*>(form->eDomain); }), QStringLiteral("ekran.example"));
  Click(Gui([&] { return static_cast<TControl*>(form->btnGenerate); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmGenerateEmails")));
  ASSERT_TRUE(AnswerMessageBox(QStringLiteral("OK")));

  EXPECT_EQ(Value("SELECT EMAIL FROM E_STUDENTS WHERE ALBUM = 100996"), "zaneta.ekranowa@ekran.example");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE EMAIL LIKE '%@ekran.example'"), "1")
      << "only the current student";
}

}  // namespace
