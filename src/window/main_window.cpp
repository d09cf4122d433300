#include "window/main_window.h"

#include "decoding/load_run.h"
#include "output/export_commands.h"
#include "output/output_texts.h"
#include "output/process_converter_launcher.h"
#include "output/screenshot_area.h"
#include "output/screenshot_naming.h"
#include "output/screenshot_save.h"
#include "settings/settings.h"
#include "chart/chart_series.h"
#include "window/chart_widget.h"
#include "window/dialog_file_chooser.h"
#include "window/dialog_message_box.h"
#include "window/info_window.h"
#include "window/status_panel.h"
#include "window/twips.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace tuvrak {

namespace {
// A stamp begins with the command byte, character 9; as a tab it would push the text out of the label.
QString stampLabelText(QString stamp)
{
    return stamp.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

constexpr QSize clientSize(twips(10650), twips(6930));
constexpr QRect statusLineRect = twipsRect(720, 6480, 7215, 285);
constexpr QRect positionBoxRect = twipsRect(8160, 6480, 975, 285);

template <typename W>
W* named(W* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// The files among dropped URLs; anything else (web links) is not a log.
QStringList droppedFiles(const QMimeData* mime)
{
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QLineEdit* borderlessBox(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* box = named(new QLineEdit(parent), name, geometry);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    windowstyle::setBaseColor(box, windowstyle::background);
    return box;
}
}  // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , chooser_(std::make_unique<DialogFileChooser>())
    , messages_(std::make_unique<DialogMessageBox>())
    , converter_(std::make_unique<ProcessConverterLauncher>(QCoreApplication::applicationDirPath()))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(windowtext::programTitle());
    setFont(windowstyle::sansFont(windowstyle::smallPixels));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, windowstyle::background);
    palette.setColor(QPalette::Button, windowstyle::background);
    setPalette(palette);

    auto* client = new QWidget(this);
    client->setFixedSize(clientSize);
    setCentralWidget(client);

    Frame2 = new StatusPanel(client);
    connect(Frame2, &StatusPanel::optionClicked, this, &Form1::Option1_Click);
    buildChartFrame(client);
    buildBottomRow(client);
    buildMenus();
    setAcceptDrops(true);

    // After the captions: conf.ini, whose defaults are the program's folder and a visible "S". The
    // picture of the screenshot is grabbed when it is taken, so there is no buffer to prepare.
    applySettings(readProgramSettings(QCoreApplication::applicationDirPath()));
    setFixedSize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
    windowstyle::centreOnScreen(this);
}

Form1::~Form1() = default;

void Form1::buildMenus()
{
    QMenu* file = menuBar()->addMenu(windowtext::fileMenu());
    file->setObjectName(QStringLiteral("MnuFile"));
    MenuFileOpen = file->addAction(windowtext::openItem(), this, &Form1::MenuFileOpen_Click);
    // Only there while a load runs.
    MenuFileCancel = file->addAction(windowtext::cancelLoadItem(), this, &Form1::MenuFileCancel_Click);
    MenuFileCancel->setShortcut(Qt::Key_Escape);
    MenuFileCancel->setVisible(false);
    MenuFileExit = file->addAction(windowtext::exitItem(), this, &Form1::MenuFileExit_Click);
    QMenu* tlm = menuBar()->addMenu(windowtext::tlmFileMenu());
    tlm->setObjectName(QStringLiteral("MnuSettings"));
    WriteCSVFile = tlm->addAction(windowtext::writeCsvItem(), this, &Form1::WriteCSVFile_Click);
    WriteTLMFile = tlm->addAction(windowtext::writeTlmItem(), this, &Form1::WriteTLMFile_Click);
    MnuInfo = menuBar()->addAction(windowtext::infoItem(), this, &Form1::MnuInfo_Click);
    MenuFileOpen->setObjectName(QStringLiteral("MenuFileOpen"));
    MenuFileCancel->setObjectName(QStringLiteral("MenuFileCancel"));
    MenuFileExit->setObjectName(QStringLiteral("MenuFileExit"));
    WriteCSVFile->setObjectName(QStringLiteral("WriteCSVFile"));
    WriteTLMFile->setObjectName(QStringLiteral("WriteTLMFile"));
    MnuInfo->setObjectName(QStringLiteral("MnuInfo"));
}

void Form1::buildChartFrame(QWidget* client)
{
    Frame1 = named(new QGroupBox(client), "Frame1", twipsRect(120, 1560, 10455, 4815));
    Frame1->setFont(windowstyle::sansFont(windowstyle::mediumPixels, true));
    MSChart1 = named(new ChartWidget(Frame1), "MSChart1", twipsRect(120, 240, 10215, 4335));
    // Until file done the chart may still show the previous load, whose stamps the table no longer holds.
    MSChart1->setStampLookup([this](int record) {
        return loading_ || record > state_.table.recordCount() ? QString() : state_.table.stampText(record);
    });
    // The check box sits on the chart's lower right corner, above it.
    Check1 = named(new QCheckBox(windowtext::barsCheck(), Frame1), "Check1", twipsRect(9840, 4440, 375, 255));
    Check1->setFont(windowstyle::sansFont(windowstyle::smallPixels));
    Check1->setChecked(true);
    // The design's box is 25 pixels wide: room for the indicator and "B" only with a narrow gap.
    Check1->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    Check1->raise();
    connect(Check1, &QCheckBox::clicked, this, &Form1::Check1_Click);
}

void Form1::buildBottomRow(QWidget* client)
{
    Command1 = named(new QPushButton(windowtext::screenshotButton(), client), "Command1", twipsRect(120, 6480, 495, 315));
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    Text4 = borderlessBox(client, "Text4", statusLineRect);
    windowstyle::setTextColor(Text4, windowstyle::captionGrey);
    Text2 = borderlessBox(client, "Text2", positionBoxRect);
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HScroll1 = named(new QScrollBar(Qt::Horizontal, client), "HScroll1", twipsRect(9240, 6480, 1335, 375));
    HScroll1->setRange(1, 1);
    HScroll1->setValue(1);
    HScroll1->setEnabled(false);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);
}

