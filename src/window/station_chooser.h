#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tuvrak {

// Asks which station heard the logs to import, behind a seam so that tests answer without a modal dialog.
class StationChooser {
public:
    virtual ~StationChooser() = default;
    // None when the user cancelled, else the name as given (the window refuses one the archive cannot
    // take, an empty one too); ownStation (conf.ini's STATION) is offered until another was given,
    // and the archive's stations to pick from.
    virtual std::optional<QString> chooseStation(QWidget* parent, const QString& ownStation,
                                                 const QStringList& knownStations) = 0;
};

}  // namespace tuvrak
