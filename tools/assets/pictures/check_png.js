#!/usr/bin/env node
// Checks rendered pictures: "SIZE SVG PNG" job lines on stdin. A PNG passes when it decodes to an
// 8-bit RGBA image of SIZE x SIZE with transparent corners and a visible object. Prints the PNGs
// that pass; prints the failures to stderr and exits 1 if there are any, so that a renderer that
// gave up half way (an empty or truncated file) stops the build.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function decode(file) {
    const data = fs.readFileSync(file);
    const sig = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    if (data.length < 8 || !data.subarray(0, 8).equals(sig)) return {error: 'not a PNG'};
    let pos = 8;
    let ihdr = null;
    const idat = [];
    while (pos + 8 <= data.length) {
        const len = data.readUInt32BE(pos);
        const type = data.toString('latin1', pos + 4, pos + 8);
        if (pos + 12 + len > data.length) return {error: 'truncated chunk ' + type};
        const body = data.subarray(pos + 8, pos + 8 + len);
        if (type === 'IHDR') ihdr = body;
        if (type === 'IDAT') idat.push(body);
        pos += 12 + len;
        if (type === 'IEND') break;
    }
    if (!ihdr || !idat.length) return {error: 'no image data'};
    const w = ihdr.readUInt32BE(0);
    const h = ihdr.readUInt32BE(4);
    if (ihdr[8] !== 8 || ihdr[9] !== 6 || ihdr[12] !== 0) return {error: 'not 8-bit non-interlaced RGBA'};
    let raw;
    try {
        raw = zlib.inflateSync(Buffer.concat(idat));
    } catch (e) {
        return {error: 'bad image data'};
    }
    const stride = w * 4;
    if (raw.length !== h * (stride + 1)) return {error: 'short image data'};
    const px = Buffer.alloc(h * stride);
    for (let y = 0; y < h; y++) {
        const f = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; x++) {
            const a = x >= 4 ? px[y * stride + x - 4] : 0;
            const b = y > 0 ? px[(y - 1) * stride + x] : 0;
            const c = x >= 4 && y > 0 ? px[(y - 1) * stride + x - 4] : 0;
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
            px[y * stride + x] = v & 255;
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
