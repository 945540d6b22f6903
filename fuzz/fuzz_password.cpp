// TQ.PAS and Master.PAS: the stored lines read as the unlock dialog reads them, and entries
// checked against them.
//
// Input: TQ.PAS; when the input holds a NUL byte, what follows the first one is Master.PAS
// (missing otherwise).
#include "FuzzSupport.h"
#include "PasswordStore.h"

#include <QStringList>
#include <cstring>

namespace {

// A hash line's key derivation takes about 6 microseconds a round and a line read from disk
// may ask for up to a million rounds: by design, and slow enough to starve the fuzzer. Lines
// asking for more than this are read but not checked against an entry.
constexpr qint64 kMaxCheckedRounds = 200;

bool cheapToCheck(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char('$'));
    return parts.size() != 4 || parts[1].toLongLong() <= kMaxCheckedRounds;
}

// The file's first line as the reader takes it: up to the first CR or LF.
QByteArray firstLine(const uint8_t* data, size_t size)
{
    size_t end = 0;
    while (end < size && data[end] != '\r' && data[end] != '\n')
        ++end;
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(end));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t tqSize = nul ? size_t(nul - data) : size;
    const QString tqPas = FuzzSupport::writeFile(QStringLiteral("CFG/TQ.PAS"), data, tqSize);
    const QString master = FuzzSupport::appDir() + QStringLiteral("/CFG/Master.PAS");
    if (nul)
        FuzzSupport::writeFile(QStringLiteral("CFG/Master.PAS"), nul + 1, size - tqSize - 1);
    else
        FuzzSupport::removeFile(QStringLiteral("CFG/Master.PAS"));

    PasswordStore store(tqPas, master);
    store.hasStoredPassword();
    const QByteArray stored = firstLine(data, tqSize);
    const QByteArray masterLine = nul ? firstLine(nul + 1, size - tqSize - 1) : QByteArray();
    if (cheapToCheck(QString::fromUtf8(stored)) && cheapToCheck(QString::fromUtf8(masterLine))) {
        store.accepts(PasswordStore::defaultPassword());
        store.accepts(QString::fromUtf8(stored));
    }
    return 0;
}
