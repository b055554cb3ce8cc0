/*
 * Prepares bank transfer files for benefits paid to students' accounts. A run queries the charges
 * of the ticked students, folds neighbouring rows of one student into a payee, takes off the
 * deductions and has TransferLine write a line in the chosen format. The lines go to a preview
 * memo, and saving encodes exactly what the memo holds. FPreviewComplete ties the two steps: a run
 * lowers it at the start and raises it only after reaching the last row, and nothing is saved
 * without it. The folding relies on the query's sort order, which keeps a student's rows together.
 */
#include "charges/reports/taChargesExportChrg.h"

#include <QSaveFile>
#include <cmath>
#include <memory>

#include "charges/ledger/taChargesChargeAE.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// The fields of a line as they are added, with the line itself.
class TTransferLineBuilder {
public:
  explicit TTransferLineBuilder(TTransferFormat AFormat) : FFormat(AFormat) {}
  // Adds a delimited field. Characters that would end the field early are dealt with before it is
  // written, and FFields keeps the text without its delimiters, as the control sum needs it.
  void Text(QString AValue) {
    QString written;
    if (FFormat == tfMinibank24) {
      // This format has no escape for its delimiter, so a bar inside the text is replaced: A|B is
      // written as |A_B|.
      AValue.replace(u'|', u'_');
      written = AValue.trimmed();
      FLine += Separator() + u'|' + written + u'|';
    } else {
      // Quotes inside the text are doubled: A "B" C is written as "A ""B"" C".
      AValue.replace(QStringLiteral("\""), QStringLiteral("\"\""));
      written = AValue.trimmed();
      FLine += Separator() + u'"' + written + u'"';
    }
    FFields << TTransferField{written, false};
  }
  // Written without delimiters and marked as a number, which makes the control sum round it first.
  // An empty value still adds its separator and so holds its place.
  void Number(const QString& AValue) {
    FLine += Separator() + AValue;
    FFields << TTransferField{AValue, true};
  }
  const QList<TTransferField>& Fields() const { return FFields; }
  // Each field is added with a separator before it, so the first one has to go: mid(1) cuts the
  // comma or semicolon, and for Videotel the trimming removes the blank.
  QString Line() const { return (FFormat == tfVideotel ? FLine : FLine.mid(1)).trimmed(); }

private:
  QString Separator() const { return FFormat == tfVideotel ? QStringLiteral(" ") : FFormat == tfBuchalter ? QStringLiteral(";") : QStringLiteral(","); }
  TTransferFormat FFormat;
  QString FLine;
  QList<TTransferField> FFields;
};

QString NoSlashes(QString AText) { return AText.remove(u'/'); }

// The array counts from 0, so March, month 3, is at index 2. An invalid day gives an empty name
// instead of an index out of range.
QString MonthName(const QDate& ADay) {
  return ADay.isValid() ? FormatSettings().LongMonthNames[size_t(ADay.month() - 1)] : QString();
}

// The amount times 100 as a plain decimal number (a fraction only when the
// amount has more than two decimals).
QString Hundredfold(TChargeAmount AAmount) {
  // Units are ten-thousandths of the currency unit, so dividing by 100 gives the hundredfold:
  // 12.35 is 123500 units and gives "1235", while 12.3456 is 123456 units and gives "1234.56".
  const qint64 u = AAmount.Units();
  const qint64 whole = u / 100, rest = std::abs(u % 100);
  if (rest == 0) return QString::number(whole);
  // The padding keeps the place value: a rest of 5 is "05", while 50 ends as "5" once the closing
  // zero is cut.
  QString fraction = QString::number(rest).rightJustified(2, u'0');
  while (fraction.endsWith(u'0')) fraction.chop(1);
  // An integer zero carries no sign, so -56 units need the minus written by hand: "-0.56".
  return (u < 0 && whole == 0 ? QStringLiteral("-0") : QString::number(whole)) + u'.' + fraction;
}

}  // namespace

