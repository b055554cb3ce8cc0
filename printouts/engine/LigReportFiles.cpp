// The canvas's outputs besides the pages: the HTML copy saved or mailed at
// the end of a document, and the CSV, XML and text files assembled line by
// line in one buffer and written in the ANSI code page with CR LF lines.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "Components/monit/Monit.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "printouts/engine/LigReport.h"

namespace {

const QString XmlStartText =
    QStringLiteral("Szablon eksportujący dane do pliku XML powinien się zaczynać od instrukcji XMLGetFileName;");
// XML_SaveFile looks for the text xml version=" to tell whether a buffer already has its
// declaration, so a change of wording or quotes here must be matched there.
const QString XmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" ?>");

QString NumericReference(char32_t ACode) { return QStringLiteral("&#%1;").arg(uint(ACode)); }

// Every character above ASCII as a numeric reference.
QString AsciiWithReferences(const QString& S) {
  QString out;
  out.reserve(S.size());
  for (char32_t c : S.toUcs4()) {
    if (c < 128)
      out += QChar(char16_t(c));
    else
      out += NumericReference(c);
  }
  return out;
}

// The characters whose ISO-8859-2 byte is stored as the Windows-1250
// character of that byte, so that the ANSI writer puts ISO-8859-2 bytes in
// the file; a character that code page lacks becomes "?".
QString AsIso88592InAnsi(const QString& S) {
  // Starts with a "?" in each position, so a character without an ISO-8859-2 byte needs no branch
  // of its own in the loop.
  QString out(S.size(), QLatin1Char('?'));
  for (qsizetype i = 0; i < S.size(); ++i) {
    const int b = CodePageByte(TCodePage::Iso8859_2, S[i].unicode());
    if (b >= 0) out[i] = QChar(CodePageChar(TCodePage::Windows1250, uchar(b)));
  }
  return out;
}

// The characters the ANSI code page lacks as numeric references.
QString AnsiWithReferences(const QString& S) {
  QString out;
  out.reserve(S.size());
  for (char32_t c : S.toUcs4()) {
    // The range test must come first: the cast to char16_t would cut U+1F600 down to F600 and look
    // up a different character.
    if (c < 0x10000 && CodePageByte(AnsiCodePage, char16_t(c)) >= 0)
      out += QChar(char16_t(c));
    else
      out += NumericReference(c);
  }
  return out;
}

// Prepares text for the single ANSI writer according to the numbers of EncodingOfName: 0 utf-8, 1
// windows-1250, 2 iso-8859-2. Windows-1250 text passes unchanged because ToAnsi converts it when
// the file is written. Apply it once per text, after any escaping.
QString Encoded(const QString& S, int AEncoding) {
  switch (AEncoding) {
    case 0: return AsciiWithReferences(S);
    case 2: return AsIso88592InAnsi(S);
    default: return S;
  }
}

// The encoding of a known name, -1 for any other.
int EncodingOfName(const QString& AName) {
  if (AName.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0) return 0;
  if (AName.compare(QLatin1String("windows-1250"), Qt::CaseInsensitive) == 0) return 1;
  if (AName.compare(QLatin1String("iso-8859-2"), Qt::CaseInsensitive) == 0) return 2;
  return -1;
}

// A parameter without the blanks and double quotes around it.
QString Unquoted(const QString& S) {
  qsizetype a = 0, b = S.size();
  while (a < b && (S[a] == QLatin1Char(' ') || S[a] == QLatin1Char('"'))) ++a;
  while (b > a && (S[b - 1] == QLatin1Char(' ') || S[b - 1] == QLatin1Char('"'))) --b;
  return S.mid(a, b - a);
}

QString WithoutTrailingBlanks(const QString& S) {
  qsizetype n = S.size();
  while (n > 0 && S[n - 1] == QLatin1Char(' ')) --n;
  return S.left(n);
}

// Accepts an optional sign and one decimal comma or point, as in "-5,20", "+7" or ".5". Grouped
// digits or exponents such as "1 000" and "1e5" do not count as numbers.
bool IsNumberText(const QString& S) {
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
  return number.match(S).hasMatch();
}

