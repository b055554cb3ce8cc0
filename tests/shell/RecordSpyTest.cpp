// The record audit's reading of table texts and addresses.

#include "shell/tools/taRecordSpy.h"

#include <gtest/gtest.h>

namespace {

// Checks the text helpers of the record audit from tables of inputs and expected results, with no
// database or login. The first two take an alias out of a table text, ready to be put before a
// column name, and the third turns stored numbers into addresses.
TEST(RecordSpy, PrefixOfTheTableText) {
  const struct {
    QString Table, Prefix;
  } cases[] = {
      {"D_COURSES", ""},
      {"  D_COURSES  ", ""},
      {"E_STUDENTS E", ""},  // ends with its alias
      {"E_STUDENTS E JOIN D_STDSEM SEM ON SEM.ALBUM=E.ALBUM", "E."},
      {"E_STUDENTS E LEFT JOIN X ON X.ID=E.ID", "E."},
      {"E_STUDENTS  E JOIN X ON X.ID=E.ID", ""},  // two blanks after the name
  };
  for (const auto& c : cases) EXPECT_EQ(RecordSpyPrefix(c.Table), c.Prefix) << c.Table.toStdString();
}

// The alias comes back with its dot, or empty if there is none. A JOIN right after the table name
// is a keyword and must not be taken for an alias.
TEST(RecordSpy, AliasOfThePersonTable) {
  const struct {
    QString Table, Name, Alias;
  } cases[] = {
      {"E_STUDENTS", "E_STUDENTS", ""},
      {"E_STUDENTS S", "E_STUDENTS", "S."},
      {"D_STDSEM SEM JOIN E_STUDENTS ST ON ST.ALBUM=SEM.ALBUM", "E_STUDENTS", "ST."},
      {"E_STUDENTS JOIN X ON 1=1", "E_STUDENTS", ""},
      {"D_COURSES", "E_STUDENTS", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordSpyAliasOf(c.Table, c.Name), c.Alias) << c.Table.toStdString();
}

// 3232235777 is 192·2^24 + 168·2^16 + 1·2^8 + 1; less 2^32 it is -1062731519, so both give one
// address. The second address appears only when it is neither empty, zero nor equal to the first.
TEST(RecordSpy, AddressesAreUnsigned32Bit) {
  const struct {
    QString First, Second, Text;
  } cases[] = {
      {"3232235777", "0", "192.168.1.1"},
      {"-1062731519", "0", "192.168.1.1"},  // the same address stored signed
      {"-1", "", "255.255.255.255"},
      {"167772161", "3232235777", "10.0.0.1 - 192.168.1.1"},
      {"167772161", "167772161", "10.0.0.1"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIPPair(c.First, c.Second), c.Text) << c.First.toStdString();
}

}  // namespace
