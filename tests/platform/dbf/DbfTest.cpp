/*
 * Tests the dBase table code in three ways: by the exact bytes of an empty table, by writing
 * records and reading them back through TDbf, and by opening the same files with shapelib as a
 * second reader. The fixture gives its tests a fresh temporary folder holding an empty six-field
 * table, so they start from a file with no records. Records go in through Append, SetField and
 * Post, and closing the table completes the file. Damaged or foreign files are made by changing
 * the bytes on disk while no TDbf has the file open.
 */
#include "platform/dbf/Dbf.h"

#include "platform/core/CodePages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <shapefil.h>

namespace {

// A file that cannot be opened gives an empty array, so the failure shows up in the caller's size
// check.
QByteArray ReadAll(const QString& AFile) {
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so a shorter content leaves no tail of the previous one; the tests that
// rewrite the same file many times depend on it. The data is flushed when f goes out of scope.
void WriteAll(const QString& AFile, const QByteArray& AData) {
  QFile f(AFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(AData);
}

// The widths add up to 56, so a record takes 57 bytes with its deletion flag, and the header takes
// 32 + 6 * 32 + 1 = 225. The byte offsets and sizes in the tests below follow from these numbers.
const TDbfLayout kLayout{{{"NAZWISKO", 'C', 20, 0},
                          {"NR_ALB", 'N', 6, 0},
                          {"KWOTA", 'N', 16, 2},
                          {"SREDNIA", 'F', 5, 2},
                          {"DATA", 'D', 8, 0},
                          {"ANUL", 'L', 1, 0}},
                         0x64};

class DbfFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    WriteAll(Name, BuildEmptyDbf(kLayout));
  }
  // Must stay above Name: members are initialised in declaration order, and Name's initializer
  // calls Dir.filePath. The folder is removed with the fixture.
  QTemporaryDir Dir;
  QString Name = Dir.filePath("t.dbf");
};

}  // namespace

