// SPDX-License-Identifier: MIT
#include "Usage.h"

#include <cstdio>

namespace qelvo::cli {

std::string UsageText()
{
    return std::string("Usage: ") + Program + " [options] TEXT\n" +
           "       " + Program + " [options] --batch FILE|-      one TEXT per line\n"
           "Writes a one-dimensional barcode as its line codes, a JSON summary, SVG, PNG or PDF.\n"
           "\n"
           "Symbol:\n"
           "  -t, --type NAME        symbology, by list name (CodeEAN13), display name (EAN13),\n"
           "                         enumeration name (bcCodeEAN13) or a name other tools use\n"
           "                         (UPCA, ITF, C25INTER, CODE128 = Code128B, ...), any case;\n"
           "                         default EAN13\n"
           "      --types            list the 23 symbologies and their names\n"
           "  -c, --checksum         add the check character; without it an EAN/UPC text one\n"
           "                         digit short gets its check digit, a whole one is verified\n"
           "      --check-method M   none|mod10 (default mod10)\n"
           "      --addon DIGITS     a 2- or 5-digit add-on after an EAN13 or UPC_A symbol\n"
           "                         (also TEXT+DIGITS: 978014300723+51299); SVG, PNG, PDF\n"
           "  -m, --modul PX         narrow module width in pixels, 1..49 (default 2)\n"
           "  -r, --ratio R          wide to narrow ratio (default 2.0; clamped per symbology;\n"
           "                         EAN/UPC, add-ons, Code 128, EAN-128 and Code 93 take\n"
           "                         2 only, unless --lenient)\n"
           "  -H, --height H         bar height in pixels (50 or 50px), millimetres (25mm,\n"
           "                         through --xdim and -m) or modules (80x, through -m);\n"
           "                         a bare number is pixels, not Zint's modules; default:\n"
           "                         the standard's (EAN13 22.85 mm at X 0.33 mm; others 15%\n"
           "                         of the length, at least 6.35 mm), with --layout classic\n"
           "                         50 pixels\n"
           "      --fg COLOUR        bars and text, --bg COLOUR the background: #RRGGBB or\n"
           "      --bg COLOUR        black|white|red|green|blue|navy|yellow|grey (default black\n"
           "                         on white). The bars must be at least 3 times darker than\n"
           "                         the background by luminance ((L1 + 0.05) / (L2 + 0.05))\n"
           "                         and by the red channel, the light scanners read with;\n"
           "                         otherwise refused unless --lenient\n"
           "      --lenient          draw what the engine draws by its own rules (characters\n"
           "                         skipped or drawn as spaces, digits dropped, a wrong\n"
           "                         check digit, too little contrast) and tell on standard\n"
           "                         error what changes; without it such a text is refused\n"
           "      --esc              backslash escapes in TEXT and batch lines:\n"
           "                         \\\\ \\t \\n \\r \\0 \\xNN\n"
           "\n"
           "Layout:\n"
           "      --layout L         standard|classic (default standard). standard: the retail\n"
           "                         symbols' long guards and OCR-B digits, other symbols' text\n"
           "                         centred below, quiet zones and heights by symbology,\n"
           "                         upright only. classic: the engine's own drawing with\n"
           "                         --show captions and --angle\n"
           "      --quiet-zone N     white margin of N narrow modules: standard, left and\n"
           "                         right, default the symbology's (EAN13 11/7, EAN8 7,\n"
           "                         UPC_A 9, UPC_E 9/7, others 10); classic, on every\n"
           "                         side, default 10\n"
           "      --show WHAT        standard: code|none (default code); classic: captions\n"
           "                         none|code|type|both (default none)\n"
           "      --stars            standard: Code39's text with its * start and stop\n"
           "  -a, --angle DEG        classic: rotation in degrees (default 0); the standard\n"
           "                         layout refuses any other angle than 0\n"
           "\n"
           "Output:\n"
           "  -f, --format F         lines|info|svg|png|pdf (default from the output name's\n"
           "                         extension: .svg .png .pdf, .json for info; else lines)\n"
           "  -o, --output FILE      output file, '-' for standard output (default -)\n"
           "      --scale N          PNG: device pixels per canvas pixel (default 1)\n"
           "      --xdim MM          physical narrow module width (default 0.33): the size of\n"
           "                         SVG and PDF, and with the standard layout the PNG's\n"
           "                         resolution, -m x --scale pixels per MM\n"
           "      --dpi N            classic PNG: resolution stored in the file (default 96)\n"
           "\n"
           "Batch:\n"
           "      --batch FILE|-     encode every line of FILE (or standard input); a line\n"
           "                         longer than 65536 bytes is an error of its own\n"
           "  -o, --output PATTERN   %n line number, %05n zero-padded, %s the text made safe\n"
           "                         for a file name, %% a percent sign (without --batch\n"
           "                         too, %n being 1). A name that repeats within 10000\n"
           "                         lines is refused (the first line keeps it); further\n"
           "                         on, the later line replaces the file.\n"
           "                         Without %n or %s, lines, info and PDF gather the batch\n"
           "                         in one output, a record per line in line order; a\n"
           "                         failed line is '! MESSAGE' in lines,\n"
           "                         {\"line\":N,\"error\":\"MESSAGE\"} in info and a blank\n"
           "                         page in PDF. If no line encodes, an existing file is\n"
           "                         left as it was. SVG and PNG need %n or %s.\n"
           "  -j, --jobs N           worker threads (default: all cores)\n"
           "  SIGINT or SIGTERM stops a batch after the lines in hand; the files reported\n"
           "  are whole, a gathered file is not written, nothing temporary stays\n"
           "\n"
           "Scan check (each symbol drawn upright and read back by a decoder):\n"
           "      --verify           tell on standard error what a scanner reads of each symbol\n"
           "      --strict           a symbol that does not read as typed is an error: its\n"
           "                         output is not written\n"
           "\n"
           "  -h, --help             show this help\n"
           "      --version          show the version\n"
           "\n"
           "Exit status: 0 success, 1 a text could not be encoded or the symbol would carry\n"
           "other data than typed (or, with --strict, does not read as typed), 2 usage error\n"
           "or unreadable batch, 3 an output could not be written (a read-only file, a pipe\n"
           "nobody reads, no room, out of memory).\n";
}

std::string VersionText()
{
    return std::string(Program) + " " + QELVO_CLI_VERSION + "\n";
}

void PrintError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", Program, message.c_str());
}

}  // namespace qelvo::cli
