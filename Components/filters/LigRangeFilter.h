#pragma once
// TLigRangeFilter: restricts a list column to a closed range of dates,
// date-times (whole days), numbers, texts or hours. It shows its range as
// text ("Wszystko" for the full range) and writes a pair of comparisons;
// numbers go into SQL with "." whatever the locale, texts and hours as
// literals.

#include "Components/filters/LigDatePicker.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"

enum TFilterRangeType {
  frInteger, frCardinal, frFloat, frFloatNotNegative, frDate, frMoney, frMoneyPositive, frString, frHour, frDateTime
};

class TLigBitBtn;
class TLigLabel;
class TShape;

class TLigRangeFilter : public TLigEdit, public ILayoutParticipant {
public:
  explicit TLigRangeFilter(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TLigRangeFilter"); }

  TFilterRangeType FilterRangeType() const { return FFilterRangeType; }
  void SetFilterRangeType(TFilterRangeType AValue);
  bool IsDateType() const { return FFilterRangeType == frDate || FFilterRangeType == frDateTime; }
  bool FullRange() const { return FFullRange; }
  void SetFullRange(bool AValue);

  TDateTime DateFrom() const;
  void SetDateFrom(TDateTime AValue);
  TDateTime DateTo() const;
  void SetDateTo(TDateTime AValue);
  TDateTime DateMin() const { return FDateMin; }
  void SetDateMin(TDateTime AValue);
  TDateTime DateMax() const { return FDateMax; }
  void SetDateMax(TDateTime AValue);
  double NumberFrom() const { return FNumberFrom; }
  void SetNumberFrom(double AValue);
  double NumberTo() const { return FNumberTo; }
  void SetNumberTo(double AValue);
  double NumberMin() const { return FNumberMin; }
  void SetNumberMin(double AValue);
  double NumberMax() const { return FNumberMax; }
  void SetNumberMax(double AValue);
  QString StringFrom() const { return FFullRange ? QString() : FStringFrom; }
  void SetStringFrom(const QString& AValue);
  QString StringTo() const { return FFullRange ? QString() : FStringTo; }
  void SetStringTo(const QString& AValue);
  QString CaptionAll() const { return FCaptionAll; }
  void SetCaptionAll(const QString& AValue);
  QString CaptionButtonAll = QStringLiteral("Cały zakres");
  QString CaptionFrom = QStringLiteral("Od:"), CaptionTo = QStringLiteral("Do:");
  bool SaveFilter = true;
  bool ButtonAllVisible = true;

  // What the user typed into the two fields of the panel (numbers, texts,
  // hours), and the two date pickers of the date types.
  void TakeEdits(const QString& AFrom, const QString& ATo);
  QString EditFrom() const { return FEditFrom; }
  QString EditTo() const { return FEditTo; }
  TLigDatePicker* DatePickFrom() const { return FDatePickFrom; }
  TLigDatePicker* DatePickTo() const { return FDatePickTo; }
  // A picker's date changed by the user.
  void TakePickers();
  // The "all" button of the panel.
  void ChooseAll();

  // Kept for the windows that draw them: a down arrow, an upward arrow and
  // the OK sign of the "all" button.
  const TBitmap& ButtonGlyph1() const { return FButtonGlyph1; }
  const TBitmap& ButtonGlyph2() const { return FButtonGlyph2; }
  void SetButtonGlyph2(const TBitmap& AValue);
  const TBitmap& ButtonAllGlyph() const { return FButtonAllGlyph; }
  void SetButtonAllGlyph(const TBitmap& AValue);

  void BuildFilter(const QString& AFieldName, QString& AFilter) const;
  bool IsSelected() const { return !FFullRange && Enabled(); }

  // The panel: a borderless window below the filter with the two fields,
  // a title and the button that returns to the full range.
  void RollDown();
  void RollUp(bool AFocusSelf);
  bool IsExpanded() const { return Visible() && FDropDownForm != nullptr; }
  TLigForm* DropDownForm() const { return FDropDownForm; }
  TLigEdit* EditFromControl() const { return FEditFromCtl; }
  TLigEdit* EditToControl() const { return FEditToCtl; }
  TLigBitBtn* ButtonAll() const { return FButtonAll; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The text is built from the choice; typing goes to the drop-down's fields.
  void KeyPress(QChar& Key) override { (void)Key; }
  void Reset();
  void ResetAll();
  void SaveLayout(QString& ALayout) override;
  void LoadLayout(const QString& ALayout) override;
  void SetModified(bool AValue) override;
  void UpdateModified() override;
  TNotifyEvent OnCloseUp;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoEnter() override;
  void RebuildText();

  QString FstrRange, FstrRangePrev;
  bool FInternalChange = false;
  TLigDatePicker* FDatePickFrom = nullptr;
  TLigDatePicker* FDatePickTo = nullptr;
  QString FEditFrom, FEditTo;
  TLigForm* FDropDownForm = nullptr;
  TLigEdit* FEditFromCtl = nullptr;
  TLigEdit* FEditToCtl = nullptr;
  TLigBitBtn* FButtonAll = nullptr;
  TLigLabel* FDescr = nullptr;
  TShape* FShapeLine = nullptr;
  TBitmap FButtonGlyph1, FButtonGlyph2, FButtonAllGlyph;
  std::uint32_t FCloseTC = 0;
  void DropDownClosed();
  QString FCaptionAll = QStringLiteral("Wszystko");
  TFilterRangeType FFilterRangeType = frDate;
  TDateTime FDateMin, FDateMax, FDateFrom, FDateTo;
  double FNumberMax = 1000, FNumberMin = 0, FNumberFrom = 0, FNumberTo = 0;
  bool FFullRange = true;
  QString FStringFrom, FStringTo;
};
