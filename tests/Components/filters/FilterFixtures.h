#pragma once
// Windows for the filter and list tests: a real TLigForm, shown offscreen,
// freed at the end of the test; the skin reset and the layout string empty.

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include "Components/controls/LigAdvSkin.h"
#include "Components/controls/LigForm.h"
#include "platform/ui/UiTest.h"

inline void PrintTo(const QString& S, std::ostream* O) { *O << '"' << S.toStdString() << '"'; }

template <class T>
T* AddControl(TComponent* AOwner, TWinControl* AParent, const QString& AName, int ALeft = 10, int ATop = 10) {
  T* c = Make<T>(AOwner);
  c->SetName(AName);
  c->SetParent(AParent);
  c->SetBounds(ALeft, ATop, c->Width(), c->Height());
  return c;
}

struct TWindowGuard {
  TCustomForm* Form = nullptr;
  ~TWindowGuard() {
    if (Form) Form->Free();
  }
};

// A window named frmFilters; the process locale uses "," as decimal
// separator while the test runs, as on the Polish workstations.
class WindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ResetSkinSettings();
    UserLayout.clear();
    FOldLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    Form = NewForm();
    Guard.Form = Form;
  }
  void TearDown() override { QLocale::setDefault(FOldLocale); }
  static TLigForm* NewForm() {
    TLigForm* f = Make<TLigForm>(nullptr);
    f->SetName(QStringLiteral("frmFilters"));
    f->SetBounds(0, 0, 640, 480);
    return f;
  }
  TLigForm* Form = nullptr;
  TWindowGuard Guard;

private:
  QLocale FOldLocale;
};
