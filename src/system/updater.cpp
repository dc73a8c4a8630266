#include "system/updater.hpp"

#include <cstdio>

#include "manifest/identity.hpp"
#include "system/http_get.hpp"
#include "system/update_info.hpp"
#include "system/web_address.hpp"

#ifndef TOLVANE_UPDATE_SERVER
#error "TOLVANE_UPDATE_SERVER names the download server (a CMake cache setting)"
#endif

namespace tol_vane_desktop_lib::system::updater {
namespace {

constexpr std::string_view kManifestPath = "/tolvane-desktop/update.json";
constexpr std::string_view kPlatform = "linux";

void say(std::FILE* stream, const std::string& line) {
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

std::string status_text(const HttpAnswer& answer) {
  std::string text = std::to_string(answer.status);
  if (!answer.reason.empty()) text += " " + answer.reason;
  return text;
}

const std::string& current_version() {
  static const std::string version(manifest::kAppIdentity.version);
  return version;
}

void announce_check() {
  say(stdout, "[Updater] Checking for updates...");
  say(stdout, "[Updater] Current version: " + current_version());
}

// Everything after the fetch; kept out of the coroutine so that its temporaries stay plain.
Result<std::string> offer_update(AppHandle& app, bool silent, Result<HttpAnswer> answer) {
  if (!answer) return err("网络请求失败: " + answer.error());
  if (answer->status < 200 || answer->status > 299) return err("服务器返回错误: " + status_text(*answer));
  if (answer->body_error) return err("解析更新信息失败: " + *answer->body_error);
  auto info = parse_update_info(answer->body);
  if (!info) return err("解析更新信息失败: " + info.error());

  say(stdout, "[Updater] Latest version: " + info->version);
  if (compare_versions(info->version, current_version()) != 1) {
    say(stdout, "[Updater] Already up to date");
    std::string message = "当前已是最新版本 " + current_version();
    if (!silent) app.show_message("检查更新", message);
    return message;
  }

  say(stdout, "[Updater] New version available!");
  const auto download = linux_download_address(*info);
  if (!download) return err("未找到 Linux 下载链接");
  say(stdout, "[Updater] Download URL for " + std::string(kPlatform) + ": " + *download);
  app.ask({"发现新版本",
           "发现新版本 " + info->version + "\n\n" + info->notes + "\n\n是否打开浏览器下载新版本？", "确定", "取消"},
          [&app, version = info->version, address = *download](bool ok) {
            on_download_answer(app, version, address, ok);
          });
  return "发现新版本 " + info->version;
}

}  // namespace

Task<Result<void>> download_and_install_update() { co_return err("此功能已废弃，请使用浏览器下载新版本"); }

std::string manifest_url() {
  std::string server = TOLVANE_UPDATE_SERVER;
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + std::string(kManifestPath);
}

Task<Result<std::string>> check_for_updates_internal(AppHandle& app, bool silent) {
  // Named first: g++ 12 may destroy a temporary handed to a coroutine inside co_await twice.
  std::string url = manifest_url();
  co_return co_await check_for_updates_at(app, silent, std::move(url));
}

Task<Result<std::string>> check_for_updates_at(AppHandle& app, bool silent, std::string url) {
  announce_check();
  auto answer = co_await app.runtime().blocking([&url] { return http_get(url); });
  co_return offer_update(app, silent, std::move(answer));
}

void on_download_answer(AppHandle& app, std::string_view version, std::string_view download_url, bool ok) {
  if (!ok) {
    (void)app.emit("update-result", Json("已取消更新"));
    return;
  }
  const Result<void> opened = is_web_address(download_url)
                                  ? app.open_url(download_url)
                                  : Result<void>(err("下载地址不是 http 或 https 网址，未打开: " +
                                                     std::string(download_url)));
  if (!opened) say(stderr, "[Updater] Failed to open browser: " + opened.error());
  (void)app.emit("update-result", Json("正在下载新版本 " + std::string(version)));
}

Task<Result<std::string>> check_for_updates(AppHandle& app) {
  co_return co_await check_for_updates_internal(app, false);
}

Task<Result<std::string>> check_for_updates_silent(AppHandle& app) {
  co_return co_await check_for_updates_internal(app, true);
}

}  // namespace tol_vane_desktop_lib::system::updater
