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

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <map>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/core/CodePages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "students/exchange/taEwdDataExchange.h"
#include "students/exchange/taEwdExportFields.h"
#include "students/exchange/taEwdLegitExport.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/utils/Logger.Logger.h"
#include "middletier/DataModel.G.Settings.h"
#include "shell/settings/taSettings.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/students/RegisterServerFixture.h"
#include "tests/students/ExportFiles.h"

namespace {

// Fixture for the tests that need a server. A test picks students with RegisterList, hands the
// list's grid to Export and works on the modal export window in the callback. Files go into Dir, a
// temporary folder that is deleted together with the fixture.
class EwdDataExchangeServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before anything builds on a half-made fixture.
    if (HasFatalFailure()) return;
    // Export reaches the window only through this hook, so it has to be in place before a test
    // body runs.
    InstallStudentDataExportHook();
    // As the login window sets it up.
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    ASSERT_TRUE(Dir.isValid());
  }
  // GoogleTest calls this even when SetUp gave up early, so the hook may be removed without having
  // been installed by this test. It goes before the base fixture is taken down.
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
    // The rows arrive through the event loop, so it is pumped until the first one is cached, for
    // at most 200 rounds. The selection below goes by ID and does not need each chosen row to be
    // loaded.
    for (int i = 0; i < 200 && g->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
    for (int a : AAlbums) g->SelectedRows->Add(IdOf(a));
    return form->FrameEwdStudentsList;
  }
  // Runs the export window over AGrid; AInside runs while it is shown.
  void Export(TComponent* AOwner, TLigGrid* AGrid, const std::function<void(TfrmEwdDataExchange&)>& AInside) {
    // The hook shows the window modally, so the responder must exist before the hook is called;
    // AInside then runs from within that call. Other forms that appear are ignored, and "seen"
    // catches a hook that returns without having shown the window.
    bool seen = false;
    const UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* form = dynamic_cast<TfrmEwdDataExchange*>(&AForm);
      if (!form) return;
      seen = true;
      AInside(*form);
      // A result ends the modal state so that the hook can return; one that AInside has already
      // set is kept.
      if (form->ModalResult() == mrNone) form->SetModalResult(mrOk);
    });
    ASSERT_TRUE(StudentDataExportHook);
    StudentDataExportHook(AOwner, AGrid);
    EXPECT_TRUE(seen);
  }
  QTemporaryDir Dir;
};

// The alias goes only before REC_KIND as a whole word with no qualifier, outside a string literal,
// and the spelling is kept: rec_kind=1 becomes S.rec_kind=1. OLD_REC_KIND and REC_KIND2 are other
// names and stay. In 'it''s REC_KIND' the doubled quote does not end the literal, so that REC_KIND
// is left alone while the one after the literal is qualified.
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

// A quoted value has its inner quotes doubled: Opis "A" becomes "Opis ""A""", where the last of
// the three closing quotes ends the field. A lone line feed is enough to need quoting, and an
// empty value stays empty without quotes.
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
    // The loops that set the choice start at row 1, so 105 entries mean rows 1 to 104. A failed
    // ASSERT here leaves only the callback; Export still closes the window and the test goes on to
    // the file checks.
    ASSERT_EQ(F.slExportCSV.size(), 105);
    EXPECT_FALSE(F.cbDiploma->Checked());
    F.cbDiploma->SetChecked(true);
    F.cbRemoval->SetChecked(true);
    F.cbPractice->SetChecked(true);
    // The picture goes to the working directory, not to Dir, so it outlives the test. The
    // database's short name keeps the two runs from overwriting each other.
    const QString png =
        QDir::currentPath() + QStringLiteral("/ewd_data_exchange_%1.png").arg(Postgres() ? "pg" : "fb");
    UiTest::GrabToPng(&F, png);
    EXPECT_GT(QFileInfo(png).size(), 0);
    // Answers the save dialog that the button opens, so it has to live until the click returns.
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
  // The file is in the ANSI code page, so a text with Polish letters is converted before the
  // search. The "Opis" texts below are plain ASCII and match as they are.
  EXPECT_TRUE(bytes.contains(ToAnsi(QStringLiteral("\"Pokój 5; piętro 2\""))));
  // Either form of line break is accepted inside the quoted value; the quotes around it and the
  // doubled ones within are required in both.
  EXPECT_TRUE(bytes.contains("\"Opis \"\"A\"\"\r\ndruga linia\"") || bytes.contains("\"Opis \"\"A\"\"\ndruga linia\""));
}

