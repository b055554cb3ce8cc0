// The stand-in's statement gate on arbitrary text, in both dialects and for
// both kinds of session: it never fails, and what it lets through for an
// ordinary user is one statement of the four verbs that it also lets through
// for an administrator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "apserver/Guard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  using namespace apserver;
  const std::string_view sql(reinterpret_cast<const char*>(AData), ASize);
  for (TDialect d : {TDialect::Firebird, TDialect::PostgreSQL}) {
    const bool user = !CheckStatement(d, sql, {5, false});
    const bool admin = !CheckStatement(d, sql, {5, true});
    if (user && !admin) std::abort();
    if (!admin) continue;
    const auto tokens = TokenizeSql(d, sql, nullptr);
    if (!tokens || tokens->empty()) std::abort();
    const std::string& verb = tokens->front().Text;
    if (verb != "SELECT" && verb != "INSERT" && verb != "UPDATE" && verb != "DELETE") std::abort();
    for (const TSqlToken& t : *tokens)
      if (t.Sym(";") || (t.Name() && IsQueueTable(t.Text))) std::abort();
  }
  return 0;
}
