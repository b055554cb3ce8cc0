#pragma once
// The frames of one printout parameter each: a typed value
// (TframeMonitValue, also the program's generic editor of one typed
// parameter), a choice among the rows of a dictionary or table
// (TframeMonitList) and a pair of dates (TframeMonitDateRange).

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Components/controls/LigForm.h"

class TLigPanel;
class TLigMemo;
class TLigEdit;
class TLigDatePicker;
class TLigCheckBox;
class TLigComboBox;
class TLigSpeedButton;
class TLigLabel;

// A control made on AOwner, named and placed on AParent.
template <class T>
T* PlaceControl(TComponent* AOwner, TWinControl* AParent, const char* AName) {
  T* c = Make<T>(AOwner);
  c->SetName(QString::fromLatin1(AName));
  c->SetParent(AParent);
  return c;
}

enum TMonitVariableType {
  mvtNone, mvtDate, mvtDatePL, mvtDateFrom, mvtDateTo, mvtInteger, mvtCardinal, mvtFloat, mvtString, mvtBool,
  mvtCombo, mvtComboList, mvtDBCombo, mvtMemo
};
// "DATE" .. "MEMO" in any letter case, blanks around ignored; mvtNone
// when no name matches.
TMonitVariableType MonitVariableTypeByName(const QString& AName);

// The height the description memo needs for AText at AWidth pixels: whole
// lines of the text's width on the form plus two.
int MonitDescriptionHeight(TControl* AOn, const QString& AText, int AWidth);

class TframeMonitValue : public TLigFrame {
public:
  explicit TframeMonitValue(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeMonitValue"); }

  TLigPanel* pMain = nullptr;
  // "<=", "<", "=", "<>", ">", ">=" in this order.
  TLigSpeedButton *btnOperLE = nullptr, *btnOperL = nullptr, *btnOperEQ = nullptr, *btnOperNE = nullptr,
                  *btnOperG = nullptr, *btnOperGE = nullptr;
  TLigMemo* mDescription = nullptr;
  TLigEdit* eInteger = nullptr;
  TLigEdit* eFloat = nullptr;
  TLigEdit* eString = nullptr;
  TLigDatePicker* DatePicker = nullptr;
  TLigCheckBox* chbBool = nullptr;
  TLigComboBox* Combo = nullptr;
  TLigMemo* mInfo = nullptr;
  int MaxLength = -1;
  QString VariableName;

  TMonitVariableType VariableType() const { return FVariableType; }
  void SetVariableType(TMonitVariableType AType);
  void SetParCaption(const QString& AParCaption);
  void SetParDescription(const QString& AParDescr);
  void HideOperatorsButtons();
  // Shows the buttons whose bits are set (1 "<=", 2 "<", 4 "=", 8 "<>",
  // 16 ">", 32 ">="); "=" is pressed.
  void ShowOperatorsButtons(int ABits);
  void SetComboItems(const QString& AItems, const QString& AKeyItems = QString());
  void SetInitValue(const QString& AInitVal);
  void PrepareLayout();
  QString GetValue() const;
  QString GetShowedValue() const;
  // The pressed comparison button's text; "=" when none of the others.
  QString Operator() const;
  // The six buttons in the order of their bits.
  std::vector<TLigSpeedButton*> OperatorButtons() const;
  // The editor the type shows; null for mvtNone.
  TControl* Editor() const;

protected:
  void Resize() override;

private:
  TMonitVariableType FVariableType = mvtNone;
  int EditorsTop() const;
};

class TframeMonitList : public TLigFrame {
public:
  explicit TframeMonitList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeMonitList"); }
  TLigPanel* pMain = nullptr;
  TLigComboBox* ComboBox = nullptr;
  TLigMemo* mDescription = nullptr;
  QString VarPrefix;
  // The showed columns, then the result columns.
  QStringList VariableNames;
  QString ShowedFields;
  // One list per entry of VariableNames: the column's value in each row.
  std::vector<QStringList> ColumnsDATA;
  void AddColumnData() { ColumnsDATA.emplace_back(); }
};

class TframeMonitDateRange : public TLigFrame {
public:
  explicit TframeMonitDateRange(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TframeMonitDateRange"); }
  TLigPanel* pMain = nullptr;
  TLigMemo* mDescription = nullptr;
  TLigLabel *lCaption = nullptr, *lFromStr = nullptr, *lToStr = nullptr;
  TLigDatePicker *dtpFrom = nullptr, *dtpTo = nullptr;
  QString VariableName1, VariableName2;
};

// The description memo of the list and date-range frames laid out at the
// frame's width: its height h is given back (whole lines plus two, times the font height).
int LayoutMonitDescription(TLigFrame* AFrame, TLigMemo* AMemo, const QString& AText);
