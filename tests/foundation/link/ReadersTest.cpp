// The field readers of a reply.

#include "foundation/link/DbAP.h"

#include <gtest/gtest.h>

namespace {

// Takes replies apart with the AP readers and checks both the value read and what is left of the
// text. The cutting readers shorten the string they are given, so successive calls in a test read
// successive fields and their order matters. Further tests mask fields in place, read the CA path
// from an ini file and run the wait indicator on the event loop. AP holds state shared by the
// whole process, such as Terminating and CAFile, so the fixture resets it around each test.
struct TLinkReset : ::testing::Test {
  void SetUp() override { AP::Reset(); }
  void TearDown() override { AP::Reset(); }
};

}  // namespace

struct TCutCase {
  const char* Name;
  QString Text;
  QString Field, Rest;
};

using DbAPReaders = TLinkReset;

TEST_F(DbAPReaders, CutFirstFieldTakesUpToTheFirstSeparator) {
  // Whichever separator comes first ends the field: "a{|}b{#}c" gives "a" and leaves "b{#}c". With
  // no separator the field becomes "{#}" and the text stays whole, which tells a missing field
  // from an empty one.
  const TCutCase cases[] = {
      {"field separator", "OK{#}12{#}", "OK", "12{#}"},
      {"row separator first", "a{|}b{#}c", "a", "b{#}c"},
      {"field separator first", "a{#}b{|}c", "a", "b{|}c"},
      {"empty field", "{#}x", "", "x"},
      {"no separator left", "tail", "{#}", "tail"},
      {"empty text", "", "{#}", ""},
  };
  for (const TCutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString text = c.Text, field;
    AP::CutFirstField(text, field);
    EXPECT_EQ(field, c.Field);
    EXPECT_EQ(text, c.Rest);
  }
  // With one string as both source and target, the field must win over the rest.
  QString same = "first{#}second";
  AP::CutFirstField(same, same);
  EXPECT_EQ(same, "first");

  // While Terminating is set nothing is cut, even from a complete reply; the caller gets the same
  // "{#}" as for a missing field.
  AP::Terminating = true;
  QString text = "OK{#}1{#}", field;
  AP::CutFirstField(text, field);
  EXPECT_EQ(field, "{#}");
  EXPECT_EQ(text, "OK{#}1{#}");
}

TEST_F(DbAPReaders, CutToSeparatorAndStatusWords) {
  QString text = "OK{#}1{#}{|}OK{#}2{#}{|}", row;
  // Only the separator passed in counts, so the row keeps its inner "{#}".
  AP::CutToSeparator(text, row, "{|}");
  EXPECT_EQ(row, "OK{#}1{#}");
  AP::CutToSeparator(text, row, "{|}");
  EXPECT_EQ(row, "OK{#}2{#}");
  // The text is used up, so the separator itself comes back as the mark for nothing found.
  AP::CutToSeparator(text, row, "{|}");
  EXPECT_EQ(row, "{|}");
  EXPECT_EQ(text, "");

  // Each entry holds the reply, then the expected OK and NONEXT results. Spaces around OK are
  // accepted, a space before NONEXT is not.
  const std::tuple<QString, bool, bool> words[] = {
      {" OK {#}", true, false}, {"OK{|}", true, false}, {"ERROR{#}x", false, false},
      {"NONEXT{#}", false, true}, {" NONEXT{#}", false, false}, {"", false, false}};
  for (const auto& [reply, ok, noNext] : words) {
    QString a = reply, b = reply;
    EXPECT_EQ(AP::IsResultOK(a), ok) << reply.toStdString();
    EXPECT_EQ(AP::IsResultNoNext(b), noNext) << reply.toStdString();
  }
}

