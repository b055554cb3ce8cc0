// The register's shared routines that need no server: the identification
// text and its placeholders, the school switches, the IN condition over an
// integer list, comma texts of IDs, slugs, splitting, duplicate items, the
// photo status mark, sorting and comparing lists, and the files of a folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "platform/core/Classes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "shell/settings/taSettings.h"
#include "students/numbering/Tools.Common.h"

namespace {

// Runs each helper over a table of inputs and expected results, naming the input in most failure
// messages so that the bad row can be found. The identification and school tests work through the
// global TASettings(), which SettingsScope provides: it creates the object only when none exists
// and frees only what it created. It must therefore be declared before the first write to a
// setting. The other tests need no settings; those that use a control create it without an owner
// and free it themselves.
class SettingsScope {
public:
  // FOwn is fixed before anything is created, so it records whether the settings were missing on
  // entry.
  SettingsScope() : FOwn(!TASettings()) {
    if (FOwn) CreateTASettings();
  }
  // Settings that were already there stay alive for whoever created them.
  ~SettingsScope() {
    if (FOwn) FreeTASettings();
  }

private:
  bool FOwn;
};

TEST(ToolsCommon, TheIdentificationTextReplacesEveryPlaceholderIgnoringCase) {
  SettingsScope settings;
  struct {
    const char *Pattern, *Expected;
  } cases[] = {
      {"$IMIE $NAZWISKO ($ALBUM/$FAKULTET)", "Anna Nowak (1234/2)"},
      {"Student", "Student"},
      {"$imie $Nazwisko", "Anna Nowak"},
      {"$UCZELNIA-$FILIA-$WYDZIAL-$ALBUM-$FAKULTET", "3-7-5-1234-2"},
      {"$ALBUM $album", "1234 1234"},
      {"", ""},
  };
  for (const auto& c : cases) {
    TASettings()->StudentIdentStr = QString::fromUtf8(c.Pattern);
    // After the two names the numbers stand for $ALBUM, $FAKULTET, $WYDZIAL, $FILIA and $UCZELNIA.
    // All five differ, so a swapped pair shows up in the "3-7-5-1234-2" case. The blanks around
    // the names must be trimmed to give "Anna Nowak".
    EXPECT_EQ(FormatStudentIdent("  Nowak ", " Anna", 1234, 2, 5, 7, 3), QString::fromUtf8(c.Expected)) << c.Pattern;
  }
}

TEST(ToolsCommon, EachSchoolSwitchLooksForItsNameIgnoringCase) {
  SettingsScope settings;
  // The order matters: the switch for variant v is read from index v - 1.
  const std::vector<std::function<bool()>> switches = {SchoolIsVariant1, SchoolIsVariant2, SchoolIsVariant3,
                                                        SchoolIsVariant4, SchoolIsVariant5, SchoolIsVariant6,
                                                        SchoolIsVariant7, SchoolIsVariant8};
  struct {
    const char* SchoolName;
    int Variant;  // the switch that is on, 0 for none
  } cases[] = {
      {"", 0},
      {"Uczelnia Demonstracyjna", 0},
      {"Uniwersytet Medyczny we Harlesku", 1},
      {"Akademia vqz harlesk im. Jana", 2},
      {"GPWSZ W LINDAKU", 3},
      {"PWSZ Ostrela", 4},
      {"Uniwersytet Ekonomiczny we Harlesku", 5},
      {"pwsz tavik", 6},
      {"Uniwersytet Przyrodniczy w Mieście", 7},
      {"PWSZ DROVEL", 8},
  };
  for (const auto& c : cases) {
    TASettings()->SchoolName = QString::fromUtf8(c.SchoolName);
    // All eight switches are asked for each name, so one that also answers to another school's
    // name fails here. Several names share a town or "PWSZ", and variant 0 expects every switch to
    // be off.
    for (int v = 1; v <= 8; ++v) EXPECT_EQ(switches[v - 1](), v == c.Variant) << c.SchoolName << " variant " << v;
  }
}

TEST(ToolsCommon, TheInConditionIsQualifiedNegatedAndStillRestrictsWhenEmpty) {
  struct {
    const char* Where;
    QList<int> List;
    const char *Field, *Alias;
    bool Include;
    const char* Expected;
  } cases[] = {
      {"", {4, 7}, "ID", "S", false, "S.ID not in (4,7)"},
      {"", {4, 7}, "ID", "S", true, "S.ID in (4,7)"},
      {"A=1", {4}, "ID", "", true, "(A=1) and ID in (4)"},
      {"A=1", {}, "ID", "S", true, "(A=1) and S.ID = -999"},
      // Negated, the empty list matches every row.
      {"A=1", {}, "ID", "", false, "(A=1) and not ID = -999"},
  };
  for (const auto& c : cases) {
    QString where = QString::fromUtf8(c.Where);
    // The condition is extended in place. Text already there is put in brackets before the "and",
    // so "A=1" becomes "(A=1) and ID in (4)". An empty list would make "in ()", which is not valid
    // SQL, so a comparison with -999 takes its place.
    SQLInCondition(where, c.List, c.Field, c.Alias, c.Include);
    EXPECT_EQ(where, QString::fromUtf8(c.Expected)) << c.Where << c.Field << c.Include;
  }
}

TEST(ToolsCommon, ACommaTextOfIDsIsReadAsIntegersOrNotAtAll) {
  struct {
    const char* Text;
    bool Ok;
    QList<int> Values;
  } cases[] = {
      {"1,2,3", true, {1, 2, 3}}, {" 4 , -5", true, {4, -5}}, {"", true, {}},
      {"1,x", false, {}},         {"1) or (1=1", false, {}},  {"1,,2", false, {}},
  };
  for (const auto& c : cases) {
    // The 99 must disappear in every case: good text replaces it, and bad text leaves an empty
    // list, so "1,x" does not keep its 1. Only the result tells "" (true) from "1,,2" (false).
    QList<int> values{99};
    EXPECT_EQ(ParseIntCommaText(c.Text, values, "test"), c.Ok) << c.Text;
    // As vectors: QList's comparison of two empty lists hands memcmp a null.
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), std::vector<int>(c.Values.begin(), c.Values.end()))
        << c.Text;
  }
}

