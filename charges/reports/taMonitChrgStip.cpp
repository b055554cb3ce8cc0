// The scholarship payout list: the students' benefit charges of a month or
// period summed per student, tax and deductions taken, published for the
// template or written to the bank's file.

#include "charges/reports/taMonitChrgStip.h"

#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_DBF.h"

// ------------------------------------------------------------ the rules

void ScholarshipDeductions(TScholarshipStudent& S) {
  // The amount still to be taken is the tax, plus Potracenia when the gross can cover it; a
  // Potracenia above the gross is left out whole. With Brutto 500, Ror 300, Bank 0, Potracenia 350
  // and Tax 20, d starts at 370, empties Ror, leaves 70 for the cash part of 200, and Netto ends
  // as 130.
  TChargeAmount d = S.Potracenia > S.Brutto ? S.Tax : S.Potracenia + S.Tax;
  // The cash part must be worked out before the two take calls, because they lower Ror and Bank in
  // place.
  const TChargeAmount cash = S.Brutto - S.Ror - S.Bank;
  // Takes as much of d as AFrom holds and keeps the rest in d for the next source. A negative
  // source, which deduction charges can leave, is set to zero and its size added to d; cash was
  // raised by the same amount, so the two cancel out.
  const auto take = [&d](TChargeAmount& AFrom) {
    if (d > AFrom) {
      d -= AFrom;
      AFrom = TChargeAmount();
    } else {
      AFrom -= d;
      d = TChargeAmount();
    }
  };
  // The order decides who bears the deductions: Ror first, then Bank, and cash last.
  take(S.Ror);
  take(S.Bank);
  S.Netto = cash - d;
  // A remainder that even the cash cannot cover is dropped here, so Netto is never negative.
  if (S.Netto <= TChargeAmount()) S.Netto = TChargeAmount();
}

// Gives the shortest text of an amount for the printout columns and the JXq file: "-12.5000"
// becomes "-12.5" and "100.0000" becomes "100". The point stops the stripping of zeros, so the
// zeros of a whole number stay.
QString ScholarshipAmountText(TChargeAmount AAmount) {
  QString t = AAmount.SQL4();  // "-12.5000"
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(u'.')) t.chop(1);
  // An amount that is zero but carries a minus sign would otherwise print as "-0".
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  // The separator is swapped last because the trimming above looks for a point.
  t.replace(u'.', FormatSettings().DecimalSeparator);
  return t;
}

qint64 TransferGrosze(TChargeAmount AAmount) {
  const qint64 units = AAmount.Units();  // ten-thousandths
  qint64 q = units / 100, r = units % 100;
  // C++ division cuts towards zero, so a negative remainder is moved to the range 0 to 99 and q
  // lowered to match. For -12350 units, q = -123 and r = -50 become -124 and 50, and the even -124
  // stays.
  if (r < 0) {
    r += 100;
    --q;
  }
  // Testing q % 2 against zero rather than one also works for negative q, where the remainder of
  // an odd number is -1.
  if (r > 50 || (r == 50 && (q % 2 != 0))) ++q;
  return q;
}

// The position in the list is what counts: flush adds slot i to the year sums, and the printout
// gets it as YSUM and ALLSUM_ number i + 2. Brutto is slot 11 of the JXq row and so appears in
// ALLSUM_13. Inserting or removing an entry shifts the numbers the template reads. Ror, Bank and
// Netto are expected to be reduced by ScholarshipDeductions already.
QList<TChargeAmount> ScholarshipAmountRow(TExportFormat AFormat, const TScholarshipStudent& S) {
  const TChargeAmount zero;
  switch (AFormat) {
    case efListaStypJXq:
      // This row is longer than the 19 slots that flush sums, so the entries after S.T(16) do not
      // reach the year sums.
      return {S.StypSoc, S.T(1),  S.T(5),  S.T(6),  S.T(24), S.T(22), S.T(7),  S.T(8),  S.T(9),  S.T(21), S.T(17),
              S.Brutto,  S.Tax,   S.T(11), S.Ror,   S.Bank,  S.T(15), S.Netto, S.T(16), S.T(26), S.T(29), S.T(27),
              S.T(25),   S.T(28), S.T(33), S.D(34), S.T(34), zero,    S.T(35), S.T(31), S.T(36)};
    case efListaStypVQZ:
    case efListaDS:
      // The zero holds its place so that Netto and the entries behind it keep their numbers.
      return {S.T(2),  S.T(1),  S.T(5), S.T(10), S.U(2), S.U(1), S.T(12), S.T(6),  S.Brutto, S.T(35),
              S.T(11), S.T(13), S.Ror,  zero,    S.Netto, S.T(8), S.U(8),  S.T(36), S.T(34)};
    // The transfer formats have no amount row; flush bounds its loop by the row's size, so an
    // empty list adds nothing.
    default: return {};
  }
}

TChargeAmount ScholarshipTransferAmount(TExportFormat AFormat, const TScholarshipStudent& S) {
  if (AFormat == efListaPrzelewMultiCash && S.OtherDeductions - S.Potracenia > S.Ror) return S.Ror;
  return S.Ror - S.OtherDeductions - S.Potracenia;
}

namespace {

// Drops separators and spaces from an account number, so "12/3456 78" gives "12345678".
QString DigitsOf(const QString& AText) {
  QString r;
  for (const QChar c : AText)
    if (c.isDigit()) r += c;
  return r;
}

// Cuts one part out of an account stored with slashes. A part that does not exist comes back
// empty, so a number without slashes has everything in part 0 and nothing in part 2.
QString StipPart(const QString& AText, int AIndex) { return AText.split(u'/').value(AIndex).trimmed(); }

QString Cut35(const QString& AText) { return AText.left(35); }

}  // namespace

// Checks the school's stored account and builds the sender's fields that are the same on each
// transfer line. On false AWarning holds the text to show and ASender is left as it was.
bool MultiCashSenderOf(const QString& AStored, const QString& AName, const QString& ACity, const QString& ANip,
                       const QString& AStreet, const QString& AZip, TMultiCashSender& ASender, QString& AWarning) {
  const QString account = AStored.trimmed();
  if (account.isEmpty()) {
    AWarning = QStringLiteral("Export przelewów nie zostanie wykonany ponieważ nie zdefiniowano konta bankowego uczelni.");
    return false;
  }
  // The length is taken from the stored text, slashes and spaces included. The empty account is
  // tested earlier because it has a message of its own.
  if (account.size() < 16) {
    AWarning =
        QStringLiteral("Export przelewów nie zostanie wykonany ponieważ zdefiniowano błędne konto bankowego uczelni.");
    return false;
  }
  ASender.BankNo = StipPart(account, 1);
  ASender.Account = DigitsOf(account);
  // Each part is cut before joining, so an overlong name cannot push the address out of its place
  // between the bars.
  ASender.Block = QStringList{Cut35(AName), Cut35(ACity + QStringLiteral(" ; NIP:") + ANip), Cut35(AStreet),
                              Cut35(AZip + u' ' + ACity)}
                      .join(u'|');
  return true;
}

