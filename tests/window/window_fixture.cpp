/*
 * Implements the fixture's helpers: the scripted dialog answers, the telemetry logs the tests
 * load, and the Open steps that queue an answer, trigger the action and wait for the load to end.
 */
#include "window_fixture.h"

#include "log_builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace tuvrak {

using namespace logbuilder;

FileChoice ScriptedFileChooser::next()
{
    // Every call is counted, including those that find the queue empty and answer cancel with no
    // paths.
    ++calls;
    return takeAnswer(answers).value_or(FileChoice{FileChoice::Cancelled, {}});
}

QString stampOfRecord(int n)
{
    // The minute is n % 60 in two digits: record 3 gives 09:03 and record 60 gives 09:00. The
    // leading tab is part of the text.
    return QStringLiteral("\t2015-08-19 09:%1:00.000 UTC").arg(n % 60, 2, 10, QLatin1Char('0'));
}

QByteArray telemetryLog(int records, int firstCounter)
{
    QByteArray log;
    for (int n = 1; n <= records; ++n) {
        // Each record is a stamp frame, whose text drops the tab, followed by a telemetry frame of
        // layout 53.
        log += kissFrame(stampContent(stampOfRecord(n).mid(1).toLatin1()));
        QByteArray c = telemetryContent(53);
        putText(c, 25, "HELLO WORLD!!");
        putUInt32(c, 39, quint32(1439976000 + 60 * n));
        putUInt16(c, 44, quint16(100 * n));
        putUInt16(c, 47, 1608);
        // The counter takes one byte: telemetryLog(2, 20) writes counters 20 and 21.
        c[49] = char(firstCounter - 1 + n);
        log += kissFrame(c);
    }
    return log;
}

WindowFixture::WindowFixture()
{
    // The window owns the fakes; the fixture keeps raw pointers to script them and to read what
    // they saw.
    auto scripted = std::make_unique<ScriptedFileChooser>();
    chooser = scripted.get();
    window.setFileChooser(std::move(scripted));
    auto recording = std::make_unique<RecordingMessageBox>();
    messages = recording.get();
    window.setMessageBox(std::move(recording));
}

void WindowFixture::waitForLoad()
{
    // Processing events first lets a load that is only due begin before isLoading() is read; the
    // wait then gives up after 60 seconds.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window.isLoading(); }, 60000)) << "the load did not end";
}

QRadioButton* WindowFixture::channelButton(int channel) const
{
    return child<QRadioButton>(QStringLiteral("channelButton%1").arg(channel));
}

QLabel* WindowFixture::captionLabel(int channel) const
{
    return child<QLabel>(QStringLiteral("captionLabel%1").arg(channel));
}

QLabel* WindowFixture::unitLabel(int channel) const
{
    return child<QLabel>(QStringLiteral("unitLabel%1").arg(channel));
}

QLineEdit* WindowFixture::valueBox(int channel) const
{
    return child<QLineEdit>(QStringLiteral("valueBox%1").arg(channel));
}

QString WindowFixture::writeLog(const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

void WindowFixture::open(const QStringList& paths)
{
    // The answer is queued before the trigger because the chooser is consulted while the action
    // runs.
    chooser->answers.push_back({FileChoice::Chosen, paths});
    trigger("openAction");
    waitForLoad();
}

void WindowFixture::openAnswered(FileChoice::Outcome outcome)
{
    chooser->answers.push_back({outcome, {}});
    trigger("openAction");
    waitForLoad();
}

}  // namespace tuvrak
