#pragma once
// Where a download from the page is saved: a file name made from the name the page suggests,
// kept inside the download folder and never one that is already taken. No GTK here.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "types/result.hpp"

namespace tol_vane_desktop_lib::shell {

// The name used when the suggested one leaves nothing usable.
inline constexpr std::string_view kFallbackDownloadName = "download";

// The suggested name as a plain file name: its last path component (after "/" or "\"), without
// control characters, "download" for "", "." or "..", and at most 255 bytes (the stem is cut at a
// character boundary; the extension stays).
std::string safe_download_name(std::string_view suggested);

// "<stem> (n)<extension>": "a.png", 1 → "a (1).png"; "notes", 2 → "notes (2)"; ".profile", 1 →
// ".profile (1)". Within 255 bytes, as above.
std::string numbered_download_name(std::string_view name, int number);

enum class Claim { Taken, Claimed };
// Claims a path for a download: Claimed when it was free and is now this download's, Taken when
// something is there already, an error when the folder cannot hold it at all.
using ClaimPath = std::function<Result<Claim>(const std::filesystem::path&)>;

// The first of `folder`/name, `folder`/"name (1)", ... that `claim` takes, for the safe form of
// `suggested`; the claim's error, or one when every candidate up to a limit is taken.
Result<std::filesystem::path> claim_download_path(const std::filesystem::path& folder,
                                                  std::string_view suggested, const ClaimPath& claim);

}  // namespace tol_vane_desktop_lib::shell
