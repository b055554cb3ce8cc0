/*
 * Moves candidate and student rows between E_STUDENTS and DBF files, and writes candidates to CSV
 * files. ReadConfiguration loads the user's field lists, whose positions follow the 1-based rows
 * of EnrExchangeFields, and the import and export methods find their DBF field names there. The
 * DBF operations share one TDbf object, FDbf, so an operation opens it for its own file and closes
 * it at the end. Study codes pass through G_MJR_TRANS in both directions. ImportDBF gathers its
 * records first and writes them in one transaction, while ImportAlbums updates row by row. The
 * Edukacja.CL and Dornavika paths hand a mapping text to the engine of taEasyExport.
 */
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
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/utils/DbConvert.h"
#include "shell/tools/taTools_Keys.h"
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
#include "students/exchange/taEwdDataExchange.h"

namespace {

// A code as a whole number above 0, else "0".
QString Code(const QString& AText) {
  // The text is parsed and printed again, so " 007 " gives "7", while "-1", "9.0" and an empty
  // text give "0". The result holds digits only, and the translation queries put it into their
  // conditions without quotes.
  bool ok = false;
  const qint64 v = AText.trimmed().toLongLong(&ok);
  return ok && v > 0 ? QString::number(v) : QStringLiteral("0");
}

// The row of a column in the exchange table (1-based), -1 for none.
int FieldRow(const QString& AColumn) {
  // A row matches by its full name or by the part after its last dot, so SS_TYPE also finds a row
  // named SS.SS_TYPE; the first match in table order wins. The result is 1-based because position
  // 1 of the configured lists belongs to fields[0].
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
  // EduClTextForFile drops the mapping lines of these fields when the open file has no such field,
  // and keeps them when it has. A field missing here is kept in the text whether the file has it
  // or not.
  static const QStringList k = {QStringLiteral("MAT_EGZ"), QStringLiteral("FIZ_EGZ"), QStringLiteral("W1_RYS"),
                                QStringLiteral("PKT_DODAT")};
  return k;
}

// The first name of a DBF name, a "MAX(a,b)" / "MIN(a,b)" pair's first.
QStringList PairNames(const QString& AName) {
  // Callers tell a pair from a plain name by the size of the list. For "MAX(A,B)" the comma is at
  // 5 and the opening word at 0, so the first name is the 5 - 0 - 4 = 1 character from position 4,
  // "A", and the second is "B" once its bracket is cut off.
  const int comma = AName.indexOf(u',');
  const QString head = comma < 0 ? AName : AName.left(comma);
  int open = head.indexOf(QLatin1String("MAX("), 0, Qt::CaseInsensitive);
  if (open < 0) open = head.indexOf(QLatin1String("MIN("), 0, Qt::CaseInsensitive);
  // A plain name comes back whole. So does a text with a comma but no MAX( or MIN( ahead of it, as
  // the search looks only at the part before the comma.
  if (open < 0 || comma < 0) return {AName.trimmed()};
  QString second = AName.mid(comma + 1).trimmed();
  if (second.endsWith(u')')) second.chop(1);
  return {AName.mid(open + 4, comma - open - 4).trimmed(), second.trimmed()};
}

// Closes the window's table when an operation ends, however it ends.
struct TDbfCloser {
  // Only borrowed, so the TDbf must outlive the closer. The destructor swallows EDbfError because
  // an exception leaving a destructor would end the program.
  TDbf* D;
  ~TDbfCloser() {
    try {
      D->Close();
    } catch (const EDbfError&) {
    }
  }
};

// Ends the progress display on every way out of the scope, early returns and exceptions included.
// Declare it right after ProgressStart.
struct TProgressFinisher {
  ~TProgressFinisher() { ProgressFinish(); }
};

}  // namespace

// ------------------------------------------------------------------ helpers

TDbfVector TranslateMajorToDBF(const TDbfVector& AVector) {
  // Looks the six codes up in G_MJR_TRANS and takes the most specific matching row. The codes are
  // normalised first, because they go into the condition as bare numbers and are compared with "0"
  // below.
  const TDbfVector v{Code(AVector.Fac), Code(AVector.Mjr), Code(AVector.Spc), Code(AVector.Branch), Code(AVector.Ssys),
                     Code(AVector.Styp)};
  // A code matches its own rows and the rows for any value (0); a code of
  // 0 matches only the rows for any value, so that a candidate without a
  // speciality never takes the translation of one. Nulls count as 0.
  QStringList where;
  // The column names go with the values in this order into one condition each, all of which must
  // hold for a row to match.
  const std::pair<const char*, QString> parts[] = {{"FAC", v.Fac},       {"MJR", v.Mjr},   {"SPC", v.Spc},
                                                   {"BRANCH", v.Branch}, {"SSYS", v.Ssys}, {"STYP", v.Styp}};
  // With FAC 3 and MJR 0 this gives "(FAC=3 or FAC=0 or FAC is null) and (MJR=0 or MJR is null)",
  // followed by the other four columns in the same way.
  for (const auto& [column, value] : parts)
    where << (value != QLatin1String("0") ? QStringLiteral("(%1=%2 or %1=0 or %1 is null)").arg(QLatin1String(column), value)
                                          : QStringLiteral("(%1=0 or %1 is null)").arg(QLatin1String(column)));
  // The result starts as the untranslated codes, so without a matching row they go out as they
  // came in. Ssys starts from the trimmed source text and not from its normalised form.
  TDbfVector out{v.Fac, v.Mjr, v.Spc, v.Branch, AVector.Ssys.trimmed(), v.Styp};
  // The descending order puts a row that names a code ahead of a row for any value, and FAC
  // decides before MJR. For FAC 3 and MJR 7, a row with FAC 3 and MJR 0 therefore beats one with
  // FAC 0 and MJR 7. COALESCE makes nulls sort like 0.
  if (QUICK_Select(QStringLiteral("DBF_FAC,DBF_MJR,DBF_SSYS,DBF_STYP"), QStringLiteral("G_MJR_TRANS"),
                   where.join(QStringLiteral(" and ")),
                   QStringLiteral("COALESCE(FAC,0) DESC, COALESCE(MJR,0) DESC, COALESCE(SPC,0) DESC, COALESCE(BRANCH,0) DESC, "
                                  "COALESCE(SSYS,0) DESC, COALESCE(STYP,0) DESC")) &&
      QUICK_RowCount > 0) {
    // The order of the targets must stay that of the selected columns, which are read by 1-based
    // position.
    QString* targets[] = {&out.Fac, &out.Mjr, &out.Ssys, &out.Styp};
    // Only a translation above 0 replaces a code: with DBF_FAC 0 the faculty stays as given, with
    // DBF_FAC 12 it becomes "12".
    for (int i = 0; i < 4; ++i)
      if (QUICK_AsInteger(i + 1) > 0) *targets[i] = QString::number(QUICK_AsInteger(i + 1));
  }
  // Ssys skipped the normalising above, so an empty one still has to be turned into "0" here.
  if (out.Ssys.isEmpty()) out.Ssys = QStringLiteral("0");
  return out;
}

// The way back, from the codes of a DBF record to those of the database. Spc and Branch are not
// part of the search: they come back as passed in unless the found row names them, so a caller can
// hand in a default, as ImportAlbums does with the first branch. They are not normalised either,
// hence the callers' use of Code on them.
TDbfVector TranslateMajorFromDBF(const TDbfVector& ADbfCodes) {
  TDbfVector out{Code(ADbfCodes.Fac), Code(ADbfCodes.Mjr), ADbfCodes.Spc, ADbfCodes.Branch, Code(ADbfCodes.Ssys),
                 Code(ADbfCodes.Styp)};
  // A row with 0 in DBF_FAC, DBF_SSYS or DBF_STYP matches any value there, but DBF_MJR must be
  // equal. The descending order prefers rows that name the code, the faculty first.
  if (QUICK_Select(QStringLiteral("FAC,MJR,SPC,BRANCH,SSYS,STYP"), QStringLiteral("G_MJR_TRANS"),
                   QStringLiteral("(DBF_FAC=%1 or DBF_FAC=0) and (DBF_MJR=%2) and (DBF_SSYS=%3 or DBF_SSYS=0) and "
                                  "(DBF_STYP=%4 or DBF_STYP=0)")
                       .arg(out.Fac, out.Mjr, out.Ssys, out.Styp),
                   QStringLiteral("DBF_FAC DESC, DBF_MJR DESC, DBF_STYP DESC, DBF_SSYS DESC ")) &&
      QUICK_RowCount > 0) {
    QString* targets[] = {&out.Fac, &out.Mjr, &out.Spc, &out.Branch, &out.Ssys, &out.Styp};
    // As in the other direction, a 0 in the table leaves the incoming code. For DBF codes without
    // any row the numbers of the file are thus used as database codes.
    for (int i = 0; i < 6; ++i)
      if (QUICK_AsInteger(i + 1) > 0) *targets[i] = QString::number(QUICK_AsInteger(i + 1));
  }
  return out;
}

// Swaps points for commas only when the whole text is made of digits and the listed signs: "12.5"
// becomes "12,5" while "ul. Polna 5" stays. One foreign character is enough to return the text
// unchanged.
QString LocalizeDecimalPoint(const QString& AText) {
  for (QChar c : AText)
    if (!c.isDigit() && !QStringLiteral("+-,.\"'").contains(c)) return AText;
  return QString(AText).replace(u'.', u',');
}

// Appends to ATarget the items that AList lacks. Names are compared whole, so S.SS_REGON and
// SS_REGON count as different columns. ATarget itself is not searched, which lets a caller pass an
// empty list to collect the missing names alone, or a copy of AList to extend it.
void AddMissingColumns(const QStringList& AList, const QString& ACommaText, QStringList& ATarget) {
  for (const QString& item : ACommaText.split(u',', Qt::SkipEmptyParts)) {
    bool found = false;
    for (const QString& l : AList)
      if (l.compare(item, Qt::CaseInsensitive) == 0) found = true;
    if (!found) ATarget << item;
  }
}

