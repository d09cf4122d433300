#include "window/dialog_station_chooser.h"

#include "settings/dialog_memory.h"
#include "window/window_texts.h"

#include <QInputDialog>
#include <QSettings>

namespace tuvrak {

namespace {
const QString stationKey = QStringLiteral("import/station");
}  // namespace

QString rememberedStation(const QSettings& settings, const QString& ownStation)
{
    const QString station = settings.value(stationKey).toString().trimmed();
    return station.isEmpty() ? ownStation : station;
}

void rememberStation(QSettings& settings, const QString& station)
{
    settings.setValue(stationKey, station);
}

std::optional<QString> DialogStationChooser::chooseStation(QWidget* parent, const QString& ownStation)
{
    const std::unique_ptr<QSettings> settings = dialogMemory();
    bool accepted = false;
    const QString station = QInputDialog::getText(parent, windowtext::importCaption(), windowtext::stationQuestion(),
                                                  QLineEdit::Normal, rememberedStation(*settings, ownStation),
                                                  &accepted)
                                .trimmed();
    if (!accepted)
        return std::nullopt;
    rememberStation(*settings, station);
    return station;
}

}  // namespace tuvrak
