/*
 * Starts real programs, mostly small shell scripts, and checks what reaches them and how their end
 * or a failed start is reported. Helpers build the options, and a pipe or captured output carries
 * back what the program saw of its arguments, environment, session and descriptors. Tests that
 * read a pipe to its end must first close their own write end, or the read would never finish. For
 * detached programs that end of file is also the sign that they are done, as nothing here waits on
 * their pid.
 */
#include "rt/src/child_process.hpp"
#include "rt/src/unique_fd.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tarnik::rt;

namespace {

// Both ends are close-on-exec, so a started program gets one only where a test's options hand it
// over.
struct Pipe {
    UniqueFd read, write;
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read.reset(fds[0]);
        write.reset(fds[1]);
    }
};

// Blocks until the last write end is closed anywhere. A failed read also ends the loop, so an
// error looks like short output.
std::string read_all(int fd) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    return out;
}

ChildOptions program(std::string name, std::vector<std::string> args = {}) {
    ChildOptions options;
    options.program = std::move(name);
    options.args = std::move(args);
    return options;
}

// The environment given here carries the PATH that the search is expected to use: `sh` with
// PATH=/nonexistent must not be found, wherever the test's own PATH points.
ChildOptions searched(std::string name, std::vector<std::string> args,
                      std::vector<std::string> env) {
    auto options = program(std::move(name), std::move(args));
    options.search_path = true;
    options.environment = std::move(env);
    return options;
}

} // namespace

TEST(ChildProcess, AProgramThatCantRunIsAnErrorNotAnExit) {
    struct Case {
        const char* what;
        ChildOptions options;
        bool detached;
    };
    auto relative = program("no-such-tarnik-program");
    auto searched_nowhere = searched("sh", {}, {"PATH=/nonexistent"});
    auto absolute = program("/nonexistent/program");
    for (const auto& c :
         {Case{"relative", relative, false}, Case{"searched", searched_nowhere, false},
          Case{"absolute", absolute, false}, Case{"detached", absolute, true},
          Case{"detached searched", searched_nowhere, true}}) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        if (c.detached) {
            auto r = start_detached(c.options);
            ASSERT_FALSE(r);
            error = r.error();
        } else {
            auto r = start_child(c.options);
            ASSERT_FALSE(r);
            error = r.error();
        }
        // Comparing with `std::errc` matches by meaning, so the error's category may differ
        // between the ways of starting.
        EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    }
}

TEST(ChildProcess, ArgumentsAndEnvironmentReachTheProgramAsGiven) {
    // After `-c` and the script, the shell takes the next argument, "sh", as `$0`, so the odd
    // string is `$1`. HOME isn't in the list given, so `none` in the output shows that the
    // parent's environment isn't added to it.
    auto options = searched(
        "sh",
        {"-c", "printf '%s|%s|%s' \"$1\" \"$TARNIK_X\" \"${HOME-none}\"", "sh", "a b; $(false) *"},
        {"PATH=/usr/bin:/bin", "TARNIK_X=x y"});
    auto out = run_child_capture(options);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->first.success()) << describe_child_exit(out->first);
    EXPECT_EQ(out->second, "a b; $(false) *|x y|none");
}

// A parent started with closed standard streams gets pipes on 0, 1 and 2:
// placing one of the child's streams must not overwrite another's source.
TEST(ChildProcess, StreamsFromDescriptorsOnTheStandardNumbersLandWhereAsked) {
    Pipe input, output;
    ASSERT_TRUE(input.read && output.write);
    // Copies numbered 3 or higher keep the test's own streams for restoring after the start.
    UniqueFd saved_in(::fcntl(0, F_DUPFD_CLOEXEC, 3)), saved_out(::fcntl(1, F_DUPFD_CLOEXEC, 3));
    ::fflush(stdout);
    // The child's input source on 1 and its output's on 0: crossed.
    ASSERT_EQ(::dup3(input.read.get(), 1, O_CLOEXEC), 1);
    ASSERT_EQ(::dup3(output.write.get(), 0, O_CLOEXEC), 0);
    // With the originals closed and 0 and 1 restored after the start, the child alone holds the
    // output's write end, so the final read can end.
    input.read.reset();
    output.write.reset();
    auto options = program("/bin/cat");
    // Copying 1 onto 0 first would destroy the output's source, which sits on 0; the reverse order
    // would destroy the input's.
    options.std_in = ChildStream::from(1);
    options.std_out = ChildStream::from(0);
    auto pid = start_child(options);
    ::dup2(saved_in.get(), 0);
    ::dup2(saved_out.get(), 1);
    // Checked after the streams are restored, so that a failure here doesn't leave the test's
    // stdout on the pipe.
    ASSERT_TRUE(pid);
    ASSERT_EQ(::write(input.write.get(), "through", 7), 7);
    // `cat` ends once its input does, so this must come before the read and the wait.
    input.write.reset();
    EXPECT_EQ(read_all(output.read.get()), "through");
    EXPECT_TRUE(wait_child(*pid).success());
}

