/*
 * Types characters into the test edit's text, dropping control characters and those the key filter
 * aborts or clears.
 */
#include "tests/Components/controls/Fixtures.h"

void TTestEdit::KeyPress(QChar& Key) {
  try {
    KeyFilterForType(this, Key, DataType);
  } catch (const EAbort&) {
    return;
  }
  if (Key.isNull() || Key.unicode() < 32) return;
  QString t = Text();
  // A caret outside the text is clamped to its nearest end before the insert.
  const int at = std::clamp(Caret, 0, int(t.size()));
  t.insert(at, Key);
  SetText(t);
  Caret = at + 1;
}

void TTestEdit::Type(const QString& AKeys) {
  for (QChar ch : AKeys) {
    QChar k = ch;
    KeyPress(k);
  }
}
