// The main of a fuzz target where libFuzzer is not at hand (every build but
// the clang one made with -DTARVO_FUZZ=ON): the target's seed corpus runs
// through LLVMFuzzerTestOneInput file by file, then -runs=N inputs mutated
// from it, each a deterministic function of its number, so that a run that
// crashes crashes again and its input can be written out. The arguments are
// libFuzzer's: "-runs=N" and folders (or files) of seeds; other "-" options
// are taken and ignored.
//
//   tarvo_fuzz_reply_body -runs=2000 tests/fuzz/reply-body-corpus
//
// A crash or a sanitizer report ends the program with a failure; with
// TARVO_FUZZ_KEEP=<file> every input is written there before it runs, so
// the last one left is the input that failed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize);

namespace {

using TBytes = std::vector<std::uint8_t>;

// splitmix64: small, and the same everywhere.
struct TRandom {
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t AN) { return AN == 0 ? 0 : std::size_t(Next() % AN); }
};

// Pieces that the inputs of this program's parsers are made of.
const char* const kTokens[] = {"{#}", "{|}", "{@}", "$",      "[",      "]",     "(",      ")",   "\"",  "'",
                               "<",   ">",   "</",  "=",      ";",      ",",     "\r\n",   "NULL", "OR", "AND",
                               "SELECT ", " FROM ", " WHERE ", "UNION", "NONEXT", "-- ", "/*", "*/", "%",  "0"};

TBytes Mutate(const std::vector<TBytes>& ASeeds, TRandom& ARandom) {
  TBytes out = ASeeds.empty() ? TBytes() : ASeeds[ARandom.Below(ASeeds.size())];
  const std::size_t steps = 1 + ARandom.Below(6);
  for (std::size_t s = 0; s < steps; ++s) {
    const std::size_t at = ARandom.Below(out.size() + 1);
    switch (ARandom.Below(7)) {
      case 0:  // a byte changed
        if (!out.empty()) out[ARandom.Below(out.size())] = std::uint8_t(ARandom.Next());
        break;
      case 1:  // a bit flipped
        if (!out.empty()) out[ARandom.Below(out.size())] ^= std::uint8_t(1u << ARandom.Below(8));
        break;
      case 2: {  // a run removed
        const std::size_t n = std::min(out.size() - std::min(at, out.size()), 1 + ARandom.Below(8));
        out.erase(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(at + n));
        break;
      }
      case 3: {  // a token put in
        const char* t = kTokens[ARandom.Below(std::size(kTokens))];
        out.insert(out.begin() + std::ptrdiff_t(at), t, t + std::strlen(t));
        break;
      }
      case 4: {  // a run of the input repeated
        if (out.empty()) break;
        const std::size_t from = ARandom.Below(out.size());
        const std::size_t n = std::min(out.size() - from, 1 + ARandom.Below(32));
        const TBytes run(out.begin() + std::ptrdiff_t(from), out.begin() + std::ptrdiff_t(from + n));
        out.insert(out.begin() + std::ptrdiff_t(std::min(at, out.size())), run.begin(), run.end());
        break;
      }
      case 5: {  // the tail of another seed spliced on
        if (ASeeds.empty()) break;
        const TBytes& other = ASeeds[ARandom.Below(ASeeds.size())];
        const std::size_t from = ARandom.Below(other.size() + 1);
        out.resize(std::min(at, out.size()));
        out.insert(out.end(), other.begin() + std::ptrdiff_t(from), other.end());
        break;
      }
      default:  // cut short
        out.resize(std::min(at, out.size()));
        break;
    }
  }
  return out;
}

TBytes ReadFile(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const TBytes& AInput, const char* AKeep) {
  if (AKeep) std::ofstream(AKeep, std::ios::binary).write(reinterpret_cast<const char*>(AInput.data()),
                                                           std::streamsize(AInput.size()));
  // A copy of exactly the input's size, as libFuzzer hands it over.
  const auto copy = std::make_unique<std::uint8_t[]>(AInput.size());
  std::copy(AInput.begin(), AInput.end(), copy.get());
  LLVMFuzzerTestOneInput(copy.get(), AInput.size());
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = 0;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-runs=", 0) == 0) {
      runs = std::atoll(a.c_str() + 6);
    } else if (!a.empty() && a[0] == '-') {
      continue;
    } else if (std::filesystem::is_directory(a)) {
      std::vector<std::filesystem::path> in;
      for (const auto& e : std::filesystem::directory_iterator(a))
        if (e.is_regular_file()) in.push_back(e.path());
      std::sort(in.begin(), in.end());
      files.insert(files.end(), in.begin(), in.end());
    } else if (std::filesystem::is_regular_file(a)) {
      files.emplace_back(a);
    } else {
      std::fprintf(stderr, "no such seed file or folder: %s\n", a.c_str());
      return 2;
    }
  }
  const char* keep = std::getenv("TARVO_FUZZ_KEEP");
  std::vector<TBytes> seeds;
  for (const auto& f : files) {
    seeds.push_back(ReadFile(f));
    Run(seeds.back(), keep);
  }
  Run(TBytes(), keep);
  for (long long r = 0; r < runs; ++r) {
    TRandom random{std::uint64_t(r) * 0x2545F4914F6CDD1Dull + 1};
    Run(Mutate(seeds, random), keep);
  }
  std::printf("%zu seeds and %lld mutated inputs run\n", seeds.size(), runs);
  return 0;
}
