#include "recruitment/exchange/taEnrDataExchange.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <memory>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/dbf/Dbf.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "recruitment/config/taEnrConfig.h"
#include "recruitment/config/taEnrExchangeFields.h"
#include "recruitment/exchange/taEasyExport.h"
#include "recruitment/exchange/taEnrMappingTexts.h"
#include "recruitment/window/taEnrollment.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_DBF.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// A code as a whole number above 0, else "0".
QString Code(const QString& AText) {
  bool ok = false;
  const qint64 v = AText.trimmed().toLongLong(&ok);
  return ok && v > 0 ? QString::number(v) : QStringLiteral("0");
}

// The row of a column in the exchange table (1-based), -1 for none.
int FieldRow(const QString& AColumn) {
  const auto& fields = EnrExchangeFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const QString f = QString::fromLatin1(fields[i].Field);
    if (f.compare(AColumn, Qt::CaseInsensitive) == 0 || f.section(u'.', -1).compare(AColumn, Qt::CaseInsensitive) == 0)
      return int(i) + 1;
  }
  return -1;
}

const char* const kDbfFilter = "Pliki FoxPro (*.DBF)|*.DBF|Wszystkie pliki (*.*)|*.*";

// The columns the DBF export reads beside the exported ones.
const char* const kExtraColumns =
    "FAC,MJR,SPC,BRANCH,SSYS,STYP,JXQ_PREF_FAC_1,JXQ_PREF_MJR_1,JXQ_PREF_BRANCH_1,JXQ_PREF_SSYS_1,JXQ_PREF_STYP_1,"
    "JXQ_PREF_FAC_2,JXQ_PREF_MJR_2,JXQ_PREF_BRANCH_2,JXQ_PREF_SSYS_2,JXQ_PREF_STYP_2,JXQ_PREF_FAC_3,JXQ_PREF_MJR_3,"
    "JXQ_PREF_BRANCH_3,JXQ_PREF_SSYS_3,JXQ_PREF_STYP_3,S.SS_TYPE,S.SS_REGON";

// The DBF fields of the Edukacja.CL text that the layout REKRUT_CL lacks.
const QStringList& EduClExtraFields() {
  static const QStringList k = {QStringLiteral("MAT_EGZ"), QStringLiteral("FIZ_EGZ"), QStringLiteral("W1_RYS"),
                                QStringLiteral("PKT_DODAT")};
  return k;
}

// The first name of a DBF name, a "MAX(a,b)" / "MIN(a,b)" pair's first.
QStringList PairNames(const QString& AName) {
  const int comma = AName.indexOf(u',');
  const QString head = comma < 0 ? AName : AName.left(comma);
  int open = head.indexOf(QLatin1String("MAX("), 0, Qt::CaseInsensitive);
  if (open < 0) open = head.indexOf(QLatin1String("MIN("), 0, Qt::CaseInsensitive);
  if (open < 0 || comma < 0) return {AName.trimmed()};
  QString second = AName.mid(comma + 1).trimmed();
  if (second.endsWith(u')')) second.chop(1);
  return {AName.mid(open + 4, comma - open - 4).trimmed(), second.trimmed()};
}

}  // namespace

// ------------------------------------------------------------------ helpers

TDbfVector TranslateMajorToDBF(const TDbfVector& AVector) {
  const TDbfVector v{Code(AVector.Fac), Code(AVector.Mjr), Code(AVector.Spc), Code(AVector.Branch), Code(AVector.Ssys),
                     Code(AVector.Styp)};
  QString where;
  const std::pair<const char*, QString> parts[] = {{"     (FAC=%1 or FAC=0)", v.Fac},
                                                   {" and (MJR=%1 or MJR=0)", v.Mjr},
                                                   {" and (SPC=%1 or SPC=0)", v.Spc},
                                                   {" and (BRANCH=%1 or BRANCH=0)", v.Branch},
                                                   {" and (SSYS=%1 or SSYS=0)", v.Ssys},
                                                   {" and (STYP=%1 or STYP=0)", v.Styp}};
  for (const auto& [part, value] : parts)
    if (value != QLatin1String("0")) where += QString::fromLatin1(part).arg(value);
  where = where.mid(5);
  TDbfVector out{v.Fac, v.Mjr, v.Spc, v.Branch, AVector.Ssys.trimmed(), v.Styp};
  if (QUICK_Select(QStringLiteral("DBF_FAC,DBF_MJR,DBF_SSYS,DBF_STYP"), QStringLiteral("G_MJR_TRANS"), where,
                   QStringLiteral("FAC DESC, MJR DESC, SPC DESC, BRANCH DESC, SSYS DESC, STYP DESC")) &&
      QUICK_RowCount > 0) {
    QString* targets[] = {&out.Fac, &out.Mjr, &out.Ssys, &out.Styp};
    for (int i = 0; i < 4; ++i)
      if (QUICK_AsInteger(i + 1) > 0) *targets[i] = QString::number(QUICK_AsInteger(i + 1));
  }
  if (out.Ssys.isEmpty()) out.Ssys = QStringLiteral("0");
  return out;
}

