/*
 * Lets the user choose which fields the Excel export writes and in which form their dictionary
 * values appear. The grid's cells are the only working copy: FormShow fills them with defaults and
 * lays the stored setting over them, clicks change the codes in them, and drawing turns the codes
 * into pictures. BuildStoredText and LoadStoredText convert between cells and text, both for the
 * setting and for field list files. Loading a file changes only the grid; the setting is written
 * when the close button is pressed.
 */
#include "students/exchange/taEwdConfig.h"

#include <QFile>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigStringGrid.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/CodePages.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "shell/main/taMain.h"
#include "students/exchange/taEwdExportFields.h"

namespace {

const QString FieldsFilter = QStringLiteral("Pliki z listą pól (*.LS)|*.LS|Wszystkie pliki (*.*)|*.*");
constexpr TColor DescriptionColor = 0xF5E7E2;  // red 226, green 231, blue 245

void DrawTick(TCanvas& C, int X, int Y) {
  C.Pen().SetColor(0x008000);
  C.Pen().SetWidth(1);
  // The second pass lies one pixel lower, which makes the tick two pixels thick with a pen of
  // width 1.
  for (int d = 0; d < 2; ++d) {
    C.MoveTo(X + 2, Y + 7 + d);
    C.LineTo(X + 5, Y + 10 + d);
    C.LineTo(X + 12, Y + 3 + d);
  }
}

// The dictionary modes' pictures, 16 by 16: a dash (no dictionary), a page
// of lines (full name), one short line (short name), a "#" (code).
void DrawMode(TCanvas& C, int X, int Y, const QString& AMode) {
  C.Pen().SetWidth(1);
  C.Brush().SetStyle(bsSolid);
  if (AMode == u"0") {
    C.Pen().SetColor(clGray);
    C.MoveTo(X + 4, Y + 8);
    C.LineTo(X + 12, Y + 8);
    return;
  }
  C.Pen().SetColor(0x804000);
  C.Brush().SetColor(clWhite);
  C.Rectangle(X + 1, Y + 1, X + 15, Y + 15);
  if (AMode == u"1") {
    // Draws at 4, 7 and 10, three lines within the frame.
    for (int y = 4; y <= 11; y += 3) {
      C.MoveTo(X + 3, Y + y);
      C.LineTo(X + 13, Y + y);
    }
  } else if (AMode == u"2") {
    C.MoveTo(X + 3, Y + 7);
    C.LineTo(X + 9, Y + 7);
  } else {
    // Two upright lines at 5 and 9 cross two level ones at 6 and 10. This branch takes every mode
    // other than "0", "1" and "2".
    for (int d : {5, 9}) {
      C.MoveTo(X + d, Y + 3);
      C.LineTo(X + d, Y + 13);
      C.MoveTo(X + 3, Y + d + 1);
      C.LineTo(X + 13, Y + d + 1);
    }
  }
  C.Brush().SetStyle(bsClear);
}

}  // namespace

