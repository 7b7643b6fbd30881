#pragma once
// The runs Google Benchmark reports, by benchmark: their time per iteration,
// and whether one found that its work wasn't done. A benchmark that judges
// one figure against another (a ratio to a floor) reads both from here once
// the library has run them, so a figure comes from the reported runs only.
// A benchmark run in repetitions can be judged on their median, which a
// repetition slowed by the rest of the machine doesn't move.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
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
            if (r.iterations > 0)
                f.each.push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
        }
    }
    // Seconds per iteration; none when it didn't run or didn't do its work.
    std::optional<double> seconds(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end() || it->second.failed || it->second.iterations <= 0)
            return std::nullopt;
        return it->second.seconds / it->second.iterations;
    }
    // The median of its runs' (repetitions') seconds per iteration; none as
    // for seconds().
    std::optional<double> median_seconds(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end() || it->second.failed || it->second.each.empty())
            return std::nullopt;
        auto each = it->second.each;
        const auto middle = each.begin() + static_cast<std::ptrdiff_t>(each.size() / 2);
        std::nth_element(each.begin(), middle, each.end());
        if (each.size() % 2 == 1)
            return *middle;
        return (*middle + *std::max_element(each.begin(), middle)) / 2;
    }
    bool ran(const std::string& name) const { return figures_.contains(name); }

private:
    struct Figure {
        double seconds = 0;
        double iterations = 0;
        bool failed = false;
        std::vector<double> each; // seconds per iteration, a run each
    };
    std::map<std::string, Figure> figures_;
};

} // namespace tarnik::bench
