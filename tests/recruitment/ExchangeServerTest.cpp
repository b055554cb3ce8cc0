// The candidate data exchange: the mapping-text grammar and the value
// conversions over a table of cases, the code page 852 letters, and on
// both databases the configurable DBF export (a new file and the
// DN_EXPORT_KAND layout, read back by shapelib, overwriting and skipping
// duplicates, translations, slashed numbers, Polish letters as 852 bytes,
// the configuration messages) and the Edukacja.CL and branch files
// exported and imported (log-only and for real, a namesake's next degree
// number, a conflict, broken files refused with nothing written).

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QTemporaryDir>
#include <shapefil.h>

#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/CodePages.h"
#include "platform/dbf/Dbf.h"
#include "platform/ui/UiTest.h"
#include "recruitment/config/taEnrConfig.h"
#include "recruitment/config/taEnrExchangeFields.h"
#include "shell/tools/taTools_DBF.h"
#include "recruitment/exchange/taEasyExport.h"
#include "recruitment/exchange/taEnrDataExchange.h"
#include "recruitment/exchange/taEnrMappingTexts.h"
#include "shell/tools/taStudentFields.h"
#include "tests/recruitment/RecruitmentServerFixture.h"

namespace {
using UiTest::MessageCapture;

// ------------------------------------------------------------ pure logic

TEST(MappingText, LinesGiveTheirItems) {
  // A row with Item false leaves the later members zero, because only the item count is checked
  // for it. The line's parts are a number, the DBF name, the Tarvo name, a conversion, a type, a
  // length, optional decimals and the T/N required flag. In "Numeryczny 3 1 T" the decimals make
  // it a float. With 0 or no decimals the field is an integer, and a length that is not a number
  // gives 0.
  const struct {
    const char* Line;
    bool Item;
    TFormaterFieldType Type;
    int Len, Dec;
    bool Required;
    TExpConvKind Conv;
  } cases[] = {
      {"1 NR_KAN ENR_CAND_NO -- Numeryczny 8 N numer kandydata", true, fftInteger, 8, 0, false, eckNone},
      {"106  PKT_SUMA   ENR_SCORE_TOTAL  --  Numeryczny 10 2 N suma", true, fftFloat, 10, 2, false, eckNone},
      {"7 A B -- Numeryczny 3 1 T opis", true, fftFloat, 3, 1, true, eckNone},
      {"7 A B -- Numeryczny 3 0 T opis", true, fftInteger, 3, 0, true, eckNone},
      {"7 A B -- Numeryczny 3 T opis", true, fftInteger, 3, 0, true, eckNone},
      {"7 A B -- Numeryczny x N", true, fftInteger, 0, 0, false, eckNone},
      {"2 NR_PREF ENR_ACCEPTED boolint Numeryczny 1 N", true, fftInteger, 1, 0, false, eckBoolInt},
      {"3 STUDIA SSYS SSYS Character 1 N", true, fftString, 1, 0, false, eckSSYS},
      {"3 X KATE KatWojsk Character 2 t", true, fftString, 2, 0, true, eckKatWojsk},
      {"3 X DEGNO PLUS_1 Numeryczny 1 N", true, fftInteger, 1, 0, false, eckPlus1},
      {"3 X Y nieznana Logiczny 1 N", true, fftBoolean, 1, 0, false, eckNone},
      {"3 X Y -- data 8 N", true, fftDate, 8, 0, false, eckNone},
      {"- 3 X Y -- Data 8 N", false},
      {"= 3 X Y -- Data 8 N", false},
      {"5 X ??? -- Character 1 N", false},
      {"5 ?X Y -- Character 1 N", false},
      {"   ", false},
  };
  // Load returns true for skipped lines too, so the number of items is what tells a field line
  // from a comment, a "?" name or a blank line. The size is asserted before Items[0] is read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TtaExportFormater f;
    ASSERT_TRUE(f.Load({QString::fromUtf8(c.Line)}));
    ASSERT_EQ(f.Items.size(), c.Item ? 1u : 0u);
    if (!c.Item) continue;
    EXPECT_EQ(f.Items[0].FieldType, c.Type);
    EXPECT_EQ(f.Items[0].Len, c.Len);
    EXPECT_EQ(f.Items[0].LenDec, c.Dec);
    EXPECT_EQ(f.Items[0].Required, c.Required);
    EXPECT_EQ(f.Items[0].Conversion, c.Conv);
  }
  // A line too short to hold a type and length is an error, not an item.
  MessageCapture capture;
  // The line has its names and conversion but ends before the type. Load must then return false
  // and show exactly one message, unlike the skipped lines above, which pass in silence.
  TtaExportFormater f;
  EXPECT_FALSE(f.Load({QStringLiteral("1 A B --")}));
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_TRUE(capture.Calls()[0].Text.startsWith(QLatin1String("TtaExportFormater.Load - Error: ")));
}

TEST(MappingText, BuiltInTextsGiveTheirItems) {
  TtaExportFormater cl, dn;
  ASSERT_TRUE(cl.Load(EduClMappingText()));
  ASSERT_TRUE(dn.Load(DornavikaMappingText()));
  // These counts pin the built-in texts: adding, removing or commenting out a mapping line changes
  // them, and the numbers here have to follow.
  EXPECT_EQ(cl.Items.size(), 80u);
  EXPECT_EQ(dn.Items.size(), 58u);
  EXPECT_EQ(cl.Items.front().DBF, "NR_KAN");
  EXPECT_EQ(cl.Items.back().Tarvo, "ENR_RECR");
  // Returns a copy, or a default item when the name is absent. A lost field therefore shows up as
  // a failed comparison instead of a read past the end, and an empty DBF name means that the text
  // has no such item.
  const auto find = [](const TtaExportFormater& AF, const char* ADbf) {
    for (const TFormaterItem& it : AF.Items)
      if (it.DBF == QLatin1String(ADbf)) return it;
    return TFormaterItem{};
  };
  EXPECT_EQ(find(cl, "NR_PREF").Conversion, eckBoolInt);
  EXPECT_EQ(find(cl, "KATE_KW").Conversion, eckKatWojsk);
  EXPECT_EQ(find(cl, "MAT_EGZ").FieldType, fftFloat);
  EXPECT_EQ(find(cl, "MAT_EGZ").LenDec, 1);
  EXPECT_EQ(find(cl, "NR_KIER_R").DBF, QString());  // a comment line
  EXPECT_EQ(find(dn, "FAKULTET").Conversion, eckPlus1);
  EXPECT_EQ(find(dn, "SREDNIA_OC").LenDec, 4);
  EXPECT_EQ(find(dn, "PESEL").Tarvo, "PESEL");
}

TEST(MappingText, ExportConversions) {
  // Each pair is a category code and its letter. Code 2 exports as B; code 9, which is not in the
  // list, and the non-number x both export as empty text.
  const TMsCategories cats{{0, ""}, {1, "A"}, {2, "B"}};
  // Boolean and study system conversions fall back on a value for empty input: 0 and D. PLUS_1
  // subtracts on export, so 3 goes out as 2, and empty or unreadable text gives 0. Without a
  // conversion the text passes through with its blanks.
  const struct {
    TExpConvKind Kind;
    const char* In;
    const char* Out;
  } cases[] = {{eckBoolInt, "T", "1"},  {eckBoolInt, "t", "1"},  {eckBoolInt, "N", "0"},   {eckBoolInt, "", "0"},
               {eckSSYS, "1", "D"},     {eckSSYS, "2", "Z"},     {eckSSYS, "3", "W"},     {eckSSYS, "", "D"},
               {eckPlus1, "", "0"},     {eckPlus1, "3", "2"},    {eckPlus1, "x", "0"},    {eckKatWojsk, "2", "B"},
               {eckKatWojsk, "x", ""},  {eckKatWojsk, "9", ""},  {eckNone, " a ", " a "}};
  for (const auto& c : cases)
    EXPECT_EQ(ExportConversion(c.Kind, QString::fromUtf8(c.In), cats), QString::fromUtf8(c.Out)) << c.Kind << c.In;
  // The conversion name is matched without regard to case or surrounding blanks; the mapping texts
  // write it as PLUS_1.
  EXPECT_EQ(ExpConvKindByName(" plus_1 "), eckPlus1);
  EXPECT_EQ(ExpConvKindByName("--"), eckNone);
}

