// The owner-drawn edit on a real offscreen window: typed input per data
// type, the arrow-key steps, values and SQL texts, the clipboard, the mouse
// clicks on the manual clock, and focus changes.
#include <gtest/gtest.h>

#include <QStringList>

#include "Components/colour/LibColors.h"
#include "Components/edits/LibHints.h"
#include "Components/edits/LibMenu2007.h"
#include "Components/edits/LigEdit.h"
#include "platform/ui/Clipbrd.h"
#include "tests/Components/edits/EditFixture.h"

namespace {

// Tests the edit from outside: keys, mouse and clipboard go in, and the stored text, the caret,
// the selection, the values or the painted output are compared. SetUp shows two edits and gives
// Edit the focus; Other is there to take it away, which matters because leaving formats phone
// numbers and switches money edits between two data types. The table-driven tests start each row
// with Prepare, so that no row depends on the one before. Tests about clicks, hints and the caret
// start the manual clock first and move the time themselves.
class EditTest : public WindowFixture {
protected:
  // The base SetUp makes the form that the edits are placed on, so it runs first, and the window
  // is shown before Edit asks for the focus.
  void SetUp() override {
    WindowFixture::SetUp();
    Edit = AddControl<TLigEdit>(Form, Form, QStringLiteral("edValue"), 10, 10, 300, 24);
    Other = AddControl<TLigEdit>(Form, Form, QStringLiteral("edOther"), 10, 60, 300, 24);
    Other->SetTabOrder(1);
    Show();
    Edit->SetFocus();
  }
  // Text and caret, then the keys typed.
  void Prepare(TEditDataType AType, const QString& AText, int ACaret) {
    // The text is set while the edit is a plain string, so the type under test can neither refuse
    // nor reformat it; this is how "xx:30" gets into an hour edit. Normal case keeps a setting
    // left by an earlier row away from the text.
    Edit->SetDataType(edtString);
    Edit->SetCharCase(ecNormal);
    Edit->SetText(AText);
    Edit->SetDataType(AType);
    // Set after the text, because the caret refers to it. The length of 0 drops any selection,
    // which the first key typed would otherwise replace.
    Edit->SetSelStart(ACaret);
    Edit->SetSelLength(0);
  }
  TLigEdit* Edit = nullptr;
  TLigEdit* Other = nullptr;
};

// Names for the failure messages, looked up by the value of the enum. The list has to keep the
// order of TEditDataType, and a new type needs its name at the same place.
const char* TypeName(TEditDataType T) {
  static const char* names[] = {"String", "Integer", "Cardinal", "Float", "FloatPositive", "Account", "Phone",
                                "EMail", "PrefixCode", "ASCII", "ZIP", "Money", "MoneyPositive", "ABCabc123",
                                "Code", "Hour", "MoneyE", "MoneyPositiveE"};
  return names[T];
}

TEST_F(EditTest, KeyFiltersPerDataType) {
  // Catches message boxes, so that a refusal which opens one is noticed: no row of the table may
  // do so, only the prefix code after it.
  UiTest::MessageCapture boxes;
  struct TCase {
    TEditDataType Type;
    QString Text;
    int Caret;
    QString Keys;
    // What is left after the whole of Keys. Each character is judged alone against the text so
    // far: "9" with ":3:0" takes ":" and "3", refuses the second ":", takes "0" and ends as
    // "9:30".
    QString Want;
  } cases[] = {
      {edtString, "ab", 2, "x", "abx"},
      {edtString, "ab", 2, "';`", "ab';`"},        // quotes are kept as typed
      {edtString, "ab", 1, "ó", "aób"},
      {edtInteger, "", 0, "5", "5"},
      {edtInteger, "12", 0, "-", "-12"},
      {edtInteger, "12", 1, "-", "12"},            // "-" only at the start
      {edtInteger, "12", 2, "a,", "12"},
      {edtCardinal, "1", 1, "-2", "12"},
      {edtFloat, "", 0, ",", ""},                  // the separator never first
      {edtFloat, "", 0, "-,", "-"},                // nor right after a leading "-"
      {edtFloat, "", 0, "-1,5", "-1,5"},
      {edtFloat, "-1,5", 4, ",", "-1,5"},          // nor twice
      {edtFloat, "1", 1, ".", "1,"},               // "." types the separator too
      {edtFloatPositive, "", 0, "-1,2", "1,2"},
      {edtAccount, "12", 2, "-", "12-"},
      {edtAccount, "12-", 3, "-3", "12-3"},        // no two "-" in a row
      {edtPhone, "", 0, "+48a", "+48"},
      {edtPhone, "+4", 2, "+", "+4"},
      {edtPhone, "1", 0, "+", "+1"},
      {edtEMail, "ab", 2, "@c.d", "ab@c.d"},
      {edtEMail, "a@b", 3, "@", "a@b"},            // one "@"
      {edtEMail, "a", 1, "@", "a"},                // not right after the first character
      {edtEMail, "ab", 2, "ą!", "ab"},
      {edtASCII, "", 0, "a~ą", "a~"},
      {edtZIP, "", 0, "123456", "12-345"},         // formatted while typing, the sixth dropped
      {edtZIP, "", 0, "1a", "1"},
      {edtABCabc123, "a", 1, "-B3", "aB3"},
      {edtCode, "ab", 2, ".x/", "AB.X"},           // upper case, "/" refused
      {edtPrefixCode, "AB", 2, "12", "AB12"},
      {edtHour, "", 0, ":", ""},
      {edtHour, "9", 1, ":3:0", "9:30"},
  };
  for (const auto& c : cases) {
    Prepare(c.Type, c.Text, c.Caret);
    Type(c.Keys);
    EXPECT_EQ(Edit->StoredText(), c.Want) << TypeName(c.Type) << " " << c.Text.toStdString() << " + "
                                          << c.Keys.toStdString();
  }
  EXPECT_TRUE(boxes.Calls().empty());
  // Letters after digits in a prefix code are refused with an explanation.
  Prepare(edtPrefixCode, "AB1", 3);
  Type(QStringLiteral("c"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("AB1"));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  // One word is enough, "przed" (before), so the rest of the message may be reworded.
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("przed")));
}

