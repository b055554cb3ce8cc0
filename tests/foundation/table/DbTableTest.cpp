// The in-memory side of TDbTable: its description, rows filled from reply
// bodies, the cursor, getters, lookups, local edits and the file it writes.

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <memory>

#include "foundation/table/DbRecord.h"
#include "foundation/tools/Tools.TableCSV.h"
#include "tests/foundation/table/TableTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// The fixture adds nothing to MessagesTest; tests reach Messages, Errors() and Warnings() through
// it. The message lists grow until Messages->Clear(), so a test that runs several cases clears
// them in between whenever it compares whole lists or their sizes. The reader tests use plain TEST
// because they look at no messages.
class DbTableTest : public MessagesTest {};

// ----------------------------------------------------------------- creation

struct CreateCase {
  // Table to Sort are handed to the constructor, FieldsSQL to FirstRows are what the accessors
  // must then return. FirstRows is -1 when the fields hold no FIRST clause.
  const char* Name;
  QString Table, Fields, Keys, Sort;
  QString FieldsSQL, KeyFields, SortOut, FieldNames;
  int FirstRows;
};

// Nothing is read here, so each value checked is derived by the constructor alone. FieldsSQL()
// keeps the SQL text while FieldNames() gives the plain column names: "UNV,COUNT(ID) AS CNT" stays
// whole in the first and becomes "UNV,CNT" in the second.
TEST_F(DbTableTest, DescriptionDerivesKeySortAndColumns) {
  // With no usable key given, ID is taken if it is among the fields, otherwise CD; that column
  // then also serves as the sort. The test below passes the same "%%SELECT%%" with neither column
  // present and gets the missing-key error.
  const CreateCase cases[] = {
      {"no key: ID becomes key and sort", "DIC_X", "ID,NAME", "", "", "ID,NAME", "ID", "ID", "ID,NAME", -1},
      {"no key and no ID: CD", "DIC_X", "CD,NME", "%%SELECT%%", "", "CD,NME", "CD", "CD", "CD,NME", -1},
      {"FIRST n before the fields", "T", "FIRST 5 ID,NAME", "ID", "", "ID,NAME", "ID", "ID", "ID,NAME", 5},
      {"sort found through the table alias", "E_STUDENTS S", "ID,NAME", "ID", "S.NAME DESC", "ID,NAME", "ID",
       "S.NAME DESC", "ID,NAME", -1},
      {"sort item that is no field is appended", "T", "ID,NAME", "ID", "SURNAME", "ID,NAME,SURNAME", "ID",
       "SURNAME", "ID,NAME,SURNAME", -1},
      {"aggregate alias is the column name", "T", "UNV,COUNT(ID) AS CNT", "UNV", "", "UNV,COUNT(ID) AS CNT", "UNV",
       "UNV", "UNV,CNT", -1},
      {"key missing from the fields is added", "T", "NAME", "ID", "", "NAME,ID", "ID", "ID", "NAME,ID", -1},
      {"direction words leave the key", "T", "ID,NAME", "ID DESC", "", "ID,NAME", "ID", "ID", "ID,NAME", -1},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages->Clear();
    // The fourth argument stays a null QString; the sort is the fifth.
    TDbTable t(c.Table, c.Fields, c.Keys, QString(), c.Sort);
    EXPECT_EQ(t.FieldsSQL(), c.FieldsSQL);
    EXPECT_EQ(t.KeyFields(), c.KeyFields);
    EXPECT_EQ(t.Sort(), c.SortOut);
    EXPECT_EQ(t.FieldNames(), c.FieldNames);
    EXPECT_EQ(t.FirstRows(), c.FirstRows);
    // Adding a missing key or sort column to the fields is a silent derivation, so no case may
    // leave an error. The joined texts show up in the output when one does.
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
  }
}

// A bad description does not throw from the constructor. It reports exactly one error and leaves
// an object whose ReadFromTable() returns false.
TEST_F(DbTableTest, DescriptionErrorsAreReportedAndTheTableCannotBeRead) {
  const struct {
    QString Table, Fields, Keys, Error;
  } cases[] = {
      {"T", "", "ID", "Brak parametru AFields!!!"},
      {"", "ID", "ID", "Brak parametru ATable!!!"},
      {"T", "NAME,SURNAME", "%%SELECT%%", "Nie określono klucza"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Error.toStdString());
    Messages->Clear();
    TDbTable t(c.Table, c.Fields, c.Keys, QString(), QString());
    // This has to be an ASSERT: the next line indexes the first error and must not run on an empty
    // list.
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains(c.Error));
    EXPECT_FALSE(t.ReadFromTable());
  }
}

// ------------------------------------------------------------ reply bodies

// Every row's fields as the reader walks them.
std::vector<QStringList> ReadRows(TReplyBodyReader& AReader) {
  // NextRow() has to be called before the fields of a row can be walked, and NextField() returns
  // false after the row's last one. A row without fields therefore adds an empty list instead of
  // being skipped. The view is overwritten by each call, so every field is copied out with
  // toString().
  std::vector<QStringList> rows;
  while (AReader.NextRow()) {
    QStringList row;
    QStringView f;
    while (AReader.NextField(f)) row << f.toString();
    rows.push_back(row);
  }
  return rows;
}

