// The settings window against the stand-in server on both databases: what a
// save writes and what it refuses, the handlers' answers, the read-only
// mode, the logo in the G_CONFIG row, and a picture of every page.

#include "shell/settings/taSettingsForm.h"

#include "Components/controls/LigControls.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigTimePicker.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/link/DbAP.h"
#include "foundation/utils/DbConvert.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/LoggedInFixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Drives the settings window through its controls and handlers and compares the result with the
// G_CONFIG and G_SETTINGS rows, read by direct queries. SetUp logs in, sets up the dictionary
// gateway and the process-wide settings, writes known values into the configuration row and only
// then opens the form, which reads them. TearDown goes the other way round, with the form first,
// because it uses all the rest. What the user saw is taken from the recorded message boxes, and
// what was sent from the request log.
class SettingsWindowServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    // Passed as functions, so the check boxes ask for the characters of the session that is
    // current at the time of the call.
    SetLigCharFunctions([] { return AP::Session().CharTrue(); }, [] { return AP::Session().CharFalse(); });
    CreateTASettings();
    ConfigID = DirectValue("SELECT MIN(ID) FROM G_CONFIG");
    // Known starting values: the current semester is newer than the last one, so the window's
    // order rule holds, and the 5 minutes differ from what the tests type in.
    DirectOk("UPDATE G_CONFIG SET CURSEM=20251, LASTSEM=20242, AUTO_LOCK_DELAY=5, AUTO_DID_SEM=20251, "
             "AUTO_DID_SYNC_SEM=0, LOGO_SIZE=0, LOGO_BLOB=NULL WHERE ID=" + ConfigID);
    Form.reset(Make<TfrmSettings>(nullptr));
    Form->FormShow();
    // Drops whatever opening the window reported, so a test sees only the boxes it caused.
    Msgs->Clear();
  }
  void TearDown() override {
    Form.reset();
    SetOpenDialogHook(nullptr);
    DirectOk("UPDATE G_CONFIG SET CURSEM=20251, LASTSEM=20242, AUTO_LOCK_DELAY=0, LOGO_SIZE=0, LOGO_BLOB=NULL");
    // A test may have created this row by saving; without it the next test starts from the
    // default.
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME='AFTER_ADD'");
    FreeTASettings();
    TDictionaryGatewayFactory::TearDown();
    LoggedInTest::TearDown();
  }
  QString Config(const QString& AColumn) {
    return DirectValue("SELECT " + AColumn + " FROM G_CONFIG WHERE ID=" + ConfigID);
  }
  // Reads the global row only; rows of single users have another USER_CD.
  QString Setting(const QString& AName) {
    return DirectValue("SELECT SETT_VALUE FROM G_SETTINGS WHERE USER_CD=0 AND SETT_NAME='" + AName + "'");
  }
  // Counts requests that write either table. A request that matches several of the texts counts
  // once, and reads do not count.
  int Updates() {
    int n = 0;
    for (const TLogged& l : Log())
      if (l.Body.contains(QLatin1String("UPDATE G_CONFIG")) || l.Body.contains(QLatin1String("G_SETTINGS SET")) ||
          l.Body.contains(QLatin1String("INSERT INTO G_SETTINGS")))
        ++n;
    return n;
  }

  // Kept as text because it is only pasted into statements or converted where a number is needed.
  QString ConfigID;
  // Tests that open the modal window themselves reset this one first.
  std::unique_ptr<TfrmSettings> Form;
};

// A colour JPEG of that size, noisy enough to pass 1000 bytes.
QByteArray NoisyJpeg(int AWidth, int AHeight) {
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  // The fixed seed gives the same picture on each run. Random pixels compress badly, which keeps
  // the file large despite its small dimensions.
  QRandomGenerator rng(7);
  // The top byte is set to 0xFF, as Format_RGB32 expects, and the other 24 bits are random.
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) image.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFFu));
  QByteArray data;
  QBuffer buf(&data);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, "jpeg");
  writer.setQuality(90);
  writer.write(image);
  return data;
}

