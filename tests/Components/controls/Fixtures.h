#pragma once
// Small controls the tests put on real windows: a text edit with the key
// filters, a button the window can press, a page of a page control, a page
// control and a layout participant. They stand in for the library's own
// edits, buttons, pages and grids, which build on these bases.

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigForm.h"
#include "Components/controls/LigMarkup.h"

inline void PrintTo(const QString& S, std::ostream* O) { *O << '"' << S.toStdString() << '"'; }

// An editable control holding its value in the control text; typed
// characters pass the key filter of its data type, then go in at the caret.
class TTestEdit : public TLigEditable, public ILigTextInput {
public:
  explicit TTestEdit(TComponent* AOwner) : TLigEditable(AOwner) {}
  TEditDataType DataType = edtString;
  int Caret = 0;
  QString InputText() const override { return Text(); }
  void SetInputText(const QString& AText) override { SetText(AText); }
  int CaretPos() const override { return Caret; }
  void SetCaretPos(int APos) override { Caret = APos; }
  bool InputDataType(TEditDataType& AType) const override {
    AType = DataType;
    return true;
  }
  void KeyPress(QChar& Key) override;
  // Types each character through KeyPress.
  void Type(const QString& AKeys);
  std::vector<Word> KeysDown;
  void KeyDown(Word& Key, TShiftState Shift) override {
    KeysDown.push_back(Key);
    TLigEditable::KeyDown(Key, Shift);
  }
};

class TTestButton : public TLigFocusable, public ILigButton {
public:
  explicit TTestButton(TComponent* AOwner) : TLigFocusable(AOwner) { EnterAsTab = false; }
  void AfterConstruction() override {
    TLigFocusable::AfterConstruction();
    EnterAsTab = false;
  }
  bool Default = false;
  bool Cancel = false;
  int Presses = 0;
  bool IsDefaultButton() const override { return Default; }
  bool IsCancelButton() const override { return Cancel; }
  QString ButtonCaption() const override { return Text(); }
  bool Throws = false;
  void PressButton() override {
    ++Presses;
    if (Throws) throw Exception(QStringLiteral("press failed"));
  }
};

class TTestPage : public TWinControl, public ILigTabPage {
public:
  explicit TTestPage(TComponent* AOwner) : TWinControl(AOwner) {}
  bool Tab = true;
  bool TabVisible() const override { return Tab; }
};

class TTestPages : public TWinControl, public ILigPageControl {
public:
  explicit TTestPages(TComponent* AOwner) : TWinControl(AOwner) {}
  int Count = 3;
  int Active = 0;
  int PageCount() const override { return Count; }
  int ActivePageIndex() const override { return Active; }
  void SetActivePageIndex(int AIndex) override { Active = AIndex; }
};

// Keeps its value under its own entry of the layout string.
class TTestParticipant : public TLigControl, public ILayoutParticipant {
public:
  explicit TTestParticipant(TComponent* AOwner) : TLigControl(AOwner) {}
  QString Value = QStringLiteral("default");
  int Loads = 0, Saves = 0;
  void LoadLayout(const QString& ALayout) override {
    ++Loads;
    const QString v = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout);
    if (!v.isEmpty()) Value = v;
  }
  void SaveLayout(QString& ALayout) override {
    ++Saves;
    WriteLayoutEntry(this, LayoutOwnerText(this), Value, ALayout);
  }
};

// What the window asks of a list grid.
class TTestGrid : public TLigCustomFocusable, public ILigFormGrid {
public:
  explicit TTestGrid(TComponent* AOwner) : TLigCustomFocusable(AOwner) {}
  bool Shown = true;
  bool Editing = false;
  int Refreshes = 0, Posts = 0;
  bool CreatedAndShowed() const override { return Shown; }
  bool EditingRow() const override { return Editing; }
  void RefreshRows() override { ++Refreshes; }
  void PostRow() override {
    ++Posts;
    Editing = false;
  }
  void FocusGrid() override { SetFocus(); }
};

// Helpers to build windows in code.
template <class T>
T* Add(TComponent* AOwner, TWinControl* AParent, const QString& AName, int ATabOrder = 0) {
  T* c = Make<T>(AOwner);
  c->SetName(AName);
  c->SetParent(AParent);
  c->SetTabOrder(ATabOrder);
  return c;
}

// A shown form freed at the end of the test.
struct TFormGuard {
  TCustomForm* Form;
  ~TFormGuard() {
    if (Form) Form->Free();
  }
};

// A test with one window named AName, freed at the end; the skin is reset.
class FormFixture : public ::testing::Test {
protected:
  explicit FormFixture(const char* AName) : FName(AName) {}
  void SetUp() override {
    ResetSkinSettings();
    Form = Make<TLigForm>(nullptr);
    Form->SetName(QString::fromLatin1(FName));
    Form->SetBounds(0, 0, 640, 480);
    Guard.Form = Form;
  }
  TLigForm* Form = nullptr;
  TFormGuard Guard{nullptr};

private:
  const char* FName;
};
