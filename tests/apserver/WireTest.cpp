// The frame reader, the reply envelope, the code page and the small pure
// helpers of the server, without a network or a database.
#include <gtest/gtest.h>

#include <iconv.h>

#include <fstream>

#include "apserver/Database.h"
#include "apserver/PagedCursor.h"
#include "apserver/Schema.h"
#include "apserver/Security.h"
#include "apserver/Server.h"
#include "apserver/Storage.h"
#include "apserver/Wire.h"
#include "tests/support/TestEnv.h"

using namespace apserver;

namespace {

// Builds a frame head by hand, high byte first: four bytes of length, eight of time stamp, eight
// of user id and one flag, 21 in all. ALength is taken on trust and not measured from any text, so
// a case can announce a length that its text doesn't have. 60001 is 0xEA61 and goes out as 00 00
// EA 61.
std::string Head(std::uint32_t ALength, std::uint64_t ATs = 0, std::uint64_t AUser = 0, char AFlag = 0) {
  std::string h;
  for (int i = 3; i >= 0; --i) h.push_back(static_cast<char>((ALength >> (8 * i)) & 0xFF));
  for (int i = 7; i >= 0; --i) h.push_back(static_cast<char>((ATs >> (8 * i)) & 0xFF));
  for (int i = 7; i >= 0; --i) h.push_back(static_cast<char>((AUser >> (8 * i)) & 0xFF));
  h.push_back(AFlag);
  return h;
}

// The length counts the text with its closing CR LF but not the head. Time stamp 7 and user 9 are
// fixed here because the header test reads them back; change them together.
std::string Frame(const std::string& AText, char AFlag = 0) {
  return Head(static_cast<std::uint32_t>(AText.size()), 7, 9, AFlag) + AText;
}

}  // namespace

TEST(FrameReader, ReadsTheHeadAndHeaderFieldsOfEveryCommandForm) {
  // Only the "02" cases have a statement id and a row limit taken off the front; for the other
  // codes all that follows the first separator is body, so the "1" after "33" stays in it. An
  // empty limit reads as 0. Just the last CR LF is cut: the one inside "b\r\nc" survives.
  struct {
    std::string Text, Code, Id, Body;
    long long Limit;
  } cases[] = {
      {"02{#}ID00050082{#}250{#}SELECT A FROM T{#}1\r\n", "02", "ID00050082", "SELECT A FROM T{#}1", 250},
      {"02{#}{#}0{#}UPDATE T SET A=1\r\n", "02", "", "UPDATE T SET A=1", 0},
      {"02{#}X{#}{#}DELETE FROM T\r\n", "02", "X", "DELETE FROM T", 0},
      {"01{#}ADMIN{#}secret{#}1.0.0\r\n", "01", "", "ADMIN{#}secret{#}1.0.0", 0},
      {"03{#}\r\n", "03", "", "", 0},
      {"33{#}1{#}a{#}b\r\nc\r\n", "33", "", "1{#}a{#}b\r\nc", 0},
  };
  // Each case is framed with flag 1, which is why Compress is expected to be true throughout.
  for (const auto& c : cases) {
    const TFrameResult r = ParseFrame(Frame(c.Text, 1));
    ASSERT_EQ(r.Status, TFrameStatus::Complete) << c.Text << r.Error;
    // Consumed takes in the head and the closing CR LF, though neither shows up in Body.
    EXPECT_EQ(r.Consumed, kFrameHeadSize + c.Text.size());
    EXPECT_EQ(r.Request.TimeStamp, 7u);
    EXPECT_EQ(r.Request.UserId, 9u);
    EXPECT_TRUE(r.Request.Compress);
    EXPECT_EQ(r.Request.Code, c.Code);
    EXPECT_EQ(r.Request.StatementId, c.Id);
    EXPECT_EQ(r.Request.RowLimit, c.Limit);
    EXPECT_EQ(r.Request.Body, c.Body);
  }
}

