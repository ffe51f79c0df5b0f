#!/usr/bin/env node
// Checks rendered pictures: "SIZE SVG PNG" job lines on stdin. A PNG passes when it decodes to an
// image of SIZE x SIZE (8-bit RGBA, or a palette with alpha) with transparent corners and a
// visible object. Prints the PNGs that pass; prints the failures to stderr and exits 1 if there are any, so that a renderer that
// gave up half way (an empty or truncated file) stops the build.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

// Decodes a non-interlaced 8-bit RGB or RGBA PNG, or a palette PNG of 1 to 8 bits a pixel (what
// pngquant writes, with the palette's alpha in tRNS), to RGBA pixels.
function decode(file) {
    const data = fs.readFileSync(file);
    const sig = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    if (data.length < 8 || !data.subarray(0, 8).equals(sig)) return {error: 'not a PNG'};
    let pos = 8;
    let ihdr = null;
    let plte = null;
    let trns = null;
    const idat = [];
    while (pos + 8 <= data.length) {
        const len = data.readUInt32BE(pos);
        const type = data.toString('latin1', pos + 4, pos + 8);
        if (pos + 12 + len > data.length) return {error: 'truncated chunk ' + type};
        const body = data.subarray(pos + 8, pos + 8 + len);
        if (type === 'IHDR') ihdr = body;
        if (type === 'PLTE') plte = body;
        if (type === 'tRNS') trns = body;
        if (type === 'IDAT') idat.push(body);
        pos += 12 + len;
        if (type === 'IEND') break;
    }
    if (!ihdr || ihdr.length < 13 || !idat.length) return {error: 'no image data'};
    const w = ihdr.readUInt32BE(0);
    const h = ihdr.readUInt32BE(4);
    const depth = ihdr[8];
    const colour = ihdr[9];
    if (ihdr[12] !== 0) return {error: 'interlaced'};
    const channels = {2: 3, 3: 1, 6: 4}[colour];
    if (!channels || (colour !== 3 && depth !== 8) || ![1, 2, 4, 8].includes(depth)) {
        return {error: `colour type ${colour} at ${depth} bits is not RGB, RGBA or a palette`};
    }
    if (colour === 3 && (!plte || plte.length % 3)) return {error: 'palette picture without a palette'};
    let raw;
    try {
        raw = zlib.inflateSync(Buffer.concat(idat));
    } catch (e) {
        return {error: 'bad image data'};
    }
    const stride = Math.ceil((w * channels * depth) / 8);
    const bpp = Math.max(1, (channels * depth) >> 3);
    if (raw.length !== h * (stride + 1)) return {error: 'short image data'};
    const rowsOut = Buffer.alloc(h * stride);
    for (let y = 0; y < h; y++) {
        const f = raw[y * (stride + 1)];
        if (f > 4) return {error: 'unknown filter ' + f};
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; x++) {
            const a = x >= bpp ? rowsOut[y * stride + x - bpp] : 0;
            const b = y > 0 ? rowsOut[(y - 1) * stride + x] : 0;
            const c = x >= bpp && y > 0 ? rowsOut[(y - 1) * stride + x - bpp] : 0;
            let v = line[x];
            if (f === 1) v += a;
            else if (f === 2) v += b;
            else if (f === 3) v += (a + b) >> 1;
            else if (f === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a);
                const pb = Math.abs(p - b);
                const pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            rowsOut[y * stride + x] = v & 255;
        }
    }
    const px = Buffer.alloc(w * h * 4);
    for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
            const o = (y * w + x) * 4;
            const row = y * stride;
            if (colour === 3) {
                const bit = x * depth;
                const i = (rowsOut[row + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
                if (i * 3 + 2 >= plte.length) return {error: 'palette index out of range'};
                px[o] = plte[i * 3];
                px[o + 1] = plte[i * 3 + 1];
                px[o + 2] = plte[i * 3 + 2];
                px[o + 3] = trns && i < trns.length ? trns[i] : 255;
            } else {
                for (let c = 0; c < channels; c++) px[o + c] = rowsOut[row + x * channels + c];
                if (channels === 3) px[o + 3] = 255;
            }
        }
    }
    return {w, h, px};
}

const lines = fs.readFileSync(0, 'utf8').split('\n').filter((l) => l.trim());
let bad = 0;
const good = [];
for (const line of lines) {
    const [size, , png] = line.split(' ');
    const n = Number(size);
    let why = '';
    if (!fs.existsSync(png) || fs.statSync(png).size === 0) {
        why = 'missing or empty';
    } else {
        const img = decode(png);
        if (img.error) why = img.error;
        else if (img.w !== n || img.h !== n) why = `is ${img.w}x${img.h}, not ${n}x${n}`;
        else {
            const alpha = (x, y) => img.px[(y * n + x) * 4 + 3];
            if (alpha(0, 0) || alpha(n - 1, 0) || alpha(0, n - 1) || alpha(n - 1, n - 1)) {
                why = 'a corner is not transparent';
            } else {
                let opaque = 0;
                for (let i = 3; i < img.px.length; i += 4) if (img.px[i] >= 128) opaque++;
                if (opaque < n * n * 0.05) why = `only ${opaque} opaque pixels`;
            }
        }
    }
    if (why) {
        console.error(`pictures: ${png}: ${why}`);
        bad++;
    } else {
        good.push(png);
    }
}
process.stdout.write(good.map((g) => g + '\n').join(''));
process.exit(bad ? 1 : 0);
