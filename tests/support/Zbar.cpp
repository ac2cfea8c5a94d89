// SPDX-License-Identifier: MIT
#include "Zbar.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qelvo::test {

namespace {

// zbarimg's exit status when it ran well but found no symbol.
constexpr int ZbarNothingFound = 4;

// Runs zbarimg on the pictures saved as PNG files, named in order.
ZbarResult RunZbar(const std::vector<QImage>& images, const QStringList& args)
{
    ZbarResult result;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.Error = "no temporary directory: " + dir.errorString().toStdString();
        return result;
    }
    QStringList paths;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QString path = dir.filePath(QString("symbol%1.png").arg(i, 5, 10, QChar('0')));
        if (!images[i].save(path, "PNG")) {
            result.Error = "cannot write " + path.toStdString();
            return result;
        }
        paths << path;
    }

    QProcess zbar;
    zbar.start(QStringLiteral(QELVO_ZBARIMG_EXECUTABLE), args + paths);
    if (!zbar.waitForFinished(60000)) {
        zbar.kill();
        zbar.waitForFinished();
        result.Error = "zbarimg did not finish: " + zbar.errorString().toStdString();
        return result;
    }
    if (zbar.exitStatus() != QProcess::NormalExit ||
        (zbar.exitCode() != 0 && zbar.exitCode() != ZbarNothingFound)) {
        result.Error = "zbarimg failed (" + std::to_string(zbar.exitCode()) +
                       "): " + zbar.readAllStandardError().toStdString();
        return result;
    }
    const QList<QByteArray> lines = zbar.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines)
        if (!line.isEmpty())
            result.Symbols.push_back(line.toStdString());
    return result;
}

}  // namespace

std::vector<std::vector<ZbarSymbol>> ZbarReadSymbols(const std::vector<QImage>& images, std::string* error)
{
    const ZbarResult xml = RunZbar(images, {"--xml", "--nodbus", "-q"});
    if (error)
        *error = xml.Error;
    std::string all;
    for (const std::string& line : xml.Symbols)
        all += line + "\n";
    std::vector<std::vector<ZbarSymbol>> symbols(images.size());
    static const QRegularExpression source("<source href='[^']*symbol(\\d+)\\.png'>(.*?)</source>",
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression symbol(
        "<symbol type='([^']*)'([^>]*)><data( format='base64')?[^>]*><!\\[CDATA\\[(.*?)\\]\\]></data>",
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression modifiers("modifiers='([^']*)'");
    auto sources = source.globalMatch(QString::fromStdString(all));
    while (sources.hasNext()) {
        const QRegularExpressionMatch file = sources.next();
        const std::size_t index = file.captured(1).toULong();
        auto it = symbol.globalMatch(file.captured(2));
        while (it.hasNext() && index < symbols.size()) {
            const QRegularExpressionMatch m = it.next();
            ZbarSymbol s;
            s.Type = m.captured(1).toStdString();
            s.GS1 = modifiers.match(m.captured(2)).captured(1).split(',').contains("GS1");
            // Printable data comes as it is, any other in base64.
            s.Data = m.captured(3).isEmpty() ? m.captured(4).toStdString()
                                             : QByteArray::fromBase64(m.captured(4).trimmed().toLatin1()).toStdString();
            symbols[index].push_back(s);
        }
    }
    return symbols;
}

ZbarResult ZbarRead(const QImage& image, const QStringList& options)
{
    return RunZbar({image}, QStringList{"--raw", "--nodbus"} + options);
}

}  // namespace qelvo::test
