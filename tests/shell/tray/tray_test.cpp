// The tray driven over D-Bus as a panel drives it: a private bus, a fake StatusNotifierWatcher,
// and the item's own methods and menu called from another connection.
#include "shell/tray/tray.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_panel.hpp"
#include "hang_limit.hpp"
#include "temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using tol_vane_desktop_lib::shell::ButtonState;
using tol_vane_desktop_lib::shell::MouseButton;
using tol_vane_desktop_lib::shell::Tray;
using tol_vane_desktop_lib::shell::TrayIconEvent;
using tol_vane_desktop_lib::shell::TrayMenuItem;
using tol_vane_desktop_lib::shell::TrayOptions;
using tolvane_test::BusReply;
using tolvane_test::FakePanel;
using tolvane_test::GObjectPtr;
using tolvane_test::GVariantPtr;
using tolvane_test::PrivateBus;

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// A home of its own for the log, and a display for GTK, once per process.
class TrayEnvironment : public ::testing::Environment {
 public:
  // The variables are set before GTK starts, because GTK and GLib read them early and may keep
  // what they found.
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      // Each variable gets a folder named after itself, and env_ holds the settings for as long as
      // the environment lives.
      env_.push_back(std::make_unique<tolvane_test::ScopedEnv>(name, (home_ / name).string()));
    }
    env_.push_back(std::make_unique<tolvane_test::ScopedEnv>("HOME", home_.path().string()));
    // The accessibility bridge would hold the session connection open past the private bus.
    env_.push_back(std::make_unique<tolvane_test::ScopedEnv>("NO_AT_BRIDGE", "1"));
    // Unlike gtk_init, this reports a missing display instead of ending the process, which lets
    // the tests skip themselves.
    has_display = gtk_init_check(nullptr, nullptr);
  }
  static inline bool has_display = false;

 private:
  // Declared before env_, so the folder is destroyed after the settings that point into it.
  tolvane_test::TempDir home_;
  std::vector<std::unique_ptr<tolvane_test::ScopedEnv>> env_;
};
// googletest takes ownership of the environment. Registering it from a global's initializer puts
// it in place before the tests run.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TrayEnvironment);

// A `width` x `height` PNG whose pixels are the given RGBA bytes.
std::vector<std::uint8_t> png(int width, int height, std::vector<guint8> rgba) {
  // The pixbuf borrows the pixel bytes and is given no function to free them, so `rgba`, taken by
  // value, has to live until the image is encoded. Rows are packed, four bytes to a pixel.
  GObjectPtr<GdkPixbuf> image{gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, width,
                                                       height, width * 4, nullptr, nullptr)};
  gchar* buffer = nullptr;
  gsize size = 0;
  // A failed encoding gives an empty vector, which the tray would see as an empty icon.
  if (!gdk_pixbuf_save_to_buffer(image.get(), &buffer, &size, "png", nullptr, nullptr)) return {};
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

// Opaque red, then half-transparent blue.
const std::vector<guint8> kTwoPixels{0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x80};

// The tray's own GtkMenu while it is popped up: the child of a visible popup window.
GtkMenu* shown_menu() {
  GtkMenu* found = nullptr;
  // The list is ours to free, but the windows in it are not.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* window = toplevels; window != nullptr; window = window->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window->data));
    // A GtkMenu keeps its popup window after it is popped down, so visibility is what separates a
    // shown menu from an idle one.
    if (gtk_widget_get_visible(GTK_WIDGET(window->data)) && child != nullptr && GTK_IS_MENU(child)) {
      found = GTK_MENU(child);
    }
  }
  g_list_free(toplevels);
  return found;
}

// What the two handlers received, in order. The handlers hold a reference to it, so it must
// outlive the tray.
struct Recorded {
  std::vector<TrayIconEvent> icon;
  std::vector<std::string> menu;
};

// A complete, valid set of options; tests that need a bad one change a single field afterwards.
TrayOptions options(Recorded& recorded, std::vector<TrayMenuItem> menu) {
  TrayOptions out;
  out.id = "main";
  out.title = "Tolvane";
  out.tooltip = "Tolvane 小助手";
  out.icon_png = png(2, 1, kTwoPixels);
  out.menu = std::move(menu);
  out.on_icon_event = [&recorded](const TrayIconEvent& event) { recorded.icon.push_back(event); };
  // The id arrives as a view, so it is stored as a string that stays valid after the handler
  // returns.
  out.on_menu_event = [&recorded](std::string_view id) { recorded.menu.emplace_back(id); };
  return out;
}

