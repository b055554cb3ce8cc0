/*
 * Lists the banks of DIC_BANKS and edits one of them in a modal dialog. The list opens the editor
 * with the current row's code, or with an empty one to add; Prepare loads the row, Save writes it,
 * calls FreeTDicBanks and updates the grid it was given. The two flag columns can also be changed
 * by a click in the grid, which writes to the table without the editor. RegisterBanksWindow makes
 * the list available as a form kind and the editor available through AddBankHook.
 */
#include "charges/bank/taBanks.h"

#include <QScopeGuard>
#include <memory>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "charges/bank/taFrameBankAccount.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// A flag column ticked by a click: the row's column is written at once.
void ToggleColumn(TLigGrid* AGrid, const QString& ATable, const QString& AKey, const QString& AColName,
                  const QString& AValue, bool AFreeBanks) {
  // The key goes into the condition as plain text, so a cell that is not a whole number stops the
  // write; "12" under CD gives "CD=12".
  const QString key = AGrid->GetCurrentRowCell(AKey).trimmed();
  bool ok = false;
  key.toLongLong(&ok);
  if (!ok) return;
  // The short circuit matters: FreeTDicBanks is called only after a successful update, and only if
  // the caller asked for it.
  if (UPDATE_1Bool(ATable, AColName, AP::DBToBool(AValue), QStringLiteral("%1=%2").arg(AKey, key)) && AFreeBanks)
    TTDictionary::FreeTDicBanks();
}

}  // namespace

TfrmBanks::TfrmBanks(TComponent* AOwner, TFormStyle AStyle) : TfrmAccountTableList(AOwner, AStyle) {}

