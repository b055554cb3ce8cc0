// The disclosure dialog as a real offscreen window against the stand-in
// server on both databases: its lists come from the two configurable
// dictionaries, a date after today is refused, a failed save keeps the
// dialog open with its text, a good save closes it with the row written,
// and a trip through the recipients' dictionary editor keeps what the entry
// holds.
#include "tests/support/LoggedInFixture.h"
#include "tests/support/LayoutCheck.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "platform/ui/UiTest.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/windows/DicEditor.h"
#include "security/DataShare.GUI.AE.h"
#include "security/DataShare.GUI.Frame.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScopeGuard>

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

// The round trip through the recipients' dictionary as a user makes it:
// the register's row Sąd / Odmówiono / 2026-04-15 edited, "..." opens the
// real dictionary editor on "Sąd", the user moves to another entry and
// presses OK, then "Zapisz": the row keeps its recipient, decision and date
// in the database (the dialog's reload after the editor used to put both
// lists on "---" and the date on today, and the save stored that).
TEST_P(DataShareDialogTest, DictionaryRoundTripKeepsRecipientDecisionAndDate) {
  EditConfigDictionaryHook = [](const QString& AName, int ACurrentCD) { EditConfigurableDictionary(AName, ACurrentCD); };
  auto clean = qScopeGuard([] { EditConfigDictionaryHook = nullptr; });
  const QString where = QStringLiteral("SHARE_INFO = 'Przebieg studiów'");
  const QString id = DirectValue("SELECT ID FROM G_DATA_SHARE_REQUEST WHERE " + where);
  ASSERT_FALSE(id.isEmpty());
  const auto row = [&] {
    QStringList fields;
    for (const char* column : {"DIC_DATA_RECIPIENT_CD", "DIC_SHARE_DECISION_CD", "SHARE_DATE"})
      fields << DirectValue(QStringLiteral("SELECT %1 FROM G_DATA_SHARE_REQUEST WHERE ID = %2").arg(column, id)).left(10);
    return fields;
  };
  ASSERT_EQ(row(), (QStringList{"2", "2", "2026-04-15"}));

  InstallUniversalGridHooks();
  auto* window = Make<TfrmDataShare>(nullptr);
  auto free = qScopeGuard([window] { window->Free(); });
  UiTest::ShowAndWait(window);
  TframeDataShare* frame = window->frameDataShare;
  frame->ApplyFilter();
  QElapsedTimer t;
  t.start();
  while (frame->gDataShare->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  ASSERT_GT(frame->gDataShare->SelectRowWithKeyValues(id), 0);

  int editorCD = -1;
  QString editorPicked;
  QStringList before, after;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    if (auto* editor = dynamic_cast<TfrmDicEditor*>(&F)) {
      UiTest::ProcessEvents();  // the grid's first paint
      editorCD = editor->ogMain->GetCurrentRowCellAsInt("cd");
      const int row = editor->ogMain->FindRowWithKeyValues("1");
      ASSERT_GT(row, 0);
      editor->ogMain->SelectCell(editor->ogMain->CurrentCol(), row);
      editor->ogMain->CurrentRowChange();
      editorPicked = editor->ogMain->GetCurrentRowCell("nme");
      editor->btnOK->Click();
      return;
    }
    auto* f = dynamic_cast<TfrmDataShareAE*>(&F);
    ASSERT_NE(f, nullptr) << F.ClassName().toStdString();
    before = {f->cbDataRecipient->Text(), f->cbShareDecision->Text(), f->dpShareDate->Text()};
    f->btnEditDic->Click();
    after = {f->cbDataRecipient->Text(), f->cbShareDecision->Text(), f->dpShareDate->Text()};
    f->btnSave->Click();
  });
  ASSERT_TRUE(frame->EditEntry());
  EXPECT_EQ(before, (QStringList{"Sąd", "Odmówiono", "2026-04-15"}));
  EXPECT_EQ(editorCD, 2);
  EXPECT_EQ(editorPicked, "Policja");
  EXPECT_EQ(after, before);
  EXPECT_EQ(row(), (QStringList{"2", "2", "2026-04-15"}));
  for (const QString& box : Msgs->Boxes()) EXPECT_FALSE(box.startsWith("error")) << box.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, DataShareDialogTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
