// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Input.h"

#include "Format.h"

namespace pascal {

namespace {

// Decides both where a token begins and where it ends; counting the carriage return keeps it from
// sticking to a number before a CR LF line end.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

InputItem InputReader::next(BaseType type)
{
    InputItem item;
    if (type == BaseType::Char) {
        if (m_position >= m_text.size())
            return item;
        // No blanks are skipped, so a char takes the blank that ended a number: in "12 x" an
        // integer read stops at position 2 and a char then gets the space.
        const char16_t code = m_text.at(m_position++).unicode();
        item.kind = InputItem::Kind::Value;
        // A char holds one byte: what does not fit reads as a question mark.
        item.integer = code > 255 ? u'?' : code;
        return item;
    }
    const qsizetype blanks = m_position;
    while (m_position < m_text.size() && isBlank(m_text.at(m_position)))
        ++m_position;
    if (m_position >= m_text.size()) {
        item.afterBlanks = m_position > blanks;
        return item;
    }
    const qsizetype start = m_position;
    while (m_position < m_text.size() && !isBlank(m_text.at(m_position)))
        ++m_position;
    // A view into the text, so it must not outlive the text's buffer.
    item.token = m_text.mid(start, m_position - start);
    // Stands unless a parse below succeeds; the token is consumed either way.
    item.kind = InputItem::Kind::Invalid;
    if (type == BaseType::Real) {
        if (const auto number = format::readReal(item.token)) {
            item.kind = InputItem::Kind::Value;
            item.real = *number;
        }
    } else if (const auto number = format::readInteger(item.token)) {
        item.kind = InputItem::Kind::Value;
        item.integer = *number;
    }
    return item;
}

bool InputReader::skipLine()
{
    // A number stops before its line end, so the search finds the end of that same line.
    const qsizetype end = m_text.indexOf(u'\n', m_position);
    if (end < 0) {
        m_position = m_text.size();
        return false;
    }
    m_position = end + 1;
    return true;
}

} // namespace pascal
