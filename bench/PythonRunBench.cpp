// Scoring 2,000 candidates: through TPython::RunScript (a scoring object,
// setInput and execute under the time limit, the six texts read back) against
// the same execute called from a Python loop over prebuilt dictionaries. The
// goal is at most twice the loop's time.
// Python's headers come before Qt's, whose "slots" macro breaks them.
#include <pybind11/embed.h>

#include "platform/python/Python.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace py = pybind11;

namespace {

constexpr int Candidates = 2000;

const char* const Scoring = R"PY(
import bench_base
class EnrollmentUtils:
    def __init__(self, exams, majors):
        self.exams = exams
    def setInput(self, d):
        self.d = d
    def execute(self):
        pts = sum(bench_base.W * float(m["MARK"]) for m in self.d["OCENY"].values())
        return {"points": pts, "selectedMarksIDs": list(self.d["OCENY"]), "errors": [],
                "usedMarks": "", "pointsCalc": str(pts), "point_details": self.d["PREF_NAME"]}
)PY";

struct TBench {
  QTemporaryDir Folder;
  TPython Runner{{{"MAT", "Matematyka", "pisemny"}}, {{"INF1", "Informatyka"}}, Folder.path()};
  TScript Script;
  py::list Inputs;
  TBench() {
    Script.ID = 1;
    Script.Name = "bench_scoring1";
    Script.BaseName = "bench_base";
    Script.BaseBody = "W = 0.5\n";
    Script.Body = Scoring;
    Runner.RegisterScript(Script);
    for (int I = 0; I < Candidates; ++I) {
      py::dict In, Marks;
      for (int M = 0; M < 5; ++M) {
        py::dict Mark;
        Mark["MARK"] = std::to_string(40 + (I + M) % 60);
        Marks[py::str("M" + std::to_string(M))] = Mark;
      }
      In["PREF_NAME"] = "INF1";
      In["OCENY"] = Marks;
      Inputs.append(In);
    }
  }
};

TBench& Bench() {
  static TBench* B = new TBench;  // lives to the process's end with the interpreter
  return *B;
}

void RunScriptPerCandidate(benchmark::State& AState) {
  TBench& B = Bench();
  for (auto _ : AState)
    for (py::handle In : B.Inputs)
      benchmark::DoNotOptimize(B.Runner.RunScript(B.Script, py::reinterpret_borrow<py::object>(In)));
}
BENCHMARK(RunScriptPerCandidate)->Unit(benchmark::kMillisecond);

void PythonLoop(benchmark::State& AState) {
  TBench& B = Bench();
  py::dict Locals;
  Locals["__builtins__"] = py::module_::import("builtins");
  Locals["inputs"] = B.Inputs;
  Locals["exams"] = B.Runner.ExamsDict();
  Locals["majors"] = B.Runner.MajorsDict();
  py::exec("import bench_scoring1\n"
           "def run():\n"
           "    for d in inputs:\n"
           "        u = bench_scoring1.EnrollmentUtils(exams, majors)\n"
           "        u.setInput(d)\n"
           "        u.execute()\n",
           Locals);
  py::object Run = Locals["run"];
  for (auto _ : AState)
    Run();
}
BENCHMARK(PythonLoop)->Unit(benchmark::kMillisecond);

}  // namespace
