// The student CSV export on both databases, over the demo's export students
// (albums 69001 to 69003) selected in the register list: opened from the
// list's "Eksport danych studentów", the demo's column choice with all three
// blocks gives the golden file (Windows-1250, CR LF, no byte-order mark; the
// values holding ";", a double quote or a line break quoted, every other line
// as the plain join); no chosen column writes no file; rows 99 to 101 make one
// "Promotor" column and 99 and 100 alone none; the dictionary modes; the
// bank-account list's unqualified REC_KIND filter runs too; an abort asks and
// saves the part. Every unqualified catalogue column is a column of
// E_STUDENTS alone among the joined tables.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/core/CodePages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "students/exchange/taEwdDataExchange.h"
#include "students/exchange/taEwdExportFields.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/students/RegisterServerFixture.h"
#include "tests/students/ExportFiles.h"

namespace {

class EwdDataExchangeServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    if (HasFatalFailure()) return;
    InstallStudentDataExportHook();
    // As the login window sets it up.
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override {
    RemoveStudentDataExportHook();
    RegisterServerTest::TearDown();
  }
  QString IdOf(int AAlbum) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = %1").arg(AAlbum))
        .trimmed();
  }
  // The register list shown, the export students selected; its frame.
  TFrameEwdStudentsList* RegisterList(const QList<int>& AAlbums) {
    auto* form = Make<TfrmEwdStudentsList>(nullptr);
    Forms << form;
    UiTest::ShowAndWait(form);
    TLigGrid* g = form->FrameEwdStudentsList->gStudents;
    for (int i = 0; i < 200 && g->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
    for (int a : AAlbums) g->SelectedRows->Add(IdOf(a));
    return form->FrameEwdStudentsList;
  }
  // Runs the export window over AGrid; AInside runs while it is shown.
  void Export(TComponent* AOwner, TLigGrid* AGrid, const std::function<void(TfrmEwdDataExchange&)>& AInside) {
    bool seen = false;
    const UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* form = dynamic_cast<TfrmEwdDataExchange*>(&AForm);
      if (!form) return;
      seen = true;
      AInside(*form);
      if (form->ModalResult() == mrNone) form->SetModalResult(mrOk);
    });
    ASSERT_TRUE(StudentDataExportHook);
    StudentDataExportHook(AOwner, AGrid);
    EXPECT_TRUE(seen);
  }
  QTemporaryDir Dir;
};

