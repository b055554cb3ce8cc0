// The local side of TDbRecord: fields, lookups, modified marks, the lists its
// statements are made of, the snapshot and the dump.

#include <QFile>
#include <QRegularExpression>

#include "foundation/table/DbRecord.h"
#include "tests/foundation/table/TableTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

// Checks a record in memory, with no server set up. The tests build a TDbRecord from a field list,
// give it values, and compare the field lists, the statement text and the marks it answers with.
// Tests about edited records mostly start from ReadRecord, whose fields count as freshly read, so
// a later SetValue is measured against that start. Complaints of the record are read back through
// Errors(), and several tests compare the whole list, so an extra message fails them as well as a
// lacking one.
class DbRecordTest : public MessagesTest {};

// A record as a read leaves it: every field holding its database value.
std::unique_ptr<TDbRecord> ReadRecord(const QString& AFields, const QStringList& AValues, bool AFooter = false) {
  auto r = std::make_unique<TDbRecord>("T", AFields, wtEdit, AFooter, "");
  // Values go to fields by position. The list may be shorter than the field list but not longer,
  // because FieldByNumber gives nullptr past the last field and its result is used here at once.
  for (int i = 0; i < AValues.size(); ++i) {
    // SetEachValue fills the start value along with the current one, so the field does not look
    // edited afterwards.
    r->FieldByNumber(i)->SetEachValue(AValues[i]);
    r->FieldByNumber(i)->SetValid(true);
  }
  // A read would have set the key. Without one the saves of an edited record are refused, as
  // UpdateWithoutKeyIsRefusedBeforeAnythingIsSent shows.
  r->SetKey("(ID='1')");
  return r;
}

// The first list splits into three fields, not four, because the comma inside COALESCE's brackets
// does not separate, and the expression is then known by its alias. The footer adds four audit
// columns but skips one already listed in whatever letter case: change_user keeps its place and
// spelling, and three are appended.
TEST_F(DbRecordTest, CreationCleansNamesAndAddsAuditColumns) {
  const struct {
    QString Fields;
    bool Footer;
    QString Names;
  } cases[] = {
      {"ID, COALESCE(S.NAME,'') AS SURNAME, S.NAME", false, "ID,SURNAME,S.NAME"},
      {"ID,NAME", true, "ID,NAME,CREATE_USER,CREATE_TIME,CHANGE_USER,CHANGE_TIME"},
      {"ID,change_user,NAME", true, "ID,change_user,NAME,CREATE_USER,CREATE_TIME,CHANGE_TIME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fields.toStdString());
    TDbRecord r("T", c.Fields, wtEdit, c.Footer, "NAME");
    EXPECT_EQ(r.SQLFieldsNames(), c.Names);
  }
  // With no name left after cleaning, the footer adds nothing either: the record stays without
  // fields and leaves one message.
  TDbRecord empty("T", " , ", wtEdit, true, "");
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(Errors(), QStringList{"(TDbRecord.Create) Nazwy pól są puste !!!"});
}

// Letter case and a trailing asc or desc do not matter. A prefix matters when both names have one:
// S.ID finds the plain ID and NME finds T.NME, but S.NME does not find T.NME.
TEST_F(DbRecordTest, FieldLookup) {
  TDbRecord r("E_STUDENTS S", "S.NAME,ID,T.NME", wtEdit, false, "");
  const struct {
    QString Sought;
    QString Found;  // empty: none
  } cases[] = {
      {"NAME", "S.NAME"}, {"s.name desc", "S.NAME"}, {"S.NAME", "S.NAME"}, {"id asc", "ID"},
      {"S.ID", "ID"},     {"NME", "T.NME"},          {"S.NME", ""},        {"SURNAME", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sought.toStdString());
    TTADBField* f = r.FieldByName(c.Sought);
    // A lookup that finds nothing is turned into a null QString, which compares equal to the empty
    // text in the table.
    EXPECT_EQ(f ? f->FieldName : QString(), c.Found);
  }
  // The first field in order that the name matches, asked again too.
  TDbRecord both("T", "T.NAME,NAME,S.NAME", wtEdit, false, "");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(both.FieldByName("NAME")->FieldName, "T.NAME");
    // Order wins over an exact match: T.NAME is passed over for its other prefix, then the plain
    // NAME at position 1 is taken before S.NAME at position 2.
    EXPECT_EQ(both.FieldByName("S.NAME")->FieldName, "NAME");
  }
  EXPECT_EQ(r.FieldByNumber(-1), nullptr);
  EXPECT_EQ(r.FieldByNumber(3), nullptr);
  // The record has the numbers 0 to 2, so -1 and 3 both miss, and each miss leaves its own
  // message.
  EXPECT_EQ(Errors(), QStringList(2, "(TDbRecord.FieldByNumber) Numer pola poza zakresem"));
}

