#pragma once
// LibGeneral: class-less routines the owner-drawn controls, the grid and the
// windows share: walks over a window's control tree (validation, rights
// blocks, backgrounds), the key filters of the edits by data type, the small
// shared figures, text fitting, list files with a retry question, and the
// dragging of borderless windows by their panels.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/sql/QueryOptions.h"  // TQueryOption, TQueryOptions
#include "platform/core/CodePages.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

class TComponent;
class TControl;
class TWinControl;
class TStrings;
class TLigControl;
class QIODevice;


enum TLigBevelKind { bkDefault, bkNone, bkTile, bkSoft, bkFlat, bkThick, bkModern };

enum TEditDataType {
  edtString, edtInteger, edtCardinal, edtFloat, edtFloatPositive, edtAccount, edtPhone, edtEMail,
  edtPrefixCode, edtASCII, edtZIP, edtMoney, edtMoneyPositive, edtABCabc123, edtCode, edtHour, edtMoneyE,
  edtMoneyPositiveE
};


struct TDragInfo {
  bool Dragging = false;
  std::int16_t StartX = 0;
  std::int16_t StartY = 0;
};

// ---------------------------------------------------------------- seams
// What the routines need of controls that other units define.

// A control whose text the key filters work on (edits, combo boxes, the
// grid's in-place editor). Caret positions are 0-based.
class ILigTextInput {
public:
  virtual ~ILigTextInput() = default;
  virtual QString InputText() const = 0;
  virtual void SetInputText(const QString& AText) = 0;
  virtual int CaretPos() const = 0;
  virtual void SetCaretPos(int APos) = 0;
  // The data type of an edit (for Ctrl+V); false for other inputs.
  virtual bool InputDataType(TEditDataType& AType) const { return false; }
};

// A page of a page control: its tab may be hidden while the page is not.
class ILigTabPage {
public:
  virtual ~ILigTabPage() = default;
  virtual bool TabVisible() const = 0;
};

// Controls with their own value check besides the editable ones (the memo).
class ILigSelfValidating {
public:
  virtual ~ILigSelfValidating() = default;
  virtual bool ValidateValue(bool AFocus) = 0;
};

// Anything outside the control base that carries the rights block (frames,
// panels, menu items, grids); containers pass it on to their children.
class ILigBlockable {
public:
  virtual ~ILigBlockable() = default;
  virtual void SetBlockedState(bool AValue) = 0;
};

// A container that paints a background showing through its children
// (gradient panels, group boxes, tab pages).
class ILigBackgroundHost {
public:
  virtual ~ILigBackgroundHost() = default;
  virtual bool HasOwnBackground(bool ADeep) const = 0;
  // The colour at a point of this container's client area.
  virtual TColor BackgroundColorAt(int X, int Y) const = 0;
  // Captioned children leave their frame strips unpainted on it.
  virtual bool LeavesStripsUnpainted() const { return true; }
};

// ---------------------------------------------------------------- control tree

// True when every visible editable control under ARoot passes its check;
// the walk stops at the first that fails (only its message is shown).
bool ValidateAllControls(TControl* ARoot);
// The rights block of every library control among the components ARoot owns
// and among its child controls; containers pass it on.
void SetControlsBlocked(TComponent* ARoot, bool AValue);
TColor GetParentColor(const TControl* AControl);
bool HasOwnBackground(const TControl* AControl, bool ADeep);
// The colour a transparent control paints at (X, Y) of its parent.
TColor GetBackgroundColorAt(const TControl* AControl, int X, int Y);
// Depth-first among the child controls, the name compared without ASCII case.
TControl* FindChildControl(const TWinControl* ARoot, const QString& AName);
// Repaints the panels placed directly on a group box that draw neither a
// bevel nor a gradient: their background follows the box's when it resizes.
void InvalidateInnerPanels(TWinControl* AGroupBox);

// ---------------------------------------------------------------- key filters
// Each takes the control and the typed character. A refusal sets the
// character to 0 and raises EAbort, which the control's key handler swallows.

// The clipboard's text; installed by the shell (empty until then).
void SetClipboardTextProc(std::function<QString()> AProc);
QString ClipboardText();
// Whether the text (tabs as four blanks, trimmed) holds only characters
// allowed for the type.
bool TextInType(const QString& AText, TEditDataType AType);
bool ClipboardTextInType(TEditDataType AType);
bool IsFreeKey(TControl* AControl, QChar AKey);

void KeyFilterSigned(TControl* AControl, QChar& AKey);
void KeyFilterDigits(TControl* AControl, QChar& AKey);
void KeyFilterDecimal(TControl* AControl, QChar& AKey, bool AAllowMinus);
void KeyFilterDigitsDash(TControl* AControl, QChar& AKey);
void KeyFilterPhone(TControl* AControl, QChar& AKey);
void KeyFilterEmail(TControl* AControl, QChar& AKey);
void KeyFilterLettersBeforeDigits(TControl* AControl, QChar& AKey);
void KeyFilterPrintable(TControl* AControl, QChar& AKey);
void KeyFilterZipCode(TControl* AControl, QChar& AKey);
void KeyFilterAlphaNum(TControl* AControl, QChar& AKey);
void KeyFilterCode(TControl* AControl, QChar& AKey);
void KeyFilterHour(TControl* AControl, QChar& AKey);
// Keys 0/F/N set AFalseText, 1/T/Y ATrueText; every key is eaten.
void KeyFilterBoolean(TControl* AControl, QChar& AKey, const QString& ATrueText, const QString& AFalseText);
// The same with the SQL dialect's texts where the given ones are empty.
void KeyFilterBooleanWrap(TControl* AControl, QChar& AKey, const QString& ATrueText = QString(),
                          const QString& AFalseText = QString());