TEST_F(EditTest, TypingRules) {
  // A key over a selection replaces it, even a refused one deletes it.
  Prepare(edtString, "abc", 0);
  // Ctrl+A brings its control character along as text, as a keyboard does. It has to select and
  // must not be inserted, or the result below would be more than "x".
  Key(Qt::Key_A, Qt::ControlModifier, "\x01");
  Type(QStringLiteral("x"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("x"));
  Prepare(edtCardinal, "123", 0);
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("123"));
  Type(QStringLiteral("a"));
  EXPECT_EQ(Edit->StoredText(), QString());
  // MaxLength stops typing; AcceptQuote lets quotes in.
  Prepare(edtString, "abc", 3);
  Edit->SetMaxLength(3);
  Type(QStringLiteral("d"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("abc"));
  // 0 means no limit. With the limit of 3 still on, the quote typed next would be stopped by the
  // length and not by the rule being tested.
  Edit->SetMaxLength(0);
  // Quotes are kept as typed unless the edit is told to refuse them.
  EXPECT_TRUE(Edit->AcceptQuote());
  Type(QStringLiteral("'"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("abc'"));
  Prepare(edtString, "O", 1);
  Type(QStringLiteral("'Brien; `x`"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("O'Brien; `x`"));
  Edit->SetAcceptQuote(false);
  Type(QStringLiteral("'"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("OBrien; `x`"));
  Edit->SetAcceptQuote(true);
  // The first letter typed into an empty edit becomes a capital.
  Prepare(edtString, "", 0);
  Edit->SetFirstLetterBig(true);
  Type(QStringLiteral("żak"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("Żak"));
  Edit->SetFirstLetterBig(false);
  // Editing keys, and Shift extending the selection from its far end.
  Prepare(edtString, "abcdef", 3);
  // With the caret at 3 in "abcdef", Backspace takes the "c" and Delete the "d", which leaves
  // "abef" and the caret at 2.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("abef"));
  EXPECT_EQ(Edit->SelStart(), 2);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("ab"));
  Key(Qt::Key_Delete);
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("ef"));
  EXPECT_TRUE(Edit->Modified());
  // A read-only edit takes no key.
  Edit->SetReadOnly(true);
  Type(QStringLiteral("zz"));
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("ef"));
  Edit->SetReadOnly(false);
}

TEST_F(EditTest, ArrowKeysStepNumbersAndHours) {
  struct TCase {
    TEditDataType Type;
    QString Text;
    // In an hour edit the caret decides what is stepped. "00:30" with the caret at 1 loses an hour
    // and wraps to "23:30"; "00:00" with the caret at 5 loses a minute, which borrows from the
    // hours, and becomes "23:59".
    int Caret;
    int QtKey;
    QString Want;
  } cases[] = {
      {edtInteger, "", 0, Qt::Key_Up, "1"},
      {edtInteger, "0", 0, Qt::Key_Down, "-1"},
      {edtInteger, "41", 2, Qt::Key_PageUp, "42"},
      {edtCardinal, "0", 0, Qt::Key_Down, "0"},
      {edtHour, "9:59", 4, Qt::Key_Up, "10:00"},    // the minutes: caret after ":"
      {edtHour, "23:30", 0, Qt::Key_Up, "00:30"},   // the hours
      {edtHour, "00:00", 5, Qt::Key_Down, "23:59"},
      {edtHour, "00:30", 1, Qt::Key_Down, "23:30"},
      {edtHour, "xx:30", 0, Qt::Key_Up, "13:30"},   // unreadable hours count as 12
      {edtHour, "930", 1, Qt::Key_Up, "930"},       // no ":" where it belongs
      {edtString, "abc", 2, Qt::Key_Up, "abc"},
  };
  for (const auto& c : cases) {
    Prepare(c.Type, c.Text, c.Caret);
    Key(c.QtKey);
    EXPECT_EQ(Edit->StoredText(), c.Want) << TypeName(c.Type) << " " << c.Text.toStdString();
  }
  // Up and Down move the caret in other types.
  Prepare(edtString, "abc", 2);
  Key(Qt::Key_Up);
  EXPECT_EQ(Edit->SelStart(), 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(Edit->SelStart(), 3);

  // Releasing a key carries excess minutes of a full HH:MM text.
  struct TCarry {
    // 75 minutes are an hour and 15, so "07:75" becomes "08:15", and "23:90" passes midnight to
    // "00:30". "7:75" is one character short of HH:MM and "10:9a" is no number, so both stay.
    QString Text, Want;
  } carries[] = {{"07:75", "08:15"}, {"23:90", "00:30"}, {"7:75", "7:75"}, {"10:59", "10:59"}, {"10:9a", "10:9a"}};
  for (const auto& c : carries) {
    Prepare(edtHour, c.Text, 2);
    // Shift types nothing, so a changed text can only come from handling the key itself.
    Key(Qt::Key_Shift);
    EXPECT_EQ(Edit->StoredText(), c.Want) << c.Text.toStdString();
  }
  // The wheel moves the caret.
  Prepare(edtString, "abc", 1);
  // 120 is one notch of the wheel in Qt; the negative direction moves the caret one place to the
  // right.
  UiTest::Wheel(Edit, Point(50, 10), -120);
  EXPECT_EQ(Edit->SelStart(), 2);
}

TEST(FormatPhoneNumber, GroupsByLength) {
  struct TCase {
    // The split depends on the number of digits after the prefix: behind "+48", 7 digits become
    // 123 45 67, 8 become 123 45 678 and 10 become 123 456 78 90. A leading "0048" or "(22)" stays
    // a group of its own, and a text with letters comes back as it was.
    QString In, Want;
  } cases[] = {
      {"+48123456789", "+48 123 456 789"},
      {"+48 123 456 789", "+48 123 456 789"},  // grouping again keeps it
      {"+481234567", "+48 123 45 67"},
      {"+481234", "+48 12 34"},
      {"+48123", "+48 123"},
      {"+48123456", "+48 123 456"},
      {"+4812345678", "+48 123 45 678"},
      {"+481234567890", "+48 123 456 78 90"},
      {"+4812345678901", "+48 123 456 78 901"},
      {"+481234567890123", "+48 123 456 789 01 23"},
      {"+48123456789012345", "+48 123 456 789 012 345"},
      {"0048123456789", "0048 123 456 789"},
      {"123456789", "123 456 789"},
      {"(22) 1234567", "(22) 123 45 67"},
      {"12-34", "123 4"},
      {"12ab", "12ab"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPhoneNumber(c.In), c.Want) << c.In.toStdString();
}

TEST_F(EditTest, PhoneIsGroupedOnLeaving) {
  Prepare(edtPhone, "", 0);
  Type(QStringLiteral("+48601234567"));
  // Nothing is grouped while typing; that waits until the focus leaves.
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("+48601234567"));
  Other->SetFocus();
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("+48 601 234 567"));
  Edit->SetText(QStringLiteral("601 a"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("601 a"));
}

TEST_F(EditTest, MoneyShowsTheCurrencyFormatOutsideTheFocus) {
  // Outside the focus the edit is an edtMoney and shows the currency format. Taking the focus
  // turns it into an edtMoneyE with the plain "1234,50", and leaving turns it back, so the focus
  // has to be elsewhere before the type is set.
  Other->SetFocus();
  Edit->SetDataType(edtMoney);
  Edit->SetValue(1234.5);
  const QString shown = Format(QStringLiteral("%m"), {1234.5});
  EXPECT_EQ(Edit->StoredText(), shown);
  EXPECT_EQ(Edit->Text(), shown);
  EXPECT_DOUBLE_EQ(Edit->Value(), 1234.5);
  Edit->SetFocus();
  EXPECT_EQ(Edit->DataType(), edtMoneyE);
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("1234,50"));
  EXPECT_DOUBLE_EQ(Edit->Value(), 1234.5);
  // Moves the caret behind the text and drops any selection, so the 7 is appended and makes
  // "1234,507".
  Key(Qt::Key_End);
  Type(QStringLiteral("7"));
  Other->SetFocus();
  EXPECT_EQ(Edit->DataType(), edtMoney);
  EXPECT_EQ(Edit->StoredText(), Format(QStringLiteral("%m"), {1234.507}));
  // Leaving keeps only the places that the format shows, so 1234.507 is read back as 1234.51.
  EXPECT_DOUBLE_EQ(Edit->Value(), 1234.51);
  // A grouping sign that is a "." is not read as a decimal point.
  FormatSettings().ThousandSeparator = u'.';
  // The separator was changed in the global settings; the fixture saved them in SetUp and puts
  // them back in TearDown.
  Edit->SetValue(1234567.25);
  EXPECT_EQ(Edit->StoredText(), Format(QStringLiteral("%m"), {1234567.25}));
  EXPECT_TRUE(Edit->StoredText().contains(u'.'));
  EXPECT_DOUBLE_EQ(Edit->Value(), 1234567.25);
  // An empty amount stays empty through focus changes: no zero appears.
  Edit->SetText(QString());
  // Cleared after the text was set, so that the check below concerns the focus changes alone.
  Edit->SetModified(false);
  Edit->SetFocus();
  EXPECT_EQ(Edit->StoredText(), QString());
  Other->SetFocus();
  EXPECT_EQ(Edit->Text(), QString());
  EXPECT_FALSE(Edit->Modified());
  // A positive money edit keeps amounts non-negative.
  Edit->SetDataType(edtMoneyPositive);
  Edit->SetValue(-5);
  // The sign is dropped and the amount kept: -5 is stored as 5, not as 0 and not refused.
  EXPECT_DOUBLE_EQ(Edit->Value(), 5);
}

TEST_F(EditTest, ValuesAndSqlTexts) {
  Other->SetFocus();
  struct TCase {
    TEditDataType Type;
    double Value;
    QString Text;
  } writes[] = {
      {edtFloat, 12.5, "12,5"},         {edtFloat, 3, "3"},          {edtFloat, -0.125, "-0,125"},
      {edtString, 1.0 / 3, "0,33333"},  {edtInteger, 2.5, "2"},      {edtInteger, 3.5, "4"},
      {edtFloatPositive, -2, "2"},      {edtCardinal, 7, "7"},
  };
  for (const auto& w : writes) {
    Prepare(w.Type, "", 0);
    // Integers round a half to the even neighbour: 2.5 gives "2" and 3.5 gives "4". A positive
    // type drops the sign, and a third written into a string keeps five decimals.
    Edit->SetValue(w.Value);
    EXPECT_EQ(Edit->StoredText(), w.Text) << TypeName(w.Type) << " " << w.Value;
  }
  Prepare(edtInteger, "5", 0);
  // 1e12 exceeds the integer range. The call throws and leaves the old text, so a failed write
  // loses nothing.
  EXPECT_THROW(Edit->SetValue(1e12), EConvertError);
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("5"));
  struct TRead {
    QString Text;
    // Comma and dot are both read as the decimal sign, and blanks and a currency behind the number
    // are skipped. What is no number reads as 0 without an error, and so does "1,2,3" with its two
    // separators.
    double Value;
  } reads[] = {{"1,5", 1.5}, {"1.5", 1.5}, {" -2,25 zł", -2.25}, {"abc", 0}, {"", 0}, {"1,2,3", 0}};
  for (const auto& r : reads) {
    Prepare(edtString, r.Text, 0);
    EXPECT_DOUBLE_EQ(Edit->Value(), r.Value) << r.Text.toStdString();
  }
  Prepare(edtString, "O'Brien", 0);
  // SQL writes an apostrophe inside a quoted string as two, so the text can be put between quotes
  // as it is returned.
  EXPECT_EQ(Edit->IBText(), QStringLiteral("O''Brien"));
  EXPECT_EQ(Edit->ValueDB(), QStringLiteral("O''Brien"));

  Prepare(edtInteger, "5", 0);
  struct TInt {
    // "null" in small or capital letters empties the edit. Other input is trimmed and rounded, so
    // " 42 " gives "42", "12.7" gives "13" and "-3.5" gives "-4".
    QString In, Text;
  } ints[] = {{"null", ""}, {"NULL", ""}, {" 42 ", "42"}, {"12.7", "13"}, {"-3.5", "-4"}, {"0", "0"}, {"", ""}};
  for (const auto& i : ints) {
    // Put back in each round, so that an empty result comes from this call and not from the row
    // before.
    Edit->SetText(QStringLiteral("5"));
    Edit->SetIBInteger(i.In);
    EXPECT_EQ(Edit->StoredText(), i.Text) << i.In.toStdString();
  }
  // Out of the integer range: a clear error, the text stays.
  for (const QString& bad : {QStringLiteral("3000000000"), QStringLiteral("1e12"), QStringLiteral("-1e300")}) {
    Edit->SetText(QStringLiteral("5"));
    EXPECT_THROW(Edit->SetIBInteger(bad), EConvertError) << bad.toStdString();
    EXPECT_EQ(Edit->StoredText(), QStringLiteral("5"));
  }
  Edit->SetText(QStringLiteral("17"));
  EXPECT_EQ(Edit->IBInteger(), QStringLiteral("17"));
  Edit->SetText(QStringLiteral("x"));
  EXPECT_EQ(Edit->IntValue(), 0);
  // IntValue turns an unreadable text into 0, which looks like a real zero; with GetIntValueDef
  // the caller picks the value that marks it.
  EXPECT_EQ(Edit->GetIntValueDef(-1), -1);
  // A money value beyond the integer range has no integer form.
  Prepare(edtMoney, "", 0);
  Edit->SetValue(1e12);
  // Reading gives 0 here, whereas writing too large a number to an integer edit throws.
  EXPECT_EQ(Edit->IntValue(), 0);
  Edit->SetValue(99.5);
  EXPECT_EQ(Edit->IntValue(), 100);

  Prepare(edtFloat, "", 0);
  Edit->SetIBFloat(QStringLiteral("12.5"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("12,5"));
  // The SQL side uses a dot whatever the edit shows, so "12.5" goes in, is displayed as "12,5" and
  // comes out as "12.5" again.
  EXPECT_EQ(Edit->IBFloat(), QStringLiteral("12.5"));
  Edit->SetIBFloat(QStringLiteral("null"));
  EXPECT_EQ(Edit->StoredText(), QString());
}

TEST_F(EditTest, ChangeNotificationAndModified) {
  Other->SetFocus();
  int changes = 0, modified = 0;
  Edit->OnChange = [&](TObject*) {
    ++changes;
    // Each call makes the text longer, so this would recurse without end if it raised the event
    // again. It runs once and turns "a" into "a!".
    Edit->SetText(Edit->StoredText() + QStringLiteral("!"));  // no second event from inside
  };
  Edit->OnModifiedChanged = [&](TObject*) { ++modified; };
  Edit->SetText(QStringLiteral("a"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("a!"));
  EXPECT_TRUE(Edit->Modified());
  Edit->SetModified(false);
  EXPECT_EQ(modified, 1);
  // The block holds back the event and the Modified flag alike, as the checks below show. It is
  // switched off by hand, since later steps count on the events.
  Edit->BlockOnChange = true;
  Edit->SetText(QStringLiteral("b"));
  Edit->BlockOnChange = false;
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(Edit->Modified());
  Edit->SetText(QStringLiteral("b"));
  EXPECT_EQ(changes, 1) << "the same text is no change";
  // The user's edits set Modified, and leaving tells about it.
  Edit->OnChange = nullptr;
  Edit->SetFocus();
  Type(QStringLiteral("x"));
  modified = 0;
  Other->SetFocus();
  EXPECT_EQ(modified, 1);
  // Rejected input leaves the old text.
  Edit->OnUserInput = [](TObject*, const QString& S, bool& Allow) { Allow = !S.contains(u'9'); };
  Edit->SetText(QStringLiteral("123"));
  // The handler is asked about texts set by code too, not only about typed keys; this one has a 9
  // and is refused as a whole.
  Edit->SetText(QStringLiteral("19"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("123"));
}

TEST_F(EditTest, ClipboardKeysPasteChecksAndPasswords) {
  // Taken before the first paste, because the hint that a paste may open closes itself by a timer,
  // which has to run on this clock.
  UiTest::ManualClock& clock = ManualClock();
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  // Paste cut at MaxLength, with its notice.
  Prepare(edtString, "abcd", 4);
  Edit->SetMaxLength(5);
  Clipboard()->SetAsText(QStringLiteral("xyz"));
  Key(Qt::Key_V, ctrl, "\x16");
  // Four characters of five are there, so only the "x" of "xyz" finds room.
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("abcdx"));
  EXPECT_EQ(Edit->SelStart(), 5);
  ASSERT_TRUE(CurrentHintWindow());
  EXPECT_EQ(CurrentHintWindow()->Text(), QStringLiteral("Wycięto nadmiarowe znaki (max. długość 5)."));
  EXPECT_EQ(CurrentHintWindow()->HideInterval, 2000);
  clock.Advance(2100);
  // The hint's time is up after 2000 ms, but its window is only released when pending events are
  // processed.
  UiTest::ProcessEvents();
  EXPECT_FALSE(CurrentHintWindow());
  Edit->SetMaxLength(0);
  // Characters the type refuses are not pasted.
  Prepare(edtCardinal, "1", 1);
  Clipboard()->SetAsText(QStringLiteral("12a"));
  Key(Qt::Key_V, ctrl, "\x16");
  // One refused character spoils the whole paste: not even the "12" of "12a" goes in.
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("1"));
  ASSERT_TRUE(CurrentHintWindow());
  EXPECT_EQ(CurrentHintWindow()->Text(), QStringLiteral("Niedozwolone znaki w schowku!"));
  EXPECT_TRUE(Edit->Focused()) << "a hint never takes the focus";
  // Pasted text is trimmed (not in free text), tabs become blanks, letters
  // of either case go into the letter types.
  struct TPaste {
    TEditDataType Type;
    QString Clip, Want;
  } pastes[] = {{edtABCabc123, " abc12 ", "abc12"}, {edtASCII, "ab cd", "ab cd"}, {edtString, " a\tb", " a    b"},
                {edtMoneyE, "-12,5", "-12,5"}, {edtMoneyPositiveE, "-12,5", ""}};
  for (const auto& p : pastes) {
    Prepare(p.Type, "", 0);
    Clipboard()->SetAsText(p.Clip);
    // Shift+Insert pastes just as Ctrl+V does. The tab in the third row becomes four blanks, and
    // the positive money edit refuses "-12,5" whole and does not drop the sign.
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Edit->StoredText(), p.Want) << TypeName(p.Type);
  }
  // Copy: Ctrl+C takes the selection only; the popup's copy the whole text.
  Prepare(edtString, "alpha beta", 10);
  Clipboard()->SetAsText(QStringLiteral("before"));
  // Prepare leaves nothing selected, so there is nothing to copy and the clipboard must keep its
  // old text.
  Key(Qt::Key_C, ctrl, "\x03");
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  // The second key for copying; Ctrl+X below then cuts the same two characters.
  Key(Qt::Key_Insert, ctrl);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("ta"));
  Key(Qt::Key_X, ctrl, "\x18");
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("ta"));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("alpha be"));
  // Items count from 0 in the order of the menu: 0 cuts, 1 copies, 2 pastes.
  Edit->EditPopup()->Items()->Items(1)->Click();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("alpha be"));
  // A masked password never reaches the clipboard, and cutting keeps it.
  Prepare(edtString, "secret", 6);
  Edit->SetPasswordChar(u'*');
  EXPECT_EQ(Edit->GetTextToPaint(), QStringLiteral("******"));
  Clipboard()->SetAsText(QStringLiteral("before"));
  Key(Qt::Key_A, ctrl, "\x01");
  // Everything is selected, so without the mask both keys would have put the password on the
  // clipboard. The hint tells the user why nothing happened.
  for (auto [key, text] : {std::pair{Qt::Key_C, "\x03"}, std::pair{Qt::Key_X, "\x18"}}) {
    Key(key, ctrl, text);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
    EXPECT_EQ(Edit->StoredText(), QStringLiteral("secret"));
    ASSERT_TRUE(CurrentHintWindow());
    EXPECT_EQ(CurrentHintWindow()->Text(), QStringLiteral("Nie można skopiować hasła do schowka."));
  }
  // The menu is a second way to cut and copy, so its items have to respect the mask as well.
  Edit->EditPopup()->Items()->Items(0)->Click();
  Edit->EditPopup()->Items()->Items(1)->Click();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("before"));
  // A blank as the password character means no mask.
  Edit->SetPasswordChar(u' ');
  EXPECT_EQ(Edit->GetTextToPaint(), QStringLiteral("secret"));
}

