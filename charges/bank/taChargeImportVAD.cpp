/*
 * Takes a payment file through two steps: LoadFile reads and checks it and fills the labels, then
 * OK turns it into one statement. The mode picks the path: "zuh" goes through the reader object,
 * other modes through ReadVADFile and FFile. Both paths end in a list of TLine handed to
 * WriteStatement, which asks a callback for the payer of a line and stores a position, an
 * unidentified payment or a note. LoadFile must succeed before OK, because the import uses the
 * mode, the report date and the parsed data it leaves in the form.
 */
#include "charges/bank/taChargeImportVAD.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "charges/bank/Gateway.C.BankReport.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Core.Exceptions.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Bank.h"

namespace {

const QString KDuplicate = QStringLiteral("Wyciąg o podanym numerze znajduje się już w bazie Tarvo!");
const QString KHeaderFailed = QStringLiteral("Nieudany zapis rekordu głównego wyciągu!||Wyciąg nie został dodany.");
const QString KNotFound = QStringLiteral(
    "Nie znaleziono konta wirtualnego z ID płatnika równym %1!||Wpłata zostanie dodana do listy operacji "
    "niezidentyfikowanych.");

// One to nine digits, so the largest value, 999999999, still fits an int. Empty text fails.
// FindReaderPayer also depends on this check before it puts the major into SQL without quotes.
bool VadWholeNumber(const QString& A) {
  static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
  return digits.match(A).hasMatch();
}

// The first value of a look-up; empty when none. A failed read raises, so
// the import rolls back.
QString FirstValue(const QString& AID, const QString& AField, const QString& ATables, const QString& AWhere,
                   const QString& AOrder) {
  // A failed read throws, while no row and a blank value both give an empty string, so callers
  // read empty as nobody found. With several rows AOrder decides which one is taken.
  TRows rows;
  if (!TOOL_SelectRows(AID, AField, ATables, AWhere, AOrder, rows))
    throw EDatabaseError(QStringLiteral("Błąd wyszukiwania płatnika!"));
  return rows.isEmpty() ? QString() : rows.front().value(0).trimmed();
}

// The null test stands apart because in SQL a null REC_KIND makes "not in" unknown, which would
// drop the row. The text names the alias S, so a query using it must select from E_STUDENTS S.
const QString KNotCandidateKind = QStringLiteral("(S.REC_KIND is null or S.REC_KIND not in (3, 103))");

// A student of the virtual account's three parts.
QString StudentOfAccount(const TVADPayerPart& APart) {
  // An account without a student code skips the query and counts as no match. Otherwise the three
  // parts must agree, and the lowest V.ID wins when several accounts do.
  if (APart.StudCode.isEmpty()) return QString();
  return FirstValue(QStringLiteral("ID01530001"), QStringLiteral("V.OWNER"),
                    QStringLiteral("C_VIRTUAL_ACC V join E_STUDENTS S on (V.OWNER = S.ID)"),
                    QStringLiteral("V.FAC = %1 and V.ACCTYPE = %2 and V.STUDCODE = %3 and %4")
                        .arg(QuotedStr(APart.Faculty), QuotedStr(APart.AccountType), QuotedStr(APart.StudCode),
                             KNotCandidateKind),
                    QStringLiteral("V.ID"));
}

// A candidate's registration preference of the account.
QString PreferenceOfAccount(const TVADPayerPart& APart) {
  if (APart.StudCode.isEmpty()) return QString();
  return FirstValue(QStringLiteral("ID01530002"), QStringLiteral("ID"), QStringLiteral("REG_PREFERENCE"),
                    QStringLiteral("ACCNO = %1").arg(QuotedStr(APart.Joined())), QStringLiteral("ID"));
}

// Payer kinds as positions store them in WHO: 1 is a student, 4 a registration preference, 5 a
// payer without a record of its own, whose WhoID is "0". Zero means nobody was found, and
// WriteStatement then stores an unidentified payment. PrefID stays "0" except for kind 4.
struct TPayer {
  int Who = 0;
  QString WhoID, PrefID = QStringLiteral("0");
  bool Found() const { return Who != 0; }
};

TPayer FindWindowPayer(const TVADPayerPart& APart) {
  TPayer p;
  if (const QString s = StudentOfAccount(APart); !s.isEmpty()) {
    p.Who = 1;
    p.WhoID = s;
  } else if (const QString c = PreferenceOfAccount(APart); !c.isEmpty()) {
    p.Who = 4;
    p.WhoID = p.PrefID = c;
  }
  return p;
}

// Tries the virtual account first, as FindWindowPayer does, and falls back on the album field when
// that gives nobody. What the field means depends on AccountType: with "0" it is a student's album
// number, with "1" it is compared with a REG_PREFERENCE ID. If no branch finds a payer, Who stays
// 0.
TPayer FindReaderPayer(const TSPMData& AData) {
  TPayer p;
  const TVADPayerPart part{AData.Faculty, AData.ChargeType, AData.StudCode};
  if (const QString s = StudentOfAccount(part); !s.isEmpty()) {
    p.Who = 1;
    p.WhoID = s;
    return p;
  }
  if (const QString c = PreferenceOfAccount(part); !c.isEmpty()) {
    p.Who = 4;
    p.WhoID = p.PrefID = c;
    return p;
  }
  const QString album = AData.Album.trimmed();
  if (AData.AccountType == QLatin1String("0") && VadWholeNumber(album)) {
    const QString major = AData.GetDecodedMajor();
    QString s;
    // A numeric major narrows the search. Of several matching records the one with the highest
    // S.ID is taken, and toInt drops leading zeros, so album "00123" is searched as 123.
    if (VadWholeNumber(major))
      s = FirstValue(QStringLiteral("ID01530003"), QStringLiteral("S.ID"), QStringLiteral("E_STUDENTS S"),
                     QStringLiteral("S.ALBUM = %1 and S.MJR = %2 and %3").arg(album.toInt()).arg(major, KNotCandidateKind),
                     QStringLiteral("S.ID desc"));
    // The second try looks for the album alone. Both the major and the record-kind condition are
    // gone, so it can match records the first one excluded.
    if (s.isEmpty())
      s = FirstValue(QStringLiteral("ID01530004"), QStringLiteral("S.ID"), QStringLiteral("E_STUDENTS S"),
                     QStringLiteral("S.ALBUM = %1").arg(album.toInt()), QStringLiteral("S.ID desc"));
    if (!s.isEmpty()) {
      p.Who = 1;
      p.WhoID = s;
    }
  } else if (AData.AccountType == QLatin1String("1") && VadWholeNumber(album)) {
    const QString c = FirstValue(QStringLiteral("ID01530005"), QStringLiteral("ID"), QStringLiteral("REG_PREFERENCE"),
                                 QStringLiteral("ID = %1").arg(album.toInt()), QString());
    if (!c.isEmpty()) {
      p.Who = 4;
      p.WhoID = p.PrefID = c;
    }
  } else if (AData.AccountType == QLatin1String("2")) {
    // Kind 5 needs no look-up. Found() is true for it, so the payment becomes a position with
    // WHO_ID 0 instead of an unidentified payment.
    p.Who = 5;
    p.WhoID = QStringLiteral("0");
  }
  return p;
}

// The result tells whether the query ran, AExists whether the number is taken. On false AExists is
// left untouched, so callers must test the result first.
bool StatementNumberExists(const QString& ANumber, bool& AExists) {
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01530006"), QStringLiteral("ID"), QStringLiteral("C_BANKREP_MAIN"),
                       QStringLiteral("NUMBER = %1").arg(QuotedStr(ANumber)), QString(), rows))
    return false;
  AExists = !rows.isEmpty();
  return true;
}

