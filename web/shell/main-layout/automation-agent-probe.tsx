// Mounted in the signed-in frame only under WebDriver control: one conversation of its own, made
// on the first message, which the end-to-end suite drives through window.__TOLVANE_AUTOMATION__.
import { useEffect, useRef, useState } from "react";

import { useAgent } from "../../domain/agent/conversation/use-agent";
import { useMainContext } from "../../domain/main-context";

export function AutomationAgentProbe() {
  const { veyra, createImage } = useMainContext();
  const [imageId, setImageId] = useState<string | null>(null);
  const agent = useAgent(veyra, imageId);

  const latest = useRef({ agent, imageId, createImage });
  latest.current = { agent, imageId, createImage };
  // Sends wait here until the hook has taken up the conversation they made.
  const waiting = useRef<{ imageId: string; resume: () => void }[]>([]);

  useEffect(() => {
    if (imageId === null) return;
    const ready = waiting.current.filter((entry) => entry.imageId === imageId);
    waiting.current = waiting.current.filter((entry) => entry.imageId !== imageId);
    for (const entry of ready) entry.resume();
  }, [imageId, agent.send]);

  useEffect(() => {
    const hooks = window.__TOLVANE_AUTOMATION__;
    if (!hooks) return;
    hooks.agent = {
      async send(text) {
        let id = latest.current.imageId;
        if (id === null) {
          const record = await latest.current.createImage({ name: `automation_${Date.now()}`, description: "automation" });
          id = record.imageId;
          const made = id;
          await new Promise<void>((resume) => {
            waiting.current.push({ imageId: made, resume });
            setImageId(made);
          });
        }
        await latest.current.agent.send(text);
      },
      state() {
        const { conversations, streamingText, status } = latest.current.agent;
        return { conversations, streamingText, status };
      },
    };
    return () => {
      delete hooks.agent;
    };
  }, []);

  return null;
}