TEST(CodePage852, PairsEachWayInOnePass) {
  const QString polish = QStringLiteral("ĄąĆćĘęŁłŃńÓóŚśŹźŻż");
  // The replacement must be done in one pass, because some results are themselves Polish letters
  // in Windows-1250. For example ą is byte A5 in 852, which Windows-1250 reads as Ą; a second pass
  // would take that for a letter still to be converted and change it again.
  const QString mapped = PLToCP852(polish);
  // Written in Windows-1250 the mapped text holds the letters' 852 bytes.
  EXPECT_EQ(EncodeCodePage(mapped, TCodePage::Windows1250), EncodeCodePage(polish, TCodePage::Cp852));
  EXPECT_EQ(CP852ToPL(mapped), polish);
  // The mapping is one character for one character, so the length stays 12 and a text that fits a
  // DBF column still fits after it.
  EXPECT_EQ(PLToCP852(QStringLiteral("Zwykły tekst")).size(), 12);
  EXPECT_EQ(CP852ToPL(QStringLiteral("plain ASCII 123")), QStringLiteral("plain ASCII 123"));
  EXPECT_EQ(PolishToCP852Chars(polish), mapped);
}

// ------------------------------------------------------------ server

std::string Texts(const MessageCapture& ACapture) {
  // Joins the captured messages, one "function: text" per line, for the failure output of the
  // tests below.
  std::string out;
  for (const TMessageCall& c : ACapture.Calls()) out += c.Function.toStdString() + ": " + c.Text.toStdString() + "\n";
  return out;
}

// A user list with the DBF names of the columns given, by position.
QString UserList(const std::vector<std::pair<const char*, const char*>>& AColumns) {
  // Slot 0 holds the list's kind, so field i of the exchange table sits in slot i + 1. The column
  // is compared with the part after the last dot, and the inner loop does not stop at the first
  // match: each field ending in that name gets the DBF name. Slots left empty are columns not
  // exchanged.
  QStringList list(int(EnrExchangeFields().size()) + 1);
  list[0] = QStringLiteral("DBF");
  for (const auto& [column, dbf] : AColumns)
    for (std::size_t i = 0; i < EnrExchangeFields().size(); ++i)
      if (QString::fromLatin1(EnrExchangeFields()[i].Field).section(u'.', -1) == QLatin1String(column))
        list[int(i) + 1] = QString::fromLatin1(dbf);
  return EnrCommaText(list);
}

// A file of those fields (C 20, N 8.1 for "#" names, D for "@" names), one record per row.
void WriteDbf(const QString& AFile, const QStringList& AFields, const QList<QStringList>& ARows, unsigned char ALanguage = 0) {
  // The mark in front of a name only picks the type and is cut off before the header is written:
  // "#P_A" becomes the numeric field P_A, 8 wide with 1 decimal. Row values belong to the fields
  // by position.
  QList<TDbfField> fields;
  for (const QString& f : AFields) {
    const bool numeric = f.startsWith(u'#'), date = f.startsWith(u'@');
    fields << TDbfField{numeric || date ? f.mid(1) : f, numeric ? 'N' : date ? 'D' : 'C', numeric ? 8 : date ? 8 : 20,
                        numeric ? 1 : 0};
  }
  QFile out(AFile);
  // A failed ASSERT in a helper leaves only the helper, so the calling test goes on and fails
  // later on the missing or incomplete file.
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // This writes the header alone, with the language byte the caller chose. The file is closed
  // before TDbf opens it, so the header has reached the disk by then.
  out.write(BuildEmptyDbf({fields, ALanguage}));
  out.close();
  TDbf d;
  d.SetTableName(AFile);
  d.SetReadOnly(false);
  d.Open();
  // An empty string means "do not set": the field keeps what Append gave it, which lets the tests
  // write blank numbers and dates.
  for (const QStringList& row : ARows) {
    d.Append();
    for (int i = 0; i < row.size(); ++i)
      if (!row[i].isEmpty()) d.SetField(fields[i].Name, row[i]);
    d.Post();
  }
  d.Close();
}

// The surnames the tests put in E_STUDENTS, in mixed case as inserted here and in upper case as
// the imports store them. Clean deletes by this condition, so a test that stores another surname
// has to remove its row itself.
const QString Where = QStringLiteral("NAME IN ('Wymiana', 'WYMIANA', 'Wymianb', 'Łęcka', 'ŁĘCKA')");

// Gives each test two candidates, an export list for the ADMIN user and a temporary folder, and
// removes the rows and settings afterwards. The user's lists live in G_USERS, so a change there
// reaches an open window only after ReadConfiguration.
class ExchangeServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function; without this check the
    // statements below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Dir.isValid());
    // The import logs go to the temporary folder for the length of the test; TearDown empties the
    // setting again.
    ImportLogFolder = Dir.path();
    TOOL_LoadStudentFieldLists();
    // Removes rows that an interrupted earlier run may have left, since they would add to the
    // counts the tests compare.
    Clean();
    // The databases write boolean values differently, so the literals are chosen here and put into
    // the INSERT texts below.
    const QString t = Postgres() ? "TRUE" : "'T'", f = Postgres() ? "FALSE" : "'N'";
    // An accepted candidate with faculty 1, major 1 and SSYS 2. Her number holds a slash and her
    // names hold Polish letters, for the number and code page checks. Album 0 stands in both rows,
    // so tests that need an album set one first.
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                            "SSYS, REC_KIND, ENR_CAND_NO, ENR_SEM, ENR_RECR, ENR_ACCEPTED, PESEL, SEMNO) VALUES (1, 0, 1, "
                            "'Łęcka', 'Żaneta', 'K', 1, 1, 0, 0, 1, 1, 2, 3, '12/34', 20251, 1, %1, '99010100011', 1)")
                 .arg(t));
    // The counterpart: not accepted, SSYS 1, and major 20 of faculty 2, which the translation rows
    // of the export test are written for. Filters on acceptance must leave him out.
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, "
                            "SSYS, REC_KIND, ENR_CAND_NO, ENR_SEM, ENR_RECR, ENR_ACCEPTED, PESEL, SEMNO) VALUES (1, 0, 1, "
                            "'Wymiana', 'Adam', 'M', 2, 20, 0, 0, 1, 1, 1, 3, '77', 20251, 1, %1, '99010100012', 1)")
                 .arg(f));
    // Export list: row 5 FAC, 6 MJR, 9 SSYS, 10 STYP, 15 NAME, 16 FORENAME, and the candidate number.
    QStringList list(157);
    // The fixed positions follow the order of the exchange field table, shifted by one for slot 0.
    // A field inserted ahead of them moves these names to other columns, while the candidate
    // number is looked up by name.
    list[0] = QStringLiteral("DBF");
    list[5] = "NR_WYDZ", list[6] = "NR_KIER", list[9] = "STUDIA", list[10] = "DYPLOM", list[15] = "NAZWISKO",
    list[16] = "IMIE_1";
    for (std::size_t i = 0; i < EnrExchangeFields().size(); ++i)
      if (QString::fromLatin1(EnrExchangeFields()[i].Field) == QLatin1String("ENR_CAND_NO")) list[int(i) + 1] = "NR_KAND";
    SetUserLists(EnrCommaText(list), false);
  }
  void TearDown() override {
    Clean();
    // The ADMIN row outlives the test, so its lists are emptied here. EXPORT_CSV is not among
    // them; the CSV test puts that one back itself.
    DirectOk("UPDATE G_USERS SET EXPORT_DBF = NULL, EXPORT_DBF_DUPL = NULL, IMPORT_DBF = NULL WHERE LOGIN = 'ADMIN'");
    ImportLogFolder.clear();
    RecruitmentServerTest::TearDown();
  }
  // Also called in the middle of tests, to take the exported candidates out of the table so that
  // an import has to add them. Faculties 7 and 8 mark the translation rows inserted by the export
  // test.
  void Clean() {
    DirectOk("DELETE FROM E_STUDENTS WHERE " + Where);
    DirectOk("DELETE FROM G_MJR_TRANS WHERE DBF_FAC IN (7, 8)");
  }
  // Apostrophes are doubled because the list goes into an SQL literal. ASkip sets whether records
  // already in the file are skipped (T) or overwritten (N).
  void SetUserLists(const QString& AExport, bool ASkip) {
    DirectOk(QStringLiteral("UPDATE G_USERS SET EXPORT_DBF = '%1', EXPORT_DBF_DUPL = '%2' WHERE LOGIN = 'ADMIN'")
                 .arg(QString(AExport).replace("'", "''"), ASkip ? "T" : "N"));
  }
  // The selection is a list of IDs taken at the moment of the call, so the rows to be exported
  // must already exist. Rows added or deleted later do not change it.
  std::unique_ptr<TfrmEnrDataExchange> Window() {
    std::unique_ptr<TfrmEnrDataExchange> w(Make<TfrmEnrDataExchange>(nullptr));
    // As the grid gives it: the selected rows' IDs.
    w->SelectionWhere = QStringLiteral("ID IN (%1)").arg(DirectRows("SELECT ID FROM E_STUDENTS WHERE " + Where).join(u','));
    // The function returns a value, so the fatal ASSERT form, which needs a void function, cannot
    // be used here.
    EXPECT_TRUE(w->ReadConfiguration());
    return w;
  }
  QTemporaryDir Dir;
};