// One position or unidentified payment as the file gives it.
struct TLine {
  // Common shape of both dialects, filled before the transaction starts. LineNo serves the error
  // messages, PayerPart the unidentified payments and their notes, and FKSource the check for
  // payments already stored.
  int PosNo = 0, LineNo = 0;
  QString DocNo, PosDate, FromAcc, FromName, ToAcc, ToName, Descr, FKSource, ChargeType, PayerPart;
  QString Amount;  // four decimals
};

// Stores a payment with a known payer as not yet realised: USED and CHARGEBACK are 0 and DONE is
// false. The returned ID lets WriteStatement collect the positions that Approve may realise after
// the commit.
int InsertPosition(int AStatement, const TLine& AL, const TPayer& AP) {
  TUpdateInsertSQL p;
  p.Put(QStringLiteral("BANKREP_ID"), AStatement);
  p.Put(QStringLiteral("POSNO"), AL.PosNo);
  p.PutDate_Str(QStringLiteral("POSDATE"), AL.PosDate);
  p.Put(QStringLiteral("DOCNO"), AL.DocNo);
  p.Put(QStringLiteral("WHO"), AP.Who);
  p.Put(QStringLiteral("WHO_ID"), AP.WhoID, true);
  p.Put(QStringLiteral("PREF_ID"), AP.PrefID, true);
  static const QRegularExpression type(QStringLiteral("^\\d{1,6}$"));
  // A charge type that is not one to six digits is stored as null. The "oq" mode uses this by
  // leaving the type empty for account types it does not map.
  if (type.match(AL.ChargeType).hasMatch()) p.Put(QStringLiteral("CHRG_TYPE"), AL.ChargeType, true);
  else p.PutNull(QStringLiteral("CHRG_TYPE"));
  p.Put(QStringLiteral("AMOUNT"), AL.Amount, true);
  p.Put(QStringLiteral("USED"), 0);
  p.Put(QStringLiteral("CHARGEBACK"), 0);
  p.Put(QStringLiteral("DONE"), false);
  p.Put(QStringLiteral("FROM_ACC"), AL.FromAcc);
  p.Put(QStringLiteral("FROM_NAME"), AL.FromName);
  p.Put(QStringLiteral("TO_ACC"), AL.ToAcc);
  p.Put(QStringLiteral("TO_NAME"), AL.ToName);
  p.Put(QStringLiteral("DESCR"), AL.Descr);
  if (!AL.FKSource.isEmpty()) p.Put(QStringLiteral("FK_SOURCE"), AL.FKSource);
  const int id = p.InsertReturningField(QStringLiteral("C_BANKREP_DET"), QStringLiteral("ID"), tfWithFooter);
  // The exception reaches the catch in WriteStatement, which rolls back the header and the lines
  // stored before this one.
  if (id < 1) throw EDatabaseError(QStringLiteral("Błąd zapisu pozycji wyciągu z linii nr %1!").arg(AL.LineNo));
  return id;
}