TEST_F(EditTest, DoubleAndTripleClickOnTheManualClock) {
  UiTest::ManualClock& clock = ManualClock();
  // The focus has to be elsewhere for the first click to be one that takes it.
  Other->SetFocus();
  Edit->SetText(QStringLiteral("alpha beta gamma"));
  const int y = Edit->Height() / 2;
  auto xOf = [&](const QString& APrefix) {
    // The place right behind APrefix: the start of the content, the indent of the text and the
    // prefix measured in the edit's own font. A click at xOf("alpha b") therefore sets the caret
    // to 7.
    return Edit->CtLeft() + Edit->TextX() + GetTextWidth(Edit->Font(), APrefix);
  };
  // Taking the focus by a click selects everything; that click does no more.
  UiTest::MouseClick(Edit, Point(xOf("alpha b"), y));
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("alpha beta gamma"));
  // Half a second makes the next click a single one. The steps of 120 ms after it are short enough
  // to count as a double click, which selects the word, and then a triple click, which selects
  // all.
  clock.Advance(500);
  UiTest::MouseClick(Edit, Point(xOf("alpha b"), y));
  EXPECT_EQ(Edit->SelStart(), 7);
  EXPECT_EQ(Edit->SelLength(), 0);
  clock.Advance(120);
  UiTest::MouseClick(Edit, Point(xOf("alpha b"), y));
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("beta"));
  clock.Advance(120);
  UiTest::MouseClick(Edit, Point(xOf("alpha b"), y));
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("alpha beta gamma"));
  clock.Advance(300);
  // Later and at another place, so this is a new single click and not the fourth of the series.
  UiTest::MouseClick(Edit, Point(xOf("al"), y));
  EXPECT_EQ(Edit->SelStart(), 2);
  EXPECT_EQ(Edit->SelLength(), 0);
  clock.Advance(400);
  UiTest::MouseClick(Edit, Point(xOf("alpha beta g"), y), Qt::LeftButton, Qt::ShiftModifier);
  // Shift extends the selection from the caret left at 2 up to 12, the length of "alpha beta g".
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("pha beta g"));
  // A click in the right margin does nothing to the caret.
  Edit->SetMarginRight(40);
  clock.Advance(400);
  // 10 pixels from the right edge lies well inside the margin of 40.
  UiTest::MouseClick(Edit, Point(Edit->CtRight() - 10, y));
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("pha beta g"));
}

