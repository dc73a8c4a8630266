// Processes as Linux's /proc shows them, for the benchmarks that measure the app's processes.
import fs from "node:fs";

// One process's stat line: its name, parent, start time and CPU spent (utime + stime), both in
// clock ticks (USER_HZ).
export function readStat(pid) {
  const text = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const close = text.lastIndexOf(")");
  const fields = text.slice(close + 2).split(" "); // fields[0] is field 3 (state)
  return {
    pid,
    comm: text.slice(text.indexOf("(") + 1, close),
    ppid: Number(fields[1]),
    ticks: Number(fields[11]) + Number(fields[12]),
    starttime: Number(fields[19]),
  };
}

export function allProcesses() {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      found.push(readStat(Number(entry)));
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

// Every process below `root`, parents before their children.
export function descendants(root) {
  const children = new Map();
  for (const p of allProcesses()) {
    if (!children.has(p.ppid)) children.set(p.ppid, []);
    children.get(p.ppid).push(p);
  }
  const out = [];
  const queue = [root];
  while (queue.length) {
    for (const child of children.get(queue.shift()) ?? []) {
      out.push(child);
      queue.push(child.pid);
    }
  }
  return out;
}
