// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Key scripts, as `zeptool record --keys` and the module take them:
// "FRAME:KEY,...", read as written. A speed's script is the module's
// (zep-tools.js speedKeys).

/**
 * Key scripts one after the other, the empty ones left out.
 * @param {...string} scripts
 * @returns {string}
 */
export const joinKeyScripts = (...scripts) => scripts.filter((script) => script !== '').join(',');
