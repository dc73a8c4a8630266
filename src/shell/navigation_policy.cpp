#include "shell/navigation_policy.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "shell/app_origin.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

// Enough of an address to recognise it; a data: address would otherwise put a whole file in the log.
constexpr std::size_t kShownAddressBytes = 100;

constexpr std::array<std::string_view, 2> kWebSchemes = {"http", "https"};
constexpr std::array<std::string_view, 2> kSavedSchemes = {"blob", "data"};
// Documents a frame may start as; the top frame never goes to about:srcdoc.
constexpr std::array<std::string_view, 2> kEmptyPages = {"blank", "srcdoc"};

bool is_scheme_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// The scheme in lower case; empty when `address` does not start with one.
std::string scheme_of(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = address.substr(0, colon);
  if (std::isalpha(static_cast<unsigned char>(scheme.front())) == 0) return {};
  if (!std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) return {};
  std::string lowered(scheme);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

template <std::size_t N>
bool is_one_of(std::string_view value, const std::array<std::string_view, N>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// "blank" and "blank#top" are the empty page; "blankness" is not.
bool is_empty_page(std::string_view rest) {
  return is_one_of(rest.substr(0, rest.find_first_of("?#")), kEmptyPages);
}

}  // namespace

AddressKind address_kind(std::string_view address) {
  if (address.empty()) return AddressKind::App;
  const std::string scheme = scheme_of(address);
  const std::string_view rest = address.substr(std::min(address.size(), scheme.size() + 1));
  if (scheme == kScheme) {
    return is_app_origin(std::string(kScheme) + ":" + std::string(rest)) ? AddressKind::App
                                                                         : AddressKind::Refused;
  }
  if (scheme == "about") return is_empty_page(rest) ? AddressKind::App : AddressKind::Refused;
  if (is_one_of(scheme, kWebSchemes) || scheme == "mailto") return AddressKind::Outside;
  if (is_one_of(scheme, kSavedSchemes)) return AddressKind::SavedOnly;
  return AddressKind::Refused;
}

NavigationDecision decide_navigation(const NavigationRequest& request) {
  const AddressKind kind = address_kind(request.address);
  if (kind == AddressKind::App || request.started_by_shell) return NavigationDecision::Go;
  if (request.step == PolicyStep::Navigation) {
    // A save becomes a download; a document stops at its response.
    if (kind == AddressKind::SavedOnly) return NavigationDecision::Go;
    // A web address may be a frame's; only its response tells. Nothing answers a mailto:.
    const bool web = is_one_of(scheme_of(request.address), kWebSchemes);
    if (kind == AddressKind::Outside && web && !request.link_clicked) return NavigationDecision::Go;
  }
  return kind == AddressKind::Outside ? NavigationDecision::OpenOutside : NavigationDecision::Refuse;
}

std::string shown_address(std::string_view address) {
  if (scheme_of(address) == "data") address = address.substr(0, address.find(','));
  if (address.size() <= kShownAddressBytes) return std::string(address);
  return std::string(address.substr(0, kShownAddressBytes)) + "…";
}

}  // namespace tol_vane_desktop_lib::shell
