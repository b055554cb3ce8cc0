/*
 * Shows the course offer as a filtered grid with detail panes and runs group operations on the
 * selected courses. PrepareFilter turns the filter controls into a condition over the courses
 * joined with their blocks; ShowDetails reads further data for the current row. Most group
 * operations take their courses from SelectedCodes, while others pass the grid's condition on to
 * the server side. The same frame is embedded in two windows, the ordinary list and a pick list
 * that hands back a chosen code or condition. Editing and quick marks are reached through hooks.
 */
#include "didactics/offer/taDidOfferList.h"

#include "didactics/units/taDidText.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/windows/DialogDictPickData.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferBlocks.h"
#include "didactics/offer/taDidOfferDialogs.h"
#include "didactics/units/taDidSemMonit.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/Logger.Factory.h"
#include "Components/monit/Tools.Notify.h"
#include "middletier/MiddleTier.Functions.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/LogViewer.h"
#include "shell/tools/taStatistics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taUser.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

// These two texts stand in the block field in place of codes. PrepareFilter recognises them, so
// they must not be changed without looking at the comparisons there.
const QString kAllBlocks = QStringLiteral("WSZYSTKIE");
const QString kNoBlock = QStringLiteral("(bez bloku)");
// The LEFT JOIN keeps courses that belong to no block; their BLK_CD is null, which is what the
// "(bez bloku)" filter tests. A course in three blocks comes back as three rows.
const QString kOfferTable = QStringLiteral("D_OFFER O LEFT JOIN D_OFRBLK B ON O.CODE = B.OFR_CD");
const QString kOfferGroup = QStringLiteral("VARGRP_FRAME_OFFER");

// Removes only the one empty piece after the final CRLF. Inner empty lines stay, because codes,
// names and shortcuts are matched by position.
QStringList OfferLines(const QString& ACrLf) {
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// An unknown code gives dashes rather than an empty text, so a missing dictionary entry can be
// told from an empty field.
QString DicName(const QString& ADic, int ACode) {
  const auto d = TDicLibrary::Instance().GetDictionary(ADic);
  if (!d || !d->ContainsKey(ACode)) return QStringLiteral("- - -");
  return d->EntryName(ACode).trimmed();
}

// Builds the inside of an SQL IN list. An empty list gives an empty string, which does not make a
// valid condition, so the group operations leave before calling it with no codes.
QString QuotedList(const QStringList& ACodes) {
  QStringList q;
  for (const QString& c : ACodes) q << DidQuoted(c);
  return q.join(u',');
}

}  // namespace

// ---------------------------------------------------------------- the frame

const TDidListShape& TFrameOfferList::Shape() const {
  // Static because a reference to it is returned, which has to stay valid after the call.
  static const TDidListShape shape{1000, 560, 300, 790, "Zastosowanie aktualnego filtra", "Ctrl+6", "",
                                   15, 2, "eTitle", "Tytuł :", 15, 260, "acSearchTitle", "navOffer",
                                   "ogDidOffer", "Zamknij", 880, 100, 200, 76};
  return shape;
}

void TFrameOfferList::AddFilters() {
  ofKind = PlaceControl<TLigFilter>(this, pFilters, "ofKind", 310, 6, 200, 22);
  ofKind->SetCaption(QStringLiteral("Rodzaj:"));
  eBlock = PlaceControl<TLigEdit>(this, pFilters, "eBlock", 516, 6, 240, 22);
  eBlock->SetCaption(QStringLiteral("Blok kursów:"));
  eBlock->SetCharCase(ecUpperCase);
  eBlock->SetText(kAllBlocks);
  eBlock->OnExit = [this](TObject*) {
    // An emptied field gets the word for all blocks back, so that the user sees that nothing is
    // being filtered.
    if (eBlock->Text().trimmed().isEmpty()) eBlock->SetText(kAllBlocks);
  };
  btnBlock = PlaceControl<TLigBitBtn>(this, pFilters, "btnBlock", 758, 5, 24, 24);
  btnBlock->SetCaption(QStringLiteral("..."));
  btnBlock->OnClick = [this](TObject*) { PickBlockFilter(); };
  // Both controls only mark the filter as changed; the condition itself is put together in
  // PrepareFilter.
  for (TLigEdit* f : std::initializer_list<TLigEdit*>{ofKind, eBlock})
    f->OnChange = [this](TObject*) { SetFilterModified(true); };
}

