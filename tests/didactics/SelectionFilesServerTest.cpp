// The selections of the didactic student list on both databases: the
// range of album numbers under the list's filter, the ".tsl" and ".txl"
// files written and read back, and the files refused before the selection
// changes (another extension, a line that is no student ID).

#include <QFile>
#include <QScopeGuard>
#include <map>

#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "shell/settings/taSettings.h"

#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidCourseFilter.h"
#include "didactics/students/taDidSelections.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Each test opens the real student list and works on its grid. Grid points into the window held by
// List, so a test that opens the list again has to set both.
class SelectionFilesServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    // In SQL a NULL compared by NOT IN (3, 103) is not true, so rows without a kind would drop out
    // of the queries that the tests compare with.
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    Grid = List->FrameDidStudentsList->gStudents;
    // The rows and the filter of the grid are used straight away by the tests, so its reading has
    // to finish first.
    SettleGrid(Grid);
  }
  void TearDown() override {
    // List is still null when SetUp returned early.
    if (List) List->Free();
    List = nullptr;
    UnregisterMainWindowEntries();
    UnregisterFormKinds();
    DidListTest::TearDown();
  }
  QStringList Selected() const {
    QStringList out;
    for (int i = 0; i < Grid->SelectedRows->Count(); ++i) out << Grid->SelectedRows->Get(i);
    return out;
  }
  // Opened without text mode, so the line ends reach the disk exactly as given. The file is closed
  // when f goes out of scope, before the caller reads the path.
  QString Write(const QString& AName, const QByteArray& ABytes) {
    const QString path = Dir.File(AName);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(ABytes);
    return path;
  }
  // The expected IDs straight from the table, in ascending order. The condition is pasted in as it
  // is, so column names must have no alias.
  QStringList Ids(const QString& AWhere) {
    QStringList out;
    for (const auto& row : BodyRows(Direct("SELECT ID FROM E_STUDENTS WHERE " + AWhere + " ORDER BY ID").toStdString()))
      if (!row.empty()) out << QString::fromStdString(row.front()).trimmed();
    return out;
  }

  TfrmDidStudentsList* List = nullptr;
  TLigGrid* Grid = nullptr;
  TempDir Dir;
};