TEST_F(DbRecordTest, ValuesAndModifiedMarks) {
  auto r = ReadRecord("ID,X,Y", {"1", "null", "b"});
  // Asked for by a single name, a null reads as empty text.
  EXPECT_EQ(r->GetValue("X"), "");
  // A list of names gives the stored texts, null included, each followed by {#}, the last one too.
  EXPECT_EQ(r->GetValue("X,Y"), "null{#}b{#}");
  // One unknown name spoils the whole answer: the value of X is not given, and the text repeats
  // the complete request.
  EXPECT_EQ(r->GetValue("X,NOPE"), "(NO FIELD:X,NOPE)");
  EXPECT_EQ(r->GetValue("NOPE"), "(NO FIELD:NOPE)");
  // Setting the value that was read is no change, so no mark appears.
  r->SetValue("Y", "b");
  EXPECT_FALSE(r->GetModified("Y"));
  // Names and values pair by position. The unknown NOPE uses up its value "skipped", so "y" still
  // reaches Y.
  r->SetValue("X,NOPE,Y", "x{#}skipped{#}y");
  EXPECT_EQ(r->GetValue("X,Y"), "x{#}y{#}");
  EXPECT_TRUE(r->GetModified("X"));
  // The single message comes from SetValue; the failed GetValue calls above left none.
  EXPECT_EQ(Errors(), QStringList{"(TDbRecord.SetValue) W DBRecord nie znaleziono pola NOPE"});
  r->SetAsInteger("ID", 42);
  EXPECT_EQ(r->GetAsInteger("ID"), 42);
  r->SetAsFloat("Y", 2.5);
  // A float is kept as text with a decimal comma, and GetAsFloat must read that form back.
  EXPECT_EQ(r->GetValue("Y"), "2,5");
  EXPECT_DOUBLE_EQ(r->GetAsFloat("Y"), 2.5);
  r->SetAsBoolean("X", true);
  EXPECT_EQ(r->GetValue("X"), "T");
  // X returns to the null it was read with, which GetValue shows as empty text.
  r->ResetValue("X");
  EXPECT_FALSE(r->GetModified("X"));
  EXPECT_EQ(r->GetValue("X"), "");
  // The text given here does not become the start value. The current 2,5 does, and so the mark on
  // Y clears.
  r->UpdateValue("Y", "#@#@");
  EXPECT_EQ(r->FieldByName("Y")->StartValue, "2,5");
  EXPECT_FALSE(r->GetModified("Y"));
}