void Form1::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    chooser_ = std::move(chooser);
}

void Form1::setMessageBox(std::unique_ptr<MessageBox> messages)
{
    messages_ = std::move(messages);
}

void Form1::setConverterLauncher(std::unique_ptr<ConverterLauncher> launcher)
{
    converter_ = std::move(launcher);
}

void Form1::applySettings(const Settings& settings)
{
    state_.imageFolder = settings.imageFolder;
    Command1->setVisible(settings.screenshotButtonVisible);
}

void Form1::setStatusLine(const QString& text)
{
    Text4->setText(text);
    Text4->setCursorPosition(0);
}

QString Form1::statusLine() const
{
    return Text4->text();
}

void Form1::MenuFileOpen_Click()
{
    if (loading_)
        return;
    startLoad();
    const FileChoice choice = chooser_->chooseLogFiles(this);
    if (choice.outcome == FileChoice::TooMany) {
        messages_->show(this, windowtext::programTitle(), windowtext::tooManyFiles(), MessageBox::NoIcon);
        // The table is empty now; the navigator and the chart follow it rather than show the old load.
        Frame2->Label5->clear();
        fileDone();
        return;
    }
    // A cancelled dialog decodes the files of the previous selection again.
    if (choice.outcome == FileChoice::Chosen)
        List3_.replace(choice.paths);
    loadFiles(List3_.paths());
}

void Form1::openLogs(const QStringList& paths)
{
    if (loading_) {
        setStatusLine(windowtext::openRefusedWhileLoading());
        return;
    }
    startLoad();
    List3_.replace(paths);
    loadFiles(List3_.paths());
}

// The Open command's first steps: fresh captions, empty value boxes, an empty table.
void Form1::startLoad()
{
    Frame2->SetChannelCaptions();
    panel_.clearValues();
    refreshStatusPanel();
    state_.table.reset();
}

