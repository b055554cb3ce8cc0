/*
 * Builds the frames in which a user enters report parameters: one value with an optional
 * comparison operator, a choice from a list, or a range of dates. The value frame creates every
 * editor at once, hidden, and SetVariableType shows the one that fits. Filling, layout and reading
 * all branch on that type, so it must be set before them. SetParDescription then settles the
 * vertical positions and the frame's height, and PrepareLayout the horizontal ones, lining up the
 * operator buttons that are visible by then.
 */
#include "printouts/windows/MonitFrames.h"

#include <algorithm>
#include <cstdlib>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"

namespace {

// Entry i names the enumeration value i + 1, so the order must follow TMonitVariableType.
const char* const TypeNames[] = {"DATE",   "DATE_PL", "DATE_FROM", "DATE_TO",  "INTEGER",  "CARDINAL",
                                 "FLOAT",  "STRING",  "BOOL",      "COMBO",    "COMBOLIST", "DB_COMBO",
                                 "MEMO"};

TLigMemo* DescriptionMemo(TComponent* AOwner, TWinControl* AParent) {
  auto* m = PlaceControl<TLigMemo>(AOwner, AParent, "mDescription");
  m->SetReadOnly(true);
  m->SetWordWrap(true);
  m->SetBevelKind(bkNone);
  m->SetBounds(8, 4, 400, 20);
  return m;
}

TLigPanel* MainPanel(TComponent* AOwner, TWinControl* AParent) {
  auto* p = PlaceControl<TLigPanel>(AOwner, AParent, "pMain");
  p->SetAlign(alClient);
  return p;
}

bool IsDateType(TMonitVariableType T) { return T == mvtDate || T == mvtDatePL || T == mvtDateFrom || T == mvtDateTo; }

}  // namespace

// Blanks around the name and its letter case do not matter. " date_pl " matches entry 1 and gives
// the type of value 2; an unknown name gives mvtNone, a frame without an editor.
TMonitVariableType MonitVariableTypeByName(const QString& AName) {
  const QString name = AName.trimmed().toUpper();
  for (int i = 0; i < int(std::size(TypeNames)); ++i)
    if (name == QLatin1String(TypeNames[i])) return TMonitVariableType(i + 1);
  return mvtNone;
}

// Estimates the height from the width of the text set on one line. A text of 900 pixels in a width
// of 400 gives 900 / 400 = 2, plus 2 makes 4 lines; the extra two cover the cut-off remainder and
// the space lost to word wrap. The form's canvas and font are used when there is a form, else
// those of the control.
int MonitDescriptionHeight(TControl* AOn, const QString& AText, int AWidth) {
  TCustomForm* form = GetParentForm(AOn);
  TControl* measure = form ? static_cast<TControl*>(form) : AOn;
  const int width = measure->Canvas().TextWidth(AText);
  // A font height may be negative, which in the VCL convention means character height, hence the
  // absolute value. The lower bound of 1 avoids a division by zero.
  return (width / std::max(1, AWidth) + 2) * std::abs(measure->Font().Height());
}

int LayoutMonitDescription(TLigFrame* AFrame, TLigMemo* AMemo, const QString& AText) {
  AMemo->SetBevelKind(bkNone);
  AMemo->SetText(AText);
  // The width has to be set before the height is estimated, since the estimate depends on it.
  AMemo->SetWidth(std::max(10, AFrame->Width() - 2 * AMemo->Left() - 4));
  const int h = MonitDescriptionHeight(AFrame, AText, AMemo->Width());
  AMemo->SetHeight(h + 2);
  AFrame->SetHeight(h + 46);
  // Returns the bare text height, without the 2 pixels added to the memo: for h = 52 the memo gets
  // 54 and the frame 98.
  return h;
}

// ------------------------------------------------------------ value frame

