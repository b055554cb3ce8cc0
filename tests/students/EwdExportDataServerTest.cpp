// The teaching office's monthly DBF export on both databases, over the
// demo's operations of faculty 1 (its entry's ID is 2): opened from the main
// menu (grabbed to a PNG), December 2025 names W01M2512.dbf and gives the
// golden file, read back by shapelib (40 fields, 346-byte records, code page
// 852): the operations up to 1 January, operation 14 with surname and reason
// swapped, branch 1 written as 0 and branch 0 left empty, and no operation of
// faculty 2 or of another code; January's removal without text writes its
// reason's name; a second export to the same name is refused; an empty month
// informs and writes no file; the year check.

#include <shapefil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "students/exchange/taEwdExportData.h"
#include "tests/students/RegisterServerFixture.h"
#include "tests/students/ExportFiles.h"

namespace {

class EwdExportDataServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
  }
  // The main menu's action; AInside runs while the window is shown.
  void OpenFromMenu(const std::function<void(TfrmEwdExportData&)>& AInside) {
    RegisterEwdExportDataWindow();
    RunFromMainMenu<TfrmEwdExportData>(Main, "acEwdExportJXq", AInside, [this] { Msgs->Clear(); });
  }
  // Chooses the faculty of that code, the year and the month, the folder the test's.
  void Choose(TfrmEwdExportData& F, int AFaculty, const QString& AYear, const QString& AMonth) {
    const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
    for (const TMajorsEntry* e : *majors)
      if (e->StudyVector.FLevel == 1 && e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == AFaculty)
        F.ocbFaculty->SelectItemByKey(QString::number(e->ID));
    F.eFileName->SetText(Dir.filePath("x.dbf"));
    F.ocbYear->SelectItemByKey(AYear);
    F.ocbMonth->SelectItemByKey(AMonth);
    F.ocbChange();
  }
  QTemporaryDir Dir;
};