// Builds one transfer as a comma-separated line. The bank finds the fields by position, so empty
// ones are written too, and the texts are quoted because they may contain commas.
QString MultiCashLine(const TScholarshipStudent& S, TChargeAmount AAmount, const QDate& AToday,
                      const TMultiCashSender& ASender, const QString& ATitle) {
  const auto quoted = [](const QString& AText) { return u'"' + AText + u'"'; };
  // The title needs four parts, that is three bars: "Stypendium" becomes "Stypendium|||". A title
  // that already has three or more bars is left alone.
  QString title = ATitle;
  while (title.count(u'|') < 3) title += u'|';
  // The empty second part keeps the receiver at four parts, with the street third and the town
  // fourth, as in the sender's block.
  const QString receiver = QStringList{Cut35(S.Forename + u' ' + S.Name), QString(), Cut35(S.PaStreet),
                                       Cut35(S.PaZip + u' ' + S.PaPlace)}
                               .join(u'|');
  return QStringList{QStringLiteral("110"),
                     AToday.toString(QStringLiteral("yyyyMMdd")),
                     QString::number(TransferGrosze(AAmount)),
                     ASender.BankNo,
                     QStringLiteral("0"),
                     quoted(ASender.Account),
                     quoted(DigitsOf(S.AccPrefix + S.BankNo + S.AccNo)),
                     quoted(ASender.Block),
                     quoted(receiver),
                     QStringLiteral("0"),
                     S.BankNo,
                     quoted(title),
                     quoted(QString()),
                     quoted(QString()),
                     quoted(QStringLiteral("51"))}
      .join(u',');
}

// ------------------------------------------------------------ the file

namespace {

// Tells the formats that send money to an account. They need the students' bank data and keep a
// log of those who have none.
bool IsTransferFormat(TExportFormat AFormat) {
  return AFormat == efListaPrzelewPKOBP || AFormat == efListaPrzelewMultiCash;
}

QString WithFolder(const QString& AFolder, const QString& AName) {
  return AFolder.isEmpty() ? AName : QDir(AFolder).filePath(AName);
}

// The file the user chose in the save dialog, empty when cancelled.
QString AskFileName(const QString& AStart, const QString& AExt, const QString& AFilter) {
  TSaveDialog dialog(nullptr);
  dialog.Title = QStringLiteral("Proszę podać nazwę pliku");
  dialog.DefaultExt = AExt;
  dialog.Filter = AFilter;
  dialog.FileName = AStart;
  if (!dialog.Execute()) return QString();
  return dialog.FileName;
}

// Branch "2" has priority over the forced number, and the forced number over the student's own
// faculty; AForceFac of zero or less switches the forcing off. PrepareExportFile names the PKOBP
// file by the same priority, so change the two together.
QString FacultyNumber(const TScholarshipStudent& S, int AForceFac) {
  if (S.Branch.trimmed() == QLatin1String("2")) return QStringLiteral("14");
  if (AForceFac > 0) return QString::number(AForceFac);
  return S.Fac.trimmed();
}

// DEGNO - 1, DEGNO taken as 1 when it is no number.
QString DegreeDigit(const QString& ADegNo) {
  bool ok = false;
  // toInt returns 0 for text that is no number, which would end as -1; the flag lets such text
  // count as 1 and give "0". A degree of "2" gives "1".
  const int d = ADegNo.trimmed().toInt(&ok);
  return QString::number((ok ? d : 1) - 1);
}

// QSaveFile writes to a temporary file and puts it in place at commit, so after a failed open,
// write or commit an older file of that name is still whole. AError is set only when the result is
// false.
bool SaveBytes(const QString& AFileName, const QByteArray& ABytes, QString& AError) {
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(ABytes) != ABytes.size() || !f.commit()) {
    AError = f.errorString();
    return false;
  }
  return true;
}

// The last line also ends with CR LF. The code page is applied once to the joined text.
QByteArray LinesBytes(const QStringList& ALines, TCodePage APage) {
  QString text;
  for (const QString& l : ALines) text += l + QStringLiteral("\r\n");
  return EncodeCodePage(text, APage);
}

}  // namespace

// Asks for the file name and opens the output for the chosen format. The settings fields must be
// filled in before the call, and AFirst supplies only the faculty and branch for the file name.
// False stops the run, also when the user cancels the dialog.
bool TScholarshipExport::PrepareExportFile(const TScholarshipStudent& AFirst) {
  Warnings.clear();
  Lines.clear();
  // A printout has no output file, so Dbf stays inactive and FileName empty, and the later steps
  // rely on that.
  if (Mode == mcmPrint) return true;
  switch (Format) {
    case efListaStypJXq: {
      // The list number is required here because it becomes the suggested file name as well as a
      // field of each record.
      if (ListNo.trimmed().isEmpty()) {
        MsgWarning(QStringLiteral("Nie podano numeru listy stypendialnej."));
        return false;
      }
      FileName = AskFileName(WithFolder(Folder, ListNo.trimmed() + QStringLiteral(".DBF")), QStringLiteral("DBF"),
                             QStringLiteral("Pliki DBF (*.dbf)|*.DBF|Wszystkie pliki (*.*)|*.*"));
      if (FileName.isEmpty()) return false;
      // The table's structure comes from the program's resource, so it is saved under the chosen
      // name first and opened only if that worked.
      return TOOL_SaveResourceToFile(QStringLiteral("CHRG_LISTYP"), FileName) && TOOL_PrepareDBF(&Dbf, FileName);
    }
    case efListaPrzelewPKOBP: {
      const int force = TSettings::IntDef(QStringLiteral("FORCE_DBF_FAC"), 0);
      // The name is built from faculty, two-digit year and month: faculty 7 in March 2024 gives
      // W07F2403. A faculty that is no number counts as 0.
      const int yy = Year % 100;
      QString name;
      if (AFirst.Branch.trimmed() == QLatin1String("2"))
        name = QString::asprintf("W14F%.2d%.2d", yy, Month);
      else
        name = QString::asprintf("W%.2dF%.2d%.2d", force > 0 ? force : AFirst.Fac.trimmed().toInt(), yy, Month);
      FileName = AskFileName(WithFolder(Folder, name + QStringLiteral(".DBF")), QStringLiteral("DBF"),
                             QStringLiteral("Pliki DBF (*.dbf)|*.DBF|Wszystkie pliki (*.*)|*.*"));
      if (FileName.isEmpty()) return false;
      return TOOL_SaveResourceToFile(QStringLiteral("PKOBP_PRZELEW"), FileName) && TOOL_PrepareDBF(&Dbf, FileName);
    }
    case efListaPrzelewMultiCash: {
      const TTASettings* s = TASettings();
      QString warning;
      // The sender is checked before the dialog opens, so the user is not asked for a file name
      // when the export cannot be made. Without settings the name and address are passed as empty
      // texts.
      if (!MultiCashSenderOf(TSettings::StrDef(QStringLiteral("SCHOOL_BANKACC_NO"), QString()),
                             s ? s->UnvExportName : QString(), s ? s->UnvCity : QString(), s ? s->UnvNIP : QString(),
                             s ? s->UnvStreet : QString(), s ? s->UnvZIP : QString(), Sender, warning)) {
        MsgWarning(warning);
        return false;
      }
      // Year and month make the suggested name, such as 2024-03.PLI. Nothing is written yet: the
      // lines are gathered in memory and FinishExport saves them in one go.
      FileName = AskFileName(WithFolder(Folder, QString::asprintf("%.4d-%.2d", Year, Month) + QStringLiteral(".PLI")),
                             QStringLiteral("PLI"),
                             QStringLiteral("Pliki MultiCash (*.pli)|*.PLI|Wszystkie pliki (*.*)|*.*"));
      return !FileName.isEmpty();
    }
    // These two formats exist as printouts only, so an export run ends here without a message.
    case efListaStypVQZ:
    case efListaDS: return false;
    default:
      MsgError(QStringLiteral("W znaczniku MONIT_CHRG nie podano prawidłowego typu eksportu listy stypendialnej.") +
               FormatParam);
      return false;
  }
}