TEST_P(EwdDataExchangeServerTest, TheColumnChoiceDecidesTheColumns) {
  TFrameEwdStudentsList* frame = RegisterList({69001, 69002});
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    // Sets each row from 1 on, chosen or not, so nothing of the earlier choice is left to add a
    // column.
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
    // The blocks are switched off again because they would add their own columns to the next two
    // files.
    for (TLigCheckBox* c : {F.cbDiploma, F.cbRemoval, F.cbPractice}) c->SetChecked(false);

    // The promoter: 99 to 101 one column; 99 and 100 without 101 none.
    choose({2, 99, 100, 101});
    F.ExportCSV(Dir.filePath("promotor.csv"));
    // Rows 99 to 101 share one heading and one field. For 69002, who has no promoter, that field
    // is two blanks and not empty, so trimming the value would change the file.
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
    // For row 6, mode 1 writes the full name, 2 the short one, and 3 or 0 the code itself. An
    // unknown number differs by row: 77 gives an empty text in row 6, while 9999 comes back
    // unchanged in row 61. The non-numeric x is also passed through, and row 2 keeps its 12 even
    // with mode 1.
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
  // The frame is built by hand because this list kind is chosen in DoCreate; RegisterList opens
  // the ordinary register list.
  frame->DoCreate(dtBankAccounts, 0, false);
  UiTest::ShowAndWait(form);
  TLigGrid* g = frame->gStudents;
  for (int i = 0; i < 200 && g->CachedRowsCurrent() == 0; ++i) UiTest::ProcessEvents();
  // Selected in descending order on purpose: the expected file has 69001 first, so the order of
  // selection does not decide the order of the lines.
  for (int a : {69002, 69001}) g->SelectedRows->Add(IdOf(a));
  // Checks the premise. If the list's filter held no bare REC_KIND, the export would succeed
  // without showing anything about the qualifying.
  ASSERT_TRUE(g->SQL_SelectionWhere().contains("(REC_KIND in (1,101))")) << g->SQL_SelectionWhere().toStdString();
  Export(frame, g, [&](TfrmEwdDataExchange& F) {
    // Rows 2 and 17 are the album and the surname, as the expected heading shows.
    for (int r = 1; r < F.slExportCSV.size(); ++r) F.slExportCSV[r] = r == 2 || r == 17 ? "1" : "0";
    F.cbDiploma->SetChecked(true);
    F.ExportCSV(Dir.filePath("konta.csv"));
  });
  // The diploma block adds five columns. Nowicki has no diploma, yet his line keeps all five
  // separators, so the columns stay aligned.
  EXPECT_EQ(ExportFileBytes(Dir.filePath("konta.csv")),
            ToAnsi(QStringLiteral("Albumu;Nazwisko;DYP: Ocena z egzaminu;DYP: Ocena ze studiów;DYP: Ocena na dyplomie;"
                                  "DYP: Numer dyplomu;DYP: Uzyskany tytuł\r\n69001;Średnicka;4,50;4,00;4,50;D/69001;"
                                  "magister\r\n69002;Nowicki;;;;;\r\n")));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"info: Do pliku CSV wyeksportowano 2 studentów."}));
}

TEST_P(EwdDataExchangeServerTest, TheBankAccountDetailsFollowTheRowWithoutAReadAMove) {
  // 69001 with two accounts (the first by ID shown), 69002 with none.
  const QString first = IdOf(69001), second = IdOf(69002);
  for (const char* number : {"11 2222", "99 0000"})
    DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, NUMBER) VALUES (1, %1, '%2')").arg(first, number));
  // Set up before the first ASSERT of this test, so the accounts are removed even when the test
  // returns early.
  auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM C_USERSACC WHERE WHO = 1 AND WHO_ID = " + first); });
  auto* form = Make<TLigForm>(nullptr);
  Forms << form;
  form->SetBounds(0, 0, 1000, 600);
  auto* frame = Make<TFrameEwdStudentsList>(form);
  frame->SetParent(form);
  frame->SetAlign(alClient);
  frame->DoCreate(dtBankAccounts, 0, false);
  UiTest::ShowAndWait(form);
  TLigGrid* g = frame->gStudents;
  // Narrows the list to the two students, so that both rows can be cached before the moves begin.
  g->SetSQL_Filter(QStringLiteral("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM IN (69001, 69002)"));
  g->Refresh();
  // Waits for both rows and also for the end of the running requests; a read still under way could
  // otherwise reach the log after it has been cleared.
  for (int i = 0; i < 200 && (g->CachedRowsCurrent() < 2 || g->RequestingRows()); ++i) UiTest::ProcessEvents();
  ASSERT_EQ(g->CachedRowsCurrent(), 2);
  // Loading the list may read the accounts. Clearing the log here leaves only what the moves below
  // send.
  ClearLog();
  std::map<QString, QString> shown;
  // Two passes visit the rows as first, second, first, second, so each is also reached again after
  // the other. A value kept from the neighbouring row would show up in the map, which holds the
  // last caption per student.
  for (int pass = 0; pass < 2; ++pass)
    for (int r = g->FixedRows(); r < g->FixedRows() + 2; ++r) {
      g->GoToDataRow(r);
      // Called directly so that the account label belongs to row r when the next line reads it.
      g->CurrentRowChange();
      shown[g->GetCell(QStringLiteral("ID"), r).trimmed()] = frame->lAccNumber->Caption();
    }
  EXPECT_EQ(shown[first], QStringLiteral("11 2222"));
  // The student without an account gets the placeholder, not the number left over from 69001.
  EXPECT_EQ(shown[second], QStringLiteral("- - -"));
  for (const auto& l : Log("02")) EXPECT_FALSE(l.Body.contains("C_USERSACC", Qt::CaseInsensitive)) << l.Body.toStdString();
}

