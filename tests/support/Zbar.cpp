// SPDX-License-Identifier: MIT
#include "Zbar.h"

#include <QProcess>
#include <QTemporaryDir>

namespace qelvo::test {

namespace {

// zbarimg's exit status when it ran well but found no symbol.
constexpr int ZbarNothingFound = 4;

}  // namespace

ZbarResult ZbarRead(const QImage& image, const QStringList& options)
{
    ZbarResult result;
    // The directory and the PNG in it are deleted when this goes out of scope, so it has to
    // outlive the zbarimg run.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.Error = "no temporary directory: " + dir.errorString().toStdString();
        return result;
    }
    const QString path = dir.filePath("symbol.png");
    if (!image.save(path, "PNG")) {
        result.Error = "cannot write " + path.toStdString();
        return result;
    }

    QProcess zbar;
    zbar.start(QStringLiteral(QELVO_ZBARIMG_EXECUTABLE), QStringList{"--raw", "--nodbus"} + options + QStringList{path});
    // False also when the program could not be started, not just after 30 seconds. The second wait
    // lets the killed process end before its QProcess is destroyed.
    if (!zbar.waitForFinished(30000)) {
        zbar.kill();
        zbar.waitForFinished();
        result.Error = "zbarimg did not finish: " + zbar.errorString().toStdString();
        return result;
    }
    // Finding nothing is not an error: the result then has no Symbols and an empty Error, which
    // lets callers tell it from a failed run.
    if (zbar.exitStatus() != QProcess::NormalExit ||
        (zbar.exitCode() != 0 && zbar.exitCode() != ZbarNothingFound)) {
        result.Error = "zbarimg failed (" + std::to_string(zbar.exitCode()) +
                       "): " + zbar.readAllStandardError().toStdString();
        return result;
    }
    // Output ending in a newline leaves an empty last piece after the split, which the loop drops.
    const QList<QByteArray> lines = zbar.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines)
        if (!line.isEmpty())
            result.Symbols.push_back(line.toStdString());
    return result;
}

}  // namespace qelvo::test