// Gives the first letter, in upper case, of an entry's short name; DicIdByShortPrefix goes the
// other way on import. The value -1 gets the caller's letter without a query, and a code that the
// list lacks gives an empty text.
QString DicShortLetter(const QString& ADic, const QString& AValue, const QString& AForMinusOne) {
  if (AValue.trimmed() == QLatin1String("-1")) return AForMinusOne;
  bool ok = false;
  int id = AValue.trimmed().toInt(&ok);
  // A text that is no number, an empty one included, is looked up as entry 1.
  if (!ok) id = 1;
  if (!QUICK_Select(QStringLiteral("SHT"), ADic, QStringLiteral("CD=%1").arg(id)) || QUICK_RowCount == 0) return QString();
  return QUICK_AsString(1).trimmed().left(1).toUpper();
}

// The file must be open, as its field list decides. The second word of a mapping line is the DBF
// field. Only the extra fields can be dropped; a line for any other absent field stays in the text
// and is left to the mapping engine.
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

// Builds the whole dialog in code, so the controls exist before Setup or Options touches them. The
// choices made here are the defaults: all records, the basic data, the current semester, today's
// date and no recruitment.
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
  // One button of the group is checked from the start, because Options takes "neither all nor
  // accepted" to mean the candidates not accepted.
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
  odpDate = PlaceControl<TLigDatePicker>(this, gbxOthers, "odpDate", 120, 84, 130, 22);
  odpDate->SetHint(QStringLiteral("Data przyjęcia dokumentów"));
  auto* lDate = PlaceControl<TLigLabel>(this, gbxOthers, "lDate", 10, 86, 110, 20);
  lDate->SetCaption(QStringLiteral("Data przyjęcia dok. :"));
  odpDate->SetDate(Now());
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 222, 308, 120, 31);
  btnSave->SetCaption(QStringLiteral("&OK"));
  btnSave->SetDefault(true);
  bbZamknij = PlaceControl<TLigBitBtn>(this, this, "bbZamknij", 352, 308, 120, 31);
  bbZamknij->SetCaption(QStringLiteral("Anuluj"));
  // The modal result ends ShowModal; ShowImportDBFOptions reads the controls only after mrOk.
  btnSave->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  bbZamknij->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // Without the dictionary the list stays empty and Options returns an empty semester. ImportCL's
  // button refuses to go on then, while ImportDBF just does not set ENR_SEM.
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    TOOL_FillCombo(ocbSemester, sem->IDs(WithoutZero, Actual), sem->Names(WithoutZero, Actual, false), -1);
    if (TASettings()) ocbSemester->SelectItemByKey(TASettings()->CurSem.trimmed());
  }
  TOOL_FillComboFromDictionary(ocbRecruitment, QStringLiteral("DIC_RECRUITMENT"), false, true, false, QString(), QString(), -1);
  // Nothing is preselected, so unless the user picks a recruitment Options returns an empty one
  // and the import does not set ENR_RECR from it.
  ocbRecruitment->SetItemIndex(-1);
}

// Call it between construction and ShowModal. What it disables or hides falls back to a neutral
// value in Options: a disabled filter reads as all records, a hidden recruitment as none, and the
// hidden preference box keeps its preset basic data.
void TfrmImportDBF_Options::Setup(bool AFilterEnabled, bool ARecruitmentShown, bool APreferenceShown) {
  gboxFilter->SetEnabled(AFilterEnabled);
  ocbRecruitment->SetVisible(ARecruitmentShown);
  gboxPrefChoice->SetVisible(APreferenceShown);
  // The filter box takes over the room of the hidden one: 8 + 464 = 472, the same right edge as
  // 236 + 236.
  if (!APreferenceShown) gboxFilter->SetWidth(464);
}

// Turns the controls into the codes the imports test. Filter is 1 for all, 2 for accepted, 3 for
// not accepted; Preference is 0 for the basic data, else 1 to 3. An empty text stands for a value
// not chosen. Branch is not filled here; btnImportCLClick asks for it separately.
TImportOptions TfrmImportDBF_Options::Options() const {
  TImportOptions o;
  // The || binds before the ?:, so a disabled box gives 1 whatever button is checked in it.
  o.Filter = !gboxFilter->Enabled() || rbtnAll->Checked() ? 1 : rbtnAccepted->Checked() ? 2 : 3;
  o.Preference = rbtnPref1->Checked() ? 1 : rbtnPref2->Checked() ? 2 : rbtnPref3->Checked() ? 3 : 0;
  if (ocbSemester->ItemIndex() >= 0) o.Semester = ocbSemester->SelectedKey().trimmed();
  if (ocbRecruitment->Visible() && ocbRecruitment->ItemIndex() >= 0) o.Recruitment = ocbRecruitment->SelectedKey().trimmed();
  // A date value of 0 or below leaves the text empty, and ImportDBF then does not set ENR_DATE
  // from the options.
  if (odpDate->Date().Value() > 0) o.Date = FormatDateTime(QStringLiteral("yyyy-mm-dd"), odpDate->Date());
  return o;
}

// AOptions is written only after OK, so on cancel the caller's values stay as they were. The
// values are copied out before the form is freed at the end of the function.
bool ShowImportDBFOptions(bool AFilterEnabled, bool ARecruitmentShown, bool APreferenceShown, TImportOptions& AOptions) {
  std::unique_ptr<TfrmImportDBF_Options> form(Make<TfrmImportDBF_Options>(nullptr));
  form->Setup(AFilterEnabled, ARecruitmentShown, APreferenceShown);
  if (form->ShowModal() != mrOk) return false;
  AOptions = form->Options();
  return true;
}

// ------------------------------------------------------------------ window

TfrmEnrDataExchange::TfrmEnrDataExchange(TComponent* AOwner) : TLigForm(AOwner), FDbf(std::make_unique<TDbf>()) {}

// Builds the pages and wires the buttons to the click methods. The configuration is not read here
// but in DoShow, so a caller that runs an import or export without showing the window must call
// ReadConfiguration itself.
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
  // Puts a button and, to its right, a label with its explanation, named after the button with
  // "Memo" added. The bounds are set once more after AutoSize is off, so that the label has the
  // full 310 by 62 area for its wrapped text.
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
  // Both DBF export buttons share one method. The flag says which structure a new file gets: one
  // built from the configured fields, or the DN_EXPORT_KAND template.
  btnExportDBF->OnClick = [this](TObject*) { btnExportDBFClick(false); };
  LigBitBtn1->OnClick = [this](TObject*) { btnExportDBFClick(true); };
  btnExportCL->OnClick = [this](TObject*) { btnExportCLClick(); };
  btnImportCL->OnClick = [this](TObject*) { btnImportCLClick(); };
  btnImportDornavika->OnClick = [this](TObject*) { btnImportDornavikaClick(); };
  btnImportDBF->OnClick = [this](TObject*) { btnImportDBFClick(); };
  btnImportAlbums->OnClick = [this](TObject*) { btnImportAlbumsClick(); };
  btnExportCSV->OnClick = [this](TObject*) { btnExportCSVClick(); };
  btnExportMailBook->OnClick = [this](TObject*) { btnExportMailBookClick(); };
  pcMain->SetActivePage(tsDBF);
  // Comes last because it shows and hides controls created above. Candidates are the default; a
  // caller may switch to students afterwards.
  SetExportType(etCandidates);
}

// The type does more than change the look: ExportDBF and ImportDBF take their duplicate key from
// it, and ImportDBF also the REC_KIND and STATUS of the rows. The album import and the CSV page
// are offered for candidates only.
void TfrmEnrDataExchange::SetExportType(TExportType AType) {
  FExportType = AType;
  const bool candidates = AType == etCandidates;
  SetCaption(candidates ? QStringLiteral("Eksport / import kandydatów") : QStringLiteral("Eksport / import studentów"));
  gbAlbums->SetVisible(candidates);
  tsExcel->SetTabVisible(candidates);
  SetHeight(candidates ? 444 : 344);
}

// The configuration is read anew whenever the window is shown. The result is not looked at: after
// a failed read the window still opens, with empty field lists.
void TfrmEnrDataExchange::DoShow() {
  TLigForm::DoShow();
  ReadConfiguration();
}

// Everything is cleared first, so a failed read leaves empty lists and not those of an earlier
// read. The texts come from the G_USERS row of the logged-in user; a missing row is reported and
// gives false, while empty texts in an existing row just give empty lists.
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
  // Field numbers are 1-based in the order of the select. A database null becomes an empty text;
  // other texts come back untrimmed, so the callers trim where they need to.
  const auto text = [](int AField) {
    const QString t = QUICK_AsString(AField);
    return IsNULL(t.trimmed()) ? QString() : t;
  };
  bExportDBFSkipDuplicates = Char2Bool(text(1).trimmed());
  bImportDBFSkipDuplicates = Char2Bool(text(2).trimmed());
  if (!text(3).trimmed().isEmpty()) slImportDBF = EnrSplitCommaText(text(3));
  if (!text(4).trimmed().isEmpty()) slExportDBF = EnrSplitCommaText(text(4));
  // An item is "flag;type". "1;2" goes into the two lists as "1", export this column, and "2",
  // decode it to the short name. An item without a semicolon goes into neither, so the lists stay
  // equally long and share their index.
  for (const QString& item : text(5).trimmed().isEmpty() ? QStringList() : EnrSplitCommaText(text(5))) {
    const int semi = item.indexOf(u';');
    if (semi < 0) continue;
    slExportCSV << item.left(semi);
    slExportCSV_typ << item.mid(semi + 1).left(255);
  }
  return true;
}

// Finds the DBF field configured for a column and makes sure the open file has it. An empty result
// means that an error box has already been shown, so callers just stop. ADefault stands in for a
// blank entry, but not for a missing configuration. ImportAlbums uses it too, so the album import
// follows the export list.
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
  // The row is used as the list index, position 0 being no field, so row 5 needs a list of at
  // least six entries.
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

// Unlike the export lookup it stays silent when the column is not configured or the file lacks the
// field: an empty result means "not mapped" and the caller decides whether that matters. Only a
// column unknown to the exchange table gets an error box. The file must be open.
QString TfrmEnrDataExchange::ImportDBFFieldName(const QString& AColumn) {
  const int row = FieldRow(AColumn);
  if (row < 0) {
    MsgError(QStringLiteral("Na liście pól brakuje pola z E_STUDENTS - ") + AColumn);
    return QString();
  }
  const QString name = slImportDBF.value(row).trimmed();
  return FDbf->Active() && FDbf->FieldIndex(name) >= 0 ? name : QString();
}

