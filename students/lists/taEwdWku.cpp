/*
 * Keeps the register E_WKU: an edit dialog, a list frame with a town search, a list window and a
 * pick list. The frame creates the editor, which loads a row with ReadFromTable, holds its key in
 * FEditedID and writes it in acSaveExecute. Both windows place the same frame class. Deleting a
 * row opens the pick list to choose a replacement for references to it.
 */
#include "students/lists/taEwdWku.h"

#include <QScopeGuard>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Shared by the loading and the saving record of the editor. PLACE_M is edited there but is not
// among the grid's columns, which DoCreate lists separately.
const QString WkuColumns = QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE,PLACE_M");

}  // namespace

// ---------------------------------------------------------------- edit dialog

TfrmEwdWkuAE::TfrmEwdWkuAE(TComponent* AOwner) : TfrmRegisterAE(AOwner) {}

// Builds the dialog, with no combos and so no dictionaries to fill.
void TfrmEwdWkuAE::AfterConstruction() {
  TfrmRegisterAE::AfterConstruction();
  SetName(QStringLiteral("frmEwdWkuAE"));
  SetCaption(QStringLiteral("WKU - edycja"));
  BuildEditor(470, 250, 160);
  eId = AddEdit("eId", "ID :", 12, 10, 260, 9);
  eId->SetDataType(edtInteger);
  eId->SetRequired(true);
  // Refuses an ID that another row already uses. The warning is shown here, so AMessage is emptied
  // to hand no second text back.
  eId->OnValidate = [this](TObject*, bool& ACorrect, QString& AMessage) {
    const int id = StrToIntDef(eId->Text().trimmed(), 0);
    // The row being edited would otherwise count as its own duplicate. Both sides are plain
    // numbers: "07" typed over FEditedID "7" passes.
    if (WindowType == wtEdit && QString::number(id) == FEditedID) return;
    if (SQL::Count(QStringLiteral("ID"), QStringLiteral("E_WKU"), QStringLiteral("ID = %1").arg(id)) > 0) {
      MsgWarning(QStringLiteral("Wpisany <bb>ID</bb> jest już zajęty."));
      ACorrect = false;
      AMessage.clear();
    }
  };
  btnGetUniqeID = PlaceControl<TLigBitBtn>(this, pMain, "btnGetUniqeID", 380, 8, 70, 26);
  btnGetUniqeID->SetCaption(QStringLiteral("Nowy"));
  btnGetUniqeID->OnClick = [this](TObject*) { btnGetUniqeIDClick(); };
  ePlace = AddEdit("ePlace", "Miasto :", 12, 38, 438, 40);
  eAddress = AddEdit("eAddress", "Adres :", 12, 66, 438, 60);
  eZip = AddEdit("eZip", "Kod :", 12, 94, 260, 6);
  ePhone = AddEdit("ePhone", "Telefon :", 12, 122, 438, 25);
  ePlaceM = AddEdit("ePlaceM", "Miasto w miejscowniku :", 12, 150, 438, 40);
}

// Loads one row into the edits; text that is no integer is looked up as 0. The edits and FEditedID
// are set even when nothing is found, so the result has to be checked.
bool TfrmEwdWkuAE::ReadFromTable(const QString& AID) {
  const int id = StrToIntDef(AID.trimmed(), 0);
  TDbRecord rec(QStringLiteral("E_WKU"), WkuColumns, wtEdit, true, QString());
  const bool found = rec.ReadFromTable(QStringLiteral("ID=%1").arg(id), QString());
  // Raised while the code fills the edits, and lowered before the modified flag is reset, so the
  // loaded row counts as unchanged.
  FFilling = true;
  eId->SetText(rec.GetValue(QStringLiteral("ID")).trimmed());
  ePlace->SetText(rec.GetValue(QStringLiteral("PLACE")).trimmed());
  eAddress->SetText(rec.GetValue(QStringLiteral("ADDRESS")).trimmed());
  eZip->SetText(rec.GetValue(QStringLiteral("ZIP")).trimmed());
  ePhone->SetText(rec.GetValue(QStringLiteral("PHONE")).trimmed());
  ePlaceM->SetText(rec.GetValue(QStringLiteral("PLACE_M")).trimmed());
  FFilling = false;
  FEditedID = QString::number(id);
  SetModified(false);
  return found;
}

