/*
 * Reads standard input line by line and sends each control into the channel the operation listens
 * on. Bad lines are logged and skipped, while a read error, the end of input or invalid UTF-8 ends
 * the loop and sends one last `Closed`.
 */
#include "steam-op/src/control_reader.hpp"

#include "rt/src/text.hpp"
#include "steam-op/src/control_line.hpp"
#include "steam-op/src/log_line.hpp"

#include <cstring>

namespace tarnik::steam_op {

void stdin_control_reader(StdinReader reader, std::shared_ptr<ControlChannel> channel) {
    for (;;) {
        // One byte over the limit is enough to tell a line that is too long from one that just
        // fits.
        auto r = reader.read_line(max_control_line_bytes + 1);
        if (r.status == StdinReader::Status::Error) {
            log_line(std::string("stdin failed, taken as closed: ") + std::strerror(r.error));
            break;
        }
        if (r.status == StdinReader::Status::End)
            break;
        if (r.bytes.size() > max_control_line_bytes) {
            log_line("ignored a stdin line that isn't a control: (a line of more than " +
                     std::to_string(max_control_line_bytes) + " bytes)");
            // If the line feed was the last byte read, the line is already used up, and skipping
            // would swallow the next one.
            if (r.bytes.back() != '\n' && !reader.skip_line()) {
                log_line("stdin failed, taken as closed: the rest of a long line couldn't be read");
                break;
            }
            continue;
        }
        if (!is_valid_utf8(r.bytes)) {
            log_line("stdin failed, taken as closed: a line isn't valid UTF-8");
            break;
        }
        auto control = parse_control_line(r.bytes);
        if (!control) {
            log_line("ignored a stdin line that isn't a control: " +
                     std::string(trim_unicode_space_end(r.bytes)));
            continue;
        }
        // A failed send means the operation has gone, so `Closed` would have no receiver.
        if (!channel->send(*control))
            return;
    }
    if (!channel->send(Control{Control::Kind::Closed, 0}))
        log_line("stdin closed after the operation ended");
}

} // namespace tarnik::steam_op
