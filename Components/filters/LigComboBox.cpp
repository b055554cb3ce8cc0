/*
 * Holds shown texts and keys in two lists matched by position, with FItemIndex pointing into both.
 * Picks from the popup or the arrow keys go through SetItemIndexCh, which calls SetItemIndex and
 * then raises the events; SetItemIndex in turn relies on StoreText to settle the index against
 * keys or text. SelectItemByKey sets text and index itself and switches to an error state when the
 * key is unknown. DropDown builds the popup, CloseUp shuts it, and FStartingItemIndex serves
 * Escape. The modified flag compares the text with FPreviousText, a baseline moved by
 * SetModified(false), DoEnter and LoadLayout.
 */
#include "Components/filters/LigComboBox.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Timers.h"

const QString TLigComboBox::ErrorText = QStringLiteral("!! Błąd !!");

TLigComboBox::TLigComboBox(TComponent* AOwner) : TLigEdit(AOwner) {
  FItems = std::make_unique<TStringList>();
  FKeyItems = std::make_unique<TStringList>();
}

TLigComboBox::~TLigComboBox() = default;

void TLigComboBox::DoCreate() {
  TLigEdit::DoCreate();
  UseCarret = false;
  // The margin of 21 is the strip of the drop button. MouseDown tests the same 21 from CtRight, so
  // the two numbers have to change together.
  SetMarginRight(21);
  FItemIndex = -1;
  FStyle = csDropDownList;
  FDropDownCount = 12;
  FPrevColor = Color();
  SetCtWidth(180);
}

void TLigComboBox::DoDestroy() {
  // The callback given to the window in DropDown captures this, so an open window is released
  // before the base class takes the control apart.
  ReleaseDropDownWindow(FComboForm);
  TLigEdit::DoDestroy();
}

void TLigComboBox::SetIsFilter(bool AValue) {
  FIsFilter = AValue;
  CaptionSpace = !AValue;
  Invalidate();
}

// Fills the key list with empty keys up to the length of the item list; surplus keys stay. AddItem
// and InsertItem call it first, so that a new key lands on the index of its text even when earlier
// items came from SetItems without keys.
void TLigComboBox::PadKeys() {
  while (FKeyItems->Count() < FItems->Count()) FKeyItems->Add(QString());
}

// Compares without regard to case, so "a" and "A" are a repeat, and so are two empty keys left by
// PadKeys. An empty list counts as distinct.
bool TLigComboBox::KeysDistinct() const {
  QStringList seen;
  for (int i = 0; i < FKeyItems->Count(); ++i) {
    const QString k = FKeyItems->Get(i).toUpper();
    if (seen.contains(k)) return false;
    seen << k;
  }
  return true;
}

void TLigComboBox::EnterErrorState() {
  // The colour is saved on the first entry only: after two failed lookups in a row ErrorColor
  // would otherwise be saved as the colour to go back to.
  if (!FErrorState) FPrevColor = Color();
  FErrorState = true;
  TLigEditable::SetText(ErrorText);
  SetColor(ErrorColor);
  FItemIndex = -1;
}

void TLigComboBox::LeaveErrorState() {
  if (!FErrorState) return;
  FErrorState = false;
  SetColor(FPrevColor);
}

// The list style finds its choice again by text, so the index follows an item that moved and
// becomes -1 when the text is gone. The other styles keep their index, and the keys are not
// touched here.
void TLigComboBox::SetItems(const TStrings& AItems) {
  FItems->Assign(AItems);
  if (FStyle == csDropDownList) {
    int found = -1;
    for (int i = 0; i < FItems->Count() && found < 0; ++i)
      if (FItems->Get(i).compare(Text(), Qt::CaseInsensitive) == 0) found = i;
    FItemIndex = found;
  }
  Invalidate();
}

void TLigComboBox::SetKeyItems(const TStrings& AKeys) { FKeyItems->Assign(AKeys); }

