/*
 * Runs one pass comparison at a time. compare checks the passes, asks the query worker for every
 * pass's columns and keeps the returned serial. show accepts only the answer with that serial,
 * fills the pending overlay and publishes it.
 */
#include "history/pass_comparison.h"

#include "history/history_queries.h"

namespace tuvrak {

PassComparison::PassComparison(HistoryQueries& queries, QObject* parent)
    : QObject(parent)
    , queries_(queries)
{
    connect(&queries_, &HistoryQueries::passColumnsReady, this, &PassComparison::show);
}

void PassComparison::compare(std::vector<ArchivePass> passes, std::vector<int> channels)
{
    if (const QString refusal = PassOverlay::refusal(passes); !refusal.isEmpty()) {
        // Clearing the serial makes show ignore any answer still on its way for an earlier
        // comparison.
        serial_ = 0;
        emit refused(refusal);
        return;
    }
    asked_ = PassOverlay(std::move(passes), std::move(channels));
    serial_ = queries_.askPassColumns(asked_.passes(), asked_.channels(), ColumnsPerPass);
}

void PassComparison::show(const PassColumns& answer)
{
    if (answer.serial != serial_)
        return;
    for (size_t pass = 0; pass < answer.passes.size(); ++pass) {
        for (const auto& [channel, columns] : answer.passes[pass])
            asked_.setColumns(int(pass), channel, columns);
    }
    // overlay_ is replaced only when a full answer arrives, so overlay() keeps the previous
    // comparison while a new one is pending.
    overlay_ = asked_;
    emit ready();
}

}  // namespace tuvrak
