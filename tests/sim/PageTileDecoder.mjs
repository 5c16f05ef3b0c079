// The page's own tile decoder, cut out of sim/web/index.html as it stands, run
// on one tile code: node PageTileDecoder.mjs PAGE WIDTH COUNT HEXCODE prints
// the COUNT pixels it decodes, as RGBA words in hex, one line.
import { readFileSync } from "node:fs";

const [page, width, count, hex] = process.argv.slice(2);
const html = readFileSync(page, "utf8");
// The decoder is the colour table and decodeTile; what follows draws.
const start = html.indexOf("const colourTable = "), end = html.indexOf("function drawUpdate(");
if (start < 0 || end < start) {
  console.error(`no tile decoder found in ${page}`);
  process.exit(2);
}
const decodeTile = new Function(`${html.slice(start, end)}\nreturn decodeTile;`)();
const bytes = Uint8Array.from(Buffer.from(hex, "hex"));
const pixels = new Uint32Array(Number(count));
decodeTile(bytes, 0, bytes.length, pixels, Number(width));
console.log(Array.from(pixels, pixel => pixel.toString(16).padStart(8, "0")).join(" "));
