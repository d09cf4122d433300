// Arbitrary bytes as the body of a SiDS submission: the form parser, the fields' readers and the
// frame's decoding must never crash, and what they accept must be what the archive would keep.
// The first byte chooses the rules (a NORAD number set or not, a token naming the station or not).

#include "archive/archived_frame.h"
#include "server/form_fields.h"
#include "server/sids_submission.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tuvrak;

namespace {
void require(bool holds)
{
    if (!holds)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const SubmissionRules rules{(data[0] & 1) ? 99999 : 0, 1797000000000, (data[0] & 2) == 0};
    const QByteArrayView body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    FormFields fields;
    fields.parse(body);
    const auto read = readSubmission(fields, rules);
    if (const auto* submission = std::get_if<Submission>(&read)) {
        const ArchivedFrame& frame = submission->frame;
        const QByteArray hex = *fields.value("frame");
        require(frame.length == hex.size() / 2 + 2);
        require(frame.bytes == QByteArray::fromHex(hex).first(std::min<qsizetype>(hex.size() / 2, 511)));
        require(frame.ident == frameIdent(frame.bytes));
        require(frame.timeMs <= rules.nowMs + 24 * 3600 * 1000);
        require(!rules.needsSource || !submission->source.isEmpty());
        if (submission->position)
            require(std::abs(submission->position->latitude) <= 90 && std::abs(submission->position->longitude) <= 180);
    } else {
        require(!std::get<QString>(read).isEmpty());
    }
    return 0;
}
