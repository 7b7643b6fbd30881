// The Mods details' decisions as tables: which header block a mod's state
// brings, the texts of the one-mod view and of the several-mods view, and
// the progress bar's fill.

#include "ui/mods/mod_inspector_rules.hpp"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tarnik::ui;

namespace {

// Builds the base row that the tests then alter. With installed false only the two flags go off:
// day, month and year stay at 2, 11 and 2026, so a view that read the date without looking at the
// flags would show up in a test.
ModRowView row_in(int state, bool installed = true) {
    ModRowView r;
    r.title = "Lockbox";
    r.workshop_id = "3000000108";
    r.size_text = "3.6 MB";
    r.state = state;
    r.installed = installed;
    r.installed_date_known = installed;
    r.installed_date_day = 2;
    r.installed_date_month = 11;
    r.installed_date_year = 2026;
    r.workshop_date_day = 2;
    r.workshop_date_month = 11;
    r.workshop_date_year = 2026;
    return r;
}

// Wraps the plain structs in the ModRow and ModDetails objects that mod_single_view takes. Leaving
// d out means default details, which several tests use as the "nothing known" case.
ModSingleView single(const ModRowView& r, const ModDetailsView& d = {}) {
    return mod_single_view(ModRow(r), ModDetails(d));
}

} // namespace

