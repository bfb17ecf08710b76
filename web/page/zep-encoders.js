// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The video encoder an export gets in this browser: for each format the
// settings tried in order, the first the browser says it can do winning,
// and the one chosen named, so that the page can show it. Where a browser
// can do none, the reason names what is missing: a secure page, WebCodecs
// itself, or an encoder for the format at that size.
//
// Two engines need care:
//   - WebKitGTK's web process dies setting up its media stack (GStreamer)
//     when the first media question it gets is an encoder's; a player's
//     question first (canPlayType) sets the stack up, and then the
//     encoder's question answers. warmMediaStack() asks it.
//   - Firefox's H.264 encoder takes a canvas's RGB to YUV with another
//     matrix than the one its stream declares, which shifts every colour
//     (some 38 dB against the demo's frames); it is given frames already
//     in YUV (ownYuv, zep-yuv.js).
//   - Firefox's VP9 encoder makes some 45 frames a second of the demo's
//     640x400, slower than the demo plays (a 30 s export takes a minute);
//     its VP8 encoder in the same WebM file makes them several times
//     faster, at the same fidelity. Which encoder is slow cannot be asked of
//     the browser, so Firefox's engine is told by its name.

// Flat colours need few bits; this many a pixel keeps the encoders near
// lossless for the demo's pictures.
const BITS_PER_PIXEL = 0.6;
const MIN_BITRATE = 2e6;

// H.264 Main profile levels by the macroblocks a frame and a second they allow.
const AVC_LEVELS = [
  { codec: 'avc1.4d0028', frameBlocks: 8192, blocksPerSecond: 245760 }, // 4.0
  { codec: 'avc1.4d0032', frameBlocks: 22080, blocksPerSecond: 589824 }, // 5.0
  { codec: 'avc1.4d0033', frameBlocks: 36864, blocksPerSecond: 983040 }, // 5.1
  { codec: 'avc1.4d0034', frameBlocks: 36864, blocksPerSecond: 2073600 }, // 5.2
];

/** @type {Candidate} */
const VP9 = { codec: 'vp09.00.41.08', track: 'vp9', name: 'VP9' };
/** @type {Candidate} */
const VP8 = { codec: 'vp8', track: 'vp8', name: 'VP8' };

/**
 * @param {number} width
 * @param {number} height
 * @param {number} fps
 */
function avcCodec(width, height, fps) {
  const blocks = Math.ceil(width / 16) * Math.ceil(height / 16);
  const level = AVC_LEVELS.find((l) => blocks <= l.frameBlocks && blocks * fps <= l.blocksPerSecond);
  return (level ?? AVC_LEVELS[AVC_LEVELS.length - 1]).codec;
}

const firefox = () => /\bFirefox\//.test(navigator.userAgent);

/**
 * @typedef {object} Candidate an encoder setting to try
 * @property {string} codec WebCodecs' codec string
 * @property {'avc' | 'vp9' | 'vp8'} track the muxer's name for the codec
 * @property {string} name as the page shows it
 * @property {string} [why] why it was put where it is, '' for the first choice
 * @property {boolean} [ownYuv] given frames in zep's own YUV
 */

/**
 * The encoders tried for `container`, best first.
 * @param {'mp4' | 'webm'} container
 * @param {number} width
 * @param {number} height
 * @param {number} fps
 * @returns {Candidate[]}
 */
function candidates(container, width, height, fps) {
  if (container === 'mp4') {
    return [{ codec: avcCodec(width, height, fps), track: 'avc', name: 'H.264', why: '', ownYuv: true }];
  }
  if (firefox()) {
    return [
      { ...VP8, why: "this browser's VP9 encoder is slow" },
      { ...VP9, why: '' },
    ];
  }
  return [
    { ...VP9, why: '' },
    { ...VP8, why: 'this browser has no VP9 encoder' },
  ];
}

let warmed = false;
/** Asks the media stack a player's question once, before any encoder's. */
export function warmMediaStack() {
  if (warmed) return;
  warmed = true;
  try {
    const video = document.createElement('video');
    video.canPlayType('video/mp4; codecs="avc1.4d0028"');
    video.canPlayType('video/webm; codecs="vp9"');
  } catch {
    // A browser without media elements has no encoder either; the
    // encoder's question then says so.
  }
}

function missingEncoderReason() {
  if (!window.isSecureContext) {
    return 'browsers encode video only on a secure page, and this one is not: open it over https or from 127.0.0.1';
  }
  return "this browser has no video encoder for pages (WebCodecs' VideoEncoder); GIF, PNG and zip exports work";
}

/**
 * @typedef {object} Encoding the encoder chosen
 * @property {VideoEncoderConfig} config
 * @property {'avc' | 'vp9' | 'vp8'} track
 * @property {string} name
 * @property {string} why
 * @property {boolean} ownYuv
 * @property {string} description the name, and why when it is not the first choice
 */

/**
 * The encoder for a video of `container` at width x height and `fps`;
 * throws an Error that says what is missing when there is none.
 * @param {'mp4' | 'webm'} container
 * @param {number} width
 * @param {number} height
 * @param {number} fps
 * @returns {Promise<Encoding>}
 */
export async function chooseEncoder(container, width, height, fps) {
  if (typeof VideoEncoder !== 'function') throw new Error(missingEncoderReason());
  warmMediaStack();
  const tried = [];
  for (const candidate of candidates(container, width, height, fps)) {
    /** @type {VideoEncoderConfig} */
    const config = {
      codec: candidate.codec,
      width,
      height,
      bitrate: Math.max(MIN_BITRATE, width * height * fps * BITS_PER_PIXEL),
      framerate: fps,
      latencyMode: 'quality',
      ...(candidate.track === 'avc' ? { avc: { format: 'avc' } } : {}),
    };
    let supported = false;
    try {
      supported = (await VideoEncoder.isConfigSupported(config)).supported === true;
    } catch {
      supported = false;
    }
    if (supported) {
      const description = candidate.why ? `${candidate.name} (${candidate.why})` : candidate.name;
      return {
        config,
        track: candidate.track,
        name: candidate.name,
        why: candidate.why,
        ownYuv: candidate.ownYuv === true,
        description,
      };
    }
    tried.push(candidate.name);
  }
  throw new Error(
    `this browser has no ${tried.join(' or ')} encoder for ${width}×${height} at ` +
      `${Math.round(fps * 1000) / 1000} frames a second`,
  );
}
