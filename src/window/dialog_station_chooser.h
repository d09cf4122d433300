#pragma once

#include "window/station_chooser.h"

class QSettings;

namespace tuvrak {

// The station given last, or ownStation the first time.
QString rememberedStation(const QSettings& settings, const QString& ownStation);
void rememberStation(QSettings& settings, const QString& station);

// A modal dialog with the archive's stations to pick from or a name to type, filled with the
// station given last (remembered in the user's settings); it says when a name would make a new
// station.
class DialogStationChooser : public StationChooser {
public:
    std::optional<QString> chooseStation(QWidget* parent, const QString& ownStation,
                                         const QStringList& knownStations) override;
};

}  // namespace tuvrak
