/*
 * Records requests in lists behind one mutex, so that several threads can add to them while a test
 * reads copies through the getters. Posted work only queues up until the test calls `run_posted`,
 * whereas questions and folder choosers are answered at once, on the calling thread, from values
 * the test set beforehand. Callbacks and posted work run with the mutex released, so they may call
 * this handle again.
 */
#include "fake_app_handle.hpp"

namespace tolvane_test {

FakeAppHandle::FakeAppHandle(unsigned workers) : runtime_(workers, 2) {}

// Done here while the lists and the mutex still exist, because work on the runtime may use this
// handle.
FakeAppHandle::~FakeAppHandle() { runtime_.shutdown(); }

Result<void> FakeAppHandle::emit(std::string_view event, const Json& payload) {
  std::lock_guard lock(mutex_);
  // The time is taken under the lock, so the list order and the times agree.
  events_.push_back({std::string(event), payload, std::chrono::steady_clock::now()});
  return {};
}

void FakeAppHandle::post_to_main(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
}

void FakeAppHandle::ask(tol_vane_desktop_lib::MessageDialog dialog, std::function<void(bool)> on_answer) {
  // The answer is copied under the lock and delivered after it; the mutex is not recursive, so a
  // callback that showed a message would otherwise deadlock. Without a preset answer the callback
  // is dropped uncalled.
  std::optional<bool> answer;
  {
    std::lock_guard lock(mutex_);
    dialogs.push_back(std::move(dialog));
    answer = dialog_answer;
  }
  if (answer) on_answer(*answer);
}

void FakeAppHandle::show_message(std::string title, std::string message) {
  std::lock_guard lock(mutex_);
  messages_.emplace_back(std::move(title), std::move(message));
}

std::vector<std::pair<std::string, std::string>> FakeAppHandle::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

Result<void> FakeAppHandle::open_url(std::string_view url) {
  std::lock_guard lock(mutex_);
  urls_.emplace_back(url);
  return {};
}

void FakeAppHandle::pick_folder(std::string title,
                                std::function<void(std::optional<std::filesystem::path>)> on_chosen) {
  std::optional<std::filesystem::path> choice;
  {
    std::lock_guard lock(mutex_);
    folder_titles.push_back(std::move(title));
    choice = folder_choice;
  }
  // Runs even without a choice: the empty value is how the caller learns of a cancel.
  on_chosen(std::move(choice));
}

Result<void> FakeAppHandle::show_main_window() {
  std::lock_guard lock(mutex_);
  window_calls_.push_back("show");
  return {};
}

Result<void> FakeAppHandle::hide_main_window() {
  std::lock_guard lock(mutex_);
  window_calls_.push_back("hide");
  return {};
}

Result<void> FakeAppHandle::minimize_main_window() {
  std::lock_guard lock(mutex_);
  window_calls_.push_back("minimize");
  return {};
}

Result<void> FakeAppHandle::focus_main_window() {
  std::lock_guard lock(mutex_);
  window_calls_.push_back("focus");
  return {};
}

// Read without the lock, as is `data`, so set both before other threads use the handle.
Result<std::filesystem::path> FakeAppHandle::resource_dir() { return resources; }

std::optional<std::filesystem::path> FakeAppHandle::data_dir() { return data; }

// Only notes the code and returns; a second call replaces the first code.
void FakeAppHandle::exit(int code) {
  std::lock_guard lock(mutex_);
  exit_code_ = code;
}

void FakeAppHandle::run_posted() {
  // Swapping takes the queue as it stands, so work posted by one of these items waits for the next
  // call.
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    work.swap(posted_);
  }
  for (auto& item : work) item();
}

std::vector<EmittedEvent> FakeAppHandle::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> FakeAppHandle::window_calls() const {
  std::lock_guard lock(mutex_);
  return window_calls_;
}

std::vector<std::string> FakeAppHandle::opened_urls() const {
  std::lock_guard lock(mutex_);
  return urls_;
}

std::optional<int> FakeAppHandle::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

}  // namespace tolvane_test

namespace tol_vane_desktop_lib {

// A text left out here would let two differing dialogs pass as equal.
bool operator==(const MessageDialog& a, const MessageDialog& b) {
  return a.title == b.title && a.message == b.message && a.yes_label == b.yes_label &&
         a.no_label == b.no_label;
}

void PrintTo(const MessageDialog& dialog, std::ostream* os) {
  *os << "{title \"" << dialog.title << "\", message \"" << dialog.message << "\", yes \"" << dialog.yes_label
      << "\", no \"" << dialog.no_label << "\"}";
}

}  // namespace tol_vane_desktop_lib
