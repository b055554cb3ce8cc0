/*
 * Edits the rows of G_TIMEGRID_SCHEMES, named lists of rooms, groups or teachers, with a grid
 * above and a detail panel below. The grid drives everything: AfterConstruction hooks handlers to
 * its events, so a row change fills the panel, a state change enables or disables it, and a post
 * runs validation and then the insert or update built from the panel's controls. FPainting marks
 * fills made by the code, which keeps them from setting FModified, the flag that decides whether
 * an update is written and whether closing asks a question.
 */
#include "timetable/schemes/taGPI_TGSchemes.h"

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/Monit.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/units/taDidUnitsList.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "shell/main/taMain.h"
#include "timetable/places/taDidPlacesList.h"

namespace {

// The text of the warning in DataValidation repeats this number, so the two must be changed
// together.
constexpr int kMaxItems = 60;
const QString kPlaceholder = QStringLiteral("Wybierz sale/grupy/prowadzących z listy -->>");

// Text for the grid's KIND_NAME column. An unknown kind gives an empty cell, unlike KindLabel,
// which falls back to rooms.
QString KindName(const QString& AKind) {
  if (AKind == QLatin1String("P")) return QStringLiteral("Sale");
  if (AKind == QLatin1String("G")) return QStringLiteral("Grupy");
  if (AKind == QLatin1String("T")) return QStringLiteral("Prowadzący");
  return QString();
}

// Label beside the item box. Rooms are the fallback, so with no kind selected the label reads
// "Sale :", in step with PickDefinition, which then offers rooms too.
QString KindLabel(const QString& AKind) {
  if (AKind == QLatin1String("G")) return QStringLiteral("Grupy :");
  if (AKind == QLatin1String("T")) return QStringLiteral("Prowadz. :");
  return QStringLiteral("Sale :");
}

}  // namespace

TfrmGPI_TGSchemes::TfrmGPI_TGSchemes(TComponent* AOwner) : TLigForm(AOwner) {}
// Defined here, where DbTable.h is included, because the header only forward-declares TDbTable and
// the unique_ptr needs the full type to delete it.
TfrmGPI_TGSchemes::~TfrmGPI_TGSchemes() = default;

// Returns a reference to one function-local static, so a replacement assigned through it applies
// to every instance of the window from then on. The default picker ignores the current items it is
// given.
std::function<bool(const QString&, const QStringList&, QStringList&)>& TfrmGPI_TGSchemes::PickItems() {
  static std::function<bool(const QString&, const QStringList&, QStringList&)> pick =
      [](const QString& AKind, const QStringList&, QStringList& AKeys) {
        // A kind other than "P" or "G" falls through to the teacher picker. If that hook is not
        // set, AKeys stays as it came and an empty list counts as nothing chosen.
        if (AKind == QLatin1String("P")) AKeys = PickPlaceKeys(nullptr);
        else if (AKind == QLatin1String("G")) PickGroupCodes(AKeys);
        else if (UnitsListPicks().Teacher) UnitsListPicks().Teacher(AKeys);
        return !AKeys.isEmpty();
      };
  return pick;
}

