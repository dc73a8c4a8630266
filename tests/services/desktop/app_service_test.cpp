// plugin:app answers the application's identity.
#include "services/desktop/app_service.hpp"

#include <gtest/gtest.h>

#include "service_harness.hpp"

namespace tol_vane_desktop_lib::services {
namespace {

// Sends commands to an AppService through call_service and compares whole answers: fixed identity
// values, null for the listener commands, and an error text for a command it does not know.
TEST(AppServiceTest, AnswersTheIdentityAndAcceptsListeners) {
  const AppService app;
  const struct {
    const char* command;
    Json value;
  } cases[] = {
      {"name", "Tolvane"},          {"version", "0.9.2"},       {"identifier", "com.norq.tolvane"},
      {"bundle_type", "deb"},       {"shell_version", "1.0.0"}, {"register_listener", nullptr},
      {"remove_listener", nullptr},
  };
  for (const auto& c : cases) {
    // The same listener arguments go to every command, so the identity commands must tolerate
    // arguments they do not use.
    const auto answer = tolvane_test::call_service(app, c.command, {{"event", "x"}, {"handler", 7}});
    EXPECT_TRUE(answer.ok) << c.command;
    EXPECT_EQ(answer.value, c.value) << c.command;
  }
}

TEST(AppServiceTest, RejectsAnUnknownCommand) {
  const auto answer = tolvane_test::call_service(AppService{}, "set_theme");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "Command plugin:app|set_theme not found");
}

}  // namespace
}  // namespace tol_vane_desktop_lib::services
