/*
 * Computes SHA-256 digests with OpenSSL, as raw bytes or as hexadecimal text. The functions that
 * take a path open the file first, the one that takes a descriptor uses it as it is, and they all
 * end in sha256_from_start. That reads in pieces of 64 KiB, so memory use doesn't grow with the
 * file. A failure to open, read or hash gives an empty result without a cause.
 */
#include "app/src/files/file_hash.hpp"

#include "rt/src/regular_file.hpp"

#include <openssl/evp.h>

#include <cerrno>
#include <memory>
#include <unistd.h>
#include <vector>

namespace tarnik::app {

namespace {

std::optional<std::array<unsigned char, 32>> sha256_from_start(int fd) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::vector<unsigned char> buffer(1 << 16);
    off_t at = 0;
    for (;;) {
        // pread takes the offset from `at`, which grows by the bytes really read, so a short read
        // simply goes on from there.
        const auto n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n)) != 1)
            return std::nullopt;
        at += n;
    }
    std::array<unsigned char, 32> out{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != out.size())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::array<unsigned char, 32>> file_sha256(const std::filesystem::path& path) {
    auto opened = rt::open_regular_file(path, rt::AtLink::Refuse);
    if (!opened)
        return std::nullopt;
    return sha256_from_start(opened->get());
}

std::string hex_lower(const unsigned char* bytes, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // The high half comes first: 0x3c gives digits[3], then digits[12], which is "3c".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

std::optional<std::string> file_sha256_hex(const std::filesystem::path& path) {
    auto digest = file_sha256(path);
    if (!digest)
        return std::nullopt;
    return hex_lower(digest->data(), digest->size());
}

std::optional<std::string> open_file_sha256_hex(int fd) {
    auto digest = sha256_from_start(fd);
    if (!digest)
        return std::nullopt;
    return hex_lower(digest->data(), digest->size());
}

} // namespace tarnik::app