TDbfVector TranslateMajorFromDBF(const TDbfVector& ADbfCodes) {
  TDbfVector out{Code(ADbfCodes.Fac), Code(ADbfCodes.Mjr), ADbfCodes.Spc, ADbfCodes.Branch, Code(ADbfCodes.Ssys),
                 Code(ADbfCodes.Styp)};
  if (QUICK_Select(QStringLiteral("FAC,MJR,SPC,BRANCH,SSYS,STYP"), QStringLiteral("G_MJR_TRANS"),
                   QStringLiteral("(DBF_FAC=%1 or DBF_FAC=0) and (DBF_MJR=%2) and (DBF_SSYS=%3 or DBF_SSYS=0) and "
                                  "(DBF_STYP=%4 or DBF_STYP=0)")
                       .arg(out.Fac, out.Mjr, out.Ssys, out.Styp),
                   QStringLiteral("DBF_FAC DESC, DBF_MJR DESC, DBF_STYP DESC, DBF_SSYS DESC ")) &&
      QUICK_RowCount > 0) {
    QString* targets[] = {&out.Fac, &out.Mjr, &out.Spc, &out.Branch, &out.Ssys, &out.Styp};
    for (int i = 0; i < 6; ++i)
      if (QUICK_AsInteger(i + 1) > 0) *targets[i] = QString::number(QUICK_AsInteger(i + 1));
  }
  return out;
}

QString LocalizeDecimalPoint(const QString& AText) {
  for (QChar c : AText)
    if (!c.isDigit() && !QStringLiteral("+-,.\"'").contains(c)) return AText;
  return QString(AText).replace(u'.', u',');
}

void AddMissingColumns(const QStringList& AList, const QString& ACommaText, QStringList& ATarget) {
  for (const QString& item : ACommaText.split(u',', Qt::SkipEmptyParts)) {
    bool found = false;
    for (const QString& l : AList)
      if (l.compare(item, Qt::CaseInsensitive) == 0) found = true;
    if (!found) ATarget << item;
  }
}

QString DicShortLetter(const QString& ADic, const QString& AValue, const QString& AForMinusOne) {
  if (AValue.trimmed() == QLatin1String("-1")) return AForMinusOne;
  bool ok = false;
  int id = AValue.trimmed().toInt(&ok);
  if (!ok) id = 1;
  if (!QUICK_Select(QStringLiteral("SHT"), ADic, QStringLiteral("CD=%1").arg(id)) || QUICK_RowCount == 0) return QString();
  return QUICK_AsString(1).trimmed().left(1).toUpper();
}

QStringList EduClTextForFile(const TDbf& ADbf) {
  QStringList out;
  for (const QString& line : EduClMappingText()) {
    const QStringList w = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (w.size() > 1 && EduClExtraFields().contains(w[1]) && ADbf.FieldIndex(w[1]) < 0) continue;
    out << line;
  }
  return out;
}

// ------------------------------------------------------------------ options

TfrmImportDBF_Options::TfrmImportDBF_Options(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmImportDBF_Options::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmImportDBF_Options"));
  SetCaption(QStringLiteral("Opcje importu danych z pliku DBF"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 480, 380);
  const TFormBuilder b{this, [] {}, 110};
  const auto radio = [this](TLigGroupBox* AParent, TLigRadioButton*& AButton, const char* AName, const char* ACaption,
                            int ATop) {
    AButton = PlaceControl<TLigRadioButton>(this, AParent, AName, 12, ATop, 200, 20);
    AButton->SetCaption(QString::fromUtf8(ACaption));
  };
  gboxFilter = PlaceControl<TLigGroupBox>(this, this, "gboxFilter", 8, 8, 220, 130);
  gboxFilter->SetCaption(QStringLiteral("Filtr"));
  gboxFilter->SetHint(QStringLiteral("Pole ENR_ACCEPTED nie będzie importowane - wyłączono panel \"Filtr\""));
  radio(gboxFilter, rbtnAll, "rbtnAll", "Wszyscy", 24);
  radio(gboxFilter, rbtnAccepted, "rbtnAccepted", "Tylko przyjęci", 50);
  radio(gboxFilter, rbtnNonAccepted, "rbtnNonAccepted", "Tylko nieprzyjęci", 76);
  rbtnAll->SetChecked(true);
  gboxPrefChoice = PlaceControl<TLigGroupBox>(this, this, "gboxPrefChoice", 236, 8, 236, 130);
  gboxPrefChoice->SetCaption(QStringLiteral("Priorytet (Wydział, kierunek...)"));
  radio(gboxPrefChoice, rbtnBasePref, "rbtnBasePref", "Użyj danych podstawowych", 24);
  radio(gboxPrefChoice, rbtnPref1, "rbtnPref1", "Użyj preferencji nr 1", 50);
  radio(gboxPrefChoice, rbtnPref2, "rbtnPref2", "Użyj preferencji nr 2", 76);
  radio(gboxPrefChoice, rbtnPref3, "rbtnPref3", "Użyj preferencji nr 3", 102);
  rbtnBasePref->SetChecked(true);
  gbxOthers = PlaceControl<TLigGroupBox>(this, this, "gbxOthers", 8, 146, 464, 150);
  gbxOthers->SetCaption(QStringLiteral("Inne"));
  ocbSemester = b.Combo(gbxOthers, "ocbSemester", "Na semestr :", 10, 22, 330);
  ocbRecruitment = b.Combo(gbxOthers, "ocbRecruitment", "Nabór :", 10, 52, 330);
  ocbBranch = b.Combo(gbxOthers, "ocbBranch", "Filia:", 10, 82, 330);
  odpDate = PlaceControl<TLigDatePicker>(this, gbxOthers, "odpDate", 120, 114, 130, 22);
  odpDate->SetHint(QStringLiteral("Data przyjęcia dokumentów"));
  auto* lDate = PlaceControl<TLigLabel>(this, gbxOthers, "lDate", 10, 116, 110, 20);
  lDate->SetCaption(QStringLiteral("Data przyjęcia dok. :"));
  odpDate->SetDate(Now());
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 222, 308, 120, 31);
  btnSave->SetCaption(QStringLiteral("&OK"));
  btnSave->SetDefault(true);
  bbZamknij = PlaceControl<TLigBitBtn>(this, this, "bbZamknij", 352, 308, 120, 31);
  bbZamknij->SetCaption(QStringLiteral("Anuluj"));
  btnSave->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  bbZamknij->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    TOOL_FillCombo(ocbSemester, sem->IDs(WithoutZero, Actual), sem->Names(WithoutZero, Actual, false), -1);
    if (TASettings()) ocbSemester->SelectItemByKey(TASettings()->CurSem.trimmed());
  }
  TOOL_FillComboFromDictionary(ocbRecruitment, QStringLiteral("DIC_RECRUITMENT"), false, true, false, QString(), QString(), -1);
  ocbRecruitment->SetItemIndex(-1);
  TOOL_FillComboFromDictionary(ocbBranch, QStringLiteral("DIC_BRANCH"), false, true, false, QString(), QString(), -1);
  ocbBranch->SelectItemByKey(QStringLiteral("1"));
}