TfrmEwdConfig::TfrmEwdConfig(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmEwdConfig::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEwdConfig"));
  SetCaption(QStringLiteral("Ewidencja: Konfiguracja"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 610, 560);
  lblHeader = PlaceControl<TLigLabel>(this, this, "lblHeader", 12, 8, 580, 20);
  lblHeader->SetCaption(QStringLiteral("Ewidencja - konfiguracja eksportu"));
  pcPages = PlaceControl<TPageControl>(this, this, "pcPages", 8, 32, 590, 450);
  tsExcel = Make<TTabSheet>(this);
  tsExcel->SetName(QStringLiteral("tsExcel"));
  tsExcel->SetCaption(QStringLiteral("Eksport EXCEL"));
  tsExcel->SetPageControl(pcPages);
  lblChoose = PlaceControl<TLigLabel>(this, tsExcel, "lblChoose", 6, 6, 300, 18);
  lblChoose->SetCaption(QStringLiteral("Zaznacz pola do eksportu:"));
  sgExportCSV = PlaceControl<TLigStringGrid>(this, tsExcel, "sgExportCSV", 6, 28, 545, 390);
  sgExportCSV->SetColCount(4);
  sgExportCSV->SetFixedCols(0);
  sgExportCSV->SetFixedRows(1);
  // Room for the header and one row for now; FormShow sets the real count.
  sgExportCSV->SetRowCount(2);
  sgExportCSV->SetDefaultRowHeight(20);
  sgExportCSV->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { sgExportCSVMouseUp(X, Y); };
  sgExportCSV->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState) {
    sgExportCSVDrawCell(ACol, ARow, R);
  };
  // Makes the small buttons to the right of the grid. They are 26 high and their tops, 28, 58 and
  // 88, stand 30 apart.
  const auto side = [this](const char* AName, const char* ACaption, const char* AHint, int ATop) {
    auto* b = PlaceControl<TLigBitBtn>(this, tsExcel, AName, 556, ATop, 26, 26);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetHint(QString::fromUtf8(AHint));
    b->SetShowHint(true);
    return b;
  };
  btnSaveExportedFieldsCSV = side("btnSaveExportedFieldsCSV", "Z", "Zapisz listę pól w DBF", 28);
  btnSaveExportedFieldsCSV->OnClick = [this](TObject*) { btnSaveExportedFieldsCSVClick(); };
  btnLoadExportedFieldsCSV = side("btnLoadExportedFieldsCSV", "O", "Otwórz listę pól dla DBF", 58);
  btnLoadExportedFieldsCSV->OnClick = [this](TObject*) { btnLoadExportedFieldsCSVClick(); };
  btnToggleExportedFieldsCSV =
      side("btnToggleExportedFieldsCSV", "±", "Zaznacz / odznacz wszystkie pola do eksportu", 88);
  btnToggleExportedFieldsCSV->OnClick = [this](TObject*) { btnToggleExportedFieldsCSVClick(); };
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 494, 490, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zamknij"));
  btnSave->OnClick = [this](TObject*) { btnSaveClick(); };
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmEwdConfig::FormShow() {
  const QString header[] = {QStringLiteral("Opis"), QStringLiteral("Pole"), QStringLiteral("Eksport"),
                            QStringLiteral("Słownik")};
  for (int c = 0; c < 4; ++c) sgExportCSV->SetCells(c, 0, header[c]);
  // The count includes the header in row 0, so field r sits in row r and the last one in row
  // EwdExportFieldCount - 1.
  sgExportCSV->SetRowCount(EwdExportFieldCount);
  const int widths[] = {250, 130, 60, 80};
  for (int c = 0; c < 4; ++c) sgExportCSV->SetColWidths(c, widths[c]);
  sgExportCSV->SetRowHeights(0, 22);
  // The defaults go in before the stored text is read, so a row the text does not cover stays
  // exported, with dictionary mode "1" or, for a field without a dictionary, "0".
  for (int r = 1; r < EwdExportFieldCount; ++r) {
    sgExportCSV->SetCells(colDescription, r, EwdConfigDescription(r));
    sgExportCSV->SetCells(colField, r, EwdConfigColumn(r));
    sgExportCSV->SetCells(colExport, r, QStringLiteral("1"));
    sgExportCSV->SetCells(colDictionary, r, EwdConfigHasDictionary(r) ? QStringLiteral("1") : QStringLiteral("0"));
  }
  const QString stored = TSettings::GetStr(EwdExcelExpFldsSetting);
  if (!stored.isEmpty())
    LoadStoredText(stored);
  else
    MsgWarning(QStringLiteral("Brak zapisanej konfiguracji eksportu danych.||Konfiguracja zostanie zainicjowana "
                              "ustawieniami domyślnymi."));
}

// Items belong to rows by position alone: item 3 goes to row 3, and item 0 to the header, for
// which BuildStoredText writes one too. A change in the order of the fields would therefore give
// older texts to the wrong rows. Surplus items are ignored, and after an exception the rows
// already set keep their new values.
bool TfrmEwdConfig::LoadStoredText(const QString& AText) {
  bool ok = true;
  try {
    const QStringList items = EwdExportItems(AText);
    for (int i = 0; i < items.size() && i < sgExportCSV->RowCount(); ++i) {
      QString flag, mode;
      // An item that cannot be split leaves its row as it was and does not stop the rest.
      if (!SplitEwdExportItem(items[i], flag, mode)) continue;
      sgExportCSV->SetCells(colExport, i, flag);
      sgExportCSV->SetCells(colDictionary, i, mode);
    }
  } catch (const Exception&) {
    MsgError(QStringLiteral("Błąd podczas odczytu pliku.||Prawdopodobnie błędny format danych."));
    ok = false;
  }
  // Stands outside the try, so this row has mode "1" after every load, whatever the text held and
  // even if reading it failed.
  sgExportCSV->SetCells(colDictionary, EwdTownSizeRow, QStringLiteral("1"));
  return ok;
}

bool TfrmEwdConfig::BuildStoredText(QString& AText) const {
  AText.clear();
  try {
    QStringList items;
    // Starts at the header row to keep each item's position equal to its row number, as
    // LoadStoredText expects. A ticked field in mode "2" gives "1;2".
    for (int r = 0; r < sgExportCSV->RowCount(); ++r)
      items << sgExportCSV->Cells(colExport, r) + u';' + sgExportCSV->Cells(colDictionary, r);
    AText = EwdExportText(items);
    return true;
  } catch (const Exception&) {
    MsgError(QStringLiteral("Błąd przy pobieraniu konfiguracji!"));
    // On failure the caller gets an empty text along with false, never half a configuration.
    AText.clear();
    return false;
  }
}

// Moves a cell to its next code: the export flag swaps "1" and "0", the dictionary mode runs 1, 2,
// 3 and back to 1. Mode "0" has no successor, so a field without a dictionary stays that way. The
// header and places outside the rows are ignored.
void TfrmEwdConfig::ClickCell(int ACol, int ARow) {
  if (ARow < 1 || ARow >= sgExportCSV->RowCount()) return;
  const QString v = sgExportCSV->Cells(ACol, ARow);
  if (ACol == colExport) {
    if (v == u"1") sgExportCSV->SetCells(ACol, ARow, QStringLiteral("0"));
    else if (v == u"0") sgExportCSV->SetCells(ACol, ARow, QStringLiteral("1"));
  } else if (ACol == colDictionary) {
    if (v == u"1") sgExportCSV->SetCells(ACol, ARow, QStringLiteral("2"));
    else if (v == u"2") sgExportCSV->SetCells(ACol, ARow, QStringLiteral("3"));
    else if (v == u"3") sgExportCSV->SetCells(ACol, ARow, QStringLiteral("1"));
  }
}

void TfrmEwdConfig::sgExportCSVMouseUp(int X, int Y) {
  // A point over no cell that leaves these at -1 is turned away by ClickCell's row check.
  int col = -1, row = -1;
  sgExportCSV->MouseToCell(X, Y, col, row);
  ClickCell(col, row);
  sgExportCSV->Invalidate();
}

void TfrmEwdConfig::sgExportCSVDrawCell(int ACol, int ARow, const TRect& R) {
  TCanvas& c = sgExportCSV->Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Font() = sgExportCSV->Font();
  c.Font().SetColor(clBlack);
  const QString text = sgExportCSV->Cells(ACol, ARow);
  if (ARow == 0) {
    c.Brush().SetColor(sgExportCSV->FixedColor());
    c.FillRect(R);
    c.Font().SetStyle(fsBold);
    c.Brush().SetStyle(bsClear);
    c.TextOut(R.Left + 3, R.Top + 2, text);
    return;
  }
  c.Brush().SetColor(ACol == colDescription || ACol == colField ? DescriptionColor : sgExportCSV->Color());
  c.FillRect(R);
  // With a clear brush the text is drawn over the background just filled, without a box of its
  // own.
  c.Brush().SetStyle(bsClear);
  if (ACol == colExport) {
    // The column is 60 wide and the tick spans 2 to 12 from its origin, so an offset of 23 puts it
    // at 25 to 35, about the middle.
    if (text == u"1") DrawTick(c, R.Left + 23, R.Top + 2);
  } else if (ACol == colDictionary) {
    // Centres the 16 pixel picture: in a column 80 wide it starts at 32.
    DrawMode(c, R.Left + (R.Right - R.Left - 16) / 2, R.Top + 2, text);
  } else {
    c.TextOut(R.Left + 3, R.Top + 2, text);
  }
}

bool TfrmEwdConfig::SaveFieldsFile(const QString& AFileName) const {
  QString text;
  // The text is built before the file is opened, because opening truncates it; a failure here
  // leaves an existing file as it was.
  if (!BuildStoredText(text)) return false;
  QFile f(AFileName);
  const QByteArray bytes = ToAnsi(text);
  // A write that takes fewer bytes than given counts as a failure too.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    MsgError(QStringLiteral("Błąd przy zapisie pliku: ") + AFileName);
    return false;
  }
  return true;
}

