// The server's read API; every failure becomes an Error with the server's reason line.
export async function getJson(path, params = {}, signal) {
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(params)) {
    if (value !== undefined && value !== null && value !== '') query.set(name, String(value));
  }
  const text = query.toString();
  const url = text ? `${path}?${text}` : path;
  const response = await fetch(url, { signal, headers: { Accept: 'application/json' } });
  if (!response.ok) {
    const reason = (await response.text()).trim();
    throw new Error(`${path}: ${response.status} ${reason}`);
  }
  return response.json();
}

export function csvUrl(fromMs, toMs) {
  const query = new URLSearchParams({ format: 'csv', from: isoUtc(fromMs), to: isoUtc(toMs) });
  return `/api/frames?${query}`;
}

export function isoUtc(ms) {
  return new Date(ms).toISOString();
}

export const msOf = (iso) => (iso ? Date.parse(iso) : NaN);
