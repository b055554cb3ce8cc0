// The stand-in's reading of a client SELECT's paging words (every "02" with a
// row limit goes through it) on arbitrary text, in both dialects: it gives
// the statement without its paging words, or nothing, and never throws.

#include "apserver/PagedCursor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  const std::size_t limit = AData[0] % 4 == 0 ? 150 : AData[0];
  const std::string sql(reinterpret_cast<const char*>(AData) + 1, ASize - 1);
  for (const apserver::TDialect dialect : {apserver::TDialect::Firebird, apserver::TDialect::PostgreSQL}) {
    const auto paging = apserver::ParsePaging(dialect, sql, limit);
    if (paging && paging->Base.size() > sql.size()) std::abort();
  }
  return 0;
}