void TfrmEwdWkuAE::btnGetUniqeIDClick() {
  // The highest ID plus one, starting at 1 when the table yields nothing positive: 7 gives 8. The
  // row itself is written only by acSaveExecute.
  eId->SetText(QString::number(std::max(0, SQL::Max(QStringLiteral("ID"), QStringLiteral("E_WKU"))) + 1));
}

void TfrmEwdWkuAE::FormShow() {
  SetCaption(WindowType == wtAdd ? QStringLiteral("Dodanie nowego WKU") : QStringLiteral("WKU - edycja danych"));
  if (eId->CanFocus()) eId->SetFocus();
}

// Validates, builds the record, writes it and reports the key through Written, which is reached
// only after a successful write.
bool TfrmEwdWkuAE::acSaveExecute(bool AFromButton) {
  if (!ValidateAllControls(pMain)) return false;
  // Set up after the validation, so a refused form keeps its modified state.
  auto clear = qScopeGuard([this] { SetModified(false); });
  TDbRecord rec(QStringLiteral("E_WKU"), WkuColumns, WindowType, true, QString());
  if (WindowType == wtEdit) {
    // Looks the row up by the key it was loaded with, since eId may already hold another number:
    // changing 7 to 9 reads ID=7 and then sets ID to 9.
    if (!rec.ReadFromTable(QStringLiteral("ID=%1").arg(StrToIntDef(FEditedID.trimmed(), 0)), QString())) return false;
  }
  const QString id = QString::number(StrToIntDef(eId->Text().trimmed(), 0));
  rec.SetValue(QStringLiteral("ID"), id);
  rec.SetValue(QStringLiteral("PLACE"), BlankWhenEmpty(ePlace->Text()));
  rec.SetValue(QStringLiteral("ADDRESS"), BlankWhenEmpty(eAddress->Text()));
  rec.SetValue(QStringLiteral("ZIP"), eZip->Text());
  rec.SetValue(QStringLiteral("PHONE"), BlankWhenEmpty(ePhone->Text()));
  rec.SetValue(QStringLiteral("PLACE_M"), BlankWhenEmpty(ePlaceM->Text()));
  rec.MarkAllFields();
  if (!rec.InsertUpdateRecord()) return false;
  Written(id, &rec, AFromButton);
  return true;
}

// ---------------------------------------------------------------- list frame

TFrameWkuList::TFrameWkuList(TComponent* AOwner) : TFrameRegisterList(AOwner) {}

// Builds the grid, the town search and three detail labels; columns, SQL and sorting follow in
// DoCreate.
void TFrameWkuList::AfterConstruction() {
  TFrameRegisterList::AfterConstruction();
  ogWku = BuildList("ogWku", 760, 480, 70);
  ePlace = AddSearchEdit("ePlace", "Miasto :", 4, 260);
  // Enter searches with scheme 0, which sorts by town first; Esc hides the search panel.
  ePlace->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, 0, ePlace, ogWku, false, false);
    if (AKey == QChar(27)) pSearching->SetVisible(false);
  };
  lPlace = PlaceControl<TLigLabel>(this, gbDetails, "lPlace", 10, 20, 300, 18);
  lAddress = PlaceControl<TLigLabel>(this, gbDetails, "lAddress", 10, 42, 400, 18);
  lPhone = PlaceControl<TLigLabel>(this, gbDetails, "lPhone", 420, 20, 300, 18);
}

// Describes the grid completely before ConnectGrid connects it. The headings match the columns by
// position, so both lists change together.
void TFrameWkuList::DoCreate() {
  ePlace->SetText(QString());
  TLigGrid* g = ogWku;
  g->SetGridColumns(QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE"), QString(),
                    QStringLiteral("ID,Miasto,Adres,Kod,Telefon"));
  g->DefineSQL_Fields(QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE"), QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE"));
  g->SQL_Table = QStringLiteral("E_WKU");
  // Row 0 is kept out of the list; DeleteCurrent carries a warning for that key.
  g->SQL_Filter = QStringLiteral("ID > 0");
  const std::pair<const char*, int> widths[] = {
      {"ID", 100}, {"PLACE", 200}, {"ADDRESS", 200}, {"ZIP", 50}, {"PHONE", 150}};
  for (const auto& [col, w] : widths) g->SetColWidth(QLatin1String(col), w);
  auto* schemes = g->SortSchemeList();
  // Starting from an empty list keeps the numbering stable if this runs again: 0 by town, 1 by ID.
  // The town search depends on number 0.
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Wg miasta"), {"PLACE", "ID"}, {"PLACE", "ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg ID"), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  ConnectGrid();
}

