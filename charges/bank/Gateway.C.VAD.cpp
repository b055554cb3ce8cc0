/*
 * Turns the text of a bank's file of incoming transfers into position records and writes nothing
 * to the database. Raw bytes become lines first, and the lines then take one of two routes: a
 * reader object chosen by the factory, whose records are fetched one by one, or a single function
 * that recognises several file dialects. Both routes cut fields off the front of a line, so the
 * order of the calls is the order of the columns. One unreadable date or amount rejects the whole
 * file: the reader raises EConvertError, the function returns its result with the error text, the
 * line number and no positions.
 */
#include "charges/bank/Gateway.C.VAD.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.MjrDef.h"
#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"

namespace {

const QString KBadHeader = QStringLiteral("Brak poprawnej struktury nagłówka pliku!");
const QString KBadFooter = QStringLiteral("Brak poprawnej struktury stopki pliku!");
const QString KBadRecord =
    QStringLiteral("Nieprawidłowa struktura danych operacji (nieprawidłowy format pliku?)!||Import został wstrzymany.");
const QString KBadAccountID =
    QStringLiteral("Nieprawidłowy ID rachunku!||Proszę sprawdzić ustawienia kont wirtualnych w Tarvo.");

// "Linia nr 5: ..." with the rest of the message.
QString LineError(int ALine, const QString& AWhat) {
  return QStringLiteral("Błąd w linii nr %1 pliku: %2||Nic nie zostało zaimportowane.").arg(ALine).arg(AWhat);
}

// A decimal amount with "." or ",", at most four decimals.
std::optional<TChargeAmount> DecimalAmount(const QString& AText) {
  // The pattern runs before Parse, so grouped text such as "1 234,50" gives nullopt, not a partial
  // number. "+12,5" passes and reaches Parse without its plus; a minus is kept.
  static const QRegularExpression number(QStringLiteral("^[-+]?\\d{1,14}([.,]\\d{1,4})?$"));
  const QString t = AText.trimmed();
  if (!number.match(t).hasMatch()) return std::nullopt;
  return TChargeAmount::Parse(t.startsWith(u'+') ? t.mid(1) : t);
}

// An amount in grosze: a whole number.
std::optional<TChargeAmount> GroszeAmount(const QString& AText) {
  static const QRegularExpression number(QStringLiteral("^-?\\d{1,15}$"));
  const QString t = AText.trimmed();
  if (!number.match(t).hasMatch()) return std::nullopt;
  // Units are ten-thousandths of a zloty, hence the factor 100: "15000" grosze becomes 1500000
  // units, that is 150 zł. With at most 15 digits the product stays below 10^17 and cannot
  // overflow 64 bits.
  return TChargeAmount::FromUnits(t.toLongLong() * 100);
}

bool IsDay(const QString& AText) {
  // The calendar is checked as well as the shape: "2024-02-30" is refused.
  return AText.size() == 10 && QDate::fromString(AText, QStringLiteral("yyyy-MM-dd")).isValid();
}

// This and FromDMY cut by position and check nothing; Day tests the digits before and the calendar
// after. "20240315" here and "15032024" there both give "2024-03-15".
QString FromYMD(const QString& A) { return A.left(4) + u'-' + A.mid(4, 2) + u'-' + A.mid(6, 2); }
QString FromDMY(const QString& A) { return A.mid(4, 4) + u'-' + A.mid(2, 2) + u'-' + A.left(2); }

QString Name150(const QString& A) { return A.left(150); }

// Without the dictionary the result is a default vector, so the decoded values below are then
// those of an empty TStudyVector.
TStudyVector VectorOfAccount(const QString& AAccount) {
  if (TTDic_MjrDef* defs = TTDictionary::GetTDicMajorsDef()) return defs->GetVectorByAccount(AAccount);
  return {};
}

}  // namespace

// A byte order mark decides the encoding; without one the bytes are taken as Windows-1250, so
// UTF-8 text needs its mark to be read properly.
QStringList VADFileLines(const QByteArray& ABytes) {
  QString text;
  if (ABytes.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(ABytes.mid(3));
  } else if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF")) {
    QStringDecoder d(ABytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    text = d.decode(ABytes.mid(2));
  } else {
    text = DecodeCodePage(ABytes, TCodePage::Windows1250);
  }
  QStringList lines = text.split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  // Trailing blank lines and a lone 0x1A must go because ReadVADFile takes the last line as the
  // footer in some dialects. Blank lines further up stay, which keeps list indexes in step with
  // the file's line numbers. An empty file ends as an empty list.
  while (!lines.isEmpty() && (lines.last().trimmed().isEmpty() || lines.last() == QString(QChar(0x1A))))
    lines.removeLast();
  return lines;
}