TEST_P(EwdDataExchangeServerTest, AnAbortAsksAndSavesThePart) {
  TFrameEwdStudentsList* frame = RegisterList({69001, 69002, 69003});
  const QString file = Dir.filePath("czesc.csv");
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    for (int r = 1; r < F.slExportCSV.size(); ++r) F.slExportCSV[r] = r == 2 ? "1" : "0";
    // The abort button pressed while the first student's line is built.
    QTimer abort;
    // A timer of 0 ms fires whenever the export lets events through. The caption check holds the
    // abort back until the student loop has its progress window, so no other progress step is
    // stopped instead.
    QObject::connect(&abort, &QTimer::timeout, [] {
      if (ProgressWindow() && ProgressWindow()->ProgressCaption() == "Eksport studentów...") ProgressAbort();
    });
    abort.start(0);
    Msgs->Clear();
    // Answers the question with yes, so the part that was exported is saved.
    Msgs->Answers = {true};
    F.ExportCSV(file);
    abort.stop();
  });
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  // The count in the question has to match the file: one student announced, and below the heading
  // with exactly one complete line. The closing message of a full export must not follow.
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("Przerwano po wyeksportowaniu do pliku CSV 1 studentów."))
      << Msgs->Of("question")[0].toStdString();
  EXPECT_EQ(Msgs->Of("info"), QStringList());
  EXPECT_EQ(ExportFileBytes(file), QByteArray("Albumu\r\n69001\r\n"));
}

TEST_P(EwdDataExchangeServerTest, EachStudentGetsHisOwnBlocksAcrossTheReadBatches) {
  // 45 students (three batches of the row buffer), every third removed
  // with his album as the reason's text.
  const auto cleanUp = [this] {
    // The study-course rows carry the student's ID, so they are deleted before the students they
    // point to.
    DirectOk("DELETE FROM E_STUDY_COURSE WHERE UNV = 1 AND ALBUM BETWEEN 69101 AND 69145");
    DirectOk("DELETE FROM E_STUDENTS WHERE UNV = 1 AND ALBUM BETWEEN 69101 AND 69145");
  };
  // Created before the first insert, so a failure half-way still clears whatever was added.
  const auto guard = qScopeGuard(cleanUp);
  QList<int> albums;
  for (int a = 69101; a <= 69145; ++a) {
    albums << a;
    // Each new student is a copy of 69003 with an album and IDKEY of his own. ID is not in the
    // column list, so it has to come from the database.
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, "
                            "STYP, SSYS, PROFILE, SEMNO, SEM, YEARNO, REC_KIND, STATUS, IDKEY) SELECT UNV, %1, DEGNO, NAME, "
                            "FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEM, YEARNO, REC_KIND, "
                            "STATUS, '1-%1-1' FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 69003")
                 .arg(a));
  }
  // The albums divisible by 3 are 69102, 69105 and so on to 69144, 15 in all. Since REASON_TXT
  // holds the album, a removal block that lands on another student's line is recognisable.
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, BRANCH, SSYS, "
           "STYP, YEARNO, SEMNO, ACTION_CD, START_DATE, REASON_TXT) SELECT ID, UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, "
           "SPC, SPZ, BRANCH, SSYS, STYP, 1, 1, 4, '2025-06-30', CAST(ALBUM AS VARCHAR(10)) FROM E_STUDENTS WHERE UNV = 1 "
           "AND ALBUM BETWEEN 69101 AND 69145 AND MOD(ALBUM, 3) = 0");
  TFrameEwdStudentsList* frame = RegisterList(albums);
  const QString file = Dir.filePath("partie.csv");
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    for (int r = 1; r < F.slExportCSV.size(); ++r) F.slExportCSV[r] = r == 2 ? "1" : "0";
    F.cbRemoval->SetChecked(true);
    F.ExportCSV(file);
  });
  QStringList lines = FromAnsi(ExportFileBytes(file)).split(QStringLiteral("\r\n"));
  // 47 pieces are the heading, the 45 students and the empty text after the last CR LF.
  ASSERT_EQ(lines.size(), 47);
  for (int i = 0; i < 45; ++i) {
    const int a = albums[i];
    // The removal block has four fields. 69102 gives "69102;2025-06-30;;69102;" and 69101 gives
    // "69101;;;;", so a block moved by one line fails on both neighbours.
    const QString want = a % 3 == 0 ? QStringLiteral("%1;2025-06-30;;%1;").arg(a) : QStringLiteral("%1;;;;").arg(a);
    EXPECT_EQ(lines[i + 1], want);
  }
}

