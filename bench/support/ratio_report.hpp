#pragma once
// Runs the registered benchmarks and prints each measured figure over the floor measured beside it
// in the same run. The code under test may print to standard output: that goes to /dev/null, the
// report to the original standard output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tolvane_bench {

struct Ratio {
  std::string label;
  std::string measured;  // benchmark names
  std::string floor;
  double target;  // the ratio to stay at or under; 0 for none
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios)
      : ConsoleReporter(OO_Tabular), ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      figures_[run.benchmark_name()] = {run.GetAdjustedRealTime(),
                                        benchmark::GetTimeUnitString(run.time_unit)};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& ratio : ratios_) {
      const auto measured = figures_.find(ratio.measured);
      const auto floor = figures_.find(ratio.floor);
      if (measured == figures_.end() || floor == figures_.end() || floor->second.value <= 0) continue;
      GetOutputStream() << ratio.label << ": " << measured->second.value << " " << measured->second.unit
                        << ", floor " << floor->second.value << " " << floor->second.unit << ", ratio "
                        << measured->second.value / floor->second.value;
      if (ratio.target > 0) GetOutputStream() << " (target <= " << ratio.target << ")";
      GetOutputStream() << "\n";
    }
  }

 private:
  struct Figure {
    double value;
    const char* unit;
  };
  std::vector<Ratio> ratios_;
  std::map<std::string, Figure> figures_;
};

inline int run_with_ratios(int argc, char** argv, std::vector<Ratio> ratios) {
  const int report_fd = dup(STDOUT_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  close(null_fd);
  std::ofstream report("/dev/fd/" + std::to_string(report_fd));

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(ratios));
  reporter.SetOutputStream(&report);
  reporter.SetErrorStream(&report);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace tolvane_bench