TframeMonitValue::TframeMonitValue(TComponent* AOwner) : TLigFrame(AOwner) {
  SetBounds(0, 0, 450, 60);
  pMain = MainPanel(this, this);
  mDescription = DescriptionMemo(this, pMain);
  eInteger = PlaceControl<TLigEdit>(this, pMain, "eInteger");
  eInteger->SetDataType(edtInteger);
  eFloat = PlaceControl<TLigEdit>(this, pMain, "eFloat");
  eFloat->SetDataType(edtFloat);
  eFloat->SetCtX(57);
  eString = PlaceControl<TLigEdit>(this, pMain, "eString");
  eString->SetAcceptQuote(true);
  DatePicker = PlaceControl<TLigDatePicker>(this, pMain, "DatePicker");
  chbBool = PlaceControl<TLigCheckBox>(this, pMain, "chbBool");
  Combo = PlaceControl<TLigComboBox>(this, pMain, "Combo");
  mInfo = PlaceControl<TLigMemo>(this, pMain, "mInfo");
  mInfo->SetHeight(60);
  const char* names[] = {"btnOperLE", "btnOperL", "btnOperEQ", "btnOperNE", "btnOperG", "btnOperGE"};
  const char* texts[] = {"<=", "<", "=", "<>", ">", ">="};
  // Addresses of the members, so that the loop can fill them; the three arrays must stay in the
  // same order.
  TLigSpeedButton** buttons[] = {&btnOperLE, &btnOperL, &btnOperEQ, &btnOperNE, &btnOperG, &btnOperGE};
  for (int i = 0; i < 6; ++i) {
    TLigSpeedButton* b = PlaceControl<TLigSpeedButton>(this, pMain, names[i]);
    b->SetCaption(QString::fromLatin1(texts[i]));
    // A shared non-zero group makes the buttons exclude each other: pressing one releases the
    // rest.
    b->SetGroupIndex(1);
    b->SetBounds(300 + 24 * i, 20, 23, 22);
    *buttons[i] = b;
  }
  btnOperEQ->SetDown(true);
  for (TControl* c : std::initializer_list<TControl*>{eInteger, eFloat, eString, DatePicker, chbBool, Combo, mInfo})
    c->SetVisible(false);
}

// The order fixes the bits of ShowOperatorsButtons: bit 0 is "<=", bit 5 is ">=".
std::vector<TLigSpeedButton*> TframeMonitValue::OperatorButtons() const {
  return {btnOperLE, btnOperL, btnOperEQ, btnOperNE, btnOperG, btnOperGE};
}

// Several types share an editor. The result is null for mvtNone, so callers have to test it.
TControl* TframeMonitValue::Editor() const {
  switch (FVariableType) {
    case mvtDate: case mvtDatePL: case mvtDateFrom: case mvtDateTo: return DatePicker;
    case mvtInteger: case mvtCardinal: return eInteger;
    case mvtFloat: return eFloat;
    case mvtString: return eString;
    case mvtBool: return chbBool;
    case mvtCombo: case mvtComboList: case mvtDBCombo: return Combo;
    case mvtMemo: return mInfo;
    case mvtNone: break;
  }
  return nullptr;
}

void TframeMonitValue::SetVariableType(TMonitVariableType AType) {
  FVariableType = AType;
  // Hides all of them first, so that a change of type does not leave the former editor on screen.
  for (TControl* c : std::initializer_list<TControl*>{eInteger, eFloat, eString, DatePicker, chbBool, Combo, mInfo})
    c->SetVisible(false);
  // One control serves both whole-number types, so its data type is set in either direction.
  if (AType == mvtCardinal) eInteger->SetDataType(edtCardinal);
  if (AType == mvtInteger) eInteger->SetDataType(edtInteger);
  // A mvtCombo accepts typed text, and GetValue returns that text; the other two allow only a
  // choice from the list, and GetValue returns its key.
  if (AType == mvtCombo) Combo->SetStyle(csDropDown);
  if (AType == mvtComboList || AType == mvtDBCombo) Combo->SetStyle(csDropDownList);
  if (TControl* e = Editor()) e->SetVisible(true);
  if (AType == mvtNone) {
    mDescription->Font().SetStyle(fsBold);
    HideOperatorsButtons();
  }
}

void TframeMonitValue::SetParCaption(const QString& AParCaption) {
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{eFloat, eString, eInteger, DatePicker, Combo})
    e->SetCaption(AParCaption.left(40));
  chbBool->SetCaption(AParCaption.left(75));
}

// Takes back the 2 pixels that SetParDescription adds to the measured height; -5 is the same start
// value it uses when there is no description.
int TframeMonitValue::EditorsTop() const { return mDescription->Height() > 0 ? mDescription->Height() - 2 : -5; }

void TframeMonitValue::SetParDescription(const QString& AParDescr) {
  // Without a parent form nothing is changed, not even the text, so the frame must be placed on a
  // form before this call.
  if (!GetParentForm(this)) return;
  // With no description h stays -5: the editors land at 5 and an ordinary frame is 35 high. A
  // measured height of 52 gives h = 54, editors at 64 and a frame of 99.
  int h = -5;
  if (!AParDescr.trimmed().isEmpty()) {
    mDescription->SetText(AParDescr);
    h = MonitDescriptionHeight(this, AParDescr, std::max(1, mDescription->Width())) + 2;
    mDescription->SetHeight(h);
  } else {
    mDescription->SetText(QString());
    mDescription->SetHeight(0);
  }
  for (TControl* c : std::initializer_list<TControl*>{eInteger, eFloat, eString, DatePicker, chbBool, Combo})
    c->SetTop(h + 10);
  for (TLigSpeedButton* b : OperatorButtons()) b->SetTop(h + 10);
  mInfo->SetTop(h + 3);
  const bool described = !AParDescr.trimmed().isEmpty();
  if (FVariableType == mvtNone)
    SetHeight(h + 13);
  else if (FVariableType == mvtMemo)
    SetHeight(h + mInfo->Height() + 15);
  else
    SetHeight(h + (described ? 45 : 40));
}

