// The personal data frame on both databases: the PESEL check against the
// birth date and sex (a table of cases), the birth date and sex read from a
// PESEL, the PESEL's date part from a Polish citizen's birth date, the
// postal codes against the country's pattern (a table of cases) and filled
// from DIC_ZIPCODES into their own address only, the health-fund branch
// after the province, and the photo: nothing in add mode, a load links the
// new photo with status 2, the viewer's status is written, a delete resets
// it, and a failed link removes the photo row the load inserted.

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/DateTime.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdPicture.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

// Drives a real personal-data frame on a shown host form against a logged-in server connection.
// Tests put values into the frame's controls and call its handlers directly, then check the
// controls, the recorded message boxes, the record or the database itself. The frame works on
// Record through a plain pointer, so a test that points it elsewhere has to put it back. Message
// boxes are answered from Msgs->Answers, which must be filled before the call that asks.
class PersonalFrameServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // frame would be built on a connection that failed.
    if (HasFatalFailure()) return;
    // The settings are global and are given fixed photo values before the frame exists, so its
    // creation and ReloadConfig already run with them.
    CreateTASettings();
    TASettings()->PhotoColor = false;
    TASettings()->PhotoMode = 0;
    TASettings()->PhotoMaxSize = 150000;
    Host = Make<TLigForm>(nullptr);
    Forms << Host;
    Host->SetBounds(0, 0, 1000, 480);
    Frame = Make<TframeStudentPersonal>(Host);
    Frame->SetParent(Host);
    Frame->DoCreate();
    Frame->ReloadConfig();
    UiTest::ShowAndWait(Host);
    // The column list is ID plus the frame's own columns. ID is needed because the frame takes the
    // edited student from the record.
    Record = std::make_unique<TDbRecord>("E_STUDENTS", QStringLiteral("ID,") + QString::fromLatin1(PersonalFrameColumns),
                                         wtEdit, true, QString());
    Frame->FDBRec = Record.get();
  }
  void TearDown() override {
    FreeTASettings();
    RegisterServerTest::TearDown();
  }
  void SetBirth(int AYear, int AMonth, int ADay) {
    Frame->dtpUrData->SetDate(TDateTime::FromQDate(QDate(AYear, AMonth, ADay)));
  }
  // Sets both buttons, so exactly one is checked whatever the previous case left behind.
  void SetFemale(bool AFemale) {
    Frame->rbtnFemale->SetChecked(AFemale);
    Frame->rbtnMale->SetChecked(!AFemale);
  }
  // A student of the demo read into the record.
  QString ReadStudent() {
    // MIN(ID) gives a single student even if the album number occurs more than once. The id is
    // returned even when the read fails, because EXPECT records the failure and carries on.
    const QString id = DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100115");
    EXPECT_TRUE(Record->ReadFromTable("ID=" + id, QString()));
    return id;
  }
  // Writes a 120 x 150 noise picture to the temporary directory and returns its path. The fixed
  // seed 7 gives the same pixels on each call, and a second call overwrites the same file. The
  // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  QString Jpeg() {
    QImage image(120, 150, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000u | (rng.generate() & 0xFFFFFFu));
    const QString path = Dir.filePath("photo.jpg");
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image));
    return path;
  }
  // Counts the whole table, so tests compare it with a count taken beforehand and don't depend on
  // photos already there.
  int Photos() { return DirectValue("SELECT COUNT(*) FROM E_PHOTO").toInt(); }

  TLigForm* Host = nullptr;
  TframeStudentPersonal* Frame = nullptr;
  // Owned here, while the frame's FDBRec only points to it.
  std::unique_ptr<TDbRecord> Record;
  QTemporaryDir Dir;
};

