// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The muxer's browser build, copied into the site beside the page's script,
// has the types of the package it comes from (web/node_modules/mediabunny).
export * from 'mediabunny';