// In a join, a column name without a table is ambiguous as soon as two of the tables have it. The
// test compares the field catalogue with the database's own list of columns, so a column later
// added to a joined table is noticed too.
TEST_P(EwdDataExchangeServerTest, EveryUnqualifiedCatalogueColumnIsAStudentColumnAlone) {
  const QStringList joined = {"E_STUDENTS", "E_SSCHOOLS", "E_DISSERTATION", "E_DISSERTATION_TCH", "E_TEACHERS",
                              "DIC_DEGREE", "C_USERSACC"};
  // PostgreSQL keeps unquoted names in lower case and Firebird pads its system names with blanks,
  // so the names are upper-cased or trimmed to compare alike.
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
  // A table that was not found would have an empty column set and pass the "not in another table"
  // check without meaning anything.
  ASSERT_EQ(columns.size(), joined.size());
  // The reason why a bare REC_KIND has to be qualified: the joined teachers' table has a column of
  // that name too.
  EXPECT_TRUE(columns["E_TEACHERS"].contains("REC_KIND"));
  for (int r = 1; r < EwdExportFieldCount; ++r) {
    const QString c = EwdExportField(r).Column;
    // A name with a dot already says which table it belongs to.
    if (c.contains(u'.')) continue;
    EXPECT_TRUE(columns["E_STUDENTS"].contains(c)) << c.toStdString();
    for (const QString& t : joined)
      if (t != u"E_STUDENTS") EXPECT_FALSE(columns[t].contains(c)) << c.toStdString() << " in " << t.toStdString();
  }
}

// ---------------------------------------------------------------- ID cards

TEST(EwdLegitExportTest, AlbumKeywordsPadTheAlbum) {
  const struct {
    const char* Keyword;
    int Album;
    bool Is;
    const char* Value;
  } cases[] = {{"^VQZBIB", 1234, true, "0500001234"},     {"^VQZBIB2", 1234, true, "050001234"},
               {"^ZUHBIB", 1234, true, "0800001234"},     {"^VQZBIB", 123456789, true, "05123456789"},
               {"^vqzbib", 1234, false, ""},              {"PL", 1234, false, ""}};
  // ^VQZBIB puts 05 before the album padded to eight digits, so 1234 gives 0500001234; ^VQZBIB2
  // pads to seven and ^ZUHBIB starts with 08. An album longer than the width is not cut: 123456789
  // gives 05123456789. Keywords are case-sensitive, and the value is compared only where the
  // keyword was recognised.
  for (const auto& c : cases) {
    QString v;
    EXPECT_EQ(AlbumKeywordValue(QString::fromLatin1(c.Keyword), c.Album, v), c.Is) << c.Keyword;
    if (c.Is) EXPECT_EQ(v, QString::fromLatin1(c.Value)) << c.Keyword;
  }
}

// The flat follows the last separator and the house is the last word before it: "Nowa 1/2 M 3/4"
// splits at its second slash, leaving 3 as the house and "Nowa 1/2 M" as the street. A slash, a
// backslash, M and M. separate, but the lower-case m in "Lange m 7" does not. A single word such
// as "Rynek" becomes the house, with no street.
TEST(EwdLegitExportTest, ThePermanentAddressSplitsAtTheFlatSeparator) {
  const struct {
    const char *In, *Street, *House, *Flat;
  } cases[] = {{"Długa 5/12", "Długa", "5", "12"},         {"Długa 5 M 3", "Długa", "5", "3"},
               {"Długa 5", "Długa", "5", ""},              {"Lange m 7", "Lange m", "7", ""},
               {"Polna 3 M.8", "Polna", "3", "8"},         {"Aleja Róż 10\\4", "Aleja Róż", "10", "4"},
               {" Długa 5 / 12 ", "Długa", "5", "12"},     {"Rynek", "", "Rynek", ""},
               {"Nowa 1/2 M 3/4", "Nowa 1/2 M", "3", "4"}, {"", "", "", ""}};
  for (const auto& c : cases) {
    const TPermanentAddress a = SplitPermanentAddress(QString::fromUtf8(c.In));
    EXPECT_EQ(a.Street, QString::fromUtf8(c.Street)) << c.In;
    EXPECT_EQ(a.House, QString::fromUtf8(c.House)) << c.In;
    EXPECT_EQ(a.Flat, QString::fromUtf8(c.Flat)) << c.In;
  }
}

