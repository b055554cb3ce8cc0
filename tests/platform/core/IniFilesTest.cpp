/*
 * Checks TIniFile on real files in a TempDir: what it reads from untidy text, and byte for byte
 * what it leaves on disk after a write. WriteBytes lays a file down and ReadBytes fetches it
 * again, so line endings, spelling and encoding are checked apart from the class's own reading.
 * Writes need no separate save and are seen by a second TIniFile on the same file. Text is taken
 * as Windows-1250 unless the file starts with the UTF-8 byte order mark.
 */
#include "platform/core/IniFiles.h"

#include <gtest/gtest.h>

#include "tests/platform/core/FileBytes.h"
#include "tests/support/TestEnv.h"

namespace {

QStringList Items(const TStrings& AList) { return AList.ToQStringList(); }

// A file as the program's ini looks, with the usual oddities.
const QByteArray kSample =
    "; ustawienia stanowiska\r\n"
    "orphan=before any section\r\n"
    "[HOST]\r\n"
    "NAME = 127.0.0.1 \r\n"
    "Port=1100\r\n"
    "TIMEOUT=0x1770\r\n"
    "DRIVER=1\r\n"
    "quoted=\" padded \"\r\n"
    "single='x'\r\n"
    "lone=\"\r\n"
    "empty=\r\n"
    "noequals\r\n"
    ";NAME=commented\r\n"
    "name=second copy\r\n"
    "\r\n"
    "[log_file]\r\n"
    "QUERIES=0\r\n"
    "LOG_ENABLED=true\r\n"
    "RATIO=1,5\r\n"
    "STAMP=2024-03-01\r\n"
    "WHEN=2024-03-01 12:30:00\r\n"
    "AT=06:00\r\n"
    "TEXT=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9\r\n"
    "\r\n"
    "[Empty]\r\n"
    "[host]\r\n"
    "EXTRA=in the second copy\r\n";

}  // namespace