// For a MAX or MIN pair both fields have to exist. The first one missing is reported and ends the
// check, and a closed file fails in the same way.
bool TfrmEnrDataExchange::CheckDBFFieldSpec(const QString& AName) {
  for (const QString& n : PairNames(AName))
    if (!FDbf->Active() || FDbf->FieldIndex(n) < 0) {
      MsgError(QStringLiteral("W pliku DBF brakuje pola <BB>%1</BB>. Zmień listę pól w tabelce konfiguracyjnej").arg(n));
      return false;
    }
  return true;
}

// The grid's selection has precedence over SelectionWhere. With neither, "1=0" matches no row, so
// that an export without a selection does not take the whole table.
QString TfrmEnrDataExchange::SelectionCondition() const {
  if (LigGrid) return TOOL_GridSelectionWhere(LigGrid);
  return SelectionWhere.isEmpty() ? QStringLiteral("1=0") : SelectionWhere;
}

QString TfrmEnrDataExchange::SelectionOrder() const { return LigGrid ? LigGrid->SQL_Order() : QString(); }

// Works in this order: pair the columns with DBF fields, create the file if it does not exist,
// open it, check every field, read the rows, then locate, fill and post a record per row. Exported
// includes the overwritten records. Ok is set only after a run to the end; records posted before
// an abort or an error are not taken back.
TfrmEnrDataExchange::TExportCounts TfrmEnrDataExchange::ExportDBF(const QString& AFileName, bool ATemplate) {
  TExportCounts counts;
  // The exported pairs.
  QStringList columns, names;
  const auto& fields = EnrExchangeFields();
  for (int i = 1; i <= int(fields.size()); ++i) {
    // Position i of the configuration belongs to fields[i - 1]. Positions past the end of the list
    // read as empty and are skipped like blank ones.
    const QString name = UpperCasePL(slExportDBF.value(i).trimmed());
    if (name.isEmpty()) continue;
    columns << QString::fromLatin1(fields[std::size_t(i - 1)].Field).trimmed();
    names << name;
  }
  QStringList extra;
  // These are read with the rows but not exported; the translation of the study codes and the
  // choice of the school type need them.
  AddMissingColumns(columns, QString::fromLatin1(kExtraColumns), extra);
  // An existing file keeps its structure, and its records are updated or added to. Only a new file
  // gets a structure here.
  if (!QFileInfo::exists(AFileName)) {
    if (ATemplate) {
      if (!TOOL_SaveResourceToFile(QStringLiteral("DN_EXPORT_KAND"), AFileName)) return counts;
    } else {
      TDbfLayout layout;
      layout.Updated = QDate::currentDate();
      try {
        for (int i = 0; i < columns.size(); ++i) {
          const QString c = columns[i].section(u'.', -1).toUpper();
          // A DBF field name holds at most 10 characters, hence the cut. Of a MAX or MIN pair the
          // first field is created. A column that none of the tests below picks stays a text of 50
          // characters.
          TDbfField f{PairNames(names[i]).first().left(10), 'C', 50, 0};
          // The columns named here come before the general tests, so their types hold whatever
          // those tests would say. SSYS and MS_CATEGORY need one character, as they are written as
          // the first letter of a short name.
          if (QStringList{"SSYS", "JXQ_PREF_SSYS_1", "JXQ_PREF_SSYS_2", "JXQ_PREF_SSYS_3", "MS_CATEGORY"}.contains(c))
            f.Length = 1;
          else if (QStringList{"ENR_ACCEPTED", "VQZ_EXTENDED_GCSE", "ENR_CAND_NO"}.contains(c)) f = {f.Name, 'N', 10, 0};
          else if (QStringList{"VQZ_SPORT_CLASS", "VQZ_POINTS_PREF"}.contains(c)) f = {f.Name, 'L', 1, 0};
          else if (TOOL_IsEwdBoolField(c)) f = {f.Name, 'L', 1, 0};
          else if (TOOL_IsEwdDateTimeField(c)) f = {f.Name, 'D', 8, 0};
          else if (TOOL_IsEwdNumericField(c)) f = {f.Name, 'N', 10, 0};
          // Two columns may be configured for the same field, or their names may become equal
          // after the cut. The first one defines the field and the later ones are left out of the
          // structure.
          bool seen = false;
          for (const TDbfField& g : layout.Fields) seen = seen || g.Name.compare(f.Name, Qt::CaseInsensitive) == 0;
          if (!seen) layout.Fields << f;
        }
        // The file object is local to this block, so the file is written out and closed before
        // TOOL_PrepareDBF works on it below.
        QFile out(AFileName);
        const QByteArray bytes = BuildEmptyDbf(layout);
        // A failed open or a short write is thrown as an EDbfError, so that it ends in the same
        // message as an error in building the structure.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) throw EDbfError(out.errorString());
      } catch (const EDbfError& e) {
        MsgError(QStringLiteral("Błąd podczas eksportu danych.||Przygotowywanie struktury nowego pliku DBF") + e.Message());
        return counts;
      }
    }
  }
  if (!TOOL_PrepareDBF(FDbf.get(), AFileName)) return counts;
  // Declared once the file has been prepared, so that every return below closes it.
  const TDbfCloser close{FDbf.get()};
  const bool students = FExportType == etStudents;
  QString kCand, kFac, kMjr, kSsys, kStyp, kAlbum, kDegNo;
  if (!students) {
    // The five fields make up the key under which a candidate is sought in the file. The chain
    // stops at the first one missing, whose error box has been shown by then.
    if ((kCand = ExportDBFFieldName(QStringLiteral("ENR_CAND_NO"), QStringLiteral("NR_KAND"))).isEmpty() ||
        (kFac = ExportDBFFieldName(QStringLiteral("FAC"), QStringLiteral("NR_WYDZ"))).isEmpty() ||
        (kMjr = ExportDBFFieldName(QStringLiteral("MJR"), QStringLiteral("NR_KIER"))).isEmpty() ||
        (kSsys = ExportDBFFieldName(QStringLiteral("SSYS"), QStringLiteral("STUDIA"))).isEmpty() ||
        (kStyp = ExportDBFFieldName(QStringLiteral("STYP"), QStringLiteral("DYPLOM"))).isEmpty())
      return counts;
  } else {
    // Students are keyed by album and, when configured, the degree number. If ALBUM is not
    // exported there is no key, and every student is appended as a new record.
    const int a = columns.indexOf(QStringLiteral("ALBUM")), d = columns.indexOf(QStringLiteral("DEGNO"));
    if (a >= 0) kAlbum = PairNames(names[a]).first();
    if (d >= 0) kDegNo = PairNames(names[d]).first();
  }
  // All names are checked before the first record is touched, so a wrong configuration does not
  // leave a half-filled file.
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
  // A column missing from the result counts as the code "0", which the translation takes as not
  // given.
  const auto value = [&rows](const QString& AColumn) {
    return rows.FieldIndexOf(AColumn) >= 0 ? rows.GetAsString(AColumn).trimmed() : QStringLiteral("0");
  };
  bool aborted = false;
  try {
    for (rows.First(); !rows.Eof(); rows.NextRow()) {
      // The study vectors translated.
      QHash<QString, QString> vec;
      // The three preference vectors go through the same translation as the main one. They have no
      // speciality column, so "0" is passed for it and only rows for any speciality match.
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
      // A column without a table prefix gets the translated code if it has one. Prefixed columns,
      // such as S.SS_REGON, come straight from the row.
      const auto colValue = [&](const QString& AColumn) {
        const QString bare = AColumn.section(u'.', -1).toUpper();
        if (!AColumn.contains(u'.') && vec.contains(bare)) return vec[bare];
        return rows.GetAsString(AColumn).trimmed();
      };
      int record = -1;
      if (!students) {
        // ENR_CAND_NO is written with its digits only, so the search must use the same form:
        // "K-12/3" is stored and sought as "123".
        QString candNo = value("ENR_CAND_NO");
        candNo.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        // The key values must have the form in which they are written below. STUDIA, the default
        // field for SSYS, holds a letter and not the code, so the code passes through
        // DicShortLetter here as well.
        record = FDbf->Locate(QStringList{kCand, kFac, kMjr, kSsys, kStyp}.join(u';'),
                              {candNo, m.Fac, m.Mjr, DicShortLetter(QStringLiteral("DIC_SSYS"), m.Ssys, "D"), m.Styp});
      } else if (!kAlbum.isEmpty()) {
        // The two lists grow together, as Locate gets the field names and their values by
        // position.
        QStringList keyFields{kAlbum}, keyValues{value("ALBUM")};
        if (!kDegNo.isEmpty()) keyFields << kDegNo, keyValues << value("DEGNO");
        record = FDbf->Locate(keyFields.join(u';'), keyValues);
      }
      // The record in the file stays as it is and is not counted. The progress is advanced here
      // because continue passes over the step at the end of the loop.
      if (record >= 0 && bExportDBFSkipDuplicates) {
        ProgressStep();
        continue;
      }
      if (record >= 0) FDbf->Edit(record);
      else FDbf->Append();
      for (int i = 0; i < columns.size(); ++i) {
        const QString column = columns[i], bare = column.section(u'.', -1).toUpper(), field = PairNames(names[i]).first();
        // The texts are converted unless the file's language is 0x64. ImportDBF makes the same
        // test before it converts back, so the two must be changed together.
        QString v = FDbf->Language() == 0x64 ? colValue(column) : PLToCP852(colValue(column));
        // The boolean columns are brought to the words True and False, the form the tests below
        // look for.
        if (TOOL_IsEwdBoolField(bare)) v = Char2Bool(v) ? QStringLiteral("True") : QStringLiteral("False");
        // Without an entry in the school register (SS_REGON below 1) the joined school row has no
        // type to give, so the type stored with the candidate is taken.
        if (column.compare(QLatin1String("SS.SS_TYPE"), Qt::CaseInsensitive) == 0 && rows.GetAsIntegerDef("S.SS_REGON", 0) < 1)
          v = rows.GetAsString(QStringLiteral("S.SS_TYPE")).trimmed();
        // The errors are caught per field: a value that the field cannot take is reported, the
        // other fields are still filled and the record is still posted.
        try {
          // SSYS and MS_CATEGORY are written as letters, with "D" and "A" standing for the value
          // -1. VQZ_POINTS_PREF becomes true when its text begins with "20", the value that
          // ImportDBF stores for true.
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
            // The other columns follow the type of the field in the file, which need not be the
            // type this method would have created. A database null is not written at all.
            const int f = FDbf->FieldIndex(field);
            const char type = f >= 0 ? FDbf->Fields()[f].Type : 'C';
            QString t = RemoveZeroTime(v).trimmed();
            // A date is cut to its first 10 characters, the length of "2001-05-06". Empty dates
            // and numbers are passed as a null value, and texts that look like numbers get a
            // decimal comma.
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
      // The abort is looked at before Post, so the record just filled is cancelled and does not
      // count as exported.
      if (ProgressAborted()) {
        FDbf->Cancel();
        aborted = true;
        break;
      }
      try {
        // Exported rises for new and replaced records alike; Overwritten tells how many of them
        // were replaced. A failed write ends the export at once with Ok still false.
        FDbf->Post();
        ++counts.Exported;
        if (record >= 0) ++counts.Overwritten;
      } catch (const EDbfError& e) {
        ProgressFinish();
        MsgError(QStringLiteral("Błąd zapisu rekordu do pliku DBF!||") + e.Message());
        return counts;
      }
      ProgressStep();
    }
  } catch (const Exception& e) {
    ProgressFinish();
    MsgError(QStringLiteral("Błąd przy kopiowaniu rekordów!") + e.Message());
    return counts;
  }
  ProgressFinish();
  // An abort is not an error: the counts are reported in either case, but Ok tells the caller that
  // not every row was handled.
  counts.Ok = !aborted;
  MsgInfo((aborted ? QStringLiteral("Przerwano po wyeksportowaniu do pliku DBF <B>%1</B> kandydatów.||W tej liczbie "
                                    "nadpisano <B>%2</B> kandydata(ów)")
                   : QStringLiteral("Do pliku DBF wyeksportowano <B>%1</B> kandydatów.||W tej liczbie nadpisano <B>%2</B> "
                                    "kandydata(ów)"))
              .arg(counts.Exported)
              .arg(counts.Overwritten));
  return counts;
}

// The file is laid down from the REKRUT_CL resource and opened before the mapping text is asked
// for, because EduClTextForFile has to see the file's fields. False also stands for an empty
// selection, for which no message is shown here.
bool TfrmEnrDataExchange::ExportCL(const QString& AFileName) {
  if (!TOOL_SaveResourceToFile(QStringLiteral("REKRUT_CL"), AFileName)) return false;
  if (!TOOL_PrepareDBF(FDbf.get(), AFileName)) return false;
  const QStringList text = EduClTextForFile(*FDbf);
  TtaExportFormater f;
  // This formatter only supplies the column names for the query; ExportTableToDBF gets the mapping
  // lines themselves. Both must use the same text, or the export would look for columns that were
  // not read.
  f.Load(text);
  QStringList columns{QStringLiteral("ID")};
  for (const TFormaterItem& it : f.Items) columns << it.Tarvo;
  std::unique_ptr<TDbTable> rows =
      SELECTToTable(QStringLiteral("ID00740008"), QStringLiteral("E_STUDENTS"), columns.join(u','), SelectionCondition(),
                    SelectionOrder());
  bool ok = false;
  // A failed read and an empty result both skip the export, and the file is closed in either case.
  if (rows && rows->Count() > 0) ok = ExportTableToDBF(rows.get(), FDbf.get(), text);
  FDbf->Close();
  return ok;
}

namespace {

// Builds the name=value list that ImportDBFToTable takes as its defaults. The obligatory numeric
// columns, the name columns and the candidate number all get 0, as in "NAME=0".
QStringList StudentDefaults() {
  QStringList out;
  for (const QString& c : StudentObligatoryNumericFields.split(u',', Qt::SkipEmptyParts)) out << c.trimmed() + "=0";
  for (const char* c : {"NAME", "FORENAME", "FORENAME2", "MOTHER_FNAME", "FATHER_FNAME", "PREV_NAME", "ENR_CAND_NO"})
    out << QString::fromLatin1(c) + "=0";
  return out;
}

// The list ImportCL and ImportDornavika pass on as the columns whose texts are upper-cased.
// ImportDBF does not use it, as it upper-cases the imported values itself.
const char* const kUpperCase =
    "NAME,FORENAME,FORENAME2,MOTHER_FNAME,FATHER_FNAME,PREV_NAME,BIRTH_PLACE,PA_PLACE,PA_STREET,PA_COUNTRY,PA_COMMUNE,"
    "TA_PLACE,TA_STREET,TA_COUNTRY,TA_COMMUNE,POST_OFFICE,MS_NO,MS_WKU_PLACE,MS_WKU_STA,MS_SPECIAL_NO,SS_PLACE";

// The university at position 0 of the majors dictionary, or 1 when there is no dictionary.
QString FirstUniversity() {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  return QString::number(majors ? majors->GetUniversityByPosition(0) : 1);
}

}  // namespace

// Describes the Edukacja.CL import to ImportDBFToTable as lists of constants, a filter and
// defaults. The semester, date and branch go into the constants as they are, so the caller has to
// make sure they are filled, as btnImportCLClick does for the semester and the branch. STATUS is
// empty when there are no settings.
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
  // The options' codes become conditions on the file's NR_PREF field: 2 takes the records with 1,
  // 3 those with 0. Code 1 adds nothing, so every record is taken.
  if (AOptions.Filter == 2) filter << QStringLiteral("NR_PREF=1");
  if (AOptions.Filter == 3) filter << QStringLiteral("NR_PREF=0");
  counts = ImportDBFToTable(FDbf.get(), QStringLiteral("E_STUDENTS"), EduClTextForFile(*FDbf), constants, filter,
                            StudentDefaults(), QString::fromLatin1(kUpperCase), 0, ALogOnly);
  FDbf->Close();
  // A log-only run writes no rows, so the grid has nothing new to show.
  if (LigGrid && !ALogOnly) LigGrid->Refresh();
  return counts;
}

// The same engine as in ImportCL with fixed choices: rows of kind 1 in branch 4, enrolment
// semester 0, no filter, and no log-only run. The mapping text is used whole, without the check
// for extra fields.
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

// FDbf is shared, so a file left open is closed before the name and the read-only mode are
// changed. The error is shown here and callers just return on false. After true the caller has to
// close the file.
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

// An empty name means that the user cancelled, and the click methods then do nothing.
QString TfrmEnrDataExchange::OpenFile(const QString& ATitle) {
  QString file;
  if (!SelectOpenFile(QString::fromLatin1(kDbfFilter), QString(), file, ATitle)) return QString();
  return file;
}

// Empty on cancel, like OpenFile. AExt is the extension the dialog adds to a name typed without
// one.
QString TfrmEnrDataExchange::SaveFile(const QString& ATitle, const QString& AFilter, const QString& AExt) {
  TSaveDialog d(nullptr);
  d.Title = ATitle;
  d.Filter = AFilter;
  d.DefaultExt = AExt;
  return d.Execute() ? d.FileName : QString();
}

void TfrmEnrDataExchange::btnExportDBFClick(bool ATemplate) {
  const QString file =
      SaveFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"), QString::fromLatin1(kDbfFilter));
  // ATemplate matters only if the chosen file does not exist yet; an existing file keeps its own
  // structure.
  if (!file.isEmpty()) ExportDBF(file, ATemplate);
}

void TfrmEnrDataExchange::btnExportCLClick() {
  const QString file = SaveFile(QStringLiteral("Zapisz dane kandydatów w pliku DBF"),
                                QStringLiteral("Pliki DBF|*.DBF|Wszystkie pliki (*.*)|*.*"));
  if (!file.isEmpty()) ExportCL(file);
}

// Asks everything before the file is read: consent, log only or real import, the file, the options
// and the branch. Leaving at the consent, the file, the options or the branch ends it with nothing
// imported.
void TfrmEnrDataExchange::btnImportCLClick() {
  if (!MsgQuestion(QStringLiteral(
          "Import dodaje do Tarvo kandydatów ze wskazanego pliku DBF. Jeśli w bazie danych znajduje się już rekord z tym "
          "samym numerem kandydata, tym samym wydziałem i kierunkiem to rekord z DBF jest pomijany.||Jeśli rekord z DBF "
          "nie jest duplikatem to wśród wszystkich studentów (aktualni i archiwalni) oraz wśród wszystkich kandydatów z "
          "bieżącego semestru rekrutacyjnego jest wyszukiwany taki sam numer albumu jak ma rekord z DBF przy DEGNO=1. "
          "Jeśli nie ma takiego rekordu w Tarvo to kandydat jest dodawany a jeśli jest to jest dodawany z pierwszym "
          "wolnym numerem fakultetu dla danego albumu.||||<big>Kontynuować import?</big>")))
    return;
  // Answering no to this question does not stop the import: it means a real one that writes to the
  // database.
  const bool logOnly = MsgQuestion(
      QStringLiteral("Chcesz wygenerować <b>tylko log</b> z importu (bez fizycznych zmian w bazie)?||||<bb>[TAK]</bb> - "
                     "generowanie logu||<rb>[NIE]</rb> - rzeczywisty import."));
  const QString file = OpenFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"));
  if (file.isEmpty()) return;
  TImportOptions o;
  // The recruitment and the preference are hidden because ImportCL uses neither of them.
  if (!ShowImportDBFOptions(true, false, false, o)) return;
  // The semester becomes the ENR_SEM constant of every imported row, so it must not be empty. The
  // same holds for the branch asked for next.
  if (o.Semester.isEmpty()) {
    MsgWarning(QStringLiteral("Nie wybrano semestru!"));
    return;
  }
  o.Branch = ChooseImportBranch();
  if (o.Branch.isEmpty()) return;
  ImportCL(file, o, logOnly);
}

void TfrmEnrDataExchange::btnImportDornavikaClick() {
  const QString file = OpenFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"));
  if (!file.isEmpty()) ImportDornavika(file);
}

// Keeps to the default type, candidates. The grid is set before the window is shown, because the
// exports take their selection from it and the imports refresh it; it is only borrowed and must
// live until the window closes.
void ShowEnrDataExchange(TLigGrid* AGrid) {
  std::unique_ptr<TfrmEnrDataExchange> form(Make<TfrmEnrDataExchange>(nullptr));
  form->LigGrid = AGrid;
  form->ShowModal();
}

// Stores a function that is later called with an enrolment window and gives its menu item the
// action. The cast yields null both for an absent component and for one of another class, and the
// window is then left as it is. The click handler keeps the bare window pointer; the item is
// looked up among that window's own components.
void InstallEnrExchange() {
  EnrExchangeHook = [](TfrmEnrollment* AWindow) {
    if (auto* mi = dynamic_cast<TMenuItem*>(AWindow->FindComponent(QStringLiteral("mniJXq_DataExchng")))) {
      mi->SetEnabled(true);
      mi->OnClick = [AWindow](TObject*) { ShowEnrDataExchange(AWindow->gCandidates); };
    }
  };
}

// ------------------------------------------------------------ DBF import

namespace {

// The ID of the first entry of a code list whose short name begins with
// the text (letter case ignored); "0" when none does.
QString DicIdByShortPrefix(const QString& ADic, const QString& AText) {
  // The entries are read in the order IDX, CD and the first match wins, so of two short names with
  // the same first letter the earlier one is taken. It reverses DicShortLetter exactly only where
  // the first letters differ. A failed read gives "0" too.
  const QString t = AText.trimmed();
  if (t.isEmpty()) return QStringLiteral("0");
  bool ok = false;
  auto rows = QuickSELECTToTable(ADic, QStringLiteral("CD,SHT"), QStringLiteral("CD<>0"), 1000, 0, QStringLiteral("IDX,CD"),
                                 QString(), QString(), false, false, false, &ok);
  if (ok && rows)
    for (rows->First(); !rows->Eof(); rows->NextRow())
      if (rows->GetFieldCurRec(2).trimmed().startsWith(t, Qt::CaseInsensitive)) return rows->GetFieldCurRec(1).trimmed();
  return QStringLiteral("0");
}

// The branch at the first position of its code list.
QString FirstBranch() {
  // Entry 0 is left out, as 0 stands for "no branch" in the translations. A failed or empty read
  // gives "1".
  QUICK_Select(QStringLiteral("CD"), QStringLiteral("DIC_BRANCH"), QStringLiteral("CD<>0"), QStringLiteral("IDX,CD"));
  return QUICK_OK && QUICK_RowCount > 0 ? QUICK_AsString(1).trimmed() : QStringLiteral("1");
}

// A number of a DBF text; 0 for none.
double Number(const QString& AText) {
  // Takes a decimal comma or point: "12,5" gives 12.5. ImportDBF compares the two fields of a MAX
  // or MIN pair with it.
  bool ok = false;
  const double v = AText.trimmed().replace(u',', u'.').toDouble(&ok);
  return ok ? v : 0;
}

// A code read from a DBF field: the whole number of a numeric field
// ("9.0" is 9), a text's whole number, else "0".
QString DbfCode(const TDbf& ADbf, int ARecord, const QString& AField) {
  // The type of the field decides how it is read. As a text, a numeric field with decimals would
  // give "9.0", which Code turns into "0", and the code would be lost.
  const int i = ADbf.FieldIndex(AField);
  if (i < 0) return QStringLiteral("0");
  if (ADbf.Fields()[i].Type == 'N' || ADbf.Fields()[i].Type == 'F') {
    bool ok = false;
    const qint64 v = ADbf.FieldAsInteger(ARecord, AField, &ok);
    return ok ? QString::number(v) : QStringLiteral("0");
  }
  return IntStrDef(ADbf.FieldText(ARecord, AField).trimmed(), QStringLiteral("0"));
}

const char* const kStudentObligatory = "UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM";

}  // namespace

// Runs in two parts. The first reads the file and builds a database record for each row to be
// written, changing nothing in the database; the second writes them in one transaction. An error
// in the first part therefore needs no undoing. Ok is set only after a commit that no abort
// preceded.
TfrmEnrDataExchange::TDbfImportCounts TfrmEnrDataExchange::ImportDBF(const QString& AFileName,
                                                                     const TImportOptions& AOptions) {
  TDbfImportCounts counts;
  if (!OpenForReading(AFileName)) return counts;
  const TDbfCloser close{FDbf.get()};
  const bool students = FExportType == etStudents;
  const QString keyField = ImportDBFFieldName(students ? QStringLiteral("ALBUM") : QStringLiteral("ENR_CAND_NO"));
  if (keyField.isEmpty()) {
    MsgError(QStringLiteral("W pliku DBF brakuje pola numeru %1 z listy importu.").arg(students ? "albumu" : "kandydata"));
    return counts;
  }
  // May be empty. The accepted filter is then not applied.
  const QString acceptedField = ImportDBFFieldName(QStringLiteral("ENR_ACCEPTED"));
  QList<QPair<QString, QString>> pairs;
  const auto& fields = EnrExchangeFields();
  for (int i = 1; i <= int(fields.size()); ++i) {
    // The names are upper-cased and checked before any record is read, so a field missing from the
    // file stops the import at the start.
    const QString name = slImportDBF.value(i).trimmed().toUpper();
    if (name.isEmpty()) continue;
    if (!CheckDBFFieldSpec(name)) return counts;
    pairs.append({QString::fromLatin1(fields[std::size_t(i - 1)].Field).trimmed(), name});
  }
  // Empty for the basic data, otherwise the preference number that ends the column names: for 2
  // the key is read from the fields of JXQ_PREF_FAC_2, JXQ_PREF_MJR_2 and so on.
  const QString n = AOptions.Preference > 0 ? QString::number(AOptions.Preference) : QString();
  const QStringList vectorColumns =
      n.isEmpty() ? QStringList{"FAC", "MJR", "SSYS", "STYP"}
                  : QStringList{"JXQ_PREF_FAC_" + n, "JXQ_PREF_MJR_" + n, "JXQ_PREF_SSYS_" + n, "JXQ_PREF_STYP_" + n};
  QStringList vectorFields;
  // All four fields are needed, because the search for an existing candidate is built on them. The
  // lookup is silent about a missing one, so the message is given here.
  for (const QString& c : vectorColumns) {
    const QString f = ImportDBFFieldName(c);
    if (f.isEmpty()) {
      MsgError(QStringLiteral("W pliku DBF brakuje pola kolumny %1 z listy importu.").arg(c));
      return counts;
    }
    vectorFields << f;
  }
  // The imported value of a column (its DBF field's text; "0" unmapped).
  const auto mapped = [&](int ARecord, const QString& AColumn) {
    const QString f = ImportDBFFieldName(AColumn);
    return f.isEmpty() ? QStringLiteral("0") : FDbf->FieldText(ARecord, f);
  };
  // Codes go through DbfCode, which copes with numeric fields that have decimals; mapped gives the
  // raw text, as needed for the SSYS letter.
  const auto mappedCode = [&](int ARecord, const QString& AColumn) {
    const QString f = ImportDBFFieldName(AColumn);
    return f.isEmpty() ? QStringLiteral("0") : DbfCode(*FDbf, ARecord, f);
  };
  const bool convert = FDbf->Language() != 0x64;
  QStringList names = StudentAllFields.split(u',', Qt::SkipEmptyParts);
  for (QString& c : names) c = c.trimmed();
  // A record waiting for the transaction. Found tells that the row was already in the database, so
  // it also counts as overwritten; Album is kept for the error message only.
  struct TPending {
    std::unique_ptr<TDbRecord> Record;
    bool Found = false;
    QString Album;
  };
  std::vector<TPending> pending;
  ProgressStart(students ? QStringLiteral("Import studentów...") : QStringLiteral("Import kandydatów..."), true,
                FDbf->RecordCount());
  const TProgressFinisher finish;
  try {
    for (int r : FDbf->LiveRecords()) {
      // An abort ends the reading but not the import: the records gathered so far are still
      // written below.
      if (ProgressAborted()) break;
      ProgressStep();
      // The key vector, translated.
      const QString candNo = FDbf->FieldText(r, keyField).trimmed();
      // Speciality and branch are passed empty, so afterwards they hold a value only if the
      // translation table named one.
      const TDbfVector key =
          TranslateMajorFromDBF({DbfCode(*FDbf, r, vectorFields[0]), DbfCode(*FDbf, r, vectorFields[1]), QString(), QString(),
                                 DicIdByShortPrefix("DIC_SSYS", FDbf->FieldText(r, vectorFields[2])),
                                 DbfCode(*FDbf, r, vectorFields[3])});
      // Accepted only drops the records with "0", not accepted only those with "1". A record with
      // any other text passes both.
      if (AOptions.Filter != 1 && !acceptedField.isEmpty()) {
        const QString a = FDbf->FieldText(r, acceptedField).trimmed();
        if ((AOptions.Filter == 2 && a == QLatin1String("0")) || (AOptions.Filter == 3 && a == QLatin1String("1"))) continue;
      }
      QString where;
      // A candidate is the same one when the number and the translated codes agree, among rows of
      // kind 3 and 103. Quotes in the number are doubled, as it is free text from the file. All
      // values go into one arg call, so a percent sign in the number is not taken for a place
      // marker.
      if (!students) {
        where = QStringLiteral("(ENR_CAND_NO='%1') and (FAC='%2') and (MJR='%3') and (SSYS='%4') and (STYP='%5')")
                    .arg(QString(candNo).replace("'", "''"), key.Fac, key.Mjr, key.Ssys, key.Styp);
        // Speciality and branch narrow the search only when the translation gave them; otherwise a
        // candidate with any speciality or branch matches.
        if (Code(key.Spc) != QLatin1String("0")) where += QStringLiteral(" and SPC='%1'").arg(Code(key.Spc));
        if (Code(key.Branch) != QLatin1String("0")) where += QStringLiteral(" and BRANCH='%1'").arg(Code(key.Branch));
        where += QStringLiteral(" and REC_KIND in (3, 103)");
      } else {
        // The album of the field the import list gives it (checked above).
        where = QStringLiteral("album='%1' and unv='1' and degno='1' and status=99").arg(QString(candNo).replace("'", "''"));
      }
      bool ok = false;
      auto found = QuickSELECTToTable(QStringLiteral("E_STUDENTS S"), QStringLiteral("ID"), where, 1, 0, QString(), QString(),
                                      QString(), true, false, false, &ok);
      // A failed query cannot tell a new candidate from a known one, so the whole import stops
      // here, before anything is written.
      if (!ok || !found) {
        MsgError(QStringLiteral("Błąd odczytu kandydata z bazy danych (rekord %1 pliku DBF).").arg(r + 1));
        return counts;
      }
      const bool isFound = found->Count() > 0;
      // With the skip option a known candidate is left untouched and does not appear in the
      // counts.
      if (isFound && bImportDBFSkipDuplicates) continue;
      TPending p;
      p.Found = isFound;
      p.Record = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), names.join(u','), isFound ? wtEdit : wtAdd, true,
                                             QString::fromLatin1(kStudentObligatory));
      TDbRecord& rec = *p.Record;
      // A known row is read in full first, so that columns the file does not supply keep their
      // values. The ID comes from the query above and is used as the key.
      if (isFound) {
        found->First();
        if (!rec.ReadFromTable(QStringLiteral("ID='%1'").arg(found->GetFieldCurRec(1).trimmed()), QString())) {
          MsgError(QStringLiteral("Błąd odczytu kandydata z bazy danych (rekord %1 pliku DBF).").arg(r + 1));
          return counts;
        }
      } else {
        // A new row goes in without an ID of its own from here.
        rec.RemoveField(QStringLiteral("ID"));
      }
      // The four vectors translated, each with its own branch.
      QHash<QString, QString> vec;
      const QString firstBranch = FirstBranch();
      // Vector 0 is the main one and 1 to 3 are the preferences. For 0 the helper gives "FAC", for
      // 2 it gives "JXQ_PREF_FAC_2"; columns that are not mapped count as "0".
      for (int v = 0; v <= 3; ++v) {
        const QString s = v == 0 ? QString() : QString::number(v);
        const auto col = [&](const char* ABase, const char* AMain) {
          return v == 0 ? QString::fromLatin1(AMain) : QString::fromLatin1(ABase) + s;
        };
        TDbfVector t = TranslateMajorFromDBF(
            {mappedCode(r, col("JXQ_PREF_FAC_", "FAC")), mappedCode(r, col("JXQ_PREF_MJR_", "MJR")), QStringLiteral("0"),
             QStringLiteral("0"), DicIdByShortPrefix("DIC_SSYS", mapped(r, col("JXQ_PREF_SSYS_", "SSYS"))),
             mappedCode(r, col("JXQ_PREF_STYP_", "STYP"))});
        // A translation that names no branch gets the first branch of the list, so the branch of a
        // vector does not stay 0.
        if (Code(t.Branch) == QLatin1String("0")) t.Branch = firstBranch;
        vec[col("JXQ_PREF_FAC_", "FAC")] = t.Fac;
        vec[col("JXQ_PREF_MJR_", "MJR")] = t.Mjr;
        vec[col("JXQ_PREF_SPC_", "SPC")] = t.Spc;
        vec[col("JXQ_PREF_BRANCH_", "BRANCH")] = t.Branch;
        vec[col("JXQ_PREF_SSYS_", "SSYS")] = t.Ssys;
        vec[col("JXQ_PREF_STYP_", "STYP")] = t.Styp;
      }
      // Values for columns the record does not have are dropped silently.
      const auto set = [&rec](const QString& AColumn, const QString& AValue) {
        if (rec.FieldByName(AColumn)) rec.SetValue(AColumn, AValue);
      };
      set("UNV", FirstUniversity());
      set("REC_KIND", students ? "1" : "3");
      set("STATUS", students ? QStringLiteral("0") : (TASettings() ? TASettings()->RecrStatusCD.trimmed() : QString()));
      set("BRANCH", vec.value(n.isEmpty() ? QStringLiteral("BRANCH") : "JXQ_PREF_BRANCH_" + n));
      // The branches come from the translation and are set here because the import list need not
      // contain them.
      for (int v = 1; v <= 3; ++v) set("JXQ_PREF_BRANCH_" + QString::number(v), vec.value("JXQ_PREF_BRANCH_" + QString::number(v)));
      // Collected while the columns are filled, as IDKEY is built from both afterwards. "0" means
      // not imported.
      QString album = QStringLiteral("0"), degNo = QStringLiteral("0");
      for (const auto& [column, name] : pairs) {
        // The prefix of the candidate's own table is cut off, while "SS." does not match the test
        // and stays.
        const QString bare = column.startsWith(QLatin1String("S.")) ? column.mid(2) : column;
        QString value;
        const QStringList two = PairNames(name);
        if (two.size() == 2) {
          const bool max = name.contains(QLatin1String("MAX("), Qt::CaseInsensitive) &&
                           name.indexOf(QLatin1String("MAX("), 0, Qt::CaseInsensitive) < name.indexOf(u',');
          // The numbers serve only to pick a field; the value stored is the text of that field.
          const double a = FDbf->FieldIndex(two[0]) >= 0 ? Number(FDbf->FieldText(r, two[0])) : 0;
          const double b = FDbf->FieldIndex(two[1]) >= 0 ? Number(FDbf->FieldText(r, two[1])) : 0;
          const auto text = [&](const QString& AField) {
            return FDbf->FieldIndex(AField) >= 0 ? FDbf->FieldText(r, AField) : QStringLiteral("0");
          };
          // With 3 and 5, MAX takes the second field and MIN the first. MAX gives "0" if neither
          // number is above 0. On equal numbers both take the second field.
          if (max) value = a > 0 || b > 0 ? text(a > b ? two[0] : two[1]) : QStringLiteral("0");
          else value = text(a >= b ? two[1] : two[0]);
        } else if (vec.contains(bare.toUpper())) {
          const QString u = bare.toUpper();
          // The chosen vector goes into the main columns.
          const bool mainColumn = QStringList{"FAC", "MJR", "SPC", "BRANCH", "SSYS", "STYP"}.contains(u);
          // With preference 2 chosen, FAC gets the translated JXQ_PREF_FAC_2. The preference
          // columns themselves keep their own vectors.
          value = mainColumn && !n.isEmpty() ? vec.value(QStringLiteral("JXQ_PREF_%1_").arg(u) + n) : vec.value(u);
        } else {
          // A date field reads as the database writes dates.
          const int fi = FDbf->FieldIndex(name);
          const QDate date = fi >= 0 && FDbf->Fields()[fi].Type == 'D' ? FDbf->FieldAsDate(r, name) : QDate();
          // An invalid date falls back to the field's text, as do all fields of other types.
          value = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : FDbf->FieldText(r, name);
        }
        // The letters have to be converted before the upper-casing, which would otherwise work on
        // the wrong characters.
        if (convert) value = CP852ToPL(value);
        value = UpperCasePL(value).trimmed();
        // Numbers get a decimal point, "12,5" becoming "12.5". In boolean columns, and in
        // VQZ_POINTS_PREF, which is a logical field in the files, the words TRUE, T, FALSE and F
        // become the database's own characters.
        if (!TOOL_IsEwdBoolField(bare) && bare.compare(QLatin1String("VQZ_POINTS_PREF"), Qt::CaseInsensitive) != 0)
          value.replace(u',', u'.');
        else if (value == QLatin1String("TRUE") || value == QLatin1String("T")) value = DBCharTrue();
        else if (value == QLatin1String("FALSE") || value == QLatin1String("F")) value = DBCharFalse();
        const QString u = bare.toUpper();
        if (u == QLatin1String("ALBUM")) album = value;
        if (u == QLatin1String("DEGNO")) degNo = value;
        // Columns that need their own form are handled one by one, and the last branch stores the
        // value as it is. Columns with JXQ_MARK_ in the name are passed over. SSYS values found in
        // vec are already translated codes, so they must not be looked up again as short names.
        if (u == QLatin1String("ENR_ACCEPTED") || u == QLatin1String("VQZ_EXTENDED_GCSE"))
          set(u, value == QLatin1String("1") || value == DBCharTrue() ? DBCharTrue() : DBCharFalse());
        else if (u == QLatin1String("VQZ_SPORT_CLASS")) set(u, Char2Bool(value) ? "1" : "0");
        else if (u == QLatin1String("VQZ_POINTS_PREF")) set(u, Char2Bool(value) || value == "TRUE" ? "20" : "0");
        else if (u == QLatin1String("MS_CATEGORY")) set(u, DicIdByShortPrefix("DIC_MSCATEGORY", value));
        else if (u == QLatin1String("SS_NAME")) set(u, QString(value).remove(u'"').left(70));
        else if (u.contains(QLatin1String("JXQ_MARK_"))) continue;
        else if (column.startsWith(QLatin1String("SS."), Qt::CaseInsensitive)) {
          static const QHash<QString, QString> own{{"NAME", "SS_NAME"}, {"PLACE", "SS_PLACE"}, {"ZIP", "SS_ZIP"},
                                                   {"ADDRESS", "SS_STREET"}, {"PROFILE", "SS_PROFILE"}};
          if (own.contains(u)) set(own[u], value);
        } else if (u == QLatin1String("SSYS") || u.startsWith(QLatin1String("JXQ_PREF_SSYS_"))) {
          set(u, vec.contains(u) ? value : DicIdByShortPrefix("DIC_SSYS", value));
        } else {
          set(u, value);
        }
      }
      bool dok = false;
      // A degree number that is missing, not a number or below 1 becomes 1. This must come before
      // IDKEY is built from it.
      if (degNo.toInt(&dok) < 1 || !dok) {
        degNo = QStringLiteral("1");
        set("DEGNO", degNo);
      }
      // Without an album above 0 no key is set. The university is read back from the record, so
      // UNV must have been set before.
      if (album.toLongLong() > 0) {
        QString idKey;
        set("IDKEY", TOOL_MakeIdKey(rec.GetValue("UNV"), album, degNo, idKey));
      }
      // The choices of the dialog come after the columns of the file and so override its values;
      // an empty choice leaves them.
      if (!AOptions.Semester.isEmpty()) set("ENR_SEM", AOptions.Semester);
      if (!AOptions.Recruitment.isEmpty()) set("ENR_RECR", AOptions.Recruitment);
      if (!AOptions.Date.isEmpty()) set("ENR_DATE", AOptions.Date);
      // Runs after the values of the file and of the dialog have been set, so it sees the record
      // as it will be stored.
      TOOL_FillEwdRecordDefaults(&rec);
      // Only new rows have their PESEL checked; one that the check refuses is left out and the
      // import goes on with the next record.
      if (!isFound && !TOOL_CheckImportPeselUnique(rec.GetValue("PESEL").trimmed(), QString(), rec)) continue;
      p.Album = album;
      pending.push_back(std::move(p));
    }
  } catch (const Exception& e) {
    MsgError(QStringLiteral("Błąd podczas dodawania rekordów do tabeli rekrutów!||") + e.Message());
    return counts;
  }
  // Only marks the result: the records gathered before the abort are written all the same, and the
  // final message says that the import was interrupted.
  const bool aborted = ProgressAborted();
  // The writes: all or none, in a transaction of the import's own.
  if (SQL::TransactionActive() || !SQL::BeginTransaction()) {
    MsgError(QStringLiteral("Nie można rozpocząć transakcji - nic nie zapisano."));
    return counts;
  }
  for (TPending& p : pending) {
    p.Record->MarkFilledFields();
    // The first failure takes back everything written so far and ends the import; the message
    // names the album at fault.
    if (!p.Record->InsertUpdateRecord(QString(), true)) {
      SQL::RollBack();
      MsgError(QStringLiteral("Błąd dodawania kandydata/studenta! (Album: %1)||Import wycofano - nic nie zapisano.").arg(p.Album));
      if (LigGrid) LigGrid->Refresh();
      return counts;
    }
    // Added counts every written record, the overwritten ones included.
    ++counts.Added;
    if (p.Found) ++counts.Overwritten;
  }
  if (!SQL::Commit()) {
    SQL::RollBack();
    MsgError(QStringLiteral("Błąd zapisu importu - nic nie zapisano."));
    // Fresh counts, because the rows counted in the loop were not kept.
    return TDbfImportCounts{};
  }
  counts.Ok = !aborted;
  MsgInfo((aborted ? QStringLiteral("Przerwano po dodaniu do bazy danych <B>%1</B> kandydatów.||W tej liczbie nadpisano "
                                    "<B>%2</B> kandydatów")
                   : QStringLiteral("Do bazy danych dodano <B>%1</B> kandydatów odczytanych z pliku DBF.||W tej liczbie "
                                    "nadpisano <B>%2</B> kandydatów"))
              .arg(counts.Added)
              .arg(counts.Overwritten));
  if (LigGrid) LigGrid->Refresh();
  return counts;
}

