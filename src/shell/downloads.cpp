#include "shell/downloads.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "logger/logger.hpp"
#include "shell/download_name.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/navigation_policy.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

constexpr std::string_view kLogModule = "download";
constexpr const char* kRecordKey = "tolvane-download";

// What one download has been through, kept on the download object itself.
struct Record {
  std::string name;            // as the page suggested it
  std::filesystem::path path;  // claimed for it; empty until then
  bool reported = false;       // its failure is in the log already
};

Record& record_of(WebKitDownload* download) {
  auto* record = static_cast<Record*>(g_object_get_data(G_OBJECT(download), kRecordKey));
  if (record == nullptr) {
    record = new Record();
    g_object_set_data_full(G_OBJECT(download), kRecordKey, record,
                           [](gpointer data) { delete static_cast<Record*>(data); });
  }
  return *record;
}

std::string described(WebKitDownload* download, const Record& record) {
  return record.name.empty() ? download_address(download) : "\"" + record.name + "\"";
}

// Creating the file, exclusively, is what claims the name: two downloads of one name at once, or
// another program saving beside us, cannot end up with the same path.
Result<Claim> claim_by_creating(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    return Claim::Claimed;
  }
  if (errno == EEXIST) return Claim::Taken;
  return err("cannot create " + path.string() + ": " + std::strerror(errno));
}

Result<std::filesystem::path> claim_destination(std::string_view suggested) {
  const std::filesystem::path folder = download_folder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return err("cannot make the download folder " + folder.string() + ": " + error.message());
  return claim_download_path(folder, suggested, claim_by_creating);
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  Record& record = record_of(download);
  record.name = suggested != nullptr ? suggested : "";
  auto path = claim_destination(record.name);
  if (!path) {
    logger::error(kLogModule, "Cannot save " + described(download, record) + ": " + path.error());
    record.reported = true;
    webkit_download_cancel(download);
    return TRUE;  // decided: the default would try its own destination
  }
  record.path = *path;
  // The empty file made above is this download's own.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, path->c_str());
  logger::info(kLogModule, "Saving " + described(download, record) + " as " + path->string());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  Record& record = record_of(download);
  if (!record.path.empty()) {
    // A part of a file must not pass for the file.
    std::error_code ignored;
    std::filesystem::remove(record.path, ignored);
  }
  if (record.reported) return;
  record.reported = true;
  logger::error(kLogModule, "Download of " + described(download, record) + " failed: " +
                                std::string(error != nullptr ? error->message : "unknown error"));
}

// Also emitted after a failure, so only a download that has not failed is reported as saved.
void on_finished(WebKitDownload* download, gpointer) {
  const Record& record = record_of(download);
  if (record.reported) return;
  logger::info(kLogModule, "Saved " + record.path.string() + " (" +
                               std::to_string(webkit_download_get_received_data_length(download)) +
                               " bytes)");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  record_of(download);
  logger::info(kLogModule, "Download started: " + download_address(download));
  connect(download, "decide-destination", on_decide_destination, nullptr);
  connect(download, "failed", on_failed, nullptr);
  connect(download, "finished", on_finished, nullptr);
}

}  // namespace

std::string download_address(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  return shown_address(uri != nullptr ? uri : "");
}

std::filesystem::path download_folder() {
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (configured != nullptr && *configured != '\0') return configured;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

void save_downloads_in_download_folder(WebKitWebContext* context) {
  connect(context, "download-started", on_download_started, nullptr);
}

}  // namespace tol_vane_desktop_lib::shell
