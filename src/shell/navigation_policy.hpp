#pragma once
// Where the app's window may go. It shows the app's own page and nothing else: an address of the
// web is handed to the desktop's browser, anything else is refused. No GTK here.
//
// WebKitGTK 4.1 does not say whether a navigation is the top frame's or a frame's within the page;
// only the response does. So a page-started load of a web address that no link click asked for
// (a frame's `src`, or a script setting `location`) goes on, and is stopped at its response when it
// turns out to be the top frame's. A followed link is stopped at once, even in a frame: the app
// shows no pages of the web to click through.
#include <string>
#include <string_view>

namespace tol_vane_desktop_lib::shell {

// What an address is to the window, whoever asks for it.
enum class AddressKind {
  App,        // the app's own pages, and the empty documents a view or a frame starts with
  Outside,    // http, https and mailto: for the desktop to open
  SavedOnly,  // blob: and data: the page saves files through them; never shown in place of the app
  Refused,    // anything else: neither shown nor opened
};

// Schemes are matched in any case.
AddressKind address_kind(std::string_view address);

// The policy decisions WebKit asks for, as far as they concern where the window goes.
enum class PolicyStep {
  Navigation,        // some frame of the view is about to load an address
  NewWindow,         // the page asks for a second window (target="_blank", window.open)
  TopFrameResponse,  // the top frame's document has answered
};

struct NavigationRequest {
  std::string_view address;
  PolicyStep step = PolicyStep::Navigation;
  bool link_clicked = false;      // a link in the page was followed
  bool started_by_shell = false;  // the shell's own load (its start page, an automation session's)
};

enum class NavigationDecision {
  Go,           // let WebKit carry on as it would
  OpenOutside,  // stop it; the desktop opens the address
  Refuse,       // stop it; nothing opens
};

NavigationDecision decide_navigation(const NavigationRequest& request);

// `address` as the log shows it: a data: address without its data, anything long cut.
std::string shown_address(std::string_view address);

}  // namespace tol_vane_desktop_lib::shell
