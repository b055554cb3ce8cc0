/*
 * Builds the common frame of the table list windows and leaves the table itself to a derived
 * class. AfterConstruction places the panels, grid and actions, calls the derived Configure, then
 * connects the grid's and navigator's events. From there a row change goes to ShowDetails, insert
 * and edit go to OpenEditor, and a delete goes through the grid to DeleteRows, which acts on the
 * derived Table. ShowInsertedRow stands apart from the class, for editors that have just written a
 * new row.
 */
#include "charges/bank/taAccountTableList.h"

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Grid.h"

// Places no controls: a constructor cannot dispatch to a derived Configure, so all building waits
// for AfterConstruction.
TfrmAccountTableList::TfrmAccountTableList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmAccountTableList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetBounds(0, 0, 780, 520);
  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 480, 780, 40);
  pButtons->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pButtons, "LigNav", 4, 4, 520, 32);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbRefresh) |
                            NavBit(onbSearch) | NavBit(onbDetails) | NavBit(onbCount));
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 670, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };
  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 400, 780, 80);
  pDetails->SetAlign(alBottom);
  gbDetails = PlaceControl<TLigGroupBox>(this, pDetails, "gbDetails", 0, 0, 780, 80);
  gbDetails->SetAlign(alClient);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 780, 34);
  pFilters->SetAlign(alTop);
  pFilters->SetVisible(false);
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 34, 780, 30);
  pSearching->SetAlign(alTop);
  pSearching->SetVisible(false);
  eNumber = PlaceControl<TLigEdit>(this, pSearching, "eNumber", 4, 4, 200, 22);
  eNumber->SetCaption(QStringLiteral("Numer :"));
  eNumber->SetMaxLength(12);
  eName = PlaceControl<TLigEdit>(this, pSearching, "eName", 210, 4, 320, 22);
  eName->SetCaption(QStringLiteral("Nazwa :"));
  eName->SetMaxLength(75);
  // EnterAsTab is off so that Enter reaches OnKeyPress, where it starts the grid search under the
  // scheme matching the edit. Esc hides the panel from inside the edits too.
  for (TLigEdit* e : {eNumber, eName}) {
    e->EnterAsTab = false;
    e->OnKeyPress = [this, e](TObject*, QChar& AKey) {
      if (AKey == QChar(27)) acCloseSearchExecute();
      else if (AKey == QChar(13))
        TOOL_GridSearchOnEnter(13, e == eNumber ? NumberScheme : NameScheme, e, ogList, false, false);
    };
  }
  // Fills what the aligned panels leave, so hiding the search or details panel gives its space to
  // the grid.
  ogList = PlaceControl<TLigGrid>(this, this, "ogList", 0, 64, 780, 336);
  ogList->SetAlign(alClient);
  ogList->SetCachedRows(110);

  ActionList = Make<TActionList>(this);
  acSearch1 = MakeAction(this, ActionList, "acSearch1", "Ctrl+1", "", [this] { acSearch1Execute(); });
  acSearch2 = MakeAction(this, ActionList, "acSearch2", "Ctrl+2", "", [this] { acSearch2Execute(); });
  acCloseSearch = MakeAction(this, ActionList, "acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)",
                             [this] { acCloseSearchExecute(); });
  acToggleDetails = MakeAction(this, ActionList, "acToggleDetails", "Ctrl+4",
                               "Zamknij panel z danymi szczegółowymi (Skrót: Ctrl+4)",
                               [this] { acToggleDetailsExecute(); });
  MakeAction(this, ActionList, "acClose", "Ctrl+F4", "", [this] { Close(); });

  // Must come after gbDetails and ogList exist, because a derived Configure sets up the grid and
  // places labels in the box. It must also precede the row-change handler below, whose ShowDetails
  // writes to those labels.
  Configure();
  AddRecordInfoPopup(ogList);
  ogList->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(ogList);
  ogList->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  ogList->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(ogList, CountField()); };
  ogList->OnSQLDelete = [this](TObject*, const QString& AWhere) { DeleteRows(AWhere); };
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    switch (AButton) {
      case onbInsert: OpenEditor(true); break;
      // Editing and deleting need a current row; a position of 0 means there is none, as in an
      // empty list.
      case onbEdit:
        if (ogList->CachedRowsCurrent() > 0) OpenEditor(false);
        break;
      case onbDelete:
        if (ogList->CachedRowsCurrent() > 0) ogList->Delete();
        break;
      case onbSearch:
        pSearching->SetVisible(!pSearching->Visible());
        if (pSearching->Visible() && eNumber->CanFocus()) eNumber->SetFocus();
        break;
      case onbDetails: acToggleDetailsExecute(); break;
      case onbCount: ogList->CountRecords(true); break;
      default: break;
    }
  };
  // Closing frees the window, so a pointer to it must not be used afterwards.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
}