// The first item is disabled and the others are enabled, so a test that compares states sees both
// values.
const std::vector<TrayMenuItem> kMenu{
    {"check_update", "检查更新", false}, {"show_window", "打开主页面", true}, {"quit", "退出", true}};

class TrayOnBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also skips the test body. TearDown still runs, and resetting the empty
    // pointers does nothing.
    if (!TrayEnvironment::has_display) GTEST_SKIP() << "no display for GTK (run under xvfb-run)";
    // The bus comes first: it sets the session address that the tray will look up, and the panel
    // needs that address to connect.
    bus_ = std::make_unique<PrivateBus>();
    panel_ = std::make_unique<FakePanel>(bus_->address());
  }
  void TearDown() override {
    // The reverse of the setup order: the tray lets go of the bus, then the panel closes its
    // connection, and only then does the daemon stop.
    tray_.reset();
    panel_.reset();
    bus_.reset();
  }

  // Creates the tray with the watcher running and waits for it to register.
  void create_registered(std::vector<TrayMenuItem> menu = kMenu) {
    panel_->start_watcher();
    auto created = Tray::create(options(recorded_, std::move(menu)));
    ASSERT_TRUE(created.ok()) << created.error();
    tray_ = std::move(created).value();
    // Registration is a D-Bus call to the fake panel, so it shows up only once the main context
    // has run.
    ASSERT_TRUE(tolvane_test::spin_until([&] { return !panel_->registrations().empty(); }));
    // Later calls go to the name the item announced, as a real panel's would.
    service_ = panel_->registrations().front();
  }

  BusReply call_item(const char* method, GVariant* args) {
    return panel_->call(service_, kItemPath, kItemInterface, method, args);
  }

  // Asks for all of the item's properties at once. The reply is a tuple around one dictionary, so
  // child 0 is taken out. On an error the result is null and the failure is recorded, but callers
  // still have to check before they use it.
  GVariantPtr item_properties() {
    BusReply reply = panel_->call(service_, kItemPath, "org.freedesktop.DBus.Properties", "GetAll",
                                  g_variant_new("(s)", kItemInterface));
    EXPECT_TRUE(reply.value) << reply.error;
    return GVariantPtr{reply.value ? g_variant_get_child_value(reply.value.get(), 0) : nullptr};
  }

  std::string menu_path() {
    GVariantPtr properties = item_properties();
    const gchar* path = "";
    // The lookup succeeds only for an object path; with the property missing or of another type,
    // the path stays empty. The pointer is borrowed from `properties`, and the returned string
    // copies it before they are freed.
    if (properties) g_variant_lookup(properties.get(), "Menu", "&o", &path);
    return path;
  }

  // Reports a click on the exported menu, as a panel that draws the menu itself would. The
  // arguments are the item's number, the kind of event, its data and a timestamp; the click
  // carries only placeholder data.
  BusReply menu_event(const std::string& path, gint32 id) {
    return panel_->call(service_, path.c_str(), kMenuInterface, "Event",
                        g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
  }

  std::unique_ptr<PrivateBus> bus_;
  // Declared after the bus, so it would also be destroyed before it.
  std::unique_ptr<FakePanel> panel_;
  Recorded recorded_;
  std::unique_ptr<Tray> tray_;
  std::string service_;
};

TEST_F(TrayOnBusTest, RegistersUnderItsOwnNameAndReleasesItWhenDestroyed) {
  ASSERT_NO_FATAL_FAILURE(create_registered());
  EXPECT_TRUE(tray_->uses_status_notifier());
  ASSERT_EQ(panel_->registrations().size(), 1u);
  // rfind with position 0 is a prefix test. For process 4321 the name must begin with
  // "org.kde.StatusNotifierItem-4321-", and what follows is left open.
  EXPECT_EQ(service_.rfind("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-", 0), 0u)
      << service_;
  EXPECT_TRUE(panel_->name_has_owner(service_));

  tray_.reset();
  // The release travels over the bus, so the daemon may still list the name for a moment after the
  // tray is gone.
  EXPECT_TRUE(tolvane_test::spin_until([&] { return !panel_->name_has_owner(service_); }));
}

TEST_F(TrayOnBusTest, RegistersAgainWhenThePanelRestarts) {
  ASSERT_NO_FATAL_FAILURE(create_registered());
  // Both calls block without running the default context, so the tray learns of the loss and the
  // return only in the spin that follows.
  panel_->stop_watcher();
  panel_->start_watcher();
  ASSERT_TRUE(tolvane_test::spin_until([&] { return panel_->registrations().size() == 2; }));
  // The item must come back under the same name, not register a second one.
  EXPECT_EQ(panel_->registrations()[1], service_);
}

