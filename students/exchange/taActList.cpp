/*
 * Shows the acts of one type in a grid and lets the user add, edit, delete and copy them. The act
 * type travels from the list window's constructor through DoCreate into the grid's filter, and
 * through MakeEditor into the edit window, which writes it to TYPE_ID on saving. The frame builds
 * its controls and actions in AfterConstruction, and DoCreate, which needs them, must follow. From
 * then on row changes and newly arrived rows refresh the detail labels and the enabled states of
 * the actions.
 */
#include "students/exchange/taActList.h"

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
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipbrd.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Grid.h"

namespace {

const QString ActColumns = QStringLiteral("ID,TYPE_ID,NAME,ADD_DATE,DESCR");
constexpr int DescrMaxLength = 15000;

// A details value, or "- - -" when there is none.
QString DetailText(const QString& AValue) {
  const QString t = AValue.trimmed();
  return t.isEmpty() ? QStringLiteral("- - -") : t;
}

// Wraps AExecute so that the action's sender is dropped. A null AShortCut leaves the action
// without a key, as for acSearch1 and acToggleDetails. Captions and hints are read as UTF-8
// because they hold Polish letters.
TAction* AddAction(TActionList* AList, const char* AName, const char* ACaption, const char* AHint,
                   const char* AShortCut, std::function<void()> AExecute) {
  auto* a = Make<TAction>(AList);
  a->SetName(QString::fromLatin1(AName));
  a->SetCaption(QString::fromUtf8(ACaption));
  a->SetHint(QString::fromUtf8(AHint));
  if (AShortCut) a->ShortCut = TextToShortCut(QString::fromLatin1(AShortCut));
  a->SetActionList(AList);
  a->OnExecute = [AExecute](TObject*) { AExecute(); };
  return a;
}

}  // namespace

// ---------------------------------------------------------------- edit window

TfrmEwdActAE::TfrmEwdActAE(TComponent* AOwner) : TfrmRegisterAE(AOwner) {}

void TfrmEwdActAE::AfterConstruction() {
  TfrmRegisterAE::AfterConstruction();
  SetName(QStringLiteral("frmEwdActAE"));
  SetCaption(QStringLiteral("Rozporządzenie - edycja danych"));
  BuildEditor(640, 460, 90);
  eId = AddEdit("eId", "ID :", 12, 10, 200, 9);
  eId->SetDataType(edtInteger);
  eId->SetRequired(true);
  // The number is compared in its normal form, so "007" counts as the edited ID "7" and an act
  // does not clash with its own row. For another number a row found in E_ACTS refuses the entry;
  // AMessage is emptied because the warning has already been shown here.
  eId->OnValidate = [this](TObject*, bool& ACorrect, QString& AMessage) {
    const int id = StrToIntDef(eId->Text().trimmed(), 0);
    if (QString::number(id) == FEditedID) return;
    if (SQL::Count(QStringLiteral("ID"), QStringLiteral("E_ACTS"), QStringLiteral("ID='%1'").arg(id)) == 1) {
      MsgWarning(QStringLiteral("Wpisany <bb>ID</bb> jest już zajęty."));
      ACorrect = false;
      AMessage.clear();
    }
  };
  btnGetUniqeID = PlaceControl<TLigBitBtn>(this, pMain, "btnGetUniqeID", 220, 8, 70, 26);
  btnGetUniqeID->SetCaption(QStringLiteral("Nowy"));
  btnGetUniqeID->SetHint(QStringLiteral("Podaje najbliższy wolny numer ID"));
  btnGetUniqeID->OnClick = [this](TObject*) { btnGetUniqeIDClick(); };
  eName = AddEdit("eName", "Nazwa :", 12, 40, 612, 200);
  auto* caption = PlaceControl<TLigLabel>(this, pMain, "lDescrCaption", 12, 70, 200, 18);
  caption->SetCaption(QStringLiteral("Treść :"));
  mDescr = PlaceControl<TLigMemo>(this, pMain, "mDescr", 12, 90, 612, 310);
  mDescr->SetMaxLength(DescrMaxLength);
  mDescr->SetWordWrap(true);
  // Filling the memo from the table also fires OnChange; FFilling keeps that from counting as the
  // user's edit.
  mDescr->OnChange = [this](TObject*) {
    if (!FFilling) SetModified(true);
  };
}