// The separators close what stands before them: "{#}" ends a field and "{|}" ends a row. In
// "x{#}rest{|}" only x is a field, since nothing closes "rest", and whatever follows the last
// "{|}" is the tail, not a row.
TEST(ReplyBodyReaderTest, RowsFieldsAndTail) {
  const struct {
    const char* Name;
    QString Body;
    std::vector<QStringList> Rows;
    // True when the text left after the last row is the end marker. The same text closed by a row
    // separator counts as a value.
    bool NoNext;
  } cases[] = {
      {"two rows and the end marker", "1{#}A1{#}{|}2{#}B2{#}{|}NONEXT{#}", {{"1", "A1"}, {"2", "B2"}}, true},
      {"a full page without the marker", "1{#}{|}2{#}{|}", {{"1"}, {"2"}}, false},
      {"a lone row separator is a row of no fields", "{|}", {{}}, false},
      {"empty values and braces inside values", "{#}a{b}#|{#}{|}", {{"", "a{b}#|"}}, false},
      {"text after the last field is no field", "x{#}rest{|}", {{"x"}}, false},
      {"a value NONEXT inside a row is data", "NONEXT{#}{|}NONEXT{#}", {{"NONEXT"}}, true},
      {"no rows", "NONEXT{#}", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReplyBodyReader r(c.Body);
    // The rows must be walked first, because the tail is what remains once NextRow() has returned
    // false.
    EXPECT_EQ(ReadRows(r), c.Rows);
    EXPECT_EQ(r.TailIsNoNext(), c.NoNext);
  }
}

// A body of up to eleven pieces: separators, their parts and text.
QString RandomBody(QRandomGenerator& ARandom) {
  // Partial separators are in the list so that neighbours can join: "{#" followed by "}" forms a
  // real field separator, while "{#" followed by "a" is only a near miss that must stay text. "ż"
  // brings in a character outside ASCII.
  static const QStringList pieces = {"{#}", "{|}", "{", "#", "|", "}", "a", "NONEXT", "{#", "|}", "ż"};
  QString body;
  // bounded(12) yields 0 to 11, so an empty body can come up too.
  const int len = int(ARandom.bounded(12));
  for (int i = 0; i < len; ++i) body += pieces[int(ARandom.bounded(pieces.size()))];
  return body;
}

// Bodies made of separators, their pieces and text: the reader finds the
// rows and fields that plain text searches find, and the same tail.
TEST(ReplyBodyReaderTest, AnyBodySplitsAsPlainSearchesSplitIt) {
  // The fixed seed gives the same 3000 bodies on every run, so a failure repeats, and the trace
  // prints the body that caused it.
  QRandomGenerator random(20261215);
  for (int n = 0; n < 3000; ++n) {
    const QString body = RandomBody(random);
    SCOPED_TRACE(body.toStdString());
    std::vector<QStringList> expected;
    qsizetype pos = 0;
    // pos stands just past the last row separator found, and 3 is the length of a separator. For
    // "a{#}{|}{|}" the first row ends at 4 and pos becomes 7, the second is empty and pos becomes
    // 10, giving the rows {"a"} and {}. When no separator is left, pos marks the start of the
    // tail.
    for (qsizetype end; (end = body.indexOf("{|}", pos)) >= 0; pos = end + 3) {
      const QString row = body.mid(pos, end - pos);
      QStringList fields;
      // The search stays inside the row cut out above, so a "{#}" belonging to a later row cannot
      // close a field here. Text after the row's last "{#}" is dropped, as the reader drops it.
      for (qsizetype f = 0, e; (e = row.indexOf("{#}", f)) >= 0; f = e + 3) fields << row.mid(f, e - f);
      expected.push_back(fields);
    }
    // Also over a copy of exactly the body, with nothing after it (a QString
    // has a terminating NUL): a look beyond the view reads outside the
    // buffer, which the address sanitizer reports.
    const auto exact = std::make_unique<char16_t[]>(std::size_t(body.size()));
    std::copy(body.utf16(), body.utf16() + body.size(), exact.get());
    // Neither view owns its text; body and the exact copy both outlive the reader that walks them.
    for (const QStringView view : {QStringView(body), QStringView(exact.get(), body.size())}) {
      TReplyBodyReader r(view);
      EXPECT_EQ(ReadRows(r), expected);
      EXPECT_EQ(r.Tail().toString(), body.mid(pos));
    }
  }
}

// A simple table keeps its rows as places in the reply text: the same random
// bodies give the rows and cells the reader gives, read cell by cell (no row
// list made), as views of cells (empty past a row's last) and as row lists,
// and "NONEXT" is seen in the same tail.
TEST_F(DbTableTest, SimpleRowsHoldWhatTheReaderSplits) {
  QRandomGenerator random(20261216);
  for (int n = 0; n < 3000; ++n) {
    const QString body = RandomBody(random);
    SCOPED_TRACE(body.toStdString());
    std::vector<QStringList> expected;
    // This reader is walked to its end below, so it can later be asked whether the tail is the end
    // marker.
    TReplyBodyReader r(body);
    while (r.NextRow()) {
      QStringList fields;
      QStringView f;
      while (r.NextField(f)) fields << f.toString();
      expected.push_back(fields);
    }
    TDbTable t("T", "A,B", "A", QString(), QString());
    // The mode has to be set before rows arrive; once data is read, a change is refused with an
    // error, as ModeBoundOperations shows.
    t.SetTableMode(tmSimple);
    bool noNext = false;
    // The text is handed over and changed after: the table keeps its own.
    QString given = body;
    // A limit of 0 takes all rows, and the result is the number of rows taken. ASSERT is needed
    // because the loop below uses the table's row numbers as indexes into expected.
    ASSERT_EQ(t.AddRowsFromReply(given, 0, noNext), int(expected.size()));
    given.fill(u'x');
    t.FinishRead();
    EXPECT_EQ(noNext, r.TailIsNoNext());
    for (int row = 0; row < t.Count(); ++row) {
      const QStringList& want = expected[size_t(row)];
      // Random rows may be shorter or longer than the two declared columns, so the names are asked
      // only for cells that exist both in the table and in the row.
      for (int col = 0; col < 2 && col < want.size(); ++col) EXPECT_EQ(t.GetField(row, t.GetFieldName(col)), want[col]);
      // The bound is <= on purpose: it reads one cell past the row's last, where want.value(col)
      // gives an empty string and the view must be empty as well.
      for (int col = 0; col <= want.size(); ++col) EXPECT_EQ(t.GetCellView_SL(row, col), want.value(col));
      // Kept as the last check because it is the one that asks for a row list; the reads above it
      // run while the row is still only places in the text.
      EXPECT_EQ(*t.GetRecord_SL(row), want);
    }
  }
  // A row list, once handed out, is the row: its edits are what the table reads.
  auto t = FilledTable("T", "A,B", "A", "1{#}x{#}{|}2{#}y{#}{|}NONEXT{#}");
  (*t->GetRecord_SL(1))[1] = "z";
  // Removing row 0 moves the edited row into its place, and the handed-out list must move along
  // with it: column B of row 0 is now "z", not the "y" that was read.
  t->Delete(0);
  EXPECT_EQ(t->GetField(0, "B"), "z");
  EXPECT_EQ(t->GetCellView_SL(0, 1), u"z");
  // The new column must reach a row that is already a list as well, so the list grows from two
  // cells to three.
  ASSERT_TRUE(t->AddCol("C", "c"));
  EXPECT_EQ(*t->GetRecord_SL(0), QStringList({"2", "z", "c"}));
  EXPECT_EQ(t->GetCellView_SL(0, 2), u"c");
  EXPECT_TRUE(t->GetCellView_SL(1, 0).isEmpty()) << "past the last row";
  EXPECT_TRUE(Errors().isEmpty());
}

// The rows share their lookups by name: each row answers with its own
// field, and a row whose fields change answers by its new fields alone.
TEST_F(DbTableTest, RowRecordsFindFieldsByNameEachItsOwn) {
  // NAME matches both S.NAME and G.NAME here, and a record answers with the first of them.
  // TDbTable::FieldIndexOf() takes the last match instead, as
  // AmbiguousColumnNameWarnsAndTakesTheLast shows, so the two lookups cannot be exchanged.
  auto t = FilledTable("E_STUDENTS S", "S.NAME,S.ALBUM,G.NAME", "S.ALBUM",
                       "Nowak{#}1{#}Grupa A{#}{|}Lis{#}2{#}Grupa B{#}{|}Kot{#}3{#}Grupa C{#}{|}NONEXT{#}", tmFullTable);
  ASSERT_EQ(t->Count(), 3);
  // The same name is put to one row and then to another, so a shared lookup that led to the first
  // row's field would return the wrong student.
  const struct {
    int Row;
    const char* Name;
    const char* Value;
  } asked[] = {
      {0, "NAME", "Nowak"}, {1, "NAME", "Lis"}, {0, "G.NAME", "Grupa A"}, {1, "G.NAME", "Grupa B"},
      {1, "ALBUM", "2"},    {0, "S.ALBUM", "1"},
  };
  for (const auto& a : asked) {
    SCOPED_TRACE(a.Name);
    EXPECT_EQ(t->GetRecordByNumber(a.Row)->GetValue(a.Name), a.Value);
  }
  // The misses are asked for before the name exists. After AddField() below, row 1 must find
  // MISSING although the name was once not found, and rows 0 and 2 must still not find it.
  EXPECT_EQ(t->GetRecordByNumber(1)->FieldByName("MISSING"), nullptr);
  EXPECT_EQ(t->GetRecordByNumber(0)->FieldByName("MISSING"), nullptr);
  // The second row loses S.NAME and gains a field: NAME is now G.NAME there
  // only, and the new field is its alone.
  TDbRecord* second = t->GetRecordByNumber(1);
  // With S.NAME gone, the bare NAME in this row falls to the next match, G.NAME, hence "Grupa B";
  // the other rows keep answering with S.NAME.
  second->RemoveField("S.NAME");
  ASSERT_TRUE(second->AddField("MISSING", "m"));
  EXPECT_EQ(second->GetValue("NAME"), "Grupa B");
  EXPECT_NE(second->FieldByName("MISSING"), nullptr);
  EXPECT_EQ(t->GetRecordByNumber(0)->GetValue("NAME"), "Nowak");
  EXPECT_EQ(t->GetRecordByNumber(2)->GetValue("NAME"), "Kot");
  EXPECT_EQ(t->GetRecordByNumber(2)->FieldByName("MISSING"), nullptr);
  EXPECT_EQ(t->GetRecordByNumber(2)->GetValue("G.NAME"), "Grupa C");
}

TEST_F(DbTableTest, RowsFromReplyInBothModesWithKeys) {
  // The second row has the text null as its key. GetAsString() turns it into an empty string,
  // while GetRecord_SL() hands out the cell as it was read.
  const QString body = "17{#}O'Hara{#}{|}null{#}X{#}{|}NONEXT{#}";
  for (TTableMode mode : {tmSimple, tmFullTable}) {
    SCOPED_TRACE(mode == tmSimple ? "simple" : "full");
    auto t = FilledTable("E_STUDENTS", "ID,NAME", "ID", body, mode);
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->GetField(0, "NAME"), "O'Hara");
    EXPECT_EQ(t->GetAsString("ID"), "17");
    // GetAsString() reads the row under the cursor, so the move is what makes the next check look
    // at the second row.
    t->NextRow();
    EXPECT_EQ(t->GetAsString("ID"), "");
    if (mode == tmFullTable) {
      // The key becomes the WHERE of the row's UPDATE: apostrophes doubled,
      // a null key value compared with IS NULL.
      EXPECT_EQ(t->GetRecordByNumber(0)->Key(), "(ID='17')");
      EXPECT_EQ(t->GetRecordByNumber(1)->Key(), "(ID IS NULL)");
      EXPECT_EQ(t->GetRecordByNumber(0)->SQLWriteType(), wtEdit);
      EXPECT_TRUE(t->GetCellView_SL(0, 0).isEmpty()) << "no cell views of full rows";
    } else {
      EXPECT_EQ(*t->GetRecord_SL(1), QStringList({"null", "X"}));
    }
  }
  // The parts of the key follow the order of the Keys argument, B before A, and not the order of
  // the columns.
  auto keyed = FilledTable("T", "A,B", "B,A", "1{#}x' OR '1'='1{#}{|}", tmFullTable);
  EXPECT_EQ(keyed->GetRecordByNumber(0)->Key(), "(B='x'' OR ''1''=''1' and A='1')");
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(DbTableTest, RowLimitStopsTakingRows) {
  TDbTable t("T", "ID", "ID", QString(), QString());
  // noNext starts as true so that finding false afterwards proves the call wrote it. With a limit
  // of 2 the third row is left untaken, so the end marker behind it is not reported.
  bool noNext = true;
  EXPECT_EQ(t.AddRowsFromReply(u"1{#}{|}2{#}{|}3{#}{|}NONEXT{#}", 2, noNext), 2);
  EXPECT_FALSE(noNext);
  EXPECT_EQ(t.Count(), 2);
}

// ------------------------------------------------------------------ cursor

TEST_F(DbTableTest, CursorWalksRowsAndGuardsForgottenMoves) {
  auto t = FilledTable("T", "ID", "ID", "1{#}{|}2{#}{|}");
  EXPECT_FALSE(t->Eof());
  EXPECT_TRUE(t->NextRow());
  // Stepping off the last row still counts as a move: with two rows the cursor goes from 1 to 2
  // and the call returns true. Only the next call, made from past the end, returns false.
  EXPECT_TRUE(t->NextRow());  // past the last row
  EXPECT_EQ(t->RecNo(), 2);
  EXPECT_TRUE(t->Eof());
  EXPECT_FALSE(t->NextRow());
  EXPECT_EQ(t->CurrentRecSL(), nullptr);
  t->Last();
  EXPECT_EQ(t->GetAsInteger("ID"), 2);
  EXPECT_TRUE(t->PrevRow());
  EXPECT_FALSE(t->PrevRow());

  // A loop that never moves the cursor ends at the 1001st call.
  t->NextRow();
  // The Eof() calls made earlier in this test do not count towards the limit: 1000 calls after the
  // last move return false and the next returns true. The bound of 5000 only keeps the test from
  // hanging if that guard is missing.
  int calls = 0;
  while (!t->Eof() && calls < 5000) ++calls;
  EXPECT_EQ(calls, 1000);
  EXPECT_EQ(Warnings(), QStringList{"Wywołano 1000 razy metodę EOF (T)"});
  // Once tripped, the guard stays so: another call without a move returns true again and adds a
  // second warning.
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(Warnings().size(), 2);

  // A reply without rows still counts as read, so Eof() is simply true here, whereas on a table
  // that was never read it throws.
  auto empty = FilledTable("T", "ID", "ID", "NONEXT{#}");
  EXPECT_TRUE(empty->Eof());
}

TEST_F(DbTableTest, CursorUseBeforeAnyReadIsAbandoned) {
  // No row is ever added to this table, which is a different state from a table read with no rows.
  TDbTable t("T", "ID,NAME", "ID", QString(), QString());
  // Each use is paired with the exact text it reports. The text names the method that noticed the
  // missing data, not always the one called: GetAsString() reports as TDbTable.GetField and
  // SaveToFile() as GetFieldCurRec.
  const std::vector<std::pair<const char*, std::function<void()>>> uses = {
      {"[TDbTable.First] Jeszcze nie odczytano danych!", [&] { t.First(); }},
      {"[TDbTable.Last] Jeszcze nie odczytano danych!", [&] { t.Last(); }},
      {"Jeszcze nie odczytano danych!", [&] { t.Eof(); }},
      {"[GetFieldCurRec] Jeszcze nie odczytano danych!", [&] { t.GetFieldCurRec(1); }},
      {"[TDbTable.GetField] Jeszcze nie odczytano danych!", [&] { t.GetAsString("ID"); }},
      {"[GetFieldCurRec] Jeszcze nie odczytano danych!", [&] { t.SaveToFile("/tmp/never.csv"); }},
  };
  for (const auto& [text, use] : uses) {
    SCOPED_TRACE(text);
    Messages->Clear();
    EXPECT_THROW(use(), EAbort);
    // Comparing the whole list also proves that the use reported one error and no more before it
    // threw.
    EXPECT_EQ(Errors(), QStringList{text});
  }
}

// ----------------------------------------------------------------- getters

TEST_F(DbTableTest, TypedGettersReadTheCursorRow) {
  // The cells hold the forms the getters must cope with: " 12" has a leading space, "1,5" a
  // decimal comma, DAY a midnight time that GetAsDateStr() leaves out, and NOTE the text null,
  // which gives the default -3 as an integer and an empty string as text.
  for (TTableMode mode : {tmSimple, tmFullTable}) {
    SCOPED_TRACE(mode == tmSimple ? "simple" : "full");
    auto t = FilledTable("T", "ID,CNT,AMOUNT,DAY,STAMP,ARC,NOTE",
                         "ID", "5{#} 12{#}1,5{#}2024-03-01 00:00:00.0{#}2024-03-01 10:20:30{#}T{#}null{#}{|}", mode);
    EXPECT_EQ(t->GetAsInteger("CNT"), 12);
    EXPECT_EQ(t->GetAsIntegerDef("NOTE", -3), -3);
    EXPECT_DOUBLE_EQ(t->GetAsFloat("AMOUNT"), 1.5);
    EXPECT_EQ(t->GetAsDateStr("DAY"), "2024-03-01");
    EXPECT_EQ(t->GetAsDateDef("DAY", TDateTime(0)).ToQDate(), QDate(2024, 3, 1));
    EXPECT_EQ(t->GetAsDateTime("STAMP").ToQDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_TRUE(t->GetAsBoolean("ARC"));
    EXPECT_EQ(t->GetAsString("NOTE"), "");
    EXPECT_EQ(t->GetFieldCurRecNoNull(7), "");
    EXPECT_EQ(t->GetFieldCurRecAsInteger(1), 5);
    // These field numbers start at 1, so 8 is one past the seven columns. That reports an error
    // and returns an empty string; it does not throw.
    EXPECT_EQ(t->GetFieldCurRec(8), "");
    EXPECT_EQ(Errors(), QStringList{"[GetFieldCurRec] AFieldNo poza zakresem 1 - 7"});
    Messages->Clear();
  }
}

TEST_F(DbTableTest, AmbiguousColumnNameWarnsAndTakesTheLast) {
  TDbTable t("A JOIN B ON B.ID=A.ID", "A.ID,A.NAME,B.NAME", "A.ID", QString(), QString());
  // Columns 1 and 2 both match the bare name and the last one wins, with a warning that lists the
  // candidates. A name given with its table prefix is found whatever its letter case, and an
  // unknown one gives -1.
  EXPECT_EQ(t.FieldIndexOf("NAME"), 2);
  ASSERT_EQ(Warnings().size(), 1);
  EXPECT_TRUE(Warnings()[0].contains("Potencjalne kolumny: <b>A.NAME, B.NAME</b>"));
  EXPECT_EQ(t.FieldIndexOf("b.name"), 2);
  EXPECT_EQ(t.FieldIndexOf("SURNAME"), -1);
}

TEST_F(DbTableTest, MissingColumnOfASimpleRowIsAbandoned) {
  auto t = FilledTable("T", "ID", "ID", "1{#}{|}");
  EXPECT_THROW(t->GetAsString("NOPE"), EAbort);
  EXPECT_EQ(Warnings(), QStringList{"Brak pola: <b>\"NOPE\"</b> w TDbTable: T"});
}

// ----------------------------------------------------------------- lookups

TEST_F(DbTableTest, FindSplitsValuesAndComparesAsTheListsExpect) {
  // The NME cells are " Ala ", empty and two spaces. "ala" finds the first, so outer spaces and
  // letter case are ignored, yet "" finds row 1 and "  " finds row 2: an empty value and a blank
  // one remain different.
  auto t = FilledTable("T", "ID,UNV,FAC,NME", "ID",
                       "1{#}1{#}2{#} Ala {#}{|}2{#}1{#}3{#}{#}{|}3{#}1{#}2{#}  {#}{|}");
  const struct {
    QString Cols, Vals;
    int Row;
  } cases[] = {
      {"UNV,FAC", "1|2", 0},      {"UNV,FAC", "1;3", 1},   {"UNV, FAC", "1{#}3{#}", 1},
      {"NME", "ala", 0},          {"NME", "", 1},          {"NME", "  ", 2},
      {"UNV,FAC", "1,9", -1},     {"UNV,FAC,NME", "1|2", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Cols + " = " + c.Vals).toStdString());
    EXPECT_EQ(t->Find(c.Cols, c.Vals), c.Row);
  }
  // Too few values, such as "1|2" for three columns, simply find nothing. Too many, such as
  // "1,2,3" for two columns, also give -1 but report an error.
  EXPECT_TRUE(Errors().isEmpty());
  EXPECT_EQ(t->Find("UNV,FAC", "1,2,3"), -1);
  EXPECT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].startsWith("(TDbTable.Find) Różna ilość nazw kolumn i wartości!"));
  EXPECT_EQ(t->ColValueByColValue("ID", 2, "FAC"), "3");
  EXPECT_EQ(t->ColValueByColValue("ID", 9, "FAC"), "");
  ASSERT_NE(t->LocateSL("UNV,FAC", "1|3"), nullptr);
  EXPECT_EQ(t->LocateSL("UNV,FAC", "1|3")->at(0), "2");
  // Locate() works on records only, so on this simple table it returns nullptr and reports an
  // error even though ID 1 exists; LocateSL() is the one for row lists.
  EXPECT_EQ(t->Locate("ID", "1"), nullptr);
  EXPECT_EQ(Errors().last(), "Nie można wywoływać TDbTable.Locate dla trybu innego od tmFullTable.");
}

