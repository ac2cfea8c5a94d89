// SPDX-License-Identifier: MIT
// bwip-js's side of bench/qr_batch_vs_peers.sh: one QR Code PNG a line of
// INPUT, drawn by toBuffer one after another in this one Node process and
// written to DIR/00001.png, DIR/00002.png, ... (2 pixels a module and a
// 4-module quiet zone on white, as the exporter draws it by default).
//   node bench/bwipjs_qr_batch.js INPUT DIR
'use strict';
const fs = require('fs');
const path = require('path');
const bwipjs = require(process.env.BWIPJS_DIR ? path.join(process.env.BWIPJS_DIR, 'bwip-js') : 'bwip-js');

async function main() {
  const [input, dir] = process.argv.slice(2);
  if (!input || !dir) {
    console.error('usage: node bwipjs_qr_batch.js INPUT DIR');
    process.exit(2);
  }
  const lines = fs.readFileSync(input, 'utf8').split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  for (let i = 0; i < lines.length; i++) {
    const png = await bwipjs.toBuffer({
      bcid: 'qrcode', text: lines[i], scale: 1, padding: 8, backgroundcolor: 'FFFFFF',
    });
    fs.writeFileSync(path.join(dir, String(i + 1).padStart(5, '0') + '.png'), png);
  }
}

main().catch((e) => {
  console.error(`bwipjs_qr_batch: ${e.message || e}`);
  process.exit(1);
});
