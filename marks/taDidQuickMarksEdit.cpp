/*
 * Reads the course entries of one student, one unit or one offer, lets their marks be typed,
 * picked or filled in bulk, and writes the changed ones back one at a time. FMode selects the
 * reader, and the three readers end in ShowMarksOfEntries, which loads the marks and builds the
 * grid with two columns for each mark number found. FRows holds mark codes while the grid shows
 * their short names, so an edit has to change both, and FsModifiedRows flags the entries to save.
 * InitMarkConfig must run before a repeated read, because it empties the lists of mark numbers
 * that the read fills again. Saving compares each flagged entry with what the database holds at
 * that moment and sends only the differences.
 */
#include "marks/taDidQuickMarksEdit.h"

#include <QScopeGuard>
#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/taExceptions.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Print.h"
#include "students/numbering/Tools.Common.h"

namespace {

const QString kGroup = QStringLiteral("VARGRP_QUICKMARKS");
// Separates the parts of FKey, which the readers take by position: four parts for a student, at
// least five for a unit or an offer.
const QString kSep = QStringLiteral("{#}");

QString False() { return AP::Session().CharFalse(); }

bool IsNullText(const QString& AValue) { return AValue.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0; }
// Only the comparison ignores case and surrounding blanks. A value that is not "NULL" comes back
// untrimmed, so the callers trim it where that matters.
QString NoNull(const QString& AValue) { return IsNullText(AValue) ? QString() : AValue; }

// The rows of a SELECT as name -> value maps (names as given, aliases kept).
bool SelectMaps(const QString& AID, const QString& AFields, const QString& ATables, const QString& AWhere,
                const QString& AOrder, std::vector<QHash<QString, QString>>& ARows) {
  TRows rows;
  if (!TOOL_SelectRows(AID, AFields, ATables, AWhere, AOrder, rows)) return false;
  // The field list is cut at its commas and each piece becomes the key of its value, such as
  // "C.ID" or "O.NAME". A field expression with a comma of its own would therefore shift the names
  // against the values.
  const QStringList names = AFields.split(u',');
  ARows.clear();
  for (const QStringList& r : rows) {
    QHash<QString, QString> m;
    for (int i = 0; i < names.size(); ++i) m.insert(names[i].trimmed(), NoNull(r.value(i)));
    ARows.push_back(std::move(m));
  }
  return true;
}

// A dictionary's name or short name of a code, empty when it has none.
QString DicText(const QString& ATable, const QString& ACode, bool AShort) {
  // The code goes into the condition as a number, so text that is not a whole number returns empty
  // without a query.
  bool number = false;
  const int cd = ACode.trimmed().toInt(&number);
  if (!number) return {};
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID12101009"), AShort ? QStringLiteral("SHT") : QStringLiteral("NME"), ATable,
                  QStringLiteral("CD=%1").arg(cd), QString(), rows);
  return rows.isEmpty() ? QString() : rows.first().value(0).trimmed();
}

int IntOf(const QString& AText, int ADefault = 0) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}

}  // namespace

// ---------------------------------------------------------------- creation

TfrmDidQuickMarksEdit::TfrmDidQuickMarksEdit(TComponent* AOwner, const QString& AKey, TQuickMarksEditMode AMode)
    : TLigForm(AOwner, fsMDIChild), FMode(AMode), FKey(AKey) {}

// The order matters: BuildWindow creates the controls that ReloadConfig fills, and ReloadConfig
// returns early while they do not exist. The entries are not read here; OpenQuickMarks calls
// ReadData after the caller has set the window up.
void TfrmDidQuickMarksEdit::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidQuickMarksEdit"));
  SetCaption(QStringLiteral("Dydaktyka: szybka edycja ocen"));
  SetBounds(0, 0, 1100, 660);
  InitMarkConfig();
  BuildWindow();
  ReloadConfig();
  odpPDate->SetDate(::Date());
  dpFillDate->SetDate(::Date());
  // Without changes the window closes at once. Otherwise Yes closes only if SaveMarks succeeds,
  // and No leads to a second question whose answer decides.
  OnCloseQuery = [this](TObject*, bool& ACanClose) {
    ACanClose = true;
    if (!FModified) return;
    if (!MsgQuestion(QStringLiteral("<big>Zapisać zmiany?</big>"), true)) {
      // Closing without saving takes a second answer: the typed marks go.
      ACanClose = MsgQuestion(QStringLiteral("Wprowadzone oceny nie zostaną zapisane.||Na pewno zamknąć okno?"), false);
      return;
    }
    // A failed save keeps the window open with the marks typed.
    ACanClose = SaveMarks();
    if (ACanClose) FModified = false;
  };
  // Only the student mode stores its sort index, which ReadData reads back the next time a student
  // is opened. caFree makes the closed window free itself, so pointers to it must not be used
  // afterwards.
  OnClose = [this](TObject*, TCloseAction& AAction) {
    if (FMode == qmemStudent) TSettings::SetValue(QStringLiteral("STUD_MARKS_SORT"), QString::number(FStdMarksSortIndx));
    InitMarkConfig();
    if (ofMajors) ofMajors->Reset();
    AAction = caFree;
  };
}

void TfrmDidQuickMarksEdit::BuildWindow() {
  auto label = [this](TWinControl* AParent, const char* AName, const QString& AText, int ALeft, int ATop, int AWidth,
                      bool ABold = false) {
    auto* l = PlaceControl<TLigLabel>(this, AParent, AName, ALeft, ATop, AWidth, 16);
    l->SetCaption(AText);
    if (ABold) l->Font().SetStyle(fsBold);
    return l;
  };
  // The three headers start hidden, and ReadData shows the one that belongs to the mode.
  auto header = [this](const char* AName) {
    auto* p = PlaceControl<TLigPanel>(this, this, AName, 0, 0, 1100, 30);
    p->SetAlign(alTop);
    p->SetVisible(false);
    return p;
  };
  opStdHdr = header("opStdHdr");
  label(opStdHdr, "lStd", QStringLiteral("Student :"), 8, 7, 60);
  olStudentInfo = label(opStdHdr, "olStudentInfo", QString(), 70, 7, 520, true);
  label(opStdHdr, "lSem", QStringLiteral("Semestr :"), 600, 7, 60);
  olSem = label(opStdHdr, "olSem", QString(), 664, 7, 300, true);
  opUnitHdr = header("opUnitHdr");
  label(opUnitHdr, "lUnit", QStringLiteral("Zajęcia :"), 8, 7, 60);
  olUnit = label(opUnitHdr, "olUnit", QString(), 70, 7, 520, true);
  label(opUnitHdr, "lSem2", QStringLiteral("Semestr :"), 600, 7, 60);
  olSem2 = label(opUnitHdr, "olSem2", QString(), 664, 7, 300, true);
  opOfferHdr = header("opOfferHdr");
  opOfferHdr->SetHeight(48);
  label(opOfferHdr, "lOfr", QStringLiteral("Kurs :"), 8, 6, 70);
  olOfr = label(opOfferHdr, "olOfr", QString(), 80, 6, 500, true);
  label(opOfferHdr, "lFrm", QStringLiteral("Forma :"), 600, 6, 70);
  olFrm = label(opOfferHdr, "olFrm", QString(), 672, 6, 300, true);
  label(opOfferHdr, "lTch", QStringLiteral("Prowadzący :"), 8, 26, 70);
  olTch = label(opOfferHdr, "olTch", QString(), 80, 26, 500, true);
  label(opOfferHdr, "lSem3", QStringLiteral("Semestr :"), 600, 26, 70);
  olSem3 = label(opOfferHdr, "olSem3", QString(), 672, 26, 300, true);

  opTop = PlaceControl<TLigPanel>(this, this, "opTop", 0, 30, 1100, 32);
  opTop->SetAlign(alTop);
  label(opTop, "lVis", QStringLiteral("Widoczność kolumn :"), 8, 8, 120);
  auto filter = [this](const char* AName, const char* ACaption, int ALeft, int AWidth) {
    auto* f = PlaceControl<TLigFilter>(this, opTop, AName, ALeft, 5, AWidth, 22);
    f->SetCaption(QString::fromUtf8(ACaption));
    f->SetItemSeparator(QStringLiteral(" + "));
    f->SaveFilter = false;
    return f;
  };
  ofZalCols = filter("ofZalCols", "Zaliczenia:", 130, 220);
  ofEgzCols = filter("ofEgzCols", "Egzaminy:", 356, 220);
  ofMajors = filter("ofMajors", "Kierunek:", 582, 300);
  ofMajors->DropDownCount = 20;
  // The two column filters only show or hide columns that are already loaded. The majors filter
  // further down changes the SQL condition instead, so it needs the lists emptied and the entries
  // read again.
  ofZalCols->OnCloseUp = [this](TObject*) { RefreshColsVisibility(); };
  ofEgzCols->OnCloseUp = [this](TObject*) { RefreshColsVisibility(); };
  ofMajors->OnCloseUp = [this](TObject*) {
    InitMarkConfig();
    ReadData();
  };

  opDetails = PlaceControl<TLigPanel>(this, this, "opDetails", 860, 62, 240, 598);
  opDetails->SetAlign(alRight);
  TLigPanel* d = opDetails;
  ocbMark = DidCaptioned<TLigComboBox>(this, d, "ocbMark", "Ocena :", 6, 6, 150, 22, 70);
  ocbMarkNo = DidCaptioned<TLigComboBox>(this, d, "ocbMarkNo", "Nr oceny :", 6, 32, 150, 22, 70);
  odpPDate = DidCaptioned<TLigDatePicker>(this, d, "odpPDate", "Data :", 76, 58, 150, 22);
  ocbOverwrite = DidCaptioned<TLigCheckBox>(this, d, "ocbOverwrite", "Nadpisz istniejące", 6, 84, 140, 20);
  obbFill = DidCaptioned<TLigBitBtn>(this, d, "obbFill", "&Wypełnij", 150, 82, 80, 26);
  obbAddZal = DidCaptioned<TLigBitBtn>(this, d, "obbAddZal", "Zaliczenie", 6, 116, 108, 26);
  obbAddEgz = DidCaptioned<TLigBitBtn>(this, d, "obbAddEgz", "Egzamin", 122, 116, 108, 26);
  btnUnReg = DidCaptioned<TLigBitBtn>(this, d, "btnUnReg", "Wypisz z zajęć", 6, 148, 224, 26);
  rbUpDown = DidCaptioned<TLigRadioButton>(this, d, "rbUpDown", "Z góry na dół", 6, 184, 110, 20);
  rbAllCols = DidCaptioned<TLigRadioButton>(this, d, "rbAllCols", "Wszystkie kolumny", 118, 184, 120, 20);
  rbUpDown->SetChecked(true);
  sgMarks = PlaceControl<TLigStringGrid>(this, d, "sgMarks", 6, 210, 226, 106);
  // Four columns by four rows give room for sixteen marks. The same layout is assumed by
  // FillQuickPick, by PickMark and by the drawing handler.
  sgMarks->SetColCount(4);
  sgMarks->SetRowCount(4);
  sgMarks->SetFixedCols(0);
  sgMarks->SetFixedRows(0);
  sgMarks->SetDefaultColWidth(55);
  sgMarks->SetDefaultRowHeight(25);
  chbFillDate = DidCaptioned<TLigCheckBox>(this, d, "chbFillDate", "Wpisuj datę", 6, 324, 100, 20);
  dpFillDate = PlaceControl<TLigDatePicker>(this, d, "dpFillDate", 110, 322, 120, 22);
  chbArchivalMarks = DidCaptioned<TLigCheckBox>(this, d, "chbArchivalMarks", "Pokaż oceny archiwalne", 6, 350, 180, 20);
  btnHint = PlaceControl<TLigBitBtn>(this, d, "btnHint", 200, 348, 30, 24);
  btnHint->SetCaption(QStringLiteral("?"));
  btnHint->SetHint(QStringLiteral("Pomoc na temat szybkiego wpisywania ocen"));
  pHint = PlaceControl<TLigPanel>(this, this, "pHint", 560, 400, 300, 150);
  pHint->SetVisible(false);
  auto* hint = PlaceControl<TLigLabel>(this, pHint, "lHint", 6, 6, 288, 138);
  hint->SetWordWrap(true);
  hint->SetCaption(QStringLiteral(
      "Kliknięcie oceny w tabeli szybkiego wyboru wpisuje ją do bieżącej komórki i przechodzi dalej wybraną metodą "
      "(z góry na dół lub po wszystkich kolumnach). Kliknięcie pustej komórki usuwa ocenę. Opcja \"Wpisuj datę\" "
      "decyduje, czy zmiana oceny wpisuje też datę podaną obok."));
  pSmallNavig = PlaceControl<TLigPanel>(this, d, "pSmallNavig", 6, 380, 226, 34);
  btnPrev = PlaceControl<TLigBitBtn>(this, pSmallNavig, "btnPrev", 2, 2, 30, 30);
  btnPrev->SetCaption(QStringLiteral("<"));
  btnPrev->SetHint(QStringLiteral("Poprzedni student na liście"));
  btnNext = PlaceControl<TLigBitBtn>(this, pSmallNavig, "btnNext", 36, 2, 30, 30);
  btnNext->SetCaption(QStringLiteral(">"));
  btnNext->SetHint(QStringLiteral("Następny student na liście"));
  btnSave = DidCaptioned<TLigBitBtn>(this, d, "btnSave", "Zapisz", 6, 424, 108, 30);
  btnClose = DidCaptioned<TLigBitBtn>(this, d, "btnClose", "Z&amknij", 122, 424, 108, 30);

  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 62, 860, 598);
  pMain->SetAlign(alClient);
  auto* pNav = PlaceControl<TLigPanel>(this, pMain, "pNav", 0, 560, 860, 36);
  pNav->SetAlign(alBottom);
  navMarks = PlaceControl<TLigNav>(this, pNav, "navMarks", 2, 2, 200, 32);
  navMarks->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) | NavBit(onbPrint));
  ogMarks = PlaceControl<TLigGrid>(this, pMain, "ogMarks", 0, 0, 860, 560);
  ogMarks->SetAlign(alClient);
  ogMarks->SetSimpleMode(true);
  ogMarks->SetInplaceEditing(true);
  ogMarks->SetCachedRows(100000);
  ogMarks->SetLigNavigator(navMarks);
  navMarks->SetLigGrid(ogMarks);

  Actions = Make<TActionList>(this);
  aSave = MakeAction(this, Actions, "aSave", "Ctrl+Enter", "Zapisz", [this] { SaveExecute(); });
  acUnReg = MakeAction(this, Actions, "acUnReg", "", "Wypisz z zajęć", [this] { Unregister(); });

  ogMarks->OnAfterCellChange = [this](TObject*, const QString& AText, const QString& AColName, int ARow) {
    CellChanged(AText, AColName, ARow);
  };
  ogMarks->OnCurrentRowChange = [this](TObject*) { EnableActions(); };
  ogMarks->OnSortColumns = [this](TObject*, TSortScheme*) { SortChanged(ogMarks->CurrentSortSchemeIndex()); };
  navMarks->OnButtonClick = [this](TObject*, TLigNavBtn ABtn) {
    if (ABtn == onbPrint) PrintMarks();
  };
  sgMarks->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
    int c = -1, r = -1;
    // MouseToCell fills the column and row. Both start at -1, so a click for which no cell is
    // reported picks nothing.
    sgMarks->MouseToCell(X, Y, c, r);
    if (c >= 0 && r >= 0) PickMark(c, r);
  };
  sgMarks->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& ARect, TGridDrawState) {
    // The marks run down the columns, so column 2, row 1 is mark 2 * 4 + 1 = 9. The size check is
    // needed because the cells after the last mark have no entry in slMarkARC.
    const int index = ACol * 4 + ARow;
    TCanvas& c = sgMarks->Canvas();
    const bool archival = index < slMarkARC.size() && slMarkARC[index] == QLatin1String("T");
    TColor back = sgMarks->Color();
    c.Font() = sgMarks->Font();
    if (archival) {
      // This takes 0x14 off each of the three colour bytes, so white 0xFFFFFF becomes 0xEBEBEB.
      // ColorToRGB comes first because a system colour is an index and not a colour value. The
      // bytes need to be at least 0x14, or the subtraction would borrow from the neighbouring one.
      back = TColor(int(ColorToRGB(back)) - 0x141414);
      c.Font().SetStyle(fsItalic);
      c.Font().SetColor(TColor(0x6F6F6F));
    }
    c.Brush().SetColor(back);
    c.FillRect(ARect);
    c.TextOut(ARect.Left + 3, ARect.Top + 2, sgMarks->Cells(ACol, ARow));
  };
  chbArchivalMarks->OnClick = [this](TObject*) { FillQuickPick(); };
  btnHint->OnClick = [this](TObject*) {
    const bool show = !pHint->Visible();
    // The hint panel belongs to the form and the button to the side panel, so the button's corner
    // is converted to form coordinates. With the button's right edge at 1090 and a panel 300 wide,
    // the panel starts at 790, which lines up their right edges.
    pHint->SetLeft(btnHint->ClientToParent(TPoint{btnHint->Width(), 0}, this).X - pHint->Width());
    pHint->SetTop(btnHint->ClientToParent(TPoint{0, btnHint->Height()}, this).Y + 1);
    pHint->SetVisible(show);
    if (show) pHint->BringToFront();
  };
  for (TLigComboBox* c : {ocbMark, ocbMarkNo}) c->OnChange = [this](TObject*) { FillChange(); };
  obbFill->OnClick = [this](TObject*) { GroupFill(); };
  obbAddZal->OnClick = [this](TObject*) { AddPassColumn(); };
  obbAddEgz->OnClick = [this](TObject*) { AddExamColumn(); };
  btnUnReg->OnClick = [this](TObject*) { Unregister(); };
  btnSave->OnClick = [this](TObject*) { SaveExecute(); };
  btnClose->OnClick = [this](TObject*) { CloseByButton(); };
  btnPrev->OnClick = [this](TObject*) { PrevStudent(); };
  btnNext->OnClick = [this](TObject*) { NextStudent(); };
  EnableActions();
}

