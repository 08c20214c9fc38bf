// The page installable and offline once opened from a server: its manifest, and its service worker
// (sw.js), which keeps its files, where the browser allows one: over https, or from this machine
// (localhost, 127.0.0.1). From file:// the page is a folder on the device already and neither is
// wanted: Chromium would refuse to read the manifest there, with an error in the console.
(function () {
  if (location.protocol !== "https:" && location.protocol !== "http:") return;
  const manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = "manifest.webmanifest";
  document.head.append(manifest);
  if (!window.isSecureContext || !("serviceWorker" in navigator)) return;
  // After the page's own loading, which it would only slow down.
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.warn(`Strona nie będzie działać bez sieci: ${error.message}`);
    });
  });
})();
