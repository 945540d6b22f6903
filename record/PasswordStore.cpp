#include "PasswordStore.h"

#include "AppDir.h"
#include "SettingsFile.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <array>
#include <utility>

namespace {

const QString kDefaultPassword = QStringLiteral("tq");
const QString kDefaultMaster = QStringLiteral("MZ_OPEN");
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// Qt's PBKDF2 costs about 6 microseconds of CPU a round, so 10000 rounds keep a check near
// 60 ms, below what an operator notices, while still slowing guesses from a copied file.
constexpr int kIterations = 10000;
// Lines read from disk are bounded, so an edited file cannot stall the program for minutes.
constexpr quint64 kMaxIterations = 1000000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A longer key in a line read from disk only costs time, never security.
constexpr int kMaxKeyBytes = 64;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, int keyBytes)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, keyBytes);
}

// Runs over the whole of both arrays whatever they hold, so the time taken does not tell how
// many leading bytes of a guess were right.
bool equalConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool isHex(const QString& text)
{
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return !text.isEmpty() && text.size() % 2 == 0;
}

struct HashLine
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<HashLine> parseHashLine(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    const quint64 iterations = parts[1].toULongLong(&ok);
    if (!ok || iterations == 0 || iterations > kMaxIterations || !isHex(parts[2]) ||
        !isHex(parts[3]) || parts[3].size() > 2 * kMaxKeyBytes)
        return std::nullopt;
    HashLine parsed;
    parsed.iterations = static_cast<int>(iterations);
    parsed.salt = QByteArray::fromHex(parts[2].toLatin1());
    parsed.key = QByteArray::fromHex(parts[3].toLatin1());
    return parsed;
}

} // namespace

PasswordStore::PasswordStore(QString tqPasPath, QString masterPath)
    : m_tqPasPath(tqPasPath.isEmpty() ? AppDir::filePath(QStringLiteral("CFG/TQ.PAS"))
                                      : std::move(tqPasPath)),
      m_masterPath(masterPath.isEmpty() ? AppDir::filePath(QStringLiteral("CFG/Master.PAS"))
                                        : std::move(masterPath))
{
    reload();
}

void PasswordStore::reload()
{
    m_stored = firstLine(m_tqPasPath);
    m_master = firstLine(m_masterPath);
}

bool PasswordStore::accepts(const QString& entry) const
{
    // Both checks always run, so the time taken does not show which of them matched.
    const bool master = m_master ? matches(*m_master, entry) : entry == kDefaultMaster;
    const bool stored = m_stored ? matches(*m_stored, entry) : entry == kDefaultPassword;
    return master || stored;
}

bool PasswordStore::hasStoredPassword() const
{
    return m_stored.has_value();
}

bool PasswordStore::change(const QString& newPassword, QString* error)
{
    const QString line = hash(newPassword);
    if (!SettingsFile::writeLines(m_tqPasPath, {line}, error, SettingsFile::Access::OwnerOnly))
        return false;
    m_stored = line;
    return true;
}

QString PasswordStore::defaultPassword()
{
    return kDefaultPassword;
}

QString PasswordStore::defaultMasterPassword()
{
    return kDefaultMaster;
}

QString PasswordStore::hash(const QString& password)
{
    std::array<quint32, kSaltBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), kSaltBytes);
    const QByteArray key = derive(password, salt, kIterations, kKeyBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

bool PasswordStore::matches(const QString& line, const QString& entry)
{
    if (const auto parsed = parseHashLine(line))
        return equalConstantTime(
            derive(entry, parsed->salt, parsed->iterations, int(parsed->key.size())), parsed->key);
    // Files written before passwords were hashed hold the password itself.
    return equalConstantTime(line.toUtf8(), entry.toUtf8());
}

std::optional<QString> PasswordStore::firstLine(const QString& path)
{
    const auto lines = SettingsFile::readLines(path, 1);
    if (!lines)
        return std::nullopt;
    return lines->first();
}