TEST_P(ExchangeServerTest, ExportToANewFileReadsBackInShapelib) {
  // A 0 in the FAC column lets the row match any faculty. The candidate with major 20 of faculty 2
  // thus goes out as 7/70.
  DirectOk("INSERT INTO G_MJR_TRANS (DBF_FAC, DBF_MJR, DBF_SSYS, DBF_STYP, FAC, MJR, SPC, BRANCH, SSYS, STYP) VALUES "
           "(7, 70, 0, 0, 0, 20, 0, 0, 0, 0)");
  const QString file = Dir.filePath("k.dbf");
  auto w = Window();
  MessageCapture capture;
  capture.Answer = mrYes;
  auto counts = w->ExportDBF(file, false);
  ASSERT_TRUE(counts.Ok) << Texts(capture);
  EXPECT_EQ(counts.Exported, 2);
  EXPECT_EQ(counts.Overwritten, 0);

  // The file is read back with shapelib rather than TDbf, so a mistake shared by this program's
  // reader and writer would not go unnoticed.
  DBFHandle h = DBFOpen(file.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(DBFGetRecordCount(h), 2);
  QStringList names;
  for (int i = 0; i < DBFGetFieldCount(h); ++i) {
    // A name in a DBF header takes up to 11 bytes; the twelfth is for the terminating zero.
    char name[12] = {};
    int width = 0, dec = 0;
    const DBFFieldType type = DBFGetFieldInfo(h, i, name, &width, &dec);
    names << QStringLiteral("%1:%2:%3").arg(QString::fromLatin1(name)).arg(int(type)).arg(width);
  }
  // Each entry is name:type:width. Type 0 is shapelib's string and 2 its double, which is how it
  // reads these numeric columns of width 10. The columns come in the order of the exchange field
  // table, so NR_KAND is last.
  EXPECT_EQ(names.join(u','),
            "NR_WYDZ:2:10,NR_KIER:2:10,STUDIA:0:1,DYPLOM:2:10,NAZWISKO:0:50,IMIE_1:0:50,NR_KAND:2:10");
  const int nazw = DBFGetFieldIndex(h, "NAZWISKO"), kand = DBFGetFieldIndex(h, "NR_KAND"),
            wydz = DBFGetFieldIndex(h, "NR_WYDZ"), kier = DBFGetFieldIndex(h, "NR_KIER"),
            studia = DBFGetFieldIndex(h, "STUDIA");
  // Rows in ID order: the Polish name first, as its 852 bytes.
  EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 0, nazw)).trimmed(), EncodeCodePage(QStringLiteral("Łęcka"), TCodePage::Cp852));
  EXPECT_EQ(DBFReadIntegerAttribute(h, 0, kand), 1234);  // "12/34": digits only
  EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 0, studia)), "N");  // SSYS 2 -> short name's letter
  // The second candidate's major 20 goes out through the FAC 0 translation row (any faculty's major 20).
  EXPECT_EQ(DBFReadIntegerAttribute(h, 1, kier), 70);
  EXPECT_EQ(DBFReadIntegerAttribute(h, 1, wydz), 7);
  DBFClose(h);
  // A row naming the faculty wins over it (a new file).
  DirectOk("INSERT INTO G_MJR_TRANS (DBF_FAC, DBF_MJR, DBF_SSYS, DBF_STYP, FAC, MJR, SPC, BRANCH, SSYS, STYP) VALUES "
           "(8, 80, 0, 0, 2, 20, 0, 0, 0, 0)");
  // Now two rows fit the second candidate: 0/20 gives 7/70 and 2/20 gives 8/80. The result must be
  // the one with the faculty named.
  const QString exact = Dir.filePath("exact.dbf");
  ASSERT_TRUE(w->ExportDBF(exact, false).Ok) << Texts(capture);
  h = DBFOpen(exact.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  // The column indexes found in the first file are used again, which holds because both files were
  // created from the same list.
  EXPECT_EQ(DBFReadIntegerAttribute(h, 1, kier), 80);
  EXPECT_EQ(DBFReadIntegerAttribute(h, 1, wydz), 8);
  DBFClose(h);
  // Without the exact row the candidate goes out as 7/70 again, the values already in k.dbf, so
  // the next run can find and overwrite both of its records.
  DirectOk("DELETE FROM G_MJR_TRANS WHERE DBF_FAC = 8");

  // The second run overwrites both; with skipping, nothing is exported.
  counts = w->ExportDBF(file, false);
  // Exported includes the overwritten records: two written, both of them over existing ones.
  EXPECT_EQ(counts.Exported, 2);
  EXPECT_EQ(counts.Overwritten, 2);
  // Only the flag changes and the column list stays. The window holds the old setting until
  // ReadConfiguration on the next line.
  DirectOk("UPDATE G_USERS SET EXPORT_DBF_DUPL = 'T' WHERE LOGIN = 'ADMIN'");
  ASSERT_TRUE(w->ReadConfiguration());
  counts = w->ExportDBF(file, false);
  EXPECT_EQ(counts.Exported, 0);
  h = DBFOpen(file.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  // Still two records after three runs, so neither the overwriting nor the skipping run appended
  // anything.
  EXPECT_EQ(DBFGetRecordCount(h), 2);
  DBFClose(h);
}

TEST_P(ExchangeServerTest, AFileInCodePage852IsEncodedOnce) {
  // An existing file whose language byte names code page 852: the codec
  // writes the letters' 852 bytes itself, with no second conversion.
  const QString file = Dir.filePath("852.dbf");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has each column that the user's list names, since a missing one stops the export
    // with a message. Its column order differs from the list, so the fields are found by name. The
    // inner block closes the file before the export opens it.
    f.write(BuildEmptyDbf({{{"NR_KAND", 'N', 8, 0}, {"NR_WYDZ", 'N', 2, 0}, {"NR_KIER", 'N', 2, 0}, {"STUDIA", 'C', 1, 0},
                            {"DYPLOM", 'N', 1, 0}, {"NAZWISKO", 'C', 20, 0}, {"IMIE_1", 'C', 20, 0}},
                           0x64}));
  }
  auto w = Window();
  MessageCapture capture;
  ASSERT_TRUE(w->ExportDBF(file, false).Ok) << Texts(capture);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The raw bytes are searched, because reading through TDbf would decode them and could hide a
  // double conversion.
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains(EncodeCodePage(QStringLiteral("Łęcka"), TCodePage::Cp852)));
  EXPECT_TRUE(bytes.contains(EncodeCodePage(QStringLiteral("Żaneta"), TCodePage::Cp852)));
}

