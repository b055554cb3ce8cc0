/*
 * Runs an add/edit window over one database row, from building its panels and buttons to closing
 * it. FormCreate resets the state and calls the derived window's Init, where LinkDB creates DBRec
 * and Bind ties controls to its columns. Showing the window either takes a new ID or reads the row
 * and passes it through Load into the controls. User changes set FModified, which enables Save;
 * acSaveExecute validates, lets Save copy the controls back into DBRec and write it, then closes
 * the window or turns it to edit mode. FLoading separates the window's own filling of controls
 * from the user's changes, and EditedID or MultiKeyWhere says which row is meant.
 */
#include "Components/controls/FormBaseAE.h"

#include <QStringList>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"

// ---------------------------------------------------------------- hooks

TEditGrantedHook OperationGrantedHook;

bool EditOperationGranted(const QString& ATable, const QString& ARecordWhere, bool AShowMessage) {
  // With a hook installed its answer is final, and showing a refusal is left to it: AShowMessage
  // is only passed on.
  if (OperationGrantedHook) return OperationGrantedHook(ATable, ARecordWhere, AShowMessage);
  // No rights layer: nothing may be edited.
  if (AShowMessage) MsgWarning(QStringLiteral("Brak uprawnień do edycji danych"));
  return false;
}

// Collects one start value per sort column, in the scheme's order, and asks the grid for rows at
// or after that point. Without a sort scheme or a record, or when a sort column is not among the
// record's fields, the position can't be expressed and the whole list is refreshed. Either way the
// new row is then selected by its key.
void DefaultRefreshAfterInsertByID(const QString& AID, TLigGrid* AGrid, TDbRecord* ARecord) {
  if (!AGrid) return;
  TSortScheme* scheme = AGrid->CheckSortScheme() ? AGrid->CurrentSortScheme() : nullptr;
  bool known = scheme && ARecord;
  std::vector<TStartValue> values;
  for (int i = 0; known && i < scheme->Count(); ++i) {
    const QString field = scheme->GetColumnInfo(i)->ColNameSQL.trimmed();
    if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
      values.push_back({AID, false});
    } else if (TTADBField* f = ARecord->FieldByName(field)) {
      const QString v = f->Value();
      // Quotes are doubled for use inside SQL text (O'Hara becomes O''Hara), while the null test
      // looks at the value as it was before doubling.
      values.push_back({QString(v).replace(QLatin1Char('\''), QStringLiteral("''")), TDbRecord::IsNullLiteral(v)});
    } else {
      known = false;
    }
  }
  if (known) {
    // The list read on from the new row itself.
    const TSqlDialect dialect = TDatabase::GetInstance() ? TDatabase::Dialect() : TSqlDialect::sdFirebird;
    AGrid->SetCacheEnds(false, false);
    AGrid->DoRefresh(false, scheme->AtOrAfterCondition(values, dialect));
  } else {
    AGrid->Refresh();
  }
  AGrid->SelectRowWithKeyValues(AID);
}

TRefreshAfterInsertHook TOOL_RefreshAfterInsertByID = DefaultRefreshAfterInsertByID;

// ---------------------------------------------------------------- the window