TEST(EwdDataExchangeTest, OnlyABareRecKindIsQualified) {
  const struct {
    const char *In, *Out;
  } cases[] = {
      {"(S.REC_KIND in (1,101))", "(S.REC_KIND in (1,101))"},
      {"(REC_KIND in (1,101))", "(S.REC_KIND in (1,101))"},
      {"rec_kind=1 and S.ID in (5)", "S.rec_kind=1 and S.ID in (5)"},
      {"X.REC_KIND=1 or OLD_REC_KIND=2 or REC_KIND2=3", "X.REC_KIND=1 or OLD_REC_KIND=2 or REC_KIND2=3"},
      {"S.REM='REC_KIND' and REC_KIND<100", "S.REM='REC_KIND' and S.REC_KIND<100"},
      {"S.REM='it''s REC_KIND' and (REC_KIND>=100)", "S.REM='it''s REC_KIND' and (S.REC_KIND>=100)"},
  };
  for (const auto& c : cases) EXPECT_EQ(QualifyRecKind(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

TEST(EwdDataExchangeTest, OnlyValuesWithASeparatorQuoteOrLineBreakAreQuoted) {
  const struct {
    const char *In, *Out;
  } cases[] = {{"plain", "plain"},           {"", ""},
               {"a;b", "\"a;b\""},           {"Opis \"A\"", "\"Opis \"\"A\"\"\""},
               {"one\r\ntwo", "\"one\r\ntwo\""}, {"one\ntwo", "\"one\ntwo\""}};
  for (const auto& c : cases) EXPECT_EQ(CsvField(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

TEST_P(EwdDataExchangeServerTest, TheListsExportWithAllBlocksGivesTheGoldenFile) {
  TFrameEwdStudentsList* frame = RegisterList({69003, 69001, 69002});
  const QString file = Dir.filePath("studenci.csv");
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    EXPECT_EQ(F.Caption(), "Eksport danych studentów");
    ASSERT_EQ(F.slExportCSV.size(), 105);
    EXPECT_FALSE(F.cbDiploma->Checked());
    F.cbDiploma->SetChecked(true);
    F.cbRemoval->SetChecked(true);
    F.cbPractice->SetChecked(true);
    const QString png =
        QDir::currentPath() + QStringLiteral("/ewd_data_exchange_%1.png").arg(Postgres() ? "pg" : "fb");
    UiTest::GrabToPng(&F, png);
    EXPECT_GT(QFileInfo(png).size(), 0);
    const UiTest::SaveDialogResponder dialog([&](const TSaveDialog& D) {
      EXPECT_EQ(D.Title, "Zapisz dane kandydatów w pliku CSV");
      EXPECT_EQ(D.DefaultExt, "CSV");
      return file;
    });
    F.btnExportCSVClick();
  });
  EXPECT_EQ(Msgs->Boxes(), QStringList({"info: Do pliku CSV wyeksportowano 3 studentów."}));
  const QByteArray bytes = ExportFileBytes(file);
  EXPECT_EQ(bytes, ExportGolden("student-export.csv", bytes)) << bytes.toStdString();
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // Four lines; the quoted values keep their line break inside the quotes.
  const QList<QByteArray> lines = bytes.split('\n');
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_TRUE(bytes.contains(ToAnsi(QStringLiteral("\"Pokój 5; piętro 2\""))));
  EXPECT_TRUE(bytes.contains("\"Opis \"\"A\"\"\r\ndruga linia\"") || bytes.contains("\"Opis \"\"A\"\"\ndruga linia\""));
}

TEST_P(EwdDataExchangeServerTest, TheColumnChoiceDecidesTheColumns) {
  TFrameEwdStudentsList* frame = RegisterList({69001, 69002});
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    const auto choose = [&F](const QList<int>& ARows) {
      for (int r = 1; r < F.slExportCSV.size(); ++r) F.slExportCSV[r] = ARows.contains(r) ? "1" : "0";
    };
    // No column: no file, even with the three blocks, and no message.
    choose({});
    for (TLigCheckBox* c : {F.cbDiploma, F.cbRemoval, F.cbPractice}) c->SetChecked(true);
    Msgs->Clear();
    F.ExportCSV(Dir.filePath("pusty.csv"));
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("pusty.csv")));
    EXPECT_EQ(Msgs->Boxes(), QStringList());
    for (TLigCheckBox* c : {F.cbDiploma, F.cbRemoval, F.cbPractice}) c->SetChecked(false);

    // The promoter: 99 to 101 one column; 99 and 100 without 101 none.
    choose({2, 99, 100, 101});
    F.ExportCSV(Dir.filePath("promotor.csv"));
    EXPECT_EQ(ExportFileBytes(Dir.filePath("promotor.csv")),
              ToAnsi(QStringLiteral("Albumu;Promotor\r\n69001;magister inżynier Piotr Wiśniewski\r\n69002;  \r\n")));
    choose({2, 99, 100});
    F.ExportCSV(Dir.filePath("bez.csv"));
    EXPECT_EQ(ExportFileBytes(Dir.filePath("bez.csv")), QByteArray("Albumu\r\n69001\r\n69002\r\n"));

    // The modes of a majors level and of a dictionary; codes neither knows.
    const struct {
      int Row;
      const char *Mode, *Value, *Written;
    } modes[] = {{6, "1", "1", "Wydział Matematyki i Informatyki"}, {6, "2", "1", "WMI"}, {6, "3", "1", "1"},
                 {6, "1", "77", ""},  {6, "1", "x", "x"},  {6, "0", "1", "1"}, {7, "2", "1", "INF"},
                 {5, "3", "1", "1"},  {61, "1", "9999", "9999"}, {2, "1", "12", "12"}};
    for (const auto& m : modes) {
      F.slExportCSV_typ[m.Row] = QString::fromLatin1(m.Mode);
      EXPECT_EQ(F.DecodeValue(m.Row, QString::fromLatin1(m.Value)), QString::fromUtf8(m.Written))
          << m.Row << " " << m.Mode << " " << m.Value;
    }
  });
}

