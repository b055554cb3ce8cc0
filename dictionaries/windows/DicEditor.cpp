/*
 * Lets the user maintain the entries of a dictionary held in the database. The list window loads
 * the dictionary by name into a grid; its navigator buttons lead to the record form, to deletion
 * or to an extra editor registered by name. The record form builds its controls from the
 * descriptor's columns, and its OK click writes the values in one transaction. After a change the
 * window drops both dictionary caches, reloads and returns to the changed row. The form borrows
 * the descriptor and the edited entry from the window's dictionary, so the reload must wait until
 * its modal run has ended.
 */
#include "dictionaries/windows/DicEditor.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <exception>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpinEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.DicManager.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Debug.h"
#include "dictionaries/windows/WindowParts.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taTools.h"

namespace {

// The map is created on first use, so a registration made during static initialization of another
// source file already finds it built.
QMap<QString, TDicExtraEditorFactory>& ExtraEditors() {
  static QMap<QString, TDicExtraEditorFactory> editors;
  return editors;
}

// The window of the descriptor's extra editor, or none.
std::unique_ptr<TDicExtraEditorForm, void (*)(TDicExtraEditorForm*)> MakeExtraEditor(const QString& AName) {
  // These windows are released through Free, not delete, hence the custom deleter of the returned
  // pointer.
  auto release = [](TDicExtraEditorForm* AForm) {
    if (AForm) AForm->Free();
  };
  // The name is normalized as at registration, so " details " finds an editor registered as
  // "Details". An unknown name or an empty factory gives a null pointer, which the callers test
  // for.
  const auto it = ExtraEditors().constFind(AName.trimmed().toUpper());
  TDicExtraEditorForm* form = it != ExtraEditors().constEnd() && *it ? (*it)() : nullptr;
  return {form, release};
}

// An entry has one row here with its default columns, and in the extra table one row per
// additional column, tied to it by code and dictionary id.
const QString kValues = QStringLiteral("G_DIC_VALUES");
const QString kExtraValues = QStringLiteral("G_DIC_EXTRA_VALUES");

// The code a dictionary column holds. A column naming its own dictionary
// keeps a bare code, a resolved one keeps its entry's code as text too, so
// both read the same way.
int DictionaryCode(const TDicEntry& AEntry, const QString& AColumn) {
  // A missing column or a text that is no number comes out as -1, which keeps it apart from the
  // real code 0.
  return StrAsIntDef(AEntry.Has(AColumn) ? AEntry.GetString(AColumn).trimmed() : QString(), -1);
}

QString DefaultText(const TDicColumn& AColumn) { return AColumn.Default.toString(); }

// A float default as a number ("." or ","), else 0.
double DefaultFloat(const TDicColumn& AColumn) {
  bool ok = false;
  const double v = DefaultText(AColumn).trimmed().replace(u',', u'.').toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

// Commits, or rolls back when the transaction failed or anything raised.
template <class F>
bool InTransaction(F AWork) {
  // When no transaction could be started, the work is not run and there is nothing to roll back.
  if (!SQL::BeginTransaction()) return false;
  // EAbort is caught first and ends the work without a message; other standard exceptions show
  // their text. Both paths, like a failed commit, go on to the rollback and return false, so
  // callers may treat true as "stored".
  try {
    AWork();
    if (SQL::Commit()) return true;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
  }
  SQL::RollBack();
  return false;
}

}  // namespace

void RegisterDicExtraEditor(const QString& AName, TDicExtraEditorFactory AFactory) {
  // A second registration under the same name replaces the first.
  ExtraEditors()[AName.trimmed().toUpper()] = std::move(AFactory);
}

void UnregisterDicExtraEditor(const QString& AName) { ExtraEditors().remove(AName.trimmed().toUpper()); }

// ================================================================ the list window

TfrmDicEditor::TfrmDicEditor(TComponent* AOwner, const QString& AName) : TLigForm(AOwner), FName(AName) {}

void TfrmDicEditor::BeforeDestruction() {
  // The navigator lets go of the grid before the two are destroyed, so neither order of
  // destruction leaves it with a dead grid.
  if (LigNav) LigNav->SetLigGrid(nullptr);
  TLigForm::BeforeDestruction();
}

void TfrmDicEditor::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDicEditor"));
  SetCaption(QStringLiteral("Edycja słownika"));
  Position = poMainFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetWidth(1048);
  SetHeight(559);

