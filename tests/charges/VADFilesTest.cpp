// The bank's mass-payment files without a server: each dialect's fixture
// read into its positions (date, amount, names, title, payer part) and its
// header; quoted fields, detection, refusals of a whole file naming the
// line, the "zuh" reader's numbers and its operation identifiers.

#include "charges/bank/Gateway.C.VAD.h"
#include "platform/core/SysUtils.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// TARVO_VAD_DIR must be set by the build as a string literal, because QStringLiteral accepts
// nothing else. The joined path serves both for opening the fixture and as the file name given to
// the reader.
QString Fixture(const QString& AName) { return QDir(QStringLiteral(TARVO_VAD_DIR)).filePath(AName); }

// A fixture that cannot be opened is reported by name but does not stop the test: readAll then
// gives no bytes, and the caller goes on with whatever VADFileLines makes of empty data. A missing
// fixture therefore shows up as this failure followed by others.
QStringList Lines(const QString& AName) {
  QFile f(Fixture(AName));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << AName.toStdString();
  return VADFileLines(f.readAll());
}

// A position as one text: number, date, amount, document, payer name and
// account, recipient account, title, payer part.
QString Text(const TVADPosition& P) {
  return QStringList{QString::number(P.PosNo), P.PosDate, P.Amount.SQL4(), P.DocNo, P.FromName, P.FromAcc, P.ToAcc,
                     P.Descr, P.PayerPart}
      .join(u'|');
}

// The path is handed over together with the lines, because the reader takes a file name as well.
// The "1234" given here is the identifier that stands in the recipient accounts of the fixtures,
// as in V1.
TVADFile Read(const QString& AName, const QString& AMode) {
  return ReadVADFile(Lines(AName), {AMode, QStringLiteral("1234"), QStringLiteral("1235"), Fixture(AName)});
}

const QString F1 = QStringLiteral("11102010260000000000000001");
const QString F2 = QStringLiteral("11102010260000000000000002");
// The recipient account in full, 26 digits: 83, then 10201026, then the identifier 1234, then the
// payer part 011300000042. Dialects that carry the whole account expect V1 as recipient and
// 011300000042 as payer part; the others carry the payer part alone, so both columns are equal.
const QString V1 = QStringLiteral("83102010261234011300000042");

