// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// A video file from the demo's frames on the visitor's machine: WebCodecs
// encodes (H.264 for MP4, VP9 for WebM), mediabunny (copied into the site
// from web/node_modules) muxes, with the demo's 4:3 display aspect stored in
// the file. Frames come as 320x200 RGBA and are enlarged by whole factors,
// each pixel a block of one colour.

import { PICTURE_HEIGHT, PICTURE_WIDTH } from './zep-facts.js';

const MICROSECONDS = 1e6;
// Flat colours need few bits; this many a pixel keeps the encoders near
// lossless for the demo's pictures.
const BITS_PER_PIXEL = 0.6;
const MIN_BITRATE = 2e6;
// Frames the encoder may hold before the run waits for it.
const MAX_QUEUED_FRAMES = 6;
// A key frame at least this often, so that players can seek.
const KEY_FRAME_SECONDS = 2;

// H.264 Main profile levels by the macroblocks a frame and a second they allow.
const AVC_LEVELS = [
  { codec: 'avc1.4d0028', frameBlocks: 8192, blocksPerSecond: 245760 }, // 4.0
  { codec: 'avc1.4d0032', frameBlocks: 22080, blocksPerSecond: 589824 }, // 5.0
  { codec: 'avc1.4d0033', frameBlocks: 36864, blocksPerSecond: 983040 }, // 5.1
  { codec: 'avc1.4d0034', frameBlocks: 36864, blocksPerSecond: 2073600 }, // 5.2
];

/**
 * @typedef {object} VideoFormat
 * @property {string} label
 * @property {string} extension
 * @property {string} mime
 * @property {'avc' | 'vp9'} track
 */

/** @type {{ mp4: VideoFormat, webm: VideoFormat }} */
export const VIDEO_FORMATS = {
  mp4: { label: 'MP4 (H.264)', extension: 'mp4', mime: 'video/mp4', track: 'avc' },
  webm: { label: 'WebM (VP9)', extension: 'webm', mime: 'video/webm', track: 'vp9' },
};

function codecFor(format, width, height, fps) {
  if (format.track === 'vp9') return 'vp09.00.41.08';
  const blocks = Math.ceil(width / 16) * Math.ceil(height / 16);
  const level = AVC_LEVELS.find((l) => blocks <= l.frameBlocks && blocks * fps <= l.blocksPerSecond);
  return (level ?? AVC_LEVELS[AVC_LEVELS.length - 1]).codec;
}

// Makes a video of `format` (a VIDEO_FORMATS entry) at `fps` with the
// picture enlarged `scale.across` x `scale.down`. add() takes each frame in
// order and resolves when the next may come; finish() gives the file's bytes.
export async function openVideo(format, scale, fps) {
  if (typeof VideoEncoder !== 'function') {
    throw new Error('this browser cannot encode video here (WebCodecs needs a secure page: https or 127.0.0.1)');
  }
  const muxer = await import('./mediabunny.min.mjs');
  const width = PICTURE_WIDTH * scale.across;
  const height = PICTURE_HEIGHT * scale.down;
  /** @type {VideoEncoderConfig} */
  const config = {
    codec: codecFor(format, width, height, fps),
    width,
    height,
    bitrate: Math.max(MIN_BITRATE, width * height * fps * BITS_PER_PIXEL),
    framerate: fps,
    latencyMode: 'quality',
    ...(format.track === 'avc' ? { avc: { format: 'avc' } } : {}),
  };
  const support = await VideoEncoder.isConfigSupported(config);
  if (!support.supported) {
    throw new Error(`this browser cannot encode ${format.label} at ${width}×${height}`);
  }

  const output = new muxer.Output({
    format:
      format.track === 'avc' ? new muxer.Mp4OutputFormat({ fastStart: 'in-memory' }) : new muxer.WebMOutputFormat(),
    target: new muxer.BufferTarget(),
  });
  const source = new muxer.EncodedVideoPacketSource(format.track);
  output.addVideoTrack(source, { frameRate: fps });
  await output.start();

  let failure = null;
  let muxed = Promise.resolve();
  const encoder = new VideoEncoder({
    output(chunk, meta) {
      if (meta && meta.decoderConfig) {
        // The demo's screen is 4:3 whatever the enlargement.
        meta = { ...meta, decoderConfig: { ...meta.decoderConfig, displayAspectWidth: 4, displayAspectHeight: 3 } };
      }
      const packet = muxer.EncodedPacket.fromEncodedChunk(chunk);
      muxed = muxed
        .then(() => source.add(packet, meta))
        .catch((error) => {
          failure ??= error;
        });
    },
    error(error) {
      failure ??= error;
    },
  });
  encoder.configure(config);

  const small = new OffscreenCanvas(PICTURE_WIDTH, PICTURE_HEIGHT);
  const smallContext = small.getContext('2d');
  const large = new OffscreenCanvas(width, height);
  const largeContext = large.getContext('2d');
  largeContext.imageSmoothingEnabled = false;
  const keyEvery = Math.max(1, Math.round(fps * KEY_FRAME_SECONDS));

  return {
    width,
    height,
    async add(rgba, index) {
      if (failure) throw failure;
      smallContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), PICTURE_WIDTH, PICTURE_HEIGHT), 0, 0);
      largeContext.drawImage(small, 0, 0, width, height);
      const frame = new VideoFrame(large, {
        timestamp: Math.round((index * MICROSECONDS) / fps),
        duration: Math.round(MICROSECONDS / fps),
      });
      encoder.encode(frame, { keyFrame: index % keyEvery === 0 });
      frame.close();
      while (encoder.encodeQueueSize > MAX_QUEUED_FRAMES) {
        await new Promise((resolve) => encoder.addEventListener('dequeue', resolve, { once: true }));
      }
    },
    async finish() {
      await encoder.flush();
      encoder.close();
      await muxed;
      if (failure) throw failure;
      await output.finalize();
      return new Uint8Array(output.target.buffer);
    },
    cancel() {
      if (encoder.state !== 'closed') encoder.close();
      output.cancel().catch(() => {});
    },
  };
}
