/*
 * Keeps early cancels merged in `pending` until the body starts, because a signal emitted with no
 * handler in its slot reaches nobody.
 */
#include "rt/src/own_strand.hpp"

namespace tarnik::rt::detail {

void pass_cancel(StrandCancel& cancel, boost::asio::cancellation_type type) {
    if (cancel.started)
        cancel.signal.emit(type);
    else
        cancel.pending |= type;
}

void body_started(StrandCancel& cancel) {
    cancel.started = true;
    if (cancel.pending != boost::asio::cancellation_type::none)
        cancel.signal.emit(cancel.pending);
}

} // namespace tarnik::rt::detail
