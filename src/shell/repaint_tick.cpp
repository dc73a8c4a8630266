#include "shell/repaint_tick.hpp"

#include <string>

namespace tol_vane_desktop_lib::shell {
namespace {

// WebDriver's Take Screenshot (page and element form) first waits for the web view's next
// presentation update and only then takes the picture. When the web view draws without its DMA-BUF
// renderer (WEBKIT_DISABLE_DMABUF_RENDERER=1, as the end-to-end suite and the shell benchmark run
// it on Xvfb), that update only comes when something on the page repaints. A page
// with an animation (the sign-in page, "Loading profile") always has one coming; a page that
// stands still, such as the signed-in frame once it has loaded, never does, and the screenshot
// never answers while every script call still does. Any WebKitGTK window behaves so; nothing the
// page loads or streams is involved.
//
// So under automation each top-level page gets a 1x1 mark in its corner whose transparent outline
// changes width every tick: a repaint that changes no pixel and no layout, takes no pointer
// events, and lives outside <body>, so the page's own tree is left as it is. A page that removes
// the mark gets a new one on the next tick. Each tick costs the two processes several milliseconds
// of CPU together (an update sent and drawn; Debug build on Xvfb), hence only two a second: under
// 2 % of a core, a screenshot waits half a second at most, and a user's session, never under
// automation, pays nothing.
constexpr const char* kScript = R"JS((function () {
  'use strict';
  var mark = null;
  var wide = false;
  setInterval(function () {
    var root = document.documentElement;
    // A hidden page is not drawn, so its ticks would only cost.
    if (!root || document.hidden) return;
    if (!mark || mark.parentNode !== root) {
      mark = document.createElement('tolvane-repaint-mark');
      mark.setAttribute('aria-hidden', 'true');
      mark.style.cssText = 'position:fixed!important;left:0!important;top:0!important;width:1px!important;' +
        'height:1px!important;margin:0!important;padding:0!important;border:0!important;' +
        'background:transparent!important;pointer-events:none!important;outline:0 solid transparent!important;';
      root.appendChild(mark);
    }
    wide = !wide;
    mark.style.setProperty('outline-width', wide ? '1px' : '0px', 'important');
  }, @TICK_MS@);
})();
)JS";

}  // namespace

void add_repaint_tick(WebKitUserContentManager* content) {
  std::string script(kScript);
  const std::string marker = "@TICK_MS@";
  script.replace(script.find(marker), marker.size(), std::to_string(kRepaintTickMs));
  // Every origin: a reviewer's or a test's screenshot of any page the view shows must answer.
  WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
}

}  // namespace tol_vane_desktop_lib::shell
