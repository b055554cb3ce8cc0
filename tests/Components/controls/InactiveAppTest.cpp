// Key routing while the application is not the active one. A binary of its
// own: no window of the process may have had the focus before it starts.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/ui/UiTest.h"
#include "tests/Components/controls/Fixtures.h"

namespace {

// Enter, Esc and Alt+Z take the platform's way (which knows no library
// button) until one of our windows has the focus; then the window presses.
TEST(LigFormInactive, KeysTakeThePlatformWayUntilTheApplicationIsActive) {
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmInactive"));
  form->SetBounds(0, 0, 300, 200);
  auto* ok = Add<TTestButton>(form, form, QStringLiteral("btnOK"), 0);
  ok->SetText(QStringLiteral("OK"));
  ok->Default = true;
  auto* cancel = Add<TTestButton>(form, form, QStringLiteral("btnCancel"), 1);
  cancel->SetText(QStringLiteral("Anuluj"));
  cancel->Cancel = true;
  auto* save = Add<TTestButton>(form, form, QStringLiteral("btnSave"), 2);
  save->SetText(QStringLiteral("&Zapisz"));
  auto send = [&](QChar ACh, TShiftState AShift) {
    TKeyMessage m{TKeyMessage::Char, 0, ACh, AShift, AShift.Contains(ssAlt)};
    form->KeyMessage(m);
  };
  struct TStep {
    bool Show;
    bool Active;
    int Presses;
  } steps[] = {
      {false, false, 0},  // nothing of ours has had the focus yet
      {true, true, 1},    // shown and focused: each key presses its button
  };
  for (const auto& s : steps) {
    if (s.Show) UiTest::ShowAndWait(form);
    ASSERT_EQ(TLigForm::ApplicationIsActive(), s.Active);
    ASSERT_EQ(QGuiApplication::applicationState() == Qt::ApplicationActive, s.Active);
    send(QChar(13), TShiftState());
    send(QChar(27), TShiftState());
    send(QChar(u'z'), TShiftState{ssAlt});
    for (TTestButton* b : {ok, cancel, save}) EXPECT_EQ(b->Presses, s.Presses) << b->Name().toStdString();
  }
}

}  // namespace
