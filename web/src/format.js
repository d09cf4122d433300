// Times in the locale's order, always in UTC and named so; numbers with ASCII digits and "-", the
// decimal separator of the locale.
const dateTime = new Intl.DateTimeFormat(undefined, {
  timeZone: 'UTC', year: 'numeric', month: '2-digit', day: '2-digit',
  hour: '2-digit', minute: '2-digit', second: '2-digit', hourCycle: 'h23', numberingSystem: 'latn',
});
const decimals = new Map();

export function utcText(ms) {
  return Number.isFinite(ms) ? `${dateTime.format(ms)} UTC` : '—';
}

export function numberText(value, digits) {
  if (value === null || value === undefined || !Number.isFinite(value)) return '—';
  if (!decimals.has(digits)) {
    decimals.set(digits, new Intl.NumberFormat(undefined, {
      minimumFractionDigits: digits, maximumFractionDigits: digits, useGrouping: false, numberingSystem: 'latn',
    }));
  }
  return decimals.get(digits).format(value).replace(/\u2212/g, '-');
}

export function ageText(ms, nowMs) {
  const seconds = Math.max(0, Math.round((nowMs - ms) / 1000));
  if (seconds < 60) return `${seconds} s ago`;
  const minutes = Math.round(seconds / 60);
  if (minutes < 120) return `${minutes} min ago`;
  const hours = Math.round(minutes / 60);
  if (hours < 48) return `${hours} h ago`;
  return `${Math.round(hours / 24)} days ago`;
}

export function startOfUtcDay(ms) {
  const day = new Date(ms);
  return Date.UTC(day.getUTCFullYear(), day.getUTCMonth(), day.getUTCDate());
}

const axisDay = new Intl.DateTimeFormat(undefined, { timeZone: 'UTC', year: 'numeric', month: '2-digit', day: '2-digit', numberingSystem: 'latn' });
const axisTime = new Intl.DateTimeFormat(undefined, { timeZone: 'UTC', hour: '2-digit', minute: '2-digit', hourCycle: 'h23', numberingSystem: 'latn' });
const axisSeconds = new Intl.DateTimeFormat(undefined, { timeZone: 'UTC', hour: '2-digit', minute: '2-digit', second: '2-digit', hourCycle: 'h23', numberingSystem: 'latn' });

// A time axis's tick: the date for steps of days, else the time, and the date where a day begins.
export function tickText(ms, stepMs) {
  if (stepMs >= 86_400_000) return axisDay.format(ms);
  const time = (stepMs < 60_000 ? axisSeconds : axisTime).format(ms);
  return ms % 86_400_000 === 0 ? `${time}\n${axisDay.format(ms)}` : time;
}
