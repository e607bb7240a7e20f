// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace valuetext {

namespace {

// "1.50e-05" → "1.5E-5", "1e+07" → "1E7": Pascal's letter, no padding, and
// no digits that say nothing.
QString compactExponent(const QString &text)
{
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    // Zeros are dropped only behind a decimal point; in a whole mantissa they would be part of the
    // number.
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    // Reading the exponent as a number drops the plus sign and the padding: "+07" becomes 7 and
    // "-05" becomes -5.
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

QString withoutTrailingZeros(QString fixed)
{
    // Without a point the zeros carry value: "1200" stays as it is, while "0.0120" becomes "0.012"
    // and "3.000" becomes "3".
    if (!fixed.contains(QLatin1Char('.')))
        return fixed;
    while (fixed.endsWith(QLatin1Char('0')))
        fixed.chop(1);
    if (fixed.endsWith(QLatin1Char('.')))
        fixed.chop(1);
    return fixed;
}

void addNew(QStringList &forms, const QString &form)
{
    if (!forms.contains(form))
        forms.append(form);
}

QString wholeReal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // The shortest form that still reads back as the same double, so nothing is lost here.
    QString text = compactExponent(QString::number(value, 'g', QLocale::FloatingPointShortest));
    // A real that happens to be whole still reads as a real.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('E')))
        text += QStringLiteral(".0");
    return text;
}

// The value rounded to `digits` significant digits, written the shorter of
// the two ways: 12346, 0.0012, 1.2E-7.
QString realToDigits(double value, int digits)
{
    QString scientific = compactExponent(QString::number(value, 'e', digits - 1));
    // Zero has to leave before the logarithm below, which is minus infinity for it.
    if (value == 0)
        return QStringLiteral("0");
    // The power of ten of the leading digit. For 0.00123 it is -3, so two digits need 2 - 1 + 3 =
    // 4 decimals: "0.0012". That is as long as "1.2E-3", and on a tie the plain form wins.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = digits - 1 - magnitude;
    if (decimals > 20 || magnitude > 20)
        return scientific;
    const QString fixed = withoutTrailingZeros(QString::number(value, 'f', std::max(0, decimals)));
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

QString character(std::int64_t code, bool quoteAsCode)
{
    if (code == '\'' && !quoteAsCode)
        return QStringLiteral("''''");
    if (code >= 32 && code < 127 && code != '\'')
        return QLatin1Char('\'') + QChar(char16_t(code)) + QLatin1Char('\'');
    return QLatin1Char('#') + QString::number(code);
}

} // namespace

QString whole(const pascal::Value &value)
{
    switch (value.type) {
    case pascal::BaseType::Real: return wholeReal(value.real);
    case pascal::BaseType::Boolean:
        return value.integer != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case pascal::BaseType::Char: return character(value.integer, false);
    case pascal::BaseType::Integer: break;
    }
    return QString::number(value.integer);
}

QStringList cellForms(const pascal::Value &value)
{
    QStringList forms;
    switch (value.type) {
    case pascal::BaseType::Integer: {
        // Only ever whole: 2E3 for 1999 would be a different number, and an
        // array of counts or indices is read digit by digit.
        forms.append(QString::number(value.integer));
        break;
    }
    case pascal::BaseType::Real:
        forms.append(wholeReal(value.real));
        // Infinity and NaN have no digits to round. The count runs downwards so that the more
        // exact forms come first, which cellText relies on.
        if (std::isfinite(value.real))
            for (int digits = 15; digits >= 1; --digits)
                addNew(forms, realToDigits(value.real, digits));
        break;
    case pascal::BaseType::Boolean:
        forms.append(value.integer != 0 ? QStringLiteral("T") : QStringLiteral("F"));
        break;
    case pascal::BaseType::Char:
        forms.append(character(value.integer, false));
        // Differs only for the apostrophe, which gets "#39" beside the longer "''''"; for other
        // characters addNew drops the repeat.
        addNew(forms, character(value.integer, true));
        break;
    }
    return forms;
}

QString cellText(const pascal::Value &value, int characters)
{
    const QStringList forms = cellForms(value);
    QString shortest = forms.first();
    // The first form that fits is the most exact one that does. For 0.0012346 in 6 characters, the
    // forms of 9, 8 and 7 characters are passed over and "0.0012" is returned.
    for (const QString &form : forms) {
        if (form.size() <= characters)
            return form;
        if (form.size() < shortest.size())
            shortest = form;
    }
    // Nothing fitted, so the result is wider than asked: the integer 1999 in 3 characters still
    // gives "1999".
    return shortest;
}

} // namespace valuetext
