// Message markup rendered into a rich text, and the layout string.
#include <gtest/gtest.h>

#include "Components/controls/LigMarkup.h"
#include "tests/Components/controls/Fixtures.h"

namespace {

// Checks how message markup becomes formatted text and how window settings are packed into one
// layout string. A message has its break marks replaced first, goes into a rich text buffer and is
// then compared run by run in text, style, colour and size. A layout string holds entries of key,
// colon and value joined by backslashes, with keys built from shortened form and frame names. The
// step tables work on one string from top to bottom, so each expected text depends on the steps
// before it.
struct TRunExpect {
  QString Text;
  TFontStyles Style;
  TColor Color;
  int Size;
};

constexpr TColor Black = RGB(0, 0, 0), Blue = RGB(0, 0, 255), Red = RGB(255, 0, 0);

// Plain is the text of all the runs joined together, so a case has to be changed in both places.
struct TMarkupCase {
  const char* Name;
  QString Input;
  QString Plain;  // "\n" for a line break
  std::vector<TRunExpect> Runs;
};

TEST(MessageMarkup, RendersFormatsAtTheirOffsets) {
  // The base size is 10; each <big> adds 2 and <small> takes 1, so nested ones give 12 and 14.
  // Where spans overlap, the one opened later sets the colour: in <red>a<navy>b</red>c</navy> the
  // b lies in both and turns navy, and forms one run with c. Tags without a partner stay in the
  // text as typed.
  const std::vector<TMarkupCase> cases = {
      {"required-field warning", QStringLiteral("<B>Uwaga:</B> Pole <BB>Nazwisko</BB> nie może być puste!"),
       QStringLiteral("Uwaga: Pole Nazwisko nie może być puste!"),
       {{"Uwaga:", fsBold, Black, 10}, {" Pole ", 0, Black, 10}, {"Nazwisko", fsBold, Blue, 10},
        {" nie może być puste!", 0, Black, 10}}},
      {"angle tag closed by square", QStringLiteral("<b>x[/B] y"), QStringLiteral("x y"),
       {{"x", fsBold, Black, 10}, {" y", 0, Black, 10}}},
      {"square and long names", QStringLiteral("[BOLD]a[/bold]<I>b</i><u>c</U>"), QStringLiteral("abc"),
       {{"a", fsBold, Black, 10}, {"b", fsItalic, Black, 10}, {"c", fsUnderline, Black, 10}}},
      {"closing before opening keeps that kind", QStringLiteral("[/b]a[b]c[/b]<i>d</i>"),
       QStringLiteral("[/b]a[b]c[/b]d"), {{"[/b]a[b]c[/b]", 0, Black, 10}, {"d", fsItalic, Black, 10}}},
      {"unmatched opening stays", QStringLiteral("<b>abc <red>r</red>"), QStringLiteral("<b>abc r"),
       {{"<b>abc ", 0, Black, 10}, {"r", 0, Red, 10}}},
      {"span over a line break", QStringLiteral("a<red>b||c</red>d"), QStringLiteral("ab\ncd"),
       {{"a", 0, Black, 10}, {"b\nc", 0, Red, 10}, {"d", 0, Black, 10}}},
      {"two breaks before the tag", QStringLiteral("x||y||<b>z</b>!"), QStringLiteral("x\ny\nz!"),
       {{"x\ny\n", 0, Black, 10}, {"z", fsBold, Black, 10}, {"!", 0, Black, 10}}},
      {"lone brackets", QStringLiteral("1 < 2 and 3 > 2 <b"), QStringLiteral("1 < 2 and 3 > 2 <b"),
       {{"1 < 2 and 3 > 2 <b", 0, Black, 10}}},
      {"nested sizes add up", QStringLiteral("<big>a<big>b</big></big><small>c</small>"), QStringLiteral("abc"),
       {{"a", 0, Black, 12}, {"b", 0, Black, 14}, {"c", 0, Black, 9}}},
      {"later colour wins on the overlap", QStringLiteral("<red>a<navy>b</red>c</navy>"), QStringLiteral("abc"),
       {{"a", 0, Red, 10}, {"bc", 0, RGB(0, 0, 128), 10}}},
      {"colour with bold", QStringLiteral("<rb>r</rb><gb>g</gb>"), QStringLiteral("rg"),
       {{"r", fsBold, Red, 10}, {"g", fsBold, RGB(0, 128, 0), 10}}},
      {"Polish letters keep positions", QStringLiteral("żółć <b>źdźbło</b>."), QStringLiteral("żółć źdźbło."),
       {{"żółć ", 0, Black, 10}, {"źdźbło", fsBold, Black, 10}, {".", 0, Black, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Breaks are converted before the markup is applied, so a "||" inside a span already counts as
    // one character when the offsets are worked out.
    TRichTextBuffer buffer(MarkupLineBreaks(c.Input));
    ApplyMessageMarkup(buffer);
    EXPECT_EQ(buffer.PlainText(), c.Plain);
    const auto runs = buffer.Runs();
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(runs.size(), c.Runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].Text, c.Runs[i].Text) << "run " << i;
      EXPECT_EQ(runs[i].Format.Style, c.Runs[i].Style) << "run " << i;
      EXPECT_EQ(runs[i].Format.Color, c.Runs[i].Color) << "run " << i;
      EXPECT_EQ(runs[i].Format.Size, c.Runs[i].Size) << "run " << i;
    }
  }
}

TEST(MessageMarkup, StrippedTextAndBreakMarker) {
  EXPECT_EQ(StripMessageMarkup(QStringLiteral("<B>Uwaga:</B> Pole")), QStringLiteral("Uwaga: Pole"));
  EXPECT_EQ(ReplaceBreakMarker(QStringLiteral("a{@}b{@}"), QStringLiteral("\r\n")), QStringLiteral("a\r\nb\r\n"));
  EXPECT_EQ(NullText, QStringLiteral("NULL"));
}

// Each part around the dot is shortened by itself: frm goes in any case, Did becomes D and List
// becomes L, so frmDidStudentsList gives DStudentsL. PickList turns into a single P, not PL, and
// the number in Charges_2List drops out.
TEST(LayoutString, OwnerKeysAreAbbreviated) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"frmDidStudentsList.FrameDidStudentsList", "DStudentsL.DStudentsL"},
      {"frmPickListEwdStudent.FrameDidStudentsList", "PEStudent.DStudentsL"},
      {"FRMCharges_2List", "CL"},
      {"frmEwidencjaAddEdit", "EA"},
      {"TabsLista1", "TabsL"},
      {"", ""},
  };
  for (const auto& [owner, key] : cases) EXPECT_EQ(AbbreviateFormName(owner), key) << owner.toStdString();
}

