#!/usr/bin/env node
// Turns the vocabulary table's picture sources (and the letter drawings) into one stand-alone SVG per output PNG and prints
// the render jobs that are out of date: "SIZE SVG PNG" per line. An output is up to date when its
// stamp holds the hash of exactly the SVG text, size and renderer that would make it now, so a
// rerun with nothing changed renders nothing.
//
// usage: node make_svgs.js OUT CACHE RENDERER_ID
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const vocabulary = require(path.join(__dirname, '..', '..', '..', 'vocabulary', 'vocabulary.js'));

const here = __dirname;
const [out, cache, rendererId] = process.argv.slice(2);
if (!out || !cache || !rendererId) {
    console.error('usage: node make_svgs.js OUT CACHE RENDERER_ID');
    process.exit(2);
}

const SMALL = 150;
const BIG = 420;
const LETTER = 130;
// Room around every picture, as a share of its side: keeps the silhouette off the edge so that
// every corner pixel stays transparent.
const PAD = 0.05;
const CATALOGUE_SIZE = 325;
const LETTERS = 'abcdefghijklmnopqrstuvwxyz';
// Bump when the way an SVG becomes a PNG changes (render options, post-processing).
const RECIPE = 'rsvg-w-h/optipng-o2-nc-nb/pngquant-80-95/v2';

const SETS = {
    'fluent-emoji-flat': 'fluent-emoji-flat',
    noto: 'noto',
    openmoji: 'openmoji',
};

function fail(msg) {
    console.error('pictures: ' + msg);
    process.exit(1);
}

const setCache = {};
function iconSet(name) {
    if (!setCache[name]) {
        const file = path.join(here, 'node_modules', '@iconify-json', SETS[name], 'icons.json');
        if (!fs.existsSync(file)) fail(`icon set ${name} is not installed (${file})`);
        setCache[name] = JSON.parse(fs.readFileSync(file, 'utf8'));
    }
    return setCache[name];
}

// Resolves an icon or alias to {body, left, top, width, height}, applying the flips and quarter
// turns that aliases may carry.
function iconSvg(setName, name) {
    const set = iconSet(setName);
    let hFlip = false;
    let vFlip = false;
    let rotate = 0;
    let cur = name;
    for (let depth = 0; depth < 8 && !set.icons[cur]; depth++) {
        const alias = set.aliases && set.aliases[cur];
        if (!alias) fail(`${setName} has no icon "${name}"`);
        hFlip = hFlip !== !!alias.hFlip;
        vFlip = vFlip !== !!alias.vFlip;
        rotate += alias.rotate || 0;
        cur = alias.parent;
    }
    const icon = set.icons[cur];
    if (!icon) fail(`${setName} has no icon "${name}"`);
    const left = icon.left || set.left || 0;
    const top = icon.top || set.top || 0;
    const width = icon.width || set.width || 16;
    const height = icon.height || set.height || 16;
    let body = icon.body;
    const cx = left + width / 2;
    const cy = top + height / 2;
    const transforms = [];
    if (rotate % 4) transforms.push(`rotate(${(rotate % 4) * 90} ${cx} ${cy})`);
    if (hFlip || vFlip) {
        transforms.push(`translate(${cx} ${cy}) scale(${hFlip ? -1 : 1} ${vFlip ? -1 : 1}) ` +
                        `translate(${-cx} ${-cy})`);
    }
    if (transforms.length) body = `<g transform="${transforms.join(' ')}">${body}</g>`;
    return {body, left, top, width, height};
}

// An icon with others beside it, written "BASE+ICON@X,Y,W+...": each added icon of the same set
// has its top left corner at (X, Y) and its width W, in shares of the base icon's box. The
// uniforms use it to give each figure its typical tool, so that their shadows differ.
function composedSvg(setName, spec) {
    const [first, ...rest] = spec.split('+');
    const base = iconSvg(setName, first);
    let minX = base.left;
    let minY = base.top;
    let maxX = base.left + base.width;
    let maxY = base.top + base.height;
    let body = base.body;
    for (const part of rest) {
        const [name, place] = part.split('@');
        const nums = (place || '').split(',').map(Number);
        if (nums.length !== 3 || !nums.every(Number.isFinite) || nums[2] <= 0) {
            fail(`${setName} icon "${spec}": "${part}" needs @X,Y,W`);
        }
        const pic = iconSvg(setName, name);
        const scale = (nums[2] * base.width) / pic.width;
        const x = base.left + nums[0] * base.width;
        const y = base.top + nums[1] * base.height;
        body += `<g transform="translate(${x} ${y}) scale(${scale}) translate(${-pic.left} ${-pic.top})">` +
                `${pic.body}</g>`;
        minX = Math.min(minX, x);
        minY = Math.min(minY, y);
        maxX = Math.max(maxX, x + pic.width * scale);
        maxY = Math.max(maxY, y + pic.height * scale);
    }
    return {body, left: minX, top: minY, width: maxX - minX, height: maxY - minY};
}

