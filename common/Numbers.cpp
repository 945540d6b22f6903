#include "Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// For a number text that a double cannot hold: true when it is too large, false when it is
// too small. number is "digits[.digits][e[sign]digits]" with at least one digit.
bool overflows(const std::string& number)
{
    const size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const char* first = number.c_str() + e + 1;
        if (*first == '+')
            ++first;
        if (std::from_chars(first, number.c_str() + number.size(), exponent).ec != std::errc())
            return *first != '-'; // an exponent beyond long long decides alone
    }
    // Decimal magnitude: where the first non-zero digit stands relative to the point.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t firstNonZero = mantissa.find_first_not_of("0.");
    if (firstNonZero == std::string::npos)
        return false;
    const long long magnitude = firstNonZero < point ? (long long)(point - firstNonZero)
                                                     : -(long long)(firstNonZero - point - 1);
    return magnitude + exponent > 0;
}

} // namespace

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;

    // Collect the accepted characters in the form std::from_chars reads.
    std::string number;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            number += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;

    // The exponent counts only when at least one digit follows the letter and its sign.
    if (i < n && QStringLiteral("EeDd").contains(text[i])) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += char(text[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < n && isDigit(text[j]))
            exponent += char(text[j++].unicode());
        if (j > firstDigit)
            number += exponent;
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = overflows(number) ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -value : value;
}

QString NumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    if (value == 0.0)
        return QStringLiteral("0");

    // Shortest precision of at most 15 digits that reads back as the value; values that
    // need more digits are shown with 15, as the value is only meaningful to that depth.
    // std::to_chars and std::from_chars ignore the process locale, unlike printf.
    char buffer[40];
    std::string text;
    for (int precision = 1; precision <= 15; ++precision) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::scientific, precision - 1);
        text.assign(buffer, written.ptr);
        double back = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value)
            break;
    }

    // text is "[-]d[.ddd]e[+-]xx": split into digits and decimal exponent.
    const bool negative = text[0] == '-';
    const size_t ePos = text.find('e');
    std::string digits;
    for (size_t k = negative ? 1 : 0; k < ePos; ++k)
        if (text[k] != '.')
            digits += text[k];
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    } else if (exponent < 0) {
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
        out += digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    }
    return QString::fromLatin1(out.c_str());
}

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int RoundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = RoundHalfEven(value);
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}