// Fills the record that WriteStudentRecord has just appended; posting or cancelling it is left to
// the caller.
void TScholarshipExport::FillJXqRecord(const TScholarshipStudent& S) {
  const auto amount = [this](const char* AField, TChargeAmount AValue) {
    Dbf.SetField(QString::fromLatin1(AField), ScholarshipAmountText(AValue));
  };
  // The value is read from the student's record by a query of its own. It is written less one, so
  // 3 goes out as 2, and a missing or unreadable value as -1.
  int payPlace = 0;
  if (QUICK_Select(QStringLiteral("PAY_PLACE"), QStringLiteral("E_STUDENTS"),
                   QStringLiteral("ID = %1").arg(S.ID.toLongLong())))
    payPlace = QUICK_AsString(1).trimmed().toInt();
  Dbf.SetField(QStringLiteral("NR_LISTY"), ListNo);
  // Year and month come from the date of the student's first charge row, not from the period
  // chosen in the window.
  Dbf.SetField(QStringLiteral("ROK"), QString::number(S.Date.year()));
  Dbf.SetField(QStringLiteral("MIESIAC"), QString::number(S.Date.month()));
  // The zero turns the forced faculty off, so this format does not follow the FORCE_DBF_FAC
  // setting.
  Dbf.SetField(QStringLiteral("NR_WYDZ"), FacultyNumber(S, 0));
  Dbf.SetField(QStringLiteral("NR_ALB"), S.Album);
  Dbf.SetField(QStringLiteral("FAKULTET"), DegreeDigit(S.DegNo));
  Dbf.SetField(QStringLiteral("PESEL"), S.Pesel);
  Dbf.SetField(QStringLiteral("NAZWISKO"), S.Name);
  Dbf.SetField(QStringLiteral("IMIE_1"), S.Forename);
  Dbf.SetField(QStringLiteral("MIEJSCE"), QString::number(payPlace - 1));
  // The field numbers do not follow the type numbers: KWOTA5 takes type 17 and KWOTA12 takes type
  // 16. The pairs have to be kept one by one. The amounts are stored as text with the configured
  // decimal separator.
  amount("KWOTA2", S.StypSoc);
  amount("KWOTA3", S.T(1));
  amount("KWOTA4", S.T(5));
  amount("KWOTA5", S.T(17));
  amount("KWOTA6", S.T(24));
  amount("KWOTA7", S.T(22));
  amount("KWOTA8", S.T(7));
  amount("KWOTA9", S.T(8));
  amount("KWOTA10", S.T(9));
  amount("KWOTA11", S.T(21));
  amount("KWOTA12", S.T(16));
  amount("BRUTTO", S.Brutto);
  amount("KWOTA14", S.Tax);
  amount("KWOTA15", S.T(11));
  // The stored files carry the sum of type 36 here (type 15's has no field).
  amount("KWOTA18", S.T(36));
  amount("ROR", S.Ror);
  amount("BANK", S.Bank);
  amount("NETTO", S.Netto);
  amount("KWOTA19", S.T(25));
  amount("KWOTA20", S.T(28));
  amount("KWOTA21", S.T(26));
  amount("KWOTA22", S.T(29));
  amount("KWOTA23", S.T(27));
  amount("KWOTA26", S.T(33));
  amount("KWOTA27", S.D(34));
  amount("KWOTA28", S.T(34));
  amount("KWOTA30", S.T(35));
  amount("KWOTA31", S.T(31));
}

// Like FillJXqRecord, this needs a record already appended. AAmount is the transfer amount the
// caller has found to be above zero.
void TScholarshipExport::FillPKOBPRecord(const TScholarshipStudent& S, TChargeAmount AAmount) {
  // The clock is read once, so the date and the hour of a record cannot fall on different sides of
  // midnight.
  const QDateTime now = Now().ToQDateTime();
  Dbf.SetField(QStringLiteral("ROK"), S.Date.year());
  Dbf.SetField(QStringLiteral("MIESIAC"), S.Date.month());
  Dbf.SetField(QStringLiteral("NR_ALB"), S.Album.trimmed());
  Dbf.SetField(QStringLiteral("FAKULTET"), DegreeDigit(S.DegNo));
  Dbf.SetField(QStringLiteral("NAZWISKO"), S.Name);
  Dbf.SetField(QStringLiteral("IMIE_1"), S.Forename);
  Dbf.SetField(QStringLiteral("MIASTO"), S.PaPlace);
  Dbf.SetField(QStringLiteral("KOD"), S.PaZip);
  Dbf.SetField(QStringLiteral("ULICA"), S.PaStreet);
  // Reads the same setting as the file name does, so the number in the record agrees with the one
  // in the name.
  Dbf.SetField(QStringLiteral("NR_WYDZ"), FacultyNumber(S, TSettings::IntDef(QStringLiteral("FORCE_DBF_FAC"), 0)));
  Dbf.SetField(QStringLiteral("NR_BANKU"), S.BankNo);
  Dbf.SetField(QStringLiteral("NAZWA_BANK"), S.BankName);
  Dbf.SetField(QStringLiteral("KONTO"), S.AccNo);
  Dbf.SetField(QStringLiteral("PREFIX"), S.AccPrefix);
  // The amount is rounded to whole grosze before it becomes a floating number: 12.3450 gives 1234
  // and is stored as 12.34.
  Dbf.SetField(QStringLiteral("KWOTA"), double(TransferGrosze(AAmount)) / 100.0);
  Dbf.SetField(QStringLiteral("DATA"), now.date());
  Dbf.SetField(QStringLiteral("GODZINA"), now.time().toString(QStringLiteral("hh:mm:ss")));
  Dbf.SetField(QStringLiteral("UZYTKOWNIK"), CurrentUser().Login);
}

// Passes one finished student to the output. A student who is skipped still counts as success;
// false means a record could not be stored, and the caller then stops the whole run.
bool TScholarshipExport::WriteStudentRecord(const TScholarshipStudent& S) {
  // This test comes before the test of the mode, so a printout of transfers collects the warnings
  // too and SaveLog can write them.
  if (IsTransferFormat(Format) && (S.BankName.trimmed().isEmpty() || S.AccNo.trimmed().isEmpty())) {
    // No account to send the money to: named in the log, nothing written.
    Warnings << QStringLiteral("Brak konta bankowego dla studenta: Nr alb. ") + S.Album + QStringLiteral(", ") + S.Name +
                    u' ' + S.Forename;
    return true;
  }
  if (Mode == mcmPrint) return true;
  // Runs append, fill and post as one step. If one of them throws a standard exception, the
  // half-filled record is cancelled and the user sees the error. AEnd is the text put between the
  // message and the exception's own words.
  const auto post = [&](auto AFill, const char* AEnd) {
    try {
      Dbf.Append();
      AFill();
      Dbf.Post();
      return true;
    } catch (const std::exception& E) {
      Dbf.Cancel();
      MsgError(QStringLiteral("Błąd podczas eksportowania rekordu z danymi dla listy stypendialnej!||Skontaktuj się z "
                              "administratorem.") +
               QString::fromLatin1(AEnd) + QString::fromUtf8(E.what()));
      return false;
    }
  };
  switch (Format) {
    case efListaStypJXq:
      if (!Dbf.Active()) return true;
      return post([&] { FillJXqRecord(S); }, "||");
    case efListaPrzelewPKOBP: {
      const TChargeAmount amount = ScholarshipTransferAmount(Format, S);
      // A student whose deductions leave nothing to transfer gets no record and no warning.
      if (!Dbf.Active() || amount <= TChargeAmount()) return true;
      return post([&] { FillPKOBPRecord(S, amount); }, "||||");
    }
    case efListaPrzelewMultiCash:
      Lines << MultiCashLine(S, ScholarshipTransferAmount(Format, S), Date().ToQDate(), Sender, Title);
      return true;
    default: return true;
  }
}

