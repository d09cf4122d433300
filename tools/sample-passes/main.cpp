// Writes a few days of Tuvrak-1 passes over two ground stations as KISS logs, one per pass, each
// frame after a binary stamp (command 9, big-endian UTC milliseconds) as a station's modem writes
// them. The satellite flies a circular polar orbit; its battery charges in sunlight and drains in
// the Earth's shadow, its temperature follows, its command counter rises. Where both stations see
// it they hear the same frames, each at its own time. Everything comes from fixed numbers and a
// seeded generator of our own, so every run writes the same bytes on any machine.
//
// Usage: sample-passes OUTPUT_FOLDER   (writes OUTPUT_FOLDER/<station>/<start>.kss)

#include "log_builder.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {
constexpr double EarthRadiusKm = 6371;
constexpr double AltitudeKm = 500;
constexpr double InclinationDeg = 97.4;
constexpr double EarthRateDegPerS = 360.0 / 86164.1;
constexpr double SunRateDegPerDay = 0.9856;
constexpr double ObliquityDeg = 23.44;
constexpr double MinElevationDeg = 5;

constexpr qint64 StartMs = 1439942400000;  // 2015-08-19 00:00:00 UTC
constexpr int Days = 4;
constexpr int BeaconSeconds = 5;
constexpr qint64 NewPassAfterMs = 5 * 60 * 1000;

struct Station {
    const char* name;
    double latitudeDeg;
    double longitudeDeg;
    int delayMs;  // modem and computer, before the stamp is taken
};
constexpr std::array<Station, 2> Stations = {Station{"north", 47.1, 8.6, 140}, Station{"south", 39.5, 2.9, 410}};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

struct Vector {
    double x, y, z;
    double dot(const Vector& o) const { return x * o.x + y * o.y + z * o.z; }
};

// splitmix64: the same numbers everywhere, unlike the standard library's distributions.
class Random {
public:
    explicit Random(quint64 seed)
        : state_(seed)
    {
    }
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) / double(quint64(1) << 53); }

private:
    quint64 state_;
};

// The satellite's direction from the Earth's centre (inertial frame) at t seconds after the start.
Vector satelliteAt(double t)
{
    const double a = EarthRadiusKm + AltitudeKm;
    const double period = 2 * std::numbers::pi * std::sqrt(a * a * a / 398600.4418);
    const double u = 2 * std::numbers::pi * t / period + radians(40);
    // Sun-synchronous: the orbit's plane turns with the Sun, passes near noon and near midnight, these in the shadow.
    const double node = radians(146 + 170 + SunRateDegPerDay * t / 86400);
    const double i = radians(InclinationDeg);
    return {std::cos(u) * std::cos(node) - std::sin(u) * std::cos(i) * std::sin(node),
            std::cos(u) * std::sin(node) + std::sin(u) * std::cos(i) * std::cos(node), std::sin(u) * std::sin(i)};
}

Vector sunAt(double t)
{
    const double longitude = radians(146 + SunRateDegPerDay * t / 86400);
    const double e = radians(ObliquityDeg);
    return {std::cos(longitude), std::sin(longitude) * std::cos(e), std::sin(longitude) * std::sin(e)};
}

Vector stationAt(const Station& s, double t)
{
    // Greenwich's angle at the start, roughly, then the Earth's turn.
    const double longitude = radians(s.longitudeDeg + 327 + EarthRateDegPerS * t);
    const double latitude = radians(s.latitudeDeg);
    return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude), std::sin(latitude)};
}

bool inShadow(const Vector& satellite, const Vector& sun)
{
    const double along = satellite.dot(sun);
    const double across = std::sqrt(std::max(0.0, 1 - along * along));
    return along < 0 && across * (EarthRadiusKm + AltitudeKm) < EarthRadiusKm;
}

// The station's view of the satellite: 0 at the edge of the visible circle, 1 overhead; below 0
// it is out of sight.
double visibility(const Vector& satellite, const Vector& station)
{
    const double ratio = EarthRadiusKm / (EarthRadiusKm + AltitudeKm);
    const double e = radians(MinElevationDeg);
    const double reach = std::acos(ratio * std::cos(e)) - e;
    const double angle = std::acos(std::clamp(satellite.dot(station), -1.0, 1.0));
    return 1 - angle / reach;
}

// The satellite's state, stepped beacon by beacon.
struct Spacecraft {
    double charge = 0.8;  // of the battery, 0 to 1
    double temperature = 12;
    int counter = 17;

    void step(bool shadow, double seconds, Random& random)
    {
        charge = shadow ? charge - seconds / 9000 : charge + seconds * (1 - charge) / 2400;
        const double settled = shadow ? -14 : 29;
        temperature += seconds * (settled - temperature) / 1300;
        if (random.unit() < seconds / 2400)
            counter = (counter + 1) % 256;
    }
    double voltage(bool shadow, Random& random) const
    {
        return 7.1 + 1.0 * charge + (shadow ? 0 : 0.1) + 0.02 * (random.unit() - 0.5);
    }
};