TEST_P(EwdExportDataServerTest, DecemberGivesTheGoldenFileOfTheFacultysOwnOperations) {
  const QString file = Dir.filePath("W01M2512.dbf");
  OpenFromMenu([&](TfrmEwdExportData& F) {
    EXPECT_EQ(F.Caption(), "Ewidencja: eksport danych o przebiegu studiów");
    EXPECT_EQ(F.ocbYear->SelectedKey(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(F.ocbMonth->Items().Count(), 12);
    Choose(F, 1, "2025", "12");
    // The faculty's entry ID is not its code.
    EXPECT_NE(F.ocbFaculty->SelectedKey(), "1");
    EXPECT_EQ(QDir::fromNativeSeparators(F.eFileName->Text()), file);
    const QString png = QDir::currentPath() + QStringLiteral("/ewd_export_data_%1.png").arg(Postgres() ? "pg" : "fb");
    UiTest::GrabToPng(&F, png);
    EXPECT_GT(QFileInfo(png).size(), 0);
    F.bbOKClick();
    EXPECT_EQ(F.ModalResult(), mrOk);
  });
  EXPECT_EQ(Msgs->Boxes(),
            QStringList({"info: Eksport danych zakończono pomyślnie.||Liczba wyeksportowanych rekordów: 2||Plik: " +
                         QDir::toNativeSeparators(file)}));
  QByteArray bytes = ExportFileBytes(file);
  ASSERT_GT(bytes.size(), 1313);
  // The header's date of the last update is the day of the export.
  const QDate today = QDate::currentDate();
  const char updated[] = {char(today.year() - 1900), char(today.month()), char(today.day())};
  EXPECT_EQ(bytes.mid(1, 3), QByteArray(updated, 3));
  bytes.replace(1, 3, QByteArray("\x7C\x01\x1A", 3));
  EXPECT_EQ(bytes, ExportGolden("W01M2512.dbf", bytes));

  DBFHandle h = DBFOpen(file.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DBFGetFieldCount(h), 40);
  EXPECT_EQ(h->nRecordLength, 346);
  EXPECT_EQ(QByteArray(DBFGetCodePage(h)), "LDID/100");
  ASSERT_EQ(DBFGetRecordCount(h), 2);
  const auto field = [h](int ARecord, const char* AName) {
    return QByteArray(DBFReadStringAttribute(h, ARecord, DBFGetFieldIndex(h, AName))).trimmed();
  };
  const struct {
    int Record;
    const char *Field, *Value;
  } cells[] = {
      {0, "NR_ALB", "69002"},    {0, "OPERACJA", "2"},          {0, "NAZWISKO", "Nowicki"},
      {0, "NR_WYDZ", "1"},        {0, "NR_KIER", "11"},          {0, "NR_FILII", "0"},
      {0, "FAKULTET", "0"},       {0, "DATA_OD", "20251201"},    {0, "DATA_DO", "20260630"},
      {0, "OCE_DY_EGZ", "4.50"},  {0, "MIEJSCE_ST", "Gda\xE4sk"}, {0, "KIERUNEK", "11"},
      {0, "ROK_AKADEM", "25"},    {0, "DATA", "20251205"},       {0, "CZAS", "09:30:00"},
      {0, "UZYTKOWNIK", "1"},     {0, "ANULOWANIE", "F"},        {0, "NR_KOL", "K/7"},
      {1, "NR_ALB", "69003"},    {1, "OPERACJA", "14"},         {1, "NAZWISKO", "Zieli\xE4ska-D\xA5\x62"},
      {1, "PRZYCZ_TXT", "Zieli\xE4ski"}, {1, "NR_FILII", ""},    {1, "MIEJSCE_ST", "\x9D\xA2\x64\xAB"},
      {1, "KIERUNEK", "Biologia"}, {1, "CZAS", "23:59:59"},      {1, "NR_SPEC", ""},
  };
  for (const auto& c : cells) EXPECT_EQ(field(c.Record, c.Field), QByteArray(c.Value)) << c.Record << " " << c.Field;
  DBFClose(h);

  // The same name again: refused, the window stays open.
  OpenFromMenu([&](TfrmEwdExportData& F) {
    Choose(F, 1, "2025", "12");
    Msgs->Clear();
    F.bbOKClick();
    EXPECT_EQ(F.ModalResult(), mrNone);
    ASSERT_EQ(Msgs->Of("warning").size(), 1);
    EXPECT_TRUE(Msgs->Of("warning")[0].startsWith("Plik o podanej nazwie już istnieje!"));
  });
}

TEST_P(EwdExportDataServerTest, JanuarysRemovalsWriteTheReasonsNameAndAnEmptyMonthNoFile) {
  OpenFromMenu([&](TfrmEwdExportData& F) {
    Choose(F, 1, "2026", "01");
    F.bbOKClick();
  });
  const QString file = Dir.filePath("W01M2601.dbf");
  DBFHandle h = DBFOpen(file.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(DBFGetRecordCount(h), 2);
  const auto field = [h](int ARecord, const char* AName) {
    return QByteArray(DBFReadStringAttribute(h, ARecord, DBFGetFieldIndex(h, AName))).trimmed();
  };
  // Changed on 1 January 00:00: January's, not December's.
  EXPECT_EQ(field(0, "NR_ALB"), "69004");
  EXPECT_EQ(field(0, "PRZYCZYNA"), "2");
  EXPECT_EQ(field(0, "PRZYCZ_TXT"), "brak post\xA9p\xA2w w nauce");
  EXPECT_EQ(field(0, "NR_FILII"), "1");
  EXPECT_EQ(field(1, "NR_ALB"), "69005");
  EXPECT_EQ(field(1, "PRZYCZ_TXT"), "");
  DBFClose(h);

  // Faculty 2 in January: nothing; no file, and the window stays open for
  // another choice.
  Msgs->Clear();
  OpenFromMenu([&](TfrmEwdExportData& F) {
    Choose(F, 2, "2026", "01");
    EXPECT_EQ(QFileInfo(F.eFileName->Text()).fileName(), "W02M2601.dbf");
    F.bbOKClick();
    EXPECT_EQ(F.ModalResult(), mrNone);
  });
  EXPECT_EQ(Msgs->Boxes(), QStringList({"info: Brak danych do eksportu dla wybranego miesiąca i wydziału."}));
  EXPECT_FALSE(QFileInfo::exists(Dir.filePath("W02M2601.dbf")));
}

TEST_P(EwdExportDataServerTest, TheYearMustBeAFourDigitNumber) {
  OpenFromMenu([&](TfrmEwdExportData& F) {
    for (const char* year : {"2025", "20x5", "205"}) {
      F.ocbYear->SetText(QString::fromLatin1(year));
      Msgs->Clear();
      EXPECT_EQ(F.ocbYearExit(), QByteArray(year) == "2025") << year;
      EXPECT_EQ(Msgs->Boxes().size(), QByteArray(year) == "2025" ? 0 : 1) << year;
    }
  });
}

TEST(EwdExportDataTest, TheMonthConditionEndsAtTheNextMonthsFirstDay) {
  EXPECT_EQ(TfrmEwdExportData::MonthCondition(2025, 12, 1),
            "((CHANGE_TIME >= '2025-12-01 00:00:00.0' and CHANGE_TIME < '2026-1-01 00:00:00.0') or (CREATE_TIME >= "
            "'2025-12-01 00:00:00.0' and CREATE_TIME < '2026-1-01 00:00:00.0')) and (FAC='1') and (ACTION_CD in (2, 3, "
            "4, 12, 16, 13, 14, 1 ))");
  EXPECT_TRUE(TfrmEwdExportData::MonthCondition(2015, 4, 3).startsWith("((CHANGE_TIME >= '2015-4-01 00:00:00.0' and "
                                                                       "CHANGE_TIME < '2015-5-01"));
}

INSTANTIATE_TEST_SUITE_P(Db, EwdExportDataServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
