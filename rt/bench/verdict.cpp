/*
 * Judges benchmark figures against their targets and prints a line for each. A figure goes
 * straight to output through report, or waits in one process-wide list until finish prints it. A
 * missed target shows only in its line: finish gives 1 just for work marked as not done. The list
 * has no lock, so calls that touch it must not overlap.
 */
#include "rt/bench/verdict.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace tarnik::bench {

namespace {

struct Kept {
    std::vector<Figure> figures;
    bool failed = false;
};

Kept& kept() {
    static Kept k;
    return k;
}

const char* bound_text(Bound b) {
    switch (b) {
    case Bound::AtMost:
        return "<=";
    case Bound::Below:
        return "<";
    case Bound::AtLeast:
        return ">=";
    case Bound::Above:
        return ">";
    }
    return "?";
}

std::string with_unit(std::string number, const std::string& unit) {
    return unit.empty() ? number : number + " " + unit;
}

} // namespace

bool met(const Figure& f) {
    // Without this check an infinite ratio, as from a division by zero, would meet any AtLeast or
    // Above target.
    if (!std::isfinite(f.value))
        return false;
    switch (f.target.bound) {
    case Bound::AtMost:
        return f.value <= f.target.limit;
    case Bound::Below:
        return f.value < f.target.limit;
    case Bound::AtLeast:
        return f.value >= f.target.limit;
    case Bound::Above:
        return f.value > f.target.limit;
    }
    return false;
}

std::string result_line(const Figure& f) {
    const std::string value = with_unit(fmt::format("{:.{}f}", f.value, f.decimals), f.unit);
    // The limit drops needless zeros while the value keeps its fixed decimals: 33.0 prints as
    // "33", but 21.4 with two decimals as "21.40".
    const std::string limit = with_unit(fmt::format("{:g}", f.target.limit), f.unit);
    const std::string detail = f.detail.empty() ? "" : " (" + f.detail + ")";
    return fmt::format("result: {}: {}{} (target {} {}): {}", f.what, value, detail,
                       bound_text(f.target.bound), limit, met(f) ? "met" : "missed");
}

bool report(const Figure& f) {
    std::printf("%s\n", result_line(f).c_str());
    std::fflush(stdout);
    return met(f);
}

void keep(Figure f) {
    auto& figures = kept().figures;
    const auto same = std::find_if(figures.begin(), figures.end(),
                                   [&](const Figure& k) { return k.what == f.what; });
    // Replacing in place keeps the first position: keeping A, B, then A again prints A before B.
    if (same != figures.end())
        *same = std::move(f);
    else
        figures.push_back(std::move(f));
}

void not_done(const std::string& what, const std::string& why) {
    kept().failed = true;
    std::printf("result: %s: not done: %s: failed\n", what.c_str(), why.c_str());
    std::fflush(stdout);
}

int finish() {
    for (const Figure& f : kept().figures)
        report(f);
    // The failed flag outlasts the figures, so a second call prints nothing but still gives 1.
    kept().figures.clear();
    return kept().failed ? 1 : 0;
}

int run_benchmarks(int argc, char** argv) {
    char program[] = "benchmark";
    char* no_arguments[] = {program, nullptr};
    if (argc < 1 || !argv) {
        argc = 1;
        argv = no_arguments;
    }
    // Initialize takes the library's own flags out of argv, so whatever remains is unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return finish();
}

} // namespace tarnik::bench