// Splits the school's stored account into the form to print and the sort code, the eight
// characters after the first two: an account beginning 1234567890 gives 34567890.
void TransferSchoolAccount(const QString& AStored, bool AAltView, QString& AAccount, QString& ASortCode) {
  AAccount = AStored.trimmed();
  ASortCode.clear();
  // The mark for an account not set passes through unchanged, with an empty sort code.
  if (AAccount == QLatin1String("---")) return;
  AAccount = NoSlashes(AAccount);
  ASortCode = AAccount.mid(2, 8);
  if (AAltView) return;
  // Two characters, two blanks, then six groups of four, as in "12  3456 7890" and so on. The
  // double blank arises because each group brings a blank of its own.
  QString grouped = AAccount.left(2) + u' ';
  for (int at = 2; at < 26; at += 4) grouped += u' ' + AAccount.mid(at, 4);
  AAccount = grouped;
}

// Adds up the bytes of each field, weighted by the square of its position counted from 1. A text
// "A" (65) followed by a number "2.00", read as "2" (50), gives 1*65 + 4*50 = 265. Both the order
// of the fields and their number marks therefore change the result.
qint64 Minibank24ControlSum(const QList<TTransferField>& AFields) {
  quint64 sum = 0;
  for (int k = 1; k <= AFields.size(); ++k) {
    const TTransferField& f = AFields[k - 1];
    QString text = f.Text;
    // Numbers enter as whole ones, so "12.75" counts as the characters of "13".
    if (f.Number) text = QString::number(qint64(std::nearbyint(f.Text.trimmed().toDouble())));
    quint64 bytes = 0;
    // Without the cast, letters above 127 would count as negative where char is signed.
    for (const char c : EncodeCodePage(text, AnsiCodePage)) bytes += static_cast<unsigned char>(c);
    sum += quint64(k) * quint64(k) * bytes;
  }
  while (sum > 9999999999ULL) sum /= 10;
  return qint64(sum);
}

