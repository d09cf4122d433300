#include "window/chart_pane.h"

#include "chart/chart_series.h"
#include "telemetry/record_table.h"
#include "window/chart_widget.h"
#include "window/twips.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QCheckBox>

namespace tuvrak {

ChartPane::ChartPane(const RecordTable& table, QWidget* parent)
    : QGroupBox(parent)
    , table_(table)
    , followedChannel_([] { return 0; })
{
    // Object names let tests find the parts.
    setObjectName(QStringLiteral("chartFrame"));
    setGeometry(twipsRect(120, 1560, 10455, 4815));
    setFont(windowstyle::sansFont(windowstyle::mediumPixels, true));
    chart_ = new ChartWidget(this);
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setGeometry(twipsRect(120, 240, 10215, 4335));
    // The check box sits on the chart's lower right corner, above it.
    barModeCheck_ = new QCheckBox(windowtext::barsCheck(), this);
    barModeCheck_->setObjectName(QStringLiteral("barModeCheck"));
    barModeCheck_->setGeometry(twipsRect(9840, 4440, 375, 255));
    barModeCheck_->setFont(windowstyle::sansFont(windowstyle::smallPixels));
    barModeCheck_->setToolTip(windowtext::barsToolTip());
    barModeCheck_->setChecked(true);
    // The design's box is 25 pixels wide: room for the indicator and "B" only with a narrow gap.
    barModeCheck_->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    barModeCheck_->raise();
    // The plot ends one pixel short of the check box.
    chart_->setRightReserve(chart_->x() + chart_->width() - barModeCheck_->x() + 1);
    connect(barModeCheck_, &QCheckBox::clicked, this, &ChartPane::switchBarMode);
}

QWidget* ChartPane::barsBox() const
{
    return barModeCheck_;
}

void ChartPane::showChannel(int channel)
{
    shownChannel_ = channel;
    chart_->setBarMode(barModeCheck_->isChecked());
    if (channel != followedChannel_()) {
        chart_->setSeries(buildChannelSeries(table_, channel));
        return;
    }
    chart_->setSeries(followedRows());
}

void ChartPane::showGrown()
{
    chart_->setGrownSeries(followedRows());
}

const ChartSeries& ChartPane::followedRows()
{
    return rows_.update(table_, followedChannel_());
}

// Bars or line redraw the same rows, so a zoom stays.
void ChartPane::switchBarMode()
{
    const std::optional<RowRange> zoom = chart_->zoom();
    showChannel(shownChannel_);
    chart_->setZoom(zoom);
}

}  // namespace tuvrak