void Form1::loadFiles(const QStringList& paths)
{
    setLoading(true);
    loadFailures_.clear();
    stopRequested_ = false;
    cancelled_ = false;
    for (const QString& path : paths) {
        QString decodedLast = std::exchange(state_.currentLogPath, path);
        setStatusLine(QDir::toNativeSeparators(path));
        showingProgress_ = false;
        QCoreApplication::processEvents();
        if (stopRequested_) {
            // Stopped before this file began: it was never decoded.
            state_.currentLogPath = std::move(decodedLast);
            stoppedAt_ = path;
            break;
        }
        decodeLogFile(path, state_.table, panel_, *this);
        if (stopRequested_) {
            stoppedAt_ = path;
            break;
        }
    }
    setLoading(false);
    showLoadEnd();
    if (quitAfterLoad_)
        quitNow();
}

// Failures of the load stay in the status line, and so does a cancel.
void Form1::showLoadEnd()
{
    QStringList texts = loadFailures_;
    if (cancelled_)
        texts.append(windowtext::loadCancelled(QDir::toNativeSeparators(stoppedAt_), state_.table.recordCount()));
    if (!texts.isEmpty())
        setStatusLine(texts.join(QStringLiteral("; ")));
}

void Form1::MenuFileCancel_Click()
{
    if (!loading_)
        return;
    stopRequested_ = true;
    cancelled_ = true;
}

// Commands that would reset or write the table wait for the load to end; the view stays usable.
void Form1::setLoading(bool loading)
{
    loading_ = loading;
    MenuFileOpen->setEnabled(!loading);
    WriteCSVFile->setEnabled(!loading);
    WriteTLMFile->setEnabled(!loading);
    MenuFileCancel->setVisible(loading);
}

void Form1::MenuFileExit_Click()
{
    if (loading_) {
        stopRequested_ = true;
        quitAfterLoad_ = true;
        return;
    }
    quitNow();
}

void Form1::quitNow()
{
    close();
    QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The load is still on the call stack: stop it first, the window closes when it has returned.
    if (loading_) {
        stopRequested_ = true;
        quitAfterLoad_ = true;
        event->ignore();
        return;
    }
    if (info_)
        info_->close();
    event->accept();
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    if (loading_) {
        setStatusLine(windowtext::openRefusedWhileLoading());
        return;
    }
    event->acceptProposedAction();
    // The drag source waits until the drop has been handled; the load runs after that.
    QTimer::singleShot(0, this, [this, paths] { openLogs(paths); });
}

// The member actions share the commands' names, hence the qualification.
void Form1::WriteCSVFile_Click()
{
    setStatusLine(tuvrak::writeCsvFile(state_.currentLogPath, state_.table, texts_).statusText);
}

void Form1::WriteTLMFile_Click()
{
    QStringList valueTexts;
    for (const QLineEdit* box : Frame2->Text1)
        valueTexts.append(box->text());
    setStatusLine(tuvrak::writeTlmFile(state_.currentLogPath, valueTexts).statusText);
}

void Form1::Command1_Click()
{
    const ImagePathChoice choice = screenshotImagePath(state_.currentLogPath, state_.imageFolder);
    if (!choice.allowed()) {
        setStatusLine(choice.refusal);
        return;
    }
    const ScreenshotOutcome outcome = saveScreenshot(grabClientArea(), choice.path, *converter_);
    setStatusLine(outcome.statusText);
    if (outcome.converterMissing)
        messages_->show(this, outputtexts::converterMissingCaption(), outputtexts::converterMissing(),
                        MessageBox::Information);
}

// The client area as on screen, without "S" and "B". The widgets are painted into the image
// directly, so no repaint of the screen has to run in between.
QImage Form1::grabClientArea()
{
    QWidget* client = centralWidget();
    const bool screenshotHidden = Command1->isHidden();
    const bool barsHidden = Check1->isHidden();
    Command1->hide();
    Check1->hide();
    QImage image = client->grab(screenshotArea(client->size())).toImage();
    Command1->setHidden(screenshotHidden);
    Check1->setHidden(barsHidden);
    return image;
}

void Form1::MnuInfo_Click()
{
    if (!info_)
        info_ = new InfoWindow(this);
    info_->show();
    info_->raise();
    info_->activateWindow();
}

