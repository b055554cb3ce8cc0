/*
 * Edits the current user's recruitment settings: CSV and DBF field lists, duplicate handling, a
 * default interview time and time shortcuts. The controls are built once in AfterConstruction;
 * FormShow fills them with defaults, then lays the stored values from G_USERS over them.
 * ConfigSetText turns the whole state into the SET part of an UPDATE, which serves both for saving
 * and, compared with FShownConfig, for deciding whether the save button is enabled. Code that
 * changes a setting therefore has to end in ConfigChanged. The lists can also be written to and
 * read from files, where line n stands for grid row n.
 */
#include "recruitment/config/taEnrConfig.h"

#include <QFile>
#include <QScopeGuard>
#include <memory>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Classes.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "recruitment/config/taEnrConfigMjrTrans.h"
#include "recruitment/config/taEnrExchangeFields.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"

namespace {

const QString kListFilter = QStringLiteral("Pliki z listą pól (*.LS)|*.LS|Wszystkie pliki (*.*)|*.*");
// Data rows in each field grid, not counting heading row 0. EnrExchangeFields must give at least
// this many entries, since rows index it without a bounds check.
const int kRows = 156;

// Doubles inner apostrophes, so a'b becomes 'a''b'. ConfigSetText relies on it for every value it
// puts in.
QString Quoted(const QString& AValue) { return u'\'' + QString(AValue).replace(u'\'', QStringLiteral("''")) + u'\''; }

QString UserCode() { return QString::number(CurrentUser().UserCode()); }

// The test looks at the trimmed text but the text comes back untrimmed, so callers trim where they
// need to.
QString NoNull(const QString& AText) { return IsNULL(AText.trimmed()) ? QString() : AText; }

// Minutes since midnight, padded to two digits: 545 gives "09:05".
QString HourText(int AMinutes) {
  return QStringLiteral("%1:%2").arg(AMinutes / 60, 2, 10, QLatin1Char('0')).arg(AMinutes % 60, 2, 10, QLatin1Char('0'));
}

// The lines of a field-list file; false, reported, when it cannot be read.
bool ReadListFile(const QString& AFileName, QStringList& ALines) {
  TStringList l;
  try {
    l.LoadFromFile(AFileName);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd odczytu pliku ") + AFileName);
    return false;
  }
  // Emptied only after the file was read, so a failed read leaves the caller's list as it was.
  ALines.clear();
  for (int i = 0; i < l.Count(); ++i) ALines << l[i];
  return true;
}

// Writes the lines one per line; false, reported with AError, on failure.
bool WriteListFile(const QString& AFileName, const QStringList& ALines, const QString& AError) {
  TStringList l;
  for (const QString& line : ALines) l.Add(line);
  try {
    l.SaveToFile(AFileName);
    return true;
  } catch (const std::exception&) {
    MsgError(AError);
    return false;
  }
}

}  // namespace

// Goes through TStringList, as EnrSplitCommaText does, so the quoting of entries with commas or
// spaces is written and read by the same rules.
QString EnrCommaText(const QStringList& AEntries) {
  TStringList l;
  for (const QString& e : AEntries) l.Add(e);
  return l.CommaText();
}

QStringList EnrSplitCommaText(const QString& AText) {
  TStringList l;
  l.SetCommaText(AText);
  QStringList out;
  for (int i = 0; i < l.Count(); ++i) out << l[i];
  return out;
}

// 480 and 545 give "08:00,09:05", the form EnrReadButtonHours takes apart again.
QString EnrButtonHoursText(const QList<int>& AMinutes) {
  QStringList parts;
  for (int m : AMinutes) parts << HourText(m);
  return parts.join(u',');
}

// Pieces that are not a time are dropped without a message, and the rest keep their order.
// "08:00,x,09:05" gives 480 and 545.
QList<int> EnrReadButtonHours(const QString& AText) {
  QList<int> out;
  const QString text = AText.trimmed();
  if (text.isEmpty() || IsNULL(text)) return out;
  for (const QString& piece : text.split(u',')) {
    int h = 0, m = 0;
    if (ParseTimeText(piece.trimmed(), h, m)) out << h * 60 + m;
  }
  return out;
}

// ---------------------------------------------------------------- window