// Settles FItemIndex after the base class has taken the text. With distinct keys the key of the
// current index decides and the text is not compared: with keys "1", "2" and index 1, the key "2"
// is found at 1 again. That is why SetItemIndex sets FItemIndex before it calls this.
void TLigComboBox::StoreText(const QString& S) {
  TLigEdit::StoreText(S);
  const QString t = StoredText();
  int index = 0;
  const bool distinct = KeysDistinct();
  if (distinct) index = FKeyItems->IndexOf(SelectedKey());
  // Without a usable key the first item with the same text is taken instead. Repeated keys end
  // here too, since a key lookup could not tell their items apart.
  if (SelectedKey() == QLatin1String("NULL") || !distinct) {
    index = -1;
    for (int i = 0; i < FItems->Count() && index < 0; ++i)
      if (FItems->Get(i).compare(t, Qt::CaseInsensitive) == 0) index = i;
  }
  // A text that matches nothing leaves the old index in place; an empty text takes the lookup's
  // result even when that is -1.
  if (index >= 0 || t.isEmpty()) FItemIndex = index;
  LeaveErrorState();
  Invalidate();
}

void TLigComboBox::SetValue(double AValue) {
  if (FStyle != csDropDownList) return;
  const TEditDataType t = DataType();
  if (t == edtMoneyPositive || t == edtFloatPositive) AValue = std::abs(AValue);
  QString s;
  switch (t) {
    case edtMoney:
    case edtMoneyPositive: s = Format(QStringLiteral("%m"), {AValue}); break;
    case edtFloat:
    case edtFloatPositive: s = Format(QStringLiteral("%f"), {AValue}); break;
    case edtInteger:
    case edtCardinal:
      // Checked before the cast, because a NaN, an infinity or a number too large has no integer
      // to convert to. The limit is the same on both sides: 2147483647 passes, 2147483648 and
      // -2147483648 throw.
      if (!std::isfinite(AValue) || std::abs(AValue) > double(INT_MAX))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AValue));
      s = Format(QStringLiteral("%d"), {qint64(Round(AValue))});
      break;
    default: return;
  }
  TLigEditable::SetText(s);
  Invalidate();
}

// The stored texts before and after are compared, not S itself, so a text that the store turns
// back into the old one raises no event. FItemIndexChanging keeps Change quiet while SetItemIndex
// is at work.
void TLigComboBox::ChangeText(const QString& S) {
  const QString before = StoredText();
  StoreText(S);
  if (StoredText() != before && !FItemIndexChanging && !Loading()) Change();
}

void TLigComboBox::SetItemIndex(int AValue) {
  FHintText.clear();
  FItemIndexChanging = true;
  // Set ahead of StoreText, which reads the key at this index to decide which item is meant.
  FItemIndex = AValue;
  LeaveErrorState();
  StoreText(AValue >= 0 && AValue < FItems->Count() ? FItems->Get(AValue) : QString());
  // An index past the end has already produced an empty text; here it becomes -1, so that
  // FItemIndex does not point beyond the list.
  if (AValue >= FItems->Count()) FItemIndex = -1;
  FItemIndexChanging = false;
}

// Click comes even when the same item is picked again; Change needs a different index. The index
// is read back after SetItemIndex because it can differ from AValue, as with -1 for a value past
// the end.
void TLigComboBox::SetItemIndexCh(int AValue) {
  const int before = FItemIndex;
  SetItemIndex(AValue);
  if (BlockOnChange || Loading()) return;
  Click();
  if (FItemIndex != before) Change();
}

// The word NULL, or NotNullValue when NotNull is set, stands for no choice and also for an index
// that has no key because the key list is shorter. StoreText, BuildFilter and IsSelected compare
// with these exact words.
QString TLigComboBox::SelectedKey() const {
  if (FItemIndex >= 0 && FItemIndex < FKeyItems->Count()) return FKeyItems->Get(FItemIndex);
  return NotNull ? NotNullValue : QStringLiteral("NULL");
}

