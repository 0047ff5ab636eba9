#include "app_window.hpp"

#include <string>

#include "key_order.hpp"
#include "menu_bar.hpp"
#include "orlumi/desktop/permissions.hpp"
#include "orlumi/desktop/serve_asset.hpp"

namespace orlumi::desktop {

using json::Json;

namespace {

// What the window's callbacks need; lives as long as the window.
struct WindowState {
  const AppContext* context;
  ShellSession* session;
  MainQueue* queue;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  /// When the oldest script sent after a close request that the page has not
  /// yet run was sent (monotonic microseconds); 0 when it ran them all.
  gint64 unanswered_since = 0;
  /// Whether the page's process has gone (until a new page is loaded).
  bool page_gone = false;
};

// Where the window keeps its state.
constexpr const char* kStateKey = "orlumi-window-state";

// A page that has run none of the scripts sent to it for this long is taken
// for hung: it cannot answer a close request.
constexpr gint64 kPageSilence = 5 * G_USEC_PER_SEC;

}  // namespace

PushFn page_pusher(MainQueue& queue, const ShellWindow& shell) {
  return [&queue, &shell](Json push) {
    std::string script = "window.__orlumiPush&&window.__orlumiPush(" + json::to_text(push) + ")";
    queue.post([&shell, script = std::move(script)] {
      if (shell.view != nullptr) {
        webkit_web_view_evaluate_javascript(shell.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
      }
    });
  };
}

static bool is_own_page(std::string_view uri) { return orlumi::desktop::is_own_page(uri, kOrigin); }

static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* state = static_cast<const WindowState*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  AssetResponse response = serve_asset(*state->context, kOrigin, uri);
  if (response.status != 200) {
    g_critical("%s", response.body.c_str());
  } else if (response.served != response.requested) {
    g_debug("asset %s served as %s", response.requested.c_str(), response.served.c_str());
  } else {
    g_debug("asset %s", response.served.c_str());
  }
  const auto size = static_cast<gssize>(response.body.size());
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer owned) {
    delete static_cast<std::string*>(owned);
  }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Type") {
      webkit_uri_scheme_response_set_content_type(answer, value.c_str());
    }
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
}

// A command from the page: the JSON text of {cmd, args}; the answer envelope
// goes back as text through the reply.
static gboolean on_invoke(WebKitUserContentManager* /*manager*/, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  const char* page = state->view != nullptr ? webkit_web_view_get_uri(state->view) : nullptr;
  if (page == nullptr || !is_own_page(page)) {
    webkit_script_message_reply_return_error_message(reply, "commands are accepted only from the app's own page");
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "invalid request: expected the JSON text of {cmd, args}");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  const std::string request(text);
  g_free(text);

  JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  webkit_script_message_reply_ref(reply);
  MainQueue* queue = state->queue;
  state->session->handle(request, [queue, context, reply](Json envelope) {
    queue->post([context, reply, text = json::to_text(envelope)] {
      JSCValue* answer = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, answer);
      g_object_unref(answer);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  });
  return TRUE;
}

// The page never leaves orlumi://localhost/: links to the web open in the
// system browser when the user followed them, everything else is dropped.
static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer /*data*/) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool frame_only = uri == "about:blank" || uri == "about:srcdoc";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && (is_own_page(uri) || frame_only)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  const bool web_link = uri.starts_with("https://") || uri.starts_with("http://") || uri.starts_with("mailto:");
  if (web_link && webkit_navigation_action_is_user_gesture(action)) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    gtk_show_uri_on_window(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, uri.c_str(), GDK_CURRENT_TIME,
                           nullptr);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The studio records from the microphone, and only the app's own page may; nothing else is granted.
static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer /*data*/) {
  bool allow = false;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    const char* page = webkit_web_view_get_uri(view);
    allow = page != nullptr && grants_media_capture(page, kOrigin, webkit_user_media_permission_is_for_audio_device(media),
                                                    webkit_user_media_permission_is_for_video_device(media));
  } else if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request) || WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    allow = true;
  }
  if (allow) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

static void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    // A new page: the old one's event handlers are gone with it.
    auto* state = static_cast<WindowState*>(data);
    state->session->reset_listeners();
    state->page_gone = false;
  }
}

// The page is gone with its process: its listeners too, so that a close
// request no longer waits for it, and the keys it held (a Ctrl+Q pressed as
// it went) act without it.
static void on_web_process_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason /*reason*/,
                                      gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  state->session->reset_listeners();
  state->page_gone = true;
  release_held_accelerators(state->window);
}

static void quit_program() { g_application_quit(g_application_get_default()); }