void TframeMonitValue::HideOperatorsButtons() {
  for (TLigSpeedButton* b : OperatorButtons()) b->SetVisible(false);
}

void TframeMonitValue::ShowOperatorsButtons(int ABits) {
  const std::vector<TLigSpeedButton*> buttons = OperatorButtons();
  // ABits = 5 shows "<=" (bit 0) and "=" (bit 2).
  for (int i = 0; i < 6; ++i) buttons[size_t(i)]->SetVisible((ABits & (1 << i)) != 0);
  // "=" is pressed even when its own button is hidden, so Operator() starts from a known answer.
  btnOperEQ->SetDown(true);
}

void TframeMonitValue::SetComboItems(const QString& AItems, const QString& AKeyItems) {
  if (FVariableType != mvtCombo && FVariableType != mvtComboList && FVariableType != mvtDBCombo) return;
  // An empty item text leaves the present items alone instead of clearing the list.
  if (AItems.trimmed().isEmpty()) return;
  Combo->Clear();
  const QStringList items = AItems.split(u'|');
  // With no keys at all, each item's index becomes its key: "A|B" gets "0" and "1". When some keys
  // are given but too few, the items left over get an empty key.
  const QStringList keys = AKeyItems.isEmpty() ? QStringList() : AKeyItems.split(u'|');
  for (int i = 0; i < items.size(); ++i)
    Combo->AddItem(items[i], AKeyItems.isEmpty() ? QString::number(i) : keys.value(i));
  // Selects the first item, so that there is a choice to read before the user touches the list.
  Combo->SetItemIndex(0);
}

void TframeMonitValue::SetInitValue(const QString& AInitVal) {
  const TDateTime now = TFunctions::GetServerTime();
  DatePicker->SetDateTime(now);
  if (IsDateType(FVariableType)) {
    const QString t = AInitVal.trimmed();
    // An empty or NULL start value means no date, so the picker is cleared rather than given
    // today's.
    if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
      DatePicker->Clear();
      return;
    }
    TDateTime fallback = Date();
    // A TDateTime counts days, so one day less 1/86400 is 23:59:59 today. It is used only when the
    // text cannot be read as a date.
    if (FVariableType == mvtDateTo) fallback = TDateTime(double(Date()) + 1 - 1.0 / 86400);
    DatePicker->SetDateTime(StrToDateDef(t, fallback));
    return;
  }
  switch (FVariableType) {
    case mvtInteger: case mvtCardinal: eInteger->SetText(AInitVal); break;
    case mvtFloat: eFloat->SetText(AInitVal); break;
    case mvtString: eString->SetText(AInitVal); break;
    case mvtBool: {
      const QString t = AInitVal.trimmed().toUpper();
      const QString yes = chbBool->GetCharTrue().toUpper();
      // Checked when the text begins with "1" or with the first letter of the control's own true
      // text. That text must not be empty, because every string starts with an empty one.
      chbBool->SetChecked(!t.isEmpty() && (t.left(1) == u"1" || (!yes.isEmpty() && t.startsWith(yes.left(1)))));
      break;
    }
    case mvtMemo: mInfo->SetText(AInitVal); break;
    // The combo types take nothing from the start value; they keep the item selected by
    // SetComboItems.
    default: break;
  }
}

// Call it after SetVariableType and ShowOperatorsButtons: the place of the buttons depends on the
// current editor and on which of them are visible.
void TframeMonitValue::PrepareLayout() {
  mDescription->SetColor(pMain->Color());
  const int left = std::max(10, eFloat->Left());
  for (TControl* c : std::initializer_list<TControl*>{eFloat, Combo, eString, eInteger, DatePicker}) c->SetLeft(left);
  mInfo->SetLeft(mDescription->Left());
  chbBool->SetLeft(30);
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{eFloat, Combo, eString, eInteger})
    e->SetWidth(std::min(e->CtX() + e->CtWidth(), Width() - e->Left() - 20));
  // Must follow the loop above, as the field is fitted to the width just set there.
  eString->SetCtWidth(std::max(10, eString->Width() - eString->CtX()));
  mInfo->SetWidth(std::min(mInfo->Width(), Width() - mInfo->Left() - 10));
  DatePicker->SetWidth(std::min(DatePicker->Width(), Width() - DatePicker->Left() - 20));
  // The right edge of the widest editor serves only when the type has no editor; otherwise the
  // next statement replaces it.
  int x = std::max({eFloat->Left() + eFloat->Width(), Combo->Left() + Combo->Width(), eString->Left() + eString->Width(),
                    eInteger->Left() + eInteger->Width(), DatePicker->Left() + DatePicker->Width()}) +
          8;
  if (TControl* e = Editor()) x = e->Left() + e->Width() + 8;
  for (TLigSpeedButton* b : OperatorButtons())
    if (b->Visible()) {
      // Only visible buttons take up a place, so hidden ones leave no gaps: an editor at 10 with a
      // width of 200 puts them at 218, 242 and so on.
      b->SetLeft(x);
      x += 24;
    }
}