// Gives album numbers to candidates already in the database; it adds no rows. No transaction is
// opened here, so numbers written before an abort or an error stay. Returns how many rows were
// updated, and 0 when the file cannot be opened or a field is missing.
int TfrmEnrDataExchange::ImportAlbums(const QString& AFileName) {
  if (!OpenForReading(AFileName)) return 0;
  const TDbfCloser close{FDbf.get()};
  // Filled in the order of the keys below: album, candidate number, FAC, MJR, SSYS, STYP. The loop
  // uses these positions.
  QString f[6];
  const std::pair<const char*, const char*> keys[] = {{"ALBUM", "NR_ALB"}, {"ENR_CAND_NO", "NR_KAND"}, {"FAC", "NR_WYDZ"},
                                                      {"MJR", "NR_KIER"},  {"SSYS", "STUDIA"},        {"STYP", "DYPLOM"}};
  for (int i = 0; i < 6; ++i)
    if ((f[i] = ExportDBFFieldName(QString::fromLatin1(keys[i].first), QString::fromLatin1(keys[i].second))).isEmpty()) return 0;
  int count = 0;
  ProgressStart(QStringLiteral("Import numerów albumów..."), true, FDbf->RecordCount());
  const TProgressFinisher finish;
  bool aborted = false;
  try {
    for (int r : FDbf->LiveRecords()) {
      // The first branch is passed in as a default: the search uses the branch the translation
      // names, or else this one.
      const TDbfVector t =
          TranslateMajorFromDBF({DbfCode(*FDbf, r, f[2]), DbfCode(*FDbf, r, f[3]), QString(), FirstBranch(),
                                 DicIdByShortPrefix("DIC_SSYS", FDbf->FieldText(r, f[4])), DbfCode(*FDbf, r, f[5])});
      // Records without an album number above 0 are passed over.
      const qint64 album = DbfCode(*FDbf, r, f[0]).toLongLong();
      if (album > 0) {
        QString where = QStringLiteral("ENR_CAND_NO='%1' and FAC='%2' and MJR='%3' and SSYS='%4' and STYP='%5'")
                            .arg(FDbf->FieldText(r, f[1]).trimmed().replace("'", "''"), t.Fac, t.Mjr, t.Ssys, t.Styp);
        if (Code(t.Branch) != QLatin1String("0")) where += QStringLiteral(" and BRANCH='%1'").arg(Code(t.Branch));
        bool read = false;
        auto rows = QuickSELECTToTable(QStringLiteral("E_STUDENTS S"), QStringLiteral("ID,UNV,FAC,MJR,SEMNO,DEGNO,NAME,FORENAME,ALBUM"),
                                       where, 2, 0, QString(), QString(), QString(), false, false, false, &read);
        // The candidate must be found exactly once. With no match or several the number is not
        // assigned, as it could go to the wrong person.
        if (read && rows && rows->Count() == 1) {
          rows->First();
          const QString id = rows->GetFieldCurRec(1).trimmed(), unv = rows->GetFieldCurRec(2).trimmed(),
                        old = rows->GetFieldCurRec(9).trimmed();
          bool unvOk = false;
          const int u = unv.toInt(&unvOk);
          QString degNo;
          // A row that already has this number is not written again. The check with the other rows
          // decides whether the number may be used and which degree number goes with it.
          if (unvOk && u >= 0 && QString::number(album) != old &&
              TOOL_CheckAlbumForImport(unv, QString::number(album), old, degNo, unv)) {
            // "0" means that the check gave no degree number to store, so DEGNO keeps its value.
            const QString set = degNo != QLatin1String("0")
                                    ? QStringLiteral("ALBUM='%1', DEGNO='%2'").arg(album).arg(degNo)
                                    : QStringLiteral("ALBUM='%1'").arg(album);
            if (UPDATE(QStringLiteral("E_STUDENTS"), set, QStringLiteral("ID='%1'").arg(id), true)) ++count;
          }
        }
      }
      // Tested after the record has been dealt with, so the count in the message includes it.
      if (ProgressAborted()) {
        aborted = true;
        break;
      }
      ProgressStep();
    }
  } catch (const Exception& e) {
    // The updates made before the error stay, which is why the message with the count still
    // follows.
    MsgError(QStringLiteral("Błąd podczas dodawania numerów albumów!||") + e.Message());
  }
  MsgInfo(aborted ? QStringLiteral("Przerwano po wpisaniu do bazy danych %1 numerów albumów.").arg(count)
                  : QStringLiteral("Do bazy danych wpisano %1 numery(ów) albumów.").arg(count));
  if (LigGrid) LigGrid->Refresh();
  return count;
}

