#pragma once
// The two small dialogs that ask the user for a value of a code list before
// an operation: the combo dialog (one value) and the filter dialog (any
// number of values, at most FMaxChoices unless that is 0). The class
// operations fill them from ready (code, text) pairs, from a typed
// dictionary or from a named dictionary of the dictionary library, show
// them modally, free them on every path and hand back the answer.
//
//   auto p = TDialogDictCombo::GetDictionaryParams("DIC_SEM", "Semestr", "20241");
//   if (p->isOK() && !p->AllSelected()) UseSemester(p->Key);

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "Components/controls/LigForm.h"
#include "Components/grids/DialogMultiType.h"

class TCustomDictionary;
class TLigBitBtn;
class TLigComboBox;
class TLigFilter;
class TLigGroupBox;
class TLigPanel;

using TDictPairs = std::vector<std::pair<int, QString>>;

class TDictComboParams : public TBaseDialogParams {
public:
  qint32 Key = -1;
  // A chosen code below 1 (none, or the code-0 "all" entry).
  bool AllSelected() const { return Key < 1; }
};

class TDictFilterParams : public TBaseDialogParams {
public:
  std::vector<qint32> Keys;  // ascending
  // "3,12,20"; empty when none.
  QString KeysCommaSeparated() const;
};

// The frame both dialogs share: header, hidden message panel, the group box
// with the choice control, OK and Cancel.
class TfrmDialogDictBase : public TLigForm {
public:
  explicit TfrmDialogDictBase(TComponent* AOwner) : TLigForm(AOwner) {}
  void AfterConstruction() override;
  // Shows the message panel with the text; nothing for an empty text.
  void ShowMessageText(const QString& AMessage);

  TLigPanel* pHeader = nullptr;
  TLigPanel* pCaption = nullptr;
  TLigPanel* pMsg = nullptr;
  TLigGroupBox* gbxMain = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigBitBtn* bbOK = nullptr;
  TLigBitBtn* obbCancel = nullptr;
};

class TfrmDialogDictCombo : public TfrmDialogDictBase {
public:
  explicit TfrmDialogDictCombo(TComponent* AOwner) : TfrmDialogDictBase(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDialogDictCombo"); }
  void AfterConstruction() override;
  TLigComboBox* cbDict = nullptr;
};

class TfrmDialogDictFilter : public TfrmDialogDictBase {
public:
  explicit TfrmDialogDictFilter(TComponent* AOwner) : TfrmDialogDictBase(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TfrmDialogDictFilter"); }
  void AfterConstruction() override;
  // Keeps the dialog open with a warning when more than FMaxChoices are chosen.
  void bbOKClick();
  TLigFilter* lfDict = nullptr;
  int FMaxChoices = 0;
};

class TDialogDictCombo {
public:
  // AKey selects the item of that code (the first item when empty).
  static std::unique_ptr<TDictComboParams> GetParams(const TDictPairs& AList, const QString& ACaption,
                                                     const QString& AKey, const QString& AMessage);
  // The library's dictionary of that name without its code-0 entry, archival
  // entries included.
  static std::unique_ptr<TDictComboParams> GetDictionaryParams(const QString& ADicName, const QString& ACaption,
                                                               const QString& AKey);
};

class TDialogDictFilter {
public:
  static std::unique_ptr<TDictFilterParams> GetParams(const TDictPairs& AList, const QString& ACaption,
                                                      int AMaxChoices, const QString& AMessage);
  static std::unique_ptr<TDictFilterParams> GetParams(const TCustomDictionary& ADictionary, const QString& ACaption,
                                                      int AMaxChoices, const QString& AMessage);
  // Items one a line (a "|" also separates them).
  static std::unique_ptr<TDictFilterParams> GetParams(const QString& ACodes, const QString& ANames,
                                                      const QString& AShortcuts, const QString& ACaption,
                                                      int AMaxChoices, const QString& AMessage);
  static std::unique_ptr<TDictFilterParams> GetDictionaryParams(const QString& ADicName, const QString& ACaption,
                                                                int AMaxChoices);
};
