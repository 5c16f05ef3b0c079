#pragma once

// Lines read from a descriptor (a pipe or a socket between the simulator's
// processes), one at a time. A read may bring more than one line, or a line
// and the start of a payload that follows it: what lies beyond the line
// handed out waits in the channel for the next call, or for the caller to
// take as the payload (pending()). The channel does not own the descriptor.

#include <cstddef>
#include <string>

namespace platform {

class LineChannel {
public:
    explicit LineChannel(int fd, std::size_t maximumLineBytes = 0)
        : m_fd(fd)
        , m_maximumLineBytes(maximumLineBytes)
    {
    }

    enum class Read {
        Line,          // `line` holds the next line, without its '\n'
        End,           // the other side closed it, or reading failed
        TimedOut,      // nothing came within the wait
        Interrupted,   // a signal came while waiting (only with a wait)
    };

    // The next line, waiting at most `waitMilliseconds` for each read (-1:
    // as long as it takes). With a wait the channel polls first and answers
    // TimedOut or Interrupted instead of blocking longer, so the caller can
    // give up or look at its signals.
    Read next(std::string& line, int waitMilliseconds);
    // Whether a line came; false at the end or on an error.
    bool next(std::string& line) { return next(line, -1) == Read::Line; }

    // What was read beyond the last line handed out.
    std::string& pending() { return m_buffer; }

private:
    int m_fd;
    // A line longer than this (when not 0) is dropped unread, up to its end.
    std::size_t m_maximumLineBytes;
    std::string m_buffer;
    std::size_t m_scanned { 0 };
    bool m_dropping { false };
};

}
