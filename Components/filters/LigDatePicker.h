#pragma once
// TLigDatePicker: the date field: one date as text "yyyy-mm-dd" with a
// button that opens the calendar window. Windows read and write it for SQL
// through IBDate (the date text or the null text); in filter mode an empty
// picker shows the "all" caption and BuildFilter adds "F='yyyy-mm-dd'".

#include <QDate>

#include "Components/edits/LigEdit.h"
#include "platform/core/DateTime.h"

class TDropDown;

enum TInitValue { ivClear, ivToday, ivDate };

// A date text y-m-d (one or two digits for month and day); false when it
// is no date.
bool ParseDateText(const QString& AText, QDate& ADate);

class TLigDatePicker : public TLigEdit {
public:
  explicit TLigDatePicker(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigDatePicker"); }

  TDateTime DateTime() const { return fDateTime; }
  void SetDateTime(TDateTime AValue);
  TDateTime Date() const { return fDateTime; }
  void SetDate(TDateTime AValue) { SetDateTime(AValue); }
  QString IBDate() const;
  void SetIBDate(const QString& AValue);
  QString ValueDB() const { return IBDate(); }
  // The text as the user typed it (checked on leaving, Enter, opening).
  void SetDateText(const QString& AText);
  // A typed text that is a date is shown in the date's form; any other text
  // stays as typed, for Validate to refuse.
  void CheckText();
  void Clear();
  // Whether the text is empty, the null text, "Wszystkie" of a filter or
  // a real date ("1990-02-30" is none).
  bool TextIsDate() const;
  // The required check, then a text that is no date is refused with the
  // standard warning: it is never replaced.
  bool Validate(bool AFocus) override;

  bool AllowNull = true;
  QString NullString() const { return FNullString; }
  void SetNullString(const QString& AValue);
  QString CaptionAll() const { return FCaptionAll; }
  void SetCaptionAll(const QString& AValue);
  bool IsFilter() const { return FIsFilter; }
  void SetIsFilter(bool AValue);
  TInitValue InitValue() const { return FInitValue; }
  void SetInitValue(TInitValue AValue);
  TDateTime InitDate() const { return FInitDate; }
  void SetInitDate(TDateTime AValue);
  bool Dropped = false;

  // Handed to the calendar: the colours of its grid, its "today" line and
  // the four fonts of its day cells (copies of the control's font, which
  // give their name to all four when it changes).
  TColor HeaderColor() const { return fHeaderColor; }
  void SetHeaderColor(TColor AValue) { fHeaderColor = AValue; }
  TColor CalendarColor() const { return fCalendarColor; }
  void SetCalendarColor(TColor AValue) { fCalendarColor = AValue; }
  TColor FooterColor() const { return fFooterColor; }
  void SetFooterColor(TColor AValue) { fFooterColor = AValue; }
  TColor TodayColor() const { return fTodayColor; }
  void SetTodayColor(TColor AValue) { fTodayColor = AValue; }
  TFont& FontDayName() { return fFontDayName; }
  TFont& FontGrayDate() { return fFontGrayDate; }
  TFont& FontNormalDate() { return fFontNormalDate; }
  TFont& FontSelectedDate() { return fFontSelectedDate; }
  // A calendar font is written with the control only when it is not its
  // default: the control font's character set, size and name in the style
  // and colour the picker gives that font.
  bool IsFontDayNameStored() const;
  bool IsFontGrayDateStored() const;
  bool IsFontNormalDateStored() const;
  bool IsFontSelectedDateStored() const;

  void BuildFilter(const QString& AFieldName, QString& AFilter) const;

  virtual void DropDown();
  void RollUp();
  TDropDown* Calendar() const { return FCalendar; }
  // Called by the calendar window.
  void CalendarClosed(TDropDown* AWindow);
  void NoteCalendarDeactivated();

  TNotifyEvent OnDropDown, OnRollUp;
  // Runs when the calendar closes (the edit's own Modified check).
  TNotifyEvent OnUpdateModified;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void SetText(const QString& AValue) override;
  void StoreText(const QString& ANewText) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoExit() override;
  void FontChanged() override;

  bool FOnExitEnabled = true;
  TColor fHeaderColor = clBtnFace, fCalendarColor = clWindow, fFooterColor = clBtnFace, fTodayColor = clNavy;
  TFont fFontDayName, fFontGrayDate, fFontNormalDate, fFontSelectedDate;

private:
  bool IsCalendarFontStored(const TFont& AFont, TFontStyles AStyle, TColor AColor) const;
  TDateTime fDateTime;
  TDateTime FInitDate;
  TInitValue FInitValue = ivClear;
  QString FNullString = QStringLiteral("NULL");
  bool FIsFilter = false;
  QString FCaptionAll = QStringLiteral("Wszystkie");
  TDropDown* FCalendar = nullptr;
  std::uint32_t FDeactivatedTC = 0;
};
