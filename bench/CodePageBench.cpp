// Windows-1250 encoding and decoding of a 10 MB Polish text: the program's own
// tables (the LibStrings routine and the raw buffer form of the runtime)
// against glibc's iconv, in one run over the same text.

#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Counted in UTF-16 units: 10,485,760 of them, so 20,971,520 bytes as UTF-16 and half that once
// encoded.
constexpr qsizetype kTextChars = 10 * 1024 * 1024;

// A deterministic Polish text of kTextChars characters, every one of them in
// Windows-1250 (so one byte each when encoded).
const QString& PolishText() {
  // Built on the first call and shared by reference afterwards, so the benchmarks work on one and
  // the same text.
  static const QString text = [] {
    const QString sentences[] = {
        QStringLiteral("Zażółć gęślą jaźń. "),
        QStringLiteral("Student złożył podanie o przedłużenie sesji egzaminacyjnej; dziekanat je rozpatrzy. "),
        QStringLiteral("Opłata za powtarzanie przedmiotu wynosi 350,00 zł (słownie: trzysta pięćdziesiąt złotych). "),
        QStringLiteral("ŁÓDŹ, ŚWIĘTOKRZYSKA 12/4 – WYDZIAŁ MATEMATYKI I INFORMATYKI. "),
        QStringLiteral("Średnia ocen: 4,25; punkty ECTS: 30; termin: 2024-06-30.\r\n"),
    };
    QString t;
    t.reserve(kTextChars);
    unsigned seed = 12345;
    while (t.size() < kTextChars) {
      // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence the same on each run. The
      // index comes from the upper bits because the low bits of such a generator repeat quickly.
      // The first step gives 3554416254, shifted right by 16 that is 54236, and modulo 5 it picks
      // sentence 1.
      seed = seed * 1103515245u + 12345u;
      t += sentences[(seed >> 16) % 5];
    }
    // The last sentence appended usually overshoots. Cutting at any position is harmless, as each
    // character here is a single UTF-16 unit.
    t.truncate(kTextChars);
    return t;
  }();
  return text;
}

const QByteArray& PolishBytes() {
  static const QByteArray bytes = EncodeCodePage(PolishText(), TCodePage::Windows1250);
  return bytes;
}

// One iconv conversion of the whole buffer; the number of bytes written.
size_t IconvConvert(iconv_t ACd, const char* AIn, size_t AInBytes, char* AOut, size_t AOutBytes) {
  // Null buffers put the descriptor back into its initial state, since the benchmarks reuse one
  // descriptor for each iteration.
  iconv(ACd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(AIn);
  char* out = AOut;
  // iconv advances the pointers and lowers the counts as it goes, so it works on local copies and
  // the caller's values stay intact.
  size_t inLeft = AInBytes, outLeft = AOutBytes;
  // Bad input, a truncated sequence and a full output buffer all end here. Aborting keeps a
  // partial conversion from being timed as a whole one.
  if (iconv(ACd, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
    std::fprintf(stderr, "iconv failed: %s\n", std::strerror(errno));
    std::abort();
  }
  return AOutBytes - outLeft;
}

// Holds one conversion descriptor for the object's lifetime. The target encoding comes first, as
// in iconv_open.
class Iconv {
public:
  Iconv(const char* ATo, const char* AFrom) : FCd(iconv_open(ATo, AFrom)) {
    if (FCd == iconv_t(-1)) {
      std::fprintf(stderr, "iconv_open(%s, %s) failed\n", ATo, AFrom);
      std::abort();
    }
  }
  ~Iconv() { iconv_close(FCd); }
  iconv_t Get() const { return FCd; }

private:
  iconv_t FCd;
};

// Before timing: every route gives the same bytes and the same text.
void CheckRoutesAgree() {
  // Runs once per process, whichever benchmark is selected first, and also builds the shared text
  // and bytes ahead of the timed loops.
  static const bool checked = [] {
    const QString& text = PolishText();
    const QByteArray& bytes = PolishBytes();
    // Equal sizes confirm one byte per UTF-16 unit, which the output buffers sized from the text
    // rely on.
    if (bytes.size() != text.size() || ToCodePage(text, 1250) != bytes) std::abort();
    Iconv enc("WINDOWS-1250", "UTF-16LE");
    std::vector<char> out(size_t(text.size()) * 2);
    const size_t n = IconvConvert(enc.Get(), reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2,
                                  out.data(), out.size());
    if (QByteArray(out.data(), qsizetype(n)) != bytes) std::abort();
    if (FromAnsi(bytes) != text) std::abort();
    return true;
  }();
  (void)checked;
}

void BM_Encode1250_ToCodePage(benchmark::State& state) {
  CheckRoutesAgree();
  const QString& text = PolishText();
  for (auto _ : state) {
    // The result is created and destroyed inside the loop, so its allocation counts in the time,
    // unlike in the buffer variants.
    QByteArray bytes = ToCodePage(text, 1250);
    benchmark::DoNotOptimize(bytes.data());
  }
  // The character count equals the encoded size, so encoding and decoding rates are both in
  // Windows-1250 bytes.
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Encode1250_RawTable(benchmark::State& state) {
  CheckRoutesAgree();
  const QString& text = PolishText();
  std::vector<char> out(size_t(text.size()));
  for (auto _ : state) {
    const qsizetype n = EncodeCodePage(reinterpret_cast<const char16_t*>(text.utf16()), text.size(),
                                       TCodePage::Windows1250, out.data());
    benchmark::DoNotOptimize(n);
    // Makes the compiler treat the writes to the output buffer as observed, so it cannot drop
    // them.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Encode1250_Iconv(benchmark::State& state) {
  CheckRoutesAgree();
  const QString& text = PolishText();
  // Opened outside the loop, so only conversion is timed.
  Iconv cd("WINDOWS-1250", "UTF-16LE");
  std::vector<char> out(size_t(text.size()) * 2);
  for (auto _ : state) {
    const size_t n = IconvConvert(cd.Get(), reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2,
                                  out.data(), out.size());
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Decode1250_FromAnsi(benchmark::State& state) {
  CheckRoutesAgree();
  const QByteArray& bytes = PolishBytes();
  for (auto _ : state) {
    QString text = FromAnsi(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Decode1250_RawTable(benchmark::State& state) {
  CheckRoutesAgree();
  const QByteArray& bytes = PolishBytes();
  std::vector<char16_t> out(size_t(bytes.size()));
  for (auto _ : state) {
    DecodeCodePage(bytes.constData(), bytes.size(), TCodePage::Windows1250, out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Decode1250_Iconv(benchmark::State& state) {
  CheckRoutesAgree();
  const QByteArray& bytes = PolishBytes();
  Iconv cd("UTF-16LE", "WINDOWS-1250");
  // Each input byte becomes one two-byte unit, so the output fills this buffer exactly.
  std::vector<char> out(size_t(bytes.size()) * 2);
  for (auto _ : state) {
    const size_t n = IconvConvert(cd.Get(), bytes.constData(), size_t(bytes.size()), out.data(), out.size());
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

BENCHMARK(BM_Encode1250_ToCodePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1250_RawTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1250_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1250_FromAnsi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1250_RawTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1250_Iconv)->Unit(benchmark::kMillisecond);
