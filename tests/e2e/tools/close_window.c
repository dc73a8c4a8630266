/* Asks a window to close the way a window manager does: a WM_PROTOCOLS client message carrying
 * WM_DELETE_WINDOW, sent to the first viewable window whose title is exactly the one given.
 * A synthetic key press or a destroy would skip the application's own close handling.
 *
 * Usage: tolvane-e2e-close-window <title> [seconds to wait for the window, default 10]
 * Prints the window id and exits 0 once the message is sent; 1 when no such window appeared in
 * time or it does not take WM_DELETE_WINDOW; 2 on bad usage or no display. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The UTF-8 title (_NET_WM_NAME) when set, else the legacy WM_NAME; the caller frees it. */
static char *window_title(Display *display, Window window) {
  Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = NULL;
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != NULL && type == utf8 && format == 8) {
    char *title = strndup((const char *)data, count);
    XFree(data);
    return title;
  }
  if (data != NULL) XFree(data);
  char *legacy = NULL;
  if (XFetchName(display, window, &legacy) && legacy != NULL) {
    char *title = strdup(legacy);
    XFree(legacy);
    return title;
  }
  return NULL;
}

static int is_viewable(Display *display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

/* Depth first from `parent`, so it finds the window also when a window manager reparented it. */
static Window find_window(Display *display, Window parent, const char *wanted) {
  Window root = 0;
  Window up = 0;
  Window *children = NULL;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char *title = window_title(display, children[i]);
    if (title != NULL && strcmp(title, wanted) == 0 && is_viewable(display, children[i])) found = children[i];
    free(title);
    if (found == 0) found = find_window(display, children[i], wanted);
  }
  if (children != NULL) XFree(children);
  return found;
}

static int takes_delete_window(Display *display, Window window, Atom delete_window) {
  Atom *protocols = NULL;
  int count = 0;
  int takes = 0;
  if (XGetWMProtocols(display, window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) takes |= protocols[i] == delete_window;
    XFree(protocols);
  }
  return takes;
}

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s <title> [seconds]\n", argv[0]);
    return 2;
  }
  const double patience = argc == 3 ? atof(argv[2]) : 10.0;
  Display *display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 2;
  }

  const struct timespec pause = {0, 100 * 1000 * 1000};
  Window window = 0;
  for (double waited = 0; (window = find_window(display, DefaultRootWindow(display), argv[1])) == 0; waited += 0.1) {
    if (waited >= patience) {
      fprintf(stderr, "%s: no viewable window titled \"%s\"\n", argv[0], argv[1]);
      XCloseDisplay(display);
      return 1;
    }
    nanosleep(&pause, NULL);
  }

  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (!takes_delete_window(display, window, delete_window)) {
    fprintf(stderr, "%s: window 0x%lx does not take WM_DELETE_WINDOW\n", argv[0], window);
    XCloseDisplay(display);
    return 1;
  }

  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)delete_window;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  printf("0x%lx\n", window);
  XCloseDisplay(display);
  return 0;
}
