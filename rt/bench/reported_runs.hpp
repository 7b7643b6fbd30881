#pragma once
// The runs Google Benchmark reports, by benchmark: their time per iteration,
// and whether one found that its work wasn't done. A benchmark that judges
// one figure against another (a ratio to a floor) reads both from here once
// the library has run them, so a figure comes from the reported runs only.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::bench {

class ReportedRuns : public benchmark::ConsoleReporter {
public:
    ReportedRuns() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            auto& f = figures_[r.run_name.function_name];
            f.failed |= r.error_occurred;
            f.seconds += r.real_accumulated_time;
            f.iterations += static_cast<double>(r.iterations);
        }
    }
    // Seconds per iteration; none when it didn't run or didn't do its work.
    std::optional<double> seconds(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end() || it->second.failed || it->second.iterations <= 0)
            return std::nullopt;
        return it->second.seconds / it->second.iterations;
    }
    bool ran(const std::string& name) const { return figures_.contains(name); }

private:
    struct Figure {
        double seconds = 0;
        double iterations = 0;
        bool failed = false;
    };
    std::map<std::string, Figure> figures_;
};

} // namespace tarnik::bench