TEST(ToolsCommon, SlugsSplitsAndDuplicateItems) {
  struct {
    const char *Text, *Slug;
  } slugs[] = {
      {"Żółta łódź", "zoltalodz"}, {"Żółta-łódź--2", "zolta-lodz-2"}, {"  --A_b-- ", "ab"}, {"!!!", ""}, {"", ""},
  };
  // Polish letters lose their marks, blanks and underscores vanish, and hyphens survive singly and
  // only between other characters: "Żółta-łódź--2" gives "zolta-lodz-2".
  for (const auto& c : slugs) EXPECT_EQ(MakeSlug(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Slug)) << c.Text;

  struct {
    const char* Text;
    QStringList Items;
  } splits[] = {
      {"a, (b, c), \"d, e\"", {"a", "(b, c)", "\"d, e\""}},
      {"a, (b, c", {"a", "(b, c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"", {""}},
  };
  for (const auto& c : splits) {
    TStringList list;
    // The old item proves that the split replaces the list instead of adding to it.
    list.Add("old");
    // Commas inside brackets or quotes do not split, and an unclosed bracket keeps the rest
    // together. Empty parts count, so "a," gives two items and "" gives one.
    SplitRespectingBrackets(list, c.Text, u',');
    QStringList got;
    for (int i = 0; i < list.Count(); ++i) got << list[i];
    EXPECT_EQ(got, c.Items) << c.Text;
  }

  TLigComboBox* combo = Make<TLigComboBox>(nullptr);
  TStringList items;
  for (const char* s : {"Lis", "Nowak", "Lis", " Lis "}) items.Add(s);
  combo->SetItems(items);
  combo->SetItemIndex(1);
  // Items are matched without their outer blanks, but the number is added to the text as it
  // stands: " Lis " becomes " Lis  (3)". The first of the equals stays unnumbered, and the
  // selection must survive the rewriting.
  NumberDuplicateItems(*combo);
  QStringList got;
  for (int i = 0; i < combo->Items().Count(); ++i) got << combo->Items()[i];
  EXPECT_EQ(got, (QStringList{"Lis", "Nowak", "Lis (2)", " Lis  (3)"}));
  EXPECT_EQ(combo->ItemIndex(), 1);
  delete combo;
}

// A pick filter holds a choice when its text is neither blank nor its
// "all" caption, whatever the case and blanks around it.
TEST(ToolsCommon, APickFilterHasAValueOnlyBesideItsAllCaption) {
  TLigPickFilter* f = Make<TLigPickFilter>(nullptr);
  f->SetCaptionAll(QStringLiteral("Wszyscy"));
  const struct {
    const char* Text;
    bool HasValue;
  } cases[] = {{"", false},        {"   ", false},        {"Wszyscy", false}, {"wszyscy", false},
               {" WSZYSCY ", false}, {"Kowalski Jan", true}, {"Wszyscy2", true}};
  for (const auto& c : cases) {
    f->SetText(QString::fromUtf8(c.Text));
    // The whole text is compared with the caption, so "Wszyscy2" is a value although it begins
    // like it.
    EXPECT_EQ(FilterHasValue(f), c.HasValue) << c.Text;
  }
  f->SetCaptionAll(QString());
  f->SetText(QStringLiteral("Wszyscy"));
  EXPECT_TRUE(FilterHasValue(f)) << "without an all caption any text is a value";
  EXPECT_FALSE(FilterHasValue(nullptr));
  f->Free();
}

TEST(ToolsCommon, ThePhotoStatusMark) {
  TShape* shape = Make<TShape>(nullptr);
  struct {
    int Status;
    bool Visible;
    TColor Colour;
  } cases[] = {{1, true, clYellow}, {2, true, clLime}, {3, true, clRed}, {0, false, 0}, {4, false, 0}};
  for (const auto& c : cases) {
    // Starting from the opposite visibility proves that the call sets it both ways.
    shape->SetVisible(!c.Visible);
    // A clear brush would hide the colour, so the call has to make it solid itself.
    shape->Brush().SetStyle(bsClear);
    ShowPhotoStatus(*shape, c.Status);
    EXPECT_EQ(shape->Visible(), c.Visible) << c.Status;
    // Statuses 0 and 4 hide the shape, so their colour in the table is only a filler.
    if (c.Visible) {
      EXPECT_EQ(shape->Brush().Color(), c.Colour) << c.Status;
      EXPECT_EQ(shape->Brush().Style(), bsSolid) << c.Status;
    }
  }
  delete shape;
}

TEST(ToolsCommon, ListsComparedSortedAndFilesListed) {
  struct {
    QList<int> A, B;
    bool Equal;
  } cases[] = {{{1, 2}, {2, 1}, true}, {{1, 1}, {1, 2}, true}, {{1}, {1, 2}, false}, {{}, {}, true}, {{3}, {4}, false}};
  // Order does not count but length does, and repeats are not tallied: {1, 1} and {1, 2} are
  // expected to be equal.
  for (const auto& c : cases) EXPECT_EQ(IntListsEqual(c.A, c.B), c.Equal);

  TStringList list;
  for (const char* s : {"b", "A", "a", "c", "B"}) list.Add(s);
  SortUniqueStrings(list);
  ASSERT_EQ(list.Count(), 3);
  // Either "A" or "a" may be the one kept, so the case is levelled before comparing; "c" came in
  // one spelling only.
  EXPECT_EQ(list[0].toLower(), "a");
  EXPECT_EQ(list[1].toLower(), "b");
  EXPECT_EQ(list[2], "c");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The closing slash is needed because file names are appended directly, here and in the expected
  // paths.
  const QString folder = dir.path() + u'/';
  for (const char* name : {"a.ls", "b.ls", "c.txt"}) {
    QFile f(folder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A folder whose name fits the mask must not be listed as a file.
  ASSERT_TRUE(QDir(folder).mkdir("d.ls"));
  EXPECT_EQ(ListFiles(folder, "*.ls"), (QStringList{folder + "a.ls", folder + "b.ls"}));
  EXPECT_EQ(ListFiles(folder, "*.none"), QStringList());
}

}  // namespace
