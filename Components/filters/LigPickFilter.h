#pragma once
// TLigPickFilter: an edit with a "..." button that lets the owning window
// pick (students, teachers, units...) and an "X" button that clears the
// choice. The window's handler hands back a text to show and the key
// values for SQL; in filter mode the control yields "F in (keys)".

#include <functional>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"

using THandlePickListEvent = std::function<void(TObject* Sender, QString& OutText, QString& OutKeys)>;

class TLigPickFilter : public TLigEdit, public ILayoutParticipant {
public:
  explicit TLigPickFilter(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigPickFilter"); }

  bool IsAllSelected() const;
  // The typed text cut at "," and ";", each piece a quoted literal.
  QString SelectedKeys() const;
  QString KeyValues() const { return FKeyValues; }
  void SetKeyValues(const QString& AValue) { FKeyValues = AValue; }
  QString KeyValuesPrev() const { return FKeyValuesPrev; }
  QString CaptionAll() const { return FCaptionAll; }
  void SetCaptionAll(const QString& AValue);
  TColor CaptionAllColor() const { return FCaptionAllColor; }
  void SetCaptionAllColor(TColor AValue);
  bool IsFilter() const { return FIsFilter; }
  void SetIsFilter(bool AValue);
  bool AutoClear = true;
  // The font colour that follows the state.
  TColor TextColor() const;

  // Runs the owner's pick handler, as the "..." button does.
  void Pick();

  void BuildFilter(const QString& AFieldName, QString& AFilter) const;
  bool IsSelected() const;
  void Reset();
  void SaveLayout(QString& ALayout) override;
  void LoadLayout(const QString& ALayout) override;
  void SetModified(bool AValue) override;
  void UpdateModified() override;

  THandlePickListEvent OnHandlePickList;
  TNotifyEvent OnClickClearBtn;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

protected:
  void DoCreate() override;
  void DoPaint() override;
  void DoFirstPaint() override;
  void DoEnter() override;
  void DoExit() override;

  QString FstrValuePrev;
  QString FCaptionAll = QStringLiteral("Wszystkie");
  TColor FCaptionAllColor = clGrayText;
  bool FIsFilter = false;
  QString FKeyValuesPrev;
  QString FKeyValues;
};
