// Answers a test scripts for a path of a stand-in, queued through its control API and used up as
// requests take them.

// Queues the scripted answers a control request gives (one or a list; `defaults` under each);
// false, with those before it queued, when one has no path.
export function queueScripted(queue, body, defaults) {
  for (const entry of Array.isArray(body) ? body : [body]) {
    if (!entry?.path) return false;
    queue.push({ ...defaults, ...entry, method: entry.method?.toUpperCase() });
  }
  return true;
}

// The first scripted answer for this request (one without a method fits any), used up as it is
// taken: each is good for `times` requests.
export function takeScripted(queue, method, path) {
  const index = queue.findIndex((entry) => entry.path === path && (!entry.method || entry.method === method));
  if (index < 0) return null;
  const entry = queue[index];
  entry.times -= 1;
  if (entry.times <= 0) queue.splice(index, 1);
  return entry;
}
