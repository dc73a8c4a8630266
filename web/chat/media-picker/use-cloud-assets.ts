// The cloud asset library as the picker shows it: the dated folders, loaded the first time the
// tab is shown, and the pictures of the chosen date.
import { useCallback, useEffect, useRef, useState } from "react";

import { listFolderFiles, listMyFolders, type CloudFile, type CloudFolder } from "../../lib/cloud/api";
import { errorText } from "../../lib/error-text";
import { isImageKey } from "./cloud-assets";

const FILES_PER_DATE = 100;

export interface CloudAssets {
  folders: CloudFolder[];
  date: string | null;
  files: CloudFile[];
  loading: boolean;
  chooseDate(date: string): void;
}

export function useCloudAssets(shown: boolean): CloudAssets {
  const [folders, setFolders] = useState<CloudFolder[]>([]);
  const [date, setDate] = useState<string | null>(null);
  const [files, setFiles] = useState<CloudFile[]>([]);
  const [loading, setLoading] = useState(false);
  const foldersAsked = useRef(false);
  // Only the last chosen date's answer is shown, whatever order the answers come back in.
  const lastChoice = useRef(0);

  const chooseDate = useCallback((next: string) => {
    const choice = ++lastChoice.current;
    setDate(next);
    setLoading(true);
    listFolderFiles({ date: next, maxKeys: FILES_PER_DATE }).then(
      (answer) => {
        if (choice !== lastChoice.current) return;
        setFiles((answer?.data?.files ?? []).filter((file) => isImageKey(file.key)));
        setLoading(false);
      },
      (error: unknown) => {
        if (choice !== lastChoice.current) return;
        console.error("加载资产库文件失败:", errorText(error));
        setFiles([]);
        setLoading(false);
      },
    );
  }, []);

  useEffect(() => {
    if (!shown || foldersAsked.current) return;
    foldersAsked.current = true;
    setLoading(true);
    listMyFolders().then(
      (answer) => {
        const listed = answer?.data?.folders ?? [];
        setFolders(listed);
        if (listed[0]) chooseDate(listed[0].date);
        else setLoading(false);
      },
      (error: unknown) => {
        console.error("加载资产库失败:", errorText(error));
        // Shown again later, the tab tries again.
        foldersAsked.current = false;
        setLoading(false);
      },
    );
  }, [shown, chooseDate]);

  return { folders, date, files, loading, chooseDate };
}