TEST_P(ExchangeServerTest, TemplateExportKeepsTheLayoutAndConfigurationErrorsWriteNothing) {
  const QString file = Dir.filePath("dn.dbf");
  auto w = Window();
  MessageCapture capture;
  capture.Answer = mrYes;
  // The template has no NR_KAND: the export stops at the key field.
  auto counts = w->ExportDBF(file, true);
  EXPECT_FALSE(counts.Ok);
  ASSERT_FALSE(capture.Calls().empty());
  EXPECT_EQ(capture.Calls().back().Text, "W pliku DBF brakuje pola: <BB>NR_KAND</BB>");
  QFile tpl(":/dbf/DN_EXPORT_KAND.dbf");
  ASSERT_TRUE(tpl.open(QIODevice::ReadOnly));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), tpl.readAll());  // nothing appended
  out.close();
  // With the template's own key name the records go in; the header stays.
  QStringList list = EnrSplitCommaText(QString());
  // A full-length list with the same positions as in SetUp, but with the key under NR_KAN, the
  // name the template uses. Slot 0 stays empty here and the export still takes its names from the
  // other slots.
  list = QStringList(157);
  list[5] = "NR_WYDZ", list[6] = "NR_KIER", list[9] = "STUDIA", list[10] = "DYPLOM", list[15] = "NAZWISKO";
  for (std::size_t i = 0; i < EnrExchangeFields().size(); ++i)
    if (QString::fromLatin1(EnrExchangeFields()[i].Field) == QLatin1String("ENR_CAND_NO")) list[int(i) + 1] = "NR_KAN";
  SetUserLists(EnrCommaText(list), false);
  ASSERT_TRUE(w->ReadConfiguration());
  counts = w->ExportDBF(file, true);
  EXPECT_TRUE(counts.Ok) << Texts(capture);
  EXPECT_EQ(counts.Exported, 2);
  // The earlier readAll left the template at its end; without going back, this second read would
  // return nothing and the comparisons would be made with empty bytes.
  tpl.seek(0);
  const QByteArray t = tpl.readAll();
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray bytes = out.readAll();
  // Byte 0 is the format version. Bytes 1 to 7 hold the date of the last change and the record
  // count, which rightly differ from the template, so the comparison leaves them out and goes on
  // at byte 8.
  EXPECT_EQ(bytes.mid(0, 1), t.mid(0, 1));
  EXPECT_EQ(bytes.mid(8, 4578 - 8), t.mid(8, 4578 - 8));  // header length, record length, fields
  // A header of 4578 bytes, two records of 814 and one end-of-file byte: 4578 + 1628 + 1 = 6207. A
  // rebuilt header or an extra record would change the sum.
  EXPECT_EQ(bytes.size(), 4578 + 2 * 814 + 1);

  // No configuration at all.
  SetUserLists(QString(), false);
  ASSERT_TRUE(w->ReadConfiguration());
  capture.Answer = mrYes;
  counts = w->ExportDBF(Dir.filePath("none.dbf"), true);
  EXPECT_FALSE(counts.Ok);
  EXPECT_EQ(capture.Calls().back().Text,
            "<b>UWAGA:</b> Konfiguracja importu/eksportu nie została określona dla zalogowanego użytkownika!");
}

TEST_P(ExchangeServerTest, EdukacjaClRoundTripLogOnlyThenForReal) {
  const QString file = Dir.filePath("cl.dbf");
  // A number with a slash cannot come back unchanged from a numeric column, so the candidate gets
  // a plain number before the round trip.
  DirectOk("UPDATE E_STUDENTS SET ENR_CAND_NO = '1234' WHERE ENR_CAND_NO = '12/34'");
  auto w = Window();
  MessageCapture capture;
  capture.Answer = mrYes;
  ASSERT_TRUE(w->ExportCL(file)) << Texts(capture);
  {
    DBFHandle h = DBFOpen(file.toLocal8Bit().constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DBFGetRecordCount(h), 2);
    // This format has its own codes: acceptance goes out as 1 and SSYS 2 as Z, where the
    // configurable export above writes N for the same candidate.
    EXPECT_EQ(DBFReadIntegerAttribute(h, 0, DBFGetFieldIndex(h, "NR_PREF")), 1);
    EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 0, DBFGetFieldIndex(h, "STUDIA"))), "Z");
    EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 1, DBFGetFieldIndex(h, "STUDIA"))), "D");
    // No birth date in the database: a blank date, not today's.
    EXPECT_EQ(QByteArray(DBFReadStringAttribute(h, 0, DBFGetFieldIndex(h, "DATA_URODZ"))).trimmed(), "");
    DBFClose(h);
  }
  // Log-only: every statement in the log, no row changed.
  Clean();
  // The semester differs from the 20251 of the exported rows, so the check after the import shows
  // that it comes from these options.
  TImportOptions o;
  o.Semester = "20252";
  o.Date = "2025-07-01";
  o.Branch = "1";
  // The last argument makes the run log-only. Added then counts the statements that would have
  // been run: 2, with the table still empty.
  auto counts = w->ImportCL(file, o, true);
  EXPECT_TRUE(counts.Ok);
  EXPECT_EQ(counts.Added, 2);
  EXPECT_TRUE(DirectRows("SELECT ID FROM E_STUDENTS WHERE " + Where).isEmpty());
  QFile log(counts.LogFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << counts.LogFile.toStdString();
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_EQ(text.count("INSERT INTO E_STUDENTS"), 2);
  log.close();
  // For real: the two come in; "Tylko przyjęci" would only take the first.
  counts = w->ImportCL(file, o, false);
  EXPECT_TRUE(counts.Ok) << Texts(capture);
  EXPECT_EQ(counts.Added, 2);
  // The columns of a row are joined by "|". Names come back in upper case, the letters Z and D as
  // SSYS 2 and 1, and REC_KIND 3 marks both as candidates. The candidate number sorts as text, so
  // 1234 comes before 77.
  EXPECT_EQ(DirectRows("SELECT NAME, FORENAME, SSYS, ENR_SEM, REC_KIND FROM E_STUDENTS WHERE " + Where + " ORDER BY ENR_CAND_NO"),
            (QStringList{"ŁĘCKA|ŻANETA|2|20252|3", "WYMIANA|ADAM|1|20252|3"}));
  // Again: both matched by number, faculty and major, updated.
  counts = w->ImportCL(file, o, false);
  {
    // The log of the second run is read before the comparison, so that a failure prints the
    // statements it made.
    QFile again(counts.LogFile);
    again.open(QIODevice::ReadOnly);
    EXPECT_EQ(counts.Updated, 2) << Texts(capture) << again.readAll().toStdString();
  }
  // ImportCL counts an updated candidate in Updated only; ImportDBF, tested further down, counts
  // an overwritten one in Added as well.
  EXPECT_EQ(counts.Added, 0);
  Clean();
  // Filter 2 takes accepted candidates only, those with NR_PREF 1 in the file, which leaves the
  // first.
  o.Filter = 2;
  counts = w->ImportCL(file, o, false);
  EXPECT_EQ(counts.Added, 1);
  EXPECT_EQ(DirectRows("SELECT NAME FROM E_STUDENTS WHERE " + Where), QStringList{"ŁĘCKA"});
}

TEST_P(ExchangeServerTest, EdukacjaClImportFromTheButtonAsksItsQuestionsAndDialogs) {
  const QString file = Dir.filePath("clb.dbf");
  DirectOk("UPDATE E_STUDENTS SET ENR_CAND_NO = '1234' WHERE ENR_CAND_NO = '12/34'");
  auto w = Window();
  MessageCapture capture;
  capture.Answer = mrYes;
  ASSERT_TRUE(w->ExportCL(file)) << Texts(capture);
  Clean();
  QStringList asked;
  // Each question's opening is noted for the order check below. The question about a log-only run
  // is answered no, so the import really writes; the others get yes.
  capture.Responder = [&](const TMessageCall& ACall) {
    asked << ACall.Text.left(30);
    return ACall.Text.contains("tylko log") ? mrNo : mrYes;
  };
  // Stands in for the user in the file dialog. accept is protected in QFileDialog, so it is called
  // through the meta-object, directly, before the hook returns.
  SetOpenDialogHook([&](QFileDialog& ADialog) {
    ADialog.selectFile(file);
    QMetaObject::invokeMethod(&ADialog, "accept", Qt::DirectConnection);
  });
  QStringList forms;
  // Each modal form is noted and closed with OK. The options form first has its preference and
  // recruitment controls checked as hidden, then is set to accepted candidates and semester 20252.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    forms << AForm.ClassName();
    if (auto* o = dynamic_cast<TfrmImportDBF_Options*>(&AForm)) {
      EXPECT_FALSE(o->gboxPrefChoice->Visible());
      EXPECT_FALSE(o->ocbRecruitment->Visible());
      o->rbtnAccepted->SetChecked(true);
      o->ocbSemester->SelectItemByKey("20252");
    }
    AForm.SetModalResult(mrOk);
  });
  w->btnImportCLClick();
  // The hook refers to this test's local variables, so it is taken out before the asserts that
  // could leave the test early.
  SetOpenDialogHook(nullptr);
  ASSERT_EQ(forms.size(), 2) << forms.join(',').toStdString();
  EXPECT_EQ(forms[0], "TfrmImportDBF_Options");
  ASSERT_GE(asked.size(), 2);
  EXPECT_TRUE(asked[0].startsWith("Import dodaje do Tarvo"));
  EXPECT_TRUE(asked[1].startsWith("Chcesz wygenerować"));
  // Accepted only, branch 1 chosen.
  EXPECT_EQ(DirectRows("SELECT NAME, BRANCH, ENR_SEM FROM E_STUDENTS WHERE " + Where), QStringList{"ŁĘCKA|1|20252"})
      << Texts(capture);
}

