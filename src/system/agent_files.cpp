/*
 * Carries out two page commands that put bytes on disk: each coroutine hands its work to
 * Runtime::blocking and awaits it, and the work itself is plain code in download or save. Both
 * pass the path through confine_save_path before touching the disk, then make the parent folder,
 * compress what they treat as an image and write through write_whole. The confined target serves
 * the disk accesses, while the path as given serves the messages and the answer. Calls share one
 * piece of state here, the atomic download deadline.
 */
#include "system/agent_files.hpp"

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "system/http_get.hpp"
#include "utils/file_io.hpp"
#include "utils/image_compress.hpp"
#include "utils/save_path.hpp"
#include "utils/text.hpp"

namespace tol_vane_desktop_lib::utils {
namespace fs = std::filesystem;
namespace {

// Agents' pictures can be large PNGs; anything past this is not a picture to keep.
constexpr std::size_t kLargestDownload = 64u << 20;

// A plain count of milliseconds, 120000 to begin with. A download reads it once, just before its
// request, so a later change does not affect one under way.
std::atomic<std::chrono::milliseconds::rep> download_deadline_ms{
    std::chrono::milliseconds(kDownloadDeadline).count()};

constexpr std::array<std::string_view, 6> kImageExtensions{"jpg", "jpeg", "png", "gif", "bmp", "webp"};

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A view of the same memory, not a copy: the bytes must outlive it. The same holds for as_bytes.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Judges by the name alone, not the content: "a/B.PNG" gives ".PNG", then "png", and counts as an
// image. A name ending in a bare dot leaves an empty extension, which matches nothing.
bool named_as_image(const std::string& save_path) {
  std::string extension = fs::path(save_path).extension().string();
  if (extension.empty()) return false;
  extension = ascii_lower(std::string_view(extension).substr(1));
  for (const auto image : kImageExtensions) {
    if (extension == image) return true;
  }
  return false;
}

bool is_web_address(std::string_view url) {
  const std::string lower = ascii_lower(url.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

Result<void> make_parent(const fs::path& target) {
  std::error_code ec;
  // A folder that already exists is no error here, so repeated saves into it pass.
  fs::create_directories(target.parent_path(), ec);
  if (ec) return err("Failed to create directory: " + ec.message());
  return {};
}

Result<void> write_whole(const fs::path& target, std::string_view bytes) {
  if (auto written = replace_file(target, bytes); !written) {
    return err("Failed to write file: " + written.error());
  }
  return {};
}

// Gives "404 Not Found", or just "404" when the server sent no reason.
std::string status_text(const system::HttpAnswer& answer) {
  std::string text = std::to_string(answer.status);
  if (!answer.reason.empty()) text += " " + answer.reason;
  return text;
}

Result<std::string> download(const std::string& url, const std::string& save_path) {
  auto target = confine_save_path(save_path);
  if (!target) return err(target.error());
  // Refused before any console line, where a line break would forge a line of its own.
  if (has_control_or_space(url)) return err("Failed to download image: 图片地址含有控制字符或空白，已拒绝");
  // lstat does not follow links, so a link at the target counts as present even when it points
  // nowhere, and the download is skipped.
  if (struct stat info{}; ::lstat(target->c_str(), &info) == 0) {
    say("[DownloadImage] Already cached, skip: " + save_path);
    return save_path;
  }
  say("[DownloadImage] Downloading from: " + url);
  say("[DownloadImage] Saving to: " + save_path);
  if (!is_web_address(url)) {
    return err("Failed to download image: only http and https addresses can be downloaded");
  }
  const std::chrono::milliseconds deadline{download_deadline_ms.load()};
  auto answer = system::http_get(url, {.deadline = deadline, .max_body = kLargestDownload});
  if (!answer) return err("Failed to download image: " + answer.error());
  // The status is judged before the body error, so a 404 whose page broke off is still reported as
  // a 404.
  if (answer->status < 200 || answer->status > 299) return err("HTTP error: " + status_text(*answer));
  if (answer->body_error) return err("Failed to read image bytes: " + *answer->body_error);
  // The folder is made only once the whole answer is in, so a failed request leaves no new folders
  // behind.
  if (auto made = make_parent(*target); !made) return err(made.error());

  // Unlike save, this compresses whatever the name says; an answer that cannot be compressed is an
  // error and nothing is written.
  auto compressed = compress_image_to_target_size(as_bytes(answer->body), kImageTargetBytes);
  if (!compressed) return err("Failed to compress image: " + compressed.error());
  say("[DownloadImage] Original size: " + std::to_string(answer->body.size()) +
      " bytes, Compressed size: " + std::to_string(compressed->size()) + " bytes");
  if (auto written = write_whole(*target, as_text(*compressed)); !written) return err(written.error());
  say("[DownloadImage] Successfully saved to: " + save_path);
  return save_path;
}

Result<std::string> save(const std::vector<std::uint8_t>& given, const std::string& save_path) {
  auto target = confine_save_path(save_path);
  if (!target) return err(target.error());
  say("[SaveFile] Saving to: " + save_path);
  if (auto made = make_parent(*target); !made) return err(made.error());

  // Owns the shrunk bytes that `bytes` may point to, so it has to live outside the branch, until
  // the write is done.
  std::vector<std::uint8_t> compressed;
  std::span<const std::uint8_t> bytes = given;
  if (named_as_image(save_path)) {
    say("[SaveFile] Detected image file, compressing...");
    auto shrunk = compress_image_to_target_size(given, kImageTargetBytes);
    if (!shrunk) return err("Failed to compress image: " + shrunk.error());
    compressed = std::move(*shrunk);
    bytes = compressed;
  }
  say("[SaveFile] Original size: " + std::to_string(given.size()) +
      " bytes, Final size: " + std::to_string(bytes.size()) + " bytes");
  if (auto written = write_whole(*target, as_text(bytes)); !written) return err(written.error());
  say("[SaveFile] Successfully saved to: " + save_path);
  return save_path;
}

}  // namespace

// The work borrows the task's own arguments, which live until the task resumes (see
// Runtime::blocking on why it never owns copies).
Task<Result<std::string>> download_image_to_local(AppHandle& app, std::string url, std::string save_path) {
  co_return co_await app.runtime().blocking([&url, &save_path] { return download(url, save_path); });
}

void set_download_deadline_for_testing(std::chrono::milliseconds deadline) {
  download_deadline_ms.store(deadline.count());
}

Task<Result<std::string>> save_file_to_local(AppHandle& app, FileBytes file_data, std::string save_path) {
  co_return co_await app.runtime().blocking(
      [&file_data, &save_path] { return save(file_data.bytes, save_path); });
}

}  // namespace tol_vane_desktop_lib::utils

namespace tol_vane_desktop_lib::args {

// The vector decoder does the checking; its error is passed on unchanged.
Result<utils::FileBytes> Decoder<utils::FileBytes>::decode(const Json& value) {
  auto bytes = Decoder<std::vector<std::uint8_t>>::decode(value);
  if (!bytes) return err(bytes.error());
  return utils::FileBytes{std::move(*bytes)};
}

}  // namespace tol_vane_desktop_lib::args
