// The shared state of the signed-in frame: the page's one agent client, the account's
// conversations, the agents, and what waits to be handed to the chat.
import { createContext, useContext, type Dispatch, type ReactNode, type SetStateAction } from "react";

import type { ImageRecord, RemoteClient } from "../lib/agent-client/types";
import type { UseImagesResult } from "../lib/agent-client";
import type { BackgroundAgents } from "./agent/background-agents";
import type { AgentRole } from "./agent-role";

// A note handed to the chat; its fields belong to the drafting workbench.
export type PendingNoteRef = Record<string, unknown>;

export interface PendingImageForAI {
  url: string;
  prompt: string;
}

export interface MainContextValue {
  veyra: RemoteClient | null;
  images: ImageRecord[];
  createImage: UseImagesResult["createImage"];
  forkImage: UseImagesResult["forkImage"];
  runImage: UseImagesResult["runImage"];
  updateImage: UseImagesResult["updateImage"];
  deleteImage: UseImagesResult["deleteImage"];
  agents: AgentRole[];
  agentsMap: Record<string, AgentRole>;
  fetchAgents: () => Promise<void>;
  backgroundAgents: BackgroundAgents;
  userId: string;
  onLogout: () => void | Promise<void>;
  currentImageId: string | null;
  setCurrentImageId: (id: string | null) => void;
  pendingMessage: string | null;
  setPendingMessage: Dispatch<SetStateAction<string | null>>;
  pendingNoteRef: PendingNoteRef | PendingNoteRef[] | null;
  setPendingNoteRef: Dispatch<SetStateAction<PendingNoteRef | PendingNoteRef[] | null>>;
  pendingImageForAI: PendingImageForAI | null;
  setPendingImageForAI: Dispatch<SetStateAction<PendingImageForAI | null>>;
  isConvListCollapsed: boolean;
  setIsConvListCollapsed: Dispatch<SetStateAction<boolean>>;
}

const MainContext = createContext<MainContextValue | null>(null);

export function MainContextProvider({ value, children }: { value: MainContextValue; children: ReactNode }) {
  return <MainContext.Provider value={value}>{children}</MainContext.Provider>;
}

export function useMainContext(): MainContextValue {
  const value = useContext(MainContext);
  if (!value) throw new Error("useMainContext must be used within MainContextProvider");
  return value;
}