TEST_P(ExchangeServerTest, RecordsIntoTheBuilderWithImportConversionsAndCuts) {
  const QString file = Dir.filePath("put.dbf");
  // The two records pair ordinary values with blank or unknown ones, so that each conversion is
  // tried on both kinds. The names are stored in full here; the cut comes from the mapping text.
  WriteDbf(file, {"S_PLUS", "#I_PLUS", "STUDIA", "KAT", "PREF", "NAZW", "#PKT", "@DATA"},
           {{"", "", "z", "d", "1", "Kowalski", "12.5", "2003-04-05"}, {"3", "4", "W", "x", "0", "Nowak", "", ""}});
  TtaExportFormater f;
  // The category list is given by hand and marked as read. Here D is code 3, while the branch
  // import below gets 2 for the same letter from the database, so the expected 3 proves this list
  // is used.
  f.MsCategories = {{0, ""}, {1, "A"}, {3, "D"}};
  f.MsCategoriesRead = true;
  ASSERT_TRUE(f.Load({"1 S_PLUS DEGNO PLUS_1 Character 2 N", "2 I_PLUS YEARNO PLUS_1 Numeryczny 2 N",
                      "3 STUDIA SSYS SSYS Character 1 N", "4 KAT MS_CATEGORY KatWojsk Character 2 N",
                      "5 PREF ENR_ACCEPTED BoolInt Character 1 N", "6 NAZW NAME -- Character 3 N",
                      "7 PKT ENR_SCORE_TOTAL -- Numeryczny 8 1 N", "8 DATA BIRTH_DATE -- Data 8 N"}));
  TDbf d;
  d.SetTableName(file);
  d.Open();
  MessageCapture capture;
  // On import PLUS_1 adds one: 3 becomes 4. A blank text column gives 2, a blank numeric column 1.
  // The study system letter depends on case, so z gives 1 and not the 2 of Z, while the category
  // letter d is still found as D. The unknown category x gives 0.
  const struct {
    const char *Plus, *IntPlus, *Ssys, *Cat, *Accepted, *Name, *Date;
  } rows[] = {{"2", "1", "1", "3", "T", "KOW", "2003-04-05"}, {"4", "5", "3", "0", "N", "NOW", ""}};
  for (int r = 0; r < 2; ++r) {
    // A new builder for each record; otherwise the first record's birth date would still be set
    // when the second, which has none, is checked.
    TUpdateInsertSQL b;
    QStringList log;
    f.PutDBFRecord(b, d, r, QStringLiteral("NAME"), &log);
    const auto& e = rows[r];
    EXPECT_EQ(b.GetFieldValue("DEGNO"), e.Plus) << r;
    EXPECT_EQ(b.GetFieldValue("YEARNO"), e.IntPlus) << r;
    EXPECT_EQ(b.GetFieldValue("SSYS"), e.Ssys) << r;
    EXPECT_EQ(b.GetFieldValue("MS_CATEGORY"), e.Cat) << r;
    EXPECT_EQ(b.GetFieldValue("ENR_ACCEPTED"), Bool2Char(QString(e.Accepted) == "T")) << r;
    EXPECT_EQ(b.GetFieldValue("NAME"), e.Name) << r;
    // A blank date leaves the column out of the statement instead of writing an empty value.
    EXPECT_EQ(b.IsFieldSet("BIRTH_DATE"), *e.Date != 0) << r;
    if (*e.Date) EXPECT_EQ(b.GetFieldValue("BIRTH_DATE"), e.Date);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
  }
  // Both names were longer than the column: each cut after the warning that can be silenced.
  int cuts = 0;
  for (const TMessageCall& c : capture.Calls())
    if (c.Function == "WarningIgn" && c.Text.contains("zostanie obcięta")) ++cuts;
  EXPECT_EQ(cuts, 2) << Texts(capture);
}

TEST_P(ExchangeServerTest, NamesakeGetsTheNextDegreeAndAStrangerIsAConflict) {
  // A branch-style file written here: two candidates with album 880011 whose
  // first holder is a student "Wymianb Adam" (the namesake differs in the
  // last letter) and one with album 880012 held by someone else.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, REC_KIND, "
           "SEMNO) VALUES (1, 880011, 1, 'Wymianb', 'Adam', 'M', 1, 1, 0, 0, 1, 1, 1, 1, 1)");
  // This album's holder shares the surname of the file's second candidate but not the forename, so
  // it is not a namesake and the album counts as taken.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, REC_KIND, "
           "SEMNO) VALUES (1, 880012, 1, 'Wymiana', 'Ewa', 'K', 1, 1, 0, 0, 1, 1, 1, 1, 1)");
  const QString file = Dir.filePath("in.dbf");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(BuildEmptyDbf({{{"NR_KAN", 'N', 8, 0}, {"NR_WYDZ", 'N', 2, 0}, {"NR_KIER", 'N', 2, 0}, {"NR_ALB", 'N', 6, 0},
                            {"NAZWISKO", 'C', 30, 0}, {"IMIE_1", 'C', 15, 0}, {"STUDIA", 'C', 1, 0}},
                           0}));
  }
  {
    TDbf d;
    d.SetTableName(file);
    d.SetReadOnly(false);
    d.Open();
    for (const auto& [no, album, name, forename] :
         {std::tuple{"88901", "880011", "Wymiana", "Adam"}, std::tuple{"88902", "880012", "Wymiana", "Piotr"}}) {
      d.Append();
      d.SetField("NR_KAN", no);
      d.SetField("NR_WYDZ", 2);
      d.SetField("NR_KIER", 2);
      d.SetField("NR_ALB", album);
      d.SetField("NAZWISKO", QString::fromLatin1(name));
      d.SetField("IMIE_1", QString::fromLatin1(forename));
      d.SetField("STUDIA", "Z");
      d.Post();
    }
    d.Close();
  }
  // The numbers in front are labels: they have gaps and SSYS comes last with 3, and the lines
  // still load. Only the columns this case needs are mapped; the rest come from the fixed values
  // passed to the import.
  const QStringList text{"1 NR_KAN ENR_CAND_NO -- Numeryczny 8 N", "5 NR_WYDZ FAC -- Numeryczny 2 N",
                         "6 NR_KIER MJR -- Numeryczny 2 N",       "11 NR_ALB ALBUM -- Numeryczny 6 N",
                         "12 NAZWISKO NAME -- Character 30 N",     "13 IMIE_1 FORENAME -- Character 15 N",
                         "3 STUDIA SSYS SSYS Character 1 N"};
  TDbf d;
  d.SetTableName(file);
  d.Open();
  MessageCapture capture;
  // The "COLUMN=value" list supplies columns the file does not have. DEGNO=1 is only the starting
  // value: for the namesake the import raises it to 2, since album 880011 already has a degree 1.
  const auto counts = ImportDBFToTable(&d, "E_STUDENTS", text,
                                       {"REC_KIND=3", "UNV=1", "ENR_SEM=20252", "DEGNO=1", "SEMNO=1", "STYP=1", "SPC=0",
                                        "SPZ=0", "BRANCH=1", "SEX=M"},
                                       {}, {}, "NAME", 0, false);
  QFile log(counts.LogFile);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString t = QString::fromUtf8(log.readAll());
  // A conflict does not make the run fail. The first candidate stays written, the second is left
  // out and named in the log.
  EXPECT_TRUE(counts.Ok) << Texts(capture) << t.toStdString();
  EXPECT_EQ(counts.Added, 1);
  EXPECT_EQ(counts.Conflicts, 1);
  EXPECT_EQ(DirectRows("SELECT NAME, DEGNO, SSYS FROM E_STUDENTS WHERE ENR_CAND_NO = '88901'"), QStringList{"WYMIANA|2|2"});
  EXPECT_TRUE(DirectRows("SELECT ID FROM E_STUDENTS WHERE ENR_CAND_NO = '88902'").isEmpty());
  // The log shows the surname already in upper case and the forename as the file has it.
  EXPECT_TRUE(t.contains("Nadano nowy fakultet dla: WYMIANA Adam (880011)")) << t.toStdString();
  EXPECT_TRUE(t.contains("album    880012 zajęty przez")) << t.toStdString();
}

