// Where a page call goes: grants, services, application commands, not found; and the event service.
#include "services/router.hpp"

#include <gtest/gtest.h>

#include <future>

#include "app/commands.hpp"
#include "fake_app_handle.hpp"
#include "hang_limit.hpp"
#include "services/event_service.hpp"

namespace {

using tol_vane_desktop_lib::Answer;
using tol_vane_desktop_lib::application_commands;
using tol_vane_desktop_lib::Dispatcher;
using tol_vane_desktop_lib::Json;
using tol_vane_desktop_lib::Resolver;
using tol_vane_desktop_lib::services::EventService;
using tol_vane_desktop_lib::services::Router;
using tol_vane_desktop_lib::services::ServiceCall;

struct Routed {
  Answer answer;
  std::vector<std::string> service_commands;
};

// Sets up a router over the application's real command table and a fake app handle, with "dialog"
// as the only registered service. The members are declared in the order they are built: the
// dispatcher needs app_, and the router needs the dispatcher.
class RouterTest : public testing::Test {
 protected:
  RouterTest() : dispatcher_(application_commands(), app_), router_(dispatcher_, "main") {
    router_.add_service("dialog", [this](ServiceCall call) {
      // One string per call, command and arguments together, so a test can check what reached the
      // service and also that nothing did.
      seen_.push_back(call.command + " " + call.args.dump());
      call.resolver.resolve(Json("dialog answered"));
    });
  }

  // Turns the router's callback into a return value by waiting on a future. The callback shares
  // ownership of the promise, so an answer that comes after the time limit still has a valid
  // promise to set.
  Answer route(std::string name, std::string args = "{}") {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    router_.route(std::move(name), std::move(args), Resolver([promise](Answer a) { promise->set_value(std::move(a)); }));
    // A timeout also has ok set to false, so only comparing the value tells a refusal from a
    // missing answer.
    if (future.wait_for(tolvane_test::kHangLimit) != std::future_status::ready) return {false, Json("no answer")};
    return future.get();
  }

  tolvane_test::FakeAppHandle app_;
  Dispatcher dispatcher_;
  Router router_;
  std::vector<std::string> seen_;
};

TEST_F(RouterTest, RefusesWhatTheGrantsDoNotAllowBeforeAnyServiceRuns) {
  // The cases include a command that is not granted on the registered dialog service, a name
  // without a command part, and one that differs from a granted name only in case.
  const struct {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"plugin:process|exit", "Command plugin:process|exit not allowed by ACL"},
      {"plugin:process|restart", "Command plugin:process|restart not allowed by ACL"},
      {"plugin:fs|read_file", "Command plugin:fs|read_file not allowed by ACL"},
      {"plugin:dialog|save", "Command plugin:dialog|save not allowed by ACL"},
      {"plugin:dialog", "Command plugin:dialog not allowed by ACL"},
      {"plugin:DIALOG|open", "Command plugin:DIALOG|open not allowed by ACL"},
  };
  for (const auto& c : cases) {
    const Answer answer = route(c.name);
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_EQ(answer.value, Json(c.refusal));
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(RouterTest, HandsAGrantedCallToItsServiceWithoutThePrefix) {
  const Answer answer = route("plugin:dialog|open", R"({"options":{"directory":true}})");
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.value, Json("dialog answered"));
  // Comparing the whole vector also proves that the service ran exactly once.
  EXPECT_EQ(seen_, std::vector<std::string>{R"(open {"options":{"directory":true}})"});
}

TEST_F(RouterTest, AGrantedCommandOfAServiceWithoutALinuxFormSaysSo) {
  // This command passes the grants, or the answer would be the ACL refusal. No "menu" service is
  // registered in the fixture, which leads to this other message.
  const Answer answer = route("plugin:menu|new");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, Json("Command plugin:menu|new is not supported on Linux"));
}

