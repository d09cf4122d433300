// New receptions as the server commits them (Server-Sent Events). The browser reconnects a stream
// that ended; one it gave up on is opened again here.
import { byId } from './dom.js';

const ReopenMs = 3000;

export function listenLive(onFrame) {
  const state = byId('live-state');
  const open = () => {
    const source = new EventSource('/api/events');
    source.addEventListener('open', () => {
      state.textContent = 'live';
      state.dataset.state = 'live';
    });
    source.addEventListener('frame', (event) => {
      try {
        onFrame(JSON.parse(event.data));
      } catch {
        // A line that is no frame is skipped; the stream goes on.
      }
    });
    source.addEventListener('error', () => {
      state.textContent = 'reconnecting…';
      state.dataset.state = 'away';
      if (source.readyState === EventSource.CLOSED) setTimeout(open, ReopenMs);
    });
  };
  open();
}