void TfrmImportDBF_Options::Setup(bool AFilterEnabled, bool ARecruitmentShown, bool APreferenceShown, bool ABranchShown) {
  gboxFilter->SetEnabled(AFilterEnabled);
  ocbRecruitment->SetVisible(ARecruitmentShown);
  ocbBranch->SetVisible(ABranchShown);
  gboxPrefChoice->SetVisible(APreferenceShown);
  if (!APreferenceShown) gboxFilter->SetWidth(464);
}

TImportOptions TfrmImportDBF_Options::Options() const {
  TImportOptions o;
  o.Filter = !gboxFilter->Enabled() || rbtnAll->Checked() ? 1 : rbtnAccepted->Checked() ? 2 : 3;
  o.Preference = rbtnPref1->Checked() ? 1 : rbtnPref2->Checked() ? 2 : rbtnPref3->Checked() ? 3 : 0;
  if (ocbSemester->ItemIndex() >= 0) o.Semester = ocbSemester->SelectedKey().trimmed();
  if (ocbRecruitment->Visible() && ocbRecruitment->ItemIndex() >= 0) o.Recruitment = ocbRecruitment->SelectedKey().trimmed();
  if (ocbBranch->Visible() && ocbBranch->ItemIndex() >= 0) o.Branch = ocbBranch->SelectedKey().trimmed();
  if (odpDate->Date().Value() > 0) o.Date = FormatDateTime(QStringLiteral("yyyy-mm-dd"), odpDate->Date());
  return o;
}

bool ShowImportDBFOptions(bool AFilterEnabled, bool ARecruitmentShown, bool APreferenceShown, TImportOptions& AOptions,
                          bool ABranchShown) {
  std::unique_ptr<TfrmImportDBF_Options> form(Make<TfrmImportDBF_Options>(nullptr));
  form->Setup(AFilterEnabled, ARecruitmentShown, APreferenceShown, ABranchShown);
  if (form->ShowModal() != mrOk) return false;
  AOptions = form->Options();
  return true;
}

// ------------------------------------------------------------------ window

TfrmEnrDataExchange::TfrmEnrDataExchange(TComponent* AOwner) : TLigForm(AOwner), FDbf(std::make_unique<TDbf>()) {}

