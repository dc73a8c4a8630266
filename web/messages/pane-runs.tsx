// Renders a long list of entries in runs of fixed length, so that a render of the owner that changes
// one entry (a streamed delta) costs React one comparison per run instead of one fiber per entry.
//
// A run is skipped only when every element in it would have been skipped anyway: same type, key
// and ref, and a memo component whose own comparison says its props are equal. Anything else
// (plain components, texts that changed) renders the run as usual.
import { cloneElement, isValidElement, memo, type ReactElement, type ReactNode } from "react";

const RUN_LENGTH = 50;
const MEMO_TYPE = Symbol.for("react.memo");

type Props = Record<string, unknown>;
interface MemoType {
  $$typeof?: symbol;
  compare?: ((previous: Props, next: Props) => boolean) | null;
}

/** The children as one flat list without holes; keyless elements get their position as key. */
export function flattenChildren(children: ReactNode, into: ReactNode[] = []): ReactNode[] {
  if (Array.isArray(children)) flattenList(children as ReactNode[], into);
  else if (!isHole(children)) into.push(withKey(children, into.length));
  return into;
}

// Called for every entry on every render of the owner, so a plain loop without a call per leaf.
function flattenList(list: ReactNode[], into: ReactNode[]) {
  for (let index = 0; index < list.length; index++) {
    const child = list[index];
    if (isHole(child)) continue;
    if (Array.isArray(child)) flattenList(child as ReactNode[], into);
    else into.push(typeof child === "object" && (child as { key?: unknown }).key === null ? withKey(child, into.length) : child);
  }
}

const isHole = (child: ReactNode) => child === null || child === undefined || typeof child === "boolean" || child === "";

const withKey = (child: ReactNode, position: number): ReactNode =>
  isValidElement(child) && child.key === null ? cloneElement(child, { key: `:${position}` }) : child;

function shallowEqual(previous: Props, next: Props): boolean {
  if (previous === next) return true;
  let count = 0;
  for (const key in previous) {
    if (!Object.is(previous[key], next[key]) || !(key in next)) return false;
    count++;
  }
  for (const _ in next) count--;
  return count === 0;
}

function sameNode(previous: ReactNode, next: ReactNode): boolean {
  if (previous === next) return true;
  // Elements only; a text that changed, or anything else, is not the same.
  if (typeof previous !== "object" || typeof next !== "object" || previous === null || next === null) return false;
  const a = previous as ReactElement<Props> & { ref?: unknown };
  const b = next as ReactElement<Props> & { ref?: unknown };
  if (a.type !== b.type || a.key !== b.key || a.ref !== b.ref) return false;
  const type = a.type as unknown as MemoType;
  if (typeof type !== "object" || type === null || type.$$typeof !== MEMO_TYPE) return false;
  return type.compare ? type.compare(a.props, b.props) : shallowEqual(a.props, b.props);
}

interface RunProps {
  items: ReactNode[];
  start: number;
  end: number;
}

function sameRun(previous: RunProps, next: RunProps): boolean {
  if (previous.start !== next.start || previous.end !== next.end) return false;
  for (let index = previous.start; index < previous.end; index++) {
    if (!sameNode(previous.items[index], next.items[index])) return false;
  }
  return true;
}

// Each run is a box that contains its layout and painting: entries mounting into one run move the
// runs below as wholes, so that a mount costs the same however many entries are mounted already.
const Run = memo(function Run({ items, start, end }: RunProps) {
  return <div className="[contain:layout_paint_style]">{items.slice(start, end)}</div>;
}, sameRun);

/**
 * The items from `from` on, each run of them in a box of its own. Runs keep their bounds in the
 * whole list, so mounting more items above renders only the run they join.
 */
export function PaneRuns({ items, from = 0 }: { items: ReactNode[]; from?: number }) {
  const runs: ReactNode[] = [];
  for (let start = Math.max(0, from); start < items.length; ) {
    const run = Math.floor(start / RUN_LENGTH);
    const end = Math.min((run + 1) * RUN_LENGTH, items.length);
    runs.push(<Run key={run} items={items} start={start} end={end} />);
    start = end;
  }
  return <>{runs}</>;
}