// Opens the file once just to learn whether it has the configured ENR_ACCEPTED field, since the
// filter is enabled only then. It is closed before the dialog, and ImportDBF opens it again.
void TfrmEnrDataExchange::btnImportDBFClick() {
  const QString file = OpenFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"));
  if (file.isEmpty() || !OpenForReading(file)) return;
  const bool accepted = !ImportDBFFieldName(QStringLiteral("ENR_ACCEPTED")).isEmpty();
  FDbf->Close();
  TImportOptions o;
  if (!ShowImportDBFOptions(accepted, true, true, o)) return;
  ImportDBF(file, o);
}

void TfrmEnrDataExchange::btnImportAlbumsClick() {
  const QString file = OpenFile(QStringLiteral("Wybierz plik do którego wyeksportować dane"));
  if (!file.isEmpty()) ImportAlbums(file);
}

// ------------------------------------------------------------ CSV files

namespace {

// The code lists' names and short names of the CSV export, read once per
// export.
class TCsvDecoder {
public:
  // AKind "1" the name, "2" the short name; the value unchanged otherwise
  // or when the list has no such entry.
  QString Decode(const QString& ADic, const QString& AKind, const QString& AValue, const TDbTable& ARow) {
    // Turns a code into a name by a query whose answer is kept in FCache. The value comes back as
    // it was when it is not a number, is negative or has another kind, when the list does not
    // apply to the recruitment type, or when there is no entry.
    bool ok = false;
    const int v = AValue.trimmed().toInt(&ok);
    if (!ok || v < 0 || (AKind != QLatin1String("1") && AKind != QLatin1String("2"))) return AValue;
    const QString field = AKind == QLatin1String("1") ? QStringLiteral("NME") : QStringLiteral("SHT");
    // -1 without settings, so the lists tied to a recruitment type are not decoded then.
    const int type = TASettings() ? TASettings()->iRecrType() : -1;
    QString table = ADic, where = QStringLiteral("CD=%1").arg(v);
    static const QStringList levels{"UNV", "FAC", "MJR", "SPC", "SPZ"};
    const int level = levels.indexOf(ADic);
    // The five levels of a study path share the table D_MAJORS, where a code is unique only
    // together with the levels above it.
    if (level >= 0) {
      table = QStringLiteral("D_MAJORS");
      QStringList parts;
      // Levels above the wanted one come from the row and those below are 0. For MJR 7 in a row
      // with FAC 3 and no UNV column the condition is UNV=1 and FAC=3 and MJR=7 and SPC=0 and
      // SPZ=0.
      for (int i = 0; i < 5; ++i) {
        QString code = QStringLiteral("0");
        if (i == level) code = QString::number(v);
        else if (i < level) code = i == 0 && ARow.FieldIndexOf("UNV") < 0 ? QStringLiteral("1") : Code(Cell(ARow, levels[i]));
        parts << QStringLiteral("%1=%2").arg(levels[i], code);
      }
      if (level > 0 && ARow.FieldIndexOf(QStringLiteral("UNV")) < 0) parts[0] = QStringLiteral("UNV=1");
      where = parts.join(QStringLiteral(" and "));
    } else if (QStringList{"DIC_LANGLEVEL", "DIC_CHRGEXEMPTION", "DIC_ENRINFSOURCE"}.contains(ADic)) {
      // These lists are decoded for recruitment types 1 and 10 only, and DIC_SPORTCLASS for type 2
      // only; otherwise the bare code goes into the file.
      if (type != 1 && type != 10) return AValue;
    } else if (ADic == QLatin1String("DIC_SPORTCLASS")) {
      if (type != 2) return AValue;
    }
    const QString key = table + u'|' + where + u'|' + field;
    // A missing entry is stored as a single zero character, so that it is not queried again for
    // the next row and stays distinct from an entry with an empty name.
    if (!FCache.contains(key)) {
      QUICK_Select(field, table, where);
      FCache.insert(key, QUICK_OK && QUICK_RowCount > 0 ? QUICK_AsString(1).trimmed() : QString(QChar(0)));
    }
    const QString found = FCache.value(key);
    return found == QString(QChar(0)) ? AValue : found;
  }

private:
  // A column that was not read counts as "0".
  static QString Cell(const TDbTable& ARow, const QString& AColumn) {
    return ARow.FieldIndexOf(AColumn) >= 0 ? ARow.GetAsString(AColumn).trimmed() : QStringLiteral("0");
  }
  QHash<QString, QString> FCache;
};

}  // namespace