// A drawing of ours: a whole SVG file; its viewBox frames the picture.
function drawnSvg(file) {
    if (!fs.existsSync(file)) fail(`missing drawing ${file}`);
    const text = fs.readFileSync(file, 'utf8');
    const open = text.match(/<svg\b[^>]*>/);
    const close = text.lastIndexOf('</svg>');
    if (!open || close < 0) fail(`${file} is not an SVG document`);
    const vb = open[0].match(/viewBox="([^"]+)"/);
    if (!vb) fail(`${file} has no viewBox`);
    const [left, top, width, height] = vb[1].trim().split(/[\s,]+/).map(Number);
    if (![left, top, width, height].every(Number.isFinite) || width <= 0 || height <= 0) {
        fail(`${file} has a bad viewBox`);
    }
    const body = text.slice(open.index + open[0].length, close);
    return {body, left, top, width, height};
}

// Wraps a picture in a square SVG of SIZE px with PAD room on every side, centred.
function wrap(pic, size) {
    const side = Math.max(pic.width, pic.height);
    const pad = side * PAD;
    const full = side + 2 * pad;
    const x = pic.left - (side - pic.width) / 2 - pad;
    const y = pic.top - (side - pic.height) / 2 - pad;
    const r = (v) => Number(v.toFixed(4));
    return '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ' +
           `width="${size}" height="${size}" viewBox="${r(x)} ${r(y)} ${r(full)} ${r(full)}">` +
           pic.body + '</svg>\n';
}

function readTable() {
    const rows = vocabulary.read().map((e) => ({index: e.number, word: e.shown.trim(), set: e.set, icon: e.icon}));
    if (rows.length !== CATALOGUE_SIZE) fail(`${vocabulary.TABLE} has ${rows.length} rows, not ${CATALOGUE_SIZE}`);
    const seen = new Map();
    rows.forEach((row, i) => {
        if (row.index !== i) fail(`${vocabulary.TABLE} entry ${i} has index ${row.index}`);
        if (row.set !== 'drawn' && !SETS[row.set]) fail(`row ${i}: unknown set "${row.set}"`);
        if (!row.icon) fail(`row ${i}: no icon`);
        const key = row.set + '/' + row.icon;
        if (seen.has(key)) fail(`"${row.word}" and "${seen.get(key)}" share the picture ${key}`);
        seen.set(key, row.word);
    });
    // Noto asks to be told which images were changed and OpenMoji's pictures keep their share-alike
    // licence, so each one must be named in LICENSES.md.
    const licences = fs.readFileSync(path.join(here, 'LICENSES.md'), 'utf8');
    for (const row of rows) {
        if ((row.set === 'noto' || row.set === 'openmoji') && !licences.includes(`\n- ${row.index} ${row.word} (`)) {
            fail(`LICENSES.md does not list ${row.index} ${row.word} (${row.set})`);
        }
    }
    return rows;
}

const jobs = [];
const svgDir = path.join(cache, 'svg');
const stampDir = path.join(cache, 'stamps');
fs.mkdirSync(svgDir, {recursive: true});
fs.mkdirSync(stampDir, {recursive: true});
const expected = [];

function addJob(name, svg, size) {
    expected.push(name);
    const hash = crypto.createHash('sha256').update(`${rendererId}\n${RECIPE}\n${size}\n${svg}`).digest('hex');
    const stampFile = path.join(stampDir, name + '.sha256');
    const pngFile = path.join(out, name + '.png');
    const stamp = fs.existsSync(stampFile) ? fs.readFileSync(stampFile, 'utf8').trim() : '';
    if (stamp === hash && fs.existsSync(pngFile) && fs.statSync(pngFile).size > 0) return;
    const svgFile = path.join(svgDir, name + '.svg');
    fs.writeFileSync(svgFile, svg);
    // The stamp is written by build.sh only after the PNG was checked.
    fs.writeFileSync(stampFile + '.new', hash + '\n');
    jobs.push(`${size} ${svgFile} ${pngFile}`);
}

for (const row of readTable()) {
    const pic = row.set === 'drawn' ? drawnSvg(path.join(here, 'drawn', row.icon + '.svg'))
                                    : composedSvg(row.set, row.icon);
    addJob(`small_${row.index}`, wrap(pic, SMALL), SMALL);
    addJob(`big_${row.index}`, wrap(pic, BIG), BIG);
}
for (const letter of LETTERS) {
    addJob(`alp_${letter}`, wrap(drawnSvg(path.join(here, 'letters', letter + '.svg')), LETTER), LETTER);
}
fs.writeFileSync(path.join(cache, 'expected.txt'), expected.join('\n') + '\n');
process.stdout.write(jobs.map((j) => j + '\n').join(''));
