/*
 * Builds an editable combo box of the known stations, with a note that appears only while the
 * typed name matches none of them. sameStation returns the known station matching a name, or an
 * empty string when none matches. Both the starting text and station() prefer that known spelling
 * over what was typed.
 */
#include "window/station_dialog.h"

#include "archive/station_name.h"
#include "window/window_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tuvrak {

StationDialog::StationDialog(QWidget* parent, const QStringList& knownStations, const QString& proposed)
    : QDialog(parent)
    , known_(knownStations)
{
    setObjectName(QStringLiteral("stationDialog"));
    setWindowTitle(windowtext::importCaption());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(windowtext::stationQuestion()));
    names_ = new QComboBox;
    names_->setObjectName(QStringLiteral("stationNames"));
    names_->setEditable(true);
    // Pressing Enter does not add the typed name to the list, which stays the archive's stations.
    names_->setInsertPolicy(QComboBox::NoInsert);
    names_->addItems(knownStations);
    const QString known = sameStation(knownStations, proposed);
    // A proposed name the archive knows is shown in the archive's spelling.
    names_->setEditText(known.isEmpty() ? proposed : known);
    layout->addWidget(names_);
    newNote_ = new QLabel;
    newNote_->setObjectName(QStringLiteral("newStationNote"));
    newNote_->setWordWrap(true);
    layout->addWidget(newNote_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(names_, &QComboBox::editTextChanged, this, &StationDialog::showWhetherNew);
    // Sets the note for the starting text, since setEditText came before this connection.
    showWhetherNew();
}

QString StationDialog::station() const
{
    const QString known = sameStation(known_, names_->currentText());
    return known.isEmpty() ? names_->currentText().trimmed() : known;
}

void StationDialog::showWhetherNew()
{
    const QString name = names_->currentText().trimmed();
    // An empty or blank name is not called new, and the note stays hidden.
    const bool isNew = !name.isEmpty() && sameStation(known_, name).isEmpty();
    newNote_->setText(isNew ? windowtext::newStationNote(name) : QString());
    newNote_->setVisible(isNew);
}

}  // namespace tuvrak