void TfrmEnrDataExchange::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrDataExchange"));
  SetCaption(QStringLiteral("Transfer danych kandydatów"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 560, 444);
  pcMain = PlaceControl<TPageControl>(this, this, "pcMain", 8, 8, 544, 350);
  const auto page = [this](TTabSheet*& ASheet, const char* AName, const char* ACaption) {
    ASheet = Make<TTabSheet>(this);
    ASheet->SetName(QString::fromLatin1(AName));
    ASheet->SetPageControl(pcMain);
    ASheet->SetCaption(QString::fromUtf8(ACaption));
  };
  page(tsDBF, "tsDBF", "Pliki DBF");
  page(tsExcel, "tsExcel", "Pliki Excel'a");
  page(tsCL, "tsCL", "ComputerLand");
  page(tsHidden, "tsHidden", "niewidoczna");
  tsHidden->SetTabVisible(false);
  const auto button = [this](TWinControl* AParent, TLigBitBtn*& AButton, const char* AName, const char* ACaption,
                             int ATop, const char* AMemo) {
    AButton = PlaceControl<TLigBitBtn>(this, AParent, AName, 10, ATop, 190, 31);
    AButton->SetCaption(QString::fromUtf8(ACaption));
    auto* memo = PlaceControl<TLigLabel>(this, AParent, (QByteArray(AName) + "Memo").constData(), 212, ATop, 310, 62);
    memo->SetAutoSize(false);
    memo->SetWordWrap(true);
    memo->SetBounds(212, ATop, 310, 62);
    memo->SetCaption(QString::fromUtf8(AMemo));
  };
  gbAlbums = PlaceControl<TLigGroupBox>(this, tsDBF, "gbAlbums", 4, 4, 530, 76);
  gbAlbums->SetCaption(QStringLiteral("Numery albumów"));
  button(gbAlbums, btnImportAlbums, "btnImportAlbums", "Import nr albumów", 20,
         "Wpisuje numery albumów z pliku DBF kandydatom o tym samym numerze i kierunku.");
  button(tsDBF, btnImportDBF, "btnImportDBF", "Import z DBF", 88,
         "Dodaje kandydatów z pliku DBF według listy pól importu z konfiguracji.");
  button(tsDBF, btnExportDBF, "btnExportDBF", "Eksport do DBF", 158,
         "Zapisuje zaznaczonych kandydatów w pliku DBF według listy pól eksportu z konfiguracji.");
  button(tsDBF, LigBitBtn1, "LigBitBtn1", "Eksport do DBF - JXq DN", 228,
         "Jak wyżej; nowy plik dostaje układ pól DN_EXPORT_KAND.");
  button(tsExcel, btnExportCSV, "btnExportCSV", "Eksport do pliku CSV", 10,
         "Zapisuje zaznaczonych kandydatów w pliku CSV według listy pól z konfiguracji.");
  button(tsExcel, btnExportMailBook, "btnExportMailBook", "Eksport książki pocztowej", 90,
         "Zapisuje książkę nadawczą listów poleconych dla zaznaczonych kandydatów.");
  chbUseTAs = PlaceControl<TLigCheckBox>(this, tsExcel, "chbUseTAs", 10, 160, 300, 20);
  chbUseTAs->SetCaption(QStringLiteral("Uwzględniaj adresy tymczasowe"));
  chbUseTAs->SetChecked(true);
  button(tsCL, btnExportCL, "btnExportCL", "Eksport do DBF", 10,
         "Zapisuje zaznaczonych kandydatów w nowym pliku DBF systemu Edukacja.CL.");
  btnExportCL->SetHint(QStringLiteral("Eksport do DBF w formacie systemu Rekrutacja.CL"));
  btnExportCL->SetShowHint(true);
  button(tsCL, btnImportCL, "btnImportCL", "Import z DBF", 90,
         "Dodaje lub uaktualnia kandydatów z pliku DBF systemu Edukacja.CL.");
  button(tsCL, btnImportDornavika, "btnImportDornavika", "Import Dornaviki", 170,
         "Importuje studentów z pliku DBF filii w Dornavice.");
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 432, 368, 120, 31);
  btnSave->SetCaption(QStringLiteral("&Zamknij"));
  btnSave->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  btnExportDBF->OnClick = [this](TObject*) { btnExportDBFClick(false); };
  LigBitBtn1->OnClick = [this](TObject*) { btnExportDBFClick(true); };
  btnExportCL->OnClick = [this](TObject*) { btnExportCLClick(); };
  btnImportCL->OnClick = [this](TObject*) { btnImportCLClick(); };
  btnImportDornavika->OnClick = [this](TObject*) { btnImportDornavikaClick(); };
  for (TLigBitBtn* b : {btnImportAlbums, btnImportDBF, btnExportCSV, btnExportMailBook}) b->SetEnabled(false);
  pcMain->SetActivePage(tsDBF);
  SetExportType(etCandidates);
}

void TfrmEnrDataExchange::SetExportType(TExportType AType) {
  FExportType = AType;
  const bool candidates = AType == etCandidates;
  SetCaption(candidates ? QStringLiteral("Eksport / import kandydatów") : QStringLiteral("Eksport / import studentów"));
  gbAlbums->SetVisible(candidates);
  tsExcel->SetTabVisible(candidates);
  SetHeight(candidates ? 444 : 344);
}

void TfrmEnrDataExchange::DoShow() {
  TLigForm::DoShow();
  ReadConfiguration();
}

bool TfrmEnrDataExchange::ReadConfiguration() {
  slExportDBF.clear();
  slImportDBF.clear();
  slExportCSV.clear();
  slExportCSV_typ.clear();
  bExportDBFSkipDuplicates = bImportDBFSkipDuplicates = false;
  if (!QUICK_Select(QStringLiteral("EXPORT_DBF_DUPL,IMPORT_DBF_DUPL,IMPORT_DBF,EXPORT_DBF,EXPORT_CSV"), QStringLiteral("G_USERS"),
                    QStringLiteral("CODE='%1'").arg(CurrentUser().UserCode())) ||
      QUICK_RowCount == 0) {
    MsgError(QStringLiteral("Błąd podczas pobierania konfiguracji eksportu i importu!"));
    return false;
  }
  const auto text = [](int AField) {
    const QString t = QUICK_AsString(AField);
    return IsNULL(t.trimmed()) ? QString() : t;
  };
  bExportDBFSkipDuplicates = Char2Bool(text(1).trimmed());
  bImportDBFSkipDuplicates = Char2Bool(text(2).trimmed());
  if (!text(3).trimmed().isEmpty()) slImportDBF = EnrSplitCommaText(text(3));
  if (!text(4).trimmed().isEmpty()) slExportDBF = EnrSplitCommaText(text(4));
  for (const QString& item : text(5).trimmed().isEmpty() ? QStringList() : EnrSplitCommaText(text(5))) {
    const int semi = item.indexOf(u';');
    if (semi < 0) continue;
    slExportCSV << item.left(semi);
    slExportCSV_typ << item.mid(semi + 1).left(255);
  }
  return true;
}