// Builds the controls first, then loads the time grids, sets up the grid and attaches the handlers
// last. The handlers use the controls through member pointers, so those must exist before any
// event can fire.
void TfrmGPI_TGSchemes::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmGPI_TGSchemes"));
  SetCaption(QStringLiteral("Plan zajęć: Definiowanie list sal i list grup"));
  SetBounds(0, 0, 760, 520);
  Position = poScreenCenter;
  auto* header = PlaceControl<TLigLabel>(this, this, "labHeader", 10, 8, 700, 20);
  header->SetCaption(QStringLiteral("Listy sal, grup i prowadzących używane w oknie planowania zajęć"));
  header->Font().SetStyle(fsBold);
  ogMain = PlaceControl<TLigGrid>(this, this, "ogMain", 10, 32, 740, 230);
  LigNav = PlaceControl<TLigNav>(this, this, "LigNav", 10, 266, 560, 30);
  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 10, 300, 740, 170);
  pDetails->SetCaption(QString());
  auto* title = PlaceControl<TLigLabel>(this, pDetails, "labDetails", 8, 4, 300, 18);
  title->SetCaption(QStringLiteral("Dane szczegółowe"));
  eNAME = PlaceControl<TLigEdit>(this, pDetails, "eNAME", 40, 28, 380, 22);
  eNAME->SetCaption(QStringLiteral("Nazwa :"));
  eNAME->SetMaxLength(30);
  eNAME->SetRequired(true);
  cbKIND = PlaceControl<TLigComboBox>(this, pDetails, "cbKIND", 40, 56, 380, 22);
  cbKIND->SetCaption(QStringLiteral("Rodzaj :"));
  // These one-letter keys are what is stored in KIND. KindName, KindLabel, PickItems and JoinKeys
  // compare against the same letters, so a new kind has to be added in each of them.
  cbKIND->AddItem(QStringLiteral("Lista sal"), QStringLiteral("P"));
  cbKIND->AddItem(QStringLiteral("Lista grup"), QStringLiteral("G"));
  cbKIND->AddItem(QStringLiteral("Lista prowadzących"), QStringLiteral("T"));
  cbKIND->SetRequired(true);
  cbTimeGrid = PlaceControl<TLigComboBox>(this, pDetails, "cbTimeGrid", 40, 84, 380, 22);
  cbTimeGrid->SetCaption(QStringLiteral("Siatka godz. :"));
  cbTimeGrid->SetRequired(true);
  labDefinition = PlaceControl<TLigLabel>(this, pDetails, "labDefinition", 8, 116, 90, 18);
  labDefinition->SetCaption(KindLabel(QStringLiteral("P")));
  opfDefinition = PlaceControl<TLigPickFilter>(this, pDetails, "opfDefinition", 100, 112, 630, 22);
  opfDefinition->SetCaptionAll(kPlaceholder);
  opfDefinition->AutoClear = false;

  // Loaded once for the life of the window and used twice: to fill the combo box here and to turn
  // TMGRID_ID into a name for the grid rows.
  DBTabTimeGrids = SELECTToTable(QStringLiteral("ID01590001"), QStringLiteral("G_TIMEGRID"), QStringLiteral("ID,NAME"),
                                 QString(), QStringLiteral("NAME,ID"), tmFullTable);
  if (DBTabTimeGrids)
    for (TDbRecord* r : *DBTabTimeGrids)
      cbTimeGrid->AddItem(r->GetValue(QStringLiteral("NAME")).trimmed(), r->GetValue(QStringLiteral("ID")).trimmed());

  TLigGrid* g = ogMain;
  // KIND_NAME and TG_NAME are missing from the SQL fields below. OnAfterRequestRows computes them
  // from KIND and TMGRID_ID, so those two columns must stay in the grid although their raw values
  // are not among the titled ones.
  g->SetGridColumns(QStringLiteral("NAME,KIND_NAME,TG_NAME,DEF_STR"), QStringLiteral("KIND,TMGRID_ID,ID"),
                    QStringLiteral("Nazwa,Rodzaj,Siatka godz.,Lista sal/grup"));
  g->DefineSQL_Fields(QStringLiteral("ID,NAME,KIND,TMGRID_ID,DEF_STR"), QStringLiteral("ID,NAME,KIND,TMGRID_ID,DEF_STR"));
  g->SQL_Table = QStringLiteral("G_TIMEGRID_SCHEMES");
  g->SortSchemeList()->Clear();
  // ID follows NAME as a tie-breaker, which keeps schemes of the same name in a fixed order.
  g->SortSchemeList()->AddScheme(QStringLiteral("Wg nazwy"), {"NAME", "ID"}, {"NAME", "ID"}, {" ", "0"},
                                 {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColWidth(QStringLiteral("NAME"), 140);
  g->SetColWidth(QStringLiteral("KIND_NAME"), 80);
  g->SetColWidth(QStringLiteral("TG_NAME"), 100);
  g->SetColWidth(QStringLiteral("DEF_STR"), 140);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  // The navigator's pencil, "+", delete, post and abort (and Enter on a
  // row, which presses the pencil) act on the grid itself.
  LigNav->DefaultActionInsert = LigNav->DefaultActionEdit = LigNav->DefaultActionPost = LigNav->DefaultActionAbort =
      LigNav->DefaultActionDelete = true;
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 650, 480, 100, 28);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;
  // Ctrl+Enter posts the row being written.
  auto* actions = Make<TActionList>(this);
  auto* post = Make<TAction>(actions);
  post->SetName(QStringLiteral("acPost"));
  post->ShortCut = TextToShortCut(QStringLiteral("Ctrl+Enter"));
  post->SetActionList(actions);
  post->OnExecute = [this](TObject*) {
    if (ogMain->GridState() != gsBrowsing) ogMain->Post();
  };
  g->OnCurrentRowChange = [this](TObject*) { ShowRow(); };
  g->OnAfterRequestRows = [this](TObject*) {
    // Data rows start after the fixed ones: with 1 fixed row and 3 cached rows the loop covers
    // rows 1 to 3.
    for (int r = ogMain->FixedRows(); r < ogMain->FixedRows() + ogMain->CachedRowsCurrent(); ++r) {
      ogMain->SetCell(QStringLiteral("KIND_NAME"), r, KindName(ogMain->GetCell(QStringLiteral("KIND"), r).trimmed()));
      const QString id = ogMain->GetCell(QStringLiteral("TMGRID_ID"), r).trimmed();
      // Stays empty when no time grid has this ID, so the cell is blanked instead of keeping an
      // earlier name.
      QString name;
      if (DBTabTimeGrids)
        for (TDbRecord* t : *DBTabTimeGrids)
          if (t->GetValue(QStringLiteral("ID")).trimmed() == id) name = t->GetValue(QStringLiteral("NAME")).trimmed();
      ogMain->SetCell(QStringLiteral("TG_NAME"), r, name);
    }
  };
  g->OnDataValidation = [this](TObject*, bool& APostAllowed) { APostAllowed = DataValidation(); };
  g->OnGridStateChange = [this](TObject*, TGridState) { GridStateChange(); };
  g->OnSQLInsert = [this](TObject*, QString& AKeys) { AKeys = SQLInsert(); };
  g->OnSQLUpdate = [this](TObject*, const QString& AWhere) { SQLUpdate(AWhere); };
  g->OnSQLDelete = [this](TObject*, const QString&) { SQLDelete(); };
  g->OnDataCountRecords = [](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("ID"), QStringLiteral("G_TIMEGRID_SCHEMES"));
  };
  // Shared by the name, time grid and item boxes. Without the FPainting test, merely showing a row
  // would count as an edit.
  auto modified = [this](TObject*) {
    if (!FPainting) FModified = true;
  };
  eNAME->OnChange = modified;
  cbTimeGrid->OnChange = modified;
  cbKIND->OnChange = [this](TObject*) {
    if (FPainting) return;
    FModified = true;
    KindChanged();
  };
  opfDefinition->OnChange = modified;
  opfDefinition->OnHandlePickList = [this](TObject*, QString& AText, QString&) { PickDefinition(AText); };
  OnCloseQuery = [this](TObject*, bool& ACanClose) { ACanClose = CanClose(); };
  // The rows are requested before ShowRow so that it has a current row to display; the panel stays
  // disabled until the grid leaves browsing.
  OnShow = [this](TObject*) {
    ogMain->Refresh();
    EnableLigControls(pDetails, false);
    ShowRow();
  };
}