TEST_F(DbAPReaders, TypedReadersFallBackToTheDefault) {
  QString text = "12{#} 7 {#}x{#}3,5{#}2.25{#}abc{#}T{#}N{#}Q{#}";
  int i = 0;
  AP::CutFieldAsInteger(text, i, -1);
  EXPECT_EQ(i, 12);
  AP::CutFieldAsInteger(text, i, -1);
  EXPECT_EQ(i, 7);
  // The unreadable "x" is consumed as well, so the next reader starts at "3,5".
  AP::CutFieldAsInteger(text, i, -1);
  EXPECT_EQ(i, -1);
  double d = 0;
  AP::CutFieldAsFloat(text, d, -1);
  EXPECT_DOUBLE_EQ(d, 3.5);
  float f = 0;
  AP::CutFieldAsSingle(text, f, -1);
  EXPECT_FLOAT_EQ(f, 2.25f);
  AP::CutFieldAsFloat(text, d, -1);
  EXPECT_DOUBLE_EQ(d, -1);
  bool b = false;
  AP::CutFieldAsBoolean(text, b, false);
  EXPECT_TRUE(b);
  AP::CutFieldAsBoolean(text, b, true);
  EXPECT_FALSE(b);
  AP::CutFieldAsBoolean(text, b, true);
  EXPECT_TRUE(b);  // not a flag character: the default
  // Past the last field: "{#}" and so the default.
  AP::CutFieldAsInteger(text, i, 99);
  EXPECT_EQ(i, 99);
}

TEST_F(DbAPReaders, DateTimeReaderKeepsTheDefaultForEmptyAndNull) {
  const TDateTime fallback = EncodeDateTime(2020, 1, 2, 3, 4, 5, 0);
  QString text = "2026-12-15 10:20:30{#}{#}NULL{#}rubbish{#}";
  TDateTime v;
  AP::CutFieldAsDateTime(text, v, fallback);
  EXPECT_EQ(CompareDateTime(v, EncodeDateTime(2026, 12, 15, 10, 20, 30, 0)), 0);
  // The three passes read the empty field, NULL and text that is no date.
  for (int n = 0; n < 3; ++n) {
    AP::CutFieldAsDateTime(text, v, fallback);
    EXPECT_EQ(CompareDateTime(v, fallback), 0) << n;
  }
}

TEST_F(DbAPReaders, MaskFieldsReplacesOnlyTheListedFields) {
  // Field numbers start at 1. A number past the last field is ignored, and an empty field is
  // masked like a filled one.
  const std::tuple<QString, QList<int>, QString> cases[] = {
      {"jan{#}tajne{#}1.0{#}fp{#}123", {2}, "jan{#}***{#}1.0{#}fp{#}123"},
      {"a{#}b", {1, 2}, "***{#}***"},
      {"only", {2}, "only"},
      {"a{#}{#}c", {2}, "a{#}***{#}c"},
  };
  for (const auto& [text, fields, want] : cases) {
    QString t = text;
    AP::MaskFields(t, fields, "***");
    EXPECT_EQ(t, want);
  }
}

#include "platform/core/IniFiles.h"
#include "tests/support/TestEnv.h"

#include <QFile>

TEST_F(DbAPReaders, CAFileComesFromTheIniFile) {
  TempDir dir;
  // A relative path is resolved against the folder of the ini file, an absolute one is kept.
  const std::pair<QByteArray, QString> cases[] = {
      {"[HOST]\r\nNAME=srv\r\n", ""},
      {"[HOST]\r\nCAFILE=/etc/tarvo/ca.pem\r\n", "/etc/tarvo/ca.pem"},
      {"[HOST]\r\nCAFILE=certs/ca.pem\r\n", dir.File("certs/ca.pem")},
  };
  for (const auto& [content, want] : cases) {
    QFile f(dir.File("tarvo.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    // The old value shows that a missing CAFILE entry clears the setting.
    AP::CAFile = "stale";
    AP::ReadCAFileSetting(TIniFile(dir.File("tarvo.ini")));
    EXPECT_EQ(AP::CAFile, want) << content.toStdString();
  }
}

#include <QCoreApplication>
#include <QElapsedTimer>

TEST_F(DbAPReaders, WaitIndicatorCountsWhileEnabled) {
  TWaitForAPThread indicator;
  QList<int> seen;
  indicator.OnAnimTimer = [&] { seen << indicator.Counter(); };
  EXPECT_EQ(indicator.Counter(), 0);
  indicator.Enable();
  // Enable counts and calls the handler at once, before any event is processed.
  EXPECT_EQ(seen, QList<int>({1}));
  EXPECT_TRUE(indicator.TimerActive());
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // One count from Enable plus the ticks at about 150 and 300 ms make 3 within the 400 ms.
  EXPECT_GE(indicator.Counter(), 3);  // 150 ms ticks
  indicator.Disable();
  // Disable sets the counter to 2 whatever it had reached, and calls the handler once more.
  EXPECT_EQ(indicator.Counter(), 2);
  EXPECT_EQ(seen.last(), 2);
  EXPECT_FALSE(indicator.TimerActive());
}
