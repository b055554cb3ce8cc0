#pragma once
// Dialogs built at run time. The caller describes the fields as a list of
// dialog components; TDialogMultiType::GetParams builds a window from them,
// shows it modally, checks it on OK and returns the answers keyed by the
// component names. TBaseDialogParams is the base of the parameter objects
// of the ready-made dialogs.

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigForm.h"
#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"

class TControl;
class TLigPanel;
class TLigGroupBox;
class TLigBitBtn;
class TLigLabel;

enum TComponentType { ctEdit, ctComboBox, ctFilter, ctDatePicker, ctCheckBox, ctRadio, ctLabel, ctHint };

class TBaseDialogComponent {
public:
  explicit TBaseDialogComponent(const QString& AName) : FName(AName) {}
  virtual ~TBaseDialogComponent() = default;
  const QString& Name() const { return FName; }
  TComponentType CmpType = ctEdit;
  QString Caption;
  bool HasLabel = false;
  bool Required = false;
  TNotifyEvent Change;
  virtual bool Valid() const { return true; }

private:
  QString FName;
};

class TEditDialogComponent : public TBaseDialogComponent {
public:
  explicit TEditDialogComponent(const QString& AName);
  int MaxLength = 0;
  TEditDataType DataType = edtString;
  QString InitialText;
};

struct TDialogChoice {
  int Key = 0;
  QString Text;
};
using TDialogChoices = std::vector<TDialogChoice>;

class TComboDialogComponent : public TBaseDialogComponent {
public:
  explicit TComboDialogComponent(const QString& AName);
  TDialogChoices& Choices() { return *FChoices; }
  // Takes the list over; the old one goes.
  void SetChoices(std::unique_ptr<TDialogChoices> AValue);
  QString SelectedKey;

private:
  std::unique_ptr<TDialogChoices> FChoices = std::make_unique<TDialogChoices>();
};

class TDateDialogComponent : public TBaseDialogComponent {
public:
  explicit TDateDialogComponent(const QString& AName);
  // A negative date means none.
  TDateTime InitailDate = TDateTime(-1);
};

class TCheckBoxDialogComponent : public TBaseDialogComponent {
public:
  explicit TCheckBoxDialogComponent(const QString& AName);
  bool State = false;
};

// One entry of a list filter: its id, name and shortcut.
struct TFilterChoice {
  QString Id;
  QString Name;
  QString Shortcut;
};
using TFilterChoices = std::vector<TFilterChoice>;

class TFilterDialogComponent : public TBaseDialogComponent {
public:
  explicit TFilterDialogComponent(const QString& AName);
  TFilterChoices& Choices() { return *FChoices; }
  void SetChoices(std::unique_ptr<TFilterChoices> AValue);
  int MaxChoices = 0;
  int MinChoices = 0;
  // Whether ACount chosen items lie within MinChoices..MaxChoices (0 = no limit).
  bool ChoicesInRange(int ACount) const;
  // The check of a list-filter field: the range warning when the count of
  // chosen items is outside the range.
  void ChoicesRangeValidate(const QString& AFieldName, int ACount, bool& ACorrect, QString& AErrorMsg) const;

private:
  std::unique_ptr<TFilterChoices> FChoices = std::make_unique<TFilterChoices>();
};

class TRadioDialogComponent : public TBaseDialogComponent {
public:
  explicit TRadioDialogComponent(const QString& AName);
  bool State = false;
};

// A label (ctLabel) or a grey hint (ctHint).
class TLabelDialogComponent : public TBaseDialogComponent {
public:
  explicit TLabelDialogComponent(const QString& AName, TComponentType AType = ctLabel);
  TFontStyles Style = 0;
  TColor Color = clWindowText;
  int Size = 10;
};

using TDialogComponents = std::vector<TBaseDialogComponent*>;

// ------------------------------------------------------------------ answers

class TDialogParams {
public:
  virtual ~TDialogParams() = default;
};

class TEditDialogParams : public TDialogParams {
public:
  QString Text;
  static std::unique_ptr<TDialogParams> GetDialogParams(TControl* AControl);
};

class TComboDialogParams : public TDialogParams {
public:
  int Key = 0;
  static std::unique_ptr<TDialogParams> GetDialogParams(TControl* AControl);
};

