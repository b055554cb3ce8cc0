// The reply-body walker on arbitrary text, checked against a plain splitter:
// rows end at each "{|}", fields at each "{#}" of their row, the text after
// the last "{|}" is the tail, and every view lies inside the body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/table/DbTable.h"
#include "platform/core/CodePages.h"

namespace {

struct TSplit {
  std::vector<std::vector<QStringView>> Rows;
  QStringView Tail;
};

TSplit Split(QStringView ABody) {
  TSplit out;
  qsizetype pos = 0;
  for (qsizetype end; (end = ABody.indexOf(u"{|}", pos)) >= 0; pos = end + 3) {
    const QStringView row = ABody.mid(pos, end - pos);
    std::vector<QStringView> fields;
    qsizetype at = 0;
    for (qsizetype f; (f = row.indexOf(u"{#}", at)) >= 0; at = f + 3) fields.push_back(row.mid(at, f - at));
    out.Rows.push_back(std::move(fields));
  }
  out.Tail = ABody.mid(pos);
  return out;
}

bool Inside(QStringView APart, QStringView AWhole) {
  return APart.isEmpty() ||
         (APart.utf16() >= AWhole.utf16() && APart.utf16() + APart.size() <= AWhole.utf16() + AWhole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  // The first byte picks how much of each row is read, so that rows left
  // half-read are walked past too.
  const std::size_t skip = ASize > 0 ? AData[0] % 4 : 0;
  const QByteArray raw(reinterpret_cast<const char*>(AData) + (ASize > 0), qsizetype(ASize > 0 ? ASize - 1 : 0));
  const QString text = FromAnsi(raw);
  const QStringView body(text);
  const TSplit want = Split(body);

  TReplyBodyReader reader(body);
  QStringView field;
  if (reader.NextField(field)) std::abort();  // no row taken yet
  std::size_t row = 0, read = 0;
  while (reader.NextRow()) {
    if (row >= want.Rows.size()) std::abort();
    const auto& fields = want.Rows[row];
    read = skip == 0 ? fields.size() : std::min(fields.size(), skip - 1);
    for (std::size_t i = 0; i < read; ++i)
      if (!reader.NextField(field) || field != fields[i] || !Inside(field, body)) std::abort();
    if (read == fields.size() && reader.NextField(field)) std::abort();
    ++row;
  }
  if (row != want.Rows.size()) std::abort();
  if (reader.NextRow()) std::abort();
  // The fields the last row has left still come, then no more.
  if (row > 0)
    for (std::size_t i = read; i < want.Rows[row - 1].size(); ++i)
      if (!reader.NextField(field) || field != want.Rows[row - 1][i]) std::abort();
  if (reader.NextField(field) || reader.NextField(field)) std::abort();
  if (reader.Tail() != want.Tail || !Inside(reader.Tail(), body)) std::abort();
  if (reader.TailIsNoNext() != want.Tail.startsWith(QLatin1String("NONEXT"))) std::abort();
  return 0;
}
