// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The link is the share: a scroll text and its speed travel in the page
// address's fragment, never sent to a server and stored nowhere, as
//   #text=BASE64URL&speed=N
// where BASE64URL is the text's UTF-8 compressed with CompressionStream's
// deflate. What a link brings is data only: it is decoded into a string and a
// number, checked like anything typed, and shown with textContent.
import { MAX_SCROLL_SPEED, MAX_TEXT_BYTES, MIN_SCROLL_SPEED, START_SCROLL_SPEED } from './zep-facts.js';

// The most bytes a scroll text can have (the demo's place in it is 16 bits)
// is the loaders' bound, which the module's check holds every text to. A
// link whose text is longer than twice that in characters is refused before
// it is all unpacked.
const MAX_TEXT_CHARS = 2 * MAX_TEXT_BYTES;
// Far beyond any scroll text's compressed size; longer fragments are refused
// unread.
const MAX_FRAGMENT_CHARS = 200000;
const FORMAT = 'deflate';

function toBase64url(bytes) {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function fromBase64url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('it has characters that base64url has not');
  const padded = text.replaceAll('-', '+').replaceAll('_', '/') + '='.repeat((4 - (text.length % 4)) % 4);
  let binary;
  try {
    binary = atob(padded);
  } catch {
    throw new Error('its text is not whole');
  }
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function pipeBytes(bytes, stream, limit) {
  const writer = stream.writable.getWriter();
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    length += value.length;
    if (length > limit) {
      reader.cancel().catch(() => {});
      return null;
    }
    chunks.push(value);
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

// The fragment for a text and a speed, without the '#'.
export async function shareFragment(text, speed) {
  const packed = await pipeBytes(new TextEncoder().encode(text), new CompressionStream(FORMAT), Infinity);
  return `text=${toBase64url(packed)}&speed=${speed}`;
}

// What an address's fragment (with or without its '#') carries:
//   null                      no shared text in it
//   { text, speed }           a text and its speed
//   { problem }               why the link cannot be used, in words
export async function readFragment(fragment) {
  const raw = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  if (raw.length === 0) return null;
  if (raw.length > MAX_FRAGMENT_CHARS) {
    return { problem: `The link is too long (${raw.length} characters after the #); the built-in text is shown.` };
  }
  const fields = new URLSearchParams(raw);
  const packed = fields.get('text');
  if (packed === null) return null;
  const speedText = fields.get('speed') ?? String(START_SCROLL_SPEED);
  const speed = Number(speedText);
  if (!/^\d{1,2}$/.test(speedText) || speed < MIN_SCROLL_SPEED || speed > MAX_SCROLL_SPEED) {
    return {
      problem: `The link is damaged: its speed is not a whole number from ${MIN_SCROLL_SPEED} to ${MAX_SCROLL_SPEED}; the built-in text is shown.`,
    };
  }
  let bytes;
  try {
    bytes = await pipeBytes(fromBase64url(packed), new DecompressionStream(FORMAT), MAX_TEXT_CHARS * 4);
  } catch (error) {
    const why = error instanceof Error && error.message.startsWith('it') ? error.message : 'its text does not unpack';
    return {
      problem: `The link is damaged (${why}): perhaps it was cut short when it was copied; the built-in text is shown.`,
    };
  }
  if (bytes === null) {
    return {
      problem: `The link's text is too long for the demo (over ${MAX_TEXT_CHARS} characters); the built-in text is shown.`,
    };
  }
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return { problem: 'The link is damaged: its text is not UTF-8; the built-in text is shown.' };
  }
  if (text.length > MAX_TEXT_CHARS) {
    return {
      problem: `The link's text is too long for the demo (${text.length} characters, at most ${MAX_TEXT_CHARS}); the built-in text is shown.`,
    };
  }
  return { text, speed };
}

// The page's address with this fragment, for the Copy link button.
export function shareAddress(fragment) {
  const address = new URL(location.href);
  address.hash = fragment;
  return address.href;
}