// Keeps the ID the act was loaded under in FEditedID, which the ID check and acSaveExecute need
// after the user has typed another number. The boxes are filled even when no row is found, so the
// caller has to look at the result.
bool TfrmEwdActAE::ReadFromTable(const QString& AID) {
  FEditedID = AID.trimmed();
  TDbRecord rec(QStringLiteral("E_ACTS"), ActColumns, wtEdit, true, QString());
  const bool found = rec.ReadFromTable(QStringLiteral("ID=%1").arg(StrToIntDef(FEditedID, 0)), QString());
  FFilling = true;
  eId->SetText(rec.GetValue(QStringLiteral("ID")).trimmed());
  eName->SetText(rec.GetValue(QStringLiteral("NAME")).trimmed());
  mDescr->SetText(rec.GetValue(QStringLiteral("DESCR")).trimmed());
  FFilling = false;
  // Comes after the boxes are filled, so that nothing set while loading leaves the window marked
  // as changed.
  SetModified(false);
  return found;
}

void TfrmEwdActAE::btnGetUniqeIDClick() {
  // An empty register has no maximum: it counts as 1.
  if (!QUICK_Select(QStringLiteral("MAX(ID)"), QStringLiteral("E_ACTS"), QString())) return;
  // A highest ID of 41 proposes 42, and a result that is no number proposes 2. The number is not
  // reserved in the table; the check on eId still decides whether it is free.
  bool ok = false;
  const int max = QUICK_AsString(1).trimmed().toInt(&ok);
  eId->SetText(QString::number((ok ? max : 1) + 1));
}

void TfrmEwdActAE::FormShow() {
  SetCaption(WindowType == wtAdd ? QStringLiteral("Dodanie nowego rozporządzenia")
                                 : QStringLiteral("Rozporządzenie - edycja danych"));
  if (eId->CanFocus()) eId->SetFocus();
}

bool TfrmEwdActAE::acSaveExecute(bool AFromButton) {
  if (!ValidateAllControls(pMain)) return false;
  auto clear = qScopeGuard([this] { SetModified(false); });
  TDbRecord rec(QStringLiteral("E_ACTS"), ActColumns, WindowType, true, QString());
  // An edit first reads the stored row by FEditedID and not by eId, which may already hold a new
  // number. If the row is no longer there, nothing is written.
  if (WindowType == wtEdit &&
      !rec.ReadFromTable(QStringLiteral("ID=%1").arg(StrToIntDef(FEditedID, 0)), QString()))
    return false;
  const QString id = QString::number(StrToIntDef(eId->Text().trimmed(), 0));
  rec.SetValue(QStringLiteral("ID"), id);
  rec.SetValue(QStringLiteral("NAME"), BlankWhenEmpty(eName->Text()));
  rec.SetValue(QStringLiteral("DESCR"), BlankWhenEmpty(mDescr->Text()));
  // The type comes from the list that opened the editor, not from a control, so the saved act
  // belongs to that list's filter.
  rec.SetValue(QStringLiteral("TYPE_ID"), QString::number(ActType));
  // Set on edits as well as on additions, so the date stored earlier is replaced each time an act
  // is saved.
  rec.SetValue(QStringLiteral("ADD_DATE"), QStringLiteral("NOW"));
  rec.MarkAllFields();
  if (!rec.InsertUpdateRecord()) return false;
  Written(id, &rec, AFromButton);
  return true;
}

// ---------------------------------------------------------------- list frame

TFrameActList::TFrameActList(TComponent* AOwner) : TFrameRegisterList(AOwner) {}

