// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// A video file from the demo's frames on the visitor's machine: WebCodecs
// encodes (H.264 for MP4, VP9 or VP8 for WebM, as zep-encoders.js chooses
// for the browser), mediabunny (copied into the site from web/node_modules)
// muxes, with the demo's 4:3 display aspect stored in the file. Frames
// come as 320x200 RGBA and are enlarged by whole factors, each pixel a
// block of one colour, on a canvas or, where the browser's own colour
// conversion is wrong, into YUV by zep-yuv.js.
import { chooseEncoder } from './zep-encoders.js';
import { PICTURE_HEIGHT, PICTURE_WIDTH } from './zep-facts.js';
import { FRAME_COLOUR_SPACE, i420Maker } from './zep-yuv.js';

const MICROSECONDS = 1e6;
// Frames the encoder may hold before the run waits for it.
const MAX_QUEUED_FRAMES = 6;
// A key frame at least this often, so that players can seek.
const KEY_FRAME_SECONDS = 2;

/**
 * @typedef {object} VideoFormat
 * @property {string} label
 * @property {string} extension
 * @property {string} mime
 * @property {'mp4' | 'webm'} container
 */

/** @type {{ mp4: VideoFormat, webm: VideoFormat }} */
export const VIDEO_FORMATS = {
  mp4: { label: 'MP4 (H.264)', extension: 'mp4', mime: 'video/mp4', container: 'mp4' },
  webm: { label: 'WebM (VP9, or VP8 where that is faster)', extension: 'webm', mime: 'video/webm', container: 'webm' },
};

/**
 * Frames from the picture drawn enlarged on a canvas, which the browser
 * takes to YUV itself.
 * @param {number} across
 * @param {number} down
 */
function canvasFrames(across, down) {
  const small = new OffscreenCanvas(PICTURE_WIDTH, PICTURE_HEIGHT);
  const smallContext = small.getContext('2d');
  const large = new OffscreenCanvas(PICTURE_WIDTH * across, PICTURE_HEIGHT * down);
  const largeContext = large.getContext('2d');
  largeContext.imageSmoothingEnabled = false;
  return {
    /**
     * @param {Uint8Array} rgba
     * @param {{ timestamp: number, duration: number }} init
     */
    frame(rgba, init) {
      smallContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), PICTURE_WIDTH, PICTURE_HEIGHT), 0, 0);
      largeContext.drawImage(small, 0, 0, large.width, large.height);
      return new VideoFrame(large, init);
    },
  };
}

// Makes a video of `format` (a VIDEO_FORMATS entry) at `fps` with the
// picture enlarged `scale.across` x `scale.down`. add() takes each frame in
// order and resolves when the next may come; finish() gives the file's
// bytes; `encoder` names the encoder chosen, as the page shows it.
export async function openVideo(format, scale, fps) {
  const width = PICTURE_WIDTH * scale.across;
  const height = PICTURE_HEIGHT * scale.down;
  const encoding = await chooseEncoder(format.container, width, height, fps);
  const { config, track } = encoding;
  const muxer = await import('./mediabunny.min.mjs');

  const output = new muxer.Output({
    format:
      format.container === 'mp4' ? new muxer.Mp4OutputFormat({ fastStart: 'in-memory' }) : new muxer.WebMOutputFormat(),
    target: new muxer.BufferTarget(),
  });
  const source = new muxer.EncodedVideoPacketSource(track);
  output.addVideoTrack(source, { frameRate: fps });
  await output.start();

  let failure = null;
  let muxed = Promise.resolve();
  const encoder = new VideoEncoder({
    output(chunk, meta) {
      if (meta && meta.decoderConfig) {
        // The demo's screen is 4:3 whatever the enlargement; frames of
        // zep's own YUV have its colour space, whatever the encoder says.
        meta = {
          ...meta,
          decoderConfig: {
            ...meta.decoderConfig,
            displayAspectWidth: 4,
            displayAspectHeight: 3,
            ...(encoding.ownYuv ? { colorSpace: FRAME_COLOUR_SPACE } : {}),
          },
        };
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

  const frames = encoding.ownYuv ? i420Maker(scale.across, scale.down) : canvasFrames(scale.across, scale.down);
  const keyEvery = Math.max(1, Math.round(fps * KEY_FRAME_SECONDS));

  return {
    width,
    height,
    encoder: encoding.description,
    async add(rgba, index) {
      if (failure) throw failure;
      const frame = frames.frame(rgba, {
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