TEST(LayoutString, WriteRewriteRemoveOnOneString) {
  // The colon belongs to the key and is passed in with it.
  const QString a = QStringLiteral("W.a:"), b = QStringLiteral("W.b:");
  struct TStep {
    char Op;  // W write, R remove
    QString Key, Value, After;
  };
  const std::vector<TStep> steps = {
      {'W', a, "1", "W.a:1"},
      {'W', b, "2", "W.a:1\\W.b:2"},
      {'W', a, "3", "W.b:2\\W.a:3"},   // a changed entry moves to the end
      {'R', a, "", "W.b:2\\"},          // the separator before it stays
      {'W', a, "4", "W.b:2\\W.a:4"},    // no doubled separator
      {'R', b, "", "W.a:4"},
      {'R', b, "", "W.a:4"},            // removing what is not there
  };
  // The word null counts as an empty layout, so the first write gives "W.a:1" with nothing in
  // front.
  QString layout = QStringLiteral("null");
  for (const auto& s : steps) {
    if (s.Op == 'W')
      WriteLayoutKey(s.Key, s.Value, layout);
    else
      RemoveLayoutKey(s.Key, layout);
    EXPECT_EQ(layout, s.After) << s.Op << " " << s.Key.toStdString();
  }
  EXPECT_EQ(ReadLayoutKey(a, layout), QStringLiteral("4"));
  // A missing key reads as an empty text, which looks the same as an entry with an empty value.
  EXPECT_EQ(ReadLayoutKey(b, layout), QString());
  EXPECT_EQ(ReadLayoutKey(a, QStringLiteral("null")), QString());
}