TfrmEnrConfig::TfrmEnrConfig(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEnrConfig::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEnrConfig"));
  SetCaption(QStringLiteral("Rekrutacja: Konfiguracja"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 640, 560);
  auto* header = PlaceControl<TLigLabel>(this, this, "lHeader", 12, 8, 400, 20);
  header->SetCaption(QStringLiteral("Konfiguracja rekrutacji"));
  header->Font().SetStyle({fsBold});
  pcMain = PlaceControl<TPageControl>(this, this, "pcMain", 8, 34, 624, 470);
  // Takes the member pointer by reference, so the sheet is stored in its field before the Build
  // methods use it as a parent.
  const auto page = [this](TTabSheet*& ASheet, const char* AName, const char* ACaption) {
    ASheet = Make<TTabSheet>(this);
    ASheet->SetName(QString::fromLatin1(AName));
    ASheet->SetPageControl(pcMain);
    ASheet->SetCaption(QString::fromUtf8(ACaption));
  };
  page(tsExportCSV, "tsExportCSV", "Eksport EXCEL");
  page(tabRozmowa, "tabRozmowa", "Ustawienia rozmowy kw.");
  page(tsMjrTrans, "tsMjrTrans", "Translacja kierunków");
  page(tsImportDBF, "tsImportDBF", "Import z DBF");
  page(tsExportDBF, "tsExportDBF", "Eksport DBF");
  // The Build methods need the sheets above, and the handlers below need the check boxes and
  // pickers made here. Moving either block would use null pointers.
  BuildGrids();
  BuildInterview();
  BuildMjrTrans();
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 380, 514, 120, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 510, 514, 120, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnSave->OnClick = [this](TObject*) { btnSaveClick(); };
  // Stays disabled until ConfigChanged finds a difference from what was shown.
  btnSave->SetEnabled(false);
  for (TLigCheckBox* c : {chbExportDuplicates, chbImportDuplicates}) c->OnClick = [this](TObject*) { ConfigChanged(); };
  // The two pickers are of different classes; the casts to their common base let one loop serve
  // both.
  for (TLigEdit* e : {static_cast<TLigEdit*>(def_date), static_cast<TLigEdit*>(def_time)})
    e->OnChange = [this](TObject*) { ConfigChanged(); };
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  pcMain->SetActivePage(tsExportCSV);
}

void TfrmEnrConfig::BuildGrids() {
  const auto button = [this](TWinControl* AParent, TLigBitBtn*& AButton, const char* AName, const char* ACaption,
                             const char* AHint, int ALeft, int ATop, int AWidth) {
    AButton = PlaceControl<TLigBitBtn>(this, AParent, AName, ALeft, ATop, AWidth, 27);
    AButton->SetCaption(QString::fromUtf8(ACaption));
    AButton->SetHint(QString::fromUtf8(AHint));
    AButton->SetShowHint(true);
  };
  // One row more than kRows, because fixed row 0 carries the headings. Data row r then matches
  // field r - 1.
  const auto grid = [this](TWinControl* AParent, const char* AName, int ACols) {
    auto* g = PlaceControl<TLigStringGrid>(this, AParent, AName, 4, 30, 470, 400);
    g->SetColCount(ACols);
    g->SetRowCount(kRows + 1);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetDefaultRowHeight(18);
    return g;
  };
  // "Eksport EXCEL"
  auto* lCsv = PlaceControl<TLigLabel>(this, tsExportCSV, "lExportCSV", 6, 8, 300, 18);
  lCsv->SetCaption(QStringLiteral("Zaznacz pola do eksportu:"));
  sgExportCSV = grid(tsExportCSV, "sgExportCSV", 4);
  button(tsExportCSV, btnToggleExportedFieldsCSV, "btnToggleExportedFieldsCSV", "Wszystkie",
         "Zaznacz / odznacz wszystkie pola do eksportu", 484, 30, 124);
  button(tsExportCSV, btnSaveExportedFieldsCSV, "btnSaveExportedFieldsCSV", "Zapisz listę", "Zapisz listę pól", 484, 62,
         124);
  button(tsExportCSV, btnLoadExportedFieldsCSV, "btnLoadExportedFieldsCSV", "Otwórz listę", "Otwórz listę pól", 484, 94,
         124);
  btnToggleExportedFieldsCSV->OnClick = [this](TObject*) { ToggleExportedFields(); };
  btnSaveExportedFieldsCSV->OnClick = [this](TObject*) {
    TSaveDialog d(nullptr);
    d.Title = QStringLiteral("Zapisz plik z listą pól ");
    d.Filter = kListFilter;
    d.DefaultExt = QStringLiteral("LS");
    if (d.Execute()) SaveCsvToFile(d.FileName);
  };
  btnLoadExportedFieldsCSV->OnClick = [this](TObject*) {
    QString file;
    if (SelectOpenFile(kListFilter, QString(), file, QStringLiteral("Otwórz plik z listą pól "))) LoadCsvFromFile(file);
  };
  // A click is turned into a cell first; ExportCsvClick ignores the heading row and columns
  // without a switch.
  sgExportCSV->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    int col = -1, row = -1;
    sgExportCSV->MouseToCell(X, Y, col, row);
    ExportCsvClick(col, row);
  };
  // Draws each cell of the CSV grid by hand, because the cells hold raw codes that are also what
  // gets saved. The drawn marks and words never go back into the cells.
  sgExportCSV->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState AState) {
    TCanvas& c = sgExportCSV->Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Font().SetStyle(ARow == 0 ? TFontStyles{fsBold} : TFontStyles{});
    // Three backgrounds: the heading row, the two descriptive columns, and the two columns that
    // react to clicks.
    if (ARow == 0) c.Brush().SetColor(sgExportCSV->FixedColor());
    else if (ACol <= 1) c.Brush().SetColor(TColor(16115682));
    else c.Brush().SetColor(sgExportCSV->Color());
    c.FillRect(R);
    QString text = sgExportCSV->Cells(ACol, ARow);
    // "1" is drawn as a tick and anything else as blank.
    if (ARow > 0 && ACol == 2) text = text == QLatin1String("1") ? QStringLiteral("✔") : QString();
    if (ARow > 0 && ACol == 3) {
      static const QStringList kModes{QStringLiteral("—"), QStringLiteral("nazwa"), QStringLiteral("skrót"),
                                      QStringLiteral("kod")};
      // Text that is no number converts to 0 and shows the dash; a number outside 0 to 3 shows
      // nothing. "2" shows "skrót".
      const int m = text.toInt();
      text = m >= 0 && m <= 3 ? kModes[m] : QString();
      const int w = c.TextWidth(text);
      // Centred: in a cell 80 wide, a text 30 wide starts 25 from the left edge.
      c.TextOut(R.Left + (R.Right - R.Left - w) / 2, R.Top + 2, text);
      return;
    }
    (void)AState;
    c.TextOut(R.Left + 3, R.Top + 2, text);
  };
  // "Import z DBF", "Eksport DBF"
  sgImportDBF = grid(tsImportDBF, "sgImportDBF", 3);
  sgExportDBF = grid(tsExportDBF, "sgExportDBF", 3);
  chbImportDuplicates = PlaceControl<TLigCheckBox>(this, tsImportDBF, "chbImportDuplicates", 6, 6, 460, 20);
  chbImportDuplicates->SetCaption(QStringLiteral("Pomiń kandydatów, którzy już są w bazie danych"));
  chbExportDuplicates = PlaceControl<TLigCheckBox>(this, tsExportDBF, "chbExportDuplicates", 6, 6, 460, 20);
  chbExportDuplicates->SetCaption(QStringLiteral("Pomiń kandydatów, którzy już są w pliku DBF"));
  button(tsImportDBF, btnResetFieldsDBFImp, "btnResetFieldsDBFImp", "Domyślne", "Domyślna lista pól dla DBF", 484, 30, 124);
  button(tsImportDBF, btnSaveFieldsImp, "btnSaveFieldsImp", "Zapisz listę", "Zapisz listę pól w DBF", 484, 62, 124);
  button(tsImportDBF, btnLoadFieldsDBFImp, "btnLoadFieldsDBFImp", "Otwórz listę", "Otwórz listę pól dla DBF", 484, 94, 124);
  button(tsImportDBF, btnDBFImportEdit, "btnDBFImportEdit", "Edytuj", "Edytuj pole w DBF", 484, 126, 124);
  button(tsImportDBF, btnHelp2, "btnHelp2", "Pomoc", "", 484, 158, 124);
  button(tsExportDBF, btnResetFieldsDBF, "btnResetFieldsDBF", "Domyślne", "Domyślna lista pól dla DBF", 484, 30, 124);
  button(tsExportDBF, btnSaveFieldsDBF, "btnSaveFieldsDBF", "Zapisz listę", "Zapisz listę pól w DBF", 484, 62, 124);
  button(tsExportDBF, btnLoadFieldsDBF, "btnLoadFieldsDBF", "Otwórz listę", "Otwórz listę pól dla DBF", 484, 94, 124);
  button(tsExportDBF, btnHelp, "btnHelp", "Pomoc", "", 484, 126, 124);
  // Both DBF pages behave alike, so each tuple ties one page's three buttons to its own grid.
  for (auto [reset, save, load, g] : {std::tuple{btnResetFieldsDBF, btnSaveFieldsDBF, btnLoadFieldsDBF, sgExportDBF},
                                      std::tuple{btnResetFieldsDBFImp, btnSaveFieldsImp, btnLoadFieldsDBFImp, sgImportDBF}}) {
    // Copied into an ordinary variable because C++17 does not let a lambda capture a structured
    // binding. It is captured by value, so the handlers outlive the loop.
    TLigStringGrid* grid = g;
    reset->OnClick = [this, grid](TObject*) { ResetDbfFields(grid); };
    save->OnClick = [this, grid](TObject*) {
      TSaveDialog d(nullptr);
      d.Title = QStringLiteral("Zapisz plik z listą pól ");
      d.Filter = kListFilter;
      d.DefaultExt = QStringLiteral("LS");
      if (d.Execute()) SaveDbfFieldsToFile(grid, d.FileName);
    };
    load->OnClick = [this, grid](TObject*) {
      QString file;
      if (SelectOpenFile(kListFilter, QString(), file, QStringLiteral("Otwórz plik z listą pól ")))
        LoadDbfFieldsFromFile(grid, file);
    };
  }
  btnDBFImportEdit->OnClick = [this](TObject*) { EditImportField(); };
  sgImportDBF->OnDblClick = [this](TObject*) { EditImportField(); };
  for (TLigBitBtn* help : {btnHelp, btnHelp2})
    help->OnClick = [](TObject*) {
      MsgInfo(QStringLiteral("Dwóch kandydatów jest uznawanach za takich samych wtedy gdy mają te same:||<B>numery kand., "
                             "wydziały, systemy studiów, typy dyplomu.</B>"));
    };
}

