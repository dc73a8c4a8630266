// The mention popup and the agents mentioned so far.
import { useCallback, useState } from "react";

import { addMentioned, filterMentionAgents, keepMentioned, mentionQuery } from "./mentions";
import type { MentionAgent } from "./types";

const NO_AGENTS: MentionAgent[] = [];

export function useMentions(agents: readonly MentionAgent[] = NO_AGENTS) {
  // The search text while the popup is open, else null.
  const [query, setQuery] = useState<string | null>(null);
  const [highlighted, setHighlighted] = useState(0);
  const [mentioned, setMentioned] = useState<MentionAgent[]>(NO_AGENTS);

  const matches = query === null || agents.length === 0 ? NO_AGENTS : filterMentionAgents(agents, query);
  const open = matches.length > 0;

  // After every change of the text: the popup follows the "@" before the caret, and agents whose
  // "@name" is gone are no longer mentioned.
  const textChanged = useCallback(
    (text: string, caret: number) => {
      setQuery(agents.length === 0 ? null : mentionQuery(text.slice(0, caret)));
      setHighlighted(0);
      setMentioned((held) => keepMentioned(held, text));
    },
    [agents.length],
  );

  const openEmpty = useCallback(() => {
    setQuery("");
    setHighlighted(0);
  }, []);

  const close = useCallback(() => setQuery(null), []);

  const move = useCallback(
    (step: 1 | -1) => setHighlighted((index) => (matches.length === 0 ? 0 : (index + step + matches.length) % matches.length)),
    [matches.length],
  );

  const mention = useCallback((agent: MentionAgent) => {
    setMentioned((held) => addMentioned(held, agent));
    setQuery(null);
  }, []);

  const clearMentioned = useCallback(() => setMentioned(NO_AGENTS), []);

  return { open, matches, highlighted, mentioned, textChanged, openEmpty, close, move, setHighlighted, mention, clearMentioned };
}