void InsertOrphan(int AStatement, const QString& ARepDate, const TLine& AL) {
  TUpdateInsertSQL o;
  o.Put(QStringLiteral("REP_ID"), AStatement);
  o.Put(QStringLiteral("POSNO"), AL.PosNo);
  o.PutDate_Str(QStringLiteral("REPDATE"), ARepDate);
  o.Put(QStringLiteral("DOCNO"), AL.DocNo);
  o.PutDate_Str(QStringLiteral("POSDATE"), AL.PosDate);
  o.Put(QStringLiteral("AMOUNT"), AL.Amount, true);
  o.Put(QStringLiteral("FROMACC"), AL.FromAcc);
  o.Put(QStringLiteral("FROMNAME"), AL.FromName);
  // The stored code is cut to 18 characters, while the note built in WriteStatement shows the
  // payer part in full.
  o.Put(QStringLiteral("FROMID"), AL.PayerPart.left(18));
  o.Put(QStringLiteral("TONAME"), AL.ToName);
  o.Put(QStringLiteral("DESCRIPTION"), AL.Descr);
  o.InsertE(QStringLiteral("C_ORPHAN_CHARGES"), tfWithFooter, true,
            QStringLiteral("Błąd zapisu operacji niezidentyfikowanej z linii nr %1!").arg(AL.LineNo));
}

}  // namespace