// Offers the key to the actions first and then to the form. Esc is the exception: with the search
// panel hidden it skips the actions and goes straight to TLigForm, so it is not used up by closing
// a panel that is not there.
bool TfrmAccountTableList::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  if (!(sc == acCloseSearch->ShortCut && !pSearching->Visible()) && ActionList->IsShortCut(sc)) return true;
  return TLigForm::IsShortCut(AKey, AShift);
}

// Places a fixed caption and returns only the value label beside it. The caption spans 10 to 120
// and the value starts at 124. Captions are decoded as UTF-8 because they hold Polish letters.
TLigLabel* TfrmAccountTableList::DetailLabel(const char* AName, const char* ACaption, int ATop) {
  auto* caption = PlaceControl<TLigLabel>(this, gbDetails, "", 10, ATop, 110, 16);
  caption->SetCaption(QString::fromUtf8(ACaption));
  return PlaceControl<TLigLabel>(this, gbDetails, AName, 124, ATop, 600, 16);
}

// Shows the panel without toggling, unlike the navigator's search button, so a repeated Ctrl+1
// just returns the focus to the number.
void TfrmAccountTableList::acSearch1Execute() {
  pSearching->SetVisible(true);
  if (eNumber->CanFocus()) eNumber->SetFocus();
}

void TfrmAccountTableList::acSearch2Execute() {
  pSearching->SetVisible(true);
  if (eName->CanFocus()) eName->SetFocus();
}

// Moves the focus to the grid, since the edit that had it is now hidden.
void TfrmAccountTableList::acCloseSearchExecute() {
  pSearching->SetVisible(false);
  if (ogList->CanFocus()) ogList->SetFocus();
}

void TfrmAccountTableList::acToggleDetailsExecute() {
  pDetails->SetVisible(!pDetails->Visible());
  // Refilled on showing, because a derived ShowDetails may do nothing while the panel is hidden
  // and the row may have changed since.
  if (pDetails->Visible()) ShowDetails();
}

bool TfrmAccountTableList::DeleteRows(const QString& AWhere) {
  // A blank condition is refused before SQL::Delete is reached, as a delete without a condition
  // would empty the table.
  if (AWhere.trimmed().isEmpty() || !SQL::Delete(Table(), AWhere, true)) {
    MsgError(QStringLiteral("Niepowodzenie podczas usuwania wybranego rekordu !"));
    return false;
  }
  return true;
}

void ShowInsertedRow(TLigGrid* AGrid, const QString& AKey, const QString& AID, const QStringList& AFields,
                     const QStringList& AValues) {
  // Does nothing without a grid or while the refresh hook is unset.
  if (!AGrid || !TOOL_RefreshAfterInsertByID) return;
  // Carries the values in memory with the key first: key CD with fields NUMBER and NME gives
  // "CD,NUMBER,NME". The record is local, so the pointer passed below is good only during that
  // call.
  TDbRecord row(QString(), (QStringList{AKey} + AFields).join(u','), wtEdit, false, QString());
  row.SetKey(AKey);
  row.SetValue(AKey, AID);
  // Fields and values pair by position; value(i) gives an empty text where AValues is the shorter
  // list.
  for (int i = 0; i < AFields.size(); ++i) row.SetValue(AFields[i], AValues.value(i));
  TOOL_RefreshAfterInsertByID(AID, AGrid, &row);
}