void TFrameActList::AfterConstruction() {
  TFrameRegisterList::AfterConstruction();
  ogActs = BuildList("ogActs", 780, 520, 96);
  eName = AddSearchEdit("eName", "Nazwa :", 4, 320);
  // Key 13 is Enter: the search starts when the name is confirmed, not with each letter typed.
  eName->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) {
    if (AKey == 13) TOOL_GridSearchOnEnter(13, 0, eName, ogActs, false, false);
  };
  const struct {
    const char* Name;
    const char* Caption;
    int Top;
  } captions[] = {{"lNameCaption", "Nazwa :", 18}, {"lAddDateCaption", "Data dodania :", 40},
                  {"lDescrCaption", "Treść aktu :", 62}};
  TLigLabel* values[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto* c = PlaceControl<TLigLabel>(this, gbDetails, captions[i].Name, 10, captions[i].Top, 100, 18);
    c->SetCaption(QString::fromUtf8(captions[i].Caption));
    // Created without a name, since the table above holds only the caption labels' names; the
    // three value labels get theirs after the loop.
    values[i] = PlaceControl<TLigLabel>(this, gbDetails, "", 112, captions[i].Top, 640, 18);
  }
  lName = values[0];
  lName->SetName(QStringLiteral("lName"));
  lAddDate = values[1];
  lAddDate->SetName(QStringLiteral("lAddDate"));
  lDescr = values[2];
  lDescr->SetName(QStringLiteral("lDescr"));

  // The frame's shortcuts are the window's: the list belongs to the form
  // that holds the frame.
  ActionList = Make<TActionList>(Owner() ? Owner() : this);
  acCopyClip = AddAction(ActionList, "acCopyClip", "Kopiuj do schowka",
                         "Kopiuje zawartość pola z treści aktu do schowka systemowego", "Ctrl+C",
                         [this] { acCopyClipExecute(); });
  acCloseSearch = AddAction(ActionList, "acCloseSearch", "", "Zamknij panel wyszukiwania (Skrót: ESC)", "Esc", [this] {
    pSearching->SetVisible(false);
    UpdateActions();
  });
  acSearch1 = AddAction(ActionList, "acSearch1", "", "", nullptr, [this] {
    // The action does nothing while PanelSearching() is false, so the panel cannot be opened past
    // that setting.
    if (!PanelSearching()) return;
    pSearching->SetVisible(true);
    if (eName->CanFocus()) eName->SetFocus();
    UpdateActions();
  });
  acToggleDetails = AddAction(ActionList, "acToggleDetails", "", "", nullptr,
                              [this] { SetPanelDetails(!PanelDetails()); });
}

