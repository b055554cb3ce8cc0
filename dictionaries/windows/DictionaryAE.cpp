/*
 * Runs a modal window over one code-list table: a paged grid shows the rows and a box of edits
 * below it holds the current one. EditTableDictionaryEx makes the form, sets titles, lengths and
 * visible fields, and only then shows it, since showing applies the field set. The grid owns the
 * browsing, editing and inserting states; its callbacks fill the edits, validate them and turn
 * them into insert, update and delete statements. FFilling marks the program's own writes to the
 * edits, FModified the user's changes since editing began. Closing drops the cached dictionary
 * data.
 */
#include "dictionaries/windows/DictionaryAE.h"

#include <exception>
#include <utility>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "dictionaries/windows/WindowParts.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Print.h"

// The program's printing: the grid's rows in their current order, then the
// matching templates previewed.
TDictionaryGridDataHook DictionaryGridDataHook = [](TLigGrid* AGrid, const QString& AGroup) {
  TOOL_AddGridDataToVariables(AGrid, QString(), QString(), QString(), AGroup);
};
// Both hooks are replaceable variables; Print tests each one before calling it, so either may be
// emptied.
TDictionaryPrintHook DictionaryPrintHook = [](TComponent* AOwner, const QString& AType, const QString& ASubtypes) {
  TOOL_ChooseTemplAndPrint(AOwner, AType, ASubtypes, 0);
};
const QString DictionaryPrintGroup = QStringLiteral("VARGRP_DIC");

namespace {

// Makes a text literal for SQL: inner apostrophes are doubled, so O'Neil becomes 'O''Neil' and
// cannot end the literal early.
QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

TLigEdit* MakeEdit(TComponent* AOwner, TWinControl* AParent, const char* AName, const QString& ACaption, int ALeft,
                   int ATop, int AWidth, bool ARequired, TEditDataType AType, int AMaxLength) {
  auto* e = Make<TLigEdit>(AOwner);
  e->SetName(QLatin1String(AName));
  e->SetParent(AParent);
  // The caption first: it takes its room left of where the edit stood.
  e->SetCaption(ACaption);
  e->SetEnableCaption(true);
  e->SetBounds(ALeft, ATop, AWidth, 22);
  // The first 135 of the width stay with the caption and the rest goes to the text: 265 of a 400
  // wide edit, 85 of a 220 wide one. A changed split has to alter both calls.
  e->SetCtX(135);
  e->SetCtWidth(AWidth - 135);
  e->SetRequired(ARequired);
  e->SetDataType(AType);
  e->SetMaxLength(AMaxLength);
  return e;
}

// The close question's view of the window's navigator.
class TDictionaryNavEdit : public INavigatorEdit {
public:
  explicit TDictionaryNavEdit(TLigNav* ANav) : FNav(ANav) {}
  // True while inserting as well as editing. A navigator whose grid has been detached counts as
  // not editing.
  bool Editing() const override { return FNav->LigGrid() && FNav->LigGrid()->GridState() != gsBrowsing; }
  // Saves by way of the navigator's Post button, so the grid's validation and SQL callbacks serve
  // this path too.
  void Save() override { FNav->ButtonClick(FNav, onbPost); }

private:
  TLigNav* FNav;
};

}  // namespace

// Only the table name is stored here; the control pointers stay null until AfterConstruction makes
// the controls.
TfrmDictionaryAE::TfrmDictionaryAE(TComponent* AOwner, const QString& ADicTable)
    : TLigForm(AOwner), DictionaryTable(ADicTable) {}

void TfrmDictionaryAE::BeforeDestruction() {
  if (LigNav) LigNav->SetLigGrid(nullptr);
  TLigForm::BeforeDestruction();
}

void TfrmDictionaryAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDictionaryAE"));
  SetCaption(QStringLiteral("Edycja słownika"));
  Position = poScreenCenter;
  KeyPreview = true;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetWidth(828);
  SetHeight(486);
  Constraints().MinWidth = 500;
  Constraints().MinHeight = 360;

  pBottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  pBottom->SetHeight(44);
  LigNav = MakeChild<TLigNav>(this, pBottom, "LigNav");
  LigNav->SetBtnWidth(32);
  LigNav->SetBtnHeight(32);
  LigNav->SetBounds(4, 4, 640, 36);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbPost) |
                            NavBit(onbAbort) | NavBit(onbRefresh) | NavBit(onbPrint));
  LigNav->DefaultActionPost = LigNav->DefaultActionAbort = LigNav->DefaultActionEdit = true;
  LigNav->DefaultActionInsert = LigNav->DefaultActionDelete = true;
  btnOK = MakeChild<TLigBitBtn>(this, pBottom, "btnOK");
  // A button 90 wide placed at ClientWidth - 100 leaves a margin of 10, which the right anchor
  // keeps when the window is resized.
  btnOK->SetBounds(pBottom->ClientWidth() - 100, 7, 90, 30);
  btnOK->SetAnchors(akTop | akRight);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->Cancel = true;

  pMain = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  pMain->BevelOuter = bvNone;
  gbDetails = MakeChild<TLigGroupBox>(this, pMain, "gbDetails", alBottom);
  gbDetails->SetHeight(118);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  ogMain = MakeChild<TLigGrid>(this, pMain, "ogMain", alClient);
  BuildDetails();

  ActionList = Make<TActionList>(this);
  ActionList->SetName(QStringLiteral("ActionList"));
  acPost = Make<TAction>(this);
  acPost->SetName(QStringLiteral("acPost"));
  acPost->SetActionList(ActionList);
  acPost->ShortCut = ShortCut(VK_RETURN, TShiftState{ssCtrl});
  // After a successful post the details box is disabled again, so the focus has to move to the
  // grid.
  acPost->OnExecute = [this](TObject*) {
    ogMain->Post();
    ogMain->FocusGrid();
  };
  acClose = Make<TAction>(this);
  acClose->SetName(QStringLiteral("acClose"));
  acClose->SetActionList(ActionList);
  // Function key codes are consecutive, so VK_F1 + 3 is F4 and the shortcut is Alt+F4.
  acClose->ShortCut = ShortCut(VK_F1 + 3, TShiftState{ssAlt});
  acClose->OnExecute = [this](TObject*) { Close(); };
  // The button closes without posting; an edit still open is dealt with in CloseQuery.
  btnOK->OnClick = [this](TObject*) { acClose->Execute(); };
  // Comes last because it wires the grid, the navigator and the details box, which must all exist
  // by now.
  FormCreate();
}

void TfrmDictionaryAE::BuildDetails() {
  // The lengths given here for both names and the short name are starting values that
  // EditTableDictionaryEx replaces; the 5 for code and order stays. The English name is not
  // required, because DetailValues falls back on the plain name.
  eNME = MakeEdit(this, gbDetails, "eNME", QStringLiteral("Nazwa :"), 10, 22, 400, true, edtString, 30);
  eNMEen = MakeEdit(this, gbDetails, "eNMEen", QStringLiteral("Nazwa w j. ang. :"), 10, 50, 400, false, edtString, 30);
  cbARC = MakeChild<TLigCheckBox>(this, gbDetails, "cbARC");
  cbARC->SetBounds(145, 80, 200, 22);
  cbARC->SetCaption(QStringLiteral("Wartość archiwalna"));
  eSHT = MakeEdit(this, gbDetails, "eSHT", QStringLiteral("Skrót :"), 420, 22, 220, true, edtString, 7);
  eCD = MakeEdit(this, gbDetails, "eCD", QStringLiteral("Kod :"), 420, 50, 220, true, edtCardinal, 5);
  eIDX = MakeEdit(this, gbDetails, "eIDX", QStringLiteral("Kolejność :"), 420, 78, 220, true, edtCardinal, 5);
  for (TLigEdit* e : {eNME, eNMEen, eSHT, eIDX})
    e->OnChange = [this](TObject*) {
      // Setting a text from code raises OnChange too; without this test, moving to another row
      // would count as a change by the user.
      if (!FFilling) FModified = true;
    };
  eCD->OnChange = [this](TObject*) { CodeChange(); };
  cbARC->OnClick = [this](TObject*) {
    if (!FFilling) FModified = true;
  };
}