QString TfrmGPI_TGSchemes::DefinitionText() const { return opfDefinition->Text().trimmed(); }

void TfrmGPI_TGSchemes::SetDefinitionText(const QString& AText) { opfDefinition->SetText(AText.trimmed()); }

// Both separators are read alike and blanks are dropped, so "A/1;;B/2| C/3;" gives the three items
// "A/1", "B/2" and "C/3". The trailing ";" written by JoinKeys therefore adds no item.
QStringList TfrmGPI_TGSchemes::SchemeItems(const QString& AText) {
  QString text = AText;
  text.replace(u'|', u';');
  QStringList items;
  for (const QString& s : text.split(u';'))
    if (!s.trimmed().isEmpty()) items << s.trimmed();
  return items;
}

// Keys "A/1" and "B/2" become "A/1;B/2;", and an empty list becomes an empty text. A key holding
// ";" only raises a warning: "X;1" is still stored as "X;1;", which SchemeItems later reads as two
// items.
QString TfrmGPI_TGSchemes::JoinKeys(const QString& AKind, const QStringList& AKeys) {
  QString text;
  bool semicolon = false;
  for (const QString& k : AKeys) {
    semicolon = semicolon || k.contains(u';');
    text += k.trimmed() + u';';
  }
  if (semicolon) {
    if (AKind == QLatin1String("G"))
      MsgWarning(QStringLiteral("UWAGA: lista grup zawiera niedozwolony średnik!||Spowoduje to że jedna grupa będzie "
                                "traktowana jak dwie grupy."));
    else if (AKind == QLatin1String("T"))
      MsgWarning(QStringLiteral("UWAGA: Lista prowadzących zawiera niedozwolony średnik!||Spowoduje to że jeden prow. "
                                "będzie traktowany jak dwóch."));
    else
      MsgWarning(QStringLiteral("UWAGA: Lista sal zawiera niedozwolony średnik!||Spowoduje to że jedna sala będzie "
                                "traktowana jak dwie."));
  }
  return text;
}

