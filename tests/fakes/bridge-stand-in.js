// A stand-in for the desktop shell's bridge, for the built page in a plain browser: it defines
// window.__TOLVANE_IPC__ as the shell does ({invoke, listen}), so the page takes its desktop paths.
//
// Load it before the page's own scripts (playwright: context.addInitScript({ path })). Before it,
// an init script may set window.__TOLVANE_STAND_IN_CONFIG__ = { answers: { <command>: { value } or
// { error } } } to script answers (see scripted() for delays and sequences); unscripted commands
// answer as below or are "not found", as the shell's dispatcher says. Every call is logged in
// window.__TOLVANE_STAND_IN__.calls.
//
// The shell's HTTP service ("plugin:http|fetch", "fetch_send", "fetch_read_body", "fetch_cancel")
// is forwarded to window.__tolvaneStandInFetch(request) when the test exposes one (playwright:
// exposeFunction), which makes the request for real from outside the browser as the native side
// would, and answers { status, statusText, url, headers: [[name, value]], body: Base64 }.
(function () {
  "use strict";
  if (window.__TOLVANE_IPC__) return;

  var config = window.__TOLVANE_STAND_IN_CONFIG__ || {};
  var answers = new Map([
    ["write_token_file", { value: null }],
    ["clear_token_file", { value: null }],
    ["check_for_updates_silent", { value: "当前已是最新版本 0.9.2" }],
  ]);
  Object.keys(config.answers || {}).forEach(function (cmd) {
    answers.set(cmd, config.answers[cmd]);
  });

  var calls = [];
  var listeners = new Map(); // event -> Map(id -> handler)
  var nextEventId = 1;
  var requests = new Map(); // rid -> { request, response (promise), body, offset }
  var nextRid = 1;
  // The service hands the body over in pieces of at most this many bytes, as the shell does.
  var PIECE = 1 << 20;

  function copy(value) {
    return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
  }

  // An answer is { value } or { error }, optionally with delayMs before it settles; { sequence: [...] }
  // hands out one answer per call and keeps repeating the last.
  function scripted(cmd) {
    var answer = answers.get(cmd);
    if (!answer) return Promise.reject("Command " + cmd + " not found");
    if (Array.isArray(answer.sequence)) {
      answer = answer.sequence.length > 1 ? answer.sequence.shift() : answer.sequence[0];
    }
    var settle = function () {
      if (Object.prototype.hasOwnProperty.call(answer, "error")) return Promise.reject(answer.error);
      return Promise.resolve(copy(answer.value === undefined ? null : answer.value));
    };
    if (!answer.delayMs) return settle();
    return new Promise(function (resolve) {
      setTimeout(resolve, answer.delayMs);
    }).then(settle);
  }

  function takeRequest(args) {
    var entry = requests.get(args && args.rid);
    if (!entry) throw "unknown request id " + (args && args.rid);
    return entry;
  }

  function http(cmd, args) {
    var command = cmd.slice("plugin:http|".length);
    if (typeof window.__tolvaneStandInFetch !== "function") {
      return Promise.reject("the bridge stand-in has no network for " + cmd);
    }
    try {
      if (command === "fetch") {
        var clientConfig = (args && args.clientConfig) || {};
        var rid = nextRid++;
        requests.set(rid, {
          request: {
            method: clientConfig.method || "GET",
            url: clientConfig.url,
            headers: clientConfig.headers || [],
            data: clientConfig.data === undefined ? null : clientConfig.data,
          },
          response: null,
          offset: 0,
        });
        return Promise.resolve(rid);
      }
      if (command === "fetch_send") {
        var sending = takeRequest(args);
        sending.response = window.__tolvaneStandInFetch(sending.request);
        return sending.response.then(function (answer) {
          return {
            status: answer.status,
            statusText: answer.statusText,
            url: answer.url,
            headers: answer.headers,
            rid: args.rid,
          };
        });
      }
      if (command === "fetch_read_body") {
        var reading = takeRequest(args);
        if (!reading.response) throw "request " + args.rid + " was not sent";
        return reading.response.then(function (answer) {
          var bytes = atob(answer.body || "");
          var piece = bytes.slice(reading.offset, reading.offset + PIECE);
          reading.offset += piece.length;
          if (piece.length === 0) {
            requests.delete(args.rid);
            return { data: "", done: true };
          }
          return { data: btoa(piece), done: false };
        });
      }
      if (command === "fetch_cancel") {
        requests.delete(args && args.rid);
        return Promise.resolve(null);
      }
    } catch (error) {
      return Promise.reject(error);
    }
    return Promise.reject("Command " + cmd + " not found");
  }

  function invoke(cmd, args) {
    var name = String(cmd);
    calls.push({ cmd: name, args: copy(args === undefined || args === null ? {} : args), time: Date.now() });
    if (name.indexOf("plugin:http|") === 0) return http(name, args);
    if (name === "plugin:event|listen") return Promise.resolve(nextEventId++);
    if (name === "plugin:event|unlisten") return Promise.resolve(null);
    return scripted(name);
  }

  function listen(event, handler) {
    return invoke("plugin:event|listen", { event: event, target: { kind: "Any" } }).then(function (id) {
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event).set(id, handler);
      return function unlisten() {
        var forEvent = listeners.get(event);
        if (forEvent) forEvent.delete(id);
        return invoke("plugin:event|unlisten", { event: event, eventId: id }).catch(function () {});
      };
    });
  }

  function deliver(event, payload) {
    var forEvent = listeners.get(event);
    if (!forEvent) return;
    Array.from(forEvent.entries()).forEach(function (entry) {
      entry[1]({ event: event, id: entry[0], payload: payload });
    });
  }

  window.__TOLVANE_STAND_IN__ = {
    calls: calls,
    // Changes a command's answer from now on: { value } or { error } (with delayMs), or { sequence }.
    answer: function (cmd, answer) {
      answers.set(cmd, answer);
    },
    // An event as the native side would broadcast it.
    emit: deliver,
  };

  Object.defineProperty(window, "__TOLVANE_IPC__", {
    value: Object.freeze({ invoke: invoke, listen: listen, __deliver: deliver }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
