// Incoming frames of the agent connection. The server may wrap an envelope in a delivery frame
// {__msgId, __payload}; such a frame is acknowledged with {__ack: __msgId} before anything looks
// at the payload, so that a payload the page cannot read is still not sent again. Every other
// frame is the envelope itself.

// `parsed` is the frame already decoded when the frame itself is the envelope, so that the
// envelope is not parsed a second time; for a delivery frame only the payload text is passed on.
export type FrameReceiver = (text: string, parsed?: unknown) => void;

function isDeliveryFrame(value: unknown): value is { __msgId: unknown; __payload: unknown } {
  return typeof value === "object" && value !== null && "__msgId" in value && "__payload" in value;
}

export function createFrameHandler(sendAck: (text: string) => void, receive: FrameReceiver): (frame: string) => void {
  return (frame) => {
    let value: unknown;
    try {
      value = JSON.parse(frame);
    } catch {
      return;
    }
    if (!isDeliveryFrame(value)) {
      receive(frame, value);
      return;
    }
    try {
      sendAck(JSON.stringify({ __ack: value.__msgId }));
    } catch {
      // The connection is going away; the payload that did arrive is still handled.
    }
    if (typeof value.__payload === "string") receive(value.__payload);
  };
}
