// The workspace panel's page-wide state. The folder list and which paths are open survive a
// reload (under "workspace-storage"); the selection and the loading flag start afresh.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";

import { expandedAfterFolderRemoved } from "./listing-cache";
import type { WorkspaceFolder } from "./workspace-types";

export const WORKSPACE_STORAGE_KEY = "workspace-storage";

export interface WorkspaceState {
  folders: WorkspaceFolder[];
  expandedPaths: Record<string, boolean>;
  selectedPath: string | null;
  isLoading: boolean;
  setFolders(folders: WorkspaceFolder[]): void;
  addFolder(folder: WorkspaceFolder): void;
  removeFolder(id: string): void;
  toggleExpanded(path: string): void;
  setSelectedPath(path: string | null): void;
  setIsLoading(isLoading: boolean): void;
}

export const useWorkspaceStore = create<WorkspaceState>()(
  persist(
    (set) => ({
      folders: [],
      expandedPaths: {},
      selectedPath: null,
      isLoading: false,
      setFolders: (folders) => set({ folders }),
      addFolder: (folder) => set((state) => ({ folders: [...state.folders, folder] })),
      removeFolder: (id) =>
        set((state) => {
          const removed = state.folders.find((folder) => folder.id === id);
          return {
            folders: state.folders.filter((folder) => folder.id !== id),
            expandedPaths: removed ? expandedAfterFolderRemoved(state.expandedPaths, removed.path) : state.expandedPaths,
          };
        }),
      toggleExpanded: (path) =>
        set((state) => ({ expandedPaths: { ...state.expandedPaths, [path]: !state.expandedPaths[path] } })),
      setSelectedPath: (selectedPath) => set({ selectedPath }),
      setIsLoading: (isLoading) => set({ isLoading }),
    }),
    {
      name: WORKSPACE_STORAGE_KEY,
      storage: createJSONStorage(() => localStorage),
      partialize: (state) => ({ folders: state.folders, expandedPaths: state.expandedPaths }),
    },
  ),
);

/** The store under the name the rest of the page knows it by. */
export const workspaceStore = useWorkspaceStore;
