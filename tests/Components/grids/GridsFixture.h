#pragma once
// A shown library window for the memo, grid, tree and dialog tests, with
// helpers that type and click through real Qt events.

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigForm.h"
#include "platform/ui/UiTest.h"

inline void PrintTo(const QString& S, std::ostream* O) { *O << '"' << S.toStdString() << '"'; }

template <class T>
T* PlaceControl(TLigForm* AForm, const QString& AName, int ALeft, int ATop, int AWidth, int AHeight) {
  T* c = Make<T>(AForm);
  c->SetName(AName);
  c->SetParent(AForm);
  c->SetBounds(ALeft, ATop, AWidth, AHeight);
  return c;
}

class WindowTest : public ::testing::Test {
public:
  void SetUp() override {
    ResetSkinSettings();
    Form = Make<TLigForm>(nullptr);
    Form->SetName(QStringLiteral("frmGrids"));
    Form->SetBounds(0, 0, 600, 420);
  }
  void TearDown() override {
    if (Form) Form->Free();
    ResetSkinSettings();
    UiTest::ProcessEvents();
  }
  void Show() { UiTest::ShowAndWait(Form); }
  void Type(const QString& S) {
    for (QChar c : S) {
      const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
      UiTest::KeyClick(Form, key, Qt::NoModifier, QString(c));
    }
  }
  void Key(int AQtKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) { UiTest::KeyClick(Form, AQtKey, AMods); }

  TLigForm* Form = nullptr;
  // No box ever waits for a user; tests that look at boxes capture their own.
  UiTest::MessageCapture Boxes;
};
