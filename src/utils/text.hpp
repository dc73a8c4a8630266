#pragma once
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::utils {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// `text` with A-Z turned into a-z; every other byte unchanged.
std::string ascii_lower(std::string_view text);

// `text` without the ASCII white space at either end.
std::string_view trimmed(std::string_view text);

// True when `text` holds a control character, a space or DEL: never part of a URL we accept.
bool has_control_or_space(std::string_view text);

}  // namespace tol_vane_desktop_lib::utils