QString TfrmEnrDataExchange::ExportDBFFieldName(const QString& AColumn, const QString& ADefault) {
  const int row = FieldRow(AColumn);
  if (row < 0) {
    MsgError(QStringLiteral("Na liście pól brakuje pola z E_STUDENTS - ") + AColumn);
    return QString();
  }
  if (slExportDBF.isEmpty() || IsEmptyOrNULL(EnrCommaText(slExportDBF))) {
    MsgError(QStringLiteral("<b>UWAGA:</b> Konfiguracja importu/eksportu nie została określona dla zalogowanego użytkownika!"));
    return QString();
  }
  if (row >= slExportDBF.size()) {
    MsgError(QStringLiteral("<b>UWAGA:</b> Błąd w konfiguracji importu/eksportu!"));
    return QString();
  }
  QString name = slExportDBF[row].trimmed();
  if (name.isEmpty()) name = ADefault;
  if (!FDbf->Active() || FDbf->FieldIndex(name) < 0) {
    MsgError(QStringLiteral("W pliku DBF brakuje pola: <BB>") + name + "</BB>");
    return QString();
  }
  return name;
}

QString TfrmEnrDataExchange::ImportDBFFieldName(const QString& AColumn) {
  const int row = FieldRow(AColumn);
  if (row < 0) {
    MsgError(QStringLiteral("Na liście pól brakuje pola z E_STUDENTS - ") + AColumn);
    return QString();
  }
  const QString name = slImportDBF.value(row).trimmed();
  return FDbf->Active() && FDbf->FieldIndex(name) >= 0 ? name : QString();
}

bool TfrmEnrDataExchange::CheckDBFFieldSpec(const QString& AName) {
  for (const QString& n : PairNames(AName))
    if (!FDbf->Active() || FDbf->FieldIndex(n) < 0) {
      MsgError(QStringLiteral("W pliku DBF brakuje pola <BB>%1</BB>. Zmień listę pól w tabelce konfiguracyjnej").arg(n));
      return false;
    }
  return true;
}

QString TfrmEnrDataExchange::SelectionCondition() const {
  if (LigGrid) return TOOL_GridSelectionWhere(LigGrid);
  return SelectionWhere.isEmpty() ? QStringLiteral("1=0") : SelectionWhere;
}

QString TfrmEnrDataExchange::SelectionOrder() const { return LigGrid ? LigGrid->SQL_Order() : QString(); }

