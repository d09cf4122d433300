#pragma once

#include "window/chart_widget.h"
#include "window/elided_label.h"
#include "window/file_chooser.h"
#include "window/main_window.h"
#include "window/message_box.h"
#include "window/server_chooser.h"

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace tuvrak {

// The next of a dialog's scripted answers; none, as a cancel, once they have run out.
template <typename Answer> std::optional<Answer> takeAnswer(std::deque<Answer>& answers)
{
    if (answers.empty())
        return std::nullopt;
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Answers the Open, Follow and save dialogs from one queue; an empty queue answers cancel.
class ScriptedFileChooser : public FileChooser {
public:
    FileChoice chooseLogFiles(QWidget*) override { return next(); }
    FileChoice chooseLogToFollow(QWidget*) override { return next(); }
    FileChoice chooseFileToWrite(QWidget*, const QString&, const QString& proposedPath, const QString&) override
    {
        proposedPaths.append(proposedPath);
        return next();
    }

    std::deque<FileChoice> answers;
    int calls = 0;
    QStringList proposedPaths;

private:
    FileChoice next();
};

// Answers the connect dialog from a queue; an empty queue answers cancel.
class ScriptedServerChooser : public ServerChooser {
public:
    std::optional<KissServer> chooseServer(QWidget*) override { return takeAnswer(answers); }

    std::deque<KissServer> answers;
};

struct ShownMessage {
    QString caption, text;
    MessageBox::Icon icon;
};

class RecordingMessageBox : public MessageBox {
public:
    void show(QWidget*, const QString& caption, const QString& text, Icon icon) override
    {
        shown.push_back({caption, text, icon});
    }
    void showWithoutWaiting(QWidget*, const QString& caption, const QString& text) override
    {
        shown.push_back({caption, text, Warning});
    }
    std::vector<ShownMessage> shown;
};

// Log contents: record n carries counter n (plus firstCounter - 1), voltage raw 100 * n and a stamp
// "2015-08-19 09:MM:00.000 UTC" with MM = n.
QByteArray telemetryLog(int records, int firstCounter = 1);
// The stamp text that record n of telemetryLog() keeps.
QString stampOfRecord(int n);

// A main window with scripted dialogs and a folder for logs.
class WindowFixture : public ::testing::Test {
protected:
    WindowFixture();

    QString writeLog(const QString& name, const QByteArray& bytes);
    // File > Open, answered with the given paths, cancel or too many; returns when the load has ended.
    void open(const QStringList& paths);
    void openAnswered(FileChoice::Outcome outcome);
    // Lets the event loop run until a load that is due or running has ended.
    void waitForLoad();

    // The window's parts, found by their object names.
    template <typename W> W* child(const QString& name) const
    {
        W* found = window.findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QAction* action(const char* name) const { return child<QAction>(QLatin1String(name)); }
    void trigger(const char* name) const { action(name)->trigger(); }
    QGroupBox* statusPanel() const { return child<QGroupBox>(QStringLiteral("statusPanel")); }
    QRadioButton* channelButton(int channel) const;
    QLabel* captionLabel(int channel) const;
    QLabel* unitLabel(int channel) const;
    QLineEdit* valueBox(int channel) const;
    QLineEdit* messageBox() const { return child<QLineEdit>(QStringLiteral("messageBox")); }
    QLabel* stampLabel() const { return child<QLabel>(QStringLiteral("stampLabel")); }
    QGroupBox* chartFrame() const { return child<QGroupBox>(QStringLiteral("chartFrame")); }
    ChartWidget* chart() const { return child<ChartWidget>(QStringLiteral("chart")); }
    QCheckBox* barModeCheck() const { return child<QCheckBox>(QStringLiteral("barModeCheck")); }
    QPushButton* screenshotButton() const { return child<QPushButton>(QStringLiteral("screenshotButton")); }
    ElidedLabel* statusLineBox() const { return child<ElidedLabel>(QStringLiteral("statusLine")); }
    QLineEdit* positionBox() const { return child<QLineEdit>(QStringLiteral("positionBox")); }
    QScrollBar* recordNavigator() const { return child<QScrollBar>(QStringLiteral("recordNavigator")); }

    QTemporaryDir dir;
    // Images and session logs in the test's folder, no archive: nothing of the user's is read or written.
    MainWindow window{Settings{dir.path(), true, dir.filePath(QStringLiteral("sessions")), QString()}};
    ScriptedFileChooser* chooser = nullptr;
    RecordingMessageBox* messages = nullptr;
};

}  // namespace tuvrak
