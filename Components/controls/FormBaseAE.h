#pragma once
// TFormBaseAE: the ready window for adding and editing one row of one
// table. A window derived from it names its table and columns in Init
// (LinkDB) and ties its controls to columns (Bind); the base then reads the
// row by its key, shows it, tracks changes, checks the user's right to edit
// the row, writes it back (INSERT when adding, UPDATE when editing, with the
// audit columns), asks before closing with unsaved changes, steps to the
// previous or next row of the list it was opened from and refreshes that
// list when it closes.
//
// The data-rights check and the refresh of the list after an insert belong
// to later layers; they reach the window through the two hooks below.

#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "Components/grids/Bindings.h"
#include "foundation/table/DbRecord.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigGrid;
class TLigPanel;
class TLigSpeedButton;

enum TAfterInsert { aiSwitchToEdit, aiCloseAfterInsert };

// Whether the user's data rights allow editing the row of ATable that
// ARecordWhere picks; with AShowMessage the refusal is shown to the user.
// The rights layer installs it at start; while none is installed every row
// is refused.
using TEditGrantedHook =
    std::function<bool(const QString& ATable, const QString& ARecordWhere, bool AShowMessage)>;
extern TEditGrantedHook OperationGrantedHook;
bool EditOperationGranted(const QString& ATable, const QString& ARecordWhere, bool AShowMessage);

// After an insert: shows the new row (AID) in the list and makes it current.
// The default re-reads the list at the row in the list's order and selects
// it by its key; the shell may install its own.
using TRefreshAfterInsertHook = std::function<void(const QString& AID, TLigGrid* AGrid, TDbRecord* ARecord)>;
void DefaultRefreshAfterInsertByID(const QString& AID, TLigGrid* AGrid, TDbRecord* ARecord);
extern TRefreshAfterInsertHook TOOL_RefreshAfterInsertByID;

class TFormBaseAE : public TLigForm {
public:
  explicit TFormBaseAE(TComponent* AOwner);
  ~TFormBaseAE() override;
  QString ClassName() const override { return QStringLiteral("TFormBaseAE"); }
  // Whether the table has the audit columns: detected (a CREATE_USER
  // column), or stated. Inside the class: the SQL layer's TTableFooter is
  // another type.
  enum TTableFooter { tfAutoDetect, tfFooter, tfNoFooter };
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // The form base's check, then the question about unsaved changes.
  bool CloseQuery() override;

  // ------------------------------------------------ making and showing
  // A window of class T in edit mode for the row AEditedID, shown modally
  // and freed; the modal result.
  template <class T>
  static int Edit(TLigGrid* AListGrid, TComponent* AOwner, const QString& AEditedID) {
    return ShowEdit<T>(AListGrid, AEditedID, AOwner);
  }
  template <class T>
  static int Add(TLigGrid* AListGrid, TComponent* AOwner) {
    return ShowAdd<T>(AListGrid, QString(), AOwner);
  }
  // In add mode and not shown: the caller shows and frees it.
  template <class T>
  static T* AddNoShow(TLigGrid* AListGrid, TComponent* AOwner) {
    T* form = Make<T>(AOwner);
    form->WindowType = wtAdd;
    form->ListGrid = AListGrid;
    return form;
  }
  template <class T>
  static int ShowEdit(TLigGrid* AListGrid, const QString& AEditedID, TComponent* AOwner) {
    std::unique_ptr<T> form(Make<T>(AOwner));
    form->WindowType = wtEdit;
    form->ListGrid = AListGrid;
    form->EditedID = AEditedID;
    return form->ShowModal();
  }
  template <class T>
  static int ShowAdd(TLigGrid* AListGrid, const QString& AInitialValues, TComponent* AOwner) {
    std::unique_ptr<T> form(Make<T>(AOwner));
    form->WindowType = wtAdd;
    form->ListGrid = AListGrid;
    form->SetInitialValues(AInitialValues);
    return form->ShowModal();
  }