// Each case types 7 minutes over the stored 5 and adds one more change. A refused save must leave
// 5 both in the table and in the process-wide settings, which shows that the window fills a copy
// and takes it over only after the write has succeeded.
TEST_P(SettingsWindowServerTest, SaveWritesTheCopyOrRefusesAndLeavesTheSettingsAlone) {
  struct TCase {
    const char* What;
    std::function<void(TfrmSettings&)> Change;
    QString Message;  // the box a refusal shows; empty: the save goes through
  };
  const TCase cases[] = {
      {"current semester older than the last",
       [](TfrmSettings& F) {
         // Selecting by key does not run the change handler, which would correct this pair at
         // once. So the check made while saving is the one that has to catch it.
         F.ocbCurSem->SelectItemByKey(QStringLiteral("20241"));
         F.ocbLastSem->SelectItemByKey(QStringLiteral("20251"));
       },
       "warning: Semestr <b>aktualny</b> nie może być starszy od semestru <b>ostatniego</b>."},
      {"width 124", [](TfrmSettings& F) { F.ePhotoWidth->SetText("124"); },
       "Szerokość zdjęcia musi zawierać się w przedziale 125 - 750."},
      {"width 751", [](TfrmSettings& F) { F.ePhotoWidth->SetText("751"); },
       "Szerokość zdjęcia musi zawierać się w przedziale 125 - 750."},
      {"quality 59", [](TfrmSettings& F) { F.ePhotoQuality->SetText("59"); },
       "Jakość zdjęcia musi zawierać się w przedziale 60 - 90."},
      {"quality 91", [](TfrmSettings& F) { F.ePhotoQuality->SetText("91"); },
       "Jakość zdjęcia musi zawierać się w przedziale 60 - 90."},
      {"file size 0", [](TfrmSettings& F) { F.eFilesize->SetText("0"); },
       "Wielkość pliku zdjęcia musi zawierać się w przedziale 1 - 150000."},
      {"file size 150001", [](TfrmSettings& F) { F.eFilesize->SetText("150001"); },
       "Wielkość pliku zdjęcia musi zawierać się w przedziale 1 - 150000."},
      {"the server refuses the write", [this](TfrmSettings&) {
         // The values themselves are valid here, so the refusal comes from the server and its text
         // has to reach the user.
         Script("02", "UPDATE G_CONFIG*", "ERROR{#}B021:odmowa{#}", true);
       },
       "odmowa"},
      {"width 125 passes", [](TfrmSettings& F) { F.ePhotoWidth->SetText("125"); }, ""},
      {"width 750 passes", [](TfrmSettings& F) { F.ePhotoWidth->SetText("750"); }, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Fills the controls from the stored values again, which undoes the previous case's edits.
    Form->FormShow();
    Msgs->Clear();
    ClearLog();
    Form->eAutoLockDelay->SetText("7");
    c.Change(*Form);
    Form->btnOKClick();
    const QStringList boxes = Msgs->Boxes();
    // Fatal, because first() below needs at least one box.
    ASSERT_FALSE(boxes.isEmpty());
    if (QString(c.Message).isEmpty()) {
      EXPECT_EQ(boxes, QStringList{"info: Ustawienia zostały zapisane"});
      EXPECT_EQ(Config("AUTO_LOCK_DELAY"), "7");
      EXPECT_EQ(TASettings()->AutoLockDelay, 7);
    } else {
      EXPECT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
      EXPECT_TRUE(boxes.first().contains(c.Message)) << boxes.first().toStdString();
      EXPECT_EQ(Config("AUTO_LOCK_DELAY"), "5");
      // The process-wide settings still hold what was read.
      EXPECT_EQ(TASettings()->AutoLockDelay, 5);
      EXPECT_EQ(TASettings()->CurSem, "20251");
      // The stored width is 375 as long as no save went through. The two cases that pass store a
      // new width, so they have to stay at the end of the table.
      EXPECT_EQ(TASettings()->PhotoWidth, 375);
    }
    // The semester order is checked before anything is sent. The case refused by the server has to
    // send its UPDATE, so this count cannot be asked of every case.
    if (QString(c.What).startsWith(QLatin1String("current"))) EXPECT_EQ(Updates(), 0);
    // The passing cases stored 7; the next case expects 5 again.
    DirectOk("UPDATE G_CONFIG SET AUTO_LOCK_DELAY=5 WHERE ID=" + ConfigID);
    Server->Control("script-clear");
  }
}

// The cases share one database and each save builds on the one before. The password case comes
// last, because the check after the loop reads the password it stored.
TEST_P(SettingsWindowServerTest, TheSavedValuesOfTheChoicesAndDefaults) {
  struct TCase {
    const char* What;
    std::function<void(TfrmSettings&)> Change;
    // A function and not a value, so that the query runs after the save.
    std::function<QString()> Read;
    QString Expected;
  };
  const TCase cases[] = {
      {"empty minutes save 15", [](TfrmSettings& F) { F.eAutoLockDelay->SetText(""); },
       [this] { return Config("AUTO_LOCK_DELAY"); }, "15"},
      {"stay in the edit window saves 1", [](TfrmSettings& F) { F.cbAfterAdd->SelectItemByKey(QStringLiteral("1")); },
       [this] { return Setting("AFTER_ADD"); }, "1"},
      {"add another saves the empty key", [](TfrmSettings& F) { F.cbAfterAdd->SetItemIndex(0); },
       [this] { return Setting("AFTER_ADD"); }, ""},
      {"the PK reports globally", [](TfrmSettings& F) { F.rbGenPKGlobal->SetChecked(true); },
       [this] { return Config("GEN_PK_TYPE"); }, "1"},
      {"the base semester's radio", [](TfrmSettings& F) { F.rbSyncBase->SetChecked(true); },
       [this] { return Config("AUTO_DID_SYNC_SEM"); }, "20251"},
      {"the next semester's radio", [](TfrmSettings& F) { F.rbSyncNext->SetChecked(true); },
       [this] { return Config("AUTO_DID_SYNC_SEM"); }, "20252"},
      {"the newest base semester has no next one",
       [](TfrmSettings& F) {
         // The radio is checked while the base semester still has a next one. Moving the base to
         // the last item then disables the radio, and 0 is saved instead of a semester that does
         // not exist.
         F.rbSyncNext->SetChecked(true);
         // SetItemIndexCh is used because the change handler has to run; it updates the radio for
         // the new base semester.
         F.cbAutoDidSem->SetItemIndexCh(F.cbAutoDidSem->Items().Count() - 1);
         EXPECT_FALSE(F.rbSyncNext->Enabled());
       },
       [this] { return Config("AUTO_DID_SYNC_SEM"); }, "0"},
      {"the mail password is stored in pairs", [](TfrmSettings& F) { F.eMailPass->SetText("tajne"); },
       [this] { return Config("MAILPASS"); }, EncodeBase36Pairs("tajne")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Form->FormShow();
    Msgs->Clear();
    c.Change(*Form);
    Form->btnOKClick();
    EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Ustawienia zostały zapisane"});
    EXPECT_EQ(c.Read(), c.Expected);
  }
  // The window shows the stored password decoded.
  Form->FormShow();
  // The table holds the encoded pairs, so reading plain text here proves that filling the window
  // decodes them.
  EXPECT_EQ(Form->eMailPass->Text(), "tajne");
}

// The cases build on each other: the base semester of -1 written by one is still in the row when
// the next case, which has no statement of its own, looks at the radio.
TEST_P(SettingsWindowServerTest, FillingShowsTheStoredValues) {
  struct TCase {
    const char* What;
    QString Sql;
    std::function<QString(TfrmSettings&)> Shown;
    QString Expected;
  };
  // In the last case the base 20251 is shown as "2025/2026 zimowy" and its next semester, 20252,
  // as "2025/2026 letni".
  const TCase cases[] = {
      {"the hour of the automatic functions", "", [](TfrmSettings& F) { return F.tpAutoDidCallHour->Text(); },
       "02:30"},
      {"no hour shows midnight", "UPDATE G_SETTINGS SET SETT_VALUE='' WHERE SETT_NAME='AUTO_DID_CALL_HOUR'",
       [](TfrmSettings& F) { return F.tpAutoDidCallHour->Text(); }, "00:00"},
      {"the mark scale", "", [](TfrmSettings& F) { return F.cbAutoMarksScale->SelectedKey(); }, "1"},
      {"the cipher by its key", "UPDATE G_CONFIG SET CIPHER=1",
       [](TfrmSettings& F) { return F.cbCipher->Text(); }, "TLS"},
      {"a negative base semester takes the current one", "UPDATE G_CONFIG SET AUTO_DID_SEM=-1",
       [](TfrmSettings& F) { return F.cbAutoDidSem->SelectedKey(); }, "20251"},
      {"a negative base semester has no next one", "",
       [](TfrmSettings& F) { return F.rbSyncNext->Enabled() ? "enabled" : "disabled"; }, "disabled"},
      {"the next semester's caption", "UPDATE G_CONFIG SET AUTO_DID_SEM=20251",
       [](TfrmSettings& F) { return F.rbSyncNext->Caption() + " / " + F.labPassSem->Caption(); },
       "2025/2026 letni / 2025/2026 zimowy"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    if (!c.Sql.isEmpty()) DirectOk(c.Sql);
    Form->FormShow();
    EXPECT_EQ(c.Shown(*Form), c.Expected);
  }
  // Neither SetUp nor TearDown writes this setting, so the hour that one case emptied is put back
  // here.
  DirectOk("UPDATE G_SETTINGS SET SETT_VALUE='02:30' WHERE SETT_NAME='AUTO_DID_CALL_HOUR'");
}

TEST_P(SettingsWindowServerTest, HandlersAnswerTheUser) {
  // Declining the compression question turns the box back; accepting keeps it.
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    Msgs->Clear();
    const bool before = Form->chbZipped->Checked();
    // Queues the answer for the next question, which the click handler below asks.
    Msgs->Answers.push_back(answer);
    // A real click changes the box before its handler runs. Calling the handler alone does not, so
    // the change is made by hand first.
    Form->chbZipped->Invert();
    Form->chbZippedClick();
    ASSERT_EQ(Msgs->Of("question").size(), 1);
    EXPECT_TRUE(Msgs->Of("question").first().contains("Na pewno zmienić ustawienie?"));
    // With the answer no, the box returns to its old state; with yes, it keeps the inverted one.
    EXPECT_EQ(Form->chbZipped->Checked(), answer ? !before : before);
  }
  // A last semester older than the current one is the usual case; a newer
  // one moves the current semester to it, and so does an older current one.
  const struct {
    const char* What;
    TLigComboBox* Changed;
    const char *Current, *Last, *Chosen;
    bool Warned;
    const char* CurrentAfter;
  } semesters[] = {
      {"an older last semester", Form->ocbLastSem, "20251", "20241", "20242", false, "20251"},
      {"a newer last semester", Form->ocbLastSem, "20251", "20241", "20252", true, "20252"},
      {"an older current semester", Form->ocbCurSem, "20251", "20242", "20241", true, "20242"},
      {"a newer current semester", Form->ocbCurSem, "20251", "20242", "20252", false, "20252"},
  };
  for (const auto& c : semesters) {
    SCOPED_TRACE(c.What);
    // Both boxes get their starting pair without running the handler, so only the change below can
    // cause a warning.
    Form->ocbCurSem->SelectItemByKey(QString(c.Current));
    Form->ocbLastSem->SelectItemByKey(QString(c.Last));
    Msgs->Clear();
    c.Changed->SetItemIndexCh(c.Changed->Items().IndexOf(c.Changed->GetItemByKey(c.Chosen)));
    // The changed box keeps the chosen key, except when it is the current semester and the choice
    // was refused; then it shows the corrected one.
    EXPECT_EQ(c.Changed->SelectedKey(), c.Warned && c.Changed == Form->ocbCurSem ? c.CurrentAfter : c.Chosen);
    EXPECT_EQ(Msgs->Boxes(), c.Warned ? QStringList{"warning: Nie można ustawić aktualnego semestru wcześniej niż "
                                                    "ostatniego (zamkniętego) semestru."}
                                      : QStringList());
    EXPECT_EQ(Form->ocbCurSem->SelectedKey(), c.CurrentAfter);
  }
  // Password periods, the lock minutes, the quality edit and the size label.
  Form->chbStrictPasswords->SetChecked(true);
  Form->chbStrictPasswordsClick();
  Form->rbPassMonthly->SetChecked(true);
  Form->rbPassMonthlyClick();
  // The monthly period switches the days edit off and sets it to 0, so no old number of days is
  // left behind.
  EXPECT_EQ(Form->ePassPrdDays->Text(), "0");
  EXPECT_FALSE(Form->ePassPrdDays->Enabled());
  EXPECT_TRUE(Form->ePassPrdMon->Enabled());
  Form->chbAutoLockApp->SetChecked(false);
  Form->chbAutoLockAppClick();
  EXPECT_FALSE(Form->eAutoLockDelay->Enabled());
  Form->rbFormatExact->SetChecked(true);
  // The handler is called for another radio than the one it is named after; it goes by which radio
  // is checked.
  Form->rbFormat65Click();
  EXPECT_FALSE(Form->ePhotoQuality->Enabled());
  Form->eFilesize->SetText("150000");
  Form->eFilesizeChange();
  // 150000 / 1024 is 146.484, shown with two decimals and a comma.
  EXPECT_EQ(Form->labFilesizeKB->Caption(), "= 146,48 KB");
}

TEST_P(SettingsWindowServerTest, FitsTheScreenWithEveryTextWhole) {
  // Lives until the end of the test, so the form is shown and measured for a 1024 x 768 screen.
  const UiTest::ScreenMetrics screen(1024, 768);
  // As the main window opens it: read-only.
  Form->SetReadOnly(true);
  UiTest::ShowAndWait(Form.get());
  EXPECT_EQ(LayoutCheck::OutsideTheScreen(Form.get(), Screen->WorkAreaRect()), QStringList());
  // Every page is looked at, shown or not.
  EXPECT_EQ(LayoutCheck::ClippedTexts(Form.get()), QStringList());
  for (TTabSheet* page : {Form->tsGeneral, Form->tsSecurity, Form->tsMail}) {
    Form->pcMain->SetActivePage(page);
    // The suffix keeps the pictures of the two databases apart, as both runs save the same pages.
    LayoutCheck::SavePicture(Form.get(), "frmSettings-" + page->Name() + (Postgres() ? "-pg" : "-fb"));
  }
  Form->Hide();
}

// Goes through all components of the form instead of a fixed list, so an input added later is
// checked as well.
TEST_P(SettingsWindowServerTest, ReadOnlyShowsNoSaveAndBlocksEveryInput) {
  Form->SetReadOnly(true);
  EXPECT_FALSE(Form->btnOK->Visible());
  EXPECT_TRUE(Form->btnClose->Visible());
  int inputs = 0;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    // Buttons are left out, because Close has to stay usable in a read-only window.
    if (dynamic_cast<TLigBitBtn*>(c)) continue;
    auto* l = dynamic_cast<TLigControl*>(c);
    // The casts also match classes derived from these four, so special edits are covered too.
    if (!l || !(dynamic_cast<TLigEdit*>(c) || dynamic_cast<TLigCheckBox*>(c) || dynamic_cast<TLigRadioButton*>(c) ||
                dynamic_cast<TLigLabel*>(c)))
      continue;
    ++inputs;
    EXPECT_TRUE(l->Blocked()) << l->Name().toStdString();
    EXPECT_FALSE(l->Enabled()) << l->Name().toStdString();
  }
  // A lower bound, so the test cannot pass because the loop found hardly any inputs.
  EXPECT_GT(inputs, 60);
  ClearLog();
  // Called directly although the button is hidden: the handler itself must do nothing in read-only
  // mode.
  Form->btnOKClick();
  EXPECT_EQ(Updates(), 0);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

TEST_P(SettingsWindowServerTest, TheLogoRoundTripsThroughTheRowOfTheSettings) {
  QTemporaryDir dir;
  const QString file = dir.filePath("logo.jpg");
  // The width of 120 is compared later with the picture the window shows.
  const QByteArray jpeg = NoisyJpeg(120, 60);
  {
    // The inner block closes the file, so all its bytes are on disk before the window reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
  }
  QString filter, folder;
  bool cancel = false;
  // The hook runs each time the dialog opens and captures by reference, so changing cancel between
  // two clicks changes its behaviour.
  SetOpenDialogHook([&](QFileDialog& ADialog) {
    filter = ADialog.nameFilters().join(";;");
    folder = ADialog.directory().absolutePath();
    if (cancel) return;
    ADialog.selectFile(file);
    // accept is a protected slot of QFileDialog, so it is called by its name through the
    // meta-object.
    QMetaObject::invokeMethod(&ADialog, "accept", Qt::DirectConnection);
  });
  // A cancelled dialog stores nothing.
  cancel = true;
  Form->btnLoadPictureClick();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_EQ(Config("LOGO_SIZE"), "0");
  EXPECT_EQ(folder, QDir(QCoreApplication::applicationDirPath()).absolutePath());
  cancel = false;
  EXPECT_FALSE(Form->imgLogo->Visible());
  EXPECT_TRUE(Form->labNoLogo->Visible());
  Form->btnLoadPictureClick();
  EXPECT_EQ(filter, "All JPEG (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Zapisano logo do bazy danych."});
  // The recorded size equals the length of the file, so the picture is not encoded again on its
  // way.
  EXPECT_EQ(Config("LOGO_SIZE").toInt(), jpeg.size());
  EXPECT_TRUE(Form->imgLogo->Visible());
  EXPECT_TRUE(Form->btnClearPhoto->Visible());
  EXPECT_EQ(Form->imgLogo->Picture().Width(), 120);

  // A new window reads it from the same row.
  std::unique_ptr<TfrmSettings> again(Make<TfrmSettings>(nullptr));
  again->FormShow();
  EXPECT_TRUE(again->imgLogo->Visible());
  again.reset();

  // Clearing asks first; a no keeps it.
  Msgs->Clear();
  // The answers are used in order: the first click on clear is declined, the second accepted.
  Msgs->Answers = {false, true};
  Form->btnClearPhotoClick();
  EXPECT_EQ(Config("LOGO_SIZE").toInt(), jpeg.size());
  Form->btnClearPhotoClick();
  EXPECT_EQ(Config("LOGO_SIZE"), "0");
  EXPECT_FALSE(Form->imgLogo->Visible());
  EXPECT_TRUE(Form->labNoLogo->Visible());
  EXPECT_EQ(Form->labNoLogo->Caption(), "Brak logo");

  // The row the window read went away: nothing is announced as stored.
  Msgs->Clear();
  // Moves the row to another ID, so the ID the window remembers matches nothing. With an ID of 1
  // the row becomes 1001 and is moved back to 1 after the click.
  DirectOk("UPDATE G_CONFIG SET ID=ID+1000 WHERE ID=" + ConfigID);
  Form->btnLoadPictureClick();
  DirectOk("UPDATE G_CONFIG SET ID=ID-1000 WHERE ID=" + QString::number(ConfigID.toInt() + 1000));
  EXPECT_FALSE(Msgs->Boxes().contains("info: Zapisano logo do bazy danych."));
  // Some box has to appear, so the failed write is not passed over in silence.
  EXPECT_FALSE(Msgs->Boxes().isEmpty());
  EXPECT_EQ(Config("LOGO_SIZE"), "0");
}

TEST_P(SettingsWindowServerTest, EveryPageDrawsToPng) {
  // ShowSettingsWindow creates a window of its own, so the fixture's one is not needed.
  Form.reset();
  const QString out = QDir::current().filePath("settings-window-" + QString(Postgres() ? "pg" : "fb"));
  QDir().mkpath(out);
  int pages = 0;
  // Registered before the window opens, because ShowSettingsWindow returns only after the modal
  // result is set. All checks of the open window therefore happen inside this function.
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* form = dynamic_cast<TfrmSettings*>(&F);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(F.Caption(), "Ustawienia");
    EXPECT_FALSE(form->btnOK->Visible());
    for (int i = 0; i < form->pcMain->PageCount(); ++i) {
      form->pcMain->SetActivePageIndex(i);
      // Lets the newly selected page lay itself out and paint before it is captured.
      UiTest::ProcessEvents();
      const QString name = out + QStringLiteral("/page%1.png").arg(i);
      UiTest::GrabToPng(form, name);
      // Reading the file back shows that a valid picture of the full window width was written.
      const QImage image(name);
      EXPECT_FALSE(image.isNull());
      EXPECT_EQ(image.width(), F.Width());
      ++pages;
    }
    F.SetModalResult(mrCancel);
  });
  ShowSettingsWindow(nullptr);
  // Also proves that the function above ran through all pages and was not left early by its
  // ASSERT.
  EXPECT_EQ(pages, 8);
  EXPECT_EQ(responder.Calls(), 1);
}

