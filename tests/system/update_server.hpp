#pragma once
// The stand-in download server (tests/fakes/update-server.mjs) for one test.
#include <chrono>
#include <stdexcept>
#include <string>

#include "child_process.hpp"

namespace tolvane_test {

// The stand-in server, answering the manifest path with `body` and `status`.
class UpdateServer {
 public:
  UpdateServer(const std::string& body, int status, const std::string& port = "0")
      : process_({TOLVANE_NODE, TOLVANE_FAKES_DIR "/update-server.mjs", port, body, std::to_string(status)}) {
    if (!process_.wait_for_line("", std::chrono::seconds(10))) throw std::runtime_error("the update server did not start");
    base_ = "http://127.0.0.1:" + process_.lines().front();
  }
  std::string url(const std::string& path = "/tolvane-desktop/update.json") const { return base_ + path; }

 private:
  ChildProcess process_;
  std::string base_;
};

}  // namespace tolvane_test
