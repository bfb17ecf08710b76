// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Offline and installable: the service worker (sw.js) keeps this build's
// files, so that a second visit works without the network; each build's
// worker has a cache of its own, named after the build's hash, and takes the
// place of the one before on the next visit.
export function keepOffline() {
  if (!('serviceWorker' in navigator)) return Promise.resolve(null);
  return navigator.serviceWorker.register('sw.js').catch((error) => {
    // The page works as well without: only the second visit needs the network.
    console.warn(`zep: the page cannot be kept for offline use: ${error.message}`);
    return null;
  });
}
