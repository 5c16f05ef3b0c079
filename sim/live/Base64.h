#pragma once

// The bytes of a file as text that JSON carries unchanged (RFC 4648, with
// padding).

#include <optional>
#include <string>

namespace sim {

std::string encodeBase64(const std::string& bytes);
// nullopt for text that is not base64.
std::optional<std::string> decodeBase64(const std::string& text);

}