TEST_F(EditTest, RefusedKeysReachOnKeyPressAsZeroAndQuotesNotAtAll) {
  QStringList seen;
  Edit->OnKeyPress = [&](TObject*, QChar& K) { seen << QString::number(K.unicode()); };
  Prepare(edtCardinal, "", 0);
  Type(QStringLiteral("1a"));
  Prepare(edtString, "", 0);
  Type(QStringLiteral("'b"));
  // A refused key still raises the event, but with its character set to 0. 49 is the "1", 0 the
  // refused "a", 39 the apostrophe and 98 the "b".
  EXPECT_EQ(seen.join(','), QStringLiteral("49,0,39,98"));
  // An edit told to refuse quotes swallows them: no event at all.
  seen.clear();
  Edit->SetAcceptQuote(false);
  Prepare(edtString, "", 0);
  Type(QStringLiteral("'b"));
  EXPECT_EQ(seen.join(','), QStringLiteral("98"));
  Edit->SetAcceptQuote(true);
}

TEST_F(EditTest, DraggingAndTheRightButtonMenu) {
  UiTest::ManualClock& clock = ManualClock();
  Edit->SetText(QStringLiteral("alpha beta"));
  Edit->SetSelStart(0);
  Edit->SetSelLength(0);
  auto xOf = [&](const QString& APrefix) {
    return Edit->CtLeft() + Edit->TextX() + GetTextWidth(Edit->Font(), APrefix);
  };
  const int y = Edit->Height() / 2;
  clock.Advance(1000);
  UiTest::MouseClick(Edit, Point(xOf("al"), y));  // the click after the focus change
  // Without the pause, the press below could count as the second of a double click and select the
  // word.
  clock.Advance(1000);
  UiTest::MousePress(Edit, Point(xOf("al"), y));
  UiTest::MouseMove(Edit, Point(xOf("alpha b"), y), Qt::LeftButton);
  UiTest::MouseRelease(Edit, Point(xOf("alpha b"), y));
  // The drag runs from place 2 to place 7, and the characters between them are "pha b".
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("pha b"));
  // The right button opens the edit's menu in its Polish texts.
  UiTest::MouseClick(Edit, Point(xOf("al"), y), Qt::RightButton);
  TMenu2007Popup* popup = Edit->EditPopup()->PopupWindow();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->Showing());
  QStringList captions;
  for (int i = 0; i < popup->Root()->Count(); ++i) captions << popup->Root()->Items(i)->Caption();
  // The separator "-" is an item too and takes index 4, which makes "select all" number 5.
  EXPECT_EQ(captions, (QStringList{"Wytnij (Ctrl+X)", "Kopiuj (Ctrl+C)", "Wklej (Ctrl+V)", "Usuń (DEL)", "-",
                                   "Zaznacz wszystko (Ctrl+A)"}));
  EXPECT_TRUE(Edit->Focused()) << "the edit keeps the focus and its selection while its menu is open";
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("pha b"));
  // Cut from the menu, then paste back from it.
  UiTest::MouseClick(popup, Point(50, popup->ItemRects()[0].Top + 3));
  EXPECT_FALSE(popup->Showing());
  EXPECT_TRUE(Edit->Focused());
  // "alpha beta" without "pha b" leaves "al" and "eta". The caret stays at the cut, so pasting
  // there restores the text.
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("aleta"));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("pha b"));
  UiTest::MouseClick(Edit, Point(xOf("al"), y), Qt::RightButton);
  // Asked for again after each opening, not kept from the menu that has closed.
  popup = Edit->EditPopup()->PopupWindow();
  ASSERT_TRUE(popup);
  UiTest::MouseClick(popup, Point(50, popup->ItemRects()[2].Top + 3));
  EXPECT_EQ(Edit->StoredText(), QStringLiteral("alpha beta"));
  UiTest::MouseClick(Edit, Point(xOf("al"), y), Qt::RightButton);
  popup = Edit->EditPopup()->PopupWindow();
  ASSERT_TRUE(popup);
  // Keys move in the menu, Enter runs the item: select all.
  UiTest::KeyClick(popup, Qt::Key_Up);
  // Nothing was selected yet, so Up goes round to the last item.
  EXPECT_EQ(popup->Selected(), 5);
  UiTest::KeyClick(popup, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_FALSE(popup->Showing());
  EXPECT_EQ(Edit->SelectedText(), QStringLiteral("alpha beta"));
}

