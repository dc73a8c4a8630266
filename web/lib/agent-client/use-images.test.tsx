// The image list hook against the agent server stand-in: every operation, what it does to the list
// and to the callbacks, and the failure texts.
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import type { RemoteClient } from "./types";
import { useImages, type UseImagesOptions, type UseImagesResult } from "./use-images";
import { useFakeAgentServer } from "./testing/fake-agent";

const server = useFakeAgentServer();
const CONTAINER = "user-42";

async function mounted(options: UseImagesOptions = {}, client?: RemoteClient | null) {
  const veyra = client === undefined ? await server.connect() : client;
  const hook = renderHook(() => useImages(veyra, { containerId: CONTAINER, ...options }));
  if (veyra && options.autoLoad !== false) await waitFor(() => expect(server.received("image_list_request")).toHaveLength(1));
  await waitFor(() => expect(hook.result.current.isLoading).toBe(false));
  return hook;
}

function seedTwo() {
  return server.control.seed({ containerId: CONTAINER, images: [{ name: "role_1" }, { name: "role_2" }] });
}

const ids = (result: { current: UseImagesResult }) => result.current.images.map((image) => image.imageId);

describe("loading the list", () => {
  it("loads the container's images on mount and reports them", async () => {
    const [older, newer] = seedTwo();
    const onImagesChange = vi.fn();
    const { result } = await mounted({ onImagesChange });
    expect(ids(result)).toEqual([newer!.imageId, older!.imageId]);
    expect(onImagesChange).toHaveBeenCalledWith(result.current.images);
    expect(server.received("image_list_request")[0].data.containerId).toBe(CONTAINER);
  });

  it("empties the list without an error when the reply has no records", async () => {
    seedTwo();
    const { result } = await mounted();
    server.control.patchReply({ type: "image_list_request", data: { records: null } });
    await act(() => result.current.refresh());
    expect(result.current.images).toEqual([]);
    expect(result.current.error).toBeNull();
  });

  it("keeps a failed load in the error without throwing", async () => {
    const { result } = await mounted();
    server.control.patchReply({ type: "image_list_request", data: { error: "store unavailable" } });
    await act(() => result.current.refresh());
    expect(result.current.error?.message).toBe("store unavailable");
  });

  it("loads nothing when told not to, or without a client", async () => {
    const { result } = await mounted({ autoLoad: false });
    const { result: withoutClient } = await mounted({}, null);
    await act(() => withoutClient.current.refresh());
    expect(server.received("image_list_request")).toEqual([]);
    expect(result.current.images).toEqual([]);
    expect(withoutClient.current.error).toBeNull();
  });

  it("loads again when the container changes", async () => {
    const client = await server.connect();
    const { rerender } = renderHook(({ containerId }) => useImages(client, { containerId }), {
      initialProps: { containerId: "a" },
    });
    await waitFor(() => expect(server.received("image_list_request")).toHaveLength(1));
    rerender({ containerId: "b" });
    await waitFor(() => expect(server.received("image_list_request").map((frame) => frame.data.containerId)).toEqual(["a", "b"]));
  });
});

