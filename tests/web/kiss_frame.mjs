// A frame as a station submits it: the first data frame of a KISS log without its command byte, the
// two characters of its message after "TUVRAK-1 " made `text`, so that the archive takes it as a
// frame of its own; in hex.
import { readFileSync } from 'node:fs';

function firstDataFrame(path) {
  let frame = [];
  for (const byte of readFileSync(path)) {
    if (byte !== 0xc0) {
      frame.push(byte);
      continue;
    }
    if (frame.length > 1 && frame[0] === 0x00) {
      const data = [];
      for (let i = 1; i < frame.length; ++i) {
        if (frame[i] === 0xdb) data.push(frame[++i] === 0xdc ? 0xc0 : 0xdb);
        else data.push(frame[i]);
      }
      return Buffer.from(data);
    }
    frame = [];
  }
  throw new Error(`${path} holds no data frame`);
}

export function newFrameHex(path, text) {
  const frame = firstDataFrame(path);
  const at = frame.indexOf('TUVRAK-1 ') + 'TUVRAK-1 '.length;
  if (at < 'TUVRAK-1 '.length || text.length !== 2) throw new Error(`${path}: no message to change to "${text}"`);
  frame.write(text, at, 'latin1');
  return frame.toString('hex');
}