// A value becomes SQL null when the whole of it is the word null, in whatever letter case; the
// same word inside a longer text stays quoted text. C is never set, so it must be absent from the
// lists. The table writes the value of A as a bare x to stay readable, and the loop adds its
// quotes before comparing.
TEST_F(DbRecordTest, WrittenListsDecideNullPerField) {
  const struct {
    const char* Name;
    QString Value;
    QString Set, Values;
  } cases[] = {
      {"apostrophe doubled", "O'Hara", "A=x,B='O''Hara'", "x,'O''Hara'"},
      {"null literal bare", "nUlL", "A=x,B=NULL", "x,null"},
      {"quoted null inside a text stays text", "','NULL','", "A=x,B=''',''NULL'','''", "x,''',''NULL'','''"},
      {"empty text stays text", "", "A=x,B=''", "x,''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto r = ReadRecord("ID,A,B,C", {"1", "", "read", "untouched"});
    r->SetValue("A", "x");
    r->SetValue("B", c.Value);
    QString set = c.Set;
    set.replace("A=x", "A='x'");
    QString values = c.Values;
    // The pattern is anchored so that the leading x alone gets quotes: x,null becomes 'x',null.
    values.replace(QRegularExpression("^x,"), "'x',");
    EXPECT_EQ(r->SQLNeedUpdateFields(), set);
    EXPECT_EQ(r->SQLNeedUpdateNames(), "A,B");
    EXPECT_EQ(r->SQLNeedUpdateValues(), values);
  }
}

// The write type picks the audit pair: an edit sends the CHANGE columns, an addition the CREATE
// columns. The values are the session's user 77 and the word NOW, not the 5, 6 and dates that were
// read.
TEST_F(DbRecordTest, AuditColumnsAlwaysCarryUserAndServerTime) {
  auto r = ReadRecord("ID,NAME,CREATE_USER,CREATE_TIME,CHANGE_USER,CHANGE_TIME",
                      {"1", "Ala", "5", "2020-01-01", "6", "2021-01-01"}, true);
  // Even with no edit the list is not empty, so an audited record has something to send.
  EXPECT_EQ(r->SQLNeedUpdateFields(), "CHANGE_USER='77',CHANGE_TIME='NOW'");
  r->SetValue("NAME", "Ola");
  EXPECT_EQ(r->SQLNeedUpdateFields(), "NAME='Ola',CHANGE_USER='77',CHANGE_TIME='NOW'");
  r->SetSQLWriteType(wtAdd);
  EXPECT_EQ(r->SQLNeedUpdateNames(), "NAME,CREATE_USER,CREATE_TIME");
  r->MarkAllFields();
  EXPECT_EQ(r->SQLNeedUpdateNames(), "ID,NAME,CREATE_USER,CREATE_TIME");
  // ID was marked by MarkAllFields, yet the column named in the call is left out of the INSERT, so
  // that the database can fill it.
  EXPECT_EQ(r->GetInsertUpdateSQL("ID"),
            "INSERT INTO T(NAME,CREATE_USER,CREATE_TIME) VALUES ('Ola','77','NOW')");
  EXPECT_TRUE(r->FieldByName("CHANGE_TIME")->Valid());
}

// An edited record writes a field only when its value differs from the one
// read; marking every field (as a window's save does) changes nothing.
TEST_F(DbRecordTest, EditedRecordWritesOnlyWhatDiffersFromTheRead) {
  // Null, empty and blank count as one value, padding at the end is ignored, decimals compare by
  // amount, and a date equals the same date at midnight. Codes must not be taken for numbers, so
  // 0123 and 123 differ, and so do texts in another letter case.
  const struct {
    const char* Name;
    QString Read, Given;
    bool Written;
  } cases[] = {
      {"null read, empty given", "NULL", "", false},
      {"null read, blank given", "NULL", " ", false},
      {"empty read, null given", "", "NULL", false},
      {"null read, zero given", "NULL", "0", true},
      {"same text", "Ala", "Ala", false},
      {"padded code", "RAM02       ", "RAM02", false},
      {"other letter case", "ala", "Ala", true},
      {"trailing decimal zeros", "12.50", "12.5", false},
      {"decimal comma", "12.50", "12,5", false},
      {"whole number with a point", "3.000", "3", false},
      {"leading zero of a code", "0123", "123", true},
      {"other number", "12.50", "12.51", true},
      {"zero time of day", "2020-01-02 00:00:00", "2020-01-02", false},
      {"zero time with its fraction", "2020-01-02 00:00:00.0", "2020-01-02", false},
      {"a time of day", "2020-01-02 10:00:00", "2020-01-02", true},
      {"other date", "2020-01-02", "2020-01-03", true},
      {"flag turned", "t", "f", true},
      {"text cleared", "Ala", "", true},
      {"text cleared to null", "Ala", "NULL", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto r = ReadRecord("ID,A,B,CHANGE_USER,CHANGE_TIME", {"1", c.Read, "b", "5", "2020-01-01"}, true);
    r->SetValue("A", c.Given);
    r->MarkAllFields();
    // The list follows the order of the fields, and ID is unchanged, so a written A has to come
    // first.
    EXPECT_EQ(r->SQLNeedUpdateFields().startsWith("A="), c.Written) << r->SQLNeedUpdateFields().toStdString();
    EXPECT_EQ(r->WritesField(*r->FieldByName("A")), c.Written);
    EXPECT_FALSE(r->SQLNeedUpdateFields().contains("B=")) << "an unchanged field is never written";
    // A new record writes what is marked, whatever it holds.
    r->SetSQLWriteType(wtAdd);
    EXPECT_TRUE(r->SQLNeedUpdateNames().startsWith("ID,A,B"));
  }
  // An obligatory field (the study vector the data rights check) goes out
  // with every write, changed or not.
  {
    auto v = ReadRecord("ID,UNV,NAME", {"1", "1", "Ala"});
    v->SetSQLObligFields("UNV");
    v->MarkAllFields();
    v->SetValue("NAME", "Ola");
    // UNV is unchanged but obligatory, so it goes out; ID is marked and unchanged, so it does not.
    EXPECT_EQ(v->SQLNeedUpdateFields(), "UNV='1',NAME='Ola'");
  }
  // Nothing changed: the save sends nothing.
  auto r = ReadRecord("ID,A", {"1", "NULL"});
  r->MarkAllFields();
  // All three ways of saving treat an empty list of changes as success and leave no message.
  EXPECT_TRUE(r->InsertUpdateRecord());
  EXPECT_TRUE(r->Overwrite());
  EXPECT_TRUE(r->UpdateRecordFields("A"));
  EXPECT_EQ(Errors(), QStringList());
}

// What a window's fill writes while the user changed nothing is taken back
// at the save; what the user changed stays.
TEST_F(DbRecordTest, UntouchedFillIsNoChange) {
  auto r = ReadRecord("ID,FLAG,COMBO,NAME,KEPT", {"1", "NULL", "2", "Ala", "k"});
  // The controls show a null flag unticked, and a combo that does not list
  // key 2 gives 0.
  bool ticked = false;
  QString name = "Ala";
  // Captures by reference, so a later change of ticked or name shows up at the next fill, as a
  // user's edit in a window would.
  const auto fill = [&] {
    r->SetValue("FLAG", ticked ? "T" : "N");
    r->SetValue("COMBO", "0");
    r->SetValue("NAME", name);
  };
  // Runs the fill once, notes what it wrote, and puts the record back: COMBO reads 2 again, not 0.
  // It has to run before the user's edits, or they would be noted as untouched.
  r->NoteUntouched(fill);
  EXPECT_FALSE(r->GetModified("FLAG"));
  EXPECT_EQ(r->GetValue("COMBO"), "2");
  name = "Ola";
  fill();
  // Takes back the fields whose value is still the noted one. FLAG is N and COMBO is 0 as before,
  // so both return to what was read; NAME changed from Ala to Ola and stays.
  r->DropUntouched();
  r->MarkAllFields();
  EXPECT_EQ(r->SQLNeedUpdateFields(), "NAME='Ola'");
  // The box ticked: written; the combo still untouched: kept.
  ticked = true;
  fill();
  r->DropUntouched();
  EXPECT_EQ(r->GetValue("FLAG"), "T");
  EXPECT_EQ(r->GetValue("COMBO"), "2");
  // The fill never sets KEPT. MarkAllFields marked it, but its value equals the one read.
  EXPECT_FALSE(r->WritesField(*r->FieldByName("KEPT")));
}

TEST_F(DbRecordTest, MarkingFilledFields) {
  TDbRecord r("T", "ID,NAME,BIRTH_DATE,NOTE", wtAdd, false, "");
  r.FieldByName("ID")->SetEachValue("5");
  r.FieldByName("NAME")->SetEachValue("Ala");
  r.MarkFilledFields();
  // BIRTH_DATE is marked although it is empty and goes out as null, while the equally empty NOTE
  // is left out.
  EXPECT_EQ(r.SQLNeedUpdateNames(), "ID,NAME,BIRTH_DATE");
  EXPECT_EQ(r.SQLNeedUpdateValues(), "'5','Ala',null");
}

TEST_F(DbRecordTest, AfterSaveStartValuesFollowAndMarksClear) {
  auto r = ReadRecord("ID,NAME", {"1", "Ala"});
  r->SetValue("NAME", "Ola");
  // The saved value becomes the new start value, so a second save finds no difference and does not
  // send the same change again.
  r->UpdateValuesAfterUPDATE();
  EXPECT_EQ(r->FieldByName("NAME")->StartValue, "Ola");
  EXPECT_FALSE(r->GetModified("NAME"));
  EXPECT_EQ(r->SQLNeedUpdateFields(), "");
}

TEST_F(DbRecordTest, FieldsAddedAndRemoved) {
  TDbRecord r("T", "ID,NAME", wtEdit, false, "NAME");
  // Asked for before it is there: found once added, the next one once the
  // first is removed.
  EXPECT_EQ(r.FieldByName("EXTRA"), nullptr);
  // The name is already there as NAME; letter case does not make it a new one.
  EXPECT_FALSE(r.AddField("name", "x"));
  EXPECT_TRUE(r.AddField("EXTRA", "e"));
  EXPECT_TRUE(r.AddField("EXTRA", "f"));
  EXPECT_EQ(r.Count(), 4);
  // Two fields named EXTRA now exist, and the earlier one answers. Removing by name takes away
  // just that one, which lets the second answer.
  EXPECT_EQ(r.GetValue("EXTRA"), "e");
  r.RemoveField("extra");
  EXPECT_EQ(r.GetValue("EXTRA"), "f");
  EXPECT_EQ(r.SQLFieldsNames(), "ID,NAME,EXTRA");
  EXPECT_EQ(r.SQLObligFields(), "NAME");
  // The copy takes over the values, the added field and the obligatory names.
  TDbRecord copy(r, true);
  EXPECT_EQ(copy.SQLFieldsNames(), "ID,NAME,EXTRA");
  EXPECT_EQ(copy.GetValue("EXTRA"), "f");
  EXPECT_EQ(copy.SQLObligFields(), "NAME");
  EXPECT_EQ(Errors().size(), 1);
}

// Records made of one list answer by name alike, each with its own fields;
// a record's added field is its own, and a copy's field named with its
// " AS " is found by that name.
TEST_F(DbRecordTest, RecordsOfOneListAnswerAlikeWithTheirOwnFields) {
  const QString list = "S.NAME,ID,T.NME";
  TDbRecord first("T", list, wtEdit, false, "ID");
  first.FieldByName("NAME")->SetEachValue("Nowak");
  // This miss is asked before another record of the same list gains SURNAME, and again afterwards,
  // to show that neither the field nor the answer passes between records.
  EXPECT_EQ(first.FieldByName("SURNAME"), nullptr);
  TDbRecord grown("T", list, wtEdit, false, "ID");
  EXPECT_EQ(grown.GetValue("NAME"), "");
  EXPECT_TRUE(grown.FieldByName("ID")->Oblig());
  EXPECT_TRUE(grown.AddField("SURNAME", "s"));
  EXPECT_EQ(grown.GetValue("SURNAME"), "s");
  EXPECT_EQ(first.FieldByName("SURNAME"), nullptr);
  TDbRecord later("T", list, wtEdit, false, "");
  EXPECT_EQ(later.FieldByName("SURNAME"), nullptr);
  EXPECT_EQ(later.FieldByName("s.name desc")->FieldName, "S.NAME");
  // Compares pointers, not names: the field found must be the one this record itself holds.
  EXPECT_EQ(later.FieldByName("NME"), later.FieldByNumber(2));
  // The field list is the same as in the first record but the obligatory names are not, so that
  // flag belongs to the record.
  EXPECT_FALSE(later.FieldByName("ID")->Oblig());
  EXPECT_EQ(first.GetValue("NAME"), "Nowak");

  TDbRecord aliased("T", list, wtEdit, false, "");
  EXPECT_TRUE(aliased.AddField("COALESCE(X,0) AS XS", "7"));
  TDbRecord copy(aliased, true);
  EXPECT_EQ(copy.FieldByNumber(3)->FieldName, "COALESCE(X,0) AS XS");
  EXPECT_EQ(copy.GetValue("XS"), "7");
  // XS stands at the same position as the aliased field of the copy, and must lead to this
  // record's own field.
  TDbRecord plain("T", "S.NAME,ID,T.NME,XS", wtEdit, false, "");
  EXPECT_EQ(plain.FieldByName("XS"), plain.FieldByNumber(3));
  EXPECT_EQ(Errors().size(), 0);
}

TEST_F(DbRecordTest, SnapshotKeepsValuesThatLookLikeItsSeparators) {
  // The value of A contains a quote, a comma and a quote, and B is wrapped in quotes, so joining
  // the values with such separators and splitting them again would cut them wrongly.
  auto r = ReadRecord("ID,A,B", {"1", "x\",\"y", "\"q\""});
  ASSERT_TRUE(r->StoreFields("A,B"));
  r->SetValue("A", "changed");
  r->SetValue("B", "changed");
  r->RestoreFields();
  EXPECT_EQ(r->GetValue("A"), "x\",\"y");
  EXPECT_EQ(r->GetValue("B"), "\"q\"");
  // A snapshot serves one restore. The second call finds none and leaves the message.
  r->RestoreFields();
  EXPECT_EQ(Errors(), QStringList{"(TDbRecord.RestoreFields) Nie wykonano wcześniej metody StoreFields !"});
  // One unknown name fails the whole call, and no partial snapshot remains.
  EXPECT_FALSE(r->StoreFields("A,NOPE"));
  EXPECT_FALSE(r->HasStoredFields());
}

TEST_F(DbRecordTest, UpdateWithoutKeyIsRefusedBeforeAnythingIsSent) {
  auto r = ReadRecord("ID,NAME", {"1", "Ala"});
  // A key of blanks counts as no key.
  r->SetKey("  ");
  r->SetValue("NAME", "Ola");
  EXPECT_FALSE(r->InsertUpdateRecord());
  EXPECT_EQ(r->LastOpStatus(), rosErrorMsg);
  EXPECT_FALSE(r->Overwrite());
  EXPECT_FALSE(r->UpdateRecordFields("NAME"));
  EXPECT_EQ(r->GetInsertUpdateSQL(), "");
  // One message from each of the four calls, building the statement text included.
  ASSERT_EQ(Errors().size(), 4);
  for (const QString& e : Errors()) EXPECT_TRUE(e.contains("Rekord nie ma klucza")) << e.toStdString();
  EXPECT_TRUE(r->GetModified("NAME"));

  TDbRecord none("T", "ID", wtNone, false, "");
  // Clears the four messages above so that the next comparison sees just the one about the write
  // mode.
  Messages->Clear();
  EXPECT_FALSE(none.InsertUpdateRecord());
  EXPECT_EQ(Errors(), QStringList{WriteModeMessage()});
}

TEST_F(DbRecordTest, DumpFile) {
  auto r = ReadRecord("ID,NAME", {"7", "Zażółć"});
  r->SetKey("ID=7");
  TempDir dir;
  ASSERT_TRUE(r->SaveToFile(dir.File("rec.txt")));
  QFile f(dir.File("rec.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The layout is a key line, a ruler of 82 dashes and one line per field, with CR LF ends and the
  // text in the ANSI code page. The file is opened without text mode, so the line ends are
  // compared as they were written.
  const QByteArray expected = "SQLKey=ID=7\r\n(*" + QByteArray(82, '-') + "*)\r\nID = 7\r\nNAME = " +
                              ToAnsi(QStringLiteral("Zażółć")) + "\r\n";
  EXPECT_EQ(f.readAll(), expected);
  // Missing folders are not created; the save fails with one message.
  EXPECT_FALSE(r->SaveToFile(dir.File("no/such/dir/rec.txt")));
  EXPECT_EQ(Errors().size(), 1);
}

}  // namespace
