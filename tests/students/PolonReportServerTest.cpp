// The registry validation report on the register's student list, on both
// databases: up to 3000 rows are read whole without a question; a longer
// report asks for its range (rows 1000 to 1499 read, a count of 0 reads
// none and the grid shows no row, a cancel leaves the grid); rows without an
// error code restrict the grid but carry no message; two imports and the
// revert give the plain list back; a report in the client's layout never
// reaches the server, one in the register's form is stored under its slug,
// converted by "55" and read with its UTF-8 messages; the three file errors
// and a hostile file leave the grid as it was.

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "platform/core/CodePages.h"
#include "platform/ui/UiTest.h"
#include "students/exchange/Polon.ReportImporter.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/students/RegisterServerFixture.h"
#include "tests/students/ReportRangeAnswer.h"

namespace {

const char* const kTitles = "tarvo_id;rodzaj_obiektu;poziom_bledu;dopasowanie;kod_bledu;komunikat;typ_akcji;akcja";

struct TRow {
  int ID;
  QString Code;
  QString Message;
  QString Kind = QStringLiteral("E_STUDENTS");
};

class PolonReportServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    if (HasFatalFailure()) return;
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    ASSERT_TRUE(Dir.isValid());
    List = Shown<TfrmEwdStudentsList>();
    Grid = List->FrameEwdStudentsList->gStudents;
    SettleGrid(Grid);
    for (const auto& row : BodyRows(Server->Sql("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND REC_KIND IN (1, 101) ORDER BY ID")))
      if (!row.empty()) Listed << QString::fromStdString(row[0]).trimmed().toInt();
  }
  void TearDown() override {
    if (Grid) TReportImporter::Revert(Grid);
    RegisterServerTest::TearDown();
  }
  // A report in the client's layout; the message in UTF-8 bytes.
  QString Report(const QString& AName, const QList<TRow>& ARows) {
    QByteArray text = QByteArray(kTitles) + "\r\n";
    for (const TRow& r : ARows)
      text += QString::number(r.ID).toLatin1() + ';' + ToAnsi(r.Kind) + ";2;80;" + ToAnsi(r.Code) + ";\"" +
              r.Message.toUtf8() + "\";" + (r.Code.isEmpty() ? "0" : "1") + ";\"akcja\"\r\n";
    return Write(AName, text);
  }
  QString Write(const QString& AName, const QByteArray& AText) {
    const QString path = QDir(Dir.path()).filePath(AName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AText);
    return path;
  }
  // ARows rows, each with a code, IDs from AFirst on.
  QString Numbered(int ARows, int AFirst) {
    QList<TRow> rows;
    for (int i = 0; i < ARows; ++i) rows << TRow{AFirst + i, QStringLiteral("B%1").arg(i), QStringLiteral("wiersz %1").arg(i)};
    return Report(QStringLiteral("duzy.csv"), rows);
  }
  std::unique_ptr<TErrorMap> Import(const QString& APath) {
    auto map = TReportImporter::Import(Grid, QStringLiteral("S.ID"), QStringLiteral("E_STUDENTS"), APath);
    SettleGrid(Grid);
    return map;
  }
  // The error text an import raises; empty when it raised nothing.
  QString Failure(const QString& APath) {
    try {
      Import(APath);
    } catch (const EAbort&) {
      return QStringLiteral("(abort)");
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  }
  QList<int> GridIDs() {
    QList<int> out;
    for (int r = Grid->FixedRows(); r < Grid->FixedRows() + Grid->CachedRowsCurrent(); ++r)
      out << Grid->GetCell(QStringLiteral("ID"), r).trimmed().toInt();
    return out;
  }
  // Answers the range dialog with the two texts (or cancels it).
  std::unique_ptr<UiTest::ModalResponder> Range(const QString& AStart, const QString& ACount, bool AOk = true) {
    return AnswerReportRange(AStart, ACount, AOk, Asked, Presets);
  }

  QTemporaryDir Dir;
  TfrmEwdStudentsList* List = nullptr;
  TLigGrid* Grid = nullptr;
  QList<int> Listed;
  QString Asked;
  QStringList Presets;
};