TEST_P(ExchangeServerTest, BranchImportCountsFacultyFromZeroAndBrokenFilesWriteNothing) {
  const QString file = Dir.filePath("dn.dbf");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QList<TDbfField> fields;
    TtaExportFormater fm;
    ASSERT_TRUE(fm.Load(DornavikaMappingText()));
    for (const TFormaterItem& it : fm.Items) {
      // Builds the file's columns from the same text the importer reads, so the two cannot drift
      // apart. Integer and float items both become N fields and only a float gets decimals; a date
      // is 8 wide whatever the text says.
      const char type = it.FieldType == fftString    ? 'C'
                        : it.FieldType == fftBoolean ? 'L'
                        : it.FieldType == fftDate    ? 'D'
                                                     : 'N';
      fields << TDbfField{it.DBF, type, type == 'D' ? 8 : it.Len, type == 'N' && it.LenDec ? it.LenDec : 0};
    }
    f.write(BuildEmptyDbf({fields, 0}));
  }
  {
    TDbf d;
    d.SetTableName(file);
    d.SetReadOnly(false);
    d.Open();
    // One student with only the columns that matter filled in; the remaining fields of the layout
    // stay blank. FAKULTET 0 must become DEGNO 1, because the file counts from zero.
    d.Append();
    d.SetField("NR_ALB", 880021);
    d.SetField("FAKULTET", 0);
    d.SetField("NR_WYDZ", 1);
    d.SetField("NR_KIER", 1);
    d.SetField("STUDIA", "Z");
    d.SetField("NAZWISKO", QStringLiteral("Wymiana"));
    d.SetField("IMIE_1", QStringLiteral("Ola"));
    d.SetField("PLEC", "K");
    d.SetField("DATA_URODZ", QDate(2001, 5, 6));
    d.SetField("KATE_KW", "D");
    d.Post();
    d.Close();
  }
  auto w = Window();
  MessageCapture capture;
  auto counts = w->ImportDornavika(file);
  ASSERT_TRUE(counts.Ok) << Texts(capture);
  EXPECT_EQ(counts.Added, 1);
  // The first 17 characters end after the month: "1|2|1|4|2|" is 10 and "2001-05" is 7. This keeps
  // the check free of how each database prints the rest of the date.
  EXPECT_EQ(DirectRows("SELECT DEGNO, SSYS, REC_KIND, BRANCH, MS_CATEGORY, BIRTH_DATE FROM E_STUDENTS WHERE ALBUM = 880021")
                .value(0)
                .left(17),
            "1|2|1|4|2|2001-05");
  // The same file again finds the student it added and updates that row, so no second one appears.
  counts = w->ImportDornavika(file);
  EXPECT_EQ(counts.Updated, 1);

  // A record count beyond the file: the codec's error, nothing written.
  Clean();
  QFile f(file);
  // ReadWrite keeps the contents, where WriteOnly would empty the file. Bytes 4 to 7 hold the
  // record count, lowest byte first, so it now claims 9 records where there is 1. The explicit
  // length is needed because of the zero bytes.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(4);
  f.write(QByteArray("\x09\x00\x00\x00", 4));
  f.close();
  // Messages from the earlier runs are still in the capture, so the count is kept to prove that
  // the refusal added one.
  const int before = capture.Calls().size();
  counts = w->ImportDornavika(file);
  EXPECT_FALSE(counts.Ok);
  ASSERT_GT(int(capture.Calls().size()), before);
  EXPECT_TRUE(capture.Calls().back().Text.contains("liczba rekordów")) << capture.Calls().back().Text.toStdString();
  EXPECT_TRUE(DirectRows("SELECT ID FROM E_STUDENTS WHERE ALBUM = 880021").isEmpty());
}