TEST(ChildProcess, TheEndIsReadAsExitCodeOrSignal) {
    struct Case {
        const char* script;
        std::string described;
        bool success;
    };
    for (const auto& c : {Case{"exit 0", "exit code 0", true}, Case{"exit 3", "exit code 3", false},
                          Case{"kill -9 $$", "signal 9", false}}) {
        auto end = run_child(program("/bin/sh", {"-c", c.script}));
        ASSERT_TRUE(end);
        EXPECT_EQ(describe_child_exit(*end), c.described);
        EXPECT_EQ(end->success(), c.success);
    }
}

// A child given a session of its own leads it (its session's number is its
// own pid); one without stays in ours.
TEST(ChildProcess, ANewSessionIsTheChildsOwn) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        // The sixth field of the stat line is the session's number. `$$` inside `$(...)` is still
        // the outer shell's pid, so both numbers describe the same process.
        auto options = program("/bin/sh", {"-c", "echo $$ $(cut -d' ' -f6 /proc/$$/stat)"});
        options.new_session = own;
        auto got = run_child_capture(options);
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->first.success());
        const auto& out = got->second;
        const auto blank = out.find(' ');
        ASSERT_NE(blank, std::string::npos) << out;
        // "812 812\n" gives "812\n" on both sides, so the shell leads its session; "812 640\n"
        // compares "812\n" with "640\n" and differs.
        EXPECT_EQ(out.substr(0, blank) + "\n" == out.substr(blank + 1), own) << out;
    }
}

// A detached program is told by its pid, which leads a session of its own:
// the pid is the one the program itself sees, and its session's.
TEST(ChildProcess, ADetachedProgramIsToldByThePidThatLeadsItsSession) {
    Pipe said;
    ASSERT_TRUE(said.write);
    auto options = program("/bin/sh", {"-c", "echo \"$$ $(cut -d' ' -f6 /proc/$$/stat)\" >&" +
                                                 std::to_string(said.write.get())});
    // The pipe is close-on-exec, so without this the script's redirection would find no such
    // descriptor.
    options.keep_fd = said.write.get();
    const auto pid = start_detached(options);
    ASSERT_TRUE(pid);
    said.write.reset();
    EXPECT_EQ(read_all(said.read.get()), std::to_string(*pid) + " " + std::to_string(*pid) + "\n");
}

// A descriptor handed on reaches that program alone, at its own number,
// even past the closing of every other: a sibling started meanwhile gets
// none, since ours stays close-on-exec.
TEST(ChildProcess, AKeptDescriptorReachesThatProgramAlone) {
    Pipe kept;
    ASSERT_TRUE(kept.write);
    const int fd = kept.write.get();
    const std::string writes = "echo handed >&" + std::to_string(fd);
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached" : "child");
        auto options = program("/bin/sh", {"-c", writes});
        options.keep_fd = fd;
        // Set for the detached start alone: `start_child` refuses it together with `keep_fd`, as
        // checked below.
        options.close_other_fds = detached;
        if (detached)
            ASSERT_TRUE(start_detached(options));
        else {
            auto pid = start_child(options);
            ASSERT_TRUE(pid);
            EXPECT_TRUE(wait_child(*pid).success());
        }
    }
    // The test still has the write end open here, so the sibling's failed redirection shows that
    // handing it on twice didn't leave it inheritable.
    auto sibling = run_child(program("/bin/sh", {"-c", writes + " 2>/dev/null"}));
    ASSERT_TRUE(sibling);
    EXPECT_FALSE(sibling->success()) << "the sibling could write to it";
    // start_child can't both close everything and keep one.
    auto both = program("/bin/true");
    both.keep_fd = fd;
    both.close_other_fds = true;
    EXPECT_FALSE(start_child(both));
    kept.write.reset();
    // One line from the child and one from the detached program; a sibling that got through would
    // add a third.
    EXPECT_EQ(read_all(kept.read.get()), "handed\nhanded\n");
}
