/*
 * Pins small conversions: phone numbers, base-36 digits, file paths, size labels, recipient
 * records and SQL conditions, plus a generator that counts through the parts of a code. Most tests
 * walk a table of inputs and expected texts and print the input when a row fails. The town and
 * folder tests install static hooks and set them back to null at the end. For the folder hooks
 * this matters most, because their lambdas refer to local variables of the test.
 */
#include "foundation/tools/Tools.Convert.h"
#include "foundation/tools/Tools.Generator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include "foundation/utils/DbConvert.h"
#include "platform/core/SysUtils.h"
#include "tests/foundation/tools/QtPrinters.h"
#include "tests/support/TestEnv.h"

TEST(Convert, PhoneNumbersToMobile) {
  // The result holds digits only, and a leading 48 is cut: "+48 601-234-567" leaves 601234567. A
  // number starting with 0048 is kept whole, and short numbers such as 22555 pass without a length
  // check.
  const struct {
    const char* number;
    const char* mobile;
  } cases[] = {
      {"+48 601-234-567", "601234567"}, {" 601 234 567 ", "601234567"}, {"48601234567", "601234567"},
      {"6012345678", "6012345678"},     {"0048601234567", "0048601234567"}, {"", ""},
      {"tel. 22 555", "22555"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TConvert::PhoneNumberToMobile(QString::fromUtf8(c.number)), QString::fromUtf8(c.mobile)) << c.number;
}

TEST(Convert, Base36Digits) {
  // Only 0 to 35 have a digit of their own. 36 falls back to "1", and a negative number keeps its
  // decimal text.
  const struct {
    int value;
    const char* text;
  } toAlpha[] = {{0, "0"}, {9, "9"}, {10, "A"}, {35, "Z"}, {36, "1"}, {-3, "-3"}};
  for (const auto& c : toAlpha) EXPECT_EQ(TConvert::IntToAlpha(c.value), QString::fromUtf8(c.text)) << c.value;

  // Decimal text is read as a number, so "12" gives 12, and one capital letter A to Z gives 10 to
  // 35. Lower case, several letters, negative or empty text give 1, the same fallback as above.
  const struct {
    const char* text;
    int value;
  } toInt[] = {{"12", 12}, {"0", 0}, {"A", 10}, {"Z", 35}, {"a", 1}, {"AB", 1}, {"-5", 1}, {"", 1}, {"Ą", 1}};
  for (const auto& c : toInt) EXPECT_EQ(TConvert::AlphaToInt(QString::fromUtf8(c.text)), c.value) << c.text;

  EXPECT_EQ(TConvert::HexToInt(QStringLiteral("ff")), 255);
  EXPECT_EQ(TConvert::HexToInt(QStringLiteral("7FFFFFFF")), 2147483647);
  // Written as try and catch because the message is checked as well as the type; ADD_FAILURE
  // covers the case where nothing is thrown.
  try {
    TConvert::HexToInt(QStringLiteral("1G"));
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Conversion error: 3"));
  }
  EXPECT_EQ(TConvert::EncodingToStr(TTextEncoding::Utf8), QStringLiteral("UTF-8"));
  EXPECT_EQ(TConvert::EncodingToStr(TTextEncoding::Windows1250), QStringLiteral("Cp1250"));
  EXPECT_EQ(TConvert::EncodingToStr(TTextEncoding::Ascii), QStringLiteral("ISO-8859-1"));
  // An encoding without a name here gives an empty string, not an exception.
  EXPECT_EQ(TConvert::EncodingToStr(TTextEncoding::Cp852), QString());
  EXPECT_EQ(TConvert::BoolToOnOff(true), QStringLiteral("ON"));
}

TEST(Convert, PathsAndNames) {
  // Slash, backslash and the drive colon all end the folder part. The base name loses only its
  // last extension, so raport.tar.gz gives raport.tar. The delimiter is "/" as soon as the path
  // contains one, even among backslashes, and "\" otherwise, also for a path with no separator.
  const struct {
    const char* path;
    const char* fileName;
    const char* baseName;
    const char* delim;
  } cases[] = {
      {"C:\\dane\\lista.csv", "lista.csv", "lista", "\\"},
      {"/home/u/raport.tar.gz", "raport.tar.gz", "raport.tar", "/"},
      {"C:plik.txt", "plik.txt", "plik", "\\"},
      {"attachment/..\\..\\evil.exe", "evil.exe", "evil", "/"},
      {"bez_rozszerzenia", "bez_rozszerzenia", "bez_rozszerzenia", "\\"},
      {"folder/", "", "", "/"},
  };
  for (const auto& c : cases) {
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(FileNameOf(path), QString::fromUtf8(c.fileName)) << c.path;
    EXPECT_EQ(BaseNameOf(path), QString::fromUtf8(c.baseName)) << c.path;
    EXPECT_EQ(PathDelimOf(path), QString::fromUtf8(c.delim)) << c.path;
  }

  // Only the last part of the name is joined, always with "/" in these cases, and a delimiter
  // ending the folder is not doubled. The root "/" must keep its slash, or "/a.pdf" would turn
  // into a relative path.
  EXPECT_EQ(PathJoin(QStringLiteral("/tmp/out/"), QStringLiteral("a.pdf")), QStringLiteral("/tmp/out/a.pdf"));
  EXPECT_EQ(PathJoin(QStringLiteral("C:\\out\\"), QStringLiteral("..\\..\\a.pdf")), QStringLiteral("C:\\out/a.pdf"));
  EXPECT_EQ(PathJoin(QStringLiteral("/"), QStringLiteral("a.pdf")), QStringLiteral("/a.pdf"));
  EXPECT_EQ(URLPathJoin(QStringLiteral("attachment/"), QStringLiteral("x.txt")), QStringLiteral("attachment/x.txt"));
  EXPECT_EQ(URLPathJoin(QStringLiteral("/"), QStringLiteral("x.txt")), QStringLiteral("/x.txt"));
  // After the folder part is cut, "dir/" leaves nothing and "x\.." leaves "..". Neither names a
  // file, so the join throws instead of returning the folder or its parent.
  for (const char* bad : {"", "  ", ".", "..", "../..", "dir/", "x\\.."})
    EXPECT_THROW(PathJoin(QStringLiteral("/tmp"), QString::fromUtf8(bad)), EArgumentException) << bad;

  // A hostile name from the server stays inside the chosen folder.
  TempDir dir;
  const QString target = PathJoin(dir.Path(), QStringLiteral("../../etc/passwd"));
  EXPECT_EQ(QFileInfo(target).absolutePath(), QDir(dir.Path()).absolutePath());
}

TEST(Convert, ShortNamesAndSizes) {
  // A long name loses its middle to "..." and keeps its end. The extension stays whole even when
  // it alone is longer than the limit, as in the third row.
  const struct {
    const char* path;
    int maxLen;
    const char* shortName;
  } cases[] = {
      {"C:\\x\\krotki.txt", 20, "krotki.txt"},
      {"/x/bardzo_dluga_nazwa_pliku.txt", 15, "bard...pliku.txt"},
      {"/x/abcdefghij.averylongextension", 10, "...j.averylongextension"},  // never a negative length
      {"/x/abcdefghij", 5, "a...ij"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShortFileName(QString::fromUtf8(c.path), c.maxLen), QString::fromUtf8(c.shortName)) << c.path;

  // The unit changes only above 1024 of the smaller one: 1024 is still shown in bytes, while 1025
  // / 1024 = 1.0009 prints as 1,00 KB. MB is the last unit, so 5 GB reads 5120,00 MB. The decimal
  // sign is a comma.
  const struct {
    std::int64_t bytes;
    const char* text;
  } sizes[] = {{0, "0,00 B"}, {1024, "1024,00 B"}, {1025, "1,00 KB"}, {1536, "1,50 KB"},
               {1048576, "1024,00 KB"}, {1048577, "1,00 MB"}, {5LL * 1024 * 1048576, "5120,00 MB"}};
  for (const auto& s : sizes) EXPECT_EQ(SizeAsText(s.bytes), QString::fromUtf8(s.text)) << s.bytes;
}

TEST(UnitCodeGenerator, CountsPartsUntilExhausted) {
  TFormatData data;
  data.values = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"),
                 QStringLiteral("-"), QStringLiteral("X"), QStringLiteral("Y")};
  data.params = {TFormatOptions::foOriginal, TFormatOptions::foOriginal, TFormatOptions::foAutoInc,
                 TFormatOptions::foOriginal, TFormatOptions::foOriginal, TFormatOptions::foOriginal};
  TUnitCodeGenerator gen(&data);
  QStringList codes;
  // The counting part starts at 1 and runs through 9 digits and 26 letters, which makes 35
  // different codes.
  for (int i = 0; i < 35; ++i) codes << gen.GetNext();
  EXPECT_EQ(codes.first(), QStringLiteral("AB1-XY"));
  EXPECT_EQ(codes.at(8), QStringLiteral("AB9-XY"));
  EXPECT_EQ(codes.at(9), QStringLiteral("ABA-XY"));
  EXPECT_EQ(codes.last(), QStringLiteral("ABZ-XY"));
  // removeDuplicates returns how many entries it took out, so 0 proves that the codes all differ.
  EXPECT_EQ(codes.removeDuplicates(), 0);
  EXPECT_THROW(gen.GetNext(), EInvalidOperation);  // the 36th would repeat the first

  // Two counters step together; a number part over 9 becomes a letter, a
  // part that is no digit (or empty) counts as 1.
  TFormatData two;
  two.values = {QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("x"),
                QString(), QString(), QString()};
  two.params = QList<TFormatOptions>(6, TFormatOptions::foAutoInc);
  TUnitCodeGenerator gen2(&two);
  // The first code joins the parts unchanged, so 12 takes two characters and the empty parts none.
  // The next step turns 0 into 1 and 12 into 13, which is D, while x and the empty parts go from 1
  // to 2: 1D2222.
  EXPECT_EQ(gen2.GetNext(), QStringLiteral("012x"));
  EXPECT_EQ(gen2.GetNext(), QStringLiteral("1D2222"));
  EXPECT_EQ(gen2.GetNext(), QStringLiteral("2E3333"));

  TFormatData shortPattern;
  shortPattern.values = {QStringLiteral("A")};
  shortPattern.params = {TFormatOptions::foAutoInc};
  // Both construction and the first call run inside the check, so it holds whichever of them
  // rejects a pattern with one part instead of six.
  EXPECT_THROW(TUnitCodeGenerator(&shortPattern).GetNext(), EArgumentOutOfRangeException);
}

TEST(Convert, RecipientSets) {
  // Rows of a result table; the third repeats the first one's key.
  const QList<QMap<QString, QString>> rows = {
      {{"WHO", "1"}, {"WHO_ID", "15"}, {"NAME", "Nowak"}, {"FORENAME", "Anna"}, {"EMAIL", "a@uczelnia.pl"},
       {"MOBILE", "+48 601-234-567"}, {"IDFIELD", "A15"}},
      {{"WHO", "2"}, {"WHO_ID", "15"}, {"NAME", "Lis"}, {"MOBILE", "0048601234567"}},
      {{"WHO", "1"}, {"WHO_ID", "15"}, {"NAME", "Duplikat"}},
  };
  // The converter sees the table only through a row count and a cell callback. A column missing
  // from a row arrives as an empty string. Keys join WHO and WHO_ID, so the same WHO_ID 15 gives
  // two entries, 1_15 and 2_15.
  const auto users = TConvert::DBTableToGenericUserDict(
      static_cast<int>(rows.size()), [&](int ARow, const QString& ACol) { return rows.at(ARow).value(ACol); });
  ASSERT_EQ(users.keys(), QStringList({"1_15", "2_15"}));
  const TRecipient& anna = users.value(QStringLiteral("1_15"));
  EXPECT_EQ(anna.Name, QStringLiteral("Nowak"));  // the first row of a key stays
  EXPECT_EQ(anna.Mobile, QStringLiteral("601234567"));
  EXPECT_EQ(anna.IDFiled, QStringLiteral("A15"));
  EXPECT_FALSE(anna.Archival);
  // Both forms end in WHO and WHO_ID; mail puts the address in front, SMS the mobile number
  // already converted on loading.
  EXPECT_EQ(TConvert::UserToAPMailUser(anna), QStringLiteral("a@uczelnia.pl,1,15"));
  EXPECT_EQ(TConvert::UserToAPSMSUser(users.value(QStringLiteral("2_15"))), QStringLiteral("0048601234567,2,15"));
}

TEST(Convert, TownSizeCondition) {
  TConvert::TownSizeTowns = [](const QString& AKey) {
    return AKey == QLatin1String("M") ? QStringLiteral("3,4,5") : QString();
  };
  const QString query = QStringLiteral("SEX = 'K'");
  // The condition is added only for an index above 0 and a key that has towns; otherwise the query
  // comes back untouched.
  EXPECT_EQ(TConvert::TownFilterToTownsizeFilter(0, QStringLiteral("M"), query), query);  // the first item: no filter
  EXPECT_EQ(TConvert::TownFilterToTownsizeFilter(-1, QStringLiteral("M"), query), query);
  EXPECT_EQ(TConvert::TownFilterToTownsizeFilter(2, QStringLiteral("X"), query), query);  // no towns for the key
  EXPECT_EQ(TConvert::TownFilterToTownsizeFilter(1, QStringLiteral("M"), query),
            AddWhereCondition(query, QStringLiteral(" and TOWN_SIZE in (3,4,5)")));
  // The check above uses AddWhereCondition for its expected value and would also pass if that
  // helper dropped the condition, so the text itself is looked for here.
  EXPECT_TRUE(TConvert::TownFilterToTownsizeFilter(1, QStringLiteral("M"), query).contains(QStringLiteral("TOWN_SIZE in (3,4,5)")));
  TConvert::TownSizeTowns = nullptr;
}

TEST(Convert, ChooseFolderRemembersTheChoice) {
  QMap<QString, QString> settings{{QStringLiteral("LAST_FOLDER_PATH"), QStringLiteral("/srv/wydruki")}};
  QStringList asked;
  QString answer;
  TChooseFolderHooks::SettingStr = [&](const QString& AName, const QString& ADefault) {
    return settings.value(AName, ADefault);
  };
  TChooseFolderHooks::SetSetting = [&](const QString& AName, const QString& AValue) { settings[AName] = AValue; };
  // An empty answer plays the cancelled dialog; the title and start folder are logged either way.
  TChooseFolderHooks::BrowseForFolder = [&](const QString& ATitle, const QString& AStart, QString& AFolder) {
    asked << ATitle + QLatin1Char('|') + AStart;
    AFolder = answer;
    return !answer.isEmpty();
  };
  // Starts with a text so that the emptying on cancel can be seen.
  QString folder = QStringLiteral("old");
  EXPECT_FALSE(ChooseFolder(folder));  // cancelled
  EXPECT_TRUE(folder.isEmpty());
  answer = QStringLiteral("/home/u/eksport");
  EXPECT_TRUE(ChooseFolder(folder));
  EXPECT_EQ(folder, answer);
  EXPECT_EQ(settings.value(QStringLiteral("LAST_FOLDER_PATH")), answer);
  // Both dialogs open in the stored folder, because the cancelled one did not change the setting
  // and the second one saves its choice only after closing.
  EXPECT_EQ(asked, QStringList({"Wybierz folder docelowy...|/srv/wydruki", "Wybierz folder docelowy...|/srv/wydruki"}));
  TChooseFolderHooks::BrowseForFolder = nullptr;
  TChooseFolderHooks::SettingStr = nullptr;
  TChooseFolderHooks::SetSetting = nullptr;
}