// A value as a CSV cell: quoted when it holds a blank, ";", a quote or a
// line break; a text a spreadsheet would read as a formula gets a leading "'".
QString CsvValue(const QString& S) {
  QString v = WithoutTrailingBlanks(S);
  static const QString formulaStarts = QStringLiteral("=+-@");
  if (!v.isEmpty() && formulaStarts.contains(v[0]) && !IsNumberText(v)) v.prepend(QLatin1Char('\''));
  // Decided before "{@}" is turned into a blank, so that marker gives a blank without causing
  // quotes: "1{@}000" is written as 1 000, but "1 000" is written in quotes.
  const bool quoted = v.contains(QLatin1Char(' ')) || v.contains(QLatin1Char(';')) ||
                      v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n'));
  v.replace(QStringLiteral("{@}"), QStringLiteral(" "));
  if (quoted) v = QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  return v;
}

// An element name with every character XML does not allow there as "_";
// with AAsciiOnly also every letter above ASCII, which a name cannot carry
// as a reference.
QString XmlName(const QString& S, bool AAsciiOnly) {
  QString n = S;
  for (qsizetype i = 0; i < n.size(); ++i) {
    const QChar c = n[i];
    if (AAsciiOnly && c.unicode() >= 128) {
      n[i] = QLatin1Char('_');
      continue;
    }
    const bool start = c.isLetter() || c == QLatin1Char('_');
    const bool inner = start || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
    if (!(i == 0 ? start : inner)) n[i] = QLatin1Char('_');
  }
  return n;
}

// "&" has to be replaced first; done later, it would also escape the "&" of the "&lt;" and "&gt;"
// just inserted.
QString XmlEscaped(const QString& S) {
  QString v = S;
  return v.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
      .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
      .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// The size in characters that the lines will have when written, with 2 added per line for the CR
// LF of WriteLines: "ab" and an empty line give 4 + 2 = 6. XML_Begin compares it with the split
// size.
qsizetype TextLength(const QStringList& ALines) {
  qsizetype n = 0;
  for (const QString& line : ALines) n += line.size() + 2;
  return n;
}

bool IsBlank(const QStringList& ALines) {
  for (const QString& line : ALines)
    if (!line.trimmed().isEmpty()) return false;
  return true;
}

// Writes the lines in the ANSI code page, each ended by CR LF; false with
// the reason when the file cannot be written whole.
bool WriteLines(const QString& AFileName, const QStringList& ALines, QString& AError) {
  QByteArray bytes;
  for (const QString& line : ALines) bytes += ToAnsi(line) + QByteArrayLiteral("\r\n");
  QFile f(AFileName);
  // A short write and a failed flush both count as failure: data may still sit in the buffer of
  // QFile after write, so a full disk can show up only at the flush.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
    AError = f.errorString();
    return false;
  }
  f.close();
  // Closing can fail as well, so the error state is read once more before success is reported.
  if (f.error() != QFileDevice::NoError) {
    AError = f.errorString();
    return false;
  }
  return true;
}

void ShowWriteFailure(const QString& AFileName, const QString& AError) {
  MsgError(QStringLiteral("Nie udało się zapisać pliku: ") + AFileName +
           QStringLiteral("||Dysk może być pełny lub zabezpieczony przed zapisem albo plik jest używany przez "
                          "inny program.||||<i>") +
           AError + QStringLiteral("</i>"));
}

// Writes a buffer with the messages of the file outputs.
void SaveBuffer(const QString& AFileName, const QStringList& ALines, bool AShowInfo) {
  if (IsBlank(ALines)) {
    MsgWarning(QStringLiteral("Z powodu braku danych do eksportu nie zapisano pliku ") + AFileName);
    return;
  }
  QString error;
  if (!WriteLines(AFileName, ALines, error))
    ShowWriteFailure(AFileName, error);
  else if (AShowInfo)
    MsgInfo(QStringLiteral("Dane zapisano do pliku ") + AFileName);
}