void TfrmEnrConfig::BuildInterview() {
  auto* l = PlaceControl<TLigLabel>(this, tabRozmowa, "lInterview", 8, 10, 420, 18);
  l->SetCaption(QStringLiteral("Domyślna data i godzina rozmowy kwalifikacyjnej:"));
  def_date = PlaceControl<TLigDatePicker>(this, tabRozmowa, "def_date", 8, 34, 130, 22);
  def_time = PlaceControl<TLigTimePicker>(this, tabRozmowa, "def_time", 146, 34, 70, 22);
  AddTime = PlaceControl<TLigTimePicker>(this, tabRozmowa, "AddTime", 8, 74, 70, 22);
  Add = PlaceControl<TLigBitBtn>(this, tabRozmowa, "Add", 84, 72, 26, 25);
  Add->SetCaption(QStringLiteral("+"));
  Add->SetHint(QStringLiteral("Dodaj skrót czasowy"));
  Add->SetShowHint(true);
  Sub = PlaceControl<TLigBitBtn>(this, tabRozmowa, "Sub", 114, 72, 26, 25);
  Sub->SetCaption(QStringLiteral("-"));
  Sub->SetHint(QStringLiteral("Usuń skrót czasowy"));
  Sub->SetShowHint(true);
  // Nothing can be removed until a shortcut exists.
  Sub->SetEnabled(false);
  // The width leaves room for the three columns of 35 that ButtonAdd lays out, with 8 on either
  // side. The height is only a start; FitShortcutPanel sets it.
  LigPanel8 = PlaceControl<TLigPanel>(this, tabRozmowa, "LigPanel8", 8, 104, 8 + 3 * 35 + 8, 16);
  LigPanel8->SetCaption(QString());
  Add->OnClick = [this](TObject*) { AddClick(); };
  Sub->OnClick = [this](TObject*) { SubClick(); };
}