void TfrmDidQuickMarksEdit::EnableActions() {
  // Until BuildWindow has made the actions there is nothing to set. Saving depends on FModified
  // alone, while unregistering needs the current grid row to lie between 1 and the number of
  // entries.
  if (!aSave) return;
  aSave->SetEnabled(FModified);
  btnSave->SetEnabled(FModified);
  acUnReg->SetEnabled(ogMarks->CurrentRow() >= 1 && ogMarks->CurrentRow() <= RowCountData());
  btnUnReg->SetEnabled(acUnReg->Enabled());
}

void TfrmDidQuickMarksEdit::FillChange() {
  // "0" is the key of the "---" items, so filling is offered only when both a mark and a mark
  // number are really chosen. GroupFill repeats the test for itself.
  obbFill->SetEnabled(ocbMark->Key() != QLatin1String("0") && !ocbMark->Key().isEmpty() &&
                      ocbMarkNo->Key() != QLatin1String("0") && !ocbMarkNo->Key().isEmpty());
}

// ---------------------------------------------------------------- configuration

void TfrmDidQuickMarksEdit::InitMarkConfig() {
  // AddMark adds a number to PassMarks or ExamMarks whenever its column is missing from FColumns,
  // and ReadEntries starts FColumns afresh. If the two lists were not emptied as well, a second
  // read would append the same numbers again and the grid would get its columns twice. Clearing
  // FModified also means that typed marks have to be saved before this call.
  FRows.clear();
  FColumns.clear();
  FModified = false;
  FOneSem = FOneFrm = FOneTch = false;
  const QString f = False();
  // Types 1 and 3 are passes, 2 and 4 are exams, the same split that AddMark makes by the mark's
  // kind. Archival numbers are left out of these limits.
  const QString pass = QStringLiteral("MARK_TYPE in (1,3) and ARC = '%1'").arg(f);
  const QString exam = QStringLiteral("MARK_TYPE in (2,4) and ARC = '%1'").arg(f);
  // The "No" limits are counts and the "ID" limits are codes. With the codes 1, 2 and 5 the count
  // is 3 and the highest code is 5. AddMarkColumn needs both: the count to know when to stop
  // adding, the codes to know where to search.
  FMarkConf.MaxPassNo = SQL::Count(QStringLiteral("CD"), QStringLiteral("DIC_MRKNO"), pass);
  FMarkConf.MaxExamNo = SQL::Count(QStringLiteral("CD"), QStringLiteral("DIC_MRKNO"), exam);
  auto first = [](const QString& AWhere, const QString& AOrder) {
    // A failed query and an empty result both give 0, which is not a real mark number, since
    // ReadMarkDictionaries leaves code 0 out.
    if (!QUICK_Select(QStringLiteral("CD"), QStringLiteral("DIC_MRKNO"), AWhere, AOrder) || QUICK_RowCount == 0) return 0;
    return QUICK_AsInteger(1, 0);
  };
  FMarkConf.MaxPassID = first(pass, QStringLiteral("CD DESC"));
  FMarkConf.MaxExamID = first(exam, QStringLiteral("CD DESC"));
  FMarkConf.MinPassID = first(pass, QStringLiteral("CD ASC"));
  FMarkConf.MinExamID = first(exam, QStringLiteral("CD ASC"));
  PassMarks.clear();
  ExamMarks.clear();
}

void TfrmDidQuickMarksEdit::ReadMarkDictionaries() {
  TRows rows;
  // Code 0 is not loaded because the editor uses "0" for no mark. The order of FMarks is kept in
  // the quick pick table and the mark combo, and it decides which mark is found first when a typed
  // text is looked up.
  FMarks.clear();
  if (TOOL_SelectRows(QStringLiteral("ID12101001"), QStringLiteral("CD, SHT, NME, VAL, ARC"), QStringLiteral("DIC_MARK"),
                      QStringLiteral("CD <> 0"), QStringLiteral("ARC, IDX, CD"), rows))
    for (const QStringList& r : rows)
      FMarks.push_back({r.value(0).trimmed(), r.value(1).trimmed(), r.value(2).trimmed(), r.value(3).trimmed(),
                        Char2Bool(r.value(4).trimmed())});
  FMarkNumbers.clear();
  rows.clear();
  if (TOOL_SelectRows(QStringLiteral("ID12101002"), QStringLiteral("CD, IDX, SHT, NME, MARK_TYPE, ARC"),
                      QStringLiteral("DIC_MRKNO"), QStringLiteral("CD <> 0"), QStringLiteral("IDX, CD"), rows))
    for (const QStringList& r : rows)
      FMarkNumbers.push_back({IntOf(r.value(0)), IntOf(r.value(1)), IntOf(r.value(4)), r.value(2).trimmed(),
                              r.value(3).trimmed(), Char2Bool(r.value(5).trimmed())});
}

