// The first data frame of a KISS log, without its command byte, in hex: what a station submits.
import { readFileSync } from 'node:fs';

export function firstFrameHex(path) {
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
      return Buffer.from(data).toString('hex');
    }
    frame = [];
  }
  throw new Error(`${path} holds no data frame`);
}