void TfrmEnrConfig::BuildMjrTrans() {
  auto* l = PlaceControl<TLigLabel>(this, tsMjrTrans, "lMjrTrans", 6, 8, 600, 18);
  l->SetCaption(QStringLiteral("Przejścia pomiędzy numerami kierunków w plikach DBF a  wartościami dla Tarvo:"));
  navMjrTrans = PlaceControl<TLigNav>(this, tsMjrTrans, "navMjrTrans", 4, 400, 10 * 29 + 8, 32);
  ogMjrTrans = PlaceControl<TLigGrid>(this, tsMjrTrans, "ogMjrTrans", 4, 30, 604, 366);
  // This grid is not part of ConfigSetText, so editing it does not enable the save button.
  EnrSetUpMjrTransGrid(ogMjrTrans, navMjrTrans);
}

void TfrmEnrConfig::DoShow() {
  TLigForm::DoShow();
  FormShow();
}

// Defaults go in first and stored values over them, so whatever the user's row lacks keeps its
// default. The guard below runs on every way out, including the early return after a failed read,
// so the defaults then become the state to compare with.
void TfrmEnrConfig::FormShow() {
  // What the window shows once read is what "Zapisz" compares with.
  auto shown = qScopeGuard([this] {
    // Taken before ConfigChanged, which then finds no difference and disables the button, even if
    // filling the controls had enabled it.
    FShownConfig = ConfigSetText();
    ConfigChanged();
  });
  const std::vector<TEnrExchangeField>& fields = EnrExchangeFields();
  for (TLigStringGrid* g : {sgExportDBF, sgImportDBF}) {
    g->SetCells(0, 0, QStringLiteral("Opis"));
    g->SetCells(1, 0, QStringLiteral("Pole Tarvo"));
    g->SetCells(2, 0, QStringLiteral("Pole DBF"));
    g->SetColWidths(0, 140);
    g->SetColWidths(1, 80);
    g->SetColWidths(2, 70);
  }
  sgExportCSV->SetCells(0, 0, QStringLiteral("Opis"));
  sgExportCSV->SetCells(1, 0, QStringLiteral("Pole"));
  sgExportCSV->SetCells(2, 0, QStringLiteral("Eksport"));
  sgExportCSV->SetCells(3, 0, QStringLiteral("Słownik"));
  for (int c = 0; c < 4; ++c) sgExportCSV->SetColWidths(c, QList<int>{140, 140, 60, 80}[c]);
  // Grid row 1 shows fields[0], row kRows shows fields[kRows - 1].
  for (int r = 1; r <= kRows; ++r) {
    const TEnrExchangeField& f = fields[std::size_t(r - 1)];
    for (TLigStringGrid* g : {sgExportDBF, sgImportDBF, sgExportCSV}) {
      g->SetCells(0, r, QString::fromUtf8(f.Description));
      g->SetCells(1, r, QString::fromLatin1(f.Field));
    }
    sgExportCSV->SetCells(2, r, QStringLiteral("1"));
    // "0" marks a field without a dictionary, and ExportCsvClick never changes such a cell. The
    // others start at "1".
    sgExportCSV->SetCells(3, r, *f.Dictionary ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // Has to come before the stored lists are read: a shorter stored list overwrites only its first
  // rows.
  ResetDbfFields(sgExportDBF);
  ResetDbfFields(sgImportDBF);
  FHourTime.clear();
  // The buttons are freed before the vector forgets them. This happens ahead of the query, so a
  // failed read shows no shortcuts.
  for (TLigSpeedButton* b : FHourBtns) b->Free();
  FHourBtns.clear();
  FitShortcutPanel();
  Sub->SetEnabled(false);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID02300001"),
                       QStringLiteral("EXPORT_DBF_DUPL, IMPORT_DBF_DUPL, IMPORT_DBF, EXPORT_DBF, EXPORT_CSV, INTERVIEW_HOUR, "
                                      "BUTTON_HOURS"),
                       QStringLiteral("G_USERS"), QStringLiteral("CODE='%1'").arg(UserCode()), QString(), rows) ||
      rows.isEmpty()) {
    // A failed query and a user without a row are treated alike: message, defaults, and the
    // server's current time.
    MsgError(QStringLiteral("Błąd podczas pobierania konfiguracji eksportu i importu!"));
    const TDateTime now = TFunctions::GetServerTime();
    def_date->SetDate(now);
    def_time->SetIBTime(FormatDateTime(QStringLiteral("hh:nn"), now));
    return;
  }
  const QStringList& row = rows[0];
  // The stored flag is compared with the character that Bool2Char gives for true, the same one
  // ConfigSetText writes.
  const QString t = Bool2Char(true);
  chbExportDuplicates->SetChecked(NoNull(row.value(0)).trimmed().startsWith(t));
  chbImportDuplicates->SetChecked(NoNull(row.value(1)).trimmed().startsWith(t));
  for (auto [text, grid] : {std::pair{row.value(2), sgImportDBF}, std::pair{row.value(3), sgExportDBF}}) {
    const QString list = NoNull(text);
    if (list.trimmed().isEmpty()) continue;
    const QStringList entries = EnrSplitCommaText(list);
    // Entry 0 is the heading cell that ConfigSetText saved along with the rest, so reading starts
    // at 1. Entries beyond kRows are ignored.
    for (int i = 1; i < entries.size() && i <= kRows; ++i) grid->SetCells(2, i, entries[i]);
  }
  const QString csv = NoNull(row.value(4));
  if (!csv.trimmed().isEmpty() && !ApplyCsvEntries(EnrSplitCommaText(csv)))
    MsgError(QStringLiteral("Błąd podczas odczytu pliku.||Prawdopodobnie błędny format danych."));
  TDateTime when = StrToDateTimeDef(NoNull(row.value(5)).trimmed(), TDateTime(0));
  // Zero is the fallback for an empty or unreadable value, and the server's time then takes its
  // place.
  if (when.Value() == 0) when = TFunctions::GetServerTime();
  def_date->SetDate(when);
  def_time->SetIBTime(FormatDateTime(QStringLiteral("hh:nn"), when));
  ReadButtonHours(row.value(6));
}