void TfrmDidQuickMarksEdit::ReloadConfig() {
  TLigForm::ReloadConfig();
  // The base class's part has run by here, but without the controls there is nothing of this
  // window to fill.
  if (!ocbMark) return;
  ReadMarkDictionaries();
  QStringList all, current;
  for (const TQuickMark& m : FMarks) {
    const QString text = QStringLiteral("%1 (%2)").arg(m.NME, m.VAL);
    all << text;
    if (!m.ARC) current << text;
  }
  FMarksAllNames = all.join(QStringLiteral("\r\n"));
  FMarksCurNames = current.join(QStringLiteral("\r\n"));
  // Archival marks are left out of the combo only when the entries belong to the current semester
  // of the settings. In an older semester, or while no semester is known yet, they can still be
  // chosen.
  const bool currentSem = !FSem.isEmpty() && TASettings() && FSem == TASettings()->CurSem.trimmed();
  ocbMark->Clear();
  ocbMark->AddItem(QStringLiteral("---"), QStringLiteral("0"));
  for (const TQuickMark& m : FMarks)
    if (!currentSem || !m.ARC) ocbMark->AddItem(QStringLiteral("%1 (%2)").arg(m.NME, m.VAL), m.CD);
  ocbMark->SetItemIndex(0);
  ocbMark->SetDropDownCount(std::min(12, ocbMark->Items().Count()));
  FillQuickPick();
  ocbMarkNo->Clear();
  ocbMarkNo->AddItem(QStringLiteral("---"), QStringLiteral("0"));
  for (const TMarkNumber& n : FMarkNumbers)
    if (!n.ARC) ocbMarkNo->AddItem(n.NME, QString::number(n.CD));
  ocbMarkNo->SetItemIndex(0);
  ocbMarkNo->SetDropDownCount(std::min(12, ocbMarkNo->Items().Count()));
  // The majors below the university level, indented by their level.
  TRows majors;
  QStringList ids, names, shorts, arcs;
  if (TOOL_SelectRows(QStringLiteral("ID12101003"), QStringLiteral("ID, SHT, ARC, FAC, MJR, SPC, SPZ"),
                      QStringLiteral("D_MAJORS"), QStringLiteral("FAC <> 0"), QStringLiteral("UNV, FAC, MJR, SPC, SPZ"),
                      majors))
    for (const QStringList& r : majors) {
      // The first zero among MJR, SPC and SPZ gives the depth. MJR 5 with SPC 0 is level 1 and is
      // indented by two spaces; with all three set the level is 3 and the indent six.
      const int level = IntOf(r.value(4)) == 0 ? 0 : IntOf(r.value(5)) == 0 ? 1 : IntOf(r.value(6)) == 0 ? 2 : 3;
      ids << r.value(0).trimmed();
      names << QString(level * 2, u' ') + r.value(1).trimmed();
      shorts << r.value(1).trimmed();
      arcs << (Char2Bool(r.value(2).trimmed()) ? QStringLiteral("T") : QStringLiteral("N"));
    }
  ofMajors->InitItems(ids.join(u'|'), names.join(u'|'), shorts.join(u'|'), arcs.join(u'|'));
  ofMajors->Reset();
  FillChange();
}

void TfrmDidQuickMarksEdit::FillQuickPick() {
  // slMarkCD and slMarkARC run in parallel, one entry for each offered mark, and the cell's index
  // is used for both. They have to be filled together.
  slMarkCD.clear();
  slMarkARC.clear();
  for (const TQuickMark& m : FMarks) {
    if (m.ARC && !chbArchivalMarks->Checked()) continue;
    slMarkCD.append(m.CD);
    slMarkARC.append(m.ARC ? QStringLiteral("T") : QStringLiteral("N"));
  }
  // The sixteen cells are emptied first, so that when the archival marks are switched off no old
  // texts remain behind a shorter list.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) sgMarks->SetCells(c, r, QString());
  // Mark k goes to column k / 4 and row k % 4, so mark 5 lands in column 1, row 1. Marks beyond
  // the sixteenth do not fit here, but they can still be typed or taken from the combo.
  for (int k = 0; k < std::min(16, int(slMarkCD.size())); ++k) sgMarks->SetCells(k / 4, k % 4, MarkShort(slMarkCD[k]));
  sgMarks->Invalidate();
}

// An unknown code gives empty text. "0" is among them, as it is never loaded, which is why a
// removed mark shows as a blank cell.
QString TfrmDidQuickMarksEdit::MarkShort(const QString& ACode) const {
  for (const TQuickMark& m : FMarks)
    if (m.CD == ACode.trimmed()) return m.SHT;
  return {};
}

// A number missing from the dictionary is shown as its own digits, so a column always gets a
// readable title.
QString TfrmDidQuickMarksEdit::MarkNumberShort(int ANumber) const {
  for (const TMarkNumber& n : FMarkNumbers)
    if (n.CD == ANumber) return n.SHT;
  return QString::number(ANumber);
}

// ---------------------------------------------------------------- reading

bool TfrmDidQuickMarksEdit::ReadData() {
  opStdHdr->SetVisible(FMode == qmemStudent);
  opOfferHdr->SetVisible(FMode == qmemOffer);
  opUnitHdr->SetVisible(FMode == qmemUnit);
  ofMajors->SetEnabled(FMode == qmemOffer);
  // The previous and next buttons make sense only when the opener has handed over the student list
  // in LigGrid.
  pSmallNavig->SetVisible(LigGrid != nullptr);
  switch (FMode) {
    case qmemStudent: {
      // The setting holds a sort scheme index. Index 1 stands for the order by course and form,
      // which has to agree with the second scheme added in SetupStudentSortSchemes. Other values,
      // and a missing setting, read in the order of the entries' IDs.
      const QString setting = TSettings::GetStr(QStringLiteral("STUD_MARKS_SORT"));
      QString order = QStringLiteral("C.ID");
      if (!setting.trimmed().isEmpty()) {
        FStdMarksSortIndx = IntOf(setting);
        if (FStdMarksSortIndx == 1) order = QStringLiteral("C.OFR_CD, C.FRM_CD, C.ID");
      }
      FStdMarksSort = order;
      return ReadStudentMarks(FKey, order);
    }
    case qmemUnit:
      return ReadUnitMarks(FKey);
    case qmemOffer:
      return ReadOfferMarks(FKey);
  }
  return false;
}

bool TfrmDidQuickMarksEdit::ReadEntries(const QString& ATables, const QString& AFields, const QString& AWhere,
                                        const QString& AOrder) {
  FRows.clear();
  // FColumns starts with the selected fields, trimmed just as SelectMaps trims its keys, and the
  // mark columns join it later. AddMark relies on it to tell whether a mark number is already
  // known.
  FColumns = AFields.split(u',');
  for (QString& c : FColumns) c = c.trimmed();
  return SelectMaps(QStringLiteral("ID12101004"), AFields, ATables, AWhere, AOrder, FRows);
}

bool TfrmDidQuickMarksEdit::ReadStudentMarks(const QString& AKey, const QString& AOrder) {
  // The parts are university, album, degree number and semester. StepStudent builds its key in the
  // same order.
  const QStringList k = AKey.split(kSep);
  if (k.size() < 4) {
    MsgError(QStringLiteral("(TfrmDidQuickMarksEdit.ReadStudentMarks) Błędny format klucza!"));
    return false;
  }
  try {
    FSem = k[3].trimmed();
    olStudentInfo->SetCaption(GetStudentIdent(IntOf(k[0]), IntOf(k[1]), IntOf(k[2])));
    olSem->SetCaption(TOOL_GetSemesterNameStr(FSem));
    // The joins are left joins, so an entry without a unit or without a form record is still
    // listed. FR brings the closing form set for the course form and U the one set for the unit;
    // FillGrid decides which of them applies.
    const QString tables = QStringLiteral(
                               "%1 C left join %2 O on (O.CODE=C.OFR_CD) left join %3 FR on (C.OFR_CD=FR.OFR_CD and "
                               "C.FRM_CD=FR.CODE) left join %4 U  on (C.UTS_CD=U.CODE and C.SEM=U.SEM)")
                               .arg(QStringLiteral("D_COURSES"), QStringLiteral("D_OFFER"), QStringLiteral("D_OFRFRM"),
                                    QStringLiteral("D_UNITS"));
    const QString where = QStringLiteral("C.UNV=%1 and C.ALBUM=%2 and C.DEGNO=%3 and C.SEM=%4 and C.DEL='%5'")
                              .arg(DidQuoted(k[0].trimmed()), DidQuoted(k[1].trimmed()), DidQuoted(k[2].trimmed()),
                                   DidQuoted(FSem), False());
    if (!ReadEntries(tables, QStringLiteral("C.ID,C.UTS_CD,C.OFR_CD,C.FRM_CD,O.SNAME,O.NAME,FR.CLOSING,U.CLOSING"), where,
                     AOrder))
      return false;
    // An empty result has to stop here. ReadMarksOfEntries builds an "in (...)" list from the
    // entries' IDs, and without entries that list would be empty.
    if (FRows.empty()) {
      MsgWarning(QStringLiteral("Brak wpisów dla wybranego studenta w semestrze <b>") + olSem->Caption() +
                 QStringLiteral("</b>"));
      CloseWhenShown();
      return false;
    }
    return ShowMarksOfEntries();
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TfrmDidQuickMarksEdit.ReadStudentMarks) Nieznany błąd!||") + QString::fromUtf8(e.what()));
    return false;
  }
}

bool TfrmDidQuickMarksEdit::ReadUnitMarks(const QString& AKey) {
  // Part 0 is the unit code, 1 the semester and 3 the course form, while 2 and 4 go into the
  // caption as they are. PrintMarks also takes an optional part 5 as the title.
  const QStringList k = AKey.split(kSep);
  if (k.size() < 5) {
    MsgError(QStringLiteral("(TfrmDidQuickMarksEdit.ReadUnitMarks) Błędny format klucza!"));
    return false;
  }
  try {
    FSem = k[1].trimmed();
    const QString tables = QStringLiteral("D_COURSES C left join E_STUDENTS S on (C.UNV=S.UNV and C.ALBUM=S.ALBUM and "
                                          "C.DEGNO=S.DEGNO)");
    // The student columns come from a left join, so REC_KIND is NULL for an entry without a
    // student record. "not in" is not true for NULL, and such an entry is left out as well.
    const QString where = QStringLiteral("C.UTS_CD=%1 and C.SEM=%2 and C.DEL='%3' and (S.REC_KIND not in (3,103))")
                              .arg(DidQuoted(k[0]), DidQuoted(FSem), False());
    if (!ReadEntries(tables,
                     QStringLiteral("C.ID,C.UNV,C.ALBUM,C.DEGNO,S.NAME,S.FORENAME,S.SEX,C.FAC,C.MJR,C.SPC,C.SSYS,C.STYP,"
                                    "C.SEMNO,C.YEARNO"),
                     where, QStringLiteral("S.NAME,S.FORENAME,C.ID")))
      return false;
    if (FRows.empty()) {
      MsgWarning(QStringLiteral("Brak wpisów na wybrane zajęcia"));
      CloseWhenShown();
      return false;
    }
    // UnitCodeFromDB turns the stored code into the one shown, while the condition above uses the
    // stored form.
    olUnit->SetCaption(UnitCodeFromDB(k[0]).trimmed() + QStringLiteral(" / ") + k[2].trimmed() + u' ' + k[4].trimmed() +
                       QStringLiteral(" / ") + DicText(QStringLiteral("DIC_CRSFRM"), k[3], false));
    olSem2->SetCaption(TOOL_GetSemesterNameStr(FSem));
    return ShowMarksOfEntries();
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TfrmDidQuickMarksEdit.ReadUnitMarks) Nieznany błąd!||") + QString::fromUtf8(e.what()));
    return false;
  }
}

QString TfrmDidQuickMarksEdit::MajorsCondition() const {
  QString terms;
  const QStringList ids = ofMajors->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts);
  // Nothing checked means no restriction on majors, not an empty result.
  if (ofMajors->NoneChecked()) return {};
  for (const QString& id : ids) {
    TRows rows;
    // An ID that is not a number is looked up as -1. A major that cannot be read is skipped, and
    // the others still count.
    if (!TOOL_SelectRows(QStringLiteral("ID12101005"), QStringLiteral("FAC, MJR, SPC, SPZ"), QStringLiteral("D_MAJORS"),
                         QStringLiteral("ID=%1").arg(IntOf(id, -1)), QString(), rows) ||
        rows.isEmpty())
      continue;
    const int fac = IntOf(rows[0].value(0)), mjr = IntOf(rows[0].value(1)), spc = IntOf(rows[0].value(2)),
              spz = IntOf(rows[0].value(3));
    // The first zero level ends the condition, so a choice covers everything beneath it. FAC 2,
    // MJR 5, SPC 0 gives "C.FAC=2 and C.MJR=5" and matches each specialty of that major.
    if (mjr == 0)
      terms += QStringLiteral(" or (C.FAC=%1)").arg(fac);
    else if (spc == 0)
      terms += QStringLiteral(" or (C.FAC=%1 and C.MJR=%2)").arg(fac).arg(mjr);
    else if (spz == 0)
      terms += QStringLiteral(" or (C.FAC=%1 and C.MJR=%2 and C.SPC=%3)").arg(fac).arg(mjr).arg(spc);
    else
      terms += QStringLiteral(" or (C.FAC=%1 and C.MJR=%2 and C.SPC=%3 and C.SPZ=%4)").arg(fac).arg(mjr).arg(spc).arg(spz);
  }
  // Each term begins with " or ", four characters, so this drops the first one: " or (C.FAC=2)"
  // becomes "(C.FAC=2)". The brackets added around the terms keep the "or" from loosening the
  // conditions that stand before them.
  terms = terms.mid(4);
  return terms.isEmpty() ? QString() : QStringLiteral(" and (") + terms + u')';
}

