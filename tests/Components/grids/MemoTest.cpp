// The memo on a real offscreen window, edited with real key events: typing,
// line breaks, selections deleted, Backspace joins, the clipboard keys and
// the length limit, the SQL texts, wrapping, and Modified / OnChange.
#include <gtest/gtest.h>

#include <QStringList>

#include "Components/colour/LibColors.h"
#include "Components/edits/LibMenu2007.h"
#include "Components/grids/LigMemo.h"
#include "platform/ui/Clipbrd.h"
#include "tests/Components/grids/GridsFixture.h"

namespace {

// Reads the text's real lines, not the wrapped rows of ShowLines. A memo without lines gives an
// empty list, which differs from a memo holding one empty line.
QStringList LinesOf(TLigMemo* M) {
  QStringList l;
  for (int i = 0; i < M->Lines().Count(); ++i) l << M->Lines()[i];
  return l;
}

// The members are public because the case tables' functions reach them through a MemoTest
// reference, which protected access from a test's derived class would not allow.
class MemoTest : public WindowTest {
public:
  void SetUp() override {
    WindowTest::SetUp();
    Memo = PlaceControl<TLigMemo>(Form, QStringLiteral("mmNotes"), 10, 10, 300, 200);
    // Validation messages name the field by this text; LineSpacingAndValidation looks for it.
    Memo->FieldName = QStringLiteral("Uwagi");
    // The window has to be shown before the memo takes the focus, as the key events of the tests
    // go to the focused control.
    Show();
    Memo->SetFocus();
  }
  // The list is local and gone on return, so the memo has to hold its own lines. Assigning this
  // way leaves Modified false and fires no OnChange, unlike SetText, which marks the memo.
  void SetLines(const QStringList& ALines) {
    TStringList l;
    for (const QString& s : ALines) l.Add(s);
    Memo->SetLines(&l);
  }
  // Caret to (row, column) by keys from the start of the text.
  void CaretTo(int ARow, int ACol) {
    // Rows come before columns: column 0 exists in any row, so short lines on the way down cannot
    // shift the caret. Right stops at the end of a row, so a column past it ends there.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Home);
    for (int i = 0; i < ARow; ++i) Key(Qt::Key_Down);
    for (int i = 0; i < ACol; ++i) Key(Qt::Key_Right);
  }
  TLigMemo* Memo = nullptr;
};

// Each script starts from given lines and a caret position, sends keys, and compares the lines,
// the caret and the selection length.
TEST_F(MemoTest, EditScripts) {
  struct TCase {
    const char* Name;
    QStringList Start;
    int Row, Col;
    std::function<void(MemoTest&)> Keys;
    QStringList Want;
    int WantRow, WantCol;
  } cases[] = {
      {"typing in the middle", {"abc"}, 0, 1, [](MemoTest& t) { t.Type("xy"); }, {"axybc"}, 0, 3},
      {"selection over three lines deleted",
       {"abc", "def", "ghi"}, 0, 1,
       [](MemoTest& t) {
         // The selection runs from row 0, column 1 to row 2, column 1. Deleting it removes "bc",
         // "def" and "g", yet what is left of the first and last lines stays two lines, "a" and
         // "hi", and is not joined.
         t.Key(Qt::Key_Down, Qt::ShiftModifier);
         t.Key(Qt::Key_Down, Qt::ShiftModifier);
         t.Key(Qt::Key_Delete);
       },
       {"a", "hi"}, 0, 1},
      {"selection in one line replaced by typing",
       {"abcdef"}, 0, 1,
       [](MemoTest& t) {
         // Selects "bc"; the typed Z takes its place, so "abcdef" becomes "aZdef" with the caret
         // after the Z in column 2.
         t.Key(Qt::Key_Right, Qt::ShiftModifier);
         t.Key(Qt::Key_Right, Qt::ShiftModifier);
         t.Type("Z");
       },
       {"aZdef"}, 0, 2},
      {"backward selection deleted by Backspace",
       {"abcdef"}, 0, 4,
       [](MemoTest& t) {
         // Selects "cd" from right to left. Backspace removes just the selection, not one more
         // character before it, and the caret stays at its left end, column 2.
         t.Key(Qt::Key_Left, Qt::ShiftModifier);
         t.Key(Qt::Key_Left, Qt::ShiftModifier);
         t.Key(Qt::Key_Backspace);
       },
       {"abef"}, 0, 2},
      {"Backspace joins the second line to the first",
       {"abc", "def"}, 1, 0, [](MemoTest& t) { t.Key(Qt::Key_Backspace); }, {"abcdef"}, 0, 3},
      {"plain Backspace", {"abc"}, 0, 2, [](MemoTest& t) { t.Key(Qt::Key_Backspace); }, {"ac"}, 0, 1},
      {"Backspace at the very start", {"abc"}, 0, 0, [](MemoTest& t) { t.Key(Qt::Key_Backspace); }, {"abc"}, 0, 0},
      {"Delete at a line end joins the next line",
       {"ab", "cd"}, 0, 2, [](MemoTest& t) { t.Key(Qt::Key_Delete); }, {"abcd"}, 0, 2},
      {"Delete at the end of the text", {"ab"}, 0, 2, [](MemoTest& t) { t.Key(Qt::Key_Delete); }, {"ab"}, 0, 2},
      {"Enter splits the line", {"abcd"}, 0, 2, [](MemoTest& t) { t.Key(Qt::Key_Return); }, {"ab", "cd"}, 1, 0},
      {"Enter in an empty memo", {}, 0, 0, [](MemoTest& t) { t.Key(Qt::Key_Return); }, {"", ""}, 1, 0},
      {"arrows stay within the row", {"ab", "cd"}, 0, 2, [](MemoTest& t) { t.Key(Qt::Key_Right); }, {"ab", "cd"}, 0, 2},
      // Ctrl+End: after the last character of the text, whatever the column
      // the caret stood in; Ctrl+Home: before the first.
      {"Ctrl+End reaches the end of the text", {"abcdef", "gh", "ijklm"}, 0, 1,
       [](MemoTest& t) { t.Key(Qt::Key_End, Qt::ControlModifier); }, {"abcdef", "gh", "ijklm"}, 2, 5},
      {"Ctrl+End from a column past the last line's end", {"abcdef", "gh"}, 0, 5,
       [](MemoTest& t) { t.Key(Qt::Key_End, Qt::ControlModifier); }, {"abcdef", "gh"}, 1, 2},
      {"Ctrl+Home reaches the start of the text", {"ab", "cdef"}, 1, 3,
       [](MemoTest& t) { t.Key(Qt::Key_Home, Qt::ControlModifier); }, {"ab", "cdef"}, 0, 0},
      {"Enter after Ctrl+End adds a line at the end", {"ab", "cdef"}, 0, 1,
       [](MemoTest& t) {
         t.Key(Qt::Key_End, Qt::ControlModifier);
         t.Key(Qt::Key_Return);
       },
       {"ab", "cdef", ""}, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetLines(c.Start);
    CaretTo(c.Row, c.Col);
    c.Keys(*this);
    EXPECT_EQ(LinesOf(Memo), c.Want);
    EXPECT_EQ(Memo->CarretRow(), c.WantRow);
    EXPECT_EQ(Memo->CarretCol(), c.WantCol);
    // No script may end with a selection still open, including those that only move the caret.
    EXPECT_EQ(Memo->SelLength(), 0);
  }
}

TEST_F(MemoTest, ClipboardKeys) {
  // A marker put on the clipboard before each case: finding it afterwards proves that the keys
  // wrote nothing there.
  const QString keep = QStringLiteral("schowek");
  struct TCase {
    const char* Name;
    QStringList Start;
    std::function<void(MemoTest&)> Keys;
    QString WantClipboard;
    QStringList WantLines;
  } cases[] = {
      {"Ctrl+C without a selection keeps the clipboard", {"abc"},
       [](MemoTest& t) { t.Key(Qt::Key_C, Qt::ControlModifier); }, keep, {"abc"}},
      {"Ctrl+X without a selection deletes nothing", {"abc"},
       [](MemoTest& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }, keep, {"abc"}},
      {"Ctrl+A then Ctrl+C", {"abc"},
       [](MemoTest& t) {
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Key(Qt::Key_C, Qt::ControlModifier);
       },
       "abc", {"abc"}},
      {"Ctrl+A then Ctrl+X over two lines", {"ab", "cd"},
       [](MemoTest& t) {
         // The copied text joins the lines with CR LF, and cutting everything leaves no line at
         // all, not one empty line.
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Key(Qt::Key_X, Qt::ControlModifier);
       },
       "ab\r\ncd", {}},
      {"Ctrl+A on an empty memo does nothing", {},
       [](MemoTest& t) {
         // Nothing can be selected in an empty memo, so the copy that follows has no selection and
         // leaves the marker alone.
         t.Key(Qt::Key_A, Qt::ControlModifier);
         t.Key(Qt::Key_C, Qt::ControlModifier);
       },
       keep, {}},
      {"Shift+Insert pastes with tabs as blanks", {"ab"},
       [](MemoTest& t) {
         // The tab becomes four blanks in the memo, while the clipboard keeps the tab itself.
         Clipboard()->SetAsText(QStringLiteral("x\ty"));
         t.Key(Qt::Key_End);
         t.Key(Qt::Key_Insert, Qt::ShiftModifier);
       },
       "x\ty", {"abx    y"}},
      {"Ctrl+V of two lines", {"ab"},
       [](MemoTest& t) {
         // Pasted in column 1 of "ab", the text splits the line: "a" takes the 1 and "b" follows
         // the 2, giving "a1" and "2b" with the caret at row 1, column 1.
         Clipboard()->SetAsText(QStringLiteral("1\r\n2"));
         t.Key(Qt::Key_Home);
         t.Key(Qt::Key_Right);
         t.Key(Qt::Key_V, Qt::ControlModifier);
       },
       "1\r\n2", {"a1", "2b"}},
  };
  // The two-line paste has to stay the last case, because the checks after the loop read the caret
  // it leaves.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetLines(c.Start);
    CaretTo(0, 0);
    // Set after the caret is placed and before the keys; the paste cases then put their own text
    // over it.
    Clipboard()->SetAsText(keep);
    c.Keys(*this);
    EXPECT_EQ(Clipboard()->AsText(), c.WantClipboard);
    EXPECT_EQ(LinesOf(Memo), c.WantLines);
  }
  // After pasting two lines the caret stands after the pasted text.
  EXPECT_EQ(Memo->CarretRow(), 1);
  EXPECT_EQ(Memo->CarretCol(), 1);
}

TEST_F(MemoTest, MaxLengthCutsPastesAndRefusesTyping) {
  UiTest::MessageCapture boxes;
  Memo->SetMaxLength(400);
  // 395 characters under a limit of 400 leave room for five, so of the ten pasted only "01234"
  // goes in, and one message reports the cut.
  Memo->SetText(QString(395, QLatin1Char('a')));
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_End);
  Clipboard()->SetAsText(QStringLiteral("0123456789"));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Memo->Text(), QString(395, QLatin1Char('a')) + QStringLiteral("01234"));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("<bb>400</bb>")));
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("zbyt długi")));
  // Full: pastes and typed characters do nothing and say nothing, even over a selection.
  Key(Qt::Key_V, Qt::ControlModifier);
  Type("z");
  // Replacing one selected character would keep the length at 400, but a full memo refuses the
  // typed character before the selection is looked at.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Type("z");
  EXPECT_EQ(Memo->Text().size(), 400);
  EXPECT_FALSE(Memo->Text().contains(QLatin1Char('z')));
  // Still the one message from the first paste: the refusals are silent.
  EXPECT_EQ(boxes.Calls().size(), 1u);
  // Assigning a longer text cuts it.
  Memo->SetMaxLength(5);
  // Lowering the limit is enough: no text is assigned here, and the 400 characters come back as
  // the first five.
  EXPECT_EQ(Memo->Text(), QStringLiteral("aaaaa"));
}

