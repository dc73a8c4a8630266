// Where the app's window may go: its own pages stay in it, web and mail addresses go to the
// desktop, the page's blob: and data: saves go on as downloads, and everything else is refused.
#include "shell/navigation_policy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane_test {
namespace {

namespace shell = tol_vane_desktop_lib::shell;
using shell::AddressKind;
using shell::NavigationDecision;
using shell::NavigationRequest;
using shell::PolicyStep;

struct KindCase {
  std::string address;
  AddressKind expected;
};

TEST(NavigationPolicy, EachAddressHasOneKind) {
  const std::vector<KindCase> cases = {
      {"tolvane://localhost/index.html", AddressKind::App},
      {"tolvane://localhost/x", AddressKind::App},
      {"tolvane://localhost/?from=tray#top", AddressKind::App},
      {"tolvane://localhost", AddressKind::App},
      {"TOLVANE://localhost/x", AddressKind::App},
      {"about:blank", AddressKind::App},
      {"about:blank#top", AddressKind::App},
      {"about:srcdoc", AddressKind::App},
      {"", AddressKind::App},
      {"tolvane://other/", AddressKind::Refused},
      {"tolvane://localhost.evil.example/", AddressKind::Refused},
      {"tolvane://localhost@evil.example/", AddressKind::Refused},
      {"http://127.0.0.1:18080/a.png", AddressKind::Outside},
      {"https://www.xiaohongshu.com/explore", AddressKind::Outside},
      {"HTTPS://EXAMPLE.COM/", AddressKind::Outside},
      {"mailto:support@tolvane.com", AddressKind::Outside},
      {"blob:tolvane://localhost/0b1c2d3e", AddressKind::SavedOnly},
      {"data:text/html,<script>alert(1)</script>", AddressKind::SavedOnly},
      {"DATA:image/png;base64,iVBORw0KGgo=", AddressKind::SavedOnly},
      {"file:///etc/passwd", AddressKind::Refused},
      {"javascript:alert(1)", AddressKind::Refused},
      {"about:config", AddressKind::Refused},
      {"about:blankness", AddressKind::Refused},
      {"ftp://example.com/", AddressKind::Refused},
      {"webkit-pdfjs-viewer://pdfjs/web/viewer.html", AddressKind::Refused},
      {"-http://example.com/", AddressKind::Refused},
      {"//example.com/", AddressKind::Refused},
      {"example.com", AddressKind::Refused},
  };
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(shell::address_kind(address), expected) << "address: " << address;
  }
}

// Requests are filled in member order, and trailing members left out take their defaults, so a
// short row is one with neither of the two flags set by hand.
struct DecisionCase {
  std::string name;
  NavigationRequest request;
  NavigationDecision expected;
};

// The same address can get a different answer at each step, so the cases come in groups. A web
// address from a script or a frame may go on at the navigation step, and the decision falls when
// it answers: in the top frame it would replace the app, so it opens outside. A clicked link needs
// no such wait and opens outside at once.
TEST(NavigationPolicy, EachStepDecidesWhatTheWindowDoes) {
  constexpr auto kNavigation = PolicyStep::Navigation;
  constexpr auto kNewWindow = PolicyStep::NewWindow;
  constexpr auto kResponse = PolicyStep::TopFrameResponse;
  // One web address serves many rows, so only the step and the flags can explain their different
  // results.
  const std::string web = "http://127.0.0.1:18080/a.png";
  // A saved blob: or data: address must pass the navigation step for the download to start, but a
  // data: page answering in the top frame is refused because it would take the app's place. The
  // last two rows set the fourth member, for pages the shell itself goes to; it has to count at
  // both steps, or the page would be let through first and sent outside when it answers.
  const std::vector<DecisionCase> cases = {
      {"the start page",
       {"tolvane://localhost/index.html", kNavigation, false, true},
       NavigationDecision::Go},
      {"a link within the app", {"tolvane://localhost/chat?id=1", kNavigation, true}, NavigationDecision::Go},
      {"the app's page answering", {"tolvane://localhost/index.html", kResponse}, NavigationDecision::Go},
      {"a link to the web", {web, kNavigation, true}, NavigationDecision::OpenOutside},
      {"a link to mail", {"mailto:a@b.c", kNavigation, true}, NavigationDecision::OpenOutside},
      {"mail from a script", {"mailto:a@b.c", kNavigation}, NavigationDecision::OpenOutside},
      {"a web address from a script or a frame", {web, kNavigation}, NavigationDecision::Go},
      {"that address answering in the top frame", {web, kResponse}, NavigationDecision::OpenOutside},
      {"a second window for the web", {web, kNewWindow, true}, NavigationDecision::OpenOutside},
      {"a second window for the app", {"tolvane://localhost/x", kNewWindow}, NavigationDecision::Go},
      {"a second window for a file", {"file:///etc/passwd", kNewWindow, true}, NavigationDecision::Refuse},
      {"a saved blob:", {"blob:tolvane://localhost/0b1c", kNavigation, true}, NavigationDecision::Go},
      {"a saved data:", {"data:application/pdf;base64,JVBE", kNavigation, true}, NavigationDecision::Go},
      {"a data: page shown in place of the app",
       {"data:text/html,<p>x", kResponse},
       NavigationDecision::Refuse},
      {"a link to a file", {"file:///etc/passwd", kNavigation, true}, NavigationDecision::Refuse},
      {"a file from a script", {"file:///etc/passwd", kNavigation}, NavigationDecision::Refuse},
      {"a javascript: link", {"javascript:alert(1)", kNavigation, true}, NavigationDecision::Refuse},
      {"another tolvane host", {"tolvane://other/", kNavigation, true}, NavigationDecision::Refuse},
      {"a web page the shell goes to", {web, kNavigation, false, true}, NavigationDecision::Go},
      {"its answer", {web, kResponse, false, true}, NavigationDecision::Go},
  };
  for (const auto& [name, request, expected] : cases) {
    EXPECT_EQ(shell::decide_navigation(request), expected) << name;
  }
}

// An ordinary web address is shown whole, query included.
TEST(NavigationPolicy, LoggedAddressesLeaveOutDataAndStayShort) {
  EXPECT_EQ(shell::shown_address("https://example.com/a?b=c"), "https://example.com/a?b=c");
  // The cut falls at the comma where the data begins, so the media type and the encoding stay
  // readable.
  EXPECT_EQ(shell::shown_address("data:text/html;base64,PHNjcmlwdD4="), "data:text/html;base64");
  // The scheme's 11 characters and 89 of the rest make 100; the ellipsis comes on top of that and
  // marks the cut.
  EXPECT_EQ(shell::shown_address("javascript:" + std::string(500, 'x')),
            "javascript:" + std::string(89, 'x') + "…");
}

}  // namespace
}  // namespace tolvane_test