TEST(DbfLayout, HeaderBytesOfAnEmptyTable) {
  // The two flags are the pad byte after the terminator, on here, and the end-of-file byte, off
  // here; the end of the test swaps them.
  TDbfLayout layout{{{"A", 'C', 3, 0}, {"B", 'N', 4, 1}}, 0x64, true, false, QDate(2001, 2, 3)};
  const QByteArray b = BuildEmptyDbf(layout);
  ASSERT_EQ(b.size(), 32 + 64 + 2);  // terminator and the pad byte, no end-of-file byte
  EXPECT_EQ(uchar(b[0]), 3);
  // The year is stored as an offset from 1900: 2001 gives 101, which is 0x65. Month and day follow
  // as plain bytes.
  EXPECT_EQ(QByteArray(b.constData() + 1, 3), QByteArray("\x65\x02\x03", 3));
  EXPECT_EQ(QByteArray(b.constData() + 4, 4), QByteArray(4, '\0'));
  // Lengths are 16-bit, low byte first. The pad byte counts as header: 32 + 64 + 2 = 98.
  EXPECT_EQ(uchar(b[8]) | uchar(b[9]) << 8, 98);
  // The extra 1 is the deletion flag that starts a record.
  EXPECT_EQ(uchar(b[10]) | uchar(b[11]) << 8, 1 + 3 + 4);
  EXPECT_EQ(uchar(b[29]), 0x64);
  // Descriptors are 32 bytes each after a 32-byte head, so the second starts at 64. Its name slot
  // is 11 bytes filled up with zeros; type, length and decimals are then at offsets 11, 16 and 17.
  EXPECT_EQ(b.mid(64, 11), QByteArray("B\0\0\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[64 + 11], 'N');
  EXPECT_EQ(int(b[64 + 16]), 4);
  EXPECT_EQ(int(b[64 + 17]), 1);
  EXPECT_EQ(b.right(2), QByteArray("\x0D\x00", 2));
  layout.PadAfterTerminator = false;
  layout.EndOfFile = true;
  EXPECT_EQ(BuildEmptyDbf(layout).right(2), QByteArray("\x0D\x1A"));
}

TEST(DbfLayout, RejectsWhatDbaseCannotHold) {
  // One fault per entry: an empty name, a name of 11 characters that leaves no room for its
  // closing zero, an unsupported type, then widths that are zero, too large or wrong for the type.
  // A number of width 3 with 2 decimals fails because the point and decimals leave no place for a
  // digit before them.
  const std::vector<TDbfField> bad = {{"", 'C', 1, 0},          {"ELEVENCHARS", 'C', 1, 0}, {"X", 'M', 10, 0},
                                      {"X", 'C', 0, 0},         {"X", 'C', 255, 0},         {"X", 'D', 6, 0},
                                      {"X", 'L', 2, 0},         {"X", 'N', 3, 2},           {"X", 'N', 21, 0}};
  for (const TDbfField& f : bad) EXPECT_THROW(BuildEmptyDbf(TDbfLayout{{f}}), EDbfError) << f.Name.toStdString();
  EXPECT_THROW(BuildEmptyDbf(TDbfLayout{}), EDbfError);
}

TEST_F(DbfFile, AppendedRecordsReadBackHereAndInShapelib) {
  {
    TDbf dbf;
    dbf.SetTableName(Name);
    dbf.SetReadOnly(false);
    dbf.Open();
    ASSERT_EQ(dbf.FieldCount(), 6);
    EXPECT_EQ(dbf.RecordCount(), 0);
    dbf.Append();
    // The lower-case name is deliberate: fields are found without regard to case.
    dbf.SetField("nazwisko", QStringLiteral("Żółć-Łęcka"));
    dbf.SetField("NR_ALB", 123456);
    dbf.SetField("KWOTA", QStringLiteral("1234.5"));
    dbf.SetField("SREDNIA", 4.25);
    dbf.SetField("DATA", QDate(2026, 12, 15));
    dbf.SetField("ANUL", true);
    dbf.Post();
    dbf.Append();  // a blank record, posted by Close
    // Text that is too long is cut, not refused: of these 29 characters the first 20 are kept, as
    // the read back below shows.
    dbf.SetField("NAZWISKO", QStringLiteral("Nowak, bardzo długie nazwisko"));
  }
  // Read only after the block has ended, because destroying dbf posts the pending second record
  // and completes the file.
  const QByteArray bytes = ReadAll(Name);
  const int header = 32 + 6 * 32 + 1, record = DbfRecordLength(kLayout.Fields);
  ASSERT_EQ(bytes.size(), header + 2 * record + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  // The leading blank is the flag of a record that is not deleted. Text is padded on the right,
  // numbers on the left, and 1234.5 gets its second decimal to fill the field's format.
  EXPECT_EQ(bytes.mid(header, record),
            " " + EncodeCodePage(QStringLiteral("Żółć-Łęcka"), TCodePage::Cp852).leftJustified(20, ' ') +
                "123456" + "         1234.50" + " 4.25" + "20261215" + "T");

  TDbf back;
  back.SetTableName(Name);
  back.Open();
  ASSERT_EQ(back.RecordCount(), 2);
  EXPECT_EQ(back.FieldText(0, "NAZWISKO"), QStringLiteral("Żółć-Łęcka"));
  EXPECT_EQ(back.FieldText(1, "NAZWISKO"), QStringLiteral("Nowak, bardzo długie"));
  // A number that was never set reads as empty text, not as 0.
  EXPECT_EQ(back.FieldText(1, "KWOTA"), QString());
  EXPECT_FALSE(back.Deleted(1));
  EXPECT_THROW(back.FieldText(2, "KWOTA"), EDbfError);
  // SetReadOnly was not called on this object, so read-only is the default.
  EXPECT_THROW(back.Append(), EDbfError);  // read-only

  DBFHandle h = DBFOpen(Name.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DBFGetRecordCount(h), 2);
  EXPECT_EQ(DBFGetFieldCount(h), 6);
  char name[12];
  int width = 0, decimals = 0;
  EXPECT_EQ(DBFGetFieldInfo(h, 2, name, &width, &decimals), FTDouble);
  EXPECT_STREQ(name, "KWOTA");
  EXPECT_EQ(width, 16);
  EXPECT_EQ(decimals, 2);
  EXPECT_EQ(DBFGetNativeFieldType(h, 3), 'F');
  EXPECT_EQ(DBFReadIntegerAttribute(h, 0, 1), 123456);
  EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(h, 0, 2), 1234.5);
  EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(h, 0, 3), 4.25);
  // Shapelib hands out a pointer into a buffer of its own that later reads reuse, so the text is
  // compared or copied before the next call.
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 4), "20261215");
  EXPECT_STREQ(DBFReadLogicalAttribute(h, 0, 5), "T");
  EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 0, 0)),
            EncodeCodePage(QStringLiteral("Żółć-Łęcka"), TCodePage::Cp852));
  EXPECT_TRUE(DBFIsAttributeNULL(h, 1, 2));
  DBFClose(h);
}

