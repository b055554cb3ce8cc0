// The keyed combo box on a real window.
#include <gtest/gtest.h>

#include "Components/filters/LigComboBox.h"
#include "Components/controls/LigMarkup.h"
#include "tests/Components/filters/FilterFixtures.h"

namespace {

// Checks the combo box that pairs each item with a key: selecting by key, writing numbers,
// building filter text, type-ahead, keeping its items and keys in step, saving the choice and
// picking from the drop-down list. Most tests fill a combo through NewCombo, change it through its
// own methods and read back index, text and key, which must agree unless a case says otherwise.
// Tests of the layout and the drop-down show the window first, because they depend on what happens
// when it opens.
class ComboTest : public WindowFixture {
protected:
  TLigComboBox* NewCombo(TLigForm* AForm, const QStringList& AItems, const QStringList& AKeys) {
    auto* c = AddControl<TLigComboBox>(AForm, AForm, QStringLiteral("cbType"));
    // AKeys may be shorter than AItems; the items left over get a null string as their key.
    for (int i = 0; i < AItems.size(); ++i) c->AddItem(AItems[i], i < AKeys.size() ? AKeys[i] : QString());
    return c;
  }
};

TEST_F(ComboTest, SelectItemByKey) {
  auto* c = NewCombo(Form, {"A", "B", "C"}, {"1", "2", "3"});
  // Taken before any failed lookup, so it is the colour the combo must return to after an error.
  const TColor normal = c->Color();
  struct TCase {
    const char* Key;
    const char* Text;
    int Index;
    bool Error;
  };
  const std::vector<TCase> cases = {
      {"2", "B", 1, false},     {" 2 ", "B", 1, false},  // trimmed match
      {"3", "C", 2, false},     {"9", "!! Błąd !!", -1, true},
      {"1", "A", 0, false},     // the colour comes back
      {"", "", 0, false},       // an empty key: empty text, index 0
      {"x' or '1'='1", "!! Błąd !!", -1, true},
  };
  // All rows run on the same combo, so the order matters: "1" after the unknown "9" proves that
  // text, colour and error state recover.
  for (const auto& k : cases) {
    c->SelectItemByKey(QString::fromUtf8(k.Key));
    EXPECT_EQ(c->Text(), QString::fromUtf8(k.Text)) << k.Key;
    EXPECT_EQ(c->ItemIndex(), k.Index) << k.Key;
    EXPECT_EQ(c->InErrorState(), k.Error) << k.Key;
    EXPECT_EQ(c->Color(), k.Error ? TLigComboBox::ErrorColor : normal) << k.Key;
  }
  c->SetItemIndex(1);
  EXPECT_EQ(c->SelectedKey(), "2");
  EXPECT_EQ(c->iKey(), 2);
  EXPECT_EQ(c->GetItemByKey("3"), "C");
  // An unknown key gives back a message as text and does not touch the selection.
  EXPECT_EQ(c->GetItemByKey("7"), "Key 7 not found on KeyItems !");
  c->SetItemIndex(-1);
  EXPECT_EQ(c->SelectedKey(), "NULL");
  // With nothing selected, the key is "NULL", or "0" once NotNull is set.
  c->NotNull = true;
  EXPECT_EQ(c->SelectedKey(), "0");
  EXPECT_FALSE(c->IsSelected());
  c->SelectItemByKey("2");
  // "null" clears the selection without an error, unlike an unknown key. Key "2" is selected first
  // so that the change to -1 is visible.
  c->SelectItemByKey("null");
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_FALSE(c->InErrorState());
}

// Writing Value: only the drop-down-list style takes it, in the DataType's
// format, and the selection stays where it was.
TEST_F(ComboTest, ValueWrite) {
  auto* c = NewCombo(Form, {"A", "B", "C"}, {"1", "2", "3"});
  // Thousands are grouped with the no-break space U+00A0; an ordinary space would not compare
  // equal.
  const QString nbsp(QChar(0x00A0));
  struct TCase {
    TLigComboBoxStyle Style;
    TEditDataType Type;
    double Value;
    QString Text;
  };
  // Whole-number types round, 2.6 to 3 and -2.4 to -2. The two Positive types drop the sign, so
  // -2.5 becomes "2,50", whereas edtCardinal keeps it.
  const std::vector<TCase> cases = {
      {csDropDownList, edtInteger, 2.6, "3"},
      {csDropDownList, edtCardinal, -2.4, "-2"},
      {csDropDownList, edtFloat, -2.5, "-2,50"},
      {csDropDownList, edtFloatPositive, -2.5, "2,50"},
      {csDropDownList, edtMoney, 1234.5, "1" + nbsp + "234,50 zł"},
      {csDropDownList, edtMoneyPositive, -12.3, "12,30 zł"},
      {csDropDownList, edtString, 7, "B"},  // no number format: the text stays
      {csDropDown, edtInteger, 7, "B"},     // the editable styles ignore it
      {csSimple, edtFloat, 7, "B"},
  };
  for (const auto& k : cases) {
    c->SetStyle(k.Style);
    c->SetDataType(k.Type);
    // Selecting item 1 puts "B" back into the text, so a row where the write is ignored reads "B"
    // and not the previous row's number.
    c->SetItemIndex(1);
    c->SetValue(k.Value);
    EXPECT_EQ(c->StoredText(), k.Text) << int(k.Type) << " " << k.Value;
    EXPECT_EQ(c->ItemIndex(), 1) << int(k.Type) << " " << k.Value;
    EXPECT_EQ(c->SelectedKey(), "2");
  }
  c->SetStyle(csDropDownList);
  c->SetDataType(edtInteger);
  c->SetValue(42);
  EXPECT_DOUBLE_EQ(c->Value(), 42);
  // With edtInteger, 1e12 is refused with an exception and the earlier text stays.
  EXPECT_THROW(c->SetValue(1e12), EConvertError);
  EXPECT_EQ(c->StoredText(), "42");
}

TEST_F(ComboTest, BuildFilterTable) {
  struct TCase {
    const char* Key;
    const char* Before;
    const char* After;
  };
  // Numbers go in bare, a key already in quotes stays as it is, and other text is quoted with its
  // inner quotes doubled: O'R becomes 'O''R'. Keys 0 and NULL add no condition. A leading " AND "
  // is removed from the existing filter before the new part is joined, and the field name is
  // written in lower case.
  const std::vector<TCase> cases = {
      {"5", "", "s.id_type=5"},
      {"5", " AND a=1", "a=1 and s.id_type=5"},
      {"0", "a=1", "a=1"},
      {"NULL", "", ""},
      {"'T'", "", "s.id_type='T'"},
      {"S", "", "s.id_type='S'"},
      {"O'R", "", "s.id_type='O''R'"},
      {"1) or (1=1", "", "s.id_type='1) or (1=1'"},
      {"x' or '1'='1", "", "s.id_type='x'' or ''1''=''1'"},
  };
  for (const auto& k : cases) {
    auto* c = NewCombo(Form, {"Wszystkie", "Item"}, {"0", QString::fromUtf8(k.Key)});
    c->SetItemIndex(1);
    QString f = QString::fromUtf8(k.Before);
    c->BuildFilter(QStringLiteral("S.ID_Type"), f);
    EXPECT_EQ(f, QString::fromUtf8(k.After)) << k.Key;
    // NewCombo gives each combo the same name on the same Form, so this one goes before the next
    // is made.
    c->Free();
  }
  auto* c = NewCombo(Form, {"A"}, {"5"});
  // Without a selection the filter text is left as it was.
  c->SetItemIndex(-1);
  QString f;
  c->BuildFilter(QStringLiteral("F"), f);
  EXPECT_EQ(f, "");
}

TEST_F(ComboTest, TypeAheadAndPaging) {
  UiTest::ManualClock clock;
  clock.Advance(5000);
  QStringList items;
  for (int i = 0; i < 30; ++i) items << QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'));
  items[3] = "Kowalski";
  items[4] = "Kozioł";
  items[5] = " Nowak";
  auto* c = NewCombo(Form, items, {});
  int changes = 0;
  c->OnChange = [&](TObject*) { ++changes; };
  struct TStep {
    int Wait;
    QChar Key;
    int Expected;
  };
  // Keys 200 ms apart build up one search text: "k" and "ko" find Kowalski at 3, "koz" finds
  // Kozioł at 4. After 1001 ms the search starts over.
  const std::vector<TStep> steps = {
      {0, u'k', 3}, {200, u'O', 3}, {200, u'z', 4},  // "koz"
      {1001, u'n', 5},                               // afresh; leading blanks ignored
      {1001, u'q', 5},                               // no item: the selection stays
  };
  for (const auto& s : steps) {
    clock.Advance(s.Wait);
    QChar k = s.Key;
    c->KeyPress(k);
    EXPECT_EQ(c->ItemIndex(), s.Expected) << QString(s.Key).toStdString();
  }
  // Five keys but three changes: to 3, 4 and 5. The second "k…" match and the failed "q" leave the
  // index alone and do not fire OnChange.
  EXPECT_EQ(changes, 3);
  struct TPage {
    int Count, From;
    Word Key;
    int To;
  };
  // A page is DropDownCount less one, but at least one row: 12 moves from 0 to 11, and 1 still
  // moves by 1. Moves stop at the ends, so 25 + 11 ends at 29 and 5 - 11 at 0.
  const std::vector<TPage> pages = {
      {12, 0, VK_NEXT, 11}, {1, 0, VK_NEXT, 1}, {12, 25, VK_NEXT, 29}, {12, 5, VK_PRIOR, 0}, {12, 29, VK_HOME, 0},
      {12, 0, VK_END, 29},  {12, 3, VK_DOWN, 4}, {12, 3, VK_UP, 2},
  };
  for (const auto& p : pages) {
    c->SetDropDownCount(p.Count);
    c->SetItemIndex(p.From);
    Word key = p.Key;
    c->KeyDown(key, TShiftState());
    EXPECT_EQ(c->ItemIndex(), p.To) << p.Count << " " << p.From << " " << p.Key;
  }
}

TEST_F(ComboTest, ItemsKeysAndFlags) {
  auto* c = NewCombo(Form, {}, {});
  c->AddItem("Tak", true);
  c->AddItem("Nie", false);
  c->SetItemIndex(0);
  EXPECT_EQ(c->SelectedKey(), "'T'");
  EXPECT_TRUE(c->bKey());
  c->SetbKey(false);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_FALSE(c->bKey());
  // A negative position is taken as 0. The new first item pushes the selected "Nie" from 1 to 2.
  c->InsertItem(-5, "Brak", "NULL");
  EXPECT_EQ(c->Items().Get(0), "Brak");
  EXPECT_EQ(c->ItemIndex(), 2);  // the selection moved with its item
  // Keys are matched without regard to case, so 't' removes the item whose key is 'T'.
  EXPECT_TRUE(c->DeleteKey("'t'"));
  EXPECT_EQ(c->Items().Count(), 2);

  TStringList items, keys;
  items.SetText("zeta\nAlfa\nbeta");
  keys.SetText("3\n1\n2");
  // The keys travel with their items: zeta keeps 3, Alfa 1 and beta 2.
  c->SetSortedItemsAndKeys(items, keys);
  EXPECT_EQ(c->Items().CommaText(), "Alfa,beta,zeta");
  EXPECT_EQ(c->KeyItems().CommaText(), "1,2,3");
  UiTest::MessageCapture capture;
  // Leaves two keys for three items. The call then reports one message and keeps the lists it had.
  keys.Delete(0);
  c->SetSortedItemsAndKeys(items, keys);
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_EQ(c->Items().CommaText(), "Alfa,beta,zeta");
}

TEST_F(ComboTest, LayoutRoundTripsThroughAReopenedWindow) {
  // Both windows start from the same items with index 0, so an index of 2 after reopening can only
  // come from the stored layout.
  auto build = [this](TLigForm* AForm) {
    auto* c = NewCombo(AForm, {"Wszystkie", "Dzienne", "Zaoczne"}, {"0", "1", "2"});
    c->SetIsFilter(true);
    c->SetItemIndex(0);
    return c;
  };
  auto* c = build(Form);
  UiTest::ShowAndWait(Form);
  c->SetItemIndex(2);
  Form->Close();
  EXPECT_EQ(ReadLayoutEntry(c, LayoutOwnerText(c), UserLayout), "2");
  // Guard must not keep pointing at a form that is about to be freed; it gets the new one below.
  Guard.Form = nullptr;
  Form->Free();

  Form = NewForm();
  Guard.Form = Form;
  c = build(Form);
  UiTest::ShowAndWait(Form);
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Text(), "Zaoczne");

