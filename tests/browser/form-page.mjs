// SPDX-License-Identifier: MIT
// The form page in a real browser: typed data shows its label, refused
// data the service's message. Screenshots of the label go to OUT_DIR for
// a decoder to read.
//   node form-page.mjs BASE_URL OUT_DIR CHROMIUM
import { chromium } from "playwright-core";

const [base, out, executablePath] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync"],
});
const failures = [];
try {
  // A print-like resolution, so that the narrow bars stay whole pixels.
  const page = await browser.newPage({ deviceScaleFactor: 4 });
  await page.goto(base + "/");

  // Waits for the label of what was typed last, and keeps a picture of it.
  async function labelShows(name) {
    await page.waitForFunction(() => {
      const img = document.getElementById("label");
      return !img.hidden && img.complete && img.naturalWidth > 0 &&
             document.getElementById("error").textContent === "";
    });
    await page.locator("#label").screenshot({ path: `${out}/${name}.png` });
  }

  await page.fill("#data", "590123412345");
  await page.waitForFunction(() => document.getElementById("svg").href.includes("590123412345"));
  await labelShows("ean13");

  await page.fill("#data", "59012341234x");
  await page.waitForFunction(() => document.getElementById("error").textContent !== "");
  const refusal = await page.textContent("#error");
  if (refusal !== "Barcode must be numeric")
    failures.push(`a refusal says '${refusal}'`);
  if (!(await page.locator("#label").isHidden()))
    failures.push("a refused text still shows a label");

  await page.selectOption("#type", "CODE128");
  await page.fill("#data", "Qelvo 128");
  await labelShows("code128");
  const pdf = await page.getAttribute("#pdf", "href");
  if (!pdf.includes("CODE128.pdf?data=Qelvo%20128"))
    failures.push(`the PDF link is ${pdf}`);
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(failures.join("\n"));
  process.exit(1);
}
