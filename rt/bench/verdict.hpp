#pragma once
// One line per figure, with its target and its verdict. Every benchmark
// says what it measured through these, and scripts/bench collects the
// lines:
//
//   result: table scroll, 5,000 rows: worst frame: 21.40 ms (target <= 33 ms): met
//
// A benchmark with a main of its own calls `report` once per figure. A
// Google Benchmark function is run more than once by the library (a trial
// run of one iteration, then the measured run), so it calls `keep`
// instead: each call replaces what an earlier run of the same figure kept,
// and `TARNIK_BENCHMARK_MAIN()` prints every kept figure once, from the
// last (the reported) run, after all the benchmarks have run. A benchmark
// that finds its work wasn't done (a scroll that stopped short, a query
// nobody answered) says so with `not_done` and ends with status 1.

#include <string>

namespace tarnik::bench {

enum class Bound { AtMost, Below, AtLeast, Above };

struct Target {
    Bound bound = Bound::AtMost;
    double limit = 0;
};
constexpr Target at_most(double limit) {
    return {Bound::AtMost, limit};
}
constexpr Target below(double limit) {
    return {Bound::Below, limit};
}
constexpr Target at_least(double limit) {
    return {Bound::AtLeast, limit};
}
constexpr Target above(double limit) {
    return {Bound::Above, limit};
}

struct Figure {
    // What was measured, without its number; it names the figure, so two
    // figures of one program never share it.
    std::string what;
    double value = 0;
    Target target;
    // Written after the number and after the target's limit ("ms", "x",
    // "%"; empty for a count).
    std::string unit = "ms";
    int decimals = 2;
    // Anything that explains the figure, written after it in brackets.
    std::string detail = {};
};

bool met(const Figure& f);
// "result: <what>: <value> <unit> [(<detail>)] (target <= <limit> <unit>): met|missed"
std::string result_line(const Figure& f);

// Prints the figure's line now.
bool report(const Figure& f);

// Keeps the figure for `finish`, in place of one kept earlier under the same
// `what` (from a trial run of the same benchmark).
void keep(Figure f);

// Prints "result: <what>: not done: <why>: failed"; `finish` then gives 1.
void not_done(const std::string& what, const std::string& why);

// Prints the kept figures in the order they were first kept; 1 when a
// benchmark's work wasn't done, else 0. The return value of main.
int finish();

// Google Benchmark's main with `finish` after the runs: an unknown
// argument gives 1, as it does with the library's own main.
int run_benchmarks(int argc, char** argv);

} // namespace tarnik::bench

#define TARNIK_BENCHMARK_MAIN()                                                                    \
    int main(int argc, char** argv) {                                                              \
        return ::tarnik::bench::run_benchmarks(argc, argv);                                        \
    }