void TLigComboBox::SelectItemByKey(const QString& AKeyValue) {
  // An empty key clears the text but puts the index at 0, not -1, and does not count as an unknown
  // key.
  if (AKeyValue.isEmpty()) {
    LeaveErrorState();
    TLigEditable::SetText(QString());
    FItemIndex = 0;
    Invalidate();
    return;
  }
  auto indexOf = [this](const QString& K) {
    for (int i = 0; i < FKeyItems->Count(); ++i)
      if (FKeyItems->Get(i).compare(K, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  // Three passes run from strict to loose, so that a closer match wins. With keys "A " and "A",
  // the argument "a" finds index 1 in the first pass, although index 0 would also match once
  // trimmed. The last pass trims the keys in the list as well.
  int i = indexOf(AKeyValue);
  const QString trimmed = AKeyValue.trimmed();
  if (i < 0 && !trimmed.isEmpty()) i = indexOf(trimmed);
  if (i < 0)
    for (int k = 0; k < FKeyItems->Count() && i < 0; ++k)
      if (FKeyItems->Get(k).trimmed().compare(trimmed, Qt::CaseInsensitive) == 0) i = k;
  // With NotNull set, the null value need not be in the key list: it clears the choice instead of
  // raising the error state. A listed key with that value still wins, since i is then 0 or more.
  const bool nullKey = NotNull && (AKeyValue.compare(NotNullValue, Qt::CaseInsensitive) == 0 ||
                                   AKeyValue.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0);
  if (i >= 0 || nullKey) {
    // A key was found but has no text at its index, because the lists differ in length; reading
    // FItems there would go past its end.
    if (i >= FItems->Count()) {
      MsgError(QStringLiteral("(TLigComboBox.SelectItemByKey) List KeyItems is longer than list Items !"));
      EnterErrorState();
    } else {
      LeaveErrorState();
      if (i < 0) {
        TLigEditable::SetText(QString());
        FItemIndex = -1;
      } else {
        TLigEditable::SetText(FItems->Get(i));
        FItemIndex = i;
      }
    }
  } else {
    EnterErrorState();
  }
  Invalidate();
}

// A key that is not a whole number gives -1, the same result as a real key of -1. With nothing
// chosen the result is -1 as well, unless NotNull supplies a number such as its default "0".
int TLigComboBox::iKey() const {
  bool ok = false;
  const int v = SelectedKey().toInt(&ok);
  return ok ? v : -1;
}

// Boolean keys are kept in SQL quotes, as AddItem and SetbKey write them. The loop takes off the
// leading quotes; the closing one remains, hence startsWith and not an equality test.
bool TLigComboBox::bKey() const {
  QString k = SelectedKey();
  while (k.startsWith(u'\'')) k.remove(0, 1);
  return k.startsWith(GetCharTrue());
}

void TLigComboBox::SetbKey(bool AValue) { SelectItemByKey(QuotedStr(AValue ? GetCharTrue() : GetCharFalse())); }

// Unlike SelectItemByKey it does not trim, and a failed lookup comes back as message text in place
// of an item, so callers can't tell it from an item by type.
QString TLigComboBox::GetItemByKey(const QString& AKey) const {
  for (int i = 0; i < FKeyItems->Count(); ++i) {
    if (FKeyItems->Get(i).compare(AKey, Qt::CaseInsensitive) != 0) continue;
    if (i >= FItems->Count()) {
      MsgError(QStringLiteral("(TLigComboBox.GetItemByKey) List KeyItems is longer than list Items !"));
      return QStringLiteral("Error !");
    }
    return FItems->Get(i);
  }
  return QStringLiteral("Key %1 not found on KeyItems !").arg(AKey);
}

QString TLigComboBox::GetKey(int AIndex) const {
  if (AIndex >= 0 && AIndex < FKeyItems->Count()) return FKeyItems->Get(AIndex);
  return NotNull ? NotNullValue : QStringLiteral("NULL");
}

void TLigComboBox::AddItem(const QString& AItemStr, const QString& AKeyItem) {
  PadKeys();
  FItems->Add(AItemStr);
  // After PadKeys the key list is either one short now, and the key is appended, or it was longer
  // than the items, and the surplus key at the new index is overwritten. With 2 items and 5 keys
  // the new item gets index 2 and replaces the third key.
  if (FKeyItems->Count() < FItems->Count())
    FKeyItems->Add(AKeyItem);
  else
    FKeyItems->Put(FItems->Count() - 1, AKeyItem);
  Invalidate();
}

void TLigComboBox::AddItem(const QString& AItemStr, bool AKeyItem) {
  AddItem(AItemStr, QuotedStr(AKeyItem ? GetCharTrue() : GetCharFalse()));
}

// A negative index inserts at the front and one at or past the end appends, so a bad index is not
// reported.
void TLigComboBox::InsertItem(int AIndex, const QString& AItemStr, const QString& AKeyItem) {
  AIndex = std::max(AIndex, 0);
  if (AIndex >= FItems->Count()) {
    AddItem(AItemStr, AKeyItem);
    return;
  }
  PadKeys();
  FItems->Insert(AIndex, AItemStr);
  FKeyItems->Insert(AIndex, AKeyItem);
  // Keeps the same item chosen: with index 2 selected, an insert at 1 moves the choice to 3.
  if (FItemIndex >= AIndex) ++FItemIndex;
  Invalidate();
}

void TLigComboBox::InsertItem(int AIndex, const QString& AItemStr, bool AKeyItem) {
  InsertItem(AIndex, AItemStr, QuotedStr(AKeyItem ? GetCharTrue() : GetCharFalse()));
}

// Each list has its own bounds check because their lengths may differ. Deleting the chosen item
// leaves no choice, deleting one before it moves the index down by one; the text in the edit is
// not rewritten.
void TLigComboBox::DeleteItem(int AIndex) {
  if (AIndex >= 0 && AIndex < FItems->Count()) FItems->Delete(AIndex);
  if (AIndex >= 0 && AIndex < FKeyItems->Count()) FKeyItems->Delete(AIndex);
  if (FItemIndex == AIndex)
    FItemIndex = -1;
  else if (FItemIndex > AIndex)
    --FItemIndex;
  Invalidate();
}

// Removes the first match and stops, so repeated keys need one call each; the result tells whether
// there was one.
bool TLigComboBox::DeleteKey(const QString& AKey) {
  for (int i = 0; i < FKeyItems->Count(); ++i) {
    if (FKeyItems->Get(i).compare(AKey, Qt::CaseInsensitive) == 0) {
      DeleteItem(i);
      return true;
    }
  }
  return false;
}

void TLigComboBox::ChangeItem(int AIndex, const QString& AItemStr, const QString& AKeyItemStr) {
  if (AIndex >= 0 && AIndex < FItems->Count()) FItems->Put(AIndex, AItemStr);
  if (AIndex >= 0 && AIndex < FKeyItems->Count()) FKeyItems->Put(AIndex, AKeyItemStr);
  Invalidate();
}

void TLigComboBox::Clear() {
  FItems->Clear();
  FKeyItems->Clear();
  Invalidate();
}

void TLigComboBox::SetSortedItemsAndKeys(const TStrings& AItems, const TStrings& AKeyItems) {
  // The pairing is by position, so lists of unequal length are refused and the present lists stay
  // as they were.
  if (AItems.Count() != AKeyItems.Count()) {
    MsgWarning(QStringLiteral("(TLigComboBox.SetSortedItemsAndKeys [%1]) Ilości elementów na obu listach są różne")
                   .arg(Name()));
    return;
  }
  // Both arguments are copied into pairs before the lists are cleared, so the combo's own Items()
  // and KeyItems() can be passed in.
  std::vector<std::pair<QString, QString>> pairs;
  for (int i = 0; i < AItems.Count(); ++i) pairs.emplace_back(AItems.Get(i), AKeyItems.Get(i));
  // A stable sort: texts that differ only in case keep the order they came in, and each key
  // travels with its text.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& A, const auto& B) {
    return A.first.compare(B.first, Qt::CaseInsensitive) < 0;
  });
  FItems->Clear();
  FKeyItems->Clear();
  for (const auto& p : pairs) {
    FItems->Add(p.first);
    FKeyItems->Add(p.second);
  }
  Invalidate();
}

void TLigComboBox::SetSortedItemsAndKeys(const QString& AItemsCRLF, const QString& AKeyItemsCRLF) {
  TStringList items, keys;
  items.SetText(AItemsCRLF);
  keys.SetText(AKeyItemsCRLF);
  SetSortedItemsAndKeys(items, keys);
}

// ---------------------------------------------------------------- protocol

void TLigComboBox::BuildFilter(const QString& AFieldName, QString& AFilter) const {
  // A hidden combo returns before AFilter is touched at all.
  if (!Visible()) return;
  const QString key = SelectedKey();
  StripFilterJoin(AFilter);
  // An empty key, NULL and 0 mean that nothing is chosen and add no condition. The " and " goes in
  // front even when AFilter is empty, and the second StripFilterJoin then works on the joined
  // text.
  if (!key.isEmpty() && key != QLatin1String("NULL") && key != QLatin1String("0"))
    AFilter += QStringLiteral(" and ") + LowerCasePL(AFieldName) + u'=' + SqlKeyValue(key);
  StripFilterJoin(AFilter);
}

// Uses the same test for a real choice as BuildFilter but asks Enabled, not Visible, so the two
// can differ for a hidden or disabled combo.
bool TLigComboBox::IsSelected() const {
  const QString key = SelectedKey();
  return !key.isEmpty() && key != QLatin1String("NULL") && key != QLatin1String("0") && Enabled();
}

void TLigComboBox::Reset() {
  if (FItemIndex == 0) return;
  // Takes the present text as the baseline before the index moves. The flag is then raised by
  // hand, and UpdateModified lowers it again if item 0 shows the same text as before.
  SetModified(false);
  SetItemIndex(0);
  FModified = true;
  UpdateModified();
}

void TLigComboBox::SaveLayout(QString& ALayout) {
  if (!FIsFilter || !SaveFilter) return;
  const QString owner = LayoutOwnerText(this);
  // A first item whose text holds WSZYS, such as "Wszystkie", is taken as the default, and its
  // entry is removed instead of written unless SaveDefaultChoice is set. What is written is the
  // index, not the key.
  if (!SaveDefaultChoice && FItemIndex == 0 && UpperCasePL(Text()).contains(QLatin1String("WSZYS")))
    RemoveLayoutEntry(this, owner, ALayout);
  else
    WriteLayoutEntry(this, owner, QString::number(FItemIndex), ALayout);
}

void TLigComboBox::LoadLayout(const QString& ALayout) {
  if (!FIsFilter || !SaveFilter) return;
  const QString v = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout);
  if (v.isEmpty()) return;
  // Only an index of an item present is taken; anything else keeps the
  // choice the window made.
  bool ok = false;
  const int i = v.trimmed().toInt(&ok);
  // -1 is let through as well, because SaveLayout writes FItemIndex as it stands and no choice is
  // stored as -1.
  if (!ok || i < -1 || i >= FItems->Count()) return;
  SetItemIndex(i);
  // The restored choice becomes the baseline, so UpdateModified will not take it for a change by
  // the user.
  FPreviousText = Text();
}

