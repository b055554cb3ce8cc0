// The students-and-entries CSV import of the didactic student list on both
// databases: the reader's refusals of a broken file (nothing written), a
// fixture file of every kind of row against its error file and summary,
// the conflicts answered each way, the options that change the search,
// a registration the user stops, and the options dialog. The stand-in's
// procedures the import uses refuse another user's template from outside.

#include <QDir>
#include <QFile>
#include <deque>
#include <functional>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/students/taDidImportStud.h"
#include "didactics/students/taDidImportStudChoice.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/students/taDidImportStudOptions.h"
#include "didactics/students/taDidRecError.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/CodePages.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Didactic.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// The semester as text for the SQL and the settings. SetUp repeats it as the number in
// Options.Semester, and the two must agree: the import registers in that one, while Entries and
// Cleanup look in this one.
constexpr const char* kImportSem = "20991";
// File puts this line on top of the test files, and ConflictAnswers expects the same line on top
// of an error file.
const QString kTitle = QString::fromLatin1(StudentCSVImportHeader);

// Seeds one semester, one course with a single class and a few students, then lets a test write a
// CSV file, run the import over it and read the result back by direct SQL. Album numbers from
// 96001 to 96099 are reserved for these tests, since Cleanup deletes that whole range; a new test
// should take its albums from it. Each test runs once per database.
class StudentImportServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    // Rows left by a run that broke off before its TearDown would collide with the inserts below.
    Cleanup();
    DirectOk("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (20991, 20991, '2099/2100 zimowy', '20991')");
    // Refreshed after the insert so that lookups through the library can find semester 20991.
    // TearDown refreshes again once the row is deleted.
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    // The options dialog is expected to open on this semester, see
    // OptionsDialogGivesItsChoicesAndCancels.
    TASettings()->CurSem = kImportSem;
    InstallRegistrationErrorHandling();
    DirectOk("INSERT INTO D_OFFER (CODE, NAME, SNAME, DUNV, DFAC, DINS, SEMKIND) VALUES ('IMP01', 'Import', 'Imp', 1, 1, 0, 3)");
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CP, HR, CLOSING) VALUES ('IMP01', 1, 2, 15, 1)");
    // The class is stored as IMP001, while the rows of the import files name it IMP-001, with a
    // dash.
    DirectOk(QString("INSERT INTO D_UNITS (CODE, SEM, OFR_CD, FRM_CD, CLOSING, DUNV, DFAC, DINS, NMAX) VALUES "
                     "('IMP001', %1, 'IMP01', 1, 1, 1, 1, 0, 0)")
                 .arg(kImportSem));
    // Students already in the database.
    Student(96002, 1, "NOWAK", "JAN", 1, 0, 1);
    // Seeded with SPC 0 and branch 2. An import row with SPC 5 therefore has exactly one part of
    // the study vector to correct.
    Student(96003, 1, "WIŚNIEWSKI", "PIOTR", 1, 0, 2);
    Student(96009, 1, "INNY", "ADAM", 1, 0, 1);
    Student(96009, 2, "INNY", "ADAM", 1, 0, 1);
    // A faculty-level definition, for a student kept without a major.
    DirectOk("INSERT INTO D_MJRDEF (UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO_LO, SEMNO_HI) VALUES "
             "(1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 7)");
    Options.Semester = 20991;
    // With this on, a row whose album already exists is passed over, so the tests that change
    // seeded students need it off.
    Options.AddNewOnly = false;
  }
  void TearDown() override {
    // The hooks outlive a test, and the tests install lambdas that capture their own locals by
    // reference. They are dropped first so that nothing can call into a finished test.
    SetImportConflictHook(nullptr);
    SetDidRecErrorHook(nullptr);
    // Cleanup works over the server connection, so it is skipped when SetUp got no server, and it
    // has to run before the base class takes the connection down.
    if (Server) Cleanup();
    TPseudoDicLibrary::Instance().Refresh();
    FreeTASettings();
    DidListTest::TearDown();
  }
  void Cleanup() {
    // Marks carry no album and are found through their course entry, so they must go before the
    // entries. In the opposite order the subquery would find nothing and the marks would stay
    // behind.
    Direct("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE ALBUM BETWEEN 96001 AND 96099)");
    Direct("DELETE FROM D_COURSES WHERE ALBUM BETWEEN 96001 AND 96099");
    Direct("DELETE FROM D_STDSEM WHERE ALBUM BETWEEN 96001 AND 96099");
    Direct("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 96001 AND 96099");
    Direct(QString("DELETE FROM D_UNITS WHERE SEM=%1").arg(kImportSem));
    Direct("DELETE FROM D_OFRFRM WHERE OFR_CD='IMP01'");
    Direct("DELETE FROM D_OFFER WHERE CODE='IMP01'");
    Direct("DELETE FROM DIC_SEM WHERE CD=20991");
    // The faculty-level definition from SetUp has no code of its own and is recognised by its zero
    // major, SPC and SPZ.
    Direct("DELETE FROM D_MJRDEF WHERE UNV=1 AND FAC=1 AND MJR=0 AND SPC=0 AND SPZ=0");
  }
  // Adds a student whose remaining columns are fixed: university 1, faculty 1, SPZ 0, semester
  // number 1, sex M and position 3. A test that compares one of these after an import has to know
  // the starting value.
  void Student(int AAlbum, int ADegno, const char* AName, const char* AForename, int AMjr, int ASpc, int ABranch) {
    // QString::arg fills the lowest placeholder still present, so the order of the calls must
    // follow the numbering. Both names go in with one call, which replaces them in a single pass.
    // They are read as UTF-8 because of the Polish letters.
    DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, SEMNO, "
                     "BRANCH, STYP, SSYS, REC_KIND, UNV_REGPOS) VALUES (1, %1, %2, '%3', '%4', 'M', 1, %5, %6, 0, 1, "
                     "%7, 1, 1, 1, 3)")
                 .arg(AAlbum)
                 .arg(ADegno)
                 .arg(QString::fromUtf8(AName), QString::fromUtf8(AForename))
                 .arg(AMjr)
                 .arg(ASpc)
                 .arg(ABranch));
  }
  // A file of the rows under the fixed header, in code page 1250.
  QString File(const QStringList& ARows, const QString& AName = "import.csv") {
    // The default name is reused, so a second call in the same test overwrites the first file. A
    // test that looks at error files has to pass distinct names.
    const QString path = Dir.File(AName);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Lines end in CR LF, the last one included. The file is flushed and closed when f goes out of
    // scope on return, before the caller hands the path to the import.
    f.write(EncodeText((QStringList{kTitle} + ARows).join("\r\n") + "\r\n", TTextEncoding::Windows1250));
    return path;
  }
  // Imports one file with the current Options, so a test sets these beforehand. Messages are
  // cleared first and the counters copied out, which leaves both describing the last run alone.
  void Run(const QString& AFile) {
    Msgs->Clear();
    TStudentCSVImportRun run(nullptr, Options);
    run.Run(AFile);
    Counters = run.Counters();
  }
  // AColumns is pasted into the SELECT, so an expression works as well as a column: COUNT(*) is
  // how the tests ask whether a student exists. The degree number defaults to 1.
  QString Row(int AAlbum, const QString& AColumns, int ADegno = 1) {
    return DirectValue(
        QString("SELECT %1 FROM E_STUDENTS WHERE ALBUM=%2 AND DEGNO=%3").arg(AColumns).arg(AAlbum).arg(ADegno));
  }
  // Counts over all degree numbers of the album and returns the number as text.
  QString Entries(int AAlbum) {
    return DirectValue(QString("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM=%1 AND SEM=%2").arg(AAlbum).arg(kImportSem));
  }
  QString ReadFile(const QString& APath) {
    QFile f(APath);
    // The marker tells a file that was never written from one that is there but empty.
    if (!f.open(QIODevice::ReadOnly)) return "(none)";
    return DecodeText(f.readAll(), TTextEncoding::Windows1250);
  }
  QStringList Warnings() const { return Msgs->Of("warning"); }

  TempDir Dir;
  TStudentCSVImportOptions Options;
  TStudentCSVImportCounters Counters;
};

