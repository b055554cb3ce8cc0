/*
 * Holds a from-to range of dates, numbers, texts or hours, shows it as one line and turns it into
 * a pair of SQL comparisons. FFullRange overrides the stored bounds without erasing them. Values
 * arrive through the setters, the panel's edits (TakeEdits), the date pickers (TakePickers) or a
 * saved layout, and RebuildText then derives the line from them; the modified flag compares that
 * line with FstrRangePrev. The two pickers live as long as the filter and are only lent to the
 * drop-down panel, while the panel's other controls go with it. FInternalChange mutes the change
 * handlers while the code itself fills a picker or an edit.
 */
#include "Components/filters/LigRangeFilter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Components/controls/LibGeneral.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/controls/LigMessages.h"
#include "platform/ui/Timers.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigMarkup.h"
#include "Components/filters/LigTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"

namespace {
TDateTime WholeDay(TDateTime A) { return TDateTime(std::floor(A.Value())); }
QString DayText(TDateTime A) { return A.ToQDate().toString(QStringLiteral("yyyy-MM-dd")); }

// A number as the user or a layout wrote it, with "," or "."; false when it
// is none.
bool ReadNumber(const QString& S, double& AValue) {
  // "1 234,5" is read as 1234.5; "1,234.5" would end up with two points and is refused.
  QString t = S.trimmed();
  t.replace(u',', u'.');
  t.remove(u' ');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  AValue = v;
  return true;
}

QString ShownNumber(double A, int ADecimals) { return QString::number(A, 'f', ADecimals).replace(u'.', u','); }

// A literal comes back even on failure, so the caller must look at AOk before using it. Hour 8 and
// minute 5 give '08:05'.
QString HourLiteral(const QString& S, bool& AOk) {
  int h = 0, m = 0;
  // Looked for in the original text, because the zeros appended below would lend digits to a text
  // that has none.
  const bool digits = std::any_of(S.begin(), S.end(), [](QChar C) { return C.isDigit(); });
  AOk = digits && ParseTimeText(NormalizeTimeText(S + QStringLiteral(":0000")), h, m);
  return QuotedStr(QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')));
}
// The filter's glyphs, 16 x 16 on white (the transparent colour): a black
// arrow down or up, a green tick.
TBitmap ArrowGlyph(bool ADown) {
  TBitmap b(16, 16);
  b.Transparent = true;
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 16, 16));
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clBlack);
  // The up arrow is the down arrow mirrored by y = 15 - y: 5 becomes 10 and 11 becomes 4.
  if (ADown)
    c.Polygon({TPoint{3, 5}, TPoint{12, 5}, TPoint{8, 11}, TPoint{7, 11}});
  else
    c.Polygon({TPoint{3, 10}, TPoint{12, 10}, TPoint{8, 4}, TPoint{7, 4}});
  return b;
}

TBitmap OkGlyph() {
  TBitmap b(16, 16);
  b.Transparent = true;
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 16, 16));
  c.Pen().SetColor(RGB(0, 128, 0));
  c.Pen().SetWidth(2);
  c.MoveTo(3, 8);
  c.LineTo(6, 12);
  c.LineTo(13, 3);
  return b;
}
}  // namespace

TLigRangeFilter::TLigRangeFilter(TComponent* AOwner) : TLigEdit(AOwner) {}

void TLigRangeFilter::DoCreate() {
  TLigEdit::DoCreate();
  SetUpFilterEdit(*this);
  SetCtWidth(145);
  const TDateTime today = TDateTime::FromQDate(QDate::currentDate());
  // TDateTime counts days, so the limits lie about 30 years back and 20 years ahead.
  FDateMin = TDateTime(today.Value() - 10980);
  FDateMax = TDateTime(today.Value() + 7320);
  FDateFrom = FDateTo = today;
  // Made once and owned by the filter, not by the panel, so their dates outlast each opening. They
  // must exist before RebuildText, which reads them for date types.
  FDatePickFrom = Make<TLigDatePicker>(this);
  FDatePickTo = Make<TLigDatePicker>(this);
  FDatePickFrom->SetCaption(CaptionFrom);
  FDatePickTo->SetCaption(CaptionTo);
  FDatePickFrom->OnChange = [this](TObject*) { TakePickers(); };
  FDatePickTo->OnChange = [this](TObject*) { TakePickers(); };
  FButtonGlyph1 = ArrowGlyph(true);
  FButtonGlyph2 = ArrowGlyph(false);
  FButtonAllGlyph = OkGlyph();
  RebuildText();
}

