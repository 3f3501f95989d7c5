/*
 * Publishes a tray icon and its menu on the session bus and passes clicks back to the owner.
 * Impl::options is the single store of what is shown: property() builds its replies from it on
 * request, and the setters change it first and then announce that there is something new to read.
 * The menu goes through libdbusmenu, with one item for each entry in the same order. Whenever a
 * tray watcher appears on the bus, on_watcher registers the item with it.
 */
#include "platform/desktop/tray_item.h"

#include <algorithm>

#include <gio/gio.h>
#include <libdbusmenu-glib/dbusmenu-glib.h>

#include "platform/desktop/linux/glib.h"
#include "platform/process.h"

// The item speaks the StatusNotifierItem protocol on the session bus.
namespace belvora::platform::desktop {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";

// GDBus checks calls and property reads against this description before on_call or on_get sees
// them, so a new property needs a line here as well as a case in property().
constexpr const char* kIntrospection = R"xml(
<node><interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="Activate"><arg type="i"/><arg type="i"/></method>
  <method name="SecondaryActivate"><arg type="i"/><arg type="i"/></method>
  <method name="Scroll"><arg type="i"/><arg type="s"/></method>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
</interface></node>)xml";

GVariant* to_pixmaps(const Image& image) {
  std::vector<std::uint8_t> argb = image.rgba;
  for (auto pixel = argb.begin(); pixel != argb.end(); pixel += 4) {
    // Moves alpha from the end of each pixel to the front: the bytes (1, 2, 3, 4) become (4, 1, 2,
    // 3).
    std::rotate(pixel, pixel + 3, pixel + 4);
  }
  // Copies the bytes, so argb may go away when the function returns.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  GVariant* pixmap = g_variant_new("(ii@ay)", image.size, image.size, bytes);
  return g_variant_new_array(nullptr, &pixmap, 1);
}

/// The bus takes nothing but valid UTF-8.
GVariant* to_text(std::string_view text) {
  return g_variant_new_string(util::lossy_utf8(text).c_str());
}

void show_entry(DbusmenuMenuitem* item, const MenuEntry& entry) {
  // A separator has neither label nor state, so set_entry changes nothing on screen for one.
  if (entry.kind == MenuEntry::Kind::kSeparator) {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
    return;
  }
  // A single underscore would mark the access key.
  dbusmenu_menuitem_property_set_variant(item, DBUSMENU_MENUITEM_PROP_LABEL,
                                         to_text(util::replace_all(entry.label, "_", "__")));
  dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED,
                                      entry.enabled ? TRUE : FALSE);
  if (entry.kind == MenuEntry::Kind::kCheck) {
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE,
                                   DBUSMENU_MENUITEM_TOGGLE_CHECK);
    dbusmenu_menuitem_property_set_int(item, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                       entry.checked ? 1 : 0);
  }
}

}  // namespace

