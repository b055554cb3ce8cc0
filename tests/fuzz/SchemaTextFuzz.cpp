// Arbitrary text as a schema file of db/, in both dialects: it splits into
// statements or is refused with a reason, never with a crash.

#include "apserver/Schema.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  for (const apserver::TDialect dialect : {apserver::TDialect::Firebird, apserver::TDialect::PostgreSQL}) {
    try {
      apserver::SchemaStatements(text, dialect);
    } catch (const std::runtime_error&) {
      // refused with its reason
    }
  }
  return 0;
}
