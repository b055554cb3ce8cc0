#include <gtest/gtest.h>

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "tests/foundation/sql/DriverScope.h"

namespace {

TEST(Replies, CutRowsAndFields) {
  QString text = QStringLiteral("1{#}A1{#}{|}2{#}B2{#}{|}NONEXT{#}"), row, field;
  CutFirstRow(text, row);
  EXPECT_EQ(row, QStringLiteral("1{#}A1{#}"));
  CutFirstFieldOnly(row, field);
  EXPECT_EQ(field, QStringLiteral("1"));
  CutFirstRow(text, row);
  EXPECT_EQ(row, QStringLiteral("2{#}B2{#}"));
  const QString rest = text;
  CutFirstRow(text, row);
  EXPECT_EQ(row, QStringLiteral("{|}"));  // the end marker alone holds no row
  EXPECT_EQ(text, rest);
}

TEST(Replies, AsStringAndCheck) {
  EXPECT_EQ(AsString("5{#}{|}", 1), QStringLiteral("5"));
  EXPECT_EQ(AsString("5{#}x{#}{|}9{#}y{#}{|}", 2), QStringLiteral("x"));
  EXPECT_EQ(AsString("5{#}x{#}{|}", 3), QString());
  EXPECT_EQ(AsString("5{#}", 0), QString());
  EXPECT_EQ(AsString("ab", 1), QString());
  EXPECT_EQ(AsInteger("12{#}{|}", 1), 12);
  EXPECT_EQ(AsInteger("x{#}{|}", 1), 0);
  EXPECT_TRUE(CheckDBValueError("{#}"));
  EXPECT_FALSE(CheckDBValueError("1"));
}

// A reply's status read in place, as cutting its first field off a copy read it.
TEST(Replies, TheStatusIsReadAsCuttingTheFirstFieldReadsIt) {
  for (const char* text : {"OK{#}1{#}{|}", " OK {#}", "{-}{#}", "WARNING{#}x{#}{|}", "ERROR{#}OK{#}", "OK", "OK{|}1{#}",
                           "x{|}OK{#}", "", "{#}", "OK{#", "OK{|", "WARNING {|}{#}", "NONEXT{#}"}) {
    const QString reply = QString::fromUtf8(text);
    QString copy = reply, status;
    AP::CutFirstField(copy, status);
    status = status.trimmed();
    const bool cut = status == QLatin1String("OK") || status == QLatin1String("{-}") || status == QLatin1String("WARNING");
    EXPECT_EQ(IsSuccessReply(reply), cut) << text;
  }
}

struct Lists {
  explicit Lists(int ACount, int AItems) {
    for (int k = 0; k < ACount; ++k) {
      Owned.emplace_back(std::make_unique<TStringList>());
      for (int i = 0; i < AItems; ++i) Owned.back()->Add(QStringLiteral("old%1").arg(i));
      Ptrs << Owned.back().get();
    }
  }
  QString Column(int k) const {
    QStringList out;
    for (int i = 0; i < Owned[k]->Count(); ++i) out << (*Owned[k])[i];
    return out.join(u'|');
  }
  std::vector<std::unique_ptr<TStringList>> Owned;
  QVector<TStrings*> Ptrs;
};

TEST(Replies, SplitQueryResultModes) {
  const QString reply = QStringLiteral("1{#}a\r\nb{#}{|}2{#}c{#}{|}3{#}d{#}{|}NONEXT{#}");
  {
    Lists l(2, 10);
    SplitQueryResult(QString(), reply, 2, l.Ptrs);
    EXPECT_EQ(l.Column(0), QStringLiteral("1|2|3"));
    EXPECT_EQ(l.Column(1), QStringLiteral("a{@}b|c|d"));
  }
  {
    Lists l(2, 4);
    SplitQueryResult(QString(), reply, 0, l.Ptrs);
    EXPECT_EQ(l.Column(0), QStringLiteral("1|2|3|old3"));
  }
  {
    Lists l(2, 0);
    SplitQueryResult(QStringLiteral("H"), reply, 2, l.Ptrs);
    EXPECT_EQ(l.Column(0), QStringLiteral("H|1|2|3"));
  }
  {
    Lists l(2, 4);
    SplitQueryResult(QString(), reply, 1, l.Ptrs);  // filled from the end
    EXPECT_EQ(l.Column(0), QStringLiteral("old0|3|2|1"));
  }
  {
    Lists l(1, 0);
    SplitQueryResult(QString(), reply, 2, l.Ptrs);  // more fields than lists: stops at the first row
    EXPECT_EQ(l.Column(0), QStringLiteral("1"));
  }
}

// Braces inside values, a value after a row's last field, a row without
// its end, a row of no fields: both splitters walk the same fields.
TEST(Replies, SplittersFindTheSeparatorsWhereverBracesStand) {
  const struct {
    const char* Reply;
    const char* Column0;
    const char* Column1;
  } cases[] = {
      {"{a{#}b}{#}{|}", "{a|old1|old2", "b}|old1|old2"},
      {"x{#}y{|}z{#}{|}", "x|z|old2", "old0|old1|old2"},
      {"1{#}{|}2{#}", "1|old1|old2", "old0|old1|old2"},
      {"{#{#}}{#}{|}", "{#|old1|old2", "}|old1|old2"},
      {"{|{|}5{#}{|}", "old0|5|old2", "old0|old1|old2"},
      {"a{#}{|}{#", "a|old1|old2", "old0|old1|old2"},
      {"a{#}{|}{", "a|old1|old2", "old0|old1|old2"},
      // A row of more fields than lists: its first fields taken, the walk
      // stopped there; a last row without its end is never read at all.
      {"1{#}a{#}{|}2{#}b{#}c{#}{|}3{#}d{#}{|}", "1|2|old2", "a|b|old2"},
      {"1{#}a{#}{|}2{#}b{#}c{#}d{#}", "1|old1|old2", "a|old1|old2"},
      {"{{#}}{|}{{|}", "{|old1|old2", "old0|old1|old2"},
      {"", "old0|old1|old2", "old0|old1|old2"},
  };
  for (const auto& c : cases) {
    const QString reply = QString::fromUtf8(c.Reply);
    Lists plain(2, 3), quick(2, 3);
    SplitQueryResult(QString(), reply, 0, plain.Ptrs);
    QUICK_SplitQueryResult(QString(), reply, 0, quick.Ptrs);
    for (const Lists* l : {&plain, &quick}) {
      EXPECT_EQ(l->Column(0), QString::fromUtf8(c.Column0)) << c.Reply;
      EXPECT_EQ(l->Column(1), QString::fromUtf8(c.Column1)) << c.Reply;
    }
  }
}

TEST(Replies, QuickSplitQueryResult) {
  {
    Lists l(2, 5);
    QUICK_SplitQueryResult(QString(), QStringLiteral("1{#}null{#}{|}2{#}b{#}{|}"), 1, l.Ptrs);
    EXPECT_EQ(l.Column(0), QStringLiteral("old0|old1|old2|2|1"));
    EXPECT_EQ(l.Column(1), QStringLiteral("old0|old1|old2|b|"));
  }
  {
    Lists l(1, 2);
    QUICK_SplitQueryResult(QString(), QStringLiteral("1{#}{|}2{#}{|}3{#}{|}"), 0, l.Ptrs);
    EXPECT_EQ(l.Column(0), QStringLiteral("1|2"));  // rows past the lists are dropped
  }
  {
    Lists l(2, 2);
    l.Owned[1]->Add("extra");
    QUICK_SplitQueryResult(QString(), QStringLiteral("1{#}x{#}{|}"), 0, l.Ptrs);  // unequal lengths: nothing split
    EXPECT_EQ(l.Column(0), QStringLiteral("old0|old1"));
  }
}

// A null cell empties its item; a list that is watched hears of every cell
// as before, one that is not keeps an item that was null already as it is.
TEST(Replies, QuickSplitNullCellsEmptyTheirItems) {
  const QString reply = QStringLiteral("null{#}{|}null{#}{|}b{#}{|}");
  TStringList plain, watched;
  for (TStringList* l : {&plain, &watched}) {
    l->Add(QString());
    l->Add(QStringLiteral("x"));
    l->Add(QString());
  }
  int changes = 0;
  watched.OnChange = [&](TObject*) { ++changes; };
  QUICK_SplitQueryResult(QString(), reply, 0, {&plain});
  QUICK_SplitQueryResult(QString(), reply, 0, {&watched});
  for (const TStringList* l : {&plain, &watched}) {
    EXPECT_TRUE((*l)[0].isNull());
    EXPECT_TRUE((*l)[1].isNull());
    EXPECT_EQ((*l)[2], QStringLiteral("b"));
  }
  EXPECT_EQ(changes, 3);
}

// The rows of a backward read written straight into the lists from the end
// come out as the rows split into lists of their own and copied over in
// reverse did: item for item, null where the copy gave null (rows short of
// fields or missing, "null" cells), item 0 and those past the rows as they were.
TEST(Replies, TheBackwardSplitPutsWhatTheReversedCopyPut) {
  const struct {
    const char* Reply;
    int Last, Items;
  } cases[] = {
      {"1{#}a{#}{|}2{#}b{#}{|}3{#}c{#}{|}NONEXT{#}", 3, 5},
      {"1{#}a{#}{|}2{#}b{#}{|}", 4, 6},                     // fewer rows than asked: the rest null
      {"1{#}a{#}{|}2{#}b{#}{|}3{#}c{#}{|}", 2, 4},          // more: the later ones dropped
      {"1{#}null{#}{|}null{#}{#}{|}x{#}{|}", 3, 4},         // null, empty and missing fields
      {"1{#}a{#}{|}2{#}b{#}c{#}{|}3{#}d{#}{|}", 3, 4},     // too many fields: stopped there
      {"1{#}a{#}{|}2{#}b{#}{|}3{#}c{#}{|}", 3, 3},          // lists too short: left as they were
      {"{a{#}b}{#}{|}x{#}y{|}z{#}{|}{{#}}{|}", 3, 4},      // braces in values
      {"", 2, 3},
  };
  for (const auto& c : cases) {
    const QString reply = QString::fromUtf8(c.Reply);
    Lists copied(2, c.Items), straight(2, c.Items);
    copied.Owned[1]->Put(1, QString());
    straight.Owned[1]->Put(1, QString());
    {
      std::vector<TStringList> scratch(2);
      QVector<TStrings*> parts;
      for (TStringList& s : scratch) {
        s.AssignTexts(QStringList(c.Last + 1));
        parts << &s;
      }
      QUICK_SplitQueryResult(QStringLiteral("\n"), reply, 0, parts);
      for (int k = 0; k < 2; ++k)
        for (int r = 1; r <= c.Last && c.Last - r + 1 < copied.Owned[k]->Count(); ++r)
          copied.Owned[k]->Put(c.Last - r + 1, scratch[size_t(k)][r]);
    }
    QUICK_SplitQueryResultBackward(reply, c.Last, straight.Ptrs);
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < c.Items; ++i) {
        const QString want = (*copied.Owned[k])[i], got = (*straight.Owned[k])[i];
        EXPECT_EQ(got, want) << c.Reply << " column " << k << " item " << i;
        EXPECT_EQ(got.isNull(), want.isNull()) << c.Reply << " column " << k << " item " << i;
      }
  }
}

// Braces and marker-like text inside values, text after a row's last field,
// and fields with no row end after them, through both splitters.
TEST(Replies, SplittersReadTheMarkersOnly) {
  const QString reply = QStringLiteral("{{#}a{|{#}}{#}tail{|}#}{#}b}{#}{{#}{|}x{#}y{#}");
  {
    Lists l(3, 0);
    SplitQueryResult(QString(), reply, 2, l.Ptrs);
    EXPECT_EQ(l.Column(0), QStringLiteral("{|#}"));
    EXPECT_EQ(l.Column(1), QStringLiteral("a{||b}"));
    EXPECT_EQ(l.Column(2), QStringLiteral("}|{"));
  }
  {
    Lists l(3, 3);
    QUICK_SplitQueryResult(QString(), reply, 0, l.Ptrs);
    EXPECT_EQ(l.Column(0), QStringLiteral("{|#}|old2"));
    EXPECT_EQ(l.Column(1), QStringLiteral("a{||b}|old2"));
    EXPECT_EQ(l.Column(2), QStringLiteral("}|{|old2"));
  }
}

}  // namespace
