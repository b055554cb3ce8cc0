#pragma once
// TLigMemo: the owner-drawn multi-line text field. It holds the text twice:
// as logical lines (Lines) and as display rows (the lines, or with WordWrap
// each line cut into rows that fit the width). Caret and selection live in
// display coordinates (row, column); offsets count the characters of the
// rows before a position, line breaks and wrap points counting nothing.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Components/controls/LibGeneral.h"
#include "Components/filters/LigScrollBox.h"
#include "platform/core/Classes.h"

class TTimer;
class TPopupMenu2007;

class TLigMemo : public TCustomLigScrollBox {
public:
  explicit TLigMemo(TComponent* AOwner);
  ~TLigMemo() override;
  QString ClassName() const override { return QStringLiteral("TLigMemo"); }
  bool IsMemo() const override { return true; }

  // The logical lines. Changing them from code runs LinesChanged (Modified
  // set, OnChange not raised).
  TStringList& Lines() { return *FLines; }
  // Copies the list without setting Modified.
  void SetLines(TStrings* AValue);
  const QStringList& ShowLines() const { return FShowLines; }

  // The lines joined by CR LF, without trailing line breaks.
  QString Text() const;
  void SetText(const QString& AValue);
  // The text ready to stand between quotes in SQL; writing turns "{@}" into CR LF.
  QString IBText() const;
  void SetIBText(const QString& AValue);
  QString ValueDB() const { return IBText(); }
  void SetValueDB(const QString& AValue) { SetText(AValue); }

  int CarretCol() const { return FCarretCol; }
  void SetCarretCol(int AValue);
  int CarretRow() const { return FCarretRow; }
  void SetCarretRow(int AValue);
  int SelRow() const { return FSelRow; }
  int SelCol() const { return FSelCol; }
  int SelLength() const { return FSelLength; }
  void SetSelLength(int AValue);
  int LineNo() const;
  int LinePos() const;
  int CaretOffset() const { return OffsetOf(FCarretRow, FCarretCol); }
  int OffsetOf(int ARow, int ACol) const;
  TPoint OffsetToRowCol(int AOffset) const;  // X column, Y row
  int FirstVisible() const { return FFirstVisible; }
  int VisibleLines() const { return FVisibleLines; }
  int CarretX();
  int CarretY() const;
  bool CarretVisible() const { return FCarretVisible; }
  void SetCarretVisible(bool AValue);
  QString SelectedText() const;

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int AValue);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue);
  bool WantReturns = true;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);
  int LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(int AValue);
  TLigBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TLigBevelKind AValue);
  bool Required() const { return FRequired; }
  void SetRequired(bool AValue);
  bool RequiredDrawing() const { return FRequiredDrawing; }
  void SetRequiredDrawing(bool AValue);
  TColor RequiredColor() const { return FRequiredColor; }
  void SetRequiredColor(TColor AValue);
  bool FirstLetterBig() const { return FFirstLetterBig; }
  void SetFirstLetterBig(bool AValue);
  bool Modified() const { return FModified; }
  void SetModified(bool AValue) { FModified = AValue; }
  QString FieldName;
  bool BlockOnChange = false;
  bool ValidationDefMsg = true;
  TNotifyEvent OnChange;
  TValidateEvent OnValidate;
  TPopupMenu2007* Popup() const { return FPopup; }
  TTimer* BlinkTimer() const { return FBlinkTimer; }

  virtual void DrawLines();
  virtual void BlinkCaret();
  virtual void Change();
  virtual void PasteFromClipboard();
  virtual bool Validate();

  void SelectAll();
  // Puts the selection on the clipboard; without a selection the clipboard stays.
  void CopyToClipboard();
  void CutToClipboard();
  void Clear() { SetText(QString()); }
  void AddLine(const QString& AStr);
  void InsertText(const QString& S);
  void DeleteSelOrChar(bool ABackward);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Resize() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoAfterPaint() override;
  void DoFirstPaint() override;
  void FontChanged() override;
  void UpdateCtRect() override;
  void DoEnter() override;
  void DoExit() override;
  void DoPosHorChanged() override;
  void DoPosVerChanged() override;

  void PrepareShowLines(int DPos, int DLine);
  void RestoreCarret(int ALine, int APos, bool ARaw);
  void MoveCaretBack(int N);
  void LinesChanged();
  int LineOfRow(int ARow) const;
  int PosInLine(int ARow, int ACol) const;
  int SelectionLength() const;
  int RowAtY(int Y) const;
  int ColAtX(int ARow, int X);
  int TotalLength() const;
  void FreeBlinkTimer();
  void DrawCaret(TColor AColor);
  int RowLength(int ARow) const { return ARow >= 0 && ARow < FShowLines.size() ? int(FShowLines[ARow].size()) : 0; }

  std::unique_ptr<TStringList> FLines;
  QStringList FShowLines;
  // For each display row: its logical line and where in that line it starts.
  std::vector<int> FRowLine, FRowStart;
  int FVisibleLines = 10;
  int FFirstVisible = 0;
  TLigBevelKind FBevelKind = bkDefault;
  int FBevelSize = 2;
  TTimer* FBlinkTimer = nullptr;
  bool FWordWrap = false;
  int FLineSpacing = 16;
  bool FCarretVisible = false;
  int FCarretCol = 0, FCarretRow = 0;
  int FTextX = 2;
  int FSelLength = 0;
  int FSelRow = 0, FSelCol = 0;
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FBlockPreparing = false;
  bool FRequired = false;
  bool FRequiredDrawing = true;
  TColor FRequiredColor = 0x0000FF;
  TPopupMenu2007* FPopup = nullptr;
  bool FModified = false;
  bool FFirstLetterBig = false;
  bool FNestedChange = false;
  bool FCaretGuard = false;
  bool FInResize = false;
  bool FInPrepare = false;
};
