// The request frame and the reply envelope, byte for byte.

#include "apserver/Wire.h"
#include "foundation/link/DbAP_Frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace APFrame;

namespace {

// The server's own compressor: an independent peer of the client's reader.
QByteArray Compress(const QByteArray& AData) {
  // Pointer and size are passed both ways, so zero bytes inside the data or the packed result do
  // not cut it short.
  const std::string out = apserver::Deflate(std::string_view(AData.constData(), size_t(AData.size())));
  return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray Hex(const char* AHex) { return QByteArray::fromHex(AHex); }

}  // namespace

// One BuildFrame call and the whole frame it must give: four bytes of length, eight of time stamp,
// eight of user, one for the compression flag, then header text, body and CR LF.
struct TFrameCase {
  const char* Name;
  QString Code, StatementID, RowLimit;
  QByteArray Body;
  quint64 TimeStamp, UserID;
  bool Compress;
  QByteArray Expected;
};

TEST(DbAPFrame, FramesAreExactBytes) {
  // The length counts header text, body and line end. In the first case these have 24, 26 and 2
  // bytes, which makes 52, or 34 in hex. An empty row limit goes out as 0 with code 02. Code 42
  // drops the statement ID and the row limit even when the caller passes both.
  const TFrameCase cases[] = {
      {"statement with row limit", "02", "ID00000001", "150", "SELECT 1 FROM RDB$DATABASE", 20231001120000ull, 42, true,
       Hex("00000034") + Hex("0000126665a29d00") + Hex("000000000000002a") + Hex("01") +
           "02{#}ID00000001{#}150{#}SELECT 1 FROM RDB$DATABASE\r\n"},
      {"statement without row limit", "02", "", "", "X", 0, 0, false,
       Hex("0000000f") + QByteArray(16, '\0') + Hex("00") + "02{#}{#}0{#}X\r\n"},
      {"command without body", "42", "ID1", "7", "", 1, 0x0102030405060708ull, true,
       Hex("00000007") + Hex("0000000000000001") + Hex("0102030405060708") + Hex("01") + "42{#}\r\n"},
      {"command with arguments", "39", "", "", "GET{#}k{#}{#}0", 7, 3, true,
       Hex("00000015") + Hex("0000000000000007") + Hex("0000000000000003") + Hex("01") + "39{#}GET{#}k{#}{#}0\r\n"},
      {"code page bytes kept", "01", "", "", "\xb9\xea", 0, 0, false,
       Hex("00000009") + QByteArray(16, '\0') + Hex("00") + "01{#}\xb9\xea\r\n"},
  };
  for (const TFrameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray frame = BuildFrame(c.Code, c.StatementID, c.RowLimit, c.Body, c.TimeStamp, c.UserID, c.Compress);
    // Compared as hex text, so that a mismatch prints readable digits instead of control and code
    // page bytes.
    EXPECT_EQ(frame.toHex(), c.Expected.toHex());
    // The 21 bytes ahead of the text, 4 + 8 + 8 + 1, are not part of the length.
    EXPECT_EQ(FrameLength(frame), quint32(frame.size() - 21));
  }
}

TEST(DbAPFrame, LengthBoundIsSixtyThousand) {
  const QString header = HeaderText("02", "ID00000001", "0");
  // The header text takes 22 bytes and the line end 2, so under the limit of 60000 the longest
  // body has 59976 bytes.
  const qsizetype bodyMax = MaxRequestLength - header.size() - 2;
  const QByteArray fits(bodyMax, 'a');
  EXPECT_EQ(FrameLength(BuildFrame("02", "ID00000001", "0", fits, 0, 0, false)), 60000u);
  const QByteArray over(bodyMax + 1, 'a');
  // Caught by hand because the message matters too: it must carry the whole refused statement,
  // from its first letters after the four bars to its last one.
  try {
    BuildFrame("02", "ID00000001", "0", over, 0, 0, false);
    FAIL() << "no length error";
  } catch (const EAPRequestTooLong& e) {
    EXPECT_TRUE(e.Message().startsWith(
        "Przekroczona dozwolona długość zapytania do AP.||Proszę skontaktować się z producentem Tarvo.||||aaa"));
    EXPECT_TRUE(e.Message().endsWith(QString(over)));
  }
}

TEST(DbAPFrame, HeadNumbers) {
  // Blanks around the digits are dropped, but text that is not wholly a number gives 0 instead of
  // its leading digits: 12x is 0, not 12. A caller cannot tell such text from a real zero.
  const std::pair<QString, quint64> cases[] = {
      {"0", 0}, {"20231001120000", 20231001120000ull}, {" 17 ", 17}, {"", 0}, {"abc", 0}, {"12x", 0}};
  for (const auto& [text, want] : cases) EXPECT_EQ(HeadNumber(text), want) << text.toStdString();
}

// One reply and the parts it must be cut into. WithServerTime decides between three header fields
// and two. Compressed is true just where the body was really inflated, not where it came packed
// and was kept so.
struct TSplitCase {
  const char* Name;
  QByteArray Raw;
  bool WithServerTime, AllowInflate;
  QByteArray TimeStamp, ServerTime, Restart, Body;
  bool Compressed;
};

TEST(DbAPFrame, SplitsReplyHeaderAndBody) {
  const QByteArray plain = "OK{#}1{#}2{|}";
  const QByteArray packed = Compress(plain);
  // Only a complete {#} or {|} ends a field. In 7{x}{{#}t the brace before the mark stays with the
  // first field, which becomes 7{x}{. When the reply ends early, the fields not reached stay empty
  // and no error is raised.
  const TSplitCase cases[] = {
      {"three header fields", "77{#}2026-12-15 10:00:00{#}{#}OK{#}a{#}{|}", true, true, "77", "2026-12-15 10:00:00",
       "", "OK{#}a{#}{|}", false},
      {"00 has two", "77{#}12.30{#}OK{#}cfg", false, true, "77", "", "12.30", "OK{#}cfg", false},
      {"row separator ends a header field", "5{|}t{#}r{|}body", true, true, "5", "t", "r", "body", false},
      {"compressed body inflated", "1{#}t{#}{#}" + packed, true, true, "1", "t", "", plain, true},
      {"compressed body kept when not allowed", "1{#}t{#}{#}" + packed, true, false, "1", "t", "", packed, false},
      {"empty reply", "", true, true, "", "", "", "", false},
      {"header cut short", "9{#}", true, true, "9", "", "", "", false},
      {"braces that are no marks stay in a field", "7{x}{{#}t{#|}{#}b{", true, true, "7{x}{", "t{#|}", "b{", "", false},
      {"no marks at all", "{#", true, true, "{#", "", "", "", false},
      {"a mark cut at the end", "9{#}t{#}r{", true, true, "9", "t", "r{", "", false},
      {"a mark cut after its bar", "9{#}t{|", true, true, "9", "t{|", "", "", false},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Also over a copy of exactly the reply's bytes, with nothing after them
    // (no terminating NUL as an array of its own has): a scan beyond the
    // end reads outside the buffer, which the address sanitizer reports.
    const auto exact = std::make_unique<char[]>(std::size_t(c.Raw.size()));
    std::memcpy(exact.get(), c.Raw.constData(), std::size_t(c.Raw.size()));
    // fromRawData does not copy, so the exact buffer has to outlive this loop.
    for (const QByteArray& raw : {c.Raw, QByteArray::fromRawData(exact.get(), c.Raw.size())}) {
      const TReply r = SplitReply(raw, c.WithServerTime, c.AllowInflate);
      EXPECT_EQ(r.TimeStamp, c.TimeStamp);
      EXPECT_EQ(r.ServerTime, c.ServerTime);
      EXPECT_EQ(r.TimeToRestart, c.Restart);
      EXPECT_EQ(r.Body, c.Body);
      EXPECT_EQ(r.WasCompressed, c.Compressed);
    }
  }
}

TEST(DbAPFrame, BrokenOrOversizedCompressionIsRefused) {
  const QByteArray packed = Compress(QByteArray(100000, 'x'));
  EXPECT_EQ(Inflate(packed).size(), 100000);
  // The second argument is the largest size allowed, itself included: 100000 bytes pass at 100000
  // and are refused at 99999.
  EXPECT_THROW(Inflate(packed, 99999), EAPReplyError);
  EXPECT_EQ(Inflate(packed, 100000).size(), 100000);
  // Output far beyond the first guess of the result's size grows to fit.
  QByteArray varied(3 * 1024 * 1024 + 7, '\0');
  // The letters step by 7 modulo 8 and shift once every 13 bytes, so a chunk put in the wrong
  // place is likely to show as a difference.
  for (qsizetype i = 0; i < varied.size(); ++i) varied[i] = char("abcdefgh"[(i * 7 + i / 13) % 8]);
  EXPECT_EQ(Inflate(Compress(varied)), varied);
  // Half a stream must throw and not come back as a shorter body. The reply after it opens with
  // the zlib bytes 78 9c but goes on as plain text.
  EXPECT_THROW(SplitReply("1{#}t{#}{#}" + packed.left(packed.size() / 2), true, true), EAPReplyError);
  EXPECT_THROW(SplitReply(QByteArray("1{#}t{#}{#}\x78\x9c garbage", 20), true, true), EAPReplyError);
}
