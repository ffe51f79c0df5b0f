// Reads the vocabulary table (en.tsv beside this file) for the picture build: one object per
// entry, {number, shown, short, said, set, icon, note}, the columns named by the table's first
// line. The game's catalogue is made from the same table (catalogue.cmake).
'use strict';
const fs = require('fs');
const path = require('path');

const TABLE = path.join(__dirname, 'en.tsv');

function read() {
    const lines = fs.readFileSync(TABLE, 'utf8').split('\n').filter((l) => l !== '');
    const columns = lines[0].split('\t');
    return lines.slice(1).map((line) => {
        const fields = line.split('\t');
        const entry = {};
        columns.forEach((name, i) => { entry[name] = fields[i] || ''; });
        entry.number = Number(entry.number);
        return entry;
    });
}

module.exports = {TABLE, read};
