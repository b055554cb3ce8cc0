// The filter protocol and the list filter.
#include <gtest/gtest.h>

#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/controls/LigMarkup.h"
#include "tests/Components/filters/FilterFixtures.h"

namespace {

// SqlKeyValue writes a whole number bare and quotes anything else, while SqlQuotedKey quotes
// numbers too. Both pass on a text that is already one complete literal. Other text is wrapped in
// quotes and each quote inside it is doubled, so O'R becomes 'O''R' and cannot end the literal
// early.
TEST(FilterProtocol, KeysAndValueLists) {
  struct TCase {
    const char* Key;
    const char* Value;   // SqlKeyValue
    const char* Quoted;  // SqlQuotedKey
  };
  const std::vector<TCase> cases = {
      {"5", "5", "'5'"},
      {"-12", "-12", "'-12'"},
      {"S", "'S'", "'S'"},
      {"'T'", "'T'", "'T'"},                 // a well-formed literal passes
      {"'O''R'", "'O''R'", "'O''R'"},
      {"O'R", "'O''R'", "'O''R'"},
      {"'x' or '1'='1'", "'''x'' or ''1''=''1'''", "'''x'' or ''1''=''1'''"},  // not one literal
      {"1) or (1=1", "'1) or (1=1'", "'1) or (1=1'"},
      {"1.5", "'1.5'", "'1.5'"},
      {"", "''", "''"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SqlKeyValue(QString::fromUtf8(c.Key)), QString::fromUtf8(c.Value)) << c.Key;
    EXPECT_EQ(SqlQuotedKey(QString::fromUtf8(c.Key)), QString::fromUtf8(c.Quoted)) << c.Key;
  }
  struct TList {
    const char* List;
    bool Accepted;
  };
  // An accepted list holds whole numbers or quoted literals between commas, with blanks allowed
  // around them. The comma in 'a,b' belongs to the literal and does not split it. A bare word, an
  // empty list, a trailing comma, an operator between literals or an unclosed quote refuses the
  // whole list.
  const std::vector<TList> lists = {
      {"12,15", true},          {" 12 , 'a,b' ", true}, {"'O''R',3", true},
      {"x", false},             {"", false},            {"12,", false},
      {"x|0) or 1=1 or 0 in (0", false},                {"'a'||'b'", false},
      {"'unclosed", false},
  };
  for (const auto& l : lists) {
    QStringList items;
    EXPECT_EQ(ParseSqlValueList(QString::fromUtf8(l.List), items), l.Accepted) << l.List;
  }
}

// AppendFilterCondition first strips leading joins from the text it is given, then puts " and "
// before the new condition if something is left. An empty filter therefore becomes just C=1.
TEST(FilterProtocol, LeadingJoinStripping) {
  struct TCase {
    const char* Before;
    const char* After;
  };
  const std::vector<TCase> cases = {
      {"", "C=1"},
      {"A=1", "A=1 and C=1"},
      {" AND A=1", "A=1 and C=1"},
      {" and A=1", "A=1 and C=1"},
      {" OR A=1", "A=1 and C=1"},
      {" AND  OR A=1", "A=1 and C=1"},  // " AND " then " OR "
      {" OR  AND A=1", "A=1 and C=1"},   // the second pass takes the rest
  };
  for (const auto& c : cases) {
    QString f = QString::fromUtf8(c.Before);
    AppendFilterCondition(f, QStringLiteral("C=1"));
    EXPECT_EQ(f, QString::fromUtf8(c.After)) << c.Before;
  }
  // The join is matched without regard to case, so the mixed form " And " goes as well.
  QString f = QStringLiteral(" And x");
  StripFilterJoin(f);
  EXPECT_EQ(f, "x");
}

class ListFilterTest : public WindowFixture {
protected:
  // The lists are parallel and separated by "|": keys, full names, short names and, optionally,
  // archival flags. The form owns the filter, so a test that doesn't free it leaves that to the
  // window.
  TLigFilter* NewFilter(const QString& AIDs, const QString& ANames, const QString& AShorts,
                        const QString& AArc = QString()) {
    auto* f = AddControl<TLigFilter>(Form, Form, QStringLiteral("fltKind"));
    f->InitItems(AIDs, ANames, AShorts, AArc);
    return f;
  }
};

TEST_F(ListFilterTest, BuildFilterTable) {
  struct TCase {
    const char* IDs;
    std::vector<int> Checked;
    bool Negation;
    const char* Before;
    const char* After;
  };
  // Checked holds positions, not keys: {0, 1} on "3|7|9" means the keys 3 and 7. Before is the
  // filter text handed to BuildFilter, After what it must have become.
  const std::vector<TCase> cases = {
      {"3|7|9", {0, 1}, false, "", "F in (3,7)"},
      {"3|7|9", {0, 1}, false, "A=1", "A=1 and F in (3,7)"},
      {"3|7|9", {0, 1}, true, "", "F not in (3,7)"},
      {"S|N|X", {0, 1}, false, "", "F in ('S','N')"},
      {"S|N|X", {0, 1}, true, " AND A=1", "A=1 and F not in ('S','N')"},
      {"3|S|9", {0, 1}, false, "", "F in (3,'S')"},          // each key on its own
      {"S|3|9", {0, 1}, false, "", "F in ('S',3)"},
      {"O'R|1) or (1=1|x' or '1'='1", {0, 1}, false, "", "F in ('O''R','1) or (1=1')"},
      {"O'R|1) or (1=1|x' or '1'='1", {2}, true, "", "F not in ('x'' or ''1''=''1')"},
      {"3|7|9", {}, false, "A=1", "A=1"},                     // nothing checked: nothing
      {"3|7|9", {}, false, " AND A=1", "A=1"},
      {"3|7|9", {0, 1, 2}, false, "A=1", "A=1"},              // all checked: all, no condition
      {"3|7|9", {0, 1, 2}, true, "", "F not in (3,7,9)"},  // negated, all checked: no row
      {"3|7|9", {}, true, "A=1", "A=1"},                     // negated, nothing checked: all
  };
  for (const auto& c : cases) {
    auto* f = NewFilter(QString::fromUtf8(c.IDs), "a|b|c", "A|B|C");
    f->SetNegationEnabled(true);
    f->SetFilterNegative(c.Negation);
    for (int i : c.Checked) f->SetItemChecked(i, true);
    QString filter = QString::fromUtf8(c.Before);
    f->BuildFilter(QStringLiteral("F"), filter);
    // Leading joins are stripped even if no condition is added: " AND A=1" with nothing checked
    // comes back as "A=1".
    EXPECT_EQ(filter, QString::fromUtf8(c.After)) << c.IDs << " / " << c.Before;
    // The 3 is the number of entries in every row of the table. All entries checked restricts
    // nothing, so the filter counts as unselected, but the same choice negated excludes every
    // entry and does count.
    EXPECT_EQ(f->IsSelected(), !c.Checked.empty() && (c.Negation || c.Checked.size() < 3)) << c.IDs;
    // Each row gets its own filter under the same name, so the old one goes before the next is
    // made.
    f->Free();
  }
  // A hidden filter leaves even a leading " AND " alone.
  auto* f = NewFilter("3|7", "a|b", "A|B");
  // One of two entries is checked, which would give a condition on a visible filter. The unchanged
  // text below is thus due to the hidden state alone.
  f->SetItemChecked(0, true);
  f->SetVisible(false);
  QString filter = QStringLiteral(" AND A=1");
  f->BuildFilter(QStringLiteral("F"), filter);
  EXPECT_EQ(filter, " AND A=1");
}

TEST_F(ListFilterTest, CaptionsShortcutsAndNegation) {
  // Ten entries, the third with a blank short name, are enough to go past the default of four
  // short names in the caption.
  auto* f = NewFilter("1|2|3|4|5|6|7|8|9|10", "Alfa|Beta|Gamma|Delta|Eta|Zeta|Theta|Iota|Kappa|Lambda",
                      "A|B| |D|E|F|G|H|I|J");
  struct TCase {
    std::vector<int> Checked;
    bool Negative;
    const char* Caption;
  };
  const std::vector<TCase> cases = {
      {{}, false, "Wszystkie"},
      {{0, 1}, false, "A + B"},
      {{0, 2}, false, "A + Gam"},                     // a blank short name: the name's first 3 characters
      {{0, 1, 3, 4}, false, "A + B + D + E"},
      {{0, 1, 3, 4, 5}, false, "A + B + D + E..."},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, "Wszystkie"},
      {{0, 1}, true, "nie A + B"},
      {{}, true, "Wszystkie"},                        // no "nie" for all
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true, "nie Wszystkie"},  // every entry negated: no row
  };
  f->SetNegationEnabled(true);
  for (const auto& c : cases) {
    // Reset clears the checks of the previous row; without it they would add up from row to row.
    f->Reset();
    f->SetFilterNegative(c.Negative);
    for (int i : c.Checked) f->SetItemChecked(i, true);
    EXPECT_EQ(f->Text(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(f->CaptionNegative(), c.Negative && !c.Checked.empty());
  }
  // Switching negation on and off never doubles or leaves the prefix.
  f->Reset();
  f->SetItemChecked(0, true);
  f->SetFilterNegative(true);
  f->SetFilterNegative(true);
  EXPECT_EQ(f->Text(), "nie A");
  f->SetFilterNegative(false);
  EXPECT_EQ(f->Text(), "A");
  // With the limit at 2 and four entries checked, the caption shows two short names and then
  // "...". The lists below ignore the limit and name all four.
  f->SetShortcutLimit(2);
  for (int i = 1; i < 4; ++i) f->SetItemChecked(i, true);
  EXPECT_EQ(f->Text(), "A + B...");
  EXPECT_EQ(f->IDsForSelectedItems(), "1,2,3,4");
  // These keys are quoted even where they are numbers, unlike the bare ones from
  // IDsForSelectedItems.
  EXPECT_EQ(f->KeysForSelectedItems(), "'1','2','3','4'");
  // The blank short name stays an empty item here; only the caption falls back to "Gam".
  EXPECT_EQ(f->ShortForSelectedItems(), "A,B,,D");
  EXPECT_EQ(f->ChoosenItems(), "Alfa,Beta,Gamma,Delta");
}

TEST_F(ListFilterTest, ItemsKeysAndArchival) {
  // The capture has to exist before the filter, because InitItems reports the mismatched counts at
  // once through a message.
  UiTest::MessageCapture capture;
  auto* f = NewFilter("1|2|3", "a|b", "A|B|C");  // counts differ: refused
  ASSERT_EQ(capture.Calls().size(), 1u);
  EXPECT_TRUE(capture.Calls()[0].Text.contains("NME"));
  EXPECT_TRUE(f->FIList.empty());
  // The same filter takes a new set of lists after the refusal. "T" marks an archival entry, here
  // the keys 2 and 4, and archival entries are shown to begin with.
  f->InitItems("1|2|3|4", "Aa|Bb|Cc|Dd", "A|B|C|D", "N|T|N|T");
  EXPECT_TRUE(f->HandleArchival());
  EXPECT_EQ(f->ShownItems().size(), 4u);
  // Blanks and either kind of quote around a key are removed, so '2' and "3" match the plain keys.
  // The 4 comes after the empty item and is not reached.
  f->ChooseKeys("'2', \"3\",,4");  // the list ends at the first empty item
  EXPECT_EQ(f->IDsForSelectedItems(), "2,3");
  f->SetShowArchival(false);  // the hidden archival entry loses its check
  EXPECT_EQ(f->ShownItems().size(), 2u);
  EXPECT_EQ(f->IDsForSelectedItems(), "3");
  f->SetShowArchival(true);
  // Showing the archival entries again does not bring back the check that key 2 lost.
  EXPECT_EQ(f->IDsForSelectedItems(), "3");
  // SelectKey adds to the choice rather than replacing it: 3 becomes 1 and 3, and DeselectKey then
  // leaves 1.
  f->SelectKey("'1'");
  f->DeselectKey("3");
  EXPECT_EQ(f->FirstChoosenID(), "1");
  EXPECT_FALSE(f->GetChoosenKey("99"));
  EXPECT_TRUE(capture.Calls().back().Text.startsWith("Brak klucza: 99"));
  // One flag per entry, in list order: keys 2 and 4 give "0101". The unknown key 77 is passed
  // over.
  f->SetBoldItems("2,4,77");
  EXPECT_EQ(f->BoldFlags().left(4), "0101");
  // The argument is a position, so 2 finds the third entry, whose key is 3.
  EXPECT_EQ(f->GetItemIntID(2), 3);

  // Archival rows: grey on light grey; the others black on white.
  ASSERT_TRUE(f->ListBox()->OnItemFontAndColor);
  TFont font;
  TColor bg = clWindow;
  f->ListBox()->OnItemFontAndColor(1, font, bg);
  EXPECT_EQ(font.Color(), TColor(0x808080));
  EXPECT_EQ(bg, RGB(247, 247, 247));
  // The font still carries the grey of the previous call, so the handler has to set black itself
  // for an ordinary entry and not just leave the font alone.
  bg = clWindow;
  f->ListBox()->OnItemFontAndColor(0, font, bg);
  EXPECT_EQ(font.Color(), TColor(clBlack));
  EXPECT_EQ(bg, TColor(clWhite));
}

TEST_F(ListFilterTest, LayoutRoundTripsThroughAReopenedWindow) {
  // Both windows get a filter with the same name and the same keys, so the second can find the
  // entry that the first one wrote.
  auto build = [](TLigForm* AForm) {
    auto* f = AddControl<TLigFilter>(AForm, AForm, QStringLiteral("fltKind"));
    f->InitItems("3|7|12|20", "a|b|c|d", "A|B|C|D", "");
    return f;
  };
  auto* f = build(Form);
  UiTest::ShowAndWait(Form);
  f->ChooseKeys("3,12");
  // Closing the window writes the choice to UserLayout, and showing the next window reads it from
  // there. "N" before the keys marks the format that stores keys.
  Form->Close();
  EXPECT_EQ(ReadLayoutEntry(f, LayoutOwnerText(f), UserLayout), "N3,12");
  // The guard must let go of the window first, or its destructor would free the same form a second
  // time.
  Guard.Form = nullptr;
  Form->Free();

  Form = NewForm();
  Guard.Form = Form;
  f = build(Form);
  UiTest::ShowAndWait(Form);
  EXPECT_EQ(f->IDsForSelectedItems(), "3,12");
  // A choice that comes from the layout is the starting state, not a change by the user.
  EXPECT_FALSE(f->Modified());

  // All or none checked removes the entry.
  f->ChooseKeys("3,7,12,20");
  f->SaveLayout(UserLayout);
  EXPECT_EQ(ReadLayoutEntry(f, LayoutOwnerText(f), UserLayout), "");

  struct TCase {
    const char* Value;
    const char* Chosen;
  };
  // In the old format 05 is 4 + 1, so bits 0 and 2 are set and the first and third entries, keys 3
  // and 12, get checked. In the last row the 7 stands behind an empty item and is not taken.
  const std::vector<TCase> cases = {
      {"N7", "7"},
      {"N", ""},
      {"05", "3,12"},        // the old format: bits of the shown entries
      {"N'1) or (1=1", ""},  // garbage: the filter stays reset
      {"zz", ""},
      {"Nx|y\\z,,7", ""},
  };
  for (const auto& c : cases) {
    f->Reset();
    QString layout;
    WriteLayoutEntry(f, LayoutOwnerText(f), QString::fromUtf8(c.Value), layout);
    f->LoadLayout(layout);
    EXPECT_EQ(f->IDsForSelectedItems(), QString::fromUtf8(c.Chosen)) << c.Value;
  }
  // The last row left nothing checked, hence no bits.
  EXPECT_EQ(f->GetLayoutOld(), "00");
  f->ChooseKeys("3,12");
  EXPECT_EQ(f->GetLayoutOld(), "05");
}

TEST_F(ListFilterTest, ModifiedAndDropDown) {
  UiTest::ScreenMetrics screen(800, 600);
  auto* f = NewFilter("1|2|3", "a|b|c", "A|B|C");
  // The filter's lower edge is at 584 on a screen 600 high, so a list opened straight below it
  // would not fit and has to be moved.
  f->SetBounds(600, 560, 130, 24);
  int changes = 0;
  f->OnModifiedChanged = [&](TObject*) { ++changes; };
  UiTest::ShowAndWait(Form);
  // This makes the present choice the one to compare with. UpdateModified then reports a
  // difference from it, so undoing the check clears the flag again. OnModifiedChanged fires for
  // the two real changes and not for this call.
  f->SetModified(false);
  f->SetItemChecked(1, true);
  f->UpdateModified();
  EXPECT_TRUE(f->Modified());
  f->SetItemChecked(1, false);
  f->UpdateModified();
  EXPECT_FALSE(f->Modified());
  EXPECT_EQ(changes, 2);

  f->RollDown();
  ASSERT_TRUE(f->IsExpanded());
  TForm* dd = f->DropDownForm();
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->BorderStyle, bsNone);
  EXPECT_EQ(dd->Owner(), f);
  EXPECT_GE(dd->Left(), 0);
  EXPECT_GE(dd->Top(), 0);
  EXPECT_LE(dd->Left() + dd->Width(), 800);
  EXPECT_LE(dd->Top() + dd->Height(), 600);
  EXPECT_EQ(GetParentForm(f->ListBox()), dd);
  f->RollUp(false);
  UiTest::ProcessEvents();
  EXPECT_FALSE(f->IsExpanded());
  // RollUp takes the list out of the drop-down window. A window frees the controls inside it, so a
  // list left there would go with it.
  EXPECT_EQ(f->ListBox()->Parent(), nullptr);
  // The list outlives its windows.
  f->RollDown();
  EXPECT_TRUE(f->IsExpanded());
  f->RollUp(false);
  UiTest::ProcessEvents();

  // With negation offered, the box "Nie zawiera" turns it on.
  f->SetNegationEnabled(true);
  f->SetItemChecked(0, true);
  f->RollDown();
  ASSERT_NE(f->NotCheckBox(), nullptr);
  EXPECT_TRUE(f->NotCheckBox()->Visible());
  // The filter was given no archival flags, so there is nothing for this box to switch.
  EXPECT_FALSE(f->ArchivalCheckBox()->Visible());
  EXPECT_EQ(f->NotCheckBox()->Caption(), "Nie zawiera");
  // A click on the box acts at once: the caption and the next condition are negated while the list
  // is still open.
  UiTest::MouseClick(f->NotCheckBox(), TPoint{4, 4});
  EXPECT_TRUE(f->FilterNegative());
  EXPECT_EQ(f->Text(), "nie A");
  QString cond;
  f->BuildFilter("F", cond);
  EXPECT_EQ(cond, "F not in (1)");
  f->RollUp(false);
  UiTest::ProcessEvents();
  EXPECT_TRUE(f->FilterNegative());  // the choice stays after the box is gone
}