TfrmRegisterAE* TFrameWkuList::MakeEditor() { return Make<TfrmEwdWkuAE>(this); }

// Copies the current row into the labels. These columns hold plain text, so the raw cells are
// enough.
void TFrameWkuList::RowChange() {
  lPlace->SetCaption(QStringLiteral("Miasto: ") + ogWku->GetCurrentRowCell(QStringLiteral("PLACE")).trimmed());
  lAddress->SetCaption(QStringLiteral("Adres: ") + ogWku->GetCurrentRowCell(QStringLiteral("ADDRESS")).trimmed());
  lPhone->SetCaption(QStringLiteral("Telefon: ") + ogWku->GetCurrentRowCell(QStringLiteral("PHONE")).trimmed());
}

// Fills in the description that DeleteRegisterRow works from. StudentColumn names the student
// column that refers to this register.
void TFrameWkuList::DeleteCurrent() {
  TRegisterDelete d;
  d.Table = QStringLiteral("E_WKU");
  d.StudentColumn = QStringLiteral("MS_WKU_ID");
  d.ZeroWarning = QStringLiteral("Nie można skasować WKU o zerownym ID.");
  d.Question = QStringLiteral("Skasować WKU z bazy danych ?||(Operacja jest nieodwracalna)");
  d.ReferencesWhat = QStringLiteral(" do usuniętego WKU");
  d.PickInfo = QStringLiteral("Proszę wybrać WKU, które ma zastąpić wszystkie wystąpienia usuniętej.");
  // Single choice from the same register; the selection condition is received but not needed.
  d.Pick = [this](QString& ACode) {
    QString where;
    return PickWku(this, false, ACode, where);
  };
  // A cell that is no integer becomes 0, the key ZeroWarning is worded for.
  DeleteRegisterRow(d, StrToIntDef(ogWku->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), 0), ogWku);
}

// ---------------------------------------------------------------- list window

TfrmWkuList::TfrmWkuList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmWkuList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmWkuList"));
  SetCaption(QStringLiteral("Lista Wojskowych Komend Uzupełnień"));
  SetBounds(0, 0, 780, 520);
  FrameWkuList = PlaceRegisterList<TFrameWkuList>(this, "FrameWkuList");
  // Comes after the frame is placed, so the window's content exists when the configuration is
  // loaded.
  ReloadConfig();
}

// ---------------------------------------------------------------- pick list

QStringList& WkuPickListRememberedKeys() {
  // One list for the whole program run, returned by reference, so the next pick window sees what
  // an earlier one stored.
  static QStringList keys;
  return keys;
}

TPickWkuHook PickWkuHook;

// An installed hook replaces the window and supplies the result and both output strings; it is not
// given the owner.
bool PickWku(TComponent* AOwner, bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere) {
  if (PickWkuHook) return PickWkuHook(AMultiChoice, ASimpleCode, ASelectionWhere);
  return ShowRegisterPickList<TfrmPickListWku>(AOwner, AMultiChoice, ASimpleCode, ASelectionWhere);
}

TfrmPickListWku::TfrmPickListWku(TComponent* AOwner) : TfrmRegisterPickList(AOwner) {}

void TfrmPickListWku::AfterConstruction() {
  TfrmRegisterPickList::AfterConstruction();
  SetName(QStringLiteral("frmPickListWku"));
  SetBounds(0, 0, 780, 520);
  FrameWkuList = PlaceRegisterList<TFrameWkuList>(this, "FrameWkuList");
  // Takes the frame as its argument and therefore follows its placement.
  BuildPickList(FrameWkuList);
}

QStringList& TfrmPickListWku::RememberedKeys() const { return WkuPickListRememberedKeys(); }

// The caption names the offices in the plural for a multiple choice and in the singular for a
// single one.
QString TfrmPickListWku::PickCaption(bool AMultiChoice) const {
  return AMultiChoice ? QStringLiteral("Lista wyboru Wojskowych Komend Uzupełnień")
                      : QStringLiteral("Lista wyboru Wojskowej Komendy Uzupełnień");
}

// The factory creates the list as an MDI child and ignores its integer argument.
void RegisterWkuWindow() {
  RegisterFormKind(WkuFormKind, [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmWkuList>(AOwner, fsMDIChild); });
}
