#!/usr/bin/env node
// Writes the SVG of a contact sheet: the small pictures with their numbers and words under them,
// for checking by eye that every picture shows its word. The pictures are embedded, so the SVG
// renders anywhere; rsvg-convert draws it in a second where labelling 325 tiles with ImageMagick
// takes most of a minute.
//
// usage: node make_sheet.js PICTURES_DIR [--silhouette] [--from N] [--to N] [--pick N,N,...]
//                           [--columns N] [--levels] > sheet.svg
//   --pick        only the pictures listed, in that order (a review of the ones changed)
//   --silhouette  draws each picture the way the game shows a shadow to match: black at opacity
//                 150, so pictures whose outlines say nothing stand out
//   --levels      the shadows of every Match the Shape level, five in a row under the level's
//                 number, --columns levels side by side (5 unless told), so look-alikes of one
//                 level are seen together
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const dir = args[0];
const opt = (name, def) => {
    const i = args.indexOf(name);
    return i >= 0 ? Number(args[i + 1]) : def;
};
const levels = args.includes('--levels');
const silhouette = levels || args.includes('--silhouette');
const from = opt('--from', 0);
const to = opt('--to', 324);
const columns = opt('--columns', levels ? 5 : 20);
const words = require(path.join(__dirname, '..', '..', '..', 'vocabulary', 'vocabulary.js')).read()
                  .map((e) => e.shown.trim());

const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');
const filter = '<filter id="shadow"><feFlood flood-color="#000" flood-opacity="0.588"/>' +
               '<feComposite in2="SourceAlpha" operator="in"/></filter>';
const png = (n) => fs.readFileSync(path.join(dir, `small_${n}.png`)).toString('base64');
const label = (x, y, size, text) => `<text x="${x}" y="${y}" font-family="DejaVu Sans" font-size="${size}" ` +
                                    `text-anchor="middle" fill="#202020">${esc(text)}</text>`;

if (levels) {
    // Five shadows a level, in the order of the catalogue, as the game deals them.
    const perLevel = 5;
    const levelCount = Math.floor((to + 1) / perLevel);
    const t = 100;
    const cw = 106;
    const ch = 124;
    const gap = 16;
    const head = 26;
    const lw = perLevel * cw + gap;
    const lh = head + ch + gap;
    const rows = Math.ceil(levelCount / columns);
    const parts = [`<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ` +
                   `width="${columns * lw}" height="${rows * lh}">`, filter,
                   '<rect width="100%" height="100%" fill="#f2f2f2"/>'];
    for (let level = 0; level < levelCount; level++) {
        const x = (level % columns) * lw + gap / 2;
        const y = Math.floor(level / columns) * lh + gap / 2;
        parts.push(`<rect x="${x}" y="${y}" width="${perLevel * cw}" height="${head + ch}" rx="8" fill="#dcdcdc"/>`);
        parts.push(label(x + perLevel * cw / 2, y + 19, 16, `level ${level}`));
        for (let i = 0; i < perLevel; i++) {
            const n = level * perLevel + i;
            const cx = x + i * cw;
            parts.push(`<rect x="${cx + 3}" y="${y + head}" width="${cw - 6}" height="${ch - 4}" rx="6" fill="#ffffff"/>`);
            parts.push(`<image x="${cx + 3}" y="${y + head + 2}" width="${t}" height="${t}" filter="url(#shadow)" ` +
                       `xlink:href="data:image/png;base64,${png(n)}"/>`);
            parts.push(label(cx + cw / 2, y + head + ch - 10, 11, `${n} ${words[n] || ''}`));
        }
    }
    parts.push('</svg>');
    process.stdout.write(parts.join('\n') + '\n');
    process.exit(0);
}

const tile = 150;
const cellW = 166;
const cellH = 188;
const pickAt = args.indexOf('--pick');
const numbers = pickAt >= 0 ? args[pickAt + 1].split(',').map(Number)
                            : Array.from({length: to - from + 1}, (_, i) => from + i);
const count = numbers.length;
const rows = Math.ceil(count / columns);
const parts = [];
parts.push(`<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ` +
           `width="${columns * cellW}" height="${rows * cellH}">`);
parts.push('<filter id="shadow"><feFlood flood-color="#000" flood-opacity="0.588"/>' +
           '<feComposite in2="SourceAlpha" operator="in"/></filter>');
parts.push(`<rect width="100%" height="100%" fill="#f2f2f2"/>`);
numbers.forEach((n, i) => {
    const x = (i % columns) * cellW;
    const y = Math.floor(i / columns) * cellH;
    const png = fs.readFileSync(path.join(dir, `small_${n}.png`)).toString('base64');
    parts.push(`<rect x="${x + 4}" y="${y + 4}" width="${cellW - 8}" height="${cellH - 8}" rx="8" fill="#ffffff"/>`);
    parts.push(`<image x="${x + 8}" y="${y + 8}" width="${tile}" height="${tile}"` +
               (silhouette ? ' filter="url(#shadow)"' : '') + ` xlink:href="data:image/png;base64,${png}"/>`);
    parts.push(`<text x="${x + cellW / 2}" y="${y + cellH - 14}" font-family="DejaVu Sans" font-size="13" ` +
               `text-anchor="middle" fill="#202020">${n} ${esc(words[n] || '')}</text>`);
});
parts.push('</svg>');
process.stdout.write(parts.join('\n') + '\n');