void TLigComboBox::SetModified(bool AValue) {
  // Comes before the early return on purpose: SetModified(false) on an unmodified combo still
  // moves the baseline to the present text.
  if (!AValue) FPreviousText = Text();
  if (FModified == AValue) return;
  FModified = AValue;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

// Works in both directions, so going back to the earlier text clears the flag. Calling it twice
// raises the event once at most, because the flag then already agrees with the text.
void TLigComboBox::UpdateModified() {
  if (FModified && Text() == FPreviousText) {
    FModified = false;
    if (OnModifiedChanged) OnModifiedChanged(this);
  } else if (!FModified && Text() != FPreviousText) {
    FModified = true;
    if (OnModifiedChanged) OnModifiedChanged(this);
  }
}

bool TLigComboBox::Validate(bool AFocus) {
  if (!Visible() || !Enabled()) return true;
  // The list style needs a chosen index; blank text fails in every style. Hidden and disabled
  // combos have passed above, since the user could not fill them in.
  if (Required() && ((FItemIndex < 0 && FStyle == csDropDownList) || Text().trimmed().isEmpty())) {
    MsgWarning(QString(MsgFieldEmpty).replace(QLatin1String("%s"), GetFieldName()));
    if (AFocus) SetFocus();
    return false;
  }
  return TLigEdit::Validate(AFocus);
}

// ---------------------------------------------------------------- keys

void TLigComboBox::KeyPress(QChar& Key) {
  if (ReadOnly()) return;
  if (FStyle != csDropDownList) {
    // Read before the base call, which gets Key by reference and may change it.
    const bool backspace = Key == QChar(8);
    TLigEdit::KeyPress(Key);
    // Completion: the first item that begins with the typed text; its rest
    // is proposed after the text.
    FHintText.clear();
    if (!StoredText().trimmed().isEmpty()) {
      const int i = IndexOfPrefix(*FItems, StoredText());
      if (i >= 0) {
        FItemIndex = i;
        const QString item = FItems->Get(i).trimmed();
        const QString typed = StoredText().trimmed();
        // No proposal follows a backspace, or the letters just removed would come straight back.
        // For "War" and the item "Warszawa" the hint is "szawa"; FItemIndex has moved to that item
        // even if no hint is shown.
        if (!backspace && PasswordChar().isNull() && item.size() > typed.size()) FHintText = item.mid(typed.size());
      }
    }
    Invalidate();
    return;
  }
  const std::uint32_t now = GetTickCount();
  // Letters typed within a second of each other build one search text; a longer pause starts anew.
  // The difference is unsigned, so it stays right when the tick count wraps: 5 - 4294967290 gives
  // 11.
  if (now - FSearchTime > 1000) FSearchString.clear();
  FSearchTime = now;
  const ushort code = Key.unicode();
  // A space counts once something else has been typed, so it can be part of a search but not begin
  // one.
  if ((code >= 33 && code <= 127) || (code == 32 && !FSearchString.trimmed().isEmpty()))
    FSearchString += Key;
  else
    return;
  const int i = IndexOfPrefix(*FItems, FSearchString);
  if (i >= 0) SetItemIndexCh(i);
}

void TLigComboBox::KeyDown(Word& Key, TShiftState Shift) {
  const bool list = FStyle == csDropDownList;
  // While the list is open it does the walking itself and reports back through ListBoxClick.
  // Return and Escape stay here, because they close the window.
  if (bDroppedDown && list && FListBox && !ReadOnly() && Key != VK_RETURN && Key != VK_ESCAPE) {
    FListBox->KeyDown(Key, Shift);
    return;
  }
  switch (Key) {
    case VK_RETURN:
      if (list) {
        if (bDroppedDown)
          CloseUp(true);
        else
          DropDown();
        return;
      }
      break;
    case VK_ESCAPE:
      if (bDroppedDown) {
        // Uses SetItemIndex, so putting back the item from before the opening skips the Click and
        // Change of SetItemIndexCh.
        SetItemIndex(FStartingItemIndex);
        CloseUp(true);
        return;
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (FItems->Count() > 0) {
        // One row less than a page, so a row stays in view: 12 rows give a step of 11. The target
        // is clamped, and from index 5 of 10 items Page Down lands on 9.
        const int step = std::max(1, FDropDownCount - 1);
        const int target = FItemIndex + (Key == VK_NEXT ? step : -step);
        SetItemIndexCh(std::clamp(target, 0, FItems->Count() - 1));
      }
      return;
    case VK_HOME:
    case VK_END:
      if (list && FItems->Count() > 0) {
        SetItemIndexCh(Key == VK_HOME ? 0 : FItems->Count() - 1);
        return;
      }
      break;
    case VK_UP:
      if (ReadOnly()) return;
      // Moves on only if the text is that of the current item. After typing "War" the index
      // already points to "Warszawa", so the first press completes the text and the next one
      // moves.
      if (FItemIndex > 0 && FItemIndex < FItems->Count() &&
          Text().compare(FItems->Get(FItemIndex), Qt::CaseInsensitive) == 0)
        SetItemIndexCh(FItemIndex - 1);
      else
        SetItemIndexCh(FItemIndex);
      return;
    case VK_DOWN:
      if (ReadOnly()) return;
      // With an empty list and index -1 neither test holds, so FItems is not read at -1.
      if (FItemIndex < 0 && FItems->Count() > 0)
        SetItemIndexCh(0);
      else if (FItemIndex < FItems->Count() - 1 && Text().compare(FItems->Get(FItemIndex), Qt::CaseInsensitive) == 0)
        SetItemIndexCh(FItemIndex + 1);
      else
        SetItemIndexCh(FItemIndex);
      return;
    default: break;
  }
  TLigEdit::KeyDown(Key, Shift);
}

void TLigComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The list style has no text to edit, so it passes over the TLigEdit handler and calls the one
  // beneath it.
  if (FStyle != csDropDownList) TLigEdit::MouseDown(Button, Shift, X, Y);
  else TLigEditable::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FStyle == csSimple) return;
  const bool onButton = X >= CtRight() - 21;
  if (FStyle != csDropDownList && !onButton) return;
  if (bDroppedDown) {
    CloseUp(true);
    return;
  }
  // A press within 100 ms of the window closing is ignored; otherwise the click that made it close
  // could open it again at once.
  if (GetTickCount() - FCloseTC < 100) return;
  DropDown();
}

