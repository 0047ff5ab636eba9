/*
 * Checks what a page receives for requests and host events handed to a ShellSession, mostly by
 * comparing whole JSON values. A recording page keeps pushes and replies in one list, so their
 * relative order can be tested too. Most tests go through a fixture that joins this page, stubbed
 * dialogs and the session; each request clears the record, is handled, and blocks until its reply
 * is in. Pushes must therefore be read before the next request wipes them.
 */
#include "orlumi/desktop/shell_session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "orlumi/commands/pending.hpp"

namespace orlumi::desktop {
namespace {

using json::Json;

// Everything the session sends to the page, in the order sent.
class Page {
 public:
  PushFn push() {
    return [this](Json value) { record(Json{{"push", std::move(value)}}); };
  }
  ReplyFn reply() {
    return [this](Json value) { record(Json{{"reply", std::move(value)}}); };
  }
  /// Waits until `count` replies have arrived; returns everything so far.
  std::vector<Json> wait_replies(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A count of 0 returns the current record at once. After 10 seconds the wait gives up and the
    // partial list is still returned, so a lost reply fails the test instead of hanging it.
    const bool arrived = m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_replies >= count; });
    EXPECT_TRUE(arrived) << "timed out waiting for " << count << " replies";
    return m_seen;
  }
  /// The last reply's envelope.
  Json last_reply() {
    const auto seen = wait_replies(1);
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
      if (it->contains("reply")) {
        return (*it)["reply"];
      }
    }
    // Reached only when the wait timed out; null matches none of the expected envelopes.
    return nullptr;
  }
  std::vector<Json> pushes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Json> found;
    for (const Json& item : m_seen) {
      if (item.contains("push")) {
        found.push_back(item["push"]);
      }
    }
    return found;
  }
  void clear() {
    // A leftover reply count would let the next wait return before its own reply arrives.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.clear();
    m_replies = 0;
  }

 private:
  void record(Json item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies += item.contains("reply") ? 1U : 0U;
    m_seen.push_back(std::move(item));
    m_changed.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Json> m_seen;
  std::size_t m_replies = 0;
};

// Replies are compared whole, so an extra key such as `channels` makes them differ; the streaming
// test builds its own envelope for that.
Json ok(Json value) { return Json{{"ok", true}, {"value", std::move(value)}}; }
Json failed(std::string text) { return Json{{"ok", false}, {"error", std::move(text)}}; }

struct Session {
  // Order matters: `shell` uses the members before it, so it is built last and destroyed first.
  // The lambdas and `page.push()` hold pointers into this object, so it must not move.
  commands::AppStates states;
  Page page;
  std::vector<std::string> shown;
  // The stubs log to `shown` and answer before they return: an array for a multiple choice, one
  // path otherwise, null for a save, and true for a message only when its buttons are yes/no.
  DialogHost dialogs{
      [this](FileDialogOptions options, DialogDone done) {
        shown.push_back("open " + options.title.value_or("") + (options.multiple ? " multiple" : ""));
        done(options.multiple ? Json::array({"/a.md", "/b.md"}) : Json("/a.md"));
      },
      [this](FileDialogOptions options, DialogDone done) {
        shown.push_back("save " + options.default_path.value_or(""));
        done(Json(nullptr));
      },
      [this](MessageOptions options, DialogDone done) {
        shown.push_back("message " + options.message);
        done(Json(options.buttons == MessageButtons::yes_no));
      },
  };
  ShellSession shell{states, dialogs, page.push()};

  Json call(std::string_view request) {
    // Otherwise the previous reply would satisfy the wait in `last_reply` and could pass for this
    // one's answer.
    page.clear();
    shell.handle(request, page.reply());
    return page.last_reply();
  }
};

TEST(ShellSession, CommandsReachTheDispatcher) {
  Session session;
  EXPECT_EQ(session.call(R"({"cmd":"take_pending_open","args":{}})"), ok(nullptr));
  EXPECT_EQ(session.call(R"({"cmd":"take_pending_open"})"), ok(nullptr)) << "args may be left out";
  // Names match exactly, so a capital letter or a trailing space makes an unknown command. The
  // error repeats the name as sent, hence two spaces after `analyze`. The other rows fail on the
  // shape of the request.
  const std::pair<const char*, const char*> failures[] = {
      {R"({"cmd":"Analyze","args":{"text":1}})", "Command Analyze not found"},
      {R"({"cmd":"analyze ","args":{}})", "Command analyze  not found"},
      {R"({"cmd":"take_pending_open","args":[1]})", "invalid request: `args` must be an object"},
      {R"({"args":{}})", "invalid request: `cmd` must be a string"},
      {R"([1,2])", "invalid request: not an object"},
  };
  for (const auto& [request, error] : failures) {
    EXPECT_EQ(session.call(request), failed(error)) << request;
  }
  EXPECT_EQ(session.call("{\"cmd\":").at("ok"), false);
}