void TFrameOfferList::AddBottomButtons() {
  // Below the navigator: the courses into blocks, the quick marks and the
  // operations menu, opened just above its button.
  btnAddToBlocks = PlaceControl<TLigBitBtn>(this, pBottom, "btnAddToBlocks", 4, 40, 240, 31);
  btnAddToBlocks->SetCaption(QStringLiteral("Dodaj wybrane kursy do bloków kursów"));
  btnAddToBlocks->OnClick = [this](TObject*) { AddSelectedCoursesToBlocks(); };
  btnQuickMarks = PlaceControl<TLigBitBtn>(this, pBottom, "btnQuickMarks", 250, 40, 190, 31);
  btnQuickMarks->SetCaption(QStringLiteral("Szybka edycja ocen z kursu"));
  // The hook is looked at once, while the frame is being built. One installed later would work in
  // QuickMarks, but the button would stay disabled.
  btnQuickMarks->SetEnabled(bool(OfferQuickMarksHook));
  btnQuickMarks->OnClick = [this](TObject*) { QuickMarks(); };
  btnOperations = PlaceControl<TLigBitBtn>(this, pBottom, "btnOperations", 446, 40, 190, 31);
  btnOperations->SetCaption(QStringLiteral("Operacje na prowadzących"));
  pmOperations = Make<TPopupMenu>(this);
  pmOperations->SetName(QStringLiteral("pmOperations"));
  // One row per menu item: component name, caption and a captureless function that takes the
  // frame. A new operation needs only another row here, since the loop below creates and connects
  // the item.
  const struct {
    const char* Name;
    const char* Caption;
    void (*Run)(TFrameOfferList* AFrame);
  } operations[] = {
      {"mniNoMarks", "Znajdz kursy bez wpisanych ocen", [](TFrameOfferList* F) { F->FindCoursesWithoutMarks(); }},
      {"mniClosing", "Aktualizuj formę zakończenia", [](TFrameOfferList* F) { F->UpdateClosingForms(); }},
      {"mniActivity", "Aktualizacja aktywnosci kursów wg listy zajęć", [](TFrameOfferList* F) { F->RefreshActivity(); }},
      {"mniMainForm", "Ustaw formę wiodącą", [](TFrameOfferList* F) { F->SetMainForm(); }},
      {"mniArchive", "Oznacz jako nieoferowane", [](TFrameOfferList* F) { F->ArchiveCourses(); }},
  };
  for (const auto& o : operations) {
    auto* item = Make<TMenuItem>(pmOperations);
    item->SetName(QString::fromLatin1(o.Name));
    item->SetCaption(QString::fromUtf8(o.Caption));
    // The function pointer is copied because the handler outlives the local table; capturing the
    // loop variable by reference would leave it dangling.
    const auto run = o.Run;
    item->OnClick = [this, run](TObject*) { run(this); };
    pmOperations->Items()->Add(item);
  }
  btnOperations->OnClick = [this](TObject*) {
    const TPoint at = btnOperations->ClientToScreen(TPoint{0, 0});
    // The menu is lifted by 17 pixels for each item and 4 more: with the five items here it opens
    // 89 pixels above the button's top edge.
    pmOperations->Popup(at.X, at.Y - 17 * pmOperations->Items()->Count() - 4);
  };
}

// Builds the title line and the table of forms in the lower panel, then the separate pane for the
// three long texts. Both are filled later, by ShowDetails and ShowExtDetails.
void TFrameOfferList::AddDetails() {
  auto* titleCaption = PlaceControl<TLigLabel>(this, pDetails, "lTitleCaption", 6, 22, 40, 16);
  titleCaption->SetCaption(QStringLiteral("Tytuł:"));
  lTitle = PlaceControl<TLigLabel>(this, pDetails, "lTitle", 50, 22, 900, 16);
  sgForms = PlaceControl<TLigStringGrid>(this, pDetails, "sgForms", 6, 40, 560, 58);
  sgForms->SetColCount(5);
  sgForms->SetFixedCols(0);
  sgForms->SetFixedRows(1);
  sgForms->SetRowCount(2);
  const char* formTitles[] = {"Forma", "Zakończenie", "Pkt.kred.", "Objętość", "Min.stud."};
  for (int c = 0; c < 5; ++c) sgForms->SetCells(c, 0, QString::fromUtf8(formTitles[c]));

  // The extended pane at the grid's right, hidden at start.
  pExtDetails = PlaceControl<TLigPanel>(this, this, "pExtDetails", Width() - 250, 64, 250, 300);
  pExtDetails->SetAlign(alRight);
  // Creates a read-only memo that fills its own group box and returns the memo. LayOutExtDetails
  // relies on this nesting when it sizes the box through the memo's parent.
  const auto memo = [this](const char* AName, const char* ACaption) {
    auto* box = PlaceControl<TLigGroupBox>(this, pExtDetails, (QByteArray("gb") + AName).constData(), 0, 0, 250, 100);
    box->SetCaption(QString::fromUtf8(ACaption));
    auto* m = PlaceControl<TLigMemo>(this, box, (QByteArray("m") + AName).constData(), 4, 16, 240, 80);
    m->SetAlign(alClient);
    m->SetReadOnly(true);
    return m;
  };
  mExtRem = memo("ExtRem", "Uwagi");
  mExtDescr = memo("ExtDescr", "Opis");
  mExtApx = memo("ExtApx", "Piśmiennictwo");
  pExtDetails->SetVisible(false);
}

// The flag is switched first, because ShowExtDetails returns at once when it is off. Nothing is
// therefore read from the database while the pane is being hidden.
void TFrameOfferList::ToggleExtDetails() {
  FPanelExtDetails = !FPanelExtDetails;
  pExtDetails->SetVisible(FPanelExtDetails);
  LayOutExtDetails();
  ShowExtDetails();
}

void TFrameOfferList::LayOutExtDetails() {
  // A quarter of a frame wider than 800 pixels; "Uwagi" 44 % and "Opis"
  // 37 % of the height, the bibliography the rest.
  if (Width() > 800) pExtDetails->SetWidth(Width() / 4);
  const int w = pExtDetails->Width(), h = pExtDetails->Height();
  const int rem = h * 44 / 100, descr = h * 37 / 100;
  // With a height of 300 the edges are 0, 132, 243 and 300, so the boxes get 132, 111 and 57
  // pixels. Using the full height as the last edge lets the third box take up the rounding.
  const int tops[] = {0, rem, rem + descr, h};
  TLigMemo* memos[] = {mExtRem, mExtDescr, mExtApx};
  for (int i = 0; i < 3; ++i) memos[i]->Parent()->SetBounds(0, tops[i], w, tops[i + 1] - tops[i]);
}