TfrmChrgImportVAD::TfrmChrgImportVAD(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds the dialog with OK disabled; LoadFile enables it when a file has passed. The panels
// pBZWBK and pDefault occupy nearly the same place, and Layout shows one of them at a time. The
// reader obtained here serves repeated loads, which is why LoadFile clears it first.
void TfrmChrgImportVAD::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmChrgImportVAD"));
  SetCaption(QStringLiteral("Import operacji z VAD"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(460);
  SetClientHeight(330);
  reader = TSPMReaderFactory::GetReader();

  eFile = PlaceControl<TLigEdit>(this, this, "eFile", 124, 14, 218, 22);
  eFile->SetCaption(QStringLiteral("Plik importu VAD :"));
  eFile->SetReadOnly(true);
  btnLoad = PlaceControl<TLigBitBtn>(this, this, "btnLoad", 350, 10, 100, 28);
  btnLoad->SetCaption(QStringLiteral("Wczytaj"));
  btnLoad->OnClick = [this](TObject*) { btnLoadClick(); };

  const auto label = [this](TLigLabel*& ALabel, TWinControl* AParent, const char* AName, const char* AText, int ALeft,
                            int ATop, int AWidth) {
    ALabel = PlaceControl<TLigLabel>(this, AParent, AName, ALeft, ATop, AWidth, 16);
    ALabel->SetCaption(QString::fromUtf8(AText));
  };
  pBZWBK = PlaceControl<TLigPanel>(this, this, "pBZWBK", 24, 50, 420, 46);
  label(lUserID, pBZWBK, "lUserID", "Identyfikator zleceniodawcy :", 0, 4, 200);
  label(lUserID0, pBZWBK, "lUserID0", "--", 210, 4, 200);
  label(lFileProcessDate, pBZWBK, "lFileProcessDate", "Data przetwarzania pliku :", 0, 24, 200);
  label(lFileProcessDate0, pBZWBK, "lFileProcessDate0", "--", 210, 24, 200);
  pDefault = PlaceControl<TLigPanel>(this, this, "pDefault", 24, 48, 420, 66);
  label(lAcc0, pDefault, "lAcc0", "Księgowane na konto :", 0, 4, 200);
  label(lAcc, pDefault, "lAcc", "--", 210, 4, 210);
  label(lAccID0, pDefault, "lAccID0", "Identyfikator rachunku :", 0, 24, 200);
  label(lAccID, pDefault, "lAccID", "--", 210, 24, 210);
  label(lClientName0, pDefault, "lClientName0", "Nazwa klienta :", 0, 44, 200);
  label(lClientName, pDefault, "lClientName", "--", 210, 44, 210);
  label(lDate0, this, "lDate0", "Data księgowania :", 24, 124, 200);
  label(lDate, this, "lDate", "--", 234, 124, 200);
  label(lPosNum0, this, "lPosNum0", "Liczba pozycji :", 24, 144, 200);
  label(lPosNum, this, "lPosNum", "--", 234, 144, 200);
  label(lTotAmount0, this, "lTotAmount0", "Na kwotę :", 24, 164, 200);
  label(lTotAmount, this, "lTotAmount", "--", 234, 164, 200);

  oeRepnum = PlaceControl<TLigEdit>(this, this, "oeRepnum", 140, 192, 200, 22);
  oeRepnum->SetCaption(QStringLiteral("Numer wyciągu :"));
  oeRepnum->SetMaxLength(20);
  cbFinAccount = PlaceControl<TLigComboBox>(this, this, "cbFinAccount", 140, 222, 300, 22);
  cbFinAccount->SetCaption(QStringLiteral("Konto księgowe :"));
  chbAutoCash = PlaceControl<TLigCheckBox>(this, this, "chbAutoCash", 140, 254, 250, 20);
  chbAutoCash->SetCaption(QStringLiteral("Natychmiastowa realizacja"));

  btnExecute = PlaceControl<TLigBitBtn>(this, this, "btnExecute", 240, 290, 100, 31);
  btnExecute->SetCaption(QStringLiteral("OK"));
  btnExecute->SetDefault(true);
  btnExecute->SetEnabled(false);
  // The dialog closes on a true result only, so a false one leaves the loaded file and the typed
  // number in place for another attempt.
  btnExecute->OnClick = [this](TObject*) {
    if (btnExecuteClick()) SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 350, 290, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  mode = TSettings::StrDef(QStringLiteral("VACC_MODE"), QString()).trimmed();
}

void TfrmChrgImportVAD::DoShow() {
  TLigForm::DoShow();
  cbFinAccount->Clear();
  TRows rows;
  if (TOOL_SelectRows(QStringLiteral("ID01530007"), QStringLiteral("ID, NAME"), QStringLiteral("C_FINACC"),
                      QStringLiteral("ID > 0"), QStringLiteral("NAME, ID"), rows))
    for (const QStringList& r : rows) cbFinAccount->AddItem(r.value(1).trimmed(), r.value(0).trimmed());
  if (cbFinAccount->Items().Count() > 0) cbFinAccount->SetItemIndex(0);
  mode = TSettings::StrDef(QStringLiteral("VACC_MODE"), QString()).trimmed();
  schoolno = TSettings::StrDef(QStringLiteral("SCHOOLNO"), QString()).trimmed();
  schoolnoalt = TSettings::StrDef(QStringLiteral("SCHOOLNO_ALT"), QString()).trimmed();
  Layout();
}

// The "xr" and "zuh" modes share the bank panel; other modes use pDefault. For "zuh" the user,
// date and amount labels are hidden, as the reader path fills in just the process date and the
// count.
void TfrmChrgImportVAD::Layout() {
  const bool xr = mode == QLatin1String("xr"), zuh = mode == QLatin1String("zuh");
  pDefault->SetVisible(!xr && !zuh);
  pBZWBK->SetVisible(xr || zuh);
  pBZWBK->SetTop(zuh ? 48 : 50);
  for (TLigLabel* l : {lUserID, lUserID0, lDate0, lDate, lTotAmount0, lTotAmount}) l->SetVisible(!zuh);
}

void TfrmChrgImportVAD::ResetLabels() {
  for (TLigLabel* l : {lUserID0, lFileProcessDate0, lAcc, lAccID, lClientName, lDate, lPosNum, lTotAmount}) {
    l->SetCaption(QStringLiteral("--"));
    l->Font().SetColor(clWindowText);
  }
}

void TfrmChrgImportVAD::btnLoadClick() {
  QString name;
  if (!SelectOpenFile(QStringLiteral("Wszystkie pliki|*.*"), QString(), name,
                      QStringLiteral("Wybierz plik z danymi VAD")))
    return;
  LoadFile(name);
}

bool TfrmChrgImportVAD::LoadFile(const QString& AFileName) {
  // Disabling OK and dropping the earlier result first means that a load which fails part-way
  // cannot be imported. The button comes back at the end of a successful path.
  btnExecute->SetEnabled(false);
  ResetLabels();
  FFile = TVADFile();
  FileName = AFileName;
  eFile->SetText(AFileName);
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Nie można otworzyć pliku %1").arg(AFileName));
    return false;
  }
  const QByteArray bytes = file.readAll();
  // A file read only in part is not a statement of fewer payments.
  if (file.error() != QFileDevice::NoError) {
    MsgError(QStringLiteral("Nie można odczytać pliku %1").arg(AFileName));
    return false;
  }
  const QStringList lines = VADFileLines(bytes);
  if (mode == QLatin1String("zuh")) {
    reader->Clear();
    // The statement date comes from the last ten characters of the file name without its last
    // extension: "vad_2024.05.31.txt" gives "2024.05.31".
    const QString date = QFileInfo(AFileName).completeBaseName().right(10);
    try {
      reader->Read(lines);
    } catch (const Exception& e) {
      MsgError(e.Message());
      return false;
    }
    reader->SetReportDate(date);
    lFileProcessDate0->SetCaption(date);
    // The date is checked after the reader has taken it, as it stands in the header. If it is not
    // a real yyyy-MM-dd date there, the reader is emptied and OK stays disabled.
    if (!QDate::fromString(reader->GetHeader().ReportDate, QStringLiteral("yyyy-MM-dd")).isValid()) {
      reader->Clear();
      MsgError(QStringLiteral("Nazwa pliku nie kończy się datą wyciągu (RRRR.MM.DD)!"));
      return false;
    }
    oeRepnum->SetText(reader->GetHeader().ReportNumber);
    lPosNum->SetCaption(QString::number(reader->Count()));
    btnExecute->SetEnabled(true);
    return true;
  }
  FFile = ReadVADFile(lines, {mode, schoolno, schoolnoalt, AFileName});
  // ReadVADFile can return another mode than the one it was given, so the layout is applied again.
  // OK later chooses the import path by this value.
  mode = FFile.Mode;
  Layout();
  lUserID0->SetCaption(FFile.UserID);
  lFileProcessDate0->SetCaption(FFile.ProcessDate);
  lAccID->SetCaption(FFile.AccountID);
  if (FFile.AccountIDRefused) {
    // The warning goes on the label visible in the current layout. The identifiers are filled
    // before the error check below, so the user sees the refused number along with the message.
    TLigLabel* shown = mode == QLatin1String("xr") ? lUserID0 : lAccID;
    shown->SetCaption(shown->Caption() + QStringLiteral(" (Numer nie jest zgodny z ustawieniami Tarvo!)"));
    shown->Font().SetColor(clRed);
  }
  if (!FFile.Error.isEmpty()) {
    MsgError(FFile.Error);
    return false;
  }
  elixmas = FFile.Elixmas;
  lDate->SetCaption(FFile.RepDate);
  lPosNum->SetCaption(FFile.PosCount);
  lTotAmount->SetCaption(FFile.Total);
  lAcc->SetCaption(FFile.Account);
  lClientName->SetCaption(FFile.ClientName);
  oeRepnum->SetText(FFile.RepNum);
  repdate = FFile.RepDate;
  btnExecute->SetEnabled(true);
  return true;
}

bool TfrmChrgImportVAD::btnExecuteClick() {
  // Results of an earlier OK are dropped first, so after a refused import StatementID is -1 and
  // both lists are empty.
  StatementID = -1;
  ImportedIDs.clear();
  Notes.clear();
  return mode == QLatin1String("zuh") ? ImportReaderDialect() : ImportWindowDialect();
}

namespace {

// Header, lines and totals in one transaction; the line's payer from
// AFind, its notes into ANotes. -1 (after the message) when nothing was
// written.
int WriteStatement(const QString& ANumber, const QString& ADate, const QString& AAccount, const QList<TLine>& ALines,
                   const std::function<std::optional<TPayer>(qsizetype)>& AFind, QList<int>& AIDs,
                   QStringList& ANotes) {
  ProgressStart(QStringLiteral("Trwa wczytywanie wyciągu..."), false, std::max<qsizetype>(1, ALines.size()));
  const auto finish = qScopeGuard([] { ProgressFinish(); });
  if (!SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Błąd zakładania transkacji SQL!||Operacja przerwana."));
    return -1;
  }
  // IDs and notes gather in local lists and reach the caller after the commit, so a rollback
  // leaves no IDs of rows that do not exist.
  QList<int> ids;
  QStringList notes;
  int id = -1;
  try {
    id = InsertImportedStatementHeader(ANumber, ADate, AAccount);
    for (qsizetype i = 0; i < ALines.size(); ++i) {
      // This refers to the caller's own list. The callback may change a line's ChargeType through
      // that list, and InsertPosition then sees the new value; a copy taken here would miss it.
      const TLine& l = ALines[i];
      // Three outcomes: no value means the payment is already stored and is skipped with a note, a
      // payer with Who 0 gives an unidentified payment, and a found payer gives a position.
      const std::optional<TPayer> payer = AFind(i);
      if (!payer) {  // skipped: already registered
        notes << QStringLiteral("Opłata o kodzie %1 została już zarejestrowana w systemie!").arg(l.FKSource);
      } else if (!payer->Found()) {
        InsertOrphan(id, ADate, l);
        notes << KNotFound.arg(l.PayerPart);
      } else {
        ids << InsertPosition(id, l, *payer);
      }
      ProgressStep();
    }
    // Totals are recomputed after the last line is in and before the commit, so the header and its
    // lines are committed together.
    if (!RecalcBankReportTotals(QString::number(id)))
      throw EDatabaseError(QStringLiteral("Błąd aktualizacji głownego rekordu wyciągu!"));
    if (!SQL::Commit()) throw EDatabaseError(QStringLiteral("Błąd potwierdzenia importu!"));
  } catch (const std::exception& e) {
    SQL::RollBack();
    MsgError(QString::fromUtf8(e.what()) + QStringLiteral("||Nic nie zostało zaimportowane."));
    return -1;
  }
  for (const QString& n : notes) ProgressLog(n);
  AIDs = ids;
  ANotes = notes;
  return id;
}

void Approve(const QList<int>& AIDs) {
  if (AIDs.isEmpty()) return;
  // The statement is already committed when this runs, so a failure here warns and leaves it
  // stored.
  if (!TOOL_ApproveBankReports(AIDs)) MsgWarning(QStringLiteral("Nie udało się w pełni zrealizować wyciągu bankowego!"));
}

}  // namespace

bool TfrmChrgImportVAD::ImportWindowDialect() {
  // The number in the edit field counts, even if it differs from the file's. An empty or taken
  // number returns false, which keeps the dialog open for a correction.
  repnum = oeRepnum->Text().trimmed();
  if (repnum.isEmpty()) {
    MsgWarning(QStringLiteral("Podaj numer wyciągu!"));
    return false;
  }
  bool exists = false;
  if (!StatementNumberExists(repnum, exists)) return true;
  if (exists) {
    MsgWarning(KDuplicate);
    return false;
  }
  const bool oq = mode == QLatin1String("oq");
  QList<TLine> lines;
  for (const TVADPosition& p : FFile.Positions) {
    TLine l;
    l.PosNo = p.PosNo;
    l.LineNo = p.LineNo;
    l.DocNo = p.DocNo;
    l.PosDate = p.PosDate;
    l.FromAcc = p.FromAcc;
    l.FromName = p.FromName;
    l.ToAcc = p.ToAcc;
    l.ToName = p.ToName;
    l.Descr = p.Descr;
    l.Amount = p.Amount.SQL4();
    l.PayerPart = p.PayerPart;
    const TVADPayerPart part = TVADPayerPart::Split(p.PayerPart);
    l.ChargeType = QStringLiteral("0");
    // In "oq" mode account type "10" becomes charge type 3 and "20" becomes 11; others get an
    // empty type, stored as null. In the other modes the type stays "0".
    if (oq)
      l.ChargeType = part.AccountType == QLatin1String("10")   ? QStringLiteral("3")
                     : part.AccountType == QLatin1String("20") ? QStringLiteral("11")
                                                              : QString();
    lines << l;
  }
  StatementID = WriteStatement(
      repnum, repdate, cbFinAccount->SelectedKey(), lines,
      [&](qsizetype i) -> std::optional<TPayer> {
        TPayer p = FindWindowPayer(TVADPayerPart::Split(lines[i].PayerPart));
        // A payment matched to a registration preference gets type 3 in "oq" mode whatever its
        // account type said. WriteStatement calls this function before InsertPosition, so the
        // change is in time.
        if (p.Who == 4 && oq) lines[i].ChargeType = QStringLiteral("3");
        return p;
      },
      ImportedIDs, Notes);
  if (StatementID < 0) return false;
  if (chbAutoCash->Checked()) Approve(ImportedIDs);
  return true;
}

// Each way out of this function returns true, so OK closes the dialog even when nothing was
// stored; StatementID tells the two cases apart. The number and date come from the reader's
// header, not from the controls.
bool TfrmChrgImportVAD::ImportReaderDialect() {
  const TSPMHeader header = reader->GetHeader();
  if (reader->Count() == 0) {
    MsgError(QStringLiteral("Plik nie zawiera żadnej operacji.||Wyciąg nie został dodany."));
    return true;
  }
  bool exists = false;
  if (!StatementNumberExists(header.ReportNumber, exists)) return true;
  if (exists) {
    MsgWarning(KDuplicate);
    MsgError(KHeaderFailed);
    return true;
  }
  QList<TLine> lines;
  QList<TSPMData*> data;
  int counter = 0;
  while (reader->HasNext()) {
    // The pointers kept in data are used again while WriteStatement runs and must stay valid until
    // it returns, so the reader is not to be cleared in between. Positions are numbered from 1 in
    // file order.
    TSPMData* d = reader->Next();
    ++counter;
    TLine l;
    l.PosNo = counter;
    l.LineNo = d->LineNo;
    l.DocNo = d->DocumentNumber;
    l.PosDate = d->PositionDate;
    l.FromName = d->FromName;
    l.Amount = d->Amount;
    l.Descr = d->Description;
    l.FKSource = d->FKSource;
    l.ChargeType = d->GetDecodedChargeType();
    l.PayerPart = d->GetAccountID();
    lines << l;
    data << d;
  }
  StatementID = WriteStatement(
      header.ReportNumber, header.ReportDate, cbFinAccount->SelectedKey(), lines,
      [&](qsizetype i) -> std::optional<TPayer> {
        // A payment whose source is already in C_BANKREP_DET is skipped. An empty source cannot be
        // compared and goes straight to the payer search.
        const QString source = lines[i].FKSource;
        if (!source.isEmpty() &&
            !FirstValue(QStringLiteral("ID01530008"), QStringLiteral("ID"), QStringLiteral("C_BANKREP_DET"),
                        QStringLiteral("FK_SOURCE = %1").arg(QuotedStr(source)), QString())
                 .isEmpty())
          return std::nullopt;
        return FindReaderPayer(*data[i]);
      },
      ImportedIDs, Notes);
  if (StatementID < 0) return true;
  // The file goes among the read ones only once its statement is stored.
  const QFileInfo info(FileName);
  // The folder is made next to the imported file. QFile::rename does not overwrite, so a file of
  // the same name in it makes the move fail; that gives a warning and the statement stays stored.
  const QString folder = info.absoluteDir().filePath(QStringLiteral("wczytane"));
  if (!QDir().mkpath(folder) || !QFile::rename(info.absoluteFilePath(), QDir(folder).filePath(info.fileName())))
    MsgWarning(QStringLiteral("Nie udało się przenieść pliku %1 do folderu \"wczytane\".").arg(info.fileName()));
  if (chbAutoCash->Checked()) Approve(ImportedIDs);
  return true;
}

bool ImportVADStatement(TComponent* AOwner) {
  auto* dlg = Make<TfrmChrgImportVAD>(AOwner);
  // The guard frees the dialog after the return value has been read from it.
  const auto free = qScopeGuard([dlg] { dlg->Free(); });
  dlg->ShowModal();
  return dlg->StatementID > 0;
}