void TfrmDictionaryAE::FormCreate() {
  ogMain->SetGridColumns(QStringLiteral("NME,NME_EN,SHT,CD,IDX,ARC"), QString(), QString());
  ApplyTitles();
  ogMain->DefineSQL_Fields(QStringLiteral("IDX,NME,NME_EN,SHT,CD,ARC"), QStringLiteral("IDX,NME,NME_EN,SHT,CD,ARC"));
  ogMain->SQL_Table = DictionaryTable;
  ogMain->SQL_Filter = QStringLiteral("CD > 0");
  ogMain->SetCachedRows(110);
  ogMain->SetSpacerRowHeight(14);
  struct TScheme {
    const char* Name;
    QStringList Columns, Nulls;
  };
  // Columns and Nulls run in parallel, one null value per column. Each scheme ends with CD, which
  // settles ties: two rows of order 10 with codes 7 and 3 come as 3, then 7.
  const TScheme schemes[] = {
      {"Wg kolejności", {"IDX", "CD"}, {"0", "0"}},
      {"Wg nazwy", {"NME", "CD"}, {" ", "0"}},
      {"Wg nazwy ang.", {"NME_EN", "CD"}, {" ", "0"}},
      {"Wg kodu", {"CD"}, {"0"}},
      {"Wg skrótu", {"SHT", "CD"}, {" ", "0"}},
  };
  for (const TScheme& s : schemes) {
    std::vector<TTAColDataType> types;
    // Order and code compare as numbers, so 9 comes before 10; as text, 10 would come first.
    for (const QString& c : s.Columns)
      types.push_back(c == QLatin1String("IDX") || c == QLatin1String("CD") ? dtInteger : dtString);
    ogMain->SortSchemeList()->AddScheme(QString::fromUtf8(s.Name), s.Columns, s.Columns, s.Nulls, types,
                                        std::vector<TColumnSortDir>(s.Columns.size(), sdAsc), true);
  }
  ogMain->SetColumnDataTypeBool(QStringLiteral("ARC"), bdGlyphs, etClickChangeBool, QString(), QString());
  // CD identifies a row to the grid: SQLInsert returns the new row's code as its key, and
  // SQLUpdate reports the code after a change.
  ogMain->DefineKeyColumns(QStringLiteral("CD"));
  const std::pair<const char*, int> widths[] = {{"NME", 250}, {"NME_EN", 250}, {"SHT", 100},
                                                {"CD", 50},   {"IDX", 70},     {"ARC", 60}};
  for (const auto& [col, w] : widths) ogMain->SetColWidth(QLatin1String(col), w);
  ogMain->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(ogMain);

  // The grid decides when a row is read, checked or written; these handlers supply the how. They
  // share the details edits as their source of values.
  ogMain->OnCurrentRowChange = [this](TObject*) { RowChange(); };
  ogMain->OnGridStateChange = [this](TObject*, TGridState AState) { GridStateChange(AState); };
  ogMain->OnDataEdit = [this](TObject*) { DataEdit(); };
  ogMain->OnDataValidation = [this](TObject*, bool& APostAllowed) { APostAllowed = DataValidation(); };
  ogMain->OnSQLInsert = [this](TObject*, QString& AKeyValues) { AKeyValues = SQLInsert(); };
  ogMain->OnSQLUpdate = [this](TObject*, const QString& AWhere) { SQLUpdate(AWhere); };
  ogMain->OnSQLDelete = [this](TObject*, const QString& AWhere) { SQLDelete(AWhere); };
  ogMain->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = CountRecords(); };
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn ABtn) { NavButtonClick(ABtn); };
  // The window opens in browsing, so the details start disabled; GridStateChange enables them.
  EnableLigControls(gbDetails, false);
}

void TfrmDictionaryAE::ApplyTitles() {
  const std::pair<const char*, const QString*> titles[] = {{"NME", &TitleNME}, {"NME_EN", &TitleNMEen},
                                                           {"SHT", &TitleSHT}, {"CD", &TitleCD},
                                                           {"IDX", &TitleIDX}, {"ARC", &TitleARC}};
  // Called twice: from FormCreate with the default titles, then from EditTableDictionaryEx once
  // the caller's titles are in the members. Setting a Title member alone does not change the grid.
  for (const auto& [col, title] : titles) ogMain->SetColTitle(QLatin1String(col), *title);
}

void TfrmDictionaryAE::ApplyFields() {
  const std::pair<TDictionaryField, std::pair<const char*, TControl*>> fields[] = {
      {dfNME, {"NME", eNME}},       {dfNME_EN, {"NME_EN", eNMEen}}, {dfSHT, {"SHT", eSHT}},
      {dfCD, {"CD", eCD}},          {dfARC, {"ARC", cbARC}},        {dfIDX, {"IDX", eIDX}}};
  for (const auto& [field, what] : fields) {
    // Each field is one bit by its place in the enum: dfSHT is the fourth, so its bit is 8, and a
    // set of 55 (63 - 8) hides the short name in both grid and details.
    const bool shown = (DictionaryFields & DictionaryFieldBit(field)) != 0;
    ogMain->SetColVisible(QLatin1String(what.first), shown);
    what.second->SetVisible(shown);
  }
  // With the short name hidden, the order edit moves up from 78 to the free place at 22. eSHT
  // itself never moves, so a repeated call gives the same result.
  if ((DictionaryFields & DictionaryFieldBit(dfSHT)) == 0 && (DictionaryFields & DictionaryFieldBit(dfIDX)) != 0)
    eIDX->SetTop(eSHT->Top());
}