TfrmEnrDataExchange::TExportCounts TfrmEnrDataExchange::ExportDBF(const QString& AFileName, bool ATemplate) {
  TExportCounts counts;
  // The exported pairs.
  QStringList columns, names;
  const auto& fields = EnrExchangeFields();
  for (int i = 1; i <= int(fields.size()); ++i) {
    const QString name = UpperCasePL(slExportDBF.value(i).trimmed());
    if (name.isEmpty()) continue;
    columns << QString::fromLatin1(fields[std::size_t(i - 1)].Field).trimmed();
    names << name;
  }
  QStringList extra;
  AddMissingColumns(columns, QString::fromLatin1(kExtraColumns), extra);
  if (!QFileInfo::exists(AFileName)) {
    if (ATemplate) {
      if (!TOOL_SaveResourceToFile(QStringLiteral("DN_EXPORT_KAND"), AFileName)) return counts;
    } else {
      TDbfLayout layout;
      layout.Updated = QDate::currentDate();
      try {
        for (int i = 0; i < columns.size(); ++i) {
          const QString c = columns[i].section(u'.', -1).toUpper();
          TDbfField f{PairNames(names[i]).first().left(10), 'C', 50, 0};
          if (QStringList{"SSYS", "JXQ_PREF_SSYS_1", "JXQ_PREF_SSYS_2", "JXQ_PREF_SSYS_3", "MS_CATEGORY"}.contains(c))
            f.Length = 1;
          else if (QStringList{"ENR_ACCEPTED", "VQZ_EXTENDED_GCSE", "ENR_CAND_NO"}.contains(c)) f = {f.Name, 'N', 10, 0};
          else if (QStringList{"VQZ_SPORT_CLASS", "VQZ_POINTS_PREF"}.contains(c)) f = {f.Name, 'L', 1, 0};
          else if (TOOL_IsEwdBoolField(c)) f = {f.Name, 'L', 1, 0};
          else if (TOOL_IsEwdDateTimeField(c)) f = {f.Name, 'D', 8, 0};
          else if (TOOL_IsEwdNumericField(c)) f = {f.Name, 'N', 10, 0};
          bool seen = false;
          for (const TDbfField& g : layout.Fields) seen = seen || g.Name.compare(f.Name, Qt::CaseInsensitive) == 0;
          if (!seen) layout.Fields << f;
        }
        QFile out(AFileName);
        const QByteArray bytes = BuildEmptyDbf(layout);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) throw EDbfError(out.errorString());
      } catch (const EDbfError& e) {
        MsgError(QStringLiteral("Błąd podczas eksportu danych.||Przygotowywanie struktury nowego pliku DBF") + e.Message());
        return counts;
      }
    }
  }
  if (!TOOL_PrepareDBF(FDbf.get(), AFileName)) return counts;
  struct TClose {
    TDbf* D;
    ~TClose() {
      try {
        D->Close();
      } catch (const EDbfError&) {
      }
    }
  } close{FDbf.get()};
  const bool students = FExportType == etStudents;
  QString kCand, kFac, kMjr, kSsys, kStyp, kAlbum, kDegNo;
  if (!students) {
    if ((kCand = ExportDBFFieldName(QStringLiteral("ENR_CAND_NO"), QStringLiteral("NR_KAND"))).isEmpty() ||
        (kFac = ExportDBFFieldName(QStringLiteral("FAC"), QStringLiteral("NR_WYDZ"))).isEmpty() ||
        (kMjr = ExportDBFFieldName(QStringLiteral("MJR"), QStringLiteral("NR_KIER"))).isEmpty() ||
        (kSsys = ExportDBFFieldName(QStringLiteral("SSYS"), QStringLiteral("STUDIA"))).isEmpty() ||
        (kStyp = ExportDBFFieldName(QStringLiteral("STYP"), QStringLiteral("DYPLOM"))).isEmpty())
      return counts;
  } else {
    const int a = columns.indexOf(QStringLiteral("ALBUM")), d = columns.indexOf(QStringLiteral("DEGNO"));
    if (a >= 0) kAlbum = PairNames(names[a]).first();
    if (d >= 0) kDegNo = PairNames(names[d]).first();
  }
  for (const QString& n : names)
    if (!CheckDBFFieldSpec(n)) return counts;
  // The rows.
  TDbTable rows(QStringLiteral("E_STUDENTS S LEFT JOIN E_SSCHOOLS SS ON S.SS_REGON = SS.ID"),
                QStringLiteral("S.ID,") + (columns + extra).join(u','), QStringLiteral("S.ID"),
                StatAliasCondition(u' ' + SelectionCondition(), QStringLiteral("S")), QStringLiteral("S.ID"));
  rows.SetRowBuffer(20);
  if (!rows.ReadFromTable(QStringLiteral("Odczyt danych..."))) {
    MsgError(QStringLiteral("Błąd podczas eksportu danych.||Odczyt danych do eksportu."));
    return counts;
  }
  ProgressStart(students ? QStringLiteral("Eksport studentów...") : QStringLiteral("Eksport kandydatów..."), true,
                rows.Count());
  const auto value = [&rows](const QString& AColumn) {
    return rows.FieldIndexOf(AColumn) >= 0 ? rows.GetAsString(AColumn).trimmed() : QStringLiteral("0");
  };
  bool aborted = false;
  try {
    for (rows.First(); !rows.Eof(); rows.NextRow()) {
      // The study vectors translated.
      QHash<QString, QString> vec;
      for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        TDbfVector t = TranslateMajorToDBF({value("JXQ_PREF_FAC_" + s), value("JXQ_PREF_MJR_" + s), "0",
                                            value("JXQ_PREF_BRANCH_" + s), value("JXQ_PREF_SSYS_" + s),
                                            value("JXQ_PREF_STYP_" + s)});
        vec["JXQ_PREF_FAC_" + s] = t.Fac;
        vec["JXQ_PREF_MJR_" + s] = t.Mjr;
        vec["JXQ_PREF_SSYS_" + s] = t.Ssys;
        vec["JXQ_PREF_STYP_" + s] = t.Styp;
      }
      const TDbfVector m =
          TranslateMajorToDBF({value("FAC"), value("MJR"), value("SPC"), value("BRANCH"), value("SSYS"), value("STYP")});
      vec["FAC"] = m.Fac;
      vec["MJR"] = m.Mjr;
      vec["SSYS"] = m.Ssys;
      vec["STYP"] = m.Styp;
      const auto colValue = [&](const QString& AColumn) {
        const QString bare = AColumn.section(u'.', -1).toUpper();
        if (!AColumn.contains(u'.') && vec.contains(bare)) return vec[bare];
        return rows.GetAsString(AColumn).trimmed();
      };
      int record = -1;
      if (!students) {
        QString candNo = value("ENR_CAND_NO");
        candNo.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        record = FDbf->Locate(QStringList{kCand, kFac, kMjr, kSsys, kStyp}.join(u';'),
                              {candNo, m.Fac, m.Mjr, DicShortLetter(QStringLiteral("DIC_SSYS"), m.Ssys, "D"), m.Styp});
      } else if (!kAlbum.isEmpty()) {
        QStringList keyFields{kAlbum}, keyValues{value("ALBUM")};
        if (!kDegNo.isEmpty()) keyFields << kDegNo, keyValues << value("DEGNO");
        record = FDbf->Locate(keyFields.join(u';'), keyValues);
      }
      if (record >= 0 && bExportDBFSkipDuplicates) {
        ProgressStep();
        continue;
      }
      if (record >= 0) FDbf->Edit(record);
      else FDbf->Append();
      for (int i = 0; i < columns.size(); ++i) {
        const QString column = columns[i], bare = column.section(u'.', -1).toUpper(), field = PairNames(names[i]).first();
        QString v = FDbf->Language() == 0x64 ? colValue(column) : PLToCP852(colValue(column));
        if (TOOL_IsEwdBoolField(bare)) v = Char2Bool(v) ? QStringLiteral("True") : QStringLiteral("False");
        if (column.compare(QLatin1String("SS.SS_TYPE"), Qt::CaseInsensitive) == 0 && rows.GetAsIntegerDef("S.SS_REGON", 0) < 1)
          v = rows.GetAsString(QStringLiteral("S.SS_TYPE")).trimmed();
        try {
          if (QStringList{"SSYS", "JXQ_PREF_SSYS_1", "JXQ_PREF_SSYS_2", "JXQ_PREF_SSYS_3"}.contains(bare))
            FDbf->SetField(field, DicShortLetter(QStringLiteral("DIC_SSYS"), v, "D"));
          else if (bare == QLatin1String("ENR_ACCEPTED") || bare == QLatin1String("VQZ_EXTENDED_GCSE"))
            FDbf->SetField(field, Char2Bool(v) || v == QLatin1String("True") ? 1 : 0);
          else if (bare == QLatin1String("VQZ_SPORT_CLASS")) FDbf->SetField(field, v == QLatin1String("1"));
          else if (bare == QLatin1String("VQZ_POINTS_PREF")) FDbf->SetField(field, v.left(2) == QLatin1String("20"));
          else if (bare == QLatin1String("MS_CATEGORY"))
            FDbf->SetField(field, DicShortLetter(QStringLiteral("DIC_MSCATEGORY"), v, "A"));
          else if (bare == QLatin1String("ENR_CAND_NO"))
            FDbf->SetField(field, QString(v).remove(QRegularExpression(QStringLiteral("[^0-9]"))));
          else if (!IsNULL(v.toUpper())) {
            const int f = FDbf->FieldIndex(field);
            const char type = f >= 0 ? FDbf->Fields()[f].Type : 'C';
            QString t = RemoveZeroTime(v).trimmed();
            if (type == 'L') FDbf->SetField(field, t == QLatin1String("True") || Char2Bool(t));
            else if (type == 'D') FDbf->SetField(field, t.isEmpty() ? QVariant() : QVariant(t.left(10)));
            else if (type == 'N' || type == 'F') FDbf->SetField(field, t.isEmpty() ? QVariant() : QVariant(t));
            else FDbf->SetField(field, LocalizeDecimalPoint(t));
          }
        } catch (const EDbfError&) {
          MsgError(QStringLiteral("Błąd przy wypełnianiu pola <BB> %1</BB> (Tarvo: %2).||Prawdopodobnie wystąpiła "
                                  "niezgodność typu pola z typem wartości")
                       .arg(field, column));
        }
      }
      if (ProgressAborted()) {
        FDbf->Cancel();
        aborted = true;
        break;
      }
      try {
        FDbf->Post();
        ++counts.Exported;
        if (record >= 0) ++counts.Overwritten;
      } catch (const EDbfError&) {
      }
      ProgressStep();
    }
  } catch (const Exception& e) {
    ProgressFinish();
    MsgError(QStringLiteral("Błąd przy kopiowaniu rekordów!") + e.Message());
    return counts;
  }
  ProgressFinish();
  counts.Ok = !aborted;
  MsgInfo((aborted ? QStringLiteral("Przerwano po wyeksportowaniu do pliku DBF <B>%1</B> kandydatów.||W tej liczbie "
                                    "nadpisano <B>%2</B> kandydata(ów)")
                   : QStringLiteral("Do pliku DBF wyeksportowano <B>%1</B> kandydatów.||W tej liczbie nadpisano <B>%2</B> "
                                    "kandydata(ów)"))
              .arg(counts.Exported)
              .arg(counts.Overwritten));
  return counts;
}