  c->Reset();
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_TRUE(c->Modified());
  c->SaveLayout(UserLayout);  // "Wszystkie" is not kept
  EXPECT_EQ(ReadLayoutEntry(c, LayoutOwnerText(c), UserLayout), "");
  c->SaveDefaultChoice = true;
  c->SaveLayout(UserLayout);
  EXPECT_EQ(ReadLayoutEntry(c, LayoutOwnerText(c), UserLayout), "0");

  // None of these is an index or a key of the three-item list. Loading them must leave the
  // selection at 0, which is set again before each try.
  for (const char* garbage : {"x", "99", "-7", "1) or (1=1"}) {
    c->SetItemIndex(0);
    QString layout;
    WriteLayoutEntry(c, LayoutOwnerText(c), QString::fromUtf8(garbage), layout);
    c->LoadLayout(layout);
    EXPECT_EQ(c->ItemIndex(), 0) << garbage;
  }
}

TEST_F(ComboTest, DropDownPicksARow) {
  UiTest::ScreenMetrics screen(800, 600);
  auto* c = NewCombo(Form, {"A", "B", "C"}, {"1", "2", "3"});
  // At 550 on a screen 600 high there is hardly any room below the combo, so the list has to be
  // placed to fit the screen.
  c->SetBounds(500, 550, 200, 24);
  int selects = 0;
  c->OnSelect = [&](TObject*) { ++selects; };
  UiTest::ShowAndWait(Form);
  c->DropDown();
  ASSERT_TRUE(c->DroppedDown());
  TForm* dd = c->ComboForm();
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->Owner(), c);
  EXPECT_EQ(dd->BorderStyle, bsNone);
  EXPECT_GE(dd->Top(), 0);
  EXPECT_LE(dd->Top() + dd->Height(), 600);
  EXPECT_LE(dd->Left() + dd->Width(), 800);
  TLigListBox* lb = c->ListBox();
  ASSERT_NE(lb, nullptr);
  const TRect r = lb->ItemRect(1);
  UiTest::MouseClick(lb, TPoint{r.Left + 5, r.Top + 5});
  // Lets the events that follow the click run, so the list is closed before the checks.
  UiTest::ProcessEvents();
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(selects, 1);
  EXPECT_FALSE(c->DroppedDown());
}

}  // namespace