int TfrmDictionaryAE::ShowModal() {
  ApplyFields();
  return TLigForm::ShowModal();
}

void TfrmDictionaryAE::DoShow() {
  TLigForm::DoShow();
  // The user's stored grid layout, loaded on showing, must not bring back a
  // column the window leaves out.
  ApplyFields();
  TOOL_WarnDictionaryEdit();
  if (ogMain->CanFocus()) ogMain->SetFocus();
}

bool TfrmDictionaryAE::CloseQuery() {
  // A refusal by the base form stands, and the user is not asked about saving.
  if (!TLigForm::CloseQuery()) return false;
  TDictionaryNavEdit nav(LigNav);
  return TOOL_ConfirmSaveOnClose(nav, FModified);
}

void TfrmDictionaryAE::DoClose(TCloseAction& AAction) {
  TLigForm::DoClose(AAction);
  // Drops the library's copy of this table whether or not anything was changed; TDictManager is
  // refreshed separately by EditTableDictionaryEx.
  TDicLibrary::Instance().Remove(DictionaryTable);
}

// ---------------------------------------------------------------- details

void TfrmDictionaryAE::RowChange() {
  FFilling = true;
  // Clears the mark on every way out, an exception included; left set, it would make later typing
  // go unnoticed.
  TScopeExit done([this] { FFilling = false; });
  eNME->SetText(ogMain->GetCurrentRowCell(QStringLiteral("NME")));
  eNMEen->SetText(ogMain->GetCurrentRowCell(QStringLiteral("NME_EN")));
  eSHT->SetText(ogMain->GetCurrentRowCell(QStringLiteral("SHT")));
  eCD->SetText(ogMain->GetCurrentRowCell(QStringLiteral("CD")));
  eIDX->SetText(ogMain->GetCurrentRowCell(QStringLiteral("IDX")));
  // Only the start of the cell is compared, so characters after the true mark do not matter.
  cbARC->SetChecked(ogMain->GetCurrentRowCell(QStringLiteral("ARC")).startsWith(DBCharTrue()));
}

void TfrmDictionaryAE::GridStateChange(TGridState AState) {
  EnableLigControls(gbDetails, AState != gsBrowsing);
  // Runs for every state, so going back to browsing replaces abandoned text with the current row's
  // values.
  RowChange();
  if (AState == gsInserting) {
    // RowChange has already cleared FFilling on its return, so it is set again while the edits are
    // emptied for the new row.
    FFilling = true;
    TScopeExit done([this] { FFilling = false; });
    for (TLigEdit* e : {eNME, eNMEen, eSHT, eCD, eIDX}) e->SetText(QString());
    cbARC->SetChecked(false);
  }
}

void TfrmDictionaryAE::NavButtonClick(TLigNavBtn ABtn) {
  switch (ABtn) {
    case onbInsert:
    case onbEdit:
      // A new edit or insert starts with no changes; otherwise those of an earlier one would reach
      // SQLUpdate and the question on closing.
      FModified = false;
      if (eNME->CanFocus()) eNME->SetFocus();
      break;
    case onbAbort: ogMain->Refresh(); break;
    case onbPrint: Print(); break;
    default: break;
  }
}

void TfrmDictionaryAE::CodeChange() {
  // Codes loaded from the table pass untouched; only typed ones are checked.
  if (FFilling) return;
  const QString text = eCD->Text().trimmed();
  // Text that is not a number and any form of zero both give 0 and are cleared: "abc" and "00" go,
  // "12" stays. Code 0 belongs to the row the filter hides.
  if (!text.isEmpty() && StrToIntDef(text, 0) == 0) {
    // The clearing below comes back here with an empty text.
    eCD->SetText(QString());
  }
}

// Keeps the code as it was before editing, for DataValidation to compare with; -1 stands for no
// readable code.
void TfrmDictionaryAE::DataEdit() { FEditedCD = StrToIntDef(eCD->Text().trimmed(), -1); }

