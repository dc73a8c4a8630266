/*
 * Runs a callable on a pthread with the requested stack size and joins it, which is why a pointer
 * to the local `work` can be handed over.
 */
#include "framework/big_stack_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <string>

namespace tol_vane_desktop_lib {
namespace {

extern "C" void* run_work(void* arg) {
  (*static_cast<std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0) return err(std::strerror(code));
  int code = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread{};
  if (code == 0) code = pthread_create(&thread, &attributes, run_work, &work);
  pthread_attr_destroy(&attributes);
  // Covers both a refused stack size, which skips the creation, and a failed creation.
  if (code != 0) return err(std::strerror(code));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace tol_vane_desktop_lib
