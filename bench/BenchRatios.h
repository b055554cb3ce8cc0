#pragma once
// A console reporter that keeps each benchmark's median real time (its only
// run's time when it ran once), for the ratios a benchmark program prints
// at its end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TMedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& AReports) override {
    for (const Run& r : AReports)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        FMedians[r.run_name.function_name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration && !FMedians.count(r.run_name.function_name))
        FSingles[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(AReports);
  }
  // The median (or single) time of a benchmark; 0 when it did not run.
  double Time(const std::string& AName) const {
    if (auto m = FMedians.find(AName); m != FMedians.end()) return m->second;
    if (auto s = FSingles.find(AName); s != FSingles.end()) return s->second;
    return 0;
  }
  // One line "label ratio" of AOurs over AReference, when both ran.
  void PrintRatio(const char* ALabel, const std::string& AOurs, const std::string& AReference) const {
    const double a = Time(AOurs), b = Time(AReference);
    if (a > 0 && b > 0) std::printf("%-12s %.2f\n", ALabel, a / b);
  }

private:
  std::map<std::string, double> FMedians, FSingles;
};

// Registers a benchmark measured in milliseconds of real time over five
// repetitions, reporting their aggregates only (the median the ratios take).
template <class... TArgs>
void RegisterMedianBench(const std::string& AName, void (*ARun)(benchmark::State&, TArgs...), TArgs... AArgs) {
  benchmark::RegisterBenchmark(AName.c_str(), ARun, AArgs...)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->UseRealTime();
}