// Writes one payee's line. The fields are known by position only, so the order, the empty fields
// and the choice between Text and Number are all part of the format; adding or moving one shifts
// whatever follows.
QString TransferLine(TTransferFormat AFormat, const TTransferPayee& APayee, const TTransferSender& ASender) {
  TTransferLineBuilder b(AFormat);
  const QString n35 = (APayee.Forename.trimmed() + u' ' + APayee.Name.trimmed()).left(35);
  const QString amount = APayee.Sum.SQL2();
  const QString account = NoSlashes(APayee.Account.trimmed());
  const QString month = MonthName(ASender.Month);
  switch (AFormat) {
    case tfVideotel: {
      const QString address = n35 + QStringLiteral("???") + APayee.PaStreet.trimmed().left(35) + QStringLiteral("???") +
                              (APayee.PaZip.trimmed() + u' ' + APayee.PaPlace.trimmed()).left(35);
      b.Text(APayee.BankName.left(35));
      b.Text(address);
      b.Text(account);
      b.Number(APayee.Album.trimmed());
      b.Number(amount);
      b.Text(ASender.BankName.left(35));
      b.Text(ASender.SchoolName.left(35));
      b.Text(ASender.Account);
      b.Text(QStringLiteral("Stypendium za ") + month + QStringLiteral("???") + n35);
      b.Text(QStringLiteral("PLN"));
      b.Text(n35);
      b.Text(address);
      b.Text(QStringLiteral("N"));
      b.Text(QString());
      break;
    }
    case tfNetBank:
      b.Text(QStringLiteral("Tarvo ") + ASender.Version);
      b.Text(APayee.Album.trimmed());
      b.Text(ASender.Account);
      b.Text(account);
      b.Number(amount);
      b.Number(QStringLiteral("111"));
      b.Number(ASender.Today.toString(QStringLiteral("yyyyMMdd")));
      b.Number(QStringLiteral("6"));
      b.Number(QStringLiteral("1"));
      b.Number(QStringLiteral("593"));
      // An empty number keeps the position: two commas follow each other in the line.
      b.Number(QString());
      b.Text(QStringLiteral("Stypendium za ") + month);
      b.Text(n35);
      break;
    case tfMinibank24: {
      // The account owner's own text is used when the account is marked so; otherwise the surname
      // comes first, the reverse of n35.
      const QString n140 =
          (APayee.UseOwnerData ? APayee.AccOwner1.trimmed() : APayee.Name.trimmed() + u' ' + APayee.Forename.trimmed())
              .left(140);
      // The descriptions gathered from the payee's charges make the title. Only when they are
      // blank does the text with the current month stand in.
      const QString title = APayee.Descr.trimmed().isEmpty()
                                ? QStringLiteral("Stypendium za ") + MonthName(ASender.Today)
                                : APayee.Descr.trimmed();
      // A start date that is not valid gives month 0.
      b.Number(QString::number(ASender.Month.isValid() ? ASender.Month.month() : 0));
      b.Number(QString::number(APayee.Ordinal));
      b.Text(ASender.SortCode);
      b.Text(QStringLiteral("PL") + QString(ASender.Account).remove(u' '));
      // Read from the account with its slashes still in place: 12/34567890/... gives 34567890.
      // Taking it from the stripped account would start one character too late.
      b.Text(APayee.Account.trimmed().mid(3, 8));
      b.Text(QStringLiteral("PL") + account);
      b.Text(APayee.BankName.left(263));
      b.Text(title.left(140));
      b.Number(amount);
      b.Text(QStringLiteral("PLN"));
      b.Text(n140);
      b.Text(QString());
      b.Text(QString());
      b.Text(QStringLiteral("1"));
      b.Number(QStringLiteral("2"));
      b.Number(QStringLiteral("0"));
      b.Text(QString());
      // Must stay the last field: the sum covers the fields added so far, and it is computed
      // before its own field joins them.
      b.Number(QString::number(Minibank24ControlSum(b.Fields())));
      break;
    }
    case tfBuchalter:
      for (const QString& v : {APayee.Pesel, APayee.Forename, APayee.Name, APayee.FatherName, APayee.PaZip,
                               APayee.PaPlace, APayee.PaStreet})
        b.Text(v);
      b.Text(APayee.BankName.left(120));
      b.Text(account);
      for (const QString& v : {APayee.Fac, APayee.YearNo, APayee.Mjr, APayee.Ssys}) b.Text(v);
      // The amount goes as text in hundredths, so 12.35 is written "1235" in quotes.
      b.Text(Hundredfold(APayee.Sum));
      b.Text(APayee.ChargeTypeName);
      break;
  }
  return b.Line();
}

// ---------------------------------------------------------------- the window

TfrmExportChrg::TfrmExportChrg(TComponent* AOwner) : TfrmChrgBenefitsGroup(AOwner) {}

void TfrmExportChrg::AfterConstruction() {
  TfrmChrgBenefitsGroup::AfterConstruction();
  SetName(QStringLiteral("frmExportChrg"));
  SetCaption(QStringLiteral("Eksport świadczeń wypłacanych na ROR"));
  sWho = QStringLiteral("1");
  btnRun->SetCaption(QStringLiteral("&Eksportuj"));
  btnRun->SetHint(QStringLiteral("Zapisz dane"));
  orfDates->SetCaptionAll(QStringLiteral("Wszystkie opłaty"));
  // Built once and kept hidden until a run shows it over the options.
  pPreview = PlaceControl<TLigPanel>(this, this, "pPreview", 0, 0, 800, 470);
  mPreview = PlaceControl<TLigMemo>(this, pPreview, "mPreview", 8, 8, 784, 410);
  mPreview->SetReadOnly(true);
  auto* caption = PlaceControl<TLigLabel>(this, pPreview, "lAmountCaption", 8, 432, 50, 18);
  caption->SetCaption(QStringLiteral("Kwota:"));
  lAmount = PlaceControl<TLigLabel>(this, pPreview, "lAmount", 60, 432, 200, 18);
  lAmount->SetCaption(ChargeMoneyText(TChargeAmount()));
  btnSave = PlaceControl<TLigBitBtn>(this, pPreview, "btnSave", 580, 428, 100, 31);
  btnSave->SetCaption(QStringLiteral("Zapisz"));
  btnSave->OnClick = [this](TObject*) { SaveClick(); };
  btnHide = PlaceControl<TLigBitBtn>(this, pPreview, "btnHide", 690, 428, 100, 31);
  btnHide->SetCaption(QStringLiteral("Ukryj"));
  // Hiding leaves the lines and the completion mark alone; the next run clears them.
  btnHide->OnClick = [this](TObject*) { pPreview->SetVisible(false); };
  // The preview covers the whole window: the memo grows with it, the total
  // and the buttons stay on its bottom edge.
  mPreview->SetAnchors(akLeft | akTop | akRight | akBottom);
  caption->SetAnchors(akLeft | akBottom);
  lAmount->SetAnchors(akLeft | akBottom);
  btnSave->SetAnchors(akRight | akBottom);
  btnHide->SetAnchors(akRight | akBottom);
  pPreview->SetAlign(alClient);
  pPreview->SetVisible(false);
}