void TLigRangeFilter::SetButtonGlyph2(const TBitmap& AValue) {
  FButtonGlyph2.Assign(AValue);
  Invalidate();
}

void TLigRangeFilter::SetButtonAllGlyph(const TBitmap& AValue) {
  FButtonAllGlyph.Assign(AValue);
  // The button exists only while the panel is open; otherwise RollDown gives the stored glyph to
  // the next one.
  if (FButtonAll) FButtonAll->SetGlyph(FButtonAllGlyph);
}

void TLigRangeFilter::DoDestroy() {
  // The pickers are the filter's own: they leave an open panel first.
  if (FDropDownForm) {
    ReleaseDropDownWindow(FDropDownForm);
    for (TLigDatePicker* p : {FDatePickFrom, FDatePickTo})
      if (p) p->SetParent(nullptr);
  }
  TLigEdit::DoDestroy();
}

void TLigRangeFilter::SetFilterRangeType(TFilterRangeType AValue) {
  // The panel's fields are built for one type, so an open panel is closed before the type changes.
  RollUp(false);
  FFilterRangeType = AValue;
  RebuildText();
}

void TLigRangeFilter::SetFullRange(bool AValue) {
  if (FFullRange == AValue) return;
  FFullRange = AValue;
  RebuildText();
}

// A full range answers with the limits, while the stored dates wait unchanged until it is switched
// off.
TDateTime TLigRangeFilter::DateFrom() const { return WholeDay(FFullRange ? FDateMin : FDateFrom); }
TDateTime TLigRangeFilter::DateTo() const { return WholeDay(FFullRange ? FDateMax : FDateTo); }

void TLigRangeFilter::SetDateFrom(TDateTime AValue) {
  FDateFrom = WholeDay(std::max(AValue.Value(), FDateMin.Value()));
  // Without this the picker's OnChange would enter TakePickers, which clears FFullRange and calls
  // the setters again.
  FInternalChange = true;
  FDatePickFrom->SetDateTime(FDateFrom);
  FInternalChange = false;
  RebuildText();
}

// The value is capped at FDateMax and then raised to FDateFrom, so the start date has to be set
// first when both change. With a start of 10 May, an end of 1 May becomes 10 May.
void TLigRangeFilter::SetDateTo(TDateTime AValue) {
  double v = std::min(AValue.Value(), FDateMax.Value());
  v = std::max(v, FDateFrom.Value());
  FDateTo = TDateTime(v);
  FInternalChange = true;
  FDatePickTo->SetDateTime(FDateTo);
  FInternalChange = false;
  RebuildText();
}

void TLigRangeFilter::SetDateMin(TDateTime AValue) {
  FDateMin = AValue;
  if (FDateFrom.Value() < FDateMin.Value()) FDateFrom = FDateMin;
}

void TLigRangeFilter::SetDateMax(TDateTime AValue) {
  FDateMax = AValue;
  if (FDateTo.Value() > FDateMax.Value()) FDateTo = FDateMax;
}

// Only the lower limit is applied: with a minimum of 0, -5 becomes 0. It isn't compared with
// FNumberTo.
void TLigRangeFilter::SetNumberFrom(double AValue) {
  FNumberFrom = std::max(AValue, FNumberMin);
  RebuildText();
}

void TLigRangeFilter::SetNumberTo(double AValue) {
  FNumberTo = std::min(AValue, FNumberMax);
  RebuildText();
}

void TLigRangeFilter::SetNumberMin(double AValue) {
  FNumberMin = AValue;
  // Goes through the setter so that the shown text follows the moved bound.
  if (FNumberFrom < FNumberMin) SetNumberFrom(FNumberMin);
}

void TLigRangeFilter::SetNumberMax(double AValue) {
  FNumberMax = AValue;
  if (FNumberTo > FNumberMax) SetNumberTo(FNumberMax);
}

void TLigRangeFilter::SetStringFrom(const QString& AValue) {
  FStringFrom = AValue;
  RebuildText();
}

void TLigRangeFilter::SetStringTo(const QString& AValue) {
  FStringTo = AValue;
  RebuildText();
}

