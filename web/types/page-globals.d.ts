// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// What the page finds around its modules: the module's loader (zep.js, a
// classic script, defines createZepModule) and the test hooks it leaves on
// window for the browser tests, which read them (they are no API).
import type { ZepModule, ZepModuleOptions } from '../page/zep-module.js';

declare global {
  function createZepModule(options: ZepModuleOptions): Promise<ZepModule>;
  interface Window {
    zep: object;
    zepEditor: object;
    zepExport: object;
    zepAssets: object;
  }
}