TEST_F(MemoTest, TextsForSQL) {
  // The table covers three rules. IBText doubles a quote for use in SQL. "{@}" is a line break
  // when given to SetIBText but plain text for SetValueDB. A closing "{@}" adds no empty line, so
  // "a{@}B{@}" gives two lines.
  struct TCase {
    QString Assign;
    bool AsIBText;
    QStringList WantLines;
    QString WantIBText;
  } cases[] = {
      {"O'Neil", false, {"O'Neil"}, "O''Neil"},
      {"x{@}y", true, {"x", "y"}, "x\r\ny"},
      {"x{@}y", false, {"x{@}y"}, "x{@}y"},
      {"a{@}B{@}", true, {"a", "B"}, "a\r\nB"},
      {"a  \r\n\r\n", false, {"a  ", ""}, "a"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Assign.toStdString());
    if (c.AsIBText) Memo->SetIBText(c.Assign);
    else Memo->SetValueDB(c.Assign);
    // The lines keep trailing blanks and empty lines that IBText leaves out: "a  " followed by an
    // empty line is stored as it is and read back as "a".
    EXPECT_EQ(LinesOf(Memo), c.WantLines);
    EXPECT_EQ(Memo->IBText(), c.WantIBText);
  }
  // Text drops empty lines at the end as IBText does, so three lines give just "a".
  SetLines({"a", "", ""});
  EXPECT_EQ(Memo->Text(), QStringLiteral("a"));
  // The first letter is raised and the rest lowered, which is why "MA" turns into "ma".
  Memo->SetFirstLetterBig(true);
  Memo->SetText(QStringLiteral("ala MA kota"));
  EXPECT_EQ(Memo->Text(), QStringLiteral("Ala ma kota"));
}

