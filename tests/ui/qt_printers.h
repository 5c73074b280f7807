/*
 * Each overload prints to the stream directly, and lists go through the QString one, so their
 * elements are quoted too. They sit in the global namespace beside Qt's types, because GoogleTest
 * finds PrintTo by argument-dependent lookup.
 */
#pragma once

// Failures show Qt values as text, not as bytes.

#include <ostream>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (const QString& text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}
inline void PrintTo(const QPoint& p, std::ostream* out) {
    *out << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.width() << 'x' << r.height() << '+' << r.x() << '+' << r.y();
}