QString TframeMonitValue::GetValue() const {
  switch (FVariableType) {
    case mvtNone: return QString();
    case mvtDate: return DatePicker->IBDate();
    case mvtDatePL: return FormatDateTime(QStringLiteral("dd-mm-yyyy"), DatePicker->DateTime());
    case mvtDateFrom:
    // The time of day is dropped here, so the 23:59:59 that SetInitValue may give a mvtDateTo does
    // not reach the value.
    case mvtDateTo: return FormatDateTime(QStringLiteral("yyyy-mm-dd"), DatePicker->DateTime());
    case mvtInteger: case mvtCardinal: return eInteger->Text();
    case mvtFloat: return eFloat->Text();
    case mvtString: return eString->Text();
    case mvtBool: return chbBool->IBBool();
    case mvtCombo: return Combo->Text();
    case mvtComboList: case mvtDBCombo: return Combo->SelectedKey();
    case mvtMemo: {
      QStringList lines;
      for (int i = 0; i < mInfo->Lines().Count(); ++i) lines << mInfo->Lines()[i];
      // The breaks stand between the lines only; none follows the last one.
      return lines.join(QStringLiteral("\r\n"));
    }
  }
  return QString();
}

// A mvtDBCombo yields a key as its value, so its visible text is returned here instead. For other
// types the two are the same.
QString TframeMonitValue::GetShowedValue() const {
  if (FVariableType == mvtDBCombo) return Combo->Text();
  return GetValue();
}

QString TframeMonitValue::Operator() const {
  // "=" is not in the list because it is the answer when none of these is pressed.
  const std::pair<TLigSpeedButton*, const char*> ops[] = {
      {btnOperLE, "<="}, {btnOperL, "<"}, {btnOperNE, "<>"}, {btnOperG, ">"}, {btnOperGE, ">="}};
  for (const auto& [b, t] : ops)
    if (b->Down()) return QString::fromLatin1(t);
  return QStringLiteral("=");
}

void TframeMonitValue::Resize() {
  TLigFrame::Resize();
  // The memo exists only once the constructor has placed it, so an earlier resize has to pass it
  // by. The height is not estimated again; after a change of width that takes another
  // SetParDescription.
  if (mDescription) mDescription->SetWidth(std::max(10, Width() - 2 * mDescription->Left() - 4));
}

// ------------------------------------------------------------- list frame

TframeMonitList::TframeMonitList(TComponent* AOwner) : TLigFrame(AOwner) {
  SetBounds(0, 0, 450, 60);
  pMain = MainPanel(this, this);
  mDescription = DescriptionMemo(this, pMain);
  mDescription->SetColor(pMain->Color());
  ComboBox = PlaceControl<TLigComboBox>(this, pMain, "ComboBox");
  // The user can only pick an item here, not type one.
  ComboBox->SetStyle(csDropDownList);
  ComboBox->SetLeft(10);
}

// ------------------------------------------------------- date range frame

TframeMonitDateRange::TframeMonitDateRange(TComponent* AOwner) : TLigFrame(AOwner) {
  SetBounds(0, 0, 450, 60);
  pMain = MainPanel(this, this);
  mDescription = DescriptionMemo(this, pMain);
  mDescription->SetColor(pMain->Color());
  lCaption = PlaceControl<TLigLabel>(this, pMain, "lCaption");
  lCaption->SetLeft(10);
  lFromStr = PlaceControl<TLigLabel>(this, pMain, "lFromStr");
  lFromStr->SetCaption(QStringLiteral("od"));
  lToStr = PlaceControl<TLigLabel>(this, pMain, "lToStr");
  lToStr->SetCaption(QStringLiteral("do"));
  dtpFrom = PlaceControl<TLigDatePicker>(this, pMain, "dtpFrom");
  dtpTo = PlaceControl<TLigDatePicker>(this, pMain, "dtpTo");
  // Both ends start at today, so the range first covers a single day.
  dtpFrom->SetDateTime(Date());
  dtpTo->SetDateTime(Date());
}