// Writes the collected warnings beside the export file, or for a printout into Folder under the
// day's name. With no warnings, or with a format that makes no transfers, nothing is written and
// the result is true.
bool TScholarshipExport::SaveLog() {
  if (!IsTransferFormat(Format) || Warnings.isEmpty()) return true;
  QString error;
  if (Mode == mcmOther) {
    const QFileInfo info(FileName);
    // The log takes the export file's name with another ending, so 2024-03.PLI gets 2024-03.LOG in
    // the same folder.
    const QString log = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".LOG");
    if (!SaveBytes(log, LinesBytes(Warnings, AnsiCodePage), error)) {
      MsgWarning(QStringLiteral("Błąd zapisu pliku: ") + log + QStringLiteral("||") + error);
      return false;
    }
    MsgWarning(QStringLiteral("Były ostrzeżenia w czasie eksportu przelewów.||Zostały one zapisane do pliku ") + log);
    return true;
  }
  QString day = DateToStr(Date());
  // A slash in the date would be read as a folder separator in the file name.
  day.replace(u'/', u'-');
  const QString log = QStringLiteral("Przelewy_") + day + QStringLiteral(".LOG");
  if (!SaveBytes(WithFolder(Folder, log), LinesBytes(Warnings, AnsiCodePage), error)) {
    MsgWarning(QStringLiteral("Błąd zapisu pliku: ") + log + QStringLiteral("||||") + error);
    return false;
  }
  MsgWarning(QStringLiteral("Były ostrzeżenia w czasie przygotowania danych do wydruku przelewów.||Zostały one "
                            "zapisane do pliku ") +
             log);
  return true;
}

// Closes or writes the output, reports the result and saves the log. It is also called after
// PrepareExportFile has failed, so an inactive table or an empty file name returns quietly. The
// result is false only when the MultiCash file could not be saved.
bool TScholarshipExport::FinishExport() {
  bool ok = true;
  if (Mode == mcmOther) {
    switch (Format) {
      case efListaStypJXq:
        if (!Dbf.Active()) return true;
        Dbf.Close();
        MsgInfo(QStringLiteral("Zakończono eksport listy stypendialnej JXq do pliku DBF."));
        break;
      case efListaPrzelewPKOBP:
        if (!Dbf.Active()) return true;
        Dbf.Close();
        MsgInfo(QStringLiteral("Zakończono eksport przelewów dla studentów do pliku DBF."));
        break;
      case efListaPrzelewMultiCash: {
        if (FileName.isEmpty()) return true;
        // With no transfers the file is not created, and the user is told so.
        if (Lines.isEmpty()) {
          MsgInfo(QStringLiteral("Nie było żadnych przelewów, plik nie został stworzony."));
          break;
        }
        QString error;
        if (!SaveBytes(FileName, LinesBytes(Lines, Latin2 ? TCodePage::Iso8859_2 : TCodePage::Windows1250), error)) {
          MsgWarning(QStringLiteral("Błąd zapisu pliku: ") + FileName + QStringLiteral("||") + error);
          ok = false;
          break;
        }
        MsgInfo(QStringLiteral("Zakończono eksport przelewów dla studentów do pliku ") + FileName);
        break;
      }
      default: return true;
    }
  }
  // The log follows a failed save of the transfers too, and its own failure does not change the
  // result. For a printout this is the only step done here.
  SaveLog();
  return ok;
}

// ------------------------------------------------------------ the run

namespace {

// The variables of this printout are stored under one group name, which lets the next run clear
// them in one call.
const QString kStipGroup = QStringLiteral("VARGRP_CHRG_LISTA_STYP");

// The ids of one IN list of the bank accounts' and points' reads.
constexpr int kStipIdsPerRead = 1400;

// Reads a cell as trimmed text. The word NULL in any letter case counts as empty, so callers need
// only one test for a missing value.
QString StipField(TDbTable* ATable, int ARow, const char* AName) {
  const QString v = ATable->GetField(ARow, QString::fromLatin1(AName));
  return v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : v.trimmed();
}

// Spaces inside the number are removed before parsing, so "1 234.50" is read as 1234.50. Empty or
// unreadable text counts as zero.
TChargeAmount StipAmount(const QString& AText) {
  QString t = AText.trimmed();
  t.remove(u' ');
  return TChargeAmount::Parse(t).value_or(TChargeAmount());
}

void StipPutList(const QString& AName, const QStringList& ARows) {
  TStringList list;
  for (const QString& r : ARows) list.Add(r);
  VariableCUBE().AddVariableDBList(AName, list, kStipGroup, false);
}

// Number keeps the stored text with its slashes, and the student's prefix and account are cut from
// it later. BankNo comes from the bank dictionary instead. The insert in ReadStudentsExtras fills
// the fields by position, so their order matters.
struct TStipAccount {
  QString BankName, BankNo, Number;
};

// Every student's first account and his points sums, read in IN lists.
bool ReadStudentsExtras(const QStringList& AIds, bool AAccounts, QHash<QString, TStipAccount>& AAccountsOut,
                        QHash<QString, std::array<double, 4>>& APoints) {
  // The ids go out in portions to keep the IN list short: 3000 ids make three reads, of 1400, 1400
  // and 200.
  for (int from = 0; from < AIds.size(); from += kStipIdsPerRead) {
    const QString in = AIds.mid(from, kStipIdsPerRead).join(u',');
    TRows rows;
    if (AAccounts) {
      if (!TOOL_SelectRows(QStringLiteral("ID00320016"), QStringLiteral("UA.WHO_ID, UA.BANK_ID, UA.NUMBER, B.NME, B.NUMBER"),
                           QStringLiteral("C_USERSACC UA LEFT JOIN DIC_BANKS B ON B.CD = UA.BANK_ID"),
                           QStringLiteral("UA.WHO='1' and UA.WHO_ID in (") + in + u')',
                           QStringLiteral("UA.WHO_ID, UA.ID"), rows))
        return false;
      for (const QStringList& r : rows) {
        // The id is turned into a number and back, so the key has the same form as the ids built
        // from the charge rows.
        const QString id = QString::number(r.value(0).trimmed().toLongLong());
        // The rows are sorted by account id within a student, so the first one met is the account
        // with the lowest id, and later ones are ignored.
        if (AAccountsOut.contains(id)) continue;
        AAccountsOut.insert(id, {r.value(3).trimmed(), r.value(4).trimmed(), r.value(2).trimmed()});
      }
    }
    rows.clear();
    if (!TOOL_SelectRows(QStringLiteral("ID00320018"), QStringLiteral("STUD_ID, POINTS_TYPE, POINTS"),
                         QStringLiteral("C_STIP_POINTS"),
                         QStringLiteral("STUD_ID in (") + in + QStringLiteral(") and POINTS_TYPE between 1 and 4"),
                         QStringLiteral("STUD_ID, ID"), rows))
      return false;
    for (const QStringList& r : rows) {
      const QString id = QString::number(r.value(0).trimmed().toLongLong());
      const int type = r.value(1).trimmed().toInt();
      auto& sums = APoints[id];
      sums[size_t(type - 1)] += r.value(2).trimmed().replace(u',', u'.').toDouble();
    }
  }
  return true;
}

}  // namespace