  pTop = MakeChild<TLigPanel>(this, this, "pTop", alTop);
  pTop->SetHeight(76);
  LigGroupBox1 = MakeChild<TLigGroupBox>(this, pTop, "LigGroupBox1", alClient);
  labDicName = MakeChild<TLigLabel>(this, LigGroupBox1, "labDicName");
  labDicName->SetBounds(12, 16, 600, 18);
  labDicName->Font().SetStyle(TFontStyles(fsBold));
  labDicName->SetCaption(QStringLiteral("---"));
  labDicDescription = MakeChild<TLigLabel>(this, LigGroupBox1, "labDicDescription");
  labDicDescription->SetAutoSize(false);
  labDicDescription->SetWordWrap(true);
  labDicDescription->SetBounds(12, 36, 1000, 34);
  // The window is made narrower on a screen that is: the text follows.
  labDicDescription->SetAnchors(akLeft | akTop | akRight);
  labDicDescription->SetCaption(QStringLiteral("---"));

  pBottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  pBottom->SetHeight(58);
  pButtons = MakeChild<TLigPanel>(this, pBottom, "pButtons", alRight);
  pButtons->SetWidth(120);
  pButtons->BevelOuter = bvNone;
  btnOK = MakeChild<TLigBitBtn>(this, pButtons, "btnOK");
  btnOK->SetBounds(14, 12, 96, 34);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->ModalResult = mrOk;
  // Esc closes the window like OK does. There is nothing to discard, since the record form and the
  // deletion store their changes at once.
  btnOK->Cancel = true;
  LigNav = MakeChild<TLigNav>(this, pBottom, "LigNav");
  LigNav->SetCaptions(true);
  LigNav->SetBtnWidth(55);
  LigNav->SetBtnHeight(48);
  LigNav->SetBounds(4, 4, 800, 50);
  LigNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                            NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbRefresh));

  pMain = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  pMain->BevelOuter = bvNone;
  ogMain = MakeChild<TLigGrid>(this, pMain, "ogMain", alClient);
  ogMain->SetSimpleMode(true);
  ogMain->SetCachedRows(110);
  // Grid and navigator are linked in both directions; BeforeDestruction undoes the navigator's
  // side.
  ogMain->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(ogMain);
  ogMain->OnCurrentRowChange = [this](TObject*) { RowChange(); };
  // The first paint ends by setting the browsing state, its cursor on the
  // first row.
  ogMain->OnGridStateChange = [this](TObject*, TGridState AState) {
    if (AState != gsBrowsing || FFirstPaintCD < 0 || ogMain->BeforeFirstPaint()) return;
    // The pending code is cleared before selecting, so a state change raised by the selection
    // itself does not start this again.
    const int code = FFirstPaintCD;
    FFirstPaintCD = -1;
    SelectEntry(code);
  };
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn ABtn) { NavButtonClick(ABtn); };
  OnResize = [this](TObject*) { ResizeColumns(); };

  // Comes last, because loading writes to the labels, the navigator and the grid made above.
  LoadDictionary();
}

void TfrmDicEditor::DoShow() {
  TLigForm::DoShow();
  if (!TDebug::Instance().Debug) TOOL_WarnDictionaryEdit();
}