// Removes the first field from ALine and returns it, so repeated calls walk through the columns.
// With a comma, the line "a,b",5 (quotes included) yields a,b when quotes are stripped and leaves
// 5.
QString CutVADField(QString& ALine, QChar ASeparator, bool AWindowRules, bool AStripQuotes) {
  qsizetype start = 0;
  while (start < ALine.size() && ALine[start] == u' ') ++start;
  if (start > 0) ALine.remove(0, start);
  qsizetype at = ALine.indexOf(ASeparator);
  bool quotedToEnd = false;
  // An opening quote protects separators only if the next quote is directly followed by a
  // separator or ends the line. Otherwise the cut falls at the first separator found above.
  if (ALine.startsWith(u'"')) {
    const qsizetype close = ALine.indexOf(u'"', 1);
    if (close > 0 && close + 1 < ALine.size() && ALine[close + 1] == ASeparator) at = close + 1;
    // A quoted last field keeps the separators inside its quotes.
    else if (close > 0 && close + 1 == ALine.size()) quotedToEnd = true;
  }
  QString field;
  // The two callers differ here. Without window rules a field lacking its separator reads as empty
  // and the line keeps its text; with them the remainder is the last field, and further calls
  // return empty strings.
  if (at < 0 || quotedToEnd) {
    if (!AWindowRules) return QString();
    field = ALine;
    ALine.clear();
  } else {
    field = ALine.left(at);
    ALine.remove(0, at + 1);
  }
  while (!field.isEmpty() && field.back() == u' ') field.chop(1);
  // Trailing blanks were removed just above, so for a quoted field the first and last characters
  // dropped here are its quotes.
  if (AStripQuotes && field.contains(u'"')) field = field.mid(1, field.size() - 2);
  return field;
}

QString VADAccountID(const QString& AAccountNumber, const QString& ASchoolNo) {
  QString n = AAccountNumber.trimmed();
  // An IBAN's country code before the 26 digits.
  if (n.size() == 28 && n[0].isLetter() && n[1].isLetter()) n = n.mid(2);
  // Skips the two check digits, the eight-digit bank number and the school number, and returns
  // what remains of the 26 digits. A four-character school number gives 12 characters from index
  // 14; a number that is too short gives a shorter or empty ID.
  return n.mid(ASchoolNo.size() + 10, 16 - ASchoolNo.size());
}

// Cuts two, two and the rest: "0312345" becomes "03", "12" and "345". A part of four characters or
// fewer leaves the third piece empty.
TVADPayerPart TVADPayerPart::Split(const QString& APart) {
  return {APart.left(2), APart.mid(2, 2), APart.size() >= 5 ? APart.mid(4) : QString()};
}

// ------------------------------------------------------------------ records

TSPMData::TSPMData(const QString& ASchoolNo) : FSchoolNo(ASchoolNo) {}

// Slices the account ID by fixed positions. For "112345620503" the account type is "1", the album
// "123456", the study system "2", the faculty "05" and the charge type "3"; index 10 is not used
// alone. StudCode overlaps the others and is "45620503". Positions past the end of a short ID
// become empty strings.
void TSPMDataKJ::SetAccountNumber(const QString& AValue) {
  FAccountNumber = AValue;
  const QString id = GetAccountID();
  AccountType = id.left(1);
  Album = id.mid(1, 6);
  StudySystem = id.mid(7, 1);
  Faculty = id.mid(8, 2);
  ChargeType = id.mid(11, 1);
  StudCode = id.mid(4);
}

QString TSPMDataKJ::GetDecodedFaculty() const { return QString::number(VectorOfAccount(GetMajorAccountID()).FFaculty); }
QString TSPMDataKJ::GetDecodedMajor() const { return QString::number(VectorOfAccount(GetMajorAccountID()).FMajor); }
QString TSPMDataKJ::GetDecodedStudySystem() const {
  return QString::number(VectorOfAccount(GetMajorAccountID()).FStudySystem);
}