bool TfrmEnrDataExchange::ExportCL(const QString& AFileName) {
  if (!TOOL_SaveResourceToFile(QStringLiteral("REKRUT_CL"), AFileName)) return false;
  if (!TOOL_PrepareDBF(FDbf.get(), AFileName)) return false;
  const QStringList text = EduClTextForFile(*FDbf);
  TtaExportFormater f;
  f.Load(text);
  QStringList columns{QStringLiteral("ID")};
  for (const TFormaterItem& it : f.Items) columns << it.Tarvo;
  std::unique_ptr<TDbTable> rows =
      SELECTToTable(QStringLiteral("ID00740008"), QStringLiteral("E_STUDENTS"), columns.join(u','), SelectionCondition(),
                    SelectionOrder());
  bool ok = false;
  if (rows && rows->Count() > 0) ok = ExportTableToDBF(rows.get(), FDbf.get(), text);
  FDbf->Close();
  return ok;
}

namespace {

QStringList StudentDefaults() {
  QStringList out;
  for (const QString& c : StudentObligatoryNumericFields.split(u',', Qt::SkipEmptyParts)) out << c.trimmed() + "=0";
  for (const char* c : {"NAME", "FORENAME", "FORENAME2", "MOTHER_FNAME", "FATHER_FNAME", "PREV_NAME", "ENR_CAND_NO"})
    out << QString::fromLatin1(c) + "=0";
  return out;
}

const char* const kUpperCase =
    "NAME,FORENAME,FORENAME2,MOTHER_FNAME,FATHER_FNAME,PREV_NAME,BIRTH_PLACE,PA_PLACE,PA_STREET,PA_COUNTRY,PA_COMMUNE,"
    "TA_PLACE,TA_STREET,TA_COUNTRY,TA_COMMUNE,POST_OFFICE,MS_NO,MS_WKU_PLACE,MS_WKU_STA,MS_SPECIAL_NO,SS_PLACE";

QString FirstUniversity() {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  return QString::number(majors ? majors->GetUniversityByPosition(0) : 1);
}

}  // namespace

