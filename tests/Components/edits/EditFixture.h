#pragma once
// A shown library window for the tests of the edits, buttons and small
// controls, with helpers to type into it through real Qt key events.

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigForm.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/UiTest.h"

inline void PrintTo(const QString& S, std::ostream* O) { *O << '"' << S.toStdString() << '"'; }

template <class T>
T* AddControl(TComponent* AOwner, TWinControl* AParent, const QString& AName, int ALeft, int ATop, int AWidth,
              int AHeight) {
  T* c = Make<T>(AOwner);
  c->SetName(AName);
  c->SetParent(AParent);
  c->SetBounds(ALeft, ATop, AWidth, AHeight);
  return c;
}

class WindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSkinSettings();
    FSavedFormat = FormatSettings();
    Form = Make<TLigForm>(nullptr);
    Form->SetName(QStringLiteral("frmEdits"));
    Form->SetBounds(0, 0, 520, 300);
  }
  void TearDown() override {
    if (Form) Form->Free();
    FormatSettings() = FSavedFormat;
    ResetSkinSettings();
    // Windows released meanwhile (hints) go before the clock they run on.
    UiTest::ProcessEvents();
    Clock.reset();
  }
  // Timers started from here on run on a manual clock, until the test ends.
  UiTest::ManualClock& ManualClock() {
    if (!Clock) Clock = std::make_unique<UiTest::ManualClock>();
    return *Clock;
  }
  void Show() { UiTest::ShowAndWait(Form); }
  // Types one character as a key of its own (printable ASCII and Polish letters).
  void Type(QChar C) {
    const int key = C.unicode() < 128 ? int(C.toUpper().unicode()) : int(Qt::Key_unknown);
    UiTest::KeyClick(Form, key, Qt::NoModifier, QString(C));
  }
  void Type(const QString& S) {
    for (QChar c : S) Type(c);
  }
  void Key(int AQtKey, Qt::KeyboardModifiers AMods = Qt::NoModifier, const QString& AText = QString()) {
    UiTest::KeyClick(Form, AQtKey, AMods, AText);
  }

  TLigForm* Form = nullptr;
  std::unique_ptr<UiTest::ManualClock> Clock;

private:
  TFormatSettings FSavedFormat;
};
