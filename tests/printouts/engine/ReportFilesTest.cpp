// The canvas's file outputs written to real files, the save dialog answered
// through its hook, the bytes compared with golden files.
#include <QDir>
#include <QXmlStreamReader>

#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"
#include "tests/printouts/engine/ReportFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// A file that cannot be opened reads as the text <missing>, which keeps it distinct from a file
// that exists but is empty.
QByteArray FileBytes(const QString& AFile) {
  QFile f(AFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Empty when the file holds the golden bytes, else where they differ.
// TARVO_REWRITE_GOLDEN=1 writes the golden file anew.
QString CompareBytes(const QString& AFile, const char* AGolden) {
  // TARVO_GOLDEN_DIR has to be a string literal from the build, because it is joined to "/files/"
  // at compile time.
  const QString golden = QStringLiteral(TARVO_GOLDEN_DIR "/files/") + QString::fromLatin1(AGolden);
  const QByteArray got = FileBytes(AFile);
  // In rewrite mode the result is the empty string, so the calling expectation passes without
  // comparing anything. Only the value 1 switches the mode on.
  if (qEnvironmentVariableIntValue("TARVO_REWRITE_GOLDEN") == 1) {
    // Opening a QFile for writing does not create missing directories, so the golden directory is
    // made first.
    QDir().mkpath(QFileInfo(golden).path());
    QFile out(golden);
    if (out.open(QIODevice::WriteOnly)) out.write(got);
    return QString();
  }
  const QByteArray want = FileBytes(golden);
  if (got == want) return QString();
  // The scan stops at the first unequal byte or at the end of the shorter array. With got "abc"
  // and want "abcd" it reports byte 3, an empty got excerpt and "d" as the want excerpt.
  qsizetype i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  // Each excerpt holds at most 40 bytes, percent-encoded except for spaces, so a line end shows as
  // %0D%0A. Both go in through a single arg call: a sequence such as %5B inside the first excerpt
  // would be taken for the place marker %5 if the second were filled in afterwards.
  return QStringLiteral("%1 differs from %2 at byte %3: got \"%4\", want \"%5\"")
      .arg(AFile, golden)
      .arg(i)
      .arg(QString::fromLatin1(got.mid(i, 40).toPercentEncoding(" ")),
           QString::fromLatin1(want.mid(i, 40).toPercentEncoding(" ")));
}

// Flattens the captured messages, in call order, to Function|Caption|Text. An empty caption
// therefore shows as two bars after the function name, as in "MsgInfo||Dane...", while WarningIgn
// carries its key, such as xmlBeg, in the caption place. Further double bars belong to the message
// text.
QStringList Texts(const UiTest::MessageCapture& C) {
  QStringList texts;
  for (const TMessageCall& call : C.Calls())
    texts << call.Function + QLatin1Char('|') + call.Caption + QLatin1Char('|') + call.Text;
  return texts;
}

// Where the dialog answers and what it was asked.
struct Answer {
  // Left empty, this answers the dialog as a cancel would; CancelledDialogWritesNothing relies on
  // that default.
  QString File;
  // Each dialog appends three entries: default extension, filter, title. Indexes 0 to 2 thus
  // describe the first dialog of a test, and a second one would start at 3.
  QStringList Asked;
};

class ReportFilesTest : public LigReportTest {
protected:
  void SetUp() override {
    LigReportTest::SetUp();
    Report = NewReport();
  }
  QString Path(const char* AName) const { return Dir.File(QString::fromUtf8(AName)); }
  QStringList DirEntries() const { return QDir(Dir.Path()).entryList(QDir::Files, QDir::Name); }
  TempDir Dir;
  // A plain pointer filled in by SetUp; this class never deletes the report.
  TLigReport* Report = nullptr;
  Answer Reply;
  // The lambda reads Reply when the dialog is opened, so a test may change Reply.File between two
  // exports. Responder is declared after Reply, so it is built later and destroyed earlier, and
  // the lambda never outlives the data it uses.
  UiTest::SaveDialogResponder Responder{[this](const TSaveDialog& D) {
    Reply.Asked << D.DefaultExt << D.Filter << D.Title;
    return Reply.File;
  }};
};

TEST_F(ReportFilesTest, CsvCellsQuotedAndGuarded) {
  Reply.File = Path("lista.csv");
  UiTest::MessageCapture capture;
  Report->CSV_GetFileName();
  EXPECT_EQ(Reply.Asked, QStringList({QStringLiteral("CSV"),
                                      QStringLiteral("Pliki CSV dla Excela (*.csv)|*.CSV|Wszystkie pliki (*.*)|*.*"),
                                      QStringLiteral("Podaj nazwę nowego pliku CSV")}));
  // Each value tries a different case: trailing spaces, the {@} mark, the separator, inner quotes,
  // the leading characters =, -, + and @ that a spreadsheet can take for a formula, a line break
  // inside a cell, and an empty cell.
  for (const char* value : {"Nazwisko", "Jan Kowalski", "Łódź   ", "a{@}b", "x;y", "Powiedział \"tak\"", "=SUM(1)",
                            "-5,5", "+48 600", "@id", "dwie\r\nlinie", ""})
    Report->CSV_PutData(QString::fromUtf8(value));
  Report->CSV_NextLine();
  Report->CSV_PutData(QStringLiteral("żółw"));
  Report->CSV_NextLine();
  // This last line gets no CSV_NextLine before the save, so the golden file also fixes what
  // happens to a line still open.
  Report->CSV_PutData(QStringLiteral("niezamknięta"));
  Report->CSV_SaveFile();
  EXPECT_EQ(CompareBytes(Path("lista.csv"), "lista.csv"), QString());
  EXPECT_EQ(Texts(capture), QStringList(QStringLiteral("MsgInfo||Dane zapisano do pliku ") + Path("lista.csv")));
  EXPECT_TRUE(Report->CSV_ExportMode);
  // The buffer went with the save: later values write nothing.
  Report->CSV_PutData(QStringLiteral("po"));
  Report->CSV_NextLine();
  Report->CSV_SaveFile();
  // Still the one message from the first save, so the second save stayed silent as well.
  EXPECT_EQ(capture.Calls().size(), 1u);
}

TEST_F(ReportFilesTest, CancelledDialogWritesNothing) {
  UiTest::MessageCapture capture;
  // Each run is a whole export from file name to save, made after a dialog that returned an empty
  // name. Only the XML run is expected to leave a message; the CSV and text runs stay silent.
  const std::vector<std::function<void(TLigReport&)>> runs = {
      [](TLigReport& R) {
        R.CSV_GetFileName();
        R.CSV_PutData(QStringLiteral("a"));
        R.CSV_NextLine();
        R.CSV_SaveFile();
      },
      [](TLigReport& R) {
        R.XML_GetFileName();
        R.XML_Put(QStringLiteral("a, b"));
        R.XML_SaveFile(true);
      },
      [](TLigReport& R) {
        R.CreateFile(QStringLiteral("txt"));
        R.WriteToFile(QStringLiteral("a"));
        R.CloseFile();
      },
  };
  for (const auto& run : runs) run(*Report);
  EXPECT_EQ(Responder.Calls(), 3);
  EXPECT_TRUE(DirEntries().isEmpty());
  // The XML operations find no buffer and say so once per key.
  EXPECT_EQ(Texts(capture), QStringList(QStringLiteral("WarningIgn|xmlBeg|Szablon eksportujący dane do pliku XML "
                                                       "powinien się zaczynać od instrukcji XMLGetFileName;")));
}

TEST_F(ReportFilesTest, NestedXmlInReferencesSplitBesideTheFile) {
  // The name dane_1.xml is taken before the export starts. Numbering has to step over it, so the
  // parts become dane_2.xml and dane_3.xml and the old content stays as it was.
  QFile old(Path("dane_1.xml"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("starsza część\r\n");
  old.close();
  Reply.File = Path("dane.xml");
  UiTest::MessageCapture capture;
  Report->XML_GetFileName();
  EXPECT_EQ(Reply.Asked.value(2), QStringLiteral("Podaj nazwę nowego pliku XML"));
  Report->XML_Encoding(QStringLiteral("\"utf-8\""));
  Report->XML_FileSplitting(QStringLiteral(" 0 "), QStringLiteral("student"), QStringLiteral("studenci"));
  Report->XML_Begin(QStringLiteral("studenci"));
  for (int i = 1; i <= 4; ++i) {
    Report->XML_Begin(QStringLiteral("\"student\""));
    Report->XML_Put(QStringLiteral("nazwisko, \"Łukasiewicz-René %1\"").arg(i));
    // The ampersand and angle brackets must be escaped for the parser below to accept the part.
    // The 480 filler characters give the records enough bulk for splitting; the four of them are
    // expected to land two to a file.
    Report->XML_Put(QStringLiteral("uwagi, a & b <c> ") + QString(480, QLatin1Char('x')));
    // The text before the comma is the section name. A space and a slash are not allowed in an XML
    // element name, so the parts only parse without error if the name is altered on the way out.
    Report->XML_Put(QStringLiteral("miejsce urodzenia/ł, Łódź"));
    Report->XML_End(QStringLiteral("student"));
  }
  Report->XML_End(QStringLiteral("studenci"));
  Report->XML_SaveFile(true);
  // The chosen name dane.xml is absent from the listing: with splitting on, it serves only as the
  // base for the numbered names.
  EXPECT_EQ(DirEntries(), QStringList({QStringLiteral("dane_1.xml"), QStringLiteral("dane_2.xml"),
                                       QStringLiteral("dane_3.xml")}));
  EXPECT_EQ(FileBytes(Path("dane_1.xml")), QByteArray("starsza część\r\n"));
  EXPECT_EQ(CompareBytes(Path("dane_2.xml"), "dane_2.xml"), QString());
  EXPECT_EQ(CompareBytes(Path("dane_3.xml"), "dane_3.xml"), QString());
  // One message covers the whole export and names the last part only.
  EXPECT_EQ(Texts(capture), QStringList(QStringLiteral("MsgInfo||Dane zapisano do pliku ") + Path("dane_3.xml")));
  // Each part reads as XML, the Polish and other letters back as written.
  for (const char* part : {"dane_2.xml", "dane_3.xml"}) {
    QXmlStreamReader xml(FileBytes(Path(part)));
    QStringList names;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::Characters && xml.text().startsWith(QStringLiteral("Łukasiewicz")))
        names << xml.text().toString();
    EXPECT_FALSE(xml.hasError()) << part << ": " << xml.errorString().toStdString();
    EXPECT_EQ(names.size(), 2) << part;
    // "Łukasiewicz-René " is 17 characters long, so the cut drops the running number and the same
    // check fits both parts.
    EXPECT_EQ(names.value(0).left(17), QStringLiteral("Łukasiewicz-René "));
  }
}

TEST_F(ReportFilesTest, DeclarationOfTheTemplateOrTheDefault) {
  UiTest::MessageCapture capture;
  Reply.File = Path("a.xml");
  Report->XML_GetFileName();
  Report->XML_Put(QStringLiteral("imię, Zażółć"));
  // With false the save reports nothing, hence the empty capture at the end; the tests that pass
  // true expect the MsgInfo line.
  Report->XML_SaveFile(false);
  Reply.File = Path("b.xml");
  Report->XML_GetFileName();
  Report->XML_Encoding(QStringLiteral("iso-8859-2"));
  Report->XML_Put(QStringLiteral("imię, Zażółć"));
  Report->XML_SaveFile(false);
  // No XML_Encoding was called, so both the declaration and the bytes follow windows-1250, where ę
  // is EA and ż is BF.
  EXPECT_EQ(FileBytes(Path("a.xml")), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n<imi\xea>"
                                                 "Za\xbf\xf3\xb3\xe6</imi\xea>\r\n"));
  // The letters used here have the same codes in ISO-8859-2 and windows-1250, so the text bytes
  // match those of a.xml. What differs is the declaration and the three-space indent.
  EXPECT_EQ(FileBytes(Path("b.xml")), QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-2\" ?>\r\n   <imi\xea>"
                                                 "Za\xbf\xf3\xb3\xe6</imi\xea>\r\n"));
  EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(ReportFilesTest, IsoTextFile) {
  Reply.File = Path("opis.txt");
  UiTest::MessageCapture capture;
  Report->CreateFile(QStringLiteral("\"txt\""));
  EXPECT_EQ(Reply.Asked, QStringList({QStringLiteral("txt"), QStringLiteral("Pliki TXT (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*"),
                                      QStringLiteral("Podaj nazwę nowego pliku txt")}));
  Report->FileEncoding(QStringLiteral("\"ISO-8859-2\""));
  // Letters such as ą, ś, ź and Š have different codes in ISO-8859-2 and windows-1250, so a mix-up
  // of the two would show in the bytes. The {@} mark is expected to come out as a space.
  const QString first = QStringLiteral("Zażółć gęślą jaźń{@}ĄŚŹ Šárka");
  Report->WriteToFile(first);
  // An unknown name only brings a warning; the ISO encoding set before stays in force. The euro
  // sign in the next text has no code there and becomes a question mark.
  Report->FileEncoding(QStringLiteral("koi8-r"));
  Report->WriteToFile(QStringLiteral("€ nie ma w ISO"));
  Report->CloseFile();
  EXPECT_EQ(CompareBytes(Path("opis.txt"), "opis.txt"), QString());
  EXPECT_EQ(DecodeCodePage(FileBytes(Path("opis.txt")), TCodePage::Iso8859_2),
            QString(first).replace(QStringLiteral("{@}"), QStringLiteral(" ")) + QStringLiteral("\r\n? nie ma w ISO\r\n"));
  EXPECT_EQ(Texts(capture),
            QStringList({QStringLiteral("MsgWarning||W instrukcji FileEncoding podano nieznaną nazwę kodowania.||"
                                        "Obsługiwane są kodowania: <b>utf-8</b>, <b>iso-8859-2</b> oraz "
                                        "<b>windows-1250</b>"),
                         QStringLiteral("MsgInfo||Dane zapisano do pliku ") + Path("opis.txt")}));
}

TEST_F(ReportFilesTest, ExtensionKeepsLettersAndDigits) {
  UiTest::MessageCapture capture;
  Reply.File = Path("x.txt");
  // Once everything but letters and digits is dropped, nothing is left of this extension.
  // CreateFile warns and opens no dialog, and the write and close that follow do nothing. Below,
  // "d/a*t" is reduced to "dat" and accepted.
  Report->CreateFile(QStringLiteral("\"../.\""));
  Report->WriteToFile(QStringLiteral("a"));
  Report->CloseFile();
  EXPECT_EQ(Responder.Calls(), 0);
  EXPECT_EQ(Texts(capture), QStringList(QStringLiteral(
                                "MsgWarning||W instrukcji CreateFile podano nieprawidłowe rozszerzenie pliku.")));
  Report->CreateFile(QStringLiteral("d/a*t"));
  EXPECT_EQ(Reply.Asked.value(0), QStringLiteral("dat"));
  EXPECT_EQ(Reply.Asked.value(2), QStringLiteral("Podaj nazwę nowego pliku dat"));
}

TEST_F(ReportFilesTest, MessagesOfMisuse) {
  struct Case {
    const char* Name;
    std::function<void(TLigReport&)> Run;
    QString Expected;
  };
  const QString xmlStart = QStringLiteral("Szablon eksportujący dane do pliku XML powinien się zaczynać od "
                                          "instrukcji XMLGetFileName;");
  const std::vector<Case> cases = {
      {"file encoding before CreateFile", [](TLigReport& R) { R.FileEncoding(QStringLiteral("utf-8")); },
       QStringLiteral("WarningIgn|xmlEnc|Szablon eksportujący dane do pliku powinien się zaczynać od instrukcji "
                      "CreateFile(rozszerzenie);")},
      {"XML encoding first", [](TLigReport& R) { R.XML_Encoding(QStringLiteral("utf-8")); },
       QStringLiteral("WarningIgn|xmlEnc|") + xmlStart},
      {"begin first", [](TLigReport& R) { R.XML_Begin(QStringLiteral("a")); },
       QStringLiteral("WarningIgn|xmlBeg|") + xmlStart},
      {"end first", [](TLigReport& R) { R.XML_End(QStringLiteral("a")); },
       QStringLiteral("WarningIgn|xmlBeg|") + xmlStart},
      {"put first", [](TLigReport& R) { R.XML_Put(QStringLiteral("a, b")); },
       QStringLiteral("WarningIgn|xmlBeg|") + xmlStart},
      {"split on one section twice",
       [](TLigReport& R) { R.XML_FileSplitting(QStringLiteral("x"), QStringLiteral("rek "), QStringLiteral("REK")); },
       QStringLiteral("MsgError||W poleceniu XML_FileSplitting podano dwie takie same nazwy sekcji - jest to "
                      "niedozwolone dlatego ignorujemy trzeci parametr tego polecenia.")},
  };
  for (const Case& c : cases) {
    // A fresh capture per case limits the expectation to the messages of that one call, while the
    // report itself is shared by all cases.
    UiTest::MessageCapture capture;
    c.Run(*Report);
    EXPECT_EQ(Texts(capture), QStringList(c.Expected)) << c.Name;
  }
  // The size given was "x", not a number, and the size stands at 1000. "rek " and "REK" count as
  // the same section, as spaces at the end and letter case are ignored, so the third parameter was
  // not stored.
  EXPECT_EQ(Report->FXMLFileSplitSize, 1000);
  EXPECT_TRUE(Report->FXMLFileSplitFinalSect.isEmpty());

  UiTest::MessageCapture capture;
  Reply.File = Path("p.xml");
  Report->XML_GetFileName();
  Report->XML_Put(QStringLiteral("bez przecinka"));
  Report->XML_Encoding(QStringLiteral("ebcdic"));
  // No section was written, yet the XML file is saved and reported. The empty CSV export below
  // behaves differently: it warns and creates no file.
  Report->XML_SaveFile(true);
  Reply.File = Path("pusty.csv");
  Report->CSV_GetFileName();
  Report->CSV_SaveFile();
  EXPECT_EQ(Texts(capture),
            QStringList({QStringLiteral("MsgError||W instrukcji XML_Put nie podano dwóch parametrów rozdzielonych "
                                        "przecinkiem!||Składnia: XML_Put(nazwa_sekcji, wartość);||||Podane "
                                        "parametry: bez przecinka"),
                         QStringLiteral("MsgWarning||W instrukcji XMLEncoding podano nieznaną nazwę kodowania.||"
                                        "Obsługiwane są kodowania: <b>utf-8</b>, <b>iso-8859-2</b> oraz "
                                        "<b>windows-1250</b>"),
                         QStringLiteral("MsgInfo||Dane zapisano do pliku ") + Path("p.xml"),
                         QStringLiteral("MsgWarning||Z powodu braku danych do eksportu nie zapisano pliku ") +
                             Path("pusty.csv")}));
  EXPECT_FALSE(QFile::exists(Path("pusty.csv")));
}

TEST_F(ReportFilesTest, NothingInTheCountingPass) {
  UiTest::MessageCapture capture;
  Reply.File = Path("l.csv");
  // While pages are being counted the export calls must have no effect. Even the missing-buffer
  // warning that XML_Begin gives in MessagesOfMisuse is held back.
  Report->CountingPages = true;
  Report->CSV_GetFileName();
  Report->XML_Begin(QStringLiteral("a"));
  Report->XML_End(QStringLiteral("a"));
  Report->XML_Put(QStringLiteral("a, b"));
  Report->FileEncoding(QStringLiteral("utf-8"));
  Report->CountingPages = false;
  EXPECT_EQ(Responder.Calls(), 0);
  EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(ReportFilesTest, FullDiskReported) {
  // The chosen names lead to the device that is always full.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path("lista.csv")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path("kopia.html")));
  UiTest::MessageCapture capture;
  Reply.File = Path("lista.csv");
  Report->CSV_GetFileName();
  // The CSV export took its name in CSV_GetFileName, so changing the answer now affects only the
  // dialog of the HTML copy.
  Reply.File = Path("kopia.html");
  Report->CSV_PutData(QStringLiteral("a"));
  Report->CSV_NextLine();
  Report->CSV_SaveFile();
  Report->GenerateHTML = true;
  Report->BeginDoc();
  Report->WriteLine(QStringLiteral("kopia"), woBreakLine);
  Report->EndDoc(true);
  // An ASSERT, because the loop below indexes two calls. The CSV failure comes first, then that of
  // the HTML copy.
  ASSERT_EQ(capture.Calls().size(), 2u) << Texts(capture).join(QLatin1Char('\n')).toStdString();
  for (int i = 0; i < 2; ++i) {
    const TMessageCall& call = capture.Calls()[i];
    EXPECT_EQ(call.Function, QStringLiteral("MsgError"));
    // Only the beginning is compared; whatever follows <i> is left open.
    EXPECT_TRUE(call.Text.startsWith(QStringLiteral("Nie udało się zapisać pliku: ") +
                                     Path(i == 0 ? "lista.csv" : "kopia.html") +
                                     QStringLiteral("||Dysk może być pełny lub zabezpieczony przed zapisem albo plik "
                                                    "jest używany przez inny program.||||<i>")))
        << call.Text.toStdString();
  }
}

TEST_F(ReportFilesTest, FramedHtmlWithHostileText) {
  // The name has no extension; the copy is expected under kopia.HTML, with the extension added in
  // capitals.
  Reply.File = Path("kopia");
  UiTest::MessageCapture capture;
  Report->GenerateHTML = true;
  Report->BeginDoc();
  Report->SetBold(true);
  Report->WriteLine(QStringLiteral("<script>alert('x')</script> & \"Co\""), woBreakLine);
  Report->SetBold(false);
  // The ñ, the arrow and the emoji have no code in windows-1250, and the emoji also takes two
  // UTF-16 units in a QString.
  Report->WriteLine(QStringLiteral("Zażółć ñ → 😀"), woBreakLine);
  Report->EndDoc(true);
  EXPECT_EQ(Reply.Asked.value(1), QStringLiteral("Pliki HTML (*.html; *.htm)|*.html;*.htm|Wszystkie pliki (*.*)|*.*"));
  EXPECT_EQ(CompareBytes(Path("kopia.HTML"), "kopia.html"), QString());
  EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(ReportFilesTest, MailWithoutHookWarnsOnce) {
  // The hook is a global variable, so its value is kept and put back before the test ends;
  // otherwise later tests would run without it. No ASSERT may stand in between, as it would return
  // early and skip the restoring.
  TSendMailHook saved = REP_SQLSendMail;
  REP_SQLSendMail = nullptr;
  UiTest::MessageCapture capture;
  Report->GenerateHTML = Report->EnableSendMail = true;
  Report->BeginDoc();
  Report->SendMail(QString(), QStringLiteral("Temat"));
  Report->SendMail(QString(), QStringLiteral("Temat"));
  Report->EndDoc(true);
  REP_SQLSendMail = saved;
  EXPECT_EQ(Texts(capture),
            QStringList(QStringLiteral("MsgWarning||Zmienna REP_SQLSendMail nie została zainicjowana!")));
}

}  // namespace

namespace {

// A small table into the HTML copy: widths, alignments, a background, a
// title row, a hostile cell, a span and a row left short.
TEST_F(ReportFilesTest, HtmlCopyOfATable) {
  Reply.File = Path("tabela.html");
  UiTest::MessageCapture capture;
  Report->GenerateHTML = true;
  Report->BeginDoc();
  Report->WriteLine(QStringLiteral("Lista"), woBreakLine);
  Report->HandleNewTableTag_STR(QStringLiteral("BORDER=1 COLUMNS=3 WIDTHS=40, 30,50 CELL_PADDING=1.5"));
  Report->SetColsAlignment(QStringLiteral("L,R,C"));
  Report->SetColsBGs(QStringLiteral("0,,YELLOW"));
  Report->HandleTitleRowTag();
  // The bold tag opens in the first cell and closes in the third, so the formatting has to carry
  // across the cell separators.
  Report->WriteMultiCol(QStringLiteral("<B>Nazwisko|Album|Uwagi</B>|>"), true);
  Report->HandleTitleRowEndTag();
  Report->WriteNextCol(QStringLiteral("<img src=x onerror=alert(1)> & Co"), true);
  Report->WriteNextCol(QStringLiteral("12345"), true);
  // WriteNextRow fills the last cell and ends the row, so two WriteNextCol calls and this one make
  // up the three columns.
  Report->WriteNextRow(QStringLiteral("Zażółć"));
  // The span covers two of the three columns, and the cell written after TableNextCol fills the
  // third.
  Report->WriteCellSpan(QStringLiteral("2"), QStringLiteral("Razem dwie"));
  Report->TableNextCol(QStringLiteral("1"), true);
  Report->WriteNextRow(QStringLiteral("3"));
  Report->WriteNextCol(QStringLiteral("Krótki"), true);
  Report->TableNextRow();
  Report->TableEnd();
  Report->WriteLine(QStringLiteral("Koniec"), woBreakLine);
  Report->EndDoc(true);
  EXPECT_EQ(CompareBytes(Path("tabela.html"), "tabela.html"), QString());
  EXPECT_TRUE(capture.Calls().empty()) << Texts(capture).join(QLatin1Char('\n')).toStdString();
}

// A table running over pages: the title row drawn again on each page goes
// into the copy once, and every data row once.
TEST_F(ReportFilesTest, HtmlCopyHoldsTheRepeatedTitleRowOnce) {
  Reply.File = Path("dlugi.html");
  Report->GenerateHTML = true;
  Report->BeginDoc();
  Report->HandleNewTableTag_STR(QStringLiteral("BORDER=1 COLUMNS=2"));
  Report->HandleTitleRowTag();
  Report->WriteMultiCol(QStringLiteral("Tytul|Drugi|>"), true);
  Report->HandleTitleRowEndTag();
  const int rows = 150;
  for (int i = 0; i < rows; ++i) {
    Report->WriteNextCol(QStringLiteral("w%1").arg(i), true);
    Report->WriteNextRow(QStringLiteral("x"));
  }
  Report->TableEnd();
  const int pages = Report->PageCount() + 1;  // the last page is stored at the end
  Report->EndDoc(true);
  // Guards the test itself: if the 150 rows fitted on one page, the title row would never be
  // repeated and the counts below would prove nothing.
  ASSERT_GT(pages, 2);
  const QString html = FromAnsi(FileBytes(Path("dlugi.html")));
  EXPECT_EQ(html.count(QStringLiteral("Tytul")), 1);
  // 150 data rows and one title row make 151; a title row copied again for another page would
  // raise the count.
  EXPECT_EQ(html.count(QStringLiteral("<TR>")), rows + 1);
  EXPECT_EQ(html.count(QStringLiteral("</TR>")), rows + 1);
  // Searched without the closing bracket, so a tag with attributes is counted too.
  EXPECT_EQ(html.count(QStringLiteral("<TABLE")), 1);
  EXPECT_EQ(html.count(QStringLiteral("</TABLE>")), 1);
}

}  // namespace
