/*
 * Checks how a command call travels from its name to a catalogue row, through the row's function
 * and back as one answer, either directly or from a separate task. Page stands in for the
 * receiving side: its sink and answer callbacks append to one mutex-guarded log, and tests block
 * until enough answers are there before they inspect it. Some tests use the real catalogue through
 * invoke_handler, while others build their own rows and pass them to run_entry or dispatch, so
 * that throwing, blocking and overlapping commands can be staged. Waiting has no timeout, so an
 * answer that never comes shows up as a hang.
 */
#include "orlumi/commands/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>

#include "orlumi/commands/pending.hpp"

namespace orlumi::commands {

using json::Json;

// Everything the shell would deliver to the page, in the order delivered.
struct Delivered {
  std::string kind;  // "answer" or "channel"
  std::string tag;   // the call's tag, or the channel id
  bool ok = true;
  Json value;
};

// Callbacks may arrive from task threads, so the log is touched only under m_mutex. The callbacks
// capture this, so a Page must outlive every Runtime and Call that holds one.
class Page {
 public:
  ChannelSink sink() {
    return [this](std::uint32_t channel, const Json& message) { push({"channel", std::to_string(channel), true, message}); };
  }
  Answer answer(std::string tag) {
    return [this, tag = std::move(tag)](bool ok, Json value) { push({"answer", tag, ok, std::move(value)}); };
  }
  // The count is the total since the Page was built, not the number of new answers. The result is
  // a copy of the whole log, channel messages included, and may hold more answers than asked for.
  std::vector<Delivered> wait_for_answers(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return answers() >= count; });
    return m_log;
  }

 private:
  void push(Delivered item) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_log.push_back(std::move(item));
    }
    // Notifies after the lock is released, so a woken waiter does not at once block on the mutex
    // again.
    m_changed.notify_all();
  }
  // Reads m_log without locking: the caller must hold m_mutex, as the wait predicate does.
  std::size_t answers() const {
    std::size_t n = 0;
    for (const auto& item : m_log) {
      n += item.kind == "answer" ? 1U : 0U;
    }
    return n;
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Delivered> m_log;
};

// States whose audio thread drops everything (no device in tests).
struct Fixture : testing::Test {
  // Declared before runtime because members are built in order and runtime's initializer calls
  // page.sink(); it is also destroyed after runtime.
  Page page;
  AppStates states;
  Runtime runtime{page.sink()};

  Delivered call(std::string name, const char* args) {
    const bool handled = invoke_handler(states, runtime, Call{name, Json::parse(args), page.answer(name)});
    EXPECT_TRUE(handled) << name;
    // Raises the expected total by one for each call made here. Answers to calls a test dispatches
    // itself are not counted, so such a call must stay unanswered until this returns, or
    // log.back() could be another call's entry.
    auto log = page.wait_for_answers(++m_answers);
    return log.back();
  }
  std::size_t m_answers = 0;
};

TEST(Catalogue, HoldsTheFiftyFiveDistinctNames) {
  std::set<std::string_view> names;
  std::size_t tasks = 0;
  for (const auto& row : catalogue()) {
    names.insert(row.name);
    EXPECT_GE(row.name.size(), 7u) << row.name;
    EXPECT_LE(row.name.size(), 24u) << row.name;
    tasks += row.runs == Runs::task ? 1 : 0;
  }
  // A set drops duplicates, so 55 here means 55 different names. Together with the count of 4, the
  // loop below shows that those four commands are the only tasks.
  EXPECT_EQ(names.size(), 55u);
  EXPECT_EQ(tasks, 4u);
  for (const char* task : {"ai_chat", "ai_chat_stream", "ai_ollama_models", "separate_vocals"}) {
    ASSERT_NE(find_command(task), nullptr);
    EXPECT_EQ(find_command(task)->runs, Runs::task) << task;
  }
}

TEST_F(Fixture, NamesMatchExactlyOrAreNotHandled) {
  for (const char* name : {"Analyze", "analyze ", " analyze", "ANALYZE", "plugin:dialog|open", "", "nope"}) {
    // Stays false because an unknown name must be refused by the return value alone, leaving the
    // answer callback uncalled.
    bool answered = false;
    const bool handled =
        invoke_handler(states, runtime, Call{name, Json::parse(R"({"source":7,"x":[)" "1]}"), [&](bool, Json) {
                         answered = true;
                       }});
    EXPECT_FALSE(handled) << name;
    EXPECT_FALSE(answered) << name;
  }
  EXPECT_EQ(not_found_text("Analyze"), "Command Analyze not found");
}