TEST_F(TrayOnBusTest, PropertiesDescribeAnActiveItemWithAMenu) {
  ASSERT_NO_FATAL_FAILURE(create_registered());
  GVariantPtr properties = item_properties();
  ASSERT_TRUE(properties);

  struct Case {
    const char* name;
    const char* printed;
  };
  // Values are compared as text with type annotations, so a wrong type fails along with a wrong
  // value: an object path prints differently from a string, and an empty array names its element
  // type.
  for (const Case& c :
       {Case{"Category", "'ApplicationStatus'"}, Case{"Id", "'main'"}, Case{"Title", "'Tolvane'"},
        Case{"Status", "'Active'"}, Case{"IconName", "''"}, Case{"ItemIsMenu", "false"},
        Case{"Menu", "objectpath '/MenuBar'"}, Case{"ToolTip", "('', @a(iiay) [], 'Tolvane 小助手', '')"}}) {
    // No type is asked for, so a property of the wrong type still reaches the comparison, where
    // its text shows the difference.
    GVariantPtr value{g_variant_lookup_value(properties.get(), c.name, nullptr)};
    ASSERT_TRUE(value) << c.name;
    gchar* printed = g_variant_print(value.get(), TRUE);
    EXPECT_STREQ(printed, c.printed) << c.name;
    g_free(printed);
  }
}

// The test image is 2 x 1, so each scaled copy is half as high as it is wide: 22 gives 11, 48
// gives 24. The original size comes last.
TEST_F(TrayOnBusTest, IconPixmapHoldsThePanelSizesAndTheImageAsArgbInNetworkOrder) {
  ASSERT_NO_FATAL_FAILURE(create_registered());
  GVariantPtr properties = item_properties();
  ASSERT_TRUE(properties);
  GVariantPtr pixmaps{g_variant_lookup_value(properties.get(), "IconPixmap", G_VARIANT_TYPE("a(iiay)"))};
  ASSERT_TRUE(pixmaps);

  std::vector<std::pair<int, int>> sizes;
  std::vector<std::uint8_t> own;
  for (gsize i = 0; i < g_variant_n_children(pixmaps.get()); ++i) {
    gint32 width = 0;
    gint32 height = 0;
    GVariant* bytes = nullptr;
    // "@ay" hands out a new reference, and `data` points into it, so the bytes must be copied
    // before the unref below.
    g_variant_get_child(pixmaps.get(), i, "(ii@ay)", &width, &height, &bytes);
    gsize length = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &length, 1));
    // Four bytes to a pixel and no row padding: 16 x 8 needs 512.
    EXPECT_EQ(length, static_cast<gsize>(width) * static_cast<gsize>(height) * 4) << width << "x" << height;
    // Width 2 is the unscaled image, the one whose exact bytes are known.
    if (width == 2) own.assign(data, data + length);
    g_variant_unref(bytes);
    sizes.emplace_back(width, height);
  }
  const std::vector<std::pair<int, int>> expected_sizes{{16, 8},  {22, 11}, {24, 12},
                                                        {32, 16}, {48, 24}, {2, 1}};
  EXPECT_EQ(sizes, expected_sizes);
  // Alpha moves to the front. Red goes from ff 00 00 ff to ff ff 00 00, and blue from 00 00 ff 80
  // to 80 00 00 ff; its ff stays whole, so colours are not multiplied by alpha.
  const std::vector<std::uint8_t> argb{0xff, 0xff, 0x00, 0x00, 0x80, 0x00, 0x00, 0xff};
  EXPECT_EQ(own, argb);
}

