/*
 * Table-driven checks of maidenheadCentre and SubmitConfig::fromSettings. Each settings case is
 * written as conf lines and read from memory through readSettings.
 */
#include "settings/settings.h"
#include "submit/maidenhead.h"
#include "submit/submit_config.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>

using namespace tuvrak;

namespace {
Settings read(const QByteArray& lines)
{
    // The bytes sit in a QBuffer, so readSettings reads them as it would a file.
    QBuffer file;
    file.setData(lines);
    file.open(QIODevice::ReadOnly);
    return readSettings(file, QStringLiteral("/opt/tuvrak"));
}
}  // namespace

TEST(Maidenhead, GivesTheCentreOfEachSquareAndRefusesWhatIsNone)
{
    struct Case {
        const char* locator;
        bool valid;
        double latitude;
        double longitude;
    };
    // Traced: in JN79, J and N set the 20°×10° field at 0°E, 40°N, and the digits 7 and 9 move
    // that to 14°E, 49°N. The 2°×1° square's centre is therefore 15.0, 49.5. Sub-square letters
    // split that into 1/12° by 1/24° steps (f=5, x=23), and a further digit pair splits into
    // 1/120° by 1/240° steps. The refusals are an odd length, S past R, a letter where a digit
    // belongs, y past x, and an empty locator.
    const Case cases[] = {
        {"JN79", true, 49.5, 15.0},
        {"jn79fx", true, 49.0 + 23.5 / 24, 14.0 + 5.5 / 12},
        {"JN79FX45", true, 49.0 + 23.0 / 24 + 5.5 / 240, 14.0 + 5.0 / 12 + 4.5 / 120},
        {"AA00", true, -89.5, -179.0},
        {"RR99xx", true, 90 - 1.0 / 48, 180 - 1.0 / 24},
        {"JN7", false, 0, 0},
        {"SN79", false, 0, 0},
        {"JNA9", false, 0, 0},
        {"JN79fy", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto centre = maidenheadCentre(QString::fromLatin1(c.locator));
        ASSERT_EQ(centre.has_value(), c.valid) << c.locator;
        if (!c.valid)
            continue;
        EXPECT_NEAR(centre->latitude, c.latitude, 1e-9) << c.locator;
        EXPECT_NEAR(centre->longitude, c.longitude, 1e-9) << c.locator;
    }
}

TEST(SubmitConfig, TakesTheServerStationAndPositionAndRefusesWhatCannotBeSubmitted)
{
    struct Case {
        const char* lines;
        const char* problemStart;  // empty: submission starts
        bool hasPosition;
        double latitude;
        double longitude;
    };
    // Among the refusals, latitude 91 is out of range, a LATITUDE without a LONGITUDE is refused,
    // and XX99 is refused because X lies past R.
    const Case cases[] = {
        {"SUBMIT_URL=http://db.example/api/telemetry/"
         "\nSTATION=OK1TVR\nNORAD_ID=99999\nLATITUDE=48.2\nLONGITUDE=-16.4\n",
         "", true, 48.2, -16.4},
        {"SUBMIT_URL=https://db.example/api/telemetry/\nSTATION=OK1TVR\nNORAD_ID=99999\nLOCATOR=JN79\n", "", true, 49.5,
         15},
        // An explicit position wins over the square.
        {"SUBMIT_URL=http://h/\nSTATION=OK1TVR\nNORAD_ID=1\nLOCATOR=JN79\nLATITUDE=1\nLONGITUDE=2\n", "", true, 1, 2},
        {"SUBMIT_URL=http://h/\nSTATION=OK1TVR\nNORAD_ID=1\n", "", false, 0, 0},
        {"SUBMIT_URL=http://h/\nNORAD_ID=1\n", "STATION is not set", false, 0, 0},
        {"SUBMIT_URL=http://h/\nSTATION=\nNORAD_ID=1\n", "STATION is not set", false, 0, 0},
        {"SUBMIT_URL=http://h/\nSTATION=OK1TVR\n", "NORAD_ID is not set", false, 0, 0},
        {"SUBMIT_URL=ftp://h/\nSTATION=OK1TVR\nNORAD_ID=1\n", "SUBMIT_URL \"ftp://h/\" is no", false, 0, 0},
        {"SUBMIT_URL=http://h/\nSTATION=OK1TVR\nNORAD_ID=1\nLATITUDE=91\nLONGITUDE=2\n",
         "LATITUDE/LONGITUDE in conf.ini", false, 0, 0},
        {"SUBMIT_URL=http://h/\nSTATION=OK1TVR\nNORAD_ID=1\nLATITUDE=48\n", "LATITUDE/LONGITUDE in conf.ini", false, 0,
         0},
        {"SUBMIT_URL=http://h/\nSTATION=OK1TVR\nNORAD_ID=1\nLOCATOR=XX99\n", "LOCATOR \"XX99\" in conf.ini", false, 0,
         0},
        // Without a server nothing is refused.
        {"NORAD_ID=1\n", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        const SubmitConfig config = SubmitConfig::fromSettings(read(c.lines));
        // A non-empty problemStart means a refusal is expected. Only the start of the message is
        // checked, so the wording after it may change.
        if (*c.problemStart) {
            EXPECT_TRUE(config.problem.startsWith(QString::fromLatin1(c.problemStart)))
                << c.lines << config.problem.toStdString();
            continue;
        }
        // The comparison is done as std::string, so a failure prints the unexpected problem text.
        EXPECT_EQ(config.problem.toStdString(), "") << c.lines;
        ASSERT_EQ(config.position.has_value(), c.hasPosition) << c.lines;
        if (c.hasPosition) {
            EXPECT_NEAR(config.position->latitude, c.latitude, 1e-9) << c.lines;
            EXPECT_NEAR(config.position->longitude, c.longitude, 1e-9) << c.lines;
        }
    }
    // The STATION value loses its surrounding spaces, and the outbox path is SESSION_PATH joined
    // with outbox.sqlite.
    const SubmitConfig config = SubmitConfig::fromSettings(read("SESSION_PATH=/srv/sessions\nSTATION= OK1TVR \n"));
    EXPECT_EQ(config.source, "OK1TVR");
    EXPECT_EQ(config.outboxPath, "/srv/sessions/outbox.sqlite");
}