// Writes the lines for both CSV exports. After an abort it asks first, and a refusal gives -1 like
// a failed write, leaving the file untouched. A saved file gives ACount, which may be 0.
int TfrmEnrDataExchange::SaveLines(const QString& AFileName, const QStringList& ALines, int ACount, bool AAborted) {
  if (AAborted && !MsgQuestion(QStringLiteral("Przerwano po wyeksportowaniu do pliku CSV %1 kandydatów.||Czy zapisać tą "
                                              "część danych w pliku CSV?")
                                   .arg(ACount)))
    return -1;
  QFile out(AFileName);
  // The file is opened without text mode, so these line ends reach it as they are. The last line
  // gets one as well.
  const QByteArray bytes = ToAnsi(ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
    MsgError(QStringLiteral("Błąd przy zapisie pliku: ") + AFileName);
    return -1;
  }
  if (!AAborted) MsgInfo(QStringLiteral("Do pliku CSV wyeksportowano %1 kandydatów.").arg(ACount));
  return ACount;
}

// Exports the columns marked in the configuration with their descriptions as headings. Returns the
// number of rows, or -1 when nothing was saved.
int TfrmEnrDataExchange::ExportCSV(const QString& AFileName) {
  const auto& fields = EnrExchangeFields();
  QStringList columns, headers, dics, kinds;
  // Position i belongs to fields[i - 1], as in the DBF lists. The four lists filled here share one
  // index, so a column goes into all of them or into none.
  for (int i = 1; i <= int(fields.size()) && i < slExportCSV.size(); ++i) {
    if (slExportCSV[i].trimmed() != QLatin1String("1")) continue;
    const TEnrExchangeField& f = fields[std::size_t(i - 1)];
    columns << QString::fromLatin1(f.Field).trimmed();
    headers << QString::fromUtf8(f.Description).trimmed();
    dics << QString::fromLatin1(f.Dictionary).trimmed().toUpper();
    kinds << slExportCSV_typ.value(i).trimmed();
  }
  if (columns.isEmpty()) {
    MsgWarning(QStringLiteral("W konfiguracji nie określono ani jednego pola do eksportu - plik CSV nie zostanie "
                              "utworzony."));
    return -1;
  }
  // A separate copy is extended for the query; columns stays the list of what goes into the file.
  QStringList read = columns;
  AddMissingColumns(columns, QString::fromLatin1(kExtraColumns), read);
  TDbTable rows(QStringLiteral("E_STUDENTS S LEFT JOIN E_SSCHOOLS SS ON S.SS_REGON = SS.ID"),
                QStringLiteral("S.ID,") + read.join(u','), QStringLiteral("S.ID"),
                StatAliasCondition(u' ' + SelectionCondition(), QStringLiteral("S")), QStringLiteral("S.ID"));
  rows.SetRowBuffer(20);
  if (!rows.ReadFromTable(QStringLiteral("Odczyt danych..."))) {
    MsgError(QStringLiteral("Błąd podczas eksportowania danych do pliku CSV!||Odczyt danych."));
    return -1;
  }
  QStringList lines{headers.join(u';')};
  int count = 0;
  bool aborted = false;
  TCsvDecoder decoder;
  {
    ProgressStart(QStringLiteral("Eksport kandydatów..."), true, rows.Count());
    const TProgressFinisher finish;
    for (rows.First(); !rows.Eof(); rows.NextRow()) {
      // Values that replace those of the row for this candidate only, under the column names of
      // the exchange table.
      QHash<QString, QString> over;
      // A candidate without a school-register entry: the own school.
      QUICK_Select(QStringLiteral("SS_REGON,SS_TYPE,SS_NAME,SS_PLACE,SS_ZIP,SS_STREET,SS_PROFILE"), QStringLiteral("E_STUDENTS"),
                   QStringLiteral("ID = ") + Code(rows.GetAsString(QStringLiteral("S.ID"))));
      if (QUICK_OK && QUICK_RowCount > 0 && (QUICK_AsString(1).trimmed().isEmpty() || QUICK_AsString(1).trimmed() == "0")) {
        const char* const targets[] = {"SS.SS_TYPE", "SS.NAME", "SS.PLACE", "SS.ZIP", "SS.ADDRESS", "SS.PROFILE"};
        // The selected fields 2 to 7 go to targets 0 to 5, so the order of the select and of the
        // target list must be changed together.
        for (int i = 0; i < 6; ++i) over.insert(QString::fromLatin1(targets[i]), QUICK_AsString(i + 2).trimmed());
      }
      // The file gets the study codes in their DBF form for these four columns; speciality and
      // branch stay as in the database.
      const TDbfVector m = TranslateMajorToDBF({rows.GetAsString("FAC"), rows.GetAsString("MJR"), rows.GetAsString("SPC"),
                                                rows.GetAsString("BRANCH"), rows.GetAsString("SSYS"), rows.GetAsString("STYP")});
      over.insert("FAC", m.Fac), over.insert("MJR", m.Mjr), over.insert("SSYS", m.Ssys), over.insert("STYP", m.Styp);
      QStringList cells;
      for (int i = 0; i < columns.size(); ++i) {
        const QString c = columns[i];
        QString v = over.contains(c) ? over.value(c) : rows.GetAsString(c).trimmed();
        // The scores get a decimal comma: "87.50" becomes "87,50". Only these three columns are
        // changed.
        if (QStringList{"ENR_SCORE_TOTAL", "ENR_SCORE_IVIEW", "ENR_SCORE_ADD"}.contains(c)) {
          const int dot = v.indexOf(u'.');
          if (dot >= 0) v[dot] = u',';
        }
        if (!dics[i].isEmpty()) {
          // An exception while decoding leaves the code in the cell, so a faulty list does not
          // cost the whole export.
          try {
            v = decoder.Decode(dics[i], kinds[i], v, rows);
          } catch (const std::exception&) {
          }
        }
        // Comes after the decoding, so a null that passed through unchanged ends as an empty cell.
        if (IsNULL(v)) v.clear();
        cells << CsvField(v);
      }
      lines << cells.join(u';');
      // Counted before the abort is tested, because the finished line is kept in the list.
      ++count;
      if (ProgressAborted()) {
        aborted = true;
        break;
      }
      ProgressStep();
    }
  }
  return SaveLines(AFileName, lines, count, aborted);
}