// The name of split part AIndex of the chosen file, beside it.
QString PartName(const QString& AFirst, int AIndex) {
  const QFileInfo info(AFirst);
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  return info.dir().filePath(info.completeBaseName() + QLatin1Char('_') + QString::number(AIndex) + suffix);
}

// The first part number (1 to 100) whose file does not exist, or 0.
int FreePart(const QString& AFirst) {
  for (int i = 1; i <= 100; ++i)
    if (!QFileInfo::exists(PartName(AFirst, i))) return i;
  return 0;
}

// Asks for the output file; the chosen name, empty when cancelled.
QString AskFileName(const QString& ADefaultExt, const QString& AFilter, const QString& ATitle) {
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = ADefaultExt;
  dialog.Filter = AFilter;
  dialog.Title = ATitle;
  return dialog.Execute() ? dialog.FileName : QString();
}

// Frees the buffer and starts the output under the name the user chooses.
void ChooseOutput(TLigReport& R, const QString& ADefaultExt, const QString& AFilter, const QString& ATitle,
                  bool AResetEncoding) {
  R.FCSV_Buffer.reset();
  R.FCSV_Line.clear();
  R.FXML_Indent = 0;
  R.FCSV_FileName = AskFileName(ADefaultExt, AFilter, ATitle);
  // FCSV_FileName moves on to part names when an XML file is split; this copy keeps the chosen
  // name, from which the part names are built and by which XML_SaveFile sees whether a split took
  // place.
  R.FCSV_FileName0 = R.FCSV_FileName;
  if (R.FCSV_FileName.isEmpty()) return;
  R.FCSV_Buffer = std::make_unique<QStringList>();
  if (AResetEncoding) R.FXML_Encoding = 1;
}

// True outside the counting pass when an XML file is being assembled; the
// warning without one.
bool XmlBufferReady(const TLigReport& R) {
  if (R.CountingPages) return false;
  if (!R.FCSV_Buffer) WarningIgn(QStringLiteral("xmlBeg"), XmlStartText);
  return bool(R.FCSV_Buffer);
}

// The encoding of a name into AEncoding; an
// unknown name leaves it and says so in the words of ACommand.
void SetEncoding(int& AEncoding, const QString& AName, const QString& ACommand) {
  const int encoding = EncodingOfName(AName);
  if (encoding < 0)
    MsgWarning(QStringLiteral("W instrukcji ") + ACommand +
               QStringLiteral(" podano nieznaną nazwę kodowania.||Obsługiwane są kodowania: <b>utf-8</b>, "
                              "<b>iso-8859-2</b> oraz <b>windows-1250</b>"));
  else
    AEncoding = encoding;
}

// Three blanks per level, so level 2 gives six.
QString Indent(int ALevel) { return QString(3 * ALevel, QLatin1Char(' ')); }

}  // namespace

// ------------------------------------------------------------- HTML copy

void TLigReport::EndDocOutputs(bool ALastOne) {
  // With mailing on, SendMail has already sent and cleared the HTML for each person, so no copy is
  // offered for saving.
  if (ALastOne && GenerateHTML && !EnableSendMail) {
    const QString framed = FramedHTML();
    HideWaitWindow();
    const QString name = AskFileName(QStringLiteral("HTML"),
                                     QStringLiteral("Pliki HTML (*.html; *.htm)|*.html;*.htm|"
                                                    "Wszystkie pliki (*.*)|*.*"),
                                     QStringLiteral("Podaj nazwę pliku HTML"));
    QString error;
    if (!name.isEmpty() &&
        !WriteLines(name, AnsiWithReferences(framed).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))),
                    error))
      ShowWriteFailure(name, error);
  }
  // The first number includes the second, as SendMail counts a person before looking at the
  // address: 5 persons with 2 lacking an address means 3 messages were passed on.
  if (EnableSendMail && FMailNoAddress > 0)
    MsgError(QStringLiteral("Wystąpiły osoby nie posiadające adresu e-mail, wiadomość nie może zostać im "
                            "dostarczona. Uzupełnij brakujące dane i ponów operację dla tych osób. Liczba osób "
                            "zaznaczonych : %1  Liczba osób bez adresu   : %2")
                 .arg(FMailPersons)
                 .arg(FMailNoAddress));
}