void TLigRangeFilter::SetCaptionAll(const QString& AValue) {
  FCaptionAll = AValue;
  RebuildText();
}

// Bounds 1 and 10 read "1 - 10" as integers and "1,00 - 10,00" as floats. Money, text and hour
// ranges show the strings as typed, and a picker without a date leaves its side empty.
void TLigRangeFilter::RebuildText() {
  QString t;
  auto pickerText = [](const TLigDatePicker* P) {
    const QString s = P->IBDate();
    return s.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : s;
  };
  if (FFullRange) {
    t = FCaptionAll;
  } else {
    switch (FFilterRangeType) {
      case frInteger:
      case frCardinal:
        t = QStringLiteral("%1 - %2").arg(Round(FNumberFrom)).arg(Round(FNumberTo));
        break;
      case frFloat:
      case frFloatNotNegative: t = ShownNumber(FNumberFrom, 2) + QStringLiteral(" - ") + ShownNumber(FNumberTo, 2); break;
      case frDate:
      case frDateTime: t = pickerText(FDatePickFrom) + QStringLiteral("  -  ") + pickerText(FDatePickTo); break;
      default: t = FEditFrom + QStringLiteral("  -  ") + FEditTo; break;
    }
  }
  // Called on the base class by name, so no SetText override further down the hierarchy is run.
  TLigEditable::SetText(t);
  Invalidate();
}

// Runs on each change in the panel's edits. The typed strings are kept as they are, so the panel
// can show them again, while the numeric bounds are limited by the setters.
void TLigRangeFilter::TakeEdits(const QString& AFrom, const QString& ATo) {
  FEditFrom = AFrom;
  FEditTo = ATo;
  FFullRange = false;
  double a = 0, b = 0;
  switch (FFilterRangeType) {
    case frInteger:
    case frCardinal:
      // The result isn't needed: an empty or half-typed text leaves 0, which SetNumberFrom then
      // raises to FNumberMin if that is higher.
      ReadNumber(AFrom, a);
      ReadNumber(ATo, b);
      SetNumberFrom(double(Round(a)));
      SetNumberTo(double(Round(b)));
      break;
    case frDate:
    // Date bounds come in through TakePickers instead.
    case frDateTime: break;
    case frString:
    case frHour:
      FStringFrom = AFrom;
      FStringTo = ATo;
      break;
    default:
      ReadNumber(AFrom, a);
      ReadNumber(ATo, b);
      SetNumberFrom(a);
      SetNumberTo(b);
      break;
  }
  RebuildText();
}

void TLigRangeFilter::TakePickers() {
  if (FInternalChange || !IsDateType()) return;
  FFullRange = false;
  QDate d;
  auto take = [&](TLigDatePicker* P, bool AFrom) {
    const QString s = P->IBDate();
    // A date still being typed is skipped and the former bound stays.
    if (s.size() != 10 || !ParseDateText(s, d)) return;
    double v = TDateTime::FromQDate(d).Value();
    // std::clamp requires FDateMin not to exceed FDateMax.
    v = std::clamp(v, FDateMin.Value(), FDateMax.Value());
    if (AFrom)
      SetDateFrom(TDateTime(v));
    else
      SetDateTo(TDateTime(v));
  };
  // The start goes first because SetDateTo measures the end against it. An end before the start is
  // raised to it, and the setter writes the corrected date back into the picker.
  take(FDatePickFrom, true);
  take(FDatePickTo, false);
  RebuildText();
}

void TLigRangeFilter::ChooseAll() {
  // Empties the edits for the next opening of the panel; the numeric and date bounds stay stored.
  FEditFrom.clear();
  FEditTo.clear();
  SetFullRange(true);
  UpdateModified();
  if (OnCloseUp) OnCloseUp(this);
}