TEST(FrameReader, RefusesMalformedFramesWithAReason) {
  // Each case breaks one rule, and Reason is just a fragment of the expected message, so the
  // wording around it may change. The last case is a bare head announcing 0xFFFFFFFF bytes: it
  // must be refused from the length alone, since answering NeedMore would leave the reader waiting
  // for text of that size.
  struct {
    std::string Frame, Reason;
  } cases[] = {
      {Frame("02{#}ID{#}10{#}SELECT 1\n\n"), "CR LF"},
      {Frame("2X{#}body\r\n"), "two-digit"},
      {Frame("123{#}\r\n"), "two-digit"},
      {Frame("02{#}ID-only\r\n"), "statement id"},
      {Frame("02{#}ID{#}no limit\r\n"), "row limit"},
      {Frame("02{#}ID{#}1x{#}SELECT 1\r\n"), "row limit"},
      {Frame("03{#}\r\n", 2), "compression flag"},
      {Head(3) + "ab\n", "too short"},
      {Head(60001) + std::string(60001, 'a'), "exceeds 60000"},
      {Head(0xFFFFFFFF), "exceeds 60000"},
  };
  for (const auto& c : cases) {
    const TFrameResult r = ParseFrame(c.Frame);
    // A malformed frame must not be reported as NeedMore, which asks for more bytes that could not
    // mend it.
    EXPECT_EQ(r.Status, TFrameStatus::Malformed) << c.Reason;
    EXPECT_NE(r.Error.find(c.Reason), std::string::npos) << r.Error;
  }
}

