#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QMenu;
class QWidget;

namespace tuvrak {

class MainWindow;

// The main window before anything is loaded or received: a text over the chart saying how to begin,
// gone once a log or a reception starts, and File › Open sample pass, which opens the first sample
// pass installed with the program.
class EmptyStart : public QObject {
    Q_OBJECT

public:
    EmptyStart(MainWindow& window, QMenu& fileMenu, QWidget& chartArea);

    // Where the program runs from; the installed samples are looked for beside it. Tests point it
    // at a tree of their own.
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    bool hintShown() const;

private:
    void openSamplePass();

    MainWindow& window_;
    QLabel* hint_ = nullptr;
    QString programFolder_;
};

}  // namespace tuvrak
