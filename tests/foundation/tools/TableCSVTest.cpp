/*
 * Exercises a table of text cells that is read from and written to semicolon-separated files,
 * through real files on disk. The tests load or build a table, change it, and compare cells, the
 * file's bytes and the messages shown to the user. The fixture gives each test a fresh temporary
 * folder and a recorder for message boxes, because many refusals are shown rather than thrown.
 * Files are in code page 1250 except where a test asks for UTF-8. The later tests cover the small
 * condition language, sorting, joins and the collector of column values for inserts and updates.
 */
#include "foundation/tools/Tools.TableCSV.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <unistd.h>

#include "tests/foundation/link/MessageRecorder.h"
#include "tests/foundation/tools/QtPrinters.h"
#include "tests/support/TestEnv.h"

namespace {

// Returns the bytes untouched, since line ends and quoting are part of what is compared.
// "<missing>" keeps an absent file apart from an empty one.
QByteArray ReadBytes(const QString& AFile) {
  QFile f(AFile);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

// The file is closed when f goes out of scope, so a test can load it straight after the call.
// ASSERT_TRUE needs a void function and on failure leaves this helper only, not the calling test.
void WriteBytes(const QString& AFile, const QByteArray& ABytes) {
  QFile f(AFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ABytes);
}

QString Fixture(const char* AName) { return TestEnv::TestDataPath(QStringLiteral("foundation/tools/data/") + QLatin1String(AName)); }

// Catches what the table shows the user.
class TableCSV : public ::testing::Test {
protected:
  // A table read from the given text in code page 1250 through a real file.
  std::unique_ptr<TTableCSV> Load(const QString& AText, bool ATitle = true) {
    // The counter is raised first, so the first file is t1.csv and its backup t1.bak, a name the
    // saving test relies on. Separate numbers let one test hold several loaded tables without
    // sharing a file.
    const QString file = dir.File(QStringLiteral("t%1.csv").arg(++files));
    WriteBytes(file, ToAnsi(AText));
    return TTableCSV::CreateLoad(QStringLiteral("T"), file, ATitle);
  }
  // Reads the cells in the current row order, which is how the tests see the result of a sort, a
  // filter or a join.
  static QStringList Column(const TTableCSV& ATable, const QString& ACol) {
    QStringList cells;
    for (int r = 0; r < ATable.RecordCount(); ++r) cells << ATable.GetAsString(ACol, r);
    return cells;
  }

  TempDir dir;
  int files = 0;
  // Questions are answered No.
  TRecordedMessages Boxes;
  QStringList warnings() const { return Boxes->Of("warning"); }
  QStringList errors() const { return Boxes->Of("error"); }
  QStringList questions() const { return Boxes->Of("question"); }
};

}  // namespace

TEST_F(TableCSV, FixtureLoadsSortsAndSavesBack) {
  TTableCSV t(QStringLiteral("STUDENCI"));
  ASSERT_TRUE(t.LoadFromFile(Fixture("students.csv"), true));
  EXPECT_EQ(t.FieldNames(), QStringLiteral("ID,NAZWISKO,KWOTA,UWAGI"));
  ASSERT_EQ(t.RecordCount(), 6);
  EXPECT_FALSE(t.Modified());
  // Column names are found regardless of case: "uwagi" reads UWAGI.
  EXPECT_EQ(t.GetAsString(QStringLiteral("uwagi"), 0), QStringLiteral("ma; średnik"));
  EXPECT_EQ(t.GetAsString(QStringLiteral("UWAGI"), 1), QString());  // NULL
  EXPECT_EQ(t.GetAsString(QStringLiteral("UWAGI"), 2), QStringLiteral("cytat \"x\""));
  EXPECT_EQ(t.Rows().at(3).size(), 4);  // the extra field is dropped
  EXPECT_EQ(t.GetAsString(QStringLiteral("UWAGI"), 4), QStringLiteral("dwie\r\nlinie"));
  EXPECT_EQ(t.GetAsString(QStringLiteral("NAZWISKO"), 0), QStringLiteral("Żółkiewski"));
  EXPECT_DOUBLE_EQ(t.GetAsFloat(QStringLiteral("KWOTA"), 0), -12.5);

  // Sorting changes the order in which rows would be written, so it marks the table as modified; a
  // successful save clears the mark.
  t.Sort(QStringLiteral("KWOTA"), true);
  EXPECT_EQ(Column(t, QStringLiteral("ID")), QStringList({"5", "3", "2", "6", "1", "4"}));  // stable on -3
  EXPECT_TRUE(t.Modified());
  const QString out = dir.File(QStringLiteral("out.csv"));
  ASSERT_TRUE(t.SaveToFile(out));
  EXPECT_FALSE(t.Modified());
  // The comparison is by bytes, so separators, quoting, line ends and encoding all have to match
  // the stored result.
  EXPECT_EQ(ReadBytes(out), ReadBytes(Fixture("students-sorted.csv")));

  // What was saved reads back whole and saves again to the same bytes.
  TTableCSV back;
  ASSERT_TRUE(back.LoadFromFile(out, true));
  for (int r = 0; r < t.RecordCount(); ++r) EXPECT_EQ(back.Rows().at(r), t.Rows().at(r)) << r;
  back.SetModified(true);
  ASSERT_TRUE(back.SaveChanges());
  EXPECT_EQ(ReadBytes(out), ReadBytes(Fixture("students-sorted.csv")));
  EXPECT_TRUE(errors().isEmpty() && warnings().isEmpty());
}

TEST_F(TableCSV, ReadingRules) {
  // The text mixes line ends on purpose. The title's last semicolon adds no fourth name, the 9 has
  // no column and is dropped, and an unquoted NULL reads as empty. The two carriage returns after
  // O'Brien end that row and then a blank one, which makes four rows, the short ones filled up
  // with empty cells.
  auto t = Load(QStringLiteral("A;B;C;\r\n1;\"x;y\";NULL;9\nO'Brien\r\rz;;\"\"\n"));
  ASSERT_EQ(t->FieldNames(), QStringLiteral("A,B,C"));
  ASSERT_EQ(t->RecordCount(), 4);
  EXPECT_EQ(t->Rows().at(0), QStringList({"1", "x;y", ""}));
  EXPECT_EQ(t->Rows().at(1), QStringList({"O`Brien", "", ""}));  // apostrophe becomes a grave accent
  EXPECT_EQ(t->Rows().at(2), QStringList({"", "", ""}));         // blank line
  EXPECT_EQ(t->Rows().at(3), QStringList({"z", "", ""}));

  // The title row may also be split at commas. Names lose their spaces and are put in capitals, so
  // "a, b c" gives A and BC.
  auto titled = Load(QStringLiteral("a, b c\n1;2\n"));
  EXPECT_EQ(titled->FieldNamesSL(), QStringList({"A", "BC"}));

  // A quote that never closes is an ordinary character, not the rest of the file.
  auto open = Load(QStringLiteral("A;B\n\"5 cali;x\n7;y\n"));
  ASSERT_EQ(open->RecordCount(), 2);
  EXPECT_EQ(open->Rows().at(0), QStringList({"\"5 cali", "x"}));
  EXPECT_EQ(open->Rows().at(1), QStringList({"7", "y"}));

  // Without a title row the names stay; an empty file leaves the table as it was.
  auto plain = Load(QStringLiteral("1;2\n3;4\n"), false);
  EXPECT_EQ(plain->FieldCount(), 2);
  EXPECT_EQ(plain->RecordCount(), 2);
  const QString empty = dir.File(QStringLiteral("empty.csv"));
  WriteBytes(empty, QByteArray());
  // Loading an empty file succeeds and the table takes over its name, although the old rows stay.
  EXPECT_TRUE(plain->LoadFromFile(empty, false));
  EXPECT_EQ(plain->RecordCount(), 2);
  EXPECT_EQ(plain->FileName(), empty);

  // A missing file is a refusal: false, one warning and the old rows kept.
  EXPECT_FALSE(plain->LoadFromFile(dir.File(QStringLiteral("none.csv")), true));
  EXPECT_EQ(warnings(), QStringList{QStringLiteral("Brak pliku: ") + dir.File(QStringLiteral("none.csv"))});
  EXPECT_EQ(plain->RecordCount(), 2);

  // UTF-8 with a byte-order mark.
  const QString utf8 = dir.File(QStringLiteral("utf8.csv"));
  // If the mark stayed in the text, the first column would not be named plain ID. The last row has
  // no line end and must still be read.
  WriteBytes(utf8, QByteArray("\xEF\xBB\xBFID;N\n1;") + QStringLiteral("żółw").toUtf8());
  TTableCSV u;
  ASSERT_TRUE(u.LoadFromFile(utf8, TTextEncoding::Utf8, true));
  EXPECT_EQ(u.FieldNames(), QStringLiteral("ID,N"));
  EXPECT_EQ(u.GetAsString(QStringLiteral("N"), 0), QStringLiteral("żółw"));
}

TEST_F(TableCSV, SavingQuotesBackupsAndFailures) {
  auto t = Load(QStringLiteral("A;B;C\n1;2;3\n"));
  t->SetAsString(QStringLiteral("A"), 0, QStringLiteral("dwa słowa"));
  t->SetAsString(QStringLiteral("B"), 0, QStringLiteral("x;y"));
  t->SetAsString(QStringLiteral("C"), 0, QString());
  // Each of these cells would read back differently without quotes: a bare NULL turns into an
  // empty cell, and the line break would end the row.
  t->Append({QStringLiteral("NULL"), QStringLiteral("a\"b"), QStringLiteral("l1\nl2")});
  const QString file = t->FileName();
  const QString bak = dir.File(QStringLiteral("t1.bak"));
  // SaveChanges takes no name and writes to the file the table was loaded from. The old content
  // goes to a file of the same name ending in .bak.
  ASSERT_TRUE(t->SaveChanges());
  // An empty cell is written as nothing, a cell with a space is quoted, and a quote inside a cell
  // is doubled. Rows end in a carriage return and line feed, while the line break inside the cell
  // stays as it was.
  EXPECT_EQ(ReadBytes(file), ToAnsi(QStringLiteral("A;B;C\r\n\"dwa słowa\";\"x;y\";\r\n\"NULL\";\"a\"\"b\";\"l1\nl2\"\r\n")));
  EXPECT_EQ(ReadBytes(bak), QByteArray("A;B;C\n1;2;3\n"));  // the first version
  auto back = TTableCSV::CreateLoad(QStringLiteral("T"), file, true);
  EXPECT_EQ(back->Rows().at(1), QStringList({"NULL", "a\"b", "l1\nl2"}));

  t->SetAsString(QStringLiteral("A"), 0, QStringLiteral("trzy"));
  ASSERT_TRUE(t->SaveToFile(file));
  EXPECT_EQ(ReadBytes(bak), QByteArray("A;B;C\n1;2;3\n"));  // a second save keeps the first .bak

  // A character the code page lacks refuses the save and keeps the file.
  const QByteArray before = ReadBytes(file);
  t->SetAsString(QStringLiteral("A"), 0, QStringLiteral("漢字"));
  EXPECT_FALSE(t->SaveToFile(file));
  // After a refused save the table must still count as modified, or the unsaved change would look
  // stored.
  EXPECT_TRUE(t->Modified());
  EXPECT_EQ(ReadBytes(file), before);
  ASSERT_EQ(errors().size(), 1);
  EXPECT_TRUE(errors().first().startsWith(QStringLiteral("TTableCSV.SaveToFile. Error: "))) << errors().first().toStdString();

  // A names-less table writes an empty line per row.
  TTableCSV bare;
  bare.Append({QStringLiteral("x")});
  ASSERT_TRUE(bare.SaveToFile(dir.File(QStringLiteral("bare.csv"))));
  EXPECT_EQ(ReadBytes(dir.File(QStringLiteral("bare.csv"))), QByteArray("\r\n"));
}

// The folder, not the file, loses its write permission, so nothing new can be created beside the
// old file. The order matters: load first, lock the folder, save, then give the rights back before
// any result is checked.
TEST_F(TableCSV, WriteToReadOnlyFolderKeepsOldFile) {
  const QString folder = dir.File(QStringLiteral("ro"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + QStringLiteral("/lista.csv");
  WriteBytes(file, QByteArray("A\n1\n"));
  TTableCSV t(QStringLiteral("LISTA"));
  ASSERT_TRUE(t.LoadFromFile(file, true));
  t.SetAsString(QStringLiteral("A"), 0, QStringLiteral("2"));
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
  // Root writes anywhere; the save runs as an ordinary user then.
  const bool root = geteuid() == 0;
  if (root) {
    // Only the effective user changes, which lets the process return to root afterwards.
    ASSERT_EQ(seteuid(65534), 0);
  }
  // The result is kept and checked later, because a check that left the test here would leave the
  // folder locked.
  const bool saved = t.SaveToFile(file);
  if (root) {
    ASSERT_EQ(seteuid(0), 0);
  }
  // The owner's write permission has to return so that the temporary folder can be cleared.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  EXPECT_FALSE(saved);
  EXPECT_TRUE(t.Modified());
  EXPECT_EQ(ReadBytes(file), QByteArray("A\n1\n"));
  // The failed save must leave neither a backup nor a temporary file behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("lista.csv")});
  // The failure is put to the user as a question. The recorder answers No, so it is asked once and
  // the save ends with false.
  ASSERT_EQ(questions().size(), 1);
  EXPECT_TRUE(questions().first().startsWith(QStringLiteral("Błąd podczas zapisu pliku!")));
}

TEST_F(TableCSV, SimpleWhere) {
  auto t = Load(QStringLiteral(
      "ID;STATUS;TYPE;TOTAL;NAME\n1;A;1;99;Kowalski\n2;B;1;100;Nowak\n3;A;2;-5;Bowman\n4;C;1;250,5;Lis\n"
      "5;b;2;abc;Kowal\n"));
  // Conditions are joined strictly from left to right. In the first case A or B keeps rows 1, 2, 3
  // and 5, and TYPE=1 then leaves 1 and 2; with AND taken first, row 3 would stay too. Text is
  // compared without regard to case and % matches any run of characters. Numbers compare by value,
  // so 250,5 passes ">=100", but as soon as one side is no number both are compared as text. NOT
  // and parentheses around conditions are refused.
  const struct {
    const char* where;
    const char* ids;  // the rows DoQuery keeps, "-" when the text is refused
  } cases[] = {
      {"STATUS=A OR STATUS=B AND TYPE=1", "1,2"},  // (A or B) and 1, left to right
      {"TYPE=1 AND STATUS=A OR STATUS=C", "1,4"},
      {"STATUS=a", "1,3"},
      {"STATUS<>A", "2,4,5"},
      {"STATUS!=A", "2,4,5"},
      {"TOTAL>=100", "2,4,5"},  // abc is no number: compared as text
      {"TOTAL<100", "1,3"},
      {"TOTAL>abc", ""},
      {"NAME=%ow%", "1,2,3,5"},
      {"NAME<>%KOWAL%", "2,3,4"},
      {"STATUS in (A,C)", "1,3,4"},
      {"STATUS IN(b)", "2,5"},
      {"NAME IN (%wal%, lis)", "1,4,5"},
      {"STATUS=A  and   TYPE=2", "3"},
      {"", "1,2,3,4,5"},
      {"NOT STATUS=A", "-"},
      {"STATUS=A AND NOT TYPE=1", "-"},
      {"STATUS=A AND (TYPE=1 OR TYPE=2)", "-"},
      {"STATUS=A OR(TYPE=1)", "-"},
  };
  for (const auto& c : cases) {
    TTableCSV dest(QStringLiteral("D"));
    // This row shows what happens to the target: a refused condition leaves it in place, an
    // accepted one replaces the rows and the column names.
    dest.Append({QStringLiteral("untouched")});
    // The recorder keeps gathering messages, so it is emptied before each case to count that
    // case's warnings only.
    Boxes->Clear();
    t->DoQuery(&dest, QString::fromUtf8(c.where));
    const QString ids = QString::fromUtf8(c.ids);
    if (ids == QLatin1String("-")) {
      EXPECT_EQ(dest.RecordCount(), 1) << c.where;
      EXPECT_EQ(warnings().size(), 1) << c.where;
      continue;
    }
    EXPECT_TRUE(warnings().isEmpty()) << c.where;
    EXPECT_EQ(dest.FieldNames(), t->FieldNames());
    EXPECT_EQ(Column(dest, QStringLiteral("ID")).join(QLatin1Char(',')), ids) << c.where;
  }
  TTableCSV dest;
  // An unknown column is thrown as an error, whereas a condition that cannot be read only shows a
  // warning.
  EXPECT_THROW(t->DoQuery(&dest, QStringLiteral("MISSING=1")), ETableCSVError);

  // Assignments are separated by semicolons, and the quotes keep the one inside "a;b" from
  // starting a new assignment. STATUS=A picks the first and third rows.
  t->DoUpdate(QStringLiteral("TYPE=9;NAME=\"a;b\""), QStringLiteral("STATUS=A"));
  EXPECT_EQ(Column(*t, QStringLiteral("TYPE")), QStringList({"9", "1", "9", "1", "2"}));
  EXPECT_EQ(t->GetAsString(QStringLiteral("NAME"), 2), QStringLiteral("a;b"));
  // TYPE exists and NOPE does not; the columns have to be checked before the first cell is
  // written.
  EXPECT_THROW(t->DoUpdate(QStringLiteral("TYPE=1;NOPE=2"), QStringLiteral("STATUS=A")), ETableCSVError);
  EXPECT_EQ(Column(*t, QStringLiteral("TYPE")), QStringList({"9", "1", "9", "1", "2"}));  // nothing half-done
  // TYPE=9 now holds for rows 1 and 3, and with row 5 that leaves 2 and 4.
  t->DoDelete(QStringLiteral("TYPE=9 OR ID=5"));
  EXPECT_EQ(Column(*t, QStringLiteral("ID")), QStringList({"2", "4"}));
}

TEST_F(TableCSV, RowsKeysAndCells) {
  auto t = Load(QStringLiteral("ID;NAME;AMOUNT\n"));
  t->Append({QString(), QStringLiteral("a"), QStringLiteral("1,5")});
  t->Append({QString(), QStringLiteral("b"), QStringLiteral("2.25")});
  t->Append({QStringLiteral("10"), QStringLiteral("c"), QStringLiteral("x")});
  t->Append({QString(), QStringLiteral("d"), QString()});
  // An empty ID gets a number one above the highest so far: 1 and 2, then 11 after the given 10.
  EXPECT_EQ(Column(*t, QStringLiteral("ID")), QStringList({"1", "2", "10", "11"}));
  // Comma and point both serve as the decimal sign, and cells that are no number count as zero:
  // 1.5 + 2.25 = 3.75.
  EXPECT_DOUBLE_EQ(t->Sum(QStringLiteral("AMOUNT")), 3.75);
  // Adds 1 to row 0, returns the new value and writes it back with a decimal comma.
  EXPECT_DOUBLE_EQ(t->IncFloat(QStringLiteral("AMOUNT"), 0, 1), 2.5);
  EXPECT_EQ(t->GetAsString(QStringLiteral("AMOUNT"), 0), QStringLiteral("2,5"));
  EXPECT_EQ(t->GetCell(1), QStringLiteral("2;b;2.25"));
  // The row goes in at index 1 and pushes later rows down. Its ID is 12, because the highest so
  // far was 11 and not that of its neighbour.
  EXPECT_EQ(t->AddEmptyRow(1), 1);
  EXPECT_EQ(t->GetAsString(QStringLiteral("ID"), 1), QStringLiteral("12"));
  // Position -1 appends. OTHER is no column of this table and is passed over.
  EXPECT_TRUE(t->AddRow(QStringLiteral("NAME=e;AMOUNT=\"3;4\";OTHER=x"), -1));
  // GetCell joins the cells of a row with semicolons and adds no quotes, so the single cell "3;4"
  // looks like two here.
  EXPECT_EQ(t->GetCell(5), QStringLiteral("13;e;3;4"));

  // Columns and values are paired by position, and all pairs must match. The last argument ignores
  // case in the values: C finds c at index 3, while the strict search gives -1.
  EXPECT_EQ(t->FindRow(QStringLiteral("name;id"), QStringLiteral("C;10"), true), 3);
  EXPECT_EQ(t->FindRow(QStringLiteral("NAME;ID"), QStringLiteral("C;10"), false), -1);
  EXPECT_EQ(t->ColValByColVal(QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("D")), QStringLiteral("11"));
  EXPECT_EQ(t->ColValByColVal(QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("zz")), QString());
  // Two columns with a single value cannot be paired, which is an error and not a plain "not
  // found".
  EXPECT_THROW(t->FindRow(QStringLiteral("NAME;ID"), QStringLiteral("x"), true), ETableCSVError);
  // Collects the names from row 4 onwards and wraps each in the given quote.
  EXPECT_EQ(t->ColumnAsSL(QStringLiteral("NAME"), QStringLiteral(","), 4, QStringLiteral("'")), QStringLiteral("'d','e'"));

  // The exception is caught by hand because its text matters too: it names the column, the method
  // and the table.
  try {
    t->GetAsString(QStringLiteral("NOPE"), 0);
    ADD_FAILURE();
  } catch (const ETableCSVError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Brak kolumny: NOPE\r\n[TTableCSV.GetAsString] Tablica: T"));
  }
  EXPECT_THROW(t->SetAsString(QStringLiteral("NAME"), 99, QString()), ETableCSVError);
  EXPECT_THROW(t->SetAsString(QStringLiteral("NOPE"), 0, QString()), ETableCSVError);
  EXPECT_THROW(t->GetCell(-1), ETableCSVError);

  // With six rows the valid indexes are 0 to 5. Numbers on either side show an error and delete
  // nothing.
  t->DeleteRow(-1);
  t->DeleteRow(6);
  EXPECT_EQ(t->RecordCount(), 6);
  EXPECT_EQ(errors(), QStringList({"Próba skasowania rekordu nr -1 a tabela (T) ma 6 rekordów!!!",
                                 "Próba skasowania rekordu nr 6 a tabela (T) ma 6 rekordów!!!"}));
  t->SetColumn(QStringLiteral("ID"), QStringLiteral("0"));
  EXPECT_EQ(Column(*t, QStringLiteral("ID")), QStringList(6, QStringLiteral("0")));
  // The name is compared without regard to case, so "name" collides with NAME and no column is
  // added.
  t->AddColumn(QStringLiteral("name"), QString());
  EXPECT_EQ(warnings(), QStringList{QStringLiteral("Tabela \"T\" zawiera już kolumnę \"name\"!")});
  // A new name is trimmed and put in capitals, and existing rows get the given value in the new
  // column.
  t->AddColumn(QStringLiteral(" extra "), QStringLiteral("e"));
  EXPECT_EQ(t->ColumnName(3), QStringLiteral("EXTRA"));
  EXPECT_EQ(t->GetAsString(QStringLiteral("extra"), 5), QStringLiteral("e"));

  TTableCSV copy;
  copy.Assign(*t);
  // Assign copies the content and marks the receiving table as modified.
  EXPECT_TRUE(copy.Modified());
  EXPECT_EQ(copy.GetCell(5), t->GetCell(5));
  // Erase removes the rows but keeps the columns; Clear removes the columns as well and resets the
  // modified mark.
  t->Erase();
  EXPECT_TRUE(t->IsEmpty());
  EXPECT_EQ(t->FieldCount(), 4);
  t->Clear();
  EXPECT_FALSE(t->Modified());
  EXPECT_EQ(t->FieldCount(), 0);
}

TEST_F(TableCSV, SortKinds) {
  // A column of numbers sorts by value, with empty cells first. One cell that is no number makes
  // the whole column sort as text, so 10 comes before 2 when x is present. Polish letters follow
  // their alphabet: Ą after a, Ł after L.
  const struct {
    const char* cells;
    bool ascending;
    const char* sorted;
  } cases[] = {
      {"5,12,7", true, "5,7,12"},
      {"5,12,7", false, "12,7,5"},
      {"-5,3,-12,0,-1", true, "-12,-5,-1,0,3"},
      {"1.5,-2,10,-0.5", true, "-2,-0.5,1.5,10"},
      {"b,Ą,a,Ł,L,z", true, "a,Ą,b,L,Ł,z"},
      {"10,,2", true, ",2,10"},
      {"2,x,10", true, "10,2,x"},
  };
  for (const auto& c : cases) {
    TTableCSV t;
    t.SetFieldNames(QStringLiteral("V"));
    for (const QString& v : QString::fromUtf8(c.cells).split(QLatin1Char(','))) t.Append({v});
    // Stray separators and spaces around the column name are ignored.
    t.Sort(QStringLiteral(" ;V, "), c.ascending);
    EXPECT_EQ(Column(t, QStringLiteral("V")).join(QLatin1Char(',')), QString::fromUtf8(c.sorted)) << c.cells;
  }

  TTableCSV two;
  two.SetFieldNames(QStringLiteral("K;N"));
  for (const char* row : {"b;2", "a;10", "b;1", "a;-3", "a;10"}) {
    const QStringList cells = QString::fromUtf8(row).split(QLatin1Char(';'));
    two.Append(cells);
  }
  // A and a count as equal when sorting. The two rows with 10 therefore tie and keep their order,
  // a before A, although the sort is descending.
  two.SetAsString(QStringLiteral("K"), 4, QStringLiteral("A"));
  two.Sort(QStringLiteral("K,N"), false);
  EXPECT_EQ(Column(two, QStringLiteral("N")).join(QLatin1Char(',')), QStringLiteral("2,1,10,10,-3"));
  EXPECT_EQ(Column(two, QStringLiteral("K")).join(QLatin1Char(',')), QStringLiteral("b,b,a,A,a"));

  two.Sort(QStringLiteral("K;NOPE"), true);
  // The table has no name here, which leaves two spaces in the message.
  EXPECT_EQ(errors(), QStringList{QStringLiteral("Tablica  nie zawiera kolumny: NOPE!")});
}

TEST_F(TableCSV, JoinAndAddRows) {
  auto students = Load(QStringLiteral("ID;NAME;GROUP_ID\n1;Ala;10\n2;Ola;20\n3;Ula;99\n"));
  auto groups = Load(QStringLiteral("GID;GNAME;ROOM\n10;Grupa A;101\n20;Grupa B;102\n20;Duplikat;103\n"));
  // Group 20 occurs twice on the right: the first match wins and no student row is doubled. Group
  // 99 has no match, so Ula stays with empty cells.
  students->LeftJoin(groups.get(), QStringLiteral("GNAME,ROOM"), QStringLiteral("GROUP_ID"), QStringLiteral("GID"));
  EXPECT_EQ(students->FieldNames(), QStringLiteral("ID,NAME,GROUP_ID,GNAME,ROOM"));
  EXPECT_EQ(Column(*students, QStringLiteral("GNAME")), QStringList({"Grupa A", "Grupa B", ""}));
  EXPECT_TRUE(students->Modified());

  // Three joins that must be refused: a column the other table lacks, a column already present
  // here, and an unknown key. Each shows an error and leaves the five columns as they were. Both
  // tables are called T, so the message alone does not tell them apart.
  students->LeftJoin(groups.get(), QStringLiteral("NOPE"), QStringLiteral("GROUP_ID"), QStringLiteral("GID"));
  students->LeftJoin(groups.get(), QStringLiteral("ROOM"), QStringLiteral("GROUP_ID"), QStringLiteral("GID"));
  students->LeftJoin(groups.get(), QStringLiteral("GID"), QStringLiteral("NOPE"), QStringLiteral("GID"));
  EXPECT_EQ(errors(), QStringList({"Tablica T nie zawiera pola NOPE!", "Tablica T już zawiera pole ROOM!",
                                 "Tablica T nie zawiera pola NOPE!"}));
  EXPECT_EQ(students->FieldCount(), 5);

  auto more = Load(QStringLiteral("ID;NAME;EXTRA\n2;Ola2;x\n7;\"Ewa; Maria\";y\n;Iza;z\n"));
  // Rows are matched by ID. The one with 2 already exists and is skipped, so Ola stays and Ola2 is
  // not taken. ROOM=200 goes into the added rows only, and the row with an empty ID is added
  // without getting a number.
  students->AddRows(*more, QStringLiteral("ROOM=200"), QStringLiteral("ID"));
  EXPECT_EQ(Column(*students, QStringLiteral("NAME")), QStringList({"Ala", "Ola", "Ula", "Ewa; Maria", "Iza"}));
  EXPECT_EQ(Column(*students, QStringLiteral("ID")), QStringList({"1", "2", "3", "7", ""}));
  EXPECT_EQ(Column(*students, QStringLiteral("ROOM")), QStringList({"101", "102", "", "200", "200"}));
}

TEST_F(TableCSV, UpdateInsert) {
  auto t = Load(QStringLiteral("ID;NAME;FLAG;WHEN;AMOUNT\n"));
  TUpdateInsertCSV ui;
  // The outer apostrophes are stripped; the inner apostrophe and the double quotes turn into grave
  // accents.
  ui.Put(QStringLiteral("name"), QStringLiteral("'O'Brien \"x\"'"));
  ui.Put(QStringLiteral("Flag"), true);
  ui.Put(QStringLiteral("AMOUNT"), 2.5);
  ui.PutDate(QStringLiteral("WHEN"), EncodeDate(2026, 1, 31));
  EXPECT_EQ(ui.Set(), QStringLiteral("name=O`Brien `x`; Flag=T; AMOUNT=2.5; WHEN=2026-01-31"));
  // The column is recognised despite the case and the space at the end, so the value is replaced
  // in its old position instead of being added again. The names are listed in capitals from then
  // on, and a value with a semicolon is quoted.
  ui.Put(QStringLiteral("NAME "), QStringLiteral("a;b"));
  EXPECT_EQ(ui.Set(), QStringLiteral("NAME=\"a;b\"; FLAG=T; AMOUNT=2.5; WHEN=2026-01-31"));
  EXPECT_EQ(ui.Fields(), QStringLiteral("NAME, FLAG, AMOUNT, WHEN"));
  EXPECT_TRUE(ui.IsFieldSet(QStringLiteral("flag")));
  // LAG is part of FLAG but not a field of its own, so whole names have to be compared.
  EXPECT_FALSE(ui.IsFieldSet(QStringLiteral("LAG")));
  EXPECT_EQ(ui.InsertGetID(*t), 1);
  // A successful insert empties the collected values, so the next row starts afresh; that is why
  // FLAG and AMOUNT are empty in the second one.
  EXPECT_TRUE(ui.Set().isEmpty());
  EXPECT_EQ(t->GetCell(0), QStringLiteral("1;a;b;T;2026-01-31;2.5"));

  ui.Put(QStringLiteral("NAME"), QStringLiteral("c"));
  ui.PutDT(QStringLiteral("WHEN"), EncodeDateTime(2026, 2, 1, 8, 5, 9, 0));
  // Position 0 puts the new row before the first. Its ID is still counted from the highest, which
  // gives 2.
  EXPECT_TRUE(ui.Insert(*t, 0));
  EXPECT_EQ(t->GetCell(0), QStringLiteral("2;c;;2026-02-01 08:05:09;"));
  // GetAsDate drops the time of day, and text that is no date gives zero.
  EXPECT_EQ(DateToStr(t->GetAsDate(QStringLiteral("WHEN"), 0)), QStringLiteral("2026-02-01"));
  EXPECT_EQ(t->GetAsDate(QStringLiteral("NAME"), 0).Value(), 0);
  ui.Put(QStringLiteral("FLAG"), false);
  EXPECT_TRUE(ui.Update(*t, QStringLiteral("ID=2")));
  EXPECT_EQ(t->GetAsString(QStringLiteral("FLAG"), 0), QStringLiteral("N"));
}

// A quoted column name holds what it holds (a separator, a comma, a quote, a
// line break) and is written back quoted, so that it reads back the same.
TEST_F(TableCSV, QuotedColumnNamesWriteBackAsTheyWereRead) {
  auto t = Load(QStringLiteral("\"A;B\";\"C\r\nD\";\"E,F\";\"G\"\"H\";i\n1;2;3;4;5\n"));
  // Of these names only the unquoted i visibly changes. The comma in "E,F" does not split the
  // name, because it stands inside quotes.
  const QStringList names{"A;B", "C\r\nD", "E,F", "G\"H", "I"};
  ASSERT_EQ(t->FieldNamesSL(), names);
  ASSERT_EQ(t->Rows().at(0), QStringList({"1", "2", "3", "4", "5"}));
  const QString out = dir.File(QStringLiteral("names.csv"));
  t->SetModified(true);
  ASSERT_TRUE(t->SaveToFile(out));
  TTableCSV back;
  ASSERT_TRUE(back.LoadFromFile(out, true));
  EXPECT_EQ(back.FieldNamesSL(), names);
  EXPECT_EQ(back.Rows(), t->Rows());
}

TEST_F(TableCSV, ColumnNamesStayInTheCodePage) {
  // "µ" has no capital in code page 1250; "ł" has.
  auto t = Load(QStringLiteral("µm;łódź\n1;2\n"));
  // The Unicode capital of "µ" is the Greek Mu, which the code page lacks. With it in the title
  // the table could be read but no longer saved, so the letter stays as it is.
  EXPECT_EQ(t->FieldNamesSL(), QStringList({"µM", "ŁÓDŹ"}));
  EXPECT_EQ(t->ColumnIndex(QStringLiteral("łÓdź")), 1);
  t->SetModified(true);
  ASSERT_TRUE(t->SaveChanges());
  EXPECT_EQ(ReadBytes(t->FileName()), ToAnsi(QStringLiteral("µM;ŁÓDŹ\r\n1;2\r\n")));
}
