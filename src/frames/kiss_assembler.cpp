/*
 * Holds copyRun's definition apart, so no caller inlines its memcpy.
 */
#include "frames/kiss_assembler.h"

namespace tuvrak {

void copyRun(quint8* to, const quint8* from, size_t count)
{
    std::memcpy(to, from, count);
}

}  // namespace tuvrak
