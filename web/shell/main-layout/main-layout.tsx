// The frame of every signed-in page: it starts the local agent server, keeps the token file in
// step, loads the agents, makes the page's one agent client and hands all of it down.
import { useCallback, useEffect, useMemo, useState } from "react";
import { Outlet } from "react-router";

import { useImages } from "../../lib/agent-client";
import { useBackgroundAgents } from "../../domain/agent/background-agents";
import { useLocalVeyra } from "../../domain/agent/local-veyra";
import { useVeyra, type VeyraOptions } from "../../domain/agent/use-veyra";
import { getToken, getUserId } from "../../lib/cloud/auth";
import { startTokenSync } from "../../lib/token-sync";
import { useLargeImageInterceptor } from "../../lib/use-large-image-interceptor";
import { agentsStore } from "../../roles/agents-store";
import { isUnderAutomation } from "../automation-hooks";
import { MainContextProvider, type MainContextValue, type PendingImageForAI, type PendingNoteRef } from "../../domain/main-context";
import { AutomationAgentProbe } from "./automation-agent-probe";
import { CollectProgressToast } from "./collect-progress-toast";
import { NavigationRail } from "./navigation-rail";
import { StartupScreen } from "./startup-screen";
import { useCurrentImageId } from "./use-current-image-id";

export interface MainLayoutProps {
  userId: string;
  onLogout: () => void | Promise<void>;
}

const NOT_CONNECTED: VeyraOptions = { serverUrl: "" };

export function MainLayout({ userId, onLogout }: MainLayoutProps) {
  const { wsUrl, isRunning, isLoading: serverStarting, error: serverError, startService } = useLocalVeyra();

  const agents = agentsStore((state) => state.agents);
  const availableAgents = agentsStore((state) => state.availableAgents);
  const agentsMap = agentsStore((state) => state.agentsMap);
  const rolesLoading = agentsStore((state) => state.isLoading);
  const fetchAgents = agentsStore((state) => state.fetchAgents);
  const loadFromCache = agentsStore((state) => state.loadFromCache);

  // Whether the layout's own request for the roles has come back; until then an empty list only
  // means that nothing has arrived yet.
  const [rolesSettled, setRolesSettled] = useState(false);
  const loadRoles = useCallback(() => {
    setRolesSettled(false);
    void fetchAgents().finally(() => setRolesSettled(true));
  }, [fetchAgents]);

  useEffect(() => {
    void startService();
    if (getToken()) startTokenSync();
    loadFromCache();
    loadRoles();
  }, [startService, loadFromCache, loadRoles]);

  const options = useMemo<VeyraOptions>(
    () => (isRunning && wsUrl ? { serverUrl: wsUrl, context: () => ({ userId: getUserId() }) } : NOT_CONNECTED),
    [isRunning, wsUrl],
  );
  const veyra = useVeyra(options);
  const { images, createImage, forkImage, runImage, updateImage, deleteImage } = useImages(veyra, {
    containerId: userId,
    autoLoad: true,
  });
  const backgroundAgents = useBackgroundAgents(veyra);

  useLargeImageInterceptor();

  const [currentImageId, setCurrentImageId] = useCurrentImageId(userId, images);
  const [pendingMessage, setPendingMessage] = useState<string | null>(null);
  const [pendingNoteRef, setPendingNoteRef] = useState<PendingNoteRef | PendingNoteRef[] | null>(null);
  const [pendingImageForAI, setPendingImageForAI] = useState<PendingImageForAI | null>(null);
  const [isConvListCollapsed, setIsConvListCollapsed] = useState(false);

  // The start-up screen goes for good the first time everything is there; a later loss of the
  // server is the pages' business.
  const ready = veyra !== null && isRunning && !serverStarting && agents.length > 0;
  const [starting, setStarting] = useState(true);
  if (starting && ready) setStarting(false);

  const value = useMemo<MainContextValue>(
    () => ({
      veyra,
      images,
      createImage,
      forkImage,
      runImage,
      updateImage,
      deleteImage,
      agents: availableAgents,
      agentsMap,
      fetchAgents,
      backgroundAgents,
      userId,
      onLogout,
      currentImageId,
      setCurrentImageId,
      pendingMessage,
      setPendingMessage,
      pendingNoteRef,
      setPendingNoteRef,
      pendingImageForAI,
      setPendingImageForAI,
      isConvListCollapsed,
      setIsConvListCollapsed,
    }),
    [
      veyra,
      images,
      createImage,
      forkImage,
      runImage,
      updateImage,
      deleteImage,
      availableAgents,
      agentsMap,
      fetchAgents,
      backgroundAgents,
      userId,
      onLogout,
      currentImageId,
      setCurrentImageId,
      pendingMessage,
      pendingNoteRef,
      pendingImageForAI,
      isConvListCollapsed,
    ],
  );

  const retry = useCallback(() => {
    void startService();
    loadRoles();
  }, [startService, loadRoles]);

  if (starting && !ready) {
    return (
      <StartupScreen
        serverStarting={serverStarting}
        serverError={serverError}
        serverRunning={isRunning}
        hasClient={veyra !== null}
        rolesLoading={rolesLoading}
        rolesMissing={rolesSettled && !rolesLoading && agents.length === 0}
        onRetry={retry}
        onLogout={() => void onLogout()}
      />
    );
  }

  return (
    <MainContextProvider value={value}>
      <div className="flex h-screen w-screen overflow-hidden">
        <NavigationRail onLogout={onLogout} />
        <main className="h-full min-w-0 flex-1 overflow-hidden">
          <Outlet />
        </main>
        <CollectProgressToast />
        {isUnderAutomation() && <AutomationAgentProbe />}
      </div>
    </MainContextProvider>
  );
}