// Maps the single character from the account to a charge type code held as text. "8" also takes
// the second faculty digit, so faculty "05" gives "85"; an unlisted character gives "0".
QString TSPMDataKJ::GetDecodedChargeType() const {
  if (ChargeType == QLatin1String("1")) return QStringLiteral("3");
  if (ChargeType == QLatin1String("2")) return QStringLiteral("52");
  if (ChargeType == QLatin1String("3")) return QStringLiteral("4");
  if (ChargeType == QLatin1String("4")) return QStringLiteral("6");
  if (ChargeType == QLatin1String("8")) return QStringLiteral("8") + Faculty.mid(1, 1);
  return QStringLiteral("0");
}

// ------------------------------------------------------------------ readers

TSPMReader::TSPMReader() = default;

// The base reader ignores the lines and just rewinds; TSPMReaderKJ overrides this with real
// parsing.
void TSPMReader::Read(const QStringList&) { index = -1; }

void TSPMReader::Clear() {
  data.clear();
  index = -1;
}

// The index rests at -1, before the first record, hence the increment before the access. The
// record still belongs to the reader, so the pointer dies at the next Clear, which
// TSPMReaderKJ::Read also calls.
TSPMData* TSPMReader::Next() {
  if (!HasNext()) return nullptr;
  return data[static_cast<size_t>(++index)].get();
}

QString TSPMReader::NextField(QString& ALine) { return CutVADField(ALine, separator, false, false); }

// In elixmas mode no field is cut, so the following read starts at the same column.
QString TSPMReader::ReadDocumentNumber(QString& ALine) { return elixmas ? QString() : NextField(ALine).left(40); }

// Works on a copy, leaving the caller's line whole. The configured tag, in any letter case, means
// an ordinary header; "111" means elixmas; anything else raises.
bool TSPMReader::IsElixmasHeader(const QString& ALine) {
  QString line = ALine;
  const QString first = NextField(line);
  if (first.compare(tag, Qt::CaseInsensitive) == 0) return false;
  if (first == QLatin1String("111")) return true;
  throw EConvertError(KBadHeader);
}

// Cuts the first field even when it does not match. The caller stores the answer in the record's
// Valid flag and goes on reading, so a mismatch does not stop the import by itself.
bool TSPMReader::IsValidPosition(QString& ALine) {
  const QString f = NextField(ALine);
  return f.compare(sectionId, Qt::CaseInsensitive) == 0 || (elixmas && f == QLatin1String("711"));
}

int TSPMReader::ReadHeader(const QStringList&) { return 0; }

QString TSPMReader::ReadPositionDate(QString& ALine) { return FormatDate(NextField(ALine)); }

QString TSPMReader::FormatDate(const QString& AText) {
  return AText.left(4) + u'-' + AText.mid(4, 2) + u'-' + AText.mid(6, 2);
}

QString TSPMReader::ReadAccountNumber(QString& ALine) { return NextField(ALine).mid(2); }

QString TSPMReader::ReadFromName(QString& ALine) { return Name150(NextField(ALine)); }

// The error raised here carries no line number; Read catches it and adds one.
QString TSPMReader::ReadAmount(QString& ALine) {
  const QString text = NextField(ALine);
  const auto a = DecimalAmount(text);
  if (!a) throw EConvertError(QStringLiteral("kwota \"%1\" nie jest liczbą").arg(text));
  return a->SQL4();
}

QString TSPMReader::ReadDescription(QString& ALine) { return ReadFromName(ALine); }

TSPMReaderKJ::TSPMReaderKJ(const QString& ASchoolNo) : schoolNo(ASchoolNo.trimmed()) {
  separator = u';';
  tag = QStringLiteral("Data");
}

// Expects a separator of any kind between the parts, unlike the base version with its eight
// digits: "2024.03.15" becomes "2024-03-15".
QString TSPMReaderKJ::FormatDate(const QString& AText) {
  return AText.left(4) + u'-' + AText.mid(5, 2) + u'-' + AText.mid(8, 2);
}

