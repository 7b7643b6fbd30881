#pragma once
// The writing end of the helper's standard input (internal to the client).

#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <string>

namespace tarnik::steam_op_client {

class PipeWriter {
public:
    PipeWriter(boost::asio::any_io_executor ex, rt::UniqueFd fd);
    // Writes all of `data`; the error's text on failure.
    boost::asio::awaitable<Result<void, std::string>> write_all(std::string data);

private:
    boost::asio::posix::stream_descriptor pipe_;
};

} // namespace tarnik::steam_op_client
