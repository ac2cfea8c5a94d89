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

}  // namespace qelvo::test
