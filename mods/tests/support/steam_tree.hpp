/*
 * Keeps a map of manifest entries in memory beside real files under the root, and writes the whole
 * manifest anew from that map after each change. Installing a mod changes both the disk and the
 * map, while setting or forgetting an entry changes the map alone, so a test can make the manifest
 * disagree with the folders. Nothing is read back from disk.
 */
#pragma once
// A Steam library on disk as the tests play it: Workshop content folders
// with PBOs and signatures, and DayZ's Workshop manifest that lists them.

#include "mods/tests/support/files.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tarnik::mods::testing {

class SteamLibrary {
public:
    explicit SteamLibrary(std::filesystem::path root) : root_(std::move(root)) {
        std::filesystem::create_directories(content());
        write_manifest();
    }

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path content() const { return root_ / "steamapps/workshop/content/221100"; }
    std::filesystem::path manifest() const {
        return root_ / "steamapps/workshop/appworkshop_221100.acf";
    }
    std::filesystem::path folder(std::uint64_t id) const { return content() / std::to_string(id); }

    // An empty field leaves its line out of the manifest, which is not the same as a zero there.
    struct Entry {
        std::optional<std::int64_t> time;
        std::optional<std::uint64_t> size;
        std::optional<std::uint32_t> subscribed_by;
    };

    // A mod with `pbos` PBO files (each 64 bytes, its tail named by the mod,
    // the file and `version`) signed by `key`, listed in the manifest.
    void install(std::uint64_t id, std::int64_t time, int pbos = 2, const std::string& key = "key",
                 const std::string& version = "1", std::optional<std::uint32_t> subscribed_by = 1) {
        const auto addons = folder(id) / "addons";
        std::filesystem::create_directories(addons);
        // Counts what is written below, so the manifest agrees with the disk: with the default key
        // a PBO is 44 + 20 = 64 bytes and its signature 3 + 1 + 4 = 8, so two PBOs give 144.
        std::uint64_t size = 0;
        for (int i = 0; i < pbos; ++i) {
            const std::string name = "part" + std::to_string(i) + ".pbo";
            std::string bytes(44, 'x');
            bytes += pad(std::to_string(id) + "-" + std::to_string(i) + "-" + version, 20);
            write_file(addons / name, bytes);
            // The null byte is built as a string of length 1, since appending the literal "\0"
            // would add nothing.
            const std::string sig = key + std::string(1, '\0') + "rest";
            write_file(addons / (name + "." + key + ".bisign"), sig);
            size += bytes.size() + sig.size();
        }
        entries_[id] = Entry{time, size, subscribed_by};
        write_manifest();
    }

    void set_entry(std::uint64_t id, Entry e) {
        entries_[id] = e;
        write_manifest();
    }
    void forget(std::uint64_t id) {
        entries_.erase(id);
        write_manifest();
    }
    const Entry& entry(std::uint64_t id) const { return entries_.at(id); }

    void write_manifest() const {
        std::string t = "\"AppWorkshop\"\n{\n\t\"WorkshopItemsInstalled\"\n\t{\n";
        for (const auto& [id, e] : entries_) {
            t += "\t\t\"" + std::to_string(id) + "\"\n\t\t{\n";
            if (e.size)
                t += "\t\t\t\"size\" \"" + std::to_string(*e.size) + "\"\n";
            if (e.time)
                t += "\t\t\t\"timeupdated\" \"" + std::to_string(*e.time) + "\"\n";
            t += "\t\t}\n";
        }
        t += "\t}\n\t\"WorkshopItemDetails\"\n\t{\n";
        for (const auto& [id, e] : entries_) {
            t += "\t\t\"" + std::to_string(id) + "\"\n\t\t{\n";
            if (e.subscribed_by)
                t += "\t\t\t\"subscribedby\" \"" + std::to_string(*e.subscribed_by) + "\"\n";
            t += "\t\t}\n";
        }
        t += "\t}\n}\n";
        write_file(manifest(), t);
    }

private:
    static std::string pad(std::string s, std::size_t n) {
        // Cuts as well as fills: a longer id and version lose their end, and the PBO stays at 64
        // bytes.
        s.resize(n, '.');
        return s;
    }
    std::filesystem::path root_;
    std::map<std::uint64_t, Entry> entries_;
};

} // namespace tarnik::mods::testing
