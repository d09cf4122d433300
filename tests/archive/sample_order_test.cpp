#include "archive/archive_reader.h"
#include "archive_frames.h"
#include "log_builder.h"
#include "test_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>

using namespace tuvrak;
using namespace logbuilder;

namespace {
constexpr quint32 Clock = quint32(T0 / 1000);

// A sort key as the archive compares it: a number or bytes; none sorts last either way.
struct Key {
    bool none = false;
    double number = 0;
    QByteArray bytes;
    std::partial_ordering operator<=>(const Key& other) const
    {
        if (const auto order = number <=> other.number; std::is_neq(order))
            return order;
        return bytes.toStdString() <=> other.bytes.toStdString();
    }
    bool operator==(const Key& other) const = default;
};

Key keyOf(const ArchiveSample& sample, const SampleOrder& order)
{
    switch (order.key) {
    case SampleOrder::Time: return {false, double(sample.timeMs), sample.bytes};
    case SampleOrder::Layout: return {false, double(sample.layout), {}};
    case SampleOrder::Length: return {false, double(sample.bytes.size()), {}};
    case SampleOrder::Value: {
        const auto& value = sample.values[size_t(order.channel)];
        return {!value, value.value_or(0), {}};
    }
    case SampleOrder::Message: return {sample.message.isEmpty(), 0, sample.message.toLatin1()};
    case SampleOrder::Bytes: return {false, 0, sample.bytes};
    }
    return {};
}

// The samples sorted in memory as the pages are to come: by key, then time; where both tie
// (several frames of one value at one time) the archive's frame ids decide, which the samples do
// not carry, so the order is compared as (key, time) and the frames as a set.
std::vector<ArchiveSample> sortedInMemory(std::vector<ArchiveSample> samples, const SampleOrder& order)
{
    std::stable_sort(samples.begin(), samples.end(), [&](const ArchiveSample& a, const ArchiveSample& b) {
        const Key ka = keyOf(a, order);
        const Key kb = keyOf(b, order);
        if (ka.none != kb.none)
            return kb.none;
        const auto ascending = ka.none ? a.timeMs <=> b.timeMs : std::tie(ka, a.timeMs) <=> std::tie(kb, b.timeMs);
        return order.descending ? std::is_gt(ascending) : std::is_lt(ascending);
    });
    return samples;
}

QStringList keysAndTimes(const std::vector<ArchiveSample>& samples, const SampleOrder& order)
{
    QStringList lines;
    for (const ArchiveSample& sample : samples) {
        const Key key = keyOf(sample, order);
        lines << (key.none ? QStringLiteral("none")
                           : QString::number(key.number) + QString::fromLatin1(key.bytes.toHex()))
                + QLatin1Char(' ') + QString::number(sample.timeMs);
    }
    return lines;
}

QStringList frames(const std::vector<ArchiveSample>& samples)
{
    QStringList lines;
    for (const ArchiveSample& sample : samples)
        lines << QString::number(sample.timeMs) + QLatin1Char(' ') + QString::fromLatin1(sample.bytes.toHex())
                + QLatin1Char(' ') + sample.stations.join(QLatin1Char(','));
    lines.sort();
    return lines;
}
}  // namespace

// Pages sorted by any column in either direction give what sorting all the frames gives: pages end
// inside runs of equal values and of equal times, frames without a value (the layout without clock,
// temperature or counter, frames without a message) come last both ways, and no frame is read
// twice or skipped.
TEST(SampleOrderTest, SortedPagesGiveTheFramesSortedWhole)
{
    TestArchive archive;
    QByteArray first;
    QByteArray second;
    for (int s = 0; s < 6; ++s) {
        QByteArray& log = s < 3 ? first : second;
        log += textStampFrame(T0 + s * 10000);
        log += clockFrame(Clock + quint32(s), 1400);
        log += clockFrame(Clock + quint32(s), quint16(1410 + s % 3));
        log += plainFrame(1400);
        log += messageFrame(Clock + quint32(s / 2), quint16(1400 + s), s % 2 ? "odd  message " : "even message ");
    }
    ASSERT_EQ(archive.importLog(QStringLiteral("north"), QStringLiteral("north.kss"), first + second).failures,
              QStringList());
    ASSERT_EQ(archive.importLog(QStringLiteral("south"), QStringLiteral("south.kss"), first).failures, QStringList());

    QString error;
    const auto reader = ArchiveReader::open(archive.location, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    std::vector<SampleOrder> orders{{SampleOrder::Time},
                                    {SampleOrder::Layout},
                                    {SampleOrder::Length},
                                    {SampleOrder::Message},
                                    {SampleOrder::Bytes}};
    for (int channel = 0; channel < ChannelCount; ++channel)
        orders.push_back({SampleOrder::Value, channel});
    for (const TimeBase base : {TimeBase::Reception, TimeBase::SatelliteClock}) {
        for (const QString& station : {QString(), QStringLiteral("south")}) {
            const std::vector<ArchiveSample> whole = reader->samples(base, 0, T0 * 2, station);
            ASSERT_GE(whole.size(), base == TimeBase::Reception ? 12u : 9u);
            for (SampleOrder order : orders) {
                for (const bool descending : {false, true}) {
                    order.descending = descending;
                    const std::vector<ArchiveSample> expected = sortedInMemory(whole, order);
                    for (const int pageFrames : {1, 2, 5, 100}) {
                        SCOPED_TRACE(testing::Message()
                                     << "clock " << (base == TimeBase::SatelliteClock) << " station "
                                     << station.toStdString() << " key " << order.key << " channel " << order.channel
                                     << " descending " << descending << " pages of " << pageFrames);
                        std::vector<ArchiveSample> paged;
                        SamplePosition after;
                        for (std::vector<ArchiveSample> page; paged.size() <= whole.size()
                             && !(page = reader->samplePage(base, 0, T0 * 2, station, after, pageFrames, order))
                                     .empty();) {
                            EXPECT_LE(page.size(), size_t(pageFrames));
                            paged.insert(paged.end(), page.begin(), page.end());
                        }
                        EXPECT_EQ(keysAndTimes(paged, order), keysAndTimes(expected, order));
                        EXPECT_EQ(frames(paged), frames(whole));
                    }
                }
            }
        }
    }
}
