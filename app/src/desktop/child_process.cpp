/*
 * Starts a program through the rt child functions, waits for its end and turns a start failure
 * into a plain text.
 */
#include "app/src/desktop/child_process.hpp"

namespace tarnik::app {

namespace {

rt::ChildOptions tool_options(const std::string& program, const std::vector<std::string>& args) {
    rt::ChildOptions options;
    options.program = program;
    options.args = args;
    // Callers pass bare names such as "xdg-open", which need the PATH search.
    options.search_path = true;
    return options;
}

} // namespace

Result<ChildEnd, std::string> run_program(const std::string& program,
                                          const std::vector<std::string>& args) {
    auto end = rt::run_child(tool_options(program, args));
    if (!end)
        return err(end.error().message());
    // A nonzero exit still lands here: the caller has to check the returned end itself.
    return *end;
}

Result<std::pair<ChildEnd, std::string>, std::string>
run_program_capture(const std::string& program, const std::vector<std::string>& args) {
    auto out = rt::run_child_capture(tool_options(program, args));
    if (!out)
        return err(out.error().message());
    return std::move(*out);
}

} // namespace tarnik::app