class TDateDialogParams : public TDialogParams {
public:
  TDateTime Date = TDateTime(-1);
  static std::unique_ptr<TDialogParams> GetDialogParams(TControl* AControl);
};

class TCheckBoxDialogParams : public TDialogParams {
public:
  bool Checked = false;
  static std::unique_ptr<TDialogParams> GetDialogParams(TControl* AControl);
};

class TFilterDialogParams : public TDialogParams {
public:
  QStringList SelectedKeys;
  static std::unique_ptr<TDialogParams> GetDialogParams(TControl* AControl);
};

class TRadioDialogParams : public TDialogParams {
public:
  bool Checked = false;
  static std::unique_ptr<TDialogParams> GetDialogParams(TControl* AControl);
};

TARVO_DECLARE_EXCEPTION(EDialogParamsError, Exception);

// The answers by component name; owns them.
class TDialogMultiParams {
public:
  bool isOK = false;
  // A name that already has an answer raises EDialogParamsError.
  void Add(const QString& AName, std::unique_ptr<TDialogParams> AParams);
  int Count() const { return int(FItems.size()); }
  bool Contains(const QString& AName) const { return FItems.count(AName) != 0; }
  // A name without an answer, or an answer of another kind, raises EDialogParamsError.
  TEditDialogParams& GetEditParams(const QString& AName) const;
  TComboDialogParams& GetComboParams(const QString& AName) const;
  TDateDialogParams& GetDateParams(const QString& AName) const;
  TCheckBoxDialogParams& GetCheckBoxParams(const QString& AName) const;
  TFilterDialogParams& GetFilterParams(const QString& AName) const;
  TRadioDialogParams& GetRadioParams(const QString& AName) const;

private:
  template <class T>
  T& Get(const QString& AName, const char* AKind) const;
  std::map<QString, std::unique_ptr<TDialogParams>> FItems;
};

class TBaseDialogParams {
public:
  virtual ~TBaseDialogParams() = default;
  TModalResult ModalResult = mrNone;
  bool isOK() const { return ModalResult == mrOk; }
};

// ------------------------------------------------------------------ window

// The frame the dialogs share: a dialog border centred on the main window,
// the header panel with its caption, the button panel with "OK" (default)
// and "Anuluj" (cancel) at its right, and the client panel between them.
struct TDialogFrame {
  TLigPanel *Header = nullptr, *Bottom = nullptr, *Main = nullptr;
  TLigLabel* Caption = nullptr;
  TLigBitBtn *OK = nullptr, *Cancel = nullptr;
};
TDialogFrame BuildDialogFrame(TLigForm* AForm, int AClientWidth, int AClientHeight, const QString& AHeader,
                              const QString& ACancelName);

class TfrmDialogMultiType : public TLigForm {
public:
  explicit TfrmDialogMultiType(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmDialogMultiType"); }

  TLigPanel* pHeader = nullptr;
  TLigLabel* headerCaption = nullptr;
  TLigPanel* pMain = nullptr;
  TLigGroupBox* gbxMain = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigBitBtn* bbOK = nullptr;
  TLigBitBtn* bbCancel = nullptr;

  void BuildField(TBaseDialogComponent* AComponent);
  TControl* BuildEditField(TBaseDialogComponent* AComponent);
  TControl* BuildComboField(TBaseDialogComponent* AComponent);
  TControl* BuildFilterField(TBaseDialogComponent* AComponent);
  TControl* BuildDateField(TBaseDialogComponent* AComponent);
  TControl* BuildCheckBoxField(TBaseDialogComponent* AComponent);
  TControl* BuildRadioField(TBaseDialogComponent* AComponent);
  TControl* BuildLabelField(TBaseDialogComponent* AComponent);
  TControl* BuildHintField(TBaseDialogComponent* AComponent);
  void FormCreate();
  void bbOKClick();

  int FTop = 0;
  int FMaxLabel = 0;

  void AfterConstruction() override;
};

class TDialogMultiType {
public:
  // Builds, shows and reads the dialog; the answers come back whether it
  // ended with OK or not (isOK tells). Component names must be unique
  // (ignoring case) and not empty for fields that answer; otherwise
  // EDialogParamsError is raised before any window is made.
  static std::unique_ptr<TDialogMultiParams> GetParams(const QString& ADialogText, const TDialogComponents& AConfig,
                                                       const QString& AOKCaption, const QString& ACancelCaption);
};