TEST_F(DbfFile, ValuesThatDoNotFitRaiseAndLeaveTheFieldBlank) {
  TDbf dbf;
  dbf.SetTableName(Name);
  dbf.SetReadOnly(false);
  dbf.Open();
  EXPECT_THROW(dbf.SetField("NR_ALB", 1), EDbfError);  // no record appended yet
  dbf.Append();
  // Each value breaks one rule. 1234567 has seven digits for six places, 100.0 becomes "100.00",
  // six characters for five, and 1e20 needs 24 characters with its decimals where 16 fit. NaN has
  // no digits to store, and BRAK is not a field of the table.
  const std::vector<std::pair<QString, QVariant>> bad = {
      {"NR_ALB", 1234567},          {"NR_ALB", QStringLiteral("12a")}, {"KWOTA", QStringLiteral("1e20")},
      {"SREDNIA", 100.0},           {"DATA", QStringLiteral("2026-13-01")}, {"DATA", QStringLiteral("jutro")},
      {"BRAK", QStringLiteral("x")}, {"KWOTA", std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& [field, value] : bad) EXPECT_THROW(dbf.SetField(field, value), EDbfError) << field.toStdString();
  dbf.Post();
  ASSERT_EQ(dbf.RecordCount(), 1);
  // A refused value must leave no partial text behind, and the record can still be posted after
  // the errors.
  for (const char* f : {"NR_ALB", "KWOTA", "SREDNIA", "DATA"}) EXPECT_EQ(dbf.FieldText(0, f), QString());
  EXPECT_THROW(dbf.SetTableName(Dir.filePath("other.dbf")), EDbfError);  // while open
}

TEST_F(DbfFile, BrokenFilesDoNotOpen) {
  const QByteArray good = BuildEmptyDbf(kLayout);
  // Changes one byte of a copy of the good table, so a case fails for that byte alone.
  auto with = [&](int AAt, char AByte) {
    QByteArray b = good;
    b[AAt] = AByte;
    return b;
  };
  // The good header length is 225, or 0x00E1. Setting byte 8 to 10 makes it shorter than the fixed
  // head, and setting byte 9 to 0x40 makes it 0x40E1 = 16609, far past the end. The last case
  // claims three records where no record bytes follow.
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"empty", QByteArray()},
      {"short header", good.left(20)},
      {"version 4", with(0, 4)},
      {"header length too small", with(8, 10)},
      {"header past the end", with(9, char(0x40))},
      {"record length wrong", with(10, char(good[10] + 1))},
      {"zero field length", with(32 + 16, 0)},
      {"unknown field type", with(32 + 11, 'M')},
      {"no terminator", with(32 + 6 * 32, ' ')},
      {"records past the end", with(4, 3)},
  };
  for (const auto& [what, bytes] : cases) {
    WriteAll(Name, bytes);
    TDbf dbf;
    dbf.SetTableName(Name);
    EXPECT_THROW(dbf.Open(), EDbfError) << what;
    EXPECT_FALSE(dbf.Active()) << what;
  }
  TDbf missing;
  missing.SetTableName(Dir.filePath("none.dbf"));
  EXPECT_THROW(missing.Open(), EDbfError);
}