// Modified and OnChange are separate: assigning Text or IBText and adding a line mark the memo
// without an event, keys that edit do both, and assigning Lines does neither.
TEST_F(MemoTest, ModifiedAndOnChange) {
  int changes = 0;
  Memo->OnChange = [&](TObject*) { ++changes; };
  struct TCase {
    const char* Name;
    std::function<void(MemoTest&)> Do;
    bool WantModified;
    int WantChanges;
  } cases[] = {
      {"Lines assigned", [](MemoTest& t) { t.SetLines({"one", "two"}); }, false, 0},
      {"Text assigned", [](MemoTest& t) { t.Memo->SetText(QStringLiteral("three")); }, true, 0},
      {"IBText assigned", [](MemoTest& t) { t.Memo->SetIBText(QStringLiteral("a{@}b")); }, true, 0},
      {"a line added", [](MemoTest& t) { t.Memo->AddLine(QStringLiteral("more")); }, true, 0},
      {"a character typed", [](MemoTest& t) { t.Type("q"); }, true, 1},
      {"Backspace", [](MemoTest& t) { t.Key(Qt::Key_Backspace); }, true, 1},
      {"a key that edits nothing", [](MemoTest& t) { t.Key(Qt::Key_Left); }, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The caret is placed before the two resets, so the keys that move it cannot count towards the
    // case. The text carries over from one case to the next, so Backspace has the earlier cases'
    // text to work on.
    CaretTo(0, 1);
    Memo->SetModified(false);
    changes = 0;
    c.Do(*this);
    EXPECT_EQ(Memo->Modified(), c.WantModified);
    EXPECT_EQ(changes, c.WantChanges);
  }
  // BlockOnChange silences OnChange; the change of the lines still marks the memo.
  Memo->BlockOnChange = true;
  Memo->SetModified(false);
  Type("w");
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(Memo->Modified());
}

TEST_F(MemoTest, WrappingCutsEveryLineIntoNonEmptyRows) {
  UiTest::MessageCapture boxes;
  Memo->SetWordWrap(true);
  // A word without blanks, far wider than the memo, must be cut in the middle; the second text
  // offers blanks to break at.
  const QString word(300, QLatin1Char('w'));
  const QString words = QStringLiteral("ala ma kota a kot ma ale i jeszcze dłuższy tekst, który musi się zawinąć");
  SetLines({word, words, ""});
  // More rows than the three lines proves that wrapping took place; otherwise the checks below
  // would pass without testing it.
  ASSERT_GT(Memo->ShowLines().size(), 3);
  QString joined;
  for (const QString& row : Memo->ShowLines()) {
    joined += row;
  }
  // Joined again, the rows give back the exact text: wrapping loses no blank at a cut and adds
  // nothing.
  EXPECT_EQ(joined, word + words);
  int empty = 0;
  for (const QString& row : Memo->ShowLines()) empty += row.isEmpty() ? 1 : 0;
  EXPECT_EQ(empty, 1);  // only the empty line gives an empty row
  // Even a memo too narrow for one character ends its wrapping.
  Memo->SetWidth(8);
  // A row takes at least one character even if it does not fit, so the 300 letters need 300 rows
  // or more. Without that minimum the wrapping would make no progress.
  EXPECT_GE(Memo->ShowLines().size(), word.size());
  EXPECT_TRUE(boxes.Calls().empty());
  // Offsets ignore wrap points; SelectAll covers every row.
  Memo->SetWidth(300);
  Key(Qt::Key_A, Qt::ControlModifier);
  // Line breaks are not counted in the length either: it is the 300 letters plus the second text,
  // with nothing added for the breaks between three lines.
  EXPECT_EQ(Memo->SelLength(), word.size() + words.size());
  // Counts real lines from 0, so the caret is in the third, empty line however many rows lie above
  // it.
  EXPECT_EQ(Memo->LineNo(), 2);
}

TEST_F(MemoTest, LineSpacingAndValidation) {
  UiTest::MessageCapture boxes;
  TFont f = Memo->Font();
  f.SetHeight(-12);
  Memo->SetFont(f);
  // The spacing is kept within limits: with this font 100 is brought down to 30, and 1 is raised
  // to 2.
  Memo->SetLineSpacing(100);
  EXPECT_EQ(Memo->LineSpacing(), 30);
  Memo->SetLineSpacing(1);
  EXPECT_EQ(Memo->LineSpacing(), 2);

  Memo->SetRequired(true);
  // Blanks alone count as empty for a required memo.
  Memo->SetText(QStringLiteral("  "));
  EXPECT_FALSE(Memo->Validate());
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("<BB>Uwagi</BB> nie może być puste")));
  // A disabled memo passes unchecked although it is still required and blank, and so does a hidden
  // one. Neither shows a message, which the later count of two confirms.
  Memo->SetEnabled(false);
  EXPECT_TRUE(Memo->Validate());
  Memo->SetEnabled(true);
  Memo->SetVisible(false);
  EXPECT_TRUE(Memo->Validate());
  Memo->SetVisible(true);
  Memo->SetText(QStringLiteral("zła"));
  // The handler refuses the value through Correct; its Msg is shown after the text of the memo,
  // separated by "||".
  Memo->OnValidate = [](TObject*, bool& Correct, QString& Msg) {
    Correct = false;
    Msg = QStringLiteral("za krótko");
  };
  EXPECT_FALSE(Memo->Validate());
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_TRUE(boxes.Calls()[1].Text.contains(QStringLiteral("<b>zła</b>||za krótko")));
  // An exception from the handler does not leave Validate: it is reported in a third message and
  // the value is accepted.
  Memo->OnValidate = [](TObject*, bool&, QString&) { throw std::runtime_error("boom"); };
  EXPECT_TRUE(Memo->Validate());
  EXPECT_EQ(boxes.Calls().size(), 3u);
}