TEST_F(RouterTest, ServiceArgumentsMustBeAnObject) {
  // An array, a number, cut-off JSON and a string. The command itself is granted and answers other
  // calls, so the arguments are what is refused.
  for (const char* args : {"[1]", "3", "{", "\"x\""}) {
    const Answer answer = route("plugin:dialog|open", args);
    EXPECT_FALSE(answer.ok) << args;
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(RouterTest, OtherNamesGoToTheApplicationCommands) {
  const Answer found = route("get_workspace_mcp_status");
  EXPECT_TRUE(found.ok);
  // Comparing the dumped text fixes the order of the keys as well as their values.
  EXPECT_EQ(found.value.dump(), R"({"running":false,"port":0,"url":""})");
  const Answer missing = route("get_workspace_mcp_statuz");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, Json("Command get_workspace_mcp_statuz not found"));
}


// Works only while the service answers before call() returns: the callback writes to a local by
// reference, and a later answer would find it gone.
Answer call_events(EventService& events, std::string command, Json args) {
  Answer got;
  events.call(ServiceCall{std::move(command), std::move(args), Resolver([&](Answer a) { got = std::move(a); })});
  return got;
}

TEST(EventService, ListenHandsOutFreshIdsAndEmitReachesEveryPage) {
  std::vector<std::pair<std::string, Json>> sent;
  EventService events([&](const std::string& event, const Json& payload) { sent.emplace_back(event, payload); },
                      "main");
  const Answer first = call_events(events, "listen", {{"event", "mcp-started"}, {"target", {{"kind", "Any"}}}});
  const Answer second = call_events(events, "listen", {{"event", "mcp-started"}});
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_NE(first.value, second.value);
  EXPECT_TRUE(call_events(events, "unlisten", {{"event", "mcp-started"}, {"eventId", first.value}}).ok);

  // Nobody listens for this name, yet it is sent: emit does not depend on an earlier listen. The
  // name also covers the punctuation that is allowed, namely colon, slash, hyphen and underscore.
  EXPECT_TRUE(call_events(events, "emit", {{"event", "a:b/c-d_e"}, {"payload", {{"x", 1}}}}).ok);
  EXPECT_TRUE(call_events(events, "emit_to", {{"target", {{"kind", "WebviewWindow"}, {"label", "main"}}},
                                              {"event", "to-main"}, {"payload", 2}})
                  .ok);
  // A target may be a plain string as well as an object. This one does not match "main", so the
  // call succeeds but sends nothing, which is why three emitting calls leave two entries in sent.
  EXPECT_TRUE(call_events(events, "emit_to", {{"target", "other"}, {"event", "to-other"}}).ok);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, "a:b/c-d_e");
  EXPECT_EQ(sent[0].second, Json({{"x", 1}}));
  EXPECT_EQ(sent[1].first, "to-main");
}

TEST(EventService, RefusesEventNamesOutsideTheAllowedCharacters) {
  // The sender itself fails the test, so a refused emit must stop before sending and not merely
  // answer with an error.
  EventService events([](const std::string&, const Json&) { ADD_FAILURE() << "nothing may be sent"; }, "main");
  for (const Json& name : {Json(""), Json("a b"), Json("x\");alert(1)//"), Json(3), Json()}) {
    EXPECT_FALSE(call_events(events, "emit", {{"event", name}}).ok) << name.dump();
    EXPECT_FALSE(call_events(events, "listen", {{"event", name}}).ok) << name.dump();
  }
}

}  // namespace

namespace {

using tol_vane_desktop_lib::services::optional_arg;

TEST(ServiceArguments, TakeTheFallbackWhenAbsentAndRefuseAnotherType) {
  // Each value that should be found differs from the fallback passed for it below, so a lookup
  // that returned the fallback by mistake would fail.
  const Json args = {{"flag", true}, {"count", 2.5}, {"name", "x"}, {"list", {1}}, {"none", nullptr}, {"bad", "yes"}};
  const std::string command = "plugin:dialog|open";
  EXPECT_EQ(*optional_arg(args, "flag", command, false), true);
  EXPECT_EQ(*optional_arg(args, "count", command, 0.0), 2.5);
  EXPECT_EQ(*optional_arg(args, "name", command, std::string("d")), "x");
  EXPECT_EQ(*optional_arg(args, "list", command, Json::array()), Json({1}));
  EXPECT_EQ(*optional_arg(args, "missing", command, std::string("d")), "d");
  // An explicit null counts as absent and takes the fallback, with no type error.
  EXPECT_EQ(*optional_arg(args, "none", command, false), false);
  // The fallback decides which type is expected: the same "yes" is refused as a boolean here and
  // as a number next. Nothing is converted, so true is not accepted as a string either.
  EXPECT_EQ(optional_arg(args, "bad", command, false).error(),
            "invalid args `bad` for command `plugin:dialog|open`: expected a boolean");
  EXPECT_EQ(optional_arg(args, "bad", command, 0.0).error(),
            "invalid args `bad` for command `plugin:dialog|open`: expected a number");
  EXPECT_EQ(optional_arg(args, "flag", command, std::string()).error(),
            "invalid args `flag` for command `plugin:dialog|open`: expected a string");
  // With a Json fallback the kind of value it holds decides, not its C++ type: an empty object
  // asks for an object, an empty array for an array.
  EXPECT_EQ(optional_arg(args, "name", command, Json::object()).error(),
            "invalid args `name` for command `plugin:dialog|open`: expected an object");
  EXPECT_EQ(optional_arg(args, "name", command, Json::array()).error(),
            "invalid args `name` for command `plugin:dialog|open`: expected an array");
}

}  // namespace
