#pragma once

#include "window/station_chooser.h"

class QSettings;

namespace tuvrak {

// The station given last, or ownStation the first time.
QString rememberedStation(const QSettings& settings, const QString& ownStation);
void rememberStation(QSettings& settings, const QString& station);

// A modal text dialog, filled with the station given last, which it remembers in the user's settings.
class DialogStationChooser : public StationChooser {
public:
    std::optional<QString> chooseStation(QWidget* parent, const QString& ownStation) override;
};

}  // namespace tuvrak