TEST_P(SelectionFilesServerTest, AlbumRange) {
  // Starting from the lowest album the list can show makes sure that the accepted range finds
  // somebody.
  const QString lo = DirectValue("SELECT MIN(ALBUM) FROM E_STUDENTS WHERE REC_KIND NOT IN (3, 103)");
  const int from = lo.toInt(), to = from + 1000;
  struct TCase {
    const char* What;
    int From, To;
    bool AllSelectedBefore;
    bool Accepted;
  };
  // Equal ends count as a wrong range. The range from 1 to 2 is valid but finds nobody, so it must
  // empty the selection and not leave the old one.
  const TCase cases[] = {
      {"equal ends refused", 100, 100, false, false},
      {"a range of no student", 1, 2, false, true},
      {"a range under select-all", from, to, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    Grid->AllRowsSelected = c.AllSelectedBefore;
    Grid->SelectedRows->Clear();
    // A marker that must survive a refusal and be gone after a range is accepted.
    Grid->SelectedRows->Add("999999");
    EXPECT_EQ(SelectAlbumRange(Grid, c.From, c.To), c.Accepted);
    if (!c.Accepted) {
      EXPECT_EQ(Msgs->Of("warning"), QStringList{"Numer kończący zakres musi być większy niż początkowy!"});
      EXPECT_EQ(Selected(), QStringList{"999999"});
      continue;
    }
    EXPECT_FALSE(Grid->AllRowsSelected);
    QStringList got = Selected();
    // Sorted as numbers to match the order of Ids; as text, "10" would come before "9".
    std::sort(got.begin(), got.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QString where = QString("ALBUM >= %1 AND ALBUM <= %2").arg(c.From).arg(c.To);
    // The grid's filter names its columns through the alias S, which the plain query on E_STUDENTS
    // does not have.
    if (!Grid->SQL_Filter.trimmed().isEmpty()) where += " AND " + QString(Grid->SQL_Filter).replace("S.", "");
    EXPECT_EQ(got, Ids(where));
  }
}

TEST_P(SelectionFilesServerTest, FilesRoundTripAndRefusals) {
  // Nothing selected writes an empty .tsl; all rows with no exclusions an
  // empty .txl; each reads back as it was.
  for (bool all : {false, true}) {
    SCOPED_TRACE(all ? "txl" : "tsl");
    Grid->AllRowsSelected = all;
    Grid->SelectedRows->Clear();
    // The extension alone tells the two kinds apart, as both files are empty here.
    const QString path = Dir.File(all ? "puste.txl" : "puste.tsl");
    ASSERT_TRUE(SaveSelectionFile(Grid, path));
    EXPECT_EQ(QFile(path).size(), 0);
    // The opposite state and a stray row are set first, so that loading has to restore both the
    // flag and the list.
    Grid->AllRowsSelected = !all;
    Grid->SelectedRows->Add("5");
    ASSERT_TRUE(LoadSelectionFile(Grid, path));
    EXPECT_EQ(Grid->AllRowsSelected, all);
    EXPECT_TRUE(Selected().isEmpty());
  }
  // A list of IDs written with CR LF and read back in its order.
  Grid->AllRowsSelected = false;
  Grid->SelectedRows->Clear();
  // Not in ascending order, so a sort on writing or reading would show.
  for (const char* id : {"12", "7", "300"}) Grid->SelectedRows->Add(id);
  // The extension in capitals has to be recognised as well.
  const QString kept = Dir.File("wybrani.TSL");
  ASSERT_TRUE(SaveSelectionFile(Grid, kept));
  {
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "12\r\n7\r\n300\r\n");
  }
  Grid->SelectedRows->Clear();
  ASSERT_TRUE(LoadSelectionFile(Grid, kept));
  EXPECT_EQ(Selected(), (QStringList{"12", "7", "300"}));

  // Refused files leave the selection as it was.
  struct TCase {
    const char* What;
    const char* Name;
    QByteArray Bytes;
    const char* Warning;
  };
  const TCase cases[] = {
      {"another extension", "lista.txt", "1\r\n2\r\n", "Nierozpoznany typ pliku!"},
      {"a condition in place of an ID", "zly.tsl", "1\r\n\r\n2) OR (1=1\r\n",
       "Plik <b>zly.tsl</b> nie jest plikiem zaznaczeń: wiersz nr 3 (\"2) OR (1=1\") nie jest numerem "
       "studenta.||Zaznaczenie nie zostało zmienione."},
      {"a negative number", "zly.txl", "-4\r\n",
       "Plik <b>zly.txl</b> nie jest plikiem zaznaczeń: wiersz nr 1 (\"-4\") nie jest numerem "
       "studenta.||Zaznaczenie nie zostało zmienione."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    EXPECT_FALSE(LoadSelectionFile(Grid, Write(c.Name, c.Bytes)));
    EXPECT_EQ(Msgs->Of("warning"), QStringList{QString::fromUtf8(c.Warning)});
    // Matters most for the refused .txl, which would have turned this flag on if it had been
    // accepted.
    EXPECT_FALSE(Grid->AllRowsSelected);
    EXPECT_EQ(Selected(), (QStringList{"12", "7", "300"}));
  }
  // Blank lines and blanks around an ID are passed over.
  ASSERT_TRUE(LoadSelectionFile(Grid, Write("luzne.tsl", "\r\n 4 \r\n\r\n9")));
  // The last line of the file has no line end and is read all the same.
  EXPECT_EQ(Selected(), (QStringList{"4", "9"}));
}

// The album last current is where a list opened again starts, and each
// read with rows remembers the current album; what is no album number never
// reaches the locate key.
TEST_P(SelectionFilesServerTest, TheListStartsAtTheAlbumLastCurrent) {
  const QString albums = DirectValue("SELECT COUNT(DISTINCT ALBUM) FROM E_STUDENTS WHERE REC_KIND NOT IN (3, 103)");
  ASSERT_GT(albums.toInt(), 2);
  // The second lowest album, because a list that ignored the remembered one would start at the
  // lowest and look right by chance.
  const QString second = DirectValue(
      "SELECT MIN(ALBUM) FROM E_STUDENTS WHERE REC_KIND NOT IN (3, 103) AND ALBUM > (SELECT MIN(ALBUM) FROM E_STUDENTS "
      "WHERE REC_KIND NOT IN (3, 103))");
  struct TCase {
    const char* What;
    QString Album;
    QString Locate;
  };
  const TCase cases[] = {
      {"an album", second, "S.ALBUM>=" + second},
      {"none", "", ""},
      {"a condition", "1 OR 1=1", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The old window goes before the album is set, because its reads write the same variable. The
    // new one is made afterwards, as it takes its starting point from there.
    List->Free();
    CurrentStudentAlbum = c.Album;
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    Grid = List->FrameDidStudentsList->gStudents;
    SettleGrid(Grid);
    EXPECT_EQ(Grid->LocateKey, c.Locate);
    ASSERT_GT(Grid->CachedRowsCurrent(), 0);
    const QString current = Grid->GetCurrentRowCell("ALBUM").trimmed();
    // The locate condition is "at least", so the row found may have a higher album than the one
    // asked for.
    if (!c.Locate.isEmpty()) EXPECT_GE(current.toLongLong(), c.Album.toLongLong());
    // Holds for the rejected values too: the first read replaces an empty text or a condition with
    // a real album.
    EXPECT_EQ(CurrentStudentAlbum, current);
  }
}

TEST_P(SelectionFilesServerTest, EnterInThePeselSearch) {
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  // A PESEL of a student the list shows, not its first.
  QString pesel;
  // Goes from the last row read upwards and stops before row 0, so finding the student requires a
  // move. Records without a full 11-character PESEL are passed over.
  for (int r = Grid->CachedRowsCurrent() - 1; r > 0 && pesel.size() != 11; --r)
    pesel = DirectValue("SELECT PESEL FROM E_STUDENTS WHERE ID = " + Grid->GetCell("ID", r).trimmed()).trimmed();
  ASSERT_EQ(pesel.size(), 11);
  const QString unique = DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE PESEL = '" + pesel + "'");
  // A known starting scheme, so that the change made by the search can be seen, and its absence
  // for an empty field.
  Grid->QuietChangeSortScheme(0);
  // Empty: nothing happens.
  Word enter = 13;
  f->ePESEL->SetText("");
  f->ePESELKeyUp(enter);
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 0);
  f->ePESEL->SetText(pesel);
  f->ePESELKeyUp(enter);
  SettleGrid(Grid);
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 11);
  // Compares the PESEL and not the ID, as several records may share one; their number is printed
  // if the check fails.
  EXPECT_EQ(DirectValue("SELECT PESEL FROM E_STUDENTS WHERE ID = " + Grid->GetCurrentRowCell("ID").trimmed()).trimmed(),
            pesel)
      << unique.toStdString() << " records of it";
}

TEST_P(SelectionFilesServerTest, TheCourseCondition) {
  // Two entries of the majors dictionary of one major.
  QStringList sameMajor;
  const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
  ASSERT_TRUE(dic);
  // Groups the dictionary's entries by major, to find two different IDs that must come out as a
  // single major in the condition.
  std::map<int, QStringList> byMajor;
  for (const TMajorsEntry* e : *dic)
    if (e->ID > 0 && e->StudyVector.FMajor > 0) byMajor[e->StudyVector.FMajor] << QString::number(e->ID);
  int major = 0;
  for (const auto& [m, ids] : byMajor)
    if (ids.size() >= 2 && sameMajor.isEmpty()) {
      sameMajor = ids.mid(0, 2);
      major = m;
    }
  ASSERT_EQ(sameMajor.size(), 2);
  struct TCase {
    const char* What;
    TStudentOnCourseFilterParams Params;
    QString Where;
  };
  TStudentOnCourseFilterParams all;
  all.semFromFilter = 20251;
  all.unvFromFilter = 1;
  // The codes arrive quoted here and bare further down, and both forms are accepted. The doubled
  // quote in B''C has to stay doubled in the result.
  all.cursesFromFilter = QuotedUnitCodes("'MAT01', 'B''C'");
  TStudentOnCourseFilterParams lists = all;
  lists.majorsFromFilter = sameMajor;
  // Out of order and with a value that is no number: the condition is expected to hold '1','2',
  // sorted and without the x.
  lists.sSysesFromFilter = {"2", "1", "x"};
  lists.sTypesFromFilter = {"1"};
  const TCase cases[] = {
      {"every list at all", all, "((D.UTS_CD in ('MAT01','B''C'))  and  D.SEM=20251)  and D.UNV=1"},
      {"lists, a major once", lists,
       QString("(((D.UTS_CD in ('MAT01','B''C'))  and  D.SEM=20251)  and D.UNV=1)  and D.MJR in ('%1')  and D.SSYS in "
               "('1','2')  and D.STYP in ('1')")
           .arg(major)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QString where;
    c.Params.GetFilterQuerry(where);
    EXPECT_EQ(where, c.Where);
  }
  // "Wszystkie" takes the current semester.
  TFrameDidStudentsList* f = List->FrameDidStudentsList;
  f->ocbSem->SelectItemByKey("0");
  // Settings that already exist are used and left alone; the guard frees only those created here,
  // also when an assertion ends the test early.
  const bool own = !TASettings();
  if (own) CreateTASettings();
  const auto freeSettings = qScopeGuard([own] {
    if (own) FreeTASettings();
  });
  TASettings()->CurSem = "20252";
  TStudentOnCourseFilterParams built;
  f->BuildCourseFilterParams(built);
  EXPECT_EQ(built.semFromFilter, 20252);
  EXPECT_TRUE(built.majorsFromFilter.isEmpty());
  EXPECT_TRUE(built.enrolledOn);

  // The students of a class's entries, deleted entries aside.
  Direct("DELETE FROM D_COURSES WHERE UTS_CD = 'KUR-96'");
  for (int album : {96501, 96502}) {
    // Rows left by an interrupted run would otherwise double the student and the result.
    Direct(QString("DELETE FROM E_STUDENTS WHERE ALBUM = %1").arg(album));
    DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND) VALUES (1, %1, 1, "
                     "'KURSOWY', 'JAN', 'M', 1)")
                 .arg(album));
    // Both students have an entry in the class, but that of 96502 is marked as deleted, so only
    // 96501 may be found.
    DirectOk(QString("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, UNV, ALBUM, DEGNO, MJR, SSYS, STYP) VALUES ('KUR-96', 20251, "
                     "%1, 1, %2, 1, 1, 1, 1)")
                 .arg(album == 96501 ? "'" + Bool2Char(false) + "'" : "'" + Bool2Char(true) + "'")
                 .arg(album));
  }
  const auto restore = qScopeGuard([&] {
    Direct("DELETE FROM D_COURSES WHERE UTS_CD = 'KUR-96'");
    Direct("DELETE FROM E_STUDENTS WHERE ALBUM IN (96501, 96502)");
  });
  TStudentOnCourseFilterParams course;
  course.semFromFilter = 20251;
  course.unvFromFilter = 1;
  course.cursesFromFilter = QuotedUnitCodes("KUR-96");
  // value(0) gives an empty text when the student is not there, so the comparison fails with 0
  // instead of reading past the list.
  EXPECT_EQ(StudentIDsOnCourses(course), QList<int>{Ids("ALBUM = 96501").value(0).toInt()})
      << Msgs->Boxes().join('\n').toStdString();
  // The quotes and the condition have to stay inside the code searched for. If they became part of
  // the query, the OR would match every entry.
  course.cursesFromFilter = QuotedUnitCodes("KUR-96') OR ('1'='1");
  EXPECT_TRUE(StudentIDsOnCourses(course).isEmpty());
}

}  // namespace

// Both values of the parameter are run, so the list is tested on each database.
INSTANTIATE_TEST_SUITE_P(Db, SelectionFilesServerTest, ::testing::Bool(), LoggedInTest::Name);
