// Files picked into a page's <input type="file"> as WebDriver does it: the paths are typed into
// the element, and the web view fills its file list and fires its change event as a chooser would.
// The input may be hidden; the page's own toolbar opens it only for a click it makes from script.

// One path a line, as WebDriver's element send keys takes several files for a multiple input.
export async function chooseFiles(session, selector, paths) {
  const element = await session.findElement(selector);
  const response = await fetch(`${session.base}/session/${session.id}/element/${element}/value`, {
    method: "POST",
    headers: { "content-type": "application/json; charset=utf-8" },
    body: JSON.stringify({ text: paths.join("\n") }),
    signal: AbortSignal.timeout(15_000),
  });
  if (!response.ok) throw new Error(`choosing ${paths.join(", ")} in ${selector}: HTTP ${response.status} ${await response.text()}`);
}