bool TfrmEwdConfig::LoadFieldsFile(const QString& AFileName) {
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Błąd odczytu pliku ") + AFileName);
    return false;
  }
  const QByteArray bytes = f.readAll();
  // readAll returns what it managed to read even after an error, so the error is checked before a
  // partial list can reach the grid.
  if (f.error() != QFileDevice::NoError) {
    MsgError(QStringLiteral("Błąd odczytu pliku ") + AFileName);
    return false;
  }
  const bool ok = LoadStoredText(FromAnsi(bytes));
  sgExportCSV->Invalidate();
  return ok;
}

void TfrmEwdConfig::btnSaveExportedFieldsCSVClick() {
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = QStringLiteral("LS");
  dialog.Filter = FieldsFilter;
  dialog.Title = QStringLiteral("Zapisz plik z listą pól ");
  if (dialog.Execute()) SaveFieldsFile(dialog.FileName);
}

void TfrmEwdConfig::btnLoadExportedFieldsCSVClick() {
  QString file;
  if (SelectOpenFile(FieldsFilter, QString(), file, QStringLiteral("Otwórz plik z listą pól "))) LoadFieldsFile(file);
}

void TfrmEwdConfig::btnToggleExportedFieldsCSVClick() {
  // Row 1 alone decides the direction: if it is ticked, all fields are cleared, otherwise all are
  // ticked, however mixed the others are.
  const QString to = sgExportCSV->Cells(colExport, 1) == u"1" ? QStringLiteral("0") : QStringLiteral("1");
  for (int r = 1; r < sgExportCSV->RowCount(); ++r) sgExportCSV->SetCells(colExport, r, to);
  sgExportCSV->Invalidate();
}

void TfrmEwdConfig::btnSaveClick() {
  QString text;
  // A text that could not be built is not stored: the setting keeps its value.
  if (BuildStoredText(text)) TSettings::SetValue(EwdExcelExpFldsSetting, text, -1);
  // Closes the window in either case; a failed build has already shown its message.
  SetModalResult(mrOk);
}

void RegisterEwdConfigWindow() {
  // Registers a way to make the window under its class name; the window itself is created when
  // that function is called.
  RegisterModalWindow(QStringLiteral("TfrmEwdConfig"),
                      [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmEwdConfig>(AOwner); });
}