struct TrayItem::Impl {
  Impl(Options given, Ref<GDBusConnection> session)
      : options(std::move(given)), bus(std::move(session)) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    // Registration is the first step of publish(). If it failed, or was never tried, neither the
    // watch nor the name exists and there is nothing to undo.
    if (registration == 0) return;
    g_bus_unwatch_name(watch);
    g_bus_unown_name(ownership);
    g_dbus_connection_unregister_object(bus.get(), registration);
    // Other references can keep an item alive after this object, so its handler, which holds a
    // bare `this`, has to go.
    for (const auto& item : items) g_signal_handlers_disconnect_by_data(item.get(), this);
  }

  // The order matters: the object and its menu are in place before the watcher is told the name,
  // because a tray may read them as soon as it hears of the item.
  Result<> publish() {
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static constexpr GDBusInterfaceVTable kCalls{.method_call = on_call, .get_property = on_get};
    CallError error;
    registration = g_dbus_connection_register_object(bus.get(), kItemPath, node->interfaces[0],
                                                     &kCalls, this, nullptr, error.out());
    if (registration == 0) return fail(error.get());
    publish_menu();
    ownership = g_bus_own_name_on_connection(bus.get(), name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                             nullptr, nullptr, nullptr, nullptr);
    // Calls on_watcher if a watcher is already running, and again whenever a new one takes the
    // name. This is how the icon returns after the tray restarts.
    watch = g_bus_watch_name_on_connection(bus.get(), kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                           on_watcher, nullptr, this, nullptr);
    return {};
  }

  /// An entry's id on the bus is its place, counted from 1.
  void publish_menu() {
    const Ref<DbusmenuMenuitem> root(dbusmenu_menuitem_new_with_id(0));
    for (const MenuEntry& entry : options.menu) {
      // Id 0 is the root's, hence the 1 added. The third entry finds two items here and gets id 3,
      // which on_chosen turns back into place 2.
      DbusmenuMenuitem* item = dbusmenu_menuitem_new_with_id(static_cast<int>(items.size()) + 1);
      items.emplace_back(item);
      show_entry(item, entry);
      connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, on_chosen, this);
      dbusmenu_menuitem_child_append(root.get(), item);
    }
    menu.reset(dbusmenu_server_new(kMenuPath));
    dbusmenu_server_set_root(menu.get(), root.get());
  }

  Result<> announce(const char* signal) const {
    CallError error;
    // Without a destination the signal reaches every listener. It carries no value; a tray that
    // wants the new one reads the property again.
    if (g_dbus_connection_emit_signal(bus.get(), nullptr, kItemPath, kInterface, signal, nullptr,
                                      error.out()) == FALSE) {
      return fail(error.get());
    }
    return {};
  }

  // Whatever matches no case is answered as the tooltip. That is the one declared property without
  // a case of its own, and GDBus lets no undeclared one through.
  [[nodiscard]] GVariant* property(std::string_view property) const {
    if (property == "Category") return to_text("ApplicationStatus");
    if (property == "Id") return to_text(options.id);
    if (property == "Title") return to_text(options.title);
    if (property == "Status") return to_text("Active");
    if (property == "IconName") return to_text("");
    if (property == "IconPixmap") return to_pixmaps(options.icon);
    // Tells the tray that a left click is to call Activate instead of opening the menu.
    if (property == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (property == "Menu") return g_variant_new_object_path(kMenuPath);
    // As the tooltip's title, because its description would be read as markup.
    return g_variant_new("(sa(iiay)@ss)", "", nullptr, to_text(options.tooltip), "");
  }

  static GVariant* on_get(GDBusConnection* /*bus*/, const char* /*sender*/, const char* /*path*/,
                          const char* /*interface*/, const char* property, GError** /*error*/,
                          gpointer self) {
    return static_cast<Impl*>(self)->property(property);
  }

  static void on_call(GDBusConnection* /*bus*/, const char* /*sender*/, const char* /*path*/,
                      const char* /*interface*/, const char* method, GVariant* /*arguments*/,
                      GDBusMethodInvocation* call, gpointer self) {
    if (std::string_view(method) == "Activate") guarded(static_cast<Impl*>(self)->options.on_click);
    // Every call gets an empty reply, also the methods that do nothing here, or the caller would
    // wait until its timeout.
    g_dbus_method_invocation_return_value(call, nullptr);
  }

  static void on_chosen(DbusmenuMenuitem* item, guint /*time*/, Impl* self) {
    const auto place = static_cast<std::size_t>(dbusmenu_menuitem_get_id(item) - 1);
    // Looks at the entry as it is now, so a choice that arrives after the entry was disabled has
    // no effect.
    if (self->options.menu[place].enabled) guarded([&] { self->options.on_chosen(place); });
  }

  static void on_watcher(GDBusConnection* bus, const char* /*name*/, const char* /*owner*/,
                         gpointer self) {
    // Nobody waits for the reply: without a callback, a refusal by the watcher goes unnoticed.
    g_dbus_connection_call(bus, kWatcher, "/StatusNotifierWatcher", kWatcher,
                           "RegisterStatusNotifierItem",
                           g_variant_new("(s)", static_cast<Impl*>(self)->name.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  Options options;
  Ref<GDBusConnection> bus;
  // Process 4242 gets "org.kde.StatusNotifierItem-4242-1". The last number is fixed, so a second
  // item in the same process would ask for the same name.
  std::string name = fmt::format("{}-{}-1", kInterface, own_process_id());
  std::vector<Ref<DbusmenuMenuitem>> items;
  Ref<DbusmenuServer> menu;
  guint registration = 0;
  guint ownership = 0;
  guint watch = 0;
};

Result<std::unique_ptr<TrayItem>> TrayItem::create(Options options) {
  CallError error;
  Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  if (!bus) return fail(error.get().context("connecting to the session bus"));
  // By default the loss of the bus would end the program.
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  auto impl = std::make_unique<Impl>(std::move(options), std::move(bus));
  // On failure impl is destroyed on the way out, with registration still 0.
  BV_TRY(impl->publish());
  return std::unique_ptr<TrayItem>(new TrayItem(std::move(impl)));
}

TrayItem::TrayItem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TrayItem::~TrayItem() = default;

Result<> TrayItem::set_icon(Image icon) {
  // Stored before the signal goes out, so that a tray that answers at once reads the new icon. If
  // the signal fails, the new icon stays stored.
  impl_->options.icon = std::move(icon);
  return impl_->announce("NewIcon");
}

Result<> TrayItem::set_tooltip(std::string tooltip) {
  impl_->options.tooltip = std::move(tooltip);
  return impl_->announce("NewToolTip");
}

const MenuEntry& TrayItem::entry(std::size_t place) const {
  return impl_->options.menu.at(place);
}

void TrayItem::set_entry(std::size_t place, MenuEntry entry) {
  // at() throws for a place outside the menu, before anything has changed. Items and menu have the
  // same length, so the plain index below is then in range. show_entry only sets properties and
  // removes none: an entry that was a check entry would keep its mark as a plain one.
  show_entry(impl_->items.at(place).get(), entry);
  impl_->options.menu[place] = std::move(entry);
}

}  // namespace belvora::platform::desktop
