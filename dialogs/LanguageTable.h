#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// A small translation table: text keys by language, with one active language. Changing the
// active language signals the owner so it can reread its texts.
class LanguageTable : public QObject
{
    Q_OBJECT
public:
    explicit LanguageTable(const QStringList &languages, QObject *parent = nullptr);

    const QStringList &Languages() const { return m_languages; }
    const QString &ActiveLanguage() const { return m_languages.at(m_active); }
    // Throws std::invalid_argument for a language the table does not hold.
    void SetActiveLanguage(const QString &language);

    // One text per language, in the order of Languages().
    void AddKey(const QString &key, const QStringList &texts);
    // The cell of the active language; empty for an unknown key.
    QString Lookup(const QString &key) const;

signals:
    void ChangeLanguage();

private:
    QStringList m_languages;
    qsizetype m_active = 0;
    QHash<QString, QStringList> m_texts;
};
