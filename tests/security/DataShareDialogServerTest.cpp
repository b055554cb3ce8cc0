// The disclosure dialog as a real offscreen window against the stand-in
// server on both databases: its lists come from the two configurable
// dictionaries, a date after today is refused, a failed save keeps the
// dialog open with its text, and a good save closes it with the row written.
#include "tests/support/LoggedInFixture.h"
#include "tests/support/LayoutCheck.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "platform/ui/UiTest.h"
#include "security/DataShare.GUI.AE.h"

#include <QDir>
#include <QImage>

namespace {

class DataShareDialogTest : public LoggedInTest {
protected:
  void TearDown() override {
    Direct("DELETE FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO LIKE 'OKNO%'");
    LoggedInTest::TearDown();
  }
  int Rows(const QString& AInfo) {
    return DirectValue("SELECT COUNT(*) FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = '" + AInfo + "'").toInt();
  }
};

TEST_P(DataShareDialogTest, FutureDateAndFailedSaveKeepTheDialogWithItsText) {
  TDataShareRecord r;
  r.Student.ID = 4;
  r.Student.Name = "Kowalska";
  r.Student.Forename = "Anna";
  r.Student.Album = 100011;
  r.Student.Degno = 1;
  r.Student.Pesel = "95010100100";
  struct TStep {
    const char* Name;
    bool Tomorrow, FailInsert;
    bool OpenAfter;
    const char* Box;
  };
  const std::vector<TStep> steps = {
      {"tomorrow", true, false, true, "warning: Nie można wpisać przyszłej daty"},
      {"refused by the server", false, true, true, "error: Błąd zapisu rekordu udostępniania danych||"},
      {"saved", false, false, false, nullptr},
  };
  QStringList recipients, student;
  std::vector<bool> openAfter;
  QStringList boxes, texts;
  QImage shot;
  QStringList clipped;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto* f = dynamic_cast<TfrmDataShareAE*>(&F);
    ASSERT_NE(f, nullptr);
    f->dpShareDate->SetDate(Date());
    shot = UiTest::Grab(f);
    clipped = LayoutCheck::ClippedTexts(f);
    LayoutCheck::SavePicture(f, Postgres() ? "frmDataShareAE-pg" : "frmDataShareAE-fb");
    recipients = f->cbDataRecipient->Items().Text().split("\r\n", Qt::SkipEmptyParts);
    student = {f->eStudent->Text(), f->eAlbum->Text(), f->ePesel->Text()};
    f->mShareInfo->SetText("OKNO zakres danych");
    f->cbDataRecipient->SetiKey(2);
    for (const TStep& s : steps) {
      f->dpShareDate->SetDate(TDateTime(Date().Value() + (s.Tomorrow ? 1 : 0)));
      if (s.FailInsert) Script("02", "INSERT INTO *", "ERROR{#}B021:odmowa{#}", true);
      Msgs->Clear();
      f->btnSave->Click();
      openAfter.push_back(f->ModalResult() == mrNone);
      boxes << Msgs->Boxes().join("\n");
      texts << f->mShareInfo->Text();
      if (f->ModalResult() != mrNone) break;
    }
  });
  TfrmDataShareAE* f = Make<TfrmDataShareAE>(nullptr, r);
  const int result = f->ShowModal();
  const TDataShareRecord saved = f->Record();
  f->Free();

  ASSERT_EQ(openAfter.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].Name);
    EXPECT_EQ(openAfter[i], steps[i].OpenAfter);
    if (steps[i].Box) EXPECT_TRUE(boxes[i].startsWith(QString::fromUtf8(steps[i].Box))) << boxes[i].toStdString();
    else EXPECT_TRUE(boxes[i].isEmpty()) << boxes[i].toStdString();
    EXPECT_EQ(texts[i], "OKNO zakres danych");
  }
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Rows("OKNO zakres danych"), 1);
  EXPECT_EQ(DirectValue("SELECT DIC_DATA_RECIPIENT_CD FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO = 'OKNO zakres danych'"), "2");
  EXPECT_EQ(saved.DataRecipientCD, 2);
  EXPECT_EQ(recipients, (QStringList{"---", "Policja", "Sąd", "Komornik"}));
  EXPECT_EQ(student, (QStringList{"Anna Kowalska", "100011/1", "95010100100"}));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.width(), 520);
  // Every caption and value whole: the date, for one, not cut to "20".
  EXPECT_EQ(clipped, QStringList());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("frmDataShareAE.png"));
}

INSTANTIATE_TEST_SUITE_P(Db, DataShareDialogTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