TEST_P(EwdDataExchangeServerTest, TheBankAccountListsUnqualifiedFilterRunsToo) {
  auto* form = Make<TLigForm>(nullptr);
  Forms << form;
  form->SetBounds(0, 0, 1000, 600);
  auto* frame = Make<TFrameEwdStudentsList>(form);
  frame->SetParent(form);
  frame->SetAlign(alClient);
  frame->DoCreate(dtBankAccounts, 0, false);
  UiTest::ShowAndWait(form);
  TLigGrid* g = frame->gStudents;
  for (int i = 0; i < 200 && g->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
  for (int a : {69002, 69001}) g->SelectedRows->Add(IdOf(a));
  ASSERT_TRUE(g->SQL_SelectionWhere().contains("(REC_KIND in (1,101))")) << g->SQL_SelectionWhere().toStdString();
  Export(frame, g, [&](TfrmEwdDataExchange& F) {
    for (int r = 1; r < F.slExportCSV.size(); ++r) F.slExportCSV[r] = r == 2 || r == 17 ? "1" : "0";
    F.cbDiploma->SetChecked(true);
    F.ExportCSV(Dir.filePath("konta.csv"));
  });
  EXPECT_EQ(ExportFileBytes(Dir.filePath("konta.csv")),
            ToAnsi(QStringLiteral("Albumu;Nazwisko;DYP: Ocena z egzaminu;DYP: Ocena ze studiów;DYP: Ocena na dyplomie;"
                                  "DYP: Numer dyplomu;DYP: Uzyskany tytuł\r\n69001;Średnicka;4,50;4,00;4,50;D/69001;"
                                  "magister\r\n69002;Nowicki;;;;;\r\n")));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"info: Do pliku CSV wyeksportowano 2 studentów."}));
}

TEST_P(EwdDataExchangeServerTest, AnAbortAsksAndSavesThePart) {
  TFrameEwdStudentsList* frame = RegisterList({69001, 69002, 69003});
  const QString file = Dir.filePath("czesc.csv");
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    for (int r = 1; r < F.slExportCSV.size(); ++r) F.slExportCSV[r] = r == 2 ? "1" : "0";
    // The abort button pressed while the first student's line is built.
    QTimer abort;
    QObject::connect(&abort, &QTimer::timeout, [] {
      if (ProgressWindow() && ProgressWindow()->ProgressCaption() == "Eksport studentów...") ProgressAbort();
    });
    abort.start(0);
    Msgs->Clear();
    Msgs->Answers = {true};
    F.ExportCSV(file);
    abort.stop();
  });
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("Przerwano po wyeksportowaniu do pliku CSV 1 studentów."))
      << Msgs->Of("question")[0].toStdString();
  EXPECT_EQ(Msgs->Of("info"), QStringList());
  EXPECT_EQ(ExportFileBytes(file), QByteArray("Albumu\r\n69001\r\n"));
}

TEST_P(EwdDataExchangeServerTest, EveryUnqualifiedCatalogueColumnIsAStudentColumnAlone) {
  const QStringList joined = {"E_STUDENTS", "E_SSCHOOLS", "E_DISSERTATION", "E_DISSERTATION_TCH", "E_TEACHERS",
                              "DIC_DEGREE", "C_USERSACC"};
  const QString sql =
      Postgres() ? QStringLiteral("SELECT UPPER(table_name), UPPER(column_name) FROM information_schema.columns WHERE "
                                  "table_schema = current_schema()")
                 : QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS");
  QMap<QString, QSet<QString>> columns;
  for (const auto& row : BodyRows(Server->Sql(sql.toStdString()))) {
    if (row.size() < 2) continue;
    const QString table = QString::fromStdString(row[0]).trimmed();
    if (joined.contains(table)) columns[table] << QString::fromStdString(row[1]).trimmed();
  }
  ASSERT_EQ(columns.size(), joined.size());
  EXPECT_TRUE(columns["E_TEACHERS"].contains("REC_KIND"));
  for (int r = 1; r < EwdExportFieldCount; ++r) {
    const QString c = EwdExportField(r).Column;
    if (c.contains(u'.')) continue;
    EXPECT_TRUE(columns["E_STUDENTS"].contains(c)) << c.toStdString();
    for (const QString& t : joined)
      if (t != u"E_STUDENTS") EXPECT_FALSE(columns[t].contains(c)) << c.toStdString() << " in " << t.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Db, EwdDataExchangeServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