// The drop-down closes when another control of the window takes the focus,
// not when the focus moves into its own list.
TEST_F(ListFilterTest, DropDownClosesWhenTheFilterLosesFocus) {
  auto* f = NewFilter("1|2|3", "a|b|c", "A|B|C");
  f->SetTabStop(true);
  auto* other = AddControl<TLigEdit>(Form, Form, QStringLiteral("edOther"), 10, 60);
  UiTest::ShowAndWait(Form);
  f->SetFocus();
  ASSERT_TRUE(f->Focused());
  f->RollDown();
  // The focus moves into the list, which sits in a window of its own. The filter must not take
  // this for a loss of focus and close.
  UiTest::ProcessEvents();
  ASSERT_TRUE(f->IsExpanded());
  EXPECT_TRUE(f->ListBox()->Focused());
  f->SetItemChecked(2, true);
  other->SetFocus();
  UiTest::ProcessEvents();
  EXPECT_FALSE(f->IsExpanded());
  EXPECT_EQ(f->DropDownForm(), nullptr);
  EXPECT_EQ(f->Text(), "C");  // the choice made in the list stays
  // Without the drop-down, leaving is harmless; it opens again afterwards.
  f->SetFocus();
  other->SetFocus();
  // The focus is on the other control here, so RollDown does not depend on the filter having it.
  f->RollDown();
  EXPECT_TRUE(f->IsExpanded());
  f->RollUp(false);
  UiTest::ProcessEvents();
}

}  // namespace
