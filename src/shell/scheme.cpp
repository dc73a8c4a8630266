/*
 * Answers requests for the app's scheme from the asset table given at registration. WebKit calls
 * serve, which checks the origin, maps the path to an asset path and looks it up; each outcome
 * ends in finish, which builds the response and hands it to the request. The bytes of a found
 * asset are lent to the response, not copied.
 */
#include "shell/scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "shell/gobject_ptr.hpp"
#include "shell/page_path.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

void finish(WebKitURISchemeRequest* request, int status, const char* reason, std::string content_type,
            GBytesPtr body) {
  const gsize size = g_bytes_get_size(body.get());
  // The stream takes its own reference to the bytes, so they stay valid after `body` is released
  // at the end of this function.
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // WebKit drops the content type once headers are set, so it goes in among them.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// `reason` doubles as the body and is wrapped without a copy, so it has to be a string that lives
// forever, such as the literals passed below.
void finish_text(WebKitURISchemeRequest* request, int status, const char* reason) {
  finish(request, status, reason, "text/plain; charset=utf-8",
         GBytesPtr(g_bytes_new_static(reason, std::char_traits<char>::length(reason))));
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const manifest::AssetTable*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_origin(uri)) {
    finish_text(request, 404, "Not Found");
    return;
  }
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  auto found = assets.find_asset(asset_path_for(path));
  // Two levels of failure: no result means the lookup itself failed and gives 500, a result
  // without an asset means the path is unknown and gives 404.
  if (!found) {
    finish_text(request, 500, "Internal Server Error");
    return;
  }
  if (!found->has_value()) {
    finish_text(request, 404, "Not Found");
    return;
  }
  // On the heap because the GBytes points into its buffer; the free function deletes it with the
  // last reference.
  auto* asset = new manifest::Asset(std::move(**found));
  GBytesPtr body(g_bytes_new_with_free_func(asset->bytes.data(), asset->bytes.size(),
                                            [](gpointer owner) { delete static_cast<manifest::Asset*>(owner); },
                                            asset));
  finish(request, 200, "OK", asset->content_type, std::move(body));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const manifest::AssetTable& assets) {
  const std::string scheme(kScheme);
  // The const is cast away only to fit a gpointer; serve puts it back.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<manifest::AssetTable*>(&assets),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tol_vane_desktop_lib::shell
