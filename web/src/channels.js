// The frames' values as the API numbers them (v0 is the satellite's clock).
export const channels = [
  { key: 'v1', channel: 1, name: 'Battery voltage', unit: 'V', digits: 3 },
  { key: 'v2', channel: 2, name: 'OBC temperature', unit: '°C', digits: 1 },
  { key: 'v3', channel: 3, name: 'Command counter', unit: '', digits: 0 },
];

export function withUnit(text, unit) {
  return unit && text !== '—' ? `${text} ${unit}` : text;
}
