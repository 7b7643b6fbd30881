#pragma once
// The order of Tarnik's version texts, which the update feed, the apply
// step and the release tool share.

#include <string_view>

namespace tarnik::app {

// Whether version text `a` is newer than `b`: the dotted numbers before the
// first "-" compared in turn (a piece that isn't a number counts 0; the
// longer list wins a tie), then a release beats a pre-release of the same
// numbers.
bool is_newer_version(std::string_view a, std::string_view b);

// Whether `v` is a version text as a release is named: at most 64 letters,
// digits, dots, "-" and "+", starting with neither a dot nor "-", and no
// two dots together.
bool is_version_text(std::string_view v);

} // namespace tarnik::app
