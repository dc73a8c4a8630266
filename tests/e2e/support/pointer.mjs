// The mouse and buttons of the page as a user meets them, through WebDriver: a pointer resting
// over an element (for actions shown only on hover), a press dragged onto another element, and
// clicks on buttons found by their text.

// The W3C actions endpoint, which the Session class leaves out.
async function performActions(session, actions) {
  const response = await fetch(`${session.base}/session/${session.id}/actions`, {
    method: "POST",
    headers: { "content-type": "application/json; charset=utf-8" },
    body: JSON.stringify({ actions }),
    signal: AbortSignal.timeout(15_000),
  });
  if (!response.ok) throw new Error(`POST /actions: HTTP ${response.status} ${await response.text()}`);
}

// The pointer moved onto the middle of the element matching `selector`, and left there.
export async function hoverOver(session, selector) {
  const element = await session.findElement(selector);
  const origin = { "element-6066-11e4-a52e-4f735466cecf": element };
  await performActions(session, [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: [{ type: "pointerMove", duration: 0, origin, x: 0, y: 0 }] }]);
}

let marks = 0;

// Marks the first `tag` inside `within` whose text is `text` (whitespace trimmed) and answers a
// selector for it, or null when there is none.
export async function markByText(session, within, text, tag = "button") {
  const mark = `e2e-${++marks}`;
  const found = await session.execute(
    `const [within, tag, text, mark] = arguments;
     const scope = document.querySelector(within);
     const element = scope && [...scope.querySelectorAll(tag)].find((candidate) => candidate.textContent.trim() === text);
     if (!element) return false;
     element.setAttribute("data-e2e-mark", mark);
     return true;`,
    [within, tag, text, mark],
  );
  return found ? `[data-e2e-mark="${mark}"]` : null;
}

// A user's click on the button reading `text` inside `within`.
export async function clickByText(session, within, text, tag = "button") {
  const selector = await markByText(session, within, text, tag);
  if (!selector) throw new Error(`no ${tag} "${text}" in ${within}`);
  await session.clickElement(await session.findElement(selector));
}

// A user's click on the element matching `selector`.
export async function click(session, selector) {
  await session.clickElement(await session.findElement(selector));
}

const elementOrigin = (element) => ({ "element-6066-11e4-a52e-4f735466cecf": element });

// A press on the middle of `from`, the pointer carried over a few steps onto the middle of `to`,
// and the release there: a drag as the page's own mouse listeners follow it (not an HTML
// drag-and-drop with a data transfer).
export async function dragOnto(session, from, to) {
  const source = elementOrigin(await session.findElement(from));
  const target = elementOrigin(await session.findElement(to));
  await performActions(session, [
    {
      type: "pointer",
      id: "mouse",
      parameters: { pointerType: "mouse" },
      actions: [
        { type: "pointerMove", duration: 0, origin: source, x: 0, y: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pause", duration: 100 },
        // Past the distance at which a press becomes a drag, before the long way over.
        { type: "pointerMove", duration: 100, origin: "pointer", x: -12, y: 4 },
        { type: "pointerMove", duration: 400, origin: target, x: 0, y: 0 },
        { type: "pause", duration: 150 },
        { type: "pointerUp", button: 0 },
      ],
    },
  ]);
}