TEST(ShellSession, PluginCallsAreCheckedBeforeTheyRun) {
  Session session;
  // A command the ACL denies and one that is not found get different texts, and neither may open a
  // dialog.
  EXPECT_EQ(session.call(R"({"cmd":"plugin:fs|write_file","args":{"path":"/tmp/x"}})"),
            failed("Command plugin:fs|write_file not allowed by ACL"));
  EXPECT_EQ(session.call(R"({"cmd":"plugin:shell|execute","args":{}})"),
            failed("Command plugin:shell|execute not found"));
  EXPECT_TRUE(session.shown.empty());
}

TEST(ShellSession, DialogsAnswerThroughTheHost) {
  Session session;
  EXPECT_EQ(session.call(R"({"cmd":"plugin:dialog|open","args":{"options":{"title":"Pick","multiple":true,
            "filters":[{"name":"Notes","extensions":["md","markdown"]}]}}})"),
            ok(Json::array({"/a.md", "/b.md"})));
  EXPECT_EQ(session.call(R"({"cmd":"plugin:dialog|open","args":{}})"), ok("/a.md"));
  EXPECT_EQ(session.call(R"({"cmd":"plugin:dialog|save","args":{"options":{"defaultPath":"score.mid"}}})"),
            ok(nullptr));
  EXPECT_EQ(session.call(R"({"cmd":"plugin:dialog|message","args":{"message":"Sure?","buttons":"YesNo"}})"),
            ok(true));
  EXPECT_EQ(session.shown, (std::vector<std::string>{"open Pick multiple", "open ", "save score.mid", "message Sure?"}));

  EXPECT_EQ(session.call(R"({"cmd":"plugin:dialog|open","args":{"options":{"multiple":"yes"}}})"),
            failed("invalid args `options` for command `open`: `multiple`: invalid type: string \"yes\", "
                   "expected a boolean"));
  EXPECT_EQ(session.call(R"({"cmd":"plugin:dialog|message","args":{}})"),
            failed("invalid args `message` for command `message`: command message missing required key message"));
  EXPECT_EQ(session.shown.size(), 4U) << "a call that does not decode shows nothing";
}

TEST(ShellSession, EventsGoToTheirListenersOnly) {
  Session session;
  // The returned value is the listener's id, needed to unlisten later; `handler` is the page's own
  // number, which a push repeats under `listeners`.
  const Json first = session.call(R"({"cmd":"plugin:event|listen","args":{"event":"menu:about","handler":7}})");
  ASSERT_TRUE(first["ok"].get<bool>());
  session.call(R"({"cmd":"plugin:event|listen","args":{"event":"menu:about","handler":8}})");
  session.call(R"({"cmd":"plugin:event|listen","args":{"event":"open-file","handler":9}})");
  session.page.clear();

  session.shell.menu_event("about");
  session.shell.menu_event("About");  // ids are compared exactly
  session.shell.menu_event("settings");  // nobody listens: nothing is sent
  // Three addresses give two pushes: `%20` becomes a space, the https one is passed over, and the
  // host `localhost` is dropped.
  session.shell.open_request({"file:///notes/a%20b.md", "https://example.com/x.md", "file://localhost/c.txt"});
  EXPECT_EQ(session.page.pushes(),
            (std::vector<Json>{
                {{"event", "menu:about"}, {"payload", nullptr}, {"listeners", {7, 8}}},
                {{"event", "open-file"}, {"payload", "/notes/a b.md"}, {"listeners", {9}}},
                {{"event", "open-file"}, {"payload", "/c.txt"}, {"listeners", {9}}},
            }));
  EXPECT_EQ(commands::take_pending_open(session.states.pending), "/c.txt") << "the last request stays pending";

  // `dump()` puts the id in as JSON text. Unlistening takes away handler 7 and leaves 8 on the
  // same event.
  const std::string unlisten =
      R"({"cmd":"plugin:event|unlisten","args":{"event":"menu:about","eventId":)" + first["value"].dump() + "}}";
  EXPECT_EQ(session.call(unlisten), ok(nullptr));
  session.page.clear();
  session.shell.menu_event("about");
  EXPECT_EQ(session.page.pushes(),
            (std::vector<Json>{{{"event", "menu:about"}, {"payload", nullptr}, {"listeners", {8}}}}));
}