// The point of (row, column) in the memo's client coordinates.
TPoint PointOf(TLigMemo* M, int ARow, int ACol) {
  // value() gives an empty string for a row that does not exist, so such a point falls at the left
  // edge instead of failing.
  const QString row = M->ShowLines().value(ARow);
  // Horizontally this is the border before character ACol: the margin of 3 plus the width of the
  // characters ahead of it. Vertically it is the middle of the row; with a spacing of 16, row 1
  // gives 2 + 16 + 8 = 26 below the top.
  return TPoint{M->CtLeft() + 3 + GetTextWidth(M->Font(), row.left(ACol)),
                M->CtTop() + 2 + ARow * M->LineSpacing() + M->LineSpacing() / 2};
}

TEST_F(MemoTest, MousePlacesTheCaretAndSelects) {
  SetLines({"hello world", "second line"});
  UiTest::MouseClick(Memo, PointOf(Memo, 1, 3));
  EXPECT_EQ(Memo->CarretRow(), 1);
  EXPECT_EQ(Memo->CarretCol(), 3);
  EXPECT_EQ(Memo->SelLength(), 0);
  UiTest::MouseClick(Memo, PointOf(Memo, 0, 2), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Memo->CarretRow(), 0);
  EXPECT_EQ(Memo->CarretCol(), 2);
  // Negative because the caret lies before the anchor left by the first click at row 1, column 3.
  // "llo world" has 9 characters and "sec" has 3; the line break is not counted, though
  // SelectedText contains it.
  EXPECT_EQ(Memo->SelLength(), -12);
  EXPECT_EQ(Memo->SelectedText(), QStringLiteral("llo world\r\nsec"));
  // A press on the caret itself keeps the selection.
  UiTest::MouseClick(Memo, PointOf(Memo, 0, 2));
  EXPECT_EQ(Memo->SelLength(), -12);
  // Selected parts are painted in the highlight colour.
  const QImage img = UiTest::Grab(Memo);
  // Column 5 of row 0 is inside the selection, which starts at column 2, so a white pixel there
  // would mean that no highlight was painted.
  const TPoint inside = PointOf(Memo, 0, 5);
  EXPECT_NE(UiTest::PixelAt(img, inside.X, inside.Y - 5), TColor(0xFFFFFF));
  Key(Qt::Key_Delete);
  // As with the keyboard, a selection across a line break leaves the two remains on lines of their
  // own.
  EXPECT_EQ(LinesOf(Memo), (QStringList{"he", "ond line"}));
  // Dragging grows the selection from the fixed anchor.
  SetLines({"hello world"});
  UiTest::MousePress(Memo, PointOf(Memo, 0, 0));
  UiTest::MouseMove(Memo, PointOf(Memo, 0, 3), Qt::LeftButton);
  // The second move starts from the same anchor, column 0. If the first move had shifted it, the
  // selection would be "lo" and not "hello".
  UiTest::MouseMove(Memo, PointOf(Memo, 0, 5), Qt::LeftButton);
  UiTest::MouseRelease(Memo, PointOf(Memo, 0, 5));
  EXPECT_EQ(Memo->SelectedText(), QStringLiteral("hello"));
  EXPECT_EQ(Memo->SelLength(), 5);
}