TEST(IniFile, Reading) {
  TempDir dir;
  const QString file = dir.File("tarvo.ini");
  WriteBytes(file, kSample);
  const TIniFile ini(file);
  // Section and key names match without regard to case or outer spaces, and the first copy of a
  // repeated key or section wins. Values lose their outer spaces and then one pair of matching
  // quotes, so the quoted sample keeps the spaces inside it, while a single lone quote stays as
  // text. A line without "=" is not a key at all, unlike "empty=", which is a key with an empty
  // value.
  struct {
    const char* Section;
    const char* Ident;
    const char* Expected;  // with "<default>" as the default
  } cases[] = {
      {"HOST", "NAME", "127.0.0.1"},
      {"host", "name", "127.0.0.1"},
      {" Host ", " Port ", "1100"},
      {"HOST", "quoted", " padded "},
      {"HOST", "single", "x"},
      {"HOST", "lone", "\""},
      {"HOST", "empty", ""},
      {"HOST", "noequals", "<default>"},
      {"HOST", "EXTRA", "<default>"},  // the second copy of a section does not count
      {"HOST", "orphan", "<default>"},
      {"LOG_FILE", "TEXT", "Zażółć gęślą"},
      {"missing", "NAME", "<default>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.Section, c.Ident, "<default>"), QString::fromUtf8(c.Expected)) << c.Ident;

  EXPECT_EQ(ini.ReadInteger("HOST", "PORT", 0), 1100);
  // The file holds 0x1770, read as hexadecimal: 4096 + 1792 + 112 = 6000.
  EXPECT_EQ(ini.ReadInteger("HOST", "TIMEOUT", 0), 6000);
  // Text that is not a number gives the default, just as a missing key does.
  EXPECT_EQ(ini.ReadInteger("HOST", "NAME", -1), -1);
  EXPECT_EQ(ini.ReadInteger("HOST", "missing", 42), 42);
  EXPECT_TRUE(ini.ReadBool("HOST", "DRIVER", false));
  EXPECT_FALSE(ini.ReadBool("LOG_FILE", "QUERIES", true));
  EXPECT_TRUE(ini.ReadBool("LOG_FILE", "LOG_ENABLED", true));  // not an integer: the default
  EXPECT_FALSE(ini.ReadBool("LOG_FILE", "LOG_ENABLED", false));
  // The decimal sign in the file is a comma.
  EXPECT_EQ(ini.ReadFloat("LOG_FILE", "RATIO", 0), 1.5);
  EXPECT_EQ(ini.ReadFloat("HOST", "NAME", -2), -2);
  EXPECT_EQ(ini.ReadDate("LOG_FILE", "STAMP", 0).Value(), EncodeDate(2024, 3, 1).Value());
  EXPECT_EQ(ini.ReadDate("LOG_FILE", "WHEN", 9).Value(), 9);  // a date with a time is no date
  EXPECT_TRUE(SameDateTime(ini.ReadDateTime("LOG_FILE", "WHEN", 0), EncodeDateTime(2024, 3, 1, 12, 30, 0, 0)));
  EXPECT_EQ(ini.ReadTime("LOG_FILE", "AT", 0).Value(), 0.25);

  TStringList list;
  // The stale entry must be gone afterwards, as reading replaces the content of the list and does
  // not add to it.
  list.Add("stale");
  ini.ReadSections(list);
  // The later [host] is the same section as [HOST], so it is listed once, in the spelling of its
  // first copy.
  EXPECT_EQ(Items(list), QStringList({"HOST", "log_file", "Empty"}));
  ini.ReadSection("host", list);
  // The comment line, the line without "=" and the second copy of the name are left out.
  EXPECT_EQ(Items(list), QStringList({"NAME", "Port", "TIMEOUT", "DRIVER", "quoted", "single", "lone", "empty"}));
  ini.ReadSectionValues("LOG_FILE", list);
  EXPECT_EQ(list.Values("RATIO"), QStringLiteral("1,5"));
  EXPECT_EQ(list.Count(), 7);
  EXPECT_TRUE(ini.ValueExists("HOST", "empty"));
  EXPECT_FALSE(ini.ValueExists("HOST", "noequals"));
  EXPECT_TRUE(ini.SectionExists("log_file"));
  EXPECT_FALSE(ini.SectionExists("Empty"));  // no keys
  EXPECT_FALSE(ini.SectionExists("missing"));

  // A file that does not exist reads as an empty one: defaults come back and the list is emptied.
  const TIniFile none(dir.File("missing.ini"));
  EXPECT_EQ(none.ReadString("HOST", "NAME", "d"), QStringLiteral("d"));
  none.ReadSections(list);
  EXPECT_EQ(list.Count(), 0);
}

TEST(IniFile, WritingGoesToDiskInPlace) {
  TempDir dir;
  const QString file = dir.File("tarvo.ini");
  WriteBytes(file,
             "[HOST]\r\nName=old\r\nPORT=1\r\n\r\n"
             "[LOG_FILE]\r\nQUERIES=0\r\n");
  TIniFile ini(file);
  // Opened before the writes, so its answer below proves that it does not hold on to older
  // content.
  TIniFile other(file);
  ini.WriteString("host", "NAME", "serwer.uczelnia.pl");  // keeps place and spelling
  ini.WriteInteger("HOST", "TIMEOUT", 6000);             // after the last line, before the blank
  ini.WriteBool("LOG_FILE", "RESPONSES", true);
  ini.WriteString("NEW", "Miasto", "Łódź");
  EXPECT_EQ(other.ReadString("HOST", "NAME", ""), QStringLiteral("serwer.uczelnia.pl"));
  // In the last line \x64 is a plain "d". It is written as an escape because a hex escape takes in
  // every hex digit after it, so a literal d would become part of \xF3.
  EXPECT_EQ(ReadBytes(file),
            QByteArray("[HOST]\r\nName=serwer.uczelnia.pl\r\nPORT=1\r\nTIMEOUT=6000\r\n\r\n"
                       "[LOG_FILE]\r\nQUERIES=0\r\nRESPONSES=1\r\n"
                       "[NEW]\r\nMiasto=\xA3\xF3\x64\x9F\r\n"));

  ini.DeleteKey("HOST", "port");
  // Deleting a key or a section that is not there is no error and leaves the file as it is.
  ini.DeleteKey("HOST", "missing");
  // The heading goes together with its keys. The blank line above it belongs to [HOST] and stays.
  ini.EraseSection("log_file");
  ini.EraseSection("missing");
  EXPECT_EQ(ReadBytes(file), QByteArray("[HOST]\r\nName=serwer.uczelnia.pl\r\nTIMEOUT=6000\r\n\r\n"
                                        "[NEW]\r\nMiasto=\xA3\xF3\x64\x9F\r\n"));

  // A new file is created on the first write.
  TIniFile fresh(dir.File("fresh.ini"));
  fresh.WriteFloat("S", "F", 2.5);
  fresh.WriteDate("S", "D", EncodeDate(2024, 3, 1));
  fresh.WriteDateTime("S", "DT", EncodeDateTime(2024, 3, 1, 8, 5, 0, 0));
  fresh.WriteTime("S", "T", EncodeTime(6, 0, 0, 0));
  // The number is written with a decimal comma, the form ReadFloat expects below.
  EXPECT_EQ(ReadBytes(dir.File("fresh.ini")),
            QByteArray("[S]\r\nF=2,5\r\nD=2024-03-01\r\nDT=2024-03-01 08:05:00\r\nT=06:00:00\r\n"));
  EXPECT_EQ(fresh.ReadFloat("S", "F", 0), 2.5);
  EXPECT_TRUE(SameDateTime(fresh.ReadDateTime("S", "DT", 0), EncodeDateTime(2024, 3, 1, 8, 5, 0, 0)));
}

TEST(IniFile, ValuesReadBackAsWritten) {
  TempDir dir;
  TIniFile ini(dir.File("values.ini"));
  // Reading trims spaces and strips a pair of quotes, so values that begin or end with either
  // would come back changed unless writing protects them.
  for (const char* v : {"plain", " lead", "trail ", "\"quoted\"", "'single'", "\"half", "a=b;c", "", "ż ó ł", "x\ty"}) {
    ini.WriteString("V", "K", QString::fromUtf8(v));
    EXPECT_EQ(ini.ReadString("V", "K", "<none>"), QString::fromUtf8(v)) << v;
  }
}

TEST(IniFile, RefusesWhatWouldBreakTheFile) {
  TempDir dir;
  const QString file = dir.File("safe.ini");
  TIniFile ini(file);
  ini.WriteString("HOST", "NAME", "ok");
  // Each row would change the structure of the file if it were let through: a line break in a
  // value could open a new section, "=" would split a key in the wrong place, a leading ";" would
  // turn the key into a comment, and "]" would end a section name early.
  struct {
    const char* Section;
    const char* Ident;
    const char* Value;
  } cases[] = {
      {"HOST", "NAME", "evil\r\n[HOST]\r\nPORT=1"},
      {"HOST", "NAME", "x\ny"},
      {"HOST", "A=B", "v"},
      {"HOST", "", "v"},
      {"HOST", "  ", "v"},
      {"HOST", ";c", "v"},
      {"HOST", "K\r\n", "v"},
      {"A]B", "K", "v"},
      {"", "K", "v"},
      {"S\n[X", "K", "v"},
  };
  for (const auto& c : cases)
    EXPECT_THROW(ini.WriteString(c.Section, c.Ident, QString::fromUtf8(c.Value)), EIniFileException) << c.Value;
  // After all the refusals the file still holds just the first write.
  EXPECT_EQ(ReadBytes(file), QByteArray("[HOST]\r\nNAME=ok\r\n"));

  // A missing file is created on writing, but a missing folder is not, so the write raises.
  TIniFile nowhere(dir.File("no/such/folder/x.ini"));
  EXPECT_THROW(nowhere.WriteString("S", "K", "v"), EIniFileException);
}

TEST(IniFile, Utf8FileStaysUtf8) {
  TempDir dir;
  const QString file = dir.File("utf8.ini");
  // The last character has no place in Windows-1250, so it survives only if the file is really
  // handled as UTF-8.
  WriteBytes(file, QByteArray("\xEF\xBB\xBF[S]\r\nK=") + QStringLiteral("żółć 中").toUtf8() + "\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("S", "K", ""), QStringLiteral("żółć 中"));
  ini.WriteString("S", "L", QStringLiteral("€"));
  // The mark is kept, once, and the added line is UTF-8 too: the euro sign takes three bytes here
  // and not the single one of Windows-1250.
  EXPECT_EQ(ReadBytes(file),
            QByteArray("\xEF\xBB\xBF[S]\r\nK=") + QStringLiteral("żółć 中\r\nL=€\r\n").toUtf8());
}