bool TfrmDidQuickMarksEdit::ReadOfferMarks(const QString& AKey) {
  // The parts are offer, semester, form, teacher and branch: the string returned by
  // GetOfferQMEOptions with the offer code put in front.
  const QStringList k = AKey.split(kSep);
  if (k.size() < 5) {
    MsgError(QStringLiteral("(TfrmDidQuickMarksEdit.ReadOfferMarks) Błędny format klucza!"));
    return false;
  }
  try {
    FSem = k[1].trimmed();
    const QString offer = k[0].trimmed(), form = k[2].trimmed(), teacher = k[3].trimmed(), branch = k[4].trimmed();
    QString where = QStringLiteral("C.OFR_CD=%1 and C.DEL='%2' and (S.REC_KIND not in (3,103))").arg(DidQuoted(offer), False());
    if (branch != QLatin1String("0")) where += QStringLiteral(" and C.BRANCH=") + DidQuoted(branch);
    // "0" means all semesters. When a single one is chosen, FOneSem lets FillGrid hide the
    // semester column, which would repeat one value in each row. FOneFrm and FOneTch do the same
    // for the form and the teacher.
    if (IntOf(FSem) != 0) {
      where += QStringLiteral(" and C.SEM=") + DidQuoted(FSem);
      FOneSem = true;
    }
    // There are three cases: a number selects that form, "NULL" adds no condition, and "0" or
    // another text asks for entries that have any form.
    if (IntOf(form) != 0) {
      where += QStringLiteral(" and C.FRM_CD=") + DidQuoted(form);
      FOneFrm = true;
    } else if (!IsNullText(form)) {
      where += QStringLiteral(" and (not C.FRM_CD is NULL)");
    }
    // An empty or "NULL" teacher selects the entries without one, stored either as NULL or as an
    // empty string. "0" means all teachers and adds nothing.
    if (teacher.isEmpty() || IsNullText(teacher)) {
      where += QStringLiteral(" and ((C.TCH_CD is NULL) or (C.TCH_CD = ''))");
    } else if (teacher != QLatin1String("0")) {
      where += QStringLiteral(" and C.TCH_CD=") + DidQuoted(teacher);
      FOneTch = true;
    }
    where += MajorsCondition();
    const QString tables = QStringLiteral(
        "D_COURSES C left join E_STUDENTS S on (C.UNV=S.UNV and C.ALBUM=S.ALBUM and C.DEGNO=S.DEGNO) left join "
        "E_TEACHERS T on (C.TCH_CD=T.CODE) left join D_OFRFRM FR on (C.OFR_CD=FR.OFR_CD and C.FRM_CD=FR.CODE)");
    if (!ReadEntries(tables,
                     QStringLiteral("C.ID,C.SEM,C.FRM_CD,C.UNV,C.ALBUM,C.DEGNO,S.NAME,S.FORENAME,S.FINNO,S.SEX,S.STATUS,"
                                    "T.DEGREE,T.NAME,T.FORENAME,C.FAC,C.MJR,C.SPC,C.SSYS,C.STYP,C.SEMNO,C.YEARNO,C.CP,"
                                    "FR.CLOSING,FR.HR"),
                     where, QStringLiteral("S.NAME,S.FORENAME,C.ID")))
      return false;
    if (FRows.empty()) {
      MsgWarning(QStringLiteral("Brak wpisów na wybrane zajęcia"));
      // The majors filter may be what emptied the result, so it is reset and does not narrow the
      // next read.
      ofMajors->Reset();
      CloseWhenShown();
      return false;
    }
    ShowOfferHeader(offer, FSem, FRows[0].value(QStringLiteral("C.CP")), teacher, form);
    return ShowMarksOfEntries();
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TfrmDidQuickMarksEdit.ReadOfferMarks) Nieznany błąd!||") + QString::fromUtf8(e.what()));
    return false;
  }
}

void TfrmDidQuickMarksEdit::ShowOfferHeader(const QString& AOffer, const QString& ASem, const QString& ACP,
                                            const QString& ATeacher, const QString& AForm) {
  // The offer, form and credit points are kept in fields because PrintMarks hands them to the
  // templates later. If the offer is not found, OfferCode and OfferName keep what they held.
  TRows rows;
  if (TOOL_SelectRows(QStringLiteral("ID12101006"), QStringLiteral("CODE,SNAME,NAME"), QStringLiteral("D_OFFER"),
                      QStringLiteral("CODE=") + DidQuoted(AOffer), QString(), rows) &&
      !rows.isEmpty()) {
    OfferCode = rows[0].value(0).trimmed();
    OfferName = rows[0].value(2).trimmed();
  }
  FFrmCD = AForm;
  FCP = ACP;
  const QString sem = ASem == QLatin1String("0") ? QStringLiteral("wszystkie") : DicText(QStringLiteral("DIC_SEM"), ASem, false);
  const QString form = AForm == QLatin1String("0") ? QStringLiteral("wszystkie") : DicText(QStringLiteral("DIC_CRSFRM"), AForm, false);
  QString teacher;
  // "0" is not looked up, as it stands for all teachers. A code with no teacher record leaves the
  // caption empty.
  if (ATeacher == QLatin1String("0")) {
    teacher = QStringLiteral("wszyscy");
  } else {
    rows.clear();
    if (TOOL_SelectRows(QStringLiteral("ID12101007"), QStringLiteral("CODE,DEGREE,NAME,FORENAME"), QStringLiteral("E_TEACHERS"),
                        QStringLiteral("CODE=") + DidQuoted(ATeacher), QString(), rows) &&
        !rows.isEmpty())
      teacher = TOOL_GetDegreeName(rows[0].value(1).trimmed()) + u' ' + rows[0].value(2).trimmed() + u' ' +
                rows[0].value(3).trimmed();
  }
  olOfr->SetCaption(OfferName + QStringLiteral(" - ") + OfferCode);
  olFrm->SetCaption(form);
  olSem3->SetCaption(sem);
  olTch->SetCaption(teacher);
}

// The marks of the entries read, then the grid built and shown; every mode
// ends its read with this.
bool TfrmDidQuickMarksEdit::ShowMarksOfEntries() {
  // The marks come first because they decide which columns exist. The filters are then built from
  // the mark numbers, the grid gets its columns, and only after that can the visibility be set on
  // them. Passing false checks each filter item, and passing true starts with no row flagged as
  // modified.
  if (!ReadMarksOfEntries()) return false;
  RefreshColFilters(false);
  FillGrid(true);
  RefreshColsVisibility();
  return true;
}

bool TfrmDidQuickMarksEdit::ReadMarksOfEntries() {
  QStringList ids;
  for (const auto& r : FRows) ids << r.value(QStringLiteral("C.ID")).trimmed();
  std::vector<QHash<QString, QString>> marks;
  // The order by MR.IDX also sets the order of the columns, since AddMark appends a number the
  // first time it meets it.
  if (!SelectMaps(QStringLiteral("ID12101008"), QStringLiteral("CR.ID,CR.CRS_ID,CR.DEL,CR.KIND,CR.MARK_NO,CR.MARK,CR.PDATE"),
                  QStringLiteral("D_CRSMRK CR LEFT JOIN DIC_MRKNO MR ON (CR.MARK_NO=MR.CD)"),
                  QStringLiteral("CR.DEL='%1' and CR.CRS_ID in (%2)").arg(False(), ids.join(u',')),
                  QStringLiteral("MR.IDX, CR.ID"), marks))
    return false;
  for (const auto& m : marks) {
    // The row stays -1 when no entry has the mark's CRS_ID. AddMark reports that, and the whole
    // read fails.
    int row = -1;
    for (int i = 0; i < RowCountData(); ++i)
      if (FRows[size_t(i)].value(QStringLiteral("C.ID")).trimmed() == m.value(QStringLiteral("CR.CRS_ID")).trimmed()) row = i;
    if (!AddMark(m, row)) return false;
  }
  return true;
}

void TfrmDidQuickMarksEdit::AddMarkColumns(const QString& APrefix, int ANumber) {
  const QString n = QString::number(ANumber);
  // Number 3 under "ZAL_" gives "ZAL_3", "ZAL_MARK_NO3" and "ZAL_PDATE3". A column that is already
  // known is passed over, so its values are not blanked.
  for (const QString& c : {APrefix + n, APrefix + QStringLiteral("MARK_NO") + n, APrefix + QStringLiteral("PDATE") + n}) {
    if (FColumns.contains(c)) continue;
    FColumns << c;
    for (auto& r : FRows) r.insert(c, QString());
  }
}

bool TfrmDidQuickMarksEdit::AddMark(const QHash<QString, QString>& AMark, int ACourseRow) {
  if (ACourseRow < 0) {
    MsgError(QStringLiteral("(AddMark) Błąd podczas dodawania oceny ACrs = nil !!!"));
    return false;
  }
  const QString kind = AMark.value(QStringLiteral("CR.KIND")).trimmed();
  const bool exam = kind == QLatin1String("2") || kind == QLatin1String("4");
  const QString p = exam ? QStringLiteral("EGZ_") : QStringLiteral("ZAL_");
  bool ok = false;
  const int n = AMark.value(QStringLiteral("CR.MARK_NO")).trimmed().toInt(&ok);
  if (!ok) {
    MsgError(QStringLiteral("(TfrmDidQuickMarksEdit.AddMark) Nieznany błąd!"));
    return false;
  }
  // The number joins the list only together with its columns, which keeps each number in the list
  // once. If an entry has two marks with the same number, the one read later is the one shown.
  if (!FColumns.contains(p + QString::number(n))) {
    (exam ? ExamMarks : PassMarks).append(n);
    AddMarkColumns(p, n);
  }
  auto& row = FRows[size_t(ACourseRow)];
  // The row keeps the mark's code, not its short name. The number is stored beside it, and
  // CollectAndSave uses it to find the database row that the value came from.
  row[p + QString::number(n)] = AMark.value(QStringLiteral("CR.MARK")).trimmed();
  row[p + QStringLiteral("MARK_NO") + QString::number(n)] = QString::number(n);
  row[p + QStringLiteral("PDATE") + QString::number(n)] = AMark.value(QStringLiteral("CR.PDATE")).trimmed();
  return true;
}

QString TfrmDidQuickMarksEdit::Value(int ARow, const QString& AColName) const {
  // Rows count from 0 here, while the grid counts data rows from 1, so callers holding a grid row
  // pass it minus one. Outside the range reading gives empty text and SetValue does nothing.
  if (ARow < 0 || ARow >= RowCountData()) return {};
  return FRows[size_t(ARow)].value(AColName);
}

void TfrmDidQuickMarksEdit::SetValue(int ARow, const QString& AColName, const QString& AValue) {
  if (ARow < 0 || ARow >= RowCountData()) return;
  FRows[size_t(ARow)][AColName] = AValue;
}

void TfrmDidQuickMarksEdit::SetModifiedRow(int ARow) {
  while (FsModifiedRows.size() < RowCountData()) FsModifiedRows += u'N';
  if (ARow >= 0 && ARow < FsModifiedRows.size()) FsModifiedRows[ARow] = u'T';
}

// ---------------------------------------------------------------- the grid