// Both ends are inclusive: 1 to 10 on field F adds " and (F>=1) and (F<=10)". A hidden control or
// a full range adds no condition.
void TLigRangeFilter::BuildFilter(const QString& AFieldName, QString& AFilter) const {
  if (!Visible()) return;
  StripFilterJoin(AFilter);
  if (!FFullRange) {
    const QString& F = AFieldName;
    auto pair = [&](const QString& A, const QString& B) {
      // The three-argument form of arg replaces all the markers in one pass, so a "%2" inside a
      // user's text isn't taken for a marker.
      return QStringLiteral(" and (%1>=%2) and (%1<=%3)").arg(F, A, B);
    };
    switch (FFilterRangeType) {
      case frFloat:
      case frFloatNotNegative: AFilter += pair(FloatAsStrDot(FNumberFrom, 3), FloatAsStrDot(FNumberTo, 3)); break;
      case frDate: AFilter += pair(QuotedStr(DayText(DateFrom())), QuotedStr(DayText(DateTo()))); break;
      case frDateTime:
        // The last day counts in full: the bounds run from its first day's midnight to the last
        // day's final second.
        AFilter += pair(QuotedStr(DayText(DateFrom()) + QStringLiteral(" 00:00:00")),
                        QuotedStr(DayText(DateTo()) + QStringLiteral(" 23:59:59")));
        break;
      case frString: AFilter += pair(QuotedStr(FStringFrom), QuotedStr(FStringTo)); break;
      case frInteger:
      case frCardinal: AFilter += pair(QString::number(Round(FNumberFrom)), QString::number(Round(FNumberTo))); break;
      case frMoney:
      case frMoneyPositive: AFilter += pair(FloatAsStrDot(FNumberFrom, 2), FloatAsStrDot(FNumberTo, 2)); break;
      case frHour: {
        bool okA = false, okB = false;
        const QString a = HourLiteral(FStringFrom, okA), b = HourLiteral(FStringTo, okB);
        // One unreadable hour drops the whole condition, not just its own side.
        if (okA && okB) AFilter += pair(a, b);
        break;
      }
    }
  }
  StripFilterJoin(AFilter);
}

// Unlike ChooseAll, this keeps the typed strings and doesn't raise OnCloseUp.
void TLigRangeFilter::Reset() {
  SetFullRange(true);
  UpdateModified();
}

void TLigRangeFilter::ResetAll() { RebuildText(); }

// Stores either the "all" caption or "from - to", the form that LoadLayout takes apart.
void TLigRangeFilter::SaveLayout(QString& ALayout) {
  if (!SaveFilter) return;
  QString v;
  if (FFullRange)
    v = FCaptionAll;
  else if (IsDateType())
    v = FDatePickFrom->IBDate() + QStringLiteral(" - ") + FDatePickTo->IBDate();
  else
    v = FEditFrom + QStringLiteral(" - ") + FEditTo;
  WriteLayoutEntry(this, LayoutOwnerText(this), v, ALayout);
}

void TLigRangeFilter::LoadLayout(const QString& ALayout) {
  if (!SaveFilter) return;
  const QString v = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout);
  if (v.isEmpty()) return;
  // Muted for the whole load: otherwise filling the first picker could pair the new start with the
  // old end.
  FInternalChange = true;
  // The spaces tell the separator from the hyphens in dates: "2024-01-01 - 2024-01-31" is cut at
  // position 10, and the second part begins at 13.
  const int sep = v.indexOf(QLatin1String(" - "));
  const QString a = sep < 0 ? QString() : v.left(sep).trimmed();
  const QString b = sep < 0 ? QString() : v.mid(sep + 3).trimmed();
  bool full = v.compare(FCaptionAll, Qt::CaseInsensitive) == 0;
  if (IsDateType()) {
    QDate da, db;
    // A part that is empty, null or no date restores the full range.
    if (full || !ParseDateText(a, da) || !ParseDateText(b, db)) {
      full = true;
      FDatePickFrom->SetDateTime(TDateTime::FromQDate(QDate::currentDate()));
      FDatePickTo->SetDateTime(TDateTime::FromQDate(QDate::currentDate()));
    } else {
      FDatePickFrom->SetIBDate(a);
      FDatePickTo->SetIBDate(b);
      FDateFrom = TDateTime::FromQDate(da);
      FDateTo = TDateTime::FromQDate(db);
    }
  } else if (!full) {
    double na = 0, nb = 0;
    const bool numeric = FFilterRangeType != frString && FFilterRangeType != frHour;
    // Number types need two readable numbers; text and hour ranges accept any two parts. A value
    // without the separator falls back to the full range.
    if (sep < 0 || (numeric && (!ReadNumber(a, na) || !ReadNumber(b, nb)))) {
      full = true;
    } else {
      FEditFrom = a;
      FEditTo = b;
      FStringFrom = a;
      FStringTo = b;
      FNumberFrom = std::max(na, FNumberMin);
      FNumberTo = std::min(nb, FNumberMax);
    }
  }
  FFullRange = full;
  FInternalChange = false;
  RebuildText();
  // Taken after RebuildText so that the restored line becomes the baseline and isn't later seen as
  // a change.
  FstrRange = FstrRangePrev = Text();
}

