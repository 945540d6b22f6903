#pragma once

#include <QByteArray>

/// A piece of a reply and the pause on the line before it starts.
struct SimChunk
{
    QByteArray bytes;
    int delayMs = 0;
};