TEST_F(EditTest, PaintedTextFollowsAlignmentMaskAndState) {
  Other->SetFocus();
  Edit->SetText(QStringLiteral("1234"));
  auto paintedText = [&] {
    // Grab makes the window paint while the recorder is alive, and the last text painted under the
    // edit's name is the one taken.
    UiTest::PaintRecorder rec;
    UiTest::Grab(Form);
    const auto ops = rec.OfKind(TCanvasOp::TextRect, Edit->Name());
    EXPECT_FALSE(ops.empty());
    // back() on an empty list is undefined, so a default operation is returned there; the
    // expectation above has already failed by then.
    return ops.empty() ? TCanvasOp{} : ops.back();
  };
  const int w = GetTextWidth(Edit->Font(), QStringLiteral("1234"));
  struct TCase {
    TAlignment Alignment;
    // Where the text should begin. Right-aligned, it ends TextX() + 1 pixels before the content's
    // edge; centred, the free space is halved with the fraction cut off.
    int X;
  } cases[] = {{taLeftJustify, Edit->CtLeft() + Edit->TextX()},
               {taRightJustify, Edit->CtRight() - Edit->TextX() - 1 - w},
               {taCenter, Edit->CtLeft() + (Edit->CtRight() - Edit->CtLeft() - w) / 2}};
  for (const auto& c : cases) {
    Edit->SetAlignment(c.Alignment);
    const TCanvasOp op = paintedText();
    EXPECT_EQ(op.Text, QStringLiteral("1234"));
    ASSERT_EQ(op.Points.size(), 1u);
    EXPECT_EQ(op.Points[0].X, c.X) << c.Alignment;
    EXPECT_EQ(op.Points[0].Y, Edit->CtTop() + Edit->GetTextTop());
  }
  // Focused, the text is always left-aligned.
  Edit->SetFocus();
  EXPECT_EQ(paintedText().Points.at(0).X, Edit->CtLeft() + Edit->TextX());
  // A password shows its mask; a disabled edit a lighter text.
  Edit->SetPasswordChar(u'*');
  EXPECT_EQ(paintedText().Text, QStringLiteral("****"));
  Edit->SetPasswordChar(QChar());
  Other->SetFocus();
  const TColor enabledColour = paintedText().FontColor;
  Edit->SetEnabled(false);
  const TColor disabledColour = paintedText().FontColor;
  EXPECT_NE(disabledColour, enabledColour);
  // The lighter colour is not fixed: it is the font's own colour, resolved first, moved by the
  // step that the skin sets.
  EXPECT_EQ(disabledColour, AdjustColor(ColorToRGB(Edit->Font().Color()), SkinSettings().DisabledTextStep));
}