void TfrmDicEditor::LoadDictionary() {
  // From here on, pointers to the previous descriptor or its entries must not be used. Code that
  // needs a value from them has to copy it before calling this.
  FDictionary.reset();
  FDictionary = TAdminDicManager::GetInstance().GetByName(FName);
  TDicDescriptor& d = FDictionary->Descriptor();
  labDicName->SetCaption(d.Caption());
  labDicDescription->SetCaption(d.Description);
  const bool details = FDictionary->HasExtraEditor();
  TLigButtonSet visible = LigNav->VisibleButtons();
  visible = details ? visible | NavBit(onbDetails) : visible & ~NavBit(onbDetails);
  LigNav->SetVisibleButtons(visible);
  // Details starts switched off after each load; RowChange at the end turns it on again if the
  // grid has rows.
  LigNav->SetEnabledButtons(LigNav->EnabledButtons() & ~NavBit(onbDetails));

  const std::vector<TDicColumnPtr>& columns = d.Columns();
  // The columns are rebuilt from nothing, since this also runs on refresh and would otherwise
  // append a second set.
  ogMain->SetColCount(0);
  ogMain->ColNames()->Clear();
  ogMain->ColNamesEx()->Clear();
  ogMain->ColTitles()->Clear();
  for (const TDicColumnPtr& c : columns) ogMain->AddColumn(c->Name(), c->ColLabel, false);
  // A second pass, because the data types are set by column name and the columns must exist by
  // then.
  for (const TDicColumnPtr& c : columns) {
    if (c->ColType == dftBoolean) {
      ogMain->SetColumnDataTypeBool(c->Name(), bdGlyphs, etClickChangeBool, QString(), QString());
    } else if (c->ColType == dftDictionary) {
      const TGenericDicPtr ref = TAdminDicManager::GetInstance().GetByName(c->DicName);
      QString display = ref->Descriptor().DisplayField.trimmed();
      // Without a display field of its own, the referenced dictionary is shown by its "nme"
      // column.
      if (display.isEmpty()) display = QStringLiteral("nme");
      ogMain->SetColumnDataTypeDictionary(c->Name(), ref->GetFields(QStringLiteral("cd"), true),
                                          ref->GetFields(display, true), ref->GetFields(QStringLiteral("sht"), true),
                                          dcdShowPickListItems);
    }
  }
  // With the code as the key, SelectEntry can look a row up by the code alone.
  ogMain->DefineKeyColumns(QStringLiteral("cd"));
  ResizeColumns();

  while (ogMain->RowCount() > ogMain->FixedRows() + 1) ogMain->DeleteRow(-1);
  const std::vector<const TDicEntry*>& entries = FDictionary->Entries();
  // One row more than there are entries, because row 0 holds the titles: three entries make four
  // rows, with data in rows 1 to 3. The cached count below is the number of data rows, and other
  // methods test it to see whether the grid is empty.
  ogMain->SetRowCount(int(entries.size()) + 1);
  ogMain->SetCachedRowsCurrent(int(entries.size()));
  int row = 1;
  for (const TDicEntry* e : entries) {
    for (const TDicColumnPtr& c : columns) {
      // A dictionary cell gets the bare code, which the column type set above turns into the
      // display text. A missing value becomes "-1" in such a column and an empty text in the
      // others.
      const QString text = c->ColType == dftDictionary ? QString::number(DictionaryCode(*e, c->Name()))
                           : e->Has(c->Name())         ? e->GetString(c->Name())
                                                       : QString();
      ogMain->SetCell(c->Name(), row, text);
    }
    ++row;
  }
  ogMain->UpdateAll4Rows();
  ogMain->Invalidate();
  // The buttons must match the new content even if filling the grid reported no row change.
  RowChange();
}

void TfrmDicEditor::ResizeColumns() {
  const int count = ogMain->DescCount();
  // A resize can come while the grid has no columns, and the division below needs at least one.
  if (count == 0) return;
  // Shares the width evenly, less 2 per column: 1000 pixels over 6 columns round to 167 and give
  // 165. The lower bound of 10 keeps columns visible in a very narrow window.
  const int width = int(std::lround(double(ogMain->Width() - ogMain->IndicatorWidth()) / count)) - 2;
  for (int i = 0; i < count; ++i) ogMain->SetColWidth(ogMain->Desc(i)->ColName, std::max(width, 10));
}

bool TfrmDicEditor::CurrentRowChangeable() {
  // Tested first, as an empty grid has no current row to read a code from.
  if (ogMain->CachedRowsCurrent() < 1) return false;
  const int code = ogMain->GetCurrentRowCellAsInt(QStringLiteral("cd"));
  // The entry with code 0 is fixed in every dictionary, and codes 5 and 6 are fixed in
  // DIC_CHRGSTATE alone. Code 5 of another dictionary can be changed.
  if (code == 0) return false;
  return !(FName.compare(QLatin1String("DIC_CHRGSTATE"), Qt::CaseInsensitive) == 0 && (code == 5 || code == 6));
}

void TfrmDicEditor::RowChange() {
  // Works on the present button set, so the state of the browsing, insert and refresh buttons is
  // left as it is.
  TLigButtonSet enabled = LigNav->EnabledButtons();
  const TLigButtonSet change = NavBit(onbEdit) | NavBit(onbDelete);
  enabled = CurrentRowChangeable() ? enabled | change : enabled & ~change;
  // Details depends on there being a row, not on whether it may be changed, so a fixed entry can
  // still show its details.
  if (ogMain->CachedRowsCurrent() >= 1) enabled |= NavBit(onbDetails);
  LigNav->SetEnabledButtons(enabled);
}

void TfrmDicEditor::NavButtonClick(TLigNavBtn ABtn) {
  switch (ABtn) {
    case onbInsert: AddEntry(); break;
    case onbDelete: DeleteEntry(); break;
    case onbEdit: EditEntry(); break;
    case onbRefresh: LoadDictionary(); break;
    case onbDetails: ShowDetails(); break;
    // The browsing buttons need no action from this window's handler.
    default: break;
  }
}