bool TfrmDictionaryAE::DataValidation() {
  if (!ValidateAllControls(gbDetails)) return false;
  const int code = StrToIntDef(eCD->Text().trimmed(), -1);
  // An unchanged code needs no query, and the count would find the edited row itself. Editing row
  // 12 and keeping 12 passes here; changing it to 15 goes on to the count.
  if (ogMain->GridState() == gsEditing && code == FEditedCD) return true;
  const QString count = QStringLiteral("SELECT COUNT(CD) FROM %1 WHERE CD = %2").arg(DictionaryTable).arg(code);
  QString reply = SendStatement(QStringLiteral("ID00370002"), QStringLiteral("02"), AP::MakeRequestStream(count));
  // Without a good reply the code is not known to be free, so the post is refused.
  if (reply.isEmpty() || !IsResultOK(reply)) return false;
  QString field;
  // Moves the first field of the reply, the count, into field.
  AP::CutFirstField(reply, field);
  if (StrToIntDef(field.trimmed(), 0) > 0) {
    MsgWarning(QStringLiteral("Podana wartość CD już występuje w słowniku !||Pole CD musi mieć wartość unikalną"));
    return false;
  }
  return true;
}

// The order of these six values must match the field list in SQLInsert and the names in SQLUpdate;
// change all three together. Hidden fields are included as well.
QStringList TfrmDictionaryAE::DetailValues() const {
  // A blank English name is stored as a copy of the plain name.
  const QString nameEn = eNMEen->Text().trimmed().isEmpty() ? eNME->Text() : eNMEen->Text();
  // Numbers are normalised before quoting: "007" becomes '7' and an empty order '0'.
  return {Quoted(QString::number(StrToIntDef(eIDX->Text().trimmed(), 0))),
          Quoted(eNME->Text()),
          Quoted(nameEn),
          Quoted(eSHT->Text()),
          Quoted(QString::number(StrToIntDef(eCD->Text().trimmed(), 0))),
          Quoted(cbARC->Checked() ? DBCharTrue() : DBCharFalse())};
}

// Marks codes 5 and 6 of DIC_CHRGSTATE, for which SQLUpdate and SQLDelete warn and stop. The same
// codes in other tables are ordinary rows. Letter case is ignored in the table name.
bool TfrmDictionaryAE::IsFixedChargeState(int ACode) const {
  return DictionaryTable.compare(QLatin1String("DIC_CHRGSTATE"), Qt::CaseInsensitive) == 0 &&
         (ACode == 5 || ACode == 6);
}

QString TfrmDictionaryAE::SQLInsert() {
  const QString fields = QStringLiteral("IDX, NME, NME_EN, SHT, CD, ARC");
  // The leading :: selects the global function; without it the name would resolve to this method.
  const QString reply = ::SQLInsert(QStringLiteral("ID00370004"), DictionaryTable, fields, DetailValues().join(u','));
  if (reply.isEmpty() || !IsSuccessReply(reply)) {
    // An empty result tells the grid that there is no key for a new row.
    MsgError(QStringLiteral("Nie powiodło się dodanie rekordu do bazy danych !"));
    return QString();
  }
  // Converted the same way as in DetailValues, so the key equals the stored code: "007" typed
  // gives "7" in both.
  return QString::number(StrToIntDef(eCD->Text().trimmed(), 0));
}

void TfrmDictionaryAE::SQLUpdate(const QString& AWhere) {
  if (!FModified) return;
  const int code = StrToIntDef(eCD->Text().trimmed(), 0);
  if (IsFixedChargeState(code)) {
    MsgWarning(QStringLiteral("Nie wolno zmieniać rekordu dla napłaty i niedopłaty!"));
    return;
  }
  const QStringList values = DetailValues();
  const QStringList names{"IDX", "NME", "NME_EN", "SHT", "CD", "ARC"};
  QStringList set;
  // Pairs names and values by index into parts such as IDX='3', joined with commas below.
  for (int i = 0; i < names.size(); ++i) set << names[i] + u'=' + values[i];
  const QString reply = ::SQLUpdate(QStringLiteral("ID00370003"), DictionaryTable, set.join(QStringLiteral(", ")), AWhere);
  if (reply.isEmpty() || !IsSuccessReply(reply)) {
    MsgError(QStringLiteral("Nie powiodła się zmiana zawartości rekordu !"));
    return;
  }
  // Reached only after a confirmed update; after a failed one the mark stays, and CloseQuery still
  // reports unsaved changes.
  FModified = false;
  // The edit may have changed the key itself, say from 12 to 15, so the grid is given the code the
  // row has now.
  ogMain->ChangeEditedKeyCols({QStringLiteral("CD")}, {QString::number(code)});
}