TEST_P(PolonReportServerTest, ThreeThousandRowsAreReadWholeAndRestrictTheGrid) {
  ASSERT_GE(Listed.size(), 3);
  const QString base = Grid->SQL_BaseFilter;
  // Two listed students among 3000 rows; the other IDs name nobody.
  QList<TRow> rows;
  rows << TRow{Listed[0], "B1", "Brak numeru PESEL — zażółć"} << TRow{Listed[2], "", ""};
  for (int i = 0; rows.size() < kReportMaxRows; ++i) rows << TRow{900000 + i, "W", "inny"};
  auto responder = Range("0", "0");
  ClearLog();
  const auto map = Import(Report("raport.csv", rows));
  EXPECT_EQ(responder->Calls(), 0) << "no range to ask for";
  EXPECT_TRUE(Log("49").isEmpty() && Log("55").isEmpty()) << "a report in our layout stays on the workstation";
  ASSERT_TRUE(map);
  EXPECT_EQ(map->Count(), kReportMaxRows - 1) << "the row without a code has no message";
  ASSERT_NE(map->Find(Listed[0]), nullptr);
  const TReportEntry& e = map->Find(Listed[0])->front();
  EXPECT_EQ(e.errorMsg, "Brak numeru PESEL — zażółć");
  EXPECT_EQ(e.ErrorLevelName(), "Błąd");
  EXPECT_EQ(e.action.KindName(), "Przypisz");
  EXPECT_TRUE(e.IsMatched());
  EXPECT_EQ(map->Find(Listed[2]), nullptr);
  ASSERT_NE(map->Find(900000 + 2997), nullptr) << "the last row is read";
  // Only the two named students, painted green.
  QList<int> shown = GridIDs();
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, QList<int>({Listed[0], Listed[2]})) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Grid->SQL_BaseFilter.contains(" OR S.ID IN (")) << "3000 IDs in groups";
  EXPECT_NE(dynamic_cast<TPolonCustomRowColor*>(Grid->CustomRowColor()), nullptr);
  EXPECT_EQ(Grid->CustomRowColor()->GetCustomColor("ID", QString::number(Listed[0])), TColor(65280));
  TReportImporter::Revert(Grid);
  SettleGrid(Grid);
  EXPECT_EQ(Grid->SQL_BaseFilter, base);
}

TEST_P(PolonReportServerTest, ALongReportAsksForItsRange) {
  const QString path = Numbered(3500, 100000);
  struct {
    const char *Start, *Count;
    int First, Rows;
  } const cases[] = {
      {"1000", "500", 1000, 500},
      {"", "", 0, 0},           // no numbers: from the first row, none
      {"3499", "3000", 3499, 1}, // the last row: only it
      {"3500", "5000", 0, 3000}, // past the end, over the cap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Start) + "/" + c.Count);
    auto responder = Range(c.Start, c.Count);
    const auto map = Import(path);
    EXPECT_EQ(responder->Calls(), 1);
    EXPECT_EQ(Asked, "Wielkośc pliku przekracza 3000 rekordów. Proszę określić przedział.");
    EXPECT_EQ(Presets, QStringList({"0", "3000"}));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Count(), c.Rows);
    if (c.Rows) {
      EXPECT_NE(map->Find(100000 + c.First), nullptr);
      EXPECT_NE(map->Find(100000 + c.First + c.Rows - 1), nullptr);
    }
    EXPECT_EQ(map->Find(100000 + c.First - 1), nullptr);
    EXPECT_EQ(map->Find(100000 + c.First + c.Rows), nullptr);
  }
  TReportImporter::Revert(Grid);
  SettleGrid(Grid);
  // A count of 0 gives no ID: the grid shows no row.
  auto responder = Range("0", "0");
  Import(path);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 0);
  TReportImporter::Revert(Grid);
  SettleGrid(Grid);
  const QList<int> plain = GridIDs();
  // A cancel gives no messages and leaves the grid.
  auto cancel = Range("0", "10", false);
  const auto none = Import(path);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsEmpty());
  EXPECT_FALSE(TReportImporter::InReportMode(Grid));
  EXPECT_EQ(GridIDs(), plain);
}

TEST_P(PolonReportServerTest, TwoImportsAndTheRevertGiveThePlainList) {
  ASSERT_GE(Listed.size(), 3);
  const QString base = Grid->SQL_BaseFilter, filter = Grid->SQL_Filter;
  bool ownHandler = false;
  Grid->OnBeforeRefresh = [&ownHandler](TObject*) { ownHandler = true; };
  const QList<int> plain = GridIDs();
  Import(Report("a.csv", {TRow{Listed[0], "A", "a"}}));
  EXPECT_EQ(GridIDs(), QList<int>({Listed[0]}));
  Import(Report("b.csv", {TRow{Listed[1], "B", "b"}}));
  EXPECT_EQ(GridIDs(), QList<int>({Listed[1]}));
  ownHandler = false;
  TReportImporter::Revert(Grid);
  SettleGrid(Grid);
  EXPECT_TRUE(ownHandler) << "the list's own handler runs again";
  EXPECT_EQ(Grid->SQL_BaseFilter, base);
  EXPECT_EQ(Grid->SQL_Filter, filter);
  EXPECT_EQ(dynamic_cast<TPolonCustomRowColor*>(Grid->CustomRowColor()), nullptr) << "no green left";
  EXPECT_EQ(GridIDs(), plain);
  EXPECT_FALSE(TReportImporter::InReportMode(Grid));
  TReportImporter::Revert(Grid);  // nothing to revert
  EXPECT_EQ(Grid->SQL_BaseFilter, base);
  Grid->OnBeforeRefresh = nullptr;
}