void Form1::Option1_Click(int index)
{
    state_.selectedChannel = index;
    const QString unit = Frame2->Label2[index]->text();
    const QString caption = Frame2->Label1[index]->text();
    Frame1->setTitle(unit.isEmpty() ? caption : caption + QStringLiteral(" (") + unit + QLatin1Char(')'));
    Frame2->markSelectedChannel(index);
    ShowChannelChart(index);
}

void Form1::Check1_Click()
{
    // Bars or line redraw the same rows, so a zoom stays.
    const std::optional<RowRange> zoom = MSChart1->zoom();
    ShowChannelChart(state_.selectedChannel);
    MSChart1->setZoom(zoom);
}

void Form1::ShowChannelChart(int index)
{
    MSChart1->setBarMode(Check1->isChecked());
    MSChart1->setSeries(buildChannelSeries(state_.table, index));
}

void Form1::HScroll1_Change(int value)
{
    showPosition();
    const RecordTable& table = state_.table;
    // The navigator may stand beyond a load that is still running or was emptied.
    Frame2->Label5->setText(value >= 1 && value <= table.recordCount() ? stampLabelText(table.stampText(value)) : QString());
}

void Form1::showPosition()
{
    const QString text = windowtext::position(HScroll1->value(), state_.table.recordCount());
    // Counts of millions do not fit the design's box; it grows to the left into the status line
    // rather than cut off the position.
    constexpr int textMargins = 8;
    const int needed = Text2->fontMetrics().horizontalAdvance(text) + textMargins;
    const int extra = std::clamp(needed - positionBoxRect.width(), 0, statusLineRect.width() / 2);
    const QRect box = positionBoxRect.adjusted(-extra, 0, 0, 0);
    Text2->setGeometry(box);
    QRect line = statusLineRect;
    line.setRight(std::min(line.right(), box.left() - 1));
    Text4->setGeometry(line);
    Text2->setText(text);
}

void Form1::busy()
{
    setCursor(Qt::WaitCursor);
}

void Form1::idle()
{
    unsetCursor();
}

void Form1::pump()
{
    refreshStatusPanel();
    QCoreApplication::processEvents();
}

void Form1::progress(qint64 bytesRead, qint64 fileSize)
{
    if (fileSize <= 0)
        return;
    const auto percent = int(bytesRead * 100 / fileSize);
    setStatusLine(windowtext::loadProgress(QDir::toNativeSeparators(state_.currentLogPath), percent));
    showingProgress_ = true;
}

void Form1::navigatorOn()
{
    HScroll1->setEnabled(true);
}

void Form1::fileDone()
{
    // A finished file shows its path again, as one loaded without progress texts does.
    if (std::exchange(showingProgress_, false))
        setStatusLine(QDir::toNativeSeparators(state_.currentLogPath));
    refreshStatusPanel();
    showPosition();
    // The navigator cannot go below its minimum of 1, so an empty load keeps it at 1 and shows "#1 / 0".
    HScroll1->setMaximum(std::max(state_.table.recordCount(), HScroll1->minimum()));
    Option1_Click(VoltageChannel);
}

bool Form1::stopRequested() const
{
    return stopRequested_;
}

void Form1::refreshStatusPanel()
{
    const QStringList failures = panel_.takeFailures();
    if (!failures.isEmpty()) {
        loadFailures_ += failures;
        setStatusLine(failures.join(QStringLiteral("; ")));
    }
    if (!panel_.takeChanged())
        return;
    const auto update = [](QString& shown, const QString& text, auto* control) {
        if (text == shown)
            return;
        shown = text;
        control->setText(text);
    };
    for (int i = 0; i < ChannelCount; ++i)
        update(shownValues_[i], panel_.valueText(i), Frame2->Text1[i]);
    update(shownMessage_, panel_.messageText(), Frame2->Text3);
    const QString stamp = panel_.stampText();
    if (stamp != shownStamp_) {
        shownStamp_ = stamp;
        Frame2->Label5->setText(stampLabelText(stamp));
    }
}

}  // namespace tuvrak
