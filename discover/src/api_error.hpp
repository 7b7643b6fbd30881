#pragma once
// The one error of the directory client, and of the sync that keeps what
// it answered.

#include "rt/src/result.hpp"

#include <string>

namespace tarnik::discover {

struct DiscoverApiError {
    enum class Kind {
        // No answer came whole: no connection, TLS, the time limit, a broken
        // body, a request the HTTP client refused, a client that can't be made.
        Unreachable,
        // The answer's status was 401.
        SignInRefused,
        // Any other status outside 200 to 299, with the directory's message.
        Refused,
        // A successful answer that can't be read.
        BadAnswer,
        // The answer was read, but the database couldn't keep it.
        NotKept,
    };

    Kind kind = Kind::Unreachable;
    // Unreachable: the HTTP client's message. Refused: the directory's
    // message. BadAnswer: what couldn't be read. NotKept: the database's error.
    std::string text;
    long status = 0; // Refused

    static DiscoverApiError unreachable(std::string text) {
        return {Kind::Unreachable, std::move(text), 0};
    }
    static DiscoverApiError sign_in_refused() { return {Kind::SignInRefused, {}, 0}; }
    static DiscoverApiError refused(long status, std::string message) {
        return {Kind::Refused, std::move(message), status};
    }
    static DiscoverApiError bad_answer(std::string text) {
        return {Kind::BadAnswer, std::move(text), 0};
    }
    static DiscoverApiError not_kept(std::string text) {
        return {Kind::NotKept, std::move(text), 0};
    }

    // The exact text shown and logged.
    std::string display() const;

    bool is(Kind k) const { return kind == k; }
    bool operator==(const DiscoverApiError&) const = default;
};

template <class T>
using ApiResult = tarnik::Result<T, DiscoverApiError>;

} // namespace tarnik::discover
