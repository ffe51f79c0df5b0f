#!/usr/bin/env node
// Writes the SVG of a contact sheet: the small pictures with their numbers and words under them,
// for checking by eye that every picture shows its word. The pictures are embedded, so the SVG
// renders anywhere; rsvg-convert draws it in a second where labelling 325 tiles with ImageMagick
// takes most of a minute.
//
// usage: node make_sheet.js PICTURES_DIR [--silhouette] [--from N] [--to N] [--pick N,N,...]
//                           [--columns N] > sheet.svg
//   --pick        only the pictures listed, in that order (a review of the ones changed)
//   --silhouette  draws each picture the way the game shows a shadow to match: black at opacity
//                 150, so pictures whose outlines say nothing stand out
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const dir = args[0];
const opt = (name, def) => {
    const i = args.indexOf(name);
    return i >= 0 ? Number(args[i + 1]) : def;
};
const silhouette = args.includes('--silhouette');
const from = opt('--from', 0);
const to = opt('--to', 324);
const columns = opt('--columns', 20);
const words = require(path.join(__dirname, '..', '..', '..', 'vocabulary', 'vocabulary.js')).read()
                  .map((e) => e.shown.trim());

const tile = 150;
const cellW = 166;
const cellH = 188;
const pickAt = args.indexOf('--pick');
const numbers = pickAt >= 0 ? args[pickAt + 1].split(',').map(Number)
                            : Array.from({length: to - from + 1}, (_, i) => from + i);
const count = numbers.length;
const rows = Math.ceil(count / columns);
const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');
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
