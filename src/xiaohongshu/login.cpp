/*
 * Answers the login and data commands with fixed successes: opening prints a notice, loading gives
 * an empty JSON object as text, and saving ignores its argument.
 */
#include "xiaohongshu/login.hpp"

#include <cstdio>

namespace tol_vane_desktop_lib::xiaohongshu::login {

Task<Result<void>> open_xiaohongshu_login() {
  std::fputs("[Login] Login has migrated to quorvel-browser extension mode.\n"
             "[Login] Use REST API /v1/login/open instead.\n",
             stdout);
  std::fflush(stdout);
  co_return Result<void>();
}

Task<std::string> load_xiaohongshu_data() { co_return "{}"; }

Task<Result<void>> save_xiaohongshu_data(const std::string&) { co_return Result<void>(); }

}  // namespace tol_vane_desktop_lib::xiaohongshu::login