void TfrmDictionaryAE::SQLDelete(const QString& AWhere) {
  if (IsFixedChargeState(ogMain->GetCurrentRowCellAsInt(QStringLiteral("CD")))) {
    MsgWarning(QStringLiteral("Nie wolno kasować rekordu dla napłaty i niedopłaty!"));
    return;
  }
  if (!SQL::Delete(DictionaryTable, AWhere, true))
    MsgError(QStringLiteral("Niepowodzenie podczas usuwania wybranego rekordu!"));
}

// The hidden code-0 row and the rows outside the filter are not counted.
int TfrmDictionaryAE::CountRecords() { return SQL::Count(QStringLiteral("CD"), DictionaryTable, ogMain->SQL_Filter); }

void TfrmDictionaryAE::Print() {
  TVariableCUBE& store = VariableCUBE();
  // Removes the group on every way out, so that no variables of this printout are left for the
  // next one.
  TScopeExit removeGroup([&store] { store.RemoveVariablesInGroup(DictionaryPrintGroup); });
  try {
    // The rows and DIC_NAME must be in the store before the print hook runs, since the templates
    // take their data from there.
    if (DictionaryGridDataHook) DictionaryGridDataHook(ogMain, DictionaryPrintGroup);
    store.AddVariableString(QStringLiteral("DIC_NAME"), DictionaryTable, DictionaryPrintGroup);
    // EAbort ends the printing without a message; other standard exceptions are shown to the user.
    if (DictionaryPrintHook) DictionaryPrintHook(this, QStringLiteral("6"), QStringLiteral("!4"));
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    MsgError(QStringLiteral("(TfrmDictionaryAE.Print) ") + QString::fromUtf8(e.what()));
  }
}

// ---------------------------------------------------------------- opening

void EditTableDictionary(const QString& ATable, const QString& ACaption, const QString& ATitleCD,
                         const QString& ATitleNME, const QString& ATitleNMEen, const QString& ATitleSHT,
                         const QString& ATitleARC, const QString& ATitleIDX) {
  // The lengths go in the order name, short name, English name, which differs from the order of
  // the titles. All three are plain ints, so a swap would compile unnoticed.
  EditTableDictionaryEx(ATable, ACaption, 30, 7, 100, AllDictionaryFields, ATitleCD, ATitleNME, ATitleNMEen,
                        ATitleSHT, ATitleARC, ATitleIDX);
}

void EditTableDictionaryEx(const QString& ATable, const QString& ACaption, int ALengthNME, int ALengthSHT,
                           int ALengthNMEen, TDictionaryFields AFields, const QString& ATitleCD,
                           const QString& ATitleNME, const QString& ATitleNMEen, const QString& ATitleSHT,
                           const QString& ATitleARC, const QString& ATitleIDX) {
  // Declared first and therefore run last, after the form has been freed, and also when an
  // exception leaves the function.
  TScopeExit refresh([] { TDictManager::Refresh(); });
  // Captions may come from menu items: "&Powiaty" becomes "Powiaty", giving the title "Edycja
  // słownika (Powiaty)".
  const QString caption = QString(ACaption).remove(u'&');
  // The form has no owner, so this guard is what frees it.
  TFreeOnExit<TfrmDictionaryAE> release(Make<TfrmDictionaryAE>(nullptr, ATable));
  TfrmDictionaryAE* form = release.Form;
  form->TitleCD = ATitleCD;
  form->TitleNME = ATitleNME;
  form->TitleNMEen = ATitleNMEen;
  form->TitleSHT = ATitleSHT;
  form->TitleARC = ATitleARC;
  form->TitleIDX = ATitleIDX;
  // The controls already exist with default titles, so the new ones have to be applied again.
  form->ApplyTitles();
  form->LengthNME = ALengthNME;
  form->LengthSHT = ALengthSHT;
  form->LengthNMEen = ALengthNMEen;
  form->DictionaryFields = AFields;
  form->SetCaption(form->Caption() + QStringLiteral(" (") + caption + u')');
  // The Length members do not reach the edits by themselves; these calls set the limits.
  form->eNME->SetMaxLength(ALengthNME);
  form->eNMEen->SetMaxLength(ALengthNMEen);
  form->eSHT->SetMaxLength(ALengthSHT);
  form->ShowModal();
}