// Whether the page can still answer a close request: its process runs and
// keeps running the scripts it is sent.
static bool page_answers(const WindowState& state) {
  if (!webkit_web_view_get_is_web_process_responsive(state.view)) {
    return false;
  }
  return state.unanswered_since == 0 || g_get_monotonic_time() - state.unanswered_since < kPageSilence;
}

// Sends the page an empty script behind a close request or a key sent through
// it: its answer shows that the page still runs what it is sent.
static void probe_page(WindowState* state) {
  if (state->unanswered_since != 0) {
    return;  // the earlier probe still waits; the silence counts from it
  }
  state->unanswered_since = g_get_monotonic_time();
  // The window holds the state; the reference keeps both until the answer.
  GtkWindow* window = GTK_WINDOW(g_object_ref(state->window));
  state->queue->post([state, window] {
    webkit_web_view_evaluate_javascript(
        state->view, "0", -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
          if (value != nullptr) {
            g_object_unref(value);
          }
          auto* owner = static_cast<GtkWindow*>(data);
          static_cast<WindowState*>(g_object_get_data(G_OBJECT(owner), kStateKey))->unanswered_since = 0;
          g_object_unref(owner);
        },
        window);
  });
}

// Closing the window, Quit (its menu item and Ctrl+Q) and the window
// manager's close are one request. The page is asked first, so that no
// unsaved note is lost: it offers to save them and then closes the window
// itself ("plugin:window|destroy"). A page that cannot answer (it does not
// listen, its process has gone or hangs) never keeps the window open: the
// program then quits at once.
static gboolean on_delete_event(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  if (page_answers(*state) && state->session->request_close()) {
    probe_page(state);
  } else {
    quit_program();
  }
  return TRUE;
}

static WebKitWebContext* make_web_context(WindowState* state) {
  // Persistent storage under the user's folders: local storage survives restarts.
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), "orlumi", nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "orlumi", nullptr);
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);

  const std::string scheme(kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request, state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return context;
}

static WebKitSettings* make_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_webaudio(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_mediasource(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
#ifdef ORLUMI_DEVELOPER_BUILD
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#else
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#endif
  return settings;
}

Expected<ShellWindow> build_main_window(GtkApplication* app, const AppContext& context, ShellSession& session,
                                        MainQueue& queue) {
  const WindowSpec& spec = context.window;
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<gint>(spec.width), static_cast<gint>(spec.height));
  GdkGeometry limits{};
  limits.min_width = static_cast<gint>(spec.min_width);
  limits.min_height = static_cast<gint>(spec.min_height);
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(window), spec.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window), spec.decorations);
  gtk_window_set_deletable(GTK_WINDOW(window), spec.closable);
  gtk_window_set_keep_above(GTK_WINDOW(window), spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), spec.skip_taskbar);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), spec.focus);
  if (spec.center) {
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  }

  auto* state = new WindowState{&context, &session, &queue, GTK_WINDOW(window)};
  g_object_set_data_full(G_OBJECT(window), kStateKey, state,
                         [](gpointer owned) { delete static_cast<WindowState*>(owned); });

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::invoke", G_CALLBACK(on_invoke), state);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, "invoke", nullptr)) {
    gtk_widget_destroy(window);
    g_object_unref(content);
    return unexpected(std::string("the command handler could not be registered"));
  }
  WebKitWebContext* web_context = make_web_context(state);
  WebKitSettings* settings = make_settings();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(web_context);
  state->view = view;
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), state);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), state);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), state);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), state);
  // Once the page has settled its unsaved notes it closes the window; the
  // answer to its call leaves first.
  session.set_close_window([&queue] { queue.post(quit_program); });

  GtkAccelGroup* accel = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(window), accel);
  g_object_unref(accel);
  auto menu = build_app_menu(GTK_WINDOW(window), view, accel,
                             [&session](std::string_view item_id) { session.menu_event(item_id); });
  if (!menu) {
    gtk_widget_destroy(GTK_WIDGET(view));
    gtk_widget_destroy(window);
    return unexpected(std::move(menu).error());
  }
  const auto page_takes_keys = [state] {
    if (state->page_gone || !page_answers(*state)) {
      return false;
    }
    probe_page(state);
    return true;
  };
  if (!order_accelerators_after_typed_keys(GTK_WINDOW(window), view, webkit_web_view_get_user_content_manager(view),
                                           accel, page_takes_keys)) {
    gtk_widget_destroy(*menu);
    gtk_widget_destroy(GTK_WIDGET(view));
    gtk_widget_destroy(window);
    return unexpected(std::string("the key channel could not be registered"));
  }
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), *menu, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);

  const std::string start = std::string(kOrigin) + "/" + spec.url;
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_grab_focus(GTK_WIDGET(view));
  return ShellWindow{GTK_WINDOW(window), view};
}

}  // namespace orlumi::desktop
