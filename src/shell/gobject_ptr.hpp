#pragma once
// Ownership of GLib values: one alias per kind, so no bare unref or free is written elsewhere.
#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

namespace tol_vane_desktop_lib::shell {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes a new reference to an object someone else owns.
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

// The one place a GError becomes an error text.
inline std::string error_text(const GErrorPtr& error, const char* fallback = "unknown error") {
  return error ? std::string(error->message) : std::string(fallback);
}

// Connects a plain function (or capture-less lambda converted to one) to a signal.
template <class Fn>
gulong connect(gpointer instance, const char* signal, Fn* handler, gpointer data) {
  return g_signal_connect(instance, signal, reinterpret_cast<GCallback>(handler), data);
}

}  // namespace tol_vane_desktop_lib::shell