void TLigComboBox::DoEnter() {
  TLigEdit::DoEnter();
  // CloseUp gives the focus back while FClosing is set. Without that test the picked text would
  // become the baseline here, and the UpdateModified that follows would see no change.
  if (!FClosing && !FModified) FPreviousText = Text();
}

void TLigComboBox::DoExit() {
  // Opening the list moves the focus to it, which is not the user leaving the combo.
  if (bDroppedDown) return;
  // Leaving the field accepts the proposed rest of the text. The hint is cleared before
  // ChangeText, as GetTextToPaint would otherwise append it a second time.
  if (FStyle == csDropDown && !FHintText.isEmpty()) {
    const QString completed = StoredText() + FHintText;
    FHintText.clear();
    ChangeText(completed);
  }
  TLigEdit::DoExit();
  UpdateModified();
  Invalidate();
}

// ---------------------------------------------------------------- drop-down

void TLigComboBox::DropDown() {
  if (ReadOnly() || bDroppedDown) return;
  FStartingItemIndex = FItemIndex;
  try {
    // The callback resets everything tied to the window and stamps FCloseTC for MouseDown. Both
    // pointers become null there, so FListBox must not be used after a call that may close the
    // window.
    FComboForm = MakeDropDownWindow<TForm>(this, [this] {
      bDroppedDown = false;
      FComboForm = nullptr;
      FListBox = nullptr;
      FCloseTC = GetTickCount();
    });
    if (!FComboForm) return;
    FListBox = Make<TLigListBox>(FComboForm);
    FListBox->SetParent(FComboForm);
    FListBox->SetBevelKind(bkThick);
    FListBox->ItemFollowMouse = true;
    FListBox->VerScrollMode = vsmFirstVisible;
    FListBox->WheelLaunchesClick = false;
    FListBox->OnDrawItem = OnDrawItem;
    FListBox->OnItemFontAndColor = OnItemFontAndColor;
    FListBox->SetItems(*FItems);
    FListBox->OnClick = [this](TObject*) { ListBoxClick(); };
    FListBox->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN && FStyle == csDropDownList) CloseUp(true);
      if (Key == VK_ESCAPE) {
        SetItemIndex(FStartingItemIndex);
        CloseUp(true);
      }
    };
    int rows = FDropDownCount > 0 ? std::min(FDropDownCount, FItems->Count()) : FItems->Count();
    // At least one row, so an empty list still has a visible window, and at most 15 whatever
    // FDropDownCount says: 40 items with a count of 30 show 15.
    rows = std::min(std::max(rows, 1), 15);
    int h = 2 * FListBox->BevelSize() + rows * FListBox->ItemHeight();
    // The window is as wide as its contents need but not narrower than the combo nor wider than
    // three times it: from 180 to 540 at the width set in DoCreate.
    int w = std::clamp(FListBox->RangeX() + 25, CtWidth(), 3 * CtWidth());
    TPoint pos = ClientToScreen(TPoint{CtLeft(), CtTop()});
    FitDropDownToScreen(this, pos, w, h);
    FComboForm->SetBounds(pos.X, pos.Y, w, h);
    FListBox->SetBounds(0, 0, w, h);
    // Set before Show and SetFocus, because DoExit tests it to ignore the loss of focus they
    // cause.
    bDroppedDown = true;
    FComboForm->Show();
    const int first = IndexOfPrefix(*FItems, Text());
    // Scrolls to the first item that begins with the text, but no further than the last full page:
    // item 35 of 40 with 12 visible gives position 28.
    if (first >= 0) FListBox->SetPosVer(std::min(first, std::max(0, FItems->Count() - FListBox->VerVisibleItems)));
    // The handler is taken off while the present item is marked, or ListBoxClick could treat that
    // as a pick and close the window.
    FListBox->OnClick = nullptr;
    FListBox->SetItemIndex(FItemIndex);
    FListBox->OnClick = [this](TObject*) { ListBoxClick(); };
    FListBox->SetFocus();
  } catch (const Exception& E) {
    MsgError(E.Message());
  }
}

