#include "output/export_commands.h"

#include "frames/status_panel_state.h"
#include "output/atomic_file.h"
#include "output/csv_writer.h"
#include "output/export_path.h"
#include "output/output_texts.h"
#include "output/tlm_writer.h"

namespace tuvrak {

namespace {
ExportResult exportBesideLog(const QString& currentLogPath, const QString& extension,
                             const std::function<bool(QIODevice&)>& writeContent)
{
    if (currentLogPath.isEmpty())
        return {false, outputtexts::noInputFile()};
    const QString path = withExtension(currentLogPath, extension);
    if (isSameFile(path, currentLogPath))
        return {false, outputtexts::isTheLogFile(path)};
    const WriteOutcome outcome = writeFileAtomically(path, writeContent);
    if (!outcome.ok)
        return {false, outputtexts::notWritten(path, outcome.error)};
    return {true, outputtexts::written(path)};
}
}  // namespace

ExportResult writeCsvFile(const QString& currentLogPath, const RecordTable& table, const ValueText& texts)
{
    return exportBesideLog(currentLogPath, QStringLiteral("csv"),
                           [&](QIODevice& out) { return writeCsv(out, table, texts); });
}

ExportResult writeTlmFile(const QString& currentLogPath, const StatusPanelState& panel)
{
    QStringList valueTexts;
    for (int channel = 0; channel < ChannelCount; ++channel)
        valueTexts.append(panel.valueText(channel));
    return exportBesideLog(currentLogPath, QStringLiteral("tlm"),
                           [&](QIODevice& out) { return writeTlm(out, valueTexts); });
}

}  // namespace tuvrak
