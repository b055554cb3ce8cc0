/*
 * Turns the E_STUDY_COURSE rows of a chosen faculty, year and month into records of a dBase file,
 * one record per row. The combo boxes drive ocbChange, which keeps the proposed file name in step
 * with them. bbOKClick reads the operations under MonthCondition, writes the DN_EXPORT template to
 * that name, opens it and has FillRecord fill the appended records. The rows are read before the
 * template is written, so a month without operations leaves no file behind. Column hands values
 * over as text with a null mark, and FillRecord normally leaves the field of a null column unset.
 */
#include "students/exchange/taEwdExportData.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_DBF.h"

namespace {

// Indexed by the month number minus 1, so the calendar order must stay.
const char* const MonthNames[] = {"styczeń", "luty",     "marzec",   "kwiecień", "maj",        "czerwiec",
                                  "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};

// FillRecord looks its columns up by name, and Column takes a name absent from the table for a
// null value. A column dropped from this list would leave its DBF field unfilled without an error.
const QString OperationColumns = QStringLiteral(
    "ID,STUDENT_ID,ALBUM,DEGNO,NAME,FORENAME,UNV,BRANCH,FAC,MJR,SPC,SPZ,SSYS,STYP,YEARNO,SEMNO,ACTION_CD,ORDINAL_NO,"
    "CONTRIBUTED,START_DATE,END_DATE,REASON_DIC,REASON_TXT,NOTES_DIC,NOTES_TXT,DEGREE_MARK,STUDY_PLACE,UNV_TXT,FAC_TXT,"
    "MJR_TXT,TRANSF_BRANCH,TRANSF_YEAR,TRANSF_SEM,TRANSF_SSYS,TRANSF_STYP,TRANSF_FAC,TRANSF_MJR,TRANSF_SPC,TRANSF_SPZ,"
    "ACTION_SEM,ACTION_YEAR,CREATE_USER,CHANGE_TIME");

// A column of the operation: its text, null for a NULL value.
struct TColumn {
  QString Text;
  bool Null = true;
  // Gives 0 for a null or unreadable text as well as for a real zero; where the difference
  // matters, the caller asks IsInt too.
  int Int() const {
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    return ok ? v : 0;
  }
  bool IsInt() const {
    bool ok = false;
    Text.trimmed().toInt(&ok);
    return ok;
  }
};

// A column that is not in the table and a NULL value give the same result: empty text with Null
// set.
TColumn Column(const TDbTable& ATable, int ARow, const char* AName) {
  const int at = ATable.FieldIndexOf(QString::fromLatin1(AName));
  if (at < 0) return {};
  const QString v = ATable.GetCellView_SL(ARow, at).toString();
  if (TDbRecord::IsNullLiteral(v)) return {};
  return {v, false};
}

// The teaching office's number of the major of that code; 0 without one.
int DNMajorNumber(int AMajorCode) {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  const TMajorsEntry* e = majors ? majors->GetMajorOfLevel(AMajorCode) : nullptr;
  // A null pointer and the dictionary's own null entry both count as no such major.
  if (!e || e == TMajorsDictionary::NullEntry()) return 0;
  return std::max(0, e->DNMajorNumber);
}

// A date after 31 December 1899, else an invalid one.
QDate DateOf(const TColumn& AColumn) {
  if (AColumn.Null) return QDate();
  // The first ten characters are the date part of a timestamp: "2024-03-15 14:05:09" is read as
  // "2024-03-15". Text that cannot be converted becomes 0.0, which the next line rejects.
  const TDateTime d = DBStrToDateDef(AColumn.Text.trimmed().left(10), TDateTime(0.0));
  return d.Value() > 1.0 ? d.ToQDate() : QDate();
}

}  // namespace

TfrmEwdExportData::TfrmEwdExportData(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEwdExportData::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEwdExportData"));
  SetCaption(QStringLiteral("Ewidencja: eksport danych o przebiegu studiów"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 470, 260);
  lblHeader = PlaceControl<TLigLabel>(this, this, "lblHeader", 12, 8, 440, 20);
  lblHeader->SetCaption(QStringLiteral("Eksport danych o przebiegu studiów"));
  const auto combo = [this](const char* AName, const char* ACaption, int ATop, int AWidth) {
    auto* c = PlaceControl<TLigComboBox>(this, this, AName, 12, ATop, AWidth, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(90);
    c->OnChange = [this](TObject*) { ocbChange(); };
    return c;
  };
  ocbFaculty = combo("ocbFaculty", "Wydział :", 40, 440);
  ocbFaculty->SetDropDownCount(12);
  ocbYear = combo("ocbYear", "Rok :", 70, 200);
  ocbYear->OnExit = [this](TObject*) { ocbYearExit(); };
  ocbMonth = combo("ocbMonth", "Miesiąc :", 100, 240);
  eFileName = PlaceControl<TLigEdit>(this, this, "eFileName", 12, 130, 406, 22);
  eFileName->SetCaption(QStringLiteral("Plik :"));
  eFileName->SetCtX(90);
  eFileName->SetReadOnly(true);
  osbChangeFilename = PlaceControl<TLigBitBtn>(this, this, "osbChangeFilename", 424, 128, 28, 26);
  osbChangeFilename->SetCaption(QStringLiteral("..."));
  osbChangeFilename->OnClick = [this](TObject*) { osbChangeFilenameClick(); };
  bbOK = PlaceControl<TLigBitBtn>(this, this, "bbOK", 246, 180, 100, 31);
  bbOK->SetCaption(QStringLiteral("Eksportuj"));
  bbOK->SetDefault(true);
  bbOK->OnClick = [this](TObject*) { bbOKClick(); };
  bbZamknij = PlaceControl<TLigBitBtn>(this, this, "bbZamknij", 352, 180, 100, 31);
  bbZamknij->SetCaption(QStringLiteral("Anuluj"));
  bbZamknij->Cancel = true;
  bbZamknij->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // Must come last: it fills the combo boxes and the file name, so the controls above have to
  // exist.
  ReloadConfig();
}

void TfrmEwdExportData::ReloadConfig() {
  // A call made before the controls are created passes without effect.
  if (!ocbFaculty) return;
  ocbFaculty->Clear();
  // The faculty-level entries by their entries' IDs (faculty codes repeat
  // across universities).
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (const TMajorsEntry* e : *majors)
      if (e != TMajorsDictionary::NullEntry() && e->StudyVector.FLevel == 1 && e->ID > 0)
        ocbFaculty->AddItem(e->Name, QString::number(e->ID));
  if (ocbFaculty->Items().Count() > 0) ocbFaculty->SetItemIndex(0);
  // The closing slash matters: ocbChange takes the path part of this text, and without the slash
  // the last folder would be taken for a file name and dropped.
  eFileName->SetText(QDir::toNativeSeparators(QDir::currentPath() + u'/'));
  ocbYear->Clear();
  const QDate today = QDate::currentDate();
  for (int y = 1990; y <= today.year(); ++y) ocbYear->AddItem(QString::number(y), QString::number(y));
  ocbYear->SelectItemByKey(QString::number(today.year()));
  ocbMonth->Clear();
  // The keys are two digits long ("03" for March) because ocbChange puts them into the file name
  // as they are.
  for (int m = 1; m <= 12; ++m)
    ocbMonth->AddItem(QString::fromUtf8(MonthNames[m - 1]), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
  ocbMonth->SetItemIndex(today.month() - 1);
  // Called once the lists are filled and preset, so that the first proposed name is built from the
  // final selection.
  ocbChange();
  TLigForm::ReloadConfig();
}

// Translates the selected key, an entry ID, into the faculty code that both the file name and
// MonthCondition work with. An empty key fails the number conversion and ends in -1.
int TfrmEwdExportData::SelectedFacultyCode() const {
  bool ok = false;
  const int id = ocbFaculty->SelectedKey().trimmed().toInt(&ok);
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!ok || !majors || !majors->ContainsKey(id)) return -1;
  return majors->GetByID(id)->StudyVector.FFaculty;
}

void TfrmEwdExportData::ocbChange() {
  // The combo boxes get their OnChange handler before eFileName is created, so an early change
  // must find nothing to do.
  if (!eFileName) return;
  const int faculty = SelectedFacultyCode();
  // Without a faculty the name shown so far stays.
  if (faculty < 0) return;
  const QString folder = QFileInfo(eFileName->Text()).path();
  const QString year = ocbYear->Text().trimmed();
  // Faculty 5, year 2024 and March give W05M2403.dbf. The code is padded to two digits and then
  // cut to its last two, so 123 would appear as 23.
  const QString name = QStringLiteral("W%1M%2%3.dbf")
                           .arg(QStringLiteral("%1").arg(faculty, 2, 10, QLatin1Char('0')).right(2), year.right(2),
                                ocbMonth->SelectedKey());
  eFileName->SetText(QDir::toNativeSeparators(QDir(folder).filePath(name)));
}

bool TfrmEwdExportData::ocbYearExit() {
  const QString year = ocbYear->Text().trimmed();
  bool ok = false;
  year.toInt(&ok);
  // The length test refuses a number such as 24, which would pass as an integer.
  if (ok && year.size() >= 4) return true;
  MsgWarning(QStringLiteral("Podany rok jest nieprawidłowy!"));
  ocbYear->SetFocus();
  return false;
}

void TfrmEwdExportData::osbChangeFilenameClick() {
  TSaveDialog dialog(nullptr);
  dialog.Filter = QStringLiteral("Pliki DBF|*.dbf");
  dialog.DefaultExt = QStringLiteral("dbf");
  dialog.FileName = eFileName->Text();
  // A later change in a combo box replaces the name chosen here but keeps its folder.
  if (dialog.Execute()) eFileName->SetText(dialog.FileName);
}

// The month is a half-open interval, from its first midnight up to but excluding that of the next
// month, so no last day has to be worked out. For December 2023 the bounds are 2023-12-01 and
// 2024-1-01. Creation and change time are tested separately: a row created in March and changed in
// May belongs to both months' exports.
QString TfrmEwdExportData::MonthCondition(int AYear, int AMonth, int AFacultyCode) {
  const int nextYear = AMonth == 12 ? AYear + 1 : AYear;
  const int nextMonth = AMonth == 12 ? 1 : AMonth + 1;
  return QStringLiteral("((CHANGE_TIME >= '%1-%2-01 00:00:00.0' and CHANGE_TIME < '%3-%4-01 00:00:00.0') or "
                        "(CREATE_TIME >= '%1-%2-01 00:00:00.0' and CREATE_TIME < '%3-%4-01 00:00:00.0')) and "
                        "(FAC='%5') and (ACTION_CD in (2, 3, 4, 12, 16, 13, 14, 1 ))")
      .arg(AYear)
      .arg(AMonth)
      .arg(nextYear)
      .arg(nextMonth)
      .arg(AFacultyCode);
}

// Expects a record that has been appended and not yet posted; bbOKClick does both around this
// call.
void TfrmEwdExportData::FillRecord(TDbf& ADbf, const TDbTable& AOperations, int ARow) {
  const auto col = [&AOperations, ARow](const char* AName) { return Column(AOperations, ARow, AName); };
  const auto number = [&ADbf](const char* AField, const TColumn& AColumn) {
    // Text that is not null but no number is written as 0.
    if (!AColumn.Null) ADbf.SetField(QString::fromLatin1(AField), AColumn.Int());
  };
  const auto text = [&ADbf](const char* AField, const TColumn& AColumn) {
    if (!AColumn.Null) ADbf.SetField(QString::fromLatin1(AField), AColumn.Text);
  };
  const auto date = [&ADbf](const char* AField, const TColumn& AColumn) {
    if (const QDate d = DateOf(AColumn); d.isValid()) ADbf.SetField(QString::fromLatin1(AField), d);
  };
  const int action = col("ACTION_CD").Int();
  const TColumn name = col("NAME"), reason = col("REASON_TXT");
  number("NR_ALB", col("ALBUM"));
  // The degree number counts from 1 in the registry and from 0 in the file: 2 becomes 1.
  // Unreadable text is treated as 1 and gives 0.
  if (const TColumn degno = col("DEGNO"); !degno.Null) ADbf.SetField("FAKULTET", (degno.IsInt() ? degno.Int() : 1) - 1);
  // For action 14 NAME and REASON_TXT change places: the reason text goes here, and the name goes
  // to PRZYCZ_TXT below.
  text("NAZWISKO", action == 14 ? reason : name);
  text("IMIE_1", col("FORENAME"));
  number("NR_WYDZ", col("FAC"));
  // A null major leaves the field unset, while a major without a teaching office number writes 0.
  if (const TColumn mjr = col("MJR"); !mjr.Null) ADbf.SetField("NR_KIER", DNMajorNumber(mjr.Int()));
  number("ROK", col("YEARNO"));
  number("SEMESTR", col("SEMNO"));
  // The file takes the short name from the dictionary instead of the code; a code the dictionary
  // lacks leaves the field unset.
  if (const TColumn ssys = col("SSYS"); !ssys.Null && ssys.IsInt()) {
    const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SSYS"));
    if (dic && dic->ContainsKey(ssys.Int())) ADbf.SetField("STUDIA", dic->GetByID(ssys.Int())->Short);
  }
  number("DYPLOM", col("STYP"));
  // Branches also shift from 1-based to 0-based. A 0 or unreadable branch would become -1 and is
  // left out.
  if (const TColumn branch = col("BRANCH"); !branch.Null && branch.Int() - 1 >= 0)
    ADbf.SetField("NR_FILII", branch.Int() - 1);
  number("OPERACJA", col("ACTION_CD"));
  text("NR_KOL", col("ORDINAL_NO"));
  date("DATA_OD", col("START_DATE"));
  date("DATA_DO", col("END_DATE"));
  number("PRZYCZYNA", col("REASON_DIC"));
  const TColumn reasonText = action == 14 ? name : reason;
  if (!reasonText.Null) {
    ADbf.SetField("PRZYCZ_TXT", reasonText.Text);
  } else if (action == 4) {
    // Action 4 without a reason text falls back on the name that the removal reason dictionary
    // gives for the code.
    const TColumn code = col("REASON_DIC");
    const TGenericDicPtr dic = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_REMOVEREASON"));
    const TDicEntry* e = !code.Null && code.IsInt() && dic ? dic->GetByCD(code.Int()) : nullptr;
    if (e) ADbf.SetField("PRZYCZ_TXT", e->Name());
  }
  number("UWAGI", col("NOTES_DIC"));
  text("UWAGI_TXT", col("NOTES_TXT"));
  if (const TColumn mark = col("DEGREE_MARK"); !mark.Null) {
    bool ok = false;
    // A decimal comma is accepted, so "4,5" is stored as 4.5. The copy is needed because replace
    // changes the string it works on.
    const double v = QString(mark.Text).trimmed().replace(u',', u'.').toDouble(&ok);
    ADbf.SetField("OCE_DY_EGZ", ok ? v : 0.0);
  }
  if (action == 2 || action == 14) text("MIEJSCE_ST", col("STUDY_PLACE"));
  text("UCZELNIA", col("UNV_TXT"));
  text("WYDZIAL", col("FAC_TXT"));
  if (const TColumn mjrText = col("MJR_TXT"); !mjrText.Null) {
    // MJR_TXT may hold a major's code instead of a name. A code with a teaching office number is
    // written as that number; other text, including a code without one, goes out unchanged.
    const int dn = mjrText.IsInt() ? DNMajorNumber(mjrText.Int()) : 0;
    ADbf.SetField("KIERUNEK", dn != 0 ? QString::number(dn) : mjrText.Text);
  }
  // Same shift as for NR_FILII, but action 1 never fills this field.
  if (const TColumn branch = col("TRANSF_BRANCH"); !branch.Null && branch.Int() - 1 >= 0 && action != 1)
    ADbf.SetField("FILIA_PRZE", branch.Int() - 1);
  number("ROK_PRZEN", col("TRANSF_YEAR"));
  number("SEM_PRZEN", col("TRANSF_SEM"));
  number("DYPL_PRZEN", col("TRANSF_STYP"));
  number("NR_WYDZ_PR", col("TRANSF_FAC"));
  if (const TColumn mjr = col("TRANSF_MJR"); !mjr.Null) ADbf.SetField("NR_KIER_PR", DNMajorNumber(mjr.Int()));
  number("NR_SPEC_PR", col("TRANSF_SPC"));
  number("SEMESTR_OP", col("ACTION_SEM"));
  number("ROK_AKADEM", col("ACTION_YEAR"));
  ADbf.SetField("ANULOWANIE", false);
  const TColumn changed = col("CHANGE_TIME");
  date("DATA", changed);
  // The time follows the date and one separator, at position 11: "2024-03-15 14:05:09.0" gives
  // "14:05:09".
  if (!changed.Null && !changed.Text.isEmpty()) ADbf.SetField("CZAS", changed.Text.mid(11, 8));
  text("UZYTKOWNIK", col("CREATE_USER"));
}

void TfrmEwdExportData::bbOKClick() {
  const QString file = eFileName->Text();
  // Tested before anything is read; the window stays open for another name.
  if (QFileInfo::exists(file)) {
    MsgWarning(QStringLiteral("Plik o podanej nazwie już istnieje!||Funkcja eksportu danych nie umożliwia dopisania "
                              "danych do już istniejącego pliku.||Jeśli chcesz utworzyć nowy plik o tej samej nazwie, "
                              "musisz ręcznie skasować lub przenieść już istniejący"));
    return;
  }
  const int year = ocbYear->ItemIndex() >= 0 ? ocbYear->SelectedKey().toInt() : 0;
  const int month = ocbMonth->ItemIndex() >= 0 ? ocbMonth->SelectedKey().toInt() : 0;
  // The sort order becomes the order of the records in the file, with ID deciding between equal
  // times.
  TDbTable operations(QStringLiteral("E_STUDY_COURSE"), OperationColumns, QStringLiteral("ID"),
                      MonthCondition(year, month, SelectedFacultyCode()), QStringLiteral("CHANGE_TIME,CREATE_TIME,ID"));
  operations.SetTableMode(tmSimple);
  // A failed read or an empty month leaves the window open, so that another
  // month or faculty can be chosen at once.
  if (!operations.ReadFromTable(QStringLiteral("Wczytywanie danych"))) return;
  if (operations.Count() == 0) {
    MsgInfo(QStringLiteral("Brak danych do eksportu dla wybranego miesiąca i wydziału."));
    return;
  }
  // From here the window closes whatever the outcome.
  const auto close = qScopeGuard([this] { SetModalResult(mrOk); });
  // The template brings the field layout, so the field names used in FillRecord must match those
  // of the DN_EXPORT resource. It has to be on disk before TOOL_PrepareDBF is given the file.
  if (!TOOL_SaveResourceToFile(QStringLiteral("DN_EXPORT"), file)) return;
  TDbf dbf;
  if (!TOOL_PrepareDBF(&dbf, file)) return;
  ProgressStart(QStringLiteral("Eksportowanie danych"), false, operations.Count());
  for (int i = 0; i < operations.Count(); ++i) {
    try {
      dbf.Append();
      FillRecord(dbf, operations, i);
      dbf.Post();
    } catch (const Exception&) {
      // The records posted before stay; this one is not written.
      dbf.Cancel();
      ProgressFinish();
      dbf.Close();
      MsgError(QStringLiteral("(TfrmEwdExportData.bbOKClick) Błąd podczas eksportowania rekordu nr %1||Skontaktuj się "
                              "z administratorem!")
                   .arg(i));
      return;
    }
    ProgressStep();
  }
  ProgressFinish();
  // The file is closed before the message reports success.
  dbf.Close();
  MsgInfo(QStringLiteral("Eksport danych zakończono pomyślnie.||Liczba wyeksportowanych rekordów: %1||Plik: %2")
              .arg(operations.Count())
              .arg(file));
}

// Makes the window available under its class name; the factory creates a form for the owner it is
// given.
void RegisterEwdExportDataWindow() {
  RegisterModalWindow(QStringLiteral("TfrmEwdExportData"),
                      [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmEwdExportData>(AOwner); });
}
