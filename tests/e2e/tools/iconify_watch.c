/* Writes down every request to minimise a window, as a window manager receives it: the ICCCM
 * WM_CHANGE_STATE client message for IconicState that a client sends to the root window. A test
 * display has no window manager, so the request changes nothing on screen; this shows it was made.
 *
 * Usage: tolvane-e2e-iconify-watch
 * Writes "ready" to standard error once it listens, then the id of each window asked to be
 * minimised, in decimal as xdotool prints ids, on a line of its own. Runs until it is killed;
 * exits 2 without a display. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>

int main(void) {
  Display *display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "iconify watch: no display\n");
    return 2;
  }
  const Atom change_state = XInternAtom(display, "WM_CHANGE_STATE", False);
  /* Such messages go to every client listening for the root window's children. */
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  fprintf(stderr, "ready\n");
  fflush(stderr);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.message_type == change_state &&
        event.xclient.data.l[0] == IconicState) {
      printf("%lu\n", (unsigned long)event.xclient.window);
      fflush(stdout);
    }
  }
}