// The layouts in the order the satellite sends them: mostly the full beacon, sometimes the short
// voltage-only frame, which carries no clock.
constexpr std::array<int, 10> LayoutCycle = {53, 53, 27, 53, 36, 53, 51, 53, 27, 60};

QByteArray telemetryFrame(int frameLength, quint32 clock, double volts, double degrees, int counter, bool lowPower,
                          Random& random)
{
    QByteArray c = logbuilder::telemetryContent(frameLength);
    for (int p = 19; p < frameLength; ++p)
        c[p - 1] = char(random.next());
    const auto voltageRaw = quint16(std::lround((volts - 0.023) / 0.0029));
    const auto temperatureRaw = quint16(qint16(std::lround((degrees + 277.746) / 0.1728239)));
    if (frameLength == 27) {
        logbuilder::putUInt16(c, 24, voltageRaw);
        return c;
    }
    const int timeAt = frameLength == 36 ? 22 : frameLength == 51 ? 37 : frameLength == 53 ? 39 : 45;
    logbuilder::putUInt32(c, timeAt, clock);
    logbuilder::putUInt16(c, timeAt + 5, voltageRaw);
    logbuilder::putUInt16(c, timeAt + 8, temperatureRaw);
    c[timeAt + 10] = char(counter);
    const QByteArrayView message = lowPower ? "TUVRAK-1 LOW POWER " : "TUVRAK-1 NOMINAL   ";
    if (frameLength != 36)
        logbuilder::putText(c, 25, message.first(frameLength == 51 ? 11 : frameLength == 53 ? 13 : 19));
    return c;
}

// Command 9 and the milliseconds, big-endian; a time whose bytes read "UTC" would be taken for a
// text stamp, so it moves by a millisecond.
QByteArray binaryStamp(qint64 ms)
{
    for (;; ++ms) {
        QByteArray content(9, '\0');
        content[0] = 9;
        for (int i = 0; i < 8; ++i)
            content[1 + i] = char(quint64(ms) >> (56 - 8 * i));
        if (!content.contains("UTC"))
            return logbuilder::kissFrame(content);
    }
}

struct Pass {
    qint64 startMs = 0;
    qint64 lastMs = 0;
    QByteArray bytes;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

QString passFileName(qint64 startMs)
{
    return QDateTime::fromMSecsSinceEpoch(startMs, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd_HHmm'.kss'"));
}
}  // namespace

int main(int argc, char** argv)
{
    // An option is never taken for the folder to write into.
    const bool asked = argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0);
    if (argc != 2 || asked || argv[1][0] == '-') {
        std::fprintf(asked ? stdout : stderr,
                     "usage: %s OUTPUT_FOLDER\nWrites the sample passes of two stations, north/ and south/, into "
                     "OUTPUT_FOLDER.\n",
                     argv[0]);
        return asked ? 0 : 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    Random random(20150819);
    Spacecraft spacecraft;
    std::array<std::vector<Pass>, Stations.size()> passes;
    const int beacons = Days * 86400 / BeaconSeconds;
    for (int n = 0; n < beacons; ++n) {
        const double t = double(n) * BeaconSeconds;
        const Vector satellite = satelliteAt(t);
        const bool shadow = inShadow(satellite, sunAt(t));
        spacecraft.step(shadow, BeaconSeconds, random);
        const double volts = spacecraft.voltage(shadow, random);
        const double degrees = spacecraft.temperature + 0.3 * (random.unit() - 0.5);
        // The on-board clock runs a little behind and drifts.
        const qint64 sentMs = StartMs + qint64(t * 1000) + qint64(random.unit() * 900);
        const auto clock = quint32((sentMs - 2600 + n / 40) / 1000);
        const QByteArray frame =
            logbuilder::kissFrame(telemetryFrame(LayoutCycle[size_t(n) % LayoutCycle.size()], clock, volts, degrees,
                                                 spacecraft.counter, volts < 7.75, random));
        for (size_t s = 0; s < Stations.size(); ++s) {
            const double view = visibility(satellite, stationAt(Stations[s], t));
            // Low over the horizon more frames are lost.
            if (view < 0 || random.unit() > 0.55 + 0.45 * std::min(1.0, 2 * view))
                continue;
            const qint64 heardMs = sentMs + Stations[s].delayMs + qint64(random.unit() * 60);
            std::vector<Pass>& station = passes[s];
            if (station.empty() || heardMs - station.back().lastMs > NewPassAfterMs)
                station.push_back({heardMs, heardMs, {}});
            station.back().lastMs = heardMs;
            station.back().bytes += binaryStamp(heardMs) + frame;
        }
    }
    for (size_t s = 0; s < Stations.size(); ++s) {
        const QString folder = QString::fromLatin1(Stations[s].name);
        if (!out.mkpath(folder)) {
            std::fprintf(stderr, "%s: cannot make the folder\n", qPrintable(out.filePath(folder)));
            return 1;
        }
        for (const Pass& pass : passes[s]) {
            if (!writeFile(out.filePath(folder + QLatin1Char('/') + passFileName(pass.startMs)), pass.bytes))
                return 1;
        }
    }
    return 0;
}