void TFrameOfferList::ShowExtDetails() {
  if (!FPanelExtDetails) return;
  // Cleared before the read, so that no row, a failed read or an empty result leaves blank memos
  // instead of the previous course's texts.
  for (TLigMemo* m : {mExtRem, mExtDescr, mExtApx}) m->SetText(QString());
  const int row = ogDidOffer->CurrentRow();
  if (row < 0) return;
  // The three texts are not among the grid's fields, so they are fetched here for the current
  // course alone, and only while the pane is open.
  TDbTable t(QStringLiteral("D_OFFER"), QStringLiteral("CODE,REM,DESCR,APX"), QStringLiteral("CODE"),
             QStringLiteral("CODE=%1").arg(DidQuoted(ogDidOffer->GetCell(QStringLiteral("CODE"), row).trimmed())),
             QString());
  t.SetTableMode(tmSimple);
  if (!t.SilientReadFromTable() || t.Count() == 0) return;
  const auto field = [&](const char* AName) {
    const QString v = t.GetField(0, QString::fromLatin1(AName));
    // A database null may arrive as the word "null" in any letter case; it is shown as empty.
    return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : v;
  };
  mExtRem->SetText(field("REM"));
  mExtDescr->SetText(field("DESCR"));
  mExtApx->SetText(field("APX"));
}

void TFrameOfferList::DoCreate() {
  TLigGrid* g = ogDidOffer;
  // The seven titles belong to the seven columns of the first list, in the same order. NAME is
  // listed apart from them, without a title; ShowDetails reads it for the title line.
  g->SetGridColumns(QStringLiteral("SNAME,CODE,DUNV,DFAC,DINS,SEMKIND,COST"), QStringLiteral("NAME"),
                    QStringLiteral("Tytuł,Kod,Uczelnia,Wydział,Jednostka,Rodzaj,Potrącony z lim."));
  // The two lists run in parallel: the qualified names go into the query, the plain ones are those
  // by which the grid's cells are addressed. A field added to one has to be added at the same
  // place in the other.
  g->DefineSQL_Fields(QStringLiteral("O.CODE,O.DUNV,O.DFAC,O.DINS,O.SEMKIND,O.SNAME,O.COST,O.NAME"),
                      QStringLiteral("CODE,DUNV,DFAC,DINS,SEMKIND,SNAME,COST,NAME"));
  g->SQL_Table = kOfferTable;
  // A course is listed once for each of its blocks.
  g->SQL_Distinct = sdNever;
  g->DefineKeyColumns(QStringLiteral("CODE"));
  g->SetColWidth(QStringLiteral("SNAME"), 200);
  g->SetColWidth(QStringLiteral("CODE"), 70);
  for (const char* c : {"DUNV", "DFAC", "DINS", "SEMKIND", "COST"}) g->SetColWidth(QString::fromLatin1(c), 50);
  // Read once and used twice, for the SEMKIND column here and for the items of the kind filter
  // further down.
  const TDictTexts kinds = LibraryDictionaryTexts(QStringLiteral("DIC_SEMKIND"));
  g->SetColumnDataTypeDictionary(QStringLiteral("SEMKIND"), OfferLines(kinds.Codes).join(u'\n'),
                                 OfferLines(kinds.Shortcuts).join(u'\n'), OfferLines(kinds.Names).join(u'\n'),
                                 dcdShowPickListItems);
  g->SetColumnDataTypeBool(QStringLiteral("COST"), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Each scheme pairs grid columns with their qualified SQL names, position by position. The code
  // closes the two title schemes, so that courses with equal titles keep a fixed order.
  schemes->AddScheme(QStringLiteral("Pełen tytuł, Kod"), {"NAME", "CODE"}, {"O.NAME", "O.CODE"}, {" ", " "},
                     {dtString, dtString}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Skrócony tytuł, Kod"), {"SNAME", "CODE"}, {"O.SNAME", "O.CODE"}, {" ", " "},
                     {dtString, dtString}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE"}, {"O.CODE"}, {" "}, {dtString}, {sdAsc}, true);
  // Starts with the first scheme added above, full title and then code; reordering the schemes
  // changes the initial sort.
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    // Counts over the same join and the same condition as the grid's own query; a different table
    // here would make the shown number disagree with the list.
    ACount = SQL::Count(QStringLiteral("O.CODE"), kOfferTable, ogDidOffer->SQL_Filter);
  };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit,
                       onbRefresh, onbPrint, onbSearch, onbFilters, onbDetails, onbCount})
    shown |= NavBit(b);
  navOffer->SetVisibleButtons(shown);
  {
    // Codes, names and shortcuts have to be filled in the same order, because an item of the
    // filter is made from the three texts at one position.
    TStringList ids, names, shorts;
    ids.AddStrings(OfferLines(kinds.Codes));
    names.AddStrings(OfferLines(kinds.Names));
    shorts.AddStrings(OfferLines(kinds.Shortcuts));
    ofKind->InitItems(ids, names, shorts, nullptr);
  }
  MakeAction(ActionList, ActionList, "acExtDetails", "Ctrl+5", "", [this] { ToggleExtDetails(); });
  FinishCreate();
}

// Collects one bracketed condition for each active filter and joins them with AND. Kinds 1 and 4
// with the block A1 ask for SEMKIND IN (1,4) and for BLK_CD in a list holding A1. JoinFilter,
// which the frame has from elsewhere, gets the result last.
QString TFrameOfferList::PrepareFilter() const {
  QStringList w;
  if (!ofKind->NoneChecked()) {
    const std::unique_ptr<TStringList> keys = ofKind->SelectedItemsKeys();
    QStringList k;
    // Keys are turned into numbers and back, so that only digits, with a possible minus sign, get
    // into the condition.
    for (int i = 0; keys && i < keys->Count(); ++i) k << QString::number((*keys)[i].trimmed().toInt());
    if (!k.isEmpty()) w << QStringLiteral("(SEMKIND IN (%1))").arg(k.join(u','));
  }
  const QString block = eBlock->Text().trimmed();
  // Compared without regard to case because the field is set to upper case while the constant is
  // written in small letters.
  if (block.compare(kNoBlock, Qt::CaseInsensitive) == 0)
    w << QStringLiteral("(BLK_CD IS NULL)");
  else if (!block.isEmpty() && block != kAllBlocks)
    w << QStringLiteral("(BLK_CD IN (%1))").arg(QuotedList(TypedCodes(block)));
  return JoinFilter(w.join(QStringLiteral(" AND ")));
}