  // ------------------------------------------------ hooks, in slot order
  virtual void Init() {}
  virtual void Finalize() {}
  virtual void AfterLoad() {}
  virtual void AfterSave() {}
  virtual void OnShowCommon1() {}
  virtual void OnShowCommon2() {}
  virtual void OnShowInsert();
  virtual void OnShowEdit();
  virtual void OnSave() {}
  virtual void OnLoad() {}
  virtual void OnClose() {}
  virtual bool Load();
  virtual bool Save();
  virtual bool OnValidate() { return true; }

  // ------------------------------------------------ binding
  void LinkDB(const QString& ATable, const QString& AFields, TAfterInsert AAfterInsert);
  // Also binds the i-th control (when not null) to the i-th column.
  void LinkDB(const QString& ATable, const QString& AFields, TAfterInsert AAfterInsert,
              const std::vector<TControl*>& AControls);
  void Bind(const QString& AField, TControl* AControl);
  void Bind(const QString& AField, const QString& AConstant);
  void Bind(const QString& AField, const char* AConstant) { Bind(AField, QString::fromUtf8(AConstant)); }
  void Bind(const QString& AField, int AConstant);
  void Bind(const QString& AField, bool AConstant);

  // ------------------------------------------------ properties
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);
  bool Loaded() const { return FLoaded; }
  bool EditAccessRight() const { return FEditAccessRight; }
  const QString& SQL_Table() const { return FSQL_Table; }
  const QString& SQL_Fields() const { return FSQL_Fields; }
  TTableFooter SQL_Footer() const { return FSQL_Footer; }
  void SetSQL_Footer(TTableFooter AValue) { FSQL_Footer = AValue; }
  const QString& InitialValues() const { return FInitialValues; }
  void SetInitialValues(const QString& AValue) { FInitialValues = AValue; }
  const QString& CaptionEdit() const { return FCaptionEdit; }
  void SetCaptionEdit(const QString& AValue) { FCaptionEdit = AValue; }
  const QString& CaptionAdd() const { return FCaptionAdd; }
  void SetCaptionAdd(const QString& AValue) { FCaptionAdd = AValue; }
  TAfterInsert AfterInsert() const { return FAfterInsert; }
  void SetAfterInsert(TAfterInsert AValue) { FAfterInsert = AValue; }
  // MultiKeyWhere when set, else (ID = 'EditedID') with quotes doubled.
  QString RecordWhere() const;
  TBindings& Bindings() { return FBindings; }

  // ------------------------------------------------ layout events
  void FormCreate();
  void FormShow();
  void FormClose();
  bool FormCloseQuery();
  void FormDestroy();
  void AnyChange();
  // True when the save went through (validation and write).
  bool acSaveExecute();
  void acSaveUpdate();
  void btnPrevClick() { NavRecord(false); }
  void btnNextClick() { NavRecord(true); }
  void NavRecord(bool AForward);

  std::unique_ptr<TDbRecord> DBRec;
  QString EditedID = QStringLiteral("-1");
  QString MultiKeyWhere;
  bool CheckAccessRight = false;
  TAEWinType WindowType = wtNone;
  TLigGrid* ListGrid = nullptr;
  bool RefreshGrid = false;

  TLigPanel* pMain = nullptr;
  TLigPanel* pHeader = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigPanel* pButtons = nullptr;
  TLigPanel* pNavigator = nullptr;
  TLigBitBtn* btnPrint = nullptr;
  TLigBitBtn* btnSave = nullptr;
  TLigBitBtn* btnClose = nullptr;
  TLigSpeedButton* btnPrev = nullptr;
  TLigSpeedButton* btnNext = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acSave = nullptr;
  TAction* acClose = nullptr;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;

  bool FModified = false;
  bool FLoaded = false;
  bool FEditAccessRight = true;
  QString FSQL_Table;
  QString FSQL_Fields;
  TTableFooter FSQL_Footer = tfAutoDetect;
  QString FInitialValues;
  QString FCaptionEdit;
  QString FCaptionAdd;
  TAfterInsert FAfterInsert = aiSwitchToEdit;

private:
  void BuildLayout();
  void SetTitle(const QString& ACaption);
  void ApplyInitialValues();
  // Chains AnyChange into the control's own change event.
  void HookChange(TControl* AControl);
  bool HasIDField() const;
  TBindings FBindings;
  bool FClosingAfterSave = false;
  // Set while the window itself fills its controls: no change is the user's.
  bool FLoading = false;
};