namespace {

// The items of a comma list, trimmed, in upper case.
QStringList UpperItems(const QString& AList) {
  // An empty list gives one empty item, not none; "id, Name" gives ID and NAME.
  QStringList out;
  for (const QString& s : AList.split(QLatin1Char(','))) out << s.trimmed().toUpper();
  return out;
}

// "0" and "12" pass; "-1", "1.5" and an empty text don't.
bool IsNonNegativeNumber(const QString& AText) {
  bool ok = false;
  const long long v = AText.toLongLong(&ok);
  return ok && v >= 0;
}

// A whole number decides first: "0" is false, "2" and "-1" are true. Otherwise just "true" and
// "T", in either case, count as true, so an empty text is false.
bool TextAsBool(const QString& AText) {
  const QString t = AText.trimmed();
  bool ok = false;
  const long long n = t.toLongLong(&ok);
  if (ok) return n != 0;
  return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

// Searches depth first: a control is compared before its children, and its whole subtree before
// its next sibling, so with duplicate names the first in that order wins. A null container or one
// that can't hold controls gives null.
TControl* FindNamedControl(TControl* AContainer, const QString& AName) {
  auto* win = dynamic_cast<TWinControl*>(AContainer);
  if (!win) return nullptr;
  for (int i = 0; i < win->ControlCount(); ++i) {
    TControl* c = win->Controls(i);
    if (c->Name().compare(AName, Qt::CaseInsensitive) == 0) return c;
    if (TControl* inner = FindNamedControl(c, AName)) return inner;
  }
  return nullptr;
}

// ASize is the height of a top or bottom panel and the width of a left or right one; for alClient
// it is ignored.
TLigPanel* MakePanel(TComponent* AOwner, TWinControl* AParent, const char* AName, TAlign AAlign, int ASize) {
  TLigPanel* p = Make<TLigPanel>(AOwner);
  p->SetName(QLatin1String(AName));
  p->SetParent(AParent);
  if (AAlign == alTop || AAlign == alBottom) p->SetHeight(ASize);
  if (AAlign == alRight || AAlign == alLeft) p->SetWidth(ASize);
  p->SetAlign(AAlign);
  return p;
}

}  // namespace

TFormBaseAE::TFormBaseAE(TComponent* AOwner) : TLigForm(AOwner) {}

TFormBaseAE::~TFormBaseAE() = default;

void TFormBaseAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  // The layout comes first because FormCreate sets captions on its buttons. Both run here and not
  // in the constructor, from where the virtual Init would reach just the base's empty body.
  BuildLayout();
  FormCreate();
}

void TFormBaseAE::BeforeDestruction() {
  // Finalize is virtual, so it has to be called before destruction starts; from the base
  // destructor the derived override would no longer be reached.
  FormDestroy();
  TLigForm::BeforeDestruction();
}

void TFormBaseAE::BuildLayout() {
  const QString title = QStringLiteral("!! Add / Edit Window Prototype !!");
  SetName(QStringLiteral("FormBaseAE"));
  SetCaption(title);
  Position = poMainFormCenter;
  SetClientWidth(653);
  SetClientHeight(450);
  Font().SetName(QStringLiteral("Trebuchet MS"));
  Font().SetHeight(-13);

  pBottom = MakePanel(this, this, "pBottom", alBottom, 48);
  pMain = MakePanel(this, this, "pMain", alClient, 0);
  pHeader = MakePanel(this, pMain, "pHeader", alTop, 48);
  pHeader->SetCaption(title);
  pHeader->Font().SetName(QStringLiteral("Tahoma"));
  pHeader->Font().SetHeight(-16);
  pHeader->SetGradientKind(gkVertical);
  pHeader->SetFrameStyle(fsLine);

  btnPrint = Make<TLigBitBtn>(this);
  btnPrint->SetName(QStringLiteral("btnPrint"));
  btnPrint->SetParent(pBottom);
  btnPrint->SetBounds(8, 8, 100, 31);
  btnPrint->SetVisible(false);

  pButtons = MakePanel(this, pBottom, "pButtons", alRight, 222);
  btnSave = Make<TLigBitBtn>(this);
  btnSave->SetName(QStringLiteral("btnSave"));
  btnSave->SetParent(pButtons);
  btnSave->SetBounds(8, 8, 100, 31);
  btnClose = Make<TLigBitBtn>(this);
  btnClose->SetName(QStringLiteral("btnClose"));
  btnClose->SetParent(pButtons);
  btnClose->SetBounds(114, 8, 100, 31);
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;

  pNavigator = MakePanel(this, pBottom, "pNavigator", alRight, 99);
  auto nav = [this](const char* AName, int ALeft, const char* AHint) {
    TLigSpeedButton* b = Make<TLigSpeedButton>(this);
    b->SetName(QLatin1String(AName));
    b->SetParent(pNavigator);
    b->SetBounds(ALeft, 8, 40, 31);
    b->SetHint(QString::fromUtf8(AHint));
    b->SetVisible(false);
    return b;
  };
  btnPrev = nav("btnPrev", 8, "Poprzedni rekord");
  btnNext = nav("btnNext", 52, "Następny rekord");
  btnPrev->SetCaption(QStringLiteral("<"));
  btnNext->SetCaption(QStringLiteral(">"));
  btnPrev->OnClick = [this](TObject*) { btnPrevClick(); };
  btnNext->OnClick = [this](TObject*) { btnNextClick(); };

  ActionList = Make<TActionList>(this);
  ActionList->SetName(QStringLiteral("ActionList"));
  acSave = Make<TAction>(this);
  acSave->SetName(QStringLiteral("acSave"));
  acSave->SetActionList(ActionList);
  acSave->SetCaption(QStringLiteral("&Zapisz"));
  acSave->OnExecute = [this](TObject*) { acSaveExecute(); };
  acSave->OnUpdate = [this](TObject*) { acSaveUpdate(); };
  acClose = Make<TAction>(this);
  acClose->SetName(QStringLiteral("acClose"));
  acClose->SetActionList(ActionList);
  acClose->OnExecute = [this](TObject*) { Close(); };
  btnSave->OnClick = [this](TObject*) {
    // The button has its own handler, so the enabled state is worked out afresh before the click
    // is passed to the action.
    acSaveUpdate();
    if (acSave->Enabled()) acSave->Execute();
  };
}

