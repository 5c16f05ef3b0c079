/*
 * Copies the bytes line by line, each line split into its content and its run of trailing CR and
 * LF bytes. Each NUL in the content becomes the three UTF-8 bytes of U+FFFD, and content stops
 * being kept once a line and its folded lines reach maximumLineLength bytes; each kept line's
 * ending is copied unchanged.
 */
#include "CalendarText.h"

namespace eventkit {

std::string parsableText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    // Bytes of the current line so far, its folded lines included.
    size_t lineLength = 0;
    size_t position = 0;
    while (position < bytes.size()) {
        size_t newline = bytes.find('\n', position);
        size_t next = newline == std::string_view::npos ? bytes.size() : newline + 1;
        std::string_view line = bytes.substr(position, next - position);
        size_t ending = 0;
        while (ending < line.size() && (line[line.size() - 1 - ending] == '\n' || line[line.size() - 1 - ending] == '\r'))
            ++ending;
        std::string_view content = line.substr(0, line.size() - ending);
        // The first line never counts as folded, nor does an empty one, so each of them starts a
        // fresh count.
        bool folded = position > 0 && !content.empty() && (content[0] == ' ' || content[0] == '\t');
        if (!folded)
            lineLength = 0;
        size_t room = lineLength < maximumLineLength ? maximumLineLength - lineLength : 0;
        // Example: after 65530 bytes, a folded line " abcdefghij" keeps " abcde", its leading
        // space counted. Every further folded line is then dropped together with its ending, so no
        // empty line is left in its place.
        if (folded && room == 0) {
            position = next;
            continue;
        }
        std::string_view kept = content.substr(0, room);
        lineLength += kept.size();
        for (char c : kept) {
            if (c == '\0')
                text += "\xEF\xBF\xBD";
            else
                text += c;
        }
        text.append(line.substr(content.size()));
        position = next;
    }
    return text;
}

}