TEST_F(TrayOnBusTest, PanelClicksReachTheIconHandler) {
  ASSERT_NO_FATAL_FAILURE(create_registered());
  struct Case {
    const char* method;
    // A function rather than a ready value, because a floating variant is used up by the call that
    // takes it; each is made just before its call.
    GVariant* (*args)();
    std::vector<MouseButton> buttons;  // each pressed, then released
    bool menu_shown;
  };
  // Scroll has to be answered without an error although it produces no event.
  const std::vector<Case> cases{
      {"Activate", [] { return g_variant_new("(ii)", 10, 20); }, {MouseButton::Left}, false},
      {"SecondaryActivate", [] { return g_variant_new("(ii)", 10, 20); }, {MouseButton::Middle}, false},
      {"ContextMenu", [] { return g_variant_new("(ii)", 10, 20); }, {MouseButton::Right}, true},
      {"Scroll", [] { return g_variant_new("(is)", 120, "vertical"); }, {}, false},
  };
  for (const Case& c : cases) {
    recorded_.icon.clear();
    BusReply reply = call_item(c.method, c.args());
    // Nothing spins the context between this reply and the checks below, so the handler must have
    // seen the click before the reply arrived.
    EXPECT_TRUE(reply.value) << c.method << ": " << reply.error;

    std::vector<std::pair<MouseButton, ButtonState>> expected;
    // One panel call stands for a whole click, so the handler gets a press and a release, in that
    // order.
    for (MouseButton button : c.buttons) {
      expected.emplace_back(button, ButtonState::Down);
      expected.emplace_back(button, ButtonState::Up);
    }
    std::vector<std::pair<MouseButton, ButtonState>> seen;
    for (const TrayIconEvent& event : recorded_.icon) {
      EXPECT_EQ(event.kind, TrayIconEvent::Kind::Click) << c.method;
      EXPECT_EQ(event.x, 10) << c.method;
      seen.emplace_back(event.button, event.state);
    }
    EXPECT_EQ(seen, expected) << c.method;

    GtkMenu* menu = shown_menu();
    EXPECT_EQ(menu != nullptr, c.menu_shown) << c.method;
    // A menu left open would be found again in the next case, and Scroll expects none.
    if (menu != nullptr) gtk_menu_popdown(menu);
  }
  // Opening the menu is not choosing from it, so the menu handler stays silent throughout.
  EXPECT_TRUE(recorded_.menu.empty());
}

TEST_F(TrayOnBusTest, TheContextMenuOffersTheItemsAndDeliversTheChosenOne) {
  ASSERT_NO_FATAL_FAILURE(create_registered());
  BusReply reply = call_item("ContextMenu", g_variant_new("(ii)", 0, 0));
  ASSERT_TRUE(reply.value) << reply.error;
  GtkMenu* menu = shown_menu();
  ASSERT_NE(menu, nullptr);

  // Pairs of label and sensitivity, so a disabled item must be listed but greyed out, not left
  // out.
  std::vector<std::pair<std::string, bool>> items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* child = children; child != nullptr; child = child->next) {
    items.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(child->data)),
                       gtk_widget_get_sensitive(GTK_WIDGET(child->data)) != FALSE);
  }
  const std::vector<std::pair<std::string, bool>> expected{
      {"检查更新", false}, {"打开主页面", true}, {"退出", true}};
  EXPECT_EQ(items, expected);

  // Fetching the third child is meaningful only if there are exactly three.
  ASSERT_EQ(g_list_length(children), 3u);
  // Activation runs the handlers before it returns, so the result can be checked without spinning.
  gtk_menu_item_activate(GTK_MENU_ITEM(g_list_nth_data(children, 2)));
  g_list_free(children);
  EXPECT_EQ(recorded_.menu, std::vector<std::string>{"quit"});
  gtk_menu_popdown(menu);
}

