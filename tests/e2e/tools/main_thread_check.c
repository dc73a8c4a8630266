/* Preloaded into the app (LD_PRELOAD) to check that the replies of page calls, which belong to
 * WebKit, are released on the main thread even when the call was answered from another thread.
 *
 * It wraps webkit_script_message_reply_unref: the first call of a process prints
 * "tolvane-e2e-main-thread-check: watching", and every call made off the main thread prints
 * "tolvane-e2e-main-thread-check: a reply was released off the main thread", both on standard
 * error. To make the fault show every time instead of once in thousands of calls, a thread other
 * than the main one that hands work to the main loop (g_idle_add_full) then waits a little, so the
 * main loop is done with that work before the thread lets go of what it still holds. */
#include <dlfcn.h>
#include <glib.h>
#include <stdatomic.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#define PREFIX "tolvane-e2e-main-thread-check: "

static int on_main_thread(void) { return syscall(SYS_gettid) == getpid(); }

/* Through a data pointer, the one way ISO C lets dlsym's answer become a function pointer. */
static void *next_symbol(const char *name) { return dlsym(RTLD_NEXT, name); }

void webkit_script_message_reply_unref(void *reply);
void webkit_script_message_reply_unref(void *reply) {
  static atomic_flag announced = ATOMIC_FLAG_INIT;
  void (*real)(void *) = NULL;
  *(void **)(&real) = next_symbol("webkit_script_message_reply_unref");
  if (!atomic_flag_test_and_set(&announced)) fprintf(stderr, PREFIX "watching\n");
  if (!on_main_thread()) fprintf(stderr, PREFIX "a reply was released off the main thread\n");
  if (real != NULL) real(reply);
}

guint g_idle_add_full(gint priority, GSourceFunc function, gpointer data, GDestroyNotify notify) {
  guint (*real)(gint, GSourceFunc, gpointer, GDestroyNotify) = NULL;
  *(void **)(&real) = next_symbol("g_idle_add_full");
  const guint id = real(priority, function, data, notify);
  if (!on_main_thread()) usleep(2000);
  return id;
}
