/*
 * Checks the shape of a signed whole number by hand, then lets toLongLong read it and reject
 * overflow.
 */
#include "TextRules.h"

#include <QString>

bool ParseWholeNumber(QStringView text, qint64 *out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Empty text, blanks only or a bare sign fail here.
    if (i == n)
        return false;
    for (qsizetype j = i; j < n; ++j) {
        if (text[j] < u'0' || text[j] > u'9')
            return false;
    }
    bool ok = false;
    const qint64 v = text.mid(start).toLongLong(&ok);
    if (ok)
        *out = v;
    return ok;
}