TEST(MInspectorRules, EachStateBringsItsOwnHeaderBlock) {
    struct Case {
        int state;
        bool mismatch, fetch, downloading;
        const char* label;
    };
    // Each row here counts as installed, even for state 2, so the header block has to come from
    // the state alone. State 9 stands for a number outside 0 to 7 and must bring no block at all.
    const Case cases[] = {
        {0, false, false, true, ""},         {1, false, false, true, ""},
        {2, false, true, false, "Download"}, {3, false, true, false, "Update"},
        {4, true, false, false, ""},         {5, false, false, false, ""},
        {6, false, false, false, ""},        {7, false, false, false, ""},
        {9, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const auto v = single(row_in(c.state));
        EXPECT_EQ(v.mismatch, c.mismatch);
        EXPECT_EQ(v.fetch_button, c.fetch);
        EXPECT_EQ(v.downloading, c.downloading);
        EXPECT_EQ(v.fetch_label, c.label);
    }
}

TEST(MInspectorRules, UpdateShowsTheDownloadSizeAndDownloadTheWorkshopSize) {
    // An update takes its text from detail, a download from size_text. The base row's size_text is
    // "3.6 MB", so reading the wrong field for state 3 would give that instead of "4.2 MB".
    auto out = row_in(3);
    out.detail = "4.2 MB";
    EXPECT_EQ(single(out).fetch_detail, "4.2 MB");
    auto missing = row_in(2, false);
    missing.size_text = "38 MB";
    EXPECT_EQ(single(missing).fetch_detail, "38 MB");
    // An empty size gives an empty text, with no placeholder in its place.
    missing.size_text = "";
    EXPECT_EQ(single(missing).fetch_detail, "");
}

TEST(MInspectorRules, DownloadProgressQueuedOrBytes) {
    ModDetailsView d;
    d.download_done = "67 MB";
    d.download_total = "370 MB";
    auto r = row_in(0, false);
    r.progress_percent = 18;
    auto v = single(r, d);
    EXPECT_EQ(v.progress_text, "67 MB of 370 MB");
    EXPECT_EQ(v.percent_text, "18%");
    EXPECT_EQ(v.bar_percent, 18);
    // Queued: no byte sizes, the percent as published.
    r.state = 1;
    // d still holds both byte sizes from above, so "Queued" proves that state 1 wins over sizes
    // that happen to be filled in.
    r.progress_percent = 0;
    v = single(r, d);
    EXPECT_EQ(v.progress_text, "Queued");
    EXPECT_EQ(v.percent_text, "0%");
    // More bytes than announced: the number as published, the bar full.
    r.state = 0;
    // The text and the bar part ways above 100: the percent isn't limited, the fill is.
    r.progress_percent = 104;
    v = single(r, d);
    EXPECT_EQ(v.percent_text, "104%");
    EXPECT_EQ(v.bar_percent, 100);
    // No progress known yet: both sizes empty.
    v = single(r, {});
    // Default details have no sizes, yet the joining word stays with its two spaces. Code that
    // shows this text must not take a non-empty string as a sign that sizes are known.
    EXPECT_EQ(v.progress_text, " of ");
}

TEST(MInspectorRules, MismatchNamesTheServerAndWhetherTheKeptVersionServesIt) {
    // The first part is common to both bodies; the kept-version sentence is added after it, so one
    // constant serves both checks.
    const QString short_body = "You have the Workshop's latest version, but its files aren't the "
                               "ones that server advertises.";
    ModDetailsView d;
    d.mismatch_server = "Ridge Weekend War";
    auto v = single(row_in(4), d);
    EXPECT_EQ(v.mismatch_title, "Differs from Ridge Weekend War");
    EXPECT_EQ(v.mismatch_body, short_body);
    // This flag alone adds the sentence. has_backup isn't set here, so the body text must not
    // depend on it.
    d.backup_serves_mismatch = true;
    v = single(row_in(4), d);
    EXPECT_EQ(v.mismatch_body,
              short_body + " Your previous version matches it, so a launch there uses that one.");
    // An unknown server leaves the name out; a name with braces stays as it is.
    d.mismatch_server = "";
    EXPECT_EQ(single(row_in(4), d).mismatch_title, "Differs from ");
    // The name may hold anything a server calls itself. Using it as a format string would swallow
    // the braces, and escaping it would change the tags, so the title must carry it through
    // unchanged.
    d.mismatch_server = "{} <b>War</b>";
    EXPECT_EQ(single(row_in(4), d).mismatch_title, "Differs from {} <b>War</b>");
}

TEST(MInspectorRules, CheckLineAndFacts) {
    ModDetailsView d;
    // -1 means that no answer has come yet, while other ages are in seconds: 120 s reads as 2 min.
    d.workshop_age_s = -1;
    EXPECT_EQ(single(row_in(7), d).check_line, "· Workshop not answered yet");
    d.workshop_age_s = 120;
    EXPECT_EQ(single(row_in(7), d).check_line, "· Workshop checked 2 min ago");

    auto v = single(row_in(7));
    EXPECT_EQ(v.installed_value, "2 Nov 2026");
    EXPECT_FALSE(v.installed_muted);
    EXPECT_EQ(v.workshop_value, "2 Nov 2026");
    EXPECT_FALSE(v.workshop_muted);
    EXPECT_EQ(v.size_note, "");

    auto unknown = row_in(5);
    // Only the flag is cleared; the installed day, month and year are still filled in and must be
    // ignored. For the Workshop date there is no flag: year 0 alone means no answer, although day
    // 2 and month 11 remain.
    unknown.installed_date_known = false;
    unknown.workshop_date_year = 0;
    v = single(unknown);
    EXPECT_EQ(v.installed_value, "unknown");
    EXPECT_TRUE(v.installed_muted);
    EXPECT_EQ(v.workshop_value, "not answered");
    EXPECT_TRUE(v.workshop_muted);

    // "not installed" must win over "unknown", since row_in clears the date flag as well. The size
    // note is there because the size shown isn't one on this disk.
    v = single(row_in(2, false));
    EXPECT_EQ(v.installed_value, "not installed");
    EXPECT_TRUE(v.installed_muted);
    EXPECT_EQ(v.size_note, "on Workshop");

    struct Days {
        int days;
        const char* text;
    };
    // The edges of the wording: -1 is never, 0 is today, days run up to 59 and months begin at 60.
    // Months are cut down, not rounded: 89 days is nearly three months of 30 days but still reads
    // 2.
    for (const Days& c : {Days{-1, "never"}, Days{0, "today"}, Days{59, "59 days ago"},
                          Days{60, "2 months ago"}, Days{89, "2 months ago"}}) {
        auto r = row_in(7);
        r.days_since_used = c.days;
        EXPECT_EQ(single(r).last_used_value, c.text) << c.days;
    }
}

TEST(MInspectorRules, UsersLineNoteAndOverflow) {
    struct Case {
        int servers, profiles, more;
        const char* used_by;
        bool nobody;
        const char* more_line;
    };
    // Servers are named even at 0, profiles only when there are some, and just the number 1 takes
    // the singular. The nobody note needs both counts at 0. The overflow line needs a positive
    // number, so -1 gives none. In the row with 7 servers the 2 more are part of the 7, not added
    // to it.
    const Case cases[] = {
        {0, 0, 0, "Used by 0 saved servers", true, ""},
        {1, 0, 0, "Used by 1 saved server", false, ""},
        {0, 2, 0, "Used by 0 saved servers and 2 offline profiles", false, ""},
        {3, 1, 0, "Used by 3 saved servers and 1 offline profile", false, ""},
        {7, 0, 2, "Used by 7 saved servers", false, "and 2 more"},
        {3, 10, 0, "Used by 3 saved servers and 10 offline profiles", false, ""},
        {5, 0, -1, "Used by 5 saved servers", false, ""},
    };
    for (const Case& c : cases) {
        ModDetailsView d;
        d.server_count = c.servers;
        d.profile_count = c.profiles;
        d.more_servers = c.more;
        const auto v = single(row_in(7), d);
        EXPECT_EQ(v.used_by, c.used_by);
        EXPECT_EQ(v.nobody_note, c.nobody) << c.used_by;
        EXPECT_EQ(v.more_line, c.more_line) << c.used_by;
    }
    // Only marks 1 and 2 have words; 0 and the out-of-range 3 both give an empty text.
    EXPECT_EQ(mod_files_note(1), "files match");
    EXPECT_EQ(mod_files_note(2), "files differ");
    EXPECT_EQ(mod_files_note(0), "");
    EXPECT_EQ(mod_files_note(3), "");
}

TEST(MInspectorRules, PreviousVersionLine) {
    // Not installed: no block at all, even with a kept version.
    ModDetailsView d;
    d.has_backup = true;
    EXPECT_FALSE(single(row_in(2, false), d).previous_shown);

    // Default details on an installed mod: the block is shown, but it says that nothing is kept.
    auto v = single(row_in(7));
    EXPECT_TRUE(v.previous_shown);
    EXPECT_FALSE(v.previous_kept);

    // The time is built in local time at midday, so a shift of a few hours either way would still
    // fall on 2 October.
    const qint64 noon = QDateTime(QDate(2026, 10, 2), QTime(12, 0)).toSecsSinceEpoch();
    d.backup_time_s = static_cast<std::int32_t>(noon);
    d.backup_size = "3.6 MB";
    v = single(row_in(4), d);
    EXPECT_TRUE(v.previous_kept);
    // The three parts are joined before comparing, which pins the separators between them as well.
    // With no backup_server the match part must add nothing, not even a trailing dot.
    EXPECT_EQ(v.previous_date + v.previous_size + v.previous_match, "2 Oct 2026 · 3.6 MB");
    d.backup_server = "Ridge Weekend War";
    v = single(row_in(4), d);
    EXPECT_EQ(v.previous_date + v.previous_size + v.previous_match,
              "2 Oct 2026 · 3.6 MB · matches Ridge Weekend War");
}

TEST(MInspectorRules, SeveralModsCountsAndBulkButton) {
    struct Case {
        int count, out_of_date, missing, unused;
        const char* heading;
        const char* counts;
        const char* bulk; // empty: no button
        const char* validate;
        const char* uninstall;
    };
    // Updates come before downloads: 2 out of date and 3 missing gives "Update 2 mods", and the
    // missing ones get the button only once nothing is out of date. In the counts the missing part
    // drops out at 0 while the other two stay. The line ends in a separator because the size on
    // disk follows it.
    const Case cases[] = {
        {5, 2, 3, 0, "5 mods selected", "2 out of date · 3 missing · 0 unused · ", "Update 2 mods",
         "Validate 5 mods", "Uninstall 5 mods"},
        {5, 0, 3, 0, "5 mods selected", "0 out of date · 3 missing · 0 unused · ",
         "Download 3 mods", "Validate 5 mods", "Uninstall 5 mods"},
        {2, 1, 1, 0, "2 mods selected", "1 out of date · 1 missing · 0 unused · ", "Update 1 mod",
         "Validate 2 mods", "Uninstall 2 mods"},
        {2, 0, 1, 0, "2 mods selected", "0 out of date · 1 missing · 0 unused · ", "Download 1 mod",
         "Validate 2 mods", "Uninstall 2 mods"},
        {3, 0, 0, 2, "3 mods selected", "0 out of date · 2 unused · ", "", "Validate 3 mods",
         "Uninstall 3 mods"},
        {1, 0, 0, 0, "1 mod selected", "0 out of date · 0 unused · ", "", "Validate 1 mod",
         "Uninstall 1 mod"},
    };
    for (const Case& c : cases) {
        ModSummaryView s;
        s.out_of_date = c.out_of_date;
        s.missing = c.missing;
        s.unused = c.unused;
        // The selection count is passed beside the summary. The heading and the Validate and
        // Uninstall labels use it, while the bulk label uses the summary's own number, hence
        // "Update 1 mod" next to "Validate 2 mods".
        const auto v = mod_several_view(ModSummary(s), c.count);
        SCOPED_TRACE(c.counts);
        EXPECT_EQ(v.heading, c.heading);
        EXPECT_EQ(v.counts, c.counts);
        EXPECT_EQ(v.on_disk, " on disk");
        EXPECT_EQ(v.bulk_button, *c.bulk != '\0');
        EXPECT_EQ(v.bulk_label, c.bulk);
        EXPECT_EQ(v.validate_label, c.validate);
        EXPECT_EQ(v.uninstall_label, c.uninstall);
    }
}
