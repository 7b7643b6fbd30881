// tarnik-release: writes a track's signed update feed from two or more
// AppImages, oldest first:
//
//   tarnik-release --key KEY.pem --channel live-linux --out DIR
//                  [--notes NOTES.md] [--level N] A.AppImage B.AppImage ...
//
// DIR gets the newest AppImage as its full package
// (Tarnik-<version>-x86_64.AppImage), a delta package from each AppImage to
// the next (<from>-<to>.delta: a zstd patch, which the update applies in
// order), and "releases.<channel>.json" with its Ed25519 signature beside
// it (".sig"): every package's file name, size and SHA-256. Each AppImage's
// version is the one it carries (usr/share/tarnik/package-version).
//
//   tarnik-release --public-key KEY.pem
//
// prints the key's public half as the 64 hexadecimal characters the build's
// TARNIK_UPDATE_FEED_KEY (or the setting of that name) takes. The key is
// the release's own; none is kept with the sources.

#include "app/src/updates/package/version_order.hpp"
#include "app/src/updates/package/zstd_delta.hpp"
#include "packaging/release/appimage_read.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tarnik::app::is_newer_version;

// Gives the exit status 1, so main can print the reason and return in a single statement.
int release_fail(const std::string& what) {
    std::cerr << "tarnik-release: " << what << "\n";
    return 1;
}

// Reads the file in pieces of 1 MiB, so a large AppImage is never held in memory whole. The result
// is 64 lower-case hexadecimal digits, or nullopt when the file can't be opened.
std::optional<std::string> release_sha256(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    std::vector<char> buf(1 << 20);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        // The last read usually comes up short and puts the stream in a failed state, but gcount
        // still tells how many bytes arrived. They are hashed before the loop looks at the stream
        // again: a file of 2.5 MiB goes in as 1, 1 and 0.5 MiB.
        EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    unsigned char out[32];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx.get(), out, &n);
    std::string hex;
    for (unsigned i = 0; i < n; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", out[i]);
        hex += two;
    }
    return hex;
}

// Null when the file can't be opened, doesn't parse as a PEM private key, or holds a key of
// another type. Otherwise the shared pointer owns the key and frees it through OpenSSL.
std::shared_ptr<EVP_PKEY> release_key(const fs::path& p) {
    std::unique_ptr<FILE, decltype(&std::fclose)> f(std::fopen(p.c_str(), "r"), &std::fclose);
    if (!f)
        return nullptr;
    EVP_PKEY* k = PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr);
    if (!k || EVP_PKEY_get_id(k) != EVP_PKEY_ED25519) {
        // EVP_PKEY_free accepts null, so this branch serves both a failed parse and a key of the
        // wrong type.
        EVP_PKEY_free(k);
        return nullptr;
    }
    return {k, &EVP_PKEY_free};
}

