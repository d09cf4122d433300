/*
 * Runs the converter at NCONVERT_PATH on generated BMP and SVG files and checks the PNG it writes,
 * its exit codes and what happens to the source. convert() builds the argument list the screenshot
 * saving passes to the converter: PNG output, a transparent colour equal to the window background,
 * at most 256 colours, quiet, and -D, which removes the source once the conversion succeeds.
 * saveBmp draws images whose exact and transparent pixels the tests read back.
 */
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// Equals the -transpcolor numbers in convert(), so these pixels must come out transparent.
const QRgb background = qRgb(240, 240, 240);
const QRgb bars = qRgb(70, 130, 200);

class Nconvert : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    ToolRun convert(const QString& input, bool deleteSource = true) const
    {
        QStringList arguments{"-out", "png", "-transpcolor", "240", "240", "240", "-colors", "256", "-quiet"};
        if (deleteSource)
            arguments << QStringLiteral("-D");
        return runTool(QStringLiteral(NCONVERT_PATH), arguments << input);
    }

    // The window background and an area of bars, below them one more colour or a gradient of many
    // more than 256 in fewer pixels, as the smoothed edges of text are.
    QString saveBmp(const char* name, bool manyColours) const
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(background);
        // Rows 0 to 7 keep the background, rows 8 to 47 are bars and rows 48 to 63 take the lower
        // colour.
        for (int y = 8; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // In the gradient x*4 runs from 0 to 252 and y*4 from 192 to 252, so the 16 lower
                // rows hold 1024 distinct colours, four times the palette's 256.
                const QRgb lower = manyColours ? qRgb(x * 4, y * 4, (x + y) % 256) : qRgb(0, 0, 255);
                image.setPixel(x, y, y < 48 ? bars : lower);
            }
        }
        image.setPixel(1, 1, qRgb(240, 240, 241));  // close to the transparent colour, must stay opaque
        const QString bmp = path(name);
        EXPECT_TRUE(image.save(bmp, "BMP"));
        return bmp;
    }

    QTemporaryDir folder;
};

TEST_F(Nconvert, WritesATransparentPalettePngAndThenDeletesTheBmp)
{
    // Both rounds use the same names, so the second one writes shot.bmp and shot.png anew.
    for (const bool manyColours : {false, true}) {
        const QString bmp = saveBmp("shot.bmp", manyColours);
        const ToolRun run = convert(bmp);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFile::exists(bmp));

        const QImage png(path("shot.png"), "PNG");
        ASSERT_FALSE(png.isNull());
        // An 8-bit palette image, as -colors 256 asks for.
        EXPECT_EQ(png.format(), QImage::Format_Indexed8);
        EXPECT_LE(png.colorCount(), 256);
        // Pixel (0,0) is background: fully transparent, yet it keeps its RGB values.
        EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
        EXPECT_EQ(qRgb(qRed(png.pixel(0, 0)), qGreen(png.pixel(0, 0)), qBlue(png.pixel(0, 0))), background);
        EXPECT_EQ(qAlpha(png.pixel(1, 1)), 255);
        EXPECT_EQ(png.pixel(5, 20), bars) << "a large area keeps its exact colour";
        // The gradient is quantised, so the exact blue is checked only in the one-colour image.
        if (!manyColours) {
            EXPECT_EQ(png.pixel(5, 50), qRgb(0, 0, 255));
        }
    }
}

TEST_F(Nconvert, KeepsTheSourceWithoutDelete)
{
    // The space in the name must reach the converter inside one argument.
    const QString bmp = saveBmp("keep me.bmp", false);
    ASSERT_EQ(convert(bmp, false).exitCode, 0);
    EXPECT_TRUE(QFile::exists(bmp));
    EXPECT_TRUE(QFile::exists(path("keep me.png")));
}

// A picture with text needs fonts: converted without a display, as the history's SVG export is.
TEST_F(Nconvert, ConvertsAnSvgWithTextWithoutADisplay)
{
    QFile svg(path("history.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" )svg"
              R"svg(fill="rgb(70,130,200)"/><text x="2" y="15" font-family="sans-serif">8.0 V</text></svg>)svg");
    svg.close();
    const ToolRun run = convert(svg.fileName(), false);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage png(path("history.png"), "PNG");
    ASSERT_EQ(png.size(), QSize(40, 20));
    // The corner pixel must keep the rectangle's fill, which is the bars colour.
    EXPECT_EQ(png.pixel(39, 0), bars);
}

TEST_F(Nconvert, FailuresExitNonZeroWithAMessageAndKeepTheSource)
{
    QFile garbage(path("garbage.bmp"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not an image");
    garbage.close();
    const QString blocked = saveBmp("blocked.bmp", false);
    QDir(folder.path()).mkdir(QStringLiteral("blocked.png"));  // the output's name is taken by a folder

    // A missing file, a file that is no image, and a valid BMP whose PNG name is taken by a folder
    // must each exit 1 and name the input's base name, such as blocked for blocked.bmp.
    for (const QString& input : {path("missing.bmp"), path("garbage.bmp"), blocked}) {
        const ToolRun run = convert(input);
        EXPECT_EQ(run.exitCode, 1) << input.toStdString();
        EXPECT_TRUE(run.err.contains(QFileInfo(input).completeBaseName().toUtf8())) << run.err.toStdString();
    }
    // -D was given, yet the failed conversions keep their sources.
    EXPECT_TRUE(QFile::exists(path("garbage.bmp")));
    EXPECT_TRUE(QFile::exists(blocked));
}

TEST_F(Nconvert, RefusesUnknownArguments)
{
    const QString bmp = saveBmp("shot.bmp", false);
    // Each list is refused with exit 2: an output other than PNG, a transparent colour with only
    // two numbers, more than 256 colours, an unknown option, no input file, and no -out.
    const QList<QStringList> refused = {
        {"-out", "jpg", bmp},
        {"-out", "png", "-transpcolor", "240", "240", bmp},
        {"-out", "png", "-colors", "300", bmp},
        {"-out", "png", "-x", bmp},
        {"-out", "png"},
        {bmp},
    };
    for (const QStringList& arguments : refused) {
        const ToolRun run = runTool(QStringLiteral(NCONVERT_PATH), arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // The refused runs leave the BMP in place.
    EXPECT_TRUE(QFile::exists(bmp));
}
}  // namespace
