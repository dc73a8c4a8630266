// The web view's right-click menu keeps editing and copying and drops page navigation; the
// inspector only where asked for; separators never lead, trail or double.
#include "shell/context_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane_test {
namespace {

namespace shell = tol_vane_desktop_lib::shell;

// WebKitGTK gives separators this action, so a flat list of actions can describe a whole menu,
// dividers included.
constexpr auto kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// `menu` goes in and `expected` is what survives, both in display order, so a case checks order
// and separators as well as which actions stay.
struct MenuCase {
  std::string name;
  std::vector<WebKitContextMenuAction> menu;
  // The first two cases share one menu and differ only here, so the flag alone decides whether the
  // inspector stays.
  bool inspect;
  std::vector<WebKitContextMenuAction> expected;
};

// Turns the mask from kept_menu_items into the surviving actions. The answer goes by position
// because separators share one action, so an action alone could not say which of them is kept.
std::vector<WebKitContextMenuAction> kept(const MenuCase& c) {
  const std::vector<bool> keep = shell::kept_menu_items(c.menu, c.inspect);
  std::vector<WebKitContextMenuAction> out;
  for (std::size_t i = 0; i < c.menu.size(); ++i) {
    // at() throws when the mask is shorter than the menu, so the test fails instead of reading
    // past the end.
    if (keep.at(i)) out.push_back(c.menu[i]);
  }
  return out;
}

TEST(ContextMenu, KeepsEditingAndDropsNavigation) {
  // Separators are judged after the drops, not before. In "selected text", taking out go-back and
  // reload leaves two separators side by side between copy and select-all, and one must remain. In
  // "the page itself" the four navigation items go, so the separator would lead: with the
  // inspector kept it still disappears, and without it the menu ends up empty.
  const std::vector<MenuCase> cases = {
      {"the page itself",
       {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_STOP,
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
       false,
       {}},
      {"the page itself in a development build",
       {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_STOP,
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
       true,
       {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT}},
      {"a text field",
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
        WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
        WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, WEBKIT_CONTEXT_MENU_ACTION_UNICODE, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
       false,
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
        WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
        WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, WEBKIT_CONTEXT_MENU_ACTION_UNICODE}},
      {"selected text",
       {WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
       false,
       {WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL}},
      {"a link and an image",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
        kSeparator, WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD},
       false,
       {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
        kSeparator, WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD}},
      {"a frame, a video and an audio element",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW},
       false,
       {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY}},
      {"separators around nothing",
       {kSeparator, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_PASTE, kSeparator},
       false,
       {WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_PASTE}},
  };
  for (const MenuCase& c : cases) {
    // The actions print as bare numbers on a failure, so the name is what identifies the case.
    // EXPECT lets the remaining cases run.
    EXPECT_EQ(kept(c), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvane_test