TEST_F(DbfFile, EveryCutOfAFilledFileOpensWholeOrNotAtAll) {
  {
    TDbf dbf;
    dbf.SetTableName(Name);
    dbf.SetReadOnly(false);
    dbf.Open();
    // There is no Post here: the next Append is expected to store the record before it, and the
    // closing table the last one.
    for (int i = 0; i < 3; ++i) {
      dbf.Append();
      dbf.SetField("NR_ALB", 100 + i);
    }
  }
  const QByteArray whole = ReadAll(Name);
  const int header = 32 + 6 * 32 + 1, record = DbfRecordLength(kLayout.Fields);
  // The whole file is 225 + 3 * 57 + 1 = 397 bytes. A cut at 395 loses the last byte of record 2
  // and must be refused, while 396 loses only the end-of-file byte and must open.
  for (int cut = 0; cut <= whole.size(); ++cut) {
    WriteAll(Name, whole.left(cut));
    TDbf dbf;
    dbf.SetTableName(Name);
    try {
      dbf.Open();
    } catch (const EDbfError&) {
      EXPECT_LT(cut, header + 3 * record) << cut;
      continue;
    }
    // Only a file that holds all the records it counts opens.
    ASSERT_GE(cut, header + 3 * record) << cut;
    for (int i = 0; i < dbf.RecordCount(); ++i) EXPECT_EQ(dbf.FieldText(i, "NR_ALB"), QString::number(100 + i));
  }
}

// Records edited in place keep the count and their neighbours, shapelib
// reads the changes; typed reads of good and bad values; a located key
// follows the edits and appends, and deleted records stay hidden.
TEST_F(DbfFile, EditInPlaceTypedReadsAndLocate) {
  TDbf t;
  t.SetTableName(Name);
  t.SetReadOnly(false);
  t.Open();
  const struct {
    const char* Name;
    QVariant Album, Amount;
    const char* Date;
    bool Cancelled;
  } rows[] = {{"Nowak", 101, 12.5, "2001-02-03", true}, {"Kowal", 102, QVariant(), "", false}, {"Nowak", 103, 7, "2002-12-31", false}};
  for (const auto& r : rows) {
    t.Append();
    t.SetField("NAZWISKO", QString::fromLatin1(r.Name));
    t.SetField("NR_ALB", r.Album);
    t.SetField("KWOTA", r.Amount);
    // An empty string stands for no date and is passed as a null value, which leaves the field
    // blank.
    t.SetField("DATA", *r.Date ? QVariant(QString::fromLatin1(r.Date)) : QVariant());
    t.SetField("ANUL", r.Cancelled);
    t.Post();
  }
  // Field names are joined by ';' and the keys come in the same order. The result is a record
  // index, or -1 when nothing matches; text keys match numeric fields, and blanks around a key are
  // ignored.
  EXPECT_EQ(t.Locate("NAZWISKO;NR_ALB", {"Nowak", "103"}), 2);
  EXPECT_EQ(t.Locate("NAZWISKO;NR_ALB", {" Kowal ", "102"}), 1);
  // Both values exist, but in different records, so all keys have to match in the same one.
  EXPECT_EQ(t.Locate("NAZWISKO;NR_ALB", {"Kowal", "101"}), -1);
  EXPECT_EQ(t.Locate("NAZWISKO", {"Nowak"}), 0);  // the first of two
  // Edit record 1: the index moves with it.
  t.Edit(1);
  t.SetField("NAZWISKO", QStringLiteral("Łęcka"));
  t.Post();
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.Locate("NAZWISKO", {"Kowal"}), -1);
  EXPECT_EQ(t.Locate("NAZWISKO", {"Łęcka"}), 1);
  // Appended after earlier lookups, so an index that is already built has to take in the new
  // record.
  t.Append();
  t.SetField("NAZWISKO", QStringLiteral("Zając"));
  t.Post();
  EXPECT_EQ(t.Locate("NAZWISKO", {"Zając"}), 3);

  bool ok = true;
  EXPECT_EQ(t.FieldAsInteger(0, "NR_ALB", &ok), 101);
  EXPECT_TRUE(ok);
  EXPECT_DOUBLE_EQ(t.FieldAsFloat(0, "KWOTA", &ok), 12.5);
  // A blank and a text both return 0, so only ok tells them from a stored zero.
  EXPECT_EQ(t.FieldAsInteger(1, "KWOTA", &ok), 0);
  EXPECT_FALSE(ok);  // blank
  EXPECT_EQ(t.FieldAsInteger(1, "NAZWISKO", &ok), 0);
  EXPECT_FALSE(ok);  // a text
  EXPECT_TRUE(t.FieldAsBoolean(0, "ANUL"));
  EXPECT_FALSE(t.FieldAsBoolean(1, "ANUL"));
  EXPECT_EQ(t.FieldAsDate(2, "DATA"), QDate(2002, 12, 31));
  EXPECT_FALSE(t.FieldAsDate(1, "DATA").isValid());
  t.Close();

  // Mark record 0 deleted from outside: hidden from the live records and
  // from a fresh index.
  QByteArray bytes = ReadAll(Name);
  // The header length is also the offset of record 0, whose first byte is the deletion flag.
  const int header = uchar(bytes[8]) | uchar(bytes[9]) << 8;
  bytes[header] = '*';
  WriteAll(Name, bytes);
  t.Open();
  EXPECT_EQ(t.LiveRecords(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(t.Locate("NAZWISKO", {"Nowak"}), 2);
  t.Close();

  DBFHandle h = DBFOpen(Name.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  // Deleting only marks a record: shapelib still counts all four, and the record numbers do not
  // shift.
  EXPECT_EQ(DBFGetRecordCount(h), 4);
  EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 1, 0)).trimmed(), EncodeCodePage(QStringLiteral("Łęcka"), TCodePage::Cp852));
  EXPECT_EQ(DBFReadIntegerAttribute(h, 1, 1), 102);
  EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 3, 0)).trimmed(), EncodeCodePage(QStringLiteral("Zając"), TCodePage::Cp852));
  DBFClose(h);
}