// Each command's row is written beside its handler; a misspelt, missing or
// repeated name would leave a command answering "not available".
TEST(Catalogue, EveryCommandIsWired) {
  const std::vector<CatalogueEntry> rows = command_rows();
  const RowMismatch mismatch = check_rows(command_names(), rows);
  EXPECT_EQ(mismatch.missing, std::vector<std::string_view>{});
  EXPECT_EQ(mismatch.unknown, std::vector<std::string_view>{});
  EXPECT_EQ(mismatch.repeated, std::vector<std::string_view>{});
  EXPECT_EQ(rows.size(), kCommandCount);
  for (const CatalogueEntry& row : catalogue()) {
    EXPECT_NE(row.run, nullptr) << row.name;
  }
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    EXPECT_EQ(catalogue()[i].name, command_names()[i]) << "catalogue order";
  }
}

TEST(Catalogue, RowsAreCheckedAgainstTheNames) {
  const auto entry = [](const Invocation&) -> Expected<Json> { return Json(nullptr); };
  const std::string_view names[] = {"vault_load", "vault_save", "vault_list"};
  const CatalogueEntry rows[] = {
      {"vault_load", Runs::sync, entry},
      {"vault_lod", Runs::sync, entry},
      {"vault_list", Runs::sync, entry},
      {"vault_list", Runs::task, entry},
  };
  // vault_lod matches no name, so it is unknown and vault_save is left missing; vault_list has two
  // rows but is reported once, even though their Runs values differ.
  const RowMismatch mismatch = check_rows(names, rows);
  EXPECT_EQ(mismatch.missing, std::vector<std::string_view>{"vault_save"});
  EXPECT_EQ(mismatch.unknown, std::vector<std::string_view>{"vault_lod"});
  EXPECT_EQ(mismatch.repeated, std::vector<std::string_view>{"vault_list"});
  // With only the vault_load row left, vault_save and vault_list are both missing.
  EXPECT_EQ(check_rows(names, std::span(rows).first(1)).missing.size(), 2u);
}

TEST_F(Fixture, UnbuiltCommandAnswersNotAvailable) {
  // A null function marks a command without an implementation; the call must still be answered,
  // with an error naming the command.
  const CatalogueEntry row{"vault_status", Runs::sync, nullptr};
  Call c{"vault_status", Json::object(), page.answer("x")};
  run_entry(row, states, runtime, c);
  const auto log = page.wait_for_answers(1);
  EXPECT_FALSE(log.back().ok);
  EXPECT_EQ(log.back().value, "vault_status is not available in this build");
}

TEST_F(Fixture, PendingFileIsTakenOnce) {
  // The first argument is the program path and a.txt has the wrong extension, so Notes.MD is
  // chosen, its upper-case extension included. b.md is not queued behind it: the second take gives
  // null.
  setup_hook(states.pending, {"/usr/bin/orlumi", "a.txt", "Notes.MD", "b.md"});
  EXPECT_EQ(call("take_pending_open", "{}").value, "Notes.MD");
  EXPECT_EQ(call("take_pending_open", "{}").value, nullptr);
}

TEST_F(Fixture, ExceptionInsideACommandBecomesItsError) {
  const CatalogueEntry throwing{"analyze", Runs::sync,
                                [](const Invocation&) -> Expected<Json> { throw std::runtime_error("boom"); }};
  Call c{"analyze", Json::object(), page.answer("a")};
  run_entry(throwing, states, runtime, c);
  // Repeats the check with a task row, where the exception is thrown away from the caller and must
  // still reach the page as a failed answer carrying its what() text.
  const CatalogueEntry throwing_task{"ai_chat", Runs::task,
                                     [](const Invocation&) -> Expected<Json> { throw std::logic_error("bad"); }};
  dispatch(throwing_task, states, runtime, Call{"ai_chat", Json::object(), page.answer("b")});
  const auto log = page.wait_for_answers(2);
  EXPECT_EQ(log[0].value, "boom");
  EXPECT_FALSE(log[1].ok);
  EXPECT_EQ(log[1].value, "bad");
}

TEST_F(Fixture, TaskDecodesInsideItsTaskAndAnswersFromThere) {
  // Static so that the lambda can use it without a capture.
  static std::atomic<std::thread::id> ran_on;
  const CatalogueEntry task{"ai_ollama_models", Runs::task, [](const Invocation& c) -> Expected<Json> {
                              ran_on = std::this_thread::get_id();
                              // Decoding happens in the command body, so the missing baseUrl is
                              // found on the task's thread and the returned error becomes the
                              // answer.
                              auto base = c.args.string("baseUrl");
                              if (!base) {
                                return unexpected(base.error());
                              }
                              return Json::array({*base});
                            }};
  dispatch(task, states, runtime, Call{"ai_ollama_models", Json::object(), page.answer("t")});
  const auto log = page.wait_for_answers(1);
  // A default thread id would also differ from this one; the error text checked next shows that
  // the body really ran.
  EXPECT_NE(ran_on.load(), std::this_thread::get_id());
  EXPECT_EQ(log[0].value,
            "invalid args `baseUrl` for command `ai_ollama_models`: command ai_ollama_models missing required key "
            "baseUrl");
}

