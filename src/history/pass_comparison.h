#pragma once

#include "history/pass_overlay.h"

#include <QLocale>
#include <QObject>

#include <vector>

namespace tuvrak {

class HistoryQueries;
struct PassColumns;

// Passes the user picked, laid over each other: their columns read on the history's worker, the
// overlay handed over when all have come. The newest comparison asked wins.
class PassComparison : public QObject {
    Q_OBJECT

public:
    // Pixel columns read per pass: finer than any plot shows a pass of some minutes.
    static constexpr int ColumnsPerPass = 1000;

    explicit PassComparison(HistoryQueries& queries, QObject* parent = nullptr);

    // Lays the passes over each other for the channels: ready, or refused and why.
    void compare(std::vector<ArchivePass> passes, std::vector<int> channels);
    const PassOverlay& overlay() const { return overlay_; }

signals:
    void ready();
    void refused(const QString& reason);

private:
    void show(const PassColumns& answer);

    HistoryQueries& queries_;
    PassOverlay overlay_;
    PassOverlay asked_;
    qint64 serial_ = 0;
};

}  // namespace tuvrak