TEST(ShellSession, CloseRequestsGoToThePageWhichThenClosesTheWindow) {
  Session session;
  EXPECT_FALSE(session.shell.request_close()) << "a page that does not listen cannot answer";
  EXPECT_EQ(session.call(R"({"cmd":"plugin:window|destroy","args":{}})"), failed("there is no window to close"));

  session.call(R"({"cmd":"plugin:event|listen","args":{"event":"close-requested","handler":5}})");
  session.page.clear();
  EXPECT_TRUE(session.shell.request_close());
  session.shell.menu_event("quit");  // the bridges' Quit item
  const Json request{{"event", "close-requested"}, {"payload", nullptr}, {"listeners", {5}}};
  EXPECT_EQ(session.page.pushes(), (std::vector<Json>{request, request}));

  std::vector<std::size_t> seen_at_close;
  // `call` clears the record first, so 1 item here means the reply went out before the window
  // closed, and 0 would mean it came too late. One entry in `seen_at_close` means one call.
  session.shell.set_close_window([&] { seen_at_close.push_back(session.page.wait_replies(0).size()); });
  EXPECT_EQ(session.call(R"({"cmd":"plugin:window|destroy","args":{}})"), ok(nullptr));
  EXPECT_EQ(seen_at_close, std::vector<std::size_t>{1}) << "closed once, after the page had its answer";
}

TEST(ShellSession, ListenArgumentsAreChecked) {
  Session session;
  // Each row holds only the `args` object, which the loop wraps in a listen request. An event is
  // rejected for its characters or for being empty, a handler of -1 because it must be unsigned;
  // an absent key has its own text.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"event":"menu about","handler":1})",
       "invalid args `event` for command `listen`: an event name holds only letters, digits, `-`, `/`, `:` and `_`"},
      {R"({"event":"","handler":1})",
       "invalid args `event` for command `listen`: an event name holds only letters, digits, `-`, `/`, `:` and `_`"},
      {R"({"handler":1})", "invalid args `event` for command `listen`: command listen missing required key event"},
      {R"({"event":"open-file","handler":-1})",
       "invalid args `handler` for command `listen`: invalid type: integer `-1`, expected u64"},
      {R"({"event":"open-file"})",
       "invalid args `handler` for command `listen`: command listen missing required key handler"},
  };
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(session.call(std::string(R"({"cmd":"plugin:event|listen","args":)") + args + "}"), failed(error))
        << args;
  }
}

// A task command that streams three messages on its channel, then answers.
static Expected<Json> stream_entry(const commands::Invocation& call) {
  // If the channel argument cannot be read, its error becomes the answer and nothing is streamed.
  auto sender = call.args.channel("onChunk");
  if (!sender) {
    return unexpected(std::move(sender).error());
  }
  for (const char* part : {"a", "b", "c"}) {
    sender->send(Json(part));
  }
  return Json("done");
}

TEST(ShellSession, AnswersCountTheirChannelMessages) {
  commands::AppStates states;
  Page page;
  const auto dispatcher = [](commands::AppStates& app, commands::Runtime& runtime, commands::Call call) {
    if (call.name != "stream") {
      return commands::invoke_handler(app, runtime, std::move(call));
    }
    commands::dispatch({"stream", commands::Runs::task, stream_entry}, app, runtime, std::move(call));
    return true;
  };
  {
    // `states` and `page` are declared outside this block so that they outlive the session.
    // Waiting for both replies lets the two commands finish answering before it is destroyed.
    ShellSession shell(states, {}, page.push(), dispatcher);
    shell.handle(R"({"cmd":"stream","args":{"onChunk":"__CHANNEL__:41"}})", page.reply());
    shell.handle(R"({"cmd":"stream","args":{"onChunk":"__CHANNEL__:42"}})", page.reply());
    page.wait_replies(2);
  }
  // Per channel: its three messages, in order, before its answer.
  std::vector<Json> seen = page.wait_replies(2);
  // The two streams may interleave, so each channel's items are picked out in their recorded
  // order. For 41 this gives a, b, c, then the reply with `channels` {"41": 3}, the number of
  // messages sent before it. A reply recorded ahead of `c` would change the order and fail.
  for (const int channel : {41, 42}) {
    std::vector<Json> mine;
    for (const Json& item : seen) {
      if (item.contains("push") && item["push"]["channel"] == channel) {
        mine.push_back(item["push"]["message"]);
      } else if (item.contains("reply") && item["reply"]["channels"].contains(std::to_string(channel))) {
        mine.push_back(item["reply"]);
      }
    }
    EXPECT_EQ(mine, (std::vector<Json>{"a", "b", "c",
                                       Json{{"ok", true},
                                            {"value", "done"},
                                            {"channels", {{std::to_string(channel), 3}}}}}))
        << channel;
  }
}

TEST(ShellSession, WithoutDialogsTheCallFails) {
  commands::AppStates states;
  Page page;
  ShellSession shell(states, {}, page.push());
  // An empty DialogHost still leads to a reply, so the page is not left waiting.
  shell.handle(R"({"cmd":"plugin:dialog|save","args":{}})", page.reply());
  EXPECT_EQ(page.last_reply(), failed("dialogs are not available"));
}

}  // namespace
}  // namespace orlumi::desktop