TEST_P(PersonalFrameServerTest, ThePeselIsCheckedAgainstTheBirthDateAndSex) {
  // The good number 01230512341 reads as year 01, month 23 (March plus 20 for the 2000s) and day
  // 05, so 2001-03-05. Its tenth digit, 4, is even, which means female. The weights 1, 3, 7, 9, 1,
  // 3, 7, 9, 1, 3 give the sum 99, so the check digit is 10 - 9 = 1. The other rows break one of
  // these parts; in the month 33 and day 32 rows the check digit is wrong too, yet the date
  // warning is expected.
  const struct {
    const char* Pesel;
    bool Female;
    // The user's answer when asked whether to keep a number with a wrong check digit. It matters
    // only in rows that reach that question.
    bool AcceptBadCheckDigit;
    bool Passes;
    // Empty means no warning box at all. A refused check digit fails without one, since the user
    // has already been asked.
    const char* Warning;
  } cases[] = {
      {"0", true, false, true, ""},
      {"0123051234", true, false, false, "Nr <BB>PESEL</BB> ma za mało znaków!"},
      {"012305123a1", true, false, false, "W numerze <BB>PESEL</BB> występują nieprawidłowe znaki!"},
      {"01230512341", true, false, true, ""},
      {"01230512341", false, false, false, "Nr <BB>PESEL</BB> nie odpowiada wprowadzonej płci!"},
      {"01230512342", true, true, true, ""},
      {"01230512342", true, false, false, ""},
      {"01330512341", true, false, false, "Nr <BB>PESEL</BB> nie odpowiada wprowadzonej dacie urodzenia!"},
      {"01233212341", true, false, false, "Nr <BB>PESEL</BB> nie odpowiada wprowadzonej dacie urodzenia!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pesel);
    SetBirth(2001, 3, 5);
    SetFemale(c.Female);
    // The number goes in after the birth date, because changing the date can itself write into the
    // PESEL edit.
    Frame->ePESEL->SetText(QString::fromLatin1(c.Pesel));
    Msgs->Clear();
    Msgs->Answers = {c.AcceptBadCheckDigit};
    EXPECT_EQ(Frame->CheckPESEL(), c.Passes);
    EXPECT_EQ(Msgs->Of("warning"), *c.Warning ? QStringList{QString::fromUtf8(c.Warning)} : QStringList());
  }
  // "0" was emptied; the wrong check digit was asked about.
  Frame->ePESEL->SetText("0");
  Frame->CheckPESEL();
  EXPECT_EQ(Frame->ePESEL->Text(), "");
  // Birth date and sex are still those of the last case, so the final 2 instead of 1 is the only
  // thing wrong and the question is the only box expected.
  Frame->ePESEL->SetText("01230512342");
  Msgs->Clear();
  Frame->CheckPESEL();
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("Nr <BB>PESEL</BB> jest nieprawidłowy (zła suma kontrolna)!"));
}

TEST_P(PersonalFrameServerTest, TheBirthDateAndSexFollowThePeselAndBack) {
  // Date and sex start out different from what the number says, so the checks below pass only if
  // leaving the PESEL edit really set them.
  SetBirth(1990, 1, 1);
  SetFemale(false);
  Frame->ePESEL->SetText("01230512341");
  Frame->ePESELExit();
  EXPECT_EQ(Frame->dtpUrData->Date().ToQDate(), QDate(2001, 3, 5));
  EXPECT_TRUE(Frame->rbtnFemale->Checked());
  // Month 13 and day 32 leave the date as it was.
  for (const char* bad : {"01130512351", "01233212351"}) {
    SCOPED_TRACE(bad);
    Frame->ePESEL->SetText(QString::fromLatin1(bad));
    Frame->ePESELExit();
    EXPECT_EQ(Frame->dtpUrData->Date().ToQDate(), QDate(2001, 3, 5));
  }
  // A Polish citizen's birth date gives the date part; unticking the
  // citizenship empties it.
  Frame->DoShowAdd();
  EXPECT_TRUE(Frame->chbObywatelPL->Checked());
  EXPECT_EQ(Frame->eNationality->Text(), "polska");
  EXPECT_FALSE(Frame->eNationality->Enabled());
  // The month carries the century: the 1800s add 80, so December 1899 gives 12 + 80 = 92 and the
  // date part 99 92 31. For 2001 the month is 3 + 20 = 23.
  SetBirth(1899, 12, 31);
  EXPECT_EQ(Frame->ePESEL->Text(), "999231");
  SetBirth(2001, 3, 5);
  EXPECT_EQ(Frame->ePESEL->Text(), "012305");
  Frame->chbObywatelPL->SetChecked(false);
  Frame->chbObywatelPLClick();
  EXPECT_EQ(Frame->ePESEL->Text(), "");
  SetFemale(true);
  Frame->FillDBRec();
  // An emptied number reaches the record as blanks, not as an empty string.
  EXPECT_EQ(Record->GetValue("PESEL"), "           ");
  EXPECT_EQ(Record->GetValue("CITIZENSHIPS"), "");
  EXPECT_EQ(Record->GetValue("SEX"), "K");
}