// The charset named here has to agree with the code page in which WriteLines stores the file.
QString TLigReport::FramedHTML() const {
  return QStringLiteral("<html>\r\n<head>\r\n  <meta http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=windows-1250\"></head>\r\n\r\n<BODY>\r\n <basefont face=\"Arial, Verdana, "
                        "Tahoma\">\r\n") +
         HTML + QStringLiteral("\r\n</body>\r\n</html>");
}

void TLigReport::SendMail(const QString& AAddress, const QString& ASubject) {
  if (!EnableSendMail) return;
  if (!REP_SQLSendMail) {
    MsgWarning(QStringLiteral("Zmienna REP_SQLSendMail nie została zainicjowana!"));
    // Switching mailing off makes the warning appear once; the next calls return at the top.
    EnableSendMail = false;
    return;
  }
  ++FMailPersons;
  if (!AAddress.isEmpty()) {
    QString answer;
    REP_SQLSendMail(AAddress, QString(), QString(), ASubject, GetCharTrue(), FramedHTML(), QString(), answer);
  } else {
    ++FMailNoAddress;
  }
  // The HTML gathered so far belongs to this person alone. It is dropped even without an address,
  // so that it cannot end up in the next person's message.
  HTML.clear();
}

// ----------------------------------------------------- choosing the file

void TLigReport::CSV_GetFileName() {
  if (CountingPages) return;
  ChooseOutput(*this, QStringLiteral("CSV"),
               QStringLiteral("Pliki CSV dla Excela (*.csv)|*.CSV|Wszystkie pliki (*.*)|*.*"),
               QStringLiteral("Podaj nazwę nowego pliku CSV"), true);
}

// Also forgets the splitting set for an earlier file, so XML_FileSplitting has to be called after
// this method.
void TLigReport::XML_GetFileName() {
  if (CountingPages) return;
  FXML_Encoding = 1;
  FXMLFileSplitSize = 1000;
  FXMLFileSplitSect.clear();
  FXMLFileSplitFinalSect.clear();
  ChooseOutput(*this, QStringLiteral("XML"), QStringLiteral("Pliki XML(*.xml)|*.XML|Wszystkie pliki (*.*)|*.*"),
               QStringLiteral("Podaj nazwę nowego pliku XML"), false);
}

void TLigReport::CreateFile(const QString& AFileExtension) {
  if (CountingPages) return;
  QString ext;
  // Keeps only letters and digits, so "*.txt" gives "txt". The extension becomes part of the
  // dialog filter, where "|" and "*" have a meaning of their own.
  for (QChar c : AFileExtension)
    if (c.isLetterOrNumber()) ext += c;
  if (ext.isEmpty()) {
    // Clears the whole output state, so that the WriteToFile and CloseFile calls that follow do
    // nothing instead of adding to an earlier file.
    FCSV_Buffer.reset();
    FCSV_Line.clear();
    FCSV_FileName.clear();
    FCSV_FileName0.clear();
    MsgWarning(QStringLiteral("W instrukcji CreateFile podano nieprawidłowe rozszerzenie pliku."));
    return;
  }
  ChooseOutput(*this, ext,
               QStringLiteral("Pliki ") + ext.toUpper() + QStringLiteral(" (*.") + ext.toLower() +
                   QStringLiteral(")|*.") + ext + QStringLiteral("|Wszystkie pliki (*.*)|*.*"),
               QStringLiteral("Podaj nazwę nowego pliku ") + ext, true);
}

// ------------------------------------------------------------------- CSV

void TLigReport::CSV_PutData(const QString& S) {
  if (FCSV_FileName.isEmpty() || !FCSV_Buffer || CountingPages) return;
  // Each cell is followed by ";", the last one too, so two cells give "a;b;". The line stays in
  // FCSV_Line until CSV_NextLine moves it to the buffer.
  FCSV_Line += Encoded(CsvValue(S), FXML_Encoding) + QLatin1Char(';');
}