TEST(LayoutString, ValuesWithSeparatorsAndKeyTails) {
  QString layout;
  // A value holding the separator cannot split the string.
  WriteLayoutKey(QStringLiteral("F.path:"), QStringLiteral("C:\\temp\\x {7B}"), layout);
  // A second entry is needed to show the danger: an unencoded backslash in the path would end the
  // first value early.
  WriteLayoutKey(QStringLiteral("F.next:"), QStringLiteral("N"), layout);
  // The one backslash left is the separator between the entries; those of the path are stored in
  // another form and come back on reading.
  EXPECT_EQ(layout.count(QLatin1Char('\\')), 1);
  EXPECT_EQ(ReadLayoutKey(QStringLiteral("F.path:"), layout), QStringLiteral("C:\\temp\\x {7B}"));
  EXPECT_EQ(ReadLayoutKey(QStringLiteral("F.next:"), layout), QStringLiteral("N"));

  // One window's key is never found as the tail of another's.
  QString other = QStringLiteral("XDStudentsL.g:long\\DStudentsL.g:short");
  // A key counts only at the start of the string or right after a separator, so the longer name
  // ending in the same letters is passed over.
  EXPECT_EQ(ReadLayoutKey(QStringLiteral("DStudentsL.g:"), other), QStringLiteral("short"));
  RemoveLayoutKey(QStringLiteral("DStudentsL.g:"), other);
  EXPECT_EQ(other, QStringLiteral("XDStudentsL.g:long\\"));

  // Strings written before the encoding read as they stand.
  const QString stored = QStringLiteral("General:1;0;T\\PEStudent.DStudentsL.gStudents:NAME,120;{a}");
  EXPECT_EQ(ReadLayoutKey(QStringLiteral("General:"), stored), QStringLiteral("1;0;T"));
  EXPECT_EQ(ReadLayoutKey(QStringLiteral("PEStudent.DStudentsL.gStudents:"), stored), QStringLiteral("NAME,120;{a}"));
}

TEST(LayoutString, EntriesOfControlsOnFormsAndFrames) {
  auto* form = Make<TLigForm>(nullptr);
  TFormGuard guard{form};
  form->SetName(QStringLiteral("frmDidStudentsList"));
  auto* frame = Add<TLigFrame>(form, form, QStringLiteral("FrameDidStudentsList"));
  auto* grid = Add<TTestParticipant>(frame, frame, QStringLiteral("gStudents"));
  auto* inner = Add<TLigFrame>(frame, frame, QStringLiteral("FrameInner"));
  auto* deep = Add<TTestParticipant>(inner, inner, QStringLiteral("gDeep"));

  EXPECT_EQ(LayoutOwnerText(grid), QStringLiteral("frmDidStudentsList.FrameDidStudentsList"));
  // The key is the shortened owner text, a dot, the control's own name and a colon. The control's
  // name is not shortened.
  EXPECT_EQ(LayoutEntryKey(grid, LayoutOwnerText(grid)), QStringLiteral("DStudentsL.DStudentsL.gStudents:"));
  // The outermost frame names the owner.
  EXPECT_EQ(LayoutOwnerText(deep), QStringLiteral("frmDidStudentsList.FrameDidStudentsList"));
  // Without a control the entry belongs to no window and goes under General.
  EXPECT_EQ(LayoutEntryKey(nullptr, QString()), QStringLiteral("General:"));

  QString layout = QStringLiteral("General:x");
  WriteLayoutEntry(grid, LayoutOwnerText(grid), QStringLiteral("NAME"), layout);
  EXPECT_EQ(layout, QStringLiteral("General:x\\DStudentsL.DStudentsL.gStudents:NAME"));
  EXPECT_EQ(ReadLayoutEntry(nullptr, QString(), layout), QStringLiteral("x"));
  // Removing the first entry takes the separator after it too, so the string does not begin with a
  // backslash.
  RemoveLayoutEntry(nullptr, QString(), layout);
  EXPECT_EQ(layout, QStringLiteral("DStudentsL.DStudentsL.gStudents:NAME"));
}

}  // namespace
