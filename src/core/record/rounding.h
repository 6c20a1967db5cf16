#pragma once

#include <QtGlobal>

namespace vidlark {

// num / den rounded to the nearest whole number, a half going to the even
// neighbour (133.5 -> 134, 136.5 -> 136). Worked in whole numbers so that
// exact halves are recognised without floating-point error. `den` must be
// positive.
inline qint64 RoundHalfEvenDiv(qint64 num, qint64 den)
{
    qint64 quotient = num / den;
    qint64 rest = num % den;
    if (rest < 0) {  // floor division, so the rest is always 0..den-1
        quotient -= 1;
        rest += den;
    }
    if (2 * rest > den || (2 * rest == den && quotient % 2 != 0))
        quotient += 1;
    return quotient;
}

// An odd number is raised to the next even one.
inline qint64 MadeEven(qint64 n)
{
    return n % 2 != 0 ? n + 1 : n;
}

}  // namespace vidlark
