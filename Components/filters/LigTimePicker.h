#pragma once
// TLigTimePicker: the hour field: a time of day as "HH:mm" with two small
// arrow buttons at its right end that step the time like the arrow keys.
// Windows read and write it for SQL through IBTime ("HH:mm" or "NULL").

#include "Components/edits/LigEdit.h"
#include "platform/core/DateTime.h"

enum TInitTimeValue { ivClearTime, ivNow, ivTime };

// What the field makes of a text: only digits and ":" stay; a text of more
// than 4 characters becomes "HH:mm" from its first 5, the hours limited to
// 23 and the minutes to 59; shorter texts stay as they are (still typing).
QString NormalizeTimeText(const QString& AText);
// "HH:mm" of a time text; false when it holds no time.
bool ParseTimeText(const QString& AText, int& AHour, int& AMinute);

class TLigTimePicker : public TLigEdit {
public:
  explicit TLigTimePicker(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigTimePicker"); }

  QString IBTime() const;
  void SetIBTime(const QString& AValue);
  TDateTime Time() const;
  void SetTime(TDateTime AValue);
  void Clear();
  TInitTimeValue InitValue() const { return FInitValue; }
  void SetInitValue(TInitTimeValue AValue);
  TDateTime InitTime() const { return FInitTime; }
  void SetInitTime(TDateTime AValue);
  // The text the field shows, normalised as typed text is.
  void SetTimeText(const QString& AText) { SetText(AText); }
  TNotifyEvent OnCloseUp;
  void ParseUserInput(QString& ANewText, bool& AAccept) override;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void DoCreate() override;
  void DoPaint() override;
  void StepMinutes(int ADelta);

  TInitTimeValue FInitValue = ivNow;
  TDateTime FInitTime;
  bool FAfterSetup = false;
};