// Must give the same text for the same state, since ConfigChanged compares its result with an
// earlier one. It reads the controls directly, so all of them have to exist.
QString TfrmEnrConfig::ConfigSetText() const {
  QStringList imp, exp;
  // Row 0 is included so that an entry's index in the list equals its grid row.
  for (int r = 0; r <= kRows; ++r) {
    imp << sgImportDBF->Cells(2, r);
    exp << sgExportDBF->Cells(2, r);
  }
  // The date picker supplies the day and the time picker the hour; the time part of def_date is
  // not used.
  const QString hour = FormatDateTime(QStringLiteral("yyyy-mm-dd "), def_date->Date()) + def_time->IBTime();
  // All values go in through one arg call. In a chain of calls, a "%3" inside a field name would
  // be replaced by a later value.
  return QStringLiteral("EXPORT_DBF_DUPL=%1, IMPORT_DBF_DUPL=%2, IMPORT_DBF=%3, EXPORT_DBF=%4, EXPORT_CSV=%5, INTERVIEW_HOUR=%6, "
                     "BUTTON_HOURS=%7")
          .arg(Quoted(chbExportDuplicates->Checked() ? Bool2Char(true) : Bool2Char(false)),
               Quoted(chbImportDuplicates->Checked() ? Bool2Char(true) : Bool2Char(false)), Quoted(EnrCommaText(imp)),
               Quoted(EnrCommaText(exp)), Quoted(EnrCommaText(CsvEntries())), Quoted(hour), Quoted(ButtonHours()));
}