// Called from the base AfterConstruction, once the grid and the details box exist.
void TfrmBanks::Configure() {
  SetName(QStringLiteral("frmBanks"));
  SetCaption(QStringLiteral("Banki"));
  TLigGrid* g = ogList;
  g->SetGridColumns(QStringLiteral("CD,SHT,NME,NUMBER,ARC,CRC"), QStringLiteral("IDX"),
                    QStringLiteral("Kod,Skrót,Nazwa,Numer,Archiwalny,Suma kontr."));
  g->DefineSQL_Fields(QStringLiteral("CD,SHT,NME,NUMBER,ARC,CRC,IDX"), QStringLiteral("CD,SHT,NME,NUMBER,ARC,CRC,IDX"));
  g->SQL_Table = QStringLiteral("DIC_BANKS");
  // Rows with a code of zero or less stay out of the list.
  g->SQL_Filter = QStringLiteral("CD > 0");
  g->DefineKeyColumns(QStringLiteral("CD"));
  for (const auto& [column, width] : {std::pair{"NUMBER", 110}, std::pair{"SHT", 110}, std::pair{"NME", 250},
                                      std::pair{"CRC", 65}, std::pair{"ARC", 65}})
    g->SetColWidth(QLatin1String(column), width);
  for (const char* flag : {"CRC", "ARC"})
    g->SetColumnDataTypeBool(QLatin1String(flag), bdGlyphs, etClickChangeBool, QString(), QString());
  // Captures the grid itself, which also holds this handler, so the pointer lives as long as the
  // handler can be called.
  g->OnAfterCellChange = [g](TObject*, const QString& AText, const QString& AColName, int) {
    ToggleColumn(g, QStringLiteral("DIC_BANKS"), QStringLiteral("CD"), AColName, AText, true);
  };
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // The order of the schemes is a contract with the base class: NumberScheme is 0 and NameScheme
  // is 1, so this one must be added first.
  schemes->AddScheme(QStringLiteral("Wg numeru"), {"NUMBER"}, {"NUMBER"}, {" "}, {dtString}, {sdAsc}, true);
  // CD breaks ties: of two banks with the same name, code 3 stands before code 7.
  schemes->AddScheme(QStringLiteral("Wg nazwy"), {"NME", "CD"}, {"NME", "CD"}, {" ", "0"}, {dtString, dtInteger},
                     {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  lNumber = DetailLabel("lNumber", "Numer :", 18);
  lShort = DetailLabel("lShort", "Skrót :", 36);
  lName = DetailLabel("lName", "Nazwa :", 54);
}

// Skips the work while the panel is hidden; acToggleDetailsExecute calls again on showing. Without
// a current row the labels are blanked, so they do not keep the data of the last one.
void TfrmBanks::ShowDetails() {
  if (!pDetails->Visible()) return;
  const bool any = ogList->CachedRowsCurrent() > 0;
  TOOL_ShowTextInControl(lNumber, any ? ogList->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed() : QString(), true);
  TOOL_ShowTextInControl(lShort, any ? ogList->GetCurrentRowCell(QStringLiteral("SHT")).trimmed() : QString(), true);
  TOOL_ShowTextInControl(lName, any ? ogList->GetCurrentRowCell(QStringLiteral("NME")).trimmed() : QString(), true);
}

void TfrmBanks::OpenEditor(bool AAdd) {
  // The list owns the editor, but the unique_ptr frees it as soon as the modal run ends instead of
  // leaving it until the list closes.
  std::unique_ptr<TfrmBanksAE> editor(Make<TfrmBanksAE>(this));
  editor->Prepare(AAdd ? QString() : ogList->GetCurrentRowCell(QStringLiteral("CD")).trimmed(), ogList);
  editor->ShowModal();
}

// ------------------------------------------------------------------ editor

TfrmBanksAE::TfrmBanksAE(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmBanksAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmBanksAE"));
  SetCaption(QStringLiteral("Banki - Edycja danych"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(520);
  SetClientHeight(170);
  // Shared by the edits and check boxes. FFilling keeps the values loaded by Prepare from counting
  // as the user's changes.
  const auto changed = [this](TObject*) {
    if (FFilling) return;
    FModified = true;
    UpdateSave();
  };
  eBankNr = PlaceControl<TLigEdit>(this, this, "eBankNr", 10, 10, 250, 22);
  eBankNr->SetCaption(QStringLiteral("Numer oddziału :"));
  eBankNr->SetCtX(120);
  eBankNr->SetMaxLength(8);
  eName = PlaceControl<TLigEdit>(this, this, "eName", 10, 38, 500, 22);
  eName->SetCaption(QStringLiteral("Pełna nazwa :"));
  eName->SetCtX(120);
  eName->SetMaxLength(120);
  chbCRC = PlaceControl<TLigCheckBox>(this, this, "chbCRC", 130, 66, 250, 20);
  chbCRC->SetCaption(QStringLiteral("Suma kontrolna (IBAN)"));
  chbARC = PlaceControl<TLigCheckBox>(this, this, "chbARC", 130, 88, 250, 20);
  chbARC->SetCaption(QStringLiteral("Archwialny"));
  for (TLigEdit* e : {eBankNr, eName}) e->OnChange = changed;
  for (TLigCheckBox* c : {chbCRC, chbARC}) c->OnClick = changed;
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 300, 128, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->OnClick = [this](TObject*) {
    Save();
    SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 410, 128, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Z&amknij"));
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // Sets the button's first state, before any field has changed.
  UpdateSave();
}

// Chooses between adding and editing, and must run before ShowModal. AGrid may be null; otherwise
// it must outlive the editor, since Save uses it.
void TfrmBanksAE::Prepare(const QString& ACD, TLigGrid* AGrid) {
  FCD = ACD.trimmed();
  FGrid = AGrid;
  FFilling = true;
  // Clears the flag on each way out, including the early returns below.
  auto done = qScopeGuard([this] { FFilling = false; });
  bool ok = false;
  FCD.toLongLong(&ok);
  // A code that is not a number is treated as none, so "12" edits bank 12 while an empty text adds
  // a bank. From here on a non-empty FCD is numeric and can be put into SQL conditions.
  if (!ok) FCD.clear();
  SetCaption(FCD.isEmpty() ? QStringLiteral("Dodanie nowego banku") : QStringLiteral("Edycja danych banku"));
  if (FCD.isEmpty()) return;
  // The column order here fixes the indexes used below: 0 is NUMBER, 1 NME, 2 CRC and 3 ARC.
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870010"), QStringLiteral("NUMBER,NME,CRC,ARC"),
                                    QStringLiteral("DIC_BANKS"), QStringLiteral("CD=%1").arg(FCD));
  if (!rows || rows->empty()) return;
  const QStringList& r = rows->front();
  eBankNr->SetText(r.value(0).trimmed());
  eName->SetText(r.value(1).trimmed());
  chbCRC->SetChecked(AP::DBToBool(r.value(2)));
  chbARC->SetChecked(AP::DBToBool(r.value(3)));
  // A freshly loaded row counts as unchanged, so saving stays disabled until the user alters
  // something.
  FModified = false;
  UpdateSave();
}

// Meant to follow Prepare, when FFilling is off again: a change event raised by this text then
// marks the editor as modified. With an eight-character number given, only the name is still
// needed to save.
void TfrmBanksAE::FillBankNo(const QString& ANumber) { eBankNr->SetText(ANumber.trimmed()); }

void TfrmBanksAE::UpdateSave() {
  // All three conditions must hold. The number must have exactly eight characters after trimming,
  // so seven keep the button disabled; its characters are not checked to be digits.
  btnSave->SetEnabled(FModified && eBankNr->Text().trimmed().size() == 8 && !eName->Text().trimmed().isEmpty());
}

// An empty FCD inserts, any other updates that row. A failed write is thrown to the handler below,
// so it skips FreeTDicBanks and the grid and ends in one message and false.
bool TfrmBanksAE::Save() {
  try {
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("NUMBER"), eBankNr->Text().trimmed());
    uis.Put(QStringLiteral("IDX"), 0);
    uis.Put(QStringLiteral("NME"), eName->Text().trimmed());
    uis.Put(QStringLiteral("CRC"), chbCRC->Checked());
    uis.Put(QStringLiteral("ARC"), chbARC->Checked());
    if (FCD.isEmpty()) {
      // The new code is one above the highest: 41 gives 42. In an empty table MAX is null, which
      // is replaced by 0, so the first code is 1. The driver's IIF supplies the conditional in its
      // own SQL form.
      const QString max = TDatabase::Driver().IIF(QStringLiteral("MAX(CD) is null"), QStringLiteral("0"),
                                                   QStringLiteral("MAX(CD)"));
      uis.Put(QStringLiteral("CD"), QStringLiteral("(SELECT %1 + 1 FROM DIC_BANKS)").arg(max), true);
      // The code is worked out inside the statement, so it has to be read back; zero or less
      // counts as a failed insert.
      const int cd = uis.InsertReturningField(QStringLiteral("DIC_BANKS"), QStringLiteral("CD"));
      if (cd <= 0) throw std::runtime_error("insert");
      FSavedCD = QString::number(cd);
    } else {
      if (!uis.Update(QStringLiteral("DIC_BANKS"), QStringLiteral("CD=%1").arg(FCD))) throw std::runtime_error("update");
      FSavedCD = FCD;
    }
    // Comes after the write, so that bank data loaded again from here on includes the change.
    TTDictionary::FreeTDicBanks();
    if (FGrid) {
      // A new row has to be found in the grid, so its key goes along with NUMBER and NME, the
      // columns the two schemes sort by. An edited row needs only a refresh.
      if (FCD.isEmpty())
        ShowInsertedRow(FGrid, QStringLiteral("CD"), FSavedCD, {QStringLiteral("NUMBER"), QStringLiteral("NME")},
                        {eBankNr->Text().trimmed(), eName->Text().trimmed()});
      else FGrid->Refresh();
    }
    FModified = false;
    return true;
  } catch (const std::exception&) {
    MsgError(QStringLiteral("Błąd krytyczny podczas dodawania danych o banku do bazy danych !"));
    return false;
  }
}

// Must run before the form kind or the hook is used.
void RegisterBanksWindow() {
  RegisterFormKind(BanksFormKind,
                   [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmBanks>(AOwner, fsMDIChild); });
  AddBankHook = [](TComponent* AOwner, const QString& ANumber) {
    std::unique_ptr<TfrmBanksAE> editor(Make<TfrmBanksAE>(AOwner));
    // The hook always adds a bank and has no list behind it, hence the empty code and null grid.
    // The number is filled in afterwards, so it counts as a change.
    editor->Prepare(QString(), nullptr);
    editor->FillBankNo(ANumber);
    editor->ShowModal();
  };
}