std::optional<std::string> release_version(const fs::path& image) {
    char buf[128];
    const long n =
        appimage_read_file(image.c_str(), "usr/share/tarnik/package-version", buf, sizeof buf);
    if (n <= 0)
        return std::nullopt;
    // The buffer gets no terminating zero, so the string is built from the returned length.
    // Trailing newlines and spaces then go: "1.4.0\n" becomes "1.4.0", and a file of nothing else
    // counts as carrying no version.
    std::string v(buf, static_cast<std::size_t>(n));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' '))
        v.pop_back();
    return v.empty() ? std::nullopt : std::optional(v);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<fs::path> key_file, out, notes, public_of;
    std::string channel = "live-linux";
    int level = 19;
    std::vector<fs::path> images;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        // Every option below needs a value, so one given as the last argument matches none of them
        // and ends as an unknown option. Taking the value with ++i keeps it from being read as an
        // AppImage on the next round.
        const bool has_value = i + 1 < args.size();
        if (a == "--key" && has_value)
            key_file = args[++i];
        else if (a == "--out" && has_value)
            out = args[++i];
        else if (a == "--notes" && has_value)
            notes = args[++i];
        else if (a == "--channel" && has_value)
            channel = args[++i];
        else if (a == "--level" && has_value)
            level = std::stoi(args[++i]);
        else if (a == "--public-key" && has_value)
            public_of = args[++i];
        else if (a.starts_with("--"))
            return release_fail("unknown option " + a);
        else
            images.emplace_back(a);
    }
    // This mode needs only the key, so it is handled before the checks on the release's own
    // arguments.
    if (public_of) {
        auto key = release_key(*public_of);
        if (!key)
            return release_fail(public_of->string() + " isn't an Ed25519 private key (PEM)");
        // A raw Ed25519 public key is 32 bytes, which print as 64 digits.
        unsigned char pub[32];
        std::size_t n = sizeof pub;
        EVP_PKEY_get_raw_public_key(key.get(), pub, &n);
        for (unsigned char c : pub)
            std::printf("%02x", c);
        std::printf("\n");
        return 0;
    }
    if (!key_file || !out || images.size() < 2)
        return release_fail("usage: tarnik-release --key KEY.pem --channel CHANNEL --out DIR "
                            "[--notes FILE] [--level N] OLDEST.AppImage ... NEWEST.AppImage");
    // The key, the channel and all the versions are checked before the output directory is made,
    // so a wrong argument found there leaves nothing half written.
    auto key = release_key(*key_file);
    if (!key)
        return release_fail(key_file->string() + " isn't an Ed25519 private key (PEM)");
    // The channel becomes part of the feed's file name, so a slash or a dot in it is refused. The
    // cast matters because isalnum is undefined for a negative char.
    for (char c : channel)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return release_fail("a channel is letters, digits and -");

    // Runs parallel to images: versions[i] belongs to images[i], which the delta loop relies on.
    std::vector<std::string> versions;
    for (const auto& image : images) {
        auto v = release_version(image);
        if (!v)
            return release_fail(image.string() + " carries no version: is it a Tarnik AppImage?");
        // The version goes into the names of the full package and the deltas, so a character such
        // as a slash would change the path they are written to.
        for (char c : *v)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
                return release_fail(image.string() + "'s version can't name a file");
        // Comparing with the previous AppImage is enough to hold the whole list in rising order,
        // and the deltas depend on that order.
        if (!versions.empty() && !is_newer_version(*v, versions.back()))
            return release_fail(image.string() + " (" + *v + ") isn't newer than " +
                                versions.back() + ": give the AppImages oldest first");
        versions.push_back(*v);
    }
    std::error_code ec;
    fs::create_directories(*out, ec);
    if (ec)
        return release_fail(out->string() + ": " + ec.message());

    nlohmann::json assets = nlohmann::json::array();
    // Completes an entry with the name, size and hash of the file on disk, so it may be called
    // only once that file is fully written. The entry is added to assets only when the hash could
    // be made.
    auto add = [&](nlohmann::json asset, const fs::path& file) {
        auto sha = release_sha256(file);
        if (!sha)
            return false;
        asset["FileName"] = file.filename().string();
        asset["Size"] = fs::file_size(file);
        asset["Sha256"] = *sha;
        assets.push_back(std::move(asset));
        return true;
    };
    const auto& newest = versions.back();
    const fs::path full = *out / ("Tarnik-" + newest + "-x86_64.AppImage");
    // Overwriting lets the tool run again into the same directory. The hash below is taken from
    // this copy, not from the source, so the feed describes the file that lies beside it.
    fs::copy_file(images.back(), full, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return release_fail(full.string() + ": " + ec.message());
    std::string notes_text;
    if (notes) {
        std::ifstream in(*notes);
        notes_text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The full package is the first asset, and the deltas follow it from the oldest step to the
    // newest.
    if (!add({{"Type", "Full"}, {"Version", newest}, {"NotesMarkdown", notes_text}}, full))
        return release_fail(full.string() + " can't be read");
    // One delta for each neighbouring pair: versions 1.0, 1.1 and 1.2 give 1.0-1.1.delta and
    // 1.1-1.2.delta. The condition is written as i + 1 < size so that the last image serves only
    // as a target.
    for (std::size_t i = 0; i + 1 < images.size(); ++i) {
        const fs::path delta = *out / (versions[i] + "-" + versions[i + 1] + ".delta");
        auto made = tarnik::app::make_zstd_delta(images[i], images[i + 1], delta, level);
        if (!made)
            return release_fail(made.error());
        if (!add({{"Type", "Delta"}, {"BaseVersion", versions[i]}, {"Version", versions[i + 1]}},
                 delta))
            return release_fail(delta.string() + " can't be read");
    }
    // These exact bytes are both signed and written. Formatting the JSON a second time, or
    // changing the final newline after signing, would make the signature fail.
    const std::string document = nlohmann::json{{"Assets", assets}}.dump(2) + "\n";
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::string sig(64, '\0');
    std::size_t sig_n = sig.size();
    // Ed25519 does its own hashing, so OpenSSL takes no digest here and signs the document in one
    // call instead of through updates. The signature is 64 bytes long.
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &sig_n,
                       reinterpret_cast<const unsigned char*>(document.data()),
                       document.size()) != 1)
        return release_fail("the feed couldn't be signed");
    // The feed comes last, after the packages are in place and the signature is made, so a failure
    // before this point leaves an earlier feed in the directory as it was.
    const fs::path feed = *out / ("releases." + channel + ".json");
    std::ofstream(feed, std::ios::binary) << document;
    // The signature file holds the 64 raw bytes, neither hexadecimal nor base64, hence the binary
    // mode.
    std::ofstream(fs::path(feed.native() + ".sig"), std::ios::binary) << sig;
    std::cout << feed.string() << "\n";
    return 0;
}
