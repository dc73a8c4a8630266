/*
 * Answers the page's questions about the application's identity from a fixed table of command
 * names and functions. The text answers share one template, instantiated per constant, and the
 * service itself holds no state.
 */
#include "services/desktop/app_service.hpp"

#include <array>

#include "manifest/identity.hpp"
#include "services/desktop/service_table.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

using manifest::kAppIdentity;

// The text is a template argument, so each instance is a plain function that fits the table
// without capturing anything.
template <const std::string_view& Value>
Result<Json> answer_text(const AppService&, const CallArgs&) {
  return Json(std::string(Value));
}

// The page's listeners for application events are kept by the page itself; nothing here emits them.
Result<Json> answer_null(const AppService&, const CallArgs&) { return Json(); }

// Namespace-scope constants give answer_text objects with static storage to refer to.
constexpr std::string_view kName = kAppIdentity.product_name;
constexpr std::string_view kVersion = kAppIdentity.version;
constexpr std::string_view kIdentifier = kAppIdentity.identifier;

constexpr std::array<ServiceCommand<AppService>, 7> kCommands{{
    {"bundle_type", answer_text<kBundleType>},
    {"identifier", answer_text<kIdentifier>},
    {"name", answer_text<kName>},
    {"register_listener", answer_null},
    {"remove_listener", answer_null},
    {"shell_version", answer_text<kShellVersion>},
    {"version", answer_text<kVersion>},
}};

}  // namespace

void AppService::call(ServiceCall call) const { answer_from_table("app", kCommands, *this, std::move(call)); }

}  // namespace tol_vane_desktop_lib::services
