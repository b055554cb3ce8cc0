#pragma once
// Tests of the stand-in seen from outside: raw TLS clients logged in as
// accounts that a test makes once per binary and dialect, their statements
// ("02") and what direct SQL reads of the tables afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/ServerFixture.h"

struct TAccount {
  std::string Login, Password, Code;
};

class TRawAccountsTest : public ::testing::TestWithParam<TServerFixture::TDialect> {
protected:
  void SetUp() override {
    S = &TServerFixture::Get(GetParam());
    S->Control("clear");
  }
  void TearDown() override {
    if (S) S->Control("clear");
  }
  bool Fb() const { return GetParam() == TServerFixture::TDialect::Firebird; }
  // A link logged in as the account.
  std::unique_ptr<TRawLink> As(const TAccount& AAccount) {
    auto l = std::make_unique<TRawLink>(S->Host(), S->Port(), S->CaFile());
    EXPECT_TRUE(l->Connect());
    std::string reply;
    EXPECT_TRUE(l->LoginAs(AAccount.Login, AAccount.Password, &reply)) << reply;
    return l;
  }
  static std::string Q(TRawLink& ALink, const std::string& ASql) { return ALink.Request("02", ASql, "ID00000001").Text(); }
  static bool Refused(const std::string& AReply) { return AReply.rfind("ERROR{#}", 0) == 0; }
  // A table's rows as direct SQL reads them.
  std::string Rows(const std::string& ATable) { return S->Sql("SELECT * FROM " + ATable + " ORDER BY 1"); }

  TServerFixture* S = nullptr;
};

inline std::string DialectTestName(const ::testing::TestParamInfo<TServerFixture::TDialect>& AInfo) {
  return AInfo.param == TServerFixture::TDialect::Firebird ? "Firebird" : "PostgreSQL";
}
