// Reads 8-bit RGB and RGBA PNG files (what Chromium and the game's screenshots write) and
// compares two pictures with the screenshot tests' tolerance.
import { inflateSync } from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Returns { width, height, rgba } with four bytes a pixel.
export function decodePng(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(kSignature)) throw new Error('not a PNG file');
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) {
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
      }
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (!width || !height) throw new Error('PNG without a header');
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG data is short');
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[out + x - channels] : 0;
      const up = y > 0 ? pixels[out - stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[out - stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) value += paeth(left, up, upLeft);
      else if (filter !== 0) throw new Error(`PNG filter ${filter} unknown`);
      pixels[out + x] = value & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgba[i * 4] = pixels[i * channels];
    rgba[i * 4 + 1] = pixels[i * channels + 1];
    rgba[i * 4 + 2] = pixels[i * channels + 2];
    rgba[i * 4 + 3] = channels === 4 ? pixels[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}

// The screenshot tests' tolerance: at most 0.5 % of the pixels differ by more than 24 in a
// colour channel, and the mean channel difference is at most 1.5.
export const kTolerance = { channelThreshold: 24, maxDifferingShare: 0.005, maxMeanDifference: 1.5 };

export function comparePictures(actual, expected, tolerance = kTolerance) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return { ok: false, reason: `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}` };
  }
  const pixels = actual.width * actual.height;
  let differing = 0;
  let total = 0;
  for (let i = 0; i < pixels; ++i) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const difference = Math.abs(actual.rgba[i * 4 + c] - expected.rgba[i * 4 + c]);
      total += difference;
      if (difference > worst) worst = difference;
    }
    if (worst > tolerance.channelThreshold) ++differing;
  }
  const differingShare = differing / pixels;
  const meanDifference = total / (pixels * 3);
  const ok = differingShare <= tolerance.maxDifferingShare && meanDifference <= tolerance.maxMeanDifference;
  return {
    ok,
    differingShare,
    meanDifference,
    reason: `${(100 * differingShare).toFixed(3)} % of the pixels differ by more than ` +
      `${tolerance.channelThreshold}, mean channel difference ${meanDifference.toFixed(3)}`,
  };
}
