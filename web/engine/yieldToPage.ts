const yieldMessage = 'quorlin:yield';
const yielding: (() => void)[] = [];

/**
 * Resolves in a new task, after the page has had its turn (no timer clamping).
 * In a page, a message the window sends itself: the ports of a message channel
 * cross processes in the product's web view and take a millisecond or more
 * each. Without a window (a worker, Node), a message channel.
 */
export function yieldToPage(): Promise<void> {
  return typeof window === 'undefined' ? yieldByChannel() : yieldByWindowMessage();
}

function yieldByWindowMessage(): Promise<void> {
  return new Promise((resolve) => {
    if (yielding.length === 0) window.addEventListener('message', onYieldMessage);
    yielding.push(resolve);
    window.postMessage(yieldMessage, '*');
  });
}

function onYieldMessage(event: MessageEvent): void {
  if (event.data !== yieldMessage) return;
  const resolve = yielding.shift();
  if (yielding.length === 0) window.removeEventListener('message', onYieldMessage);
  resolve?.();
}

function yieldByChannel(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
