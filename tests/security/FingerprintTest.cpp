// The workstation fingerprint over adapter tables, its scrambling, and the
// adapter table of the machine the tests run on.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "security/taUser.h"
#include "tests/foundation/link/MessageRecorder.h"

namespace {

// The defaults 6 and 5 are a type and a status the choice accepts, so a case spells out only what
// it varies. The braces follow the struct's order, status first and type last, unlike the
// parameters.
TNetAdapter Adapter(const QByteArray& AAddress, int AType = 6, int AStatus = 5, const QString& ADescr = {}) {
  return {AStatus, ADescr, AAddress, AType};
}
QByteArray Mac(const char* AHex) { return QByteArray::fromHex(AHex); }

// With a key of zeros the scramble leaves the text as it is, so the cases
// show which address was chosen.
const QString ZeroKey(32, QChar(0));

struct TCase {
  const char* Name;
  QList<TNetAdapter> Adapters;
  QString Expected;
};

class FingerprintTest : public ::testing::Test {
protected:
  void SetUp() override {
    Msgs = std::make_shared<TMessageRecorder>();
    SetMessages(Msgs);
  }
  void TearDown() override { SetMessages(nullptr); }
  std::shared_ptr<TMessageRecorder> Msgs;
};

TEST_F(FingerprintTest, ChoosesTheAddressByTheRules) {
  // AABBCCDDEEFF sorts after 001122334455 and wins. Unpadded, 0A0B0C0D would sort last too, so it
  // must be dropped or padded before the order decides. 666666666666 would beat 555555555555 if
  // its description were not filtered without regard to case, whereas QoS alone in a description
  // excludes nothing.
  const TCase cases[] = {
      {"the address sorting last wins",
       {Adapter(Mac("AABBCCDDEEFF")), Adapter(Mac("001122334455"), 71)},
       "AABBCCDDEEFF"},
      {"a short address goes while another remains",
       {Adapter(Mac("0A0B0C0D")), Adapter(Mac("001122334455"))},
       "001122334455"},
      {"a short address alone stays, padded", {Adapter(Mac("0A0B0C0D"))}, "00000A0B0C0D"},
      {"00-00-00 addresses go while another remains",
       {Adapter(Mac("000000112233")), Adapter(Mac("010203040506"), 144)},
       "010203040506"},
      {"an 00-00-00 address alone stays", {Adapter(Mac("000000112233"), 37)}, "000000112233"},
      {"not operational, other types, filtered descriptions and zero addresses are skipped",
       {Adapter(Mac("111111111111"), 6, 2), Adapter(Mac("222222222222"), 24),
        Adapter(Mac("333333333333"), 6, 5, "Realtek Packet scheduler Miniport"),
        Adapter(Mac("444444444444"), 6, 5, "Intel QoS Driver"), Adapter(Mac("000000000000")),
        Adapter(QByteArray()), Adapter(Mac("555555555555"), 6, 5, "Adapter with QoS"),
        Adapter(Mac("666666666666"), 6, 5, "WAN MINIPORT (IP)")},
       "555555555555"},
      {"no adapter", {}, "000000000000"},
  };
  for (const TCase& c : cases) EXPECT_EQ(GetWorkstationFingerprint(c.Adapters, ZeroKey), c.Expected) << c.Name;
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

TEST_F(FingerprintTest, ScramblesWithTheKeyAndIsStable) {
  const QList<TNetAdapter> list = {Adapter(Mac("AABBCCDDEEFF")), Adapter(Mac("001122334455"))};
  const QString once = GetWorkstationFingerprint(list, BuiltInFingerprintKey());
  EXPECT_EQ(GetWorkstationFingerprint(list, BuiltInFingerprintKey()), once);
  // Catches a key that leaves the text unchanged, which the equality above would not notice.
  EXPECT_NE(once, "AABBCCDDEEFF");
  // The scramble is its own inverse.
  EXPECT_EQ(FingX(once, BuiltInFingerprintKey()), "AABBCCDDEEFF");
  // No adapter: the scrambled zeros, never the zeros themselves.
  const QString none = GetWorkstationFingerprint({}, BuiltInFingerprintKey());
  EXPECT_EQ(none, FingX("000000000000", BuiltInFingerprintKey()));
  EXPECT_NE(none, "000000000000");
  // Every entry 0xFF flips every bit.
  EXPECT_EQ(FingX("00A5", QString(32, QChar(0xFF))), "FF5A");
}

// A refusal gives an empty string. Odd length also raises an error box quoting the text, while a
// wrong digit raises none; aabb is refused because lower-case letters are not taken.
TEST_F(FingerprintTest, FingXRefusesOddLengthAndOtherDigits) {
  EXPECT_EQ(FingX("ABC", ZeroKey), "");
  ASSERT_EQ(Msgs->Of("error").size(), 1);
  EXPECT_EQ(Msgs->Of("error")[0], "FingX: Długość stringa (ABC) jest nieparzysta!");
  Msgs->Clear();
  EXPECT_EQ(FingX("aabb", ZeroKey), "");
  EXPECT_EQ(FingX("0G", ZeroKey), "");
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

// Setting a valid key first shows that a bad one brings back the built-in key and not the previous
// one. The last key has the right 32 entries, but 0x100 is one above the largest byte, 0xFF.
TEST_F(FingerprintTest, KeyFromTheWorkstationSettingOnlyWhenValid) {
  SetFingerprintKey(ZeroKey);
  EXPECT_EQ(FingerprintKey(), ZeroKey);
  SetFingerprintKey("short");
  EXPECT_EQ(FingerprintKey(), BuiltInFingerprintKey());
  SetFingerprintKey(QString(32, QChar(0x100)));
  EXPECT_EQ(FingerprintKey(), BuiltInFingerprintKey());
}

// Without a usable adapter the scrambled zeros still give twelve digits, and an address longer
// than six bytes gives more. The second call reads the adapters afresh, because a print that
// changed between reads could not match a stored one.
TEST_F(FingerprintTest, ThisMachineGivesAtLeastTwelveHexDigits) {
  const QString print = GetWorkstationFingerprint(ReadNetAdapters(), BuiltInFingerprintKey());
  EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2}){6,}$").match(print).hasMatch()) << print.toStdString();
  EXPECT_EQ(GetWorkstationFingerprint(ReadNetAdapters(), BuiltInFingerprintKey()), print);
}

}  // namespace