void TfrmDidQuickMarksEdit::SetupStudentSortSchemes() {
  TSortSchemeList* s = ogMarks->SortSchemeList();
  // FillGrid runs again and again, but the schemes may be added only once, or their indexes would
  // no longer match the stored setting.
  if (s->Count() > 0) return;
  auto add = [s](const char* AName, const QStringList& ACols, const QStringList& AFields) {
    s->AddScheme(QString::fromUtf8(AName), ACols, AFields, QStringList(ACols.size(), QStringLiteral("0")),
                 std::vector<TTAColDataType>(size_t(ACols.size()), dtString),
                 std::vector<TColumnSortDir>(size_t(ACols.size()), sdAsc), true);
  };
  // The position of a scheme is its saved index, so a new one belongs at the end. The second list
  // names the SQL fields from which SortChanged gets its ORDER BY, and the entry's ID comes last
  // to keep equal rows in a fixed order.
  add("Chronologicznie", {"ID"}, {"C.ID"});
  add("Wg kodu kursu i kodu ramówki", {"OFR_CD", "FRM_CD", "ID"}, {"C.OFR_CD", "C.FRM_CD", "C.ID"});
  add("Wg kodu zajęć", {"UTS_CD", "ID"}, {"C.UTS_CD", "C.ID"});
  add("Wg pełnej nazwy kursu", {"NAME", "ID"}, {"O.NAME", "C.ID"});
}

