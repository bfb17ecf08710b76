// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// ESLint for the page's script (web/page), these tools' own files and the
// page's tests (tests/web). Its paths are from the top of the tree, where it
// runs: npm run lint in web/ (or tests/scripts/web_js_check.sh lint).
// Layout is Prettier's (.prettierrc.json), so no rule here is about it.
import js from '@eslint/js';
import globals from 'globals';

export default [
  {
    ignores: ['**/node_modules/', 'build*/'],
  },
  js.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
    },
    linterOptions: {
      reportUnusedDisableDirectives: 'error',
    },
    rules: {
      eqeqeq: ['error', 'always'],
      'no-var': 'error',
      'prefer-const': 'error',
      'no-unused-vars': ['error', { args: 'after-used', argsIgnorePattern: '^_', caughtErrors: 'none' }],
      'no-implicit-globals': 'error',
      'no-console': ['error', { allow: ['log', 'warn', 'error'] }],
      'object-shorthand': 'error',
      curly: ['error', 'multi-line'],
    },
  },
  {
    // The page: modules in the browser. createZepModule is the global the
    // module's loader (zep.js, a classic script) defines.
    files: ['web/page/**/*.js'],
    languageOptions: {
      globals: { ...globals.browser, createZepModule: 'readonly' },
    },
    rules: {
      'no-shadow': 'error',
    },
  },
  {
    // The tools' own files and the tests run under node; the browser tests
    // hand functions to the page, which run there and read its test hooks.
    files: ['web/*.js', 'tests/web/**/*.mjs'],
    languageOptions: {
      globals: {
        ...globals.node,
        ...globals.browser,
        zep: 'readonly',
        zepEditor: 'readonly',
        zepExport: 'readonly',
        zepAssets: 'readonly',
        zepLetters: 'readonly',
        zepLogoWord: 'readonly',
      },
    },
  },
];