void TLigReport::CSV_NextLine() {
  if (FCSV_FileName.isEmpty() || !FCSV_Buffer || CountingPages) return;
  FCSV_Buffer->append(FCSV_Line);
  FCSV_Line.clear();
}

// Saves only lines ended with CSV_NextLine; cells still in FCSV_Line are dropped. The buffer is
// freed afterwards, so a second call does nothing until a new file is chosen.
void TLigReport::CSV_SaveFile() {
  if (FCSV_FileName.isEmpty() || !FCSV_Buffer || CountingPages) return;
  CSV_ExportMode = true;
  SaveBuffer(FCSV_FileName, *FCSV_Buffer, true);
  FCSV_Buffer.reset();
  FCSV_Line.clear();
}

// ------------------------------------------------------------ text files

void TLigReport::FileEncoding(const QString& AEncodingName) {
  if (CountingPages) return;
  if (!FCSV_Buffer) {
    WarningIgn(QStringLiteral("xmlEnc"),
               QStringLiteral("Szablon eksportujący dane do pliku powinien się zaczynać od instrukcji "
                              "CreateFile(rozszerzenie);"));
    return;
  }
  // Affects only text added from now on, because lines already in the buffer were encoded when
  // they were added. Call it before the first write.
  SetEncoding(FXML_Encoding, Unquoted(AEncodingName), QStringLiteral("FileEncoding"));
}

void TLigReport::WriteToFile(const QString& AText) {
  if (FCSV_FileName.isEmpty() || !FCSV_Buffer || CountingPages) return;
  FCSV_Buffer->append(Encoded(QString(AText).replace(QStringLiteral("{@}"), QStringLiteral(" ")), FXML_Encoding));
}

void TLigReport::CloseFile() { CSV_SaveFile(); }

// ------------------------------------------------------------------- XML

void TLigReport::XML_Encoding(const QString& AEncodingName) {
  if (CountingPages) return;
  if (!FCSV_Buffer) {
    WarningIgn(QStringLiteral("xmlEnc"), XmlStartText);
    return;
  }
  const QString name = Unquoted(AEncodingName);
  SetEncoding(FXML_Encoding, name, QStringLiteral("XMLEncoding"));
  // Put in front, so the declaration is the first line even when elements were added earlier.
  FCSV_Buffer->prepend(XmlDeclaration.arg(name));
  ++FXML_Indent;
}

// Besides opening the element, this is the only place where a file is split: just before the split
// section starts, once the buffer has passed the size limit. The part is saved under a free number
// and the section opens in a fresh buffer.
void TLigReport::XML_Begin(const QString& ASectionName) {
  if (!XmlBufferReady(*this)) return;
  const QString name = Unquoted(ASectionName);
  if (!FXMLFileSplitSect.isEmpty() && name.compare(FXMLFileSplitSect, Qt::CaseInsensitive) == 0 &&
      TextLength(*FCSV_Buffer) / 1024 > FXMLFileSplitSize) {
    // The final section encloses the repeated ones: it is closed at the end of the saved part and
    // opened again in the next. It must differ from the split section, as reopening it calls this
    // method again.
    const bool final = !FXMLFileSplitFinalSect.isEmpty() &&
                       FXMLFileSplitFinalSect.compare(FXMLFileSplitSect, Qt::CaseInsensitive) != 0;
    const int part = FreePart(FCSV_FileName0);
    // When all 100 part numbers are taken there is no split, and the output goes on growing in the
    // current buffer.
    if (part > 0) {
      if (final) XML_End(FXMLFileSplitFinalSect);
      SaveBuffer(PartName(FCSV_FileName0, part), *FCSV_Buffer, false);
      // Only a provisional name, not checked here; XML_SaveFile looks for another free number if
      // this file exists by then.
      FCSV_FileName = PartName(FCSV_FileName0, part + 1);
      FCSV_Buffer = std::make_unique<QStringList>();
      if (final) XML_Begin(FXMLFileSplitFinalSect);
    }
  }
  FCSV_Buffer->append(Indent(FXML_Indent) + QLatin1Char('<') + Encoded(name, FXML_Encoding) + QLatin1Char('>'));
  ++FXML_Indent;
}

