#include "shell/download_name.hpp"

#include <cstddef>

namespace tol_vane_desktop_lib::shell {
namespace {

// Linux's limit for one path component, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
// A longer tail after the last dot is part of the name rather than a file type.
constexpr std::size_t kMaxExtensionBytes = 32;
// Past this many numbered names the folder is not one a person keeps files in.
constexpr int kMaxNumber = 9999;

struct NameParts {
  std::string_view stem;
  std::string_view extension;  // with its dot, or empty
};

NameParts split(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A leading dot marks a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ||
      name.size() - dot > kMaxExtensionBytes) {
    return {name, {}};
  }
  return {name.substr(0, dot), name.substr(dot)};
}

// At most `bytes` bytes of `text`, not ending inside a UTF-8 sequence.
std::string_view cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// stem + suffix + extension within the limit, shortening the stem only.
std::string fit(NameParts parts, std::string_view suffix) {
  const std::size_t fixed = suffix.size() + parts.extension.size();
  std::string name(cut(parts.stem, fixed < kMaxNameBytes ? kMaxNameBytes - fixed : 0));
  name += suffix;
  name += parts.extension;
  return name;
}

std::string_view trim_spaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  const std::size_t slash = suggested.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
  std::string printable;
  for (const char c : last) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) printable += c;
  }
  const std::string_view name = trim_spaces(printable);
  if (name.empty() || name == "." || name == "..") return std::string(kFallbackDownloadName);
  return fit(split(name), "");
}

std::string numbered_download_name(std::string_view name, int number) {
  return fit(split(name), " (" + std::to_string(number) + ")");
}

Result<std::filesystem::path> claim_download_path(const std::filesystem::path& folder,
                                                  std::string_view suggested, const ClaimPath& claim) {
  const std::string name = safe_download_name(suggested);
  for (int number = 0; number <= kMaxNumber; ++number) {
    std::filesystem::path candidate = folder / (number == 0 ? name : numbered_download_name(name, number));
    auto claimed = claim(candidate);
    if (!claimed) return err(claimed.error());
    if (*claimed == Claim::Claimed) return candidate;
  }
  return err("every name from " + name + " to " + numbered_download_name(name, kMaxNumber) + " is taken in " +
             folder.string());
}

}  // namespace tol_vane_desktop_lib::shell
