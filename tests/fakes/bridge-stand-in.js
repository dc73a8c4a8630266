// A stand-in for the desktop shell's bridge, for the built page in a plain browser: it defines
// window.__TOLVANE_IPC__ as the shell does ({invoke, listen}), so the page takes its desktop paths.
//
// Load it before the page's own scripts (playwright: context.addInitScript({ path })). Before it,
// an init script may set window.__TOLVANE_STAND_IN_CONFIG__ = { answers: { <command>: { value } or
// { error } } } to script answers (see scripted() for delays, sequences and echoes); unscripted commands
// answer as below or are "not found", as the shell's dispatcher says. Every call is logged in
// window.__TOLVANE_STAND_IN__.calls.
//
// The role store: with __TOLVANE_STAND_IN_CONFIG__.roleStore = { roles: [CustomRole...], icons:
// { "<reference>": data URL or Base64 } } (both optional; {} is an empty store) the role and role
// icon commands (get_custom_roles, get_custom_role, create_custom_role, update_custom_role,
// delete_custom_role, save_role_icon, read_role_icon) are answered from memory as the native side
// answers them: its argument checks and error texts, timestamps in whole seconds set by the store,
// the listing newest first, one folder per role that the icon of a role not yet created also makes
// (so creating a role under that id is refused), icons saved as "role/user/<id>/icon.png" or
// ".jpg" by the data URL's header and read back as data URLs of the media type the reference's
// ending gives ("role-icons/<file>" references only from `icons`). A scripted answer for one of
// these commands wins over the store. window.__TOLVANE_STAND_IN__.roleStore reads its contents:
// roles() as stored (listing order, oldest folder first) and icons() as { reference: data URL }.
//
// The shell's HTTP service ("plugin:http|fetch", "fetch_send", "fetch_read_body", "fetch_cancel")
// is forwarded to window.__tolvaneStandInFetch(request) when the test exposes one (playwright:
// exposeFunction), which makes the request for real from outside the browser as the native side
// would, and answers { status, statusText, url, headers: [[name, value]], body: Base64 }.
//
// Commands a test answers itself: the names in __TOLVANE_STAND_IN_CONFIG__.handled (a list) are
// forwarded to window.__tolvaneStandInCommand(cmd, args) when the test exposes one, which answers
// { value } or { error }, optionally with delayMs (waited in the page before the answer settles),
// so that a test can answer by argument (a path, say) and let answers overtake each other. A
// handled command never falls back to a scripted answer; without the handler it is refused.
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

  var roleStore = config.roleStore ? makeRoleStore(config.roleStore) : null;
  var handled = new Set(Array.isArray(config.handled) ? config.handled.map(String) : []);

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
  // hands out one answer per call and keeps repeating the last; { echo: "<argument>" } answers that
  // argument of the call (as commands that answer the path they wrote to do).
  function scripted(cmd, args) {
    var answer = answers.get(cmd);
    if (!answer) return Promise.reject("Command " + cmd + " not found");
    if (Array.isArray(answer.sequence)) {
      answer = answer.sequence.length > 1 ? answer.sequence.shift() : answer.sequence[0];
    }
    var settle = function () {
      if (Object.prototype.hasOwnProperty.call(answer, "error")) return Promise.reject(answer.error);
      if (typeof answer.echo === "string") {
        var echoed = args ? args[answer.echo] : undefined;
        return Promise.resolve(echoed === undefined ? null : copy(echoed));
      }
      return Promise.resolve(copy(answer.value === undefined ? null : answer.value));
    };
    if (!answer.delayMs) return settle();
    return new Promise(function (resolve) {
      setTimeout(resolve, answer.delayMs);
    }).then(settle);
  }

  function settleLater(answer) {
    var settle = function () {
      if (!answer || typeof answer !== "object") return Promise.reject("the test's handler gave no answer");
      if (Object.prototype.hasOwnProperty.call(answer, "error")) return Promise.reject(copy(answer.error));
      return Promise.resolve(copy(answer.value === undefined ? null : answer.value));
    };
    if (!answer || !answer.delayMs) return settle();
    return new Promise(function (resolve) {
      setTimeout(resolve, answer.delayMs);
    }).then(settle);
  }

  function handledByTest(cmd, args) {
    if (typeof window.__tolvaneStandInCommand !== "function") {
      return Promise.reject("the bridge stand-in has no handler for " + cmd);
    }
    return Promise.resolve(window.__tolvaneStandInCommand(cmd, copy(args === undefined || args === null ? {} : args))).then(settleLater);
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
    if (handled.has(name)) return handledByTest(name, args);
    if (roleStore && !answers.has(name) && roleStore.handles(name)) return roleStore.invoke(name, args || {});
    return scripted(name, args);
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
    roleStore: roleStore && roleStore.contents,
  };

  // The role folders under <home>/.tol-vane/role/user, in memory: a folder holds a role, icons, or
  // both. Ids and references follow the native side's path rules.
  function makeRoleStore(seed) {
    var ROLE_PREFIX = "role/user/";
    var BASE64 = /^[A-Za-z0-9+/]*$/;
    var folders = new Map(); // id -> { role: CustomRole or null, icons: Map(file name -> Base64) }
    var legacyIcons = new Map(); // other references ("role-icons/...") -> Base64

    function nowSeconds() {
      return Math.floor(Date.now() / 1000);
    }
    function isPlainFolderName(id) {
      return typeof id === "string" && id !== "" && id !== "." && id !== ".." && !/[/\\\0]/.test(id);
    }
    function folder(id, create) {
      if (!folders.has(id) && create) folders.set(id, { role: null, icons: new Map() });
      return folders.get(id);
    }
    function payloadOf(value) {
      var text = String(value);
      var comma = text.indexOf(",");
      return text.indexOf("data:") === 0 && comma >= 0 ? text.slice(comma + 1) : text;
    }

    // The twelve keys in the store's order; an absent greeting or theme is null.
    function record(role) {
      var theme = role.theme == null ? null : {
        bg: role.theme.bg,
        text: role.theme.text,
        border: role.theme.border == null ? null : role.theme.border,
        icon_bg: role.theme.icon_bg,
        active_indicator: role.theme.active_indicator == null ? null : role.theme.active_indicator,
      };
      return {
        id: role.id,
        name: role.name,
        description: role.description,
        icon: role.icon,
        system_prompt: role.system_prompt,
        greeting: role.greeting == null ? null : role.greeting,
        mcp_servers: role.mcp_servers.slice(),
        allowed_tools: role.allowed_tools.slice(),
        disallowed_tools: role.disallowed_tools.slice(),
        theme: theme,
        created_at: role.created_at,
        updated_at: role.updated_at,
      };
    }

    // What the dispatcher refuses before a body runs; null when the record reads as a CustomRole.
    function roleFault(role) {
      if (!role || typeof role !== "object" || Array.isArray(role)) return "invalid type: expected struct CustomRole";
      var texts = ["id", "name", "description", "icon", "system_prompt"];
      var lists = ["mcp_servers", "allowed_tools", "disallowed_tools"];
      var times = ["created_at", "updated_at"];
      var missing = texts.concat(lists, times).filter(function (key) { return !(key in role); })[0];
      if (missing) return "missing field `" + missing + "`";
      var fault = null;
      texts.forEach(function (key) {
        if (!fault && typeof role[key] !== "string") fault = "invalid type for `" + key + "`, expected a string";
      });
      lists.forEach(function (key) {
        var list = role[key];
        if (!fault && !(Array.isArray(list) && list.every(function (item) { return typeof item === "string"; }))) {
          fault = "invalid type for `" + key + "`, expected a sequence of strings";
        }
      });
      times.forEach(function (key) {
        if (!fault && !Number.isSafeInteger(role[key])) fault = "invalid type for `" + key + "`, expected i64";
      });
      if (!fault && role.greeting != null && typeof role.greeting !== "string") fault = "invalid type for `greeting`, expected a string";
      if (!fault && role.theme != null) {
        var theme = role.theme;
        if (typeof theme !== "object" || ["bg", "text", "icon_bg"].some(function (key) { return typeof theme[key] !== "string"; })) {
          fault = "invalid type for `theme`, expected struct RoleTheme";
        }
      }
      return fault;
    }
    function invalidArgs(key, cmd, reason) {
      return "invalid args `" + key + "` for command `" + cmd + "`: " + reason;
    }
    function needText(args, key, cmd) {
      if (typeof args[key] !== "string") throw invalidArgs(key, cmd, key in args ? "invalid type, expected a string" : "missing required key " + key);
      return args[key];
    }
    function needRole(args, cmd) {
      if (!("role" in args)) throw invalidArgs("role", cmd, "missing required key role");
      var fault = roleFault(args.role);
      if (fault) throw invalidArgs("role", cmd, fault);
      return record(args.role);
    }

    // The listing in folder order, newest created_at first; equal times keep the folder order.
    function listing() {
      var roles = [];
      folders.forEach(function (entry) {
        if (entry.role) roles.push(entry.role);
      });
      return roles
        .map(function (role, index) { return { role: role, index: index }; })
        .sort(function (a, b) { return b.role.created_at - a.role.created_at || a.index - b.index; })
        .map(function (item) { return record(item.role); });
    }

    function base64Fault(text) {
      if (text.length % 4 !== 0) return "invalid length " + text.length;
      var bad = text.search(/[^A-Za-z0-9+/=]/);
      if (bad >= 0) return "invalid byte " + text.charCodeAt(bad) + " at offset " + bad;
      return "invalid padding";
    }
    // Standard alphabet, "=" padding required, only at the end.
    function isBase64(text) {
      if (text.length % 4 !== 0) return false;
      return BASE64.test(text.replace(/==?$/, ""));
    }

    // A reference below <home>/.tol-vane: relative, no "..", "." and empty parts dropped.
    function iconFile(reference) {
      if (reference === "" || reference.indexOf("\0") >= 0 || reference.charAt(0) === "/") return null;
      var parts = reference.split("/").filter(function (part) { return part !== "" && part !== "."; });
      if (parts.some(function (part) { return part === ".."; })) return null;
      var path = parts.join("/");
      if (path.indexOf(ROLE_PREFIX) === 0 && parts.length === 4) {
        var entry = folders.get(parts[2]);
        var stored = entry && entry.icons.get(parts[3]);
        return stored === undefined ? null : stored;
      }
      return legacyIcons.has(path) ? legacyIcons.get(path) : null;
    }
    function mediaType(reference) {
      return /\.(jpg|jpeg)$/.test(reference) ? "image/jpeg" : "image/png";
    }

    var bodies = {
      get_custom_roles: function () {
        return listing();
      },
      get_custom_role: function (args) {
        var id = needText(args, "id", "get_custom_role");
        var entry = isPlainFolderName(id) ? folders.get(id) : null;
        return entry && entry.role ? record(entry.role) : null;
      },
      create_custom_role: function (args) {
        var role = needRole(args, "create_custom_role");
        if (!isPlainFolderName(role.id)) throw "无效的角色ID: " + role.id;
        if (folders.has(role.id)) throw "角色ID已存在: " + role.id;
        role.created_at = nowSeconds();
        role.updated_at = role.created_at;
        folder(role.id, true).role = role;
        return record(role);
      },
      update_custom_role: function (args) {
        var id = needText(args, "id", "update_custom_role");
        var role = needRole(args, "update_custom_role");
        if (!isPlainFolderName(role.id)) throw "角色不存在: " + role.id;
        var stored = isPlainFolderName(id) ? folders.get(id) : null;
        if (!stored || !stored.role) throw "角色不存在: " + id;
        role.created_at = stored.role.created_at;
        role.updated_at = nowSeconds();
        // Written under the record's own id; the id argument only picks the creation time.
        folder(role.id, true).role = role;
        return record(role);
      },
      delete_custom_role: function (args) {
        var id = needText(args, "id", "delete_custom_role");
        if (!isPlainFolderName(id) || !folders.has(id)) throw "角色不存在: " + id;
        folders.delete(id);
        return null;
      },
      save_role_icon: function (args) {
        var roleId = needText(args, "roleId", "save_role_icon");
        var imageData = needText(args, "imageData", "save_role_icon");
        var pieces = imageData.split(",");
        if (pieces.length !== 2) throw "无效的图片数据格式";
        if (!isBase64(pieces[1])) throw "Base64解码失败: " + base64Fault(pieces[1]);
        var header = pieces[0];
        var extension = header.indexOf("png") >= 0 ? "png" : header.indexOf("jpg") >= 0 || header.indexOf("jpeg") >= 0 ? "jpg" : "png";
        if (!isPlainFolderName(roleId)) throw "无效的角色ID: " + roleId;
        folder(roleId, true).icons.set("icon." + extension, pieces[1]);
        return ROLE_PREFIX + roleId + "/icon." + extension;
      },
      read_role_icon: function (args) {
        var iconPath = needText(args, "iconPath", "read_role_icon");
        var bytes = iconFile(iconPath);
        if (bytes === null) throw "图标文件不存在: " + iconPath;
        return "data:" + mediaType(iconPath) + ";base64," + bytes;
      },
    };

    (seed.roles || []).forEach(function (role) {
      folder(role.id, true).role = record(role);
    });
    Object.keys(seed.icons || {}).forEach(function (reference) {
      var parts = reference.split("/");
      if (reference.indexOf(ROLE_PREFIX) === 0 && parts.length === 4) folder(parts[2], true).icons.set(parts[3], payloadOf(seed.icons[reference]));
      else legacyIcons.set(reference, payloadOf(seed.icons[reference]));
    });

    return {
      handles: function (cmd) {
        return Object.prototype.hasOwnProperty.call(bodies, cmd);
      },
      // Every command runs as its own task, as on the native side.
      invoke: function (cmd, args) {
        return new Promise(function (resolve) {
          setTimeout(resolve, 0);
        }).then(function () {
          return copy(bodies[cmd](args));
        });
      },
      contents: {
        roles: function () {
          var roles = [];
          folders.forEach(function (entry) {
            if (entry.role) roles.push(record(entry.role));
          });
          return roles;
        },
        icons: function () {
          var icons = {};
          folders.forEach(function (entry, id) {
            entry.icons.forEach(function (bytes, file) {
              var reference = ROLE_PREFIX + id + "/" + file;
              icons[reference] = "data:" + mediaType(reference) + ";base64," + bytes;
            });
          });
          legacyIcons.forEach(function (bytes, reference) {
            icons[reference] = "data:" + mediaType(reference) + ";base64," + bytes;
          });
          return icons;
        },
      },
    };
  }

  Object.defineProperty(window, "__TOLVANE_IPC__", {
    value: Object.freeze({ invoke: invoke, listen: listen, __deliver: deliver }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
