// The sound benchmark's hand-over in the window's own transport: the
// program's window (its own code: web view, scheme, command handler and
// shell session), its page from the embedded assets, the note named on the
// command line opened as at launch. A script run in the page presses the
// block's "▶ Play" and times, on the page's clock, the render (▶ until the
// status line says it plays), the page's share (until the `play_audio`
// request is posted to the shell) and the answer; the first press warms the
// page up and is not counted. Prints each figure with its goal; exits 1 when
// one is missed or the page cannot be driven. bench/studio-sound.sh runs it
// under Xvfb.
//
//   sound_window_driver NOTE.md

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_window.hpp"
#include "main_queue.hpp"
#include "orlumi/commands/pending.hpp"
#include "orlumi/commands/states.hpp"
#include "orlumi/desktop/app_context.hpp"
#include "orlumi/desktop/embedded_assets.hpp"
#include "orlumi/desktop/large_buffers.hpp"
#include "orlumi/desktop/shell_session.hpp"

namespace {

using namespace orlumi;

// Goals, as the page's benchmark states them.
constexpr double kPageShareGoal = 0.3;
constexpr double kAnswerGoalMs = 400;
constexpr int kRounds = 3;

// Run in the page as the body of an async function; answers the rounds'
// times as JSON text, or throws why the page could not be driven.
constexpr const char* kDriver = R"JS(
const until = async (test, what, seconds = 180) => {
  const end = performance.now() + seconds * 1000;
  while (!test()) {
    if (performance.now() > end) throw new Error("timed out waiting for " + what);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};
const button = () => [...document.querySelectorAll(".cn-btn")].find((b) => /^(▶ Play|■ Stop)$/.test(b.textContent));
await until(() => button() !== undefined, "the block's ▶ Play");
const marks = {};
// The status line logs each text as it is set: "▶ playing" is set the moment the render is done.
const info = console.info.bind(console);
console.info = (...parts) => {
  if (typeof parts[0] === "string" && parts[0].startsWith("orlumi status: ▶ playing")) {
    marks.rendered ??= performance.now();
    marks.status = parts[0].slice("orlumi status: ".length);
  }
  info(...parts);
};
const handler = window.webkit.messageHandlers.invoke;
const post = handler.postMessage.bind(handler);
handler.postMessage = (message) => {
  const play = typeof message === "string" && message.startsWith('{"cmd":"play_audio"');
  if (play) marks.left ??= performance.now();
  const reply = post(message);
  if (play) reply.then(() => { marks.answered ??= performance.now(); }, () => { marks.failed = true; });
  return reply;
};
const rounds = [];
for (let round = -1; round < ROUNDS; round += 1) {
  for (const key of Object.keys(marks)) delete marks[key];
  marks.pressed = performance.now();
  button().click();
  await until(() => marks.answered !== undefined || marks.failed, "play_audio's answer");
  if (marks.failed) throw new Error("play_audio failed: " + document.getElementById("status").textContent);
  if (round >= 0) rounds.push({ ...marks });
  button().click();
  await until(() => button().textContent === "▶ Play", "the stop");
  await new Promise((resolve) => setTimeout(resolve, 500));
}
return JSON.stringify(rounds);
)JS";

struct Driver {
  GtkApplication* app = nullptr;
  desktop::ShellWindow* shell = nullptr;
  int status = 1;
  bool started = false;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool report(const char* label, double figure, int decimals, double goal, const char* detail = "") {
  const bool met = figure <= goal;
  char goal_text[16];
  std::snprintf(goal_text, sizeof goal_text, "%.2f", goal);
  // As the page's benchmark writes a goal: no trailing zeros.
  std::string shown = goal_text;
  shown.erase(shown.find_last_not_of('0') + 1);
  if (shown.back() == '.') {
    shown.pop_back();
  }
  std::printf("  %-56s %7.*f (goal ≤ %s): %s%s\n", label, decimals, figure, shown.c_str(), met ? "met" : "MISSED",
              detail);
  return met;
}

// The page's times, per round: pressed, rendered, left, answered.
int print_rounds(const std::string& text) {
  auto rounds = json::parse(text);
  if (!rounds || !rounds->is_array() || rounds->empty()) {
    std::printf("sound window: unexpected answer from the page: %s\n", text.c_str());
    return 1;
  }
  std::vector<double> render, share, answer, whole, ratio;
  for (const auto& round : *rounds) {
    const double pressed = round.value("pressed", 0.0);
    const double rendered = round.value("rendered", 0.0);
    const double left = round.value("left", 0.0);
    const double answered = round.value("answered", 0.0);
    render.push_back(rendered - pressed);
    share.push_back(left - rendered);
    answer.push_back(answered - left);
    whole.push_back(answered - pressed);
    // Per round, so that one slow render does not stand against another round's quick one.
    ratio.push_back((answered - pressed) / (rendered - pressed));
  }
  const double render_ms = median(render);
  const double share_ms = median(share);
  const double whole_ms = median(whole);
  const double whole_goal = 1 + kPageShareGoal + kAnswerGoalMs / render_ms;
  std::printf("sound: the same in the window's own transport (the program's window and page under Xvfb, ▶ Play of "
              "the note's block, \"%s\"; medians of %d)\n",
              (*rounds)[0].value("status", std::string()).c_str(), kRounds);
  std::printf("  render (▶ → the status line's \"▶ playing\") %.0f ms\n", render_ms);
  char detail[32];
  std::snprintf(detail, sizeof detail, "  (%.0f ms)", share_ms);
  bool met = report("hand-over: page's share (render's end → request posted) / render", share_ms / render_ms, 3,
                    kPageShareGoal, detail);
  met = report("request posted → play_audio answered, window, ms", median(answer), 0, kAnswerGoalMs) && met;
  std::snprintf(detail, sizeof detail, "  (%.0f ms)", whole_ms);
  met = report("▶ → play_audio answered / render, window", median(ratio), 2, whole_goal, detail) && met;
  return met ? 0 : 1;
}

void on_driven(GObject* view, GAsyncResult* result, gpointer data) {
  auto* driver = static_cast<Driver*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    std::printf("sound window: the page could not be driven: %s\n", error != nullptr ? error->message : "no answer");
    g_clear_error(&error);
  } else {
    gchar* text = jsc_value_to_string(value);
    driver->status = print_rounds(text);
    g_free(text);
    g_object_unref(value);
  }
  std::fflush(stdout);
  g_application_quit(G_APPLICATION(driver->app));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* driver = static_cast<Driver*>(data);
  if (event != WEBKIT_LOAD_FINISHED || driver->started) {
    return;
  }
  driver->started = true;
  std::string body = "const ROUNDS = ";
  body += std::to_string(kRounds);
  body += ";\n";
  body += kDriver;
  webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                 nullptr, nullptr, nullptr, on_driven, driver);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_window_driver NOTE.md\n");
    return 2;
  }
  desktop::reuse_large_buffers();
  commands::AppStates states;
  commands::setup_hook(states.pending, {argv[0], argv[1]});
  static desktop::ShellWindow shell;
  static desktop::MainQueue queue;
  desktop::ShellSession session(states, desktop::DialogHost{}, desktop::page_pusher(queue, shell));
  const desktop::AppContext context = desktop::app_context(desktop::embedded_assets());
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "sound window: cannot open the display\n");
    return 1;
  }
  Driver driver;
  driver.shell = &shell;
  driver.app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  struct Start {
    Driver* driver;
    const desktop::AppContext* context;
    desktop::ShellSession* session;
  } start{&driver, &context, &session};
  g_signal_connect(driver.app, "activate", G_CALLBACK(+[](GtkApplication* app, gpointer data) {
                     auto* begin = static_cast<Start*>(data);
                     auto built = desktop::build_main_window(app, *begin->context, *begin->session, queue);
                     if (!built) {
                       std::printf("sound window: %s\n", built.error().c_str());
                       g_application_quit(G_APPLICATION(app));
                       return;
                     }
                     shell = *built;
                     g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), begin->driver);
                     gtk_widget_show_all(GTK_WIDGET(shell.window));
                   }),
                   &start);
  g_application_run(G_APPLICATION(driver.app), 1, argv);
  std::fflush(nullptr);
  std::_Exit(driver.status);
}
