#include "discover/src/api_error.hpp"

#include <fmt/format.h>

namespace tarnik::discover {

std::string DiscoverApiError::display() const {
    switch (kind) {
    case Kind::Unreachable:
        return fmt::format("Discover didn't answer: {}", text);
    case Kind::SignInRefused:
        return "the Discover sign-in was refused";
    case Kind::Refused:
        return fmt::format("Discover refused it ({}): {}", status, text);
    case Kind::BadAnswer:
        return fmt::format("Discover's answer couldn't be read: {}", text);
    case Kind::NotKept:
        return fmt::format("Discover's list couldn't be kept: {}", text);
    }
    return text;
}

} // namespace tarnik::discover