// ------------------------------------------------------------------ the file

TEST_P(StudentImportServerTest, ABrokenFileIsRefusedNamingItsRowAndNothingIsWritten) {
  // The good first row must not be written when a later one is broken.
  const QString good = "IMP-001;0;96011;1;DOBRY;JAN;1;1;0;0;1;1;1;1;";
  // What labels the case in a failure, Bad is the second data row and Message is the full text of
  // the expected warning.
  struct TCase {
    const char* What;
    QString Bad;
    const char* Message;
  };
  // The title row is not counted, so the bad row after the good one is number 2 in the messages. A
  // row has 15 fields: the last but one case ends in an empty birth date followed by one more
  // field, which makes 16. A semester of 1,5 is refused here, whereas the position may be a
  // fraction.
  const TCase cases[] = {
      {"a word for the album", ";0;96x12;1;ZLY;JAN;1;1;0;0;1;1;1;1;",
       "Błąd w linii nr 2: pole ALBUM (\"96x12\") nie jest liczbą całkowitą.||Plik nie został zaimportowany."},
      {"a fraction for the semester", ";0;96012;1;ZLY;JAN;1;1;0;0;1,5;1;1;1;",
       "Błąd w linii nr 2: pole SEMNO (\"1,5\") nie jest liczbą całkowitą.||Plik nie został zaimportowany."},
      {"no date", ";0;96012;1;ZLY;JAN;1;1;0;0;1;1;1;1;31.02.2001x",
       "Błąd w linii nr 2: pole BIRTH (\"31.02.2001x\") nie jest datą.||Plik nie został zaimportowany."},
      {"no number for the position", ";dużo;96012;1;ZLY;JAN;1;1;0;0;1;1;1;1;",
       "Błąd w linii nr 2: pole UNV_REGPOS (\"dużo\") nie jest liczbą.||Plik nie został zaimportowany."},
      {"too many fields", ";0;96012;1;ZLY;JAN;1;1;0;0;1;1;1;1;;nadmiar",
       "Błąd w linii nr 2: 16 pól zamiast 15.||Plik nie został zaimportowany."},
      {"a quote left open", ";0;96012;1;\"ZLY;JAN;1;1;0;0;1;1;1;1;",
       "Błąd w linii nr 2: niezamknięty cudzysłów.||Plik nie został zaimportowany."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QString file = File({good, c.Bad});
    Run(file);
    // Compared as a whole list, so a second box of any kind fails the case too.
    EXPECT_EQ(Msgs->Boxes(), QStringList{QString("warning: ") + QString::fromUtf8(c.Message)});
    // The good row's student is missing, which shows that the whole file is checked before the
    // first row is written.
    EXPECT_EQ(Row(96011, "COUNT(*)"), "0");
    // A refused file is a different thing from skipped rows: it leaves no error file next to it.
    EXPECT_FALSE(QFile::exists(ImportErrorFileName(file)));
  }
}

TEST_P(StudentImportServerTest, AFileWithoutDataRowsSaysSo) {
  // The first file has the title row alone, the second adds an empty line and one of three blanks.
  // Both count as no data.
  for (const QStringList& rows : {QStringList{}, QStringList{"", "   "}}) {
    Run(File(rows));
    EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Wskazany plik nie zawiera danych."});
  }
}

// The extension starts at the last dot of the file name. A dot in a directory, as in a.b, does not
// count, and a name without an extension gets the suffix at its end.
TEST_P(StudentImportServerTest, ErrorFileNameTakesTheSuffixBeforeTheExtension) {
  EXPECT_EQ(ImportErrorFileName("/tmp/a/studenci.csv"), "/tmp/a/studenci_err.csv");
  EXPECT_EQ(ImportErrorFileName("/tmp/a.b/studenci"), "/tmp/a.b/studenci_err");
  EXPECT_EQ(ImportErrorFileName("/tmp/a/st.2024.csv"), "/tmp/a/st.2024_err.csv");
}

// ------------------------------------------------------------------ the rows

TEST_P(StudentImportServerTest, TheFixtureFileAgainstItsErrorFileAndSummary) {
  // The file's own title row names other columns: read by position.
  const QString file = Dir.File("studenci.csv");
  // The import writes its error file beside the input, so it works on a copy in the temporary
  // directory and leaves the source tree alone.
  ASSERT_TRUE(QFile::copy(TestEnv::SourceDir() + "/tests/didactics/import/students.csv", file));
  std::vector<int> conflicts;
  // Stands in for the conflict window. It notes the row number and answers ignore, so the row goes
  // to the error file and the import carries on.
  SetImportConflictHook([&](TComponent*, const TImportConflict& C, TStudentCSVImport&, int&) {
    conflicts.push_back(C.Position);
    EXPECT_EQ(C.Max, 9);
    EXPECT_EQ(C.Similar.size(), 2u);
    return int(mrIgnore);
  });
  Run(file);
  // One conflict in the whole file, at row 9 of 9: album 96009, which has two records under
  // another name. The boxes are printed on failure because an unexpected warning usually explains
  // a missing conflict.
  EXPECT_EQ(conflicts, std::vector<int>{9}) << Msgs->Boxes().join("\n").toStdString();
  // The new student: the sex by the surname's last letter, the key, the
  // first frame of the faculty, the header and the entry.
  EXPECT_EQ(Row(96001, "NAME"), "KOWALSKA");
  EXPECT_EQ(Row(96001, "SEX"), "K");
  EXPECT_EQ(Row(96001, "IDKEY"), "1-96001-1");
  EXPECT_EQ(Row(96001, "REC_KIND"), "1");
  EXPECT_EQ(Row(96001, "YEARNO"), "1");
  // 12,5 lies halfway between two whole numbers and goes to the even one, 12. Rounding halves up
  // would give 13.
  EXPECT_EQ(Row(96001, "UNV_REGPOS"), "12");  // 12,5 to even
  // The comparison stops after the date, so a time part in the returned text does not matter.
  EXPECT_TRUE(Row(96001, "BIRTH_DATE").startsWith("2001-02-03")) << Row(96001, "BIRTH_DATE").toStdString();
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM=96001 AND SEM=%1").arg(kImportSem)), "1");
  EXPECT_EQ(Entries(96001), "1");
  // The apostrophe comes as a backquote; the surname's last letter is no "A".
  EXPECT_EQ(Row(96008, "NAME"), "D`ARC");
  EXPECT_EQ(Row(96008, "SEX"), "M");
  EXPECT_EQ(Row(96008, "YEARNO"), "1");
  EXPECT_EQ(Entries(96008), "1");
  // The corrected vector went through the study data change.
  EXPECT_EQ(Row(96003, "SPC"), "5");
  EXPECT_EQ(Entries(96002), "0");
  EXPECT_EQ(Row(96006, "COUNT(*)"), "0");
  // The ignored conflict neither added a third record nor removed one of the two.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM=96009"), "2");
  // The warnings are looked up one by one, so their order and further warnings do not matter here.
  const QStringList warnings = Warnings();
  EXPECT_TRUE(warnings.contains("Błąd w linii nr 4, linia zostaje pominięta.")) << warnings.join("\n").toStdString();
  EXPECT_TRUE(warnings.contains("Błąd w wektorze [MJR, SPC, SPZ] w linii nr 5, linia zostaje pominięta.||MJR = 0, "
                                "SPC = 2, SPZ = 0"));
  EXPECT_TRUE(warnings.contains("Odczytana z wiersza nr 6 kombinacja:||<B>Filia, Wydział, Dyplom, System "
                                "studiów</B> jest nieprawidłowa!||||Filia=9, Wydział=1, Dyplom=1, System=1 "));
  QFile golden(TestEnv::SourceDir() + "/tests/didactics/import/students_err.csv");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  QFile saved(ImportErrorFileName(file));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The raw bytes are compared, so code page and line ends must match the stored file as well as
  // the text.
  EXPECT_EQ(saved.readAll().toStdString(), golden.readAll().toStdString());
  QFile summary(TestEnv::SourceDir() + "/tests/didactics/import/students_summary.txt");
  ASSERT_TRUE(summary.open(QIODevice::ReadOnly));
  // value(0) gives an empty string when no information was shown, so a missing summary fails the
  // comparison instead of reading past the list. The stored text is trimmed because a text file
  // may end in a line break.
  EXPECT_EQ(Msgs->Of("info").value(0).toStdString(), QString::fromUtf8(summary.readAll()).trimmed().toStdString());
}

// Runs the same conflicting row through four answers and checks the record, the entries and the
// error file after each. Ignoring is the one answer that sends the row to the error file.
TEST_P(StudentImportServerTest, ConflictAnswers) {
  // Album 96009 has degree numbers 1 and 2 of another name.
  const QString row = "IMP-001;7;96009;1;ZMIENIONY;ADAM;1;1;0;0;1;1;1;1;";
  struct TCase {
    const char* What;
    int Answer;
    const char* Name1;     // the name of degree number 1 afterwards
    const char* Degree3;   // how many records of degree number 3
    const char* ErrFile;   // the error file, or "(none)"
    int Entries;
  };
  // Saving renames degree number 1 and registers the entry. Adding a degree leaves 1 and 2 as they
  // were and creates 3, the next free number, although the row itself says 1.
  const TCase cases[] = {
      {"save into the first", icrSave, "ZMIENIONY", "0", "(none)", 1},
      {"ignore", mrIgnore, "INNY", "0", "IMP-001;7;96009;1;ZMIENIONY;ADAM;1;1;0;0;1;1;1;1;\r\n", 0},
      {"abort", mrAbort, "INNY", "0", "(none)", 0},
      {"a new degree number", icrAddDegree, "INNY", "1", "(none)", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The case before may have renamed a record, added degree number 3 or registered an entry, so
    // the album is rebuilt from nothing.
    Direct("DELETE FROM D_COURSES WHERE ALBUM=96009");
    Direct("DELETE FROM D_STDSEM WHERE ALBUM=96009");
    Direct("DELETE FROM E_STUDENTS WHERE ALBUM=96009");
    Student(96009, 1, "INNY", "ADAM", 1, 0, 1);
    Student(96009, 2, "INNY", "ADAM", 1, 0, 1);
    // Read anew in each case, since the records have just been inserted again.
    const QString firstID = Row(96009, "ID");
    // The hook answers in three ways: the return value is the choice, ASelected the ID of the
    // record to overwrite and R the row as the user left it. Here the row is passed back
    // unchanged.
    SetImportConflictHook([&](TComponent*, const TImportConflict& C, TStudentCSVImport& R, int& ASelected) {
      EXPECT_EQ(C.Row.BasicData.Name, "ZMIENIONY");
      ASelected = firstID.toInt();
      R = C.Row;
      return c.Answer;
    });
    // The answer is part of the file name. With a shared name, the error file of the ignore case
    // would still be there for the cases that expect none.
    const QString file = File({row}, QString("konflikt%1.csv").arg(c.Answer));
    Run(file);
    EXPECT_EQ(Row(96009, "NAME"), c.Name1);
    EXPECT_EQ(Row(96009, "COUNT(*)", 3), c.Degree3);
    EXPECT_EQ(Entries(96009).toInt(), c.Entries);
    const QString err = ReadFile(ImportErrorFileName(file));
    // An error file repeats the title row and then the rejected row unchanged, so it can be
    // compared with the input text.
    EXPECT_EQ(err, c.ErrFile == QString("(none)") ? "(none)" : kTitle + "\r\n" + c.ErrFile);
    if (c.Answer == mrAbort) {
      EXPECT_TRUE(Msgs->Of("info").contains("Przerwano na wierszu nr: 1"));
    }
  }
}

TEST_P(StudentImportServerTest, OptionsThatChangeTheSearch) {
  // 96020 is in the database without a major.
  const QString row = ";0;96020;1;ZGODNY;JAN;1;1;0;0;1;1;1;1;";
  // The last three numbers are the counters expected after the run.
  struct TCase {
    const char* What;
    bool Overwrite, AddNewOnly;
    const char* Mjr;  // the student's major afterwards
    int Matching, Corrected, Changed;
  };
  // The file gives major 1 and the database has 0. In the last case the row appears in none of the
  // counters checked, not even among the errors.
  const TCase cases[] = {
      // Found without comparing the vector: the file's major is written.
      {"vector overwritten", true, false, "1", 0, 1, 0},
      // Not found with the major compared; the one similar student is the
      // same but for the major, which stays the database's.
      {"all similar the same", false, false, "0", 0, 0, 1},
      // Add-new-only passes over an album that exists.
      {"add new only", false, true, "0", 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The first case writes major 1 into the record, so each case starts again from a student with
    // major 0.
    Direct("DELETE FROM E_STUDENTS WHERE ALBUM=96020");
    Student(96020, 1, "ZGODNY", "JAN", 0, 0, 1);
    Options.OverwriteMJR = c.Overwrite;
    Options.AddNewOnly = c.AddNewOnly;
    Run(File({row}));
    EXPECT_EQ(Row(96020, "MJR"), c.Mjr);
    EXPECT_EQ(Counters.Matching, c.Matching);
    EXPECT_EQ(Counters.CorrectedVectors, c.Corrected);
    EXPECT_EQ(Counters.Changed, c.Changed);
    EXPECT_EQ(Counters.Errors, 0) << Msgs->Boxes().join("\n").toStdString();
  }
}

TEST_P(StudentImportServerTest, ARefusedRegistrationAnsweredNoStopsTheImport) {
  // No class of that code: the user does not go on, the second row is not read.
  Msgs->DefaultAnswer = false;
  Run(File({"ZZZ-999;0;96030;1;PIERWSZY;JAN;1;1;0;0;1;1;1;1;", "IMP-001;0;96031;1;DRUGI;JAN;1;1;0;0;1;1;1;1;"}));
  // The student is stored before the registration is tried, and the refusal does not take the
  // record back: one new student, no registration.
  EXPECT_EQ(Row(96030, "COUNT(*)"), "1");
  EXPECT_EQ(Row(96031, "COUNT(*)"), "0");
  EXPECT_EQ(Counters.NewStudents, 1);
  EXPECT_EQ(Counters.Registered, 0);
}

// ------------------------------------------------------- from outside

TEST_P(StudentImportServerTest, TheImportsRequestsUnderAnotherTemplateAreRefused) {
  // The study data change and the registration exactly as the import sent
  // them, resent over a raw TLS link with another user's template.
  ClearLog();
  Run(File({"IMP-001;0;96003;1;WIŚNIEWSKI;PIOTR;1;1;5;0;1;2;1;1;"}));
  // The import itself must succeed first. Without this, a refusal further down could have a cause
  // other than the template.
  ASSERT_EQ(Row(96003, "SPC"), "5");
  ASSERT_EQ(Entries(96003), "1");
  // 27 is the study data change and 17 the registration, each expected once for the single row.
  const auto change = Log("27"), enrol = Log("17");
  ASSERT_EQ(change.size(), 1);
  ASSERT_EQ(enrol.size(), 1);
  // Puts the student back to the state before the import. If a resent request got through, SPC 5
  // or an entry would reappear and the last two checks would catch it.
  Direct("UPDATE E_STUDENTS SET SPC=0 WHERE ALBUM=96003");
  Direct("DELETE FROM D_COURSES WHERE ALBUM=96003");
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  // The same user logs in, so the template number in the request is the one thing that differs
  // from what the import sent.
  ASSERT_TRUE(link.LoginAs(Server->Login(), Server->Password()));
  const QString own = QString::number(AP::Session().VerTemplCD());
  for (const auto& sent : {change.front(), enrol.front()}) {
    SCOPED_TRACE(sent.Code.toStdString());
    // The template is the first field of "27" and the second of "17" (after the mode).
    QStringList f = sent.Body.split("{#}");
    const int at = sent.Code == "17" ? 1 : 0;
    // Confirms that the field about to be changed really holds the template, in case the layout of
    // a request changes.
    ASSERT_EQ(f.value(at), own);
    f[at] = QString::number(own.toInt() + 1);
    const std::string text = link.Request(sent.Code.toStdString(), f.join("{#}").toStdString()).Text();
    // rfind with position 0 tests whether the text starts with ERROR: it returns 0 if so and npos
    // otherwise.
    EXPECT_EQ(text.rfind("ERROR", 0), 0u) << text;
  }
  EXPECT_EQ(Row(96003, "SPC"), "0");
  EXPECT_EQ(Entries(96003), "0");
}

// ------------------------------------------------------- the conflict window

TEST_P(StudentImportServerTest, ConflictWindowSourceAndTargetByClicksAndTheTakenDegreeNumber) {
  // Degree numbers 1 and 2 of album 96009 are in the database.
  std::unique_ptr<TDbTable> rows = SELECTToTable(
      "T", "E_STUDENTS", "ID, UNV_REGPOS, ALBUM, DEGNO, NAME, FORENAME, BRANCH, FAC, SEMNO, SSYS, STYP, MJR, SPC, SPZ, UNV, BIRTH_DATE",
      "ALBUM=96009", "DEGNO");
  ASSERT_TRUE(rows);
  TImportConflict conflict;
  conflict.Position = 3;
  conflict.Max = 10;
  conflict.Similar = BuildStudentCSVImportList(*rows);
  ASSERT_EQ(conflict.Similar.size(), 2u);
  // The imported row claims degree number 1 under a changed surname, which is what puts it in
  // conflict with the records above.
  conflict.Row.BasicData.Album = 96009;
  conflict.Row.BasicData.Degno = 1;
  conflict.Row.BasicData.Name = "ZMIENIONY";
  conflict.Row.BasicData.Forename = "ADAM";
  conflict.Row.BasicData.Semno = 1;
  TStudyVector& v = conflict.Row.BasicData.StudentVector;
  v.SetFaculty(1);
  v.SetMajor(1);
  v.FBranch = v.FStudyType = v.FStudySystem = 1;
  conflict.Row.BasicData.BirthDate = TDateTime::FromQDate(QDate(2001, 2, 3));
  const QString secondID = Row(96009, "ID", 2);

  // Makes the real window the conflict hook, which is then called directly further down without
  // running an import.
  InstallImportConflictWindow();
  // Filled while the window is open and checked after it has closed.
  QString progress, hintSource, hintTarget, nameAfterRight, warned;
  // Starts at a value other than mrNone, so the check below fails if the responder never reached
  // the window.
  int resultWhileTaken = -1;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* f = dynamic_cast<TfrmDidImportStud_Choice*>(&AForm);
    if (!f) return;
    progress = f->labProgress->Caption();
    EXPECT_EQ(f->eName->Text(), "ZMIENIONY");  // the imported row is the first source
    EXPECT_EQ(f->sgSimilar->Row(), 2);
    // The middle of the cell in column 2, the point where the mouse is pressed or moved.
    const auto centre = [&](int ARow) {
      const TRect r = f->sgSimilar->CellRect(2, ARow);
      return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    // A right click on the second similar student fills the fields from it,
    // a left click on the first makes it the one overwritten.
    UiTest::MouseClick(f->sgSimilar, centre(3), Qt::RightButton);
    nameAfterRight = f->eName->Text();
    UiTest::MouseClick(f->sgSimilar, centre(2));
    // Target and source are kept apart: the grid's current row is the record to overwrite,
    // clicked_Row the one the fields were filled from. The left click must not move the source.
    EXPECT_EQ(f->sgSimilar->Row(), 2);
    EXPECT_EQ(f->clicked_Row, 3);
    UiTest::MouseMove(f->sgSimilar, centre(3));
    hintSource = f->sgSimilar->Hint();
    UiTest::MouseMove(f->sgSimilar, centre(2));
    hintTarget = f->sgSimilar->Hint();
    UiTest::GrabToPng(f, TestEnv::BinaryDir() + QString("/tests/didactics/import-conflict-%1.png").arg(Postgres() ? "pg" : "fb"));
    // The fields came from degree number 2, which another student holds.
    Msgs->Clear();
    // Saving is refused, because the fields now hold degree number 2 while the target is the
    // record with number 1. The window stays open with no result.
    f->btnOverwrite->Click();
    resultWhileTaken = f->ModalResult();
    warned = Msgs->Of("warning").join("|");
    // Number 3 is free for this album, so the second click closes the window.
    f->eDegno->SetText("3");
    f->btnOverwrite->Click();
  });
  TStudentCSVImport edited = conflict.Row;
  int selected = -1;
  // edited and selected are filled by the window, as they would be for the import.
  const int result = ImportConflictHook()(nullptr, conflict, edited, selected);
  EXPECT_EQ(progress, "Linia 3 z 10");
  EXPECT_EQ(nameAfterRight, "INNY");
  EXPECT_EQ(hintSource, "Wiersz źródłowy");
  EXPECT_EQ(hintTarget, "Rekord do nadpisania");
  EXPECT_EQ(resultWhileTaken, mrNone);
  EXPECT_EQ(warned, "Wpisana kombinacja ALBUM, FAKULTET jest już zajęta.");
  EXPECT_EQ(result, icrSave);
  EXPECT_EQ(selected, Row(96009, "ID").toInt());
  // The second record supplied the values but is not the one to be overwritten.
  EXPECT_NE(QString::number(selected), secondID);
  EXPECT_EQ(edited.BasicData.Degno, 3);
  // The surname comes from the record clicked with the right button, not from the imported row.
  EXPECT_EQ(edited.BasicData.Name, "INNY");
}

// ------------------------------------------------------------- the dialog

TEST_P(StudentImportServerTest, OptionsDialogGivesItsChoicesAndCancels) {
  // Act plays the user and has to end with a button that closes the dialog. The fields after Ok
  // are not looked at for a cancelled dialog.
  struct TCase {
    const char* What;
    std::function<void(TfrmMonitImportStud&)> Act;
    bool Ok;
    const char* Level;
    bool Heads, Overwrite, NewOnly;
  };
  // Untouched, the dialog gives level 3 with both header boxes ticked; with both cleared it gives
  // level 1. Overwriting the vector is not touched in the second case and keeps its opening value,
  // true.
  const TCase cases[] = {
      {"as it opens", [](TfrmMonitImportStud& F) { F.btnOK->Click(); }, true, "3", true, true, true},
      {"header left alone",
       [](TfrmMonitImportStud& F) {
         F.chbMakeMissingSemHead->SetChecked(false);
         F.chbModifySemHead->SetChecked(false);
         F.cbAddNewOnly->SetChecked(false);
         F.btnOK->Click();
       },
       true, "1", false, true, false},
      {"cancelled", [](TfrmMonitImportStud& F) { F.btnCancel->Click(); }, false, "", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QString caption, sem;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* f = dynamic_cast<TfrmMonitImportStud*>(&AForm)) {
        caption = f->Caption();
        sem = f->ocbSem->SelectedKey();
        UiTest::GrabToPng(f, TestEnv::BinaryDir() + QString("/tests/didactics/import-options-%1.png").arg(Postgres() ? "pg" : "fb"));
        c.Act(*f);
      }
    });
    TStudentCSVImportOptions o;
    EXPECT_EQ(AskImportStudOptions(nullptr, o), c.Ok);
    EXPECT_EQ(caption, "Dydaktyka: Import studentów i wpisów");
    // The semester preselected is the current one from the settings, set in SetUp.
    EXPECT_EQ(sem.trimmed(), kImportSem);
    if (!c.Ok) continue;
    EXPECT_EQ(o.Level, c.Level);
    EXPECT_EQ(o.MakeMissingSemHead, c.Heads);
    EXPECT_EQ(o.OverwriteMJR, c.Overwrite);
    EXPECT_EQ(o.AddNewOnly, c.NewOnly);
    EXPECT_EQ(o.Semester, 20991);
  }
}

}  // namespace

// Bool yields two instances of each test, one per database.
INSTANTIATE_TEST_SUITE_P(Db, StudentImportServerTest, ::testing::Bool(), LoggedInTest::Name);