void TfrmGPI_TGSchemes::KindChanged() { labDefinition->SetCaption(KindLabel(cbKIND->SelectedKey())); }

// Copies the current row into the panel, or clears the panel when the grid has no rows.
void TfrmGPI_TGSchemes::ShowRow() {
  // While inserting, the panel holds the new entry, and loading a row would overwrite it.
  if (ogMain->GridState() == gsInserting) return;
  FPainting = true;
  if (ogMain->CachedRowsCurrent() == 0) {
    eNAME->SetText(QString());
    cbKIND->SetItemIndex(-1);
    cbTimeGrid->SetItemIndex(-1);
    SetDefinitionText(QString());
  } else {
    eNAME->SetText(ogMain->GetCurrentRowCell(QStringLiteral("NAME")).trimmed());
    cbKIND->SetSelectedKey(ogMain->GetCurrentRowCell(QStringLiteral("KIND")).trimmed());
    cbTimeGrid->SetSelectedKey(ogMain->GetCurrentRowCell(QStringLiteral("TMGRID_ID")).trimmed());
    SetDefinitionText(ogMain->GetCurrentRowCell(QStringLiteral("DEF_STR")));
  }
  // Called directly because the combo box handler returns early while FPainting is set, which
  // would leave the label of the previous row's kind.
  KindChanged();
  FPainting = false;
  FModified = false;
}

// Entering an insert clears the panel, entering an edit keeps the values ShowRow put there, and
// returning to browsing reloads the row, which discards whatever an aborted edit left in the
// controls.
void TfrmGPI_TGSchemes::GridStateChange() {
  const TGridState state = ogMain->GridState();
  const bool editing = state != gsBrowsing;
  // Comes before the focus call at the end, since a disabled control cannot take the focus.
  EnableLigControls(pDetails, editing);
  if (state == gsInserting) {
    FPainting = true;
    eNAME->SetText(QString());
    cbKIND->SetItemIndex(-1);
    cbTimeGrid->SetItemIndex(-1);
    SetDefinitionText(QString());
    KindChanged();
    FPainting = false;
  } else if (state == gsBrowsing) {
    ShowRow();
  }
  if (editing) {
    // Changes are counted from the start of the edit, so opening a row and posting it untouched
    // leaves SQLUpdate with nothing to write.
    FModified = false;
    if (eNAME->CanFocus()) eNAME->SetFocus();
  }
}

