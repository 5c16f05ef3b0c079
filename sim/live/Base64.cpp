/*
 * Converts bytes to base64 text and back. Encoding packs each group of three bytes into a 24-bit
 * value and emits four six-bit digits from the alphabet, with '=' filling out a short last group.
 * Decoding reverses this four characters at a time, and valueOf maps each digit back to its
 * six-bit value.
 */
#include "sim/live/Base64.h"

namespace sim {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}

std::string encodeBase64(const std::string& bytes)
{
    std::string text;
    // Each started group of three bytes yields four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            value |= static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(value >> 18) & 63];
        text += alphabet[(value >> 12) & 63];
        // With one byte left the group ends in "==", and with two bytes left it ends in one "=".
        text += i + 1 < bytes.size() ? alphabet[(value >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[value & 63] : '=';
    }
    return text;
}

std::optional<std::string> decodeBase64(const std::string& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding counts only in the last group: "QQ==" gives 2 and "QUI=" gives 1. An '='
        // anywhere else reaches valueOf and fails.
        int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        unsigned value = 0;
        for (int j = 0; j < 4; ++j) {
            // Padded positions count as zero digits.
            int digit = j >= 4 - padding ? 0 : valueOf(text[i + std::size_t(j)]);
            if (digit < 0)
                return std::nullopt;
            value = value << 6 | unsigned(digit);
        }
        bytes += char(value >> 16);
        // Of the three bytes in value, padding 2 keeps one and padding 1 keeps two.
        if (padding < 2)
            bytes += char((value >> 8) & 255);
        if (padding < 1)
            bytes += char(value & 255);
    }
    return bytes;
}

}