// Defaults are set before Init so that Init can override them. EditedID, MultiKeyWhere and
// ListGrid are reset too, so a caller must assign them after this has run.
void TFormBaseAE::FormCreate() {
  EditedID = QStringLiteral("-1");
  MultiKeyWhere.clear();
  FModified = false;
  FLoaded = false;
  ListGrid = nullptr;
  DBRec.reset();
  FAfterInsert = aiSwitchToEdit;
  CheckAccessRight = false;
  FEditAccessRight = true;
  btnSave->SetCaption(CaptionSave);
  btnClose->SetCaption(CaptionClose);
  btnPrint->SetCaption(CaptionPrint);
  FCaptionAdd = QStringLiteral("Dodanie nowego rekordu");
  FCaptionEdit = QStringLiteral("Edycja rekordu");
  FSQL_Fields.clear();
  FSQL_Table.clear();
  FSQL_Footer = tfAutoDetect;
  Init();
  if (FSQL_Table.isEmpty() || FSQL_Fields.isEmpty())
    MsgWarning(QStringLiteral("Metoda [bb]Init[/bb] nie określiła [b]SQL_Table[/b] i [b]SQL_Fields[/b] przy pomocy "
                              "wywołania [bb]LinkDB[/bb][b](table, fields);[/b]!||Metody [b]Load[/b] i [b]Save[/b] "
                              "nie będą działały||TFormBaseAE.FormCreate ") +
               Name());
  MakeDraggable(pHeader);
  ReloadConfig();
  acSaveUpdate();
}

void TFormBaseAE::FormDestroy() {
  // Finalize runs while DBRec still exists, so an override may use the record.
  Finalize();
  DBRec.reset();
}

// Appends ID when the table has that column and the list lacks it: "NAME,CITY" becomes
// "NAME,CITY,ID". Call it before Bind, which hands the current DBRec to the bindings, and after
// SetSQL_Footer, whose value is read here when the record is made.
void TFormBaseAE::LinkDB(const QString& ATable, const QString& AFields, TAfterInsert AAfterInsert) {
  FSQL_Table = ATable;
  FSQL_Fields = AFields;
  FAfterInsert = AAfterInsert;
  QString compact = AFields;
  compact.remove(QLatin1Char(' '));
  if (!UpperItems(compact).contains(QStringLiteral("ID")) && FieldExists(ATable, QStringLiteral("ID")))
    FSQL_Fields += QStringLiteral(",ID");
  bool footer = FSQL_Footer == tfFooter;
  if (FSQL_Footer == tfAutoDetect) footer = FieldExists(ATable, QStringLiteral("CREATE_USER"));
  DBRec = std::make_unique<TDbRecord>(FSQL_Table, FSQL_Fields, wtNone, footer, QString());
}

void TFormBaseAE::LinkDB(const QString& ATable, const QString& AFields, TAfterInsert AAfterInsert,
                         const std::vector<TControl*>& AControls) {
  LinkDB(ATable, AFields, AAfterInsert);
  const QStringList names = AFields.split(QLatin1Char(','));
  // Pairing stops at the shorter of the two lists. It uses AFields as passed, so an ID column that
  // LinkDB appended gets no control.
  for (int i = 0; i < int(AControls.size()) && i < names.size(); ++i)
    if (AControls[size_t(i)]) Bind(names[i].trimmed(), AControls[size_t(i)]);
}

