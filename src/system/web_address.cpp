#include "system/web_address.hpp"

#include <curl/curl.h>

#include <memory>
#include <string>

#include "utils/text.hpp"

namespace tol_vane_desktop_lib::system {
namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
  void operator()(char* text) const { curl_free(text); }
};

}  // namespace

bool is_web_address(std::string_view url) {
  if (url.empty() || utils::has_control_or_space(url)) return false;
  const std::string head = utils::ascii_lower(url.substr(0, 8));
  if (!head.starts_with("http://") && !head.starts_with("https://")) return false;
  // The host must be written out: curl would read "https:///x" as the host "x".
  const std::size_t authority = url.find("//") + 2;
  if (authority >= url.size() || std::string_view("/\\?#@").find(url[authority]) != std::string_view::npos) {
    return false;
  }
  std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
  if (!parsed) return false;
  const std::string text(url);
  if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  char* host = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return false;
  std::unique_ptr<char, TextFree> owned(host);
  return host != nullptr && *host != '\0';
}

}  // namespace tol_vane_desktop_lib::system
