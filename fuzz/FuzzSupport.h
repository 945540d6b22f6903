#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

/// What every fuzz target needs before its first input: a core application object, and an
/// application folder of its own in a temporary directory, so the readers find their files
/// where the programs look for them.
namespace FuzzSupport {

/// Sets everything up on the first call; returns the application folder.
QString appDir();

/// Replaces the file below the application folder (made with its folders when missing) by
/// the bytes, and returns its full path.
QString writeFile(const QString& relative, const uint8_t* data, size_t size);

/// Removes the file below the application folder, if it is there.
void removeFile(const QString& relative);

} // namespace FuzzSupport