TImportCounts TfrmEnrDataExchange::ImportCL(const QString& AFileName, const TImportOptions& AOptions, bool ALogOnly) {
  TImportCounts counts;
  if (!OpenForReading(AFileName)) return counts;
  const QStringList constants{"REC_KIND=3",
                              "DEGNO=1",
                              "YEARNO=1",
                              "SEMNO=1",
                              "UNV=" + FirstUniversity(),
                              "STATUS=" + (TASettings() ? TASettings()->RecrStatusCD.trimmed() : QString()),
                              "ENR_SEM=" + AOptions.Semester,
                              "ENR_DATE=" + AOptions.Date,
                              "SPZ=0",
                              "BRANCH=" + AOptions.Branch};
  QStringList filter;
  if (AOptions.Filter == 2) filter << QStringLiteral("NR_PREF=1");
  if (AOptions.Filter == 3) filter << QStringLiteral("NR_PREF=0");
  counts = ImportDBFToTable(FDbf.get(), QStringLiteral("E_STUDENTS"), EduClTextForFile(*FDbf), constants, filter,
                            StudentDefaults(), QString::fromLatin1(kUpperCase), 0, ALogOnly);
  FDbf->Close();
  if (LigGrid && !ALogOnly) LigGrid->Refresh();
  return counts;
}

TImportCounts TfrmEnrDataExchange::ImportDornavika(const QString& AFileName) {
  TImportCounts counts;
  if (!OpenForReading(AFileName)) return counts;
  const QStringList constants{"REC_KIND=1", "UNV=" + FirstUniversity(),
                              "STATUS=" + (TASettings() ? TASettings()->RecrStatusCD.trimmed() : QString()),
                              "ENR_SEM=0", "SPZ=0", "BRANCH=4"};
  counts = ImportDBFToTable(FDbf.get(), QStringLiteral("E_STUDENTS"), DornavikaMappingText(), constants, {},
                            StudentDefaults(), QString::fromLatin1(kUpperCase), 1, false);
  FDbf->Close();
  if (LigGrid) LigGrid->Refresh();
  return counts;
}

bool TfrmEnrDataExchange::OpenForReading(const QString& AFileName) {
  try {
    FDbf->Close();
    FDbf->SetTableName(AFileName);
    FDbf->SetReadOnly(true);
    FDbf->Open();
    return true;
  } catch (const EDbfError& e) {
    MsgError(e.Message());
    return false;
  }
}

QString TfrmEnrDataExchange::OpenFile(const QString& ATitle) {
  QString file;
  if (!SelectOpenFile(QString::fromLatin1(kDbfFilter), QString(), file, ATitle)) return QString();
  return file;
}

QString TfrmEnrDataExchange::SaveFile(const QString& ATitle, const QString& AFilter) {
  TSaveDialog d(nullptr);
  d.Title = ATitle;
  d.Filter = AFilter;
  d.DefaultExt = QStringLiteral("DBF");
  return d.Execute() ? d.FileName : QString();
}

void TfrmEnrDataExchange::btnExportDBFClick(bool ATemplate) {
  const QString file =
      SaveFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"), QString::fromLatin1(kDbfFilter));
  if (!file.isEmpty()) ExportDBF(file, ATemplate);
}

void TfrmEnrDataExchange::btnExportCLClick() {
  const QString file = SaveFile(QStringLiteral("Zapisz dane kandydatów w pliku DBF"),
                                QStringLiteral("Pliki DBF|*.DBF|Wszystkie pliki (*.*)|*.*"));
  if (!file.isEmpty()) ExportCL(file);
}

void TfrmEnrDataExchange::btnImportCLClick() {
  if (!MsgQuestion(QStringLiteral(
          "Import dodaje do Tarvo kandydatów ze wskazanego pliku DBF. Jeśli w bazie danych znajduje się już rekord z tym "
          "samym numerem kandydata, tym samym wydziałem i kierunkiem to rekord z DBF jest pomijany.||Jeśli rekord z DBF "
          "nie jest duplikatem to wśród wszystkich studentów (aktualni i archiwalni) oraz wśród wszystkich kandydatów z "
          "bieżącego semestru rekrutacyjnego jest wyszukiwany taki sam numer albumu jak ma rekord z DBF przy DEGNO=1. "
          "Jeśli nie ma takiego rekordu w Tarvo to kandydat jest dodawany a jeśli jest to jest dodawany z pierwszym "
          "wolnym numerem fakultetu dla danego albumu.||||<big>Kontynuować import?</big>")))
    return;
  const bool logOnly = MsgQuestion(
      QStringLiteral("Chcesz wygenerować <b>tylko log</b> z importu (bez fizycznych zmian w bazie)?||||<bb>[TAK]</bb> - "
                     "generowanie logu||<rb>[NIE]</rb> - rzeczywisty import."));
  const QString file = OpenFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"));
  if (file.isEmpty()) return;
  TImportOptions o;
  if (!ShowImportDBFOptions(true, false, false, o, true)) return;
  if (o.Semester.isEmpty()) {
    MsgWarning(QStringLiteral("Nie wybrano semestru!"));
    return;
  }
  if (o.Branch.isEmpty()) return;
  ImportCL(file, o, logOnly);
}

void TfrmEnrDataExchange::btnImportDornavikaClick() {
  const QString file = OpenFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"));
  if (!file.isEmpty()) ImportDornavika(file);
}

void ShowEnrDataExchange(TLigGrid* AGrid) {
  std::unique_ptr<TfrmEnrDataExchange> form(Make<TfrmEnrDataExchange>(nullptr));
  form->LigGrid = AGrid;
  form->ShowModal();
}

void InstallEnrExchange() {
  EnrExchangeHook = [](TfrmEnrollment* AWindow) {
    if (auto* mi = dynamic_cast<TMenuItem*>(AWindow->FindComponent(QStringLiteral("mniJXq_DataExchng")))) {
      mi->SetEnabled(true);
      mi->OnClick = [AWindow](TObject*) { ShowEnrDataExchange(AWindow->gCandidates); };
    }
  };
}