// A window closed in report mode leaves its grid's state behind: the next
// window of the same names starts from its own list, and its revert never
// brings back the freed window's handler.
TEST_P(PolonReportServerTest, AWindowClosedInReportModeLeavesNothingToTheNext) {
  ASSERT_GE(Listed.size(), 2);
  bool oldHandler = false;
  Grid->OnBeforeRefresh = [&oldHandler](TObject*) { oldHandler = true; };
  Import(Report("a.csv", {TRow{Listed[0], "A", "a"}}));
  Forms.removeAll(List);
  List->Free();
  List = Shown<TfrmEwdStudentsList>();
  Grid = List->FrameEwdStudentsList->gStudents;
  SettleGrid(Grid);
  EXPECT_FALSE(TReportImporter::InReportMode(Grid));
  const QString base = Grid->SQL_BaseFilter, filter = Grid->SQL_Filter;
  const QList<int> plain = GridIDs();
  Import(Report("b.csv", {TRow{Listed[1], "B", "b"}}));
  EXPECT_EQ(GridIDs(), QList<int>({Listed[1]}));
  oldHandler = false;
  TReportImporter::Revert(Grid);
  SettleGrid(Grid);
  EXPECT_FALSE(oldHandler);
  EXPECT_EQ(Grid->SQL_BaseFilter, base);
  EXPECT_EQ(Grid->SQL_Filter, filter);
  EXPECT_EQ(GridIDs().size(), plain.size()) << "the plain list again";
}

TEST_P(PolonReportServerTest, TheRegistersFormIsConvertedOnTheServerUnderItsSlug) {
  ASSERT_GE(Listed.size(), 2);
  const QByteArray form = "POLON RAPORT WALIDACJI\r\nE_STUDENTS\t" + QByteArray::number(Listed[1]) +
                          "\tOSTRZEZENIE\t40\tP7\tNazwisko różni się: \"Żółć\"; sprawdź\t-\t\r\n";
  const QString path = Write(QStringLiteral("Raport POL-on.txt"), form);
  ClearLog();
  const auto map = Import(path);
  ASSERT_EQ(Log("55").size(), 1);
  const QString stored = Log("55")[0].Body.section(QStringLiteral("{#}"), 0, 0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^polon/[0-9]+_raport-pol-on\\.txt$")).match(stored).hasMatch())
      << stored.toStdString();
  EXPECT_EQ(Log("55")[0].Body.section(QStringLiteral("{#}"), 1, 2), "polon/test.csv{#}polon");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Server->StorageRoot()) + u'/' + stored));
  EXPECT_TRUE(QFile::exists(QDir(Dir.path()).filePath("converted_" + stored.section(u'/', 1))));
  ASSERT_TRUE(map);
  ASSERT_NE(map->Find(Listed[1]), nullptr);
  const TReportEntry& e = map->Find(Listed[1])->front();
  EXPECT_EQ(e.errorMsg, "Nazwisko różni się: \"Żółć\"; sprawdź");
  EXPECT_EQ(e.errorCode, "P7");
  EXPECT_EQ(e.ErrorLevelName(), "Ostrzeżenie");
  EXPECT_EQ(e.action.KindName(), "-");
  EXPECT_FALSE(e.IsMatched());
  EXPECT_EQ(GridIDs(), QList<int>({Listed[1]}));
}

TEST_P(PolonReportServerTest, BadFilesLeaveTheGrid) {
  const QString base = Grid->SQL_BaseFilter;
  const QList<int> plain = GridIDs();
  const auto unchanged = [&] {
    EXPECT_EQ(Grid->SQL_BaseFilter, base);
    EXPECT_EQ(GridIDs(), plain);
    EXPECT_FALSE(TReportImporter::InReportMode(Grid));
  };
  EXPECT_EQ(Failure(Write("pusty.csv", QByteArray(kTitles) + "\r\n")), "Brak danych w raporcie");
  unchanged();
  EXPECT_EQ(Failure(Report("nauczyciele.csv", {TRow{1, "A", "a", "E_TEACHERS"}})), "Błędny typ raportu");
  unchanged();
  // The register's form of another kind, converted.
  EXPECT_EQ(Failure(Write("inny.txt", "POLON RAPORT WALIDACJI\nE_TEACHERS\t7\tINFO\t1\tX\ty\t-\t\n")),
            "Błędny typ raportu");
  unchanged();
  // A hostile file: the server refuses it, the link shows why.
  Msgs->Clear();
  QByteArray hostile("\x00\xff;;x\n", 6);
  for (int i = 0; i < 5000; ++i) hostile += QByteArray("\x81\x00;\xff{#}{|}\r\n", 13);
  EXPECT_EQ(Failure(Write("zly.bin", hostile)), "(abort)");
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Nieznany format raportu")) << Msgs->Boxes().join('\n').toStdString();
  unchanged();
  // A conversion that gives no report.
  Script("55", "*", "OK{#}", true);
  QDir(QString::fromStdString(Server->StorageRoot())).mkpath("polon");
  Write("junk.csv", "a;b;c\n1");
  QFile::remove(QString::fromStdString(Server->StorageRoot()) + "/polon/test.csv");
  ASSERT_TRUE(QFile::copy(QDir(Dir.path()).filePath("junk.csv"), QString::fromStdString(Server->StorageRoot()) + "/polon/test.csv"));
  EXPECT_EQ(Failure(Write("dziwny.txt", "cokolwiek\nx\n")), "Błędny plik raportu");
  unchanged();
}

INSTANTIATE_TEST_SUITE_P(Db, PolonReportServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
