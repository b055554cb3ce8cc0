#pragma once
// TLigEdit: the one-line text edit of the control library and the base of
// the combo box, the filters, the pickers and the spin edit. It paints its
// frame, text, selection and caret itself and gets its keys from its window.
// A data type decides which keys it takes, what may be pasted, how the text
// shows while the edit is not focused (money, phone numbers) and how the
// value reads and writes for SQL.

#include <QString>
#include <cstdint>
#include <functional>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigControls.h"
#include "platform/ui/StdCtrls.h"

class TTimer;
class TPopupMenu2007;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

using TParseInputEvent = std::function<void(TObject* Sender, const QString& UserString, bool& AllowChange)>;

// Where the edit's paste notices go ("Wycięto nadmiarowe znaki ..."): the
// text and how long it stays, in milliseconds. By default a hint window over
// the edit that hides itself after that time.
using TEditNoticeProc = std::function<void(TControl* AControl, const QString& AText, int AMs)>;
void SetEditNoticeProc(TEditNoticeProc AProc);
void ShowEditNotice(TControl* AControl, const QString& AText, int AMs);

// Groups a phone number for display: an international or area prefix, a
// blank, then the rest in groups by its length. A text that is empty or
// holds anything but digits, "+", "(", ")", blanks and "-" stays as it is.
QString FormatPhoneNumber(const QString& AText);

class TLigEdit : public TLigEditable, public ILigTextInput {
public:
  explicit TLigEdit(TComponent* AOwner);
  ~TLigEdit() override;
  QString ClassName() const override { return QStringLiteral("TLigEdit"); }

  // The text: money types read it in the currency format.
  QString Text() const { return GetText(); }
  virtual QString GetText() const;
  virtual void SetText(const QString& AValue);
  // The stored text as it is.
  const QString& StoredText() const { return TLigEditable::Text(); }

  bool AcceptQuote() const { return FAcceptQuote; }
  void SetAcceptQuote(bool AValue);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValue);
  TLigBevelKind BevelKind() const { return FBevelKind; }
  virtual void SetBevelKind(TLigBevelKind AValue);
  // The bevel actually drawn (the skin's for bkDefault).
  TLigBevelKind EffectiveBevelKind() const;
  TEditDataType DataType() const { return FDataType; }
  void SetDataType(TEditDataType AValue);
  bool FirstLetterBig() const { return FFirstLetterBig; }
  void SetFirstLetterBig(bool AValue);
  bool AutoSelect = true;
  // Kept for the window definitions. The edit draws itself at the height it
  // is given, so this never resizes it; off, as on every designed edit.
  bool AutoSize = false;
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase AValue);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int AValue);
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar AValue);
  bool UseCarret = true;
  bool ParseInput = false;
  int MarginRight() const { return FMarginRight; }
  void SetMarginRight(int AValue) { FMarginRight = AValue; }
  int TextX() const { return FTextX; }

  TNotifyEvent OnChange;
  TNotifyEvent OnModifiedChanged;
  TParseInputEvent OnUserInput;

  // Values.
  double Value() const;
  void SetValue(double AValue);
  int IntValue() const { return GetIntValueDef(0); }
  void SetIntValue(int AValue);
  void SetIntValueNC(int AValue);
  int GetIntValueDef(int ADefault) const;
  QString IBText() const;
  void SetIBText(const QString& AValue) { SetText(AValue); }
  QString ValueDB() const { return IBText(); }
  void SetValueDB(const QString& AValue) { SetText(AValue); }
  QString IBInteger() const;
  // Empty or "null" empties the text; a number outside the integer range
  // raises EConvertError and leaves the text as it was.
  void SetIBInteger(const QString& AValue);
  QString IBFloat() const;
  void SetIBFloat(const QString& AValue);

  virtual QString GetTextToPaint() const;
  bool CarretVisible() const { return FCarretVisible; }
  void SetCarretVisible(bool AValue);
  int CarretX() const;
  QString SelectedText() const;
  bool Modified() const { return FModified; }
  virtual void SetModified(bool AValue);
  int SelStart() const { return FSelStart; }
  void SetSelStart(int AValue);
  int SelLength() const { return FSelLength; }
  virtual void SetSelLength(int AValue);
  int FirstVisChar() const { return FFirstVisChar; }
  void SetFirstVisChar(int AValue);
  TPopupMenu2007* EditPopup() const { return FPopup; }
  TTimer* BlinkTimer() const { return FBlinkTimer; }

  virtual void UpdateModified();
  virtual void ChangeText(const QString& ANewText);
  virtual void StoreText(const QString& ANewText);
  virtual void ShowPasswordCopyWarning();
  virtual void BlinkCaret();
  virtual void PasteFromClipboard();
  virtual void ParseUserInput(QString& ANewText, bool& AAccept);
  virtual void Change();
  virtual void SelectAll();
  void CopyToClipboard(bool AWholeWhenEmpty);
  void CutToClipboard();
  void DeleteSelOrChar(bool AIsBackspace, bool ANotify);
  int CharIndexAt(int X) const;
  int GetTextTop() const;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void SetVisible(bool AValue) override;

  // ILigTextInput, for the key filters.
  QString InputText() const override { return StoredText(); }
  void SetInputText(const QString& AText) override;
  int CaretPos() const override { return FSelStart; }
  void SetCaretPos(int APos) override;
  bool InputDataType(TEditDataType& AType) const override {
    AType = FDataType;
    return true;
  }

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoFirstPaint() override {}
  void DoEnter() override;
  void DoExit() override;
  virtual void PaintEdit();
  virtual void PaintText();
  virtual void PaintSelection();
  virtual void DrawCaret(TColor AColor);
  // Up and Down on the numeric types; true when the key is used up.
  bool StepValue(int ADelta);
  void MoveCaret(int APos, TShiftState AShift);
  void FreeBlinkTimer();
  void HandleClick(TShiftState AShift, int X);
  bool IsMoney() const { return FDataType == edtMoney || FDataType == edtMoneyPositive; }

  QChar FPasswordChar;
  TEditDataType FDataType = edtString;
  TEditDataType FOldDataType = edtString;
  bool FResizing = false;
  TAlignment FAlignment = taLeftJustify;
  bool FAcceptQuote = false;
  int FMaxLength = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FCarretVisible = false;
  int FFirstVisChar = 0;
  int FSelStart = 0;
  int FSelLength = 0;
  TTimer* FBlinkTimer = nullptr;
  int FTextX = 4;
  TLigBevelKind FBevelKind = bkDefault;
  int FBevelSize = 2;
  bool FAutoSelected = false;
  int FMarginRight = 0;
  bool FModified = false;
  TPopupMenu2007* FPopup = nullptr;
  std::uint32_t FPrevClick = 0;
  bool FDblClicking = false;
  bool FFirstLetterBig = false;
  bool FHasPrevClick = false;
};
