#pragma once
// The containment rule: the one check every workspace file command makes before it touches a path,
// and the only road from a checked path to the file system.
//
// A path is resolved the way the kernel walks it (links component by component, ".." after the
// link before it), so what is checked is where the kernel would go. The commands then act on the
// resolved place, reached from "/" one component at a time without following links: a folder
// swapped for a link after the check ends the walk instead of leaving the workspace.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "types/result.hpp"
#include "workspace/posix.hpp"

namespace tol_vane_desktop_lib::workspace {

// Whether the last component of a path is resolved when it is a link. Delete keeps it: it acts on
// a link itself, never on what the link points to.
enum class FinalLink { Follow, Keep };

// Where a path lies: the real location of a linked folder and the real components below it (none a
// link, "." or ".."; with FinalLink::Keep the last one may be a link). Components that do not exist
// yet are kept as written.
struct GuardedPath {
  std::filesystem::path root;
  std::vector<std::string> below;

  // The target is itself one of the linked folders.
  bool is_workspace_root() const { return below.empty(); }
};

// The real location of `path` (made absolute against the working folder). Nothing for a path that
// holds a NUL, is empty, or meets too many links.
std::optional<std::filesystem::path> resolve(std::string_view path, FinalLink final_link);

// Where `path` lies among `folders`, or nothing when it lies in none of them. A folder contains
// itself and every path below it by whole components; the innermost folder wins. A folder whose
// own path passes through a link lying inside a linked folder contains nothing.
std::optional<GuardedPath> contain(std::string_view path, FinalLink final_link,
                                   const std::vector<std::string>& folders);

// The same against the folders of workspaces.json, read afresh.
std::optional<GuardedPath> guard(std::string_view path, FinalLink final_link);

enum class Missing { Fail, Create };

// The target itself, opened as a folder with `flags` (O_PATH or O_RDONLY). With Missing::Create,
// folders that do not exist are made on the way (default permissions). The error is the system's
// text.
Result<UniqueFd> open_folder(const GuardedPath& target, Missing missing, int flags);

// The folder holding the target, and the target's name in it: what *at calls act on. For a linked
// folder itself, that is the folder above it.
struct Place {
  UniqueFd folder;
  std::string name;
};
Result<Place> open_place(const GuardedPath& target, Missing missing);

}  // namespace tol_vane_desktop_lib::workspace