describe("changing images", () => {
  it("creates in the given container, or in the default one, and puts the new image first", async () => {
    const [existing] = server.control.seed({ containerId: "default", images: [{ name: "old" }] });
    const onImagesChange = vi.fn();
    const client = await server.connect();
    const { result } = renderHook(() => useImages(client, { onImagesChange }));
    await waitFor(() => expect(result.current.images).toHaveLength(1));

    let created: Awaited<ReturnType<UseImagesResult["createImage"]>> | undefined;
    await act(async () => {
      created = await result.current.createImage({ name: "role_9", systemPrompt: "你好" });
    });
    expect(server.received("image_create_request")[0].data).toMatchObject({
      containerId: "default",
      config: { name: "role_9", systemPrompt: "你好" },
    });
    expect(ids(result)).toEqual([created!.imageId, existing!.imageId]);
    expect(onImagesChange).toHaveBeenLastCalledWith(result.current.images);
  });

  it("forks with the copied history count and puts the fork first", async () => {
    const [source] = server.control.seed({
      containerId: CONTAINER,
      images: [
        {
          name: "src",
          history: [
            { subtype: "user", id: "m1", timestamp: 1, content: "hi" },
            { subtype: "assistant", id: "m2", timestamp: 2, content: "hello" },
          ],
        },
      ],
    });
    const onImagesChange = vi.fn();
    const { result } = await mounted({ onImagesChange });
    let forked: Awaited<ReturnType<UseImagesResult["forkImage"]>> | undefined;
    await act(async () => {
      forked = await result.current.forkImage(source!.imageId, { description: "分支" });
    });
    expect(forked!.copiedMessageCount).toBe(2);
    expect(ids(result)).toEqual([forked!.record.imageId, source!.imageId]);
    expect(server.received("image_fork_request")[0].data).toMatchObject({ sourceImageId: source!.imageId, containerId: CONTAINER });
    expect(onImagesChange).toHaveBeenLastCalledWith(result.current.images);
  });

  it("counts no copied history when the reply leaves the count out", async () => {
    const [source] = seedTwo();
    const { result } = await mounted();
    server.control.patchReply({ type: "image_fork_request", data: { copiedMessageCount: null } });
    await act(async () => {
      await expect(result.current.forkImage(source!.imageId)).resolves.toMatchObject({ copiedMessageCount: 0 });
    });
  });

  it("runs, stops and updates only the given image, without reporting a list change", async () => {
    const [first, second] = seedTwo();
    const onRun = vi.fn();
    const onImagesChange = vi.fn();
    const { result } = await mounted({ onRun, onImagesChange });
    onImagesChange.mockClear();
    const byId = (id: string) => result.current.images.find((image) => image.imageId === id)!;

    let run: Awaited<ReturnType<UseImagesResult["runImage"]>> | undefined;
    await act(async () => {
      run = await result.current.runImage(first!.imageId);
    });
    expect(byId(first!.imageId)).toMatchObject({ online: true, agentId: run!.agentId });
    expect(byId(second!.imageId).online).toBe(false);
    expect(onRun).toHaveBeenLastCalledWith(first!.imageId, run!.agentId, false);
    await act(async () => {
      await expect(result.current.runImage(first!.imageId)).resolves.toEqual({ agentId: run!.agentId, reused: true });
    });
    expect(onRun).toHaveBeenLastCalledWith(first!.imageId, run!.agentId, true);

    await act(() => result.current.stopImage(first!.imageId));
    expect(byId(first!.imageId).online).toBe(false);
    expect(byId(first!.imageId)).not.toHaveProperty("agentId");

    await act(async () => {
      await result.current.updateImage(second!.imageId, { description: "新标题" });
    });
    expect(byId(second!.imageId).description).toBe("新标题");
    expect(server.received("image_update_request")[0].data.updates).toEqual({ description: "新标题" });
    expect(onImagesChange).not.toHaveBeenCalled();
  });

  it("deletes an image and reports the rest", async () => {
    const [first, second] = seedTwo();
    const onImagesChange = vi.fn();
    const { result } = await mounted({ onImagesChange });
    await act(() => result.current.deleteImage(second!.imageId));
    expect(ids(result)).toEqual([first!.imageId]);
    expect(onImagesChange).toHaveBeenLastCalledWith([expect.objectContaining({ imageId: first!.imageId })]);
    expect(server.control.images()[CONTAINER]).toHaveLength(1);
  });

  it("shows loading while a request is out", async () => {
    const { result } = await mounted();
    server.control.setFaults([{ kind: "delay", ms: 100 }]);
    let creating: Promise<unknown> | undefined;
    act(() => {
      creating = result.current.createImage();
    });
    expect(result.current.isLoading).toBe(true);
    await act(async () => {
      await creating;
    });
    expect(result.current.isLoading).toBe(false);
  });
});

describe("failures", () => {
  type Operation = (images: UseImagesResult, imageId: string) => Promise<unknown>;
  const operations: Record<string, Operation> = {
    createImage: (images) => images.createImage(),
    forkImage: (images, imageId) => images.forkImage(imageId),
    runImage: (images, imageId) => images.runImage(imageId),
    stopImage: (images, imageId) => images.stopImage(imageId),
    updateImage: (images, imageId) => images.updateImage(imageId, { description: "x" }),
    deleteImage: (images, imageId) => images.deleteImage(imageId),
  };

  it.each([
    ["createImage", "image_create_request", { record: null }, "No image record returned"],
    ["forkImage", "image_fork_request", { record: null }, "No image record returned from fork"],
    ["runImage", "image_run_request", { agentId: null }, "Invalid run response"],
    ["updateImage", "image_update_request", { record: null }, "No image record returned"],
    ["stopImage", "image_stop_request", { error: "agent busy" }, "agent busy"],
    ["deleteImage", "image_delete_request", { error: "locked" }, "locked"],
  ])("%s fails with its text, kept in the error", async (name, type, data, text) => {
    const [image] = seedTwo();
    const { result } = await mounted();
    server.control.patchReply({ type, data });
    await act(async () => {
      await expect(operations[name]!(result.current, image!.imageId)).rejects.toThrow(text);
    });
    expect(result.current.error?.message).toBe(text);
    expect(result.current.isLoading).toBe(false);
  });

  it("forking an unknown image fails with the server's text", async () => {
    const { result } = await mounted();
    await act(async () => {
      await expect(result.current.forkImage("img_gone")).rejects.toThrow("Image not found: img_gone");
    });
  });

  it.each(Object.keys(operations))("%s without a client fails with the missing-client text", async (name) => {
    const { result } = await mounted({}, null);
    await act(async () => {
      await expect(operations[name]!(result.current, "img_1")).rejects.toThrow("Veyra not available");
    });
  });

  it("a failure that is not an error object is wrapped into one", async () => {
    const client = { request: () => Promise.reject("socket gone") } as unknown as RemoteClient;
    const { result } = await mounted({ autoLoad: false }, client);
    await act(async () => {
      await expect(result.current.createImage()).rejects.toThrow("socket gone");
    });
    expect(result.current.error).toBeInstanceOf(Error);
  });
});