void TFormBaseAE::Bind(const QString& AField, TControl* AControl) {
  FBindings.Add(AControl, AField, DBRec.get());
  HookChange(AControl);
}

void TFormBaseAE::Bind(const QString& AField, const QString& AConstant) {
  FBindings.Add(AConstant, AField, DBRec.get());
}

void TFormBaseAE::Bind(const QString& AField, int AConstant) { Bind(AField, QString::number(AConstant)); }

void TFormBaseAE::Bind(const QString& AField, bool AConstant) { Bind(AField, Bool2Char(AConstant)); }

// Keeps the handler already set and runs it before AnyChange. The old handler is captured by value
// because the event itself is overwritten. Handlers must therefore be assigned before Bind: one
// assigned later replaces the chain, and the control's changes no longer mark the window as
// modified.
void TFormBaseAE::HookChange(TControl* AControl) {
  auto chain = [this](TNotifyEvent& AEvent) {
    TNotifyEvent previous = AEvent;
    AEvent = [this, previous](TObject* Sender) {
      if (previous) previous(Sender);
      AnyChange();
    };
  };
  if (auto* e = dynamic_cast<TLigEdit*>(AControl)) chain(e->OnChange);
  else if (auto* m = dynamic_cast<TLigMemo*>(AControl)) chain(m->OnChange);
  else if (dynamic_cast<TLigCheckBox*>(AControl) || dynamic_cast<TLigRadioButton*>(AControl)) chain(AControl->OnClick);
}

void TFormBaseAE::AnyChange() {
  if (!FLoading) SetModified(true);
}

void TFormBaseAE::SetModified(bool AValue) {
  FModified = AValue;
  acSaveUpdate();
}

QString TFormBaseAE::RecordWhere() const {
  if (!MultiKeyWhere.isEmpty()) return MultiKeyWhere;
  return QStringLiteral("(ID = '%1')").arg(QString(EditedID).replace(QLatin1Char('\''), QStringLiteral("''")));
}

// Compares whole column names, so CLIENT_ID alone does not count as ID.
bool TFormBaseAE::HasIDField() const {
  QString compact = FSQL_Fields;
  compact.remove(QLatin1Char(' '));
  return UpperItems(compact).contains(QStringLiteral("ID"));
}

void TFormBaseAE::SetTitle(const QString& ACaption) {
  SetCaption(ACaption);
  // The header follows the title only while it holds the "!!" placeholder from BuildLayout. A
  // header text set in Init, or by an earlier call, therefore stays, while the window caption
  // changes each time.
  if (pHeader->Caption().contains(QLatin1String("!!"))) pHeader->SetCaption(ACaption);
}

// ---------------------------------------------------------------- showing

void TFormBaseAE::DoShow() {
  TLigForm::DoShow();
  FormShow();
}

void TFormBaseAE::FormShow() {
  // A window already loaded before being shown keeps its contents.
  if (!FLoaded) ClearControls(pMain);
  // Hidden in the same cases in which NavRecord refuses to step: no list, or a row picked by
  // MultiKeyWhere.
  if (!ListGrid || !MultiKeyWhere.isEmpty()) pNavigator->SetVisible(false);
  if (DBRec) DBRec->SetSQLWriteType(WindowType);
  OnShowCommon1();
  if (WindowType == wtAdd) OnShowInsert();
  else if (WindowType == wtEdit) OnShowEdit();
  // Clearing and filling the controls above may have set the flag. OnShowCommon2 comes after the
  // reset, so a change it makes to a bound control counts as unsaved.
  SetModified(false);
  OnShowCommon2();
}

void TFormBaseAE::OnShowInsert() {
  // The key is taken before the row exists, so Save can write it and the list can find the new row
  // by it. A row picked by MultiKeyWhere needs no new ID.
  if (MultiKeyWhere.isEmpty()) EditedID = SQL::GetNewID(FSQL_Table, QStringLiteral("ID"));
  SetTitle(FCaptionAdd);
  ApplyInitialValues();
}

