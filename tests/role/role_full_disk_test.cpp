// A role store on a full disk: a create, an update or an icon save that fails leaves nothing half
// made behind, so the same id works once there is room again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "role/manager.hpp"
#include "role_home.hpp"
#include "types/json.hpp"

namespace tol_vane_desktop_lib::role {
namespace {

namespace fs = std::filesystem;
using tolvane_test::RoleHome;
using tolvane_test::sample_role;

// A disk that has no room, made in a child process: a small tmpfs over the roles folder in a
// mount namespace of the child's own where the system lets us make one (as root, or in a user
// namespace), else a file size limit of 0 bytes, under which every write fails as on a full disk.
class FullDisk {
 public:
  explicit FullDisk(const fs::path& where) : where_(where) {}

  // Makes the disk full; answers the reason a write then fails with.
  std::string fill() {
    if (mount_tmpfs()) {
      mode_ = "tmpfs";
      return "No space left on device";
    }
    mode_ = "file size limit";
    return "File too large";
  }

  // Called after the roles folder is set up on the full disk's file system, before the failure.
  void use_up() {
    if (mode_ == "tmpfs") {
      const int fd = ::open((where_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      const std::string block(4096, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
    } else {
      std::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &before_);
      struct rlimit none = before_;
      none.rlim_cur = 0;
      ::setrlimit(RLIMIT_FSIZE, &none);
    }
  }

  void free_up() {
    if (mode_ == "tmpfs") {
      ::unlink((where_ / ".filler").c_str());
    } else {
      ::setrlimit(RLIMIT_FSIZE, &before_);
    }
  }

  const std::string& mode() const { return mode_; }

 private:
  static bool write_text(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
  }

  bool mount_tmpfs() {
    if (::unshare(CLONE_NEWNS) != 0) {
      const auto uid = ::getuid();
      const auto gid = ::getgid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
      if (!write_text("/proc/self/setgroups", "deny") ||
          !write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
          !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return false;
      }
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }

  fs::path where_;
  std::string mode_;
  struct rlimit before_ {};
};

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != ".filler") names.insert(name);
  }
  return names;
}

Json as_json(const std::set<std::string>& names) { return Json(std::vector<std::string>(names.begin(), names.end())); }

struct FullDiskCase {
  const char* what;
  const char* failure;  // the prefix of the failure's text
  // On the full disk: the failing call; answers its error text, or "" when it worked.
  std::function<std::string(const RoleManager&)> fail;
  // With room again: the call that must now work; answers its error text, or "".
  std::function<std::string(const RoleManager&)> retry;
};

// Runs one case in a child and answers what it saw (the failure, the roles folder then, the retry
// with room again), as JSON written back through a pipe.
Json run_in_child(const RoleHome& home, const FullDiskCase& c) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return Json("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    FullDisk disk(home.roles());
    fs::create_directories(home.roles());
    Json seen;
    seen["reason"] = disk.fill();
    seen["mode"] = disk.mode();
    RoleManager store(home.roles());
    (void)store.initialize();
    auto kept = sample_role("kept");
    seen["setup"] = store.create_role(kept).ok();
    disk.use_up();
    seen["error"] = c.fail(store);
    seen["roles"] = as_json(names_in(home.roles()));
    seen["kept"] = as_json(names_in(home.roles() / "kept"));
    const auto loaded = store.get_role_by_id("kept");
    seen["kept_prompt"] = loaded ? loaded->system_prompt : "(gone)";
    disk.free_up();
    seen["retry"] = c.retry(store);
    std::vector<std::string> listed;
    if (auto all = store.get_all_roles()) {
      for (const auto& role : *all) listed.push_back(role.id);
    }
    seen["listed"] = listed;
    const std::string text = seen.dump();
    (void)!::write(pipe_fds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return Json::parse(text, nullptr, false);
}

std::string error_of(const Result<CustomRole>& result) { return result ? "" : result.error(); }
std::string error_of(const Result<void>& result) { return result ? "" : result.error(); }

TEST(RoleFullDiskTest, AFailedWriteLeavesNothingHalfMade) {
  const std::vector<std::uint8_t> png(8192, 0x89);
  const FullDiskCase cases[] = {
      {"create", "写入角色配置失败: ", [](const RoleManager& s) { return error_of(s.create_role(sample_role("r2"))); },
       [](const RoleManager& s) { return error_of(s.create_role(sample_role("r2"))); }},
      {"create with a prompt", "写入角色配置失败: ",
       [](const RoleManager& s) { return error_of(s.create_role(sample_role("r2", "提示词"))); },
       [](const RoleManager& s) { return error_of(s.create_role(sample_role("r2", "提示词"))); }},
      {"update", "写入角色配置失败: ",
       [](const RoleManager& s) { return error_of(s.update_role("kept", sample_role("kept", "新的提示词"))); },
       [](const RoleManager& s) { return error_of(s.create_role(sample_role("r2"))); }},
      {"update under a new id", "写入角色配置失败: ",
       [](const RoleManager& s) { return error_of(s.update_role("kept", sample_role("r2"))); },
       [](const RoleManager& s) { return error_of(s.create_role(sample_role("r2"))); }},
      {"icon save", "保存图标失败: ", [&png](const RoleManager& s) { return error_of(s.save_icon("r2", "icon.png", png)); },
       [](const RoleManager& s) { return error_of(s.create_role(sample_role("r2"))); }},
  };
  RoleHome home;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Json seen = run_in_child(home, c);
    ASSERT_TRUE(seen.is_object()) << seen.dump();
    RecordProperty("full_disk", seen["mode"].get<std::string>());
    ASSERT_EQ(seen["setup"], Json(true)) << seen.dump();
    EXPECT_EQ(seen["error"], Json(c.failure + seen["reason"].get<std::string>())) << seen.dump();
    EXPECT_EQ(seen["roles"], Json::array({"kept"})) << seen.dump();
    EXPECT_EQ(seen["kept"], Json::array({"config.json"})) << seen.dump();
    EXPECT_EQ(seen["kept_prompt"], Json("")) << seen.dump();
    EXPECT_EQ(seen["retry"], Json("")) << seen.dump();
    EXPECT_EQ(seen["listed"].size(), 2u) << seen.dump();
    fs::remove_all(home.roles());
  }
}

}  // namespace
}  // namespace tol_vane_desktop_lib::role
