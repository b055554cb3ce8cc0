/*
 * Checks the MD5 and SHA-1 digests through their common base class, so that the same test bodies
 * serve both algorithms. A bool parameter picks the algorithm, and the fixture turns it into a new
 * digest object whenever a test asks for one. A digest takes data through Transform or
 * TransformStream, is closed by Complete and then gives its hash; Clear opens it again. The tests
 * walk this order with known answers, a stream and lengths around the padding limits, and then
 * break the order on purpose.
 */
#include "foundation/utils/MessageDigests.h"

#include "platform/core/SysUtils.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

#include <memory>

namespace {

struct DigestCase {
  QByteArray Input;
  const char* Md5;
  const char* Sha1;
};

// The test suites of RFC 1321 and FIPS 180-1, plus inputs on both sides of
// the one-block padding limit.
std::vector<DigestCase> Cases() {
  // The order matters: the reuse test takes row 3, counted from zero, as the answer for "message
  // digest". Add new rows at the end, or change that index too.
  return {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b",
       "32d10c7b8cf96570ca04ce37f2a19d84240d3a89"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
       "761c457bf73b14d27e9e9265c46f4b4dda11f940"},
      {QByteArray("1234567890").repeated(8), "57edf4a22be3c955ac49da2e2107b67a",
       "50abf5706a150990a08b2c5ea40fa0e585554732"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {QByteArray(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {QByteArray(55, 'x'), "04364420e25c512fd958a70738aa8f72", "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
      {QByteArray(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b", "901305367c259952f4e7af8323f480d59f81335b"},
  };
}

using Factory = std::unique_ptr<TMessageDigest> (*)();
std::unique_ptr<TMessageDigest> MakeMD5() { return std::make_unique<TMD5>(); }
std::unique_ptr<TMessageDigest> MakeSHA1() { return std::make_unique<TSHA1>(); }

QString Expected(const DigestCase& c, bool sha1) { return QString::fromLatin1(sha1 ? c.Sha1 : c.Md5); }

// The parameter is false for MD5 and true for SHA-1.
class DigestTest : public ::testing::TestWithParam<bool> {
protected:
  bool IsSha1() const { return GetParam(); }
  std::unique_ptr<TMessageDigest> Make() const { return IsSha1() ? MakeSHA1() : MakeMD5(); }
};

TEST_P(DigestTest, StandardVectorsWholeAndInPieces) {
  for (const auto& c : Cases()) {
    // Piece 0 stands for one call with the whole input. The sizes 63, 64 and 65 lie around the
    // 64-byte block, so data left over from one call has to be joined with the next: 80 bytes in
    // pieces of 63 arrive as 63 and 17.
    for (int piece : {0, 1, 63, 64, 65}) {
      auto d = Make();
      if (piece == 0) {
        d->Transform(c.Input);
      } else {
        // An empty input makes no Transform call here, so Complete must also work on a digest that
        // was never fed. For the last piece mid() returns just the bytes that are left.
        for (qsizetype at = 0; at < c.Input.size(); at += piece) d->Transform(c.Input.mid(at, piece));
      }
      d->Complete();
      EXPECT_EQ(d->HashValue(), Expected(c, IsSha1()))
          << "length " << c.Input.size() << " in pieces of " << piece;
      EXPECT_EQ(d->HashValue().size(), 2 * d->DigestSize());
    }
  }
}

TEST_P(DigestTest, StreamIsReadFromItsPositionToTheEnd) {
  // 3000 bytes: two full 1024-byte reads and a short one.
  const QByteArray head("skipped");
  QByteArray body(3000, '\0');
  // The cast keeps the low eight bits, so the values wrap: i = 36 gives 255 and i = 37 gives 6. As
  // 7 is odd, 256 neighbouring positions hold 256 different bytes.
  for (int i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + 3);
  QByteArray all = head + body;
  QBuffer stream(&all);
  ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
  // The digest has to start here and not rewind. If the seven bytes of the head were read as well,
  // the hash would differ from that of the body alone.
  stream.seek(head.size());

  auto fromStream = Make();
  fromStream->TransformStream(stream);
  fromStream->Complete();
  auto whole = Make();
  whole->Transform(body);
  whole->Complete();
  EXPECT_EQ(fromStream->HashValue(), whole->HashValue());
  EXPECT_TRUE(stream.atEnd());
}

TEST_P(DigestTest, PaddingNeedsASecondBlockFrom56WaitingBytes) {
  struct Row {
    int Length;
    qint64 BeforeComplete;
    qint64 AfterComplete;
  };
  // Padding adds one marker byte and an eight-byte length. 55 waiting bytes make 55 + 1 + 8 = 64
  // and fit one block, while 56 make 65 and need a second. 119 is 64 + 55, so one block is done
  // early and one more closes it; 120 needs two more.
  for (const Row& r : {Row{0, 0, 1}, Row{55, 0, 1}, Row{56, 0, 2}, Row{63, 0, 2}, Row{64, 1, 2}, Row{119, 1, 2},
                       Row{120, 1, 3}}) {
    auto d = Make();
    d->Transform(QByteArray(r.Length, 'q'));
    EXPECT_EQ(d->BlocksDigested(), r.BeforeComplete) << r.Length;
    // Waiting bytes are not counted: after 63 bytes the number is still 0, and after 119 it is 64.
    EXPECT_EQ(d->NumBytesDigested(), r.BeforeComplete * 64) << r.Length;
    d->Complete();
    EXPECT_EQ(d->BlocksDigested(), r.AfterComplete) << r.Length;
  }
}

TEST_P(DigestTest, MisuseRaisesAndClearAllowsReuse) {
  auto d = Make();
  d->Transform(QByteArray("abc"));
  auto expectMessage = [](auto&& call, const char* text) {
    try {
      call();
      // Reached when the call returns normally. The failure is recorded without leaving the test,
      // so the later checks still run.
      ADD_FAILURE() << "no exception, expected " << text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(text));
    }
  };
  expectMessage([&] { (void)d->HashValue(); }, "Message digest not complete.");
  expectMessage([&] { (void)d->HashValueBytes(); }, "Message digest not complete.");
  d->Complete();
  EXPECT_TRUE(d->Completed());
  expectMessage([&] { d->Transform(QByteArray("x")); }, "Message digest already complete.");
  expectMessage([&] { d->Complete(); }, "Message digest already complete.");

  d->Clear();
  EXPECT_FALSE(d->Completed());
  EXPECT_EQ(d->BlocksDigested(), 0);
  // The "abc" fed before Clear must leave no trace, or this hash would not match the known one.
  d->Transform(QByteArray("message digest"));
  d->Complete();
  EXPECT_EQ(d->HashValue(), Expected(Cases()[3], IsSha1()));
  // The raw bytes carry no length of their own, so DigestSize says how many to copy. Their
  // lower-case hex in memory order must equal HashValue for both byte orders.
  const QByteArray raw(reinterpret_cast<const char*>(d->HashValueBytes()), d->DigestSize());
  EXPECT_EQ(QString::fromLatin1(raw.toHex()), d->HashValue());
}

INSTANTIATE_TEST_SUITE_P(Algorithms, DigestTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SHA1" : "MD5"; });

TEST(Digest, NamesAndSizes) {
  TMD5 md5;
  TSHA1 sha1;
  EXPECT_EQ(md5.AsString(), "MD5");
  EXPECT_EQ(sha1.AsString(), "SHA-1");
  EXPECT_EQ(md5.BlockSize(), 64);
  EXPECT_EQ(md5.DigestSize(), 16);
  EXPECT_FALSE(md5.IsBigEndian());
  EXPECT_EQ(sha1.DigestSize(), 20);
  EXPECT_TRUE(sha1.IsBigEndian());
}

}  // namespace
