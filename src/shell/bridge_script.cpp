/*
 * Builds the two pieces of JavaScript that join the page to the native side: the bridge installed
 * at document start and the call that delivers one event. In the page, invoke() sends a message
 * headed by the token and turns the reply into a settled promise. listen() goes through invoke()
 * and files the handler under the id the native side answers with, which is the id unlisten later
 * sends back. deliver() walks a snapshot of an event's handlers, so one may unlisten during
 * delivery, and one that throws does not stop the rest.
 */
#include "shell/bridge_script.hpp"

namespace tol_vane_desktop_lib::shell {
namespace {

// Messages are "<token>\n<command>\n<arguments as JSON>", so the native side hands the arguments to
// the command without parsing the envelope. Answers are {"ok":true,"value":...} or
// {"ok":false,"error":"..."}; a rejection carries the plain error text.
constexpr std::string_view kScript = R"JS((function () {
  'use strict';
  if (window.__TOLVANE_IPC__) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.tolvane;
  if (!channel) return;
  var token = '@TOKEN@';
  var post = channel.postMessage.bind(channel);
  var listeners = new Map();

  function invoke(cmd, args) {
    var name = String(cmd);
    if (name.indexOf('\n') !== -1) return Promise.reject('Command ' + name + ' not found');
    var text;
    try {
      text = JSON.stringify(args === undefined || args === null ? {} : args);
    } catch (e) {
      return Promise.reject('invalid args for command ' + name + ': ' + e);
    }
    return post(token + '\n' + name + '\n' + text).then(function (reply) {
      if (typeof reply !== 'string') throw 'the desktop shell gave no answer for ' + name;
      var answer = JSON.parse(reply);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  }

  function listen(event, handler) {
    return invoke('plugin:event|listen', { event: event, target: { kind: 'Any' } }).then(function (id) {
      var forEvent = listeners.get(event);
      if (!forEvent) {
        forEvent = new Map();
        listeners.set(event, forEvent);
      }
      forEvent.set(id, handler);
      return function unlisten() {
        var current = listeners.get(event);
        if (current) current.delete(id);
        return invoke('plugin:event|unlisten', { event: event, eventId: id }).catch(function () {});
      };
    });
  }

  function deliver(event, payload) {
    var forEvent = listeners.get(event);
    if (!forEvent) return;
    Array.from(forEvent.entries()).forEach(function (entry) {
      try {
        entry[1]({ event: event, id: entry[0], payload: payload });
      } catch (e) {
        console.error(e);
      }
    });
  }

  Object.defineProperty(window, '__TOLVANE_IPC__', {
    value: Object.freeze({ invoke: invoke, listen: listen, __deliver: deliver }),
    enumerable: false,
    configurable: false,
    writable: false
  });
})();
)JS";

}  // namespace

// The token lands verbatim inside a single-quoted JavaScript string and ends at the message's
// first newline, so it must hold no quote, backslash or line break.
std::string bridge_script(std::string_view token) {
  std::string script(kScript);
  const std::string_view marker = "@TOKEN@";
  // Relies on the marker standing in kScript: without it find() gives npos and replace() throws
  // std::out_of_range.
  script.replace(script.find(marker), marker.size(), token);
  return script;
}

// Both arguments must be complete JSON texts, since they are pasted in as JavaScript expressions:
// "progress" in its quotes and {"n":1} end as __deliver("progress",{"n":1}). The leading check
// makes the script do nothing in a page without the bridge.
std::string event_script(std::string_view event_json, std::string_view payload_json) {
  std::string script = "window.__TOLVANE_IPC__ && window.__TOLVANE_IPC__.__deliver(";
  script.append(event_json).append(",").append(payload_json).append(");");
  return script;
}

}  // namespace tol_vane_desktop_lib::shell