TEST_P(PersonalFrameServerTest, PostalCodesFollowTheCountrysPattern) {
  Frame->DoShowAdd();
  const struct {
    const char* Country;
    const char* Zip;
    bool Valid;
    const char* Message;
    const char* Warning;
    // What FillDBRec puts in the record. A shorter code is padded to six characters, so 1011 gets
    // two blanks, while an empty code stays empty. Codes that fail validation are written as
    // typed, so FillDBRec does not replace the ValidateZip check.
    const char* Written;
  } cases[] = {
      {"PL", "", true, "", "", ""},
      {"PL", "30-001", true, "", "", "30-001"},
      {"PL", "3000-1", false, "Wymagany format kodu: [b]99-999[/b]", "", "3000-1"},
      {"DE", "1011", true, "", "", "1011  "},
      {"CZ", "110 00", false, "", "Błędny format wyrażenia regularnego: ([0-9", "110 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Country) + " " + c.Zip);
    Frame->Addresses[1].Country->SelectItemByKey(QString::fromLatin1(c.Country));
    // Index 0 is the PA address, 1 the TA address and 2 the CA address. The country's pattern is
    // taken over by this handler, so it runs after the selection and before the code is checked.
    Frame->CountryChange(1);
    Frame->eATKod()->SetText(QString::fromLatin1(c.Zip));
    Msgs->Clear();
    QString message;
    // A code that doesn't match returns the wanted format in message. When the country's pattern
    // is itself a broken regular expression, as for CZ here, the check also fails, but message
    // stays empty and a warning box shows the pattern.
    EXPECT_EQ(Frame->ValidateZip(1, message), c.Valid);
    EXPECT_EQ(message, QString::fromUtf8(c.Message));
    EXPECT_EQ(Msgs->Of("warning"), *c.Warning ? QStringList{QString::fromUtf8(c.Warning)} : QStringList());
    Frame->FillDBRec();
    EXPECT_EQ(Record->GetValue("TA_ZIP"), QString::fromLatin1(c.Written));
  }
  Frame->Addresses[1].Country->SelectItemByKey("PL");
  Frame->CountryChange(1);
  EXPECT_EQ(Frame->Addresses[1].ZipPattern->Caption(), "99-999");

  // Enter in the correspondence code fills that address only.
  Frame->eCAKod()->SetText("30-001");
  // Character 13 is the carriage return sent by the Enter key.
  QChar enter(13);
  Frame->eCAKod()->OnKeyPress(Frame->eCAKod(), enter);
  EXPECT_EQ(Frame->cmbCACity()->Text(), "KRAKÓW");
  EXPECT_EQ(Frame->Addresses[2].PostOffice->Text(), "KRAKÓW");
  EXPECT_EQ(Frame->cmbPACity()->Text(), "");
  EXPECT_EQ(Frame->cmbTACity()->Text(), "");

  // The permanent address's province sets the health-fund branch, asked
  // first when another branch was chosen.
  Frame->cmbIllsTreasury->SelectItemByKey("2");
  Msgs->Clear();
  Msgs->Answers = {false};
  Frame->eASKod()->SetText("30-001");
  Frame->ZipExit(0);
  // The refusal concerns only the branch: the province is filled in all the same.
  EXPECT_EQ(Frame->Addresses[0].Province->SelectedKey(), "6");
  EXPECT_EQ(Msgs->Of("question"), QStringList({"Wybrać kasę chorych zgodnie z województwem?"}));
  EXPECT_EQ(Frame->cmbIllsTreasury->SelectedKey(), "2");
  // Clears the city filled by the first exit, so the second one starts from an empty city again
  // and differs only in the answer.
  Frame->cmbPACity()->SetText("");
  Msgs->Answers = {true};
  Frame->ZipExit(0);
  EXPECT_EQ(Frame->cmbIllsTreasury->SelectedKey(), "6");
}

TEST_P(PersonalFrameServerTest, TheCorrespondenceFlagsExcludeEachOther) {
  Frame->DoShowAdd();
  // Shows the three flags as one string, such as "-T-", so a failed check reveals all of them at
  // once.
  const auto flags = [this] {
    return QString("%1%2%3")
        .arg(Frame->chbUsePA()->Checked() ? 'P' : '-')
        .arg(Frame->chbUseTA()->Checked() ? 'T' : '-')
        .arg(Frame->chbUseCA()->Checked() ? 'C' : '-');
  };
  EXPECT_EQ(flags(), "P--");
  Frame->chbUseTA()->SetChecked(true);
  Frame->UseForMailClick(1);
  EXPECT_EQ(flags(), "-T-");
  // Unticking the active flag must not leave the student without a mailing address: T falls back
  // to P, and P below falls back to C.
  Frame->chbUseTA()->SetChecked(false);
  Frame->UseForMailClick(1);
  EXPECT_EQ(flags(), "P--");
  Frame->chbUsePA()->SetChecked(false);
  Frame->UseForMailClick(0);
  EXPECT_EQ(flags(), "--C");
  Frame->FillDBRec();
  // Compared through the box's own IBBool, because the stored form of true belongs to the control
  // and is not spelled out here.
  EXPECT_EQ(Record->GetValue("USE_CA"), Frame->chbUseCA()->IBBool());
  // The copy of the permanent address.
  Frame->cmbPACity()->SetText("TARNÓW");
  Frame->Addresses[0].Province->SelectItemByKey("6");
  Frame->btnCopyPA_CAClick();
  EXPECT_EQ(Frame->cmbCACity()->Text(), "TARNÓW");
  EXPECT_EQ(Frame->Addresses[2].Province->SelectedKey(), "6");
  EXPECT_EQ(Frame->cmbTACity()->Text(), "");
}

TEST_P(PersonalFrameServerTest, EveryColumnGoesBackAsItWasShown) {
  // The stored characters for true and false are asked from a check box of the frame instead of
  // being written as constants.
  const QString yes = Frame->chbMarked->GetCharTrue(), no = Frame->chbMarked->GetCharFalse();
  // Values are given exactly as FillDBRec writes them, including padding: "PL " in the address
  // countries but "PL" in BIRTH_COUNTRY, and "10115 " with one blank. Without the blanks the
  // comparison at the end would fail.
  const std::pair<const char*, QString> values[] = {
      {"PESEL", "01230512341"},         {"ID_CARD_TYPE", "2"},           {"ID_CARD_NO", "ABC123456"},
      {"ID_CARD_ISSUED", "Prezydent Miasta Krakowa"}, {"ID_CARD_COUNTRY", "PL "}, {"PREV_NAME", "Nowak"},
      {"MOTHER_FNAME", "Anna"},         {"FATHER_FNAME", "Jan"},         {"BIRTH_PLACE", "KRAKÓW"},
      {"BIRTH_DATE", "2001-03-05"},     {"BIRTH_COUNTRY", "PL"},         {"SEX", "K"},
      {"PA_CITIZEN_PL", yes},           {"NATIONALITY_PL", no},          {"NATIONALITY", "ukraińska"},
      {"ANCESTRY_PL", yes},             {"FOREIGN_STUDY_RULES", "2"},    {"MOBILE_PHONE_NO", "600 100 200"},
      {"EMAIL", "anna@example.pl"},     {"EMAIL1", "a.n@example.pl"},    {"MARKED", yes},
      {"ILLS_TREASURY", "6"},           {"DISTANCE", "2"},               {"TOWN_SIZE", "3"},
      {"TOWN", yes},                    {"PA_COMMUTING", yes},           {"USE_PA", no},
      {"USE_CA", yes},                  {"CA_EMAIL", "dom@example.pl"},  {"PA_ZIP", "30-001"},
      {"PA_PLACE", "KRAKÓW"},           {"PA_POSTOFFICE", "KRAKÓW"},     {"PA_STREET", "ul. Grodzka"},
      {"PA_PHONE_NO", "12 000 00 00"},  {"PA_PROVINCE", "6"},            {"PA_POWIAT", "2"},
      {"PA_COMMUNE", "KRAKÓW"},         {"PA_COUNTRY", "PL "},           {"TA_ZIP", "10115 "},
      {"TA_PLACE", "BERLIN"},           {"TA_COUNTRY", "DE "},           {"CA_ZIP", "00-950"},
      {"CA_PLACE", "WARSZAWA"},         {"CA_PROVINCE", "7"},            {"CA_COUNTRY", "PL "},
  };
  for (const auto& [column, value] : values) Record->UpdateValue(QString::fromLatin1(column), value);
  // Ukrainian and Polish citizenships.
  Record->UpdateValue("CITIZENSHIPS", "1,2");
  Frame->PaintDBRec("1");
  EXPECT_EQ(Frame->StartingPESEL, "01230512341");
  EXPECT_TRUE(Frame->chbObywatelPL->Checked());
  // The nationality edit is open although the Polish citizenship box is ticked, because the record
  // has a different nationality and NATIONALITY_PL set to no.
  EXPECT_TRUE(Frame->eNationality->Enabled());
  EXPECT_TRUE(Frame->chbUseCA()->Checked());
  EXPECT_FALSE(Frame->chbUsePA()->Checked());
  // Writing into a fresh record makes a column that FillDBRec misses show up as a difference. In
  // Record the value set above would still be there and hide it.
  TDbRecord copy("E_STUDENTS", QStringLiteral("ID,") + QString::fromLatin1(PersonalFrameColumns), wtEdit, true,
                 QString());
  Frame->FDBRec = &copy;
  Frame->FillDBRec();
  for (const auto& [column, value] : values)
    EXPECT_EQ(copy.GetValue(QString::fromLatin1(column)), value) << column;
  EXPECT_EQ(copy.GetValue("CITIZENSHIPS"), "1,2");
  // No province: the zero entry.
  EXPECT_EQ(copy.GetValue("TA_PROVINCE"), "0");
  EXPECT_EQ(copy.GetValue("PA_POWIAT"), "2");
  // The copy is local and dies with this test body, while the frame lives on into TearDown.
  Frame->FDBRec = Record.get();
}

TEST_P(PersonalFrameServerTest, ThePhotoIsLoadedRatedAndDeletedInTheDatabase) {
  const QString file = Jpeg();
  const int before = Photos();
  // Adding: no row to link the photo to.
  Frame->DoShowAdd();
  Frame->LoadPicture(file);
  EXPECT_EQ(Photos(), before);

  const QString id = ReadStudent();
  // Makes the record say there is no photo, whatever was read for this student.
  Record->UpdateValue("PHOTO_ID", "0");
  // Painting the record takes the frame out of add mode. EditedID comes from the record's ID and
  // is the row later photo updates go to.
  Frame->PaintDBRec(QString());
  EXPECT_EQ(Frame->EditedID, id);
  EXPECT_EQ(Frame->lPhoto->Caption(), "Brak zdjęcia");

  // A link that fails after the insert takes the new photo row away again.
  Script("02", "UPDATE E_STUDENTS SET PHOTO_ID*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  Frame->LoadPicture(file);
  EXPECT_EQ(Photos(), before);
  EXPECT_TRUE(Msgs->Of("error").contains("Błąd podczas zapisu [b]zdjęcia[/b] do bazy danych."))
      << Msgs->Boxes().join('\n').toStdString();
  // COALESCE lets a student whose PHOTO_ID is null count as having no photo.
  EXPECT_EQ(DirectValue("SELECT COALESCE(PHOTO_ID, 0) FROM E_STUDENTS WHERE ID = " + id), "0");

  Msgs->Clear();
  Frame->LoadPicture(file);
  EXPECT_EQ(Photos(), before + 1);
  const QString photo = DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID = " + id);
  EXPECT_EQ(Record->GetValue("PHOTO_ID"), photo);
  EXPECT_EQ(DirectValue("SELECT PHOTO_STATUS FROM E_STUDENTS WHERE ID = " + id), "2");
  EXPECT_EQ(Msgs->Of("info"), QStringList({"Poprawnie zapisano [b]zdjęcie[/b] do bazy danych."}));
  EXPECT_TRUE(Frame->btnShowPhoto->Visible());

  // Loading over a photo that is not shown replaces it: still one row.
  CurrentUser().PhotoAutoShow = false;
  Frame->PaintDBRec(QString());
  EXPECT_EQ(Frame->lPhoto->Caption(), "Jest zdjęcie");
  Frame->LoadPicture(file);
  CurrentUser().PhotoAutoShow = true;
  EXPECT_EQ(Photos(), before + 1);
  // The same PHOTO_ID shows that the existing row was kept and reused, not deleted and inserted
  // anew.
  EXPECT_EQ(DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID = " + id), photo);

  // The viewer's status is written.
  Frame->OnShowViewer = [](TfrmPicture* AViewer) {
    EXPECT_TRUE(AViewer->pPhotoStatus->Visible());
    EXPECT_EQ(AViewer->PhotoStatus(), 2);
    AViewer->cbPhotoStatus->SelectItemByKey("3");
    AViewer->cbPhotoStatus->OnChange(AViewer->cbPhotoStatus);
    return int(mrOk);
  };
  Frame->btnShowPhotoClick();
  EXPECT_EQ(DirectValue("SELECT PHOTO_STATUS FROM E_STUDENTS WHERE ID = " + id), "3");

  // Delete: the photo row goes, the student is reset.
  Msgs->Answers = {true};
  Frame->btnClearPhotoClick();
  EXPECT_EQ(Photos(), before);
  EXPECT_EQ(DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ID = " + id), "0");
  EXPECT_EQ(DirectValue("SELECT PHOTO_STATUS FROM E_STUDENTS WHERE ID = " + id), "0");
  EXPECT_EQ(Frame->lPhoto->Caption(), "Brak zdjęcia");
  EXPECT_FALSE(Frame->btnShowPhoto->Visible());
}

TEST_P(PersonalFrameServerTest, TheViewerFitsThePictureAndSavesItAsJpeg) {
  auto* viewer = Make<TfrmPicture>(Host);
  QImage image(Jpeg());
  ASSERT_FALSE(image.isNull());
  // Picture and status are set before the viewer is shown, since the height checked below depends
  // on the picture.
  viewer->Image->Picture().SetImage(image.convertToFormat(QImage::Format_RGB32));
  viewer->SetPhotoStatus(1);
  EXPECT_EQ(viewer->cbPhotoStatus->Text(), "Nierozpatrzone");
  UiTest::ShowAndWait(viewer);
  EXPECT_EQ(viewer->Caption(), "Zdjęcie");
  EXPECT_EQ(viewer->lPicSize->Caption(), "Rozmiar zdjęcia [pix]: 120 x 150");
  // Setting the status from code does not count as a change by the user.
  EXPECT_FALSE(viewer->Modified());
  // The height is the picture's 150 pixels, the three panels and a margin of 30.
  EXPECT_EQ(viewer->ClientHeight(),
            150 + viewer->pPhotoStatus->Height() + viewer->pPhotoInfo->Height() + viewer->pButtons->Height() + 30);
  Grab(viewer, QStringLiteral("frmPicture.png"));
  const QString saved = Dir.filePath("saved.jpg");
  ASSERT_TRUE(viewer->SavePictureToFile(saved));
  // Only the size is compared, because JPEG is lossy and the pixels may differ after saving.
  EXPECT_EQ(QImage(saved).size(), QSize(120, 150));
  viewer->Free();
}

// Bool() supplies false and true, so each test runs twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, PersonalFrameServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
