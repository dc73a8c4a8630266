#pragma once
// The containment rule: the one check every workspace file command makes before it touches a path,
// and the only road from a checked path to the file system.
//
// A folder is linked by where it really lies: its absolute path with every link resolved, and the
// device and inode of the folder found there (LinkedFolder). A path is resolved the way the kernel
// walks it (links component by component, ".." after the link before it), so what is checked is
// where the kernel would go, against the folders as they were linked. The commands then act on the
// resolved place, reached from "/" one component at a time without following links and going on
// only when the linked folder is still the one recorded: a folder swapped for a link, or for
// another folder, after the check ends the walk instead of leaving the workspace.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "types/result.hpp"
#include "workspace/folder_list.hpp"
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
  std::uint64_t device = 0;  // the linked folder's, as recorded
  std::uint64_t inode = 0;

  // The target is itself one of the linked folders.
  bool is_workspace_root() const { return below.empty(); }
};

// The real location of `path` (made absolute against the working folder). Nothing for a path that
// holds a NUL, is empty, or meets too many links.
std::optional<std::filesystem::path> resolve(std::string_view path, FinalLink final_link);

// Why a folder cannot be linked.
enum class LinkRefusal {
  Relative,     // not an absolute path: it would depend on the working folder
  NotAFolder,   // nothing there, or no folder (links followed)
  InnerLink,    // on its way lies a link inside a folder of `linked`: such a link leads anywhere
};

// Links `path` as a workspace folder beside `linked`: where it really lies and what stands there.
std::variant<LinkedFolder, LinkRefusal> link_folder(std::string_view path,
                                                    const std::vector<LinkedFolder>& linked);

// Gives each entry of `config` without a record (written by an earlier version) the one that
// linking it now would give, against the other entries; an entry that linking would refuse stays
// without one and contains nothing. Answers whether any entry got one.
bool record_unlinked(WorkspaceConfig& config);

// Where `path` lies among `folders`, or nothing when it lies in none of them. A folder contains
// itself and every path below it by whole components; the innermost folder wins. A folder that no
// longer stands at its recorded path (another one there, a link, nothing) contains nothing.
std::optional<GuardedPath> contain(std::string_view path, FinalLink final_link,
                                   const std::vector<LinkedFolder>& folders);

// The same against the folders of workspaces.json, read afresh; entries an earlier version wrote
// get their record on the way, and the list is saved with it.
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
