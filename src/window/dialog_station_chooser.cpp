/*
 * Runs the station dialog preset with the station stored in the user's settings, or with the
 * caller's own station when none is stored, and stores the accepted one for the next run.
 * Cancelling leaves the setting unchanged.
 */
#include "window/dialog_station_chooser.h"

#include "settings/dialog_memory.h"
#include "window/station_dialog.h"

#include <QSettings>

namespace tuvrak {

namespace {
const QString stationKey = QStringLiteral("import/station");
}  // namespace

QString rememberedStation(const QSettings& settings, const QString& ownStation)
{
    const QString station = settings.value(stationKey).toString().trimmed();
    // A stored value of only spaces counts as none, so ownStation is offered.
    return station.isEmpty() ? ownStation : station;
}

void rememberStation(QSettings& settings, const QString& station)
{
    settings.setValue(stationKey, station);
}

std::optional<QString> DialogStationChooser::chooseStation(QWidget* parent, const QString& ownStation,
                                                           const QStringList& knownStations)
{
    const std::unique_ptr<QSettings> settings = dialogMemory();
    StationDialog dialog(parent, knownStations, rememberedStation(*settings, ownStation));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString station = dialog.station();
    rememberStation(*settings, station);
    return station;
}

}  // namespace tuvrak
