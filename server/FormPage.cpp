// SPDX-License-Identifier: MIT
#include "FormPage.h"

namespace qelvo::server {

namespace {

// Plain HTML and a little script: the picture is the service's own SVG,
// fetched as the user types; a refusal shows the service's message.
const char* const Page = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Qelvo labels</title>
<style>
body { font-family: sans-serif; margin: 2em auto; max-width: 42em; padding: 0 1em; color: #222; }
label { display: block; margin: 0.8em 0 0.2em; }
input, select { font-size: 1.1em; padding: 0.3em; width: 100%; box-sizing: border-box; }
#picture { margin: 1.5em 0; min-height: 8em; }
#picture img { max-width: 100%; }
#error { color: #a00; min-height: 1.5em; }
#links a { margin-right: 1em; }
</style>
</head>
<body>
<h1>Qelvo labels</h1>
<form id="form" onsubmit="return false">
<label for="data">Data</label>
<input id="data" name="data" value="400638133393" autocomplete="off" autofocus>
<label for="type">Type</label>
<select id="type" name="type">
<option value="EAN13">EAN-13</option>
<option value="EAN8">EAN-8</option>
<option value="UPCA">UPC-A</option>
<option value="UPCE">UPC-E</option>
<option value="CODE128">Code 128</option>
<option value="CODE39">Code 39</option>
<option value="CODE93">Code 93</option>
<option value="ITF">Interleaved 2 of 5</option>
<option value="CODABAR">Codabar</option>
<option value="MSI">MSI</option>
<option value="POSTNET">PostNet</option>
</select>
</form>
<div id="picture"><img id="label" alt="the label"></div>
<div id="error" role="alert"></div>
<div id="links">Download:
<a id="svg" download>SVG</a><a id="png" download>PNG</a><a id="pdf" download>PDF</a>
</div>
<script>
"use strict";
const data = document.getElementById("data");
const type = document.getElementById("type");
const img = document.getElementById("label");
const error = document.getElementById("error");
let asked = 0;
function url(format) {
  return "v1/" + encodeURIComponent(type.value) + "." + format + "?data=" + encodeURIComponent(data.value);
}
async function update() {
  const mine = ++asked;
  for (const f of ["svg", "png", "pdf"])
    document.getElementById(f).href = url(f);
  try {
    const response = await fetch(url("svg"));
    if (mine !== asked)
      return;  // a later keystroke has asked again
    if (response.ok) {
      const blob = await response.blob();
      if (img.src.startsWith("blob:"))
        URL.revokeObjectURL(img.src);
      img.src = URL.createObjectURL(blob);
      img.hidden = false;
      error.textContent = "";
    } else {
      const body = await response.json().catch(() => ({error: response.statusText}));
      img.hidden = true;
      error.textContent = body.error;
    }
  } catch (e) {
    if (mine === asked)
      error.textContent = "the service does not answer: " + e.message;
  }
}
data.addEventListener("input", update);
type.addEventListener("change", update);
update();
</script>
</body>
</html>
)HTML";

}  // namespace

const std::string& FormPage()
{
    static const std::string page = Page;
    return page;
}

}  // namespace qelvo::server
