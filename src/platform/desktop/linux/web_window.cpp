/*
 * Embeds a WebKit view in a GTK window and ties it to one origin. The constructor connects the
 * callbacks in Impl and adds the script before it loads the first page. is_own is the common test:
 * navigation is judged by the address asked for, clipboard requests and messages by the address
 * the view shows. The callbacks hold a bare pointer to Impl, and the owner's functions run through
 * guarded, since they are called from C code.
 */
#include "platform/desktop/web_window.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/desktop/linux/glib.h"

namespace belvora::platform::desktop {
namespace {

// The handler name "ipc" has to match the one the constructor registers and the detail of the
// signal it connects. String() turns whatever a page passes into text.
constexpr const char* kIpcScript =
    "window.ipc = { postMessage: function (text) { "
    "window.webkit.messageHandlers.ipc.postMessage(String(text)); } };\n";

Ref<GdkPixbuf> to_pixbuf(const Image& image) {
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  Ref<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.size,
                                                  image.size, image.size * 4));
  // The pixbuf holds its own reference to the bytes, which are a copy of the image.
  g_bytes_unref(bytes);
  return pixbuf;
}

// The view keeps the context and data manager alive after the local references end. It is returned
// with a floating reference, which the window takes over when the constructor adds the view to it.
WebKitWebView* new_view(const std::filesystem::path& data_folder) {
  const Ref<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", (data_folder / "data").c_str(), "base-cache-directory",
      (data_folder / "cache").c_str(), nullptr));
  // A proxy has no business with loopback, and would learn the addresses asked for.
  webkit_website_data_manager_set_network_proxy_settings(
      data.get(), WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
  const Ref<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context.get()));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // Saves about 80 MB, and the interface has nothing that needs it.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return view;
}

/// WebKit has a setting for neither.
void switch_off_menu_and_zoom(WebKitWebView* view) {
  connect(
      view, "context-menu",
      [](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
         gpointer) -> gboolean { return TRUE; },
      nullptr);
  connect(
      view, "event",
      [](GtkWidget*, GdkEvent* event, gpointer) -> gboolean {
        // TRUE stops the event here; other events go on to WebKit.
        return event->type == GDK_TOUCHPAD_PINCH ? TRUE : FALSE;
      },
      nullptr);
  // WebKit's own gesture for touch screens, found by the key under which WebKit stores it. When
  // nothing is stored there, this step is skipped.
  if (gpointer pinch = g_object_get_data(G_OBJECT(view), "wk-view-zoom-gesture")) {
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(pinch), GTK_PHASE_NONE);
  }
}

}  // namespace

struct WebWindow::Impl {
  explicit Impl(Options given) : options(std::move(given)), view(new_view(options.data_folder)) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    // The handlers go first, while the view still exists: destroying the window destroys the view
    // too, and content() asks the view for its manager.
    g_signal_handlers_disconnect_by_data(content(), this);
    g_signal_handlers_disconnect_by_data(view, this);
    gtk_widget_destroy(window);
  }

  [[nodiscard]] WebKitUserContentManager* content() const {
    return webkit_web_view_get_user_content_manager(view);
  }
  [[nodiscard]] bool is_own(const char* address) const {
    return address != nullptr && std::string_view(address).starts_with(options.origin + '/');
  }
  [[nodiscard]] bool shows_own_page() const { return is_own(webkit_web_view_get_uri(view)); }

  /// The script checks the origin itself because WebKit's address patterns know no ports.
  void inject_script() const {
    // kIpcScript comes first, so options.script can already use window.ipc. Both stand inside the
    // block of the `if`: what the script declares with let or const is not visible to the page.
    // The closing brace follows the script directly, so the script must not end in a // comment
    // without a line break.
    const auto text = fmt::format("if (location.origin === {}) {{\n{}{}}}\n",
                                  util::quote(options.origin), kIpcScript, options.script);
    WebKitUserScript* script =
        webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content(), script);
    webkit_user_script_unref(script);
  }

  static gboolean on_navigation(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, Impl* self) {
    // Only the opening of pages is judged here. FALSE leaves a decision to WebKit, while TRUE says
    // that it has been made.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Every frame begins as a blank page.
    if (self->is_own(address) || g_strcmp0(address, "about:blank") == 0) return FALSE;
    webkit_policy_decision_ignore(decision);
    guarded([] { BV_DEBUG("the window stays away from a page of another origin"); });
    return TRUE;
  }

  static gboolean on_permission(WebKitWebView* /*view*/, WebKitPermissionRequest* request,
                                Impl* self) {
    // Requests of other kinds, or from another page, are left to WebKit, which denies them by
    // default.
    if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request) || !self->shows_own_page()) return FALSE;
    webkit_permission_request_allow(request);
    return TRUE;
  }

  static void on_message(WebKitUserContentManager* /*content*/, WebKitJavascriptResult* message,
                         Impl* self) {
    if (!self->shows_own_page()) return;
    // The text is freed when this function returns, so on_message must copy what it wants to keep.
    g_autofree char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
    if (text != nullptr) guarded([&] { self->options.on_message(text); });
  }

  static void on_scale(GObject* /*window*/, GParamSpec* /*property*/, Impl* self) {
    guarded(self->options.on_scale_changed);
  }

  // Declared before view, because new_view reads the data folder from here.
  Options options;
  /// Owned by the window.
  WebKitWebView* view;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  Ref<GtkCssProvider> style{gtk_css_provider_new()};
};