TEST_F(EditTest, CaretBlinksWhileFocusedAndPaintsInRed) {
  UiTest::ManualClock& clock = ManualClock();
  // The blink timer from SetUp started before the manual clock existed. Leaving and taking the
  // focus again starts a new one that runs on it.
  Other->SetFocus();
  Edit->SetFocus();
  ASSERT_TRUE(Edit->BlinkTimer());
  EXPECT_TRUE(Edit->CarretVisible());
  // Long enough for one blink and too short for two, so each step of 600 ms turns the caret over
  // once.
  clock.Advance(600);
  EXPECT_FALSE(Edit->CarretVisible());
  clock.Advance(600);
  EXPECT_TRUE(Edit->CarretVisible());
  Edit->SetText(QStringLiteral("abc"));
  Edit->SetSelStart(1);
  Edit->SetSelLength(0);
  // The clock has not moved since the second blink, so the caret is in its visible phase when the
  // picture is taken.
  const QImage img = UiTest::Grab(Form);
  const int x = Edit->Left() + Edit->CarretX();
  // CarretX counts from the control's edge, hence the added Left, and 5 pixels below the top of
  // the text lies on the caret's line.
  const int y = Edit->Top() + Edit->CtTop() + Edit->GetTextTop() + 5;
  EXPECT_EQ(UiTest::PixelAt(img, x, y), SkinSettings().CaretColor);
  Other->SetFocus();
  // The timer lives only as long as the focus, so an edit without it has none.
  EXPECT_FALSE(Edit->BlinkTimer());
}

}  // namespace
