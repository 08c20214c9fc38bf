// How the tests and the page's benchmark start Debian's Chromium: headless, and as root (CI) with
// --no-sandbox; the rest keep it off this machine's closed network.
export const kChromiumArgs = [
  "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync",
];

export const kChromium = "/usr/bin/chromium";
