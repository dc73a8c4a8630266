#include "manifest/content_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tol_vane_desktop_lib::manifest {
namespace {

TEST(ContentType, ChosenByTheLastExtension) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/static/js/index-BssZeksI.js", "text/javascript; charset=utf-8"},
      {"/static/js/worker.mjs", "text/javascript; charset=utf-8"},
      {"/static/css/index-8cGXu8qB.css", "text/css; charset=utf-8"},
      {"/manifest.json", "application/json"},
      {"/static/js/index.js.map", "application/json"},
      {"/robots.txt", "text/plain; charset=utf-8"},
      {"/icon.svg", "image/svg+xml"},
      {"/logo.png", "image/png"},
      {"/二维码.jpg", "image/jpeg"},
      {"/photo.jpeg", "image/jpeg"},
      {"/spinner.gif", "image/gif"},
      {"/cover.webp", "image/webp"},
      {"/favicon.ico", "image/x-icon"},
      {"/font.woff", "font/woff"},
      {"/font.woff2", "font/woff2"},
      {"/decoder.wasm", "application/wasm"},
      {"/static/js/index-BssZeksI.js.gz", "application/gzip"},
      {"/LOGO.PNG", "image/png"},
      {"/Index.Html", "text/html; charset=utf-8"},
      {"/archive.zip", "application/octet-stream"},
      {"/LICENSE", "application/octet-stream"},
      {"/static.v2/LICENSE", "application/octet-stream"},  // a dot in a folder is no extension
      {"/trailing.", "application/octet-stream"},
      {"/page.html.bak", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(content_type_for(path), type) << path;
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::manifest
