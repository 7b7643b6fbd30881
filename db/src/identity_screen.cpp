/*
 * Shapes the stored identity data into what the Identity screen shows. The refresh loads the names
 * and the folder uses one after the other, has them turned into screen rows, and passes the result
 * to a callback. Building is a plain function without database access, so it can be called on its
 * own data.
 */
#include "db/src/identity_screen.hpp"

#include "db/src/identity.hpp"
#include "db/src/identity_text.hpp"
#include "db/src/service.hpp"

#include <limits>

namespace tarnik::db {

namespace {

// The separator depends on whether any text has been written yet, not on the position: "A" and "B"
// give "A, B", while an empty first part adds no leading comma.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty())
            out += ", ";
        out += p;
    }
    return out;
}

} // namespace

IdentityScreenData build_identity_screen(const IdentityNames& names,
                                         const std::vector<ProfileFolderUse>& folders,
                                         std::string display_name, std::string profile_folder) {
    constexpr auto i32_min = std::numeric_limits<std::int32_t>::min();
    constexpr auto i32_max = std::numeric_limits<std::int32_t>::max();
    IdentityScreenData out;
    for (const auto& n : names.names)
        out.names.push_back(IdentityNameRow{n.name, join(n.used_by)});
    for (const auto& f : folders) {
        IdentityFolderRow row;
        row.name = f.name;
        row.folder = f.profile_path;
        // The row holds 32-bit numbers while the database gives 64-bit ones. An id that doesn't
        // fit, such as 3000000000, becomes 0 rather than wrapping round to some other id.
        row.id = f.id >= i32_min && f.id <= i32_max ? static_cast<std::int32_t>(f.id) : 0;
        // A count too large for the row is shown as 2147483647, the largest it can hold.
        row.server_count = f.server_count >= i32_min && f.server_count <= i32_max
                               ? static_cast<std::int32_t>(f.server_count)
                               : i32_max;
        row.is_group = f.is_group;
        out.folders.push_back(std::move(row));
    }
    // The initial is taken before the next line moves `display_name` away.
    out.initial = upper_initial(display_name);
    out.display_name = std::move(display_name);
    out.profile_folder = std::move(profile_folder);
    out.default_name = names.default_name;
    return out;
}

// Arguments are taken by value because the coroutine suspends at each load, and references could
// dangle by the time it resumes.
boost::asio::awaitable<void> refresh_identity_screen(std::int64_t account_id,
                                                     std::string display_name,
                                                     std::string profile_folder, DatabaseService db,
                                                     std::function<void(IdentityScreenData)> post) {
    auto names = co_await load_identity_names(db, account_id);
    auto folders = co_await load_profile_folder_uses(db, account_id);
    // A failed load isn't reported: its part of the screen becomes empty while the other part is
    // still shown.
    auto data = build_identity_screen(names ? *names : IdentityNames{},
                                      folders ? *folders : std::vector<ProfileFolderUse>{},
                                      std::move(display_name), std::move(profile_folder));
    // Calling an empty std::function would throw, so without a callback the data is dropped.
    if (post)
        post(std::move(data));
}

} // namespace tarnik::db
