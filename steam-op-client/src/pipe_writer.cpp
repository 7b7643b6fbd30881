/*
 * Writes whole strings to a pipe from a coroutine, which is suspended while the pipe is full
 * instead of blocking its thread.
 */
#include "steam-op-client/src/pipe_writer.hpp"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace tarnik::steam_op_client {

namespace asio = boost::asio;

PipeWriter::PipeWriter(asio::any_io_executor ex, rt::UniqueFd fd) : pipe_(ex, fd.release()) {}

asio::awaitable<Result<void, std::string>> PipeWriter::write_all(std::string data) {
    boost::system::error_code ec;
    // The buffer only points into data, which as a by-value parameter lives in the coroutine frame
    // until the write has ended.
    co_await asio::async_write(pipe_, asio::buffer(data),
                               asio::redirect_error(asio::use_awaitable, ec));
    if (ec)
        co_return err(ec.message());
    co_return Result<void, std::string>{};
}

} // namespace tarnik::steam_op_client
