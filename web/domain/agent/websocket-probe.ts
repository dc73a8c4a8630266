// Whether a WebSocket server answers at `url`: true once a connection opens (it is closed again at
// once), false on an error, on a time-out or when the socket cannot even be made.
export function probeWebSocket(url: string, timeoutMs: number): Promise<boolean> {
  return new Promise((resolve) => {
    let socket: WebSocket;
    try {
      socket = new WebSocket(url);
    } catch {
      resolve(false);
      return;
    }
    let done = false;
    const finish = (answer: boolean) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      socket.onopen = socket.onerror = null;
      try {
        socket.close();
      } catch {
        // A socket that cannot be closed is dropped all the same.
      }
      resolve(answer);
    };
    const timer = setTimeout(() => finish(false), timeoutMs);
    socket.onopen = () => finish(true);
    socket.onerror = () => finish(false);
  });
}