// Writes a posting book: four fixed heading lines, then a numbered line per selected candidate.
// The rows follow the grid's order, or the ID when it has none. Returns as ExportCSV does.
int TfrmEnrDataExchange::ExportMailBook(const QString& AFileName) {
  TDbTable rows(QStringLiteral("E_STUDENTS S"),
                QStringLiteral("ID,USE_PA,NAME,FORENAME,ENR_CAND_NO,ALBUM,PA_PLACE,PA_ZIP,PA_STREET,TA_PLACE,TA_ZIP,TA_STREET,"
                               "ENR_SCORE_TOTAL,VQZ_POINTS_EXAM1,VQZ_POINTS_PREF,ENR_FOLDER_NO"),
                QStringLiteral("ID"), SelectionCondition(), SelectionOrder().isEmpty() ? QStringLiteral("ID") : SelectionOrder());
  rows.SetRowBuffer(20);
  if (!rows.ReadFromTable(QStringLiteral("Odczyt danych..."))) {
    MsgError(QStringLiteral("Błąd podczas eksportowania danych do pliku CSV!||Odczyt danych."));
    return -1;
  }
  QStringList lines{
      QStringLiteral("Lp. ;adresat;;Nr kand.;miejsce przeznaczenia (poczta);;;;wartość kwota;;masa;;kwota pobrania;;uwagi;"
                     "numer nadawczy;opłata;;;;;;;;"),
      QStringLiteral(";;;;;;;;zł.;gr;kg;g;zł.;gr;;;zł.;gr;;;;;;;"), QStringLiteral("1;2;;;3;;;;4;;5;;6;;7;8;9;;;;;;;;"),
      QStringLiteral("z przeniesienia;;;;;;;;;;z przeniesienia;;;;;;0;00;;;;;;;")};
  int count = 0;
  bool aborted = false;
  {
    ProgressStart(QStringLiteral("Eksport kandydatów..."), true, rows.Count());
    const TProgressFinisher finish;
    for (rows.First(); !rows.Eof(); rows.NextRow()) {
      // The permanent address is taken when the candidate is marked for it or the box for
      // temporary addresses is off. The prefix then picks the place, postal code and street
      // columns together.
      const bool permanent = Char2Bool(rows.GetAsString("USE_PA").trimmed()) || !chbUseTAs->Checked();
      const QString a = permanent ? QStringLiteral("PA_") : QStringLiteral("TA_");
      QStringList cells{QString::number(count + 1)};
      // The order has to fit the heading: name and forename fall under "adresat" and the empty
      // cell after it, and the candidate number under "Nr kand.".
      for (const QString& c : {QStringLiteral("NAME"), QStringLiteral("FORENAME"), QStringLiteral("ENR_CAND_NO"), a + "PLACE",
                               a + "ZIP", a + "STREET", QStringLiteral("ENR_FOLDER_NO")}) {
        const QString v = rows.GetAsString(c).trimmed();
        cells << CsvField(IsNULL(v) ? QString() : v);
      }
      lines << cells.join(u';') + QStringLiteral(";;;;;20;");
      ++count;
      if (ProgressAborted()) {
        aborted = true;
        break;
      }
      ProgressStep();
    }
  }
  return SaveLines(AFileName, lines, count, aborted);
}

void TfrmEnrDataExchange::btnExportCSVClick() {
  const QString file = SaveFile(QStringLiteral("Zapisz dane kandydatów w pliku CSV"),
                                QStringLiteral("Pliki CSV|*.CSV|Wszystkie pliki (*.*)|*.*"), QStringLiteral("CSV"));
  if (!file.isEmpty()) ExportCSV(file);
}

void TfrmEnrDataExchange::btnExportMailBookClick() {
  const QString file = SaveFile(QStringLiteral("Zapisz dane kandydatów w pliku CSV"),
                                QStringLiteral("Pliki CSV|*.CSV|Wszystkie pliki (*.*)|*.*"), QStringLiteral("CSV"));
  if (!file.isEmpty()) ExportMailBook(file);
}