// A Polish student's photo is named by his PESEL. If that is empty, NULL or 0, the birth date as
// yymmdd plus five zeros is used: 1990-03-02 gives 90030200000. The first foreigner with a birth
// date gets the same form; a later one with that date gets an underscore, his album and the date,
// as in _69005950505, even if he has a PESEL.
TEST(EwdLegitExportTest, PhotoNamesFollowPeselBirthDateAndForeignDuplicates) {
  const struct {
    const char *Album, *Pesel, *BirthDate;
    bool Polish;
    const char* Name;
  } run[] = {{"69001", "90030212345", "1990-03-02", true, "90030212345"},
             {"69003", "", "1990-03-02", true, "90030200000"},
             {"69006", "NULL", "1990-03-02 00:00:00", true, "90030200000"},
             {"69007", "0", "1991-01-01", true, "91010100000"},
             {"69004", "", "1995-05-05", false, "95050500000"},
             {"69005", "", "1995-05-05", false, "_69005950505"},
             {"69008", "95050512345", "1995-05-05", false, "_69008950505"}};
  // Carried from call to call, so the order of the rows matters: 69004 enters the date that 69005
  // and 69008 then find. Polish students' dates are not entered.
  QStringList foreigners;
  for (const auto& c : run)
    EXPECT_EQ(GetPhotoFilename({c.Album, c.Pesel, c.BirthDate, c.Polish}, foreigners), QString::fromLatin1(c.Name))
        << c.Album;
  EXPECT_EQ(foreigners, QStringList({"1995-05-05"}));

  const struct {
    const char* Name;
    bool Safe;
  } names[] = {{"90030212345", true}, {"_69005950505", true}, {"../x", false}, {"..", false},
               {"a/b", false},        {"..\\x", false},       {"a.b", false},  {"x y", false},
               {"", false},           {"ab\ncd", false}};
  // A dot, slash, backslash, blank or line break anywhere refuses the name, and so does an empty
  // one; digits and the leading underscore of a repeated birth date pass.
  for (const auto& n : names) EXPECT_EQ(IsSafePhotoName(QString::fromLatin1(n.Name)), n.Safe) << n.Name;
}

// A field is a column name, bare or with the alias S in either case, or a whole number; blanks
// around it are allowed. Another alias, an operator, a comma, a comment, a quoted text or a
// decimal is refused.
TEST(EwdLegitExportTest, OnlyColumnNamesAndIntegersMayBeFields) {
  const struct {
    const char* Field;
    bool Taken;
  } cases[] = {{"NAME", true},          {"S.NAME", true},           {"s.pesel", true},
               {" BIRTH_DATE ", true},  {"25", true},               {"UPPER(S.NAME)", false},
               {"T.NAME", false},       {"NAME FROM E_TEACHERS", false}, {"1=1", false},
               {"NAME--", false},       {"S.NAME,S.PESEL", false},  {"'x'", false},
               {"S..NAME", false},      {"2.5", false},             {"S.*", false}};
  for (const auto& c : cases) EXPECT_EQ(IsLegitColumnText(QString::fromLatin1(c.Field)), c.Taken) << c.Field;

  QStringList fields = {"NAME", "S.PESEL", "25", " ", "X.CODE"};
  // Only the bare name gets the alias. Names with a dot, numbers and blank entries stay as they
  // are and keep their places in the list.
  AddTableAliasToFields(fields, "S");
  EXPECT_EQ(fields, QStringList({"S.NAME", "S.PESEL", "25", " ", "X.CODE"}));
  EXPECT_FALSE(HasValue("  "));
  EXPECT_FALSE(NeedAlias("-7"));
}