TEST_F(TrayOnBusTest, ExportedMenuListsTheItemsInOrderWithTheirStates) {
  ASSERT_NO_FATAL_FAILURE(create_registered());
  const std::string path = menu_path();
  ASSERT_FALSE(path.empty());
  // Parent 0 is the root, depth -1 asks for every level, and an empty list of names asks for all
  // properties.
  BusReply reply = panel_->call(service_, path.c_str(), kMenuInterface, "GetLayout",
                                g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  ASSERT_TRUE(reply.value) << reply.error;

  // The reply holds a revision and then the root, and each node holds its number, its properties
  // and its children. So child 1 is the root, and child 2 of that is the item list.
  GVariantPtr root{g_variant_get_child_value(reply.value.get(), 1)};
  GVariantPtr children{g_variant_get_child_value(root.get(), 2)};
  std::vector<std::pair<std::string, bool>> items;
  for (gsize i = 0; i < g_variant_n_children(children.get()); ++i) {
    // Each child comes wrapped in a variant, which has to be opened before its fields can be read.
    GVariantPtr boxed{g_variant_get_child_value(children.get(), i)};
    GVariantPtr child{g_variant_get_variant(boxed.get())};
    GVariantPtr properties{g_variant_get_child_value(child.get(), 1)};
    const gchar* label = "";
    gboolean enabled = TRUE;  // dbusmenu leaves default values out
    g_variant_lookup(properties.get(), "label", "&s", &label);
    g_variant_lookup(properties.get(), "enabled", "b", &enabled);
    items.emplace_back(label, enabled != FALSE);
  }
  const std::vector<std::pair<std::string, bool>> expected{
      {"检查更新", false}, {"打开主页面", true}, {"退出", true}};
  EXPECT_EQ(items, expected);
}

TEST_F(TrayOnBusTest, MenuClicksDeliverTheItemIdentifier) {
  std::vector<TrayMenuItem> menu = kMenu;
  // With all three original items enabled, "check_update" can be delivered too. The extra fourth
  // item is disabled, so number 4 exists but must stay silent, while 99 matches no item at all.
  for (TrayMenuItem& item : menu) item.enabled = true;
  menu.push_back({"later", "稍后", false});
  ASSERT_NO_FATAL_FAILURE(create_registered(menu));
  const std::string path = menu_path();

  // dbusmenu numbers the items from 1 in the order given.
  struct Case {
    gint32 id;
    const char* delivered;  // nullptr: nothing reaches the handler
  };
  for (const Case& c : {Case{1, "check_update"}, Case{2, "show_window"}, Case{3, "quit"}, Case{4, nullptr},
                        Case{99, nullptr}}) {
    // Without this, an id left from the case before would end the wait below at once.
    recorded_.menu.clear();
    BusReply reply = menu_event(path, c.id);
    if (c.delivered != nullptr) {
      EXPECT_TRUE(reply.value) << c.id << ": " << reply.error;
      EXPECT_TRUE(tolvane_test::spin_until([&] { return !recorded_.menu.empty(); }, tolvane_test::kHangLimit)) << c.id;
      // Comparing the whole list also catches a click delivered twice.
      EXPECT_EQ(recorded_.menu, std::vector<std::string>{c.delivered});
    } else {
      // Silence cannot be waited for, so a wrong delivery gets 100 ms to show itself. The reply is
      // not checked, since an error is an acceptable answer to these numbers.
      tolvane_test::spin_for(100ms);
      EXPECT_TRUE(recorded_.menu.empty()) << c.id;
    }
  }
  EXPECT_TRUE(recorded_.icon.empty());
}

TEST_F(TrayOnBusTest, FallsBackToTheStatusIconWithoutAWatcher) {
  // The bus is running but start_watcher was not called, so nobody owns the watcher name. The next
  // checks follow without spinning, so the choice must be made by the time create returns.
  auto created = Tray::create(options(recorded_, kMenu));
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_FALSE(created.value()->uses_status_notifier());
  EXPECT_TRUE(panel_->registrations().empty());
}

TEST(TrayWithoutBus, FallsBackToTheStatusIconWhenNoSessionBusAnswers) {
  if (!TrayEnvironment::has_display) GTEST_SKIP() << "no display for GTK (run under xvfb-run)";
  tolvane_test::TempDir dir;
  // The folder is new, so no socket exists at this path and connecting fails.
  tolvane_test::ScopedEnv address{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus").string()};
  // Declared before the tray, so it is still there when the tray's handlers are destroyed.
  Recorded recorded;
  auto created = Tray::create(options(recorded, kMenu));
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_FALSE(created.value()->uses_status_notifier());
}

TEST(TrayOptionsTest, RejectsWhatCannotBeShown) {
  if (!TrayEnvironment::has_display) GTEST_SKIP() << "no display for GTK (run under xvfb-run)";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> icon;
    std::vector<TrayMenuItem> menu;
    // Only a word to look for in the message, enough to show which option was blamed.
    const char* error_part;
  };
  const std::vector<Case> cases{
      {"no menu", png(2, 1, kTwoPixels), {}, "menu"},
      {"empty icon", {}, kMenu, "icon"},
      {"not an image", {'n', 'o', 't', ' ', 'p', 'n', 'g'}, kMenu, "icon"},
      {"cut-off image",
       [] {
         auto bytes = png(2, 1, kTwoPixels);
         // Half of the file still begins with a valid PNG signature, so the image has to be
         // decoded for the damage to show.
         bytes.resize(bytes.size() / 2);
         return bytes;
       }(),
       kMenu, "icon"},
  };
  for (const Case& c : cases) {
    Recorded recorded;
    // Starts from valid options and replaces the icon, so each case has one fault and the error
    // can only be about that.
    TrayOptions given = options(recorded, c.menu);
    given.icon_png = c.icon;
    auto created = Tray::create(std::move(given));
    ASSERT_FALSE(created.ok()) << c.name;
    EXPECT_NE(created.error().find(c.error_part), std::string::npos) << c.name << ": " << created.error();
  }
}

}  // namespace
