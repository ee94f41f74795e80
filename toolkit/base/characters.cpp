/*
 * Measures and cuts UTF-16 text by whole code points; the counting and cutting functions all
 * advance by `characterLength`, so none splits a surrogate pair.
 */
#include "toolkit/base/characters.h"

namespace toolkit {
qsizetype characterLength(QStringView text, qsizetype index)
{
    return index + 1 < text.size() && text.at(index).isHighSurrogate() && text.at(index + 1).isLowSurrogate()
               ? 2
               : 1;
}

int characterCount(QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); i += characterLength(text, i))
        ++count;
    return count;
}

QString leftCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int i = 0; i < count && end < text.size(); ++i)
        end += characterLength(text, end);
    return text.left(end);
}

QString leftUnits(const QString &text, qsizetype units)
{
    if (text.size() <= units)
        return text;
    // A character that would pass the limit is dropped whole: "a" plus an emoji with `units` 2
    // stops at 1, since the emoji would end at 3.
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype next = end + characterLength(text, end);
        if (next > units)
            break;
        end = next;
    }
    return text.left(end);
}
} // namespace toolkit
