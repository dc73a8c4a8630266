#include "services/desktop/path_text.hpp"

namespace tol_vane_desktop_lib::services::path_text {
namespace {

enum class Kind { root, current, parent, name };

struct Component {
  Kind kind;
  std::string_view text;
};

// Splits the way a component reader does: a leading "/" is the root, a leading "." is kept, other
// "." and empty parts are skipped.
std::vector<Component> components(std::string_view path) {
  std::vector<Component> out;
  std::size_t at = 0;
  if (path.starts_with('/')) {
    out.push_back({Kind::root, "/"});
    at = 1;
  }
  bool first = true;
  while (at <= path.size()) {
    const auto slash = path.find('/', at);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      out.push_back({Kind::parent, part});
    } else if (part == ".") {
      if (first && out.empty()) out.push_back({Kind::current, part});
    } else if (!part.empty()) {
      out.push_back({Kind::name, part});
    }
    first = false;
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  return out;
}

std::string assemble(const std::vector<Component>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (!out.empty() && out.back() != '/') out += '/';
    out += parts[i].text;
  }
  return out;
}

// The segments of `path` with "." and empty parts dropped and ".." folded; ".." that would climb
// above the start is kept only for a relative path.
std::string fold(std::string_view path, bool keep_leading_parents) {
  std::vector<std::string_view> kept;
  std::size_t at = 0;
  while (at <= path.size()) {
    const auto slash = path.find('/', at);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (keep_leading_parents) {
        kept.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      kept.push_back(part);
    }
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  std::string out;
  for (const auto part : kept) {
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

}  // namespace

bool is_absolute(std::string_view path) { return path.starts_with('/'); }

std::optional<std::string> file_name(std::string_view path) {
  const auto parts = components(path);
  if (parts.empty() || parts.back().kind != Kind::name) return std::nullopt;
  return std::string(parts.back().text);
}

std::optional<std::string> parent(std::string_view path) {
  const auto parts = components(path);
  if (parts.empty() || parts.back().kind == Kind::root) return std::nullopt;
  return assemble(parts, parts.size() - 1);
}

std::optional<std::string> extension(std::string_view path) {
  const auto name = file_name(path);
  if (!name) return std::nullopt;
  const auto dot = name->rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name->substr(dot + 1);
}

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute(path);
  const bool trailing = path.ends_with('/');
  std::string out = fold(path, !absolute);
  if (out.empty()) {
    if (absolute) return "/";
    return trailing ? "./" : ".";
  }
  if (trailing) out += '/';
  return absolute ? "/" + out : out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return joined.empty() ? "." : normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view cwd) {
  std::string combined;
  bool absolute = false;
  for (auto part = parts.rbegin(); part != parts.rend() && !absolute; ++part) {
    if (part->empty()) continue;
    combined = combined.empty() ? *part : *part + "/" + combined;
    absolute = is_absolute(*part);
  }
  if (!absolute) combined = combined.empty() ? std::string(cwd) : std::string(cwd) + "/" + combined;
  return "/" + fold(combined, false);
}

}  // namespace tol_vane_desktop_lib::services::path_text
