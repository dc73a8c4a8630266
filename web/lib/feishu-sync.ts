// Tells the local Feishu bridge which user signed in. Nothing in this application serves that
// port; callers ignore every failure.
const FEISHU_BRIDGE_API = "http://127.0.0.1:7727/api/feishu";

export async function syncFeishuUser(userId: number | string): Promise<unknown> {
  const response = await fetch(`${FEISHU_BRIDGE_API}/sync-user`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ userId }),
  });
  return response.json();
}