bool TfrmDicEditor::SelectEntry(int ACD) {
  // Returns false for a negative code or one that is not in the grid, which tells AfterChange to
  // fall back on the row number.
  if (ACD < 0 || ogMain->FindRowWithKeyValues(QString::number(ACD)) < 0) return false;
  if (ogMain->BeforeFirstPaint()) {
    // A selection made now would be lost when the first paint puts the cursor on the first row.
    // The code is kept instead, and the OnGridStateChange handler calls this method again after
    // that paint.
    FFirstPaintCD = ACD;
    return true;
  }
  ogMain->SelectRowWithKeyValues(QString::number(ACD));
  RowChange();
  return true;
}

void TfrmDicEditor::AfterChange(int ACD) {
  // Taken before the reload, which moves the cursor.
  const int row = ogMain->CurrentRow();
  // Both managers have to forget the dictionary before LoadDictionary asks for it again; a cached
  // copy would show the state before the change.
  TAdminDicManager::GetInstance().Invalidate(FName);
  TDicManager::GetInstance().Invalidate(FName);
  LoadDictionary();
  // The reload fills the grid anew from its first row; the user stays where
  // the change was made.
  if (SelectEntry(ACD) || ogMain->CachedRowsCurrent() < 1) return;
  // Used when there is no code to return to, as after a deletion. Deleting the last of 8 rows
  // leaves 7, so row 8 is clamped to 7.
  ogMain->GoToDataRow(std::clamp(row, 1, ogMain->CachedRowsCurrent()));
  RowChange();
}

void TfrmDicEditor::AddEntry() {
  // The form keeps a bare pointer to the descriptor, so FDictionary must stay loaded until the
  // modal run returns.
  TFreeOnExit<TfrmDicForm> release(Make<TfrmDicForm>(this, &FDictionary->Descriptor()));
  TfrmDicForm* form = release.Form;
  // Without a positive new code, -1 is passed and the grid stays at its former row number.
  if (form->AddEntry() == mrOk) AfterChange(form->InsertedCD() > 0 ? form->InsertedCD() : -1);
}

void TfrmDicEditor::EditEntry() {
  // Checked again here, so the rule holds even when the call does not depend on the button being
  // enabled.
  if (!CurrentRowChangeable()) return;
  // Copied out before the form opens: AfterChange reloads the dictionary that the entry pointer
  // comes from, so afterwards the code is what is left to find the row by.
  const int code = ogMain->GetCurrentRowCellAsInt(QStringLiteral("cd"));
  const TDicEntry* entry = FDictionary->GetByCD(code);
  if (!entry) return;
  TFreeOnExit<TfrmDicForm> release(Make<TfrmDicForm>(this, &FDictionary->Descriptor()));
  TfrmDicForm* form = release.Form;
  if (form->EditEntry(entry) == mrOk) AfterChange(code);
}

void TfrmDicEditor::DeleteEntry() {
  if (!CurrentRowChangeable()) return;
  const int code = ogMain->GetCurrentRowCellAsInt(QStringLiteral("cd"));
  const TDicDescriptor& d = FDictionary->Descriptor();
  QString question = QStringLiteral("Czy na pewno usunąć wiersz o kodzie [b]%1[/b] ze słownika [b]%2[/b]?")
                         .arg(code)
                         .arg(d.Caption());
  // The question also warns about the details, because the transaction below removes them through
  // the extra editor.
  if (FDictionary->HasExtraEditor())
    question = QStringLiteral("%1||[red][b]Uwaga![/b][/red] Usunięte zostaną także powiązane szczegóły.").arg(question);
  if (!MsgQuestion(question)) return;
  // Both tables and the details are handled in one transaction: an exception from the extra editor
  // also rolls back the two deletes before it.
  const bool done = InTransaction([&] {
    // Codes are numbered per dictionary, so each condition needs the dictionary id too; the code
    // alone would hit entries of other dictionaries.
    SQL::DeleteE(kValues, QStringLiteral("CD=%1 and GDICTIONARIES_ID=%2").arg(code).arg(d.ID));
    SQL::DeleteE(kExtraValues, QStringLiteral("GDICVALUES_CD=%1 and GDICTIONARIES_ID=%2").arg(code).arg(d.ID));
    if (FDictionary->HasExtraEditor())
      if (auto editor = MakeExtraEditor(d.ExtraEditor)) editor->DeleteEntryDetails(code);
  });
  if (done) AfterChange(-1);
}

void TfrmDicEditor::ShowDetails() {
  // Does nothing without a current row, or when the descriptor names an editor that is not
  // registered.
  if (!FDictionary->HasExtraEditor() || ogMain->CachedRowsCurrent() < 1) return;
  if (auto editor = MakeExtraEditor(FDictionary->Descriptor().ExtraEditor))
    editor->ShowEntryDetails(*FDictionary, ogMain->GetCurrentRowCellAsInt(QStringLiteral("cd")));
}

