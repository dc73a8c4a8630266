#pragma once
// Bytes of a text file to UTF-8 for the preview: UTF-8 as it is, else by its byte-order mark
// (UTF-8, UTF-16LE, UTF-16BE), else GBK; whatever does not decode cleanly is read as UTF-8 with
// U+FFFD for every invalid sequence. The text never holds a U+FEFF.
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::workspace {

// `cut` says the bytes stop where the file does not: a character split by the end is then dropped
// instead of sending the whole text down the fallbacks.
std::string decode_text(std::string_view bytes, bool cut = false);

}  // namespace tol_vane_desktop_lib::workspace
