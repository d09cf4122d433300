/*
 * Carries out the CSV and TLM export commands. Each one wraps its content writer in a function and
 * passes it to exportLog. exportLog picks the target, refuses the log itself, writes atomically
 * and turns the outcome into a status text.
 */
#include "output/export_commands.h"

#include "frames/status_panel_state.h"
#include "output/atomic_file.h"
#include "output/csv_writer.h"
#include "output/export_path.h"
#include "output/output_texts.h"
#include "output/tlm_writer.h"

#include <QDir>
#include <QFileInfo>

namespace tuvrak {

namespace {
ExportResult exportLog(const QString& currentLogPath, const QString& extension, const QString& outputPath,
                       const std::function<bool(QIODevice&)>& writeContent)
{
    if (currentLogPath.isEmpty())
        return {false, outputtexts::noInputFile(), {}};
    const QString path = outputPath.isEmpty() ? exportPath(currentLogPath, extension) : outputPath;
    // Checked before writing, because the atomic write would otherwise replace the log with the
    // export. A target that does not exist yet never matches.
    if (isSameFile(path, currentLogPath))
        return {false, outputtexts::isTheLogFile(path), {}};
    const WriteOutcome outcome = writeFileAtomically(path, writeContent);
    // failedPath is set only here. A refusal before any write leaves it empty.
    if (!outcome.ok)
        return {false, outputtexts::notWritten(path, outcome.error), path};
    return {true, outputtexts::written(path), {}};
}
}  // namespace

QString exportPath(const QString& currentLogPath, const QString& extension, const QString& folder)
{
    const QString besideLog = withExtension(currentLogPath, extension);
    // With a folder, only the file name is kept: /logs/pass.kss with csv and folder /out gives
    // /out/pass.csv.
    return folder.isEmpty() ? besideLog : QDir(folder).filePath(QFileInfo(besideLog).fileName());
}

ExportResult writeCsvFile(const QString& currentLogPath, const RecordTable& table, const ValueText& texts,
                          const QString& outputPath)
{
    // The lambda holds table and texts by reference. It is run inside writeFileAtomically, before
    // this call returns.
    return exportLog(currentLogPath, QStringLiteral("csv"), outputPath,
                     [&](QIODevice& out) { return writeCsv(out, table, texts); });
}

ExportResult writeTlmFile(const QString& currentLogPath, const StatusPanelState& panel, const QString& outputPath)
{
    // The texts are read from the panel before writing, one per channel in channel order.
    QStringList valueTexts;
    for (int channel = 0; channel < ChannelCount; ++channel)
        valueTexts.append(panel.valueText(channel));
    return exportLog(currentLogPath, QStringLiteral("tlm"), outputPath,
                     [&](QIODevice& out) { return writeTlm(out, valueTexts); });
}

}  // namespace tuvrak
