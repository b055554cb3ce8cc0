// The DBF export's file work for 20,000 candidates: each row located by
// its five key fields, then overwritten in place or appended. Into a file
// that already holds the 20,000 records (every row found and edited) and
// into an empty one (every row appended); the ratio of the two is printed
// at the end (the goal: at most 2).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchRatios.h"
#include "platform/dbf/Dbf.h"

namespace {

constexpr int kRows = 20000;
const QString kKey = QStringLiteral("NR_KAND;NR_WYDZ;NR_KIER;STUDIA;DYPLOM");

const TDbfLayout& Layout() {
  static const TDbfLayout layout{{{"NR_KAND", 'N', 10, 0},
                                  {"NR_WYDZ", 'N', 2, 0},
                                  {"NR_KIER", 'N', 2, 0},
                                  {"STUDIA", 'C', 1, 0},
                                  {"DYPLOM", 'N', 1, 0},
                                  {"NAZWISKO", 'C', 30, 0},
                                  {"IMIE_1", 'C', 15, 0},
                                  {"PKT_SUMA", 'N', 10, 2}},
                                 0};
  return layout;
}

QStringList Key(int ARow) {
  return {QString::number(1000 + ARow), QString::number(1 + ARow % 7), QString::number(1 + ARow % 9),
          QStringLiteral("S"), QStringLiteral("1")};
}

// One export run over the open table.
void Export(TDbf& ADbf) {
  for (int i = 0; i < kRows; ++i) {
    const QStringList key = Key(i);
    const int r = ADbf.Locate(kKey, key);
    if (r >= 0) ADbf.Edit(r);
    else ADbf.Append();
    ADbf.SetField(QStringLiteral("NR_KAND"), key[0]);
    ADbf.SetField(QStringLiteral("NR_WYDZ"), key[1]);
    ADbf.SetField(QStringLiteral("NR_KIER"), key[2]);
    ADbf.SetField(QStringLiteral("STUDIA"), key[3]);
    ADbf.SetField(QStringLiteral("DYPLOM"), key[4]);
    ADbf.SetField(QStringLiteral("NAZWISKO"), QStringLiteral("Kandydat %1").arg(i));
    ADbf.SetField(QStringLiteral("IMIE_1"), QStringLiteral("Anna"));
    ADbf.SetField(QStringLiteral("PKT_SUMA"), 50.0 + i % 50);
    ADbf.Post();
  }
}

// The export into the file, opened and closed; the records it then holds.
int ExportFile(const QString& AFile) {
  TDbf d;
  d.SetTableName(AFile);
  d.SetReadOnly(false);
  d.Open();
  Export(d);
  d.Close();
  return d.RecordCount();
}

void Run(benchmark::State& AState, bool AFull) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("k.dbf"));
  const QByteArray empty = BuildEmptyDbf(Layout());
  QByteArray full;
  if (AFull) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(empty);
    f.close();
    ExportFile(file);
    QFile back(file);
    back.open(QIODevice::ReadOnly);
    full = back.readAll();
  }
  for (auto _ : AState) {
    AState.PauseTiming();
    {
      QFile f(file);
      f.open(QIODevice::WriteOnly | QIODevice::Truncate);
      f.write(AFull ? full : empty);
    }
    AState.ResumeTiming();
    if (ExportFile(file) != kRows) AState.SkipWithError("wrong record count");
  }
}

void BM_ExportIntoFullFile(benchmark::State& AState) { Run(AState, true); }
void BM_ExportIntoEmptyFile(benchmark::State& AState) { Run(AState, false); }

}  // namespace

int main(int argc, char** argv) {
  RegisterMedianBench("BM_ExportIntoFullFile", BM_ExportIntoFullFile);
  RegisterMedianBench("BM_ExportIntoEmptyFile", BM_ExportIntoEmptyFile);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("full/empty", "BM_ExportIntoFullFile", "BM_ExportIntoEmptyFile");
  benchmark::Shutdown();
  return 0;
}
