// orlumi: the desktop program. Start-up in order: the managed states, the
// set-up hook, the dialogs, the menu and the command dispatcher, the
// application context (built on a thread of its own with an 8 MiB stack),
// the window, then the GTK main loop until the application exits.
//
// A second launch hands its files to the running instance (GApplication's
// single instance over D-Bus), which stores each as the pending file and
// announces it to the page as "open-file".

#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app_window.hpp"
#include "main_queue.hpp"
#include "native_dialogs.hpp"
#include "orlumi/commands/pending.hpp"
#include "orlumi/commands/states.hpp"
#include "orlumi/desktop/app_context.hpp"
#include "orlumi/desktop/embedded_assets.hpp"
#include "orlumi/desktop/large_buffers.hpp"
#include "orlumi/desktop/shell_session.hpp"

namespace orlumi::desktop {

/// An application event as `handle_run_event` sees it.
struct RunEvent {
  enum class Kind { ready, open_request, exit };
  Kind kind = Kind::ready;
  /// The URLs of an open-document request.
  std::vector<std::string> urls;
};

/// Called on the main thread for every application event; only open-document
/// requests do anything: each local file URL becomes pending and is announced.
static void handle_run_event(ShellSession& session, const RunEvent& event) {
  switch (event.kind) {
    case RunEvent::Kind::open_request:
      session.open_request(event.urls);
      break;
    case RunEvent::Kind::ready:
    case RunEvent::Kind::exit:
      break;
  }
}

[[noreturn]] static void fatal(std::string_view message, std::string_view cause) {
  std::cerr << message << ": " << cause << std::endl;
  std::exit(101);
}

// Builds the application context on a thread with an 8 MiB stack and waits for it.
static AppContext build_context() {
  struct Job {
    std::optional<AppContext> context;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8 * 1024 * 1024);
  pthread_t thread{};
  const int failed = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        auto* work = static_cast<Job*>(data);
        try {
          work->context = app_context(embedded_assets());
        } catch (...) {
          work->context.reset();
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    fatal("unable to create thread with 8MiB stack", std::strerror(failed));
  }
  pthread_setname_np(thread, "orlumi-context");
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::cerr << "the generated application context failed during its creation" << std::endl;
    std::exit(101);
  }
  return std::move(*job.context);
}

namespace {

// What the application's signal handlers reach.
struct Program {
  commands::AppStates* states = nullptr;
  ShellSession* session = nullptr;
  ShellWindow* shell = nullptr;
  bool launched = false;
};

}  // namespace

// The first command line is the program's own launch: its arguments go to the
// set-up hook. Later ones come from second launches: their files are
// open-document requests.
static int on_command_line(GApplication* /*app*/, GApplicationCommandLine* command_line, gpointer data) {
  auto* program = static_cast<Program*>(data);
  gint argc = 0;
  gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
  std::vector<std::string> arguments(argv, argv + argc);
  if (!program->launched) {
    program->launched = true;
    commands::setup_hook(program->states->pending, arguments);
    handle_run_event(*program->session, {RunEvent::Kind::ready, {}});
  } else {
    RunEvent request{RunEvent::Kind::open_request, {}};
    for (gint index = 1; index < argc; ++index) {
      GFile* file = g_application_command_line_create_file_for_arg(command_line, argv[index]);
      gchar* uri = g_file_get_uri(file);
      request.urls.emplace_back(uri);
      g_free(uri);
      g_object_unref(file);
    }
    if (!request.urls.empty()) {
      handle_run_event(*program->session, request);
    }
  }
  g_strfreev(argv);
  gtk_window_present(program->shell->window);
  return 0;
}

static int run(int argc, char** argv) {
  reuse_large_buffers();
  GtkApplication* app = gtk_application_new("com.orlumi.desktop", G_APPLICATION_HANDLES_COMMAND_LINE);

  std::optional<commands::AppStates> states;
  try {
    states.emplace();  // VaultState, ProtectedState, PendingOpen, AudioState with its thread
  } catch (const std::exception& error) {
    fatal("failed to spawn thread", error.what());
  }

  Program program;
  program.states = &*states;
  g_signal_connect(app, "command-line", G_CALLBACK(on_command_line), &program);

  static ShellWindow shell;
  static MainQueue queue;
  ShellSession session(*states, native_dialogs(&shell.window), page_pusher(queue, shell));
  program.session = &session;
  program.shell = &shell;

  const AppContext context = build_context();

  if (!gtk_init_check(&argc, &argv)) {
    fatal("error while building Orlumi", "cannot open the display");
  }
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
    const std::string cause = error != nullptr ? error->message : "registration failed";
    g_clear_error(&error);
    fatal("error while building Orlumi", cause);
  }
  if (!g_application_get_is_remote(G_APPLICATION(app))) {
    auto built = build_main_window(app, context, session, queue);
    if (!built) {
      fatal("error while building Orlumi", built.error());
    }
    shell = *built;
    gtk_widget_show_all(GTK_WIDGET(shell.window));
  }

  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  handle_run_event(session, {RunEvent::Kind::exit, {}});
  // Leave without waiting for running tasks (a streamed chat may still be
  // going): nothing is left to answer them.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace orlumi::desktop

int main(int argc, char** argv) { return orlumi::desktop::run(argc, argv); }