// Decides whether the grid may post. The panel's controls are checked first, then the number of
// items as SchemeItems counts them: 60 pass, 61 are refused with a warning.
bool TfrmGPI_TGSchemes::DataValidation() {
  if (!ValidateAllControls(pDetails)) return false;
  if (SchemeItems(DefinitionText()).size() > kMaxItems) {
    MsgWarning(QStringLiteral("Lista sal/grup/prowadzących zawiera więcej niż 60 pozycji.||Należy ograniczyć listę do "
                              "takiej liczby."));
    return false;
  }
  return true;
}

// Writes the panel's values as a new row and then refreshes the grid. The returned key text is
// always empty.
QString TfrmGPI_TGSchemes::SQLInsert() {
  TUpdateInsertSQL row;
  row.Put(QStringLiteral("NAME"), eNAME->Text().trimmed());
  row.Put(QStringLiteral("KIND"), cbKIND->SelectedKey());
  row.Put(QStringLiteral("TMGRID_ID"), cbTimeGrid->SelectedKey().toInt());
  row.Put(QStringLiteral("DEF_STR"), DefinitionText());
  row.Insert(QStringLiteral("G_TIMEGRID_SCHEMES"), tfWithFooter);
  ogMain->Refresh();
  return QString();
}

void TfrmGPI_TGSchemes::SQLUpdate(const QString& AWhere) {
  // With no change since the edit began, no statement is sent.
  if (!FModified) return;
  TUpdateInsertSQL row;
  row.Put(QStringLiteral("NAME"), eNAME->Text().trimmed());
  row.Put(QStringLiteral("KIND"), cbKIND->SelectedKey());
  row.Put(QStringLiteral("TMGRID_ID"), cbTimeGrid->SelectedKey().toInt());
  row.Put(QStringLiteral("DEF_STR"), DefinitionText());
  // The flag is cleared only when the update succeeds, so after a failure the changes still count
  // as unsaved and CanClose asks about them if the grid is still editing.
  if (row.Update(QStringLiteral("G_TIMEGRID_SCHEMES"), AWhere, tfWithFooter)) FModified = false;
}

// Takes the ID from the grid's current row and not from the condition the event passes in, so it
// must run while the row to delete is still the current one.
void TfrmGPI_TGSchemes::SQLDelete() {
  const int id = ogMain->GetCurrentRowCellAsInt(QStringLiteral("ID"));
  SQL::Delete(QStringLiteral("G_TIMEGRID_SCHEMES"), QStringLiteral("ID=%1").arg(id));
}

// Runs the picker for the selected kind and hands the new text back through AText. Picked keys
// replace the whole list and are not added to it.
void TfrmGPI_TGSchemes::PickDefinition(QString& AText) {
  const QString kind = cbKIND->SelectedKey().isEmpty() ? QStringLiteral("P") : cbKIND->SelectedKey();
  QStringList keys;
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  const bool chosen = PickItems() && PickItems()(kind, SchemeItems(DefinitionText()), keys);
  Screen->SetCursor(saved);
  // On cancel the present text is handed back, so the box keeps its content.
  AText = chosen ? JoinKeys(kind, keys) : DefinitionText();
  if (chosen) FModified = true;
}

// Asks only when an edit is open and something has changed; an untouched edit or insert closes
// without a question.
bool TfrmGPI_TGSchemes::CanClose() {
  if (ogMain->GridState() == gsBrowsing || !FModified) return true;
  const int answer = MsgConfirmation(QStringLiteral("Trwa edycja danych.||Zapisać zmiany w bieżącym rekordzie ?"));
  if (answer == mrYes) {
    ogMain->Post();
    // A post refused by validation leaves the grid in its editing state, and the window then stays
    // open so the entry can be corrected.
    return ogMain->GridState() == gsBrowsing;
  }
  if (answer == mrNo) {
    ogMain->Abort();
    return true;
  }
  return false;
}

// Only stores a factory under the class name; the window is built when that factory is called,
// with the owner it is given.
void RegisterSchemesWindow() {
  RegisterModalWindow(QStringLiteral("TfrmGPI_TGSchemes"),
                      [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmGPI_TGSchemes>(AOwner); });
}
