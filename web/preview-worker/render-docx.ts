import mammoth from "mammoth";

export async function renderDocxHtml(base64: string): Promise<string> {
  const response = await fetch(`data:application/octet-stream;base64,${base64}`);
  const bytes = await response.arrayBuffer();
  // mammoth's browser build opens `arrayBuffer`; its Node build, which the tests load, opens `buffer`.
  const input = { arrayBuffer: bytes, buffer: new Uint8Array(bytes) };
  // Its messages (warnings about unsupported content) are of no use in a preview.
  const { value } = await mammoth.convertToHtml(input);
  return value;
}