// Blank text is replaced by the word for all blocks, as when the user leaves the field empty.
void TFrameOfferList::SetBlockFilter(const QString& AText) {
  eBlock->SetText(AText.trimmed().isEmpty() ? kAllBlocks : AText.trimmed());
  SetFilterModified(true);
}

void TFrameOfferList::PickBlockFilter() {
  bool none = false;
  // The pick has three outcomes: the explicit choice of no block, a list of codes, or neither. In
  // the last case the filter stays as it was and is not marked as changed.
  const QStringList codes = PickBlockCodes(true, none);
  if (none) SetBlockFilter(kNoBlock);
  else if (!codes.isEmpty()) SetBlockFilter(codes.join(u','));
}

void TFrameOfferList::ShowDetails() {
  // Called before the test of the lower panel, because the extended pane has its own flag and must
  // follow the current row even when the lower panel is closed.
  ShowExtDetails();
  if (!FPanelDetails) return;
  const int row = ogDidOffer->CurrentRow();
  const QString name = row < 0 ? QString() : ogDidOffer->GetCell(QStringLiteral("NAME"), row).trimmed();
  lTitle->SetCaption(name.isEmpty() ? QStringLiteral("- - -") : name);
  // Goes back to the titles and one blank row first, so that a course without forms, or a failed
  // read, does not keep the forms of the row shown before.
  sgForms->SetRowCount(2);
  for (int c = 0; c < 5; ++c) sgForms->SetCells(c, 1, QString());
  if (row < 0) return;
  const QString code = ogDidOffer->GetCell(QStringLiteral("CODE"), row).trimmed();
  TDbTable forms(QStringLiteral("D_OFRFRM"), QStringLiteral("OFR_CD,CODE,CP,HR,CLOSING,MIN_GROUP"),
                 QStringLiteral("OFR_CD"), QStringLiteral("OFR_CD=%1").arg(DidQuoted(code)),
                 QStringLiteral("OFR_CD,CODE"));
  forms.SetTableMode(tmSimple);
  if (!forms.SilientReadFromTable() || forms.Count() == 0) return;
  // One row more than there are forms, for the titles: form r is written to grid row r + 1.
  sgForms->SetRowCount(forms.Count() + 1);
  for (int r = 0; r < forms.Count(); ++r) {
    const auto cell = [&](int ACol) {
      const QString v = forms.GetCellView_SL(r, ACol).toString().trimmed();
      return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : v;
    };
    // The cell numbers follow the field list of the query above (0 OFR_CD, 1 CODE, 2 CP, 3 HR, 4
    // CLOSING, 5 MIN_GROUP), not the order of the grid. A field inserted into that list shifts
    // them all.
    sgForms->SetCells(0, r + 1, DicName(QStringLiteral("DIC_CRSFRM"), cell(1).toInt()));
    sgForms->SetCells(1, r + 1, DicName(QStringLiteral("DIC_CRSCLOSE"), cell(4).toInt()));
    sgForms->SetCells(2, r + 1, cell(2));
    sgForms->SetCells(3, r + 1, cell(3));
    sgForms->SetCells(4, r + 1, cell(5));
  }
}

void TFrameOfferList::OpenEditor(bool AInsert) {
  // Without an installed hook the call does nothing; the frame has no editor of its own.
  if (OfferEditorHook) OfferEditorHook(this, AInsert);
}

void TFrameOfferList::QuickMarks() {
  const int row = ogDidOffer->CurrentRow();
  // The hook is tested again here, since calling an empty std::function throws.
  if (!OfferQuickMarksHook || row < 0) return;
  OfferQuickMarksHook(ogDidOffer->GetCell(QStringLiteral("CODE"), row).trimmed(),
                      ogDidOffer->GetCell(QStringLiteral("SNAME"), row).trimmed());
}

void TFrameOfferList::DeleteCurrentCourse() {
  DeleteCurrentRow(QStringLiteral("D_OFFER"), QStringLiteral("Czy na pewno usunąć zaznaczony kurs?"),
                   QStringLiteral("Usunięcie rekordu nie powiodło się!"), false);
}

void TFrameOfferList::Print() {
  TVariableCUBE& store = TVariableCUBE::Instance();
  // The condition is put into the shared store before the template is chosen, so that a printout
  // can look it up there by name.
  store.AddVariableString(QStringLiteral("DID_OFFER_SELECTION_WHERE"), ogDidOffer->SQL_SelectionWhere());
  std::unique_ptr<TDbTable> rows =
      SelectionTable(ogDidOffer, QStringLiteral("O.CODE"), QStringLiteral("O.REM,O.SNAME,O.DESCR,O.NAME,O.APX,O.DEF_TEACHER_CODE"),
                     QStringLiteral("Przygotowywanie danych"), QString(), drmNormal, QString());
  if (!rows || rows->Count() == 0) {
    MsgError(QStringLiteral("Nierozpoznany błąd podczas odczytywania danych!"));
    return;
  }
  // The rows go into the shared store under one group name. They have to stay there until the
  // print call returns, and the group is removed afterwards so that the next printout does not
  // meet old values.
  AddDBListsFromDBTable(rows.get(), QString(), kOfferGroup, QStringLiteral("---"), QString());
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("8"), 0);
  store.RemoveVariablesInGroup(kOfferGroup);
  store.RemoveVariablesInGroup(QStringLiteral("VARGRP_UCZESTNICY_KURSU"));
}

