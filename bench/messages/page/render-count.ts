// Which components render, counted the way React's developer tools count them: a stand-in for the
// tools' global hook sees every commit and walks the fibers that took part in it. A component
// fiber rendered in a commit when it carries React's "performed work" flag; a subtree whose child
// list was not copied was skipped whole. Installed only with ?profile in the address, and before
// React loads (this module is the page's first import). Names need an unminified build.
interface Fiber {
  tag: number;
  type: unknown;
  flags: number;
  child: Fiber | null;
  sibling: Fiber | null;
  alternate: Fiber | null;
}

const PERFORMED_WORK = 1;
// FunctionComponent, ClassComponent, ForwardRef, SimpleMemoComponent. A MemoComponent (14) is only
// the wrapper of the function fiber below it, which is counted instead.
const COMPONENT_TAGS = new Set([0, 1, 11, 15]);

export const renderCounts = { counting: false, commits: 0, renders: new Map<string, number>() };

function nameOf(fiber: Fiber): string {
  const type = fiber.type as { displayName?: string; name?: string; render?: { name?: string }; type?: { name?: string } } | null;
  return type?.displayName || type?.name || type?.render?.name || type?.type?.name || "anonymous";
}

function walk(fiber: Fiber | null) {
  for (let node = fiber; node; node = node.sibling) {
    const previous = node.alternate;
    if (COMPONENT_TAGS.has(node.tag) && (previous === null || (node.flags & PERFORMED_WORK) !== 0)) {
      const name = nameOf(node);
      renderCounts.renders.set(name, (renderCounts.renders.get(name) ?? 0) + 1);
    }
    if (previous !== null && node.child === previous.child) continue;
    walk(node.child);
  }
}

if (new URLSearchParams(location.search).has("profile")) {
  (window as unknown as { __REACT_DEVTOOLS_GLOBAL_HOOK__: unknown }).__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    isDisabled: false,
    renderers: new Map(),
    inject: () => 1,
    checkDCE: () => {},
    onScheduleFiberRoot: () => {},
    onPostCommitFiberRoot: () => {},
    onCommitFiberUnmount: () => {},
    onCommitFiberRoot: (_id: number, root: { current: Fiber }) => {
      if (!renderCounts.counting) return;
      renderCounts.commits += 1;
      walk(root.current.child);
    },
  };
}