// Reads the form, loads the charges sorted by student, sums each unbroken run of rows with one
// student id and hands it to flush. A printout then gets parallel lists, one entry per listed
// student, while an export goes record by record to TScholarshipExport. False means nothing is to
// be printed, whether through wrong input, an empty result, a failed read or a cancel.
bool TfrmMonitChrg::InitListaStypendialna() {
  const bool exporting = FMonitMode == mcmOther;
  const bool fullMonth = rbtnLS_FullMonth->Checked();
  const int year = StrAsIntDef(eYear->Text().trimmed(), 0);
  // The list counts from zero and gives -1 when nothing is chosen, which is taken as January.
  const int month = std::max(0, ocbMonth->ItemIndex()) + 1;
  // The year field is used only for a full month; a free period takes its dates from the two
  // pickers.
  if (fullMonth && (year < 1900 || year > 2050)) {
    MsgError(QStringLiteral("Podano zły rok!"));
    return false;
  }
  QString condition, types, order;
  if (!BuildSelectionWhere(tvChargeTypes, true, false, false, condition, types, order)) return false;
  TVariableCUBE& store = VariableCUBE();
  // Variables of the previous run are cleared before new ones are added, or a type or application
  // list no longer produced would still be there for the template.
  store.RemoveVariablesInGroup(kStipGroup);
  if (pVQZ_Kind->Visible()) {
    const int kind = std::clamp(ocbVQZ_Kind->ItemIndex(), 0, 3);
    const QString title = FVQZTitles.value(kind);
    // The part before the bar heads the first column and the part after it is the list's title.
    // Without a bar the position is -1, and both variables get the whole text.
    const qsizetype bar = title.indexOf(u'|');
    store.AddVariableString(QStringLiteral("LS_VQZ_COL_1_TITLE"), title.left(bar).trimmed(), kStipGroup);
    store.AddVariableString(QStringLiteral("LS_VQZ_TITLE"), title.mid(bar + 1).trimmed(), kStipGroup);
    // With the kind visible, the types ticked in the tree are replaced by one type: the first kind
    // gives 7 and the fourth 19.
    types = QStringList{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("19")}[kind];
  }
  if (types.trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Nie wybrano żadnego typu opłat."));
    return false;
  }
  // The order of the rows.
  switch (FExportFormat) {
    case efListaStypJXq:
    case efListaStypVQZ: order = ocbSort->SelectedKey(); break;
    case efListaDS:
      // S.ID stands before the charge columns so that a student's rows stay together. The summing
      // loop closes a student when the id changes, so an order that splits his rows would give him
      // two entries.
      order = cdDSSortByDormRoom->Checked()
                  ? QStringLiteral("S.DORM_CD, S.DORM_ROOM, S.NAME, S.FORENAME, S.ALBUM, S.ID, DET.CHRG_TYPE, DET.ID")
                  : QStringLiteral("S.DORM_CD, S.NAME, S.FORENAME, S.ALBUM, S.ID, DET.CHRG_TYPE, DET.ID, S.DORM_ROOM");
      break;
    default: order = QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.ID, DET.CHRG_TYPE, DET.ID"); break;
  }
  if (order.trimmed().isEmpty()) order = QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.ID, DET.CHRG_TYPE, DET.ID");
  // The period: whole days.
  QDate from, to;
  if (fullMonth) {
    from = QDate(year, month, 1);
    // The month's real length is used, so February 2024 ends on the 29th.
    to = QDate(year, month, from.daysInMonth());
  } else {
    from = dpLS_DateFrom->Date().ToQDate();
    to = dpLS_DateTo->Date().ToQDate();
  }
  QString table = FSelection.Table;
  // The selection may have been built on the students alone; the charges are then put in front and
  // the students joined to them.
  if (!table.contains(QLatin1String("C_DETAILS"), Qt::CaseInsensitive))
    table = QStringLiteral("C_DETAILS DET LEFT JOIN ") + table + QStringLiteral(" on (S.ID=DET.WHO_ID) ");
  // A charge belongs to the period by its PERIOD_TO. The values are put in by one arg call, so
  // percent signs inside the condition's text are not taken for place marks.
  const QString where = QStringLiteral("DET.WHO='1' %1 and DET.PERIOD_TO >= '%2' and DET.PERIOD_TO <= '%3' and "
                                       "DET.DELETED = '%4' and DET.CHRG_TYPE in (%5) ")
                            .arg(condition, SQLDate(TDateTime::FromQDate(from)), SQLDate(TDateTime::FromQDate(to)),
                                 DBCharFalse(), types);
  std::unique_ptr<TDbTable> rows;
  {
    const QString kept = DbTableLoaderCaption();
    // The caption is shared by the table loader, so the guard puts the old one back however the
    // block is left.
    const auto restore = qScopeGuard([&] { DbTableLoaderCaption() = kept; });
    DbTableLoaderCaption() = QStringLiteral("Odczyt świadczeń...");
    rows = SELECTToTable(
        QStringLiteral("ID00320015"), table,
        QStringLiteral("DET.ID| S.ID, S.NAME, S.BRANCH, S.FAC, S.MJR, S.FORENAME, S.SEX, S.ALBUM, S.FINNO, S.INCOME, "
                       "S.MEAN_STIP, S.DEGNO, S.YEARNO, S.SSYS, S.PESEL, S.PA_STREET, S.STIP_POINTS, S.PA_PLACE, "
                       "S.PA_ZIP, S.TA_STREET, S.TA_PLACE, S.TA_ZIP, S.USE_PA, S.DORM_CD, S.DORM_ROOM, DET.CHRG_TYPE, "
                       "DET.AMOUNT, DET.AMOUNT_UNPAID, DET.AMOUNT_DEDUCTED, DET.AMOUNT_TOTAL, DET.PAY_METH, "
                       "DET.DATE_TO"),
        where, order, tmSimple, 0, QString(), QString(), false, drmDistinct, 75);
  }
  // No table means the read failed, and an empty one means no charge matched; only the second case
  // has its message here.
  if (!rows) return false;
  if (rows->Count() == 0) {
    MsgWarning(exporting ? QStringLiteral("Nie znaleziono żadnych opłat do wyeksportowania.")
                         : QStringLiteral("Nie znaleziono żadnych opłat do wydrukowania."));
    return false;
  }

  // The first row's student: his faculty and branch.
  const QString firstId = QString::number(StipField(rows.get(), 0, "S.ID").toLongLong());
  TScholarshipStudent first;
  // These stand if the student's record is not found. Faculty and branch are taken from that
  // record and serve the file name and the branch title of the whole list.
  first.Fac = first.Branch = QStringLiteral("-1");
  {
    TRows r;
    if (!TOOL_SelectRows(QStringLiteral("ID00320019"), QStringLiteral("FAC, BRANCH"), QStringLiteral("E_STUDENTS"),
                         QStringLiteral("ID = ") + firstId, QString(), r))
      return false;
    if (!r.isEmpty()) {
      first.Fac = r[0].value(0).trimmed();
      first.Branch = r[0].value(1).trimmed();
    }
  }
  const auto& months = FormatSettings().LongMonthNames;
  store.AddVariableString(QStringLiteral("NR_LISTY_STYP"), eNrListyStyp->Text(), kStipGroup);
  QString branchName;
  if (QUICK_Select(QStringLiteral("NME"), QStringLiteral("DIC_BRANCH"),
                   QStringLiteral("CD = %1").arg(first.Branch.toInt())))
    branchName = QUICK_AsString(1);
  store.AddVariableString(QStringLiteral("LS_BRANCH"), branchName, kStipGroup);
  // Year and month names follow the start of the period, so one from 20 December to 10 January is
  // headed with December.
  store.AddVariableString(QStringLiteral("LS_YEAR"), QString::number(from.year()), kStipGroup);
  store.AddVariableString(QStringLiteral("LS_PERIOD_NAME"),
                          fullMonth ? QStringLiteral("za miesiąc ") + months[size_t(month - 1)]
                                    : QStringLiteral("za okres od ") + DateToStr(TDateTime::FromQDate(from)) +
                                          QStringLiteral(" do ") + DateToStr(TDateTime::FromQDate(to)),
                          kStipGroup);
  store.AddVariableString(QStringLiteral("LS_MONTH"), months[size_t(from.month() - 1)], kStipGroup);
  if (pVQZ_Kind->Visible())
    store.AddVariableString(QStringLiteral("LS_VQZ_KIND"), QString::number(std::clamp(ocbVQZ_Kind->ItemIndex(), 0, 3) + 1),
                            kStipGroup);

  // The output file.
  TScholarshipExport out;
  out.Format = FExportFormat;
  out.Mode = FMonitMode;
  out.ListNo = eNrListyStyp->Text().trimmed();
  out.Year = from.year();
  out.Month = from.month();
  out.Title = eTransferTitle->Text();
  out.Latin2 = cbCharset->ItemIndex() == 1;
  out.FormatParam = MonitChrgParam(FMonitParams, QStringLiteral("EXPORT_FORMAT"));
  out.Folder = exporting ? ProgramFolder : QDir::currentPath();
  if (!out.PrepareExportFile(first)) {
    // Nothing was processed, so this call finds no warnings to save.
    out.FinishExport();
    return false;
  }
  bool done = false;
  // Covers the early exits below, such as a cancel or a failed record: the progress window closes
  // and the table is released without the message that the export has finished. After a full run
  // FinishExport closes the table.
  const auto finish = qScopeGuard([&] {
    ProgressFinish();
    if (!done && out.Dbf.Active()) out.Dbf.Close();
  });

  ProgressStart(QStringLiteral("Przetwarzanie listy opłat..."), true, rows->Count());
  const bool transfer = FExportFormat == efListaPrzelewPKOBP || FExportFormat == efListaPrzelewMultiCash;
  QStringList ids;
  for (int r = 0; r < rows->Count(); ++r) {
    const QString id = QString::number(StipField(rows.get(), r, "S.ID").toLongLong());
    // Neighbouring repeats are skipped while reading, which keeps the list small, and the few that
    // could remain are removed after the loop.
    if (ids.isEmpty() || ids.last() != id) ids << id;
  }
  ids.removeDuplicates();
  QHash<QString, TStipAccount> accounts;
  QHash<QString, std::array<double, 4>> points;
  // The accounts and points are read before the summing loop, which then looks them up by id
  // instead of asking the database for each student. Accounts are needed by the transfers and the
  // VQZ list only.
  if (!ReadStudentsExtras(ids, transfer || FExportFormat == efListaStypVQZ, accounts, points)) return false;

  const auto types0 = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  // These entries fix the order of typeColumns, which is indexed in step with them. They belong to
  // the dictionary that types0 holds, so it has to stay in scope while they are used.
  std::vector<const TChargeTypeEntry*> dictionary;
  if (types0)
    for (int i = 0; i < types0->Count(); ++i)
      if (const TChargeTypeEntry* e = types0->GetEntry(i); e && e->ID >= 0) dictionary.push_back(e);

  // The names pair by position with the values listed in flush, so a column is added or moved in
  // both places at once.
  static const char* const kColumns[] = {
      "LS_PMGRUPA",  "LS_ID",       "LS_NAME",     "LS_FORENAME", "LS_ALBUM",     "LS_DEGNO",    "LS_YEARNO",
      "LS_PESEL",    "LS_PA_STREET", "LS_PA_PLACE", "LS_PA_ZIP",  "LS_BANK_NAME", "LS_BANK_NO",  "LS_ACC_PREF",
      "LS_ACC_NO",   "AM_OTHERS",   "AM_BRUTTO",   "AM_TAX",      "AM_ROR",       "AM_BANK",     "AM_STYP_SOC",
      "AM_NETTO",    "LS_SSYS",     "LS_FINNO",    "LS_DORM_ROOM", "LS_MJR",      "LS_INCOME",   "LS_MEAN_STIP",
      "LS_SEX",      "LS_USE_PA",   "LS_TA_STREET", "LS_TA_PLACE", "LS_TA_ZIP",   "LS_FAC",       "LS_STIP",
      "LS_RMEAN",    "LS_RART",     "LS_RSPORT",   "LS_RSCI"};
  constexpr int kColumnCount = int(std::size(kColumns));
  std::vector<QStringList> columns(kColumnCount);
  std::vector<std::array<QStringList, 4>> typeColumns(dictionary.size());
  // Row 0 sums the listed students and rows 1 to 10 those of that year of study; the 19 columns
  // follow ScholarshipAmountRow.
  std::array<std::array<TChargeAmount, 19>, 11> yearSums{};
  std::vector<TScholarshipStudent> listed;

  const QSet<QString> potr(FslChrgTypeCDsPotr.begin(), FslChrgTypeCDsPotr.end());
  const QSet<QString> others(FslChrgTypesOthers.begin(), FslChrgTypesOthers.end());
  const QSet<QString> stypSoc(FslChrgTypeCDsStSoc.begin(), FslChrgTypeCDsStSoc.end());
  const QSet<QString> ror(FslPayMethROR.begin(), FslPayMethROR.end());
  const QSet<QString> bank(FslPayMethBank.begin(), FslPayMethBank.end());
  const QSet<QString> gr1(FslPayMethGr1.begin(), FslPayMethGr1.end());
  const bool noGroups = cbNoPayMethGroups->Checked();

  // Finishes one student: takes his deductions, adds one entry to each printout list and to the
  // sums, then passes him to the output. S is changed in place, so it must run once per student.
  const auto flush = [&](TScholarshipStudent& S) -> bool {
    ScholarshipDeductions(S);
    // Students without an account are kept off a transfer printout, but they still go to
    // WriteStudentRecord below, which names them in the log.
    const bool isListed = !transfer || (!S.BankName.isEmpty() && !S.AccNo.isEmpty());
    const QList<TChargeAmount> row = ScholarshipAmountRow(FExportFormat, S);
    if (isListed) {
      // One column has three uses: the sum of the other charges for JXq, the dormitory code for
      // VQZ and DS, and empty for transfers. The DS sort further down relies on the code being
      // here.
      QString amOthers;
      if (FExportFormat == efListaStypJXq)
        amOthers = ScholarshipAmountText(S.Others);
      else if (FExportFormat == efListaStypVQZ || FExportFormat == efListaDS)
        amOthers = S.DormCd;
      const QStringList values{S.Group ? QStringLiteral("1") : QStringLiteral("0"),
                               S.ID, S.Name, S.Forename, S.Album, S.DegNo, S.YearNo, S.Pesel, S.PaStreet, S.PaPlace,
                               S.PaZip, S.BankName, S.BankNo, S.AccPrefix, S.AccNo, amOthers,
                               ScholarshipAmountText(S.Brutto), ScholarshipAmountText(S.Tax),
                               ScholarshipAmountText(S.Ror), ScholarshipAmountText(S.Bank),
                               ScholarshipAmountText(S.StypSoc), ScholarshipAmountText(S.Netto), S.SSys, S.FinNo,
                               S.DormRoom, S.Mjr, S.Income, S.MeanStip, S.Sex, S.UsePa, S.TaStreet, S.TaPlace,
                               S.TaZip, S.Fac, S.StipPoints, S.Points[0], S.Points[1], S.Points[2], S.Points[3]};
      for (int c = 0; c < kColumnCount; ++c) columns[size_t(c)] << values.value(c);
      for (size_t t = 0; t < dictionary.size(); ++t) {
        // A type the student has no charges of gives empty sums, so each list still gets an entry
        // and the lists keep equal length.
        const TScholarshipTypeSums sums = S.Types.value(dictionary[t]->ID);
        typeColumns[t][0] << ScholarshipAmountText(sums.Amount);
        typeColumns[t][1] << ScholarshipAmountText(sums.Deducted);
        typeColumns[t][2] << ScholarshipAmountText(sums.Unpaid);
        typeColumns[t][3] << ScholarshipAmountText(sums.Total);
      }
      const int y = S.YearNo.toInt();
      for (int i = 0; i < 19 && i < row.size(); ++i) {
        yearSums[0][size_t(i)] += row[i];
        // A year that is no number or lies outside 1 to 10 is counted in the overall sums only.
        if (y >= 1 && y <= 10) yearSums[size_t(y)][size_t(i)] += row[i];
      }
      listed.push_back(S);
    }
    return out.WriteStudentRecord(S);
  };

  TScholarshipStudent current;
  bool any = false;
  for (int r = 0; r < rows->Count(); ++r) {
    ProgressStep();
    if (ProgressAborted()) return false;
    const QString id = QString::number(StipField(rows.get(), r, "S.ID").toLongLong());
    // A new id means the previous student is complete. He is flushed before current is replaced,
    // because the replacement is what resets his sums.
    if (!any || id != current.ID) {
      if (any && !flush(current)) return false;
      any = true;
      current = TScholarshipStudent();
      TDbTable* t = rows.get();
      current.ID = id;
      current.Fac = StipField(t, r, "S.FAC");
      current.Branch = StipField(t, r, "S.BRANCH");
      current.Album = StipField(t, r, "S.ALBUM");
      current.DegNo = StipField(t, r, "S.DEGNO");
      current.Pesel = StipField(t, r, "S.PESEL");
      current.SSys = StipField(t, r, "S.SSYS");
      current.Mjr = StipField(t, r, "S.MJR");
      current.FinNo = StipField(t, r, "S.FINNO");
      current.Income = StipField(t, r, "S.INCOME");
      current.MeanStip = StipField(t, r, "S.MEAN_STIP");
      current.Name = StipField(t, r, "S.NAME");
      current.Forename = StipField(t, r, "S.FORENAME");
      current.YearNo = StipField(t, r, "S.YEARNO");
      current.PaStreet = StipField(t, r, "S.PA_STREET");
      current.PaPlace = StipField(t, r, "S.PA_PLACE");
      current.PaZip = StipField(t, r, "S.PA_ZIP");
      current.TaStreet = StipField(t, r, "S.TA_STREET");
      current.TaPlace = StipField(t, r, "S.TA_PLACE");
      current.TaZip = StipField(t, r, "S.TA_ZIP");
      current.UsePa = StipField(t, r, "S.USE_PA");
      current.Sex = StipField(t, r, "S.SEX");
      current.DormCd = StipField(t, r, "S.DORM_CD");
      current.DormRoom = StipField(t, r, "S.DORM_ROOM");
      current.StipPoints = StipField(t, r, "S.STIP_POINTS");
      // Only the first ten characters are parsed, which drops a time part. Without a valid date
      // today's is used, so the record still gets a year and month.
      current.Date = QDate::fromString(StipField(t, r, "DET.DATE_TO").left(10), QStringLiteral("yyyy-MM-dd"));
      if (!current.Date.isValid()) current.Date = Now().ToQDate();
      // A student without points gets zeros, printed with four decimals as "0.0000".
      const std::array<double, 4> p = points.value(id, {0, 0, 0, 0});
      for (size_t i = 0; i < 4; ++i) current.Points[i] = QString::number(p[i], 'f', 4);
      if (const auto a = accounts.constFind(id); a != accounts.constEnd()) {
        current.BankName = a->BankName;
        current.BankNo = a->BankNo;
        // From "AB/1020/555" the prefix is AB and the account 555; the middle part is passed over
        // because the bank's number came with the dictionary entry.
        current.AccPrefix = StipPart(a->Number, 0);
        current.AccNo = StipPart(a->Number, 2);
      }
    }
    bool numeric = false;
    const QString typeText = StipField(rows.get(), r, "DET.CHRG_TYPE");
    const int type = typeText.toInt(&numeric);
    // A row without a numeric type adds nothing to the sums, but its student has been opened above
    // and is still listed.
    if (!numeric) continue;
    const TChargeAmount total = StipAmount(StipField(rows.get(), r, "DET.AMOUNT_TOTAL"));
    TScholarshipTypeSums& sums = current.Types[type];
    sums.Amount += StipAmount(StipField(rows.get(), r, "DET.AMOUNT"));
    sums.Deducted += StipAmount(StipField(rows.get(), r, "DET.AMOUNT_DEDUCTED"));
    sums.Unpaid += StipAmount(StipField(rows.get(), r, "DET.AMOUNT_UNPAID"));
    sums.Total += total;
    // The number is turned back into text so that a code such as "07" matches the "7" of the
    // selected sets.
    const QString typeId = QString::number(type);
    const TChargeTypeEntry* entry = types0 ? types0->GetByID(type) : nullptr;
    const bool deduction = entry && entry->ID >= 0 && entry->BenefitType == cbtDeduction;
    if (potr.contains(typeId)) current.Potracenia += total;
    // A deduction goes to one of the two sums and never both: the types chosen for Potracenia to
    // that one, the remaining deduction types to this one.
    if (deduction && !potr.contains(typeId)) current.OtherDeductions += total;
    // A deduction counts as negative in the sums below: a total of 80 gives -80. It is kept out of
    // Brutto, which holds the benefits alone.
    const TChargeAmount value = deduction ? TChargeAmount() - total : total;
    if (others.contains(typeId)) current.Others += value;
    if (!deduction) current.Brutto += value;
    // Tax is worked out charge by charge, since each type may have its own rate. Deductions have a
    // negative value and so bring no tax.
    if (value > TChargeAmount() && entry && entry->BenefitTax > 0)
      current.Tax += value.PercentOf(TChargeAmount::FromRate(entry->BenefitTax));
    const QString method = QString::number(StipField(rows.get(), r, "DET.PAY_METH").toInt());
    // An empty payment method would turn into 0 and could match a method with that code, so it is
    // told apart here.
    const bool hasMethod = !StipField(rows.get(), r, "DET.PAY_METH").isEmpty();
    if (hasMethod && ror.contains(method)) current.Ror += value;
    if (hasMethod && bank.contains(method)) current.Bank += value;
    if (stypSoc.contains(typeId)) current.StypSoc += value;
    // One charge paid by a method of the first group is enough to clear the mark for the whole
    // student, and LS_PMGRUPA then reads 0.
    if (!noGroups && hasMethod && gr1.contains(method)) current.Group = false;
  }
  // The last student has no following row to close him, so he is flushed here.
  if (any && !flush(current)) return false;
  done = true;

  if (!exporting) {
    // Collects the lists that hold one entry per student. MultiSort has to move them together, and
    // a list left out would no longer line up with its neighbours.
    QStringList names;
    for (int c = 0; c < kColumnCount; ++c) {
      StipPutList(QString::fromLatin1(kColumns[c]), columns[size_t(c)]);
      names << QString::fromLatin1(kColumns[c]);
    }
    if (FAddAppInfo) {
      TRows appTypes;
      if (!TOOL_SelectRows(QStringLiteral("ID00320017"), QStringLiteral("CD"), QStringLiteral("C_CHRG_TYPE_MAIN"),
                           QStringLiteral("INCOME = '%1'").arg(DBCharFalse()), QStringLiteral("CD"), appTypes))
        return false;
      const auto semesters = TPseudoDicLibrary::Instance().SemesterDictionary();
      const TSemesterEntry* sem = semesters ? semesters->GetEntryByDate(TDateTime::FromQDate(from)) : nullptr;
      // With no semester for the period's start the query looks for -1 instead of being skipped,
      // so the application lists are still published.
      const int semester = sem ? sem->ID : -1;
      QHash<QString, QString> dates;  // "student/type" -> APP_DATE
      QStringList listedIds;
      // Taken in the order of the listed students, so the application lists line up with the
      // columns.
      for (const TScholarshipStudent& s : listed) listedIds << s.ID;
      for (int f = 0; f < listedIds.size(); f += kStipIdsPerRead) {
        TRows apps;
        if (!TOOL_SelectRows(QStringLiteral("ID00320020"), QStringLiteral("WHO_ID, CHRG_TYPE, APP_DATE"),
                             QStringLiteral("C_APPLICATION"),
                             QStringLiteral("WHO_ID in (%1) AND SEM=%2")
                                 .arg(listedIds.mid(f, kStipIdsPerRead).join(u','))
                                 .arg(semester),
                             QStringLiteral("WHO_ID, CHRG_TYPE"), apps))
          return false;
        for (const QStringList& a : apps) {
          const QString key = QString::number(a.value(0).toLongLong()) + u'/' + QString::number(a.value(1).toInt());
          // With several applications of one type the first one read is kept, and its time part is
          // cut off.
          if (!dates.contains(key)) dates.insert(key, a.value(2).trimmed().left(10));
        }
      }
      for (const QStringList& t : appTypes) {
        const QString c = QString::number(t.value(0).trimmed().toInt());
        QStringList app, appDate;
        for (const QString& id : listedIds) {
          const auto it = dates.constFind(id + u'/' + c);
          // The first list says whether the student applied for this type, the second gives the
          // date or an empty text.
          app << (it != dates.constEnd() ? DBCharTrue() : DBCharFalse());
          appDate << (it != dates.constEnd() ? *it : QString());
        }
        StipPutList(QStringLiteral("APP_") + c, app);
        StipPutList(QStringLiteral("APPDATE_") + c, appDate);
        names << QStringLiteral("APP_") + c << QStringLiteral("APPDATE_") + c;
      }
    }
    static const char* const kSuffixes[] = {"_AM", "_DED", "_UNP", "_TOT"};
    for (size_t t = 0; t < dictionary.size(); ++t)
      for (size_t k = 0; k < 4; ++k) {
        // Gives names such as CHRG_5_AM; the suffixes stand in the same order in which flush fills
        // the four lists.
        const QString name = QStringLiteral("CHRG_%1%2").arg(dictionary[t]->ID).arg(QLatin1String(kSuffixes[k]));
        StipPutList(name, typeColumns[t][k]);
        names << name;
      }
    // This list and the YSUM lists have five entries, one per year of study, so they are kept out
    // of names and are not sorted with the students.
    StipPutList(QStringLiteral("ROMAN_YEAR"), {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                               QStringLiteral("IV"), QStringLiteral("V")});
    // A zero sum is printed as a blank.
    const auto sumText = [](TChargeAmount A) { return A.IsZero() ? QStringLiteral(" ") : ScholarshipAmountText(A); };
    // The template's numbers start at 2, so number n reads slot n - 2. Years 1 to 5 go out here,
    // and a student of a later year shows only in the ALLSUM_ values.
    for (int n = 2; n <= 20; ++n) {
      QStringList years;
      for (int y = 1; y <= 5; ++y) years << sumText(yearSums[size_t(y)][size_t(n - 2)]);
      StipPutList(QStringLiteral("YSUM%1").arg(n), years);
      store.AddVariableString(QStringLiteral("ALLSUM_%1").arg(n), sumText(yearSums[0][size_t(n - 2)]), kStipGroup);
    }
    const QString all = names.join(u',');
    // With no students listed there is nothing to sort, as when none of them has an account.
    if (!listed.empty()) {
      switch (FExportFormat) {
        case efListaStypJXq:
        case efListaStypVQZ:
          // The lists are sorted again here because the payment group is known only after summing
          // and could not be part of the query's order.
          switch (std::max(0, ocbSort->ItemIndex())) {
            case 1:
              store.MultiSort(all, QStringLiteral("LS_PMGRUPA, LS_NAME, LS_FORENAME, LS_ALBUM, LS_YEARNO"),
                              QStringLiteral("INT,STR,STR,INT,INT"));
              break;
            case 2:
              store.MultiSort(all, QStringLiteral("LS_PMGRUPA, LS_ALBUM, LS_NAME, LS_FORENAME, LS_YEARNO"),
                              QStringLiteral("INT,INT,STR,STR,INT"));
              break;
            default:
              store.MultiSort(all, QStringLiteral("LS_YEARNO, LS_PMGRUPA, LS_NAME, LS_FORENAME, LS_ALBUM"),
                              QStringLiteral("INT,INT,STR,STR,INT"));
              break;
          }
          break;
        case efListaDS:
          if (cdDSSortByDormRoom->Checked())
            store.MultiSort(all, QStringLiteral("AM_OTHERS, LS_DORM_ROOM, LS_PMGRUPA, LS_NAME, LS_FORENAME, LS_ALBUM"),
                            QStringLiteral("INT,INT,INT"));
          else
            store.MultiSort(all, QStringLiteral("AM_OTHERS, LS_PMGRUPA, LS_NAME, LS_FORENAME, LS_ALBUM, LS_DORM_ROOM"),
                            QStringLiteral("INT,INT"));
          break;
        default: break;
      }
    }
    if (FExportFormat == efListaPrzelewMultiCash) {
      // Per bank: the number of transfers and their sum; then every transfer.
      std::map<QString, std::pair<QString, std::pair<int, TChargeAmount>>> banks;
      std::vector<const TScholarshipStudent*> transfers;
      for (const TScholarshipStudent& s : listed) {
        // The map keeps the banks in the text order of their numbers. Two transfers of 300 and 450
        // to one bank give a count of 2 and a sum of 750.
        auto& b = banks[s.BankNo];
        b.first = s.BankName;
        ++b.second.first;
        b.second.second += s.Ror;
        // The pointers stay valid because listed no longer grows at this point.
        transfers.push_back(&s);
      }
      QStringList no, name, pos, sum;
      for (const auto& [k, v] : banks) {
        no << k;
        name << v.first;
        pos << QString::number(v.second.first);
        sum << ScholarshipAmountText(v.second.second);
      }
      StipPutList(QStringLiteral("LS2_BANKNO"), no);
      StipPutList(QStringLiteral("LS2_BANKNAME"), name);
      StipPutList(QStringLiteral("LS2_POS"), pos);
      StipPutList(QStringLiteral("LS2_SUM"), sum);
      // Puts prefix, bank number and account into one text; without a prefix the leading space is
      // left out too.
      const auto account = [](const TScholarshipStudent& S) {
        return (S.AccPrefix.isEmpty() ? QString() : S.AccPrefix + u' ') + S.BankNo + u' ' + S.AccNo;
      };
      std::stable_sort(transfers.begin(), transfers.end(), [&](const TScholarshipStudent* a, const TScholarshipStudent* b) {
        const auto key = [&](const TScholarshipStudent* s) {
          // The year is compared as a number, so year 10 comes after year 9. Name, account and
          // amount settle the order within it.
          return std::make_tuple(s->BankName, s->YearNo.toInt(), s->Name, s->Forename, account(*s), s->Ror);
        };
        return key(a) < key(b);
      });
      QStringList bankName, yearNo, surname, forename, acc, amount;
      for (const TScholarshipStudent* s : transfers) {
        bankName << s->BankName;
        yearNo << s->YearNo;
        surname << s->Name;
        forename << s->Forename;
        acc << account(*s);
        amount << ScholarshipAmountText(s->Ror);
      }
      // The LS3 lists are filled from the sorted transfers in one loop, so entry i of each belongs
      // to the same transfer.
      StipPutList(QStringLiteral("LS3_BANKNAME"), bankName);
      StipPutList(QStringLiteral("LS3_YEARNO"), yearNo);
      StipPutList(QStringLiteral("LS3_NAME"), surname);
      StipPutList(QStringLiteral("LS3_FORENAME"), forename);
      StipPutList(QStringLiteral("LS3_ACCOUNT"), acc);
      StipPutList(QStringLiteral("LS3_AMOUNT"), amount);
    }
  }
  // The progress window is closed before FinishExport shows its messages.
  ProgressFinish();
  return out.FinishExport();
}