void TfrmEnrConfig::ConfigChanged() {
  // Compares whole texts, so undoing a change by hand disables the button again. The null test
  // allows a call before the button is built.
  if (btnSave) btnSave->SetEnabled(ConfigSetText() != FShownConfig);
}

bool TfrmEnrConfig::SaveConfig() {
  // Only the row of the current user is updated; on failure the message is shown here, so callers
  // need not report it.
  const QString set = ConfigSetText();
  if (UPDATE(QStringLiteral("G_USERS"), set, QStringLiteral("CODE='%1'").arg(UserCode()))) return true;
  MsgError(QStringLiteral("Błąd podczas zapisu konfiguracji eksportu i importu!"));
  return false;
}

void TfrmEnrConfig::btnSaveClick() {
  // A refused save keeps the window and the lists as they are.
  if (SaveConfig()) SetModalResult(mrOk);
}

// ------------------------------------------------------------ field lists

void TfrmEnrConfig::ResetDbfFields(TLigStringGrid* AGrid) {
  const std::vector<TEnrExchangeField>& fields = EnrExchangeFields();
  // Starts at 1, so the heading stays. The other columns are not touched.
  for (int r = 1; r <= kRows; ++r) AGrid->SetCells(2, r, QString::fromLatin1(fields[std::size_t(r - 1)].DbfField));
  ConfigChanged();
}

bool TfrmEnrConfig::SaveDbfFieldsToFile(TLigStringGrid* AGrid, const QString& AFileName) {
  QStringList lines;
  for (int r = 0; r <= kRows; ++r) lines << AGrid->Cells(2, r);
  return WriteListFile(AFileName, lines, QStringLiteral("Błąd zapisu pliku ") + AFileName);
}

bool TfrmEnrConfig::LoadDbfFieldsFromFile(TLigStringGrid* AGrid, const QString& AFileName) {
  QStringList lines;
  if (!ReadListFile(AFileName, lines)) return false;
  for (int r = 0; r < lines.size() && r <= kRows; ++r) AGrid->SetCells(2, r, lines[r]);
  ConfigChanged();
  return true;
}

