/*
 * Runs the real program against a private session bus or a private X display and checks what a
 * user of the desktop would see. Panel plays the tray's host: it claims the watcher name, waits
 * for the program to register its item, then reads properties and sends menu events over D-Bus.
 * The Window tests look at the display through xdotool and steer the program through its HTTP
 * interface. Effects arrive from another process, so most checks poll or wait for a log line.
 */
#include "support/program/desktop.h"

#include <gio/gio.h>

#include "platform/desktop/linux/glib.h"
#include "support/program/program.h"
#include "support/testing.h"
#include "util/version.h"

namespace belvora::main {
namespace {

using test::DesktopService;
using test::eventually;
using test::Program;
using testing::HasSubstr;

/// The desktop's side of the tray.
class Panel {
 public:
  /// The menu's ids.
  enum Item {
    kSidebar = 1,
    kDashboard,
    kRefresh,
    // The ids count the menu from top to bottom with its separators, which take 4 and 9; hence the
    // jumps to 5 here and to 10 for kQuit. A new entry in the middle shifts the ids after it.
    kUpdate = 5,
    kData,
    kLogs,
    kAutostart,
    kQuit = 10
  };

  // Opens a connection of its own instead of the process-wide shared one, so that two panels are
  // two separate clients of the bus. Throws when no item with a filled menu turns up in time.
  explicit Panel(const DesktopService& bus)
      : bus_(g_dbus_connection_new_for_address_sync(
            bus.address().c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr)) {
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.kde.StatusNotifierWatcher'>"
        "<method name='RegisterStatusNotifierItem'><arg type='s'/></method></interface></node>",
        nullptr);
    static constexpr GDBusInterfaceVTable kCalls{.method_call = on_register};
    // The object has to exist before the name is requested: a program that sees the name appear
    // may register at once, and its call would otherwise find nothing.
    g_dbus_connection_register_object(bus_.get(), "/StatusNotifierWatcher", node->interfaces[0],
                                      &kCalls, this, nullptr, nullptr);
    call("org.freedesktop.DBus", "/", "org.freedesktop.DBus", "RequestName",
         "('org.kde.StatusNotifierWatcher', @u 0)");
    const bool ready = eventually([&] {
      // GLib delivers incoming calls through the main context, and no loop runs in the test, so
      // on_register is called only from here. FALSE keeps the step from blocking when nothing has
      // arrived.
      g_main_context_iteration(nullptr, FALSE);
      return !item_.empty() && layout().contains("Belvora");
    });
    if (!ready) throw std::runtime_error("no tray item has registered");
  }
  // Closing the connection also gives up the watcher name, which to the program looks like a panel
  // that has gone.
  ~Panel() { g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr); }

