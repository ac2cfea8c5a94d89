// SPDX-License-Identifier: MIT
// bwip-js against the exporter, symbol by symbol, on random inputs: GS1-128
// element strings, Code 128 texts (printable and Latin-1) and ITF-14 GTINs.
// Ours is never longer, and ITF-14 is the same bars; where a Code 128 or
// GS1-128 symbol is as long, bwip-js may choose another of the shortest
// (Zint's choice is the one ours follows: tests/engine/test_code128_auto.cpp).
//   node compare.js EXPORTER          exit 0 agreed, 1 not, 77 no bwip-js
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

let bwipjs;
try {
  bwipjs = require('bwip-js');
} catch (e) {
  console.log('bwip-js is not installed (scripts/bwip-js installs it): skipped');
  process.exit(77);
}
const exporter = process.argv[2];

// A small seeded generator (mulberry32), so that every run compares the
// same inputs.
let seed = 2027;
const random = (n) => {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) % n;
};
const pick = (chars, n) => Array.from({ length: n }, () => chars[random(chars.length)]).join('');
const checkDigit = (digits) => {
  let sum = 0;
  for (let i = 0; i < digits.length; ++i) sum += Number(digits[digits.length - 1 - i]) * (i % 2 === 0 ? 3 : 1);
  return String((10 - (sum % 10)) % 10);
};

const cases = { gs1: [], code128: [], itf14: [] };
for (let i = 0; i < 300; ++i) {
  const gtin = '0' + pick('0123456789', 12);
  let text = '(01)' + gtin + checkDigit(gtin);
  if (random(2)) text += '(10)' + pick('0123456789ABCDEFabc-./', 1 + random(20));
  if (random(2)) text += '(17)' + pick('0123456789', 2) + '0' + (1 + random(9)) + '1' + random(9);
  if (random(2)) text += '(21)' + pick('0123456789AB', 1 + random(20));
  if (random(2)) text += '(3103)' + pick('0123456789', 6);
  cases.gs1.push(text);
  const alphabet = random(2) ? '0123456789ABCabc -.' : '0123456789AB ab\xe9\xfc\xc4';
  cases.code128.push(pick(alphabet, 1 + random(30)));
  cases.itf14.push(pick('0123456789', 13));
}

// The exporter's line codes as widths: each code is one element, "0".."3"
// and "5".."8" 1 to 4 modules (narrow and wide for 2 of 5).
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qelvo-bwipjs-'));
const ours = (type, texts) => {
  const file = path.join(work, type + '.txt');
  fs.writeFileSync(file, Buffer.from(texts.join('\n') + '\n', 'latin1'));
  const out = execFileSync(exporter, ['-t', type, '--batch', file, '-f', 'lines', '-o', '-'], { encoding: 'latin1' });
  return out.split('\n').filter((l) => l.length > 0).map((l) =>
    Array.from(l, (c) => String((c >= '5' ? c.charCodeAt(0) - 53 : c.charCodeAt(0) - 48) + 1)).join(''));
};
// Bar first; a trailing space (ITF-14's) is quiet zone, not symbol.
const theirs = (bcid, text) => {
  const sbs = bwipjs.raw(bcid, text, {})[0].sbs;
  return (sbs.length % 2 === 0 ? sbs.slice(0, -1) : sbs).join('');
};
const modules = (widths) => Array.from(widths).reduce((n, w) => n + Number(w), 0);
// Two widths: narrow and wide, whatever the ratio.
const narrowWide = (widths) => Array.from(widths, (w) => (w === '1' ? 'n' : 'w')).join('');

let failed = 0;
const report = (name, same, shorter, other) =>
  console.log(`${name}: the same bars ${same}, ours shorter ${shorter}, another shortest symbol ${other}`);
for (const [type, bcid] of [['GS1_128', 'gs1-128'], ['CODE128', 'code128']]) {
  const list = type === 'GS1_128' ? cases.gs1 : cases.code128;
  const mine = ours(type, list);
  let same = 0, shorter = 0, other = 0;
  list.forEach((text, i) => {
    const bw = theirs(bcid, text);
    if (mine[i] === bw) ++same;
    else if (modules(mine[i]) < modules(bw)) ++shorter;
    else if (modules(mine[i]) > modules(bw)) {
      console.log(`${type}: longer than bwip-js for ${JSON.stringify(text)}`);
      ++failed;
    } else ++other;
  });
  report(type, same, shorter, other);
}
const mine = ours('ITF14', cases.itf14);
let same = 0;
cases.itf14.forEach((gtin, i) => {
  if (narrowWide(mine[i]) === narrowWide(theirs('itf14', gtin))) ++same;
  else {
    console.log(`ITF14: other bars than bwip-js's for ${gtin}`);
    ++failed;
  }
});
report('ITF14', same, 0, 0);
fs.rmSync(work, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