TEST(FrameReader, WaitsForTheRestOfATruncatedFrameAndAcceptsTheLimit) {
  const std::string whole = Frame("02{#}ID{#}0{#}SELECT 1\r\n");
  // The cuts fall at the edges: no bytes at all, a head one byte short, a full head with no text
  // yet, and a frame lacking only its final LF.
  for (std::size_t n : {std::size_t{0}, std::size_t{20}, std::size_t{21}, whole.size() - 1})
    EXPECT_EQ(ParseFrame(whole.substr(0, n)).Status, TFrameStatus::NeedMore) << n;
  const std::string prefix = "02{#}ID{#}0{#}";
  // The two bytes taken off are for the CR LF, so the text comes to exactly kMaxFrameLength. With
  // the 60001-byte refusal above, this pins the limit as inclusive.
  std::string text = prefix + std::string(kMaxFrameLength - prefix.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(text.size(), kMaxFrameLength);
  EXPECT_EQ(ParseFrame(Frame(text)).Status, TFrameStatus::Complete);
  // Two frames in one buffer: the first is read and its size reported.
  const TFrameResult r = ParseFrame(whole + whole);
  EXPECT_EQ(r.Status, TFrameStatus::Complete);
  // Consumed is the offset at which the second frame begins, so a caller can drop the first one
  // and parse again.
  EXPECT_EQ(r.Consumed, whole.size());
}

TEST(FrameReader, BuildFrameIsReadBackUnchanged) {
  TRequest q;
  q.Code = "02";
  q.StatementId = "ID1";
  q.RowLimit = 42;
  // Two bytes above ASCII and a separator inside the body: both must come back untouched, as the
  // reader neither converts the body nor splits it.
  q.Body = "SELECT \xB9\xE6 FROM T{#}1";
  // Eight different bytes, so that a swapped or lost byte in the head changes the value. The user
  // id below is the largest signed 64-bit number, which shows up any cut to 32 bits.
  q.TimeStamp = 0x0102030405060708ULL;
  q.UserId = 0x7FFFFFFFFFFFFFFFULL;
  const std::string f = BuildFrame(q);
  // FrameLength gives the text length announced in the head, so the head's own size has to come
  // off the total.
  EXPECT_EQ(FrameLength(f), f.size() - kFrameHeadSize);
  const TFrameResult r = ParseFrame(f);
  ASSERT_EQ(r.Status, TFrameStatus::Complete);
  EXPECT_EQ(r.Request.Body, q.Body);
  EXPECT_EQ(r.Request.TimeStamp, q.TimeStamp);
  EXPECT_EQ(r.Request.UserId, q.UserId);
}

TEST(ReplyEnvelope, CountsBytesAndCompressesAtTheDefaultLevel) {
  TReplyHead h;
  h.TimeStamp = "123";
  h.ServerTime = "2025-01-02 03:04:05";
  // The leading number counts the bytes after its own separator: "123{#}" is 6, the server time
  // with its separator 22, the empty restart field 3 and "OK{#}" 5, together 36. An empty restart
  // time keeps its place as an empty field.
  EXPECT_EQ(BuildReply(h, "OK{#}", false), "36{#}123{#}2025-01-02 03:04:05{#}{#}OK{#}");
  h.WithServerTime = false;
  h.TimeToRestart = "12.30";
  // Without the server time its field vanishes altogether instead of staying empty: 6 + 8 + 5 =
  // 19.
  EXPECT_EQ(BuildReply(h, "OK{#}", false), "19{#}123{#}12.30{#}OK{#}");
  const std::string body = "OK{#}" + std::string(10000, 'a') + "{#}";
  const std::string wire = BuildReply(h, body, true);
  // The 8 is the length of "12.30{#}", so start is the first byte of the body. Only the body is
  // compressed; the fields before it stay readable.
  const auto start = wire.find("12.30{#}") + 8;
  // 78 9C is the zlib header of a stream made at the default level; another level would alter the
  // second byte.
  EXPECT_EQ(wire.substr(start, 2), "\x78\x9C");
  EXPECT_EQ(Inflate(wire.substr(start)).value(), body);
  // stoul stops at the first "{", giving the announced count. It must be the size after
  // compression, since the receiver needs to know how many bytes to read from the wire.
  EXPECT_EQ(std::stoul(wire), wire.size() - wire.find("{#}") - 3);
  EXPECT_FALSE(Inflate("not zlib").has_value());
}

TEST(CodePage, PolishLettersTakeTheirWindows1250Bytes) {
  // Each pair is checked in both directions. The literal "\x84" "cytat" is in two parts because
  // "c" is a hex digit and would otherwise be read as part of the escape.
  struct {
    std::string Utf8, Cp1250;
  } cases[] = {
      {"zażółć gęślą jaźń", "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"},
      {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "ZA\xAF\xD3\xA3\xC6 G\xCA\x8CL\xA5 JA\x8F\xD1"},
      {"€ – „cytat”", "\x80 \x96 \x84""cytat\x94"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1250(c.Utf8), c.Cp1250) << c.Utf8;
    EXPECT_EQ(Cp1250ToUtf8(c.Cp1250), c.Utf8) << c.Utf8;
  }
  // What the code page lacks becomes "?"; its undefined bytes become U+FFFD.
  EXPECT_EQ(Utf8ToCp1250("Ж中a"), "??a");
  // One stray byte costs one "?" and reading resumes at the very next byte. The literal is split
  // since "b" would join the hex escape.
  EXPECT_EQ(Utf8ToCp1250("a\xFF" "b"), "a?b");
  // EF BF BD is U+FFFD in UTF-8. Such a byte doesn't survive a round trip, because the way back
  // has only "?" for it.
  EXPECT_EQ(Cp1250ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
}

// The code page goes through a table of its own; it must answer as iconv
// does, byte for byte, for every character and for broken UTF-8 alike.
std::string IconvTo1250(const std::string& AText) {
  // No transliteration is asked for, so a character missing from the code page stops iconv with an
  // error and the loop below writes the "?" itself.
  iconv_t h = iconv_open("WINDOWS-1250", "UTF-8");
  std::string out;
  char* in = const_cast<char*>(AText.data());
  std::size_t left = AText.size();
  while (left > 0) {
    char buf[256];
    char* o = buf;
    std::size_t room = sizeof buf;
    const std::size_t r = iconv(h, &in, &left, &o, &room);
    out.append(buf, o - buf);
    // After success or a full buffer, iconv has already moved in and left past what it converted,
    // so the loop just goes on with an empty buffer. Any other error leaves in at the offending
    // sequence.
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    const auto c = static_cast<unsigned char>(*in);
    // The lead byte tells how long the sequence claims to be, capped by what is left so that a
    // cut-off end isn't overrun. A lone continuation byte counts as one.
    std::size_t skip = std::min<std::size_t>(c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1, left);
    // The skip ends before the first byte that isn't a continuation. For E2 82 "(z" the lead
    // claims three bytes, but "(" cuts the skip to two, so the result is "?(z".
    for (std::size_t i = 1; i < skip; ++i)
      if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
        skip = i;
        break;
      }
    in += skip;
    left -= skip;
    out += '?';
    // Puts the converter back in its initial state, so that the failed sequence has no effect on
    // the next call.
    iconv(h, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(h);
  return out;
}

TEST(CodePage, TheTableAnswersAsIconv) {
  std::string all;
  // Starts at 1, leaving out the NUL byte. Bytes the code page doesn't define turn into U+FFFD, so
  // this line also covers how both sides treat that character.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1250ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1250(utf8), IconvTo1250(utf8));
  // Sequences cut short, overlong forms, a surrogate, a value above U+10FFFF, stray continuation
  // bytes and bytes that never occur in UTF-8, along with well-formed characters the code page
  // lacks. What matters is how many "?" each one yields and where reading resumes.
  const char* broken[] = {
      "\xC3",             "\xC3(",          "\xE2\x82",        "\xE2\x82(z",     "\xC0\x80",
      "\xE0\x80\x80",     "\xED\xA0\x80",   "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\x80\xBF",
      "\xFE\xFF",         "a\xF0\x9F\x98",  "\xF0\x9F\x98\x80 emoji", "\xEF\xBF\xBE",   "\xC2\x80\xC2\xA0",
  };
  for (const char* b : broken) EXPECT_EQ(Utf8ToCp1250(b), IconvTo1250(b)) << b;
}

// The paging words of a page of a long read, by dialect; anything else is no
// page (and runs as it is).
TEST(PagedRead, FindsThePagingWordsOfAPage) {
  // A page asks for one row more than the limit, so 251 goes with 250 while LIMIT 250 is no page.
  // Base is the statement without its paging words, and Skip the number of rows before the page. A
  // LIMIT inside a subquery doesn't count, nor does the other dialect's wording.
  struct {
    TDialect Dialect;
    std::string Sql;
    std::size_t Limit;
    bool Page;
    std::string Base;
    std::size_t Skip;
  } cases[] = {
      {TDialect::PostgreSQL, "SELECT ID,NME FROM T ORDER BY ID LIMIT 251", 250, true, "SELECT ID,NME FROM T ORDER BY ID", 0},
      {TDialect::PostgreSQL, "SELECT ID FROM T WHERE A=1 ORDER BY ID LIMIT 251 OFFSET 500", 250, true,
       "SELECT ID FROM T WHERE A=1 ORDER BY ID", 500},
      {TDialect::PostgreSQL, "select id from t limit 6 offset 5 ", 5, true, "SELECT id from t", 5},
      {TDialect::PostgreSQL, "SELECT ID FROM T LIMIT 250", 250, false, "", 0},
      {TDialect::PostgreSQL, "SELECT ID FROM T OFFSET 250", 250, false, "", 0},
      {TDialect::PostgreSQL, "SELECT ID FROM T WHERE ID IN (SELECT ID FROM U LIMIT 251)", 250, false, "", 0},
      {TDialect::PostgreSQL, "UPDATE T SET A=1 LIMIT 251", 250, false, "", 0},
      {TDialect::PostgreSQL, "LIMIT 251", 250, false, "", 0},
      {TDialect::Firebird, "SELECT FIRST 251 ID,NME FROM T ORDER BY ID", 250, true, "SELECT ID,NME FROM T ORDER BY ID", 0},
      {TDialect::Firebird, "SELECT FIRST 251 SKIP 250 DISTINCT ID FROM T", 250, true, "SELECT DISTINCT ID FROM T", 250},
      {TDialect::Firebird, "SELECT FIRST 11 SKIP X ID FROM T", 10, false, "", 0},
      {TDialect::Firebird, "SELECT SKIP 250 ID FROM T", 250, false, "", 0},
      {TDialect::Firebird, "SELECT ID FROM T ORDER BY ID LIMIT 251", 250, false, "", 0},
  };
  for (const auto& c : cases) {
    const auto p = ParsePaging(c.Dialect, c.Sql, c.Limit);
    ASSERT_EQ(p.has_value(), c.Page) << c.Sql;
    // For a statement that is no page there is nothing further to compare.
    if (!p) continue;
    EXPECT_EQ(p->Base, c.Base) << c.Sql;
    EXPECT_EQ(p->Skip, c.Skip) << c.Sql;
  }
}

TEST(ReplyBody, FieldsRowsAndLineBreaks) {
  TBodyBuilder b;
  b.Field("1").Field("A\r\nB\nC").Null().EndRow().Field("NONEXT");
  // CR LF inside a field becomes {@} while a lone LF stays as it is. A null is written as the
  // word, and EndRow adds its mark after the last field's separator.
  EXPECT_EQ(b.Text(), "OK{#}1{#}A{@}B\nC{#}null{#}{|}NONEXT{#}");
  // The count caps the number of fields; the last one keeps the remaining separators as plain
  // text.
  EXPECT_EQ(SplitFields("1{#}a{#}b{#}c", 2), (std::vector<std::string>{"1", "a{#}b{#}c"}));
  // A separator at the end opens one more, empty field, so two separators make three fields.
  EXPECT_EQ(SplitFields("a{#}{#}"), (std::vector<std::string>{"a", "", ""}));
}

// A field put into a reply already in the code page is the field the whole
// reply would have had through the conversion afterwards: line breaks, a
// lone CR, letters on both sides of an eight-byte run, broken UTF-8 at the
// field's end.
TEST(ReplyBody, AFieldInTheCodePageIsTheConvertedField) {
  const std::string values[] = {
      "",
      "plain ascii longer than a word",
      "Zażółć\r\ngęślą jaźń",
      "a\rb\r",
      "\r\n\r\n",
      "abcdefgż12345678ł",
      "12345678abcdefgh\xC3",
      "\xE2\x82",
      "Ж中 and \xF0\x9F\x98\x80",
      "x\r\xC5\x81\r\n",
  };
  for (const std::string& v : values) {
    // The buffer already holds the start of a reply: AppendField must add to it and leave what is
    // there alone.
    std::string direct = "OK{#}";
    AppendField(direct, v, true);
    TBodyBuilder b;
    b.Field(v);
    // Here the conversion sees the separator right after the value. For the truncated E2 82 it
    // must still give the one "?" that the field gets when converted alone, and must not swallow
    // the "{".
    EXPECT_EQ(direct, Utf8ToCp1250(b.Text())) << v;
    std::string plain;
    AppendField(plain, v);
    EXPECT_EQ("OK{#}" + plain, b.Text()) << v;
  }
}

// A value put into a row of the reply's own form is the field the body
// would have had: a carriage return or a letter above ASCII at any place of
// a run of eight or four bytes sends it through the conversion.
TEST(ReplyBody, AValueInTheRowFormIsTheFieldOfTheBody) {
  // The loops put each mark at every position of runs of "a" whose lengths lie around multiples of
  // four and eight, so it falls at the start, in the middle, at the end and in the leftover bytes
  // of a block. That makes 114 values for each of the three marks.
  std::vector<std::string> values = {"", "a", "plain ascii longer than a word", "Zażółć\r\ngęślą jaźń"};
  for (const char* mark : {"\r", "\r\n", "\xC5\x82"})
    for (std::size_t length : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 23})
      for (std::size_t at = 0; at <= length; ++at) values.push_back(std::string(length, 'a').insert(at, mark));
  for (const bool cp1250 : {false, true})
    for (const std::string& v : values) {
      std::string row, field;
      TRowText{0, cp1250}.Value(row, v);
      AppendField(field, v, cp1250);
      EXPECT_EQ(row, field) << v << " " << cp1250;
    }
}

TEST(Identifiers, OnlyPlainNamesPass) {
  // The whole name is checked: a dollar sign or a leading underscore passes, but one blank, quote,
  // dot or semicolon anywhere fails it, as do a leading digit and an empty name.
  for (const char* ok : {"E_STUDENTS", "jpg_blob", "GEN_X$1", "_a"}) EXPECT_TRUE(IsIdentifier(ok)) << ok;
  for (const char* bad : {"", "1A", "A B", "A;DROP", "T--", "\"T\"", "A.B", "a'b"}) EXPECT_FALSE(IsIdentifier(bad)) << bad;
}

TEST(StoredPaths, StayUnderTheRoot) {
  EXPECT_EQ(StoredPathParts("mail/2025/a.pdf").value(), (std::vector<std::string>{"mail", "2025", "a.pdf"}));
  // A backslash separates parts just as a slash does, so both spellings of a path give the same
  // parts.
  EXPECT_EQ(StoredPathParts("polon\\test.csv").value(), (std::vector<std::string>{"polon", "test.csv"}));
  // Such paths are refused and not tidied up: "a/../b" would still end below the root, yet it
  // fails, and so does an empty part from a doubled or trailing slash.
  for (const char* bad : {"", "/etc/passwd", "\\x", "C:\\x", "a/../b", "..", "a/./b", "a//b", "a/"})
    EXPECT_FALSE(StoredPathParts(bad).has_value()) << bad;
}

TEST(PasswordKey, SaltDollarAndSha1OfTheSaltedMd5) {
  // sha1("abcdefgh" + md5("abcdefgh" "secret" "abcdefgh") + "abcdefgh"), worked out with coreutils.
  EXPECT_EQ(SaltedPasswordHash("abcdefgh", "secret"), "92dc9014a4aa78e5d00bdc138ac349ce0b3e1656");
  const std::string k1 = MakePasswordKey("Hasło1"), k2 = MakePasswordKey("Hasło1");
  // Eight characters of salt, the dollar sign and the 40 hex digits of a SHA-1 make 49.
  EXPECT_EQ(k1.size(), 49u);
  EXPECT_EQ(k1[8], '$');
  // The same password gives different keys because each has its own salt. Keys therefore can't be
  // compared with each other; CheckPasswordKey has to be used.
  EXPECT_NE(k1, k2);
  EXPECT_TRUE(CheckPasswordKey(k1, "Hasło1"));
  EXPECT_FALSE(CheckPasswordKey(k1, "Hasło2"));
  // A key that lost its last digit must fail, not match on the digits that remain.
  EXPECT_FALSE(CheckPasswordKey(k1.substr(0, 48), "Hasło1"));
  for (char c : RandomPassword(200)) EXPECT_NE(kPasswordAlphabet.find(c), std::string_view::npos);
  EXPECT_EQ(RandomPassword(0), "");
}

// Failed logins in a row of one name: three are free, then each attempt
// waits a second, doubling up to half a minute; a success forgets them, and
// a stopping server ends every wait.
TEST(LoginWait, DoublesFromTheFourthAttemptAndStopsAtThirtySeconds) {
  // From the third failure on the wait is 1000 ms doubled for each further one: 7 gives 16000, and
  // 8 would give 32000 but is held at 30000. The 1000 shows that a long run neither overflows nor
  // drops below the cap; a negative count means no wait.
  const std::pair<int, long long> schedule[] = {{0, 0},        {1, 0},        {2, 0},        {3, 1000},
                                                {4, 2000},     {5, 4000},     {6, 8000},     {7, 16000},
                                                {8, 30000},    {9, 30000},    {1000, 30000}, {-1, 0}};
  for (const auto& [failures, ms] : schedule) EXPECT_EQ(LoginWaitMs(failures), ms) << failures;
  TServerState state{TServerOptions{}};
  // Five failures give the schedule's entry for 5, which is 4000 ms. The name counted alongside it
  // and the one never seen have no wait, as each name has its own count.
  for (int i = 0; i < 5; ++i) state.LoginFailed("ADMIN");
  state.LoginFailed("INNY");
  EXPECT_EQ(state.LoginWait("ADMIN"), 4000);
  EXPECT_EQ(state.LoginWait("INNY"), 0);
  EXPECT_EQ(state.LoginWait("NIKT"), 0);
  state.LoginSucceeded("ADMIN");
  EXPECT_EQ(state.LoginWait("ADMIN"), 0);
  // One failure after a success waits nothing: the count began again at one instead of going on to
  // six.
  state.LoginFailed("ADMIN");
  EXPECT_EQ(state.LoginWait("ADMIN"), 0);
  state.StopSleeps();
  // False means the sleep was cut short. A wait that ignored the stop would hold the test here for
  // ten minutes.
  EXPECT_FALSE(state.SleepUnlessStopping(600000));
}

TEST(Scripts, PatternsAndLines) {
  EXPECT_TRUE(GlobMatch("*", ""));
  EXPECT_TRUE(GlobMatch("20251{#}*", "20251{#}1{#}x"));
  EXPECT_TRUE(GlobMatch("a?c*", "abcdef"));
  EXPECT_FALSE(GlobMatch("a?c", "abcd"));
  // Brackets stand for themselves, unlike in shell patterns; only the star and the question mark
  // are special.
  EXPECT_TRUE(GlobMatch("[x]*", "[x]1"));
  // The fields are split by tabs: code, pattern, reply, delay in milliseconds and the word "once".
  // The first three are required, the delay must be a number, and a line breaking either rule
  // yields nothing.
  const auto s = ParseScript("15\t*\tOK{#}1{#}\t250\tonce");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Reply, "OK{#}1{#}");
  EXPECT_EQ(s->DelayMs, 250);
  EXPECT_TRUE(s->Once);
  EXPECT_FALSE(ParseScript("15\tonly two"));
  EXPECT_FALSE(ParseScript("15\t*\tOK\tsoon"));
}

TEST(SchemaText, FillsPlaceholdersPerDialect) {
  const std::string text =
      "-- comment\n@firebird CREATE DOMAIN LOGICAL AS CHAR(1);\n@postgresql CREATE DOMAIN dic_cd AS integer;\n"
      "CREATE TABLE T (\n  ID {{SERIAL}},\n  F {{BOOL}} DEFAULT {{TRUE}},\n  B {{BLOB}}\n);\n";
  const auto fb = SchemaStatements(text, TDialect::Firebird);
  // The comment and the line marked for the other dialect drop out. The domain is one statement,
  // and the table becomes three, because Firebird's {{SERIAL}} brings a generator and a trigger
  // with it.
  ASSERT_EQ(fb.size(), 4u);
  EXPECT_EQ(fb[0], "CREATE DOMAIN LOGICAL AS CHAR(1)");
  EXPECT_NE(fb[1].find("ID INTEGER NOT NULL PRIMARY KEY"), std::string::npos);
  EXPECT_NE(fb[1].find("F LOGICAL DEFAULT 'T'"), std::string::npos);
  EXPECT_NE(fb[1].find("B BLOB SUB_TYPE 0"), std::string::npos);
  EXPECT_EQ(fb[2], "CREATE GENERATOR GEN_T_ID");
  EXPECT_NE(fb[3].find("BEFORE INSERT"), std::string::npos);
  EXPECT_NE(fb[3].find("GEN_ID(GEN_T_ID, 1)"), std::string::npos);
  const auto pg = SchemaStatements(text, TDialect::PostgreSQL);
  // PostgreSQL numbers a SERIAL column by itself, so only the domain and the table remain.
  ASSERT_EQ(pg.size(), 2u);
  EXPECT_EQ(pg[0], "CREATE DOMAIN dic_cd AS integer");
  EXPECT_NE(pg[1].find("ID SERIAL PRIMARY KEY"), std::string::npos);
  EXPECT_NE(pg[1].find("F BOOLEAN DEFAULT TRUE"), std::string::npos);
  // An unknown placeholder and, below, a last statement without its semicolon throw, so a slip in
  // the schema text doesn't reach the database half expanded.
  EXPECT_THROW(SchemaStatements("CREATE TABLE X (A {{NOPE}});\n", TDialect::Firebird), std::runtime_error);
  EXPECT_THROW(SchemaStatements("CREATE TABLE X (A INTEGER)\n", TDialect::Firebird), std::runtime_error);
  // Parameters are numbered from left to right, and a question mark inside a quoted literal is
  // neither replaced nor counted: the one after it is $2.
  EXPECT_EQ(Placeholders(TDialect::PostgreSQL, "A = ? AND B = '?' AND C = ?"), "A = $1 AND B = '?' AND C = $2");
}

TEST(ServerState, ScriptsFromAFileAndTheRequestLogFile) {
  TempDir dir;
  const std::string scripts = dir.File("scripts.txt").toStdString();
  {
    // The inner block closes the stream, so the file is complete on disk before TServerState is
    // given its name.
    std::ofstream f(scripts);
    f << "# code, pattern, reply, delay, once\n"
         "15\t250{#}*\tOK{#}u1{#}{|}NONEXT{#}\t0\tonce\n"
         "15\t*\tOK{#}NONEXT{#}\n"
         "not a script line\n";
  }
  TServerOptions o;
  o.ScriptFile = scripts;
  o.RequestLogFile = dir.File("requests.log").toStdString();
  TServerState state(o);
  // Both lines match this request and the earlier one wins, so order in the file matters. The
  // comment and the line that is no script are passed over without spoiling the rest.
  EXPECT_EQ(state.FindScript("15", "250{#}20251")->Reply, "OK{#}u1{#}{|}NONEXT{#}");
  EXPECT_EQ(state.FindScript("15", "250{#}20251")->Reply, "OK{#}NONEXT{#}");  // the first was used once
  EXPECT_FALSE(state.FindScript("16", "x"));
  // The second value is given as 0 in both entries, yet the lines read below show 1 and 2: Log
  // numbers the entries itself.
  state.Log({7, 0, "02", "ID1", "10", "SELECT 1"});
  state.Log({7, 0, "01", "", "", "ADMIN{#}***"});
  // The file is read while state still exists, so each entry must already be written out when Log
  // returns.
  std::ifstream log(o.RequestLogFile);
  std::string first, second;
  std::getline(log, first);
  std::getline(log, second);
  EXPECT_EQ(first, "7\t1\t02\tID1\t10\tSELECT 1");
  // Empty fields keep their tabs, so the columns stay in place.
  EXPECT_EQ(second, "7\t2\t01\t\t\tADMIN{#}***");
  EXPECT_EQ(state.LogEntries().size(), 2u);
}

TEST(ServerState, CacheNamespacesAndUploadClaims) {
  TServerState state{TServerOptions{}};
  state.CacheSet("zezure:dic_a:1", "x", 0);
  state.CacheSet("zezure:dic_ab:1", "y", 0);
  // The colon before the star keeps dic_ab out, although its name begins with dic_a.
  EXPECT_EQ(state.CacheKeys("zezure:dic_a:*"), (std::vector<std::string>{"zezure:dic_a:1"}));
  EXPECT_EQ(state.CacheDelete("zezure:dic_a:*"), 1);
  EXPECT_EQ(state.CacheGet("zezure:dic_ab:1").value(), "y");
  // A question mark is not a wildcard here as it is in GlobMatch: the call answers -1, which is
  // distinct from a count of deleted keys.
  EXPECT_EQ(state.CacheDelete("zezure:dic_a?:1"), -1);
  EXPECT_TRUE(state.ClaimUpload("a/b", 1));
  // The holder may claim the same path again; only another owner is turned away.
  EXPECT_TRUE(state.ClaimUpload("a/b", 1));
  EXPECT_FALSE(state.ClaimUpload("a/b", 2));
  // A release by someone who doesn't hold the claim changes nothing, as the next line shows.
  state.ReleaseUpload("a/b", 2);
  EXPECT_FALSE(state.ClaimUpload("a/b", 2));
  // One release frees the path though owner 1 claimed it twice: claims are not counted.
  state.ReleaseUpload("a/b", 1);
  EXPECT_TRUE(state.ClaimUpload("a/b", 2));
}

// A body compressed piece by piece is the stream Deflate makes of it whole,
// however it is cut: pieces empty, of one byte, across the compressor's own
// buffers and the chunks its thread takes, and a body of nothing.
TEST(Wire, ADeflaterFedInPiecesMakesTheStreamOfTheWhole) {
  std::string body;
  // The multiplier scatters the numbers so that rows differ. A row is about 24 bytes, so i ends
  // near 125,000 and the product near 990 million, which still fits an int; a much longer body
  // would overflow it.
  for (int i = 0; body.size() < 3'000'000; ++i)
    body += std::to_string(i * 7919 % 100003) + "{#}Kowalski " + std::to_string(i % 13) + "{#}{|}";
  struct {
    std::string Whole;
    std::size_t Piece;
  } cases[] = {{body.substr(0, 70'000), 1}, {body, 17}, {body, 65'536}, {body, 1'000'003},
               {body, body.size()}, {"", 1}, {"OK{#}", 2}};
  for (const auto& c : cases) {
    apserver::TDeflater d;
    // An empty piece before any data must leave no trace in the stream.
    d.Feed({});
    // The last piece may be shorter, as substr stops at the end. For the empty body the loop
    // doesn't run, and Finish alone has to make a valid stream.
    for (std::size_t at = 0; at < c.Whole.size(); at += c.Piece) d.Feed(std::string_view(c.Whole).substr(at, c.Piece));
    EXPECT_EQ(d.Fed(), c.Whole.size());
    const std::string stream = d.Finish();
    // Equality of bytes asks more than inflating to the same text: a flush between pieces would
    // still inflate correctly but would change the stream.
    EXPECT_EQ(stream, apserver::Deflate(c.Whole)) << c.Whole.size() << " in pieces of " << c.Piece;
    EXPECT_EQ(apserver::Inflate(stream), c.Whole);
  }
  // A deflater let go before its end (a read that failed) takes its
  // compressing thread with it.
  for (std::size_t piece : {std::size_t{1000}, body.size()}) {
    // Nothing is asserted, and Finish is left out on purpose: d is destroyed at the end of each
    // round, and the test passes if that returns. Small pieces and the whole body at once leave it
    // with different amounts of work pending.
    apserver::TDeflater d;
    for (std::size_t at = 0; at < body.size(); at += piece) d.Feed(std::string_view(body).substr(at, piece));
  }
}
