/*
 * Splits bytes read from a descriptor into lines ending in '\n'. Unread bytes stay in a buffer,
 * along with how far it was already searched, and over-long lines are dropped whole.
 */
#include "platform/foundation/LineChannel.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform {

LineChannel::Read LineChannel::next(std::string& line, int waitMilliseconds)
{
    for (;;) {
        // m_scanned skips bytes searched on an earlier pass, so a long partial line is not
        // rescanned after every read.
        auto newline = m_buffer.find('\n', m_scanned);
        if (newline != std::string::npos) {
            bool dropped = m_dropping || (m_maximumLineBytes && newline > m_maximumLineBytes);
            m_dropping = false;
            if (!dropped)
                line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            m_scanned = 0;
            if (dropped)
                continue;
            return Read::Line;
        }
        // With a maximum of 4, "abcdef" with no newline is discarded and m_dropping is set, so the
        // rest of that line up to its '\n' is discarded too; a line of exactly 4 bytes is kept.
        if (m_maximumLineBytes && m_buffer.size() > m_maximumLineBytes) {
            m_buffer.clear();
            m_dropping = true;
        }
        m_scanned = m_buffer.size();
        if (waitMilliseconds >= 0) {
            pollfd descriptor { m_fd, POLLIN, 0 };
            int ready = ::poll(&descriptor, 1, waitMilliseconds);
            if (ready < 0 && errno == EINTR)
                return Read::Interrupted;
            if (ready == 0)
                return Read::TimedOut;
        }
        char chunk[65536];
        ssize_t count = ::read(m_fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return Read::End;
        m_buffer.append(chunk, static_cast<std::size_t>(count));
    }
}

}
