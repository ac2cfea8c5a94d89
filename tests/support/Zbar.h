// SPDX-License-Identifier: MIT
// Reading rendered symbols back with zbar's command-line scanner, for the
// symbols zxing-cpp does not read on their own.
#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QStringList>

namespace qelvo::test {

struct ZbarResult {
    std::vector<std::string> Symbols;  // one entry per symbol found
    std::string Error;                 // set when zbarimg could not run
};

// Runs `zbarimg --raw --nodbus <options>` on the image saved as a PNG in a
// temporary directory. `options` are zbar settings such as "-Sean5.enable".
ZbarResult ZbarRead(const QImage& image, const QStringList& options = {});

// The same through zbar's XML report, which also tells the GS1 flag: each
// symbol's data as bytes (GS1's separators included) and whether it was
// marked GS1.
struct ZbarSymbol {
    std::string Type;  // "CODE-128", "EAN-13", "I2/5"
    std::string Data;
    bool GS1 = false;
};
// One zbarimg for all the pictures: the symbols found in each, in order.
std::vector<std::vector<ZbarSymbol>> ZbarReadSymbols(const std::vector<QImage>& images, std::string* error = nullptr);

}  // namespace qelvo::test