TEST_F(DbTableTest, RowsByKey) {
  // Neither column identifies a row alone, as both rows have ID 1. The key values are given in key
  // order, and the "{#}" after the last one may be left off.
  auto t = FilledTable("T", "ID,YR,NME", "ID,YR", "1{#}2024{#}A{#}{|}1{#}2025{#}B{#}{|}", tmFullTable);
  ASSERT_NE(t->GetRecordByKey("1{#}2025{#}"), nullptr);
  EXPECT_EQ(t->GetRecordByKey("1{#}2025")->GetValue("NME"), "B");
  EXPECT_EQ(t->GetValueByKey("1{#}2024", "NME"), "A");
  // An unknown key gives the text "NULL" and not an empty string, so a caller must compare with
  // that text.
  EXPECT_EQ(t->GetValueByKey("2{#}2024", "NME"), "NULL");
}

// ------------------------------------------------------------ column texts

class Dic : public IDictionaryLookup {
public:
  // The code list knows code 1 only. Its two methods return different texts for known and unknown
  // codes, so a result shows which of them was used; passing false to TranslColLikeDic() below
  // leads to the names.
  QString EntryShort(int AID) const override { return AID == 1 ? "S1" : "?"; }
  QString EntryName(int AID) const override { return AID == 1 ? "Name 1" : "(brak)"; }
};