void TfrmExportChrg::FillTree() { TOOL_FillCostChargeTypesTree(tvChargeTypes, nullptr, slChrgTypeCDs, QStringLiteral("1")); }

// The keys of the date field are column names that go straight into the query behind "DET.", so
// they must exist in C_DETAILS.
void TfrmExportChrg::BuildOptions() {
  ocbField = PlaceControl<TLigComboBox>(this, pOptions, "ocbField", 10, 4, 390, 22);
  ocbField->SetCaption(QStringLiteral("Zakres dat dotyczy :"));
  ocbField->AddItem(QStringLiteral("Data płatności"), QStringLiteral("DATE_TO"));
  ocbField->AddItem(QStringLiteral("Okres od"), QStringLiteral("PERIOD_FROM"));
  ocbField->AddItem(QStringLiteral("Okres do"), QStringLiteral("PERIOD_TO"));
  ocbField->SetItemIndex(0);
  // The position in this list is the format: Format() casts the index to TTransferFormat. A new
  // item has to follow the order of the enum, and the limits in Format() must be widened with it.
  cbExpFormat = PlaceControl<TLigComboBox>(this, pOptions, "cbExpFormat", 10, 34, 390, 22);
  cbExpFormat->SetCaption(QStringLiteral("Format eksportu :"));
  cbExpFormat->AddItem(QStringLiteral("Videotel"), QStringLiteral(" "));
  cbExpFormat->AddItem(QStringLiteral("NetBank 2.1"), QStringLiteral(","));
  cbExpFormat->AddItem(QStringLiteral("Minibank24"), QStringLiteral(","));
  cbExpFormat->AddItem(QStringLiteral("Buchalter"), QStringLiteral(";"));
  cbExpFormat->SetItemIndex(0);
  cbCharset = PlaceControl<TLigComboBox>(this, pOptions, "cbCharset", 10, 64, 390, 22);
  cbCharset->SetCaption(QStringLiteral("Strona kodowa :"));
  // SaveAs tells the code pages apart by index, with Latin2 at 1, so the order must not change.
  cbCharset->AddItem(QStringLiteral("WIN1250"), QStringLiteral("WIN1250"));
  cbCharset->AddItem(QStringLiteral("Latin2"), QStringLiteral("Latin2"));
  cbCharset->SetItemIndex(0);
  ocbPotrDS = PlaceControl<TLigCheckBox>(this, pOptions, "ocbPotrDS", 10, 100, 390, 36);
  ocbPotrDS->SetCaption(QStringLiteral("Potrącaj za DS jeśli kwota stypendium jest mniejsza od potrącenia"));
  ocbPotrDS->SetChecked(true);
  cbUnpaidOnly = PlaceControl<TLigCheckBox>(this, pOptions, "cbUnpaidOnly", 10, 142, 390, 20);
  cbUnpaidOnly->SetCaption(QStringLiteral("Eksportuj tylko niezapłacone"));
}