// Returns the index of the first position line. The report number joins the first fields of the
// first and last operations: "2024.03.01" and "2024.03.15" give "2024_03_01-15", while equal
// fields give no suffix.
int TSPMReaderKJ::ReadHeader(const QStringList& ALines) {
  if (ALines.isEmpty()) throw EConvertError(KBadHeader);
  elixmas = IsElixmasHeader(ALines.first());
  header.Elixmas = elixmas;
  if (ALines.size() < 2) throw EConvertError(QStringLiteral("Plik nie zawiera żadnej operacji.||Wyciąg nie został dodany."));
  QString second = ALines[1], last = ALines.last();
  const QString first = NextField(second), final = NextField(last);
  header.ReportNumber = QString(first).replace(u'.', u'_');
  if (final != first) header.ReportNumber += u'-' + final.mid(8, 2);
  return 1;
}

// All or nothing: old records are dropped before the header is checked, and a failure in any line
// empties the list again before raising. The calls inside the loop each consume columns from the
// same line, so they must not be reordered.
void TSPMReaderKJ::Read(const QStringList& ALines) {
  Clear();
  header = TSPMHeader();
  const int from = ReadHeader(ALines);
  for (int i = from; i < ALines.size(); ++i) {
    QString line = ALines[i];
    auto d = std::make_unique<TSPMDataKJ>(schoolNo);
    d->LineNo = i + 1;
    try {
      d->Valid = IsValidPosition(line);
      d->DocumentNumber = ReadDocumentNumber(line);
      d->PositionDate = ReadPositionDate(line);
      // FormatDate merely rearranges characters, so this check is what stops a malformed date from
      // entering a record.
      if (!IsDay(d->PositionDate)) throw EConvertError(QStringLiteral("data operacji"));
      d->SetAccountNumber(ReadAccountNumber(line));
      d->FromName = ReadFromName(line);
      d->Amount = ReadAmount(line);
      d->Description = ReadDescription(line);
      d->FKSource = NextField(line).left(20);
    } catch (const Exception& e) {
      Clear();
      throw EConvertError(LineError(i + 1, e.Message()));
    }
    data.push_back(std::move(d));
  }
  index = -1;
}

namespace {
// One reader is shared by the whole program; the local static is built on first use, so no other
// global has to exist before it.
std::shared_ptr<ISPMReader>& TheReader() {
  static std::shared_ptr<ISPMReader> reader;
  return reader;
}
}  // namespace

// While a reader exists this does nothing, so a changed VACC_MODE or SCHOOLNO takes effect only
// after TearDown.
void TSPMReaderFactory::SetUp() {
  if (TheReader()) return;
  if (TSettings::StrDef(QStringLiteral("VACC_MODE"), QString()).trimmed() == QLatin1String("zuh"))
    TheReader() = std::make_shared<TSPMReaderKJ>(TSettings::StrDef(QStringLiteral("SCHOOLNO"), QString()));
  else
    TheReader() = std::make_shared<TSPMReader>();
}

std::shared_ptr<ISPMReader> TSPMReaderFactory::GetReader() {
  if (!TheReader()) SetUp();
  return TheReader();
}

void TSPMReaderFactory::TearDown() { TheReader().reset(); }

// ------------------------------------------------------- window dialects

namespace {

// Holds its own copy of a line together with the separator and quote rule of the mode given at
// construction: "xr" cuts at "|" and keeps quotes, the others cut at a comma and strip them.
class TWindowCutter {
public:
  TWindowCutter(const QString& ALine, const QString& AMode)
      : FLine(ALine), FSep(AMode == QLatin1String("xr") ? u'|' : u','), FStrip(AMode != QLatin1String("xr")) {}
  QString Next() { return CutVADField(FLine, FSep, true, FStrip); }
  void Skip(int ACount) {
    for (int i = 0; i < ACount; ++i) Next();
  }
  QString Rest() const { return FLine; }

private:
  QString FLine;
  QChar FSep;
  bool FStrip;
};

// Thrown by the field helpers below and caught inside ReadVADFile, which adds the line number and
// turns it into the returned error.
struct TBadLine {
  QString What;
  int Line = 0;  // 0: the line being read
};

// Digits are tested first because the rearranging cuts by position; the calendar test then refuses
// text such as "31022024" read day first.
QString Day(const QString& AText, bool ADayFirst) {
  const QString t = AText.trimmed();
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  if (!eight.match(t).hasMatch()) throw TBadLine{QStringLiteral("data \"%1\"").arg(t)};
  const QString d = ADayFirst ? FromDMY(t) : FromYMD(t);
  if (!IsDay(d)) throw TBadLine{QStringLiteral("data \"%1\"").arg(t)};
  return d;
}

QString WrittenDay(const QString& AText) {
  const QString t = AText.trimmed();
  if (!IsDay(t)) throw TBadLine{QStringLiteral("data \"%1\"").arg(t)};
  return t;
}

TChargeAmount Grosze(const QString& AText) {
  const auto a = GroszeAmount(AText);
  if (!a) throw TBadLine{QStringLiteral("kwota \"%1\"").arg(AText.trimmed())};
  return *a;
}

TChargeAmount Decimal(const QString& AText) {
  const auto a = DecimalAmount(AText);
  if (!a) throw TBadLine{QStringLiteral("kwota \"%1\"").arg(AText.trimmed())};
  return *a;
}

QString Unquoted(QString A) { return A.remove(u'"'); }

// Four lines of a name or title, joined by single blanks.
QString FourLines(TWindowCutter& ACut) {
  // Four columns are consumed even when some are empty, which keeps the later columns aligned.
  // "A", "", "B", "" gives "A B".
  QStringList parts;
  for (int i = 0; i < 4; ++i) parts << Unquoted(ACut.Next()).trimmed();
  parts.removeAll(QString());
  return parts.join(u' ');
}

// The header's two decimals.
QString Shown2(TChargeAmount A) { return A.SQL2(); }

}  // namespace