// Reads items of the form control=value, separated by semicolons: "edCity=Gdynia;cbKind=3" fills
// edCity and selects key 3 in cbKind. A name not found in pMain is passed over silently.
void TFormBaseAE::ApplyInitialValues() {
  TStringList items;
  items.SetDelimiter(QLatin1Char(';'));
  items.SetQuoteChar(QLatin1Char('"'));
  items.SetStrictDelimiter(false);
  items.SetDelimitedText(FInitialValues);
  // The previous value is restored at the end, so a call made during another load does not end
  // that load's protection early.
  const bool was = FLoading;
  FLoading = true;
  for (int i = 0; i < items.Count(); ++i) {
    const QString item = items[i];
    const int eq = item.indexOf(QLatin1Char('='));
    // Skips items with no equals sign or no name. The split is at the first one, so "a=b=c" gives
    // the value "b=c", which is not trimmed.
    if (eq <= 0) continue;
    const QString name = item.left(eq).trimmed();
    const QString value = item.mid(eq + 1);
    TControl* c = FindNamedControl(pMain, name);
    if (auto* cb = dynamic_cast<TLigComboBox*>(c)) {
      // A non-negative whole number is taken as an item's key, anything else as its text; "-1" is
      // thus looked up as text.
      if (IsNonNegativeNumber(value)) cb->SelectItemByKey(value);
      else cb->SetItemIndex(cb->Items().IndexOf(value));
    } else if (auto* e = dynamic_cast<TLigEdit*>(c)) {
      e->SetText(value);
    } else if (auto* m = dynamic_cast<TLigMemo*>(c)) {
      m->SetText(value);
    } else if (auto* r = dynamic_cast<TLigRadioButton*>(c)) {
      r->SetChecked(TextAsBool(value));
    } else if (auto* ch = dynamic_cast<TLigCheckBox*>(c)) {
      ch->SetChecked(TextAsBool(value));
    }
  }
  FLoading = was;
}

void TFormBaseAE::OnShowEdit() {
  SetTitle(FCaptionEdit);
  // When the row can't be read, Load is not called, and neither are OnLoad and AfterLoad.
  if (DBRec && DBRec->ReadFromTable(RecordWhere(), QString())) Load();
}

// Shows what DBRec already holds; reading the row is the caller's task. A refused right blocks
// pMain but the values are still loaded, so the row can be viewed. OnLoad and AfterLoad run with
// FLoading restored, so changes they make to bound controls set the modified flag, which FormShow,
// NavRecord and acSaveExecute clear afterwards.
bool TFormBaseAE::Load() {
  if (CheckAccessRight) {
    FEditAccessRight = EditOperationGranted(FSQL_Table, RecordWhere(), true);
    pMain->SetBlocked(!FEditAccessRight);
  }
  FLoaded = true;
  const bool was = FLoading;
  FLoading = true;
  if (DBRec) FBindings.Load(DBRec.get());
  FLoading = was;
  OnLoad();
  AfterLoad();
  acSaveUpdate();
  return true;
}

// ---------------------------------------------------------------- saving

void TFormBaseAE::acSaveUpdate() {
  // Both an unsaved change and the right to edit are needed.
  const bool on = FModified && FEditAccessRight;
  if (acSave) acSave->SetEnabled(on);
  if (btnSave) btnSave->SetEnabled(on);
}

bool TFormBaseAE::acSaveExecute() {
  // A row the rights refused is never written, whoever asks.
  if (!FEditAccessRight) return false;
  // The controls' own checks come first; OnValidate is asked only when they pass.
  if (!ValidateAllControls(pMain) || !OnValidate()) return false;
  if (!Save()) return false;
  // Only noted here; FormClose does the refresh.
  if (ListGrid) RefreshGrid = true;
  // Despite its name, this setting closes the window after a saved edit as well as after an
  // insert.
  if (FAfterInsert == aiCloseAfterInsert) {
    // Cleared before closing, so the close query finds nothing unsaved and doesn't ask again.
    SetModified(false);
    if (InModal()) SetModalResult(mrOk);
    else if (!FClosingAfterSave) {
      // Saving may itself have been started by FormCloseQuery. While the flag is set, a nested
      // close query passes at once and no second Close is issued.
      FClosingAfterSave = true;
      Close();
      FClosingAfterSave = false;
    }
    return true;
  }
  bool ok = false;
  const long long id = EditedID.toLongLong(&ok);
  // Switches to edit only when the new row can be found again: by MultiKeyWhere or by a positive
  // numeric ID. With EditedID at "-1" the window stays in add mode. After the switch the next save
  // is an update.
  if (WindowType == wtAdd && (!MultiKeyWhere.isEmpty() || (ok && id > 0))) {
    WindowType = wtEdit;
    if (DBRec) DBRec->SetSQLWriteType(wtEdit);
    Load();
    // Reads the row back from the table and, if that works, loads it a second time, so OnLoad and
    // AfterLoad overrides must bear being run twice after one insert.
    OnShowEdit();
  }
  SetModified(false);
  return true;
}

