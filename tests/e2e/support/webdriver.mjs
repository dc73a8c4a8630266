// The few W3C WebDriver calls the suite needs, over fetch. WebKitWebDriver starts the app itself
// when a session is made and ends it when the session is deleted.

// Making a session starts the app, which on a small, busy machine may take a while.
const REQUEST_TIME_LIMIT_MS = 120_000;

export class WebDriverError extends Error {
  constructor(method, path, status, value) {
    super(`${method} ${path}: ${value?.error ?? `HTTP ${status}`}: ${value?.message ?? ""}`);
    this.code = value?.error;
  }
}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { "content-type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(REQUEST_TIME_LIMIT_MS),
  });
  const text = await response.text();
  const value = text ? JSON.parse(text).value : null;
  // Only the status tells a driver error from a script's own value, which may have an "error" key.
  if (!response.ok) {
    throw new WebDriverError(method, path, response.status, value);
  }
  return value;
}

export class Session {
  static async create(base, capabilities) {
    const value = await request(base, "POST", "/session", { capabilities: { alwaysMatch: capabilities } });
    return new Session(base, value.sessionId, value.capabilities);
  }

  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  #call(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  // `script` is a function body; its arguments arrive as `arguments`.
  execute(script, args = []) {
    return this.#call("POST", "/execute/sync", { script, args });
  }

  // As execute, with the callback to finish with as the last of `arguments`.
  executeAsync(script, args = []) {
    return this.#call("POST", "/execute/async", { script, args });
  }

  setScriptTimeout(ms) {
    return this.#call("POST", "/timeouts", { script: ms });
  }

  navigate(url) {
    return this.#call("POST", "/url", { url });
  }

  url() {
    return this.#call("GET", "/url");
  }

  // The top-level page loaded again, as a reload does.
  refresh() {
    return this.#call("POST", "/refresh", {});
  }

  title() {
    return this.#call("GET", "/title");
  }

  // The handles of the windows the session can see, one for each web view.
  windowHandles() {
    return this.#call("GET", "/window/handles");
  }

  async screenshot() {
    return Buffer.from(await this.#call("GET", "/screenshot"), "base64");
  }

  // The reference of the first element matching the CSS `selector`.
  async findElement(selector) {
    const found = await this.#call("POST", "/element", { using: "css selector", value: selector });
    return Object.values(found)[0];
  }

  // A click on one element, from findElement, as the user's own: the page may open windows on it.
  clickElement(element) {
    return this.#call("POST", `/element/${element}/click`, {});
  }

  // Keys typed into one element, from findElement, through the web view's own key events: unlike
  // a synthetic X key press, a character outside the keyboard map arrives as itself.
  sendKeys(element, text) {
    return this.#call("POST", `/element/${element}/value`, { text });
  }

  // A picture of one element, from findElement.
  async elementScreenshot(element) {
    return Buffer.from(await this.#call("GET", `/element/${element}/screenshot`), "base64");
  }

  delete() {
    return this.#call("DELETE", "");
  }
}

// Polls the driver's status until it takes sessions.
export async function waitUntilReady(base, timeLimitMs) {
  const deadline = Date.now() + timeLimitMs;
  for (;;) {
    try {
      const status = await request(base, "GET", "/status");
      if (status?.ready) return;
    } catch (error) {
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver at ${base} never became ready: ${error.message}`);
    }
    if (Date.now() > deadline) throw new Error(`WebKitWebDriver at ${base} never became ready`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