// Some writers pad a field's name with blanks or control bytes, or put a ';'
// in it: the names are read as dBase tools read them, so that every field of
// such a file can be read and located by its name.
TEST_F(DbfFile, PaddedNamesAndNamesWithASemicolonAreFoundByName) {
  const TDbfLayout layout{{{"NR_KAN", 'C', 6, 0}, {"NAZWISKO", 'C', 10, 0}, {"A;B", 'C', 3, 0}}, 0x64};
  WriteAll(Name, BuildEmptyDbf(layout));
  {
    TDbf t;
    t.SetTableName(Name);
    t.SetReadOnly(false);
    t.Open();
    t.Append();
    t.SetField("NR_KAN", QStringLiteral("101"));
    t.SetField("NAZWISKO", QStringLiteral("Nowak"));
    t.SetField("A;B", QStringLiteral("x"));
    t.Post();
    t.Close();
  }
  // The names as another writer stored them: "NR_KAN " and " NAZWISKO\x01".
  QByteArray bytes = ReadAll(Name);
  // The replacements fill exactly the 11-byte name slots of the first two descriptors, so nothing
  // after them moves.
  bytes.replace(32, 11, QByteArray("NR_KAN \0\0\0\0", 11));
  bytes.replace(64, 11, QByteArray(" NAZWISKO\x01\0", 11));
  WriteAll(Name, bytes);

  TDbf t;
  t.SetTableName(Name);
  t.Open();
  ASSERT_EQ(t.Fields().size(), 3);
  EXPECT_EQ(t.Fields()[0].Name, "NR_KAN");
  EXPECT_EQ(t.Fields()[1].Name, "NAZWISKO");
  EXPECT_EQ(t.FieldText(0, "NAZWISKO"), "Nowak");
  EXPECT_EQ(t.Locate("NR_KAN", {"101"}), 0);
  EXPECT_EQ(t.Locate("NR_KAN;NAZWISKO", {"101", "Nowak"}), 0);
  // The whole text is the name of one field here, so it must not be split into A and B.
  EXPECT_EQ(t.Locate("A;B", {"x"}), 0);
  EXPECT_EQ(t.Locate("NAZWISKO", {"Kowal"}), -1);
  // An unknown field raises, unlike a known field without a match, which gives -1.
  EXPECT_THROW(t.Locate("NR_KAN;BRAK", {"101", "x"}), EDbfError);
  t.Close();
}
