/*
 * Writes a whole byte view to a device, retrying the remainder after each partial write.
 */
#include "telemetry/write_all.h"

#include <QIODevice>

namespace tuvrak {

bool writeAll(QIODevice& out, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = out.write(bytes.data(), bytes.size());
        // A zero count is treated as a refusal, because the loop would otherwise never advance.
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

}  // namespace tuvrak
