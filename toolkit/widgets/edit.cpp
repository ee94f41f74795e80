#include "toolkit/widgets/edit.h"

#include "core/text_rules.h"
#include "toolkit/base/characters.h"

#include <QEvent>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace {

// brisklet::walkPageText's reader of a QString: a surrogate pair is read as one code point, a lone
// surrogate as itself.
struct Utf16Cursor
{
    const QString &text;
    qsizetype at = 0;

    bool empty() const { return at == text.size(); }
    char32_t take()
    {
        const qsizetype length = toolkit::characterLength(text, at);
        const char32_t c =
            length == 2 ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
        at += length;
        return c;
    }
    bool takeLineFeed()
    {
        if (at == text.size() || text.at(at) != u'\n')
            return false;
        ++at;
        return true;
    }
};

// What a page keeps of the arriving text, by the composer's rule.
QString pageText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    Utf16Cursor cursor{text};
    brisklet::walkPageText(cursor, [&](char32_t c) { out += QChar::fromUcs4(c); });
    return out;
}

// The end of the longest start of `arrived`, at most `room` characters long, that ends a grapheme
// cluster of `kept` + `arrived`: a cut never leaves part of what a person sees as one character.
qsizetype graphemeCut(const QString &kept, const QString &arrived, int room)
{
    const qsizetype limit = toolkit::leftCharacters(arrived, room).size();
    if (limit == arrived.size())
        return limit;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, kept + arrived);
    finder.setPosition(kept.size() + limit);
    const qsizetype end = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    return std::max<qsizetype>(0, end - kept.size());
}

} // namespace

// Every change reaches the edit's text through its validator, which is the one place to see what
// arrived: the text between the unchanged start and the cursor.
class EditValidator : public QValidator
{
public:
    explicit EditValidator(TEdit *parent) : QValidator(parent), m_edit(parent) {}

    State validate(QString &input, int &pos) const override
    {
        const QString &before = m_edit->m_accepted;
        const qsizetype tail = input.size() - pos;
        qsizetype head = 0;
        if (tail >= 0 && tail <= before.size() && before.endsWith(QStringView(input).right(tail))) {
            const qsizetype limit = std::min<qsizetype>(pos, before.size() - tail);
            while (head < limit && input.at(head) == before.at(head))
                ++head;
        } else {
            // Not an insertion before the cursor: treat the whole text as arrived.
            head = 0;
            pos = int(input.size());
        }

        const QString kept = input.left(head);
        const QString after = input.mid(pos);
        QString arrived = pageText(input.mid(head, pos - head));
        if (const int max = m_edit->m_maxCharacters; max > 0) {
            const int room =
                std::max(0, max - toolkit::characterCount(kept) - toolkit::characterCount(after));
            arrived.truncate(graphemeCut(kept, arrived, room));
        }
        input = kept + arrived + after;
        pos = int(kept.size() + arrived.size());
        return Acceptable;
    }

private:
    TEdit *m_edit;
};

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new EditValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_accepted = text; });
}

void TEdit::setMaxCharacters(int count)
{
    count = std::max(0, count);
    if (count == m_maxCharacters)
        return;
    m_maxCharacters = count;
}

void TEdit::setAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    fitHeight();
}

void TEdit::fitHeight()
{
    if (m_autoSize)
        resize(width(), sizeHint().height());
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}