// The file's lines and the photo folder's files, by name.
QStringList LegitLines(const QString& AFile) {
  QStringList lines = FromAnsi(ExportFileBytes(AFile)).split(QStringLiteral("\r\n"));
  // The CR LF after the last line leaves one empty piece, and only that is dropped; an empty line
  // elsewhere still shows up in the comparison.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
QStringList FilesIn(const QString& ADir) {
  QStringList out;
  // Subfolders and hidden files are included, so a stray file anywhere under the folder fails the
  // comparison. Sorting makes the result independent of the directory order.
  QDirIterator it(ADir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(ADir).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Adds what the ID-card export needs: a photo folder, and a way to change the stored field list,
// database rows and settings for one test. These outlive the test, so TearDown puts them back.
class EwdLegitExportServerTest : public EwdDataExchangeServerTest {
protected:
  void SetUp() override {
    EwdDataExchangeServerTest::SetUp();
    if (HasFatalFailure()) return;
    Stored = TSettings::GetStr(EwdLegitExpFldsSetting);
    // TearDown restores the list only if one was read, so a test must not start and overwrite the
    // setting without it.
    ASSERT_FALSE(Stored.isEmpty());
    ASSERT_TRUE(QDir(Dir.path()).mkdir("zdjecia"));
  }
  void TearDown() override {
    // The rows are restored while the base fixture still stands. The dictionaries are cleared
    // further down because they may have cached rows that have just been undone.
    for (const QString& sql : Undo) DirectOk(sql);
    if (!Stored.isEmpty()) TSettings::SetValue(EwdLegitExpFldsSetting, Stored);
    if (OwnSettings) FreeTASettings();
    TDicLibrary::Instance().Clear();
    EwdDataExchangeServerTest::TearDown();
  }
  // Changes a row for this test; AUndo puts it back at its end.
  void Change(const QString& ASql, const QString& AUndo) {
    // Put in front so that the changes are undone newest first, and entered before the change runs
    // so that it is covered even if the statement fails.
    Undo.prepend(AUndo);
    DirectOk(ASql);
  }
  TTASettings& Settings() {
    // An existing settings object is used as it is; OwnSettings makes TearDown free only one
    // created here.
    if (!TASettings()) {
      CreateTASettings();
      OwnSettings = true;
    }
    return *TASettings();
  }
  // The ID-card export of the export students into legit.txt and zdjecia/.
  void ExportAll(const QString& AFields = QString(), bool APhotos = true) {
    // A null text leaves the stored list alone, while an empty one is stored and so clears it; the
    // tests use both.
    if (!AFields.isNull()) TSettings::SetValue(EwdLegitExpFldsSetting, AFields);
    TFrameEwdStudentsList* frame = RegisterList({69005, 69003, 69001, 69004, 69002});
    Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
      Msgs->Clear();
      // The folder is passed with its closing slash, and an empty text stands for an export
      // without photos.
      F.ExportLegit(File(), APhotos ? Dir.filePath("zdjecia") + u'/' : QString());
    });
  }
  QString File() const { return Dir.filePath("legit.txt"); }
  QString Stored;
  QStringList Undo;
  bool OwnSettings = false;
};

TEST_P(EwdLegitExportServerTest, TheDemoFieldListGivesTheGoldenFileAndThePhotos) {
  TFrameEwdStudentsList* frame = RegisterList({69005, 69003, 69001, 69004, 69002});
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    F.pcPages->SetActivePage(F.tsLegit);
    EXPECT_TRUE(F.btnExportLeg->Enabled());
    UiTest::ProcessEvents();
    Grab(&F, QStringLiteral("ewd_legit_export_%1.png").arg(Postgres() ? "pg" : "fb"));
    Msgs->Clear();
    F.ExportLegit(File(), Dir.filePath("zdjecia") + u'/');
  });
  EXPECT_EQ(Msgs->Boxes(), QStringList({"info: Do pliku wyeksportowano 5 studentów."}));
  const QByteArray bytes = ExportFileBytes(File());
  // The citizenship column holds the dialect's own boolean character.
  EXPECT_EQ(bytes, ExportGolden(Postgres() ? "student-legit-pg.txt" : "student-legit-fb.txt", bytes))
      << bytes.toStdString();
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // One line per student by ascending album; ALBUM's constant is ignored.
  const QStringList lines = LegitLines(File());
  ASSERT_EQ(lines.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral("6900%1;05000690").arg(i + 1))) << lines[i].toStdString();
  // The second student's photo is too short to be one.
  EXPECT_EQ(FilesIn(Dir.path()), QStringList({"legit.txt", "zdjecia/90030200000.jpg", "zdjecia/90030212345.jpg",
                                              "zdjecia/95050500000.jpg", "zdjecia/_69005950505.jpg"}));
  QFile photo(Dir.filePath("zdjecia/90030212345.jpg"));
  ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
  const QByteArray jpeg = photo.readAll();
  EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
  // Comparing the size with the database's own figure shows that the photo was written whole and
  // not only its beginning.
  EXPECT_EQ(QString::number(jpeg.size()),
            DirectValue("SELECT P.PHOTO_SIZE FROM E_PHOTO P, E_STUDENTS S WHERE P.ID = S.PHOTO_ID AND S.UNV = 1 AND "
                        "S.ALBUM = 69001")
                .trimmed());
}