WebWindow::WebWindow(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
  GtkWidget* window = impl_->window;
  WebKitWebView* view = impl_->view;
  gtk_window_set_title(GTK_WINDOW(window), impl_->options.title.c_str());
  gtk_window_set_icon(GTK_WINDOW(window), to_pixbuf(impl_->options.icon).get());
  gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                 GTK_STYLE_PROVIDER(impl_->style.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  place(impl_->options.rect);
  set_look(impl_->options.look);

  // Hides the window and returns TRUE, which keeps GTK from destroying it.
  connect(window, "delete-event", gtk_widget_hide_on_delete, nullptr);
  connect(window, "notify::scale-factor", Impl::on_scale, impl_.get());
  connect(view, "decide-policy", Impl::on_navigation, impl_.get());
  connect(view, "permission-request", Impl::on_permission, impl_.get());
  connect(impl_->content(), "script-message-received::ipc", Impl::on_message, impl_.get());
  // Registered only after the signal is connected, so that no message can arrive without a
  // receiver.
  webkit_user_content_manager_register_script_message_handler(impl_->content(), "ipc");
  switch_off_menu_and_zoom(view);
  impl_->inject_script();

  // Comes after the handlers and the script, so that they apply to the first page as well.
  webkit_web_view_load_uri(view, impl_->options.start_address.c_str());
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

WebWindow::~WebWindow() {
  hide();
  // Hiding only queues a request to the display. It is sent now because the main loop may not run
  // again.
  gdk_display_flush(gdk_display_get_default());
}

void WebWindow::show() {
  gtk_window_deiconify(GTK_WINDOW(impl_->window));
  gtk_window_present(GTK_WINDOW(impl_->window));
}

void WebWindow::hide() {
  gtk_widget_hide(impl_->window);
}

bool WebWindow::is_visible() const {
  return gtk_widget_get_visible(impl_->window) != FALSE;
}

void WebWindow::place(const Rect& rect) {
  const int scale = gtk_widget_get_scale_factor(impl_->window);
  // Converts physical pixels to GTK's logical ones and drops the remainder: at scale 2, a width of
  // 801 becomes 400. GTK accepts no size below 1, which a tiny or empty rect would give.
  gtk_window_resize(GTK_WINDOW(impl_->window), std::max(rect.width / scale, 1),
                    std::max(rect.height / scale, 1));
  gtk_window_move(GTK_WINDOW(impl_->window), rect.x / scale, rect.y / scale);
}

void WebWindow::set_look(const Look& look) {
  // This setting belongs to the whole process, so it also changes other GTK windows, such as the
  // error box.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               look.dark ? TRUE : FALSE, nullptr);
  const auto [red, green, blue] = look.background;
  const auto css = fmt::format("window {{ background-color: rgb({}, {}, {}); }}", red, green, blue);
  // Replaces the rule loaded before, so repeated calls do not add up.
  gtk_css_provider_load_from_data(impl_->style.get(), css.c_str(), -1, nullptr);
  // The view paints its own background over the window's, so it needs the colour too, as
  // fractions: 51 becomes 0.2.
  const GdkRGBA colour{red / 255.0, green / 255.0, blue / 255.0, 1};
  webkit_web_view_set_background_color(impl_->view, &colour);
}

}  // namespace belvora::platform::desktop