TEST_F(Fixture, ConcurrentStreamsKeepTheirChannelsAndOrder) {
  // Both streams are running before either sends: they really overlap.
  static std::latch both_started(2);
  const CatalogueEntry stream{"ai_chat_stream", Runs::task, [](const Invocation& c) -> Expected<Json> {
                                auto channel = c.args.channel("onChunk");
                                if (!channel) {
                                  return unexpected(channel.error());
                                }
                                // Neither stream passes until both have arrived, so a dispatcher
                                // that ran tasks one after another would block here.
                                both_started.arrive_and_wait();
                                for (int i = 0; i < 50; ++i) {
                                  channel->send(std::to_string(channel->id()) + ":" + std::to_string(i));
                                }
                                return Json(nullptr);
                              }};
  // The channel id and the answer tag are both "1", which lets the loop below match a channel's
  // messages to its own call's answer.
  dispatch(stream, states, runtime, Call{"ai_chat_stream", Json::parse(R"({"onChunk":"__CHANNEL__:1"})"), page.answer("1")});
  dispatch(stream, states, runtime, Call{"ai_chat_stream", Json::parse(R"({"onChunk":"__CHANNEL__:2"})"), page.answer("2")});
  const auto log = page.wait_for_answers(2);
  std::map<std::string, int> next;
  std::set<std::string> answered;
  for (const auto& item : log) {
    if (item.kind == "channel") {
      EXPECT_FALSE(answered.contains(item.tag)) << "message after the answer on channel " << item.tag;
      // Counts per channel from 0, so the third message on channel 2 must be "2:2". Messages of
      // the two channels may interleave freely.
      EXPECT_EQ(item.value, item.tag + ":" + std::to_string(next[item.tag]++));
    } else {
      EXPECT_TRUE(item.ok);
      answered.insert(item.tag);
    }
  }
  EXPECT_EQ(next["1"], 50);
  EXPECT_EQ(next["2"], 50);
}

TEST_F(Fixture, SyncCommandIsAnsweredWhileATaskRuns) {
  static std::promise<void> release;
  const CatalogueEntry slow{"separate_vocals", Runs::task, [](const Invocation&) -> Expected<Json> {
                              // Holds the task open until the test releases it. A promise gives
                              // out its future only once, so this body may run only once.
                              release.get_future().wait();
                              return Json("done");
                            }};
  dispatch(slow, states, runtime, Call{"separate_vocals", Json::object(), page.answer("slow")});
  // Waits for one answer in total, which can only be the quick one while the slow task is held.
  const Delivered quick = call("take_pending_open", "{}");
  EXPECT_EQ(quick.tag, "take_pending_open");
  release.set_value();
  const auto log = page.wait_for_answers(2);
  EXPECT_EQ(log.back().tag, "slow");
}

TEST(Audio, DecodingFailureSendsNothingAndEndedThreadIsReported) {
  Page page;
  // The counter and promise are declared before states because the audio thread's function uses
  // them by reference.
  std::atomic<int> received = 0;
  std::promise<void> first;
  AppStates states([&](audio::AudioReceiver receiver) {
    while (receiver.receive()) {
      // Only the first command fulfils the promise, since setting it twice would throw.
      if (++received == 1) {
        first.set_value();
      }
    }
  });
  Runtime runtime(page.sink());
  // 256 does not fit in a byte (0 to 255), so decoding fails before anything is sent to the audio
  // thread.
  invoke_handler(states, runtime, Call{"play_audio", Json::parse(R"({"bytes":[1,256]})"), page.answer("bad")});
  invoke_handler(states, runtime, Call{"play_audio_bg", Json::parse(R"({"bytes":[1,2]})"), page.answer("good")});
  const auto log = page.wait_for_answers(2);
  EXPECT_FALSE(log[0].ok);
  EXPECT_EQ(log[0].value, "invalid args `bytes` for command `play_audio`: invalid value: integer `256`, expected u8");
  EXPECT_TRUE(log[1].ok);
  EXPECT_EQ(log[1].value, nullptr);
  // The answer does not show that the audio thread has taken the command yet, so wait for it
  // before reading the counter.
  first.get_future().wait();
  EXPECT_EQ(received.load(), 1);

  AppStates ended([](audio::AudioReceiver) {});  // the thread ends at once, dropping its receiver
  // The thread needs a moment to end, so keep sending until a send fails, for at most 200 tries 5
  // ms apart, about a second.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (!audio::send_audio(ended.audio, {audio::AudioCmd::Kind::stop, {}})) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (const char* name : {"stop_audio", "play_audio", "play_audio_bg"}) {
    invoke_handler(ended, runtime, Call{name, Json::parse(R"({"bytes":[]})"), page.answer(name)});
  }
  // Two answers came from the first part and three from the loop, so the new ones sit at indexes 2
  // to 4.
  const auto after = page.wait_for_answers(5);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(after[i].value, "audio thread stopped") << after[i].tag;
  }
}

}  // namespace orlumi::commands
