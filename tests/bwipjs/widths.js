// SPDX-License-Identifier: MIT
// Reads "BCID<TAB>TEXT" lines (TEXT in hex, so that any byte passes) and
// writes each symbol's bar and space widths, bar first, as digits, or
// "ERROR message" where bwip-js refuses the text.
'use strict';
const bwipjs = require('bwip-js');
const lines = require('fs').readFileSync(0, 'latin1').split('\n').filter((l) => l.length > 0);
const out = [];
for (const line of lines) {
  const [bcid, hex] = line.split('\t');
  const text = Buffer.from(hex, 'hex').toString('latin1');
  try {
    const symbol = bwipjs.raw(bcid, text, {});
    out.push(symbol[0].sbs.join(''));
  } catch (e) {
    out.push('ERROR ' + String(e.message || e).replace(/\s+/g, ' '));
  }
}
process.stdout.write(out.join('\n') + '\n');
