// Arbitrary bytes as a registry validation report: through the stand-in's
// conversion of the register's form, and as a file the client loads, checks
// and reads into entries. Neither may fail; a conversion that succeeds gives
// a table of the client's layout with one row per message line, and the
// client reads no more rows than asked, each ID of a message in the map.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/tools/Tools.TableCSV.h"
#include "platform/core/CodePages.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "tests/fuzz/QuietMessages.h"
#ifdef TARVO_FUZZ_POLON_SERVER
#include "apserver/PolonReport.h"
#endif

namespace {

// The client's part: the checks and the entries of the rows asked for.
TReportFileState ReadAsClient(const QByteArray& ABytes, int AStart, int ACount) {
  TTableCSV table(QStringLiteral("POLON"));
  table.LoadFromText(DecodeText(ABytes, TTextEncoding::Windows1250), true);
  const TReportFileState state = CheckReportTable(table, QStringLiteral("E_STUDENTS"));
  if (state != rfsGood) return state;
  const int start = ClampReportStartRow(QString::number(AStart), table.RecordCount());
  const int count = ClampReportRowCount(QString::number(ACount));
  if (start < 0 || start >= table.RecordCount() || count < 0 || count > kReportMaxRows) std::abort();
  TErrorMap map;
  const QList<int> ids = ReadReportEntries(table, start, count, map);
  if (ids.size() > count || ids.size() > table.RecordCount() - start) std::abort();
  for (int id : ids) {
    const auto* entries = map.Find(id);
    if (entries && entries->empty()) std::abort();
    if (entries)
      for (const TReportEntry& e : *entries)
        if (e.errorCode.isEmpty() || e.tarvoID != id) std::abort();
  }
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  InstallQuietMessages();
  if (ASize < 2) return 0;
  const int start = AData[0] * 16, count = AData[1] * 16 - 100;
  const QByteArray bytes(reinterpret_cast<const char*>(AData) + 2, qsizetype(ASize - 2));
  ReadAsClient(bytes, start, count);
#ifdef TARVO_FUZZ_POLON_SERVER
  const std::string data(bytes.constData(), std::size_t(bytes.size()));
  std::string csv = "untouched";
  const std::string error = apserver::ConvertPolonReport(data, csv);
  if (!error.empty()) {
    if (csv != "untouched") std::abort();
    return 0;
  }
  if (csv == data) return 0;  // already in the client's layout: copied
  const TReportFileState state = ReadAsClient(QByteArray(csv.data(), qsizetype(csv.size())), 0, kReportMaxRows);
  if (state == rfsNotReport) std::abort();
  TTableCSV table;
  table.LoadFromText(DecodeText(QByteArray(csv.data(), qsizetype(csv.size())), TTextEncoding::Windows1250), true);
  int lines = 0;
  for (std::size_t at = data.find('\n'); at != std::string::npos; at = data.find('\n', at + 1)) {
    const std::size_t end = data.find('\n', at + 1);
    std::string line = data.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) ++lines;
  }
  if (table.RecordCount() != lines) std::abort();
#endif
  return 0;
}