void TfrmEnrConfig::EditImportField() {
  const int row = sgImportDBF->Row();
  // Only the DBF name column can be edited, and only on a data row. The last test leaves quietly
  // when the input dialog's function is not set.
  if (sgImportDBF->Col() != 2 || row < 1 || row > kRows || !GetPluginParamValues) return;
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Proszę podać odpowiednik pola w pliku DBF"), sgImportDBF->Cells(1, row),
                            QStringLiteral("STRING"), sgImportDBF->Cells(2, row) + u' ', QString(), QString(), QString(),
                            QString(), shown, results))
    return;
  // Keeps what stands before the first "||", so "NAZW||X" gives "NAZW". trimmed() also removes the
  // space that was added to the value passed in.
  sgImportDBF->SetCells(2, row, results.section(QStringLiteral("||"), 0, 0).trimmed());
  ConfigChanged();
}

void TfrmEnrConfig::ExportCsvClick(int ACol, int ARow) {
  // Clicks on the heading row or outside the grid end here.
  if (ARow < 1 || ARow > kRows) return;
  if (ACol == 2) {
    sgExportCSV->SetCells(2, ARow, sgExportCSV->Cells(2, ARow) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
  } else if (ACol == 3) {
    const QString m = sgExportCSV->Cells(3, ARow);
    // A field without a dictionary has no mode to choose, so its cell stays at "0".
    if (m == QLatin1String("0")) return;
    // Goes round 1, 2, 3 and back to 1; it never reaches "0", which would lock the cell.
    sgExportCSV->SetCells(3, ARow, m == QLatin1String("1") ? QStringLiteral("2") : m == QLatin1String("2") ? QStringLiteral("3")
                                                                                                          : QStringLiteral("1"));
  } else {
    return;
  }
  sgExportCSV->Invalidate();
  ConfigChanged();
}

void TfrmEnrConfig::ToggleExportedFields() {
  // The first data row decides for all: if it is ticked, every row is cleared, otherwise every row
  // is ticked. A mixed list becomes uniform.
  const QString to = sgExportCSV->Cells(2, 1) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
  for (int r = 1; r <= kRows; ++r) sgExportCSV->SetCells(2, r, to);
  sgExportCSV->Invalidate();
  ConfigChanged();
}

QStringList TfrmEnrConfig::CsvEntries() const {
  QStringList out;
  // A ticked row in mode 2 gives "1;2". Row 0 gives its two headings, which keeps index and row
  // equal.
  for (int r = 0; r <= kRows; ++r) out << sgExportCSV->Cells(2, r) + u';' + sgExportCSV->Cells(3, r);
  return out;
}

bool TfrmEnrConfig::ApplyCsvEntries(const QStringList& AEntries) {
  // Checked whole before anything changes: a bad list changes nothing.
  for (int i = 1; i < AEntries.size() && i <= kRows; ++i) {
    const QString& e = AEntries[i];
    // An entry without a semicolon is no error: both passes skip it and its row keeps its values.
    if (!e.contains(u';')) continue;
    // The mode is everything after the first semicolon, so "1;2;3" yields "2;3" and fails the
    // length test below, while "1;2" passes.
    const QString flag = e.section(u';', 0, 0), mode = e.section(u';', 1).left(255);
    if ((flag != QLatin1String("0") && flag != QLatin1String("1")) || mode.size() != 1 || mode[0] < u'0' || mode[0] > u'3')
      return false;
  }
  // Starts at 0, unlike the check, because entry 0 holds heading texts that would not pass as flag
  // and mode.
  for (int i = 0; i < AEntries.size() && i <= kRows; ++i) {
    const QString& e = AEntries[i];
    if (!e.contains(u';')) continue;
    sgExportCSV->SetCells(2, i, e.section(u';', 0, 0));
    sgExportCSV->SetCells(3, i, e.section(u';', 1).left(255));
  }
  sgExportCSV->Invalidate();
  ConfigChanged();
  return true;
}

bool TfrmEnrConfig::SaveCsvToFile(const QString& AFileName) {
  return WriteListFile(AFileName, CsvEntries(), QStringLiteral("Błąd przy pobieraniu konfiguracji!"));
}

bool TfrmEnrConfig::LoadCsvFromFile(const QString& AFileName) {
  QStringList entries;
  // ReadListFile has already shown its message, so only a bad format is reported below.
  if (!ReadListFile(AFileName, entries)) return false;
  if (ApplyCsvEntries(entries)) return true;
  MsgError(QStringLiteral("Błąd podczas odczytu pliku.||Prawdopodobnie błędny format danych."));
  return false;
}

// ------------------------------------------------------------ shortcuts

void TfrmEnrConfig::ReadButtonHours(const QString& AText) {
  for (TLigSpeedButton* b : FHourBtns) b->Free();
  FHourBtns.clear();
  FHourTime.clear();
  for (int m : EnrReadButtonHours(AText)) {
    FHourTime << m;
    // Called once per time, since ButtonAdd works out the place from the number of buttons so far.
    // Captions follow in one go afterwards.
    ButtonAdd();
  }
  RelabelButtons();
  Sub->SetEnabled(!FHourTime.isEmpty());
}

void TfrmEnrConfig::AddClick() {
  int h = 0, m = 0;
  // Text that is no time adds nothing and shows no message.
  if (!ParseTimeText(AddTime->IBTime(), h, m)) return;
  const int t = h * 60 + m;
  int at = 0;
  while (at < FHourTime.size() && FHourTime[at] < t) ++at;
  // Inserted before the first time that is not earlier: 540 goes between 480 and 600. An equal
  // time is not refused and gives a second shortcut.
  FHourTime.insert(at, t);
  // The new button always goes last, whatever the place of its time; RelabelButtons then makes
  // button i show FHourTime[i] again.
  ButtonAdd();
  RelabelButtons();
  Sub->SetEnabled(true);
  ConfigChanged();
}

void TfrmEnrConfig::ButtonAdd() {
  const int p = int(FHourBtns.size());
  // Three buttons to a row. For p = 4 that is column 1, row 1, so left 8 + 35 = 43 and top 8 + 21
  // = 29.
  auto* b = PlaceControl<TLigSpeedButton>(this, LigPanel8, "", 8 + (p % 3) * 35, 8 + (p / 3) * 21, 35, 21);
  b->Font().SetSize(b->Font().Size() - 1);
  b->Tag = p;
  // A shared group lets one button at most stay pressed, and AllowAllUp lets the user release it.
  // SubClick reads that pressed state as the selection.
  b->SetGroupIndex(1);
  b->SetAllowAllUp(true);
  FHourBtns.push_back(b);
  FitShortcutPanel();
}

void TfrmEnrConfig::SubClick() {
  int pressed = -1;
  for (std::size_t i = 0; i < FHourBtns.size(); ++i)
    if (FHourBtns[i]->Down()) {
      pressed = int(i);
      // Released before the question, so no button stays pressed whichever way the user answers.
      FHourBtns[i]->SetDown(false);
      break;
    }
  if (pressed < 0) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz usunąć ten skrót czasowy?"))) return;
  FHourTime.removeAt(pressed);
  // The last button goes, not the pressed one, as the buttons differ only in caption and place.
  // Removing index 1 from 08:00, 09:00, 10:00 leaves two buttons relabelled 08:00 and 10:00,
  // without a gap.
  FHourBtns.back()->Free();
  FHourBtns.pop_back();
  RelabelButtons();
  Sub->SetEnabled(!FHourTime.isEmpty());
  FitShortcutPanel();
  ConfigChanged();
}

void TfrmEnrConfig::RelabelButtons() {
  // Bounded by both lists, so a call while their lengths differ does not read past either.
  for (std::size_t i = 0; i < FHourBtns.size() && int(i) < FHourTime.size(); ++i)
    FHourBtns[i]->SetCaption(HourText(FHourTime[int(i)]));
}

// Integer division gives the rows: 0 to 2 buttons give 1 * 21 + 16 = 37, and 3 give 2 * 21 + 16 =
// 58. A full row thus already leaves space for the next one.
void TfrmEnrConfig::FitShortcutPanel() { LigPanel8->SetHeight((int(FHourBtns.size()) + 3) / 3 * 21 + 16); }

void ShowEnrConfig() {
  // Made without an owner, so the unique_ptr alone destroys the window once ShowModal returns.
  std::unique_ptr<TfrmEnrConfig> form(Make<TfrmEnrConfig>(nullptr));
  form->ShowModal();
}

void InstallEnrConfig() {
  // Registers a factory under the class name; here the owner comes from whoever calls the factory,
  // unlike in ShowEnrConfig.
  RegisterModalWindow(QStringLiteral("TfrmEnrConfig"),
                      [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmEnrConfig>(AOwner); });
}