// Ties the frame to one act type: columns, source table, filter and sort schemes are set before
// ConnectGrid.
void TFrameActList::DoCreate(int aActType) {
  eName->SetText(QString());
  FActType = aActType;
  TLigGrid* g = ogActs;
  g->SetGridColumns(QStringLiteral("ID,NAME,ADD_DATE,DESCR"), QString(),
                    QStringLiteral("ID,Nazwa,Data dodania,Treść"));
  g->DefineSQL_Fields(QStringLiteral("ID,NAME,ADD_DATE,DESCR"), QStringLiteral("ID,NAME,ADD_DATE,DESCR"));
  g->SQL_Table = QStringLiteral("E_ACTS");
  // Type 3 gives "(ID>0) AND (TYPE_ID=3)", so a row with ID 0 is not listed.
  g->SQL_Filter = QStringLiteral("(ID>0) AND (TYPE_ID=%1)").arg(aActType);
  const std::pair<const char*, int> widths[] = {{"ID", 80}, {"NAME", 200}, {"ADD_DATE", 120}, {"DESCR", 200}};
  for (const auto& [col, w] : widths) g->SetColWidth(QLatin1String(col), w);
  g->SetColumnDataTypeDateTime(QStringLiteral("ADD_DATE"), QStringLiteral("yyyy-mm-dd"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // ID is the second key here and in the next scheme, so that acts with equal names or dates keep
  // a definite order.
  schemes->AddScheme(QStringLiteral("Wg nazwy"), {"NAME", "ID"}, {"NAME", "ID"}, {" ", "0"}, {dtString, dtInteger},
                     {sdAsc, sdAsc}, true);
  // The newest first.
  schemes->AddScheme(QStringLiteral("Wg daty dodania"), {"ADD_DATE", "ID"}, {"ADD_DATE", "ID"}, {"1900-01-01", "0"},
                     {dtString, dtInteger}, {sdDesc, sdDesc}, true);
  // Third in the list, index 2, which is the number KeyScheme() returns; a scheme put in before it
  // would shift that index.
  schemes->AddScheme(QStringLiteral("Wg ID"), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  ConnectGrid();
  // Rows can arrive without the user moving to another one, and the copy action depends on whether
  // there is a current row.
  g->OnAfterRequestRows = [this](TObject*) { UpdateActions(); };
  UpdateActions();
}

TfrmRegisterAE* TFrameActList::MakeEditor() {
  auto* editor = Make<TfrmEwdActAE>(this);
  editor->ActType = FActType;
  return editor;
}

// Fills the detail labels from the current row; without one each label gets "- - -" instead of the
// previous act's data.
void TFrameActList::RowChange() {
  const bool row = ogActs->CachedRowsCurrent() > 0;
  lName->SetCaption(DetailText(row ? ogActs->GetCurrentRowCell(QStringLiteral("NAME")) : QString()));
  lAddDate->SetCaption(
      DetailText(row ? TOOL_FormatSQLDate(ogActs->GetCurrentRowCell(QStringLiteral("ADD_DATE"))) : QString()));
  QString descr = row ? ogActs->GetCurrentRowCell(QStringLiteral("DESCR")).trimmed() : QString();
  // A text of 60 characters is shown whole; one of 61 or more becomes its first 59 and three dots,
  // 62 in all. Only the label is shortened, the grid's cell keeps the full text.
  if (descr.size() > 60) descr = descr.left(59) + QStringLiteral("...");
  lDescr->SetCaption(DetailText(descr));
  UpdateActions();
}

void TFrameActList::UpdateActions() {
  // The actions are null until AfterConstruction has made them, and a row change could call this
  // earlier.
  if (!acCopyClip) return;
  acCopyClip->SetEnabled(ogActs->CachedRowsCurrent() > 0);
  acCloseSearch->SetEnabled(pSearching->Visible());
}

// Takes the text from the grid's cell, not from lDescr, which may hold the shortened form.
void TFrameActList::acCopyClipExecute() {
  if (ogActs->CachedRowsCurrent() == 0) return;
  Clipboard()->SetAsText(ogActs->GetCurrentRowCell(QStringLiteral("DESCR")));
}

void TFrameActList::DeleteCurrent() {
  if (ogActs->CachedRowsCurrent() == 0) return;
  TRegisterDelete d;
  d.Table = QStringLiteral("E_ACTS");
  d.ZeroWarning = QStringLiteral("Nie można skasować rozporządzenia o zerownym ID.");
  d.Question = QStringLiteral("Skasować rozporządzenie z bazy danych ?||(Operacja jest nieodwracalna)");
  // An ID that cannot be read becomes 0, the value ZeroWarning is worded for.
  DeleteRegisterRow(d, StrToIntDef(ogActs->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), 0), ogActs);
}

// ---------------------------------------------------------------- list window

TfrmActList::TfrmActList(TComponent* AOwner, int aActType, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), FActType(aActType) {}

void TfrmActList::AfterConstruction() {
  TLigForm::AfterConstruction();
  // Each type's window has a name of its own under the main window.
  SetName(QStringLiteral("frmActList%1").arg(FActType));
  // One window per act type (the main menu finds it by its tag, the type):
  // the user tells them apart by the type's name in the title.
  Tag = FActType;
  QString type;
  // The type's name only completes the title. If the dictionary fails or has no entry with a
  // positive ID, the window still opens, under the general title.
  try {
    if (const auto acts = TDicLibrary::Instance().GetDictionary(QStringLiteral("ACT")))
      if (const TBaseDictionaryEntry* e = acts->GetByID(FActType); e && e->ID > 0) type = e->Name.trimmed();
  } catch (const Exception&) {
  }
  SetCaption(type.isEmpty() ? QStringLiteral("Lista rozporządzeń") : QStringLiteral("Lista rozporządzeń: %1").arg(type));
  SetBounds(0, 0, 800, 560);
  FrameActList = Make<TFrameActList>(this);
  FrameActList->SetName(QStringLiteral("FrameActList"));
  FrameActList->SetParent(this);
  FrameActList->SetAlign(alClient);
  // The frame is already constructed and placed here, so its grid exists when the type's filter is
  // set.
  FrameActList->DoCreate(FActType);
  ReloadConfig();
}

void RegisterActListWindow() {
  // The mode passed by the opener is the act type itself, so this one window kind serves all the
  // types.
  RegisterFormKind(ActListFormKind, [](TComponent* AOwner, int AMode) -> TLigForm* {
    return Make<TfrmActList>(AOwner, AMode, fsMDIChild);
  });
}