void TLigComboBox::ListBoxClick() {
  if (!bDroppedDown || !FListBox) return;
  try {
    // Letting go of the scroll bar's thumb is not a choice.
    if (FListBox->ThumbDragged()) return;
    const int i = FListBox->ItemIndex();
    // Read before the events below run: a handler that closes the window sets FListBox to null.
    const bool byKey = FListBox->ItemChangeByKey();
    if (i >= 0 && i < FItems->Count()) {
      SetItemIndexCh(i);
      if (OnSelect) OnSelect(this);
    } else {
      ChangeText(QString());
    }
    // Arrows and pages walk the open list; a click ends it.
    if (!byKey) CloseUp(true);
  } catch (const Exception& E) {
    MsgError(QStringLiteral("Wyjątek w metodzie TLigComboBox.ListBoxClick: ") + E.Message());
  }
}

void TLigComboBox::CloseUp(bool AFocusSelf) {
  if (!bDroppedDown || !FComboForm) return;
  // Spans both SetFocus and Close, so that DoEnter keeps the old baseline until UpdateModified has
  // compared with it.
  FClosing = true;
  if (AFocusSelf) SetFocus();
  FComboForm->Close();
  FClosing = false;
  UpdateModified();
  if (OnCloseUp) OnCloseUp(this);
}

// ---------------------------------------------------------------- painting

void TLigComboBox::DoPaint() {
  if (Creating()) return;
  TLigEdit::DoPaint();
  if (FStyle != csSimple) DrawEditDropButton(this, EffectiveBevelKind());
}

// The hint exists in the painted text and not in StoredText until DoExit accepts it. A password
// field leaves it out, as it would show a real item in plain letters.
QString TLigComboBox::GetTextToPaint() const {
  QString t = RemoveGreyPrefix(TLigEdit::GetTextToPaint());
  if (PasswordChar().isNull()) t += FHintText;
  return t;
}
