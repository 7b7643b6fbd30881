/*
 * Gives an exchange one error value whose `kind` decides which detail counts: the factories all go
 * through make(), and only bad_data() and socket() then fill `wire` or `system`. Queried<T>
 * carries either a result or this error, so a caller can branch on `kind`.
 */
#pragma once
// The errors of one A2S exchange.

#include "a2s/src/wire.hpp"

#include <boost/system/error_code.hpp>

#include <string>

namespace tarnik::a2s {

struct QueryError {
    enum class Kind { NoAnswer, PortUnreachable, BadData, Socket, Cancelled };
    Kind kind = Kind::NoAnswer;
    // BadData: why the reply is unusable.
    WireError wire;
    // Socket: the system's error.
    boost::system::error_code system;

    static QueryError no_answer() { return make(Kind::NoAnswer); }
    static QueryError port_unreachable() { return make(Kind::PortUnreachable); }
    static QueryError bad_data(WireError w) {
        auto e = make(Kind::BadData);
        e.wire = w;
        return e;
    }
    static QueryError socket(boost::system::error_code ec) {
        auto e = make(Kind::Socket);
        e.system = ec;
        return e;
    }
    static QueryError cancelled() { return make(Kind::Cancelled); }
    // Leaves `wire` and `system` default-constructed; read them only under their own kind.
    static QueryError make(Kind k) {
        QueryError e;
        e.kind = k;
        return e;
    }

    std::string display() const;
};

std::string display_query_error(const QueryError& e);

template <class T>
using Queried = Result<T, QueryError>;

} // namespace tarnik::a2s
