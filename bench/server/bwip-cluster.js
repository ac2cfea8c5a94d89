// SPDX-License-Identifier: MIT
// bwip-js's example server, its own request handler, in a Node cluster of
// WORKERS processes on 127.0.0.1:PORT.
//   node bwip-cluster.js PORT WORKERS
const cluster = require("node:cluster");
const http = require("node:http");
const [port, workers] = process.argv.slice(2).map(Number);
if (cluster.isPrimary) {
  for (let i = 0; i < workers; ++i)
    cluster.fork();
} else {
  const bwipjs = require("bwip-js");
  http.createServer((req, res) => {
    if (req.url.indexOf("/?bcid=") !== 0) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("BWIPJS: Unknown request format.", "utf8");
    } else {
      bwipjs.request(req, res);
    }
  }).listen(port, "127.0.0.1");
}