// An index of -1, when nothing is selected, is raised to 0, the first format.
TTransferFormat TfrmExportChrg::Format() const { return TTransferFormat(std::clamp(cbExpFormat->ItemIndex(), 0, 3)); }

// Gathers the choices, reads the charges and fills the preview. Leaving early for want of students
// or types happens before the old preview is touched.
void TfrmExportChrg::acButtonRunExecute() {
  // The students ticked in the list and the chosen types.
  QString who;
  TOOL_MakeInCondition(QStringLiteral("DET.WHO_ID"), ChosenStudentIDs(), QString(), who);
  // With no student ticked the condition is blank, and pasted into the query it would leave empty
  // brackets.
  if (who.trimmed().isEmpty()) {
    MsgError(QStringLiteral("Błąd krytyczny !||Anulowanie kopiowania świadczeń."));
    return;
  }
  const QStringList types = ChosenTypes();
  if (types.isEmpty()) return;
  QString where = QStringLiteral("(DET.CHRG_TYPE in (%1)) and (DET.WHO=1) and (%2)").arg(types.join(u','), who);
  if (!orfDates->FullRange()) {
    // For a range from 1 to 31 March the condition reads from 1 March up to, but without, 1 April,
    // so a value at any hour of the 31st is included.
    const QString field = QStringLiteral("DET.") + ocbField->SelectedKey();
    const QString from = FormatDateTime(QStringLiteral("yyyy-mm-dd"), orfDates->DateFrom());
    // Up to the end of the last day, as days (Firebird refuses a time
    // against a date column).
    const QString after =
        FormatDateTime(QStringLiteral("yyyy-mm-dd"), TDateTime(std::trunc(orfDates->DateTo().Value()) + 1));
    where += QStringLiteral(" and (%1>='%2') and (%1<'%3')").arg(field, from, after);
  }
  where += QStringLiteral(" and (DET.DELETED='%1') and (UA.NUMBER IS NOT NULL) and (UA.NUMBER<>'') and (UA.BANK_ID>0) "
                          "and ((DET.PAY_METH=1) or (T.BENEFIT_TYPE=1))")
               .arg(DBCharFalse());
  if (cbUnpaidOnly->Checked()) where += QStringLiteral(" and (DET.PAYED='%1')").arg(DBCharFalse());

  // Lowered before anything is read, so that a run that ends early cannot be saved as a finished
  // list.
  FPreviewComplete = false;
  FTotal = TChargeAmount();
  mPreview->Lines().Clear();
  // Shared by both exits below, so the total shown belongs to the lines in the memo, also when
  // there are none.
  const auto showPreview = [this] {
    lAmount->SetCaption(ChargeMoneyText(FTotal));
    pPreview->SetVisible(true);
    pPreview->BringToFront();
    SetBounds(30, 40, Screen->Width() - 60, Screen->Height() - 70);
  };
  ShowWaitWindow(QStringLiteral("Wczytywanie opłat..."));
  // The accounts are left-joined, yet the conditions on UA above drop students without a numbered
  // account at a bank. S.ID in the order keeps namesakes apart and one student's rows adjacent,
  // which the loop needs. The loop reads columns by index, so the select list and the numbers
  // there must change together.
  const auto rows = TOOL_SelectRows(
      QStringLiteral("ID02120001"),
      QStringLiteral("DET.ID,S.ID,UA.BANK_ID,S.NAME,S.FORENAME,S.FAC,S.MJR,S.SSYS,S.PESEL,S.YEARNO,S.FATHER_FNAME,"
                     "S.PA_PLACE,S.PA_STREET,S.PA_ZIP,UA.NUMBER,UA.USEOWNERDATA,UA.ACCOWNER1,S.ALBUM,DET.AMOUNT_TOTAL,"
                     "DET.DESCR,DET.CHRG_TYPE,S.UNV"),
      QStringLiteral("C_DETAILS DET LEFT JOIN E_STUDENTS S ON DET.WHO_ID=S.ID LEFT JOIN C_USERSACC UA ON S.ID=UA.WHO_ID "
                     "AND UA.WHO=1 LEFT JOIN C_CHRG_TYPE_MAIN T ON DET.CHRG_TYPE=T.CD"),
      where, QStringLiteral("S.NAME,S.FORENAME,S.ALBUM,S.ID,DET.ID"));
  HideWaitWindow();
  // Without rows the empty preview still appears, but the completion mark stays down and saving is
  // refused.
  if (!rows) {
    showPreview();
    return;
  }
  // The sender.
  TTransferSender sender;
  sender.SchoolName = TSettings::StrDef(QStringLiteral("SCHOOL_NAME_EXP_CHRG"),
                                        TASettings() ? TASettings()->SchoolName : QString());
  // The default is the mark that TransferSchoolAccount passes through unformatted.
  const QString stored = TSettings::StrDef(QStringLiteral("SCHOOL_BANKACC_NO"), QStringLiteral("---"));
  TTDic_Banks* banks = TTDictionary::GetTDicBanks();
  sender.BankName = banks ? banks->GetNameByCD(TSettings::StrDef(QStringLiteral("SCHOOL_BANKACC_BID"), QStringLiteral("0"))).trimmed()
                          : QString();
  if (sender.BankName.isEmpty()) sender.BankName = QStringLiteral("---");
  TransferSchoolAccount(stored,
                        Char2Bool(TSettings::StrDef(QStringLiteral("VT_EXP_ALT_ACC_VIEW"), DBCharFalse())),
                        sender.Account, sender.SortCode);
  QString version;
  sender.Version = TOOL_GetVersionText(version);
  // The title's month comes from the first day of the chosen period, not from the charges.
  sender.Month = orfDates->DateFrom().ToQDate();
  sender.Today = QDate::currentDate();
  const auto types_ = TPseudoDicLibrary::Instance().ChargeTypeDictionary();

  const TTransferFormat format = Format();
  ProgressStart(QStringLiteral("Eksport opłat..."), true, double(rows->size()));
  // Payee and deductions collect over the rows of one student and start afresh after the last of
  // them.
  TTransferPayee payee;
  TChargeAmount deductions;
  int ordinal = 0;
  bool aborted = false;
  for (size_t i = 0; i < rows->size(); ++i) {
    const QStringList& r = (*rows)[i];
    // An amount that cannot be read counts as zero.
    const TChargeAmount amount = TChargeAmount::Parse(r.value(18)).value_or(TChargeAmount());
    const int type = r.value(20).trimmed().toInt();
    const TChargeTypeEntry* entry = types_ ? types_->GetByID(type) : nullptr;
    // Only positive deductions are set aside. A negative one goes into the sum, which it lowers by
    // itself, and a charge of an unknown type counts as a benefit.
    if (entry && entry->BenefitType == cbtDeduction && amount > TChargeAmount())
      deductions += amount;
    else
      payee.Sum += amount;
    if (!r.value(19).trimmed().isEmpty()) payee.Descr += u' ' + r.value(19);
    // A group closes at the final row, at every row for Buchalter, whose line names a single
    // charge type, or when the next row has another student id. The test for the final row must
    // come first, as it keeps the last one from reading past the end.
    const bool last = i + 1 == rows->size() || format == tfBuchalter || (*rows)[i + 1].value(1) != r.value(1);
    if (last) {
      // The ordinal advances for each closed group, also one that gets no line below.
      payee.Ordinal = ++ordinal;
      // With 500 in benefits and 200 in deductions, 300 is paid. With 100 against 300 the check
      // box decides: ticked, the sum falls to -200 and no line is written; unticked, the 100 is
      // paid in full.
      if (ocbPotrDS->Checked() || payee.Sum >= deductions) payee.Sum -= deductions;
      if (payee.Sum > TChargeAmount()) {
        // The personal data come from the group's last row; they are the same student's in each
        // row of it.
        payee.BankName = banks ? banks->GetNameByCD(r.value(2).trimmed()) : QString();
        payee.Name = r.value(3);
        payee.Forename = r.value(4);
        payee.Fac = r.value(5).trimmed();
        payee.Mjr = r.value(6).trimmed();
        payee.Ssys = r.value(7).trimmed();
        payee.Pesel = r.value(8);
        payee.YearNo = r.value(9).trimmed();
        payee.FatherName = r.value(10);
        payee.PaPlace = r.value(11);
        payee.PaStreet = r.value(12);
        payee.PaZip = r.value(13);
        payee.Account = r.value(14);
        payee.UseOwnerData = Char2Bool(r.value(15).trimmed());
        payee.AccOwner1 = r.value(16);
        payee.Album = r.value(17);
        payee.ChargeTypeName = entry ? entry->Name.trimmed() : QString();
        mPreview->Lines().Add(TransferLine(format, payee, sender));
        // Only sums that got a line are counted, so the total agrees with the preview.
        FTotal += payee.Sum;
      }
      // The reset stands outside the test above, so a student without a line passes nothing on to
      // the next.
      payee = TTransferPayee();
      deductions = TChargeAmount();
    }
    ProgressStep();
    // The lines written so far stay visible after a stop, but the mark remains down and they
    // cannot be saved.
    if (ProgressAborted()) {
          aborted = true;
      break;
    }
  }
  ProgressFinish();
  FPreviewComplete = !aborted;
  showPreview();
}

