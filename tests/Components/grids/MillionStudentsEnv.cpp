/*
 * Grows the shared server's student table step by step: a request for 0 rows reads the current
 * count, then each command asks for at most 50000 more until ATotal.
 */
#include "tests/Components/grids/MillionStudentsEnv.h"

#include <algorithm>
#include <string>

#include "tests/support/ServerFixture.h"

long long ScaleDemoStudents(bool APostgres, long long ATotal) {
  TServerFixture& s =
      TServerFixture::Get(APostgres ? TServerFixture::TDialect::PostgreSQL : TServerFixture::TDialect::Firebird);
  // In steps, each well inside the control channel's answer time.
  long long have = std::stoll(s.Control("students 0"));
  while (have < ATotal) have = std::stoll(s.Control("students " + std::to_string(std::min(ATotal, have + 50000))));
  return have;
}