  std::string property(std::string_view name) {
    return call(item_, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                fmt::format("('org.kde.StatusNotifierItem', '{}')", name));
  }
  // Starts at the root, id 0, and -1 asks for all levels below it.
  std::string layout() { return menu("GetLayout", "(0, -1, ['label', 'type'])"); }
  // The answer is a tuple that holds one variant, hence the odd text. A failed call gives an empty
  // text and so reads as not checked.
  bool is_autostart_checked() {
    return menu("GetProperty", fmt::format("({}, 'toggle-state')", +kAutostart)) == "(<1>,)";
  }
  // The plus turns the enumerator into an int, which fmt can print.
  void choose(Item item) { menu("Event", fmt::format("({}, 'clicked', <0>, @u 0)", +item)); }
  void click() {
    call(item_, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", "(0, 0)");
  }

 private:
  static void on_register(GDBusConnection*, const char*, const char*, const char*, const char*,
                          GVariant* arguments, GDBusMethodInvocation* invocation, gpointer self) {
    const char* name = nullptr;
    // "&s" only lends a pointer into arguments; the assignment to the std::string makes the copy
    // that outlives this call.
    g_variant_get(arguments, "(&s)", &name);
    static_cast<Panel*>(self)->item_ = name;
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  std::string menu(const char* method, const std::string& arguments) {
    return call(item_, "/MenuBar", "com.canonical.dbusmenu", method, arguments);
  }

  /// Arguments and answer are in GVariant's text form; a failure gives no text.
  std::string call(const std::string& name, const char* path, const char* interface,
                   const char* method, const std::string& arguments) {
    // g_variant_new_parsed takes a format string, so a percent sign in the arguments would be read
    // as a placeholder. The call blocks for up to two minutes and does not dispatch on_register
    // meanwhile.
    g_autoptr(GVariant) answer = g_dbus_connection_call_sync(
        bus_.get(), name.c_str(), path, interface, method, g_variant_new_parsed(arguments.c_str()),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 120'000, nullptr, nullptr);
    // Both branches yield memory from GLib's allocator, as g_autofree frees whichever it gets.
    g_autofree char* text = answer != nullptr ? g_variant_print(answer, FALSE) : g_strdup("");
    return text;
  }

  platform::desktop::Ref<GDBusConnection> bus_;
  std::string item_;
};

// Each test has a session bus to itself, so a real panel of the person running it never sees the
// item.
struct Tray : testing::Test {
  Tray() { home.environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address(); }

  DesktopService bus = DesktopService::session_bus();
  test::Home home;
};

TEST_F(Tray, ShowsTheStatusAndItsMenuToEveryPanelThatAppears) {
  Program program(home);
  ASSERT_TRUE(home.logs("tray icon ready"));
  {
    // Comes and goes before the second panel starts, so the program must register its item again
    // when the name returns.
    const Panel crashed(bus);
  }
  Panel panel(bus);

  EXPECT_THAT(
      panel.layout(),
      testing::ContainsRegex(fmt::format(
          "Seitenleiste.*Belvora öffnen.*Preise jetzt erfassen.*separator.*Version {} – nach "
          "Updates suchen.*Datenordner öffnen.*Protokolle öffnen.*Beim Anmelden starten.*"
          "separator.*Belvora beenden",
          kVersion)));
  const json::Value status = program.get("/api/status").json();
  EXPECT_THAT(panel.property("ToolTip"), HasSubstr(status["headline"].get<std::string>()));
  const bool red = status["severity"] == "red";
  // The pixels are sent as alpha, red, green, blue: 0xb4, 0x53, 0x09 is 180, 83, 9, the amber
  // tile, and 0xb9, 0x1c, 0x1c is the red one.
  EXPECT_THAT(panel.property("IconPixmap"),
              HasSubstr(red ? "0xff, 0xb9, 0x1c, 0x1c" : "0xff, 0xb4, 0x53, 0x09"));
  EXPECT_EQ(program.quit(), 0);
}

TEST_F(Tray, EachItemDoesItsWork) {
  Program program(home);
  Panel panel(bus);
  // The start itself opens a page. Waiting for it keeps that record from being taken for the first
  // item's work.
  ASSERT_TRUE(eventually([&] { return home.opened().ends_with("dashboard.html\n"); }));
  // Deletes the record of the previous action first, then waits for a line break, which marks a
  // complete entry. A timeout is not reported here but shows in the caller's comparison.
  const auto opened_by = [&](const std::function<void()>& act) {
    std::filesystem::remove(home.path() / "opened");
    act();
    std::ignore = eventually([&] { return home.opened().ends_with('\n'); });
    return util::replace_all(home.opened(), home.data_dir().string(), "data");
  };
  const auto opened_by_item = [&](Panel::Item item) {
    return opened_by([&] { panel.choose(item); });
  };

  EXPECT_EQ(opened_by([&] { panel.click(); }), "data/open-sidebar.html\n");
  EXPECT_EQ(opened_by_item(Panel::kSidebar), "data/open-sidebar.html\n");
  EXPECT_EQ(opened_by_item(Panel::kDashboard), "data/open-dashboard.html\n");
  EXPECT_EQ(opened_by_item(Panel::kUpdate), "data/open-dashboard.html\n");
  EXPECT_EQ(opened_by_item(Panel::kData), "data\n");
  EXPECT_EQ(opened_by_item(Panel::kLogs), "data/logs\n");
  EXPECT_EQ(program.get("/api/update").json()["opened"], 2);

  panel.choose(Panel::kRefresh);
  EXPECT_TRUE(home.logs("manual refresh requested"));
  EXPECT_TRUE(home.logs("collection finished"));

  panel.choose(Panel::kAutostart);
  EXPECT_TRUE(home.logs("could not change the autostart setting error=TestInstance"));
  EXPECT_FALSE(panel.is_autostart_checked());
  EXPECT_FALSE(exists(home.config_dir() / "autostart"));

  panel.choose(Panel::kQuit);
  EXPECT_EQ(program.wait(), 0);
}

TEST_F(Tray, AnInstalledCopyStartsAtSignInUntilThatIsSwitchedOff) {
  // An installed copy without BV_DATA_DIR is what differs from the test above, where the change is
  // refused with TestInstance.
  home.install();
  home.environment.erase("BV_DATA_DIR");
  const auto entry = home.config_dir() / "autostart/belvora.desktop";
  {
    Program program(home);
    Panel panel(bus);
    EXPECT_TRUE(panel.is_autostart_checked());
    EXPECT_THAT(test::read_file(entry), HasSubstr(home.program.string()));

    panel.choose(Panel::kAutostart);
    EXPECT_TRUE(eventually([&] { return !panel.is_autostart_checked(); }));
    EXPECT_EQ(program.quit(), 0);
    EXPECT_THAT(test::read_file(home.data_dir() / "config.toml"), HasSubstr("autostart = false"));
  }
  // A second run shows that the choice was read back from the configuration and that the start
  // does not create the entry again.
  Program program(home);
  EXPECT_TRUE(home.logs("autostart entry checked outcome=Off"));
  EXPECT_FALSE(exists(entry));
}

struct Window : testing::Test {
  Window() { home.environment["DISPLAY"] = display.address(); }

  /// Where the visible window lies; empty when there is none.
  [[nodiscard]] std::string geometry() const {
    return xdotool(display,
                   {"search", "--onlyvisible", "--name", "^Belvora$", "getwindowgeometry"});
  }
  [[nodiscard]] bool appears() const {
    return eventually([&] { return !geometry().empty(); });
  }
  [[nodiscard]] bool vanishes() const {
    return eventually([&] { return geometry().empty(); });
  }

  DesktopService display = DesktopService::display();
  test::Home home;
};

TEST_F(Window, OpensCentredAndFollowsCommandsAndASecondLaunch) {
  Program program(home);
  program.port();
  ASSERT_TRUE(appears());
  // Centred follows from the numbers: 110 + 1380 + 110 and 50 + 900 + 50 fill a screen of 1600 by
  // 1000.
  EXPECT_THAT(geometry(), testing::AllOf(HasSubstr("110,50"), HasSubstr("1380x900")));

  program.post("/api/window", R"({"action":"toggle"})");
  EXPECT_TRUE(vanishes());
  program.post("/api/window", R"({"action":"toggle"})");
  EXPECT_TRUE(appears());
  program.post("/api/prefs", R"({"theme":"light"})");
  program.post("/api/window", R"({"action":"hide"})");
  EXPECT_TRUE(vanishes());
  // The second process ends with 0 at once, and the hidden window of the first one comes back.
  EXPECT_EQ(Program(home).wait(), 0);
  EXPECT_TRUE(appears());

  EXPECT_EQ(program.quit(), 0);
  // With a window of its own, the program opens no page in the browser.
  EXPECT_EQ(home.opened(), "");
  EXPECT_THAT(program.errors(), testing::Not(HasSubstr("CRITICAL")));
}

TEST_F(Window, AFatalErrorWaitsInABoxWithTheLogWritten) {
  std::filesystem::create_directory(home.data_dir() / "belvora.db");
  Program program(home);
  ASSERT_TRUE(appears());
  // The log is read while the box is still open, which proves that the error was written before
  // anyone dismissed it.
  EXPECT_THAT(home.log(), HasSubstr("fatal startup error"));
  // Window 0 stands for whichever has the focus, so the box must be focused, and --sync waits for
  // that, before Escape is sent.
  xdotool(display, {"search", "--onlyvisible", "--name", "^Belvora$", "windowfocus", "--sync",
                    "key", "--window", "0", "Escape"});
  EXPECT_EQ(program.wait(), 3);
}

}  // namespace
}  // namespace belvora::main