// Writes the preview's lines to a file and tells whether that succeeded; each refusal or failure
// has shown its message by then. The completion mark is tested here too, so a direct call cannot
// get round it.
bool TfrmExportChrg::SaveAs(const QString& AFileName) {
  if (!FPreviewComplete) {
    MsgWarning(QStringLiteral("Eksport nie został ukończony: lista przelewów jest niepełna i nie zostanie zapisana."));
    return false;
  }
  QStringList lines;
  for (int i = 0; i < mPreview->Lines().Count(); ++i) lines << mPreview->Lines()[i];
  const TCodePage page = cbCharset->ItemIndex() == 1 ? TCodePage::Iso8859_2 : TCodePage::Windows1250;
  // Every line ends in a line break, the last one included: two lines give "a", break, "b", break.
  const QByteArray bytes = EncodeCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), page);
  // QSaveFile writes aside and replaces the target only at commit, so a short or failed write
  // leaves an earlier file of that name as it was.
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    MsgError(QStringLiteral("Nie można zapisać pliku <b>%1</b>.").arg(AFileName));
    return false;
  }
  return true;
}

void TfrmExportChrg::SaveClick() {
  // The empty name is never opened: SaveAs stops at the mark and gives the warning, before the
  // user is asked for a file.
  if (!FPreviewComplete) {
    SaveAs(QString());
    return;
  }
  TSaveDialog dialog(this);
  dialog.Title = QStringLiteral("Proszę podać nazwę pliku");
  dialog.DefaultExt = QStringLiteral("imp");
  dialog.Filter = QStringLiteral("Pliki importu Videotel'a (*.imp)|*.IMP|Pliki tekstowe (*.txt)|*.TXT|Pliki importu "
                                 "Minibank (*.uni)|*.UNI|Wszystkie pliki (*.*)|*.*");
  // Filters count from 1 and formats from 0, so Videotel gets the first filter and Buchalter the
  // fourth, for files of any kind.
  dialog.FilterIndex = int(Format()) + 1;
  if (dialog.Execute() && !dialog.FileName.isEmpty()) SaveAs(dialog.FileName);
}

int ShowExportChrg(TComponent* AOwner, const QString& AWho, const QString& ATable, const QString& AGroupSelect,
                   bool ADatesFull, TDateTime AFrom, TDateTime ATo) {
  return ShowChrgGroupWindow<TfrmExportChrg>(AOwner, AWho, ATable, AGroupSelect, ADatesFull, AFrom, ATo);
}
