// SPDX-License-Identifier: MIT
#include "Zint.h"

#include <stdexcept>

#include <QProcess>
#include <QStringList>

namespace qelvo::test {

namespace {

void CutAfterLastBar(ModuleRow& row)
{
    // "1101000" has its last bar at index 3 and becomes "1101"; a row without bars becomes empty.
    const std::size_t last = row.find_last_of('1');
    row.resize(last == std::string::npos ? 0 : last + 1);
}

// One dump line: hexadecimal digits, four modules each, most significant
// first; spaces between the bytes.
ModuleRow ParseDumpLine(const std::string& line)
{
    ModuleRow row;
    for (const char c : line) {
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c == ' ' || c == '\r')
            continue;
        else
            throw std::runtime_error("zint --dump: unexpected output \"" + line + "\"");
        // Going from bit 3 down puts the leftmost module first: 'A' is 10 and gives "1010".
        for (int bit = 3; bit >= 0; --bit)
            row += (value >> bit) & 1 ? '1' : '0';
    }
    CutAfterLastBar(row);
    return row;
}

}  // namespace

std::vector<ModuleRow> ZintDump(const std::string& type, const std::string& data,
                                const std::vector<std::string>& options)
{
    // Each argument is its own list element, so spaces and quotes in the data need no escaping.
    QStringList arguments{"--dump", "-b", QString::fromStdString(type)};
    for (const std::string& option : options)
        arguments << QString::fromStdString(option);
    arguments << "-d" << QString::fromStdString(data);

    QProcess zint;
    zint.start(QStringLiteral(QELVO_ZINT_EXECUTABLE), arguments);
    // Waiting for the start separately tells a program that cannot be run from one that hangs.
    if (!zint.waitForStarted(10000))
        throw std::runtime_error("cannot start " QELVO_ZINT_EXECUTABLE);
    // Closing standard input gives zint an end of file, so it cannot sit waiting for input.
    zint.closeWriteChannel();
    if (!zint.waitForFinished(30000)) {
        zint.kill();
        zint.waitForFinished();
        throw std::runtime_error("zint did not finish");
    }
    const std::string errors = zint.readAllStandardError().toStdString();
    if (zint.exitStatus() != QProcess::NormalExit || zint.exitCode() != 0)
        throw std::runtime_error("zint -b " + type + " -d " + data + " failed: " + errors);

    std::vector<ModuleRow> rows;
    // Trimming is only for the test, so that a line holding just a carriage return counts as blank
    // too.
    for (const QByteArray& line : zint.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            rows.push_back(ParseDumpLine(line.toStdString()));
    return rows;
}

// Both rows grow by the same width for each element, so a column means the same module in either
// one.
std::vector<ModuleRow> ModuleRows(TBarcode& barcode)
{
    const std::string lines = barcode.EncodeLines();
    ModuleRow all;
    ModuleRow full;
    bool hasShortBars = false;
    for (const char c : lines) {
        const TLineCode code = barcode.DecodeLineCode(c);
        hasShortBars = hasShortBars || code.Kind == lkShortBar;
        all.append(static_cast<std::size_t>(code.Width), code.Kind == lkSpace ? '0' : '1');
        // Short bars count as space here but as bars in the other row. A bar of 2, a space of 1
        // and a short bar of 1 give "1101" for all and "1100" for full.
        full.append(static_cast<std::size_t>(code.Width), code.Kind == lkBar ? '1' : '0');
    }
    // The rows are cut separately, so full ends up shorter than all when the symbol ends in short
    // bars; in the example above it becomes "11".
    CutAfterLastBar(all);
    CutAfterLastBar(full);
    if (!hasShortBars)
        return {all};
    return {full, all};
}

}  // namespace qelvo::test
