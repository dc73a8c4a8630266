// The "选题中心" dock plugin: the stored topics by direction and status, importing topics from
// earlier analyses, one topic's detail, and turning a topic into a draft once the user confirms.
import { useCallback, useLayoutEffect, useRef, useState } from "react";

import { ToastContainer } from "../../ui/toast-container";
import { useToast } from "../../ui/use-toast";
import type { TopicItem } from "../topics/topic-item";
import { CommitConfirmDialog } from "./commit-confirm-dialog";
import { importFromHistory, importToast } from "./import-history";
import { openTopicAsDraft } from "./topic-draft";
import { TopicDetailView } from "./topic-detail";
import { TopicListView } from "./topic-list-view";
import { useCommitConfirm } from "./use-commit-confirm";
import { useTopicList, type DirectionFilter, type Notify } from "./use-topic-list";

export interface SelectionCenterPanelProps {
  isActive: boolean;
  onClose: () => void;
}

export function SelectionCenterPanel({ isActive }: SelectionCenterPanelProps) {
  const { toasts, showToast, dismissToast } = useToast();
  const notify = useCallback<Notify>((message, tone) => void showToast(message, tone), [showToast]);
  const [filter, setFilter] = useState<DirectionFilter>("all");
  const { topics, directions, loading, reload } = useTopicList(isActive, filter, notify);
  const { askCommit, dialogProps } = useCommitConfirm();

  const [opened, setOpened] = useState<TopicItem | null>(null);
  const [creating, setCreating] = useState(false);
  const [importing, setImporting] = useState(false);
  const importRunning = useRef(false);
  const mounted = useRef(true);
  useLayoutEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // The list goes away while a topic is open; its scroll position comes back with it.
  const listScroll = useRef<HTMLDivElement>(null);
  const savedScroll = useRef(0);
  const openTopic = useCallback((topic: TopicItem) => {
    savedScroll.current = listScroll.current?.scrollTop ?? 0;
    setOpened(topic);
  }, []);
  useLayoutEffect(() => {
    if (!opened && listScroll.current) listScroll.current.scrollTop = savedScroll.current;
  }, [opened]);

  const runImport = useCallback(async () => {
    if (importRunning.current) return;
    importRunning.current = true;
    setImporting(true);
    try {
      const outcome = await importFromHistory();
      const { message, tone } = importToast(outcome);
      notify(message, tone);
      if (outcome.kind === "done") await reload();
    } finally {
      importRunning.current = false;
      if (mounted.current) setImporting(false);
    }
  }, [notify, reload]);

  // "创建中…" only once the user said yes; while the question is open the button stays as it was.
  const draftRunning = useRef(false);
  const openDraft = useCallback(
    async (topic: TopicItem) => {
      if (draftRunning.current) return;
      draftRunning.current = true;
      try {
        const onConfirmed = () => {
          if (mounted.current) setCreating(true);
        };
        const handedOver = await openTopicAsDraft(topic, { askCommit, notify, onConfirmed });
        if (handedOver && mounted.current) setOpened(null);
      } finally {
        draftRunning.current = false;
        if (mounted.current) setCreating(false);
      }
    },
    [askCommit, notify],
  );

  // The listed copy, which gains its figures while the detail is open.
  const shown = opened ? (topics.find((topic) => topic.id === opened.id) ?? opened) : null;

  return (
    <div className="relative flex h-full min-h-0 flex-col bg-card" data-testid="selection-center">
      {shown ? (
        <TopicDetailView key={shown.id} topic={shown} creating={creating} onBack={() => setOpened(null)} onOpenDraft={(topic) => void openDraft(topic)} />
      ) : (
        <TopicListView
          ref={listScroll}
          topics={topics}
          directions={directions}
          loading={loading}
          filter={filter}
          onFilterChange={setFilter}
          onOpenTopic={openTopic}
          importing={importing}
          onImport={() => void runImport()}
        />
      )}
      <CommitConfirmDialog {...dialogProps} />
      <ToastContainer toasts={toasts} onDismiss={dismissToast} position="bottom-center" contained />
    </div>
  );
}