// Settles the dialect, reads header and footer, then reads the positions in one pass. Callers must
// look at Error, since bad content is reported there and not raised.
TVADFile ReadVADFile(const QStringList& ALines, const TVADSettings& ASettings) {
  TVADFile f;
  f.Mode = ASettings.Mode.trimmed();
  // "--" marks a value not found yet; PosCount and Total are compared with it later and filled
  // from the lines if neither header nor footer gave them.
  for (QString* s : {&f.UserID, &f.ProcessDate, &f.RepDate, &f.PosCount, &f.Total, &f.Account, &f.AccountID,
                     &f.ClientName, &f.RepNum})
    *s = QStringLiteral("--");
  const auto fail = [&f](int ALine, const QString& AText) {
    f.Error = AText;
    f.ErrorLine = ALine;
    f.Positions.clear();
    return f;
  };
  if (ALines.isEmpty()) return fail(0, KBadHeader);
  const QString baseName = QFileInfo(ASettings.FileName).completeBaseName().left(20);
  QString& mode = f.Mode;
  // Captures the mode by reference, so tests made after detection see the detected dialect and not
  // the configured one.
  const auto is = [&mode](const char* A) { return mode == QLatin1String(A); };

  // Detection.
  if (ALines[0].startsWith(QLatin1String("\"01\"")) && !is("oq")) mode = QStringLiteral("tz");
  if (!is("vx") && ALines.size() > 1 && ALines[1].startsWith(QLatin1String("02,\"Incoming Payment\",\"")) && !is("dq"))
    mode = QStringLiteral("yv");
  TWindowCutter head(ALines[0], mode);
  const QString first = head.Next();
  if (first.compare(is("xr") ? QStringLiteral("K") : QStringLiteral("01"), Qt::CaseInsensitive) == 0) {
  } else if (first == QLatin1String("111")) f.Elixmas = true;
  else if (first == QLatin1String("0")) mode = QStringLiteral("fy");
  else if (first.startsWith(QLatin1String("<SIMP2>"))) mode = QStringLiteral("qltn");
  else return fail(1, KBadHeader);
  // Must come after detection, as it depends on the final mode. The three excluded modes keep
  // their own column layouts even when the first field is "111".
  const bool elixir = f.Elixmas && !is("xr") && !is("yv") && !is("dq");
  const int last = static_cast<int>(ALines.size()) - 1;

  // Header and footer.
  std::optional<int> footerCount;
  try {
    if (is("xr")) {
      // This dialect's header is not read for an ID; the first four characters of the file name
      // must match one of the two school numbers.
      f.UserID = QFileInfo(ASettings.FileName).fileName().left(4);
      if (f.UserID.compare(ASettings.SchoolNo, Qt::CaseInsensitive) != 0 &&
          f.UserID.compare(ASettings.SchoolNoAlt, Qt::CaseInsensitive) != 0) {
        f.AccountIDRefused = true;
        return fail(1, KBadAccountID);
      }
      f.ProcessDate = Day(head.Next(), true);
      f.RepDate = Day(head.Next(), true);
      f.PosCount = head.Next().trimmed();
      f.Total = Shown2(Decimal(head.Next()));
      f.RepNum = QStringLiteral("bzwbk/") + head.Next().trimmed();
      TWindowCutter foot(ALines[last], mode);
      // With a single line the header would also be the last line, so that case counts as a
      // missing footer.
      if (last == 0 || foot.Next().compare(QStringLiteral("S"), Qt::CaseInsensitive) != 0)
        return fail(last + 1, KBadFooter);
    } else if (is("fy")) {
      f.ClientName = head.Next();
      f.Account = head.Next();
      f.RepNum = head.Next().trimmed();
      // The same header field serves as report number and date: "20240315" stays as the number and
      // gives the date 2024-03-15.
      f.RepDate = Day(f.RepNum, false);
    } else if (is("qltn")) {
      // The account follows the seven characters of "<SIMP2>" within the same field.
      f.Account = first.mid(7, 26);
      f.RepDate = WrittenDay(head.Next());
      f.RepNum = baseName;
    } else if (is("yv") || is("dq")) {
      f.RepDate = Day(head.Next(), false);
      f.Account = head.Next();
      f.ClientName = head.Next();
      if (is("dq")) f.PosCount = head.Next().trimmed();
      f.RepNum = baseName;
    } else if (elixir) {
      // There is no header line here; the date comes from the first position, which the loop below
      // reads again as a position.
      TWindowCutter one(ALines[0], mode);
      one.Next();
      f.RepDate = Day(one.Next(), false);
      f.RepNum = f.RepDate;
    } else {
      f.ClientName = head.Next();
      f.AccountID = head.Next().trimmed();
      f.Account = head.Next();
      head.Next();
      f.RepDate = Day(head.Next(), false);
      f.RepNum = head.Next().trimmed();
      // A foreign ID refuses the file, except in "oq", where the file is accepted and its number
      // marked: "12" becomes "12/R".
      if (f.AccountID.compare(ASettings.SchoolNo, Qt::CaseInsensitive) != 0) {
        if (!is("oq")) {
          f.AccountIDRefused = true;
          return fail(1, KBadAccountID);
        }
        f.RepNum += QStringLiteral("/R");
      }
      TWindowCutter foot(ALines[last], mode);
      if (last == 0 || foot.Next() != QLatin1String("03")) return fail(last + 1, KBadFooter);
      bool ok = false;
      // Count and total are shown as the footer states them: 03,2,30000 gives "2" and 300 zł.
      footerCount = foot.Next().trimmed().toInt(&ok);
      if (!ok) throw TBadLine{QStringLiteral("liczba pozycji w stopce"), last + 1};
      f.PosCount = QString::number(*footerCount);
      const auto sum = GroszeAmount(foot.Next());
      if (!sum) throw TBadLine{QStringLiteral("kwota w stopce"), last + 1};
      f.Total = Shown2(*sum);
    }
  } catch (const TBadLine& b) {
    const int line = b.Line > 0 ? b.Line : 1;
    return fail(line, LineError(line, b.What));
  }

  // Which lines are positions. A file with a header never takes it as a
  // position (its record type is the header's).
  int from = elixir ? 0 : 1;
  int to = last;
  if (is("bq") || (!elixir && !is("yv") && !is("dq"))) to = last - 1;
  // The range can be empty or reversed: a one-line "fy" file has from 1 and to -1, and the maximum
  // turns the resulting -1 into 0.
  if (f.PosCount == QLatin1String("--")) f.PosCount = QString::number(std::max(0, to - from + 1));

  // In these layouts the payer is found inside the full account number, so VADAccountID has to cut
  // it out; elsewhere the field read is already the payer part.
  const bool payerWhole = is("qltn") || is("xr") || (elixir && !is("vx"));
  TChargeAmount total;
  int posNo = 0;
  for (int i = from; i <= to; ++i) {
    TWindowCutter c(ALines[i], mode);
    TVADPosition p;
    p.LineNo = i + 1;
    try {
      // "xr" and "qltn" lines have no record type column, so cutting one would shift every field.
      // Elsewhere a wrong type rejects the file, except that "711" ends an Elixir file normally
      // and later lines are not read.
      if (!is("xr") && !is("qltn")) {
        const QString type = c.Next();
        const QString expected = elixir ? QStringLiteral("111") : is("fy") ? QStringLiteral("1") : QStringLiteral("02");
        if (type.compare(expected, Qt::CaseInsensitive) != 0) {
          if (elixir && type == QLatin1String("711")) break;  // the end of an Elixir file
          return fail(i + 1, LineError(i + 1, QStringLiteral("rodzaj rekordu \"%1\"").arg(type)) + QStringLiteral("||") +
                                 KBadRecord);
        }
      }
      // Each branch below follows the column order of its dialect. Adding or removing one Next or
      // Skip moves all the fields after it.
      QString virtualAcc;
      if (is("xr")) {
        p.DocNo = c.Next().left(40);
        p.PosDate = Day(c.Next(), true);
        p.Amount = Decimal(c.Next());
        p.FromName = Name150(c.Next());
        p.FromAcc = c.Next().left(40);
        virtualAcc = c.Next();
        p.Descr = Name150(c.Next());
      } else if (is("fy")) {
        c.Skip(4);
        p.PosDate = Day(c.Next(), false);
        virtualAcc = c.Next();
        c.Skip(1);
        p.Amount = Grosze(c.Next());
        c.Skip(1);
        p.FromName = Name150(c.Next());
        p.Descr = Name150(c.Next());
        p.DocNo = c.Next();
      } else if (is("qltn")) {
        virtualAcc = c.Next();
        p.Amount = Grosze(c.Next());
        c.Skip(2);
        p.PosDate = WrittenDay(c.Next());
        c.Skip(3);
        p.FromAcc = Unquoted(c.Next()).left(40);
        p.FromName = Name150(FourLines(c));
        p.Descr = Name150(FourLines(c));
      } else if (is("yv")) {
        p.DocNo = c.Next().left(40);
        c.Skip(1);
        virtualAcc = c.Next();
        p.FromAcc = c.Next().left(40);
        p.Amount = Grosze(c.Next());
        p.PosDate = Day(c.Next(), false);
        c.Skip(2);
        p.Descr = Name150(c.Next());
        p.FromName = c.Next().left(150);
      } else if (is("dq")) {
        c.Skip(2);
        virtualAcc = c.Next();
        p.FromAcc = c.Next().left(40);
        p.Amount = Grosze(c.Next());
        p.PosDate = Day(c.Next(), false);
        c.Skip(1);
        p.Descr = Name150(c.Next());
        p.FromName = c.Next().left(150);
        p.DocNo = c.Next().left(40);
      } else if (elixir) {
        p.PosDate = Day(c.Next(), false);
        p.Amount = Grosze(c.Next());
        c.Skip(2);
        p.FromAcc = c.Next().left(40);
        virtualAcc = c.Next();
        p.FromName = Name150(c.Next());
        p.ToName = Name150(c.Next());
        c.Skip(2);
        p.Descr = Name150(c.Next());
      } else {
        // "yb" lines lack the document number, so reading it would consume the date.
        if (!is("yb")) p.DocNo = c.Next().left(40);
        p.PosDate = Day(c.Next(), false);
        p.Amount = Grosze(c.Next());
        p.FromAcc = c.Next().left(40);
        p.FromName = Name150(c.Next());
        virtualAcc = c.Next();
        p.ToName = Name150(c.Next());
        p.Descr = Name150(c.Next());
      }
      p.ToAcc = virtualAcc.trimmed().left(40);
      QString part = virtualAcc.trimmed();
      // These two modes take the payer from a later column, three further on, and drop its prefix:
      // "ABC12345" gives "12345" in "bq", where "vx" would drop four characters.
      if (is("bq") || is("vx")) {
        c.Skip(3);
        part = c.Next().trimmed().mid(is("bq") ? 3 : 4);
      }
      if (payerWhole && !(elixir && is("vx"))) part = VADAccountID(part, ASettings.SchoolNo);
      p.PayerPart = part;
    } catch (const TBadLine& b) {
      return fail(i + 1, LineError(i + 1, b.What));
    }
    // Numbered after the line has parsed, from 1 and independent of LineNo: below a header the
    // first position has PosNo 1 and LineNo 2.
    p.PosNo = ++posNo;
    total += p.Amount;
    f.Positions << p;
  }
  // Applies to the dialects whose header or footer gave no total; a total already read is left as
  // it is.
  if (f.Total == QLatin1String("--")) f.Total = Shown2(total);
  return f;
}