TEST_P(ExchangeServerTest, ConfigurableImportFiltersPreferencesPairsAndFlags) {
  // The list maps a second preference (the columns ending in _2) beside the base data. The score
  // is given as an expression, MAX over two DBF columns, instead of a single column name.
  DirectOk(QStringLiteral("UPDATE G_USERS SET IMPORT_DBF = '%1', IMPORT_DBF_DUPL = 'N' WHERE LOGIN = 'ADMIN'")
               .arg(UserList({{"ENR_CAND_NO", "NR_KAND"}, {"FAC", "NR_WYDZ"}, {"MJR", "NR_KIER"}, {"SSYS", "STUDIA"},
                              {"STYP", "DYPLOM"}, {"NAME", "NAZWISKO"}, {"FORENAME", "IMIE_1"}, {"ENR_ACCEPTED", "NR_PREF"},
                              {"JXQ_PREF_FAC_2", "NR_WYDZ_2"}, {"JXQ_PREF_MJR_2", "NR_KIER_2"}, {"JXQ_PREF_SSYS_2", "STUDIA_2"},
                              {"JXQ_PREF_STYP_2", "DYPLOM_2"}, {"ENR_SCORE_TOTAL", "MAX(P_A, P_B)"},
                              {"PA_CITIZEN_PL", "OBYWATEL"}, {"PESEL", "PESEL"}, {"SEX", "PLEC"},
                              {"BIRTH_DATE", "DATA_URODZ"}})
                        .replace("'", "''")));
  const QString file = Dir.filePath("imp.dbf");
  const QStringList fields{"NR_KAND", "#NR_WYDZ", "#NR_KIER", "STUDIA", "#DYPLOM", "NAZWISKO", "IMIE_1", "NR_PREF",
                           "#NR_WYDZ_2", "#NR_KIER_2", "STUDIA_2", "#DYPLOM_2", "#P_A", "#P_B", "OBYWATEL", "PESEL", "PLEC",
                           "@DATA_URODZ"};
  // Preference 2 is faculty 1 / DBF major 10, full-time: translated to major 1.
  WriteDbf(file, fields,
           {{"88801", "9", "9", "S", "1", "Wymiana", "Jan", "0", "1", "10", "S", "1", "12.5", "30", "True", "99010100021", "M", "2001-02-03"},
            {"88802", "9", "9", "S", "1", "Wymiana", "Ewa", "1", "1", "10", "S", "1", "0", "0", "False", "99010100022", "K", ""}});
  auto w = Window();
  MessageCapture capture;
  capture.Answer = mrYes;
  // Only the second candidate has NR_PREF 1, so filter 2 drops Jan. Preference 2 then takes her
  // faculty and major from the _2 columns, 1/10, instead of the base 9/9.
  TImportOptions o;
  o.Filter = 2;
  o.Preference = 2;
  o.Semester = "20252";
  auto counts = w->ImportDBF(file, o);
  ASSERT_TRUE(counts.Ok) << Texts(capture);
  EXPECT_EQ(counts.Added, 1);
  // Rows read back show booleans as t or f on Postgres and as T or N on the other database.
  const QString t = Postgres() ? "t" : "T";
  EXPECT_EQ(DirectRows("SELECT FORENAME, FAC, MJR, SSYS, STYP, ENR_ACCEPTED, ENR_SCORE_TOTAL, ENR_SEM, REC_KIND FROM E_STUDENTS "
                       "WHERE ENR_CAND_NO IN ('88801', '88802')"),
            QStringList{"EWA|1|1|1|1|" + t + "|0|20252|3"});

  // All records, base data: MAX of 12.5 and 30 is the second, "True" a true flag.
  Clean();
  // Clears these numbers from rows that Clean does not delete, so that no duplicate PESEL question
  // gets into the counts below.
  DirectOk("UPDATE E_STUDENTS SET PESEL = '0' WHERE PESEL IN ('99010100021', '99010100022')");
  o = TImportOptions{};
  o.Semester = "20252";
  counts = w->ImportDBF(file, o);
  ASSERT_TRUE(counts.Ok) << Texts(capture);
  EXPECT_EQ(counts.Added, 2);
  const QString f = Postgres() ? "f" : "N";
  // The default options take both records with their base data, and 9/9 comes through unchanged.
  // The score is the larger of 12.5 and 30 for Jan and of 0 and 0 for Ewa.
  EXPECT_EQ(DirectRows("SELECT FORENAME, FAC, MJR, ENR_SCORE_TOTAL, PA_CITIZEN_PL FROM E_STUDENTS WHERE ENR_CAND_NO IN "
                       "('88801', '88802') ORDER BY ENR_CAND_NO"),
            (QStringList{"JAN|9|9|30|" + t, "EWA|9|9|0|" + f}));
  EXPECT_TRUE(DirectRows("SELECT BIRTH_DATE FROM E_STUDENTS WHERE ENR_CAND_NO = '88801'").value(0).startsWith("2001-02-03"));
  // A second run overwrites them.
  counts = w->ImportDBF(file, o);
  // Added includes the overwritten rows, so two records over two existing ones give 2 and 2.
  EXPECT_EQ(counts.Added, 2);
  EXPECT_EQ(counts.Overwritten, 2);

  // MIN of 12.5 and 30 is the first; a new candidate whose PESEL another
  // holds is left out when the user declines.
  DirectOk(QStringLiteral("UPDATE G_USERS SET IMPORT_DBF = REPLACE(IMPORT_DBF, 'MAX(', 'MIN(') WHERE LOGIN = 'ADMIN'"));
  ASSERT_TRUE(w->ReadConfiguration());
  // Jan's row keeps its PESEL under another number. The file's 88801 thus matches no candidate and
  // looks new, while its PESEL is already held.
  DirectOk("UPDATE E_STUDENTS SET ENR_CAND_NO = '88899' WHERE ENR_CAND_NO = '88801'");
  capture.Responder = [](const TMessageCall& ACall) { return ACall.Text.contains("PESEL") ? mrNo : mrYes; };
  counts = w->ImportDBF(file, o);
  EXPECT_EQ(counts.Added, 1);  // the second only, overwritten
  EXPECT_EQ(counts.Overwritten, 1);
  EXPECT_TRUE(DirectRows("SELECT ID FROM E_STUDENTS WHERE ENR_CAND_NO = '88801'").isEmpty());
  // With the responder gone, the general yes applies again, so the duplicate PESEL is accepted and
  // 88801 is added.
  capture.Responder = nullptr;
  counts = w->ImportDBF(file, o);
  EXPECT_EQ(DirectRows("SELECT ENR_SCORE_TOTAL FROM E_STUDENTS WHERE ENR_CAND_NO = '88801'"), QStringList{"12.5"});
  DirectOk("UPDATE G_USERS SET IMPORT_DBF = NULL WHERE LOGIN = 'ADMIN'");
}

TEST_P(ExchangeServerTest, ImportedTextsComeBackFromCodePage852) {
  // A DOS-written file (language byte 0): the letters' 852 bytes read as
  // Windows-1250 characters and are turned back into the letters.
  DirectOk(QStringLiteral("UPDATE G_USERS SET IMPORT_DBF = '%1' WHERE LOGIN = 'ADMIN'")
               .arg(UserList({{"ENR_CAND_NO", "NR_KAND"}, {"FAC", "NR_WYDZ"}, {"MJR", "NR_KIER"}, {"SSYS", "STUDIA"},
                              {"STYP", "DYPLOM"}, {"NAME", "NAZWISKO"}, {"FORENAME", "IMIE_1"}, {"SEX", "PLEC"}})
                        .replace("'", "''")));
  const QString file = Dir.filePath("dos.dbf");
  // WriteDbf writes with language byte 0, which stores the already mapped characters as
  // Windows-1250. What lands in the file is therefore the 852 bytes of the letters.
  WriteDbf(file, {"NR_KAND", "#NR_WYDZ", "#NR_KIER", "STUDIA", "#DYPLOM", "NAZWISKO", "IMIE_1", "PLEC"},
           {{"88811", "1", "1", "S", "1", PLToCP852(QStringLiteral("Łęcka")), PLToCP852(QStringLiteral("Źdźisław")), "M"}});
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Checks the input itself first; if the bytes were wrong, a failed import would say nothing
  // about the conversion.
  ASSERT_TRUE(f.readAll().contains(EncodeCodePage(QStringLiteral("Łęcka"), TCodePage::Cp852)));
  auto w = Window();
  MessageCapture capture;
  TImportOptions o;
  o.Semester = "20252";
  ASSERT_TRUE(w->ImportDBF(file, o).Ok) << Texts(capture);
  // Upper case has to come after the letters are restored: ź is byte AB in 852, read as the sign
  // «, which has no upper case.
  EXPECT_EQ(DirectRows("SELECT NAME, FORENAME FROM E_STUDENTS WHERE ENR_CAND_NO = '88811'"), QStringList{"ŁĘCKA|ŹDŹISŁAW"});
  DirectOk("DELETE FROM E_STUDENTS WHERE ENR_CAND_NO = '88811'");
}

TEST_P(ExchangeServerTest, StudentVariantLocatesRecordsByAlbum) {
  // Both candidates start with album 0. This variant finds records by album, so each needs one of
  // its own.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 880041 WHERE ENR_CAND_NO = '12/34'");
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 880042 WHERE ENR_CAND_NO = '77'");
  SetUserLists(UserList({{"ALBUM", "NR_ALB"}, {"NAME", "NAZWISKO"}}), false);
  auto w = Window();
  // Switching to students changes the caption and hides the album box and the Excel tab.
  // Afterwards the export asks for NR_ALB as its key instead of the candidate number.
  w->SetExportType(etStudents);
  EXPECT_EQ(w->Caption(), "Eksport / import studentów");
  EXPECT_FALSE(w->gbAlbums->Visible());
  EXPECT_FALSE(w->tsExcel->TabVisible());
  MessageCapture capture;
  const QString file = Dir.filePath("st.dbf");
  auto counts = w->ExportDBF(file, false);
  ASSERT_TRUE(counts.Ok) << Texts(capture);
  EXPECT_EQ(counts.Exported, 2);
  counts = w->ExportDBF(file, false);
  EXPECT_EQ(counts.Exported, 2);
  // Both records were found by album alone, as the list names no candidate number, faculty or
  // major.
  EXPECT_EQ(counts.Overwritten, 2);
  DBFHandle h = DBFOpen(file.toLocal8Bit().constData(), "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DBFGetRecordCount(h), 2);
  EXPECT_EQ(DBFGetFieldCount(h), 2);  // the key fields of candidates are not needed
  DBFClose(h);
}

TEST_P(ExchangeServerTest, AlbumImportWritesNewAlbumsOnly) {
  // This candidate already has the album the file gives him, so his record must not count as a new
  // one.
  DirectOk("UPDATE E_STUDENTS SET ALBUM = 880031 WHERE ENR_CAND_NO = '77'");
  // A student holds 880032.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, REC_KIND, "
           "SEMNO) VALUES (1, 880032, 1, 'Wymianb', 'Olek', 'M', 1, 1, 0, 0, 1, 1, 1, 1, 1)");
  const QString file = Dir.filePath("alb.dbf");
  // Candidate 77 (faculty 2, major 20: DBF 0/20 back through the translation), and 12/34.
  WriteDbf(file, {"#NR_ALB", "NR_KAND", "#NR_WYDZ", "#NR_KIER", "STUDIA", "#DYPLOM"},
           {{"880031", "77", "2", "20", "S", "1"}, {"880032", "12/34", "1", "1", "N", "1"}, {"", "12/34", "1", "1", "N", "1"}});
  SetUserLists(UserList({{"ALBUM", "NR_ALB"}}), false);
  auto w = Window();
  MessageCapture capture;
  capture.Answer = mrYes;
  // Of the three records only the middle one writes: the first repeats an album already set, the
  // last has none. Album 880032 belongs to a student with degree 1, so the candidate gets it with
  // DEGNO 2.
  EXPECT_EQ(w->ImportAlbums(file), 1) << Texts(capture);
  EXPECT_EQ(DirectRows("SELECT ENR_CAND_NO, ALBUM, DEGNO FROM E_STUDENTS WHERE ENR_CAND_NO IN ('77', '12/34') ORDER BY "
                       "ENR_CAND_NO"),
            (QStringList{"12/34|880032|2", "77|880031|1"}));
}

