#pragma once
// TLigDateTimeFilter: one point in time, a date and an hour, for windows
// that filter or plan by time. It shows "yyyy-mm-dd hh:mm" or the "all"
// caption and opens a small window with a date picker, a time picker and
// buttons with the usual class start times. Windows read PickedDateTime
// and build their own conditions; the layout keeps the shown date-time.

#include <QStringList>
#include <vector>

#include "Components/filters/LigDatePicker.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigTimePicker.h"

class TLigSpeedButton;
class TLigLabel;

class TLigDateTimeFilter : public TLigEdit, public ILayoutParticipant {
public:
  explicit TLigDateTimeFilter(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigDateTimeFilter"); }

  // The hours of the buttons, shared by every date-time filter.
  static QStringList& HourList();
  QString ButtonHours() const { return HourList().join(u','); }
  void SetButtonHours(const QString& ACommaText);

  QString PickedDate() const { return FPickedDate; }
  void SetPickedDate(const QString& AValue);
  QString PickedTime() const { return FPickedTime; }
  void SetPickedTime(const QString& AValue);
  QString PickedDateTime() const;
  void SetPickedDateTime(const QString& AValue);
  bool AllSelected() const;
  QString StateText() const { return FstrValue; }
  QString CaptionAll() const { return FCaptionAll; }
  void SetCaptionAll(const QString& AValue);
  QString CaptionDate = QStringLiteral("Data:");
  QString CaptionTime = QStringLiteral("Godz.:");
  bool SaveFilter = true;

  void Reset();
  void ResetAll();
  void SaveLayout(QString& ALayout) override;
  void LoadLayout(const QString& ALayout) override;
  void SetModified(bool AValue) override;
  void UpdateModified() override;
  TNotifyEvent OnCloseUp;

  // The drop-down window.
  void RollDown();
  void RollUp();
  bool IsExpanded() const { return Visible() && bDroppedDown; }
  TLigForm* ComboForm() const { return FComboForm; }
  TLigDatePicker* DatePicker() const { return FDatePicker; }
  TLigTimePicker* TimePicker() const { return FTimePicker; }
  // Clicks the hour button with that index.
  void ClickHourButton(int AIndex);
  int HourButtonCount() const { return int(FHourBtns.size()); }
  TLigSpeedButton* HourButton(int AIndex) const { return FHourBtns.at(AIndex); }

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The text is built from the choice; typing goes to the drop-down's fields.
  void KeyPress(QChar& Key) override { (void)Key; }

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoEnter() override;
  virtual void PrepareDropDown();
  virtual void ShowDropDown();
  void UpdateText();
  void TakePickers();

  QString FstrValue, FstrValuePrev;
  QString FPickedDate, FPickedTime;
  QString FCaptionAll = QStringLiteral("Wszystkie");
  TLigDatePicker* FDatePicker = nullptr;
  TLigTimePicker* FTimePicker = nullptr;
  std::vector<TLigSpeedButton*> FHourBtns;
  TLigLabel* FDescr = nullptr;
  TLigForm* FComboForm = nullptr;
  bool bDroppedDown = false;
  std::uint32_t FCloseTC = 0;
  bool FTaking = false;
};
