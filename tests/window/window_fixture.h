#pragma once

#include "window/file_chooser.h"
#include "window/main_window.h"
#include "window/message_box.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <ostream>

namespace tuvrak {

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Answers the Open dialog from a queue; an empty queue answers cancel.
class ScriptedFileChooser : public FileChooser {
public:
    FileChoice chooseLogFiles(QWidget*) override;

    std::deque<FileChoice> answers;
    int calls = 0;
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
    // File > Open, answered with the given paths, cancel or too many.
    void open(const QStringList& paths);
    void openAnswered(FileChoice::Outcome outcome);

    template <typename W>
    W* child(const char* name)
    {
        W* found = window.findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir dir;
    Form1 window;
    ScriptedFileChooser* chooser = nullptr;
    RecordingMessageBox* messages = nullptr;
};

}  // namespace tuvrak