TEST_F(MemoTest, ContextMenuCommands) {
  // Item 0 is the heading and item 5 the separator, so the commands used below are 1 to 4 and 6.
  TMenuItem* root = Memo->Popup()->Items();
  QStringList captions;
  for (int i = 0; i < root->Count(); ++i) captions << root->Items(i)->Caption();
  EXPECT_EQ(captions, (QStringList{"CUT,Edycja", "Wytnij (Ctrl+X)", "Kopiuj (Ctrl+C)", "Wklej (Ctrl+V)", "Usuń (DEL)",
                                   "-", "Zaznacz wszystko (Ctrl+A)"}));
  SetLines({"abc", "de"});
  CaretTo(0, 1);
  Clipboard()->SetAsText(QStringLiteral("keep"));
  root->Items(1)->Click();  // cut without a selection: nothing
  EXPECT_EQ(LinesOf(Memo), (QStringList{"abc", "de"}));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("keep"));
  // Differs from Ctrl+C, which leaves the clipboard alone when nothing is selected.
  root->Items(2)->Click();  // copy without a selection: the whole text
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("abc\r\nde"));
  // With the caret after the "a" and no selection, the command removes the character to its right,
  // turning "abc" into "ac".
  root->Items(4)->Click();  // delete forward
  EXPECT_EQ(LinesOf(Memo), (QStringList{"ac", "de"}));
  root->Items(6)->Click();
  EXPECT_EQ(Memo->SelectedText(), QStringLiteral("ac\r\nde"));
  root->Items(1)->Click();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("ac\r\nde"));
  // Joined before the check, so both no line and a single empty line pass as an emptied memo.
  EXPECT_TRUE(LinesOf(Memo).join(QString()).isEmpty());
}

}  // namespace
