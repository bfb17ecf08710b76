// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The one owner of a part's state: the state is a frozen object that only
// set() replaces, and every part that shows it subscribes and draws itself
// from it. A set() that changes nothing tells no one.

/**
 * @template {object} S
 * @typedef {object} Store
 * @property {() => Readonly<S>} get the state now
 * @property {(patch: Partial<S>) => void} set changes the fields of `patch`
 * @property {(listener: (state: Readonly<S>, before: Readonly<S>) => void) => () => void} subscribe
 *   calls `listener` after each change; returns the function that stops it
 */

/**
 * @template {object} S
 * @param {S} initial
 * @returns {Store<S>}
 */
export function createStore(initial) {
  let state = Object.freeze(/** @type {S} */ ({ .../** @type {object} */ (initial) }));
  /** @type {Set<(state: Readonly<S>, before: Readonly<S>) => void>} */
  const listeners = new Set();
  return {
    get: () => state,
    set(patch) {
      const changed = Object.keys(patch).some((key) => !Object.is(patch[key], state[key]));
      if (!changed) return;
      const before = state;
      state = Object.freeze({ ...state, ...patch });
      for (const listener of listeners) listener(state, before);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/**
 * Whether any of `keys` differs between two states.
 * @template {object} S
 * @param {S} state
 * @param {S} before
 * @param {ReadonlyArray<keyof S>} keys
 */
export const changedIn = (state, before, keys) => keys.some((key) => !Object.is(state[key], before[key]));