// Each row reads one fixture and compares the header fields one by one and the positions as the
// texts built by Text. A new dialect needs a fixture and a row here.
TEST(VADFilesTest, EachDialectReadsItsPositionsAndHeader) {
  const struct {
    const char* File;
    // An empty mode leaves the choice to the reader, and ModeAfter is what it must settle on:
    // "tz", "fy", "qltn" and "yv" are found this way, while default.txt and elixir.txt stay empty.
    // A mode given by the caller must come back unchanged.
    const char* Mode;
    const char* ModeAfter;
    const char* RepNum;
    const char* RepDate;
    // Header values are compared as text, so the form counts: the total has two decimals
    // ("170.50") while the position amounts, printed by SQL4, have four ("120.0000" and
    // "50.5000").
    const char* PosCount;
    const char* Total;
    QStringList Positions;
  } cases[] = {
      {"default.txt", "", "", "WB/1/2015", "2015-03-02", "2", "170.50",
       {"1|2015-03-01|120.0000|D-1|Kowalski, Jan|" + F1 + "|011300000042|Czesne marzec|011300000042",
        "2|2015-03-02|50.5000|D-2|O'Brien Żaneta|" + F2 + "|011300000043|Opłata za akademik|011300000043"}},
      {"tz.txt", "", "tz", "TZ/7", "2015-03-02", "1", "120.00",
       {"1|2015-03-01|120.0000|D-1|Kowalski Jan|" + F1 + "|011300000042|Czesne, marzec|011300000042"}},
      {"oq.txt", "oq", "oq", "OQ/3/R", "2015-03-02", "2", "150.00",
       {"1|2015-03-01|120.0000|D-1|Kowalski Jan|" + F1 + "|101000000042|Czesne|101000000042",
        "2|2015-03-01|30.0000|D-2|Nowak Ewa|" + F2 + "|201000000043|Akademik|201000000043"}},
      {"vx.txt", "vx", "vx", "VX/1", "2015-03-02", "1", "120.00",
       {"1|2015-03-01|120.0000|D-1|Kowalski Jan|" + F1 + "|" + V1 + "|Czesne|011300000042"}},
      {"bq.txt", "bq", "bq", "BQ/1", "2015-03-02", "1", "120.00",
       {"1|2015-03-01|120.0000|D-1|Kowalski Jan|" + F1 + "|" + V1 + "|Czesne|011300000042"}},
      {"yb.txt", "yb", "yb", "YB/1", "2015-03-02", "1", "120.00",
       {"1|2015-03-01|120.0000||Kowalski Jan|" + F1 + "|011300000042|Czesne|011300000042"}},
      {"elixir.txt", "", "", "2015-03-02", "2015-03-02", "4", "170.50",
       {"1|2015-03-02|120.0000||Kowalski Jan|" + F1 + "|" + V1 + "|Czesne marzec|011300000042",
        "2|2015-03-02|50.5000||Nowak Ewa|" + F2 + "|83102010261234011300000043|Akademik|011300000043"}},
      {"fy.txt", "", "fy", "20150302", "2015-03-02", "1", "120.00",
       {"1|2015-03-01|120.0000|DOK-FY-1|Kowalski Jan||011300000042|Czesne|011300000042"}},
      {"qltn.txt", "", "qltn", "qltn", "2015-03-02", "1", "120.00",
       {"1|2015-03-01|120.0000||Kowalski Jan|" + F1 + "|" + V1 + "|Czesne za marzec|011300000042"}},
      {"yv.txt", "", "yv", "yv", "2015-03-02", "2", "170.50",
       {"1|2015-03-01|120.0000|Incoming Payment|Kowalski Jan|" + F1 + "|011300000042|Czesne|011300000042",
        "2|2015-03-02|50.5000|Incoming Payment|Nowak Ewa|" + F2 + "|011300000043|Akademik|011300000043"}},
      {"dq.txt", "dq", "dq", "dq", "2015-03-02", "1", "120.00",
       {"1|2015-03-01|120.0000|DOK-DQ-1|Kowalski Jan|" + F1 + "|011300000042|Czesne|011300000042"}},
      {"1234_xr.txt", "xr", "xr", "bzwbk/77", "2015-03-02", "2", "170.50",
       {"1|2015-03-01|120.0000|D-1|Kowalski Jan|" + F1 + "|" + V1 + "|Czesne|011300000042",
        "2|2015-03-02|50.5000|D-2|Nowak Ewa|" + F2 + "|83102010261234011300000043|Akademik|011300000043"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const TVADFile f = Read(QString::fromUtf8(c.File), QString::fromUtf8(c.Mode));
    // An unreadable fixture ends the whole test here, since the header and positions would mean
    // nothing; the dialects after it in the table are then not checked.
    ASSERT_EQ(f.Error, QString()) << f.ErrorLine;
    EXPECT_EQ(f.Mode, QString::fromUtf8(c.ModeAfter));
    EXPECT_EQ(f.RepNum, QString::fromUtf8(c.RepNum));
    EXPECT_EQ(f.RepDate, QString::fromUtf8(c.RepDate));
    EXPECT_EQ(f.PosCount, QString::fromUtf8(c.PosCount));
    EXPECT_EQ(f.Total, QString::fromUtf8(c.Total));
    QStringList got;
    for (const TVADPosition& p : f.Positions) got << Text(p);
    // Comparing whole lists also catches a missing, extra or reordered position. The header's
    // count is no substitute: elixir.txt announces 4 and yields two positions.
    EXPECT_EQ(got, c.Positions);
  }
}

// Cuts one line field by field and checks both what was taken and what is left. CutVADField
// removes the field from the line it is given, so the calls depend on each other and on their
// order.
TEST(VADFilesTest, FieldsAreCutAsTheWindowAndTheReadersCutThem) {
  const struct {
    const char* Line;
    // The two flags are switched together in these rows. With both on, quotes keep a comma inside
    // a field, spaces around it go, and the last field needs no separator. With both off, the
    // quotes stay in the field and an unterminated last field is not returned.
    bool Window, Strip;
    // The number of expected fields is also the number of cuts. For "a,b" with both flags off,
    // three cuts give "a" and two empty texts, and "b" stays behind in Rest.
    QStringList Fields;
    const char* Rest;
  } cases[] = {
      {"  a , b,c", true, true, {"a", "b", "c"}, ""},
      {"\"x, y\",z", true, true, {"x, y", "z"}, ""},
      {"\"quoted, last\"", true, true, {"quoted, last"}, ""},
      {"a,b", false, false, {"a", "", ""}, "b"},  // the readers' last field needs its separator
      {"\"x\",y", false, false, {"\"x\"", "", ""}, "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    QString line = QString::fromUtf8(c.Line);
    QStringList got;
    for (int i = 0; i < c.Fields.size(); ++i) got << CutVADField(line, u',', c.Window, c.Strip);
    EXPECT_EQ(got, c.Fields);
    EXPECT_EQ(line, QString::fromUtf8(c.Rest));
  }
}

// One bad record must refuse everything: the error names the line, and not even the good positions
// before it may be returned.
TEST(VADFilesTest, TheWholeFileIsRefusedNamingItsBadLine) {
  // The third field holds the identifier 1234 that the reader is told to expect; the foreign
  // account case below differs from this header by having 9999 there.
  const QString head = QStringLiteral("01,UCZELNIA,1234,83102010261234000000000000,X,20150302,WB/9");
  const QString good = QStringLiteral("02,D,20150301,100,%1,Jan,011300000042,U,T").arg(F1);
  const auto lines = [&](int ABad, const QString& ALine) {
    QStringList l{head};
    for (int i = 2; i <= 10; ++i) l << (i == ABad ? ALine : good);
    l << QStringLiteral("03,9,900");
    return l;
  };
  const struct {
    const char* Name;
    QStringList Lines;
    const char* Mode;
    int Line;
    const char* Says;
  } cases[] = {
      {"an amount that is no number", lines(5, QStringLiteral("02,D,20150301,12.x0,%1,Jan,011300000042,U,T").arg(F1)),
       "", 5, "kwota \"12.x0\""},
      {"a wrong record type", lines(5, QStringLiteral("05,D,20150301,100,%1,Jan,011300000042,U,T").arg(F1)), "", 5,
       "Nieprawidłowa struktura danych operacji"},
      {"a day that does not exist", lines(7, QStringLiteral("02,D,20150231,100,%1,Jan,011300000042,U,T").arg(F1)), "",
       7, "data \"20150231\""},
      {"an unknown header", {QStringLiteral("99,x"), good}, "", 1, "Brak poprawnej struktury nagłówka pliku!"},
      {"no footer", {head, good}, "", 2, "Brak poprawnej struktury stopki pliku!"},
      {"a foreign account identifier",
       {QStringLiteral("01,UCZELNIA,9999,83102010261234000000000000,X,20150302,WB/9"), good,
        QStringLiteral("03,1,100")},
       "", 1, "Nieprawidłowy ID rachunku!"},
      {"an ordering party of another school", {QStringLiteral("K|01032015|02032015|0|0|1"), QStringLiteral("S|0|0")},
       "xr", 1, "Nieprawidłowy ID rachunku!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The file name begins with 9999 instead of 1234. That matters for the "xr" case, whose two
    // lines contain no identifier at all, yet must be refused as belonging to a foreign account.
    const TVADFile f = ReadVADFile(c.Lines, {QString::fromUtf8(c.Mode), QStringLiteral("1234"), QStringLiteral("1235"),
                                             QStringLiteral("/tmp/9999_file.txt")});
    EXPECT_EQ(f.ErrorLine, c.Line);
    EXPECT_TRUE(f.Error.contains(QString::fromUtf8(c.Says))) << f.Error.toStdString();
    if (c.Line > 1 && !f.Error.contains(QStringLiteral("stopki"))) EXPECT_TRUE(f.Error.contains(QStringLiteral("linii nr %1").arg(c.Line))) << f.Error.toStdString();
    EXPECT_TRUE(f.Positions.isEmpty());
  }
}

// Split takes two characters as faculty, two as account type and the remainder as student code.
// "0113" therefore has an empty code, "01130" has the code "0", and an empty part gives three
// empty texts instead of failing.
TEST(VADFilesTest, APayerPartUnderFiveCharactersHasNoStudentCode) {
  const struct {
    const char* Part;
    const char* Faculty;
    const char* Type;
    const char* Code;
  } cases[] = {{"011300000042", "01", "13", "00000042"}, {"0113", "01", "13", ""}, {"01130", "01", "13", "0"}, {"", "", "", ""}};
  for (const auto& c : cases) {
    const TVADPayerPart p = TVADPayerPart::Split(QString::fromUtf8(c.Part));
    EXPECT_EQ(p.Faculty, c.Faculty) << c.Part;
    EXPECT_EQ(p.AccountType, c.Type) << c.Part;
    EXPECT_EQ(p.StudCode, c.Code) << c.Part;
  }
  // The payer part is what follows the identifier, with or without the leading "PL". A shorter
  // identifier moves the cut: with "12" instead of "1234" the result keeps the other two digits
  // and becomes 34011300000042.
  EXPECT_EQ(VADAccountID(V1, QStringLiteral("1234")), "011300000042");
  EXPECT_EQ(VADAccountID(QStringLiteral("PL") + V1, QStringLiteral("1234")), "011300000042");
  EXPECT_EQ(VADAccountID(V1, QStringLiteral("12")), "34011300000042");
}

TEST(VADFilesTest, TheZuhReaderNumbersItsStatementAndDecodesItsNumbers) {
  TSPMReaderKJ reader(QStringLiteral("1234"));
  reader.Read(Lines(QStringLiteral("wyciag_2014.03.15.csv")));
  reader.SetReportDate(QStringLiteral("2014.03.15"));
  // The number uses underscores where the file has dots and adds a dash and a day when more than
  // one date is involved; the report date is turned into the ISO form.
  EXPECT_EQ(reader.GetHeader().ReportNumber, "2014_03_01-15");
  EXPECT_EQ(reader.GetHeader().ReportDate, "2014-03-15");
  EXPECT_FALSE(reader.GetHeader().Elixmas);
  // Stops the test if the count is wrong, because the pointers from Next are used below without a
  // null check.
  ASSERT_EQ(reader.Count(), 2);
  ASSERT_TRUE(reader.HasNext());
  TSPMData* a = reader.Next();
  EXPECT_TRUE(a->Valid);
  EXPECT_EQ(a->PositionDate, "2014-03-01");
  EXPECT_EQ(a->Amount, "120.0000");
  EXPECT_EQ(a->FromName, "Kowalski Jan");
  EXPECT_EQ(a->Description, "Czesne");
  EXPECT_EQ(a->FKSource, "OP-1");
  // The twelve digits 000012310101 are cut by place: 0 is the account type, 000123 the album, 1
  // the study system, 01 the faculty, and the last digit 1 the charge type. The student code is
  // the last eight digits, 12310101, so it overlaps the others.
  EXPECT_EQ(a->GetAccountID(), "000012310101");
  EXPECT_EQ(a->AccountType, "0");
  EXPECT_EQ(a->Album, "000123");
  EXPECT_EQ(a->StudySystem, "1");
  EXPECT_EQ(a->Faculty, "01");
  EXPECT_EQ(a->ChargeType, "1");
  EXPECT_EQ(a->StudCode, "12310101");
  EXPECT_EQ(a->GetMajorAccountID(), "101");
  EXPECT_EQ(a->GetDecodedChargeType(), "3");
  TSPMData* b = reader.Next();
  EXPECT_EQ(b->Amount, "50.5000");
  EXPECT_EQ(b->FKSource, "") << "a last field without its \";\" is lost";
  EXPECT_FALSE(reader.HasNext());
  // Reading past the end gives null and does not throw, so a caller may loop on either HasNext or
  // Next.
  EXPECT_EQ(reader.Next(), nullptr);

  // One date: no dash and day.
  TSPMReaderKJ one(QStringLiteral("1234"));
  one.Read({QStringLiteral("Data;x;"), QStringLiteral("2014.03.01;PL%1;A;1;T;X;").arg(V1)});
  // No report date was set on this reader, so the number has to come from the file's own content.
  EXPECT_EQ(one.GetHeader().ReportNumber, "2014_03_01");

  // The charge types the account's digit stands for.
  TSPMDataKJ d(QStringLiteral("1234"));
  const struct {
    const char* Digit;
    const char* Type;
  } types[] = {{"1", "3"}, {"2", "52"}, {"3", "4"}, {"4", "6"}, {"8", "81"}, {"9", "0"}, {"", "0"}};
  for (const auto& t : types) {
    // The fixed part has 25 digits and the tested one completes the account to 26. The same object
    // is reused, so each call must replace the charge type of the one before; an unknown digit (9)
    // and a missing one both give "0".
    d.SetAccountNumber(QStringLiteral("8310201026123400001231010") + QString::fromUtf8(t.Digit));
    EXPECT_EQ(d.GetDecodedChargeType(), t.Type) << t.Digit;
  }
}

TEST(VADFilesTest, TheZuhReaderRefusesAFileItCannotRead) {
  const struct {
    const char* Name;
    QStringList Lines;
    const char* Says;
  } cases[] = {
      {"a heading line only", {QStringLiteral("Data;x;")}, "nie zawiera żadnej operacji"},
      {"an unknown heading", {QStringLiteral("Datum;x;"), QStringLiteral("2014.03.01;x;A;1;T;X;")},
       "Brak poprawnej struktury nagłówka pliku!"},
      {"an amount that is no number on line 3",
       {QStringLiteral("Data;x;"), QStringLiteral("2014.03.01;PL%1;A;1;T;X;").arg(V1),
        QStringLiteral("2014.03.02;PL%1;A;1,2,3;T;Y;").arg(V1)},
       "linii nr 3"},
      {"a date that is none", {QStringLiteral("Data;x;"), QStringLiteral("2014.13.01;PL%1;A;1;T;X;").arg(V1)},
       "linii nr 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSPMReaderKJ reader(QStringLiteral("1234"));
    try {
      reader.Read(c.Lines);
      // Reached only if Read returned normally, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Says))) << e.Message().toStdString();
    }
    EXPECT_EQ(reader.Count(), 0);
  }
  // The base reader reads nothing.
  TSPMReader base;
  base.Read(Lines(QStringLiteral("default.txt")));
  EXPECT_EQ(base.Count(), 0);
  EXPECT_FALSE(base.HasNext());
}

}  // namespace