// Rebuilds the columns and rows from FRows and the two mark lists. AResetFlags is true after a
// fresh read; false keeps the flags of rows already edited, as when a column is added or one entry
// removed.
void TfrmDidQuickMarksEdit::FillGrid(bool AResetFlags) {
  struct TCol {
    const char* Name;
    const char* Title;
    int Width;
  };
  std::vector<TCol> fixed;
  QStringList extra;
  switch (FMode) {
    case qmemStudent:
      fixed = {{"UTS_CD", "Zajęcia", 65}, {"OFR_CD", "Kurs", 230}, {"FRM_CD", "Forma", 43}, {"MERG_CLOSING", "Zakończenie", 85}};
      // The extra columns are added hidden. They feed the merged columns, the row's key,
      // RowClosing and the printout's lists.
      extra = {"ID", "OFRFRM_CLOSING", "UNIT_CLOSING", "NAME"};
      break;
    case qmemUnit:
      fixed = {{"UNV", "Uczelnia", 40},   {"FAC", "Wydział", 40},  {"MJR", "Kierunek", 40}, {"SPC", "Specjalność", 40},
               {"SSYS", "System", 50},    {"STYP", "Dyplom", 50},  {"SEMNO", "Semestr", 50}, {"YEARNO", "Rok", 50},
               {"ALBUM", "Album", 60},    {"DEGNO", "Fakultet", 30}, {"MERGED_NAME", "Nazwisko i imię", 180}};
      extra = {"ID", "NAME", "FORENAME"};
      break;
    case qmemOffer:
      fixed = {{"SEM", "Semestr", 60},     {"FRM_CD", "Forma", 60},   {"MERGED_TEACHER", "Prowadzący", 160},
               {"UNV", "Uczelnia", 40},    {"FAC", "Wydział", 40},    {"MJR", "Kierunek", 40},
               {"SPC", "Specjalność", 40}, {"SSYS", "System", 50},    {"STYP", "Dyplom", 50},
               {"SEMNO", "Semestr", 50},   {"YEARNO", "Rok", 50},     {"ALBUM", "Album", 60},
               {"FINNO", "Finno", 80},     {"DEGNO", "Fakultet", 30}, {"MERGED_STUDENT", "Student", 160}};
      extra = {"ID", "TCH_DEGREE", "TCH_NAME", "TCH_FORENAME", "NAME", "FORENAME", "OFRFRM_CLOSING", "OFRFRM_HR", "STATUS"};
      break;
  }
  QStringList names, titles;
  for (const TCol& c : fixed) {
    names << QString::fromLatin1(c.Name);
    titles << QString::fromUtf8(c.Title);
  }
  auto markCols = [&](const QList<int>& AList, const QString& APrefix, const QString& ATitle) {
    for (int n : AList) {
      // Only the mark and its date become grid columns. The matching "MARK_NO" value lives in
      // FRows alone.
      names << APrefix + QString::number(n) << APrefix + QStringLiteral("PDATE") + QString::number(n);
      titles << ATitle + MarkNumberShort(n) << QStringLiteral("Data ") + MarkNumberShort(n);
    }
  };
  markCols(PassMarks, QStringLiteral("ZAL_"), QStringLiteral("Zal "));
  markCols(ExamMarks, QStringLiteral("EGZ_"), QStringLiteral("Egz "));
  ogMarks->SetColCount(0);
  ogMarks->ColNames()->Clear();
  ogMarks->ColNamesEx()->Clear();
  ogMarks->ColTitles()->Clear();
  for (int i = 0; i < names.size(); ++i) ogMarks->AddColumn(names[i], titles[i], false);
  for (const QString& e : extra) ogMarks->AddColumn(e, QString(), true);
  ogMarks->DefineKeyColumns(QStringLiteral("ID"));
  // The columns of the entry itself are read-only, and the mark and date columns that follow them
  // can be edited. The names list holds the fixed ones first, which is why the second loop starts
  // at their count.
  for (const TCol& c : fixed) {
    ogMarks->SetColWidth(QString::fromLatin1(c.Name), c.Width);
    ogMarks->SetColReadOnly(QString::fromLatin1(c.Name), true);
  }
  for (int i = int(fixed.size()); i < names.size(); ++i) {
    ogMarks->SetColWidth(names[i], names[i].contains(QLatin1String("PDATE")) ? 88 : 47);
    ogMarks->SetColReadOnly(names[i], false);
  }
  const auto majorLevels = [this] {
    for (const char* c : {"UNV", "FAC", "MJR", "SPC"}) SetDictionaryColumn(ogMarks, QString::fromLatin1(c), QStringLiteral("MAJORS_") + QString::fromLatin1(c));
  };
  switch (FMode) {
    case qmemStudent:
      SetDictionaryColumn(ogMarks, QStringLiteral("FRM_CD"), QStringLiteral("DIC_CRSFRM"));
      SetDictionaryColumn(ogMarks, QStringLiteral("OFRFRM_CLOSING"), QStringLiteral("DIC_CRSCLOSE"));
      SetDictionaryColumn(ogMarks, QStringLiteral("UNIT_CLOSING"), QStringLiteral("DIC_CRSCLOSE"));
      ogMarks->SetColumnDataTypeMerged(QStringLiteral("MERG_CLOSING"), QStringLiteral("OFRFRM_CLOSING,UNIT_CLOSING"),
                                       QStringLiteral("||"), cmmNormal);
      SetupStudentSortSchemes();
      break;
    case qmemUnit:
      SetDictionaryColumn(ogMarks, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
      SetDictionaryColumn(ogMarks, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
      majorLevels();
      ogMarks->SetColumnDataTypeMerged(QStringLiteral("MERGED_NAME"), QStringLiteral("NAME,FORENAME"), QStringLiteral("| |"),
                                       cmmNormal);
      for (const char* c : {"UNV", "FAC", "MJR", "SPC", "SSYS", "STYP", "SEMNO", "YEARNO", "DEGNO"})
        ogMarks->SetColVisible(QString::fromLatin1(c), false);
      break;
    case qmemOffer:
      SetDictionaryColumn(ogMarks, QStringLiteral("SEM"), QStringLiteral("DIC_SEM"), true);
      SetDictionaryColumn(ogMarks, QStringLiteral("TCH_DEGREE"), QStringLiteral("DIC_DEGREE"));
      SetDictionaryColumn(ogMarks, QStringLiteral("FRM_CD"), QStringLiteral("DIC_CRSFRM"));
      SetDictionaryColumn(ogMarks, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"));
      SetDictionaryColumn(ogMarks, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"));
      SetDictionaryColumn(ogMarks, QStringLiteral("OFRFRM_CLOSING"), QStringLiteral("DIC_CRSCLOSE"));
      majorLevels();
      ogMarks->SetColumnDataTypeMerged(QStringLiteral("MERGED_TEACHER"), QStringLiteral("TCH_DEGREE,TCH_NAME,TCH_FORENAME"),
                                       QStringLiteral("| | |"), cmmNormal);
      ogMarks->SetColumnDataTypeMerged(QStringLiteral("MERGED_STUDENT"), QStringLiteral("NAME,FORENAME"), QStringLiteral("| |"),
                                       cmmNormal);
      for (const char* c : {"UNV", "FAC", "MJR", "SPC", "SSYS", "STYP", "SEMNO", "YEARNO", "DEGNO", "FINNO"})
        ogMarks->SetColVisible(QString::fromLatin1(c), false);
      // A column is hidden when the key fixed it to one value, which the header shows already.
      if (FOneSem) ogMarks->SetColVisible(QStringLiteral("SEM"), false);
      if (FOneFrm) ogMarks->SetColVisible(QStringLiteral("FRM_CD"), false);
      if (FOneTch) ogMarks->SetColVisible(QStringLiteral("MERGED_TEACHER"), false);
      break;
  }

  while (ogMarks->RowCount() > ogMarks->FixedRows() + 1) ogMarks->DeleteRow(-1);
  const int count = RowCountData();
  ogMarks->SetRowCount(count + ogMarks->FixedRows());
  ogMarks->SetCachedRowsCurrent(count);
  for (int i = 0; i < count; ++i) {
    const auto& r = FRows[size_t(i)];
    // Grid row 0 holds the titles, so entry i is shown in row i + 1. The other methods use the
    // same shift.
    const int g = i + 1;
    auto set = [&](const char* ACol, const char* AField) {
      ogMarks->SetCell(QString::fromLatin1(ACol), g, r.value(QString::fromLatin1(AField)).trimmed());
    };
    switch (FMode) {
      case qmemStudent: {
        const QString unit = r.value(QStringLiteral("C.UTS_CD")).trimmed();
        // Exactly one of the two closing columns is filled: the unit's when the entry has a unit,
        // else the course form's. The merged column can then show the one that applies, and
        // RowClosing makes the same choice by looking at UTS_CD.
        if (unit.isEmpty() || IsNullText(unit)) {
          ogMarks->SetCell(QStringLiteral("UTS_CD"), g, QString());
          set("OFRFRM_CLOSING", "FR.CLOSING");
          ogMarks->SetCell(QStringLiteral("UNIT_CLOSING"), g, QString());
        } else {
          ogMarks->SetCell(QStringLiteral("UTS_CD"), g, UnitCodeFromDB(unit).trimmed());
          ogMarks->SetCell(QStringLiteral("OFRFRM_CLOSING"), g, QString());
          set("UNIT_CLOSING", "U.CLOSING");
        }
        ogMarks->SetCell(QStringLiteral("OFR_CD"), g,
                         r.value(QStringLiteral("C.OFR_CD")).trimmed() + QStringLiteral(" / ") + r.value(QStringLiteral("O.NAME")).trimmed());
        set("FRM_CD", "C.FRM_CD");
        set("ID", "C.ID");
        set("NAME", "O.NAME");
        break;
      }
      case qmemUnit:
        for (const char* c : {"UNV", "FAC", "MJR", "SPC", "SSYS", "STYP", "SEMNO", "YEARNO", "ALBUM", "DEGNO", "ID"})
          ogMarks->SetCell(QString::fromLatin1(c), g, r.value(QStringLiteral("C.") + QString::fromLatin1(c)).trimmed());
        set("NAME", "S.NAME");
        set("FORENAME", "S.FORENAME");
        break;
      case qmemOffer:
        for (const char* c : {"ID", "SEM", "FRM_CD", "UNV", "FAC", "MJR", "SPC", "SSYS", "STYP", "SEMNO", "YEARNO", "ALBUM", "DEGNO"})
          ogMarks->SetCell(QString::fromLatin1(c), g, r.value(QStringLiteral("C.") + QString::fromLatin1(c)).trimmed());
        for (const char* c : {"FINNO", "NAME", "FORENAME", "STATUS"})
          ogMarks->SetCell(QString::fromLatin1(c), g, r.value(QStringLiteral("S.") + QString::fromLatin1(c)).trimmed());
        set("TCH_DEGREE", "T.DEGREE");
        set("TCH_NAME", "T.NAME");
        set("TCH_FORENAME", "T.FORENAME");
        set("OFRFRM_CLOSING", "FR.CLOSING");
        set("OFRFRM_HR", "FR.HR");
        break;
    }
    auto marks = [&](const QList<int>& AList, const QString& APrefix) {
      for (int n : AList) {
        const QString m = APrefix + QString::number(n), d = APrefix + QStringLiteral("PDATE") + QString::number(n);
        ogMarks->SetCell(m, g, MarkShort(r.value(m)));
        // The first ten characters are the date, so "2024-01-15 00:00:00.0" is shown as
        // "2024-01-15". FRows keeps the full text until the cell is edited.
        ogMarks->SetCell(d, g, NoNull(r.value(d)).left(10));
      }
    };
    marks(PassMarks, QStringLiteral("ZAL_"));
    marks(ExamMarks, QStringLiteral("EGZ_"));
  }
  if (AResetFlags) FsModifiedRows = QString(count, u'N');
  ogMarks->UpdateAll4Rows();
  // The index may come from a stored setting, so it is checked against the number of schemes
  // before use.
  if (FMode == qmemStudent && FStdMarksSortIndx >= 0 && FStdMarksSortIndx < ogMarks->SortSchemeList()->Count())
    ogMarks->QuietChangeSortScheme(FStdMarksSortIndx);
  ogMarks->Invalidate();
  EnableActions();
}

// A read that found nothing closes the window; one not shown yet is freed
// by its opener.
void TfrmDidQuickMarksEdit::CloseWhenShown() {
  if (Visible()) Close();
}

void TfrmDidQuickMarksEdit::SortChanged(int AIndex) {
  // A new sort order is not applied to the rows in the grid. The entries are read again with the
  // scheme's SQL order, which is why the lists are emptied first.
  if (FMode != qmemStudent || AIndex < 0 || AIndex >= ogMarks->SortSchemeList()->Count()) return;
  FStdMarksSortIndx = AIndex;
  const QString order = ogMarks->SortSchemeList()->Items(AIndex)->SortSQL();
  if (order.trimmed().isEmpty()) return;
  if (FModified) SaveMarks();
  InitMarkConfig();
  FStdMarksSort = order;
  ReadStudentMarks(FKey, order);
}

void TfrmDidQuickMarksEdit::RefreshColFilters(bool AKeep) {
  auto refresh = [this, AKeep](TLigFilter* AFilter, const QList<int>& AList, int& ABuilt) {
    // The old states are saved by position before the filter is rebuilt. A new number is appended
    // at the end of its list, so the positions still match. ABuilt limits the copy to the items of
    // the last build.
    QString states;
    if (AKeep)
      for (int i = 0; i < std::min(ABuilt, AFilter->Items().Count()); ++i) states += AFilter->IsItemChecked(i) ? u'*' : u' ';
    TStringList ids, names, shorts;
    for (int n : AList) {
      ids.Add(QString::number(n));
      names.Add(MarkNumberShort(n));
      shorts.Add(MarkNumberShort(n));
    }
    AFilter->InitItems(ids, names, shorts, nullptr);
    ABuilt = int(AList.size());
    AFilter->SetEnabled(!AList.isEmpty());
    QStringList summary;
    for (int n : AList) summary << MarkNumberShort(n);
    AFilter->SetCaptionAll(AList.isEmpty() ? QStringLiteral("---") : summary.join(QStringLiteral(" + ")));
    // Each item starts checked and the saved states go on top. With the states "* " and three
    // numbers, the first stays checked, the second is cleared and the new third one stays visible.
    for (int i = 0; i < AList.size(); ++i) AFilter->SetItemChecked(i, true);
    for (int i = 0; i < std::min(int(states.size()), int(AList.size())); ++i) AFilter->SetItemChecked(i, states[i] == u'*');
  };
  refresh(ofZalCols, PassMarks, FZalItems);
  refresh(ofEgzCols, ExamMarks, FEgzItems);
}

void TfrmDidQuickMarksEdit::RefreshColsVisibility() {
  // The list of mark numbers for filling is rebuilt from the visible columns, so GroupFill cannot
  // write into a hidden one. The previous choice is restored if it is still listed, else the first
  // item is taken.
  const QString previous = ocbMarkNo->Key();
  ocbMarkNo->Clear();
  auto apply = [this](TLigFilter* AFilter, const QList<int>& AList, const QString& APrefix) {
    // Item i of the filter stands for number i of the list. This holds because RefreshColFilters
    // builds the items from the same list in the same order.
    for (int i = 0; i < AList.size(); ++i) {
      const bool shown = AFilter->IsItemChecked(i);
      const QString n = QString::number(AList[i]);
      ogMarks->SetColVisible(APrefix + n, shown);
      ogMarks->SetColVisible(APrefix + QStringLiteral("PDATE") + n, shown);
      if (shown) ocbMarkNo->AddItem(MarkNumberShort(AList[i]), n);
    }
  };
  apply(ofZalCols, PassMarks, QStringLiteral("ZAL_"));
  apply(ofEgzCols, ExamMarks, QStringLiteral("EGZ_"));
  if (ocbMarkNo->Items().Count() == 0) ocbMarkNo->AddItem(QStringLiteral("---"), QStringLiteral("0"));
  ocbMarkNo->SelectItemByKey(previous);
  if (ocbMarkNo->ItemIndex() < 0) ocbMarkNo->SetItemIndex(0);
  ogMarks->Invalidate();
  FillChange();
}

void TfrmDidQuickMarksEdit::AddMarkColumn(bool AExam) {
  QList<int>& list = AExam ? ExamMarks : PassMarks;
  const int maxNo = AExam ? FMarkConf.MaxExamNo : FMarkConf.MaxPassNo;
  const int maxID = AExam ? FMarkConf.MaxExamID : FMarkConf.MaxPassID;
  // There are no more columns to add once there are as many as non-archival numbers of this type.
  if (list.size() >= maxNo) return;
  int n = list.isEmpty() ? (AExam ? FMarkConf.MinExamID : FMarkConf.MinPassID) : list.last() + 1;
  if (list.isEmpty() || list.last() < maxID) {
    // The search goes up from the number after the last one and passes codes that are missing,
    // archival or already present. After 1, with no code 2 in the dictionary, it reaches 3. If it
    // runs past the highest code, nothing is added.
    for (; n <= maxID; ++n) {
      const auto it = std::find_if(FMarkNumbers.begin(), FMarkNumbers.end(), [n](const TMarkNumber& m) { return m.CD == n; });
      if (it == FMarkNumbers.end() || it->CD <= 0 || it->ARC || list.contains(n)) continue;
      list.append(n);
      AddMarkColumns(AExam ? QStringLiteral("EGZ_") : QStringLiteral("ZAL_"), n);
      break;
    }
  }
  RefreshColFilters(true);
  RefreshColsVisibility();
  // FillGrid creates the columns anew, so the hidden ones have to be hidden again by the call
  // after it. The false argument keeps the flags of the rows edited so far.
  FillGrid(false);
  RefreshColsVisibility();
}

// ---------------------------------------------------------------- entry

bool TfrmDidQuickMarksEdit::IsMarkColumn(const QString& AColName) {
  if (!AColName.contains(QLatin1String("ZAL_")) && !AColName.contains(QLatin1String("EGZ_"))) return false;
  bool ok = false;
  // Only digits may follow the four-character prefix. "ZAL_3" passes, while "ZAL_PDATE3" leaves
  // "PDATE3", which is no number, so date columns are told apart from mark columns here.
  const int n = AColName.mid(4).toInt(&ok);
  return ok && n >= 0;
}

TMarkCheck TfrmDidQuickMarksEdit::ValidateMark(const QString& AText) {
  TMarkCheck out;
  const QString text = AText.trimmed();
  // An empty cell is a valid entry and means that the mark is removed, which the code "0" stands
  // for.
  if (text.isEmpty()) {
    out.Accepted = true;
    out.Code = QStringLiteral("0");
    return out;
  }
  // Both spellings of the decimal sign are tried, so "4,5" also finds a mark whose short name is
  // "4.5". The form with a point is compared with the marks first, then the one with a comma.
  const QString point = QString(text).replace(u',', u'.'), comma = QString(text).replace(u'.', u',');
  auto find = [&](bool AArchival) -> const TQuickMark* {
    for (const QString& form : {point, comma})
      for (const TQuickMark& m : FMarks)
        if (m.ARC == AArchival && m.SHT.compare(form, Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
  };
  const TQuickMark* current = find(false);
  const TQuickMark* archival = find(true);
  const TQuickMark* chosen = current ? current : archival;
  // The same short name may exist as a current and as an archival mark with different codes. The
  // user decides then; with only one of them, that one is taken without asking.
  if (current && archival &&
      !MsgQuestion(QStringLiteral("<b>UWAGA:</b>Podana ocena (") + point +
                       QStringLiteral(") występuje wśród ocen archiwalnych i wśród ocen aktualnych.||Wybrać ocenę "
                                      "aktualną?||||<TAK> - wpisz ocenę aktualną||<NIE> - wpisz ocenę archiwalną"),
                   true))
    chosen = archival;
  if (!chosen) {
    out.Code = QStringLiteral("0");
    MsgWarning(QStringLiteral("Nieprawidłowa ocena."));
    ogMarks->FocusGrid();
    return out;
  }
  out.Accepted = true;
  out.Text = chosen->SHT;
  out.Code = chosen->CD;
  return out;
}

void TfrmDidQuickMarksEdit::FillMarkDate(const QString& AColName) {
  // "ZAL_3" becomes "ZAL_PDATE3". The method works on the grid's current row and looks at the
  // mark's cell, so callers must write the mark first and move to another cell only afterwards.
  const QString dateCol = AColName.left(4) + QStringLiteral("PDATE") + AColName.mid(4);
  const int g = ogMarks->CurrentRow();
  const bool hasMark = !ogMarks->GetCell(AColName, g).trimmed().isEmpty();
  const QString date = hasMark ? dpFillDate->Date().ToQDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
  // Removing a mark clears its date in any case. A new or changed mark sets the date only while
  // "Wpisuj datę" is checked.
  if (date.isEmpty() || chbFillDate->Checked()) {
    ogMarks->SetCell(dateCol, g, date);
    SetValue(g - 1, dateCol, date);
  }
}

QString TfrmDidQuickMarksEdit::RowClosing(int ARow) const {
  // Takes the row counted from 0 and reads the grid's hidden closing columns. Those columns and
  // UTS_CD are laid out together only in the student mode, the one in which it is asked.
  const int g = ARow + 1;
  const QString unit = ogMarks->GetCell(QStringLiteral("UTS_CD"), g).trimmed();
  return (unit.isEmpty() ? ogMarks->GetCell(QStringLiteral("OFRFRM_CLOSING"), g)
                         : ogMarks->GetCell(QStringLiteral("UNIT_CLOSING"), g))
      .trimmed();
}

void TfrmDidQuickMarksEdit::MoveDownRow() {
  int g = ogMarks->CurrentRow();
  const int last = RowCountData();
  if (g < last) ++g;
  // A student's entries with closing "9" expect no mark and are jumped over. The last row ends the
  // search whatever its closing is: from row 2 of 5, with rows 3 and 4 at "9", the cursor goes to
  // row 5.
  if (FMode == qmemStudent)
    while (g < last && RowClosing(g - 1) == QLatin1String("9")) ++g;
  ogMarks->SelectCell(ogMarks->CurrentCol(), g);
}

// Returns whether the editor should open on the cell that is now current. Going down, it stops at
// the last row. Going across, it tries the mark columns to the right and then the first mark
// column of the next row.
bool TfrmDidQuickMarksEdit::MoveToNextMarkCell() {
  const int g = ogMarks->CurrentRow();
  if (rbUpDown->Checked()) {
    if (g < RowCountData()) {
      MoveDownRow();
      return true;
    }
    ogMarks->Invalidate();
    return false;
  }
  const int current = ogMarks->CurrentCol();
  const int columns = ogMarks->ColNames()->Count() + 1;
  for (int c = current + 1; c < columns; ++c)
    if (IsMarkColumn(ogMarks->ColNameByOrderOnGrid(c))) {
      ogMarks->SelectCell(c, g);
      return true;
    }
  if (g > RowCountData()) return false;
  int found = -1;
  // No mark column is left to the right, so the search starts again from column 1 and ends at the
  // current one at the latest.
  for (int c = 1; c <= current && found < 0; ++c)
    if (IsMarkColumn(ogMarks->ColNameByOrderOnGrid(c))) found = c;
  if (found >= 0) {
    if (g >= RowCountData()) return false;
    MoveDownRow();
    ogMarks->SelectCell(found, ogMarks->CurrentRow());
  }
  return true;
}

void TfrmDidQuickMarksEdit::CellChanged(const QString& ANewText, const QString& AColName, int ARow) {
  // The change is noted before the blocking flag is looked at, so an edit made by PickMark also
  // enables saving. The rest is skipped for it, because PickMark updates the row's values itself.
  FModified = true;
  EnableActions();
  if (FBlockAfter) return;
  const int row = ARow - 1;
  QString number;
  if (IsMarkColumn(AColName)) {
    if (FMode == qmemStudent && RowClosing(row) == QLatin1String("9") &&
        !MsgQuestion(QStringLiteral("<b>UWAGA:</b> Forma zakończenia tego kursu/zajęcia to: ||<rb>Bez klasyfikacji</rb> "
                                    "więc domyślnie nie powinno tu być oceny.||||Czy mimo wszystko wpisać ocenę?"),
                     false)) {
      // The cell already shows the typed text, so on refusal the stored mark is put back from
      // FRows, turned from its code into its short name.
      ogMarks->SetCell(AColName, ARow, MarkShort(Value(row, AColName)));
      return;
    }
    const TMarkCheck check = ValidateMark(ANewText);
    if (!check.Accepted) return;
    // The cell gets the dictionary's spelling, so a typed "4,5" turns into "4.5" if that is the
    // mark's short name.
    if (check.Text != ANewText.trimmed()) ogMarks->SetCell(AColName, ARow, check.Text);
    FillMarkDate(AColName);
    SetValue(row, AColName, check.Code);
    number = AColName.mid(4).trimmed();
  } else {
    SetValue(row, AColName, ANewText);
    // The prefix and "PDATE" take nine characters, so "ZAL_PDATE3" leaves "3". For a mark column
    // the number follows the first four.
    number = AColName.mid(9).trimmed();
  }
  // Writing the number along with the value lets CollectAndSave match this column with a stored
  // mark of the same number.
  SetValue(row, AColName.left(3) + QStringLiteral("_MARK_NO") + number, number);
  SetModifiedRow(row);
  if (IsMarkColumn(AColName) && MoveToNextMarkCell()) ogMarks->ShowCellEditor(ogMarks->CurrentCol(), ogMarks->CurrentRow());
}

QString TfrmDidQuickMarksEdit::MarkColumnOfCurrentCell() const {
  const QString name = ogMarks->ColNameByOrderOnGrid(ogMarks->CurrentCol());
  return IsMarkColumn(name) ? name : QString();
}

void TfrmDidQuickMarksEdit::PickMark(int ACol, int ARow) {
  const int index = ACol * 4 + ARow;
  const QString shown = sgMarks->Cells(ACol, ARow).trimmed();
  // A blank cell of the table gives "0", which removes the mark from the current cell.
  const QString code = shown.isEmpty() || index >= slMarkCD.size() ? QStringLiteral("0") : slMarkCD[index];
  const QString col = MarkColumnOfCurrentCell();
  if (col.isEmpty()) {
    MsgInfo(QStringLiteral("Ustaw się najpierw na kolumnie z ocenami."));
    return;
  }
  const int g = ogMarks->CurrentRow();
  if (g < 1 || g > RowCountData()) return;
  // The flag covers the cell writes below, so that CellChanged does not check the mark a second
  // time or move the cursor. The date is filled before the move, as it belongs to the row that is
  // still current.
  FBlockAfter = true;
  ogMarks->SetCell(col, g, code == QLatin1String("0") ? QString() : MarkShort(code));
  SetValue(g - 1, col, code);
  SetValue(g - 1, col.left(3) + QStringLiteral("_MARK_NO") + col.mid(4), col.mid(4));
  SetModifiedRow(g - 1);
  FillMarkDate(col);
  FBlockAfter = false;
  MoveToNextMarkCell();
  FModified = true;
  EnableActions();
}

void TfrmDidQuickMarksEdit::GroupFill() {
  const QString n = ocbMarkNo->Key();
  const QString code = ocbMark->Key();
  if (n == QLatin1String("0") || code == QLatin1String("0") || n.isEmpty() || code.isEmpty()) return;
  // The number alone decides between pass and exam. This rests on the exam codes lying above the
  // highest pass code: with MaxPassID 4, number 6 goes to "EGZ_6".
  const QString p = IntOf(n) > FMarkConf.MaxPassID ? QStringLiteral("EGZ") : QStringLiteral("ZAL");
  const QString markCol = p + u'_' + n, dateCol = p + QStringLiteral("_PDATE") + n;
  const bool overwrite = ocbOverwrite->Checked();
  const QString date = odpPDate->Date().ToQDate().isValid() ? odpPDate->Date().ToQDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                           : QString();
  for (int i = 0; i < RowCountData(); ++i) {
    const int g = i + 1;
    const QString mark = ogMarks->GetCell(markCol, g).trimmed();
    // The mark and the date are judged separately. Without overwriting, a row that has a mark but
    // no date keeps the mark and gets the date.
    if (mark.isEmpty() || IsNullText(mark) || overwrite) {
      ogMarks->SetCell(markCol, g, MarkShort(code));
      SetValue(i, markCol, code);
      SetModifiedRow(i);
    }
    // The number is written even when the row keeps its mark. That alone does not flag the row, so
    // it is not saved because of it.
    SetValue(i, p + QStringLiteral("_MARK_NO") + n, n);
    const QString d = ogMarks->GetCell(dateCol, g).trimmed();
    if (d.isEmpty() || IsNullText(d) || overwrite) {
      ogMarks->SetCell(dateCol, g, date);
      SetValue(i, dateCol, date);
      SetModifiedRow(i);
    }
  }
  ogMarks->Invalidate();
  FModified = true;
  EnableActions();
}

// ---------------------------------------------------------------- saving

bool TfrmDidQuickMarksEdit::SaveOneMark(const QString& ACourseID, const QString& AMarkNo, const QString& AMark,
                                        const QString& ADate) {
  QString date = ADate.trimmed();
  // The time of day is the program's fixed zero time, whatever the
  // workstation's own time format.
  if (!date.isEmpty() && !IsNullText(date) && !date.contains(u' ')) date += QStringLiteral(" 00:00:00.0");
  const QString m1 = QStringLiteral("-1");
  QString reply;
  SQLSetCrsMark(AP::Session().VerTemplCD(), ACourseID, AMarkNo, AMark, date, m1, m1, m1, m1, m1, m1, m1, reply);
  return AP::IsResultOK(reply);
}

// The changed marks of one entry; false when the user stopped after a
// failed mark.
bool TfrmDidQuickMarksEdit::CollectAndSave(int ARow) {
  // The stored marks are read again and become the starting list, each with its old values. The
  // window's values are laid over them and only real differences are sent, so saving an unchanged
  // entry twice writes nothing the second time.
  const QString id = Value(ARow, QStringLiteral("C.ID")).trimmed();
  struct TWork {
    QString ID, MarkNo, Mark, Date, OldMark, OldDate;
  };
  std::vector<TWork> work;
  std::vector<QHash<QString, QString>> stored;
  if (!SelectMaps(QStringLiteral("ID12102001"), QStringLiteral("CR.ID,CR.CRS_ID,CR.MARK_NO,CR.MARK,CR.PDATE"),
                  QStringLiteral("D_CRSMRK CR LEFT JOIN DIC_MRKNO MR ON (CR.MARK_NO=MR.CD)"),
                  QStringLiteral("CR.CRS_ID=%1 and CR.DEL='%2'").arg(DidQuoted(id), False()), QStringLiteral("MR.IDX, CR.ID"),
                  stored))
    return MsgQuestion(QStringLiteral("Wystąpił błąd w trakcie zapisu ocen.||<b>Kontynuować zapis ocen?</b>"), true);
  for (const auto& s : stored) {
    const QString mark = s.value(QStringLiteral("CR.MARK")).trimmed(), date = s.value(QStringLiteral("CR.PDATE")).trimmed();
    work.push_back({s.value(QStringLiteral("CR.ID")).trimmed(), s.value(QStringLiteral("CR.MARK_NO")).trimmed(), mark, date,
                    mark, date});
  }
  auto collect = [&](int ANumber, const QString& APrefix) {
    const QString n = QString::number(ANumber);
    const QString mark = Value(ARow, APrefix + u'_' + n).trimmed();
    const QString number = Value(ARow, APrefix + QStringLiteral("_MARK_NO") + n).trimmed();
    QString date = Value(ARow, APrefix + QStringLiteral("_PDATE") + n).trimmed();
    if (IsNullText(date)) date.clear();
    // A match by number updates the stored mark. Without one the value becomes a new item with an
    // empty ID, which marks it as not yet in the database.
    auto it = std::find_if(work.begin(), work.end(), [&](const TWork& w) { return !number.isEmpty() && w.MarkNo == number; });
    if (it != work.end()) {
      it->Mark = mark;
      // A removed mark takes its date with it, so "0" is sent without a date.
      it->Date = mark == QLatin1String("0") ? QString() : date;
    } else {
      work.push_back({QString(), n, mark, date, QString(), QString()});
    }
  };
  for (int n : PassMarks) collect(n, QStringLiteral("ZAL"));
  for (int n : ExamMarks) collect(n, QStringLiteral("EGZ"));
  for (const TWork& w : work) {
    // A new item counts only if it holds something: an empty or "0" mark without a date is passed
    // over. For a stored one the dates are compared by their first ten characters, so "2024-01-15"
    // equals "2024-01-15 00:00:00.0".
    const bool changed = w.ID.isEmpty() ? !(w.Mark.isEmpty() && w.Date.isEmpty()) && !(w.Mark == QLatin1String("0") && w.Date.isEmpty())
                                        : (w.Mark != w.OldMark || w.Date.left(10) != w.OldDate.left(10));
    if (!changed) continue;
    if (SaveOneMark(id, w.MarkNo, w.Mark, w.Date)) continue;
    // The failed mark is remembered even if the user goes on, so that SaveMarks can name it at the
    // end and report the save as incomplete.
    FailedMarks << QStringLiteral("%1 / %2").arg(RowLabel(ARow), MarkNumberShort(IntOf(w.MarkNo)));
    if (!MsgQuestion(QStringLiteral("Wystąpił błąd w trakcie zapisu ocen.||<b>Kontynuować zapis ocen?</b>"), true))
      return false;
  }
  return true;
}

bool TfrmDidQuickMarksEdit::SaveMarks() {
  FailedMarks.clear();
  int steps = 0;
  // This counts the rows the loop below will handle, by the same test. A row beyond the end of the
  // flags counts as modified in both places.
  for (int i = 0; i < RowCountData(); ++i)
    if (i >= FsModifiedRows.size() || FsModifiedRows[i] != u'N') ++steps;
  ProgressStart(QStringLiteral("Zapis ocen"), false, steps);
  // The guard closes the progress window on each way out, including the early return when the user
  // stops.
  const auto finish = qScopeGuard([] { ProgressFinish(); });
  for (int i = 0; i < RowCountData(); ++i) {
    // The flags are not cleared by a save. A row saved before is looked at again next time, but
    // CollectAndSave finds no difference in it.
    if (i < FsModifiedRows.size() && FsModifiedRows[i] == u'N') continue;
    if (!CollectAndSave(i)) return false;
    ProgressStep();
  }
  // A mark the user skipped after its failure is not saved: the window
  // keeps it as a change and names it.
  if (!FailedMarks.isEmpty()) {
    MsgWarning(QStringLiteral("Nie zapisano ocen:||") + FailedMarks.join(QStringLiteral("||")));
    return false;
  }
  // Stored values read again on the next save: the rows' values are what
  // the database now holds.
  return true;
}

void TfrmDidQuickMarksEdit::SaveExecute() {
  // After a failure FModified stays set, so the save button remains enabled and closing the window
  // still asks.
  if (SaveMarks()) FModified = false;
  EnableActions();
}

// ---------------------------------------------------------------- unregistering

QList<int> TfrmDidQuickMarksEdit::SelectedDataRows() {
  QList<int> rows;
  // The result holds data rows counted from 1, and GridRowOfDataRow turns each into the grid's own
  // row for the test. An empty list tells Unregister to use the current row.
  if (!ogMarks->IsAnyRowSelected()) return rows;
  for (int g = 1; g <= RowCountData(); ++g)
    if (ogMarks->RowIsSelected(ogMarks->GridRowOfDataRow(g))) rows << g;
  return rows;
}

void TfrmDidQuickMarksEdit::Unregister() {
  if (RowCountData() == 0) return;
  const QList<int> selected = SelectedDataRows();
  bool checkMarks = true;
  if (!AskQuickMarksUnregister(!selected.isEmpty(), checkMarks)) return;
  auto sexOf = [this](int g) {
    // The student's entries are read without a sex column, so in that mode the value comes from
    // StudentSEX. In the other modes each entry brings its own.
    return FMode == qmemStudent ? StudentSEX.trimmed() : Value(g - 1, QStringLiteral("S.SEX")).trimmed();
  };
  auto studentOf = [this](int g) { return RowLabel(g - 1); };
  if (!selected.isEmpty()) {
    for (int g : selected) {
      const QString sex = sexOf(g);
      // The server call needs the sex code, so the series stops at the first entry without one.
      // Entries handled before it stay unregistered, and the same holds when a reply is not OK.
      if (sex.isEmpty()) {
        MsgWarning(QStringLiteral("Brak kodu płci studenta: ") + studentOf(g) + QStringLiteral(" - wypisywanie przerwane."));
        break;
      }
      QString reply;
      SQLUnregister(AP::Session().VerTemplCD(), Value(g - 1, QStringLiteral("C.ID")).trimmed(), sex, false, checkMarks, reply);
      if (!AP::IsResultOK(reply)) break;
    }
    // Several entries may be gone, so the list is read from the database again instead of being
    // corrected row by row.
    InitMarkConfig();
    ReadData();
    ogMarks->DeselectAllRows();
    return;
  }
  const int g = ogMarks->CurrentRow();
  if (g < 1 || g > RowCountData()) return;
  const QString sex = sexOf(g);
  if (sex.isEmpty()) {
    MsgWarning(QStringLiteral("Brak kodu płci studenta: ") + studentOf(g) + QStringLiteral(" - nie wypisano."));
    return;
  }
  QString reply;
  SQLUnregister(AP::Session().VerTemplCD(), Value(g - 1, QStringLiteral("C.ID")).trimmed(), sex, false, checkMarks, reply);
  if (!AP::IsResultOK(reply)) return;
  // The flag and the entry are removed at the same index, or the flags of the later rows would
  // point at the wrong entries. FillGrid(false) then keeps the remaining ones.
  if (g - 1 < FsModifiedRows.size()) FsModifiedRows.remove(g - 1, 1);
  FRows.erase(FRows.begin() + (g - 1));
  FillGrid(false);
  RefreshColsVisibility();
}

QString TfrmDidQuickMarksEdit::RowLabel(int ARow) const {
  // In the student mode a row is one of that student's courses, so the course names it. In the
  // others it is a student, named with the album number.
  if (FMode == qmemStudent)
    return Value(ARow, QStringLiteral("C.OFR_CD")).trimmed() + u' ' + Value(ARow, QStringLiteral("O.NAME")).trimmed();
  return Value(ARow, QStringLiteral("S.NAME")).trimmed() + u' ' + Value(ARow, QStringLiteral("S.FORENAME")).trimmed() +
         QStringLiteral(" (") + Value(ARow, QStringLiteral("C.ALBUM")).trimmed() + u')';
}

// ---------------------------------------------------------------- printing

void TfrmDidQuickMarksEdit::PrintMarks() {
  TVariableCUBE& v = TVariableCUBE::Instance();
  // The variables live in a shared instance, so the guard takes this group out again however the
  // method ends. Values of one printout cannot then show up in the next.
  const auto cleanup = qScopeGuard([&v] { v.RemoveVariablesInGroup(kGroup); });
  auto list = [&](const QString& AName, const QString& ACol) {
    v.AddVariableDBList(AName, ogMarks->ColByNameSelCorrected(ACol), kGroup);
  };
  if (FMode != qmemStudent) {
    for (const char* c : {"FAC", "MJR", "SPC", "SSYS", "STYP", "SEMNO", "YEARNO", "ALBUM", "DEGNO", "NAME", "FORENAME", "FINNO"})
      list(QString::fromLatin1(c), QString::fromLatin1(c));
  }
  if (FMode == qmemOffer) {
    v.AddVariableString(QStringLiteral("OFFER_FORM"), olFrm->Caption(), kGroup);
    v.AddVariableString(QStringLiteral("TEACHER"), olTch->Caption(), kGroup);
    for (const char* c : {"TCH_DEGREE", "TCH_NAME", "TCH_FORENAME", "OFRFRM_CLOSING", "OFRFRM_HR", "STATUS"})
      list(QString::fromLatin1(c), QString::fromLatin1(c));
    v.AddVariableString(QStringLiteral("FRM_CD"), FFrmCD, kGroup);
    v.AddVariableString(QStringLiteral("CP"), FCP, kGroup);
    v.AddVariableDBList(QStringLiteral("OFFER_NAME"), OfferName, kGroup);
    v.AddVariableDBList(QStringLiteral("OFFER_CODE"), OfferCode, kGroup);
  }
  const QStringList k = FKey.split(kSep);
  if (FMode == qmemUnit) {
    TRows rows;
    // A unit may have several teachers, and the single-teacher variables get the first by UT.ID.
    // UtsTechers goes into TEACHER as it stands.
    if (TOOL_SelectRows(QStringLiteral("ID12102002"), QStringLiteral("T.DEGREE,T.NAME,T.FORENAME"),
                        QStringLiteral("D_UTSTCH UT left join E_TEACHERS T on (T.CODE = UT.TCH_CD)"),
                        QStringLiteral("UT.UTS_CD=%1 and UT.SEM=%2").arg(DidQuoted(k.value(0)), DidQuoted(k.value(1))),
                        QStringLiteral("UT.ID"), rows) &&
        !rows.isEmpty()) {
      v.AddVariableString(QStringLiteral("TCH_DEGREE"), NoNull(rows[0].value(0)), kGroup);
      v.AddVariableString(QStringLiteral("TCH_NAME"), NoNull(rows[0].value(1)), kGroup);
      v.AddVariableString(QStringLiteral("TCH_FORENAME"), NoNull(rows[0].value(2)), kGroup);
    }
    // The reader demands only five parts, so the sixth may be missing, and value() then gives
    // empty text.
    v.AddVariableString(QStringLiteral("OFFER_TITLE"), k.value(5), kGroup);
    v.AddVariableString(QStringLiteral("OFFER_FORM"), DicText(QStringLiteral("DIC_CRSFRM"), k.value(3), true), kGroup);
    v.AddVariableString(QStringLiteral("TEACHER"), UtsTechers, kGroup);
  }
  v.AddVariableString(QStringLiteral("SEM"),
                      FMode == qmemStudent ? olSem->Caption() : FMode == qmemUnit ? olSem2->Caption() : olSem3->Caption(),
                      kGroup);
  if (FMode == qmemStudent) list(QStringLiteral("OFR_CD"), QStringLiteral("OFR_CD"));
  v.AddVariableString(QStringLiteral("STUDENT"), olStudentInfo->Caption(), kGroup);
  v.AddVariableString(QStringLiteral("UNIT_CODE"), olUnit->Caption(), kGroup);
  auto marks = [&](const QList<int>& AList, const QString& APrefix) {
    for (int n : AList) {
      const QString num = QString::number(n);
      // The flag tells a template whether the grid has the column. The list itself is added only
      // when it does.
      const bool present = ogMarks->DescIndexByColName(APrefix + num) >= 0;
      v.AddVariableString(APrefix + num + QStringLiteral("_PRESENT"), present ? QStringLiteral("T") : QStringLiteral("N"), kGroup);
      if (present) list(APrefix + num, APrefix + num);
      if (ogMarks->DescIndexByColName(APrefix + QStringLiteral("PDATE") + num) >= 0)
        list(APrefix + QStringLiteral("DATE_") + num, APrefix + QStringLiteral("PDATE") + num);
    }
  };
  marks(PassMarks, QStringLiteral("ZAL_"));
  marks(ExamMarks, QStringLiteral("EGZ_"));
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(v.SerializeToString(kGroup).split(QStringLiteral("\r\n")), QStringLiteral("quickmarks.csv"));
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("17"), 0);
}

// ---------------------------------------------------------------- navigation and closing

void TfrmDidQuickMarksEdit::StepStudent(int ADirection) {
  if (!LigGrid || LigGrid->CurrentSortSchemeIndex() < 0) return;
  // Yes moves on only after a successful save, and No moves on without saving. A failed save keeps
  // the current student with the typed marks.
  if (FModified && MsgQuestion(QStringLiteral("<big>Zapisać zmiany?</big>"), true) && !SaveMarks()) return;
  const int row = LigGrid->CurrentRow();
  // With one fixed row and 30 cached rows the valid targets are 1 to 30. A step beyond either end
  // does nothing.
  const int first = LigGrid->FixedRows(), last = LigGrid->FixedRows() + LigGrid->CachedRowsCurrent() - 1;
  const int target = row + ADirection;
  if (target < first || target > last || LigGrid->CachedRowsCurrent() == 0) return;
  auto cell = [&](const char* AName) { return LigGrid->GetCell(QString::fromLatin1(AName), target).trimmed(); };
  // The semester is carried over, so the next student is shown for the same one. The key has to be
  // set before ReadData, which reads by it.
  FKey = cell("UNV") + kSep + cell("ALBUM") + kSep + cell("DEGNO") + kSep + FSem;
  LigGrid->GoToDataRow(target);
  InitMarkConfig();
  ReadData();
  BringToFront();
}

void TfrmDidQuickMarksEdit::CloseByButton() {
  // The opener's grid is refreshed before the question, so it is up to date even if the user then
  // stays. Close leads on to OnCloseQuery, where the question about saving is asked.
  if (ParentGrid) ParentGrid->Refresh();
  if (FModified && !MsgQuestion(QStringLiteral("Dane mogły ulec zmianie. Na pewno zamknąć okno?"), true)) return;
  Close();
}

TfrmDidQuickMarksEdit* OpenQuickMarks(TComponent* AOwner, const QString& AKey, TQuickMarksEditMode AMode,
                                      const std::function<void(TfrmDidQuickMarksEdit*)>& ASetUp) {
  // An editor that is already open is closed first, so two of them do not work side by side.
  CloseFormByKind(QuickMarksFormKind);
  auto* w = Make<TfrmDidQuickMarksEdit>(AOwner, AKey, AMode);
  // The caller's set-up must come before the read, since ReadData already looks at LigGrid to
  // decide on the navigation buttons.
  if (ASetUp) ASetUp(w);
  if (!w->ReadData()) {
    // The window has not been shown yet, so CloseWhenShown did not close it and it has to be freed
    // here. The caller gets nullptr and must check for it.
    if (!w->Destroying()) w->Free();
    return nullptr;
  }
  w->SetWindowState(wsMaximized);
  w->Show();
  return w;
}