TEST_P(EwdLegitExportServerTest, AFieldThatIsNoColumnStopsTheExportBeforeItReads) {
  const char* const hostile[] = {"UPPER(S.NAME)", "NAME FROM E_TEACHERS --", "(SELECT PASSWORD FROM C_USERSACC)",
                                 "T.NAME", "1=1", "S.NAME||'x'"};
  for (const char* field : hostile) {
    Msgs->Clear();
    Server->Control("log-clear");
    // The refused field stands between two valid entries, so a good first entry must not be enough
    // to start the export.
    ExportAll(EwdExportText({"ALBUM;", QString::fromLatin1(field) + ";stała", ";PL"}));
    EXPECT_EQ(Msgs->Boxes(),
              QStringList({QStringLiteral("error: Niedozwolone pole w konfiguracji eksportu danych: %1;stała").arg(field)}))
        << field;
    EXPECT_FALSE(QFileInfo::exists(File())) << field;
    // Opening the list and the window sends requests of its own, so an empty log cannot be
    // expected. A body naming both ALBUM and PHOTO_ID is taken as the sign of the export's query.
    for (const auto& e : Server->RequestLog())
      EXPECT_FALSE(QString::fromStdString(e.Body).contains("ALBUM", Qt::CaseInsensitive) &&
                   QString::fromStdString(e.Body).contains("PHOTO_ID", Qt::CaseInsensitive))
          << field << ": " << e.Body;
    // ExportAll opens a new list window in each round. The old ones are freed here, and the list
    // is emptied so that it keeps no pointers to them.
    for (const auto& f : Forms) f->Free();
    Forms.clear();
  }
  // An empty list is reported; a list of constants alone writes nothing.
  ExportAll(QStringLiteral(""));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"error: Brak zapisanej konfiguracji eksportu danych."}));
  ExportAll(QStringLiteral(";PL,;^VQZBIB,bez średnika"));
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  EXPECT_FALSE(QFileInfo::exists(File()));
}

TEST_P(EwdLegitExportServerTest, APhotoNameThatIsMoreThanLettersAndDigitsIsSkippedAndLogged) {
  // The appender added below stays with the logger after this test, so its folder is static and
  // lives until the program ends.
  static QTemporaryDir logDir;
  const QString log = logDir.filePath(Postgres() ? "pg.log" : "fb.log");
  GetLogger("TarvoLog").AddAppender(std::make_unique<TAppenderTxt>(log, AllLogLevels));
  const struct {
    int Album;
    const char* Pesel;
  } hostile[] = {{69001, "../x"}, {69003, ".."}, {69004, "..\\..\\y"}};
  for (const auto& h : hostile)
    Change(QStringLiteral("UPDATE E_STUDENTS SET PESEL = '%1' WHERE UNV = 1 AND ALBUM = %2").arg(h.Pesel).arg(h.Album),
           QStringLiteral("UPDATE E_STUDENTS SET PESEL = %1 WHERE UNV = 1 AND ALBUM = %2")
               .arg(h.Album == 69001 ? "'90030212345'" : "NULL")
               .arg(h.Album));
  ExportAll(EwdExportText({"ALBUM;", "PESEL;"}));
  EXPECT_EQ(Msgs->Boxes(), QStringList({"info: Do pliku wyeksportowano 5 studentów."}));
  // The text file still gets the PESEL as it is stored; only the photo is left out, and all five
  // students are counted.
  EXPECT_EQ(LegitLines(File()), QStringList({"69001;../x", "69002;91010112345", "69003;..", "69004;..\\..\\y", "69005;"}));
  // Only the last foreigner's photo is written, inside the folder.
  EXPECT_EQ(FilesIn(Dir.path()), QStringList({"legit.txt", "zdjecia/_69005950505.jpg"}));
  // FilesIn sees only what lies under Dir, so the level above it is checked separately.
  EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(Dir.filePath("../x.jpg"))));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = FromAnsi(f.readAll());
  for (const auto& h : hostile)
    EXPECT_TRUE(text.contains(QStringLiteral("albumu %1: niedozwolona nazwa pliku \"%2\"").arg(h.Album).arg(h.Pesel)))
        << text.toStdString();
}

TEST_P(EwdLegitExportServerTest, TwentyFiveIsOneForAThirdDegreeUnderTheMedicalUniversity) {
  Change(QStringLiteral("INSERT INTO DIC_STYP (CD, IDX, NME, SHT, ARC, DEGREE, POSTGRADUATE) VALUES (9, 9, "
                        "'Studia doktoranckie', 'dr', %1, 3, %1)")
             .arg(Postgres() ? "FALSE" : "'N'"),
         QStringLiteral("DELETE FROM DIC_STYP WHERE CD = 9"));
  // Entered after the dictionary row, so it is undone first: the student is back on type 1 before
  // type 9 is deleted.
  Change(QStringLiteral("UPDATE E_STUDENTS SET STYP = 9 WHERE UNV = 1 AND ALBUM = 69003"),
         QStringLiteral("UPDATE E_STUDENTS SET STYP = 1 WHERE UNV = 1 AND ALBUM = 69003"));
  // Makes the export read the study types again; a cached dictionary would not know the new type
  // 9.
  TDicLibrary::Instance().Clear();
  const QString school = Settings().SchoolName;
  ExportAll(EwdExportText({"ALBUM;", "25;", ";^JXQPROGST"}), false);
  EXPECT_EQ(LegitLines(File()).mid(1, 2), QStringList({"69002;25;INF/INF/S/I st.", "69003;25;INF/INF/S/dr"}));
  Settings().SchoolName = QStringLiteral("Uniwersytet Medyczny we Harlesku");
  // The null field list reuses the one stored by the first export, so the school's name is the
  // only difference between the two files. 69003, whose type has DEGREE 3, changes from 25 to 1,
  // and 69002 keeps 25.
  ExportAll(QString(), false);
  // Put back at once, since the settings object may be one that this test did not create.
  Settings().SchoolName = school;
  EXPECT_EQ(LegitLines(File()).mid(1, 2), QStringList({"69002;25;INF/INF/S/I st.", "69003;1;INF/INF/S/dr"}));
}