// Gives the codes of the selection trimmed, without blanks and each once, although the join
// repeats a course for every block it is in. An empty result also stands for a failed read, so
// callers just stop on it.
QStringList TFrameOfferList::SelectedCodes() {
  QStringList codes;
  std::unique_ptr<TDbTable> rows = SelectionTable(ogDidOffer, QStringLiteral("O.CODE"), QString(),
                                                  QStringLiteral("Przygotowywanie danych"), QStringLiteral("O.CODE"), drmDistinct,
                                                  QString());
  if (!rows) return codes;
  for (int r = 0; r < rows->Count(); ++r) {
    const QString c = rows->GetField(r, QStringLiteral("CODE")).trimmed();
    if (!c.isEmpty() && !codes.contains(c)) codes << c;
  }
  // The final order is that of QString's comparison, whatever order the database returned.
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Makes one form the main form of the selected courses. A negative AForm asks the user; a caller
// that already knows the form passes its code and skips the dialog.
void TFrameOfferList::SetMainForm(int AForm) {
  const QStringList codes = SelectedCodes();
  if (codes.isEmpty()) return;
  int form = AForm;
  if (form < 0) {
    form = AskCourseForm();
    if (form < 0) return;
  }
  // Finds which of the selected courses have the form at all; only these are touched afterwards.
  TDbTable having(QStringLiteral("D_OFRFRM"), QStringLiteral("ID,OFR_CD"), QStringLiteral("ID"),
                  QStringLiteral("OFR_CD IN (%1) and CODE=%2").arg(QuotedList(codes)).arg(form), QStringLiteral("OFR_CD,ID"));
  having.SetTableMode(tmSimple);
  if (!having.SilientReadFromTable()) return;
  QStringList withForm;
  for (int r = 0; r < having.Count(); ++r) {
    const QString c = having.GetCellView_SL(r, 1).toString().trimmed();
    if (!withForm.contains(c)) withForm << c;
  }
  // Both lists hold each code once, so comparing their sizes is enough. With 5 courses chosen and
  // 3 having the form, the warning appears, the operation goes on and the closing message reports
  // 3.
  if (withForm.size() < codes.size())
    MsgWarning(QStringLiteral("Nie wszystkie z wybranych kursów posiadają wybraną formę.||Kursy te zostaną pominięte "
                              "podczas operacji grupowej."));
  if (withForm.isEmpty()) return;
  const QString list = QuotedList(withForm);
  bool ok = SQL::BeginTransaction();
  // The order matters: first the mark is taken from all forms of these courses, then it is set on
  // the chosen one. The other way round the second update would erase the first. Courses without
  // the form are kept out of the list, or they would lose their main form and get none.
  ok = ok && UPDATE_1Bool(QStringLiteral("D_OFRFRM"), QStringLiteral("MAIN_FORM"), false,
                          QStringLiteral("OFR_CD IN (%1)").arg(list), true);
  ok = ok && UPDATE_1Bool(QStringLiteral("D_OFRFRM"), QStringLiteral("MAIN_FORM"), true,
                          QStringLiteral("OFR_CD IN (%1) and CODE=%2").arg(list).arg(form), true);
  // Commit is tried only when both updates succeeded; a failure at any step leads to the rollback,
  // so no course is left with its mark cleared and not set again.
  if (!ok || !SQL::Commit()) {
    SQL::RollBack();
    MsgError(QStringLiteral("Błąd aktualizaji kursów."));
    GetLogger(QStringLiteral("error")).Error(QStringLiteral("Błąd ustawiania formy wiodącej kursów: %1").arg(list),
                                             ClassName());
    return;
  }
  MsgInfo(QStringLiteral("Zmieniono fomrę główną ") + QString::number(withForm.size()) + QStringLiteral(" kursom."));
}

void TFrameOfferList::AddSelectedCoursesToBlocks() {
  bool none = false;
  const QStringList blocks = PickBlockCodes(false, none);
  if (blocks.isEmpty()) return;
  QString sems;
  ChooseSemesterPair(sems);
  // The pair comes as one text with a separator: "5{#}8" gives the start 5 and the end 8.
  const QString semBeg = sems.section(QStringLiteral("{#}"), 0, 0), semEnd = sems.section(QStringLiteral("{#}"), 1, 1);
  const QStringList courses = SelectedCodes();
  if (blocks.isEmpty() || courses.isEmpty()) return;
  // The call handles its own transaction and messages, so its result is not needed here; the list
  // is read again in either case.
  AddCoursesToBlocks(courses, blocks, semBeg, semEnd);
  ogDidOffer->Refresh();
}

// The update runs on the server side by a condition, not by a list of codes, so the courses are
// never read into the program.
void TFrameOfferList::RefreshActivity() {
  QString sem;
  ChooseSemester(QStringLiteral("Aktualizuj wg planu zajeć w semestrze:"), QString(), QString(), QString(), QString(),
                 QString(), false, sem);
  if (sem.isEmpty()) return;
  QString condition;
  // A selection decides by itself; with none marked, the user has to confirm that the whole
  // filtered list is meant.
  if (ogDidOffer->IsAnyRowSelected()) {
    condition = ogDidOffer->SQL_SelectionWhere();
  } else {
    if (!MsgQuestion(QStringLiteral("Czy wykonać operację dla wszystkich kursów na liście?"))) return;
    condition = ogDidOffer->SQL_Filter;
  }
  // The keyword is added only to a real condition; an empty one stays empty, because a bare WHERE
  // would not be valid SQL.
  if (!condition.trimmed().isEmpty()) condition = QStringLiteral("WHERE ") + condition;
  QString reply;
  const int n = SQLRefreshActivity(CurrentUser().VerTempl_CD.toInt(), sem, condition, reply);
  if (n >= 0) MsgInfo(QStringLiteral("<big>Ilość zmodyfikowanych kursów: %1.</big>").arg(n));
}

// Writes SEMKIND 9 for each course and, when AChar is given, adds it to the code in front or
// behind. Each course is handled on its own: a failure is logged and counted, and the loop goes on
// with the next one.
int TFrameOfferList::Archive(const QStringList& ACodes, const QString& AChar, bool ABefore) {
  int errors = 0;
  TLogger& log = GetLogger(QStringLiteral("error"));
  ProgressStart(QStringLiteral("Oznaczanie kursów jako nieoferowanych..."), true, double(ACodes.size()));
  for (const QString& code : ACodes) {
    if (ProgressAborted()) break;
    bool failed = !UPDATE_1Int(QStringLiteral("D_OFFER"), QStringLiteral("SEMKIND"), 9,
                               QStringLiteral("CODE=%1").arg(DidQuoted(code)));
    if (failed)
      log.Error(QStringLiteral("Błąd przy oznaczania kursu %1 jako nieoferowany: %2").arg(code, QStringLiteral("błąd zapisu")),
                ClassName());
    // The code is changed only after the kind was written, so a course whose first update failed
    // keeps its old code.
    if (!failed && !AChar.isEmpty()) {
      const QString renamed = ABefore ? AChar + code : code + AChar;
      // A new code may have at most 12 characters: one of 11 grows to 12 and passes, one of 12
      // would reach 13 and is refused. The refused course counts as an error but keeps the SEMKIND
      // just written.
      if (renamed.size() > 12) {
        failed = true;
        log.Error(QStringLiteral("Błąd zmiany kodu kursu %1: zbyt długa nazwa (%2)").arg(code, renamed), ClassName());
      } else {
        QString reply;
        if (SQLChangeCode(QStringLiteral("D_OFFER"), code, renamed, reply) <= 0) {
          failed = true;
          log.Error(QStringLiteral("Błąd zmiany kodu kursu %1: błąd AP").arg(code), ClassName());
        }
      }
    }
    if (failed) ++errors;
    ProgressStep();
  }
  ProgressFinish();
  ogDidOffer->Refresh();
  const int archived = int(ACodes.size()) - errors;
  if (errors)
    MsgWarning(QStringLiteral("[red][b]Wystąpiły błędy podczas archiwizacji kursów.[/b][/red]||Zarchiwizowano "
                              "[b]%1[/b] z [b]%2[/b] wybranych - informacje o błędach zostały umieszczone w logach.")
                   .arg(archived)
                   .arg(ACodes.size()));
  else
    MsgInfo(QStringLiteral("Poprawnie zarchiwizowano wybrane kursy: [b]%1[/b] ").arg(ACodes.size()));
  return archived;
}

void TFrameOfferList::ArchiveCourses() {
  auto* dialog = Make<TfrmArchiveOffer>(nullptr);
  const bool ok = dialog->ShowModal() == mrOk;
  // All answers are read before Free, since the controls go with the dialog. It is freed ahead of
  // the test for OK, so that cancelling releases it too.
  const bool modify = dialog->chbModify->Checked();
  const QString ch = dialog->eChar->Text().trimmed();
  const bool before = dialog->rbBefore->Checked();
  dialog->Free();
  if (!ok) return;
  std::unique_ptr<TDbTable> rows = SelectionTable(ogDidOffer, QStringLiteral("O.CODE"), QString(),
                                                  QStringLiteral("Pobieranie kodów kursów"), QStringLiteral("O.CODE"), drmDistinct,
                                                  QString());
  if (!rows) return;
  QStringList codes;
  for (int r = 0; r < rows->Count(); ++r) codes << rows->GetField(r, QStringLiteral("CODE")).trimmed();
  // Without the modification an empty character is passed, which tells Archive to leave the codes
  // alone.
  Archive(codes, modify ? ch : QString(), before);
}

void TFrameOfferList::UpdateClosingForms() {
  // The selection is checked before the dialog, so the user is not asked for settings that would
  // apply to no course.
  const QStringList codes = SelectedCodes();
  if (codes.isEmpty()) return;
  TClosingUpdate u;
  if (!AskClosingUpdate(u)) return;
  UpdateClosing(codes, u.Semesters, u.CourseForms, u.Closing, u.ModifyOffer, u.ModifyCourses);
}

// Tries every combination: 2 courses, 2 semesters and 3 forms make 12 calls. A failed one asks
// whether to go on; a refusal returns false at once, and nothing done by earlier calls is undone
// here.
bool TFrameOfferList::UpdateClosing(const QStringList& ACodes, const QList<int>& ASemesters, const QList<int>& AForms,
                                    int AClosing, bool AModifyOffer, bool AModifyCourses) {
  for (const QString& code : ACodes)
    for (int sem : ASemesters)
      for (int form : AForms) {
        if (CheckOfferClosingForm(code.trimmed(), form, AClosing, AModifyOffer, AModifyCourses, sem)) continue;
        const QString question =
            QStringLiteral("Wystąpił błąd podczas aktualizacji form zakończenia (kurs: %1, forma: %2, semestr: %3). "
                           "Czy kontynuować operację?")
                .arg(code.trimmed(), DicName(QStringLiteral("DIC_CRSFRM"), form), DicName(QStringLiteral("DIC_SEM"), sem));
        if (!MsgQuestion(question)) return false;
      }
  MsgInfo(QStringLiteral("Zakończono aktualizację form zakończenia"));
  return true;
}

void TFrameOfferList::FindCoursesWithoutMarks() {
  // Tested before any parameter is asked for. CheckMarks repeats the test and refuses with its
  // warning, so the semester 0 passed here is never used.
  if (ogDidOffer->SQL_SelectionWhere().contains(QStringLiteral("BLK_CD IN"), Qt::CaseInsensitive)) {
    CheckMarks(0, false, false, false);  // says why
    return;
  }
  const QString current = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  const QString no = Bool2Char(false);
  int sem = 0;
  bool detailed = false, onlyErrors = false, csv = false;
  // The parameter window is optional: while none is installed, the other branch asks for the same
  // four values one by one.
  if (GetPluginParamValues) {
    QString shown, results;
    if (!GetPluginParamValues(QStringLiteral("Parametry szukania wpisów z brakami||Semestr||Pokaż informacje "
                                             "szczegółowe||Pokaż tylko błędy||Format raportu"),
                              QStringLiteral("SEM||DETAILS||ERRORS||FORMAT"), QStringLiteral("DBLIST||BOOL||BOOL||LIST"),
                              current + QStringLiteral("||") + no + QStringLiteral("||") + no + QStringLiteral("||") + no,
                              QStringLiteral("DIC_SEM||||||Tekst;CVS"), QStringLiteral("NME||||||"),
                              QStringLiteral("CD||||||") + no + u';' + Bool2Char(true), QStringLiteral("CD||||||"), shown,
                              results))
      return;
    // The answer holds the values in the order of the keys asked for: semester, details, errors,
    // format. value() gives an empty text for a missing part, so a short answer yields semester 0
    // instead of reading past the end.
    const QStringList v = results.split(QStringLiteral("||"));
    sem = v.value(0).trimmed().toInt();
    detailed = Char2Bool(v.value(1).trimmed());
    onlyErrors = Char2Bool(v.value(2).trimmed());
    // The two formats were offered with the characters for false and true as their keys, which is
    // why the format can be read like the two yes/no answers.
    csv = Char2Bool(v.value(3).trimmed());
  } else {
    // Without the program's parameter window: the semester choice and three questions.
    QString chosen;
    ChooseSemester(QStringLiteral("Parametry szukania wpisów z brakami"), QString(), QString(), QString(), QString(),
                   current, false, chosen);
    if (chosen.trimmed().isEmpty()) return;
    sem = chosen.trimmed().toInt();
    detailed = MsgQuestion(QStringLiteral("Pokaż informacje szczegółowe?"));
    onlyErrors = MsgQuestion(QStringLiteral("Pokaż tylko błędy?"));
    int format = 0;
    if (!GetValueChoice(format, QStringLiteral("Format raportu"), QStringLiteral("Tekst"), QStringLiteral("CVS"))) return;
    csv = format == 1;
  }
  // A semester that is empty or not a number has become 0 by now, and the search is not started
  // for it.
  if (sem > 0) CheckMarks(sem, detailed, onlyErrors, csv);
}

// False means only that the block filter prevented the search. A search that was run gives true,
// whether or not it found anything.
bool TFrameOfferList::CheckMarks(int ASemester, bool ADetailed, bool AOnlyErrors, bool ACsv) {
  const QString where = ogDidOffer->SQL_SelectionWhere();
  if (where.contains(QStringLiteral("BLK_CD IN"), Qt::CaseInsensitive)) {
    MsgWarning(QStringLiteral("Funkcja wyszukiwania kursów bez ocen nie obsługuje filtra <b>Blok kursów</b>. Proszę "
                              "wyzerować ten filtr przed ponownym wywołaniem tej funkcji."));
    return false;
  }
  TCheckClosingParams p;
  p.CVSFormat = ACsv;
  p.DetailedInfo = ADetailed;
  p.ShowOnlyErrors = AOnlyErrors;
  p.Closing = 0;
  p.Semester = ASemester;
  p.WhereKind = 1;
  p.Where = where;
  TNotify::StatusBar(QStringLiteral("Proszę czekać, trwa sprawdzanie wpisów..."));
  const QString report = TFunctions::CheckClosing(p);
  TNotify::Clear();
  // A blank report is the sign that nothing was found, so a message takes the place of the viewer.
  if (report.trimmed().isEmpty()) {
    MsgInfo(QStringLiteral("Nie znaleziono błędnych wpisów."));
    return true;
  }
  ShowLogViewer(QStringLiteral("Raport z funkcji %1").arg(QStringLiteral("Znajdz kursy bez wpisanych ocen")), report,
                ACsv ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------- the archiving dialog

void TfrmArchiveOffer::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmArchiveOffer"));
  SetCaption(QStringLiteral("Archiwizacja kursów"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 420, 240);
  lHeader = PlaceControl<TLigLabel>(this, this, "lHeader", 10, 10, 400, 18);
  chbModify = PlaceControl<TLigCheckBox>(this, this, "chbModify", 10, 40, 300, 20);
  chbModify->SetCaption(QStringLiteral("Modyfikacja kodu kursu"));
  chbModify->OnClick = [this](TObject*) { ModifyChange(); };
  rbBefore = PlaceControl<TLigRadioButton>(this, this, "rbBefore", 30, 66, 300, 20);
  rbBefore->SetCaption(QStringLiteral("Dodaj znak przed kodem kursu"));
  rbAfter = PlaceControl<TLigRadioButton>(this, this, "rbAfter", 30, 90, 300, 20);
  rbAfter->SetCaption(QStringLiteral("Dodaj znak po kodzie kursu"));
  eChar = PlaceControl<TLigEdit>(this, this, "eChar", 30, 118, 200, 22);
  eChar->SetCaption(QStringLiteral("Dodatkowy znak :"));
  // Limited to one character, so a code grows by exactly one when Archive adds it.
  eChar->SetMaxLength(1);
  eChar->SetCharCase(ecUpperCase);
  eChar->SetRequired(true);
  btnOK = PlaceControl<TLigBitBtn>(this, this, "btnOK", 210, 160, 93, 31);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](TObject*) { OKClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 310, 160, 93, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  // Called last, when all controls exist, to give them the state and the header that fit the
  // unchecked box.
  ModifyChange();
}

void TfrmArchiveOffer::ModifyChange() {
  const bool on = chbModify->Checked();
  rbBefore->SetEnabled(on);
  rbAfter->SetEnabled(on);
  eChar->SetEnabled(on);
  // Every switch of the box returns the choice to "after the code", also when it is switched off;
  // an earlier choice of "before" is not remembered.
  rbAfter->SetChecked(true);
  rbBefore->SetChecked(false);
  if (on) {
    lHeader->SetCaption(QStringLiteral("Uwaga! Modyfikacja dotyczy kodów ponizej 12 znaków."));
    lHeader->Font().SetColor(clRed);
  } else {
    lHeader->SetCaption(QStringLiteral("Wybrane kursy zostaną oznaczone jako nieoferowane."));
    lHeader->Font().SetColor(clBlack);
  }
}

void TfrmArchiveOffer::OKClick() {
  // The character is required only when the codes are to be changed. This return leaves the dialog
  // open so that the user can fill it in, while declining the question below closes it as
  // cancelled.
  if (chbModify->Checked() && eChar->Text().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("<B>Uwaga:</B> Pole <BB>Dodatkowy znak</BB> nie może być puste!"));
    return;
  }
  if (!MsgQuestion(QStringLiteral("Czy kontynuować operację archiwizacji?"))) {
    SetModalResult(mrCancel);
    return;
  }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- the list window

TfrmDidOfferList::TfrmDidOfferList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FAsReportFilter(AAsReportFilter) {}

void TfrmDidOfferList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidOfferList"));
  SetCaption(QStringLiteral("Dydaktyka - lista kursów"));
  SetBounds(0, 0, 1000, 600);
  FrameOfferList = EmbedDidListFrame<TFrameOfferList>(this, "FrameOfferList");
  // The course editor asks its copy questions anew in each list.
  RemoveIgnoredMessage(QStringLiteral("CPYOFR_OFRBLK"));
  RemoveIgnoredMessage(QStringLiteral("CPYOFR_OFRFRM"));
  // Comes after the frame was embedded, because it takes the frame as an argument along with the
  // way the window is used.
  SetDidListClosing(this, FrameOfferList, FAsReportFilter);
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListOffer::LastKey;

void TfrmPickListOffer::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListOffer"));
  SetBounds(0, 0, 960, 560);
  FrameOfferList = EmbedDidListFrame<TFrameOfferList>(this, "FrameOfferList");
  TLigButtonSet shown = 0;
  // The pick list offers moving, refreshing, searching and filtering only; inserting, editing,
  // deleting and printing are left out.
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbFilters, onbCount})
    shown |= NavBit(b);
  // The frame is the same as in the full list, so its buttons for group operations are hidden
  // here.
  for (TLigBitBtn* b : {FrameOfferList->btnAddToBlocks, FrameOfferList->btnQuickMarks, FrameOfferList->btnOperations})
    b->SetVisible(false);
  // LastKey is static and therefore shared by all pick windows: the code taken in one is handed to
  // the next that opens.
  PreparePick(FrameOfferList, shown, LastKey, 2);
}