TEST_F(DbTableTest, ColumnTexts) {
  auto t = FilledTable("T", "ID,NME,ARC", "ID",
                       "0{#}X{#}N{#}{|}1{#}{#}N{#}{|}2{#}Y\r\nZ{#}T{#}{|}3{#}null{#}N{#}{|}");
  // All results are computed while this array is built, before the loop starts. A line break as
  // separator ends every value, so the three rows without the ARC mark X, empty and null give
  // "X\r\n\r\n\r\n", while other separators stand only between values. A line break inside a value
  // becomes "{@}", which keeps one value on one line.
  const struct {
    const char* Name;
    QString Result, Expected;
  } cases[] = {
      {"SQL list without empty values", t->ColLikeDic("NME", saAll, ",", "'", true), "'X','Y{@}Z'"},
      {"lines end with a line break", t->ColLikeDic("NME", saNoArc, "\r\n"), "X\r\n\r\n\r\n"},
      {"archival only", t->ColLikeDic("T.NME AS NME", saArc, ";"), "Y{@}Z"},
      {"all but the zero key", t->Except0ColLikeDic("ID"), "1\r\n2\r\n3\r\n"},
      {"codes through a code list", t->TranslColLikeDic("ID", Dic(), false), "(brak)\r\nName 1\r\n(brak)\r\n(brak)\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Result, c.Expected);
  }
  // Selecting by archive state needs an ARC column; without it the result is empty and an error is
  // reported.
  auto noArc = FilledTable("T", "ID,NME", "ID", "1{#}X{#}{|}");
  EXPECT_EQ(noArc->ColLikeDic("NME", saArc), "");
  EXPECT_EQ(Errors(), QStringList{"(TDbTable.ColLikeDic: <b>T</b>) Lista pól obiektu DBTable nie zawiera pola <b>ARC</b>"});
}

// ------------------------------------------------------------- local edits

TEST_F(DbTableTest, LocalRowEdits) {
  for (TTableMode mode : {tmSimple, tmFullTable}) {
    SCOPED_TRACE(mode == tmSimple ? "simple" : "full");
    Messages->Clear();
    TDbTable t("T", "ID,NME", "ID", QString(), QString());
    t.SetTableMode(mode);
    // Adding a row to a table that was never read is allowed and puts the cursor on that row. The
    // calls below make the order B, then B,C, then A,B,C; an insert at 7 is out of range and
    // returns false without changing it.
    EXPECT_TRUE(t.AddRec("2{#}B{#}"));
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_TRUE(t.AddRec("3,C", "(ID='3')", true));
    EXPECT_TRUE(t.InsertRec("1{#}A", 0));
    EXPECT_FALSE(t.InsertRec("9{#}Z", 7));
    EXPECT_EQ(t.ColLikeDic("NME", saAll, ","), "A,B,C");
    t.Delete(1);
    EXPECT_EQ(t.ColLikeDic("ID", saAll, ","), "1,3");
    // Only two rows are left, so this removes nothing and reports an error instead of throwing.
    t.Delete(5);
    EXPECT_EQ(Errors().last(), "Próba usunięcia rekordu nr 5 spoza tabeli T (Rozmiar tabeli: 2) !");
    // The column takes its name from the alias, FLAG, and existing rows are filled with the given
    // value. A name that is already present is refused, as the second AddCol() shows.
    EXPECT_TRUE(t.AddCol("0 AS FLAG", "N"));
    EXPECT_EQ(t.FieldNames(), "ID,NME,FLAG");
    EXPECT_EQ(t.GetField(1, "FLAG"), "N");
    EXPECT_FALSE(t.AddCol("NME", ""));
    if (mode == tmFullTable) {
      // The insert at 0 pushed this row down by one and the delete of row 1 pulled it back up, so
      // row 1 is the record added with its own key, which must have travelled with it.
      EXPECT_EQ(t.GetRecordByNumber(1)->Key(), "(ID='3')");
      EXPECT_EQ(t.GetRecordByNumber(1)->SQLWriteType(), wtAdd);
      EXPECT_TRUE(t.GetRecordByNumber(1)->GetModified("NME"));
      // A row's fields share one allocation, the added column has its own:
      // either kind goes on its own, and the rest stay readable.
      TDbRecord* row = t.GetRecordByNumber(0);
      row->RemoveField("NME");
      row->RemoveField("FLAG");
      EXPECT_EQ(row->Count(), 1);
      EXPECT_EQ(row->GetValue("ID"), "1");
    }
  }
}

TEST_F(DbTableTest, ModeBoundOperations) {
  auto simple = FilledTable("T", "ID", "ID", "1{#}{|}");
  // Operations on records throw in simple mode, but GetRecordByNumber() below just returns
  // nullptr, so its callers have to test the result.
  EXPECT_THROW(simple->DeleteRecord(nullptr), ENotSupportedException);
  EXPECT_THROW(simple->GetEnumerator(), ENotSupportedException);
  simple->SetTableMode(tmFullTable);
  EXPECT_EQ(simple->TableMode(), tmSimple);
  EXPECT_EQ(Errors(), QStringList{"Nie można zmieniać trybu tabeli (TableMode) po odczytaniu danych!"});
  EXPECT_EQ(simple->GetRecordByNumber(0), nullptr);
}

TEST_F(DbTableTest, FullTableEditsKeepOrderAndSnapshots) {
  auto t = FilledTable("T", "ID,NME", "ID", "1{#}A{#}{|}3{#}C{#}{|}", tmFullTable);
  // Enumeration runs over a snapshot: rows deleted meanwhile do not change it.
  int seen = 0;
  // The second row is deleted during the first pass, yet the loop must still run twice. The record
  // is only compared with nullptr and never read, because the second one is already deleted from
  // the table.
  for (TDbRecord* rec : *t) {
    if (seen == 0) t->DeleteRecord(t->GetRecordByNumber(1));
    EXPECT_NE(rec, nullptr);
    ++seen;
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(t->Count(), 1);

  // One record serves for three calls with new values each time. The rows stored earlier keep
  // their own values, so the table does not hold on to the record passed in.
  TDbRecord upd("T", "ID,NME", wtEdit, false, "");
  upd.SetValue("ID,NME", "1{#}A2");
  t->AddOrUpdate(upd);
  EXPECT_EQ(t->Count(), 1);
  EXPECT_EQ(t->GetField(0, "NME"), "A2");
  upd.SetValue("ID,NME", "0{#}Z");
  t->AddOrUpdate(upd);
  upd.SetValue("ID,NME", "5{#}E");
  t->AddOrUpdate(upd);
  // ID 1 was found and updated in place. The two unknown IDs were added by order of the key: 0
  // went before 1, and 5 after it.
  EXPECT_EQ(t->ColLikeDic("ID", saAll, ","), "0,1,5");
  EXPECT_EQ(t->GetRecordByNumber(2)->Key(), "(ID='5')");

  auto padded = FilledTable("T", "ID,NME", "ID", "1{#} a {#}{|}2{#}null{#}{|}", tmFullTable);
  padded->TrimCols("NME");
  EXPECT_EQ(padded->GetField(0, "NME"), "a");
  // A null cell has nothing to trim and must not be marked as modified.
  EXPECT_FALSE(padded->GetRecordByNumber(1)->GetModified("NME"));
}

// A table of records splits the same random bodies into the rows and cells
// the reader gives: each row's record, made when asked for, in any order,
// holds them as read.
TEST_F(DbTableTest, RecordsHoldWhatTheReaderSplits) {
  QRandomGenerator random(20261218);
  for (int n = 0; n < 3000; ++n) {
    const QString body = RandomBody(random);
    SCOPED_TRACE(body.toStdString());
    std::vector<QStringList> expected;
    TReplyBodyReader r(body);
    while (r.NextRow()) {
      QStringList fields;
      QStringView f;
      while (r.NextField(f)) fields << f.toString();
      expected.push_back(fields);
    }
    TDbTable t("T", "A,B", "A", QString(), QString());
    t.SetTableMode(tmFullTable);
    bool noNext = false;
    QString given = body;
    ASSERT_EQ(t.AddRowsFromReply(given, 0, noNext), int(expected.size()));
    given.fill(u'x');
    EXPECT_EQ(noNext, r.TailIsNoNext());
    // The rows are asked for from the last to the first, so a record cannot depend on those before
    // it having been made already.
    for (int row = t.Count(); row-- > 0;) {
      const QStringList& want = expected[size_t(row)];
      const TDbRecord* rec = t.GetRecordByNumber(row);
      ASSERT_NE(rec, nullptr);
      // FieldByNumber() counts from 0, unlike GetFieldCurRec(). A record has both declared fields
      // even if the row read was shorter; those missing are empty, which want.value(col) gives as
      // well.
      for (int col = 0; col < 2; ++col) EXPECT_EQ(rec->FieldByNumber(col)->StartValue, want.value(col));
    }
  }
}

// A table of records reads its rows as cells and makes each row's record
// when the row is first asked for. Edits made while rows wait, between the
// pages of a read or after it, keep every row in its place, with the values,
// key and write mode it was read with.
TEST_F(DbTableTest, RecordsWaitingToBeMadeKeepTheirPlacesThroughEdits) {
  // Only the second page carries the end marker, and the apostrophe in D' must come through the
  // waiting unchanged.
  const QString page1 = "1{#}A{#}{|}2{#}B{#}{|}", page2 = "3{#}C{#}{|}4{#}D'{#}{|}NONEXT{#}";
  // ID 0 is on neither page, so AddOrUpdate() has to add this record, while the ID 3 of the next
  // one is on the second page and has to be found among the rows read.
  TDbRecord newcomer("T", "ID,NME", wtEdit, false, "");
  newcomer.SetValue("ID,NME", "0{#}Z");
  TDbRecord update("T", "ID,NME", wtEdit, false, "");
  update.SetValue("ID,NME", "3{#}C2");
  struct Case {
    const char* Name;
    bool BetweenPages;  // the edit comes after the first page
    std::function<void(TDbTable&)> Edit;
    // The expected columns joined by commas. Extra is compared only when it is not empty, since
    // only one case adds that column.
    QString Ids, Names, Extra;
  };
  // Two of the edits capture newcomer and update by reference, so those records must be declared
  // before the cases and outlive them.
  const Case cases[] = {
      {"no edit", false, [](TDbTable&) {}, "1,2,3,4", "A,B,C,D'", ""},
      {"insert", false, [](TDbTable& t) { t.InsertRec("9{#}X{#}", 2); }, "1,2,9,3,4", "A,B,X,C,D'", ""},
      {"insert between pages", true, [](TDbTable& t) { t.InsertRec("9{#}X{#}", 1); }, "1,9,2,3,4", "A,X,B,C,D'", ""},
      {"delete", false, [](TDbTable& t) { t.Delete(1); }, "1,3,4", "A,C,D'", ""},
      {"delete between pages", true, [](TDbTable& t) { t.Delete(0); }, "2,3,4", "B,C,D'", ""},
      {"add", false, [](TDbTable& t) { t.AddRec("9{#}X{#}", QString(), false); }, "1,2,3,4,9", "A,B,C,D',X", ""},
      {"add between pages", true, [](TDbTable& t) { t.AddRec("9{#}X{#}", QString(), false); }, "1,2,9,3,4",
       "A,B,X,C,D'", ""},
      {"delete a record", false, [](TDbTable& t) { t.DeleteRecord(t.GetRecordByNumber(2)); }, "1,2,4", "A,B,D'", ""},
      {"delete no record", false, [](TDbTable& t) { t.DeleteRecord(nullptr); }, "1,2,3,4", "A,B,C,D'", ""},
      {"add a record between pages", true,
       [](TDbTable& t) {
         auto rec = std::make_unique<TDbRecord>("T", "ID,NME", wtAdd, false, "");
         rec->SetValue("ID,NME", "9{#}X");
         // release() gives up ownership here: the table takes the record over.
         t.AddDBRec(rec.release());
       },
       "1,2,9,3,4", "A,B,X,C,D'", ""},
      {"add or update, new", false, [&](TDbTable& t) { t.AddOrUpdate(newcomer); }, "0,1,2,3,4", "Z,A,B,C,D'", ""},
      {"add or update, read", false, [&](TDbTable& t) { t.AddOrUpdate(update); }, "1,2,3,4", "A,B,C2,D'", ""},
      {"column added", false, [](TDbTable& t) { t.AddCol("EXTRA", "e"); }, "1,2,3,4", "A,B,C,D'", "e,e,e,e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDbTable t("T", "ID,NME", "ID", QString(), QString());
    t.SetTableMode(tmFullTable);
    bool noNext = false;
    ASSERT_EQ(t.AddRowsFromReply(page1, 0, noNext), 2);
    t.FinishRead();
    // Rows of the second page go after whatever the edit left. An insert at 1 turns 1,2 into
    // 1,9,2, and the page then makes it 1,9,2,3,4.
    if (c.BetweenPages) c.Edit(t);
    ASSERT_EQ(t.AddRowsFromReply(page2, 0, noNext), 2);
    EXPECT_TRUE(noNext);
    if (!c.BetweenPages) c.Edit(t);
    EXPECT_EQ(t.ColLikeDic("ID", saAll, ","), c.Ids);
    EXPECT_EQ(t.ColLikeDic("NME", saAll, ","), c.Names);
    if (!c.Extra.isEmpty()) EXPECT_EQ(t.ColLikeDic("EXTRA", saAll, ","), c.Extra);
    for (int r = 0; r < t.Count(); ++r) {
      const TDbRecord* rec = t.GetRecordByNumber(r);
      ASSERT_NE(rec, nullptr);
      const QString id = rec->GetValue("ID");
      // ID 9 marks the rows that the edits add. They are to be written as new rows, so the key and
      // edit mode checks for read rows do not apply.
      if (id == "9") {
        EXPECT_EQ(rec->SQLWriteType(), wtAdd);
        continue;
      }
      EXPECT_EQ(rec->Key(), "(ID='" + id + "')") << "a read row keeps its key";
      EXPECT_EQ(rec->SQLWriteType(), wtEdit);
      // Two rows are exempt: 0 was never read, and 3 got a new NME in the update case. Every other
      // row must be unmodified, also after a column was added to it.
      if (id != "0" && !(id == "3" && QString(c.Name) == "add or update, read"))
        EXPECT_FALSE(rec->GetModified("NME")) << "a read row is as it was read";
    }
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
  }
}

TEST_F(DbTableTest, SortedInsertOfMissingRows) {
  TDbTable t("T", "ID,NME,DAY", "ID", QString(), "ID");
  t.SetTableMode(tmSimple);
  // Receives the index of the matching row, or -1 when there was none and the row was added.
  int found = 0;
  const struct {
    QStringList Row;
    QString Cols, Vals, Types;
    bool Added;
    int Found;
  } steps[] = {
      {{"10", "J", "2024-01-10"}, "ID", "10", "NUM", true, -1},
      {{"2", "B", "2024-01-02"}, "ID", "2", "NUM", true, -1},
      {{"7", "G", "2024-01-07"}, "ID", "7", "NUM", true, -1},
      {{"7", "G", "2024-01-07"}, "ID", "7", "NUM", false, 1},
      {{"1", "A", "2024-01-01 00:00:00"}, "DAY,NME", "2024-01-01{#}A", "DATE,TEXT", true, -1},
  };
  // The rows go in as 10, then 2 before it, then 7 between them, so the repeated 7 is found at
  // index 1. NUM matters: compared as text, "10" would sort before "2". The last step searches by
  // DATE and TEXT, and its stored midnight time must not keep the row from going in ahead of the
  // others.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Row.join(',').toStdString());
    EXPECT_EQ(t.SORT_AddMissRec_SL(found, s.Cols, s.Vals, s.Types, s.Row), s.Added);
    EXPECT_EQ(found, s.Found);
  }
  EXPECT_EQ(t.ColLikeDic("ID", saAll, ","), "1,2,7,10");
  // Both calls return false, the same result as for a row that already exists, so only the
  // reported errors tell them apart: here the type is missing, below the row has one cell where
  // the table has three columns.
  EXPECT_FALSE(t.SORT_AddMissRec_SL(found, "ID", "3", "", {"3", "C", ""}));
  EXPECT_FALSE(t.SORT_AddMissRec_SL(found, "ID", "3", "NUM", {"3"}));
  EXPECT_EQ(Errors().size(), 2);
}

TEST_F(DbTableTest, ProtectedTableRefusesToBeFreed) {
  // The table is created with new because Free() and _Release() end its life themselves. A refused
  // Free() returns false and leaves the object usable, which reading FieldNames() confirms.
  auto* t = new TDbTable("T", "ID", "ID", QString(), QString());
  t->SetFreeProtection(true);
  EXPECT_FALSE(t->Free());
  EXPECT_EQ(Errors(), QStringList{"NIE WOLNO USUWAĆ Z PAMIĘCI TEGO OBIEKTU (Włączono FreeProtection)!"});
  EXPECT_EQ(t->FieldNames(), "ID");
  t->SetFreeProtection(false);
  // A reference held elsewhere makes Free() return false too, even with the protection off. The
  // pointer must not be used after _Release() has returned 0.
  t->_AddRef();
  EXPECT_FALSE(t->Free());
  EXPECT_EQ(t->_Release(), 0);  // the last reference frees it
}

// ------------------------------------------------------------------- files

TEST_F(DbTableTest, SavedFileReadsBackCellForCell) {
  // Each text tries one way of breaking a file: the separator, quotes, line breaks, or a value
  // that saving rewrites.
  const QStringList hostile = {"plain", "semi;colon", "say \"hi\"", "\"quoted\"", "two\r\nlines", "lf\nonly",
                               "2024-05-01 00:00:00.0", "2024-05-01 10:00:00.0", "at 00:00:00.0 sharp", "null",
                               "", "ends;\""};
  QString body;
  QStringList expected;
  for (int i = 0; i < hostile.size(); ++i) {
    body += QString::number(i) + "{#}" + hostile[i] + "{#}SECRET{#}{|}";
    // Saving changes two kinds of cells: null becomes empty, and a value that is a date with a
    // midnight time loses the time. A time of 10:00:00.0 stays, and so does 00:00:00.0 in the
    // middle of other text.
    QString e = hostile[i];
    if (e == "null") e.clear();
    if (e == "2024-05-01 00:00:00.0") e = "2024-05-01";
    expected << e;
  }
  TempDir dir;
  for (TTableMode mode : {tmSimple, tmFullTable}) {
    SCOPED_TRACE(mode == tmSimple ? "simple" : "full");
    auto t = FilledTable("T", "ID,TXT,PWD", "ID", body, mode);
    const QString file = dir.File(mode == tmSimple ? "s.csv" : "f.csv");
    // The third argument names the columns to leave out, ignoring outer spaces and letter case: "
    // pwd " drops PWD, which is why the file has two columns and not three.
    ASSERT_TRUE(t->SaveToFile(file, QString(), " pwd "));
    TTableCSV csv;
    ASSERT_TRUE(csv.LoadFromFile(file, true));
    ASSERT_EQ(csv.RecordCount(), hostile.size());
    EXPECT_EQ(csv.FieldCount(), 2);
    for (int i = 0; i < hostile.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(csv.Rows()[size_t(i)].value(0), QString::number(i));
      EXPECT_EQ(csv.Rows()[size_t(i)].value(1), expected[i]);
    }
    // The file is opened without text mode so that the line ending is checked as the bytes "\r\n"
    // and not after a conversion.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readLine().startsWith("ID;TXT\r\n"));
  }
  auto t = FilledTable("T", "ID", "ID", "1{#}{|}");
  // Saving does not create missing folders. The call returns false with one warning and does not
  // throw, so the caller has to check the result.
  EXPECT_FALSE(t->SaveToFile(dir.File("missing/folder/x.csv")));
  ASSERT_EQ(Warnings().size(), 1);
  EXPECT_TRUE(Warnings()[0].startsWith("SaveToFile - nie powiódł się zapis do pliku: "));
}

}  // namespace