TEST_P(EwdLegitExportServerTest, AnAbortAsksAndKeepsThePhotosWritten) {
  Msgs->Answers = {true};
  QTimer abort;
  QObject::connect(&abort, &QTimer::timeout, [] {
    // The timer already runs while the list is being opened, so the caption check is what delays
    // the abort until the export itself.
    if (ProgressWindow() && ProgressWindow()->ProgressCaption() == "Eksport danych...") ProgressAbort();
  });
  abort.start(0);
  TFrameEwdStudentsList* frame = RegisterList({69001, 69002, 69003});
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    Msgs->Clear();
    Msgs->Answers = {true};
    F.ExportLegit(File(), Dir.filePath("zdjecia") + u'/');
  });
  abort.stop();
  ASSERT_EQ(Msgs->Of("question").size(), 1);
  EXPECT_TRUE(Msgs->Of("question")[0].startsWith("Przerwano po wyeksportowaniu do pliku 1 studentów.||Czy zapisać tą "
                                                 "część danych w pliku eksportu?"))
      << Msgs->Of("question")[0].toStdString();
  EXPECT_EQ(Msgs->Of("info"), QStringList());
  const QStringList lines = LegitLines(File());
  // Unlike the CSV file this one has no heading, so a single exported student means a single line.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("69001;"));
  EXPECT_EQ(FilesIn(Dir.path()), QStringList({"legit.txt", "zdjecia/90030212345.jpg"}));
}

TEST_P(EwdLegitExportServerTest, TheButtonAsksForTheFileAndThePhotoFolder) {
  TFrameEwdStudentsList* frame = RegisterList({69001, 69002});
  Export(frame, frame->gStudents, [&](TfrmEwdDataExchange& F) {
    // Cancelled in the file dialog: nothing is asked or written.
    {
      // An empty file name stands for Cancel. This responder ends with its block, before the one
      // for the second click is set up.
      const UiTest::SaveDialogResponder dialog([&](const TSaveDialog& D) {
        EXPECT_EQ(D.Title, "Plik z eksportem danych dla legitymacji elektronicznej");
        EXPECT_EQ(D.DefaultExt, "txt");
        EXPECT_EQ(D.Filter, "Pliki TXT|*.txt");
        EXPECT_TRUE(QRegularExpression("^20[0-9]{10}s\\.txt$").match(D.FileName).hasMatch()) << D.FileName.toStdString();
        return QString();
      });
      Msgs->Clear();
      F.btnExportLegClick();
      EXPECT_EQ(dialog.Calls(), 1);
      EXPECT_EQ(Msgs->Boxes(), QStringList());
    }
    // The folder chosen: the photos go into it.
    const UiTest::SaveDialogResponder dialog([&](const TSaveDialog&) { return File(); });
    QString title;
    // The folder dialog blocks the click that opens it, so it has to be answered from a timer. The
    // function tries again every 10 ms until the active modal window is a file dialog, then
    // chooses the folder and accepts.
    std::function<void()> answer = [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!d) return QTimer::singleShot(10, answer);
      title = d->windowTitle();
      d->setDirectory(Dir.filePath("zdjecia"));
      // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
      // the file dialog's own version.
      static_cast<QDialog*>(d)->accept();
    };
    QTimer::singleShot(10, answer);
    F.btnExportLegClick();
    EXPECT_EQ(title, "Wskaż katalog do zapisania zdjęć");
  });
  EXPECT_EQ(Msgs->Boxes(), QStringList({"info: Do pliku wyeksportowano 2 studentów."}));
  EXPECT_EQ(FilesIn(Dir.path()), QStringList({"legit.txt", "zdjecia/90030212345.jpg"}));
}

// Runs each test of the suite once per database.
INSTANTIATE_TEST_SUITE_P(Db, EwdLegitExportServerTest, ::testing::Bool(), LoggedInTest::Name);

// The base fixture is a suite of its own, so its tests need a separate instantiation; the one
// above covers only the derived suite.
INSTANTIATE_TEST_SUITE_P(Db, EwdDataExchangeServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
