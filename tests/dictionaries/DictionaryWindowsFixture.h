#pragma once
// The dictionary windows against the stand-in server on Firebird and
// PostgreSQL: the client logged in, the dictionary library started, the
// universal grid reader installed; windows are answered inside their modal
// loops and grabbed to PNG files next to the test binary.

#include <functional>

#include "Components/grids/LigGrid.h"
#include "platform/ui/UiTest.h"
#include "tests/foundation/sql/SqlServerFixture.h"

class DictionaryWindowsTest : public SqlServerTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a statement in a session of its own and fails the test when it is refused.
  void DirectOk(const QString& ASql);
  QString DirectValue(const QString& ASql);
  QString False() const { return Postgres() ? "FALSE" : "'N'"; }
  QString True() const { return Postgres() ? "TRUE" : "'T'"; }
  // The "02" requests since the last ClearLog whose body contains the text
  // (letter case ignored), with their statement ids ("id|body").
  QStringList Sent(const QString& AText);
  QStringList Boxes() const { return Msgs->Boxes(); }
  // Waits until the grid has read its first rows.
  static void WaitForRows(TLigGrid* AGrid);
  // The PNG grab of a window, kept for the closing note.
  static void Grab(TControl* AControl, const QString& AName);
};

// Runs AWork on the first modal form of class T and lets other modal forms
// go by (their own responders answer them).
template <class T>
std::function<void(TCustomForm&)> OnForm(std::function<void(T&)> AWork) {
  return [AWork](TCustomForm& AForm) {
    if (auto* f = dynamic_cast<T*>(&AForm)) AWork(*f);
  };
}