TEST_P(ExchangeServerTest, CsvAndMailingBook) {
  DirectOk("UPDATE E_STUDENTS SET SS_REGON = 0, SS_NAME = 'Liceum; nr 1', SS_PLACE = 'Tavik', VQZ_SPORT_CLASS = 2, "
           "PA_PLACE = 'Stałe', TA_PLACE = 'Tymczasowe', USE_PA = 'N', ENR_FOLDER_NO = 5 WHERE ENR_CAND_NO = '12/34'");
  // Rows: NAME raw, FAC short name, MJR name, SS.NAME, SS.PLACE, the sport class as a code.
  QStringList csv(int(EnrExchangeFields().size()) + 1, QStringLiteral("0;0"));
  csv[0] = QStringLiteral("Eksport;Słownik");
  // Compares the whole field name, unlike UserList, because the candidate's S.NAME and the
  // school's SS.NAME must stay apart here.
  const auto row = [](const char* AColumn) {
    for (std::size_t i = 0; i < EnrExchangeFields().size(); ++i)
      if (QLatin1String(EnrExchangeFields()[i].Field) == QLatin1String(AColumn)) return int(i) + 1;
    return -1;
  };
  csv[row("S.NAME")] = "1;0", csv[row("FAC")] = "1;2", csv[row("MJR")] = "1;1", csv[row("SS.NAME")] = "1;0",
  csv[row("SS.PLACE")] = "1;0", csv[row("VQZ_SPORT_CLASS")] = "1;1", csv[row("SPC")] = "1;0";
  DirectOk(QStringLiteral("UPDATE G_USERS SET EXPORT_CSV = '%1' WHERE LOGIN = 'ADMIN'").arg(EnrCommaText(csv)));
  auto w = Window();
  MessageCapture capture;
  const QString file = Dir.filePath("k.csv");
  EXPECT_EQ(w->ExportCSV(file), 2) << Texts(capture);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  // Each line, the last included, ends in CR LF, so splitting leaves an empty piece at the end.
  const QStringList lines = FromAnsi(bytes).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4);  // header, two rows, the empty end
  // Seven columns are switched on, which makes six separators. The header has no quoted names, so
  // counting semicolons is enough.
  EXPECT_EQ(lines[0].count(u';'), 6) << FromAnsi(bytes).toStdString();
  // Own school in the school columns, ";" quoted, FAC short, MJR name, sport class 2 kept under type 1.
  EXPECT_EQ(lines[1], QStringLiteral("WMI;Informatyka;0;Łęcka;\"Liceum; nr 1\";Tavik;2"));
  // The CSV keeps Windows-1250, unlike the DBF exports, which write 852 bytes.
  EXPECT_TRUE(bytes.contains(EncodeCodePage(QStringLiteral("Łęcka"), TCodePage::Windows1250)));
  DirectOk("UPDATE G_USERS SET EXPORT_CSV = NULL WHERE LOGIN = 'ADMIN'");
  ASSERT_TRUE(w->ReadConfiguration());
  // Without a list the result is -1, which differs from an export of no rows, and the file is not
  // even created.
  EXPECT_EQ(w->ExportCSV(Dir.filePath("none.csv")), -1);
  EXPECT_FALSE(QFile::exists(Dir.filePath("none.csv")));

  // The mailing book: four fixed lines, then the temporary address when
  // asked for and USE_PA is false; the permanent one when not asked.
  const QString book = Dir.filePath("book.csv");
  EXPECT_EQ(w->ExportMailBook(book), 2);
  f.setFileName(book);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList b = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"));
  f.close();
  // Four fixed lines, two candidates and the empty end after the last line break.
  ASSERT_EQ(b.size(), 7);
  EXPECT_TRUE(b[0].startsWith(QStringLiteral("Lp. ;adresat;;Nr kand.;")));
  EXPECT_EQ(b[3], QStringLiteral("z przeniesienia;;;;;;;;;;z przeniesienia;;;;;;0;00;;;;;;;"));
  // The order of the two candidates is not fixed here, so the row is looked for at both places.
  // The name is used because both its number and its position may vary.
  const QString first = b[4].startsWith(QStringLiteral("1;Łęcka")) ? b[4] : b[5];
  EXPECT_TRUE(first.contains(QStringLiteral(";12/34;Tymczasowe;"))) << first.toStdString();
  EXPECT_TRUE(first.endsWith(QStringLiteral(";5;;;;;20;"))) << first.toStdString();
  // With the box cleared the permanent address is used, although USE_PA is still N for this
  // candidate.
  w->chbUseTAs->SetChecked(false);
  EXPECT_EQ(w->ExportMailBook(book), 2);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(FromAnsi(f.readAll()).contains(QStringLiteral(";12/34;Stałe;")));
}

TEST_P(ExchangeServerTest, MajorTranslationsEachWay) {
  // The demo's rows: Informatyka (1/1) to DBF major 10, with speciality 1 to
  // 11; DBF major 20 of any faculty back to 2/1.
  const struct {
    TDbfVector In;
    const char *Fac, *Mjr, *Ssys, *Styp;
  } to[] = {{{"1", "1", "0", "1", "1", "1"}, "1", "10", "1", "1"},
            {{"1", "1", "1", "1", "1", "1"}, "1", "11", "1", "1"},
            {{"1", "1", "x", "1", "1", "1"}, "1", "10", "1", "1"},
            {{"3", "4", "0", "1", "1", "1"}, "3", "4", "1", "1"}};
  for (const auto& c : to) {
    const TDbfVector out = TranslateMajorToDBF(c.In);
    EXPECT_EQ(QStringList({out.Fac, out.Mjr, out.Ssys, out.Styp}), QStringList({c.Fac, c.Mjr, c.Ssys, c.Styp}))
        << c.In.Fac.toStdString() << "/" << c.In.Mjr.toStdString() << "/" << c.In.Spc.toStdString();
  }
  // A matching row replaces the study values as well: 1/11 with SSYS 3 and STYP 3 comes back as 1
  // and 1. The last case has the major of the first but SSYS 2, which no row fits, so it returns
  // unchanged with Spc and Branch still empty.
  const struct {
    TDbfVector In;
    const char *Fac, *Mjr, *Spc, *Branch, *Ssys, *Styp;
  } from[] = {{{"1", "10", "", "", "1", "1"}, "1", "1", "", "1", "1", "1"},
              {{"9", "20", "", "", "2", "5"}, "2", "1", "", "2", "2", "1"},
              {{"1", "11", "", "", "3", "3"}, "1", "1", "1", "1", "1", "1"},
              {{"1", "10", "", "", "2", "1"}, "1", "10", "", "", "2", "1"}};
  for (const auto& c : from) {
    const TDbfVector out = TranslateMajorFromDBF(c.In);
    EXPECT_EQ(QStringList({out.Fac, out.Mjr, out.Spc, out.Branch, out.Ssys, out.Styp}),
              QStringList({c.Fac, c.Mjr, c.Spc, c.Branch, c.Ssys, c.Styp}))
        << c.In.Fac.toStdString() << "/" << c.In.Mjr.toStdString();
  }
}

// Runs each TEST_P twice, with the parameter false and true, once for each database; the plain
// TEST cases above run once and need none.
INSTANTIATE_TEST_SUITE_P(Db, ExchangeServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
