#pragma once
// Path strings as the page's path API treats them (POSIX separators only). Name, parent and
// extension read a path by its components, so "a/b/" and "a//b/." both name "b";
// normalize, join and resolve give the same strings as a JavaScript POSIX path module.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tol_vane_desktop_lib::services::path_text {

bool is_absolute(std::string_view path);

// The last component when it is a name (not "/", "." or ".."): "/a/b.txt" -> "b.txt".
std::optional<std::string> file_name(std::string_view path);
// Everything before the last component: "/a/b" -> "/a", "/a" -> "/", "a" -> ""; none for "/" and "".
std::optional<std::string> parent(std::string_view path);
// What follows the last dot of the file name, without the dot: "a.tar.gz" -> "gz", "a." -> "";
// none without a dot or for a name whose only dot leads (".bashrc").
std::optional<std::string> extension(std::string_view path);

// "." and repeated separators removed, ".." folded; a trailing separator kept; "" -> ".".
std::string normalize(std::string_view path);
// The non-empty parts joined with "/" and normalised; no parts -> ".".
std::string join(const std::vector<std::string>& parts);
// Absolute: parts taken right to left until one is absolute, then `cwd`; normalised, without a
// trailing separator.
std::string resolve(const std::vector<std::string>& parts, std::string_view cwd);

}  // namespace tol_vane_desktop_lib::services::path_text