namespace {

class ComboTypingTest : public WindowFixture {};

TEST_F(ComboTypingTest, EditableStyleTypesThroughTheEdit) {
  auto* c = AddControl<TLigComboBox>(Form, Form, QStringLiteral("cbName"));
  for (const char* s : {"Adam", "Kowalski", "Kozioł", "_Stary"}) c->AddItem(QString::fromUtf8(s), QString());
  c->SetStyle(csDropDown);
  UiTest::ShowAndWait(Form);
  c->SetFocus();
  // Sends text without a key code, so the characters reach the edit as typed input.
  for (QChar ch : QStringLiteral("koz")) UiTest::KeyClick(Form, 0, Qt::NoModifier, QString(ch));
  EXPECT_EQ(c->Text(), "koz");
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->HintText(), "ioł");
  // The proposal is joined to what was typed, so the small "k" stays although the item is
  // "Kozioł".
  EXPECT_EQ(c->GetTextToPaint(), "kozioł");
  UiTest::KeyClick(Form, Qt::Key_Backspace);
  EXPECT_EQ(c->Text(), "ko");
  EXPECT_EQ(c->HintText(), "");  // no proposal after Backspace
  UiTest::KeyClick(Form, 0, Qt::NoModifier, QStringLiteral("w"));
  EXPECT_EQ(c->HintText(), "alski");
  auto* other = AddControl<TLigComboBox>(Form, Form, QStringLiteral("cbOther"), 10, 60);
  // On losing focus the text becomes "kow" plus "alski" and the index follows to 1. The item's
  // capital letter is not taken over.
  other->SetFocus();  // leaving takes the proposal
  EXPECT_EQ(c->Text(), "kowalski");
  EXPECT_EQ(c->ItemIndex(), 1);
  c->SetItemIndex(3);
  EXPECT_EQ(c->Text(), "_Stary");
  EXPECT_EQ(c->GetTextToPaint(), "Stary");  // the archival prefix is not shown
}

}  // namespace