void TLigReport::XML_End(const QString& ASectionName) {
  if (!XmlBufferReady(*this)) return;
  // The level drops before the line is added, so the closing tag lines up with its opening tag.
  // The floor of 0 covers an end without a beginning.
  FXML_Indent = std::max(0, FXML_Indent - 1);
  FCSV_Buffer->append(Indent(FXML_Indent) + QStringLiteral("</") + Encoded(Unquoted(ASectionName), FXML_Encoding) +
                      QLatin1Char('>'));
}

void TLigReport::XML_Put(const QString& AParams) {
  if (!XmlBufferReady(*this)) return;
  // Only the first comma separates, so the value may hold commas: kwota, "1,50" gives the name
  // kwota and the value 1,50.
  const qsizetype comma = AParams.indexOf(QLatin1Char(','));
  if (comma < 0) {
    MsgError(QStringLiteral("W instrukcji XML_Put nie podano dwóch parametrów rozdzielonych przecinkiem!||Składnia: "
                            "XML_Put(nazwa_sekcji, wartość);||||Podane parametry: ") +
             AParams);
    return;
  }
  const QString name = Encoded(XmlName(Unquoted(AParams.left(comma)), FXML_Encoding == 0), FXML_Encoding);
  // Escaping comes before encoding: with utf-8 Encoded produces references such as "&#261;", whose
  // "&" must not be escaped again.
  const QString value = Encoded(XmlEscaped(Unquoted(AParams.mid(comma + 1))), FXML_Encoding);
  FCSV_Buffer->append(Indent(FXML_Indent) + QLatin1Char('<') + name + QLatin1Char('>') + value + QStringLiteral("</") +
                      name + QLatin1Char('>'));
}

void TLigReport::XML_FileSplitting(const QString& ASizeKB, const QString& ASection, const QString& AFinalSection) {
  // In units of 1024 characters, as measured in XML_Begin, with 1000 as the fallback value.
  FXMLFileSplitSize = StrAsIntDef(ASizeKB.trimmed(), 1000);
  FXMLFileSplitSect = ASection.trimmed();
  FXMLFileSplitFinalSect = AFinalSection.trimmed();
  // Equal names, compared without regard to case, would make one section both the repeated and the
  // enclosing one, so only the first role is kept.
  if (!FXMLFileSplitSect.isEmpty() && FXMLFileSplitSect.compare(FXMLFileSplitFinalSect, Qt::CaseInsensitive) == 0) {
    MsgError(QStringLiteral("W poleceniu XML_FileSplitting podano dwie takie same nazwy sekcji - jest to "
                            "niedozwolone dlatego ignorujemy trzeci parametr tego polecenia."));
    FXMLFileSplitFinalSect.clear();
  }
}

void TLigReport::XML_SaveFile(bool AShowMesg) {
  if (FCSV_FileName.isEmpty() || !FCSV_Buffer || CountingPages) return;
  CSV_ExportMode = true;
  // Without a call of XML_Encoding the text is in the default encoding set by XML_GetFileName, and
  // the declaration added here names that one.
  if (!FCSV_Buffer->join(QString()).contains(QStringLiteral("xml version=\"")))
    FCSV_Buffer->prepend(XmlDeclaration.arg(QStringLiteral("windows-1250")));
  QString name = FCSV_FileName;
  // After a split the last part goes beside the others, never over a file.
  if (name != FCSV_FileName0 && QFileInfo::exists(name)) {
    const int part = FreePart(FCSV_FileName0);
    if (part > 0) name = PartName(FCSV_FileName0, part);
  }
  // Reached with an existing file only when FreePart found no free number. The file chosen in the
  // dialog is exempt, so without a split it may be overwritten.
  if (name != FCSV_FileName0 && QFileInfo::exists(name))
    ShowWriteFailure(name, QStringLiteral("Plik już istnieje."));
  else
    SaveBuffer(name, *FCSV_Buffer, AShowMesg);
  FCSV_Buffer.reset();
}