void EditConfigurableDictionary(const QString& AName, int ACurrentCD) {
  TFreeOnExit<TfrmDicEditor> release(Make<TfrmDicEditor>(nullptr, AName));
  TfrmDicEditor* form = release.Form;
  // The window has not been painted yet, so the code is remembered and selected after the first
  // paint. A negative or unknown code leaves the cursor where the grid puts it.
  form->SelectEntry(ACurrentCD);
  form->ShowModal();
}

// ================================================================ the record form

TfrmDicForm::TfrmDicForm(TComponent* AOwner, TDicDescriptor* ADescriptor)
    : TLigForm(AOwner), FDicDescriptor(ADescriptor) {}

void TfrmDicForm::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDicForm"));
  SetCaption(QStringLiteral("Okno edycji rekordu"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetClientWidth(464);
  // The height of the form without fields; PlaceField enlarges it for each control it adds.
  SetClientHeight(127);

  pTop = MakeChild<TLigPanel>(this, this, "pTop", alTop);
  pTop->SetHeight(34);
  labTitle = MakeChild<TLigLabel>(this, pTop, "labTitle");
  labTitle->SetBounds(12, 7, 440, 22);
  labTitle->Font().SetName(QStringLiteral("Trebuchet MS"));
  labTitle->Font().SetHeight(-15);
  labTitle->Font().SetStyle(TFontStyles(fsBold));
  pBottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  pBottom->SetHeight(44);
  btnOK = MakeChild<TLigBitBtn>(this, pBottom, "btnOK");
  btnOK->SetBounds(ClientWidth() - 200, 7, 93, 30);
  btnOK->SetCaption(QStringLiteral("Zapisz"));
  btnOK->ModalResult = mrOk;
  btnOK->OnClick = [this](TObject*) { btnOKClick(); };
  btnCancel = MakeChild<TLigBitBtn>(this, pBottom, "btnCancel");
  btnCancel->SetBounds(ClientWidth() - 103, 7, 93, 30);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  pMain = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  pMain->BevelOuter = bvNone;
  gbForm = MakeChild<TLigGroupBox>(this, pMain, "gbForm", alClient);

  // The position for the next field, moved down by PlaceField as the controls are added.
  FFieldTop = gbForm->Top() + 20;
  FMaxCaptionWidth = 0;
  FFieldLeft = 20;
  FOrder = 0;
}

TControl* TfrmDicForm::Field(const QString& AColumn) const {
  // Works because PlaceField names each control after its column. A column without a control gives
  // null, which the callers skip.
  return dynamic_cast<TControl*>(FindComponent(DicColumnName(AColumn)));
}

// Makes the control with its first value but without parent, name or position, which PlaceField
// adds.
TControl* TfrmDicForm::MakeField(const TDicColumn& AColumn) {
  const QString& name = AColumn.Name();
  if (name == QLatin1String("cd")) {
    auto* e = Make<TLigEdit>(this);
    e->SetText(DefaultText(AColumn));
    // The code is shown but cannot be typed; for a new entry InsertEntry has the database work it
    // out.
    e->SetEnabled(false);
    return e;
  }
  if (name == QLatin1String("idx")) {
    auto* e = Make<TLigSpinEdit>(this);
    e->SetMaxLength(6);
    // An empty dictionary (or a failed read) proposes 1.
    const int max = SQL::Max(QStringLiteral("IDX"), kValues, QStringLiteral("GDICTIONARIES_ID=%1").arg(FDicDescriptor->ID));
    // Proposes the place after the last entry: a highest order number of 40 gives 41.
    e->SetIntValue(std::max(max, 0) + 1);
    return e;
  }
  // An edit of the column: its type, length and required flag, and a first text.
  auto edit = [&AColumn](TLigEdit* AEdit, TEditDataType AType, int AMaxLength) {
    AEdit->SetMaxLength(AMaxLength);
    AEdit->SetRequired(AColumn.Required);
    AEdit->SetDataType(AType);
    return AEdit;
  };
  switch (AColumn.ColType) {
    case dftString: return edit(Make<TLigEdit>(this), edtString, AColumn.MaxLength);
    case dftBoolean: {
      auto* c = Make<TLigCheckBox>(this);
      // Ticked when the default reads as the number 1; a missing default leaves the box empty.
      c->SetChecked(StrAsIntDef(DefaultText(AColumn).trimmed(), 0) == 1);
      c->Font().SetName(QStringLiteral("Trebuchet MS"));
      c->Font().SetStyle(TFontStyles(fsBold));
      return c;
    }
    case dftInteger: {
      auto* e = Make<TLigSpinEdit>(this);
      e->SetMaxLength(6);
      e->SetRequired(AColumn.Required);
      e->SetIntValue(StrAsIntDef(DefaultText(AColumn).trimmed(), 0));
      return e;
    }
    case dftFloat: {
      TLigEdit* e = edit(Make<TLigEdit>(this), edtFloat, 6);
      e->SetValue(DefaultFloat(AColumn));
      return e;
    }
    case dftDate:
    // A date-time keeps its stored text ("yyyy-MM-dd hh:mm:ss") as it is.
    case dftDateTime: {
      // A date picker is handled through its TLigEdit base from here on, so reading and writing
      // its text needs no case of its own.
      TLigEdit* e = AColumn.ColType == dftDate ? Make<TLigDatePicker>(this) : Make<TLigEdit>(this);
      edit(e, edtString, AColumn.MaxLength)->SetText(DefaultText(AColumn));
      return e;
    }
    case dftDictionary: {
      auto* c = Make<TLigComboBox>(this);
      c->SetRequired(AColumn.Required);
      const TGenericDicPtr ref = TAdminDicManager::GetInstance().GetByName(AColumn.DicName);
      for (const auto& [code, text] : ref->GetChoices()) c->AddItem(text, QString::number(code));
      // A missing default is looked up as code 0. If the default is not among the choices, the
      // second item is taken when there are at least two, otherwise the single one: with codes 5
      // and 7 and no default, 7 is preselected.
      const QString key = QString::number(StrAsIntDef(DefaultText(AColumn).trimmed(), 0));
      c->SetSelectedKey(key);
      if (c->ItemIndex() < 0 && c->Items().Count() > 0) c->SetItemIndex(c->Items().Count() >= 2 ? 1 : 0);
      return c;
    }
  }
  // Reached for a column type without a case above; BuildFields then leaves the column out.
  return nullptr;
}

void TfrmDicForm::PlaceField(TControl* AControl, const TDicColumn& AColumn) {
  // The form grows by the same amount that FFieldTop moves on, so the new row fits above the
  // buttons.
  SetClientHeight(ClientHeight() + AControl->Height() + 3);
  AControl->SetParent(gbForm);
  AControl->SetTop(FFieldTop);
  // The tab order is set through one of two base classes, depending on the kind of control.
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->SetTabOrder(FOrder);
  else if (auto* f = dynamic_cast<TLigCustomFocusable*>(AControl)) f->SetTabOrder(FOrder);
  // The name is what Field later finds the control by, so it must stay the column's name.
  AControl->SetName(AColumn.Name());
  // Captionable controls draw a caption beside their content, which AlignCaptions lines up; a
  // check box carries its own text.
  if (auto* cap = dynamic_cast<TLigCaptionable*>(AControl)) {
    cap->SetCaption(AColumn.ColLabel);
    cap->SetEnableCaption(true);
  } else if (auto* box = dynamic_cast<TLigCheckBox*>(AControl)) {
    box->SetCaption(AColumn.ColLabel);
  }
  ++FOrder;
  FFieldTop += AControl->Height() + 3;
}

void TfrmDicForm::AlignCaptions() {
  // Two passes are needed: the widest caption must be known before a control can be placed, so
  // this runs after the fields have been added.
  FMaxCaptionWidth = 0;
  std::vector<TLigCaptionable*> captioned;
  std::vector<TControl*> others;
  for (int i = 0; i < gbForm->ControlCount(); ++i) {
    TControl* c = gbForm->Controls(i);
    if (auto* cap = dynamic_cast<TLigCaptionable*>(c)) {
      captioned.push_back(cap);
      FMaxCaptionWidth = std::max(FMaxCaptionWidth, cap->TrueCaptionWidth());
    } else {
      others.push_back(c);
    }
  }
  // The caption offset: the widest caption and the library's gap between a
  // caption and its content (without it the widest caption lost its first
  // letters).
  const int offset = FMaxCaptionWidth + 4 + 1;
  for (TLigCaptionable* cap : captioned) {
    cap->SetCtX(offset);
    // With a widest caption of 100 the offset is 105, and a box 440 wide leaves 440 - 105 - 50 =
    // 285 for the content. The control itself is then 390 wide. The minimum of 20 guards against
    // captions that use up the box.
    const int edit = gbForm->Width() - offset - int(std::lround(FMaxCaptionWidth / 2.0));
    cap->SetLeft(FFieldLeft);
    cap->SetWidth(std::max(edit, 20) + offset);
    cap->SetCtWidth(std::max(edit, 20));
  }
  // Controls without a side caption, such as check boxes, start about where the contents of the
  // others do: 105 + 19 = 124 against 20 + 105 = 125.
  for (TControl* c : others) c->SetLeft(offset + 19);
}

void TfrmDicForm::BuildFields() {
  // Columns are taken in descriptor order, which gives both the layout and the tab order. Control
  // names would clash on a second run, so a form is built once and serves one AddEntry or
  // EditEntry.
  for (const TDicColumnPtr& c : FDicDescriptor->Columns())
    if (TControl* field = MakeField(*c)) PlaceField(field, *c);
  AlignCaptions();
}

int TfrmDicForm::AddEntry() {
  // FEditedEntry is not assigned on this path, which is how btnOKClick knows to insert.
  BuildFields();
  labTitle->SetCaption(QStringLiteral("Dodawanie rekordu"));
  btnOK->SetCaption(QStringLiteral("Dodaj"));
  return ShowModal();
}

int TfrmDicForm::EditEntry(const TDicEntry* AEntry) {
  BuildFields();
  // Borrowed, not owned: the entry must outlive the modal run, because saving compares the fields
  // against it.
  FEditedEntry = AEntry;
  labTitle->SetCaption(QStringLiteral("Edycja rekordu"));
  for (const TDicColumnPtr& c : FDicDescriptor->Columns()) {
    TControl* field = Field(c->Name());
    // A column the entry has no value for keeps the default that MakeField gave it.
    if (!field || !AEntry->Has(c->Name())) continue;
    if (auto* box = dynamic_cast<TLigCheckBox*>(field)) box->SetChecked(AEntry->GetBool(c->Name()));
    else if (auto* combo = dynamic_cast<TLigComboBox*>(field))
      combo->SetSelectedKey(QString::number(DictionaryCode(*AEntry, c->Name())));
    else if (auto* edit = dynamic_cast<TLigEdit*>(field)) edit->SetText(AEntry->GetString(c->Name()));
  }
  return ShowModal();
}

std::unique_ptr<TDicEntry> TfrmDicForm::EntryFromFields() const {
  auto entry = std::make_unique<TDicEntry>();
  for (const TDicColumnPtr& c : FDicDescriptor->Columns()) {
    TControl* field = Field(c->Name());
    // Columns without a control are left out of the entry, so the storing code asks Has before it
    // reads a value.
    if (!field) continue;
    if (auto* box = dynamic_cast<TLigCheckBox*>(field)) entry->AddField(c->Name(), box->IBBool());
    else if (auto* combo = dynamic_cast<TLigComboBox*>(field)) {
      // A stored code that is none of the choices shows nothing and stays as it is.
      if (combo->ItemIndex() < 0 && FEditedEntry && FEditedEntry->Has(c->Name()))
        entry->AddField(c->Name(), FEditedEntry->GetString(c->Name()));
      else
        entry->AddField(c->Name(), combo->iKey());
    }
    else if (auto* edit = dynamic_cast<TLigEdit*>(field)) entry->AddField(c->Name(), edit->Text());
  }
  return entry;
}

void TfrmDicForm::btnOKClick() {
  if (!ValidateAllControls(this)) {
    // Takes back the button's mrOk, so the form stays open for correction and nothing is written.
    SetModalResult(mrNone);
    return;
  }
  const std::unique_ptr<TDicEntry> entry = EntryFromFields();
  if (FEditedEntry && entry->CD() != 0) UpdateEntry(*entry);
  else InsertEntry(*entry);
}

void TfrmDicForm::InsertEntry(const TDicEntry& AEntry) {
  const int id = FDicDescriptor->ID;
  // Set inside the transaction but published in FInsertedCD after the commit, so a rolled back
  // insert reports no code.
  int code = 0;
  const bool stored = InTransaction([&] {
    // MAX over no rows is null, and null + 1 would stay null; with 0 in its place an empty
    // dictionary starts at code 1. Codes 1, 2 and 7 lead to 8, so gaps are not filled.
    const QString max = TDatabase::Driver().IIF(QStringLiteral("MAX(CD) is null"), QStringLiteral("0"),
                                                 QStringLiteral("MAX(CD)"));
    TUpdateInsertSQL uis;
    // The value is an SQL expression, evaluated by the database as part of the insert, and not the
    // text of the form's code field.
    uis.Put(QStringLiteral("cd"),
            QStringLiteral("(SELECT %1 + 1 FROM %2 WHERE GDICTIONARIES_ID = %3)").arg(max, kValues).arg(id), true);
    uis.Put(QStringLiteral("nme"), AEntry.Name());
    uis.Put(QStringLiteral("nme_en"), AEntry.NameEn());
    uis.Put(QStringLiteral("idx"), AEntry.IDX());
    uis.Put(QStringLiteral("arc"), AEntry.Archival());
    uis.Put(QStringLiteral("sht"), AEntry.Short());
    uis.Put(QStringLiteral("GDICTIONARIES_ID"), id);
    // The code chosen by the database is needed at once, as the extra rows below refer to it.
    code = uis.InsertReturningFieldE(kValues, QStringLiteral("CD"));
    for (const TDicColumnPtr& c : FDicDescriptor->Columns()) {
      // Default columns went into the entry's own row above; the others get a row each, with an
      // empty text when there is no value.
      if (IsDefaultDicColumn(c->Name())) continue;
      uis.Put(QStringLiteral("COL_VALUE"), AEntry.Has(c->Name()) ? AEntry.GetString(c->Name()) : QString());
      uis.Put(QStringLiteral("GDICVALUES_CD"), code);
      uis.Put(QStringLiteral("GDICEXTRACOLS_ID"), c->ID);
      uis.Put(QStringLiteral("GDICTIONARIES_ID"), id);
      uis.InsertE(kExtraValues);
    }
  });
  if (stored) FInsertedCD = code;
}

void TfrmDicForm::UpdateEntry(const TDicEntry& AEntry) {
  const TDicEntry& old = *FEditedEntry;
  const int id = FDicDescriptor->ID;
  // The key comes from the stored entry, not from the form's fields.
  const int code = old.CD();
  // The entry's row and its extra values change together: an error at a later column undoes the
  // earlier ones.
  InTransaction([&] {
    TUpdateInsertSQL uis;
    // Texts compare exactly, so a change of letter case is stored too.
    for (const char* col : {"nme", "nme_en", "sht"}) {
      const QString name = QLatin1String(col);
      if (AEntry.GetString(name) != old.GetString(name)) uis.Put(name, AEntry.GetString(name));
    }
    if (AEntry.IDX() != old.IDX()) uis.Put(QStringLiteral("idx"), AEntry.IDX());
    if (AEntry.Archival() != old.Archival()) uis.Put(QStringLiteral("arc"), AEntry.Archival());
    // With no default column changed there is nothing to set, and the statement is skipped.
    if (!uis.Fields().isEmpty())
      uis.UpdateE(kValues, QStringLiteral("CD=%1 and GDICTIONARIES_ID=%2").arg(code).arg(id));
    for (const TDicColumnPtr& c : FDicDescriptor->Columns()) {
      if (IsDefaultDicColumn(c->Name())) continue;
      QString value;
      if (c->ColType == dftDictionary) {
        // Dictionary columns compare by code, so a bare "7" and a resolved entry with code 7 count
        // as equal and cause no write.
        const int now = DictionaryCode(AEntry, c->Name());
        if (now == DictionaryCode(old, c->Name())) continue;
        value = QString::number(now);
      } else {
        value = AEntry.Has(c->Name()) ? AEntry.GetString(c->Name()) : QString();
        // Skipped when equal, but a column the stored entry lacks is written even if its value is
        // empty, which gives it a row.
        if (old.Has(c->Name()) && value == old.GetString(c->Name())) continue;
      }
      auto put = [&](bool AKeys) {
        if (c->ColType == dftDictionary) uis.Put(QStringLiteral("COL_VALUE"), value.toInt());
        else uis.Put(QStringLiteral("COL_VALUE"), value);
        // The update has the keys in its condition; a new row needs them as fields.
        if (!AKeys) return;
        uis.Put(QStringLiteral("GDICVALUES_CD"), code);
        uis.Put(QStringLiteral("GDICEXTRACOLS_ID"), c->ID);
        uis.Put(QStringLiteral("GDICTIONARIES_ID"), id);
      };
      put(false);
      // The number of changed rows decides what follows: 0 means there was no row to update, and
      // the value is put again together with its keys for an insert.
      const int changed = uis.UpdateE(kExtraValues, QStringLiteral("GDICVALUES_CD=%1 and GDICEXTRACOLS_ID=%2 and "
                                                                   "GDICTIONARIES_ID=%3")
                                                        .arg(code)
                                                        .arg(c->ID)
                                                        .arg(id));
      // A column added after the entry was stored has no row of the entry yet.
      if (changed == 0) {
        put(true);
        uis.InsertE(kExtraValues);
      }
    }
  });
}
