// SPDX-License-Identifier: MIT
// Random data for the matrix symbols, of the kinds people put in them, and
// what the decoder here is known to misread of them.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <iterator>
#include <random>
#include <string>

#include "MatrixSymbol.h"
#include "MatrixScan.h"
#include "ScanCheck.h"
#include "ZbarReader.h"

namespace qelvo::test {

// Random inputs per symbology: 1000, or QELVO_MATRIX_ROUNDS for a longer
// run (bench/matrix_readback.sh).
inline int RandomRounds()
{
    const char* rounds = std::getenv("QELVO_MATRIX_ROUNDS");
    const int n = rounds ? std::atoi(rounds) : 0;
    return n > 0 ? n : 1000;
}

// Random data of each kind: digits, printable text, UTF-8 from several
// scripts, bytes; now and then as long as the symbol holds.
class TRandomData {
public:
    explicit TRandomData(std::uint32_t seed) : FRandom(seed) {}

    std::string Next(TMatrixType typ, std::size_t longest)
    {
        const std::size_t length = FRandom() % 10 == 0 ? longest : 1 + FRandom() % 40;
        std::string out;
        const int kind = FRandom() % 4;
        static const char* const Pieces[] = {"é", "ß", "Ω", "Ж", "中", "文", "한", "€", "😀", "ü", "א"};
        while (out.size() < length) {
            switch (kind) {
            case 0: out += char('0' + FRandom() % 10); break;
            case 1: out += char(0x20 + FRandom() % 95); break;
            case 2:
                if (FRandom() % 3 == 0 && typ != bcMicroQR)
                    out += Pieces[FRandom() % std::size(Pieces)];
                else
                    out += char(0x20 + FRandom() % 95);
                break;
            default: out += char(FRandom() % 256); break;
            }
        }
        return out;
    }

private:
    std::mt19937 FRandom;
};

// The data, shortened until the symbol holds it.
inline TMatrixSymbol Fitting(std::string data, const TMatrixOptions& o)
{
    for (;;) {
        try {
            return TMatrixSymbol(data, o);
        } catch (const Exception& e) {
            if (std::string(e.what()).find("too long") == std::string::npos || data.size() < 2)
                throw;
            data.resize(data.size() * 9 / 10);
            // A UTF-8 character cut in two would turn text into bytes.
            while (!data.empty() && (static_cast<unsigned char>(data.back()) & 0xC0) == 0x80)
                data.pop_back();
            if (!data.empty() && static_cast<unsigned char>(data.back()) >= 0xC0)
                data.pop_back();
        }
    }
}

// Two readings of zxing-cpp 1.4's own on Aztec (the grid is libzint's, as
// the dump shows): it drops a GS, which libzint writes as FNC1 (FLG(0)),
// and reads some long symbols with byte runs on past the end of their data
// (what follows differs from one process to the next).
inline bool KnownAztecMisreading(const TMatrixSymbol& s, const TScanResult& read)
{
    if (s.Typ() != bcAztec)
        return false;
    // A leading GS is taken for the GS1 flag; others are dropped where
    // libzint wrote them as FNC1 and kept where it wrote them as bytes.
    std::string withoutGs = s.Data();
    std::erase(withoutGs, '\x1D');
    const std::string withoutFirst = s.Data()[0] == '\x1D' ? s.Data().substr(1) : s.Data();
    for (const std::string& data : {s.Data(), withoutFirst, withoutGs})
        if (read.Read == data || (read.Read.size() > data.size() && read.Read.compare(0, data.size(), data) == 0))
            return true;
    return false;
}

// zxing-cpp 1.4 finds no symbol in a few drawings it reads a little larger
// (some rectangular Data Matrix at two pixels a module, some large QR
// Codes with a four-module quiet zone; the grid is libzint's, as the dump
// shows). Such a miss, never a misreading, counts as read when zxing-cpp
// reads the symbol at three pixels a module, or zbar reads a QR Code's
// text at two.
inline bool KnownZxingMiss(const TMatrixSymbol& s, const TScanResult& read)
{
    if (read.Outcome != TScanOutcome::DoesNotRead)
        return false;
    TMatrixOptions options = s.Options();
    options.QuietZone = std::max(s.QuietZone(), 2);
    const TMatrixSymbol framed(s.Data(), options);
    TMatrixLook look;
    int width = 0, height = 0;
    look.Modul = 3;
    std::vector<std::uint8_t> gray = GrayOfScene(framed.Scene(look), width, height);
    if (CheckMatrixScan(s, {gray.data(), width, height, width}).Outcome == TScanOutcome::ReadsAsTyped)
        return true;
    if (s.Typ() != bcQRCode || !s.CarriesText())
        return false;
    look.Modul = 2;
    gray = GrayOfScene(framed.Scene(look), width, height);
    const TZbarReading zbar = ReadWithZbar({gray.data(), width, height, width}, TZbarSymbols::QRCode);
    return zbar.Symbols.size() == 1 && zbar.Symbols[0].Data == s.Data();
}

}  // namespace qelvo::test
