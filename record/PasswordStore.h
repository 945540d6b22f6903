#pragma once

#include <QString>
#include <optional>

/// The panel-lock password kept hashed in CFG/TQ.PAS, and the master password beside it.
class PasswordStore
{
public:
    /// Empty paths mean the application's CFG/TQ.PAS and CFG/Master.PAS.
    explicit PasswordStore(QString tqPasPath = QString(), QString masterPath = QString());

    /// Re-reads both files; the dialogs call it when they open so an edit made meanwhile counts.
    void reload();

    /// True when the entry is the stored password or the master password, compared exactly.
    bool accepts(const QString& entry) const;
    /// True when TQ.PAS held a first line at the last read, i.e. the default is not in use.
    bool hasStoredPassword() const;

    /// Replaces TQ.PAS with the hash of the new password. On failure the stored password
    /// stays as it was and error (when given) says why.
    bool change(const QString& newPassword, QString* error = nullptr);

    QString tqPasPath() const { return m_tqPasPath; }
    QString masterPath() const { return m_masterPath; }

    /// The password in force while TQ.PAS is missing or holds no line.
    static QString defaultPassword();
    /// The master password in force while Master.PAS is missing or holds no line.
    static QString defaultMasterPassword();

    /// A "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" line with a fresh random salt.
    static QString hash(const QString& password);
    /// True when the entry fits the stored line: a hash line is checked by deriving the key
    /// again, any other line is a legacy clear-text password compared as it stands.
    static bool matches(const QString& line, const QString& entry);

private:
    static std::optional<QString> firstLine(const QString& path);

    QString m_tqPasPath;
    QString m_masterPath;
    std::optional<QString> m_stored; ///< TQ.PAS's first line, if it has one
    std::optional<QString> m_master; ///< Master.PAS's first line, if it has one
};