// Unlike the tests that call handlers directly, this one clicks with the mouse, so it also covers
// the connection between the controls and their handlers.
TEST_P(SettingsWindowServerTest, TheModalWindowAsksAndSavesByItsOwnControls) {
  Form.reset();
  // The two start out different, so the comparison after the call fails if the function ended
  // before it read the box.
  bool zippedBefore = false, zippedAfter = true;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* form = dynamic_cast<TfrmSettings*>(&F);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->btnOK->Visible());
    // Declined by the recorder's default answer: the box stays as it was.
    zippedBefore = form->chbZipped->Checked();
    UiTest::MouseClick(form->chbZipped, {8, 10});
    zippedAfter = form->chbZipped->Checked();
    form->eAutoLockDelay->SetText("9");
    UiTest::MouseClick(form->btnOK, {20, 10});
    // Saving through the button sets no result this test relies on; this line ends the modal loop.
    F.SetModalResult(mrCancel);
  });
  // The false opens the window for editing. Without it the window is read-only, as the page test
  // above shows.
  ShowSettingsWindow(nullptr, false);
  ASSERT_EQ(responder.Calls(), 1);
  EXPECT_EQ(zippedAfter, zippedBefore);
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Ustawienia zostały zapisane"});
  EXPECT_EQ(Config("AUTO_LOCK_DELAY"), "9");
}

// Runs each test with false and with true, one run for each database.
INSTANTIATE_TEST_SUITE_P(Db, SettingsWindowServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