void TLigRangeFilter::SetModified(bool AValue) {
  // Before the early return, so that clearing an already clear flag still accepts the present
  // range.
  if (!AValue) FstrRangePrev = Text();
  if (FModified == AValue) return;
  FModified = AValue;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

// The shown line stands for the whole range, so bringing back the former range clears the flag
// again.
void TLigRangeFilter::UpdateModified() {
  const bool now = Text() != FstrRangePrev;
  if (now == FModified) return;
  FModified = now;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

void TLigRangeFilter::DoEnter() {
  TLigEdit::DoEnter();
  // A pending change keeps its older baseline when the field is entered again.
  if (!FModified) FstrRangePrev = Text();
}

void TLigRangeFilter::DoPaint() {
  if (Creating()) return;
  TLigEdit::DoPaint();
  DrawEditDropButton(this, EffectiveBevelKind());
}

// ---------------------------------------------------------------- panel

namespace {
TEditDataType EditTypeOf(TFilterRangeType AType) {
  switch (AType) {
    case frInteger: return edtInteger;
    case frCardinal: return edtCardinal;
    case frFloat: return edtFloat;
    case frFloatNotNegative: return edtFloatPositive;
    case frMoney: return edtMoney;
    case frMoneyPositive: return edtMoneyPositive;
    // Texts and hours are typed freely; date types don't get here, since RollDown gives them
    // pickers.
    default: return edtString;
  }
}
}  // namespace

// Builds the panel anew at each opening. Only a missing window ends the work, because the other
// controls need it as their parent.
void TLigRangeFilter::RollDown() {
  if (FDropDownForm) return;
  // Each step of building the panel reports its own code; a failed step
  // leaves the others to run, so the filter stays usable.
  auto step = [](const char* ACode, const std::function<void()>& AStep) {
    try {
      AStep();
      return true;
    } catch (const Exception& E) {
      MsgError(QStringLiteral("%1: %2").arg(QLatin1String(ACode), E.Message()));
    } catch (const std::exception& E) {
      MsgError(QStringLiteral("%1: %2").arg(QLatin1String(ACode), QString::fromUtf8(E.what())));
    }
    return false;
  };
  const int w = std::max(CtWidth(), 180);
  // The extra 23 pixels are the height of the "all" button.
  const int h = ButtonAllVisible ? 113 : 90;
  if (!step("#001", [&] {
        FDropDownForm = MakeDropDownWindow<TLigForm>(this, [this] { DropDownClosed(); }, true);
        if (FDropDownForm) FDropDownForm->SetColor(RGB(210, 210, 250));
      }) ||
      !FDropDownForm)
    return;
  step("#003", [&] {
    FDescr = Make<TLigLabel>(FDropDownForm);
    FDescr->SetParent(FDropDownForm);
    FDescr->SetCaption(QStringLiteral("Wybierz zakres:"));
    FDescr->Font().SetStyle(fsBold);
    FDescr->Font().SetSize(Font().Size() + 1);
    FDescr->SetBounds(5, 2, w - 11, 18);
  });
  step("#003 b", [&] {
    FShapeLine = Make<TShape>(FDropDownForm);
    FShapeLine->SetParent(FDropDownForm);
    FShapeLine->Pen().SetColor(clBtnShadow);
    FShapeLine->SetBounds(5, 20, w - 11, 1);
  });
  TControl* fieldFrom = nullptr;
  if (IsDateType()) {
    step("#004", [&] {
      // The existing pickers are moved into the panel with their dates; DropDownClosed takes them
      // out again.
      for (TLigDatePicker* p : {FDatePickFrom, FDatePickTo}) {
        p->SetParent(FDropDownForm);
        p->SetVisible(true);
        p->SetCtX(50);
      }
      FDatePickFrom->SetTabOrder(2);
      FDatePickTo->SetTabOrder(3);
      FDatePickFrom->SetBounds(5, 27, w - 11, 23);
      FDatePickTo->SetBounds(5, 52, w - 11, 23);
      fieldFrom = FDatePickFrom;
    });
  } else {
    step("#005", [&] {
      // These belong to the panel and vanish with it; FEditFrom and FEditTo carry their texts to
      // the next opening.
      FEditFromCtl = Make<TLigEdit>(FDropDownForm);
      FEditToCtl = Make<TLigEdit>(FDropDownForm);
      int order = 0;
      for (TLigEdit* e : {FEditFromCtl, FEditToCtl}) {
        e->SetParent(FDropDownForm);
        e->SetDataType(EditTypeOf(FFilterRangeType));
        e->SetMaxLength(12);
        e->SetCaption(order == 0 ? CaptionFrom : CaptionTo);
        e->SetBounds(5, order == 0 ? 27 : 52, w - 11, 23);
        e->SetCtX(50);
        // The increment has to come last, since the caption and position above test order for 0.
        e->SetTabOrder(order++);
        e->OnChange = [this](TObject*) {
          if (!FInternalChange && FEditFromCtl && FEditToCtl) TakeEdits(FEditFromCtl->Text(), FEditToCtl->Text());
        };
      }
      // Unmuted, filling the first edit could call TakeEdits while the second is still empty and
      // so wipe FEditTo before it is shown.
      FInternalChange = true;
      FEditFromCtl->SetText(FEditFrom);
      FEditToCtl->SetText(FEditTo);
      FInternalChange = false;
      fieldFrom = FEditFromCtl;
    });
  }
  if (ButtonAllVisible)
    step("#007", [&] {
      FButtonAll = Make<TLigBitBtn>(FDropDownForm);
      FButtonAll->SetParent(FDropDownForm);
      FButtonAll->SetCaption(FCaptionAll.trimmed().isEmpty() ? QStringLiteral("Wszystko") : FCaptionAll);
      FButtonAll->SetGlyph(FButtonAllGlyph);
      // The top is 83, 8 pixels below the second field; at the least width of 180 the button spans
      // 92 to 167.
      FButtonAll->SetBounds(w - 88, 52 + 23 + 8, 75, 23);
      FButtonAll->SetTabOrder(4);
      FButtonAll->OnClick = [this](TObject*) {
        // Chosen before closing, so that DropDownClosed already finds the "all" text when it
        // updates the flag.
        ChooseAll();
        RollUp(true);
      };
    });
  step("#022", [&] {
    int pw = w, ph = h;
    TPoint pos = ClientToScreen(TPoint{CtLeft(), CtTop()});
    FitDropDownToScreen(this, pos, pw, ph);
    FDropDownForm->SetBounds(pos.X, pos.Y, pw, ph);
    FstrRange = Text();
    FDropDownForm->Show();
    // Focus is given once the window is shown. If building the fields failed, fieldFrom is null,
    // the cast yields null and no focus is set.
    if (auto* f = dynamic_cast<TLigCustomFocusable*>(fieldFrom)) f->SetFocus();
  });
}

// Runs as the window's close callback. The pickers are detached before the pointers are cleared,
// so they don't go down with the window; clearing the rest keeps later calls from reaching
// controls that no longer exist.
void TLigRangeFilter::DropDownClosed() {
  for (TLigDatePicker* p : {FDatePickFrom, FDatePickTo})
    if (p) p->SetParent(nullptr);
  FDropDownForm = nullptr;
  FEditFromCtl = FEditToCtl = nullptr;
  FButtonAll = nullptr;
  FDescr = nullptr;
  FShapeLine = nullptr;
  FCloseTC = GetTickCount();
  FstrRange = Text();
  UpdateModified();
  if (OnCloseUp) OnCloseUp(this);
}

// Only asks the window to close; the cleanup is left to DropDownClosed. Does nothing when no panel
// is open.
void TLigRangeFilter::RollUp(bool AFocusSelf) {
  if (!FDropDownForm) return;
  FDropDownForm->Close();
  if (AFocusSelf) SetFocus();
}

void TLigRangeFilter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigEditable::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FDropDownForm)
    RollUp(true);
  else if (GetTickCount() - FCloseTC >= 100)
    RollDown();
}