// The order matters: the key, the bound controls, the constants, then OnSave, which can thus
// override any of them. Fields are marked after OnSave so that values it sets are taken into
// account, and the write comes last. On failure the window stays modified.
bool TFormBaseAE::Save() {
  bool ok = false;
  if (DBRec) {
    if (HasIDField()) DBRec->SetValue(QStringLiteral("ID"), EditedID);
    FBindings.Save(DBRec.get());
    // A column bound to a constant always gets it.
    for (int i = 0; i < FBindings.Count(); ++i) {
      const TBindingRec& b = FBindings.Items(i);
      if (b.BindingType == btConstant && b.TableName.compare(DBRec->SQLTable(), Qt::CaseInsensitive) == 0)
        DBRec->SetValue(b.FieldName, b.Constant);
    }
    OnSave();
    DBRec->MarkFilledFields();
    FBindings.MarkNotNullFields(DBRec.get());
    ok = DBRec->InsertUpdateRecord(QString(), true);
    if (ok) {
      // WindowType still says wtAdd here, because acSaveExecute switches it only after Save
      // returns. A row with a MultiKeyWhere is left out, as the hook finds the row by EditedID.
      if (WindowType == wtAdd && ListGrid && MultiKeyWhere.isEmpty() && TOOL_RefreshAfterInsertByID)
        TOOL_RefreshAfterInsertByID(EditedID, ListGrid, DBRec.get());
      SetModified(false);
    }
  }
  // Runs after a failed write too, and without a record, so an override must not take it as a sign
  // of success.
  AfterSave();
  return ok;
}

// ---------------------------------------------------------------- closing

bool TFormBaseAE::CloseQuery() {
  if (!TLigForm::CloseQuery()) return false;
  return FormCloseQuery();
}

bool TFormBaseAE::FormCloseQuery() {
  if (!FModified || FClosingAfterSave) return true;
  bool mayClose = true;
  // Yes closes only once the save went through: a failed one keeps the
  // window and its changes.
  if (AskSaveChanges(mayClose)) return acSaveExecute();
  return mayClose;
}

void TFormBaseAE::DoClose(TCloseAction& AAction) {
  TLigForm::DoClose(AAction);
  FormClose();
}

void TFormBaseAE::FormClose() {
  OnClose();
  // RefreshGrid is set by acSaveExecute; calling Save directly does not request this refresh.
  if (RefreshGrid && ListGrid) ListGrid->Refresh();
}

// ---------------------------------------------------------------- stepping

void TFormBaseAE::NavRecord(bool AForward) {
  // CanScrollRecord is given the opposite of AForward: its second argument is true for a step
  // back.
  if (!MultiKeyWhere.isEmpty() || !ListGrid || !CanScrollRecord(ListGrid, !AForward)) return;
  if (FModified) {
    // A refusal cancels the step: the window stays on its row with the changes kept.
    if (!MsgQuestion(SaveChangesQuestion, true)) return;
    // The step goes on only after a successful save.
    if (!acSaveExecute()) return;
  }
  // Worked out after the save, since the refresh that follows an insert can move the list's
  // current row.
  const int row = ListGrid->CurrentRow() + (AForward ? 1 : -1);
  // RecordWhere compares this text with the ID column, so stepping relies on a list whose key is
  // that ID.
  EditedID = ListGrid->GetCell(ListGrid->KeyColumns->ToQStringList().join(QLatin1Char(',')), row);
  if (DBRec) DBRec->ReadFromTable(RecordWhere(), QString());
  Load();
  SetModified(false);
  ListGrid->SelectRowWithKeyValues(EditedID);
}