// The filter of a data type (none for edtString).
void KeyFilterForType(TControl* AControl, QChar& AKey, TEditDataType AType);

// ---------------------------------------------------------------- figures

// The 2-pixel frame of an edit-like control; the frame width (0 or 2).
int DrawBevel(TCanvas& ACanvas, int ALeft, int ATop, int ARight, int ABottom, TColor ARequiredColor, bool ARequired,
              TColor ALightColor, TColor ADarkColor, TColor AFaceColor, bool AEnabled, TLigBevelKind AKind);
int DrawBevel(TCanvas& ACanvas, const TRect& R, TColor ARequiredColor, bool ARequired, TColor ALightColor,
              TColor ADarkColor, TColor AFaceColor, bool AEnabled, TLigBevelKind AKind);
void DrawButtonFace(TCanvas& ACanvas, const TRect& R, TLigBevelKind AKind, bool AFramed, TColor ACornerColor,
                    TColor AFrameColor, bool AHighlighted, bool APressed);
void DrawSelectionFrame(TCanvas& ACanvas, const TRect& R, TColor AColor);
void DrawCheckGlyph(TCanvas& ACanvas, int ASize, int X, int Y, bool AIsCheck, bool AActive);
void DrawCaretBeam(TCanvas& ACanvas, int X, int Y, TColor AColor, int AHeight);
void DrawRoundedFrame(TCanvas& ACanvas, const TRect& R, TColor AEdgeColor, TColor ACornerColor);
void DrawFocusFrame(TCanvas& ACanvas, const TRect& R);
void DrawArrowUp(TCanvas& ACanvas, int X, int Y, TColor AColor);
void DrawArrowDown(TCanvas& ACanvas, int X, int Y, TColor AColor);
void DrawArrowLeft(TCanvas& ACanvas, int X, int Y, TColor AColor);
void DrawArrowRight(TCanvas& ACanvas, int X, int Y, TColor AColor);
void DrawShadowText(TCanvas& ACanvas, int X, int Y, const QString& AText, TColor AColor);
// The same clipped to R, with light shades under a dark colour.
void DrawShadowTextRect(TCanvas& ACanvas, const TRect& R, int X, const QString& AText, TColor AColor, int Y);
// The colours of an edit's drop-down button; true for the modern look.
bool GetEditButtonColors(const TLigControl* AEdit, TLigBevelKind AKind, TColor& AFrame, TColor& AFace,
                         TColor& AArrow);
// The drop-down button inside the right end of an edit.
void DrawEditDropButton(TLigControl* AEdit, TLigBevelKind AKind);
// The background of memos and list boxes.
TColor GetScrollBoxColor(const TLigControl* ABox, TLigBevelKind AKind);

// ---------------------------------------------------------------- text fitting

// The longest prefix of AText that fits AWidth pixels in the canvas font
// (at least one character); AText itself when it is blank or fits.
QString GetClippedLine(TCanvas& ACanvas, const QString& AText, int AWidth);
// ALine := what of ARest goes on one line; ARest loses it.
void SplitLine(TCanvas& ACanvas, QString& ALine, QString& ARest, bool ASkipBlank, int AWidth);
// The text cut after its last blank or control character.
QString CutAtLastBlank(const QString& AText);

// ---------------------------------------------------------------- files

bool SaveListToFileRetry(const TStrings* AList, const QString& AFileName);
bool LoadListFromFileRetry(TStrings* AList, const QString& AFileName, TTextEncoding AEncoding);

// ---------------------------------------------------------------- streams

// The text a stream holds, decoded from AEncoding. A memory buffer (QBuffer)
// gives its data as it stands, wherever its position; any other device is
// read whole from position 0 and is left at its end. A device that is not
// open for reading, or cannot go back to its start, raises EStreamError.
QString StreamToString(QIODevice& AStream, TTextEncoding AEncoding = TTextEncoding::Ansi);
QString StreamToString(const QByteArray& AStream, TTextEncoding AEncoding = TTextEncoding::Ansi);

// ---------------------------------------------------------------- dragging

// Lets the user drag a borderless window by one of its panels, shapes,
// images or library controls; controls are known by name.
class TFormDragger : public TObject {
public:
  void AddControl(TControl* AControl);
  void MouseDown(TObject* Sender, int Button, TShiftState Shift, int X, int Y);
  void MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void MouseUp(TObject* Sender, int Button, TShiftState Shift, int X, int Y);
  int Count() const { return int(FIDs.size()); }
  const TDragInfo* Info(const QString& AName) const;

private:
  int IndexOf(TObject* Sender) const;
  std::vector<QString> FIDs;
  std::vector<TDragInfo> FDrag;
};

TFormDragger& FormDragger();
void MakeDraggable(TControl* AControl);
