/*
 * Refills the scanner's buffer from its descriptor and reads numbers out of text. Fill starts the
 * buffer afresh, while Append adds behind what is still unread, and both end in the same read
 * loop. The end of the input and a failure are remembered, so no later call reads again.
 */
#include "engine/field_scanner.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "engine/number_conversion.h"

namespace polyfit {

// Sets value only on success: "-2.5,7" gives -2.5 and returns the comma's place, while nullptr or
// outOfRange leaves value as it was.
const char* ParseRealPrefix(const char* first, const char* last, double& value, bool& outOfRange) {
    outOfRange = false;
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars also knows "inf" and "nan"; observations are finite numbers.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return nullptr;
    double magnitude = 0.0;
    const auto [end, ec] = ReadDouble(first, last, magnitude);
    if (ec == std::errc::result_out_of_range) {
        outOfRange = true;
        return end;
    }
    if (ec != std::errc()) return nullptr;
    value = negative ? -magnitude : magnitude;
    return end;
}

// Drops whatever the buffer holds, so it may be called only once next_ has reached end_.
bool FieldScanner::Fill() {
    next_ = 0;
    end_ = 0;
    return Append();
}

bool FieldScanner::Append() {
    // A full buffer also gives false but sets neither ended_ nor failure_, so a later Fill can
    // read on.
    if (ended_ || failure_ != Failure::None || end_ == sizeof buffer_) return false;
    for (;;) {
        if (pipe_) {
            pollfd ready{descriptor_, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                failure_ = Failure::Error;
                return false;
            }
        }
        const ssize_t got = ::read(descriptor_, buffer_ + end_, sizeof buffer_ - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        // A pipe with nothing to give after all goes back to poll; a file in that state becomes
        // WouldWait.
        if (errno == EINTR || (pipe_ && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
        failure_ = errno == EAGAIN || errno == EWOULDBLOCK ? Failure::WouldWait : Failure::Error;
        return false;
    }
}

}  // namespace polyfit