int TfrmPickListOffer::ShowModal(bool AMultiChoice) {
  // The result is reset before showing, so a window closed without choosing reads as no choice
  // even if it was used before.
  Choosen = false;
  OfferID = QStringLiteral("-1");
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru kursu"), QStringLiteral("Lista wyboru kursów"));
}

void TfrmPickListOffer::Choose() {
  TLigGrid* g = FrameOfferList->ogDidOffer;
  const int row = g->CurrentRow();
  const QString code = row < 0 ? QString() : g->GetCell(QStringLiteral("CODE"), row);
  // Marked rows give a condition in SQLOfferID and leave OfferID empty, since there may be several
  // courses. Otherwise both describe the current row, OfferID by its code and SQLOfferID by a
  // condition on it.
  if (g->IsAnyRowSelected()) {
    OfferID.clear();
    SQLOfferID = g->SQL_SelectionWhere();
  } else {
    OfferID = code;
    // Quotes inside the code are doubled, so A'1 becomes (CODE='A''1') and does not end the SQL
    // text early.
    SQLOfferID = QStringLiteral("(CODE='") + QString(code).replace(u'\'', QStringLiteral("''")) + QStringLiteral("')");
  }
  Choosen = true;
  if (!code.trimmed().isEmpty()) LastKey = code.trimmed();
  SetModalResult(mrOk);
}

// SQLOfferID is not touched here, so it means something only while Choosen is true.
void TfrmPickListOffer::CancelChoice() {
  Choosen = false;
  OfferID = QStringLiteral("-1");
  SetModalResult(mrCancel);
}

// Gives the codes in the order of the full titles. Unlike SelectedCodes it neither trims nor drops
// repeated ones, so a caller that needs each course once has to see to that itself.
QStringList TfrmPickListOffer::GetCodes() {
  QStringList codes;
  std::unique_ptr<TDbTable> rows =
      SelectionTable(FrameOfferList->ogDidOffer, QStringLiteral("O.CODE"), QStringLiteral("O.NAME"),
                     QStringLiteral("Przygotowywanie danych."), QStringLiteral("O.NAME,O.CODE"), drmNormal, QString());
  if (!rows) return codes;
  for (int r = 0; r < rows->Count(); ++r) codes << rows->GetField(r, QStringLiteral("CODE"));
  return codes;
}
